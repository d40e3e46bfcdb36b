// The preference store: integers, floats and strings under string keys, kept
// in one SQLite file in the user's data folder.
//
// Contracts
//  - Reads come from an in-memory cache filled at open: they never touch the
//    file and never allocate (use `findString` to read a string without a copy).
//  - A missing key reads as the given default (0, 0.0, ""). A key stored as one
//    kind and read as another also reads as the default; setting a key as
//    another kind replaces it.
//  - Every write is durable before the call returns: one UPSERT with bound
//    parameters per write, WAL journal with synchronous=FULL (writes are rare,
//    and FULL survives a power cut, not only a killed process). A process killed
//    in the middle of writing loses at most the write in progress.
//  - A corrupt or foreign file is reported in the log with its path, moved
//    aside as `prefs.sqlite3.corrupt-YYYYmmdd-HHMMSS[-N]` (never deleted), and a
//    fresh store with defaults takes its place. A file locked by another live
//    process is left alone and this run keeps its values in memory. A failed
//    write is logged and the value stays cached; `save()` retries it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace fb {

class Log;

class Prefs {
  public:
    /// How long to wait for a lock held by another connection.
    static constexpr int kBusyTimeoutMs = 500;

    explicit Prefs(Log& log);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    /// `$XDG_DATA_HOME/fidgetbox/prefs.sqlite3`, else `~/.local/share/fidgetbox/prefs.sqlite3`.
    static std::string defaultPath();
    /// `dir/prefs.sqlite3` (the program's --data-dir).
    static std::string pathInDir(const std::string& dir);

    /// Opens (or creates, with its folders) the store at `path`. True when it is
    /// backed by a file there, also after a damaged file was replaced; false
    /// when it fell back to memory.
    bool open(const std::string& path);
    /// A store that lives only as long as this object.
    void openInMemory();
    /// Retries writes that failed; true when everything is on disk.
    bool save();
    /// The file in use; empty in memory.
    const std::string& path() const { return m_path; }
    bool isPersistent() const { return m_db != nullptr; }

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

  private:
    using Value = std::variant<int, float, std::string>;
    using Cache = std::map<std::string, Value, std::less<>>;
    enum class Attach { Ok, ReadOnly, Locked, Unusable };

    void close();
    Attach attach(const std::string& path, std::string& why, Cache& out);
    void replaceFile(const std::string& why, bool keepCache);
    int bindAndStep(sqlite3_stmt* stmt, std::string_view key, const Value* value);
    bool writeAll();
    void writeFailed(int rc, std::string_view what);
    Value& slot(std::string_view key);
    void persist(std::string_view key, const Value& value);

    Log& m_log;
    Cache m_cache;
    std::string m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    bool m_unsaved = false;
};

} // namespace fb
