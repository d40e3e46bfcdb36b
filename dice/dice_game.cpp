/*
 * Runs the dice table. GameManagerS loads the stored settings, spawns the dice and throws them on
 * a shake or the jump button, while DiceControl turns a throw into forces and shapes the fall in
 * the physics steps. The score flows the other way: CheckZone meets a face marker, writes its
 * value to the die that owns it and has the manager add up the dice again. Menu changes go through
 * the manager, which saves them and, for count or type, rebuilds the dice. Ground and Walls size
 * themselves from the main camera's view when they start. CupController and SoundHandler work
 * without the manager.
 */
#include "dice/dice_game.h"

#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/facilities/color_picker.h"
#include "engine/facilities/touch_gestures.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "toys/kit/feedback.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace fb::dice {

namespace {

StaticReset s_reset([] { GameManagerS::instance.reset(); });

// Compares the squared distance, so no root is needed. The limit is about 1e-10, a distance of
// 0.00001: rounding noise passes, but one step of an 8-bit channel (about 0.004) counts as a
// different colour.
bool sameColor(Color a, Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 9.9999994e-11f;
}

/// A number as the default number format writes it: no trailing zeros.
std::string shortNumber(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

// A reference that is empty or whose button is gone is skipped, so callers can pass one that was
// never set.
void setInteractable(const Ref<ui::Button>& b, bool on) {
    if (ui::Button* button = b.get()) button->interactable = on;
}

} // namespace

// "T7" gives 7 and "T10" gives 10. "T11" is out of range, "T07" has a leading zero and "T" is too
// short, so they give 0. The length limit also keeps v to two digits, so it cannot overflow.
int markerValue(std::string_view name) {
    if (name.size() < 2 || name.size() > 3 || name[0] != 'T') return 0;
    int v = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v >= 1 && v <= 10 && name[1] != '0' ? v : 0;
}

// ---------------------------------------------------------------- GameManagerS

Ref<GameManagerS> GameManagerS::instance;

void GameManagerS::onCreate() {
    instance = this;
    hitSound = get<AudioSource>();
}

void GameManagerS::onStart() {
    // Squared in place so onFrame can compare it with a squared length: 2 becomes 4. Running this
    // twice on the same object would square it again.
    shakeDetectionThreshold *= shakeDetectionThreshold;
    // With the default values this is (1/60) / 1, so the filter moves about 1.7 % towards the
    // reading in a frame.
    lowPassFilterFactor = accelerometerUpdateInterval / lowPassKernelWidthInSeconds;
    // Starting from the current reading keeps the constant pull of gravity from looking like a
    // shake in the first frames.
    lowPassValue = engine().input().acceleration();

    Prefs& prefs = engine().prefs();
    if (prefs.hasKey("diceColorR") && prefs.hasKey("diceColorG") && prefs.hasKey("diceColorB") &&
        diceMaterial) {
        Color c{prefs.getFloat("diceColorR"), prefs.getFloat("diceColorG"), prefs.getFloat("diceColorB"), 1};
        // Written as a negated range test so that NaN, which fails every comparison, is caught as
        // well. A stored (1.4, 0.5, NaN) becomes (1, 0.5, 1).
        if (!(c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1)) {
            log().error("GameManagerS: stored dice colour (", c.r, ", ", c.g, ", ", c.b,
                        ") is outside 0 ... 1; clamped");
            c = Color(clamp01(std::isnan(c.r) ? 1 : c.r), clamp01(std::isnan(c.g) ? 1 : c.g),
                      clamp01(std::isnan(c.b) ? 1 : c.b), 1);
        }
        diceMaterial->color = c;
    }
    if (prefs.hasKey("diceCount")) {
        const int stored = prefs.getInt("diceCount");
        if (ui::Slider* s = diceCountSlider.get()) {
            if (stored < s->minValue || stored > s->maxValue)
                log().error("GameManagerS: stored dice count ", stored, " is outside ", s->minValue, " ... ",
                            s->maxValue, "; the nearest is used");
            s->setValueWithoutNotify(float(stored));
        }
        // The slider was set without notifying, so the count is applied here by hand. No type is
        // selected yet, so recreateDice() returns early and the dice appear with SetSelectedDice()
        // below.
        UpdateDiceAmount();
    }
    const float fall =
        prefs.hasKey("fallMultiplierSpeed") ? prefs.getFloat("fallMultiplierSpeed") : fallMultiplierSpeed;
    if (ui::Slider* s = fallMultiplierSlider.get()) {
        if (!(fall >= s->minValue && fall <= s->maxValue))
            log().error("GameManagerS: stored fall multiplier ", fall, " is outside ", s->minValue, " ... ",
                        s->maxValue, "; the nearest is used");
        // NaN fails the range test too and is replaced by the multiplier from the scene before it
        // can reach the slider.
        s->setValueWithoutNotify(std::isnan(fall) ? fallMultiplierSpeed : fall);
    }
    UpdateFallMultiplier();
    SetSelectedDice(prefs.getInt("selectedDice", 0));
    // Comes last, as there are no dice to throw before a type has been selected.
    ThrowDice();
}

void GameManagerS::onFrame() {
    Input& in = engine().input();
    const Vec3 a = in.acceleration();
    lowPassValue = Vec3::lerp(lowPassValue, a, clamp01(lowPassFilterFactor));
    // The slow average holds gravity and the way the device is held, so the difference is the
    // sudden part of the movement. A quick jolt of length 2 or more throws with the default
    // threshold; a slow tilt is absorbed.
    const Vec3 d = a - lowPassValue;
    if (d.sqrLength() >= shakeDetectionThreshold) ThrowDice();
    if (in.buttonDown("Jump")) ThrowDice();
}

void GameManagerS::ThrowDice() {
    for (auto& d : dice)
        if (SceneObject* o = d.get())
            if (auto* c = o->get<DiceControl>()) c->ThrowDice();
    if (AudioSource* s = DiceCollisionSound.get()) s->play();
}

// Adds up from zero on each call, so repeated calls from several zones cannot count a die twice.
void GameManagerS::UpdateScore() {
    score = 0;
    for (auto& d : dice)
        if (SceneObject* o = d.get())
            if (auto* c = o->get<DiceControl>()) score += c->number;
    if (ui::Text* t = scoreNumber.get()) t->text = std::to_string(score);
}

void GameManagerS::UpdateDiceAmount() {
    float v = float(diceCount);
    if (ui::Slider* s = diceCountSlider.get()) v = s->value();
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The lower bound keeps a pair of
    // dice on the table even if the slider allows less.
    diceCount = std::max(kMinDice, int(std::nearbyint(v))); // halves to the even neighbour
    if (ui::Text* t = diceCountText.get()) t->text = std::to_string(diceCount);
    engine().prefs().setInt("diceCount", diceCount);
    recreateDice();
}

void GameManagerS::UpdateFallMultiplier() {
    if (ui::Slider* s = fallMultiplierSlider.get()) fallMultiplierSpeed = s->value();
    if (ui::Text* t = fallMultiplierText.get()) t->text = shortNumber(fallMultiplierSpeed);
    engine().prefs().setFloat("fallMultiplierSpeed", fallMultiplierSpeed);
}

void GameManagerS::SetSelectedDice(int index) {
    if (index < 0 || index >= int(diceTypes.size())) {
        log().error("GameManagerS: no die type ", index, " (there are ", diceTypes.size(),
                    "); type 0 is used");
        index = 0;
        if (diceTypes.empty()) return;
    }
    // The old index is read from the preferences, so the new one may be stored only after this.
    // The old button is enabled before the new one is disabled, which leaves the right state when
    // both are the same.
    const int previous = engine().prefs().getInt("selectedDice", 0);
    if (previous >= 0 && previous < int(diceTypeButtons.size()))
        setInteractable(diceTypeButtons[size_t(previous)], true);
    // Points into diceTypes, so that vector must not grow or be replaced while the pointer is in
    // use.
    selectedDice = &diceTypes[size_t(index)];
    m_selectedIndex = index;
    if (index < int(diceTypeButtons.size())) setInteractable(diceTypeButtons[size_t(index)], false);
    recreateDice();
    engine().prefs().setInt("selectedDice", index);
}

// Replaces all dice with new ones of the selected type. Values and freezes are lost with the old
// dice, so the button and the total are refreshed at the end. With no type selected the table is
// left empty.
void GameManagerS::recreateDice() {
    for (auto& d : dice)
        if (SceneObject* o = d.get()) scene().destroy(*o);
    dice.clear();
    if (!selectedDice) return;
    for (int i = 0; i < diceCount; ++i) {
        SceneObject& o = scene().spawn(*selectedDice);
        if (o.compareTag(kPreloadTag)) {
            log().error("GameManagerS: a die tagged Preload has no body and is not used");
            scene().destroy(o);
            // The slot is not refilled, so the table then holds fewer dice than diceCount.
            continue;
        }
        dice.push_back(&o);
    }
    // The first two dice get fixed places to the left and right. Further ones stay where the
    // template puts them.
    if (dice.size() > 0)
        if (auto* c = dice[0]->get<DiceControl>()) c->OnEnable1();
    if (dice.size() > 1)
        if (auto* c = dice[1]->get<DiceControl>()) c->OnEnable2();
    diceFrozen = false;
    UpdateButtonFunction();
    UpdateScore();
}

void GameManagerS::SetDiceDotColor(ui::Button* button) {
    if (!button) return;
    // Frees the old choice before locking the new one, so pressing the selected button again still
    // leaves it locked.
    setInteractable(dotColorSelected, true);
    dotColorSelected = button;
    button->interactable = false;
    // The object's name decides the colour: any button not named kWhiteDotButton means black.
    const bool white = button->object().name() == kWhiteDotButton;
    const Color c = white ? Color::white() : Color::black();
    if (dotMaterial) dotMaterial->color = c;
    if (ui::Image* i = dotColorImage.get()) i->color = c;
    engine().prefs().setInt("IsDotWhite", white ? 1 : 0);
}

void GameManagerS::SetColorPickerValue() {
    if (ColorPicker* p = colorPicker.get()) {
        const Color c = p->color();
        if (diceMaterial) diceMaterial->color = Color(c.r, c.g, c.b, 1);
        Prefs& prefs = engine().prefs();
        prefs.setFloat("diceColorR", c.r);
        prefs.setFloat("diceColorG", c.g);
        prefs.setFloat("diceColorB", c.b);
    }
    // Closes the panel after a choice. It is a toggle, so calling this with the panel closed would
    // open it.
    ToggleColorMenu();
}

void GameManagerS::ToggleColorMenu() {
    ColorPicker* p = colorPicker.get();
    if (!p) return;
    SceneObject& o = p->object();
    o.setActive(!o.activeSelf());
    // Nothing to prepare when closing. On opening, the picker and the dot buttons are set from the
    // materials, so they show the colours in use and not an abandoned choice.
    if (!o.activeSelf()) return;
    const Color body = diceMaterial ? diceMaterial->color : Color::white();
    p->setStartingColor(body);
    p->setColor(body);
    const bool white = dotMaterial && sameColor(dotMaterial->color, Color::white());
    dotColorSelected = white ? dotColorWhite : dotColorBlack;
    if (ui::Image* i = dotColorImage.get()) i->color = white ? Color::white() : Color::black();
    engine().prefs().setInt("IsDotWhite", white ? 1 : 0);
    // Both are enabled first and the selected one disabled last, so exactly one stays locked
    // whatever the state was before.
    setInteractable(dotColorWhite, true);
    setInteractable(dotColorBlack, true);
    setInteractable(dotColorSelected, false);
}

void GameManagerS::ToggleMenu() {
    // While a die is frozen the button has a second job: it thaws all dice and leaves the menu as
    // it is. The next press opens the menu.
    if (diceFrozen) {
        for (auto& d : dice)
            if (SceneObject* o = d.get())
                if (auto* c = o->get<DiceControl>()) c->Unfreeze();
        diceFrozen = false;
        if (ui::Image* i = menuButtonImage.get()) i->sprite = menuButtonSprite;
        return;
    }
    if (SceneObject* m = mainMenu.get()) m->setActive(!m->activeSelf());
}

void GameManagerS::ToggleDice() {
    if (SceneObject* m = diceMenu.get()) m->setActive(!m->activeSelf());
}

void GameManagerS::ToggleAbout() {
    if (SceneObject* m = aboutMenu.get()) m->setActive(!m->activeSelf());
}

// Recomputes the flag from the dice, so thawing one of two frozen dice keeps the restart picture
// and thawing the last brings the menu picture back.
void GameManagerS::UpdateButtonFunction() {
    diceFrozen = false;
    for (auto& d : dice)
        if (SceneObject* o = d.get())
            if (auto* c = o->get<DiceControl>(); c && c->frozen) diceFrozen = true;
    if (ui::Image* i = menuButtonImage.get()) i->sprite = diceFrozen ? restartButtonSprite : menuButtonSprite;
}

void GameManagerS::PlayCollision(Vec3 position, float /*volume*/) {
    AudioSource* s = hitSound.get();
    // A sound already playing is not restarted, so several dice landing together give one sound.
    if (!s || s->isPlaying() || !s->isActiveAndEnabled()) return;
    // The source is on the manager's own object, so this moves the manager itself to the contact
    // point.
    s->transform().setPosition(position);
    s->volume = 1;
    s->play();
}

// ---------------------------------------------------------------- DiceControl

void DiceControl::onCreate() {
    if (!object().compareTag(kPreloadTag)) rb = get<RigidBody>();
}

void DiceControl::ThrowDice() {
    RigidBody* body = rb.get();
    // A frozen die keeps its place and value. A die tagged Preload never got a body and is skipped
    // too.
    if (frozen || !body) return;
    Random& rng = engine().random();
    auto sign = [&] { return rng.range(0, 2) == 0 ? -1.0f : 1.0f; };
    const float s1 = sign(), s2 = sign(), s3 = sign();
    const float m1 = float(rng.range(1000, 2000)), m2 = float(rng.range(1000, 2000)),
                m3 = float(rng.range(1000, 2000));
    const float k = float(rng.range(500, 2000));
    // Pushes along the die's own up axis, so the direction depends on how it lies.
    body->addForce(transform().up() * k);
    GameManagerS* m = GameManagerS::instance.get();
    if (Camera* cam = m ? m->mainCamera.get() : nullptr)
        body->addForce((cam->transform().position() - transform().position()) * 200.0f);
    body->addTorque({s1 * m1, s2 * m2, s3 * m3});
}

void DiceControl::onPhysicsStep() {
    RigidBody* body = rb.get();
    GameManagerS* m = GameManagerS::instance.get();
    if (!body || !m) return;
    Vec3 v = body->velocity();
    // Falling dice get extra gravity so they drop briskly; rising or resting ones do not. With
    // gravity -10, multiplier 2 and a step of 0.02 s, -10 * 2 * 2 * 0.02 takes 0.8 off the
    // vertical speed in a step.
    if (v.y < -1) {
        const float g = Physics3D::of(engine()).gravity().y;
        v = v + Vec3::up() * (g * 2 * m->fallMultiplierSpeed * engine().time().deltaTime());
    }
    const float speed = v.length();
    // Applied after the added fall speed, so that is capped too. A speed of 24 with a limit of 12
    // is halved in length and keeps its direction.
    if (speed > m->maxSpeed) v = speed > 0.00001f ? v * (m->maxSpeed / speed) : Vec3{};
    body->setVelocity(v);
}

void DiceControl::onContactBegin(const Contact& contact) {
    // The point count is checked because the first point is read below.
    if (!contact.other || contact.other->compareTag(kNoSoundTag) || contact.pointCount == 0) return;
    if (GameManagerS* m = GameManagerS::instance.get()) m->PlayCollision(contact.points[0].point, 1);
}

void DiceControl::ToggleFreeze() {
    RigidBody* body = rb.get();
    if (!body || body->velocity().length() >= GameManagerS::instance->freezableMagnitudeLimit) return;
    frozen = !frozen;
    // Flips the rotation lock, so it relies on the lock and the frozen flag having agreed before.
    // Both change together here and in Unfreeze().
    body->constraints ^= lock::kRotation;
    kit::feedback(engine(), freezeSound);
    GameManagerS::instance->UpdateButtonFunction();
}

void DiceControl::Unfreeze() {
    frozen = false;
    // Clears the lock bits instead of flipping them, so it has no effect on the lock of a die that
    // was not frozen. ToggleMenu() calls it on all dice.
    if (RigidBody* body = rb.get()) body->constraints &= ~lock::kRotation;
}

void DiceControl::onLateFrame() {
    SceneObject* mark = frozenMark.get();
    if (!mark) return;
    if (mark->activeSelf() != frozen) mark->setActive(frozen);
    if (!frozen) return;
    // Flat on the felt under the die, whichever way the die lies.
    const Vec3 p = transform().position();
    mark->transform().setPositionAndRotation({p.x, 0.02f, p.z}, Quat::identity());
}

void DiceControl::OnEnable1() { transform().setPosition(Postions); }
void DiceControl::OnEnable2() { transform().setPosition(Postions2); }

// ---------------------------------------------------------------- CheckZone

void CheckZone::onTriggerStay(const TriggerEvent& e) {
    // The marker is a child of the die, so the die is found by walking up its parents. This runs
    // while the marker stays inside, so the value and the total follow a die that is still rolling
    // over.
    SceneObject* marker = e.other;
    if (!marker || !marker->compareTag(kMarkerTag)) return;
    DiceControl* die = marker->getInParent<DiceControl>();
    if (!die) return;
    die->UpdateScore(markerValue(marker->name()));
    if (GameManagerS* m = GameManagerS::instance.get()) m->UpdateScore();
}

// ---------------------------------------------------------------- arena fitting

namespace {
/// The world point of the screen's bottom-left corner on the horizontal
/// plane `dist` below (negative) or above the camera.
Vec3 bottomLeftAt(Camera& cam, float dist) { return cam.screenToWorldPoint({0, 0, -dist}); }
} // namespace

void Fit::onCreate() { _camera = get<Camera>(); }

void Fit::onStart() {
    Camera* cam = _camera.get();
    if (!cam) return;
    const float w = cam->pixelWidth(), h = cam->pixelHeight();
    if (w <= 0) return;
    // The orthographic size is half the visible height. For a width of 10 on 1000 x 2000 pixels it
    // is 10 / 1000 * 0.5 * 2000 = 10, so 20 units are visible from top to bottom.
    cam->orthographicSize = sceneWidth / w * 0.5f * h;
}

// Measures the view once, at start; a later change of the camera or the screen is not followed. A
// corner 5 units from the camera in x gives a scale of 10, which covers the screen if the mesh is
// one unit wide.
void Ground::onStart() {
    Camera* cam = Camera::main(engine());
    if (!cam) return;
    dist = transform().position().y - cam->transform().position().y;
    pos = bottomLeftAt(*cam, dist);
    const Vec3 c = cam->transform().position(), s = transform().localScale();
    // Sizes from the corner's distance to the view's centre line.
    transform().setLocalScale({2 * std::fabs(pos.x - c.x), s.y, 2 * std::fabs(pos.z - c.z)});
}

void Walls::onCreate() { cam = Camera::main(engine()); }

void Walls::onStart() {
    Camera* c = cam.get();
    if (!c) return;
    Vec3 p = transform().position(), s = transform().localScale();
    // Negative for a wall below the camera; bottomLeftAt() turns it into a positive depth.
    dist = p.y - s.y / 2.8f - c->transform().position().y;
    pos = bottomLeftAt(*c, dist);
    const Vec3 o = c->transform().position();
    const float halfX = std::fabs(pos.x - o.x), halfZ = std::fabs(pos.z - o.z);
    switch (screenEdge) {
    case 0:
        p.z = o.z - halfZ;
        s.x = 2 * halfX;
        break;
    // For a half depth of 5 and a wall 1 deep, the inner face is at 5 + 11 - 23 / 2 = 4.5, the
    // same as 5 - 0.5 before it grew.
    case 1: // grown 22 deep away from the table, so its inner face stays at the edge
        s.x = 2 * halfX;
        s.z += 22;
        p.z = o.z + halfZ + 11;
        break;
    // The side walls also take their length in local x, so they have to stand turned by a quarter
    // turn about y.
    case 2:
        p.x = o.x + halfX;
        s.x = 2 * halfZ;
        break;
    case 3:
        p.x = o.x - halfX;
        s.x = 2 * halfZ;
        break;
    // An unknown edge leaves the wall as it was placed in the scene.
    default:
        return;
    }
    transform().setPosition(p);
    transform().setLocalScale(s);
}

// ---------------------------------------------------------------- CupController

void CupController::onCreate() {
    engine().input().gyroEnabled = true;
    startSequence(takeReference());
}

Task CupController::takeReference() {
    // The gyro has just been switched on, so the reference is read a frame later. Until then
    // onFrame() does nothing.
    co_await nextFrame();
    Rotation_Origin = engine().input().gyroAttitude() * Quat::euler(0, 0, 180);
    referenced = true;
}

void CupController::onFrame() {
    if (!referenced) return;
    const Quat correction = Quat::euler(180, 180, 0);
    const Quat target = Rotation_Origin.inverse() * engine().input().gyroAttitude() * correction;
    // Moves a fraction of the way per frame, 4 / 60 or about 7 % at 60 frames a second, which
    // smooths a shaky hand.
    const Quat q = Quat::slerp(transform().rotation(), target, maxSpeed * engine().time().deltaTime());
    // Keeps the tilt about x and drops y and z. With w near 1 the limit of 0.1 is about 11.5
    // degrees. The result is no longer of unit length, so it is normalized before use.
    Quat tilt{std::clamp(q.x, -0.1f, 0.1f), 0, 0, q.w};
    transform().setRotation(tilt.normalized());
}

// ---------------------------------------------------------------- SoundHandler

void SoundHandler::onStart() {
    LT = &TouchGestures::of(engine());
    startSequence(warmUp());
}

// Keeps contacts in the first second silent, such as objects settling as the scene starts.
Task SoundHandler::warmUp() {
    co_await wait(kWarmUp);
    PlaySound = true;
}

void SoundHandler::onContactBegin(const Contact&) {
    AudioSource* s = Sound.get();
    // A contact during the sound is ignored and does not start another lock.
    if (!s || s->isPlaying() || !PlaySound) return;
    s->play();
    startSequence(lockInput());
}

Task SoundHandler::lockInput() {
    if (LT) LT->touchEnabled = LT->mouseEnabled = false;
    co_await wait(kLock);
    if (LT) LT->touchEnabled = LT->mouseEnabled = true;
}

} // namespace fb::dice
