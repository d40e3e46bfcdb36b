/*
 * Exercises a key-value store kept in SQLite, mostly by writing through one Prefs, letting its
 * scope close it, and reading through a second one so that values come from the file and not the
 * cache. A fixture gives each store test its own temporary folder and a quiet Log, whose message
 * counts show how a problem was reported. Raw SQLite connections play the other process that
 * plants rows, holds locks or looks at the file directly. Forked children cover reduced rights and
 * a kill in the middle of writing.
 */
#include "engine/core/prefs.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace fb {
namespace {

// Binary mode keeps the bytes exact, which the comparison of a moved file relies on. A file that
// cannot be opened reads as an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole content. The temporary stream is closed at the end of the statement, so the
// bytes are written out before the caller opens the file again.
void writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Opens a second, raw connection on the same file, as another process would.
struct RawDb {
    explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db); }
    // Closing also rolls back a transaction left open and so gives up its lock.
    ~RawDb() { sqlite3_close(db); }
    // Runs one or more statements separated by semicolons. A failed ASSERT returns from this
    // method alone, so the test is marked as failed but its body goes on.
    void exec(const char* sql) {
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    // Open to the tests, which prepare their own queries on it.
    sqlite3* db = nullptr;
};

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the trailing X characters in place, so the string has to be writable
        // and holds the real folder name afterwards.
        std::string tmpl = (fs::path(::testing::TempDir()) / "fb_prefs_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        log.setEchoLevel(LogLevel::Off);
    }
    // Runs after the test body, when its local stores are already closed.
    void TearDown() override { fs::remove_all(dir); }

    std::string file() const { return (dir / "prefs.sqlite3").string(); }
    // Lists the stores that were moved aside. The -wal and -shm companions are skipped so that one
    // moved database counts once; the order is whatever the directory gives.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name.starts_with("prefs.sqlite3.corrupt-") && !name.ends_with("-wal") &&
                !name.ends_with("-shm"))
                out.push_back(e.path());
        }
        return out;
    }

    fs::path dir;
    // Shared by each Prefs a test opens in this process, so the counts add up across reopens
    // unless the test clears it.
    Log log;
};

