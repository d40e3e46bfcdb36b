// The ice-cream machine's level machinery: the shared tuning values, cream
// types, level data and the two level events.
//
//     LevelEvents::SubscribeEvent(LevelEventType::ON_FINISHED, this, [this] { GenerateLevel(); });
//     LevelEvents::InvokeEvent(LevelEventType::ON_STARTED);
//
//     LevelFiles::load(engine, dataFolder() / "LevelDatas");   // once, at scene build
//     auto level = engine.resources().get<LevelData>("LevelDatas/Level3");
//
// Contracts
//  - Level files are JSON (data/LevelDatas/level.schema.json): LevelIndex (an
//    integer), LevelImage (a picture's name), CreamInfos (a list of
//    {Layer, CreamType}; CreamType one of "NONE", "CHOCOLATE", "VANILLA").
//    Each file "Level<N>.json" that parses is registered in the resources as
//    "LevelDatas/Level<N>".
//  - A file that cannot be read or does not follow the schema is not
//    registered: one error line names the file and the field. An entry whose
//    layer is not one of the cone's layers (0 .. kLayerCount - 1) is logged and
//    skipped; the rest of its level stands.
//  - LevelEvents keep their subscribers for the run of the program (they are
//    statics); a subscription made with an owner is dropped by
//    `UnsubscribeAll(owner)`, which every subscribing component calls from
//    its destructor (onDestroy does not run for a component that was never
//    created, such as one on a pop-up never shown). Invoking an event
//    without subscribers does nothing.
#pragma once

#include "engine/core/event.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fb {
class Engine;
class Log;
class Resources;
} // namespace fb

namespace Config {

struct GameConfig {
    /// The least time between two poured pieces (seconds); set by the smoothness setting.
    static float SMOOTHNESS;
    /// The machine's travel speed along a path (units per second).
    static float MACHINE_SPEED;
};

} // namespace Config

namespace Game::IceCreamSystem {

enum class CreamType { NONE = 0, CHOCOLATE = 1, VANILLA = 2 };

struct CreamInfo {
    CreamInfo() = default;
    CreamInfo(int layer, CreamType type) : Layer(layer), CreamType(type) {}
    int Layer = 0;
    IceCreamSystem::CreamType CreamType = IceCreamSystem::CreamType::NONE;
    bool operator==(const CreamInfo&) const = default;
};

/// The number of layers of a cone; a level is layers 0 .. kLayerCount - 1.
inline constexpr int kLayerCount = 8;

} // namespace Game::IceCreamSystem

namespace Game::LevelSystem {

using IceCreamSystem::CreamInfo;
using IceCreamSystem::CreamType;

/// One level: its number shown to the player, the name of its target
/// picture and the target cream of each layer.
struct LevelData {
    int LevelIndex = 0;
    std::string LevelImage;
    std::vector<CreamInfo> CreamInfos;
};

/// "LevelDatas/Level" followed by the level number.
inline constexpr const char* LEVEL_DATA_PATH = "LevelDatas/Level";
std::string levelPath(int number);

enum class LevelEventType { ON_STARTED = 0, ON_FINISHED = 1 };

class LevelEvent {
  public:
    explicit LevelEvent(LevelEventType type) : m_type(type) {}
    LevelEventType type() const { return m_type; }
    void Subscribe(const void* owner, std::function<void()> action) {
        m_levelAction.subscribe(owner, std::move(action));
    }
    void Unsubscribe(const void* owner);
    void Invoke() const { m_levelAction.raise(); }
    int count() const { return m_levelAction.count(); }
    void clear() { m_levelAction.clear(); }

  private:
    LevelEventType m_type;
    fb::Event<> m_levelAction;
};

class LevelEvents {
  public:
    static void SubscribeEvent(LevelEventType type, const void* owner, std::function<void()> action);
    static void InvokeEvent(LevelEventType type);
    /// Drops every subscription `owner` made, on both events.
    static void UnsubscribeAll(const void* owner);
    static int subscriberCount(LevelEventType type);
    /// Forgets every subscriber (tests and a fresh run).
    static void reset();

  private:
    static LevelEvent* find(LevelEventType type);
    static std::vector<LevelEvent> _levelEvents;
};

/// Parses one level file's text. On a fault returns null and sets `error` to
/// what is wrong, naming the field ("CreamInfos[2].CreamType: ..."); skipped
/// entries (unknown layers) are added to `warnings`.
std::shared_ptr<LevelData> parseLevel(std::string_view text, std::string& error,
                                      std::vector<std::string>& warnings);

/// Loads the level files of a folder into the engine's resources.
struct LevelFiles {
    /// Files larger than this are refused unread.
    static constexpr std::uintmax_t kMaxFileSize = 1 << 20;
    /// Registers every good "Level<N>.json" of `folder`; returns how many.
    /// Logs one error per bad file (and one when the folder is missing).
    static int load(fb::Engine& engine, const std::filesystem::path& folder);
    /// The level numbers registered by the last load, ascending.
    static const std::vector<int>& numbers(fb::Engine& engine);
};

/// The folder holding the game's data files: "data" beside the program (an
/// installed copy keeps it in ../share/fidgetbox/data), else the source
/// tree's data folder the build was made from.
std::filesystem::path dataFolder();
/// The same, for a program in `programDir`.
std::filesystem::path dataFolder(const std::filesystem::path& programDir);

} // namespace Game::LevelSystem
