/*
 * Provides the walled tray used by tilt toys and the magnet ball scene built in it.
 * `ScreenColliders` makes four walls on start and refits them to the camera when the screen size
 * changes. `GyroController` turns the accelerometer reading into a force each physics step and
 * sorts contacts by tag: walls are counted, magnets click. `MagnetSounds` sits on the same ball
 * and passes each contact to the knock player. `makeTray` must run before pieces are placed, since
 * its `inner` gives the half extents left between the walls.
 */
#include "toys/tilt/magnet_box.h"

#include "engine/content/mesh_makers.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "toys/kit/feedback.h"
#include "toys/spin/spin_look.h"
#include "toys/tilt/tilt_look.h"

#include <algorithm>
#include <cmath>

namespace fb::tilt {

// ---------------------------------------------------------------- walls

void ScreenColliders::onStart() {
    // Read once for building: if `Use` is turned on after the start there are no walls, and `fit`
    // passes over the empty entries.
    if (!Use) return;
    static constexpr const char* kNames[4] = {"TopCollider", "BottomCollider", "LeftCollider",
                                              "RightCollider"};
    for (int i = 0; i < 4; ++i) {
        SceneObject& wall = scene().createObject(kNames[i], &object());
        // `GyroController` recognises walls by this tag alone.
        wall.setTag(kWallTag);
        wall.add<BoxCollider2D>();
        // Kinematic, so that knocks from the pieces cannot push the walls away.
        wall.add<RigidBody2D>().bodyType = BodyType2D::Kinematic;
        // The mesh is left for `fit`, which looks for this object as the wall's first child.
        // Adding another child before it would break that lookup.
        if (wallMaterial)
            scene().createObject("Look", &wall).add<MeshRenderer>().setSharedMaterial(wallMaterial);
        m_walls[size_t(i)] = &wall;
    }
    fit();
}

// Only the screen size is watched; a new camera size takes effect at the next refit.
void ScreenColliders::onFrame() {
    const Screen& s = engine().screen();
    if (Use && (s.width != m_width || s.height != m_height)) fit();
}

void ScreenColliders::fit() {
    const Camera* cam = Camera::main(engine());
    // Leaves before the size is stored, so while the stored size differs `onFrame` tries again on
    // the next frame.
    if (!cam) return;
    const Screen& s = engine().screen();
    m_width = s.width, m_height = s.height;
    // The orthographic size is half the visible height: 12 on a 1600 by 900 screen gives a height
    // of 24 and a width of about 42.7.
    const float h = 2 * cam->orthographicSize;
    const float w = h * float(s.width) / float(s.height > 0 ? s.height : 1);
    const float t = colliderThickness;
    // Same order as the names in `onStart`: top, bottom, left, right. Walls are centred on the
    // screen's edges, so half their thickness reaches into view. All sit 1 too high in local
    // space, which the parent's position has to offset.
    const Vec2 at[4] = {{0, h / 2 + 1}, {0, -h / 2 + 1}, {-w / 2, 1}, {w / 2, 1}};
    const Vec2 size[4] = {{w, t}, {w, t}, {t, h}, {t, h}};
    for (size_t i = 0; i < 4; ++i) {
        SceneObject* wall = m_walls[i].get();
        if (!wall) continue;
        wall->transform().setLocalPosition({at[i].x, at[i].y, 0});
        wall->get<BoxCollider2D>()->size = size[i];
        // Only the look of the top and bottom walls is lengthened, by one thickness at each end;
        // their colliders keep the screen's width.
        if (Transform* look = wall->transform().child(0)) // rounded edges catch the light
            look->object().get<MeshRenderer>()->mesh = content::roundedBox(
                {size[i].x + (i < 2 ? 2 * t : 0), size[i].y, wallDepth}, 0.7f); // past the corners
    }
}

// ---------------------------------------------------------------- ball

Vec2 GyroController::tiltForce(Vec3 a, float dt) const {
    // The dead zone applies only when both axes are small. With a threshold of 0.1, a tilt of
    // {0.3, 0.02} passes whole, including its small part.
    if (std::abs(a.x) < threshold && std::abs(a.y) < threshold) return {};
    // The result is used as a force, so the time step stays in the acceleration: a different
    // physics step changes the ball's pull and calls for another `speed`.
    return Vec2{a.x, a.y} * dt * speed;
}

int GyroController::nextClip() {
    const int n = int(soundList.size());
    if (n < 2) {
        if (!m_complained)
            engine().log().error("GyroController: the magnet click needs at least two clips, has ", n);
        m_complained = true;
        // One clip gives 0 and an empty list gives -1, which the caller has to check before
        // indexing.
        lastIndex = n - 1;
        return lastIndex;
    }
    // Uniform over the clips other than the last one.
    int i = engine().random().range(0, lastIndex >= 0 && lastIndex < n ? n - 1 : n);
    // Skips over the last clip. With four clips and 1 played last, the draw is 0, 1 or 2 and
    // becomes 0, 2 or 3.
    if (lastIndex >= 0 && i >= lastIndex) ++i;
    lastIndex = i;
    return i;
}

void GyroController::onStart() {
    rb = object().get<RigidBody2D>();
    audioSource = object().get<AudioSource>();
    kit::startFeedback(engine());
}

void GyroController::onPhysicsStep() {
    RigidBody2D* body = rb.get();
    if (!body) return;
    const Vec2 f = tiltForce(engine().input().acceleration(), engine().time().deltaTime());
    if (f.x != 0 || f.y != 0) body->addForce(f);
}

void GyroController::onContactBegin2D(const Contact2D& c) {
    if (!c.other) return;
    if (c.other->tag() == kWallTag) {
        // A count rather than a flag, because two walls can be touched at once.
        ++m_walls;
        insideWallCollider = true;
    } else if (c.other->tag() == kMagnetTag) {
        const int i = nextClip();
        if (AudioSource* s = audioSource.get(); s && i >= 0) s->playOneShot(soundList[size_t(i)]);
    }
}

void GyroController::onContactEnd2D(const Contact2D& c) {
    if (!c.other || c.other->tag() != kWallTag) return;
    // Leaving one wall of a corner takes the count from 2 to 1, so the flag holds. It stops at
    // zero, so an unmatched end cannot upset later counts.
    m_walls = m_walls > 0 ? m_walls - 1 : 0;
    insideWallCollider = m_walls > 0; // still true while another wall (a corner) is touched
}

void MagnetSounds::onStart() { m_source = object().get<AudioSource>(); }

void MagnetSounds::onContactBegin2D(const Contact2D& c) { playKnock(m_source, magnetClip, c); }

// ---------------------------------------------------------------- scene

namespace {

constexpr float kBallRadius = 1.0f;
constexpr float kMagnetRadius = 1.25f;
// The ball's mass is 1: this many force units per g and second of tilt give
// it 18 world units per second squared at half a g. Kept below a gain of one
// unit per second per step even at a full g, so a ball pressed against a
// wall comes to rest there instead of bouncing on it.
constexpr float kBallSpeed = 1800;

void addMagnet(Scene& scene, Vec2 at, int index) {
    Engine& engine = scene.engine();
    auto& m = scene.createObject("Magnet" + std::to_string(index));
    m.setTag(kMagnetTag);
    m.transform().setPosition({at.x, at.y, 0});
    m.add<Magnet>();
    // The ring's 0.7 and 0.3 shares add up to this radius, so the ball touches the magnet where
    // its edge is drawn. There is no rigid body, so the magnet stays put.
    m.add<CircleCollider2D>().radius = kMagnetRadius;
    auto& glow = spin::addGlow(scene, &m, "Glow", Color::hex(0xFFE7A0), kMagnetRadius * 5, {0, 0, 0.6f});
    // A separate child for the bump to act on, apart from the object that holds the collider.
    auto& look = scene.createObject("Look", &m);
    kit::addPart(scene, &look, "Ring", content::torus(kMagnetRadius * 0.7f, kMagnetRadius * 0.3f, 48, 20),
                 spin::paintMaterial(engine, index % 2 ? Color::hex(0xE84A5F) : Color::hex(0x3F7FE8), 0.7f),
                 {}, {90, 0, 0});
    auto& pole = kit::addPart(scene, &look, "Pole", content::sphere(kMagnetRadius * 0.5f, 32, 16),
                              spin::paintMaterial(engine, Color::hex(0xDDE3EA), 0.95f));
    pole.transform().setLocalScale({1, 1, 0.6f});
    addShadow(scene, m, kMagnetRadius * 2.6f, {0.25f, -0.3f, 0.6f});
    auto& bump = m.add<Bump>();
    bump.visual = &look;
    bump.glow = &glow;
    bump.amount = 0.12f;
}

} // namespace

Tray makeTray(Scene& scene, Color clear, const Color (&floor)[2], float floorZ, const char* hint,
              Color wood) {
    Engine& engine = scene.engine();
    Tray tray;
    // The stage and `inner` must use the same half height, or pieces would be laid out for walls
    // that stand elsewhere.
    tray.half = spin::portrait(engine) ? 16.0f : 12.0f;
    tray.stage = flatStage(scene, clear, tray.half);
    spin::addBackdrop(scene, floor[0], floor[1], floorZ, 90);
    addHint(tray.stage, hint);
    auto& frame = scene.createObject("ScreenColliders");
    frame.transform().setPosition(
        {0, -1, 0}); // the walls' frame is raised by 1: this centres it on the screen
    tray.walls = &frame.add<ScreenColliders>();
    // Set right after adding the component, because `onStart` reads both this and the material
    // when it builds the walls.
    tray.walls->Use = true;
    tray.walls->wallMaterial = spin::paintMaterial(engine, wood, 0.35f);
    const float aspect = float(engine.screen().width) / float(std::max(1, engine.screen().height));
    // Half of each wall lies inside the screen's edge, so this much is lost on every side.
    const float rim = tray.walls->colliderThickness * 0.5f;
    tray.inner = {tray.half * aspect - rim, tray.half - rim};
    frame.add<TurnReload>(); // the pieces are laid out for one orientation
    return tray;
}

void buildMagnetBall(Scene& scene) {
    Engine& engine = scene.engine();
    const Color floor[2] = {Color::hex(0x3FA488), Color::hex(0x1E6352)};
    const Tray tray = makeTray(scene, Color::hex(0x1F5C4D), floor, 1.2f, "Tilt to roll the ball (arrow keys)",
                               Color::hex(0xC98B55));

    // Magnets on a grid inside the walls, fitted to the orientation.
    const Vec2 span = tray.inner - Vec2{kMagnetRadius * 2.2f, kMagnetRadius * 2.2f};
    // Shares of `span`, which keeps 2.2 magnet radii clear of the walls. An inner area of 20 by 11
    // gives a span of 17.25 by 8.25 and puts the first magnet near {-10.35, 4.54}.
    const Vec2 grid[5] = {{-0.6f, 0.55f}, {0.6f, 0.55f}, {0, 0}, {-0.6f, -0.55f}, {0.6f, -0.55f}};
    for (int i = 0; i < 5; ++i)
        addMagnet(scene, {grid[i].x * span.x, grid[i].y * span.y}, i);

    auto& ball = scene.createObject("Ball");
    // About midway between the upper left magnet and the middle one.
    ball.transform().setPosition({-0.3f * span.x, 0.27f * span.y, -0.2f});
    kit::addPart(scene, &ball, "Steel", content::sphere(kBallRadius, 40, 20),
                 spin::paintMaterial(engine, Color::hex(0xE4E9F0), 0.97f));
    addShadow(scene, ball, kBallRadius * 2.6f, {0.35f, -0.45f, 0.95f});
    auto& rb = ball.add<RigidBody2D>();
    rb.gravityScale = 0; // the box lies flat: only the tilt moves the ball
    rb.drag = 0.35f;
    rb.angularDrag = 0.5f;
    // Sweeps the ball along its path, so a fast roll does not pass through a wall between two
    // steps.
    rb.continuous = true;
    auto& col = ball.add<CircleCollider2D>();
    col.radius = kBallRadius;
    col.material = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{0.2f, 0.45f});
    auto& source = ball.add<AudioSource>();
    source.playOnAwake = false;
    auto& gyro = ball.add<GyroController>();
    gyro.speed = kBallSpeed;
    // `nextClip` needs at least two clips to avoid a repeat.
    for (uint32_t i = 0; i < 4; ++i)
        gyro.soundList.push_back(knockClip(engine, Knock::Magnet, 21 + i));
    ball.add<MagnetSounds>().magnetClip = knockClip(engine, Knock::Frame, 5);
}

Image magnetIcon(int size) {
    return paint::iconTile(size, Color::hex(0x5CC8A8), Color::hex(0x1E6352), [](paint::UnitCanvas& c) {
        c.rrect({0.14f, 0.14f}, {0.86f, 0.86f}, 0.08f, Color::hex(0xC98B55));
        // Drawn over the larger wooden square, leaving a rim 0.08 wide as the frame.
        c.rrect({0.22f, 0.22f}, {0.78f, 0.78f}, 0.04f, Color::hex(0x3FA488));
        const Vec2 magnets[3] = {{0.36f, 0.64f}, {0.64f, 0.64f}, {0.5f, 0.38f}};
        for (int i = 0; i < 3; ++i) {
            c.circle(magnets[i], 0.085f, i == 1 ? Color::hex(0x3F7FE8) : Color::hex(0xE84A5F));
            c.circle(magnets[i], 0.045f, Color::hex(0xDDE3EA));
        }
        c.circle({0.33f, 0.34f}, 0.07f, Color::hex(0xE4E9F0));
        c.circle({0.31f, 0.36f}, 0.025f, Color::white());
    });
}

} // namespace fb::tilt