TEST_F(PrefsTest, ValuesSurviveReopenInANewFolder) {
    const std::string path = (dir / "a" / "b" / "prefs.sqlite3").string();
    // The length is given because the constructor taking a bare literal would stop at the nul and
    // keep 3 of the 10 characters.
    const std::string tricky("nul\0inside", 10);
    // Would end the string literal and drop the table if keys or values were pasted into the SQL
    // text. It is used as both key and value.
    const std::string injection = "x'); DROP TABLE prefs; --";
    {
        Prefs p(log);
        ASSERT_TRUE(p.open(path));
        EXPECT_EQ(p.path(), path);
        p.setInt("min", INT_MIN);
        p.setInt("max", INT_MAX);
        p.setInt("overwritten", 1);
        p.setInt("overwritten", -3);
        p.setFloat("tenth", 0.1f);
        p.setFloat("whole", 2.0f); // must stay a float, not become an int
        p.setFloat("inf", std::numeric_limits<float>::infinity());
        // SQLite turns a bound NaN into NULL, so this value needs its own check after the reopen.
        p.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        p.setString("empty", "");
        p.setString("utf8", "caf\xc3\xa9 \xf0\x9f\x8e\xb2");
        p.setString("digits", "42"); // must stay a string
        p.setString("tricky", tricky);
        p.setString(injection, injection);
        p.setString("long", std::string(100000, 'z'));
        // The second write replaces the kind as well as the value, so after the reopen getInt
        // gives its default and getString the text.
        p.setInt("changes kind", 5);
        p.setString("changes kind", "now text");
    }
    Prefs p(log);
    ASSERT_TRUE(p.open(path));
    EXPECT_EQ(p.getInt("min"), INT_MIN);
    EXPECT_EQ(p.getInt("max"), INT_MAX);
    EXPECT_EQ(p.getInt("overwritten"), -3);
    EXPECT_EQ(p.getFloat("tenth"), 0.1f);
    // The default differs from the stored value, so a lost or retyped entry cannot pass for a
    // correct one.
    EXPECT_EQ(p.getFloat("whole", -1.f), 2.0f);
    EXPECT_EQ(p.getFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(p.getFloat("nan")));
    EXPECT_TRUE(p.hasKey("empty"));
    // A stored empty string is a value, not a missing key, so the default must not appear.
    EXPECT_EQ(p.getString("empty", "def"), "");
    EXPECT_EQ(p.getString("utf8"), "caf\xc3\xa9 \xf0\x9f\x8e\xb2");
    EXPECT_EQ(p.getString("digits"), "42");
    EXPECT_EQ(p.getInt("digits", -1), -1);
    EXPECT_EQ(p.getString("tricky"), tricky);
    EXPECT_EQ(p.getString(injection), injection);
    EXPECT_EQ(p.getString("long").size(), 100000u);
    EXPECT_EQ(p.getString("changes kind"), "now text");
    EXPECT_EQ(p.getInt("changes kind", -1), -1);
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

TEST_F(PrefsTest, MissingKeysReadTheDefault) {
    Prefs p(log);
    ASSERT_TRUE(p.open(file()));
    EXPECT_FALSE(p.hasKey("nope"));
    EXPECT_EQ(p.getInt("nope"), 0);
    EXPECT_EQ(p.getInt("nope", 7), 7);
    EXPECT_EQ(p.getFloat("nope"), 0.f);
    EXPECT_EQ(p.getFloat("nope", 1.5f), 1.5f);
    EXPECT_EQ(p.getString("nope"), "");
    EXPECT_EQ(p.getString("nope", "dflt"), "dflt");
    // The null pointer tells a missing key from a stored empty string, which getString without a
    // default cannot do.
    EXPECT_EQ(p.findString("nope"), nullptr);
}

// Each key keeps one kind; reading it as another gives the caller's default,
// in this run and after a reopen.
TEST_F(PrefsTest, ReadingAnotherKindGivesTheDefault) {
    {
        Prefs p(log);
        ASSERT_TRUE(p.open(file()));
        p.setInt("i", 5);
        p.setFloat("f", 3.0f);
        p.setString("s", "7");
    }
    // The first pass writes the values again and reads them back in the same run; the second only
    // opens and reads, so it depends on what the file holds.
    for (bool reopened : {false, true}) {
        Prefs p(log);
        ASSERT_TRUE(p.open(file()));
        if (!reopened) { // the same reads straight after writing, from the cache
            p.setInt("i", 5);
            p.setFloat("f", 3.0f);
            p.setString("s", "7");
        }
        SCOPED_TRACE(reopened ? "after reopen" : "same run");
        EXPECT_EQ(p.getInt("i", -1), 5);
        // 5 would convert to a float without loss, yet no conversion takes place and the default
        // comes back.
        EXPECT_EQ(p.getFloat("i", -1.f), -1.f);
        EXPECT_EQ(p.getString("i", "d"), "d");
        EXPECT_EQ(p.getInt("f", -1), -1);
        EXPECT_EQ(p.getFloat("f", -1.f), 3.0f);
        EXPECT_EQ(p.getString("f", "d"), "d");
        // Text that looks like a number is not parsed either.
        EXPECT_EQ(p.getInt("s", -1), -1);
        EXPECT_EQ(p.getFloat("s", -1.f), -1.f);
        ASSERT_NE(p.findString("s"), nullptr);
        EXPECT_EQ(*p.findString("s"), "7");
        EXPECT_EQ(p.findString("i"), nullptr);
        EXPECT_TRUE(p.hasKey("i") && p.hasKey("f") && p.hasKey("s"));
    }
}

TEST_F(PrefsTest, AFloatBeyondRangeInTheFileReadsAsInfinity) {
    {
        Prefs p(log);
        ASSERT_TRUE(p.open(file()));
        p.setFloat("keep", 2.0f);
    }
    {
        RawDb raw(file());
        // 1e300 fits the double that SQLite stores but lies far beyond the largest float, about
        // 3.4e38, so narrowing must give an infinity of the same sign. The rows are planted
        // between two runs of the store.
        raw.exec("INSERT INTO prefs (key, kind, value) VALUES ('big', 1, 1e300), ('small', 1, -1e300)");
    }
    Prefs p(log);
    ASSERT_TRUE(p.open(file()));
    EXPECT_EQ(p.getFloat("big", 0.f), std::numeric_limits<float>::infinity());
    EXPECT_EQ(p.getFloat("small", 0.f), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(p.getFloat("keep", 0.f), 2.0f);
}

TEST_F(PrefsTest, DeletesPersist) {
    {
        Prefs p(log);
        ASSERT_TRUE(p.open(file()));
        p.setInt("a", 1);
        p.setFloat("b", 2.f);
        p.setString("c", "3");
        p.deleteKey("b");
        // Deleting a key that was never set is harmless and, as the count at the end shows, logs
        // no warning.
        p.deleteKey("never set");
        EXPECT_FALSE(p.hasKey("b"));
        EXPECT_EQ(p.getFloat("b", -1.f), -1.f);
    }
    {
        Prefs p(log);
        ASSERT_TRUE(p.open(file()));
        EXPECT_TRUE(p.hasKey("a"));
        EXPECT_FALSE(p.hasKey("b"));
        EXPECT_TRUE(p.hasKey("c"));
        p.deleteAll();
        EXPECT_FALSE(p.hasKey("a") || p.hasKey("c"));
        // Written after deleteAll, so it must survive: the two have to reach the file in the order
        // they were called.
        p.setInt("after", 9);
    }
    Prefs p(log);
    ASSERT_TRUE(p.open(file()));
    EXPECT_FALSE(p.hasKey("a") || p.hasKey("c"));
    EXPECT_EQ(p.getInt("after"), 9);
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

// Anything at the path that is not a usable store is kept under a new name
// with its bytes untouched, reported once with its path, and replaced by a
// fresh store that works and persists.
TEST_F(PrefsTest, DamagedFileIsMovedAsideAndDefaultsUsed) {
    // The function puts something unusable at the path it is given. std::function is needed
    // because one of the lambdas captures the fixture.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const std::vector<Case> cases = {
        {"garbage bytes", [](const std::string& f) { writeAll(f, std::string(5000, '\x5a') + "garbage"); }},
        {"damaged pages",
         [this](const std::string& f) {
             {
                 // The inner block closes the store, so the file is complete before its bytes are
                 // read and damaged.
                 Prefs p(log);
                 ASSERT_TRUE(p.open(f));
                 for (int i = 0; i < 300; ++i)
                     p.setString("key" + std::to_string(i), std::string(200, 'v'));
             }
             std::string bytes = readAll(f);
             // Makes sure the loop below stays inside the file. The 300 values of 200 characters
             // come to 60000 bytes, well over the 12288 needed.
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // Bytes 4096 to 12287 are overwritten. The start of the file, with SQLite's header,
             // stays intact, so it still looks like a database at first sight.
             for (size_t i = 4096; i < 3 * 4096; ++i)
                 bytes[i] = '\xa5';
             writeAll(f, bytes);
         }},
        {"someone else's database",
         [](const std::string& f) {
             RawDb db(f);
             // A valid database whose table has the right name but other columns, so opening it
             // succeeds at the SQLite level and the layout has to give it away.
             db.exec("CREATE TABLE prefs (x); INSERT INTO prefs VALUES (1);");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Folder and log start empty for each case, which is what lets the checks expect exactly
        // one moved file and one error.
        fs::remove_all(dir);
        fs::create_directories(dir);
        log.clear();
        c.make(file());
        // An ASSERT inside make leaves only that function, so the test has to stop itself here.
        if (HasFatalFailure()) return;
        // Taken before the store sees the file, for comparison with the moved copy.
        const std::string before = readAll(file());
        {
            Prefs p(log);
            EXPECT_TRUE(p.open(file()));
            EXPECT_TRUE(p.isPersistent());
            EXPECT_EQ(log.count(LogLevel::Error), 1);
            EXPECT_TRUE(log.contains(file()));
            EXPECT_FALSE(p.hasKey("key1"));
            EXPECT_EQ(p.getInt("x"), 0);
            p.setInt("fresh", 1);
        }
        const auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(log.contains(aside[0].string()));
        // Compared through EXPECT_TRUE so that a failure does not print thousands of raw bytes.
        EXPECT_TRUE(readAll(aside[0]) == before) << "the moved file was changed";

        Prefs p(log);
        ASSERT_TRUE(p.open(file()));
        EXPECT_EQ(p.getInt("fresh"), 1);
        // Still the one error from before: reopening the fresh store reports nothing new.
        EXPECT_EQ(log.count(LogLevel::Error), 1);
    }
}

TEST_F(PrefsTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    for (int i = 0; i < 3; ++i) { // all within the same second, so the names must differ by more than time
        writeAll(file(), "not a database #" + std::to_string(i) + std::string(1000, '!'));
        Prefs p(log);
        EXPECT_TRUE(p.open(file()));
    }
    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 3u);
    std::vector<std::string> contents;
    // The first 17 characters run up to and include the number, as in "not a database #0".
    for (const auto& f : aside)
        contents.push_back(readAll(f).substr(0, 17));
    // The directory order says nothing about which copy came first, so the contents are sorted
    // before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents,
              (std::vector<std::string>{"not a database #0", "not a database #1", "not a database #2"}));
}

// Another process holding the file must keep it: it is neither moved nor
// written, and this run works in memory.
TEST_F(PrefsTest, FileLockedByAnotherProcessIsLeftAlone) {
    RawDb other(file());
    // The exclusive transaction is left open with an uncommitted row, so the store meets a locked
    // file and not a damaged one.
    other.exec("CREATE TABLE t (x); INSERT INTO t VALUES (1); BEGIN EXCLUSIVE; INSERT INTO t VALUES (2);");
    Prefs p(log);
    // A false result does not make the store unusable: values set below can still be read during
    // this run.
    EXPECT_FALSE(p.open(file()));
    EXPECT_FALSE(p.isPersistent());
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("locked"));
    EXPECT_TRUE(log.contains(file()));
    p.setInt("k", 3);
    EXPECT_EQ(p.getInt("k"), 3);
    EXPECT_TRUE(asideFiles().empty());
    // The other side can still finish its transaction, so its file was not disturbed.
    other.exec("COMMIT;");
}

// Another connection holds the write lock and writes a key of its own. The
// store's writes neither wait for the lock nor wipe that key: they queue, in
// order, and land once the lock is free, at the latest when the store closes.
TEST_F(PrefsTest, ALockHeldElsewhereQueuesWritesAndKeepsTheOtherKeys) {
    {
        Prefs p(log);
        ASSERT_TRUE(p.open(file()));
        p.setInt("before", 1);
        RawDb other(file());
        // BEGIN IMMEDIATE takes the write lock at once. The row stays uncommitted until the COMMIT
        // further down.
        other.exec("BEGIN IMMEDIATE; INSERT INTO prefs VALUES ('high score', 0, 900);");
        p.setInt("during", 2);
        EXPECT_EQ(p.queuedWrites(), 1u) << "the write waited for the lock instead of queueing";
        p.setInt("during", 3);
        {
            Prefs::Transaction t(p);
            p.setFloat("GameSounds", 0);
            p.setInt("Sound", 0);
        }
        p.deleteKey("before");
        // The four are during = 2, during = 3, the transaction with its two keys, and the delete.
        // Two writes to the same key are not merged.
        EXPECT_EQ(p.queuedWrites(), 4u); // a transaction is one entry
        // Reads already see the newest queued value, although nothing has reached the file yet.
        EXPECT_EQ(p.getInt("during"), 3);
        EXPECT_EQ(log.count(LogLevel::Warning), 1); // said once, not per write
        EXPECT_EQ(log.count(LogLevel::Error), 0);
        EXPECT_TRUE(log.contains(file()));
        // Frees the lock and keeps the other side's row; without it, closing that connection would
        // roll the row back. The queued writes can then land next to it.
        other.exec("COMMIT;");
    } // closing waits for the queue
    Prefs again(log);
    ASSERT_TRUE(again.open(file()));
    EXPECT_EQ(again.getInt("high score"), 900);
    EXPECT_FALSE(again.hasKey("before"));
    EXPECT_EQ(again.getInt("during"), 3);
    EXPECT_EQ(again.getInt("Sound", -1), 0);
    EXPECT_EQ(again.getFloat("GameSounds", -1.f), 0.f);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

// While something waits for the lock, later writes queue behind it, so the
// last value written is the one on disk; once the queue drains, writes go
// straight to the file again.
TEST_F(PrefsTest, QueuedWritesDrainInTheBackgroundInOrder) {
    Prefs p(log);
    ASSERT_TRUE(p.open(file()));
    p.setInt("k", 0);
    // Held by pointer so that the connection can be closed in the middle of the test.
    auto other = std::make_unique<RawDb>(file());
    other->exec("BEGIN IMMEDIATE;");
    for (int i = 1; i <= 20; ++i)
        p.setInt("k", i);
    // Each write to the same key is an entry of its own, waiting in order.
    EXPECT_EQ(p.queuedWrites(), 20u);
    other->exec("COMMIT;");
    other.reset();
    // Returns once the queue has been written, which is why the next line can expect zero without
    // waiting.
    EXPECT_TRUE(p.save());
    EXPECT_EQ(p.queuedWrites(), 0u);
    RawDb check(file());
    sqlite3_stmt* st = nullptr;
    // Asks the file through a separate connection, since the store itself would answer from its
    // cache.
    sqlite3_prepare_v2(check.db, "SELECT value FROM prefs WHERE key = 'k'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 20);
    // Needed before the connection closes: sqlite3_close refuses while a statement is still open.
    sqlite3_finalize(st);
    const int before = p.commits();
    p.setInt("k", 21);
    EXPECT_EQ(p.queuedWrites(), 0u);
    // With the queue empty, a write goes straight to the file as one commit.
    EXPECT_EQ(p.commits(), before + 1);
}

// A fresh file's table and its first writes are one commit; a transaction
// is one commit however many keys it holds, and transactions nest.
TEST_F(PrefsTest, TransactionsAreOneCommit) {
    Prefs p(log);
    ASSERT_TRUE(p.open(file()));
    // Opening a new file commits nothing; its table waits for the first write.
    EXPECT_EQ(p.commits(), 0);
    {
        Prefs::Transaction outer(p);
        p.setInt("Vibrate", 1);
        {
            Prefs::Transaction inner(p);
            p.setInt("Sound", 1);
        }
        // Set after the inner transaction has ended. The commit count is still 0 below, so ending
        // the inner one does not commit.
        p.setInt("FirstTimeInstall", 0);
        EXPECT_EQ(p.getInt("Sound"), 1); // reads see it at once
        EXPECT_EQ(p.commits(), 0);
    }
    EXPECT_EQ(p.commits(), 1);
    Prefs again(log);
    ASSERT_TRUE(again.open(file()));
    EXPECT_EQ(again.getInt("Vibrate"), 1);
    EXPECT_EQ(again.getInt("Sound"), 1);
    EXPECT_TRUE(again.hasKey("FirstTimeInstall"));
}

// A healthy store in a folder that cannot be written (no -shm can be made
// next to it) keeps its values for the run and says so once.
TEST_F(PrefsTest, ReadOnlyFolderKeepsTheStoredValues) {
    {
        Prefs p(log);
        ASSERT_TRUE(p.open(file()));
        p.setInt("FirstTimeInstallOnDevice", 1);
        p.setString("name", "kept");
    }
    // The clean close has removed the -shm file. The case depends on that, because the next open
    // would have to create one in a folder it cannot write.
    ASSERT_FALSE(fs::exists(file() + "-shm"));
    // Everyone may read and enter, so the unprivileged user in the child can still reach the file
    // but can create nothing beside it.
    const auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto enterable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(file(), readable);
    fs::permissions(dir, readable | enterable);
    // Done in a child because rights once given up cannot be regained by the test process. The
    // group is dropped before the user, while the process still has the right to change it.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Root writes anywhere: look at the folder as an ordinary user does.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(16);
        // One bit per check, returned as the exit status, because failures recorded in the child
        // would not reach the parent. Values 1 and 4 together give 5. An exception sets 32, and 16
        // means root rights could not be dropped.
        int fault = 0;
        try {
            Log childLog;
            childLog.setEchoLevel(LogLevel::Off);
            Prefs p(childLog);
            p.open(file());
            if (p.getInt("FirstTimeInstallOnDevice") != 1 || p.getString("name") != "kept") fault |= 1;
            if (!p.isReadOnly() || p.isPersistent()) fault |= 2;
            p.setInt("later", 5);
            // A second write, to show that the warning is given once and not per write.
            p.setInt("later", 6);
            if (p.getInt("later") != 6) fault |= 4;
            if (childLog.count(LogLevel::Warning) != 1 || !childLog.contains("cannot be written")) fault |= 8;
        } catch (...) {
            fault |= 32;
        }
        // Leaves without returning into the test framework, which would run the fixture's cleanup
        // in the child as well.
        _exit(fault);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Write permission has to come back before TearDown can remove the folder, so this precedes
    // the assertions that may end the test.
    fs::permissions(dir, fs::perms::owner_all);
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 values lost, 2 not read-only, 4 cache, 8 log";
    EXPECT_TRUE(asideFiles().empty());
}

// A child process writes as fast as it can and reports each finished write;
// it is killed at varying moments. Every reported write must be on disk, and
// at most the one in progress may be missing.
TEST_F(PrefsTest, KillDuringWritesLosesAtMostTheWriteInProgress) {
    {
        Prefs p(log);
        ASSERT_TRUE(p.open(file()));
        p.setInt("earlier", 42);
        p.setString("name", "kept");
    }
    // The rounds share one file, so the counter goes on from the value the previous kill left.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Log childLog;
            childLog.setEchoLevel(LogLevel::Off);
            Prefs p(childLog);
            if (!p.open(file())) _exit(1);
            // Goes on from the stored counter and ends only when the process is killed or the pipe
            // fails.
            for (int i = p.getInt("counter") + 1;; ++i) {
                // The counter is stored first, then the blob, and only then is the number
                // reported. A report of i therefore means that both writes had returned.
                p.setInt("counter", i);
                p.setString("blob", std::string(i % 3000, 'b'));
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        // The parent must close its copy of the write end, or the read loop below would never see
        // the end of the pipe once the child is dead.
        close(fds[1]);
        int last = 0;
        // Blocks until the first report, so the kill cannot come before the store is open and a
        // first pair has been written.
        ASSERT_EQ(read(fds[0], &last, sizeof last), ssize_t(sizeof last));
        // The delay grows from 1 ms in round 0 to 21 ms in round 5, to hit different moments.
        usleep(1000 + round * 4000);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Shows that the signal ended the child and not one of its own error exits.
        EXPECT_TRUE(WIFSIGNALED(status));
        // Reports sent before the kill are still in the pipe; the last of them is the newest write
        // known to have finished.
        for (int v; read(fds[0], &v, sizeof v) == ssize_t(sizeof v);)
            last = v;
        close(fds[0]);

        Prefs p(log);
        ASSERT_TRUE(p.open(file()));
        EXPECT_EQ(log.count(LogLevel::Warning), 0);
        EXPECT_EQ(p.getInt("earlier"), 42);
        EXPECT_EQ(p.getString("name"), "kept");
        const int counter = p.getInt("counter");
        EXPECT_GE(counter, last);
        // One more than reported is possible when the kill falls between storing the counter and
        // sending the report.
        EXPECT_LE(counter, last + 1);
        const size_t blob = p.getString("blob").size();
        // The blob is written after the counter, so a kill between them leaves the older length:
        // with counter 7 it may hold 7 or 6 characters.
        EXPECT_TRUE(blob == size_t(counter % 3000) || blob == size_t((counter - 1) % 3000)) << blob;
    }
    EXPECT_TRUE(asideFiles().empty());
}

// A plain file stands where the folder should be, so the folder cannot be created.
TEST_F(PrefsTest, UnusableLocationFallsBackToMemory) {
    writeAll(dir / "plain file", "x");
    const std::string path = (dir / "plain file" / "prefs.sqlite3").string();
    Prefs p(log);
    EXPECT_FALSE(p.open(path));
    EXPECT_FALSE(p.isPersistent());
    // An empty path tells the caller that no file is behind the store.
    EXPECT_EQ(p.path(), "");
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(path));
    p.setInt("k", 4);
    EXPECT_EQ(p.getInt("k"), 4);
    // With nothing to write out, saving in memory counts as success.
    EXPECT_TRUE(p.save());
}

TEST(PrefsPaths, FollowXdgThenHome) {
    struct Case {
        // No value means the variable is unset, which is kept apart from being set to an empty
        // string. Unset, empty and relative settings all lead to the path below HOME.
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/xdg/data", "/home/u", "/xdg/data/fidgetbox/prefs.sqlite3"},
        {std::nullopt, "/home/u", "/home/u/.local/share/fidgetbox/prefs.sqlite3"},
        {"", "/home/u", "/home/u/.local/share/fidgetbox/prefs.sqlite3"},
        {"relative/dir", "/home/u", "/home/u/.local/share/fidgetbox/prefs.sqlite3"},
    };
    // Copies the text, because the pointer from getenv may no longer hold once the variable is
    // changed.
    auto saved = [](const char* n) -> std::optional<std::string> {
        const char* v = std::getenv(n);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto put = [](const char* n, const std::optional<std::string>& v) {
        v ? setenv(n, v->c_str(), 1) : unsetenv(n);
    };
    const auto xdg0 = saved("XDG_DATA_HOME"), home0 = saved("HOME");
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        // A failed EXPECT does not leave the test, so the environment is still restored below.
        EXPECT_EQ(Prefs::defaultPath(), c.expected) << c.xdg.value_or("(unset)");
    }
    // The environment belongs to the whole process, so later tests would otherwise see the last
    // case's values.
    put("XDG_DATA_HOME", xdg0);
    put("HOME", home0);
    // A trailing slash makes no difference to the result.
    EXPECT_EQ(Prefs::pathInDir("/tmp/run"), "/tmp/run/prefs.sqlite3");
    EXPECT_EQ(Prefs::pathInDir("/tmp/run/"), "/tmp/run/prefs.sqlite3");
}

} // namespace
} // namespace fb
