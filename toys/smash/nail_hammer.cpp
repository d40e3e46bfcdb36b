/*
 * Lets taps drive nails into a board and brings in a board picked at random once all its nails are
 * in. A tap is tested against the wall, which swings the hammer and throws dust, and then against
 * the nails, which leads to hitNail(). Thoko counts the hits on one nail, while TotalNofNails
 * counts the finished nails of the current board; when that reaches NailsLenght, changeBoard()
 * takes over and holds off taps through Stop. Boards are built once and reused: switching one on
 * runs NoOfNails::onEnable(), which undoes what the hits did to its nails.
 */
#include "toys/smash/nail_hammer.h"

#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/facilities/camera_shake.h"
#include "engine/fx/particle_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/smash/smash_framing.h"
#include "toys/smash/smash_look.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace fb::smash {

namespace {

/// The nail head carries the nail's look (sticking out or driven in).
void dressNail(SceneObject& nail, const MaterialPtr& look) {
    // Without a material the nail keeps its present look. The child must be named "Head", as
    // buildNailHammer() names it.
    if (!look) return;
    if (SceneObject* head = nail.find("Head"))
        if (auto* r = head->get<MeshRenderer>()) r->setSharedMaterial(look);
}

/// A hammer on a steel nail: a bright clang of inharmonic partials over a
/// short click. Deterministic in `seed`.
ClipPtr clank(uint32_t seed) {
    const float sr = float(kAudioSampleRate);
    const int n = int(0.45f * sr);
    std::vector<float> s(size_t(n), 0.0f);
    // The unsigned product may wrap, which is well defined, so a seed gives the same sound each
    // time.
    Random rng(seed * 2654435761u + 17u);
    const float f = rng.range(1250.0f, 1450.0f);
    constexpr float ratios[] = {1.0f, 2.76f, 5.40f, 8.93f};
    constexpr float decay[] = {0.16f, 0.09f, 0.05f, 0.03f};
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / sr;
        float v = 0;
        // Higher partials are weaker and die sooner: the first falls to about 37% in 0.16 s, the
        // fourth starts at a quarter of its strength and does so in 0.03 s.
        for (int k = 0; k < 4; ++k)
            v += std::sin(6.2831853f * f * ratios[k] * t) * std::exp(-t / decay[k]) / float(k + 1);
        // Noise that fades within a few milliseconds makes the click at the start.
        v += rng.range(-1.0f, 1.0f) * std::exp(-t / 0.004f);
        s[size_t(i)] = v;
    }
    // The peak is measured first so that the loudest sample can be brought to 0.8. A silent buffer
    // gets a factor of 0 in place of a division by zero.
    float top = 0;
    for (float v : s)
        top = std::max(top, std::abs(v));
    // The last 30 ms ramp down in a straight line to exactly 0 at the final sample, so the clip
    // does not end with a click.
    const int out = int(0.03f * sr);
    for (int i = 0; i < n; ++i)
        s[size_t(i)] *= (top > 0 ? 0.8f / top : 0) * std::min(1.0f, float(n - 1 - i) / float(out));
    return AudioClip::make("clank", 1, std::move(s));
}

ClipPtr knock(uint32_t seed) { return synth::thud(seed); }

} // namespace

// Called by NoOfNails::onEnable() for each nail. `Position` is local to the board and must hold
// the fresh nail's place, because hitNail() moves the nail itself.
void ResetNailPosition::OnEnabler() {
    Thoko = 0;
    transform().setLocalPosition(Position);
}

// Reverses hitNail() step by step: the collider goes back on, the hit count and depth are reset,
// and the head gets its fresh look. A nail is reached through its collider, so one missing from BX
// would stay driven in.
void NoOfNails::onEnable() {
    for (Ref<BoxCollider>& bx : BX) {
        BoxCollider* c = bx.get();
        if (!c) continue;
        c->setEnabled(true);
        if (auto* reset = c->object().get<ResetNailPosition>()) reset->OnEnabler();
        dressNail(c->object(), kilniklahowa);
    }
}

void HammerSwing::Play(std::string_view state) {
    if (state != "hammerN") {
        log().error("HammerSwing: no state '", state, "'");
        return;
    }
    // Starts the swing from the top even if one is still under way.
    m_t = 0;
}

void HammerSwing::onFrame() {
    if (m_t < kTime) m_t = std::min(kTime, m_t + engine().time().deltaTime());
    // Down fast for the first third, back up slowly for the rest.
    const float u = m_t / kTime, down = u < 0.3f ? u / 0.3f : 1 - (u - 0.3f) / 0.7f;
    transform().setLocalEulerAngles({kRest * (1 - down), 0, 0});
}

// Gives null for an index outside the list, so callers have to check.
NoOfNails* NailHammer::board() const {
    return random >= 0 && random < int(NailType.size()) ? NailType[size_t(random)].get() : nullptr;
}

