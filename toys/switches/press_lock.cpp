/*
 * A press starts a coroutine that raises `stop`, gives click and buzz in the order buzzFirst()
 * chooses, and drops `stop` after the wait.
 */
#include "toys/switches/press_lock.h"

#include "app/ui_handler.h"
#include "engine/core/engine.h"
#include "engine/facilities/haptics.h"
#include "toys/kit/feedback.h"

namespace fb::switches {

Task PressLockSwitch::StopPressing(float wait) {
    stop = true;
    auto buzz = [this] {
        if (app::UIHandler::isOnVibrate) Haptics::of(engine()).pop();
    };
    if (buzzFirst()) buzz();
    if (AudioSource* s = clickSound()) s->play();
    if (!buzzFirst()) buzz();
    // Qualified because the parameter `wait` hides the function of that name.
    co_await fb::wait(wait);
    stop = false;
}

void PressLockSwitch::beginPicking() {
    m_pick.begin(engine());
    cam = m_pick.camera();
    kit::startFeedback(engine());
}

} // namespace fb::switches
