// Share: hands a file the game wrote (a screenshot) to the player, the way a
// phone's share sheet offers it to other apps.
//
//     Share::Request r{Share::dataPath(engine(), "screenshot.png"), "Check out my high score!", "...",
//     "image/png"}; if (Share::of(engine()).offer(r)) showToast(Share::of(engine()).offers().back().message);
//
// Contracts
//  - `dataPath` is the file's place in the game's data folder (the preference
//    store's folder); an engine without one (tests) uses a folder
//    "fidgetbox" in the system's temporary directory. The name is a plain
//    file name: anything with a separator or ".." is refused (empty path).
//  - `offer` checks that the file exists and is not empty, else it logs a
//    warning and returns false: nothing is offered.
//  - On the desktop the offer copies the file's full path to the clipboard
//    (`clipboard`, by default SDL's, only while SDL's video is running) and
//    its `message` tells the player where the file is. A clipboard that
//    refuses is reported in the message, not as a failure.
//  - Every offer is logged ("share: ...") and kept in `offers()` (the last
//    `kRecordLimit`), for tests and the headless runner.
#pragma once

#include "engine/core/engine.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

class Share : public System {
  public:
    static constexpr size_t kRecordLimit = 64;

    struct Request {
        std::string path;    // the file to share
        std::string text;    // a line to go with it
        std::string subject; // its title
        std::string type;    // its kind ("image/png")
    };
    struct Offer {
        Request request;
        bool onClipboard = false;
        std::string message; // what the player is told
    };

    explicit Share(Engine& engine) : m_engine(engine) {}
    static Share& of(Engine& engine);

    /// `name` in the game's data folder, or "" for a name that is not a plain file name.
    static std::string dataPath(Engine& engine, std::string_view name);

    bool offer(const Request& request);
    const std::vector<Offer>& offers() const { return m_offers; }

    /// Puts text on the clipboard; true when it took it.
    std::function<bool(const std::string& text)> clipboard;

  private:
    bool copyToClipboard(const std::string& text);

    Engine& m_engine;
    std::vector<Offer> m_offers;
};

} // namespace fb
