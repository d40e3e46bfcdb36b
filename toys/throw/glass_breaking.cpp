/*
 * Runs a game of throwing balls at glasses on a table: a tap throws a ball, and clearing the set
 * or spending the last ball brings a clean-up and a new set. RandomBallsActive holds the state of
 * the round and is reached through _instance; the contact components on the balls and the floor
 * report to it through count(). Both ways of ending a round start DeleteRecentGlass first and
 * Updater second, and these sequences overlap and share Glass, Glasses, Stop and Shater. The
 * builder registers the glass sets and the ball as templates, which the manager spawns during
 * play.
 */
#include "toys/throw/glass_breaking.h"

#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "toys/fracture/triangle_explosion.h"
#include "toys/kit/stage.h"
#include "toys/pop/pop_look.h"
#include "toys/smash/smash_framing.h"
#include "toys/smash/smash_look.h"
#include "toys/throw/throw_look.h"

#include <cstdio>
#include <string>

namespace fb::throwing {

namespace {
StaticReset s_reset([] { RandomBallsActive::_instance = nullptr; });

/// Adds `n` to the manager's count; a count that clears the current set
/// starts the clean-up and a new set, both belonging to `owner`.
void count(Component& owner, int n) {
    // With no manager in the scene, contacts are simply not counted.
    RandomBallsActive* m = RandomBallsActive::_instance;
    if (!m) return;
    m->Counter += n;
    // Glass has to be tested first: with no set standing glassesToClear() is 0, and any count
    // would pass. A row of five is cleared, for example, by three ball hits and one glass on the
    // floor, 3 + 2 = 5.
    if (m->Glass && m->Counter >= m->glassesToClear()) {
        owner.startSequence(m->DeleteRecentGlass());
        owner.startSequence(m->Updater());
    }
}
} // namespace

void RandomBallsActive::onCreate() { _instance = this; }

void RandomBallsActive::onDestroy() {
    // Lets go of the pointer only if it is still this object's, so a manager that has registered
    // since is not wiped out.
    if (_instance == this) _instance = nullptr;
}

void RandomBallsActive::onStart() {
    _instance = this;
    startSequence(Updater());
    engine().input().mouseActsAsTouch = true;
    showBalls();
}

// Gives 0 both when no set stands and when the set has no NoOfGlasses, so callers must check Glass
// before they compare with it.
int RandomBallsActive::glassesToClear() const {
    SceneObject* g = Glass.get();
    NoOfGlasses* n = g ? g->get<NoOfGlasses>() : nullptr;
    return n ? n->NoOfGlass : 0;
}

void RandomBallsActive::showBalls() {
    ui::Text* t = BallsText.get();
    if (!t) return;
    std::snprintf(m_text, sizeof m_text, "%d", NoofBalls);
    if (t->text != m_text) t->text.assign(m_text);
}

// Puts up the next set. The tally restarts at once, throwing is blocked for the second before the
// glasses appear, and the effect is switched off a second after that.
Task RandomBallsActive::Updater() {
    Counter = 0;
    // k indexes the list directly, so -1 marks an empty list; the effect and the waits then still
    // run, but nothing is spawned.
    const int k = GlassTypes.empty() ? -1 : engine().random().range(0, int(GlassTypes.size()));
    if (SceneObject* s = Shater.get()) {
        // Switching off first restarts the effect even when it is still active from the last set.
        s->setActive(false);
        s->setActive(true);
    }
    Stop = true;
    co_await wait(1.0f);
    if (k >= 0 && GlassTypes[size_t(k)]) {
        Glass = &scene().spawn(*GlassTypes[size_t(k)]); // a set stands where its template puts it
        // Listed as well as kept in Glass, because the clean-up destroys what is in Glasses.
        Glasses.push_back(Glass);
    }
    Stop = false;
    co_await waitRealtime(1.0f);
    if (SceneObject* s = Shater.get()) s->setActive(false);
}

// Clears the table a second after the round ends and refills the balls. Updater, started right
// after it, also waits one second before it spawns, so this sequence has to resume first:
// otherwise Glass and Glasses would already hold the new set, and that would be destroyed with the
// old one.
Task RandomBallsActive::DeleteRecentGlass() {
    co_await wait(1.0f);
    NoofBalls = kBalls;
    showBalls();
    // The current set's shards first: a set marked for removal no longer hands out its components.
    if (SceneObject* g = Glass.get())
        if (NoOfGlasses* n = g->get<NoOfGlasses>())
            for (auto& te : n->TriangleExplosions)
                if (fracture::TriangleExplosion* e = te.get()) e->DesTroyParticles();
    for (auto& g : Glasses)
        if (SceneObject* o = g.get()) scene().destroy(*o);
    for (auto& b : balls)
        if (SceneObject* o = b.get()) scene().destroy(*o);
    // The destroyed objects' Refs are dropped here, so the next clean-up starts from empty lists.
    Glasses.clear();
    balls.clear();
    co_await wait(1.0f);
    if (SceneObject* s = Shater.get()) s->setActive(false);
    Stop = false;
}

void RandomBallsActive::onFrame() {
    Camera* cam = Camera::main(engine());
    if (!cam) return;
    Input& input = engine().input();
    const Vec2 p = input.pointerPosition();
    // Presses are ignored while a set is being put up or when no balls are left. NoofBalls is
    // therefore at least 1 when throwBall is called.
    if (cam->screenToWorldPoint({p.x, p.y, 0}).y >= Area || !input.pointerDown() || Stop || NoofBalls <= 0)
        return;
    throwBall();
    // Zero here means that this very throw spent the last ball, since a refused throw leaves the
    // number alone. The wait at the start of the clean-up gives that ball a second to hit
    // something.
    if (NoofBalls == 0) {
        startSequence(DeleteRecentGlass());
        startSequence(Updater());
    }
}

// Needs a main camera, which onFrame has checked before calling. The tap picks the starting point
// only; the ball leaves along the camera's forward direction, not along the ray through the
// finger.
void RandomBallsActive::throwBall() {
    Camera* cam = Camera::main(engine());
    const Vec2 p = engine().input().pointerPosition();
    spawnPosition = cam->screenToWorldPoint({p.x, p.y, kThrowDepth});
    // A tap that lands too high returns before the count goes down, so it costs no ball.
    if (spawnPosition.y >= kThrowCeiling) return;
    --NoofBalls;
    showBalls();
    if (!templateToInstantiate) return;
    SceneObject& ball = scene().spawn(*templateToInstantiate, spawnPosition, Quat::identity());
    balls.push_back(&ball);
    if (AudioSource* s = AS.get()) s->play();
    // The ball's mass is 1, so the impulse adds a speed equal to forceAmount.
    if (RigidBody* rb = ball.get<RigidBody>())
        rb->addForce(cam->transform().forward() * forceAmount, ForceMode::Impulse);
}

// A ball touching something that can burst splits it and counts one; the table, the floor and
// other balls have no TriangleExplosion and are passed over.
void SphereBall::onContactBegin(const Contact& contact) {
    auto* te = contact.other ? contact.other->get<fracture::TriangleExplosion>() : nullptr;
    if (!te) return;
    startSequence(te->SplitMesh(true));
    count(*this, 1);
}

// Sits on the floor. A glass that drops onto it counts two and is removed whole, without
// SplitMesh; balls that land here are left alone.
void DestroyGlasses::onContactBegin(const Contact& contact) {
    if (!contact.other || !contact.other->get<fracture::TriangleExplosion>()) return;
    count(*this, 2);
    scene().destroy(*contact.other);
}

void FloorTouch::onContactBegin(const Contact& contact) {
    // The empty check also protects the draw below, which needs at least one sound to index.
    if (!contact.other || !contact.other->compareTag("floor") || PlayFloorSound.empty()) return;
    const int i = engine().random().range(0, int(PlayFloorSound.size()));
    if (AudioSource* s = PlayFloorSound[size_t(i)].get()) s->play();
}

namespace {

constexpr float kGlassScale = 1.6f;
constexpr float kTableTop = 0.0f;
// Well beyond the throw depth, so that every ball flies at the glasses.
constexpr Vec3 kTableAt{0, kTableTop, 9.0f};
constexpr float kBallRadius = 0.28f;

struct Placed {
    Crockery kind;
    Vec3 at; // on the table, from its centre
};

/// A glass set on the table: each glass a body that bursts, listed in the set's NoOfGlasses.
void glassSet(Engine& engine, const char* name, std::vector<Placed> glasses, Ref<AudioSource> crash) {
    const MaterialPtr glass = glassMaterial(Color::hex(0xBFE9FF));
    const MaterialPtr wine = glassMaterial(Color::hex(0xFFC2E0));
    // The builder function runs at each spawn, long after this call has returned, so it captures
    // copies of the list, the materials and the sound. The two materials are shared by the sets
    // spawned from it.
    engine.resources().addTemplate({name, [glasses, glass, wine, crash](SceneObject& root) {
                                        root.transform().setPosition(kTableAt);
                                        auto& set = root.add<NoOfGlasses>();
                                        // This is the score that clears the set: the pyramid's six
                                        // glasses need six ball hits, or three falls to the floor.
                                        set.NoOfGlass = int(glasses.size());
                                        int n = 0;
                                        for (const Placed& p : glasses) {
                                            const Vec2 size = crockerySize(p.kind, kGlassScale);
                                            auto& g = kit::addPart(
                                                root.scene(), &root, "Glass" + std::to_string(n++),
                                                crockeryMesh(p.kind, kGlassScale),
                                                p.kind == Crockery::WineGlass ? wine : glass, p.at);
                                            auto& box = g.add<BoxCollider>();
                                            // size.x is half the glass's height. The box is 2 *
                                            // size.x tall and centred at size.x, so it stands on
                                            // the glass's origin, which is its base.
                                            box.size = {1.6f * size.y, 2 * size.x, 1.6f * size.y};
                                            box.center = {0, size.x, 0};
                                            auto& rb = g.add<RigidBody>();
                                            rb.mass = 0.3f;
                                            auto& te = g.add<fracture::TriangleExplosion>();
                                            te.BreakSound = crash;
                                            // DeleteRecentGlass goes through this list to remove
                                            // the shards.
                                            set.TriangleExplosions.push_back(&te);
                                        }
                                    }});
}

void glassTemplates(Engine& engine, Ref<AudioSource> crash) {
    // Full height of a tumbler, the rise from one pyramid level to the next.
    const float h = crockerySize(Crockery::Tumbler, kGlassScale).x * 2;
    std::vector<Placed> row, pyramid, wine;
    for (int i = 0; i < 5; ++i)
        row.push_back({Crockery::Tumbler, {(float(i) - 2) * 1.05f, 0, 0}});
    // Levels hold 3, 2 and 1 glasses, each centred: x is -0.98, 0, 0.98, then -0.49 and 0.49, then
    // 0. Each upper glass so stands across two below it; the extra 0.01 keeps the bottom level
    // just off the table.
    for (int level = 0; level < 3; ++level)
        for (int i = 0; i < 3 - level; ++i)
            pyramid.push_back({Crockery::Tumbler,
                               {(float(i) - 0.5f * float(2 - level)) * 0.98f, h * float(level) + 0.01f, 0}});
    for (int i = 0; i < 4; ++i)
        wine.push_back({Crockery::WineGlass, {(float(i) - 1.5f) * 1.2f, 0, 0}});
    glassSet(engine, "GlassRow", row, crash);
    glassSet(engine, "GlassPyramid", pyramid, crash);
    glassSet(engine, "WineGlasses", wine, crash);
}

void ballTemplate(Engine& engine, std::vector<Ref<AudioSource>> floorSounds) {
    const MeshPtr mesh = content::sphere(kBallRadius, 24, 12);
    const MaterialPtr mat = content::litMaterial(engine, Color::hex(0xFF7A1A), 0.85f);
    engine.resources().addTemplate({"GlassBall", [mesh, mat, floorSounds](SceneObject& root) {
                                        auto& r = root.add<MeshRenderer>();
                                        r.mesh = mesh;
                                        r.setSharedMaterial(mat);
                                        root.add<SphereCollider>().radius = kBallRadius;
                                        auto& rb = root.add<RigidBody>();
                                        rb.mass = 1;
                                        // Continuous detection keeps a fast, small ball from
                                        // passing through a glass between two physics steps.
                                        rb.collisionDetection = CollisionDetection::Continuous;
                                        root.add<SphereBall>();
                                        root.add<FloorTouch>().PlayFloorSound = floorSounds;
                                    }});
}

} // namespace

void buildGlassBreaking(Scene& scene) {
    Engine& engine = scene.engine();
    // A tall screen sees less across: the camera stands further back there.
    const bool tall = smash::portrait(engine);
    const float back = tall ? -9.5f : -4.0f;
    kit::Stage stage = makeRoom(scene, {.sky = Color::hex(0xBDE6FF),
                                        .floor = Color::hex(0x6FAF8F),
                                        .wall = Color::hex(0xFFE9D2),
                                        .camera = {0, 2.4f, back},
                                        .cameraAngles = {5, 0, 0},
                                        .fieldOfView = tall ? 50.0f : 36.0f,
                                        .floorCentre = {0, -2.5f, 10},
                                        .floorSize = {60, 1, 40},
                                        .wallAt = {0, 5, 18},
                                        .wallSize = {60, 20, 1}});
    // Falls are counted by the floor, so without an object named "Floor" only ball hits would
    // clear a set.
    if (SceneObject* floor = scene.find("Floor")) floor->add<DestroyGlasses>();

    // The table.
    const MaterialPtr wood = content::litMaterial(engine, Color::hex(0xB7773F), 0.5f);
    // The slab is 0.24 thick and centred 0.12 below kTableAt, which puts its top at kTableTop,
    // where the glasses stand.
    auto& top = kit::addPart(scene, nullptr, "Table", content::roundedBox({8, 0.24f, 2.4f}, 0.08f, 2), wood,
                             kTableAt - Vec3{0, 0.12f, 0});
    top.add<BoxCollider>().size = {8, 0.24f, 2.4f};
    // The legs reach from -0.1 to -2.1: the upper end is hidden in the table top and the lower end
    // sinks 0.1 into the floor, whose top is at -2.
    for (float x : {-3.6f, 3.6f})
        for (float z : {-0.9f, 0.9f})
            kit::addPart(scene, nullptr, "Leg", content::box({0.22f, 2, 0.22f}), wood,
                         kTableAt + Vec3{x, -1.1f, z});

    Ref<AudioSource> crash = smash::look::addGlassSound(scene.createObject("CrashSound"));
    std::vector<Ref<AudioSource>> floorSounds;
    // Three seeds give three different thuds for FloorTouch to pick from.
    for (uint32_t seed = 1; seed <= 3; ++seed)
        floorSounds.push_back(&addSource(scene, "FloorSound", synth::thud(seed), 0.7f));
    // Both calls must come before the findTemplate lookups below, which ask for these templates by
    // name.
    glassTemplates(engine, crash);
    ballTemplate(engine, floorSounds);

    auto& shater = pop::look::addConfetti(scene, kTableAt + Vec3{0, 1.5f, 0}, 3.5f);
    // Plays when its object is switched on, which Updater does for each new set.
    shater.playOnAwake = true;
    shater.object().setActive(false);

    auto& toy = scene.createObject("RandomBallsActive").add<RandomBallsActive>();
    for (const char* n : {"GlassRow", "GlassPyramid", "WineGlasses"})
        toy.GlassTypes.push_back(engine.resources().findTemplate(n));
    toy.templateToInstantiate = engine.resources().findTemplate("GlassBall");
    toy.Shater = &shater.object();
    toy.AS = &addSource(scene, "ThrowSound", synth::whoosh(0.3f, 2), 0.7f);
    if (stage.canvas) {
        // A first text only; showBalls writes the real number when the manager starts.
        toy.BallsText = &kit::counterLabel(stage.canvas->object(), "10");
        hint(stage.canvas->object(), "Tap to throw a ball at the glasses", -230);
    }
}

Image glassBreakingIcon(int size) {
    return paint::iconTile(size, Color::hex(0x9FDCFF), Color::hex(0x2F7FD0), [](paint::UnitCanvas& c) {
        // A ball flying into a glass that bursts.
        const Color glass(0.9f, 0.97f, 1.0f, 0.85f);
        c.poly({{0.2f, 0.2f}, {0.38f, 0.2f}, {0.42f, 0.58f}, {0.16f, 0.58f}}, glass);
        c.poly({{0.22f, 0.24f}, {0.36f, 0.24f}, {0.38f, 0.5f}, {0.2f, 0.5f}}, Color(0.7f, 0.88f, 1.0f, 0.8f));
        const Vec2 shards[] = {{0.62f, 0.5f}, {0.74f, 0.62f}, {0.66f, 0.72f}, {0.82f, 0.48f}, {0.58f, 0.64f}};
        for (size_t i = 0; i < std::size(shards); ++i) {
            const Vec2 q = shards[i];
            // The size cycles through 0.04, 0.052 and 0.064, so neighbouring shards differ.
            const float k = 0.04f + 0.012f * float(i % 3);
            c.poly({q + Vec2{-k, -k * 0.6f}, q + Vec2{k, -k * 0.3f}, q + Vec2{0, k}}, glass);
        }
        c.circle({0.7f, 0.3f}, 0.09f,
                 paint::Brush::radial({0.67f, 0.33f}, 0.12f, Color::hex(0xFFB070), Color::hex(0xE8600A)));
        c.line({0.5f, 0.22f}, {0.6f, 0.27f}, 0.014f, Color(1, 1, 1, 0.7f));
    });
}

} // namespace fb::throwing
