// The runner's hooks into the game: a press by name (its widget scrolled into
// view first) and the window's focus, each noted by the recorder when there
// is one. The program and its tests play scripts through the same hooks.
//
//     ScriptRunner runner(engine, commands, gameHooks(engine, recorder.get()));
#pragma once

#include "programs/fidgetbox/recorder.h"
#include "programs/fidgetbox/script.h"

#include <string_view>

namespace fb {

/// Scrolls every scroll view around the active widget named `name` whose
/// visible rectangle misses the widget's centre, so the centre lies inside
/// (as near the middle as the content's ends allow). True when it moved any.
bool scrollIntoView(Engine& engine, std::string_view name);

/// press, reveal and focus for a ScriptRunner playing into the game.
ScriptRunner::Hooks gameHooks(Engine& engine, Recorder* recorder);

} // namespace fb
