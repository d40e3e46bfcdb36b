/*
 * Reads level files into the engine's resources and keeps the two level events. LevelFiles::load
 * filters file names through fileNumber, sorts them, hands each text to parseLevel and registers
 * the result under levelPath, beside a list of numbers that numbers() later returns. Subscribing
 * and invoking both go through LevelEvents::find into one static vector.
 */
#include "icecream/levels/level_system.h"

#include "engine/core/engine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace Config {
float GameConfig::SMOOTHNESS = 0;
float GameConfig::MACHINE_SPEED = 2;
} // namespace Config

namespace Game::LevelSystem {

namespace {

// These values repeat the initialisers above, so a new default has to be set in both places.
fb::StaticReset s_reset([] {
    Config::GameConfig::SMOOTHNESS = 0;
    Config::GameConfig::MACHINE_SPEED = 2;
    LevelEvents::reset();
});

constexpr const char* kNumbersKey = "LevelDatas";

} // namespace

// An event type without an entry here would be ignored silently by both subscribing and invoking.
std::vector<LevelEvent> LevelEvents::_levelEvents{LevelEvent(LevelEventType::ON_STARTED),
                                                  LevelEvent(LevelEventType::ON_FINISHED)};

std::string levelPath(int number) { return LEVEL_DATA_PATH + std::to_string(number); }

// Repeats until a pass no longer lowers the count, so several subscriptions of one owner all go
// even if a call drops just one. Starting `before` at count() + 1 forces the first pass; dropping
// two singly takes the count through 2, 1, 0, and a third pass ends the loop.
void LevelEvent::Unsubscribe(const void* owner) {
    for (int before = count() + 1; count() < before;) {
        before = count();
        m_levelAction.unsubscribe(owner);
    }
}

LevelEvent* LevelEvents::find(LevelEventType type) {
    for (LevelEvent& e : _levelEvents)
        if (e.type() == type) return &e;
    return nullptr;
}

void LevelEvents::SubscribeEvent(LevelEventType type, const void* owner, std::function<void()> action) {
    if (LevelEvent* e = find(type)) e->Subscribe(owner, std::move(action));
}

void LevelEvents::InvokeEvent(LevelEventType type) {
    if (LevelEvent* e = find(type)) e->Invoke();
}

void LevelEvents::UnsubscribeAll(const void* owner) {
    for (LevelEvent& e : _levelEvents)
        e.Unsubscribe(owner);
}

int LevelEvents::subscriberCount(LevelEventType type) {
    LevelEvent* e = find(type);
    return e ? e->count() : 0;
}

void LevelEvents::reset() {
    for (LevelEvent& e : _levelEvents)
        e.clear();
}

// ---------------------------------------------------------------- level files

std::shared_ptr<LevelData> parseLevel(std::string_view text, std::string& error,
                                      std::vector<std::string>& warnings) {
    using nlohmann::json;
    // The last argument turns exceptions off, so bad text gives a discarded value instead of a
    // throw.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON (cut short or mistyped)";
        return nullptr;
    }
    if (!doc.is_object()) {
        error = "the file must hold one object";
        return nullptr;
    }
    auto level = std::make_shared<LevelData>();
    const auto index = doc.find("LevelIndex");
    if (index == doc.end() || !index->is_number_integer()) {
        error = index == doc.end() ? "LevelIndex: missing" : "LevelIndex: must be an integer";
        return nullptr;
    }
    // Tested before the unsigned read below, where -1 would turn into a huge number and be
    // reported as too large.
    if (!index->is_number_unsigned() && index->get<int64_t>() < 0) {
        error = "LevelIndex: must not be negative";
        return nullptr;
    }
    // This bound also makes the narrowing to int below lossless.
    if (index->get<uint64_t>() > 1000000) {
        error = "LevelIndex: must be at most 1000000";
        return nullptr;
    }
    level->LevelIndex = index->get<int>();
    if (const auto image = doc.find("LevelImage"); image != doc.end()) {
        if (!image->is_string()) {
            error = "LevelImage: must be a string";
            return nullptr;
        }
        level->LevelImage = image->get<std::string>();
    }
    const auto infos = doc.find("CreamInfos");
    if (infos == doc.end() || !infos->is_array()) {
        error = infos == doc.end() ? "CreamInfos: missing" : "CreamInfos: must be a list";
        return nullptr;
    }
    for (size_t i = 0; i < infos->size(); ++i) {
        const json& e = (*infos)[i];
        const std::string at = "CreamInfos[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            error = at + ": must be an object";
            return nullptr;
        }
        const auto layer = e.find("Layer");
        if (layer == e.end() || !layer->is_number_integer()) {
            error = at + (layer == e.end() ? ".Layer: missing" : ".Layer: must be an integer");
            return nullptr;
        }
        // Checked before the layer's range, so a bad CreamType rejects the whole file even when
        // its layer would only have been skipped.
        const auto type = e.find("CreamType");
        if (type == e.end() || !type->is_string()) {
            error = at + (type == e.end() ? ".CreamType: missing" : ".CreamType: must be a string");
            return nullptr;
        }
        const std::string name = type->get<std::string>();
        CreamType t;
        if (name == "NONE")
            t = CreamType::NONE;
        else if (name == "CHOCOLATE")
            t = CreamType::CHOCOLATE;
        else if (name == "VANILLA")
            t = CreamType::VANILLA;
        else {
            error = at + ".CreamType: '" + name.substr(0, 40) + "' is not NONE, CHOCOLATE or VANILLA";
            return nullptr;
        }
        // Compared at 64 bits before narrowing, as 4294967296 cut to a 32-bit int would become
        // layer 0.
        const bool small =
            layer->is_number_unsigned()
                ? layer->get<uint64_t>() < uint64_t(IceCreamSystem::kLayerCount)
                : layer->get<int64_t>() >= 0 && layer->get<int64_t>() < IceCreamSystem::kLayerCount;
        if (!small) {
            std::ostringstream w;
            w << at << ".Layer: " << layer->dump() << " is not a layer of the cone (0 to "
              << IceCreamSystem::kLayerCount - 1 << "); the entry is skipped";
            warnings.push_back(w.str());
            continue;
        }
        level->CreamInfos.emplace_back(layer->get<int>(), t);
    }
    return level;
}

