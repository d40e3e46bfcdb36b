// The desktop link opener, with stand-in openers on the PATH.
#include "engine/sdk/desktop_link.h"

#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fb::sdk {
namespace {

namespace fs = std::filesystem;

// Swaps PATH for a private directory holding at most one script, so a real opener on the machine
// cannot be found. The process id keeps test processes running at the same time apart. The
// destructor puts PATH back before it deletes the directory.
struct FakeDesktop {
    fs::path dir = fs::temp_directory_path() / ("fb_link_" + std::to_string(::getpid()));
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    FakeDesktop() {
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        setenv("PATH", (dir / "bin").c_str(), 1);
    }
    ~FakeDesktop() {
        setenv("PATH", savedPath.c_str(), 1);
        fs::remove_all(dir);
    }
    /// An opener that records its arguments and ends with `status`.
    void opener(int status) {
        const fs::path script = dir / "bin" / "xdg-open";
        // Records the argument count, a bar and the first argument, then exits with the status.
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before anything runs it.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << (dir / "args").string()
                              << "'\nexit " << status << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }
    std::string args() {
        std::ifstream in(dir / "args");
        // Empty when the opener never ran, as there is no file to read.
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST(DesktopLink, SaysWhetherTheLinkReallyOpened) {
    struct Case {
        const char* what;
        int opener; // -1: none installed
        const char* url;
        bool opened;
        const char* logged;
    };
    const Case cases[] = {
        {"no opener installed", -1, "https://example.org/privacy", false, "no program can open links"},
        {"the opener finds no browser", 3, "https://example.org/privacy", false, "could not open"},
        {"the browser opens it", 0, "https://example.org/privacy", true, nullptr},
        {"not https", 0, "file:///etc/passwd", false, "only https"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new desktop for each case, so no script or recorded arguments carry over from the one
        // before.
        FakeDesktop desktop;
        if (c.opener >= 0) desktop.opener(c.opener);
        test::TestEngine t;
        t.muteLog();
        EXPECT_EQ(openWithDesktop(t.engine(), c.url), c.opened);
        if (c.logged) {
            EXPECT_TRUE(t.logged(c.logged));
        }
        if (c.opened) {
            EXPECT_EQ(desktop.args(), std::string("1|") + c.url);
        }
    }
}

TEST(DesktopLink, TheAddressIsOneArgumentNeverAShellCommand) {
    FakeDesktop desktop;
    desktop.opener(0);
    const std::string marker = (desktop.dir / "ran").string();
    // Through a shell, the semicolon or the $(...) would run touch and leave the marker file
    // behind, and the space would split the address in two.
    const std::string url = "https://example.org/a b;touch " + marker + "$(touch " + marker + ")";
    test::TestEngine t;
    EXPECT_TRUE(openWithDesktop(t.engine(), url));
    EXPECT_EQ(desktop.args(), "1|" + url);
    EXPECT_FALSE(fs::exists(marker));
}

} // namespace
} // namespace fb::sdk
