// Fuzz target: the runner's script parser, and playing what it accepts into
// an engine's input. A refusal names its line and quotes little; an accepted
// script is sorted, its times and numbers within the runner's limits.
#include "engine/core/engine.h"
#include "programs/fidgetbox/options.h"
#include "programs/fidgetbox/script.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace fb;

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}

Engine& engine() {
    static Engine* e = [] {
        auto* made = new Engine();
        made->log().setEchoLevel(LogLevel::Off);
        BuildList list;
        list.set(0, "Fuzz", [](Scene&) {});
        made->start(std::move(list), 0);
        return made;
    }();
    return *e;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ParsedScript s = parseScript(text);
    if (!s.ok()) {
        check(s.commands.empty());
        check(s.error.rfind("line ", 0) == 0);
        check(s.error.size() < 400);
        return 0;
    }
    double last = 0;
    for (const ScriptCommand& c : s.commands) {
        check(c.at >= last && c.at <= RunLimits::kMaxSeconds);
        check(std::isfinite(c.from.x) && std::isfinite(c.from.y) && std::isfinite(c.to.x) &&
              std::isfinite(c.to.y) && std::isfinite(c.duration));
        last = c.at;
    }
    // Play it: every command whose effect stays inside the engine (no files).
    std::erase_if(s.commands, [](const ScriptCommand& c) {
        return c.kind == ScriptCommand::Kind::Dump || c.kind == ScriptCommand::Kind::Screenshot;
    });
    Engine& e = engine();
    ScriptRunner::Hooks hooks;
    hooks.press = [](const std::string&) { return true; };
    ScriptRunner runner(e, std::move(s.commands), hooks);
    for (int frame = 0; frame < 8 && !runner.finished(); ++frame) {
        runner.beforeFrame(runner.endTime() * frame / 7);
        e.frame(1.0f / 60.0f);
    }
    e.input().reset();
    if (!e.hasFocus()) e.focus(true);
    return 0;
}
