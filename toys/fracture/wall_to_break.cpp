/*
 * Runs a tap-to-throw toy. A held pointer is ray-tested against an invisible grid of trigger
 * cells, and a hit spawns one of the projectile templates at that cell, where Launch throws it at
 * the wall. Plates, pots and eggs carry BreakMesh, and the wall's own contact handler swaps them
 * to their pre-cut pieces, which Scatter then kicks apart. The block robot has no BreakMesh and
 * comes apart through its own MeshBreak instead. Cutting meshes and making sounds happens while
 * the scene is built, so a throw only reuses shared results.
 */
#include "toys/fracture/wall_to_break.h"

#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/paint.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/facilities/mesh_slicer.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "toys/fracture/breakable_wall.h"
#include "toys/fracture/fracture_look.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/smash/smash_framing.h"
#include "toys/smash/smash_look.h"

#include <cmath>
#include <string>

namespace fb::fracture {

// ---------------------------------------------------------------- WallToBreak

void WallToBreak::onStart() {
    cam = Camera::main(engine());
    engine().input().mouseActsAsTouch = true;
    kit::startFeedback(engine());
}

void WallToBreak::onFrame() {
    Camera* c = cam.get();
    if (!c || !engine().input().pointerHeld()) return;
    RaycastHit hit;
    // The cells are trigger colliders, so the query has to ask for triggers explicitly; without
    // that the ray would pass straight through the grid.
    if (!Physics3D::of(engine()).raycast(c->screenPointToRay(engine().input().pointerPosition()), hit, kRange,
                                         mask, QueryTriggers::Collide))
        return;
    // newitem stays false while coolDown waits. The empty check must come before the random pick,
    // which would have no valid index.
    if (!newitem || Destroy_Particle.empty()) return;
    // The upper bound is exclusive, so four templates give an index from 0 to 3.
    const int a = engine().random().range(0, int(Destroy_Particle.size()));
    // The spawn point is the middle of the cell, not the point the ray hit, so throws snap to the
    // grid while the finger moves within one cell.
    scene().spawn(Destroy_Particle[size_t(a)], hit.object->transform().position(), Quat{});
    ++spawned;
    startSequence(coolDown());
}

Task WallToBreak::coolDown() {
    newitem = false;
    co_await wait(kCoolDown);
    newitem = true;
}

// ---------------------------------------------------------------- breaking

void WallToBreakObjects::onContactBegin(const Contact& contact) {
    if (!contact.other) return;
    BreakMesh* b = contact.other->get<BreakMesh>();
    if (!b) return;
    SceneObject* parts = b->BreakParts.get();
    // Read before setActive below, since afterwards it would be false for every contact. It makes
    // a projectile that touches the wall again count and sound only once.
    const bool first = parts && !parts->activeSelf();
    if (parts) parts->setActive(true);
    // Only the renderer of the whole version goes off. The projectile's body and sphere collider
    // are left as they are, so it can still bounce off the wall.
    if (MeshRenderer* r = b->MR.get()) r->setEnabled(false);
    if (first) {
        ++broken;
        kit::feedback(engine(), contact.other->get<AudioSource>());
    }
}

void BreakMesh::onEnable() {
    // As triggers the pieces overlap the wall, the worktop and each other without being pushed by
    // them, so a freshly broken set does not burst from its own overlapping boxes.
    for (const Ref<BoxCollider>& c : Items)
        if (BoxCollider* box = c.get()) box->isTrigger = true;
    // The countdown runs from enabling, not from the impact, so a projectile that never reaches
    // the wall is removed as well.
    startSequence(DestroyObjects());
}

Task BreakMesh::DestroyObjects() {
    co_await wait(kLife);
    scene().destroy(object());
}

void MeshBreak::onContactBegin(const Contact& contact) {
    // The latch comes first because a second contact would otherwise draw a new force and replay
    // the sound. Contacts with untagged things such as the worktop do not break the robot.
    if (broken || !contact.other || !contact.other->compareTag("wall")) return;
    broken = true;
    // One draw serves every piece. With f = 100 all are pushed by (100, 100, 0), up and to the
    // right; with f = -100 down and to the left. The push has no z part, so it runs parallel to
    // the wall.
    const float f = engine().random().range(-force, force);
    if (auto* rb = get<RigidBody>()) rb->useGravity = false;
    // This box wraps the assembled robot. Left enabled, it would overlap the pieces' own boxes
    // while they separate.
    if (auto* box = get<BoxCollider>()) box->setEnabled(false);
    if (AudioSource* s = BreakableAudio.get()) s->play();
    for (const Ref<SceneObject>& p : Pieces) {
        SceneObject* piece = p.get();
        // A piece that already has a body is passed over, so it neither gets a second one nor the
        // push.
        if (!piece || piece->get<RigidBody>()) continue;
        piece->add<RigidBody>().addForce({f, f, 0}, ForceMode::Force);
    }
}

void Launch::onStart() {
    if (auto* rb = get<RigidBody>()) {
        // Away from the camera through where it appeared: it lands under the finger.
        Vec3 v = velocity;
        if (const Camera* c = Camera::main(engine())) {
            const Vec3 along = (transform().position() - c->transform().position()).normalized();
            // The default velocity has a length of about 13.1, so a throw straight ahead leaves at
            // (0, 1.5, 13.1) and covers the 5 units from the cells to the wall in about 0.38 s.
            // The added y part is lift against gravity on the way.
            v = along * velocity.length() + Vec3{0, velocity.y, 0};
        }
        rb->setVelocity(v);
        Random& r = engine().random();
        rb->setAngularVelocity({r.range(-spin, spin), r.range(-spin, spin), r.range(-spin, spin)});
    }
}

// Scatter sits on the broken version, which stays inactive until the wall activates it. The flag
// hands the kick over to the next physics step and lets it happen once per enabling.
void Scatter::onEnable() { m_kick = true; }

void Scatter::onPhysicsStep() {
    if (!m_kick) return;
    m_kick = false;
    Random& r = engine().random();
    const Vec3 centre = transform().position();
    for (Transform* ch : transform().children())
        if (auto* rb = ch->object().get<RigidBody>()) {
            // The pieces all sit at their parent's origin and only their vertices are offset, so
            // their transform positions would give no outward direction. The centre of the
            // rendered bounds does.
            const Vec3 at = ch->object().get<MeshRenderer>()
                                ? ch->object().get<MeshRenderer>()->worldBounds().center
                                : ch->position();
            const Vec3 out = (at - centre).normalized();
            // The outward part is 1.5 to 3 units a second, and every piece also gets 1.5 up and
            // 2.5 back towards the camera. Even a piece kicked straight at the wall therefore
            // keeps at most 0.5 in that direction.
            rb->setVelocity(out * speed * r.range(0.6f, 1.2f) + Vec3{0, 1.5f, -2.5f});
            rb->setAngularVelocity(r.insideUnitSphere() * 8.0f);
        }
}

// ---------------------------------------------------------------- scene

namespace {

// The z of the wall's front face and of the plane of tap cells, which is also where projectiles
// start.
constexpr float kWallZ = 6, kCellZ = 1;

/// The whole mesh cut by three planes through its middle (tilted a little
/// each way) into up to eight convex pieces; the cut faces are sub-meshes 1 and up.
std::vector<MeshPtr> fragments(const MeshPtr& whole, uint32_t seed) {
    // A generator of its own makes the cuts depend on the seed alone, not on how often the
    // engine's random has been used.
    Random rng(seed);
    std::vector<MeshPtr> pieces{whole};
    // Taken from the whole mesh, not from each piece, so that all three cuts pass near the same
    // middle.
    const Vec3 centre = whole->bounds().center;
    const Vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const Vec3 axis : axes) {
        // The offset is at most 0.35 long against an axis of length 1, which tilts the plane by
        // about 20 degrees at most. All pieces share this normal, while the point on the plane
        // shifts slightly for each.
        const Vec3 n = (axis + rng.insideUnitSphere() * 0.35f).normalized();
        std::vector<MeshPtr> next;
        for (const MeshPtr& p : pieces) {
            if (auto hull = slicer::sliceMesh(*p, centre + rng.insideUnitSphere() * 0.04f, n)) {
                next.push_back(hull->upper);
                next.push_back(hull->lower);
            } else {
                // A piece for which the slicer returns no result is kept uncut. The count goes 1,
                // 2, 4, 8 when every cut succeeds and ends lower otherwise, but no part of the
                // shape is lost.
                next.push_back(p);
            }
        }
        pieces.swap(next);
    }
    return pieces;
}

struct Projectile {
    const char* name;
    MeshPtr mesh;
    Vec3 angles; // how the whole version sits
    MaterialPtr outside, inside;
    float radius;
    ClipPtr (*sound)(uint32_t);
};

Template breakable(const Projectile& p, uint32_t seed) {
    // Cut and synthesised outside the recipe below, which captures the shared pointers, so spawned
    // copies do not repeat this work.
    const std::vector<MeshPtr> pieces = fragments(p.mesh, seed);
    const ClipPtr clip = p.sound(seed);
    return Template{p.name, [p, pieces, clip](SceneObject& root) {
                        Scene& scene = root.scene();
                        auto& rb = root.add<RigidBody>();
                        rb.mass = 0.5f;
                        // Continuous detection keeps a fast projectile from passing through the
                        // wall between two physics steps.
                        rb.collisionDetection = CollisionDetection::Continuous;
                        root.add<SphereCollider>().radius = p.radius;
                        root.add<Launch>();
                        auto& sound = root.add<AudioSource>();
                        sound.clip = clip;
                        sound.playOnAwake = false;
                        auto& whole = kit::addPart(scene, &root, "Whole", p.mesh, p.outside, {}, p.angles);
                        auto& broken = scene.createObject("Broken", &root);
                        // The pieces are cut in the mesh's own space, so they need the same turn
                        // as the whole to line up with it at the swap. For the plate both are
                        // turned 90 degrees about x.
                        broken.transform().setLocalEulerAngles(p.angles);
                        auto& bm = root.add<BreakMesh>();
                        bm.MR = whole.get<MeshRenderer>();
                        bm.BreakParts = &broken;
                        for (const MeshPtr& m : pieces) {
                            auto& piece = scene.createObject("Piece", &broken);
                            auto& r = piece.add<MeshRenderer>();
                            r.mesh = m;
                            // Follows the sub-mesh order of fragments: the original surface is
                            // sub-mesh 0, and the cut faces begin at 1.
                            r.setSharedMaterials({p.outside, p.inside});
                            auto& box = piece.add<BoxCollider>();
                            box.center = m->bounds().center;
                            // A sliver can have almost no extent along one axis. Bounds of (0.4,
                            // 0.005, 0.3) become a box of (0.4, 0.02, 0.3).
                            box.size = Vec3::max(m->bounds().size(), {0.02f, 0.02f, 0.02f});
                            piece.add<RigidBody>().mass = 0.1f;
                            bm.Items.push_back(&box);
                        }
                        broken.add<Scatter>();
                        // Must start inactive: the wall takes an inactive broken version as the
                        // sign that this projectile has not broken yet.
                        broken.setActive(false);
                    }};
}

/// A little robot of coloured blocks that falls apart on the wall.
Template blockRobot(Engine& engine) {
    auto lit = [&](uint32_t rgb) { return content::litMaterial(engine, Color::hex(rgb), 0.6f); };
    struct Block {
        Vec3 at, size;
        MaterialPtr m;
        MeshPtr mesh = nullptr; // made once, shared by every robot
    };
    const MaterialPtr red = lit(0xE53935), blue = lit(0x1E88E5), yellow = lit(0xFDD835), grey = lit(0x90A4AE);
    const std::vector<Block> blocks = {
        {{0, 0.05f, 0}, {0.7f, 0.6f, 0.45f}, blue},      {{0, 0.62f, 0}, {0.45f, 0.42f, 0.4f}, yellow},
        {{-0.5f, 0.1f, 0}, {0.22f, 0.5f, 0.22f}, red},   {{0.5f, 0.1f, 0}, {0.22f, 0.5f, 0.22f}, red},
        {{-0.18f, -0.5f, 0}, {0.24f, 0.5f, 0.3f}, grey}, {{0.18f, -0.5f, 0}, {0.24f, 0.5f, 0.3f}, grey},
        {{0, 0.93f, 0}, {0.08f, 0.2f, 0.08f}, red},
    };
    std::vector<Block> made = blocks;
    for (Block& b : made)
        b.mesh = content::box(b.size);
    const ClipPtr clip = look::rubble(7);
    return Template{"BlockRobot", [made, clip](SceneObject& root) {
                        Scene& scene = root.scene();
                        auto& rb = root.add<RigidBody>();
                        rb.mass = 1;
                        rb.collisionDetection = CollisionDetection::Continuous;
                        auto& box = root.add<BoxCollider>();
                        // Spans the arms, which reach 0.5 + 0.11 = 0.61 to each side, or 1.22
                        // across. In height it runs from -0.65 to 0.95, so the feet at -0.75 and
                        // the top block at 1.03 stick out a little.
                        box.size = {1.25f, 1.6f, 0.5f};
                        box.center = {0, 0.15f, 0};
                        root.add<Launch>();
                        // Without a BreakMesh the robot has no kLife countdown, so it needs this
                        // timer of its own.
                        root.add<DestroyIn>().Time = 3.5f;
                        auto& sound = root.add<AudioSource>();
                        sound.clip = clip;
                        sound.playOnAwake = false;
                        auto& mb = root.add<MeshBreak>();
                        mb.BreakableAudio = &sound;
                        for (const Block& b : made) {
                            auto& piece = kit::addPart(scene, &root, "Block", b.mesh, b.m, b.at);
                            // The blocks have colliders but no bodies here. MeshBreak relies on
                            // that, since it only pushes pieces that it gives a body itself.
                            piece.add<BoxCollider>().size = b.size;
                            mb.Pieces.push_back(&piece);
                        }
                    }};
}

Image tiles(int size) {
    Image img = paint::make(size, size, Color::hex(0xD6DCE4));
    // At 256 pixels a cell is 64 wide and each tile is inset by about 3, so neighbours leave a
    // joint of about 6. The half joints at the image's edges add up to a full one where the
    // texture repeats.
    const float s = float(size), cell = s / 4, grout = s * 0.012f;
    Random rng(5);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Four tiles a side is an even number, so the checkerboard carries on unbroken across
            // repeats.
            const Color c = (x + y) % 2 ? Color::hex(0xF4F8FC) : Color::hex(0x9FD3E8);
            const Rect r = Rect::minMax(float(x) * cell + grout, float(y) * cell + grout,
                                        float(x + 1) * cell - grout, float(y + 1) * cell - grout);
            paint::roundedRect(img, r, grout * 2,
                               paint::Brush::linear({0, r.y + r.height}, {0, r.y}, paint::lighter(c, 0.25f),
                                                    paint::shade(c, 0.93f + 0.04f * rng.value())));
        }
    return img;
}

} // namespace

