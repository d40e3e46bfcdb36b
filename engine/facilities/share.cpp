/*
 * Gives out paths in the data folder and records offers of files to share. A file has to be
 * written before offer() is called, because a missing or empty one is refused with a warning and
 * not recorded. The clipboard is optional: when copying fails the offer still stands, with a
 * different message.
 */
#include "engine/facilities/share.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace fb {

namespace fs = std::filesystem;

Share& Share::of(Engine& engine) { return engine.systemOrAdd<Share>(); }

std::string Share::dataPath(Engine& engine, std::string_view name) {
    const fs::path file(name);
    // The name must not lead out of the folder: "a/b.png" has a parent path, while "." and ".."
    // count as file names themselves and need their own tests.
    if (name.empty() || file.has_parent_path() || file != file.filename() || name == "." || name == "..") {
        engine.log().error("share: '", name, "' is not a plain file name");
        return {};
    }
    fs::path dir = engine.config().dataDir;
    std::error_code ec;
    if (dir.empty()) dir = fs::temp_directory_path(ec) / "fidgetbox";
    fs::create_directories(dir, ec);
    // A failure here only warns, and the path is still returned.
    if (ec) engine.log().warn("share: cannot make the folder ", dir.string(), " (", ec.message(), ")");
    return (dir / file).string();
}

bool Share::offer(const Request& request) {
    std::error_code ec;
    // With an error code, a missing file is reported in ec instead of thrown.
    const auto size = request.path.empty() ? 0 : fs::file_size(request.path, ec);
    if (request.path.empty() || ec || size == 0) {
        m_engine.log().warn("share: nothing to share at '", request.path, "'",
                            ec ? " (" + ec.message() + ")" : std::string());
        return false;
    }
    Offer o{request, copyToClipboard(request.path), {}};
    o.message = "Saved to " + request.path + (o.onClipboard ? " (the path is on the clipboard)" : "");
    m_engine.log().info("share: ", request.type, " '", request.subject, "' at ", request.path,
                        o.onClipboard ? ", path copied to the clipboard" : "");
    if (m_offers.size() >= kRecordLimit)
        m_offers.erase(m_offers.begin(), m_offers.begin() + kRecordLimit / 2);
    m_offers.push_back(std::move(o));
    return true;
}

bool Share::copyToClipboard(const std::string& text) {
    // A callback set here replaces SDL entirely, so it works without video.
    if (clipboard) return clipboard(text);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        m_engine.log().debug("share: no clipboard (", SDL_GetError(), ")");
        return false;
    }
    return true;
}

} // namespace fb
