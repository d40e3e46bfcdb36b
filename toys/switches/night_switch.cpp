/*
 * Reads a swipe as the height difference between press and release and turns it into a two-state
 * switch. `Up` and `Down` hold the last accepted direction. An accepted swipe sets the lamp and
 * the night sound at once, then accepted() restarts a timed motion that onFrame carries to its end
 * over the next frames, with `shouldReset` telling it which way to go. The builder has to place
 * the knob on pointA, because onStart records the knob's position as the place it comes back to.
 */
#include "toys/switches/night_switch.h"

#include "app/ui_handler.h"
#include "engine/audio/synth.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/facilities/haptics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "toys/kit/feedback.h"
#include "toys/kit/pick.h"
#include "toys/kit/stage.h"
#include "toys/spin/spin_look.h"

#include <string>

namespace fb::switches {

void scrollswitch::onStart() {
    if (SceneObject* b = Button.get()) initialPosition = b->transform().position();
    // The pick is local because this class never casts it: a swipe is judged by its direction
    // alone, not by whether it touches the knob.
    kit::PointerPick pick;
    pick.begin(engine());
    engine().screen().shadowDistance = 20;
    kit::startFeedback(engine());
}

void scrollswitch::accepted() {
    isLerping = true;
    m_travel = 0;
    if (AudioSource* s = ButtonClickSound.get()) s->play();
    ++Counter;
    if (ui::Text* t = Count.get()) t->text = std::to_string(Counter);
    if (app::UIHandler::isOnVibrate) Haptics::of(engine()).pop();
}

void scrollswitch::onFrame() {
    Input& input = engine().input();
    // The press is read before the release, so if both fall in one frame dy is 0 and nothing
    // happens.
    if (input.pointerDown()) swipeStartPosition = input.pointerPosition();
    if (input.pointerUp()) {
        swipeEndPosition = input.pointerPosition();
        // y grows upwards: pressed at 200 and released at 320 gives 120, an upward swipe. There is
        // no least length, but a tap with dy 0 matches neither branch. Both flags start false, so
        // the first swipe may go either way.
        const float dy = swipeEndPosition.y - swipeStartPosition.y;
        if (dy > 0 && !Up) {
            Up = true;
            Down = false;
            if (AudioSource* s = PlayNightSound.get()) s->play();
            if (SceneObject* o = On.get()) o->setActive(true);
            if (SceneObject* o = Off.get()) o->setActive(false);
            shouldReset = false;
            accepted();
        } else if (dy < 0 && !Down) {
            Up = false;
            Down = true;
            shouldReset = true;
            if (AudioSource* s = PlayNightSound.get()) s->stop();
            if (SceneObject* o = On.get()) o->setActive(false);
            if (SceneObject* o = Off.get()) o->setActive(true);
            accepted();
        }
    }
    // The knob's motion: up from A to B after a swipe up, back from B to A after a
    // swipe down, where it comes to rest at its starting place.
    SceneObject* knob = Button.get();
    SceneObject* a = pointA.get();
    SceneObject* b = pointB.get();
    // With the knob or a marker missing, the lamp and sounds still switch; only the motion is held
    // back.
    if (!isLerping || !knob || !a || !b) return;
    const Vec3 pa = a->transform().position(), pb = b->transform().position();
    const float distance = (pb - pa).length();
    // lerpSpeed is in units per second, so dividing by the distance gives the share of the way
    // covered this frame. With speed 8 and markers 1.6 apart, a frame of 1/60 s adds about 0.083
    // and the trip takes 0.2 s. For markers in one place, adding 1 ends the motion at once and
    // avoids dividing by zero.
    m_travel = clamp01(m_travel + (distance > 0 ? engine().time().deltaTime() * lerpSpeed / distance : 1));
    // Eases both ends: a travel of 0.25 gives 0.156 of the way, 0.5 gives 0.5. m_travel itself
    // stays linear.
    const float t = m_travel * m_travel * (3 - 2 * m_travel);
    knob->transform().setPosition(shouldReset ? Vec3::lerp(pb, pa, t) : Vec3::lerp(pa, pb, t));
    if (m_travel >= 1) {
        isLerping = false;
        if (shouldReset) knob->transform().setPosition(initialPosition);
    }
}

// ---------------------------------------------------------------- the scene

void buildNightLight(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    kit::Stage stage = spin::frontStage(scene, Color::hex(0x0E1030), tall ? 14.0f : 10.0f);
    stage.light->intensity = 0.4f;
    spin::addBackdrop(scene, Color::hex(0x2C2F6B), Color::hex(0x0B0C22));

    // The moon lamp: lit and glowing with stars when on, a pale shape when off.
    const Vec3 moonAt = tall ? Vec3{0, 2.4f, 0.5f} : Vec3{-2.4f, 0.3f, 0.5f};
    // Everything lit hangs under On, so one setActive switches it all. The pale moon under Off has
    // the same place and size, so the swap looks like one moon changing.
    auto& on = scene.createObject("On");
    kit::addPart(scene, &on, "Moon", content::sphere(1.2f, 40, 20),
                 spin::flatMaterial(engine, Color::hex(0xFFF2B0)), moonAt);
    spin::addGlow(scene, &on, "Glow", Color::hex(0xFFD86B).withAlpha(0.8f), 7, moonAt + Vec3{0, 0, 0.3f});
    const Vec3 stars[] = {{-4.5f, 2.8f, 2},  {3.6f, 3.1f, 2}, {4.8f, -1.9f, 2},
                          {-4.1f, -2.6f, 2}, {1.2f, 3.5f, 2}, {-1.4f, -3.4f, 2}};
    for (const Vec3& p : stars)
        spin::addGlow(scene, &on, "Star", Color::hex(0xBFD4FF), 0.9f, p);
    on.setActive(false);
    auto& off = scene.createObject("Off");
    kit::addPart(scene, &off, "Moon", content::sphere(1.2f, 40, 20),
                 spin::paintMaterial(engine, Color::hex(0x8C8FA8), 0.5f), moonAt);

    // The switch: a plate with a slot, the knob between two markers.
    const Vec3 plateAt = tall ? Vec3{0, -2.4f, 0} : Vec3{2.4f, 0, 0};
    kit::addPart(scene, nullptr, "Plate", content::roundedBox({1.8f, 3.6f, 0.2f}, 0.3f),
                 spin::paintMaterial(engine, Color::hex(0xF3F0FF), 0.8f), plateAt + Vec3{0, 0, 0.1f});
    kit::addPart(scene, nullptr, "Slot", content::roundedBox({0.35f, 2.4f, 0.1f}, 0.15f),
                 spin::paintMaterial(engine, Color::hex(0x2A2A44), 0.4f), plateAt + Vec3{0, 0, -0.01f});
    auto& a = scene.createObject("PointA");
    // The knob is 0.8 high, so resting 0.8 from the centre it reaches 0.8 + 0.4 = 1.2, just the
    // end of the 2.4 high slot. These sizes have to change together.
    a.transform().setPosition(plateAt + Vec3{0, -0.8f, -0.2f});
    auto& b = scene.createObject("PointB");
    b.transform().setPosition(plateAt + Vec3{0, 0.8f, -0.2f});
    auto& knob =
        kit::addPart(scene, nullptr, "Knob", content::roundedBox({1.0f, 0.8f, 0.4f}, 0.18f),
                     spin::paintMaterial(engine, Color::hex(0x7C6CFF), 0.85f), a.transform().position());
    kit::addPart(scene, &knob, "Grip", content::roundedBox({0.7f, 0.08f, 0.1f}, 0.03f),
                 spin::paintMaterial(engine, Color::hex(0xFFFFFF), 0.8f), {0, 0, -0.2f});

    auto& toy = scene.createObject("scrollswitch").add<scrollswitch>();
    toy.pointA = &a;
    toy.pointB = &b;
    toy.Button = &knob;
    toy.lerpSpeed = 8;
    toy.On = &on;
    toy.Off = &off;
    auto& night =
        spin::addSource(scene.createObject("NightSound"),
                        spin::sharedClip(engine, "switches/night",
                                         [] { return synth::ambience(synth::Ambience::Night, 8, 2); }),
                        0.8f, true);
    toy.PlayNightSound = &night;
    toy.ButtonClickSound = spin::addClickSound(scene.createObject("ClickSound"));
    // Without a canvas Count stays unset, and accepted() counts without showing it.
    if (stage.canvas) toy.Count = &kit::counterLabel(stage.canvas->object(), "0");
}

Image nightLightIcon(int size) {
    return paint::iconTile(size, Color::hex(0x4A4FA8), Color::hex(0x151636), [](paint::UnitCanvas& c) {
        c.circle({0.42f, 0.56f}, 0.24f, Color::hex(0xFFE98A));
        // This disc, in a colour close to the tile's, hides the moon's upper right and leaves a
        // crescent, widest at the lower left.
        c.circle({0.52f, 0.64f}, 0.21f, Color::hex(0x2A2D70));
        for (Vec2 p : {Vec2{0.72f, 0.76f}, Vec2{0.78f, 0.5f}, Vec2{0.62f, 0.3f}})
            c.circle(p, 0.025f, Color::white());
        c.rrect({0.3f, 0.12f}, {0.7f, 0.22f}, 0.05f, Color::hex(0xF3F0FF));
        c.rrect({0.52f, 0.13f}, {0.66f, 0.21f}, 0.04f, Color::hex(0x7C6CFF));
    });
}

} // namespace fb::switches
