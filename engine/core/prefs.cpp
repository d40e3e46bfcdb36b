/*
 * Serves preferences from an in-memory cache and mirrors each change to one SQLite file. Opening
 * checks the file, loads its rows into the cache and, if the file is unusable, moves it aside and
 * starts another. A setter updates the cache first, then passes an Op through change to submit,
 * which commits it at once or, if that fails or older batches wait, leaves it in m_queue for the
 * writer thread. The mutex covers the queue, the commit count and the writer's flags and messages;
 * the cache, m_main and m_open have no lock, so public calls belong on one thread.
 */
#include "engine/core/prefs.h"

#include "engine/core/log.h"

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fb {

namespace {

// The variant index is the stored kind: 0 int, 1 float, 2 string. The value
// column has no declared type, so SQLite keeps each value's storage class.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs ("
                                " key TEXT PRIMARY KEY NOT NULL,"
                                " kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)),"
                                " value)";
// Kind and value are replaced together, so a key set as another kind never keeps its old kind
// beside a new value.
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kSelect = "SELECT key, kind, value FROM prefs";

// A default-constructed string_view has a null data pointer, and SQLite binds a null pointer as
// NULL, which the key column refuses; an empty literal binds as empty text instead.
const char* textOrEmpty(std::string_view s) { return s.data() ? s.data() : ""; }

// The connection's own message is the more detailed one, but it describes only the latest call on
// that connection, so this must run before any further call or the close. Without a connection
// only the generic text for the code is left.
std::string errorOf(sqlite3* db, int rc) {
    return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
}

// Runs a statement and returns its first result row's first column as text.
int queryText(sqlite3* db, const char* sql, std::string& out, std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        const unsigned char* t = rc == SQLITE_ROW ? sqlite3_column_text(stmt, 0) : nullptr;
        // The text belongs to the statement and dies with the finalize below, so it is copied
        // here. No row and a NULL column both give an empty string.
        out = t ? reinterpret_cast<const char*>(t) : "";
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) why = errorOf(db, rc);
    sqlite3_finalize(stmt);
    return rc;
}

// Extended codes keep the primary code in the low byte, so masking catches every variant:
// SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Looks at the link itself, so a dangling symlink counts as existing. If the status cannot be read
// the answer is false.
bool existsNoFollow(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Renames `path` (and its WAL side files, which belong to it) to a name no
// earlier file has. Returns the new name, or "" with `err` set.
std::string moveAside(const std::string& path, std::string& err) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = path + ".corrupt-" + stamp;
    std::string aside = base;
    // The side names are tested too, because the side files are renamed along with the database
    // and a rename replaces an existing target. If the plain stamped name is taken, the next tries
    // end in -1, -2 and so on.
    for (int n = 1; existsNoFollow(aside) || existsNoFollow(aside + "-wal") || existsNoFollow(aside + "-shm");
         ++n)
        aside = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        err = ec.message();
        return {};
    }
    // The side files take the same new base name because SQLite finds them by the database's name;
    // left behind, they would sit beside the fresh store made at the old path. A failure here does
    // not change the result, as the database has already moved.
    for (const char* side : {"-wal", "-shm", "-journal"})
        if (existsNoFollow(path + side)) fs::rename(path + side, aside + side, ec);
    return aside;
}

// A file name as an SQLite URI path: everything but plain characters percent-encoded.
std::string uriPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Bytes are taken as unsigned so that isalnum gets a valid argument and the shift gives an
    // index from 0 to 15. A question mark, 0x3F, becomes %3F; left plain it would begin the URI's
    // query part.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool folderWritable(const fs::path& file) {
    // A bare file name has no parent path, so the current folder is the one to test.
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    return access(dir.c_str(), W_OK) == 0;
}

