/*
 * Gives menus and toys small behaviours that run from scene start, button clicks, pointer presses
 * or direct calls. Shared state exists only for the home strip: onCreate settles which copy owns
 * the static instance, and only then does onStart bind that copy's buttons. The other components
 * work on their own object, camera, the screen settings or references that the scene fills in.
 */
#include "app/helpers.h"

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/ui/selectable.h"

namespace fb::app {

Ref<ShareUIManager> ShareUIManager::instance;

namespace {
StaticReset s_reset([] { ShareUIManager::instance.reset(); });
} // namespace

// ---------------------------------------------------------------- ShareUIManager

void ShareUIManager::onCreate() {
    ShareUIManager* live = instance.get();
    // A live strip elsewhere makes this copy destroy itself. An instance whose object is already
    // destroyed does not count, so this copy takes its place.
    if (live && live != this && !live->object().destroyed()) {
        scene().destroy(object());
        return;
    }
    instance = this;
    engine().scenes().dontDestroyOnLoad(object());
}

void ShareUIManager::onStart() {
    // A copy that gave way in onCreate must not bind the buttons.
    if (object().destroyed()) return;
    Ref<ShareUIManager> self = this;
    auto bind = [&](const Ref<ui::Button>& b, void (ShareUIManager::*fn)()) {
        if (ui::Button* button = b.get())
            button->onClick.subscribe(this, [self, fn] {
                // The handler goes through a Ref instead of a raw pointer, so a click that arrives
                // after the strip is gone does nothing.
                if (ShareUIManager* s = self.get()) (s->*fn)();
            });
    };
    bind(homeButton, &ShareUIManager::OnHomeButtonPressed);
    bind(settingsButton, &ShareUIManager::OnSettingsButtonPressed);
    bind(restartButton, &ShareUIManager::OnRestartButtonPressed);
}

void ShareUIManager::OnHomeButtonPressed() { engine().scenes().load(0); }

void ShareUIManager::OnSettingsButtonPressed() { log().info("settings button pressed"); }

void ShareUIManager::OnRestartButtonPressed() {
    const std::string name = engine().scenes().activeName();
    engine().scenes().load(name);
}

// ---------------------------------------------------------------- ViewportScaler

Rect ViewportScaler::viewportFor(float screenAspect, float targetAspect) {
    // The ratio tells which side has room to spare. A 4:3 screen with a 16:9 target gives a =
    // 0.75: full width, height 0.75, y = 0.125. A 21:9 screen gives about 1.31: full height, width
    // about 0.76, x about 0.12.
    const float a = screenAspect / targetAspect;
    if (a < 1) return {0, (1 - a) * 0.5f, 1, a};
    return {(1 - 1 / a) * 0.5f, 0, 1 / a, 1};
}

void ViewportScaler::onCreate() {
    _camera = get<Camera>();
    const Screen& s = engine().screen();
    // Both divisions need positive values; the negated comparison also turns away a NaN ratio.
    if (s.width <= 0 || s.height <= 0 || !(_targetAspectRatio > 0)) {
        log().warn("ViewportScaler on '", object().name(),
                   "': no usable screen or target ratio; viewport left as is");
        return;
    }
    _camera->rect = viewportFor(float(s.width) / float(s.height), _targetAspectRatio);
}

// ---------------------------------------------------------------- small ones

void shadowsettings::onStart() { engine().screen().shadowDistance = 30; }

void ResetAnim::PlayAnim() { anim->setEnabled(true); }

void ResetAnim::DeactivateObjects() {
    for (auto& o : objects)
        o->setActive(false);
}

void ResetAnim::ActivateObjects() {
    for (auto& o : objects)
        o->setActive(true);
}

void Ondisable::onDisable() { transform().setLocalScale({1, 1, 1}); }

void ResetCounter::onStart() {
    if (counterReset) counterReset();
}

void DeactivateAnim::CloseAnimator() {
    object().setActive(false);
    // StopFlag is not a Component, so the flag is reached by a cast across the object's bases. An
    // empty reference or a component without the flag gives null and is skipped.
    if (auto* flag = dynamic_cast<StopFlag*>(Stop.get())) flag->Stop = false;
}

void DeActivateAnimation::onPointerDown(const PointerEvent&) {
    Ref<DeActivateAnimation> self = this;
    // The second tween starts from the first one's completion, so the two never compete for the
    // scale. With the defaults, x and y go to 0.9 and back to 1.
    tween::scale(transform(), Vec3(ResetScaleX, ResetScaleY, 0), time).onComplete([self] {
        if (DeActivateAnimation* d = self.get())
            tween::scale(d->transform(), Vec3(d->DesireScaleXComplete, d->DesireScaleYComplete, 0), d->time);
    });
}

} // namespace fb::app
