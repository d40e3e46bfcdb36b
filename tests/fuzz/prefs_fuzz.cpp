// Fuzz target: the preference store's loader on damaged and odd files. The
// first byte picks how the input becomes a file:
//   even: a healthy store's file with the input's bytes written over it at
//         the offsets they name (and possibly cut short);
//   odd:  a store whose rows (key, kind, value of any storage class) come
//         from the input, written straight through SQLite.
// Opening never crashes, never hangs, and the store answers every read.
#include "engine/core/log.h"
#include "engine/core/prefs.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace fb;
namespace fs = std::filesystem;

namespace {

const fs::path& folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("fb_prefs_fuzz_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

void clearFolder() {
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(folder(), ec))
        fs::remove_all(entry.path(), ec);
}

std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

/// The bytes of a healthy store holding a few keys of each kind.
const std::string& healthyFile() {
    static const std::string bytes = [] {
        clearFolder();
        Log log;
        log.setEchoLevel(LogLevel::Off);
        const std::string path = (folder() / "prefs.sqlite3").string();
        {
            Prefs p(log);
            p.open(path);
            Prefs::Transaction t(p);
            p.setInt("Sound", 1);
            p.setFloat("GameSounds", 0.5f);
            p.setString("PrivacyPolicyUrl", "https://example.org/privacy");
            p.setInt("s1", 120);
        }
        std::string b = readAll(path);
        clearFolder();
        return b;
    }();
    return bytes;
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

/// Rows from the input: [kind][class][key length][key][value length][value] ...
void writeRows(const fs::path& p, const uint8_t* data, size_t size) {
    sqlite3* db = nullptr;
    if (sqlite3_open(p.string().c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    // Without the CHECK, so kinds the game never writes get in too.
    sqlite3_exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?1, ?2, ?3)", -1, &insert, nullptr);
    size_t i = 0;
    auto take = [&](size_t n) {
        const size_t start = std::min(i, size);
        i = std::min(size, start + n);
        return std::string(reinterpret_cast<const char*>(data) + start, i - start);
    };
    while (insert && i + 3 <= size) {
        const int kind = int(int8_t(data[i++]));
        const int cls = data[i++] % 5;
        const std::string key = take(data[i++] % 24);
        const std::string value = take(i < size ? data[i++] % 32 : 0);
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, kind);
        switch (cls) {
        case 0:
            // Wraps on purpose: any 64-bit value, far beyond an int.
            sqlite3_bind_int64(insert, 3,
                               int64_t(uint64_t(std::strtoll(value.c_str(), nullptr, 10)) * 65537u));
            break;
        case 1:
            sqlite3_bind_double(insert, 3, std::strtod(value.c_str(), nullptr) * 1e300);
            break;
        case 2:
            sqlite3_bind_text(insert, 3, value.data(), int(value.size()), SQLITE_TRANSIENT);
            break;
        case 3:
            sqlite3_bind_blob(insert, 3, value.data(), int(value.size()), SQLITE_TRANSIENT);
            break;
        default:
            sqlite3_bind_null(insert, 3);
        }
        sqlite3_step(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string& healthy = healthyFile();
    clearFolder();
    const fs::path path = folder() / "prefs.sqlite3";
    if (data[0] % 2 == 0) {
        std::string bytes = healthy;
        size_t i = 1;
        if (i < size && data[i] >= 0xF0) bytes.resize(bytes.size() * (data[i] - 0xF0) / 16);
        ++i;
        for (; i + 2 < size && !bytes.empty(); i += 3)
            bytes[(size_t(data[i]) << 8 | data[i + 1]) % bytes.size()] = char(data[i + 2]);
        writeFile(path, bytes);
    } else {
        writeRows(path, data + 1, size - 1);
    }
    Log log;
    log.setEchoLevel(LogLevel::Off);
    Prefs p(log);
    p.open(path.string());
    for (const char* key : {"Sound", "GameSounds", "PrivacyPolicyUrl", "s1", "", "prefs"}) {
        (void)p.getInt(key, 7);
        (void)p.getFloat(key, 7.0f);
        (void)p.getString(key, "seven");
        (void)p.findString(key);
    }
    return 0;
}