void buildWallToBreak(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = smash::portrait(engine);
    const float hw = tall ? 3.6f : 6.4f, hh = tall ? 5.6f : 3.6f;
    kit::Stage stage = smash::frontStage(scene, Color::hex(0xE9E2D8), Color::hex(0x9C9AAE), kWallZ + 8);
    smash::fitCamera(scene, *stage.camera, hw, hh, {0, 0, kWallZ});

    // The tiled wall, tagged "wall", which breaks what hits it.
    auto& wall = scene.createObject("KitchenWall");
    wall.setTag("wall");
    // Half the wall's thickness is added so that its front face lies exactly at kWallZ.
    wall.transform().setPosition({0, 0, kWallZ + 0.25f});
    auto& wr = wall.add<MeshRenderer>();
    wr.mesh = content::box({40, 30, 0.5f});
    // The texture and tiling go on a clone, which leaves the material returned by litMaterial
    // unchanged.
    MaterialPtr tileMat = content::litMaterial(engine, Color::white(), 0.75f)->clone();
    tileMat->mainTexture =
        paint::makeTexture(tiles(256), "fracture/tiles", TextureFilter::Mipmap, TextureWrap::Repeat);
    // One repeat covers 3.2 units and holds four tiles, so a tile is 0.8 units square, the same as
    // a tap cell. The wall takes 12.5 repeats across and 9.375 up.
    tileMat->textureScale = {40.0f / 3.2f, 30.0f / 3.2f};
    wr.setSharedMaterial(tileMat);
    wall.add<BoxCollider>().size = {40, 30, 0.5f};
    wall.add<WallToBreakObjects>();

    // The worktop below the wall: what bounces off lands here (pieces fall through it).
    auto& top = scene.createObject("Worktop");
    // The top face ends up at -hh + 1, one unit above the lower edge of the framed area. In depth
    // it runs from -2.3 to 6.3, slightly past the wall's face, so no gap opens between them.
    top.transform().setPosition({0, -hh + 0.65f, kWallZ - 4}); // its top a strip along the screen's foot
    auto& tr = top.add<MeshRenderer>();
    tr.mesh = content::box({40, 0.7f, 8.6f});
    tr.setSharedMaterial(content::litMaterial(engine, Color::hex(0x8D6E63), 0.3f));
    top.add<BoxCollider>().size = {40, 0.7f, 8.6f};

    // Tap cells: a grid of trigger boxes between the camera and the wall.
    constexpr float kCell = 0.8f;
    auto& cells = scene.createObject("Cells");
    // The two extra cells give a margin of one on each side. In landscape 12.8 / 0.8 = 16 becomes
    // 18 columns, centred from -6.8 to 6.8, so the grid reaches 7.2 where the framed half width is
    // 6.4.
    const int nx = int(std::ceil(hw * 2 / kCell)) + 2, ny = int(std::ceil(hh * 2 / kCell)) + 2;
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            auto& c = scene.createObject("Cell", &cells);
            // Has to match the layer bit in WallToBreak::mask, or the pointer's ray finds no
            // cells.
            c.setLayer(kCellLayer);
            // The spot ahead of the finger: the camera's ray through it hits the cell's middle.
            const Vec3 onWall{(float(x) - 0.5f * float(nx - 1)) * kCell,
                              (float(y) - 0.5f * float(ny - 1)) * kCell, kCellZ};
            c.transform().setPosition(onWall);
            auto& box = c.add<BoxCollider>();
            box.size = {kCell, kCell, 0.2f};
            // Projectiles start inside a cell, so a solid box would block or push them.
            box.isTrigger = true;
        }

    auto lit = [&](uint32_t rgb, float gloss) {
        return content::litMaterial(engine, Color::hex(rgb), gloss);
    };
    const Vec2 potProfile[] = {{0.22f, 0.0f}, {0.34f, 0.25f}, {0.36f, 0.5f}, {0.3f, 0.62f}};
    const Projectile kinds[] = {
        {"Plate",
         content::cylinder(0.55f, 0.06f, 28),
         {90, 0, 0},
         lit(0xFAFAFA, 0.95f),
         lit(0xE8E2D6, 0.3f),
         0.5f,
         smash::look::glassCrash},
        {"Pot",
         content::lathe(content::smoothProfile(0, potProfile, 0.66f, 4), 20),
         {0, 0, 0},
         lit(0xC8643B, 0.25f),
         lit(0x8E4226, 0.1f),
         0.4f,
         look::crunch},
        {"Egg",
         content::sphere(0.3f, 16, 10),
         {0, 0, 0},
         lit(0xFFF3E0, 0.7f),
         lit(0xFFC107, 0.8f),
         0.3f,
         smash::look::squelch},
    };
    auto& toy = scene.createObject("WallToBreak").add<WallToBreak>();
    uint32_t seed = 1;
    for (const Projectile& p : kinds)
        toy.Destroy_Particle.push_back(breakable(p, seed++));
    toy.Destroy_Particle.push_back(blockRobot(engine));
}

