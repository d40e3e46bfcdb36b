/*
 * Runs the bottle game and builds its scene. Each frame BottleScript first turns a touch into a
 * throw, then watches the body until it has been still long enough to judge. A standing bottle
 * scores and starts the celebration; a fallen one stores the best score and leads straight into
 * the next run. IsJumping ties the halves together: it blocks a second throw, keeps settle()
 * judging and has the Balancer child switched on. The script skips references that are null, so
 * buildBottleFlip() has to wire them for the game to work in full.
 */
#include "flip/bottle_flip.h"

#include "app/app_config.h"
#include "app/look.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/facilities/share.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "flip/flip_look.h"
#include "toys/kit/stage.h"

#include <cmath>
#include <string>

namespace fb::flip {

// ---------------------------------------------------------------- BottleScript

void BottleScript::onStart() {
    if (!rb) rb = bottle().get<RigidBody>();
    prepareRun();
}

// Puts everything back for a new run, for onStart() and, through RestartGame(), for EndGame(). The
// velocities are zeroed because moving the transform alone would leave the body its old fall and
// spin. StartGame() at the end hides the StartPanel again, so a run begins without a tap.
void BottleScript::prepareRun() {
    bottle().transform().setPositionAndRotation(kBottleHome, Quat::identity());
    if (RigidBody* body = rb.get()) {
        body->setVelocity({});
        body->setAngularVelocity({});
    }
    powerused = 0;
    gameover = false;
    // From here game time runs at twice the clock: the 0.75 s of kSettleTime last 0.375 s, and a
    // swipe's endtime counts double.
    engine().time().setTimeScale(2);
    if (SceneObject* p = StartPanel.get()) p->setActive(true);
    if (SceneObject* p = EndPanel.get()) p->setActive(false);
    int best = engine().prefs().getInt(kPrefBestScore, 0);
    if (best < 0) {
        engine().log().error("BottleFlip: the stored best score ", best, " is negative; reading it as 0");
        best = 0;
    }
    if (ui::Text* t = HighScoreText.get()) t->text = std::to_string(best);
    if (ui::Text* t = ScoreText.get()) t->text.clear();
    IsJumping = false;
    score = 0;
    // The reference pose for settle(), read once the bottle is home. lastRot is the z component of
    // the quaternion, not an angle.
    lastPos = bottle().transform().position().y;
    lastRot = bottle().transform().rotation().z;
    MIN_LENGTH = float(engine().screen().height) / 6.0f;
    StartGame();
}

void BottleScript::StartGame() {
    if (SceneObject* p = StartPanel.get()) p->setActive(false);
    if (ui::Text* t = ScoreText.get())
        t->text.assign(1, '0'); // (assigning "0" trips a false -Wrestrict in g++ 12)
    gamestarted = true;
    bottle().transform().setPositionAndRotation(kBottleHome, Quat::identity());
}

void BottleScript::RestartGame() { prepareRun(); }

// The score has to be stored before RestartGame(), because prepareRun() sets it to 0 and shows the
// best score it reads back from the preferences. gameover is true only until that call clears it.
void BottleScript::EndGame() {
    gamestarted = false;
    Prefs& prefs = engine().prefs();
    const int best = prefs.getInt(kPrefBestScore, 0);
    if (best < score) prefs.setInt(kPrefBestScore, score);
    gameover = true;
    RestartGame();
}

void BottleScript::onFrame() {
    if (Stop) return;
    readSwipe();
    settle();
}

// Follows the first finger only. endtime grows on Moved frames alone, so a finger resting before
// the swipe does not make it slower. SW says whether the last phase before the release was a move:
// after a pause, lifting the finger throws nothing.
void BottleScript::readSwipe() {
    Input& in = engine().input();
    if (in.touchCount() == 0) return;
    const Touch& t = in.touch(0);
    const Vec3 at{t.position.x, 0, t.position.y};
    switch (t.phase) {
    case TouchPhase::Began:
        length = 0;
        SW = false;
        final = {};
        startpos = at;
        endtime = 0;
        if (SceneObject* hint = Tutorial.get()) hint->setActive(false);
        break;
    case TouchPhase::Moved:
        SW = true;
        endtime += engine().time().deltaTime();
        break;
    case TouchPhase::Stationary:
    case TouchPhase::Canceled:
        SW = false;
        break;
    case TouchPhase::Ended:
        if (!SW) break;
        endpos = at;
        final = endpos - startpos;
        length = final.length();
        // endtime > 0 guards the division. For example, 600 pixels in 0.3 game seconds give 600 /
        // 0.3 * 4.2 = 8400, which throwPower() turns into 8100.
        if (length > MIN_LENGTH && !IsJumping && gamestarted && endtime > 0)
            JumpWithForce(length / endtime * 4.2f);
        break;
    }
}

// Pulls powers near a fixed throw onto it and passes the gaps between unchanged: 7500 becomes 7800
// and 11000 becomes 11350, while 6000 and 10000 stay. At the edges, exactly 7000 is kept but
// exactly 8000 gives 8100.
float BottleScript::throwPower(float power) {
    if (power < 5000) return 0;
    if (power > 7000 && power < 8000) return 7800;
    if (power >= 8000 && power < 9000) return 8100;
    if (power > 10500 && power < 12000) return 11350;
    if (power >= 13000) return 12000;
    return power;
}

void BottleScript::JumpWithForce(float Power) {
    const float power = throwPower(Power);
    if (power == 0) {
        powerused = Power;
        return;
    }
    if (SceneObject* a = AudioObject.get())
        if (AudioSource* s = a->get<AudioSource>()) s->play();
    powerused = power;
    Vec3 p = bottle().transform().position();
    // Lifts the bottle 2 units clear of the table, from about 1 to about 3 at the start of a run.
    // That is above the Balancer's ceiling of 1.7, so it leaves the spin alone as the throw
    // begins.
    bottle().transform().setPosition({0, p.y + 2, 0});
    if (RigidBody* body = rb.get()) {
        body->setVelocity({});
        body->addForce({0, power * FORCE_MULTIPLIER, 0});
        body->addTorque({0, 0, power * FORCE_MULTIPLIER});
    }
    IsJumping = true;
    IsMoving = 0;
}

bool BottleScript::Standing() const { return std::fabs(object().transform().localRotation().z) < MAX_ERROR; }

void BottleScript::settle() {
    SceneObject* balancer = Balancer.get();
    if (!IsJumping) {
        if (balancer) balancer->setActive(false);
        return;
    }
    if (balancer) balancer->setActive(true);
    const float y = bottle().transform().position().y;
    const float rz = bottle().transform().rotation().z;
    // Compares with the pose at the last real movement, not with the previous frame, so a slow
    // creep adds up, passes MAX_ERROR and restarts the clock.
    if (std::fabs(y - lastPos) < MAX_ERROR && std::fabs(rz - lastRot) < MAX_ERROR) {
        IsMoving += engine().time().deltaTime();
    } else {
        IsMoving = 0;
        lastPos = y;
        lastRot = rz;
    }
    if (IsMoving <= kSettleTime) return;
    IsJumping = false;
    if (!Standing()) {
        EndGame();
        return;
    }
    ++score;
    if (ui::Text* t = ScoreText.get()) t->text = std::to_string(score);
    // Removes the last trace of tilt and sideways drift but keeps the height, so the next throw
    // starts upright.
    bottle().transform().setPositionAndRotation({0, y, 0}, Quat::identity());
    startSequence(celebrate());
}

// While Stop is set onFrame() does nothing, so swipes go unread for 5 game seconds, 2.5 on the
// clock. The confetti is switched off at the end so that the next landing can switch it on afresh.
Task BottleScript::celebrate() {
    Stop = true;
    if (SceneObject* c = CompleteParticle.get()) c->setActive(true);
    co_await wait(kCelebration);
    if (SceneObject* c = CompleteParticle.get()) c->setActive(false);
    Stop = false;
}

// Removes sliding friction on contact with the table layer, which addTable() gives to the floor
// too. BX is the very material object the box collider holds, so the change reaches the collider.
void BottleScript::onContactBegin(const Contact& contact) {
    if (contact.other && contact.other->layer() == kTableLayer && BX) BX->dynamicFriction = 0;
}

void BottleScript::onContactEnd(const Contact& contact) {
    if (contact.other && contact.other->layer() == kTableLayer && BX) BX->dynamicFriction = 1;
}

// ---------------------------------------------------------------- Balancer

void Balancer::onPhysicsStep() {
    RigidBody* b = body.get();
    if (!b) return;
    const Vec3 p = b->position();
    if (p.y > restHeight + kAbove || b->velocity().y > 0.5f) return;
    // Signed tilt about z from the nearest standing pose, in degrees.
    const Quat q = b->rotation();
    // For a turn of 350 degrees this gives 350, and remainder() folds it to -10, so the bottle is
    // righted the short way round.
    float tilt = 2.0f * std::atan2(q.z, q.w) * kRad2Deg;
    tilt = std::remainder(tilt, 360.0f);
    if (std::fabs(tilt) > kReach) return;
    // The rate is proportional to the tilt, so the lean dies away smoothly: at 10 degrees it turns
    // back at 90 degrees per second. Spin about x and y is set to 0 too.
    b->setAngularVelocity({0, 0, -tilt * kDeg2Rad * kStiffness});
}

// ---------------------------------------------------------------- ShareScreenshot

void ShareScreenshot::shareScreenshot() {
    if (isProcessing) return;
    isProcessing = true;
    startSequence(share());
}

Task ShareScreenshot::share() {
    co_await nextFrame(); // capture inside a frame, so the picture is this frame's
    const std::string path = Share::dataPath(engine(), kFileName);
    // The order guards the call: with an empty path or no screenshot hook set, nothing is called
    // and the capture counts as failed.
    const bool captured = !path.empty() && engine().screenshot && engine().screenshot(path);
    if (!captured) engine().log().warn("BottleFlip: the screen could not be captured to '", path, "'");
    co_await nextFrame();
    std::string message = "Could not save the screenshot";
    if (captured) {
        Share& share = Share::of(engine());
        if (share.offer({path, "Check out my high score!", "Quillo Screenshot", "image/png"}))
            message = share.offers().back().message;
    }
    if (ui::Text* t = Toast.get()) {
        t->text = message;
        if (Transform* panel = t->transform().parent()) panel->object().setActive(true);
    }
    // Cleared before the wait, so the player can share again while the toast is still up.
    isProcessing = false;
    co_await wait(6.0f); // game time: three seconds at the bottle's double speed
    if (ui::Text* t = Toast.get())
        if (Transform* panel = t->transform().parent()) panel->object().setActive(false);
}

void ShareScreenshot::RateOnPlayStore() {
    if (!app::isSafeHttpsUrl(kStorePageUrl)) {
        engine().log().error("BottleFlip: the store address is not a plain https address");
        return;
    }
    app::openLink(engine(), kStorePageUrl);
}

// ---------------------------------------------------------------- scene

namespace {

// Pins a button to one corner. The offset has to point into the screen, so x is 200 from the left
// edge but -200 from the right.
ui::Button& cornerButton(SceneObject& parent, const std::string& name, Color color, Vec2 anchor, Vec2 at) {
    auto& b = app::look::button(parent, name, name, color, 52);
    auto& rt = *b.object().get<ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.sizeDelta = {300, 130};
    rt.anchoredPosition = at;
    return b;
}

} // namespace

void buildBottleFlip(Scene& scene) {
    kit::StageOptions o;
    o.clear = Color::hex(0xFFD9B8);
    o.cameraPosition = {0, 1.9f, -4.6f};
    o.cameraAngles = {8, 0, 0};
    o.fieldOfView = 42;
    o.keyAngles = {40, -30, 0};
    kit::Stage stage = kit::makeStage(scene, o);

    addRoom(scene);
    addTable(scene, kTableLayer);

    auto& bottle = scene.createObject("Bottle");
    bottle.setLayer(kBottleLayer);
    bottle.transform().setPosition(kBottleHome);
    addBottleLook(bottle);
    auto& body = bottle.add<RigidBody>();
    body.mass = 3;
    // Caps the tumble at 4.6 rad/s whatever the throw's torque, so a full turn takes at least
    // about 1.4 game seconds.
    body.maxAngularVelocity = 4.6f;
    body.angularDrag = 0.05f;
    body.collisionDetection = CollisionDetection::Continuous;
    auto& box = bottle.add<BoxCollider>();
    box.size = {kBottleWidth, kBottleHeight, kBottleWidth};
    auto material = std::make_shared<PhysicMaterial>();
    material->dynamicFriction = 1;
    material->staticFriction = 1;
    material->bounciness = 0;
    box.material = material;

    auto& follow = stage.camera->object().add<ThrowCamera>();
    follow.target = &bottle;

    auto& balancer = scene.createObject("Balancer", &bottle);
    auto& liquid = balancer.add<Balancer>();
    liquid.body = &body;
    balancer.setActive(false);

    auto& confetti = addConfetti(scene, {0, 2.4f, 0});
    confetti.object().setActive(false);

    auto& sound = scene.createObject("ThrowSound");
    auto& src = sound.add<AudioSource>();
    src.clip = synth::whoosh(0.5f, 3);
    src.playOnAwake = false;
    src.volume = 0.8f;

    SceneObject& canvas = stage.canvas->object();
    auto& best = hudText(canvas, "HighScoreText", {0.5f, 1}, {500, 90}, {0, -300}, 54, Color::hex(0x7A4A2A));
    hudText(canvas, "BestLabel", {0.5f, 1}, {500, 60}, {0, -240}, 40, Color::hex(0x9C6B48)).text = "BEST";
    auto& scoreText =
        hudText(canvas, "ScoreText", {0.5f, 1}, {600, 200}, {0, -130}, 150, Color::hex(0x3A2A4A));
    auto& hint = hudText(canvas, "Tutorial", {0.5f, 0}, {900, 100}, {0, 330}, 60, Color::white());
    hint.text = "Swipe up to flip the bottle!";
    // share() shows and hides this panel as the parent of the toast text, so the text must stay
    // its direct child.
    auto& toastPanel = app::look::panel(canvas, "ToastPanel", Color::white().withAlpha(0.92f), 28);
    auto& toastRt = *toastPanel.object().get<ui::RectTransform>();
    toastRt.anchorMin = toastRt.anchorMax = {0.5f, 0};
    toastRt.sizeDelta = {1000, 150};
    toastRt.anchoredPosition = {0, 330};
    auto& toast =
        hudText(toastPanel.object(), "Toast", {0.5f, 0.5f}, {960, 140}, {0, 0}, 34, Color::hex(0x3A2A4A));
    toast.wrap = true;
    toastPanel.object().setActive(false);

    auto& startPanel = app::look::panel(canvas, "StartPanel", Color::white());
    startPanel.object().setActive(false);
    auto& endPanel = app::look::panel(canvas, "EndPanel", Color::white());
    endPanel.object().setActive(false);

    auto& sharer = canvas.scene().createObject("ShareScreenshot", &canvas).add<ShareScreenshot>();
    sharer.Toast = &toast;
    cornerButton(canvas, "Share", app::look::kLink, {0, 0}, {200, 130})
        .onClick.subscribe(&sharer, &ShareScreenshot::shareScreenshot);
    cornerButton(canvas, "Rate", app::look::kOrange, {1, 0}, {-200, 130})
        .onClick.subscribe(&sharer, &ShareScreenshot::RateOnPlayStore);

    auto& game = bottle.add<BottleScript>();
    game.rb = &body;
    game.ScoreText = &scoreText;
    game.HighScoreText = &best;
    game.StartPanel = &startPanel.object();
    game.EndPanel = &endPanel.object();
    game.AudioObject = &sound;
    game.Balancer = &balancer;
    game.BX = material;
    game.CompleteParticle = &confetti.object();
    game.Tutorial = &hint.object();
}

Image bottleFlipIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFFB899), Color::hex(0xFF7043), paintBottle);
}

} // namespace fb::flip
