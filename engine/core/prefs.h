// The preference store: integers, floats and strings under string keys, kept
// in one SQLite file in the user's data folder.
//
//     prefs.setInt("Vibrate", 1);                 // durable, one key
//     {
//         Prefs::Transaction t(prefs);            // keys that must agree go together
//         prefs.setFloat("GameSounds", 0);
//         prefs.setInt("Sound", 0);
//     }                                           // one commit: both or neither
//
// Contracts
//  - Reads come from an in-memory cache filled at open: they never touch the
//    file and never allocate (use `findString` to read a string without a copy).
//  - A missing key reads as the given default (0, 0.0, ""). A key stored as one
//    kind and read as another also reads as the default; setting a key as
//    another kind replaces it.
//  - Writes are per key (an UPSERT or a DELETE with bound parameters), never a
//    wipe and rewrite, so keys that another process wrote are never lost. Each
//    write, or each Transaction, is one commit, durable before the call
//    returns (WAL journal, synchronous=FULL): a process killed at any moment
//    keeps either all or none of a transaction.
//  - The frame never waits for the file: a write that cannot take the lock at
//    once (another process holds it) is queued and written by a background
//    writer, in order; once something is queued every later write joins the
//    queue behind it. `save()` and the destructor wait for the queue to reach
//    the disk (up to `kFlushWaitMs`), so queued writes land before exit.
//  - A fresh file gets its table in the same commit as its first write.
//  - A corrupt or foreign file is reported in the log with its path, moved
//    aside as `prefs.sqlite3.corrupt-YYYYmmdd-HHMMSS[-N]` (never deleted), and a
//    fresh store with defaults takes its place. A file locked by another live
//    process at open is left alone and this run keeps its values in memory.
//  - A store in a folder this process cannot write (no `-shm` can be made)
//    is read as it is: its values are kept for the run, said once in the log,
//    and changes stay in memory.
//  - A write that fails for another reason is logged and the value stays
//    cached; the background writer retries it.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace fb {

class Log;

class Prefs {
  public:
    /// How long opening waits for a lock held by another connection.
    static constexpr int kOpenBusyMs = 500;
    /// How long save() and the destructor wait for queued writes to land.
    static constexpr int kFlushWaitMs = 10000;

    explicit Prefs(Log& log);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    /// `$XDG_DATA_HOME/fidgetbox/prefs.sqlite3`, else `~/.local/share/fidgetbox/prefs.sqlite3`.
    static std::string defaultPath();
    /// `dir/prefs.sqlite3` (the program's --data-dir).
    static std::string pathInDir(const std::string& dir);

    /// Opens (or creates, with its folders) the store at `path` and loads it.
    /// True when it is backed by a writable file there, also after a damaged
    /// file was replaced; false when it is read-only or fell back to memory.
    bool open(const std::string& path);
    /// A store that lives only as long as this object.
    void openInMemory();
    /// Waits (bounded) until every queued write is on disk; true when it is.
    bool save();
    /// The file in use; empty in memory.
    const std::string& path() const { return m_path; }
    bool isPersistent() const { return m_main.db != nullptr; }
    /// The file was loaded but cannot be written in this run.
    bool isReadOnly() const { return m_readOnly; }
    /// Writes waiting for the lock (each transaction counts once).
    size_t queuedWrites() const;
    /// Commits this store has made to its file (each one durable).
    int commits() const;

    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;
    std::string getString(std::string_view key, std::string_view def = "") const;
    /// The cached string, valid until the key is next set or deleted; nullptr when absent.
    const std::string* findString(std::string_view key) const;
    bool hasKey(std::string_view key) const;

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    /// Every write made while it lives reaches the file in one commit, when
    /// it ends. Reads see the new values at once. Transactions nest.
    class Transaction {
      public:
        explicit Transaction(Prefs& prefs);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

      private:
        Prefs& m_prefs;
    };

  private:
    using Value = std::variant<int, float, std::string>;
    using Cache = std::map<std::string, Value, std::less<>>;
    enum class Attach { Ok, ReadOnly, Locked, Unusable };

    /// One change: a value, a deleted key (no value) or every key deleted.
    struct Op {
        std::string key;
        std::optional<Value> value;
        bool all = false;
    };
    using Batch = std::vector<Op>;

    /// A connection with its prepared statements (made once the table exists).
    struct Conn {
        sqlite3* db = nullptr;
        sqlite3_stmt* upsert = nullptr;
        sqlite3_stmt* del = nullptr;
        void close();
    };

    void close();
    Attach attach(const std::string& path, std::string& why, Cache& out);
    bool attachReadOnly(const std::string& path, Cache& out);
    int load(sqlite3* db, const std::string& path, std::string& why, Cache& out);
    void replaceFile(const std::string& why, bool keepCache);
    static int writeBatch(Conn& c, const Batch& batch, std::string& why);
    void change(Op op);
    void submit(Batch batch);
    void enqueue(Batch batch);
    void writerLoop();
    void reportWriter();
    Value& slot(std::string_view key);

    Log& m_log;
    Cache m_cache;
    std::string m_path;
    Conn m_main;
    bool m_readOnly = false;
    int m_depth = 0;
    Batch m_open; // the writes of the transaction in progress

    // The background writer: the queue, its own connection and what it has to say.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake, m_drained;
    std::deque<Batch> m_queue;
    std::thread m_writer;
    bool m_stop = false;
    bool m_hardFailure = false;            // the last try failed for a reason other than the lock
    std::vector<std::string> m_writerNews; // logged by the main thread
    bool m_busyReported = false;
    int m_commits = 0; // guarded by m_mutex
};

} // namespace fb