// Drawn in coordinates from 0 to 1, so the picture scales with size. The tiles are 0.16 wide at a
// spacing of 0.18 and fill 0.15 to 0.85.
Image wallToBreakIcon(int size) {
    return paint::iconTile(size, Color::hex(0xB3E5FC), Color::hex(0x4FA3D1), [](paint::UnitCanvas& c) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                c.rrect({0.15f + 0.18f * float(x), 0.15f + 0.18f * float(y)},
                        {0.31f + 0.18f * float(x), 0.31f + 0.18f * float(y)}, 0.02f,
                        (x + y) % 2 ? Color::hex(0xF4F8FC) : Color::hex(0x9FD3E8));
        // A plate smashing on the tiles.
        const Vec2 p{0.52f, 0.52f};
        const Color white = Color::hex(0xFFFFFF), rim = Color::hex(0x3F7FD9);
        for (int k = 0; k < 5; ++k) {
            // Five wedges of 60 degrees start every 72, which leaves gaps of 12. Each is moved
            // 0.05 along its own middle: the second runs from 82 to 142 and shifts towards 112.
            const float a0 = float(k) * 72 + 10, a1 = a0 + 60;
            const Vec2 off = paint::rotated({0.05f, 0}, a0 + 30);
            c.poly(
                {p + off, p + off + paint::rotated({0.2f, 0}, a0), p + off + paint::rotated({0.2f, 0}, a1)},
                white);
            c.line(p + off + paint::rotated({0.19f, 0}, a0), p + off + paint::rotated({0.19f, 0}, a1), 0.02f,
                   rim);
        }
        c.circle({0.24f, 0.78f}, 0.03f, white);
        c.circle({0.82f, 0.26f}, 0.025f, white);
    });
}

} // namespace fb::fracture
