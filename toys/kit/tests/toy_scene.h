// A toy scene in a test, started the way a player meets it: a mixer that
// plays into nothing, the settings bar's switches stored before the scene
// starts, one frame run so its start hooks have read them, and the switches
// the toys test set to match.
#pragma once

#include "app/ui_handler.h"
#include "engine/audio/audio.h"
#include "engine/core/prefs.h"
#include "tests/support/engine_fixture.h"

#include <memory>

namespace fb::kit {

inline void startToy(test::TestEngine& t, bool sound = true, bool vibrate = true) {
    t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
    t.engine().prefs().setInt("Sound", sound ? 1 : 0);
    t.engine().prefs().setInt("Vibrate", vibrate ? 1 : 0);
    t.step();
    app::UIHandler::isOnSound = sound;
    app::UIHandler::isOnVibrate = vibrate;
}

} // namespace fb::kit