// Runs one prepared upsert or, with a null value, one prepared delete. SQLITE_STATIC makes SQLite
// use the caller's bytes without copying, so key and value must stay alive until the bindings are
// cleared at the end.
int bindAndStep(sqlite3_stmt* stmt, std::string_view key,
                const std::variant<int, float, std::string>* value) {
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, textOrEmpty(key), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
        // The index is written to disk, so reordering the alternatives of Value would make
        // existing files read back as the wrong kinds.
        sqlite3_bind_int(stmt, 2, static_cast<int>(value->index()));
        if (const int* i = std::get_if<int>(value))
            sqlite3_bind_int(stmt, 3, *i);
        else if (const float* f = std::get_if<float>(value))
            sqlite3_bind_double(stmt, 3, *f);
        else {
            const std::string& s = std::get<std::string>(*value);
            sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
    }
    int rc = sqlite3_step(stmt);
    // The reset ends the statement's run before COMMIT, and clearing drops pointers into a batch
    // that will soon be gone. The step's result is already in rc, so neither call hides it.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

} // namespace

// ---------------------------------------------------------------- connections

void Prefs::Conn::close() {
    // Statements go before their connection, and finalizing or closing null does nothing, so a
    // partly filled or already closed Conn is fine here. Conn has no destructor; whoever holds one
    // must call this.
    sqlite3_finalize(upsert);
    sqlite3_finalize(del);
    sqlite3_close_v2(db);
    upsert = del = nullptr;
    db = nullptr;
}

Prefs::Prefs(Log& log) : m_log(log) {}

Prefs::~Prefs() {
    // save has to come first, because close discards whatever is still queued.
    save();
    close();
}

// Stops the writer, drops the queue and closes the main connection, leaving the object ready for
// another open. The cache and path are left alone, which replaceFile relies on to carry values
// over.
void Prefs::close() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // The join happens without the mutex, since the writer must take it again to see m_stop;
    // holding it here would deadlock.
    if (m_writer.joinable()) m_writer.join();
    std::lock_guard lock(m_mutex);
    // Cleared after the join so that a writer started later does not stop at once.
    m_stop = false;
    m_queue.clear();
    m_hardFailure = false;
    m_main.close();
}

// Tries XDG_DATA_HOME, then HOME, then the user's password entry. With none of them the store
// lands under the current folder, as ./fidgetbox/prefs.sqlite3.
std::string Prefs::defaultPath() {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') { // relative values are ignored, as XDG asks
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        base = home && *home ? fs::path(home) / ".local" / "share" : fs::path(".");
    }
    return (base / "fidgetbox" / "prefs.sqlite3").string();
}

std::string Prefs::pathInDir(const std::string& dir) { return (fs::path(dir) / "prefs.sqlite3").string(); }

// Returns everything to an empty, unbacked state, which is also where open starts. m_depth is left
// alone because Transactions still alive will each decrement it when they end.
void Prefs::openInMemory() {
    close();
    m_cache.clear();
    m_path.clear();
    m_readOnly = false;
    m_busyReported = false;
    m_open.clear();
    m_commits = 0;
}

bool Prefs::open(const std::string& path) {
    openInMemory();
    const fs::path p(path);
    std::error_code ec;
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    if (ec) {
        m_log.error("prefs: cannot create the folder of '", path, "' (", ec.message(),
                    "); using defaults in memory, changes will not be kept");
        return false;
    }
    // Must be asked before attach, which can create the file. It separates a store that could not
    // be created from an existing one that has to be moved aside.
    const bool existed = existsNoFollow(p);

    std::string why;
    bool keep = false;
    switch (attach(path, why, m_cache)) {
    case Attach::Ok:
        m_path = path;
        return true;
    case Attach::ReadOnly:
        // attach has already read the values of a write-protected file into the cache, so the
        // replacement can start with them instead of defaults.
        keep = true;
        break;
    case Attach::Unusable:
        break;
    case Attach::Locked:
        // Another process is using it: leave its file alone.
        m_log.error("prefs: '", path, "' is in use by another process (", why,
                    "); going on with defaults in memory, changes will not be kept");
        return false;
    }
    if (!existed) {
        m_log.error("prefs: cannot create '", path, "' (", why,
                    "); using defaults in memory, changes will not be kept");
        return false;
    }
    if (!folderWritable(p)) {
        // Nothing can be moved or created here: read the store as it is.
        m_path = path;
        if (attachReadOnly(path, m_cache)) {
            m_readOnly = true;
            m_log.warn("prefs: the folder of '", path, "' cannot be written (", why,
                       "); keeping the stored values for this run, changes will not be saved");
        } else {
            m_log.error("prefs: cannot read '", path, "' in a folder that cannot be written (", why,
                        "); using defaults in memory, changes will not be kept");
        }
        return false;
    }
    // replaceFile takes its path from m_path and clears it again if no fresh store can be made, so
    // the connection tells whether it worked.
    m_path = path;
    replaceFile(why, keep);
    return m_main.db != nullptr;
}

