/*
 * Runs a ball through a maze: steering, contacts, winning, falling and the two cameras. Contact
 * handlers do the immediate part and start a Task for whatever needs waiting, which often ends in
 * a scene load or reload. State that must outlive a scene sits in statics: Control::MazeBallNo
 * picks the board after a reload, and GoalDetect::ssTexture carries the screenshot to the
 * game-over scene. The Util flags link the rest; helpView stops the steering and lets
 * CameraHandler work.
 */
#include "maze/ball.h"

#include "app/ui_handler.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/facilities/haptics.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "maze/util.h"

#include <algorithm>

namespace fb::maze {

// This value and the one of andMul hold only until ballStart runs, which sets 1 and 7500.
float Control::speedModifier = 0.45f;
float Control::andMul = 8500;
float Control::powerUpSpeedMod = 1;
int Control::MazeBallNo = 0;
std::shared_ptr<Texture> GoalDetect::ssTexture;

namespace {
// Repeats the initial values above, so a change to one list belongs in the other too.
StaticReset s_reset([] {
    Control::speedModifier = 0.45f;
    Control::andMul = 8500;
    Control::powerUpSpeedMod = 1;
    Control::MazeBallNo = 0;
    GoalDetect::ssTexture.reset();
});

void playIf(const Ref<AudioSource>& s) {
    if (AudioSource* a = s.get()) a->play();
}
} // namespace

// ---------------------------------------------------------------- Control

void Control::onCreate() {
    if (scene().buildIndex() != Util::kBoardsScene) {
        transform().setPosition(StartPosition);
        return;
    }
    // With three boards, a MazeBallNo of 3 is logged and replaced by 0. An empty list has no board
    // 0 either, hence the second return.
    if (MazeBallNo < 0 || MazeBallNo >= int(Boards.size())) {
        log().error("Maze: board ", MazeBallNo, " of ", Boards.size(), " does not exist; using board 0");
        MazeBallNo = 0;
        if (Boards.empty()) return;
    }
    SceneObject* board = Boards[size_t(MazeBallNo)].get();
    if (!board) return;
    board->setActive(true);
    // A board without this component leaves the ball where the scene placed it.
    if (auto* start = board->get<MazeBallStartPosition>()) transform().setPosition(start->V3);
}

void Control::onStart() { startSequence(ballStart()); }

Task Control::ballStart() {
    Util::helpView = false;
    speedModifier = 1;
    andMul = 7500;
    Util::reverse = false;
    engine().screen().keepAwake = true;
    ballMeshRenderer = get<MeshRenderer>();
    if (scene().buildIndex() == Util::kBallScene) transform().setPosition(StartPosition);
    thisRigid = get<RigidBody>();
    // isDesktop is still false during this wait, so onPhysicsStep takes the accelerometer branch
    // even on a desktop.
    co_await wait(kStartDelay);
    isDesktop = engine().input().deviceType == DeviceType::Desktop;
    engine().input().gyroEnabled = true;
}

void Control::onPhysicsStep() {
    // Looked up in each step, so a body that was added or removed meanwhile is noticed.
    RigidBody* body = get<RigidBody>();
    thisRigid = body;
    if (!body) return;
    const Vec3 v = body->velocity();
    const float speed = v.length();
    // With VolumeHelper at 0.08, speed 5 gives volume 0.4 and 12.5 or more gives 1. It comes
    // before the help view check, so the sound follows the ball there too.
    if (AudioSource* roll = PlayBallRollerSound.get()) roll->volume = std::min(1.0f, speed * VolumeHelper);
    if (Util::helpView) return;
    Input& in = engine().input();
    const float sign = Util::reverse ? -1.0f : 1.0f;
    if (isDesktop) {
        lr = in.axis("Vertical");
        fb = in.axis("Horizontal");
        Vec3 next = v;
        // With jumpModifier at 50 the jump adds half the speed: 2 at speed 4, nothing at rest.
        if (in.keyDown(Key::Space) && touched) next.y += jumpModifier * speed * 0.01f;
        // Added once per physics step without the step's length, so changing the step rate changes
        // the acceleration. Here fb is the member, not the namespace.
        next += Vec3{fb, 0, lr} * (speedModifier * powerUpSpeedMod * sign);
        body->setVelocity(next);
    } else if (touched) {
        const Vec3 a = in.acceleration();
        moveH = a.x;
        moveV = a.y;
        // The device's x and y become the world's x and z. With andMul 7500 and a power-up factor
        // of 1, a reading of 0.5 pushes with 3750.
        body->addForce(Vec3{moveH, 0, moveV} * (andMul * powerUpSpeedMod * sign));
    }
}

void Control::onContactBegin(const Contact& c) {
    // The destroyed check keeps a pick-up from being taken twice when a second contact reports it.
    if (c.other && !c.other->destroyed())
        if (auto* p = c.other->get<PowerUp>()) {
            // Read before destroy, because p belongs to the object being removed.
            const int code = p->powerUpCode;
            scene().destroy(*c.other);
            playIf(PickUpSound);
            startSequence(Util::doPowerUp(code, &object()));
        }
    touched = true;
    if (!c.other || c.other->compareTag(kFloorTag)) return;
    if (RigidBody* body = get<RigidBody>()) {
        const Vec3 v = body->velocity();
        AudioSource* bump = BumpSound.get();
        // Slow touches stay silent. At the threshold the volume is about 0.2, and it reaches 1 at
        // speed 12.5; it uses the speed before the halving below.
        if (bump && v.length() > 2.5f) {
            bump->volume = std::min(1.0f, v.length() * 0.08f);
            bump->play();
        }
        body->setVelocity(v * 0.5f);
    }
}

void Control::onContactStay(const Contact&) { touched = true; }
// One flag serves all contacts, so leaving a wall clears it even while the ball is on the floor;
// onContactStay of the remaining contact sets it again.
void Control::onContactEnd(const Contact&) { touched = false; }

// ---------------------------------------------------------------- goal

void GoalDetect::onContactBegin(const Contact&) {
    // Later contacts would move endingTime and start a second finish.
    if (!firstCollision) return;
    firstCollision = false;
    if (auto* r = get<MeshRenderer>()) r->material()->color = Color::rgb8(56, 238, 244);
    if (app::UIHandler::isOnVibrate) Haptics::of(engine()).vibrate(400);
    Util::win = true;
    Util::endingTime = float(engine().time().time());
    playIf(WinSound);
    engine().requestDraw(); // the screenshot is of this frame
    startSequence(finish());
}

Task GoalDetect::finish() {
    // The picture can be taken only once the frame has been drawn.
    co_await endOfFrame();
    if (!ssTexture) ssTexture = std::make_shared<Texture>();
    // The texture is reused between wins, so a failed capture empties it; otherwise the game-over
    // screen would show the picture of an earlier win.
    if (!Renderer::of(engine()).captureScreen(*ssTexture)) ssTexture->setImage(Image{});
    co_await wait(0.3f);
    engine().scenes().load(Util::gameOverScene);
}

void GoalRotator::onContactBegin(const Contact&) {
    // Removes the collider only, not the object, so this mesh brings no further contact and the
    // object can go on moving.
    if (auto* mesh = get<MeshCollider>()) scene().destroy(*mesh);
    startSequence(lift());
}

Task GoalRotator::lift() {
    // Ten steps of 0.1 raise it by 1 unit in about half a second.
    for (int i = 0; i < 10; ++i) {
        Vec3 p = transform().localPosition();
        p.y += 0.1f;
        transform().setLocalPosition(p);
        co_await wait(0.05f);
    }
    // Has no exit of its own; code placed after it would never run.
    for (;;) {
        transform().rotate(Vec3::right(), 1, Space::Self);
        co_await wait(0.01f);
    }
}

// ---------------------------------------------------------------- falls and restarts

void UnderGameOver::onContactBegin(const Contact& c) {
    if (!firstCollision) return;
    firstCollision = false;
    if (c.other) c.other->setActive(false);
    log().info("Maze: '", c.other ? c.other->name() : std::string("?"), "' fell through; the scene restarts");
    playIf(FallSound);
    startSequence(restart());
}

// Takes 0.5 s, or 2 s in the boards scene, where the two effects get their own pauses.
Task UnderGameOver::restart() {
    co_await wait(0.5f);
    if (scene().buildIndex() == Util::kBoardsScene) {
        if (SceneObject* p = PArticles.get()) p->setActive(true);
        co_await wait(0.5f);
        if (SceneObject* s = CompleteShatter.get()) s->setActive(true);
        co_await wait(1.0f);
        // A fall moves on to the next board: 0, 1, 2, then 0 again. It must change before the
        // reload, as Control::onCreate reads it to choose the board.
        if (++Control::MazeBallNo >= 3) Control::MazeBallNo = 0;
    }
    engine().scenes().reload();
}

// Reloads without a pause and leaves MazeBallNo alone, so the same board comes back, unlike after
// a fall in UnderGameOver.
void GameOverMazeball::onContactBegin(const Contact& c) {
    Updater();
    if (c.other)
        if (auto* r = c.other->get<MeshRenderer>()) r->visible = false;
}

void GameOverMazeball::Updater() { engine().scenes().reload(); }

// ---------------------------------------------------------------- cameras

void CF::onCreate() {
    Util::helpView = false;
    if (auto* cam = get<Camera>()) cam->fieldOfView = 64;
}

// Switching the camera on again therefore also ends the help view and resets the field of view to
// 64.
void CF::onEnable() { onCreate(); }

void CF::onLateFrame() {
    SceneObject* t = target.get();
    if (!t || !t->activeInHierarchy()) return;
    const Vec3 at = t->transform().position();
    const float yaw = transform().eulerAngles().y;
    // Points forward along the camera's own yaw; subtracting it below puts the camera behind the
    // target.
    const Vec3 back = Quat::euler(0, yaw, 0) * Vec3::forward() * distance;
    const Vec3 from = transform().position();
    // Closes part of the height gap per frame: with heightDamping 2 and a frame of 0.02 s, 4
    // percent. The clamp stops a frame longer than 0.5 s from overshooting. The x and z values
    // follow without damping.
    const float y = lerp(from.y, at.y + height, clamp01(heightDamping * engine().time().deltaTime()));
    transform().setPosition({at.x - back.x, y, at.z - back.z});
    transform().lookAt(at);
}

void CameraHandler::onCreate() { cam = get<Camera>(); }

// Starts switched off, so the help view needs this component enabled as well as Util::helpView
// set.
void CameraHandler::onStart() { setEnabled(false); }

void CameraHandler::onFrame() {
    if (!Util::helpView) return;
    Input& in = engine().input();
    if (in.touchCount() > 0) {
        if (in.touchCount() == 2) {
            const Vec2 a = in.touch(0).position, b = in.touch(1).position;
            // The first frame of a pinch only stores the positions, as there is no earlier
            // distance to compare with.
            if (!wasZoomingLastFrame) {
                lastZoomPositions = {a, b};
                wasZoomingLastFrame = true;
            } else {
                const float was = (lastZoomPositions[0] - lastZoomPositions[1]).length();
                // Fingers 10 pixels further apart narrow the field of view by 2.
                ZoomCamera((a - b).length() - was, ZoomSpeedTouch);
                lastZoomPositions = {a, b};
            }
            return;
        }
        // One finger, or more than two, ends the pinch, so the next one stores its positions
        // afresh.
        wasZoomingLastFrame = false;
        const Touch& t = in.touch(0);
        if (t.phase == TouchPhase::Began) {
            lastPanPosition = Vec3{t.position, 0};
            // Only the finger that began the pan may move the camera; another one would make it
            // jump.
            panFingerId = t.fingerId;
        } else if (t.fingerId == panFingerId && t.phase == TouchPhase::Moved) {
            PanCamera(Vec3{t.position, 0});
        }
        return;
    }
    if (in.mouseButtonDown(0))
        lastPanPosition = Vec3{in.pointerPosition(), 0};
    else if (in.mouseButtonHeld(0))
        PanCamera(Vec3{in.pointerPosition(), 0});
    ZoomCamera(in.axis("Mouse ScrollWheel"), ZoomSpeedMouse);
}

void CameraHandler::PanCamera(Vec3 newPanPosition) {
    Camera* c = cam.get();
    if (!c) return;
    // Old minus new, so the camera moves against the drag and the view seems to follow the finger.
    const Vec3 offset = c->screenToViewportPoint(lastPanPosition - newPanPosition);
    transform().translate({offset.x * PanSpeed, 0, offset.y * PanSpeed}, Space::Self);
    // The move is in the camera's own axes but the bounds are in world axes, so the clamp has to
    // come after it.
    Vec3 p = transform().position();
    p.x = std::clamp(p.x, BoundsX.x, BoundsX.y);
    p.z = std::clamp(p.z, BoundsZ.x, BoundsZ.y);
    transform().setPosition(p);
    // Kept so that the next call measures only the new part of the drag.
    lastPanPosition = newPanPosition;
}

void CameraHandler::ZoomCamera(float offset, float speed) {
    Camera* c = cam.get();
    if (!c || offset == 0) return;
    // A positive offset zooms in: a wheel value of 0.1 at speed 10 takes 1 off, within 1 to 175.
    c->fieldOfView = std::clamp(c->fieldOfView - offset * speed, ZoomBounds.x, ZoomBounds.y);
}

} // namespace fb::maze
