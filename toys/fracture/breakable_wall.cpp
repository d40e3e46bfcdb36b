/*
 * A wall that starts as one box and is cut into Voronoi shards, which blasts under the held
 * pointer knock loose. BreakableWall builds the shards as kinematic bodies; Shoot::Explode makes
 * those within its radius dynamic, pushes them and gives each a DestroyIn timer. WallRefill counts
 * the shards that are still kinematic and reloads the scene some time after few enough are left.
 * The kinematic flag is thus the shared sign of a standing shard. The rest builds the scene around
 * the wall, in a tall or a wide layout, and draws its icon.
 */
#include "toys/fracture/breakable_wall.h"

#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/facilities/camera_shake.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_system.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/smash/smash_framing.h"
#include "toys/smash/smash_look.h"

#include <algorithm>
#include <cmath>

namespace fb::fracture {

MeshPtr shardMesh(const voronoi::Polygon& p, float depth) {
    auto m = std::make_shared<Mesh>();
    m->name = "Shard";
    const int n = int(p.size());
    // Fewer than three corners enclose no area: the caller gets an empty mesh, not a null one.
    if (n < 3) return m;
    const float front = -depth * 0.5f, back = depth * 0.5f;
    const Vec2 mid = voronoi::centroid(p);
    // Each corner is stored three times, because a vertex holds a single normal and uv and the
    // faces need different ones.
    m->positions.resize(size_t(3 * n));
    m->normals.resize(size_t(3 * n));
    m->uvs.resize(size_t(3 * n));
    for (int k = 0; k < n; ++k) {
        const size_t a = size_t(k), b = size_t(n + k), c = size_t(2 * n + k);
        m->positions[a] = {p[a].x, p[a].y, back};
        m->positions[b] = {p[a].x, p[a].y, front};
        m->positions[c] = {p[a].x, p[a].y, front};
        m->uvs[a] = {-1, -1};
        // The front takes its uvs from the cell's place in the wall, so neighbouring shards agree
        // along a shared edge and the pattern runs on across the cracks.
        m->uvs[b] = p[a];
        m->uvs[c] = {-1, -1};
        // Side normals point from the centroid through the corner, so they face outwards for a
        // convex cell.
        m->normals[a] = Vec3(p[a] - mid, 0).normalized();
        m->normals[b] = {0, 0, -1};
        m->normals[c] = {0, 0, 1};
    }
    std::vector<uint32_t> t;
    // Two caps of n - 2 triangles and n sides of two triangles make 6(n - 2) + 6n indices. A
    // six-sided cell needs 24 + 36 = 60.
    t.reserve(size_t(12 * n - 12));
    const auto A = [](int k) { return uint32_t(k); };
    const auto B = [n](int k) { return uint32_t(n + k); };
    const auto C = [n](int k) { return uint32_t(2 * n + k); };
    // A fan from corner 0, which fills the outline properly only because Voronoi cells are convex.
    // Four corners give the front triangles 2 1 0 and 3 2 0.
    for (int j = 0; j + 2 < n; ++j)
        t.insert(t.end(), {B(j + 2), B(j + 1), B(0), C(0), C(j + 1), C(j + 2)});
    for (int k = 0; k < n; ++k) {
        // The modulo joins the last corner to the first and closes the side.
        const int k1 = (k + 1) % n;
        t.insert(t.end(), {A(k), B(k), B(k1), A(k), B(k1), A(k1)});
    }
    m->setTriangles(std::move(t));
    m->recalculateBounds();
    return m;
}

// ---------------------------------------------------------------- BreakableWall

void BreakableWall::onStart() {
    // The local scale is the wall's size in units and must be read before the loop below resets
    // it. A scale of 10 by 5.4 gives a rectangle from -5, -2.7 to 5, 2.7, centred on the wall's
    // origin.
    const Vec3 s = transform().localScale();
    const Rect rect(-s.x / 2, -s.y / 2, s.x, s.y);
    Random& rng = engine().random();
    std::vector<Vec2> points;
    // A negative count cast to size_t would ask for an enormous reserve.
    points.reserve(size_t(std::max(0, NumberOfPoints)));
    for (int i = 0; i < NumberOfPoints; ++i) {
        const float x = rng.range(-s.x / 2, s.x / 2);
        points.push_back({x, rng.range(-s.y / 2, s.y / 2)});
    }
    const voronoi::Diagram d = voronoi::build(points, rect, 1, &log());
    // Leaving here keeps the wall as a plain box, since its scale and renderer are changed only
    // once a shard exists. The shards list stays empty, and WallRefill then does nothing.
    if (!ShardTemplate) {
        log().error("BreakableWall on '", object().name(), "': no shard template");
        return;
    }
    shards.reserve(d.regions.size());
    for (const voronoi::Polygon& cell : d.regions) {
        if (cell.empty()) continue;
        // The cell is already in wall units and the depth is the wall's thickness, so the shard
        // needs no scale of its own.
        const MeshPtr mesh = shardMesh(cell, s.z);
        SceneObject& shard = scene().spawn(ShardTemplate);
        shard.transform().setParent(&transform(), false);
        shard.transform().setLocalPosition({});
        shard.transform().setLocalRotation({});
        shard.transform().setLocalScale({1, 1, 1});
        if (auto* c = shard.get<MeshCollider>()) c->mesh = mesh;
        if (auto* r = shard.getInChildren<MeshRenderer>()) r->mesh = mesh;
        // Every shard's origin is the wall's centre: its body turns about the cell instead.
        if (auto* rb = shard.get<RigidBody>()) rb->setCenterOfMass(Vec3(voronoi::centroid(cell), 0));
        shards.push_back(&shard);
        // The shards inherit this scale, so it has to be 1: left at 10 by 5.4 it would stretch
        // them a second time. Hiding the box shows the shards in its place. Repeating both for
        // each shard changes nothing more.
        transform().setLocalScale({1, 1, 1});
        if (auto* r = get<MeshRenderer>()) r->setEnabled(false);
    }
}

// ---------------------------------------------------------------- DestroyIn

double DestroyIn::draw(float time) {
    // Window is the full spread, centred on the given time. With a time of 3 and a Window of 1, a
    // random value of 0 gives 2.5 s from now and a value of 1 gives 3.5 s, so shards freed
    // together need not vanish together.
    return engine().time().time() + double(time + Window * (engine().random().value() - 0.5f));
}

void DestroyIn::onStart() {
    const double d = draw(Time);
    // A negative deadline means none is set yet; one that is already set can only come sooner.
    m_deadline = m_deadline < 0 ? d : std::min(m_deadline, d);
}

// Another blast may shorten a shard's life but never extend it. With a deadline at 12, a call at
// 10 that draws 15 leaves 12 in place, so a shard pushed again and again still goes.
void DestroyIn::again(float time) {
    if (m_deadline < 0) { // not started yet: its own timer comes at onStart
        Time = std::min(Time, time);
        return;
    }
    m_deadline = std::min(m_deadline, draw(time));
}

void DestroyIn::onFrame() {
    // The destroyed test avoids asking twice for an object that is already marked.
    if (m_deadline >= 0 && engine().time().time() >= m_deadline && !object().destroyed())
        scene().destroy(object());
}

// ---------------------------------------------------------------- Shoot

void Shoot::onStart() {
    cam = Camera::main(engine());
    engine().input().mouseActsAsTouch = true;
    kit::startFeedback(engine());
    // The list is kept between blasts, so a held pointer need not allocate a new one each frame.
    m_hits.reserve(256);
}

void Shoot::onFrame() {
    Camera* c = cam.get();
    Input& input = engine().input();
    if (!c || !input.pointerHeld() || ui::UiSystem::of(engine()).pointerOverUi()) return;
    const Vec2 p = input.pointerPosition();
    // The blast centre is the point under the pointer at a fixed depth, whatever stands there.
    const Vec3 E = c->screenToWorldPoint({p.x, p.y, kDepth});
    RaycastHit hit;
    const Vec3 from = c->transform().position(), along = c->transform().forward();
    // This ray follows the camera's centre line rather than the pointer. It only decides whether
    // there is a blast at all; the hit point is not used.
    if (!Physics3D::of(engine()).raycast(Ray{from, along}, hit, kRange, HitLayers)) return;
    Explode(E);
}

// Returns how many standing shards this blast freed. Loose ones inside the radius are pushed again
// but not counted, and a body met through two colliders counts once, because its flag is already
// cleared the second time.
int Shoot::Explode(Vec3 E) {
    Physics3D::of(engine()).overlapSphere(E, ExplosionRadius, m_hits, ShardLayers);
    int freed = 0;
    for (Collider* col : m_hits) {
        RigidBody* rb = col->attachedRigidBody();
        if (!rb) continue; // a shard without a body cannot fly
        if (rb->isKinematic) ++freed;
        // Must come before the force, as a kinematic body does not respond to forces.
        rb->isKinematic = false;
        rb->addExplosionForce(ExplosionForce, E, ExplosionRadius, 0, ForceMode::Force);
        SceneObject& o = rb->object();
        // A shard keeps a single timer: a later blast goes through again, which can only bring the
        // end forward.
        if (auto* timer = o.get<DestroyIn>())
            timer->again(kShardLife);
        else
            o.add<DestroyIn>().Time = kShardLife;
    }
    blown += freed;
    const double now = engine().time().time();
    // A held pointer blasts every frame, so sound, debris and shake are spaced out by the gap.
    // Shards are still freed in between, without effects of their own.
    if (freed > 0 && now - m_lastFeedback >= kFeedbackGap) {
        m_lastFeedback = now;
        kit::feedback(engine(), BlastSound);
        // The burst grows with the shards freed: one gives 0.75, and from six on it stays at 2.
        debris.emit(E, Color::hex(0xB5483A), std::min(2.0f, 0.5f + 0.25f * float(freed)));
        if (CameraShaker* s = Shaker.get()) s->ShakeOnce(0.9f, 6, 0.04f, 0.35f);
    }
    return freed;
}

// ---------------------------------------------------------------- WallRefill

void WallRefill::onFrame() {
    const BreakableWall* w = wall.get();
    // An empty list means the wall has not been cut, which must not be taken for a wall that is
    // cleared.
    if (!w || w->shards.empty()) return;
    int standing = 0;
    for (const Ref<SceneObject>& s : w->shards)
        if (const SceneObject* o = s.get())
            if (const auto* rb = o->get<RigidBody>(); rb && rb->isKinematic) ++standing;
    const double now = engine().time().time();
    if (standing > kLeft) {
        m_clearedAt = -1;
        return;
    }
    // Notes the first frame on which kLeft or fewer shards stand; the wait is measured from there.
    if (m_clearedAt < 0) m_clearedAt = now;
    if (now - m_clearedAt >= kRefill) {
        // Puts the start far in the future: at time 20 the difference becomes about minus a
        // billion, so the reload is not asked for again while it is pending.
        m_clearedAt = now + 1e9; // once
        engine().scenes().reload();
    }
}

// ---------------------------------------------------------------- scene

namespace {

Image skyPicture(int w, int h) {
    Image img = paint::make(w, h);
    paint::linearGradient(img, {0, float(h)}, {0, 0}, Color::hex(0x4FA8F0), Color::hex(0xCDEBFF));
    paint::circle(img, {float(w) * 0.78f, float(h) * 0.72f}, float(h) * 0.16f,
                  Color(1.0f, 0.96f, 0.7f, 0.35f));
    paint::circle(img, {float(w) * 0.78f, float(h) * 0.72f}, float(h) * 0.1f, Color::hex(0xFFF3B0));
    const Vec2 clouds[] = {{0.2f, 0.75f}, {0.45f, 0.6f}, {0.62f, 0.85f}, {0.1f, 0.45f}, {0.88f, 0.4f}};
    for (const Vec2 c : clouds) {
        const Vec2 at{c.x * float(w), c.y * float(h)};
        const float r = float(h) * 0.06f;
        // Each cloud is four overlapping puffs with offsets in units of r. Only the one raised by
        // 0.5 gets the larger radius, which makes the crown of the cloud.
        for (const Vec2 o : {Vec2{-1.2f, 0}, Vec2{0, 0.5f}, Vec2{1.1f, 0.1f}, Vec2{0.3f, -0.2f}})
            paint::circle(img, at + o * r, r * (o.y > 0.3f ? 1.2f : 0.95f), Color(1, 1, 1, 0.92f));
    }
    return img;
}

} // namespace

void buildBreakableWall(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = smash::portrait(engine);
    const Vec3 size = tall ? Vec3{5.6f, 8.4f, 0.4f} : Vec3{10, 5.4f, 0.4f};
    constexpr float kWallZ = 0.5f;

    kit::StageOptions so;
    so.clear = Color::hex(0x8ACBFA);
    // With the wall 0.4 thick this comes to z = -kDepth, so from here blasts are centred on the
    // plane z = 0. The wall's front face is at 0.5 - 0.2 = 0.3, which puts the centre 0.3 in front
    // of it.
    so.cameraPosition = {0, 0, kWallZ - Shoot::kDepth - size.z * 0.5f - 0.3f};
    so.cameraAngles = {0, 0, 0};
    so.keyAngles = {35, -30, 0};
    so.fillAngles = {20, 160, 0};
    so.ambient = Color::hex(0x9AA6B8);
    kit::Stage stage = kit::makeStage(scene, so);
    auto& fit = scene.createObject("FitView").add<look::FitView>();
    fit.camera = stage.camera;
    // Half the wall plus a margin: the wide wall of 10 by 5.4 asks for 5.6 by 3.6.
    fit.halfWidth = size.x * 0.5f + 0.6f;
    fit.halfHeight = size.y * 0.5f + 0.9f;
    fit.distance = kWallZ - so.cameraPosition.z;
    fit.refit();
    auto& shaker = stage.camera->object().add<CameraShaker>();

    // The sky behind (what the camera's centre line hits once the middle is blown out) and the lawn.
    auto& sky = scene.createObject("Sky");
    sky.setLayer(kBackdropLayer);
    sky.transform().setPosition({0, 4, 14});
    auto& sr = sky.add<MeshRenderer>();
    sr.mesh = content::quad(64, 36);
    auto skyMat = Material::make("unlit");
    skyMat->mainTexture = paint::makeTexture(skyPicture(512, 288), "fracture/sky", TextureFilter::Linear);
    sr.setSharedMaterial(skyMat);
    sr.castShadows = false;
    sky.add<BoxCollider>().size = {64, 36, 0.1f};

    auto& lawn = scene.createObject("Lawn");
    // Half the lawn's thickness is 0.25, so its top lies level with the wall's foot: at -2.7 for
    // the wide wall.
    lawn.transform().setPosition({0, -size.y * 0.5f - 0.25f, 6});
    auto& lr = lawn.add<MeshRenderer>();
    lr.mesh = content::box({60, 0.5f, 30});
    lr.setSharedMaterial(content::litMaterial(engine, Color::hex(0x7CC45A), 0.1f));
    lawn.add<BoxCollider>().size = {60, 0.5f, 30};

    // The wall: a box of `size` until it starts, then its shards.
    auto& wall = scene.createObject("Wall");
    wall.transform().setPosition({0, 0, kWallZ});
    wall.transform().setLocalScale(size);
    auto& wr = wall.add<MeshRenderer>();
    wr.mesh = content::cube(1);
    wr.setSharedMaterial(look::brickMaterial(engine));
    auto& bw = wall.add<BreakableWall>();
    // Both layouts get shards of about the same size: 47.04 / 56 and 54 / 64 are each roughly 0.84
    // square units per point.
    bw.NumberOfPoints = tall ? 56 : 64;
    const MaterialPtr bricks = look::brickMaterial(engine);
    // Run for each shard that is spawned. The mesh is left out because BreakableWall::onStart
    // fills it in from the cell, while all shards share one material.
    bw.ShardTemplate = Template{"Shard", [bricks](SceneObject& root) {
                                    root.setLayer(kShardLayer);
                                    auto& r = root.add<MeshRenderer>();
                                    r.setSharedMaterial(bricks);
                                    root.add<MeshCollider>().convex = true;
                                    auto& rb = root.add<RigidBody>();
                                    // Holds the shard in the wall until Shoot::Explode clears it,
                                    // and marks it as standing for WallRefill.
                                    rb.isKinematic = true;
                                    rb.mass = 1;
                                }};

    auto& shoot = scene.createObject("Shoot").add<Shoot>();
    shoot.BlastSound = smash::look::addSoundBank(scene.createObject("BlastSound"), look::rubble, 4);
    shoot.Shaker = &shaker;
    shoot.debris = look::addDebris(scene);
    scene.createObject("WallRefill").add<WallRefill>().wall = &bw;
}

Image breakableWallIcon(int size) {
    return paint::iconTile(size, Color::hex(0x9ED8FF), Color::hex(0x3C8ED8), [](paint::UnitCanvas& c) {
        const Color brick = Color::hex(0xC0503A), mortar = Color::hex(0xD9D2C5);
        c.rrect({0.14f, 0.16f}, {0.86f, 0.84f}, 0.02f, mortar);
        for (int row = 0; row < 6; ++row)
            for (int b = -1; b < 4; ++b) {
                // Bricks are 0.22 wide in steps of 0.24 and odd rows shift by half a step.
                // Starting at -1 fills the left end of those rows: that brick runs from 0.03 to
                // 0.25 and is cut to 0.15. In even rows it falls wholly outside, and the hi > lo
                // test drops it.
                const float y0 = 0.17f + 0.112f * float(row),
                            x0 = 0.15f + 0.24f * float(b) + (row % 2 ? 0.12f : 0);
                const float lo = std::max(x0, 0.15f), hi = std::min(x0 + 0.22f, 0.85f);
                if (hi > lo)
                    c.rrect({lo, y0}, {hi, y0 + 0.095f}, 0.008f,
                            paint::shade(brick, 0.88f + 0.04f * float((row + b) % 3)));
            }
        // The blown-out hole, with the sky behind and shards flying.
        c.poly({{0.36f, 0.36f},
                {0.5f, 0.3f},
                {0.66f, 0.4f},
                {0.68f, 0.56f},
                {0.56f, 0.7f},
                {0.4f, 0.64f},
                {0.31f, 0.5f}},
               Color::hex(0x9ED8FF));
        const Vec2 bits[] = {{0.2f, 0.78f}, {0.78f, 0.8f}, {0.84f, 0.3f}, {0.5f, 0.88f}};
        for (const Vec2 q : bits)
            c.poly({q + Vec2{-0.05f, -0.02f}, q + Vec2{0.04f, -0.04f}, q + Vec2{0.03f, 0.05f}}, brick);
        c.circle({0.5f, 0.5f}, 0.05f, Color(1.0f, 0.95f, 0.6f, 0.85f));
    });
}

} // namespace fb::fracture