// Fills out from the prefs table and returns an SQLite code. Problems SQLite itself does not
// report, such as a foreign schema, get a code made up here with the reason in why; callers only
// tell success, busy and the rest apart. Rows read before a failure may remain in out, so callers
// clear it.
int Prefs::load(sqlite3* db, const std::string& path, std::string& why, Cache& out) {
    // Only reads until the file is known to be a sound preference store, so
    // anything else is moved aside exactly as it was found. Reading the header
    // is what finds a file that is not a database or is locked.
    int rc;
    std::string check, objects, ours;
    if ((rc = queryText(db, "PRAGMA quick_check", check, why)) != SQLITE_OK) return rc;
    if (check != "ok") {
        why = "failed its integrity check: " + check;
        return SQLITE_CORRUPT;
    }
    if ((rc = queryText(db, "SELECT count(*) FROM sqlite_master", objects, why)) != SQLITE_OK ||
        (rc = queryText(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                        ours, why)) != SQLITE_OK)
        return rc;
    // A database holding three tables, none called prefs, belongs to something else and is
    // refused; one with no objects at all is merely new.
    if (objects != "0" && ours == "0") {
        why = "a database without a preference table";
        return SQLITE_NOTADB;
    }
    if (ours == "0") return SQLITE_OK; // a fresh file: the table comes with the first write

    int skipped = 0;
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db, kSelect, -1, &select, nullptr);
    // Setting rc back to SQLITE_OK after each row keeps the loop going, so it ends with
    // SQLITE_DONE after the last row or with the error that stopped it. A failed prepare skips the
    // loop and is reported the same way.
    while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        // The explicit length keeps any zero bytes inside a key, which a plain C string would cut
        // short.
        std::string k(key ? key : "", sqlite3_column_bytes(select, 0));
        switch (sqlite3_column_int(select, 1)) {
        case 0:
            out.insert_or_assign(std::move(k), sqlite3_column_int(select, 2));
            break;
        case 1: {
            // SQLite stores NaN as NULL; a value beyond a float's range (only
            // a damaged or foreign file holds one) reads as infinity.
            constexpr float kInf = std::numeric_limits<float>::infinity();
            const double d = sqlite3_column_double(select, 2);
            // The range is tested before the cast because converting a double outside float's
            // range is undefined in C++. A stored 1e300 therefore takes the infinity branch and
            // never reaches static_cast.
            const float f = sqlite3_column_type(select, 2) == SQLITE_NULL
                                ? std::numeric_limits<float>::quiet_NaN()
                            : d > std::numeric_limits<float>::max()  ? kInf
                            : d < -std::numeric_limits<float>::max() ? -kInf
                                                                     : static_cast<float>(d);
            out.insert_or_assign(std::move(k), f);
            break;
        }
        case 2: {
            const char* v = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            out.insert_or_assign(std::move(k), std::string(v ? v : "", sqlite3_column_bytes(select, 2)));
            break;
        }
        default:
            ++skipped;
        }
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) why = errorOf(db, rc);
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return rc;
    if (skipped) m_log.warn("prefs: '", path, "' has ", skipped, " entries of an unknown kind; ignored them");
    return SQLITE_OK;
}

