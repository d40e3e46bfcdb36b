/*
 * Runs a loop of pouring, collecting and pouring again for four colours. Each InstantiateBalls
 * keeps the list of balls it spawned; CollectItems finds the touched bin by a ray on that bin's
 * layer, sets the balls of that colour moving through their LerperPosition, then has the spawner
 * destroy and refill its list. Balls find their target through the static `_instance`, which works
 * with any of the four spawners because all hold the same marker array. The Hit flags keep a
 * colour from being collected again while its round is still running.
 */
#include "toys/throw/colour_collect.h"

#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/pictures.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "toys/kit/feedback.h"
#include "toys/smash/smash_framing.h"

#include <algorithm>
#include <string>

namespace fb::throwing {

namespace {
StaticReset s_reset([] { InstantiateBalls::_instance = nullptr; });
} // namespace

// Returns the member itself, so fill and destroy change the list in place. A number outside the
// enum falls back to yellow, as it does in hit and mask.
std::vector<Ref<SceneObject>>& InstantiateBalls::balls(int c) {
    switch (c) {
    case kGreen:
        return ballsGreen;
    case kBlue:
        return ballsBlue;
    case kRed:
        return ballsRed;
    default:
        return ballsYellow;
    }
}

// With several spawners, the last one created is `_instance`. The colour flags, Ball and noofballs
// are read here, so they must be set before this runs.
void InstantiateBalls::onCreate() {
    _instance = this;
    if (Yellow) fill(kYellow);
    if (Green) fill(kGreen);
    if (Blue) fill(kBlue);
    if (Red) fill(kRed);
}

void InstantiateBalls::onDestroy() {
    // A spawner that has been replaced as `_instance` must not clear the pointer to its successor.
    if (_instance == this) _instance = nullptr;
}

void InstantiateBalls::fill(int c) {
    if (!Ball) return;
    auto& list = balls(c);
    for (int i = 0; i < noofballs; ++i) {
        angle = engine().random().range(20, 30);
        list.push_back(&scene().spawn(*Ball, transform().position(), Quat::identity()));
    }
    // The push goes to the whole list, so balls left from an earlier fill would get it again;
    // collect empties the list first. Acceleration mode ignores the balls' mass.
    for (auto& b : list)
        if (SceneObject* o = b.get())
            if (RigidBody* rb = o->get<RigidBody>())
                rb->addForce({float(angle), float(angle), 0}, ForceMode::Acceleration);
}

void InstantiateBalls::destroy(int c) {
    auto& list = balls(c);
    // A ball may already be gone, in which case its reference gives null and is skipped.
    for (auto& b : list)
        if (SceneObject* o = b.get()) scene().destroy(*o);
    list.clear();
}

// Without an `_instance` the end marker stays as it was set. If either marker is missing the
// length is 0 and onFrame leaves the ball where it is.
void LerperPosition::onStart() {
    if (InstantiateBalls* ib = InstantiateBalls::_instance) {
        if (Yellow) endMarker = ib->EndMarker[kYellow];
        if (Green) endMarker = ib->EndMarker[kGreen];
        if (Blue) endMarker = ib->EndMarker[kBlue];
        if (Red) endMarker = ib->EndMarker[kRed];
    }
    startTime = float(engine().time().time());
    SceneObject* s = startMarker.get();
    SceneObject* e = endMarker.get();
    journeyLength = s && e ? Vec3::distance(s->transform().position(), e->transform().position()) : 0;
}

void LerperPosition::onFrame() {
    if (!Lerp) return;
    SceneObject* s = startMarker.get();
    SceneObject* e = endMarker.get();
    if (!s || !e) return;
    // The clock runs from the ball's start, not from the moment Lerp is set. With length 6 and
    // speed 1, a ball that has lain for 3 seconds gets 0.5. If startMarker is the ball itself,
    // `from` moves along with it, so each frame covers that share of what remains: 6, 3, 1.5. A
    // zero length gives 1, which avoids dividing by zero.
    const float done =
        journeyLength > 0 ? (float(engine().time().time()) - startTime) * speed / journeyLength : 1;
    const Vec3 from = s->transform().position(), to = e->transform().position();
    transform().setPosition(from + (to - from) * std::clamp(done, 0.0f, 1.0f));
}

bool& CollectItems::hit(int c) {
    switch (c) {
    case kGreen:
        return HitGreen;
    case kBlue:
        return HitBlue;
    case kRed:
        return HitRed;
    default:
        return HitYellow;
    }
}

uint32_t CollectItems::mask(int c) const {
    switch (c) {
    case kGreen:
        return MaskGreen;
    case kBlue:
        return MaskBlue;
    case kRed:
        return MaskRed;
    default:
        return MaskYellow;
    }
}

void CollectItems::onCreate() {
    m_pick.begin(engine());
    m_layers.ignore(engine(), 0, 6);
    m_layers.ignore(engine(), 0, 5);
}

void CollectItems::onStart() { kit::startFeedback(engine()); }

void CollectItems::onDestroy() { m_layers.restore(engine()); }

// This tests for a held pointer, not a fresh press, so one drag can collect several bins, and a
// finger left on a bin collects again after each refill.
void CollectItems::onFrame() {
    if (!engine().input().pointerHeld()) return;
    for (int c = 0; c < kColours; ++c) {
        // Each mask holds only its own bin's layer, so balls and other bins cannot block the ray.
        // Blue, for instance, is 1 << 18.
        if (!m_pick.under(engine(), mask(c)) || hit(c)) continue;
        if (InstantiateBalls* ib = IB[size_t(c)].get())
            for (auto& b : ib->balls(c))
                if (SceneObject* o = b.get()) {
                    if (auto* l = o->get<LerperPosition>()) l->Lerp = true;
                    // Without its collider a ball can pass through the tray floor and the other
                    // balls on its way to the bin below.
                    if (auto* col = o->get<SphereCollider>()) col->setEnabled(false);
                }
        hit(c) = true;
        if (ParticleSystem* ps = puff[size_t(c)].get()) ps->emit(40);
        kit::feedback(engine(), collectSound);
        ++collected;
        startSequence(collect(c));
    }
}

// The spawner is looked up anew after each wait, because it may have gone in the meantime. The
// flag comes down last, 0.15 + 2 = 2.15 seconds after the touch, and does so even without a
// spawner. Runs for different colours can overlap, as each works on its own list and flag.
Task CollectItems::collect(int c) {
    co_await wait(kCollectDelay);
    if (InstantiateBalls* ib = IB[size_t(c)].get()) ib->destroy(c);
    Physics3D::of(engine()).ignoreLayerCollision(0, 0, false);
    co_await wait(kRefill);
    if (InstantiateBalls* ib = IB[size_t(c)].get()) ib->fill(c);
    hit(c) = false;
}

namespace {

constexpr float kBallRadius = 0.28f;
constexpr float kTrayHalf = 3.4f, kTrayFloor = -0.8f, kTrayTop = 3.2f;
constexpr float kBinY = -2.9f;

const Color kPaint[kColours] = {Color::hex(0xFFD23F), Color::hex(0x3DDC84), Color::hex(0x2E9BFF),
                                Color::hex(0xFF4F6D)};
const char* const kNames[kColours] = {"Yellow", "Green", "Blue", "Red"};

void ballTemplate(Engine& engine, int c) {
    const MeshPtr mesh = content::sphere(kBallRadius, 24, 12);
    const MaterialPtr mat = content::litMaterial(engine, kPaint[c], 0.9f);
    engine.resources().addTemplate({std::string("Ball") + kNames[c], [mesh, mat, c](SceneObject& root) {
                                        auto& r = root.add<MeshRenderer>();
                                        r.mesh = mesh;
                                        r.setSharedMaterial(mat);
                                        root.add<SphereCollider>().radius = kBallRadius;
                                        auto& rb = root.add<RigidBody>();
                                        rb.mass = 0.1f;
                                        // The tray has no front or back, so the locked z position
                                        // is what keeps the balls in it. Of the rotations only the
                                        // one about z stays free, which lets them roll sideways.
                                        rb.constraints =
                                            lock::kPositionZ | lock::kRotationX | lock::kRotationY;
                                        auto& l = root.add<LerperPosition>();
                                        l.startMarker = &root;
                                        // Exactly one flag is true for each ball, so the order of
                                        // the tests in LerperPosition::onStart makes no difference
                                        // here.
                                        l.Yellow = c == kYellow;
                                        l.Green = c == kGreen;
                                        l.Blue = c == kBlue;
                                        l.Red = c == kRed;
                                    }});
}

// The rounded edges are only for show; the collider is a plain box of the same outer size.
void solid(Scene& scene, const char* name, Vec3 size, Vec3 at, const MaterialPtr& mat) {
    auto& o = kit::addPart(scene, nullptr, name, content::roundedBox(size, 0.06f, 2), mat, at);
    o.add<BoxCollider>().size = size;
}

// With no looping, no play on awake and a rate of 0, the system gives out nothing by itself;
// particles come from the emit call in CollectItems::onFrame.
ParticleSystem& addPuff(Scene& scene, Vec3 at, Color tint) {
    auto& o = scene.createObject("Puff");
    o.transform().setPosition(at);
    o.transform().setEulerAngles({-90, 0, 0});
    auto& ps = o.add<ParticleSystem>();
    ps.looping = false;
    ps.playOnAwake = false;
    ps.rateOverTime = 0;
    ps.startLifetime = {0.4f, 0.8f};
    ps.startSpeed = {2.0f, 5.0f};
    ps.startSize = {0.15f, 0.35f};
    ps.startColor = ColorRange::between(tint, Color::lerp(tint, Color::white(), 0.6f));
    ps.shape.type = EmitShape::Cone;
    ps.shape.angle = 30;
    ps.shape.radius = 0.6f;
    ps.gravityModifier = 0.8f;
    ps.blend = ParticleBlend::Additive;
    ps.sizeOverLifetime = {{0, 1}, {1, 0}};
    ps.maxParticles = 120;
    ps.simulationSpace = SimulationSpace::World;
    return ps;
}

} // namespace

void buildColourCollect(Scene& scene) {
    Engine& engine = scene.engine();
    kit::Stage stage = smash::frontStage(scene, Color::hex(0x2B2D5C), Color::hex(0x9A9CC8), 0.6f);
    smash::fitCamera(scene, *stage.camera, 4.8f, 5.6f, {0, 0.5f, 0});

    const MaterialPtr wood = content::litMaterial(engine, Color::hex(0xF2F2F8), 0.5f);
    // The floor is 7.1 wide and so reaches the outer faces of both walls at 3.4 + 0.15. The walls
    // start at the middle of its thickness, which leaves no gap at the corners.
    solid(scene, "TrayFloor", {2 * kTrayHalf + 0.3f, 0.3f, 1}, {0, kTrayFloor, 0}, wood);
    solid(scene, "TrayLeft", {0.3f, kTrayTop - kTrayFloor, 1},
          {-kTrayHalf, 0.5f * (kTrayTop + kTrayFloor), 0}, wood);
    solid(scene, "TrayRight", {0.3f, kTrayTop - kTrayFloor, 1},
          {kTrayHalf, 0.5f * (kTrayTop + kTrayFloor), 0}, wood);

    auto& collect = scene.createObject("CollectItems").add<CollectItems>();
    collect.collectSound = &addSource(scene, "CollectSound", synth::pop(0.7f, 6), 0.9f);
    std::array<Ref<SceneObject>, kColours> markers;
    for (int c = 0; c < kColours; ++c) {
        // Centres the four bins on 0: x is -3.375, -1.125, 1.125 and 3.375.
        const float x = (float(c) - 1.5f) * 2.25f;
        // The bin: a coloured cup whose box is the touch zone.
        auto& bin = kit::addPart(
            scene, nullptr, std::string("Bin") + kNames[c], content::roundedBox({2.0f, 1.3f, 1.2f}, 0.25f, 3),
            content::litMaterial(engine, paint::shade(kPaint[c], 0.85f), 0.7f), {x, kBinY, 0});
        // The layer must match the bit in CollectItems::mask for the same colour, or the touch
        // will not be found.
        bin.setLayer(kZoneLayer + c);
        // The touch zone is a little larger than the cup, yet at 2.1 wide with bins 2.25 apart
        // neighbouring zones stay 0.15 clear of each other.
        bin.add<BoxCollider>().size = {2.1f, 1.4f, 1.2f};
        kit::addPart(scene, &bin, "Mouth", content::cylinder(0.6f, 0.05f, 32),
                     content::litMaterial(engine, paint::shade(kPaint[c], 0.5f), 0.3f), {0, 0.1f, -0.62f},
                     {90, 0, 0});
        auto& end = scene.createObject(std::string("EndMarker") + kNames[c]);
        end.transform().setPosition({x, kBinY + 0.2f, -0.2f});
        markers[size_t(c)] = &end;
        collect.puff[size_t(c)] = &addPuff(scene, {x, kBinY + 0.6f, -0.7f}, kPaint[c]);
        // The pipe above the tray that pours this colour.
        kit::addPart(scene, nullptr, "Pipe", content::cylinder(0.42f, 1.4f, 24),
                     content::litMaterial(engine, kPaint[c], 0.6f), {x * 0.7f, 4.1f, 0});
        ballTemplate(engine, c);
    }
    // This needs a second loop because each spawner copies the whole marker array, which is
    // complete only once the first loop has ended.
    for (int c = 0; c < kColours; ++c) {
        auto& spawner = scene.createObject(std::string("InstantiateBalls") + kNames[c]);
        // The factor 0.7 matches the pipes and brings the outer spawners to x 2.36 either side,
        // inside the tray walls. At 2.9 they also sit below the wall tops at 3.2.
        spawner.transform().setPosition({(float(c) - 1.5f) * 2.25f * 0.7f, 2.9f, 0});
        auto& ib = spawner.add<InstantiateBalls>();
        ib.Ball = engine.resources().findTemplate(std::string("Ball") + kNames[c]);
        ib.EndMarker = markers;
        ib.noofballs = 8;
        ib.Yellow = c == kYellow;
        ib.Green = c == kGreen;
        ib.Blue = c == kBlue;
        ib.Red = c == kRed;
        collect.IB[size_t(c)] = &ib;
    }
    if (stage.canvas)
        hint(stage.canvas->object(), "Touch a bin to collect its colour", 60).color = Color(1, 1, 1, 0.85f);
}

Image colourCollectIcon(int size) {
    return paint::iconTile(size, Color::hex(0x6B6FD8), Color::hex(0x25285C), [](paint::UnitCanvas& c) {
        // Four bins under a heap of coloured balls.
        const uint32_t paintHex[] = {0xFFD23F, 0x3DDC84, 0x2E9BFF, 0xFF4F6D};
        for (int i = 0; i < 4; ++i)
            c.rrect({0.16f + 0.18f * float(i), 0.16f}, {0.3f + 0.18f * float(i), 0.3f}, 0.03f,
                    Color::hex(paintHex[i]));
        const Vec2 heap[] = {{0.32f, 0.5f}, {0.42f, 0.48f}, {0.52f, 0.5f},  {0.62f, 0.48f},
                             {0.7f, 0.52f}, {0.37f, 0.58f}, {0.47f, 0.57f}, {0.57f, 0.58f},
                             {0.66f, 0.6f}, {0.43f, 0.66f}, {0.53f, 0.67f}, {0.6f, 0.74f}};
        // i * 7 % 4 runs 0, 3, 2, 1 and repeats, so successive balls differ in colour and the
        // twelve share the four colours equally.
        for (size_t i = 0; i < std::size(heap); ++i)
            c.circle(heap[i], 0.05f, Color::hex(paintHex[(i * 7) % 4]));
        c.line({0.26f, 0.44f}, {0.26f, 0.7f}, 0.02f, Color(1, 1, 1, 0.8f));
        c.line({0.74f, 0.44f}, {0.74f, 0.7f}, 0.02f, Color(1, 1, 1, 0.8f));
    });
}

} // namespace fb::throwing
