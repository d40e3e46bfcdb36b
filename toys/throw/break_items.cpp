/*
 * Lets the player throw crockery at a wall and clears it away again. buildBreakItems registers one
 * template for each row of kItems and gives them to BreakItems, which spawns a random one on a
 * press and pushes it along the camera's view. From then on the thrower leaves the piece alone:
 * its own BreakOnImpact decides from contact speed whether to start the TriangleExplosion, and
 * removes the piece by a timer. Templates must be registered before they are looked up, and their
 * order matters, because BreakItems picks them by index.
 */
#include "toys/throw/break_items.h"

#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "toys/fracture/triangle_explosion.h"
#include "toys/kit/feedback.h"
#include "toys/smash/smash_look.h"

namespace fb::throwing {

void BreakItems::onStart() {
    m_layers.ignore(engine(), kItemLayer, kItemLayer);
    engine().input().mouseActsAsTouch = true;
}

void BreakItems::onDestroy() { m_layers.restore(engine()); }

void BreakItems::onFrame() {
    // A press that comes while `stop` is set is dropped, not queued.
    if (engine().input().pointerDown() && !stop) startSequence(throwItem());
}

Task BreakItems::throwItem() {
    if (SceneObject* t = Tutorial.get()) t->setActive(false);
    // -1 stands for an empty list; the a >= 0 test below then keeps Template from being indexed.
    const int a = Template.empty() ? -1 : engine().random().range(0, int(Template.size()));
    // The lock is taken before the checks, so a press that throws nothing, for example one above
    // the ceiling, still costs the full wait.
    stop = true;
    Camera* cam = Camera::main(engine());
    // The order counts: pointerAtDepth fills spawnPosition before its height is tested, and a is
    // checked before it is used as an index.
    if (cam && pointerAtDepth(engine(), kThrowDepth, spawnPosition) && spawnPosition.y < kThrowCeiling &&
        a >= 0 && Template[size_t(a)]) {
        if (AudioSource* s = As.get()) s->play();
        SceneObject& item = scene().spawn(*Template[size_t(a)], spawnPosition, Quat::identity());
        item.setActive(true);
        // The index is the position in kItems, where 2 is the plate. Reordering that list would
        // turn a different piece.
        if (a == kTurnedItem) item.transform().setRotation(Quat::euler(-90, 0, 0));
        // An impulse changes speed by force over mass: 10 / 0.5 gives 20 units a second, far above
        // the 2.5 needed to break.
        if (RigidBody* rb = item.get<RigidBody>())
            rb->addForce(cam->transform().forward() * forceAmount, ForceMode::Impulse);
        last = &item;
        ++thrown;
    }
    co_await wait(kThrowLock);
    stop = false;
}

void BreakOnImpact::onStart() { startSequence(clearAway()); }

// The whole relative speed counts, not just the part into the surface. One piece can report
// several contacts, so burst() keeps a later one from splitting it again.
void BreakOnImpact::onContactBegin(const Contact& contact) {
    if (contact.relativeVelocity.length() < kBreakSpeed) return;
    if (auto* te = get<fracture::TriangleExplosion>(); te && !te->burst()) startSequence(te->SplitMesh(true));
}

// The time runs from the start of the piece, not from its impact, so a piece that never breaks
// goes too. The shards are cleared first, while the component that clears them is still attached
// to a live object.
Task BreakOnImpact::clearAway() {
    co_await wait(kLifetime);
    if (auto* te = get<fracture::TriangleExplosion>()) te->DesTroyParticles();
    scene().destroy(object());
}

namespace {

struct ItemLook {
    const char* name;
    Crockery kind;
    Color color;
    bool glass;
    float gloss;
};

// Each name is also the template's key in findTemplate, so names must be unique. The gloss is read
// only for pieces that are not glass.
const ItemLook kItems[] = {{"Mug", Crockery::Mug, Color::hex(0xFF6F61), false, 0.8f},
                           {"Bottle", Crockery::Bottle, Color::hex(0x3DDC84), true, 0.95f},
                           {"Plate", Crockery::Plate, Color::hex(0xF4F1E8), false, 0.85f},
                           {"Vase", Crockery::Vase, Color::hex(0x4FA3FF), false, 0.9f}};

void itemTemplate(Engine& engine, const ItemLook& look, Ref<AudioSource> crash) {
    constexpr float kScale = 2.2f;
    const MeshPtr mesh = crockeryMesh(look.kind, kScale);
    const Vec2 size = crockerySize(look.kind, kScale);
    MaterialPtr mat =
        look.glass ? glassMaterial(look.color) : content::litMaterial(engine, look.color, look.gloss);
    if (!look.glass) {
        // The culling is changed on a copy, so any other holder of the material keeps its own
        // setting.
        mat = mat->clone();
        mat->cull = CullMode::Off; // the inside shows through the open top
    }
    engine.resources().addTemplate({look.name, [mesh, size, mat, crash](SceneObject& root) {
                                        root.setLayer(kItemLayer);
                                        auto& r = root.add<MeshRenderer>();
                                        r.mesh = mesh;
                                        r.setSharedMaterial(mat);
                                        auto& box = root.add<BoxCollider>();
                                        // size.x is used as half the height and size.y as the
                                        // radius. A size of {1.5, 0.5} gives a box 1 x 3 x 1
                                        // centred 1.5 up, so it stands on the object's origin.
                                        box.size = {2 * size.y, 2 * size.x, 2 * size.y};
                                        box.center = {0, size.x, 0};
                                        auto& rb = root.add<RigidBody>();
                                        rb.mass = 0.5f;
                                        // At about 20 units a second a piece could pass through a
                                        // thin obstacle between two physics steps; continuous
                                        // detection catches that.
                                        rb.collisionDetection = CollisionDetection::Continuous;
                                        auto& te = root.add<fracture::TriangleExplosion>();
                                        te.BreakSound = crash;
                                        root.add<BreakOnImpact>();
                                    }});
}

} // namespace

/// The floor lies well below the camera, so that every throw starts above it.
constexpr float kFloor = -6.5f;

void buildBreakItems(Scene& scene) {
    Engine& engine = scene.engine();
    // The floor is 1 thick and centred half a unit below kFloor, so its top lies exactly at
    // kFloor. The wall's near face is at 16.5 - 0.5 = 16.
    kit::Stage stage = makeRoom(scene, {.sky = Color::hex(0xFFE7C7),
                                        .floor = Color::hex(0xC98B5A),
                                        .wall = Color::hex(0xFFE08A),
                                        .camera = {0, 1, -5},
                                        .cameraAngles = {0, 0, 0},
                                        .fieldOfView = 52,
                                        .floorCentre = {0, kFloor - 0.5f, 5},
                                        .floorSize = {60, 1, 40},
                                        .wallAt = {0, 4, 16.5f},
                                        .wallSize = {60, 24, 1}});
    // A kitchen counter along the wall and tiles above it.
    auto& counter =
        kit::addPart(scene, nullptr, "Counter", content::box({60, 1.6f, 1.4f}),
                     content::litMaterial(engine, Color::hex(0x7FC8F8), 0.4f), {0, kFloor + 0.8f, 15.3f});
    counter.add<BoxCollider>().size = {60, 1.6f, 1.4f};
    // The counter's top is 1.6 above the floor. This board is 0.14 thick and centred at 1.67, so
    // it rests exactly on it.
    kit::addPart(scene, nullptr, "Worktop", content::box({60, 0.14f, 1.5f}),
                 content::litMaterial(engine, Color::hex(0xB07A4F), 0.5f), {0, kFloor + 1.67f, 15.28f});
    const MaterialPtr grout = content::litMaterial(engine, Color::hex(0xFFFFFF), 0.3f);
    // The strips are 0.04 deep and centred at 15.98, so their backs touch the wall face at 16. The
    // rows run from y -3.6 to 9.6.
    for (int i = 0; i < 12; ++i)
        kit::addPart(scene, nullptr, "Grout", content::box({60, 0.04f, 0.04f}), grout,
                     {0, kFloor + 2.9f + 1.2f * float(i), 15.98f});
    for (int i = -12; i <= 12; ++i)
        kit::addPart(scene, nullptr, "Grout", content::box({0.04f, 13, 0.04f}), grout,
                     {1.2f * float(i), kFloor + 9.4f, 15.98f});

    // Floorboards.
    const MaterialPtr seam = content::litMaterial(engine, Color::hex(0xA8683C), 0.2f);
    for (int i = -14; i <= 14; ++i)
        kit::addPart(scene, nullptr, "Seam", content::box({0.05f, 0.02f, 40}), seam,
                     {1.1f * float(i), kFloor + 0.01f, 5});

    Ref<AudioSource> crash = smash::look::addGlassSound(scene.createObject("CrashSound"));
    crash->spatialBlend = 0;
    std::vector<const fb::Template*> items;
    for (const ItemLook& l : kItems) {
        itemTemplate(engine, l, crash);
        items.push_back(engine.resources().findTemplate(l.name));
    }

    // The fields are filled in after the component is added, so onStart must not rely on them.
    // throwItem copes with an empty Tutorial or As.
    auto& toy = scene.createObject("BreakItems").add<BreakItems>();
    toy.Template = items;
    toy.As = &addSource(scene, "ThrowSound", synth::whoosh(0.3f, 5), 0.7f);
    if (stage.canvas)
        toy.Tutorial = &hint(stage.canvas->object(), "Tap to throw, watch it smash", -230).object();
}

Image breakItemsIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFFD3A8), Color::hex(0xE0683C), [](paint::UnitCanvas& c) {
        // A plate flying at the wall and bursting into shards.
        c.ellipse({0.36f, 0.42f}, {0.2f, 0.2f}, Color::hex(0xF4F1E8));
        c.ellipse({0.36f, 0.42f}, {0.12f, 0.12f}, Color::hex(0xDCD6C6));
        c.ring({0.36f, 0.42f}, 0.17f, 0.012f, Color::hex(0x4FA3FF));
        const Vec2 shards[] = {{0.66f, 0.7f}, {0.76f, 0.56f}, {0.7f, 0.36f}, {0.82f, 0.78f}, {0.6f, 0.82f}};
        // Sizes repeat in threes (0.045, 0.057, 0.069) while colours alternate in twos, so the
        // five shards look irregular.
        for (size_t i = 0; i < std::size(shards); ++i) {
            const Vec2 q = shards[i];
            const float k = 0.045f + 0.012f * float(i % 3);
            c.poly({q + Vec2{-k, -k * 0.5f}, q + Vec2{k, -k * 0.8f}, q + Vec2{k * 0.2f, k}},
                   i % 2 ? Color::hex(0xF4F1E8) : Color::hex(0xFF6F61));
        }
        c.line({0.58f, 0.5f}, {0.66f, 0.58f}, 0.014f, Color(1, 1, 1, 0.8f));
    });
}

} // namespace fb::throwing