// Opens, loads and prepares a writable connection, and stores it in m_main only on success. On
// Locked or Unusable the connection is closed and out is emptied; on ReadOnly it is closed but out
// keeps its values. m_main must be closed beforehand, since it is simply overwritten.
Prefs::Attach Prefs::attach(const std::string& path, std::string& why, Cache& out) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](Attach a) {
        out.clear();
        // SQLite can hand back a handle even when opening fails, so it is closed on this path too;
        // why has been filled by then.
        sqlite3_close_v2(db);
        return a;
    };
    auto failRc = [&](int code) { return fail(isBusy(code) ? Attach::Locked : Attach::Unusable); };
    if (rc != SQLITE_OK) {
        why = errorOf(db, rc);
        return failRc(rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenBusyMs);
    if ((rc = load(db, path, why, out)) != SQLITE_OK) return failRc(rc);
    // SQLite falls back to a read-only connection when a file is write-protected, so a successful
    // open does not prove that writes will work.
    if (sqlite3_db_readonly(db, "main") == 1) {
        why = "the file is read-only";
        sqlite3_close_v2(db);
        return Attach::ReadOnly; // keeps what was read
    }

    // An empty file holds nothing to lose: its switch to WAL need not be
    // synced (a torn header would only be moved aside as damaged next time).
    std::string mode, unused, tables, pages;
    // The chain stops at the first failure with its reason in why. FULL is set after the WAL
    // switch, so OFF holds for that switch alone and commits made later are synced.
    if ((rc = queryText(db, "PRAGMA page_count", pages, why)) != SQLITE_OK ||
        (pages == "0" && (rc = queryText(db, "PRAGMA synchronous = OFF", unused, why)) != SQLITE_OK) ||
        (rc = queryText(db, "PRAGMA journal_mode = WAL", mode, why)) != SQLITE_OK ||
        (rc = queryText(db, "PRAGMA synchronous = FULL", unused, why)) != SQLITE_OK ||
        (rc = queryText(db, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", tables, why)) !=
            SQLITE_OK)
        return failRc(rc);
    if (mode != "wal")
        m_log.warn("prefs: '", path, "' cannot use WAL journaling (", mode,
                   "); writes stay durable but slower");
    Conn c{db, nullptr, nullptr};
    // Statements cannot be prepared against a missing table. For a fresh file they stay null,
    // which tells writeBatch to create the table first.
    if (tables != "0" &&
        ((rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &c.upsert, nullptr)) !=
             SQLITE_OK ||
         (rc = sqlite3_prepare_v3(db, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &c.del, nullptr)) !=
             SQLITE_OK)) {
        why = errorOf(db, rc);
        sqlite3_finalize(c.upsert);
        sqlite3_finalize(c.del);
        return failRc(rc);
    }
    // From now on a write that finds the lock taken is queued, never waited for.
    sqlite3_busy_timeout(db, 0);
    // Copying the raw pointers hands the connection over; the local Conn goes out of scope without
    // closing anything.
    m_main = c;
    return Attach::Ok;
}

bool Prefs::attachReadOnly(const std::string& path, Cache& out) {
    // Without a writable folder the WAL index cannot be made; an immutable
    // open reads the database file alone.
    for (const char* how : {"?mode=ro", "?immutable=1"}) {
        const std::string uri = "file:" + uriPath(path) + how;
        sqlite3* db = nullptr;
        std::string why;
        int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) rc = load(db, path, why, out);
        sqlite3_close_v2(db);
        if (rc == SQLITE_OK) return true;
        // A failed first try may have loaded some rows, which must not mix with those of the
        // second.
        out.clear();
    }
    return false;
}

