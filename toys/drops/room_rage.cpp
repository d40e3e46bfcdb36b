/*
 * Builds a room with six breakable things and lets a touch smash them one at a time. Each thing is
 * a single visible mesh with a box collider and a set of inactive chunks as children. The manager
 * casts a ray from the touch and breakApart hides the shell, frees and launches the chunks, and
 * counts down `remaining`; at zero the scene reloads. A short cooldown, held in hitFlag and timer,
 * separates one break from the next, and `remaining` must match the number of things built.
 */
#include "toys/drops/room_rage.h"

#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/shapes.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/facilities/camera_shake.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "toys/drops/drops_look.h"
#include "toys/kit/stage.h"
#include "toys/smash/smash_framing.h"
#include "toys/smash/smash_look.h"

#include <string>

namespace fb::drops {

void RoomRageManager::onStart() {
    // Lets a mouse click pass through the same touch path as a finger.
    engine().input().mouseActsAsTouch = true;
    // A scratch list for breakApart. The largest thing here, the television, has 20 pieces, so
    // filling it doesn't reallocate.
    m_pieces.reserve(64);
}

// Handles the first touch and then runs the cooldown. A ray that hits nothing leaves hitFlag
// clear, so a held finger tries again on the next frame, and after a hit it can break another
// thing once the cooldown is over.
void RoomRageManager::onFrame() {
    Input& input = engine().input();
    if (!hitFlag && input.touchCount() > 0) {
        if (Camera* cam = Camera::main(engine())) {
            const Ray ray = cam->screenPointToRay(input.touch(0).position);
            RaycastHit hit;
            // Whatever this ray hits is broken, so the ignore mask has to cover the layers of
            // colliders that must survive, such as the room and the loose pieces.
            if (Physics3D::of(engine()).raycast(ray, hit, kInfinity, ~layerMaskToIgnore)) {
                hitFlag = true;
                timer = 0;
                breakApart(hit.collider->object(), ray.direction, hit.point);
            }
        }
    }
    if (!hitFlag) return;
    if (timer < thresholdTime) {
        timer += engine().time().deltaTime();
    } else {
        // Cleared after the touch test above, so the next frame is the earliest that can hit
        // again.
        hitFlag = false;
        timer = 0;
    }
}

// Turns the whole thing into loose pieces. `direction` is the ray's and pushes both shell and
// pieces away from the camera; `at` is the hit point where the dust appears. Things on the wall
// have no body, so the steps on it are skipped.
void RoomRageManager::breakApart(SceneObject& thing, Vec3 direction, Vec3 at) {
    if (auto* r = thing.get<MeshRenderer>()) r->setEnabled(false);
    Vec3 velocity;
    auto* body = thing.get<RigidBody>();
    if (body) {
        body->addForce(direction * forceMagnitude, ForceMode::Impulse);
        velocity = body->velocity();
    }
    // The pieces leave the broken shell behind and fly on by themselves.
    m_pieces.assign(thing.transform().children().begin(), thing.transform().children().end());
    Random& rng = engine().random();
    // Walks the copied list because setParent takes the piece out of the thing's own child list,
    // which would upset a loop over that list.
    for (Transform* t : m_pieces) {
        t->setParent(nullptr, true);
        t->object().setActive(true);
        if (auto* rb = t->object().get<RigidBody>()) {
            // Sideways at random, upwards, and back towards the camera. For a thing at rest hit by
            // a ray straight along +z, the 2 from the direction gives a final z speed between -1
            // and 1.5, so pieces scatter both ways.
            const Vec3 spread{rng.range(-2.0f, 2.0f), rng.range(0.5f, 3.0f), rng.range(-3.0f, -0.5f)};
            rb->setVelocity(velocity + direction * 2.0f + spread);
            rb->setAngularVelocity({rng.range(-6.0f, 6.0f), rng.range(-6.0f, 6.0f), rng.range(-6.0f, 6.0f)});
        }
    }
    // Drops the pointers, which may not outlive the pieces, but keeps the reserved memory.
    m_pieces.clear();
    // With its collider off the shell can't be hit twice, so `remaining` falls once per thing. The
    // body must then stop being simulated, as nothing would hold it up any more.
    if (auto* c = thing.get<Collider>()) c->setEnabled(false);
    if (body) body->isKinematic = true; // an empty shell stays where it broke

    if (ParticleSystem* ps = Dust.get()) {
        ps->transform().setPosition(at);
        ps->emit(40);
    }
    look::playRandom(engine(), CrashSound.get());
    if (CameraShaker* s = CS.get()) s->ShakeOnce(0.7f, 3, 0.02f, 0.3f);
    // Testing for exactly zero starts the reset once, on the last thing. The counter has to be set
    // beforehand: from 0 it would go to -1 and miss the test.
    if (--remaining == 0) startSequence(putBack());
}

Task RoomRageManager::putBack() {
    // Leaves time to watch the last pieces fly. Reloading the scene replaces any need to gather
    // pieces and repair shells one by one.
    co_await wait(kResetDelay);
    engine().scenes().reload();
}

namespace {

/// A part of a thing's look: a mesh placed in the thing, drawn in its material `slot`.
struct Part {
    MeshPtr mesh;
    Mat4 at;
    int slot = 0;
};

/// One mesh of the parts, each in the sub-mesh of its material slot.
MeshPtr assemble(const std::vector<Part>& parts) {
    // Works on copies, since one mesh can serve several parts: the television uses the same cube
    // three times with different slots.
    std::vector<content::MeshPart> placed;
    for (const Part& p : parts) {
        auto m = std::make_shared<Mesh>(*p.mesh);
        // Taken as a copy before the lists are rearranged. For slot 2, the mesh gets three
        // sub-meshes, 0 and 1 are emptied, and the triangles move to 2. Source meshes are expected
        // to keep their triangles in sub-mesh 0.
        std::vector<uint32_t> tris = m->triangles(0);
        m->setSubMeshCount(p.slot + 1);
        for (int k = 0; k < p.slot; ++k)
            m->triangles(k).clear();
        m->setTriangles(std::move(tris), p.slot);
        placed.push_back({m, p.at});
    }
    return content::combine(placed);
}

// The recipe for one breakable thing. Part slots index `colors`, so there must be a colour for the
// highest slot, and the list can't be empty because the pieces draw from it too. The thing breaks
// into nx * ny * nz pieces.
struct ThingSpec {
    const char* name;
    Vec3 at;
    std::vector<Part> parts;
    std::vector<uint32_t> colors;
    Vec3 boxCentre, boxSize; // the collider, and the block the pieces fill
    int nx, ny, nz;
    float mass; // 0: no body (hangs on the wall)
};

// Builds the intact thing and its hidden pieces under one object, the arrangement breakApart
// relies on: renderer, collider and optional body on the parent, and the pieces as its direct
// children.
SceneObject& addThing(Scene& scene, const ThingSpec& s, uint32_t seed) {
    Engine& engine = scene.engine();
    std::vector<MaterialPtr> mats;
    for (uint32_t c : s.colors)
        mats.push_back(content::litMaterial(engine, Color::hex(c), 0.55f));
    auto& thing = scene.createObject(s.name);
    thing.transform().setPosition(s.at);
    auto& r = thing.add<MeshRenderer>();
    r.mesh = assemble(s.parts);
    r.setSharedMaterials(mats);
    // One plain box stands in for the whole shape, both for the touch ray and for resting on the
    // furniture.
    auto& col = thing.add<BoxCollider>();
    col.center = s.boxCentre;
    col.size = s.boxSize;
    if (s.mass > 0) {
        auto& rb = thing.add<RigidBody>();
        rb.mass = s.mass;
        // The point lies 30% of the height below the centre. The vase's box is 1.5 tall and
        // centred at 0.75, so its centre of mass is at 0.3.
        rb.setCenterOfMass(s.boxCentre - Vec3{0, s.boxSize.y * 0.3f, 0}); // bottom-heavy: stands steady
    }
    // The pieces: chunks filling the block, each a body of its own, hidden.
    const MeshPtr chunk = engine.resources().getOrMake<Mesh>("drops/chunk", [] { return content::cube(1); });
    // A fixed seed gives a thing the same chunks every time the room is built.
    Random rng(seed);
    const Vec3 cell{s.boxSize.x / float(s.nx), s.boxSize.y / float(s.ny), s.boxSize.z / float(s.nz)};
    // The centre of the first cell: the box's lowest corner plus half a cell. The picture is 2.2
    // wide in 4 columns, so cells are 0.55 wide and the centres run from -0.825 to 0.825.
    const Vec3 origin = s.boxCentre - s.boxSize * 0.5f + cell * 0.5f;
    for (int i = 0; i < s.nx; ++i)
        for (int j = 0; j < s.ny; ++j)
            for (int k = 0; k < s.nz; ++k) {
                // Factors below 1 keep a chunk smaller than its cell, leaving slack for the random
                // tilt of up to 20 degrees.
                const Vec3 size{cell.x * rng.range(0.55f, 0.95f), cell.y * rng.range(0.55f, 0.95f),
                                cell.z * rng.range(0.6f, 0.95f)};
                const Vec3 at = origin + Vec3{cell.x * float(i), cell.y * float(j), cell.z * float(k)};
                // Each piece takes one of the thing's own materials at random, so the debris has
                // the colours of what broke.
                auto& piece = kit::addPart(
                    scene, &thing, "Piece", chunk, mats[size_t(rng.range(0, int(mats.size())))], at,
                    {rng.range(-20.0f, 20.0f), rng.range(-20.0f, 20.0f), rng.range(-20.0f, 20.0f)});
                piece.transform().setLocalScale(size); // one cube mesh for every piece: they batch
                // A layer of its own lets the touch ray be told to pass through debris.
                piece.setLayer(kPieceLayer);
                piece.add<BoxCollider>();
                auto& rb = piece.add<RigidBody>();
                rb.mass = 0.1f;
                rb.angularDrag = 0.2f;
                // Inactive pieces are neither drawn nor simulated until breakApart frees them.
                piece.setActive(false);
            }
    return thing;
}

// Places a part within its thing: scaled first, then turned, then moved.
Mat4 at(Vec3 p, Vec3 euler = {}, Vec3 scale = {1, 1, 1}) { return Mat4::trs(p, Quat::euler(euler), scale); }

} // namespace

// Sets up the camera, the fixed room and the manager, then describes the things as data and builds
// them in one loop. Sizes and positions switch on `tall`, and the things take their heights from
// floorY and `top`.
void buildRoomRage(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = smash::portrait(engine);
    const float k = tall ? 0.62f : 1.0f; // the room narrows on a tall screen
    kit::Stage stage = smash::frontStage(scene, Color::hex(0xF3D9B1), Color::hex(0xA89A8C), 3.0f);
    smash::fitCamera(scene, *stage.camera, tall ? 3.6f : 6.3f, tall ? 5.8f : 3.9f,
                     {0, tall ? 1.0f : 0.2f, 0});
    auto& shaker = stage.camera->object().add<CameraShaker>();

    auto lit = [&](uint32_t rgb, float gloss) {
        return content::litMaterial(engine, Color::hex(rgb), gloss);
    };
    // Adds a fixed part of the room. The mesh already has its real size and the object isn't
    // scaled, so the collider needs that size spelled out. Decoration passes collide = false, and
    // its size is then ignored.
    auto room = [&](const char* name, MeshPtr mesh, uint32_t rgb, Vec3 p, Vec3 size, bool collide = true) {
        auto& o = kit::addPart(scene, nullptr, name, std::move(mesh), lit(rgb, 0.3f), p);
        o.setLayer(kRoomLayer);
        if (collide) o.add<BoxCollider>().size = size;
        return &o;
    };
    const float floorY = -3.0f;
    // Centred half its thickness below floorY, so the upper face lies at floorY.
    room("Floor", content::box({30, 0.4f, 14}), 0xB5835A, {0, floorY - 0.2f, 0}, {30, 0.4f, 14});
    room("BackWall", content::box({30, 20, 0.1f}), 0xF3D9B1, {0, 6, 3.15f},
         {30, 20, 0.1f}); // behind the wall
    room("Rug", content::box({8 * k, 0.04f, 3}), 0xD9534F, {0, floorY + 0.02f, 0.2f}, {}, false);
    room("Skirting", content::box({30, 0.3f, 0.1f}), 0xFFFFFF, {0, floorY + 0.15f, 2.92f}, {}, false);
    // A window in the back wall between the picture and the clock.
    room("Window", content::box({2.2f * k, 1.9f, 0.05f}), 0xBFE8FF, {0, tall ? 4.8f : 2.0f, 2.95f}, {},
         false);
    room("WindowBar", content::box({0.08f, 1.9f, 0.06f}), 0xFFFFFF, {0, tall ? 4.8f : 2.0f, 2.9f}, {}, false);
    const float cabinetW = tall ? 4.2f : 6.0f;
    room("Cabinet", content::roundedBox({cabinetW, 1.4f, 1.6f}, 0.08f), 0x8E5B3A, {0, floorY + 0.7f, 1.9f},
         {cabinetW, 1.4f, 1.6f});
    // Each front is 0.42 of the cabinet's width and centred 0.24 from the middle, so it spans 0.03
    // to 0.45 of the width on its side. On the wide screen that leaves a gap of 0.36 between the
    // two.
    for (int d : {-1, 1})
        room("Drawer", content::box({cabinetW * 0.42f, 0.9f, 0.04f}), 0xA46E49,
             {float(d) * cabinetW * 0.24f, floorY + 0.7f, 1.08f}, {}, false);
    // The cabinet's upper face, where the television, vase and mug stand.
    const float top = floorY + 1.4f;

    auto& toy = scene.createObject("RoomRageManager").add<RoomRageManager>();
    toy.CS = &shaker;
    toy.CrashSound = smash::look::addGlassSound(scene.createObject("CrashSound"));
    toy.Dust = &look::addBurst(scene, "Dust", Color(0.92f, 0.86f, 0.78f, 0.9f),
                               Color(0.62f, 0.57f, 0.52f, 0.8f), 0.8f, false);

    // A unit cube, so the scale given to at() is the part's size directly.
    const MeshPtr box = content::cube(1);
    const float tvW = tall ? 2.8f : 3.6f, tvH = tall ? 1.8f : 2.1f;
    std::vector<ThingSpec> things;
    // The body rests on a foot 0.24 high. The screen is centred at z = -0.16, just ahead of the
    // body's front at -0.15, so it isn't hidden inside.
    things.push_back({"Television",
                      {0, top, 1.9f},
                      {{box, at({0, 0.12f, 0}, {}, {1.2f, 0.24f, 0.6f}), 0},
                       {box, at({0, 0.24f + tvH * 0.5f, 0}, {}, {tvW, tvH, 0.3f}), 0},
                       {box, at({0, 0.24f + tvH * 0.5f, -0.16f}, {}, {tvW - 0.3f, tvH - 0.3f, 0.02f}), 1}},
                      {0x2D3436, 0x4FC3F7},
                      {0, 0.12f + tvH * 0.5f + 0.06f, 0},
                      {tvW, tvH + 0.24f, 0.6f},
                      5,
                      4,
                      1,
                      6});
    // Points are radius and height: a base of 0.35, a belly of 0.5, a neck of 0.3 and a lip of
    // 0.38 at the top, spun into a solid by lathe.
    const content::Profile vase = content::smoothProfile(
        0, std::vector<Vec2>{{0.35f, 0.0f}, {0.5f, 0.35f}, {0.3f, 0.9f}, {0.38f, 1.2f}}, 1.2f, 6);
    // Puts the vase and mug 0.7 in from the cabinet's ends, 2.3 from the middle on a wide screen.
    const float side = cabinetW * 0.5f - 0.7f;
    // Slot 1 is the stems, 2 and 3 the flower heads. The second stem tilts 18 degrees, and its
    // head is shifted to 0.26 to sit on the leaning tip.
    things.push_back({"Vase",
                      {-side, top, 1.7f},
                      {{content::lathe(vase, 24), at({}), 0},
                       {content::cylinder(0.03f, 0.6f, 6), at({0, 1.4f, 0}), 1},
                       {content::sphere(0.18f, 12, 8), at({0, 1.72f, 0}), 2},
                       {content::cylinder(0.03f, 0.5f, 6), at({0.15f, 1.35f, 0}, {0, 0, -18}), 1},
                       {content::sphere(0.15f, 12, 8), at({0.26f, 1.6f, 0}), 3}},
                      {0x3F7FBF, 0x3FAE5A, 0xFF6FB1, 0xFFD84D},
                      {0, 0.75f, 0},
                      {0.9f, 1.5f, 0.9f},
                      2,
                      3,
                      2,
                      2});
    // The handle is a ring turned 90 degrees about x to stand upright, and the collider is moved
    // 0.05 towards it.
    things.push_back({"Mug",
                      {side, top, 1.6f},
                      {{content::cylinder(0.36f, 0.75f, 24), at({0, 0.375f, 0}), 0},
                       {content::torus(0.2f, 0.06f, 16, 8), at({0.42f, 0.4f, 0}, {90, 0, 0}), 0},
                       {content::cylinder(0.31f, 0.02f, 20), at({0, 0.74f, 0}), 1}},
                      {0xFFFFFF, 0x6D4C41},
                      {0.05f, 0.375f, 0},
                      {0.9f, 0.75f, 0.72f},
                      2,
                      2,
                      2,
                      1.5f});
    // The lamp stands on the floor beside the cabinet. On a tall screen its box reaches in to 2.8
    // - 0.65 = 2.15, just clear of the cabinet's end at 2.1.
    const float lampX = tall ? -2.8f : 4.9f;
    things.push_back({"Lamp",
                      {lampX, floorY, 1.4f},
                      {{content::cylinder(0.5f, 0.08f, 24), at({0, 0.04f, 0}), 0},
                       {content::cylinder(0.05f, 3.2f, 10), at({0, 1.6f, 0}), 0},
                       {content::cone(0.75f, 0.9f, 28, false), at({0, 3.5f, 0}), 1}},
                      {0x4A4A4A, 0xFFE9A8},
                      {0, 1.9f, 0},
                      {1.3f, 3.9f, 1.3f},
                      2,
                      5,
                      1,
                      3});
    const float wallY = tall ? 2.7f : 1.6f, wallZ = 2.85f;
    // Mass 0 leaves out the body, so the picture hangs where it is placed. Flattened spheres serve
    // as hill and sun, reaching a little in front of the canvas.
    things.push_back({"Picture",
                      {-(tall ? 1.9f : 3.7f), wallY, wallZ},
                      {{box, at({}, {}, {2.2f, 1.6f, 0.12f}), 0},
                       {box, at({0, 0, -0.07f}, {}, {1.9f, 1.3f, 0.02f}), 1},
                       {content::sphere(0.45f, 16, 8), at({0, -0.42f, -0.06f}, {}, {2.0f, 0.6f, 0.1f}), 2},
                       {content::sphere(0.16f, 12, 8), at({-0.55f, 0.35f, -0.09f}, {}, {1, 1, 0.2f}), 3}},
                      {0xC8963E, 0x8FD3FF, 0x5DBB63, 0xFFE066},
                      {},
                      {2.2f, 1.6f, 0.2f},
                      4,
                      3,
                      1,
                      0});
    // Layers step towards the camera: case front at -0.08, dial to -0.10, hands to -0.12. One hand
    // points up and the other is turned 90 degrees to lie to the side.
    things.push_back({"Clock",
                      {tall ? 1.9f : 3.4f, wallY + 0.3f, wallZ},
                      {{content::cylinder(0.75f, 0.16f, 32), at({}, {90, 0, 0}), 0},
                       {content::cylinder(0.66f, 0.02f, 32), at({0, 0, -0.09f}, {90, 0, 0}), 1},
                       {box, at({0, 0.22f, -0.11f}, {}, {0.06f, 0.46f, 0.02f}), 2},
                       {box, at({0.15f, 0, -0.11f}, {0, 0, 90}, {0.05f, 0.32f, 0.02f}), 2}},
                      {0xE74C3C, 0xFFFFFF, 0x2D3436},
                      {},
                      {1.5f, 1.5f, 0.2f},
                      3,
                      3,
                      1,
                      0});
    // A different seed for each thing, so their chunks don't share one pattern.
    uint32_t seed = 1;
    for (const ThingSpec& s : things)
        addThing(scene, s, seed++);
    // Counts exactly the things built above, so adding one to the list is enough to include it in
    // the reset.
    toy.remaining = int(things.size());
}

Image roomRageIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFF9F68), Color::hex(0xC0392B), [](paint::UnitCanvas& c) {
        c.rrect({0.12f, 0.12f}, {0.88f, 0.3f}, 0.03f, Color::hex(0x8E5B3A));  // cabinet
        c.rrect({0.26f, 0.32f}, {0.74f, 0.68f}, 0.03f, Color::hex(0x2D3436)); // television
        // The screen is two separate shapes, leaving a dark gap that the white crack runs along.
        c.poly({{0.3f, 0.36f}, {0.46f, 0.36f}, {0.52f, 0.5f}, {0.42f, 0.64f}, {0.3f, 0.64f}},
               Color::hex(0x4FC3F7));
        c.poly({{0.56f, 0.36f}, {0.7f, 0.36f}, {0.7f, 0.64f}, {0.6f, 0.64f}, {0.54f, 0.52f}},
               Color::hex(0x4FC3F7));
        // The crack and the flying bits.
        c.polyline({{0.5f, 0.68f}, {0.46f, 0.56f}, {0.54f, 0.48f}, {0.5f, 0.32f}}, 0.015f, Color::white());
        const Vec2 bits[] = {{0.2f, 0.76f}, {0.8f, 0.8f}, {0.66f, 0.88f}, {0.32f, 0.86f}, {0.86f, 0.62f}};
        for (size_t i = 0; i < std::size(bits); ++i) {
            const Vec2 p = bits[i];
            // Sizes cycle through 0.03, 0.04 and 0.05, and each bit is turned 30 degrees further
            // than the last. Corners at 0, 130 and 250 degrees make the triangles slightly uneven,
            // like splinters.
            const float r = 0.03f + 0.01f * float(i % 3);
            c.poly({p + paint::rotated({r, 0}, 30.0f * float(i)),
                    p + paint::rotated({r, 0}, 30.0f * float(i) + 130),
                    p + paint::rotated({r, 0}, 30.0f * float(i) + 250)},
                   i % 2 ? Color::hex(0x4FC3F7) : Color::hex(0xFFE066));
        }
    });
}

} // namespace fb::drops
