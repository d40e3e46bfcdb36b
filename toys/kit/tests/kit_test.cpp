/*
 * Drives the toy kit through a test engine and checks what a toy would notice: which targets a
 * finger path hits, whether sound and vibration obey their switches, which chooser button is
 * disabled, and what a built stage holds. The picking tests share a row of targets and a component
 * that records its hits in order. Each test builds its own engine, but the sound and vibration
 * switches are static and outlive it, so the feedback test sets both before every call.
 */
#include "app/ui_handler.h"
#include "engine/audio/audio.h"
#include "engine/facilities/haptics.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"
#include "toys/kit/chooser.h"
#include "toys/kit/feedback.h"
#include "toys/kit/pick.h"
#include "toys/kit/stage.h"

#include <gtest/gtest.h>

#include <vector>

namespace fb::kit {
namespace {

/// Sweeps while the pointer is held (unless paused) and switches off what it hits.
class Sweeper : public Component {
  public:
    bool paused = false;
    std::vector<SceneObject*> hits;
    void onStart() override { pick.begin(engine()); }
    void onFrame() override {
        if (!engine().input().pointerHeld() || paused) return;
        pick.sweep(engine(), ~0u, [this](SceneObject& o) {
            hits.push_back(&o);
            // A hit target loses its collider, so the same swipe cannot record it twice and the
            // size of `hits` counts distinct targets.
            o.get<BoxCollider>()->setEnabled(false);
        });
    }
    PointerPick pick;
};

/// The stage without a settings bar, and ten small targets in a row across the middle.
void row(Scene& scene) {
    StageOptions o;
    o.settingsBar = false;
    makeStage(scene, o);
    for (int i = 0; i < 10; ++i) {
        // Centres run from x = -4.5 to 4.5, one unit apart. At 0.3 wide each leaves a gap of 0.7
        // to the next, so a hit belongs to one target only.
        auto& b = scene.createObject("Target" + std::to_string(i));
        b.transform().setPosition({-4.5f + float(i), 0, 0});
        b.add<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
    }
    scene.createObject("Sweeper").add<Sweeper>();
}

struct Row {
    test::TestEngine t{row};
    Sweeper* sweeper;
    Row() {
        // The first frame runs the sweeper's start hook, which begins the pick; screenOf() needs
        // the picker's camera after that.
        t.step();
        sweeper = t.engine().scenes().findComponent<Sweeper>();
    }
    // Repeats the position formula of row(), so the two must change together.
    Vec2 screenOf(int i) { return sweeper->pick.camera()->worldToScreenPoint({-4.5f + float(i), 0, 0}).xy(); }
};

TEST(PointerPick, FastSwipeHitsEveryTargetItCrossesOnceInOrder) {
    Row r;
    // Ten targets in six frames means at least one frame crosses several, so testing only the
    // pointer's position in each frame would miss some.
    r.t.drag(r.screenOf(0) - Vec2{30, 0}, r.screenOf(9) + Vec2{30, 0}, 0.1f); // six frames
    ASSERT_EQ(r.sweeper->hits.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(r.sweeper->hits[size_t(i)]->name(), "Target" + std::to_string(i));
}

TEST(PointerPick, NoPathIsMadeUpAcrossAPauseOrBetweenTwoTouches) {
    Row r;
    r.t.press(r.screenOf(0));
    r.sweeper->paused = true;
    // If the path were joined across the pause, Target1 to Target8 would show up between the two
    // expected names.
    r.t.move(r.screenOf(9)); // crosses the row while the toy does not pick
    r.sweeper->paused = false;
    r.t.step();
    r.t.release(r.screenOf(9));
    r.t.tap(r.screenOf(3)); // a new touch far from where the last one ended
    std::vector<std::string> names;
    for (auto* h : r.sweeper->hits)
        names.push_back(h->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Target0", "Target9", "Target3"}));
}

TEST(Feedback, SoundAndVibrationEachFollowTheirSwitch) {
    for (bool sound : {false, true})
        for (bool vibrate : {false, true}) {
            // A fresh engine for each of the four combinations keeps the count of haptic requests
            // at 0 or 1.
            test::TestEngine t([](Scene& s) { s.createObject("Nothing"); });
            t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
            auto source = addPopSound(t.scene().createObject("PopSound"), 4, 3);
            startFeedback(t.engine());
            app::UIHandler::isOnSound = sound;
            app::UIHandler::isOnVibrate = vibrate;
            feedback(t.engine(), source);
            EXPECT_EQ(source->isPlaying(), sound) << sound << vibrate;
            EXPECT_EQ(Haptics::of(t.engine()).requests().size(), vibrate ? 1u : 0u) << sound << vibrate;
            EXPECT_TRUE(Haptics::of(t.engine()).initialised());
            feedback(t.engine(), nullptr); // nothing to play: still no crash
        }
}

TEST(Chooser, OnlyTheChosenButtonIsNotInteractable) {
    test::TestEngine t([](Scene& s) {
        auto& canvas = ui::createCanvas(s, "Canvas", {1080, 1920}, 0.5f);
        auto& rowRt = ui::createElement(canvas.object(), "Row");
        for (int i = 0; i < 3; ++i)
            chooserButton(rowRt, "Choose" + std::to_string(i), nullptr);
    });
    std::vector<Ref<ui::Button>> buttons;
    for (int i = 0; i < 3; ++i)
        buttons.push_back(t.find("Choose" + std::to_string(i))->get<ui::Button>());
    // Going from 2 to 0 shows that the earlier choice is enabled again; 7 matches no button, so
    // all three must stay interactable.
    for (int chosen : {2, 0, 7}) {
        highlightChosen(buttons, chosen);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(buttons[size_t(i)]->interactable, i != chosen) << chosen;
    }
}

TEST(Stage, MakesTheMainCameraALightACanvasAndTheSettingsBar) {
    test::TestEngine t([](Scene& s) {
        StageOptions o;
        // Differs from the default clear colour, so the check below proves that the option reached
        // the camera.
        o.clear = Color::hex(0x123456);
        o.fillIntensity = 0;
        Stage stage = makeStage(s, o);
        EXPECT_NE(stage.canvas, nullptr);
        EXPECT_NE(stage.bar, nullptr);
        EXPECT_NE(stage.light, nullptr);
    });
    t.step();
    Camera* cam = Camera::main(t.engine());
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->object().compareTag(kMainCameraTag));
    EXPECT_EQ(cam->clearColor, Color::hex(0x123456));
    EXPECT_EQ(t.find("Fill Light"), nullptr);
    EXPECT_NE(t.find("Settings"), nullptr); // the settings bar's gear
}

} // namespace
} // namespace fb::kit