// Moves the file at m_path aside and starts a fresh one, filled from the cache if keepCache is set
// and empty otherwise. If either step fails, m_path is cleared and the run goes on in memory.
void Prefs::replaceFile(const std::string& why, bool keepCache) {
    const std::string path = m_path;
    // Both connections are closed before the rename, so neither goes on writing to the file that
    // was moved away.
    close();
    if (!keepCache) m_cache.clear();
    const char* what = keepCache ? "with the values in memory" : "with defaults";

    std::string err;
    const std::string aside = moveAside(path, err);
    if (aside.empty()) {
        m_log.error("prefs: cannot use '", path, "' (", why, ") nor move it aside (", err, "); going on ",
                    what, " in memory, changes will not be kept");
        m_path.clear();
        return;
    }
    std::string why2;
    // attach empties its output on failure, so it gets a throwaway cache; passing m_cache would
    // lose the values being kept.
    Cache none;
    if (attach(path, why2, none) != Attach::Ok) {
        m_log.error("prefs: cannot use '", path, "' (", why, "); moved it to '", aside,
                    "' but cannot create a fresh one (", why2, "); going on ", what,
                    " in memory, changes will not be kept");
        m_path.clear();
        return;
    }
    m_log.error("prefs: cannot use '", path, "' (", why, "); moved it to '", aside,
                "' and started a fresh store ", what);
    // The whole cache goes in as one batch, so the new file holds all of it or none. An empty
    // cache gives an empty batch, which submit ignores.
    Batch all;
    for (const auto& [key, value] : m_cache)
        all.push_back({key, value});
    submit(std::move(all));
}

// ---------------------------------------------------------------- writing

namespace {
// Names at most three keys: for a, b, c, d and e it gives 'a', 'b', 'c' and 2 more. An empty list
// comes from a batch that holds nothing but a delete of everything.
std::string describe(const std::vector<std::string>& keys) {
    std::string out;
    for (size_t i = 0; i < keys.size() && i < 3; ++i)
        out += (i ? ", '" : "'") + keys[i] + "'";
    if (keys.size() > 3) out += " and " + std::to_string(keys.size() - 3) + " more";
    return out.empty() ? "every key" : out;
}
} // namespace

// Applies a batch in order within one SQL transaction and returns an SQLite code, with the reason
// in why. It is static and works only on the Conn it is given, so the main thread and the writer
// can each run it on their own connection.
int Prefs::writeBatch(Conn& c, const Batch& batch, std::string& why) {
    // IMMEDIATE takes the write lock at the start, so a lock held elsewhere normally shows up
    // before any change is made. If this fails no transaction is open, and there is nothing to
    // roll back.
    int rc = sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        why = errorOf(c.db, rc);
        return rc;
    }
    bool made = false;
    if (!c.upsert) { // a fresh file: its table is part of this commit
        made = true;
        rc = sqlite3_exec(c.db, kSchema, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v3(c.db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &c.upsert, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v3(c.db, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &c.del, nullptr);
    }
    // Stops at the first failing change. When a key occurs twice the later change wins, and a
    // delete of everything affects only what stands before it in the batch.
    for (auto it = batch.begin(); rc == SQLITE_OK && it != batch.end(); ++it) {
        if (it->all)
            rc = sqlite3_exec(c.db, "DELETE FROM prefs", nullptr, nullptr, nullptr);
        else
            rc = bindAndStep(it->value ? c.upsert : c.del, it->key, it->value ? &*it->value : nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Message and code are read before ROLLBACK, which would overwrite the connection's error
        // state.
        why = errorOf(c.db, rc);
        rc = sqlite3_extended_errcode(c.db) ? sqlite3_extended_errcode(c.db) : rc;
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        // Null statements make the next attempt create the table again; keeping them would leave
        // statements for a table that no longer exists.
        if (made) { // the table went with the rollback
            sqlite3_finalize(c.upsert);
            sqlite3_finalize(c.del);
            c.upsert = c.del = nullptr;
        }
    }
    return rc;
}

// Each setter and delete ends up here after the cache is updated. Inside a Transaction the change
// is only collected; otherwise it becomes a batch of one.
void Prefs::change(Op op) {
    if (!m_main.db) return; // memory or read-only: the cache is all there is
    if (m_depth > 0) {
        m_open.push_back(std::move(op));
        return;
    }
    Batch b;
    b.push_back(std::move(op));
    submit(std::move(b));
}

void Prefs::submit(Batch batch) {
    reportWriter();
    if (!m_main.db || batch.empty()) return;
    {
        std::lock_guard lock(m_mutex);
        // The writer removes a batch only after committing it, so an empty queue means nothing
        // older is in progress and writing directly cannot overtake it.
        if (!m_queue.empty()) { // keep the order: behind what waits already
            m_queue.push_back(std::move(batch));
            m_wake.notify_one();
            return;
        }
    }
    std::string why;
    const int rc = writeBatch(m_main, batch, why);
    if (rc == SQLITE_OK) {
        m_busyReported = false;
        std::lock_guard lock(m_mutex);
        ++m_commits;
        return;
    }
    std::vector<std::string> keys;
    for (const Op& op : batch)
        if (!op.all) keys.push_back(op.key);
    const int primary = rc & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
        // The cache already holds the changes of this batch, so rebuilding the file from it saves
        // them as well and the batch need not be queued.
        replaceFile("found damaged while saving " + describe(keys) + ": " + why, true);
        return;
    }
    if (isBusy(rc)) {
        // One warning covers a whole spell of locking; the next direct commit that succeeds resets
        // the flag.
        if (!m_busyReported)
            m_log.warn("prefs: '", m_path, "' is locked by another connection; ", describe(keys),
                       " and later writes wait and are written in the background");
        m_busyReported = true;
    } else {
        m_log.error("prefs: cannot save ", describe(keys), " in '", m_path, "' (", why,
                    "); keeping it for this run and trying again");
    }
    enqueue(std::move(batch));
}

void Prefs::enqueue(Batch batch) {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(batch));
    // The thread is started by the first write that has to wait, and it blocks on the mutex until
    // this function returns.
    if (!m_writer.joinable()) m_writer = std::thread([this] { writerLoop(); });
    m_wake.notify_one();
}

