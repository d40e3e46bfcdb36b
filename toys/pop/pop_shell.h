// The pop toys' view of the app shell: the settings bar's feedback switches
// and the bar itself.
//
//     if (pop::UIHandler::isOnVibrate) Haptics::of(engine()).pop();
//     pop::addSettingsBar(scene);
#pragma once

#include "app/ui_handler.h"

namespace fb {
class Scene;
}

namespace fb::pop {

using UIHandler = app::UIHandler;

/// Adds the shell's settings bar to the scene.
UIHandler& addSettingsBar(Scene& scene);
/// Both feedback switches at once (tests).
void setFeedbackSwitches(bool sound, bool vibrate);

} // namespace fb::pop
