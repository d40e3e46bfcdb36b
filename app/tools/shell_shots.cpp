// Renders the shell's screens off-screen into PNG files (a look check):
//     app_shots OUTDIR WIDTH HEIGHT
// Writes consent.png, agreed.png, loading.png, menu.png and settings.png.
#include "app/main_menu.h"
#include "app/start_scene.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"
#include "engine/ui/ui_system.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace fb;

// Returns 2 for missing arguments and 1 when no window can be made. A failed screenshot is
// reported on stderr but leaves the exit code at 0, so scripts should look for the files.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: app_shots OUTDIR WIDTH HEIGHT\n");
        return 2;
    }
    const std::string out = argv[1];
    EngineConfig config;
    config.width = std::atoi(argv[2]);
    config.height = std::atoi(argv[3]);
    Engine engine(config);
    WindowConfig wc;
    wc.width = config.width;
    wc.height = config.height;
    wc.headless = true;
    auto window = Window::create(engine, wc);
    if (!window) return 1;
    GlRenderer::install(engine, *window);

    std::vector<app::MenuEntry> toys;
    const char* titles[] = {"Pop It",    "Bubble Wrap",  "Bowling",     "Dice",
                            "Tilt Maze", "Memory Cards", "Balloons",    "Spinner",
                            "Switches",  "Xylophone",    "Knife Slice", "Smash",
                            "Jelly",     "Ice Cream",    "Bottle Flip", "Coin Flip"};
    for (int i = 0; i < 16; ++i)
        toys.push_back({std::string("Toy") + std::to_string(i), titles[i], nullptr}); // letter tiles
    BuildList list;
    list.set(0, "Start", app::buildStartScene);
    // The toy list is copied into the builder, which runs only when the start scene loads the
    // menu.
    list.set(1, "MainMenu", [toys](Scene& s) { app::buildMainMenuWith(s, toys); });
    engine.start(std::move(list), 0);

    // Advances in fixed steps of 1/60 s, so a given number of seconds is the same number of frames
    // on any machine: 0.3 s is 18.
    auto run = [&](float seconds) {
        for (int i = 0; i < int(seconds * 60); ++i)
            engine.frame(1.0f / 60);
    };
    auto shot = [&](const char* name) {
        const std::string path = out + "/" + name;
        if (!engine.screenshot || !engine.screenshot(path))
            std::fprintf(stderr, "no screenshot %s\n", path.c_str());
    };
    auto& ui = ui::UiSystem::of(engine);
    run(0.3f);
    shot("consent.png");
    // Agree has to come first, since Continue is hidden until the box is ticked.
    ui.press("Agree");
    run(0.2f);
    shot("agreed.png");
    ui.press("Continue");
    run(1.2f);
    shot("loading.png");
    // Together with the 1.2 s above this makes 3.7 s after Continue, enough for the overlay to
    // fill and the menu to replace it.
    run(2.5f);
    shot("menu.png");
    ui.press("Settings");
    run(0.5f);
    shot("settings.png");
    return 0;
}