// Commits queued batches from the front until m_stop is set, using its own connection. A batch
// that fails stays at the front and is retried, so later ones never pass it.
void Prefs::writerLoop() {
    using namespace std::chrono_literals;
    Conn c;
    std::string lastError;
    std::unique_lock lock(m_mutex);
    const std::string path = m_path;
    while (true) {
        m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
        if (m_stop) break;
        const Batch& front = m_queue.front(); // deque: stays put while the main thread appends
        // The mutex is released during file work, so the main thread can go on appending. The
        // front batch stays valid because only this thread pops, and close clears the queue only
        // after the join.
        lock.unlock();
        std::string why;
        int rc = SQLITE_CANTOPEN;
        if (!c.db) {
            rc = sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE, nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_extended_result_codes(c.db, 1);
                sqlite3_busy_timeout(c.db, 100);
                sqlite3_exec(c.db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
            } else {
                why = errorOf(c.db, rc);
                c.close();
            }
        }
        if (c.db) rc = writeBatch(c, front, why);
        lock.lock();
        if (rc == SQLITE_OK) {
            m_queue.pop_front();
            ++m_commits;
            m_hardFailure = false;
            lastError.clear();
            if (m_queue.empty()) m_drained.notify_all();
        } else if (isBusy(rc)) {
            // The lock belongs to someone else and may be freed soon, hence the short pause. A
            // notify can end it early, which just means an earlier retry.
            m_wake.wait_for(lock, 10ms);
        } else {
            m_hardFailure = true;
            // The same failure is reported once, not at every one-second retry. A successful
            // commit clears lastError, so a later recurrence is reported again.
            if (why != lastError) {
                lastError = why;
                m_writerNews.push_back("prefs: cannot save to '" + path + "' (" + why + "); trying again");
            }
            m_drained.notify_all();
            m_wake.wait_for(lock, 1s);
        }
    }
    lock.unlock();
    c.close();
}

// Messages are taken out under the mutex and logged after it is released, so the writer never
// touches m_log and is not held up by logging.
void Prefs::reportWriter() {
    std::vector<std::string> news;
    {
        std::lock_guard lock(m_mutex);
        news.swap(m_writerNews);
    }
    for (auto& n : news)
        m_log.error(n);
}

int Prefs::commits() const {
    std::lock_guard lock(m_mutex);
    return m_commits;
}

size_t Prefs::queuedWrites() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