namespace {

/// The N of "Level<N>.json", or 0 when the name is not one.
int fileNumber(const std::string& name) {
    constexpr std::string_view prefix = "Level", suffix = ".json";
    // The size test leaves at least one character between prefix and suffix, so digits[0] below
    // exists. "Level12.json" has 12 characters, and 12 - 5 - 5 gives the two digits "12".
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // Six digits at most keep stoi within int, and refusing a leading zero stops "Level01.json"
    // from claiming the same number as "Level1.json".
    if (digits.size() > 6 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoi(digits);
}

} // namespace

int LevelFiles::load(fb::Engine& engine, const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    auto numbers = std::make_shared<std::vector<int>>();
    // Registered while still empty, so the early return below leaves a list too; the loop fills it
    // through the shared pointer.
    engine.resources().add<std::vector<int>>(kNumbersKey, numbers);
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        engine.log().error("IceCream: no level folder at '", folder.string(), "' (", ec.message(),
                           "); the game plays a built-in level");
        return 0;
    }
    std::vector<std::pair<int, fs::path>> files;
    for (const fs::directory_entry& entry : it) {
        const int n = fileNumber(entry.path().filename().string());
        if (n > 0) files.emplace_back(n, entry.path());
    }
    // Directory order is unspecified. LevelGenerator::find relies on ascending numbers, taking the
    // first larger one as the next level and the front as the wrap target; sorting on the int puts
    // 2 before 10.
    std::sort(files.begin(), files.end());
    for (const auto& [n, path] : files) {
        const std::string shown = "LevelDatas/" + path.filename().string();
        std::error_code sizeError;
        const auto size = fs::file_size(path, sizeError);
        if (sizeError || size > kMaxFileSize) {
            engine.log().error("IceCream: level file ", shown, ": ",
                               sizeError ? "cannot be read" : "is larger than 1 MB", "; it is skipped");
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Catches a file that failed to open. An empty file gets past this and is turned down by
        // the parser as not valid JSON.
        if (!in && !in.eof()) {
            engine.log().error("IceCream: level file ", shown, ": cannot be read; it is skipped");
            continue;
        }
        std::string error;
        std::vector<std::string> warnings;
        auto level = parseLevel(text.str(), error, warnings);
        for (const std::string& w : warnings)
            engine.log().error("IceCream: level file ", shown, ": ", w);
        if (!level) {
            engine.log().error("IceCream: level file ", shown, ": ", error, "; it is skipped");
            continue;
        }
        // The number in the file name is the key, not the LevelIndex inside: a "Level3.json"
        // holding LevelIndex 7 is loaded as level 3 and logged as 7 when started.
        engine.resources().add<LevelData>(levelPath(n), std::move(level));
        numbers->push_back(n);
    }
    if (numbers->empty())
        engine.log().error("IceCream: no level loaded from '", folder.string(),
                           "'; the game plays a built-in level");
    return int(numbers->size());
}

const std::vector<int>& LevelFiles::numbers(fb::Engine& engine) {
    // Gives callers something to refer to when no load has run yet.
    static const std::vector<int> none;
    auto n = engine.resources().get<std::vector<int>>(kNumbersKey);
    return n ? *n : none;
}

std::filesystem::path dataFolder(const std::filesystem::path& programDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A candidate counts only if it has a LevelDatas subfolder, so an unrelated "data" folder
    // beside the program is passed over. The fallbacks below are returned unchecked; load logs an
    // error if the level folder cannot be opened.
    for (const fs::path& candidate :
         {programDir / "data", programDir / ".." / "share" / "fidgetbox" / "data"})
        if (fs::is_directory(candidate / "LevelDatas", ec)) return candidate;
#ifdef FB_SOURCE_DATA_DIR
    return fs::path(FB_SOURCE_DATA_DIR);
#else
    return fs::path("data");
#endif
}

std::filesystem::path dataFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the empty path makes both candidates relative to the working
    // directory.
    return dataFolder(ec ? std::filesystem::path() : exe.parent_path());
}

} // namespace Game::LevelSystem
