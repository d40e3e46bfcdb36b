/*
 * Picks the privacy-policy address, writes the text about stored data, and hands links to the
 * platform. privacyPolicyUrl() passes the stored preference through isSafeHttpsUrl(), and
 * openLink() tells through its result whether the platform took the address.
 */
#include "app/app_config.h"

#include "engine/core/engine.h"
#include "engine/core/prefs.h"

#include <filesystem>

namespace fb::app {

bool isSafeHttpsUrl(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size() || url.compare(0, scheme.size(), scheme) != 0) return false;
    if (url.size() > 2048) return false;
    const char host = url[scheme.size()];
    if (host == '/' || host == '.' || host == '@' || host == ':') return false;
    // An address must be plain ASCII: UTF-8 bytes, read as unsigned, are 0x80 or more and fail the
    // upper bound.
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`')
            return false;
    return true;
}

std::string privacyPolicyUrl(Engine& engine) {
    const std::string* custom = engine.prefs().findString(kPrefPrivacyPolicyUrl);
    // A missing or empty preference is a normal state and returns "" silently; only a refused
    // address is logged.
    if (!custom || custom->empty()) return {};
    if (isSafeHttpsUrl(*custom)) return *custom;
    engine.log().warn("privacy policy: the preference '", kPrefPrivacyPolicyUrl,
                      "' is not a plain https address; showing the game's own page");
    return {};
}

std::string privacyStatement(Engine& engine) {
    namespace fs = std::filesystem;
    const std::string& store = engine.prefs().path();
    const std::string& dir = engine.config().dataDir;
    std::string s = "Fidgetbox keeps what it needs on this device and sends nothing over the network.\n\n";
    // Either path being empty selects the short text, since the long one names both.
    if (store.empty() || dir.empty()) {
        s += "Your settings and scores are kept in memory only: they are gone when the game closes.";
        return s;
    }
    s += "Your settings and scores (the preference store):\n" + store + "\n\n";
    s += "A log of game events (game started, adverts shown), written only after you agree:\n" +
         (fs::path(dir) / "analytics.jsonl").string() + "\n\n";
    s += "To delete them, close the game and delete the folder " + dir +
         ". The game then starts fresh and asks again.";
    return s;
}

bool openLink(Engine& engine, const std::string& url) {
    if (!engine.openUrl) {
        engine.log().info("open link: no browser on this platform; the address is ", url);
        return false;
    }
    if (!engine.openUrl(url)) {
        engine.log().warn("open link: the platform could not open ", url);
        return false;
    }
    engine.log().info("open link: opened ", url);
    return true;
}

} // namespace fb::app
