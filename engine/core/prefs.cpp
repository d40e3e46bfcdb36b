#include "engine/core/prefs.h"

#include "engine/core/log.h"

#include <sqlite3.h>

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
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kSelect = "SELECT key, kind, value FROM prefs";

const char* textOrEmpty(std::string_view s) { return s.data() ? s.data() : ""; }

std::string errorOf(sqlite3* db, int rc) {
    return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
}

bool exec(sqlite3* db, const char* sql, std::string& why) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc == SQLITE_OK) return true;
    why = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return false;
}

// Runs a statement and returns its first result row's first column as text.
int queryText(sqlite3* db, const char* sql, std::string& out, std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        const unsigned char* t = rc == SQLITE_ROW ? sqlite3_column_text(stmt, 0) : nullptr;
        out = t ? reinterpret_cast<const char*>(t) : "";
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) why = errorOf(db, rc);
    sqlite3_finalize(stmt);
    return rc;
}

bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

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
    for (int n = 1; existsNoFollow(aside) || existsNoFollow(aside + "-wal") || existsNoFollow(aside + "-shm");
         ++n)
        aside = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        err = ec.message();
        return {};
    }
    for (const char* side : {"-wal", "-shm", "-journal"})
        if (existsNoFollow(path + side)) fs::rename(path + side, aside + side, ec);
    return aside;
}

} // namespace

Prefs::Prefs(Log& log) : m_log(log) {}

Prefs::~Prefs() { close(); }

void Prefs::close() {
    sqlite3_finalize(m_upsert);
    sqlite3_finalize(m_delete);
    sqlite3_close_v2(m_db);
    m_upsert = m_delete = nullptr;
    m_db = nullptr;
}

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

