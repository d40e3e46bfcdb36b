/*
 * Forwards the settings bar to the app shell and writes the shell's static feedback switches.
 */
#include "toys/pop/pop_shell.h"

#include "app/settings_bar.h"

namespace fb::pop {

UIHandler& addSettingsBar(Scene& scene) { return app::addSettingsBar(scene); }

void setFeedbackSwitches(bool sound, bool vibrate) {
    UIHandler::isOnSound = sound;
    UIHandler::isOnVibrate = vibrate;
}

} // namespace fb::pop