// Waits for the queue to empty and reports what is left. In memory, or with nothing queued, it
// returns true at once.
bool Prefs::save() {
    using namespace std::chrono;
    size_t left = 0;
    {
        std::unique_lock lock(m_mutex);
        const auto start = steady_clock::now();
        auto deadline = start + milliseconds(kFlushWaitMs);
        // Cuts short a pause between retries, so the writer tries again immediately.
        m_wake.notify_one();
        while (!m_queue.empty() && steady_clock::now() < deadline) {
            m_drained.wait_for(lock, milliseconds(50));
            // After a failure other than a lock, waiting the full time is unlikely to help. If one
            // occurs 300 ms in, the deadline drops from 10000 ms to 1500 ms after the start.
            if (m_hardFailure) deadline = std::min(deadline, start + milliseconds(1500));
        }
        left = m_queue.size();
    }
    reportWriter();
    if (left)
        m_log.error("prefs: ", left, " writes to '", m_path,
                    "' are still waiting for the file; they are kept for this run only");
    return left == 0;
}

// ---------------------------------------------------------------- reading and setting

Prefs::Value& Prefs::slot(std::string_view key) {
    auto it = m_cache.find(key);
    // A new key gets an int 0 only as a placeholder; each setter overwrites it before the change
    // is recorded. The std::string is built only for a new key, as the map can look up a
    // string_view directly.
    if (it == m_cache.end()) it = m_cache.emplace(std::string(key), 0).first;
    return it->second;
}

int Prefs::getInt(std::string_view key, int def) const {
    auto it = m_cache.find(key);
    // get_if gives null when another kind is stored, so a key holding the float 1.5 read with
    // getInt and default 7 returns 7, with no conversion.
    const int* v = it == m_cache.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : def;
}

float Prefs::getFloat(std::string_view key, float def) const {
    auto it = m_cache.find(key);
    const float* v = it == m_cache.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : def;
}

const std::string* Prefs::findString(std::string_view key) const {
    auto it = m_cache.find(key);
    return it == m_cache.end() ? nullptr : std::get_if<std::string>(&it->second);
}

std::string Prefs::getString(std::string_view key, std::string_view def) const {
    const std::string* v = findString(key);
    return v ? *v : std::string(def);
}

bool Prefs::hasKey(std::string_view key) const { return m_cache.find(key) != m_cache.end(); }

void Prefs::setInt(std::string_view key, int value) {
    Value& v = slot(key);
    v = value;
    // The Op holds its own copy of the value, since it may wait in a queue while the cache moves
    // on. Equal values are not filtered out, so setting the same number again is another write.
    change({std::string(key), v});
}

void Prefs::setFloat(std::string_view key, float value) {
    Value& v = slot(key);
    v = value;
    change({std::string(key), v});
}

void Prefs::setString(std::string_view key, std::string_view value) {
    Value& v = slot(key);
    if (std::string* s = std::get_if<std::string>(&v))
        s->assign(value); // reuses its buffer
    else
        v = std::string(value);
    change({std::string(key), v});
}

void Prefs::deleteKey(std::string_view key) {
    auto it = m_cache.find(key);
    // A key missing from the cache causes no write at all.
    if (it == m_cache.end()) return;
    m_cache.erase(it);
    change({std::string(key), std::nullopt});
}

void Prefs::deleteAll() {
    m_cache.clear();
    // Sent even when the cache is empty, because the table may hold rows this run never cached,
    // such as those another process added after the load.
    change({{}, std::nullopt, true});
}

Prefs::Transaction::Transaction(Prefs& prefs) : m_prefs(prefs) { ++m_prefs.m_depth; }

// Only the outermost end submits: with two nested, the depth goes from 2 to 1 and returns, then
// from 1 to 0 and writes. There is no rollback, so leaving the scope through an exception also
// submits what was collected.
Prefs::Transaction::~Transaction() {
    if (--m_prefs.m_depth > 0 || m_prefs.m_open.empty()) return;
    Batch batch;
    batch.swap(m_prefs.m_open);
    m_prefs.submit(std::move(batch));
}

} // namespace fb