void NailHammer::activate(int index) {
    // Stored first, because board() looks the board up through it.
    random = index;
    if (NoOfNails* b = board()) b->object().setActive(true);
}

void NailHammer::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
    NailCounter = 0;
    if (ui::Text* t = Counter.get()) t->text = std::to_string(NailCounter);
    // The builder leaves the boards active. Switching them all off first leaves one showing, and
    // makes activate() a real switch-on that runs the board's onEnable().
    for (Ref<NoOfNails>& b : NailType)
        if (b) b->object().setActive(false);
    activate(engine().random().range(0, int(NailType.size())));
}

void NailHammer::onFrame() {
    if (Stop || !engine().input().pointerDown()) return;
    if (SceneObject* wall = m_pick.under(engine(), WallMask)) {
        // Read before the nail test below, which uses the same pick.
        const Vec3 at = m_pick.lastHit().point;
        (void)wall;
        if (HammerSwing* swing = HammerAnimation.get()) swing->Play("hammerN");
        if (SceneObject* h = Hammer.get()) h->transform().setPosition(at);
        if (ParticleSystem* ps = TapParticle.get()) {
            ps->transform().setPosition(at);
            ps->emit(18);
        }
        kit::feedback(engine(), WallTapSound);
    }
    // A separate test and not an else, so one tap can swing the hammer and drive a nail.
    if (SceneObject* nail = m_pick.under(engine(), NailMask)) hitNail(*nail);
}

void NailHammer::hitNail(SceneObject& nail) {
    Transform& tf = nail.transform();
    const Vec3 p = tf.position();
    if (ParticleSystem* ps = NailParticle.get()) {
        // The sparks stay at the depth of a fresh head, however far this nail has gone in.
        ps->transform().setPosition({p.x, p.y, SparkZ});
        ps->emit(24);
    }
    tf.setPosition({p.x, p.y, p.z + NailZPosition});
    auto* reset = nail.get<ResetNailPosition>();
    // A nail without a ResetNailPosition has nowhere to count, so it passes as finished at the
    // first hit.
    const int hits = reset ? ++reset->Thoko : 3;
    kit::feedback(engine(), NailTapSound);
    if (CameraShaker* shaker = CS.get()) shaker->ShakeOnce(0.5f, 4, 0.02f, 0.15f);
    // The first two hits push the nail in; the third also finishes it.
    if (hits <= 2) return;
    ++NailCounter;
    if (ui::Text* t = Counter.get()) t->text = std::to_string(NailCounter);
    // Takes the finished nail out of picking, so it cannot be hit and counted again. onEnable()
    // turns the collider back on.
    if (auto* c = nail.get<BoxCollider>()) c->setEnabled(false);
    ++TotalNofNails;
    dressNail(nail, KilThokaHowa);
    if (NoOfNails* b = board(); b && TotalNofNails >= b->NailsLenght) startSequence(changeBoard());
}

// Splinters start and taps stop at once, the boards change after 1 s, and taps return after 2 s.
// The splinter object goes off at the end so that the next switch-on can set it going again.
Task NailHammer::changeBoard() {
    if (SceneObject* s = Shater.get()) s->setActive(true);
    TotalNofNails = 0;
    Stop = true;
    co_await wait(1.0f);
    // All boards go off before the pick, so drawing the same one again still switches it on afresh
    // and resets its nails.
    for (Ref<NoOfNails>& b : NailType)
        if (b) b->object().setActive(false);
    activate(engine().random().range(0, int(NailType.size())));
    co_await wait(1.0f);
    Stop = false;
    if (SceneObject* s = Shater.get()) s->setActive(false);
}

namespace {

constexpr float kBoardFront = -0.3f; // the board's face (the board is 0.6 deep at z 0)
constexpr float kStickOut = 0.6f;    // how far a fresh nail's head stands off the face

ParticleSystem& addBurst(Scene& scene, const char* name, Color a, Color b, float size, bool additive) {
    auto& o = scene.createObject(name);
    o.transform().setEulerAngles({0, 180, 0}); // towards the camera
    auto& ps = o.add<ParticleSystem>();
    ps.looping = false;
    ps.playOnAwake = false;
    // Nothing comes out by itself; the tap and nail bursts rely on emit(). The splinters override
    // this.
    ps.rateOverTime = 0;
    ps.startLifetime = {0.2f, 0.5f};
    ps.startSpeed = {2.0f, 6.0f};
    ps.startSize = {size * 0.5f, size};
    ps.startColor = ColorRange::between(a, b);
    ps.shape.type = EmitShape::Hemisphere;
    ps.shape.radius = 0.1f;
    ps.drag = 2.5f;
    ps.gravityModifier = 0.6f;
    ps.blend = additive ? ParticleBlend::Additive : ParticleBlend::Alpha;
    ps.sizeOverLifetime = {{0, 1}, {1, 0}};
    ps.maxParticles = 200;
    ps.simulationSpace = SimulationSpace::World;
    return ps;
}

// The boards: nail spots on an 8 × 5 plank.
constexpr Vec2 kSquare[] = {{-2, 1.2f}, {2, 1.2f}, {-2, -1.2f}, {2, -1.2f}};
constexpr Vec2 kDice[] = {{-2.5f, 1.4f}, {2.5f, 1.4f}, {0, 0}, {-2.5f, -1.4f}, {2.5f, -1.4f}};
constexpr Vec2 kRows[] = {{-2.6f, 1.2f}, {0, 1.2f}, {2.6f, 1.2f}, {-2.6f, -1.2f}, {0, -1.2f}, {2.6f, -1.2f}};

} // namespace