void Prefs::openInMemory() {
    close();
    m_cache.clear();
    m_path.clear();
    m_unsaved = false;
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
    const bool existed = existsNoFollow(p);

    std::string why;
    bool keep = false;
    switch (attach(path, why, m_cache)) {
    case Attach::Ok:
        m_path = path;
        return true;
    case Attach::ReadOnly:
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
    m_path = path;
    replaceFile(why, keep);
    return m_db != nullptr;
}

Prefs::Attach Prefs::attach(const std::string& path, std::string& why, Cache& out) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](Attach a) {
        out.clear();
        sqlite3_close_v2(db);
        return a;
    };
    auto failRc = [&](int code) { return fail(isBusy(code) ? Attach::Locked : Attach::Unusable); };
    if (rc != SQLITE_OK) {
        why = errorOf(db, rc);
        return failRc(rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // Only reads until the file is known to be a sound preference store, so
    // anything else is moved aside exactly as it was found. Reading the header
    // is what finds a file that is not a database or is locked.
    std::string check, objects, ours;
    if ((rc = queryText(db, "PRAGMA quick_check", check, why)) != SQLITE_OK) return failRc(rc);
    if (check != "ok") {
        why = "failed its integrity check: " + check;
        return fail(Attach::Unusable);
    }
    if ((rc = queryText(db, "SELECT count(*) FROM sqlite_master", objects, why)) != SQLITE_OK ||
        (rc = queryText(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                        ours, why)) != SQLITE_OK)
        return failRc(rc);
    if (objects != "0" && ours == "0") {
        why = "a database without a preference table";
        return fail(Attach::Unusable);
    }

    int skipped = 0;
    if (ours != "0") {
        sqlite3_stmt* select = nullptr;
        rc = sqlite3_prepare_v2(db, kSelect, -1, &select, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
            const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            std::string k(key ? key : "", sqlite3_column_bytes(select, 0));
            switch (sqlite3_column_int(select, 1)) {
            case 0:
                out.insert_or_assign(std::move(k), sqlite3_column_int(select, 2));
                break;
            case 1: {
                // SQLite stores NaN as NULL.
                const float f = sqlite3_column_type(select, 2) == SQLITE_NULL
                                    ? std::numeric_limits<float>::quiet_NaN()
                                    : static_cast<float>(sqlite3_column_double(select, 2));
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
        if (rc != SQLITE_DONE) return failRc(rc);
    }
    if (skipped) m_log.warn("prefs: '", path, "' has ", skipped, " entries of an unknown kind; ignored them");
    if (sqlite3_db_readonly(db, "main") == 1) {
        why = "the file is read-only";
        sqlite3_close_v2(db);
        return Attach::ReadOnly; // keeps what was read
    }

    std::string mode, unused;
    if ((rc = queryText(db, "PRAGMA journal_mode = WAL", mode, why)) != SQLITE_OK ||
        (rc = queryText(db, "PRAGMA synchronous = FULL", unused, why)) != SQLITE_OK)
        return failRc(rc);
    if (mode != "wal")
        m_log.warn("prefs: '", path, "' cannot use WAL journaling (", mode,
                   "); writes stay durable but slower");
    if (!exec(db, kSchema, why)) return failRc(sqlite3_extended_errcode(db));

    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* del = nullptr;
    if ((rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr)) !=
            SQLITE_OK ||
        (rc = sqlite3_prepare_v3(db, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &del, nullptr)) != SQLITE_OK) {
        why = errorOf(db, rc);
        sqlite3_finalize(upsert);
        sqlite3_finalize(del);
        return failRc(rc);
    }
    m_db = db;
    m_upsert = upsert;
    m_delete = del;
    return Attach::Ok;
}

void Prefs::replaceFile(const std::string& why, bool keepCache) {
    const std::string path = m_path;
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
    if (!m_cache.empty()) m_unsaved = !writeAll();
}

int Prefs::bindAndStep(sqlite3_stmt* stmt, std::string_view key, const Value* value) {
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, textOrEmpty(key), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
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
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool Prefs::writeAll() {
    std::string why;
    if (!exec(m_db, "BEGIN IMMEDIATE", why)) return false;
    bool ok = exec(m_db, "DELETE FROM prefs", why);
    for (auto it = m_cache.begin(); ok && it != m_cache.end(); ++it)
        ok = bindAndStep(m_upsert, it->first, &it->second) == SQLITE_OK;
    if (ok) ok = exec(m_db, "COMMIT", why);
    if (!ok) exec(m_db, "ROLLBACK", why);
    return ok;
}

void Prefs::writeFailed(int rc, std::string_view what) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
        replaceFile("found damaged while trying to " + std::string(what) + ": " + errorOf(m_db, rc), true);
        return;
    }
    m_unsaved = true;
    m_log.error("prefs: cannot ", what, " in '", m_path, "' (", errorOf(m_db, rc),
                "); keeping it for this run");
}

Prefs::Value& Prefs::slot(std::string_view key) {
    auto it = m_cache.find(key);
    if (it == m_cache.end()) it = m_cache.emplace(std::string(key), 0).first;
    return it->second;
}

void Prefs::persist(std::string_view key, const Value& value) {
    if (!m_db) return;
    if (int rc = bindAndStep(m_upsert, key, &value); rc != SQLITE_OK)
        writeFailed(rc, "save '" + std::string(key) + "'");
}

int Prefs::getInt(std::string_view key, int def) const {
    auto it = m_cache.find(key);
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
    persist(key, v);
}

void Prefs::setFloat(std::string_view key, float value) {
    Value& v = slot(key);
    v = value;
    persist(key, v);
}

void Prefs::setString(std::string_view key, std::string_view value) {
    Value& v = slot(key);
    if (std::string* s = std::get_if<std::string>(&v))
        s->assign(value); // reuses its buffer
    else
        v = std::string(value);
    persist(key, v);
}

void Prefs::deleteKey(std::string_view key) {
    auto it = m_cache.find(key);
    if (it == m_cache.end()) return;
    m_cache.erase(it);
    if (!m_db) return;
    if (int rc = bindAndStep(m_delete, key, nullptr); rc != SQLITE_OK)
        writeFailed(rc, "delete '" + std::string(key) + "'");
}

void Prefs::deleteAll() {
    m_cache.clear();
    if (!m_db) return;
    std::string why;
    if (!exec(m_db, "DELETE FROM prefs", why)) writeFailed(sqlite3_extended_errcode(m_db), "delete all keys");
}

bool Prefs::save() {
    if (!m_db || !m_unsaved) return true;
    if (writeAll()) {
        m_unsaved = false;
        return true;
    }
    m_log.error("prefs: cannot save to '", m_path, "' (", errorOf(m_db, sqlite3_extended_errcode(m_db)),
                "); keeping the values for this run");
    return false;
}

} // namespace fb
