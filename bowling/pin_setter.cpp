// Kept apart from pins.cpp: the animation and audio headers both name a ClipPtr.
#include "bowling/event_hub.h"
#include "bowling/pins.h"
#include "engine/anim/animation.h"

namespace BowlingKit {

using B = BaseGameManager;

// ---------------------------------------------------------------- PinSetter
void PinSetter::onEnable() {
    B::onSetPins.subscribe(this, &PinSetter::onSetPins);
    B::onSweepPins.subscribe(this, &PinSetter::onSweepPins);
}

void PinSetter::onDisable() {
    B::onSetPins.unsubscribe(this, &PinSetter::onSetPins);
    B::onSweepPins.unsubscribe(this, &PinSetter::onSweepPins);
}

namespace {
void playOn(const fb::Ref<fb::Animation>& a) {
    if (auto* anim = a.get()) {
        anim->object().setActive(true);
        anim->play();
    }
}
} // namespace

void PinSetter::onSetPins(bool) { playOn(assembly); }
void PinSetter::onSweepPins() { playOn(sweeper); }

} // namespace BowlingKit

#include "bowling/bowling_scenes.h"
#include "engine/anim/clip.h"

namespace BowlingKit {

void addPinSetterMotion(PinSetter& setter, fb::SceneObject& assembly, fb::SceneObject& sweeper) {
    // The deck comes down over the pins and goes back up; the sweeper bar
    // drops in front of the pins, pushes through to the pit and lifts away.
    const fb::Vec3 a = assembly.transform().localPosition();
    auto down = std::make_shared<fb::AnimationClip>("PinSetterDown");
    down->position("",
                   {{0, a}, {0.6f, a + fb::Vec3{0, -0.38f, 0}}, {1.4f, a + fb::Vec3{0, -0.38f, 0}}, {2, a}},
                   fb::Interpolation::Smooth);
    auto& anim = assembly.add<fb::Animation>();
    anim.playAutomatically = false;
    anim.addClip(down);
    anim.clip = down;

    const fb::Vec3 s = sweeper.transform().localPosition();
    auto sweep = std::make_shared<fb::AnimationClip>("Sweep");
    sweep->position("",
                    {{0, s},
                     {0.4f, s + fb::Vec3{0, -0.42f, 0}},
                     {1.4f, s + fb::Vec3{0, -0.42f, 1.3f}},
                     {1.7f, s + fb::Vec3{0, 0, 1.3f}},
                     {2.0f, s}},
                    fb::Interpolation::Smooth);
    auto& sw = sweeper.add<fb::Animation>();
    sw.playAutomatically = false;
    sw.addClip(sweep);
    sw.clip = sweep;
    setter.assembly = &anim;
    setter.sweeper = &sw;
}

} // namespace BowlingKit