void buildNailHammer(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = portrait(engine);
    kit::Stage stage = frontStage(scene, Color::hex(0x6FA8A0), Color::hex(0x8A9A9C), 1.5f);
    fitCamera(scene, *stage.camera, tall ? 4.4f : 6.0f, 3.7f, {0, 0.5f, 0});
    auto& shaker = stage.camera->object().add<CameraShaker>();

    auto lit = [&](uint32_t rgb, float gloss) {
        return content::litMaterial(engine, Color::hex(rgb), gloss);
    };

    auto& toy = scene.createObject("NailHammer").add<NailHammer>();
    const MaterialPtr out = lit(0xC9D1DC, 0.95f), in = lit(0xF2B33D, 0.9f), shaft = lit(0x9AA3AE, 0.9f);
    const MaterialPtr wood[] = {lit(0xC98B4F, 0.25f), lit(0xB5763E, 0.25f), lit(0xD9A066, 0.25f)};
    const MeshPtr plank = content::box({8, 5, 0.6f}), grain = content::box({8, 0.04f, 0.02f});
    const MeshPtr head = content::cylinder(0.26f, 0.1f, 24), pin = content::cylinder(0.06f, kStickOut, 10);
    toy.KilThokaHowa = in;
    // Each count must equal the length of its array. It bounds the nail loop, where too large a
    // count would read past the end, and becomes the NailsLenght that finishes the board.
    const std::pair<const Vec2*, int> layouts[] = {{kSquare, 4}, {kDice, 5}, {kRows, 6}};
    for (int b = 0; b < 3; ++b) {
        constexpr const char* kNames[] = {"Board1", "Board2", "Board3"};
        auto& board = scene.createObject(kNames[b]);
        auto& face = kit::addPart(scene, &board, "Plank", plank, wood[b], {0, 0, 0});
        face.setLayer(kBoardLayer);
        face.add<BoxCollider>().size = {8, 5, 0.6f};
        // Lines at y -1.8, -0.6, 0.6 and 1.8, in the next board's wood so that they show against
        // this one.
        for (int g = 0; g < 4; ++g) // a few grain lines across the face
            kit::addPart(scene, &board, "Grain", grain, wood[(b + 1) % 3],
                         {0, -1.8f + 1.2f * float(g), kBoardFront - 0.01f});
        auto& nails = board.add<NoOfNails>();
        nails.kilniklahowa = out;
        nails.NailsLenght = layouts[b].second;
        for (int i = 0; i < layouts[b].second; ++i) {
            const Vec2 at = layouts[b].first[i];
            auto& nail = scene.createObject("Nail", &board);
            nail.setLayer(kNailLayer);
            // A fresh head stands at z = -0.3 - 0.6 = -0.9, and hits move it on from there.
            const Vec3 start{at.x, at.y, kBoardFront - kStickOut};
            nail.transform().setLocalPosition(start);
            nail.add<ResetNailPosition>().Position = start;
            auto& c = nail.add<BoxCollider>();
            // A little wider than the head, which is 0.52 across, so a near miss still counts.
            c.size = {0.6f, 0.6f, 0.4f};
            auto& h = kit::addPart(scene, &nail, "Head", head, out, {0, 0, 0});
            h.transform().setLocalEulerAngles({90, 0, 0});
            // Centred half its length behind the head, so the shaft of a fresh nail just reaches
            // the board's face.
            auto& p = kit::addPart(scene, &nail, "Shaft", pin, shaft, {0, 0, kStickOut * 0.5f});
            p.transform().setLocalEulerAngles({90, 0, 0});
            nails.BX.push_back(&c);
        }
        toy.NailType.push_back(&nails);
    }

    // The hammer: its root goes to each tap, its arm swings about the grip.
    auto& hammer = scene.createObject("Hammer");
    hammer.transform().setPosition({2.5f, -0.2f, kBoardFront});
    auto& arm = scene.createObject("Arm", &hammer);
    // With the arm at angle 0 the hammer head's centre is at -2.6 + 2.75 = 0.15 above the hammer's
    // root, so the blow lands close to the tapped point.
    arm.transform().setLocalPosition({0, -2.6f, -0.45f});
    auto& swing = arm.add<HammerSwing>();
    swing.transform().setLocalEulerAngles({HammerSwing::kRest, 0, 0});
    kit::addPart(scene, &arm, "Handle", content::cylinder(0.13f, 2.6f, 16), lit(0x8B4A2B, 0.4f),
                 {0, 1.3f, 0});
    kit::addPart(scene, &arm, "Grip", content::cylinder(0.16f, 0.9f, 16), lit(0x222831, 0.5f), {0, 0.45f, 0});
    auto& hd = kit::addPart(scene, &arm, "HammerHead", content::box({0.5f, 0.5f, 1.1f}), lit(0x5B6470, 0.95f),
                            {0, 2.75f, 0});
    kit::addPart(scene, &hd, "Face", content::cylinder(0.3f, 0.1f, 20), lit(0xDDE3EA, 1.0f), {0, 0, 0.55f})
        .transform()
        .setLocalEulerAngles({90, 0, 0});
    toy.Hammer = &hammer;
    toy.HammerAnimation = &swing;

    toy.TapParticle =
        &addBurst(scene, "TapParticle", Color::hex(0xE8D2A8), Color::hex(0x9C7248), 0.18f, false);
    toy.NailParticle =
        &addBurst(scene, "NailParticle", Color::hex(0xFFF6C2), Color::hex(0xFF9A2E), 0.12f, true);
    toy.NailParticle->startSpeed = {4.0f, 9.0f};
    toy.SparkZ = kBoardFront - kStickOut;
    auto& splinters = addBurst(scene, "Shater", Color::hex(0xD9A066), Color::hex(0x7A4E2A), 0.35f, false);
    // Switching the object on is what fires this burst: 400 a second for 0.1 s, about 40
    // splinters, spread across the board by the wide radius.
    splinters.playOnAwake = true;
    splinters.duration = 0.1f;
    splinters.rateOverTime = 400;
    splinters.startSpeed = {4.0f, 10.0f};
    splinters.shape.radius = 2.5f;
    splinters.transform().setPosition({0, 0, kBoardFront});
    // Kept off until changeBoard(), or the splinters would fly as the scene opens.
    splinters.object().setActive(false);
    toy.Shater = &splinters.object();

    toy.WallTapSound = look::addSoundBank(scene.createObject("WallTapSound"), knock, 3);
    toy.NailTapSound = look::addSoundBank(scene.createObject("NailTapSound"), clank, 4);
    toy.CS = &shaker;
    toy.Counter = &kit::counterLabel(stage.canvas->object(), "0");
}

