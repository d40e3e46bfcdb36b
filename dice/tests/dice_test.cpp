/*
 * Plays the dice game through a test engine and checks what comes out: face values, throws,
 * settling, freezing, stored settings, sounds and the score. Most tests start from a Table, which
 * runs the scene's first step and takes the manager from GameManagerS::instance; they then call
 * the manager or send input, advance simulated time and read the rigid bodies back. Nothing moves
 * between steps, so a test that needs dice at rest has to settle first. Tests that must act before
 * the first step, or need an audio system, build the TestEngine themselves.
 */
#include "dice/dice_game.h"
#include "dice/dice_scene.h"
#include "dice/dice_shapes.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "engine/facilities/color_picker.h"
#include "engine/facilities/touch_gestures.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace fb::dice {
namespace {

RigidBody& body(const Ref<SceneObject>& die) { return *die->get<RigidBody>(); }
DiceControl& control(const Ref<SceneObject>& die) { return *die->get<DiceControl>(); }

/// A dice scene, started.
struct Table {
    test::TestEngine t;
    GameManagerS* m = nullptr;

    // The manager is read only after the first step, because that step runs the scene's start. The
    // config is passed on so that two tables can share one data folder.
    explicit Table(EngineConfig config = {}) : t(build, config) {
        t.step();
        m = GameManagerS::instance.get();
    }
    // Both limits must hold for every die: one spinning on the spot hardly travels but is not
    // still. With no dice at all the answer is true.
    bool still() const {
        for (auto& d : m->dice)
            if (body(d).velocity().length() > 0.02f || body(d).angularVelocity().length() > 0.05f)
                return false;
        return true;
    }
    /// Steps until every die lies still (at most `limit` seconds).
    void settle(float limit = 12) {
        // Checks every quarter second, so the default limit allows 48 looks. The extra 0.1 s after
        // the first still look gives the game frames in which to react to dice at rest.
        for (float s = 0; s < limit; s += 0.25f) {
            t.advance(0.25f);
            if (still()) {
                t.advance(0.1f);
                return;
            }
        }
        // FAIL leaves only this function, which must return void for it; the calling test carries
        // on with its own checks.
        FAIL() << "the dice never came to rest";
    }
    // Looked up on each call, so it follows a change of die type made during a test.
    const DieShape& shape() { return m->selectedIndex() == 1 ? tenSided(t.engine()) : sixSided(t.engine()); }
    // Works the sum out from the dice's rotations alone, without the game's own score, so the two
    // can be compared.
    int upSum() {
        int sum = 0;
        for (auto& d : m->dice)
            sum += upFace(shape(), d->transform().rotation());
        return sum;
    }
};

TEST(Dice, MarkerNamesGiveTheirValue) {
    // A marker counts only as T followed by 1 to 10 with no leading zero and nothing after it. The
    // rest give 0, which is therefore never a face value.
    const std::pair<const char*, int> cases[] = {{"T1", 1},  {"T6", 6}, {"T10", 10}, {"T0", 0},  {"T11", 0},
                                                 {"T01", 0}, {"X3", 0}, {"T", 0},    {"T3a", 0}, {"", 0}};
    for (auto [name, value] : cases)
        EXPECT_EQ(markerValue(name), value) << name;
}

TEST(Dice, ShapesHaveOneFacePerValueAndOppositesAddUp) {
    for (auto [shape, sides] : {std::pair{makeSixSided(), 6}, std::pair{makeTenSided(), 10}}) {
        ASSERT_EQ(int(shape.faces.size()), sides);
        // One slot more than there are sides, so that a value is its own index; slot 0 is not
        // checked.
        std::vector<int> seen(size_t(sides + 1), 0);
        for (const DieFace& f : shape.faces) {
            ++seen[size_t(f.value)];
            // The face pointing the other way carries sides + 1 - value.
            for (const DieFace& g : shape.faces)
                if (Vec3::dot(f.normal, g.normal) < -0.999f) {
                    // For unit normals a dot product below -0.999 means within about 2.6 degrees
                    // of exactly opposite. Value 3 then needs 4 on the six-sided die and 8 on the
                    // ten-sided one.
                    EXPECT_EQ(f.value + g.value, sides + 1);
                }
        }
        // Exactly one face per value rules out both a missing number and a doubled one.
        for (int v = 1; v <= sides; ++v)
            EXPECT_EQ(seen[size_t(v)], 1) << "value " << v;
        // Lying on the face opposite value v shows v.
        for (const DieFace& f : shape.faces)
            EXPECT_EQ(upFace(shape, Quat::fromToRotation(f.normal, Vec3::up())), f.value);
    }
}

TEST(Dice, FirstRunDefaultsThenOneThrow) {
    Table d;
    EXPECT_EQ(d.m->selectedIndex(), 0);
    EXPECT_EQ(d.m->dice.size(), 2u); // the scene's count
    EXPECT_FLOAT_EQ(d.m->fallMultiplierSpeed, 2);
    EXPECT_EQ(d.m->fallMultiplierText->text, "2");
    EXPECT_FLOAT_EQ(d.m->shakeDetectionThreshold, 4); // squared
    EXPECT_FLOAT_EQ(d.m->lowPassFilterFactor, 1.0f / 60.0f);
    EXPECT_EQ(d.m->diceMaterial->color, Color::hex(0xE53935));
    // The button of the chosen type is the disabled one, so index 0 goes with button 0 off and
    // button 1 on.
    EXPECT_FALSE(d.m->diceTypeButtons[0]->interactable);
    EXPECT_TRUE(d.m->diceTypeButtons[1]->interactable);
    EXPECT_FALSE(d.t.engine().prefs().hasKey("diceCount")); // written only when the count changes
    d.t.advance(0.1f);
    for (auto& die : d.m->dice) // thrown at the start
        EXPECT_GT(body(die).velocity().length(), 1.0f);
}

TEST(Dice, SettingsSurviveARestartAndTheDotColourDoesNot) {
    // The process id keeps test runs going on side by side out of each other's folder. Clearing it
    // first matters because ids are reused, and old settings would spoil the first run.
    const auto dir = std::filesystem::temp_directory_path() / ("fb_dice_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    EngineConfig config;
    config.dataDir = dir.string();
    {
        // The inner scope destroys this table before the next one opens the same folder, so the
        // second can learn the settings only from what was stored.
        Table d(config);
        d.m->diceCountSlider->setValue(5);
        d.m->fallMultiplierSlider->setValue(3.5f);
        d.m->SetSelectedDice(1);
        d.m->ToggleColorMenu();
        d.m->colorPicker->setColor(Color(0.2f, 0.4f, 0.8f, 1));
        d.m->SetColorPickerValue();
        d.m->SetDiceDotColor(d.m->dotColorBlack.get());
        // Toggled open above, the picker must be closed again once the colours have been chosen.
        EXPECT_FALSE(d.m->colorPicker->object().activeSelf());
        EXPECT_EQ(d.m->dice.size(), 5u);
        EXPECT_EQ(d.m->diceCountText->text, "5");
        EXPECT_EQ(d.m->fallMultiplierText->text, "3.5");
    }
    {
        Table d(config);
        EXPECT_EQ(d.m->dice.size(), 5u);
        EXPECT_EQ(d.m->diceCountSlider->value(), 5);
        EXPECT_EQ(d.m->selectedIndex(), 1);
        EXPECT_TRUE(d.m->diceTypeButtons[0]->interactable);
        EXPECT_FALSE(d.m->diceTypeButtons[1]->interactable);
        EXPECT_FLOAT_EQ(d.m->fallMultiplierSpeed, 3.5f);
        EXPECT_NEAR(d.m->diceMaterial->color.b, 0.8f, 1e-3f);
        EXPECT_NEAR(d.m->diceMaterial->color.r, 0.2f, 1e-3f);
        // The default of -1 tells a stored 0 apart from a key that was never written.
        EXPECT_EQ(d.t.engine().prefs().getInt("IsDotWhite", -1), 0); // written, never read:
        EXPECT_EQ(d.m->dotMaterial->color, Color::white());          // the dots start white again
    }
    std::filesystem::remove_all(dir);
}

TEST(Dice, BadStoredValuesAreLoggedAndTheNearestIsUsed) {
    // No Table here: the bad values must be in the prefs after the engine is built but before the
    // first step reads them.
    test::TestEngine t(build);
    t.muteLog();
    t.engine().prefs().setInt("diceCount", 99);
    t.engine().prefs().setInt("selectedDice", 7);
    t.engine().prefs().setFloat("fallMultiplierSpeed", -4);
    t.step();
    auto* m = GameManagerS::instance.get();
    EXPECT_TRUE(t.logged("stored dice count 99"));
    EXPECT_TRUE(t.logged("no die type 7"));
    EXPECT_TRUE(t.logged("stored fall multiplier"));
    // A count of 99 comes down to the slider's maximum, while die type 7 falls back to type 0.
    EXPECT_EQ(int(m->dice.size()), int(m->diceCountSlider->maxValue));
    EXPECT_EQ(m->selectedIndex(), 0);
    EXPECT_GE(m->fallMultiplierSpeed, m->fallMultiplierSlider->minValue);
    // The corrected type is also written back, replacing the stored 7.
    EXPECT_EQ(t.engine().prefs().getInt("selectedDice"), 0);
}

TEST(Dice, ADeviceAtRestNeverThrowsAShakeOrJumpDoes) {
    Table d;
    d.t.tilt({0, 0, -1}); // a phone lying flat: gravity only
    d.settle();
    const Vec3 rest = d.m->dice[0]->transform().position();
    // Two seconds of an unchanging gravity reading must not count as a shake. Comparing positions
    // also shows a slow creep or a throw that has already ended, which a look at the speed would
    // miss.
    d.t.advance(2);
    EXPECT_LT((d.m->dice[0]->transform().position() - rest).length(), 0.01f);
    d.t.input().shake();
    d.t.advance(0.1f);
    EXPECT_GT(body(d.m->dice[0]).velocity().length(), 1.0f);
    d.settle();
    d.t.key(Key::Space);
    d.t.advance(0.05f);
    EXPECT_GT(body(d.m->dice[1]).velocity().length(), 1.0f);
}

TEST(Dice, SpeedIsLimitedAndFallingDiceFallFaster) {
    Table d;
    d.t.advance(0.1f);
    for (auto& die : d.m->dice)
        EXPECT_LE(body(die).velocity().length(), d.m->maxSpeed + 1e-3f);
    // A die falling: the extra pull is gravity x 2 x the multiplier per step.
    d.settle();
    // The same die gets the same start twice, once with the multiplier and once with it at 0, and
    // runs one step each time. It starts 8 units up, clear of the ground, and already moving down,
    // as the extra pull is for falling dice.
    RigidBody& b = body(d.m->dice[0]);
    d.m->dice[0]->transform().setPosition({0, 8, 0});
    b.setVelocity({0, -2, 0});
    d.t.step();
    const float withExtra = b.velocity().y;
    d.m->fallMultiplierSpeed = 0;
    d.m->dice[0]->transform().setPosition({0, 8, 0});
    b.setVelocity({0, -2, 0});
    d.t.step();
    // Downward is negative, so the run with the extra pull must end at least 0.5 lower in y
    // velocity.
    EXPECT_LT(withExtra, b.velocity().y - 0.5f);
}

TEST(Dice, FreezingOnlyAtRestAndFrozenDiceSkipThrows) {
    Table d;
    d.t.advance(0.05f); // still flying from the first throw
    DiceControl& first = control(d.m->dice[0]);
    // A die in flight refuses the freeze; the same call succeeds once the dice have settled.
    first.ToggleFreeze();
    EXPECT_FALSE(first.frozen);
    d.settle();
    first.ToggleFreeze();
    EXPECT_TRUE(first.frozen);
    EXPECT_TRUE(d.m->diceFrozen);
    // Comparing the masked bits with the whole mask demands that every rotation axis is locked,
    // not just one of them.
    EXPECT_EQ(body(d.m->dice[0]).constraints & lock::kRotation, lock::kRotation);
    EXPECT_EQ(d.m->menuButtonImage->sprite, d.m->restartButtonSprite);
    d.t.step();
    // An ASSERT, because the lines below dereference the mark.
    ASSERT_TRUE(first.frozenMark);
    EXPECT_TRUE(first.frozenMark->activeSelf()); // a ring on the felt shows it
    EXPECT_NEAR(first.frozenMark->transform().position().y, 0.02f, 1e-3f);
    const int kept = first.number;
    const Vec3 at = d.m->dice[0]->transform().position();
    d.m->ThrowDice();
    d.t.advance(0.1f);
    // The limits on speed here and on distance below are loose on purpose: a frozen die is not
    // thrown, but the other one may still bump it. Its number must stay the same regardless.
    EXPECT_LT(body(d.m->dice[0]).velocity().length(), 0.5f);
    EXPECT_GT(body(d.m->dice[1]).velocity().length(), 1.0f);
    d.settle();
    EXPECT_EQ(first.number, kept);
    EXPECT_LT((d.m->dice[0]->transform().position() - at).length(), 0.6f);
}

TEST(Dice, TheMenuButtonUnfreezesFirstThenOpensTheMenu) {
    Table d;
    d.settle();
    control(d.m->dice[1]).ToggleFreeze();
    ASSERT_TRUE(d.m->diceFrozen);
    // With a die frozen, the first press is spent on unfreezing: the menu stays shut and the
    // button gets its menu picture back. Only the second press opens the menu.
    d.m->ToggleMenu();
    EXPECT_FALSE(d.m->diceFrozen);
    EXPECT_FALSE(control(d.m->dice[1]).frozen);
    EXPECT_EQ(body(d.m->dice[1]).constraints & lock::kRotation, 0u);
    EXPECT_FALSE(d.m->mainMenu->activeSelf());
    EXPECT_EQ(d.m->menuButtonImage->sprite, d.m->menuButtonSprite);
    d.t.step();
    EXPECT_FALSE(control(d.m->dice[1]).frozenMark->activeSelf());
    d.m->ToggleMenu();
    EXPECT_TRUE(d.m->mainMenu->activeSelf());
}

TEST(Dice, TappingAStillDieFreezesIt) {
    Table d;
    d.settle();
    SceneObject& die = *d.m->dice[0];
    // The die's centre is projected through the game's own camera, so the tap lands on it wherever
    // it came to rest. Settling first is needed, since a moving die cannot be frozen.
    const Vec3 screen = d.m->mainCamera->worldToScreenPoint(die.transform().position());
    d.t.tap({screen.x, screen.y});
    EXPECT_TRUE(control(d.m->dice[0]).frozen);
}

TEST(Dice, ChangingCountOrTypeReplacesEveryDieUnthrown) {
    Table d;
    d.settle();
    // Freezing one die first shows that replacing the dice also clears the manager's frozen flag,
    // not only the state of each die.
    control(d.m->dice[0]).ToggleFreeze();
    d.m->diceCountSlider->setValue(4);
    d.t.step();
    ASSERT_EQ(d.m->dice.size(), 4u);
    EXPECT_FALSE(d.m->diceFrozen);
    for (auto& die : d.m->dice)
        EXPECT_FALSE(control(die).frozen);
    d.m->SetSelectedDice(1);
    d.t.advance(0.1f);
    ASSERT_EQ(d.m->dice.size(), 4u);
    EXPECT_EQ(d.m->dice[0]->name(), "Die10");
    d.t.advance(0.5f);
    // Only upward speed is limited; a die that merely drops has a negative y and passes at any
    // falling speed.
    for (auto& die : d.m->dice) // not thrown: they only dropped
        EXPECT_LT(body(die).velocity().y, 6.0f);
}

TEST(Dice, DotColourButtonsAndTheColourMenuAgree) {
    Table d;
    // One choice has to show in four places: the dot material, the preview image, the two buttons
    // and the stored flag.
    d.m->SetDiceDotColor(d.m->dotColorBlack.get());
    EXPECT_EQ(d.m->dotMaterial->color, Color::black());
    EXPECT_EQ(d.m->dotColorImage->color, Color::black());
    EXPECT_FALSE(d.m->dotColorBlack->interactable);
    EXPECT_TRUE(d.m->dotColorWhite->interactable);
    EXPECT_EQ(d.t.engine().prefs().getInt("IsDotWhite", -1), 0);
    d.m->SetDiceDotColor(d.m->dotColorWhite.get());
    EXPECT_EQ(d.m->dotMaterial->color, Color::white());
    EXPECT_EQ(d.t.engine().prefs().getInt("IsDotWhite"), 1);
    EXPECT_FALSE(d.m->dotColorWhite->interactable);
    EXPECT_TRUE(d.m->dotColorBlack->interactable);
    // Opening the colour menu reads the dots from the material.
    d.m->dotMaterial->color = Color::black();
    d.m->ToggleColorMenu();
    EXPECT_TRUE(d.m->colorPicker->object().activeSelf());
    EXPECT_EQ(d.m->dotColorSelected.get(), d.m->dotColorBlack.get());
    // The flag was 1 after the white button, and the material was then changed directly, so a 0
    // here can only come from opening the menu.
    EXPECT_EQ(d.t.engine().prefs().getInt("IsDotWhite", -1), 0);
    EXPECT_EQ(d.m->colorPicker->startingColor(), d.m->diceMaterial->color);
}

TEST(Dice, ContactSoundsSkipNoSoundAndNeverCutThemselvesShort) {
    test::TestEngine t([](Scene& s) {
        // The audio system is added before the scene is built, so it is there for the scene's
        // sources. Mode None needs no sound device, yet playing state can still be checked.
        s.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        build(s);
    });
    t.step();
    auto* m = GameManagerS::instance.get();
    AudioSource& hit = *m->hitSound;
    // Lets the first throw play out. No step runs after this, so the only contacts are those
    // handed in by the test.
    t.advance(3);
    hit.stop(); // the first throw's clatter
    Contact c;
    c.pointCount = 1;
    c.points[0].point = {1, 0, 2};
    c.other = t.find("WallLeft"); // tagged NoSound
    control(m->dice[0]).onContactBegin(c);
    EXPECT_FALSE(hit.isPlaying());
    c.other = t.find("Ground");
    control(m->dice[0]).onContactBegin(c);
    EXPECT_TRUE(hit.isPlaying());
    EXPECT_EQ(hit.transform().position(), c.points[0].point);
    const Vec3 first = c.points[0].point;
    c.points[0].point = {-3, 0, 1};
    control(m->dice[1]).onContactBegin(c); // still playing: not restarted elsewhere
    EXPECT_TRUE(hit.isPlaying());
    // The second die's contact was at another point, so an unmoved source shows that the playing
    // sound was left alone.
    EXPECT_EQ(hit.transform().position(), first);
}

TEST(Dice, AWallKnockLocksTouchAndMouseForAMomentOnceWarm) {
    test::TestEngine t([](Scene& s) {
        s.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        build(s);
    });
    t.step();
    auto* handler = t.find("WallLeft")->get<SoundHandler>();
    auto& lt = TouchGestures::of(t.engine());
    handler->onContactBegin(Contact{});
    EXPECT_TRUE(lt.pointerEnabled()); // not in the first second
    t.advance(SoundHandler::kWarmUp + 0.1f);
    // Stopped so that the knock below meets a silent source, whatever was played during the wait.
    handler->Sound->stop();
    handler->onContactBegin(Contact{});
    EXPECT_FALSE(lt.touchEnabled);
    EXPECT_FALSE(lt.mouseEnabled);
    t.advance(SoundHandler::kLock + 0.05f);
    EXPECT_TRUE(lt.pointerEnabled());
}

TEST(CupController, TiltsAboutXOnlyAndNoFurtherThanItsLimit) {
    test::TestEngine t([](Scene& s) { s.createObject("Cup").add<CupController>(); });
    // The cup is given time at the identity attitude first, to take that as its reference before
    // the device is turned.
    t.engine().input().setGyroAttitude(Quat::identity());
    t.advance(0.1f);
    auto* cup = t.scene().findComponent<CupController>();
    ASSERT_TRUE(cup->referenced);
    EXPECT_TRUE(t.engine().input().gyroEnabled);
    // The turns of 25 and 10 degrees about y and z must be dropped; only the one about x may reach
    // the cup, and only up to its limit.
    t.engine().input().setGyroAttitude(Quat::euler(40, 25, 10));
    t.advance(2);
    const Quat q = cup->transform().rotation();
    EXPECT_NEAR(q.y, 0, 1e-5f);
    EXPECT_NEAR(q.z, 0, 1e-5f);
    // The x of a unit quaternion is the sine of half the angle, so 0.1 is a tilt of about 11.5
    // degrees out of the 40 asked for.
    EXPECT_LE(std::fabs(q.x), 0.101f); // 0.1 before the quaternion is made unit
    EXPECT_GT(std::fabs(q.x), 0.01f);  // it did tilt
}

TEST(Dice, FiveDiceThrownAndSettledShowTheSumOfTheirUpFaces) {
    for (int type : {0, 1}) {
        Table d;
        d.m->diceCountSlider->setValue(5);
        d.m->SetSelectedDice(type);
        // The step lets the dice of the new count and type take their place before the shake
        // throws them.
        d.t.step();
        d.t.input().shake();
        d.settle();
        ASSERT_EQ(d.m->dice.size(), 5u);
        // Three stages are checked in turn: the number each die reports, the manager's total and
        // the text on screen. An error in reading a face thus shows up apart from one in adding or
        // displaying.
        for (auto& die : d.m->dice)
            EXPECT_EQ(control(die).number, upFace(d.shape(), die->transform().rotation())) << "type " << type;
        EXPECT_EQ(d.m->score, d.upSum());
        EXPECT_EQ(d.m->scoreNumber->text, std::to_string(d.upSum()));
    }
}

} // namespace
} // namespace fb::dice