Image nailHammerIcon(int size) {
    return paint::iconTile(size, Color::hex(0xF5D6A8), Color::hex(0x8C5A2B), [](paint::UnitCanvas& c) {
        c.rrect(
            {0.1f, 0.1f}, {0.9f, 0.42f}, 0.04f,
            paint::Brush::linear({0.5f, 0.42f}, {0.5f, 0.1f}, Color::hex(0xD9A066), Color::hex(0xA86B36)));
        for (int k = 0; k < 3; ++k) { // nails: two standing, one driven in
            const float x = 0.25f + 0.25f * float(k);
            if (k < 2) c.rrect({x - 0.015f, 0.42f}, {x + 0.015f, 0.56f}, 0.005f, Color::hex(0x9AA3AE));
            // Standing heads sit on top of their shafts; the driven one lies just above the wood's
            // edge at 0.42, in the gold of a finished nail.
            const float y = k < 2 ? 0.56f : 0.43f;
            c.rrect({x - 0.06f, y - 0.015f}, {x + 0.06f, y + 0.015f}, 0.01f,
                    Color::hex(k < 2 ? 0xD5DCE4 : 0xF2B33D));
        }
        // The hammer, raised over the first nail.
        c.line({0.42f, 0.66f}, {0.86f, 0.9f}, 0.05f, Color::hex(0x8B4A2B));
        c.rrect(
            {0.2f, 0.6f}, {0.44f, 0.76f}, 0.03f,
            paint::Brush::linear({0.2f, 0.76f}, {0.2f, 0.6f}, Color::hex(0x8C96A3), Color::hex(0x4A525C)));
        // Three short sparks fan out at 200, 230 and 260 degrees around the first nail's head.
        for (int k = 0; k < 3; ++k)
            c.line(paint::rotated({0.04f, 0}, 200.0f + 30.0f * float(k)) + Vec2{0.25f, 0.55f},
                   paint::rotated({0.1f, 0}, 200.0f + 30.0f * float(k)) + Vec2{0.25f, 0.55f}, 0.012f,
                   Color::hex(0xFFE066));
    });
}

} // namespace fb::smash
