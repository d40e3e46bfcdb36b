/*
 * Builds the tank scene and runs its loop: a release that comes late enough after the last drop
 * takes a stone of the previewed kind from that kind's pool, and the stone falls into the water's
 * trigger, which splashes and slows it. One index, random, ties the preview picture to the pool,
 * so kKinds, Stones and StonesImg must keep the same order. Counter holds the number of the next
 * stone rather than of those dropped, and reaching kReloadAt reloads the scene. The builder fills
 * the lists and references that the components read once the scene runs.
 */
#include "toys/drops/stone_drop.h"

#include "app/ui_handler.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/facilities/haptics.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/smash/smash_framing.h"

#include <algorithm>
#include <string>

namespace fb::drops {

void HintFade::onFrame() {
    // A finished fade stays finished until onEnable sets m_t back to 0.
    if (m_t >= kTime) return;
    // The clamp lands the last step exactly on kTime, so k ends at 0 and cannot go negative, which
    // would mirror the hint. At m_t = 0.3, k is 0.5.
    m_t = std::min(kTime, m_t + engine().time().deltaTime());
    const float k = 1 - m_t / kTime;
    transform().setLocalScale({k, k, 1});
    if (m_t >= kTime) object().setActive(false);
}

void StoneSounds::onContactBegin(const Contact& c) {
    // Only another object with StoneSounds counts as a stone, so touching the sand or the glass
    // leaves played false and the clack still to come.
    if (played || !c.other || !c.other->get<StoneSounds>()) return;
    if (AudioSource* s = PlayAudio.get()) s->play();
    played = true;
}

// Runs for whatever enters the water, so it filters by tag first. The sound, splash and bubbles
// are each optional; a missing reference skips just that effect.
void StoneSoundHandler::onTriggerEnter(const TriggerEvent& e) {
    // Prefers the object that owns the body over the one that was touched, since the tag and the
    // position wanted are the stone's own.
    SceneObject* body = e.otherBody ? &e.otherBody->object() : e.other;
    if (!body || body->tag() != kStoneTag) return;
    if (StoneInstantiates* si = SI.get())
        if (AudioSource* s = si->WaterSound.get()) s->play();
    const Vec3 p = body->transform().position();
    if (ParticleSystem* ps = Splash.get()) {
        // Takes x and z from the stone but y from the surface: by the time the trigger fires the
        // stone may already be partly under.
        ps->transform().setPosition({p.x, surface, p.z});
        ps->emit(26);
    }
    if (ParticleSystem* ps = Bubbles.get()) {
        ps->transform().setPosition({p.x, surface - 0.6f, p.z});
        ps->emit(18);
    }
    if (e.otherBody) {
        // This drag stays on the body after the event, so drop() has to undo it when the same
        // stone is taken again.
        e.otherBody->drag = kWaterDrag;
        e.otherBody->angularDrag = kWaterAngularDrag;
    }
}

void StoneInstantiates::onStart() {
    engine().input().mouseActsAsTouch = true; // touches act as the pointer
    // Counter goes from 0 to 1 here, so it names the first stone before that stone is dropped.
    ++Counter;
    preview();
    kit::startFeedback(engine());
}

void StoneInstantiates::preview() {
    // With no pictures random keeps its old value, and there is no range to draw from.
    if (StonesImg.empty()) return;
    random = engine().random().range(0, int(StonesImg.size()));
    for (size_t i = 0; i < StonesImg.size(); ++i)
        if (ui::Image* img = StonesImg[i].get()) img->setEnabled(int(i) == random);
}

void StoneInstantiates::onFrame() {
    Input& input = engine().input();
    if (Camera* cam = Camera::main(engine()))
        spawnPosition = cam->screenToWorldPoint({input.pointerPosition().x, input.pointerPosition().y, 10});
    timer += engine().time().deltaTime();
    // A release that comes too early is lost, not queued, and does not restart the wait. The timer
    // starts at 0, so the first release too must come at least 0.2 s after the start.
    if (!input.pointerUp() || timer < switchInterval) return;
    timer = 0;
    isSwitching = true;
    drop();
}

void StoneInstantiates::drop() {
    // Enabling the fade runs its onEnable, which starts the shrink from zero. Later drops skip
    // this because Counter has moved on.
    if (Counter == 1)
        if (HintFade* hint = dragthestone.get()) hint->setEnabled(true);
    // The label is written before the count goes up: the first drop shows 1 and leaves Counter at
    // 2, the 39th shows 39 and leaves it at 40, which triggers the reload below.
    if (ui::Text* t = TextCout.get()) t->text = std::to_string(Counter);
    ++Counter;
    if (app::UIHandler::isOnVibrate) Haptics::of(engine()).pop();
    const SceneObject* at = SpawnPoint.get();
    // If there is no spawn point, or no pool or stone for this kind, nothing falls, but the drop
    // is still counted and the preview still moves on.
    if (at && random >= 0 && random < int(Stones.size()) && Stones[size_t(random)]->size() > 0) {
        SceneObject& stone = Stones[size_t(random)]->take(at->transform().position(), Quat::identity());
        if (auto* rb = stone.get<RigidBody>()) { // out of the water again
            // A stone that has been in the water would otherwise fall through the air with the
            // drag of 5 and 2 it was given there.
            rb->drag = 0.05f;
            rb->angularDrag = 0.05f;
        }
    }
    // Must follow the take: preview() overwrites random, and the stone dropped has to be the one
    // whose picture was showing.
    preview();
    if (Counter >= kReloadAt) engine().scenes().reload();
}

namespace {

// The water is 0.9 - (-3.6) = 4.5 high, and the glass stands 0.9 above its surface.
constexpr float kBedY = -3.6f, kSurfaceY = 0.9f, kHalfWidth = 3.6f, kDepth = 1.2f, kGlassTop = 1.8f;

struct Kind {
    uint32_t color;
    float size;
};
// The position in this table is the kind's index in the pools and in the preview pictures alike.
constexpr Kind kKinds[] = {
    {0xB8BEC6, 1.1f}, {0xF0C98A, 1.0f}, {0x6E7C90, 1.2f}, {0xFFFFFF, 0.9f}, {0xE0603F, 1.0f}};
// Five kinds of 14 make 70 stones, more than the 39 dropped before a reload, though chance may
// still pick one kind more than 14 times.
constexpr int kPerKind = 14;

Image stonePicture(Color c, uint32_t seed) {
    // The outline depends only on the seed, so a kind gets the same picture on each build.
    Random rng(seed);
    const float w = rng.range(0.32f, 0.4f), h = rng.range(0.2f, 0.26f);
    return paint::iconTile(192, Color::hex(0xEAF6FF), Color::hex(0xB9D9EE), [&](paint::UnitCanvas& cv) {
        cv.ellipse({0.5f, 0.34f}, {w * 0.9f, 0.05f}, Color(0, 0, 0, 0.18f));
        cv.ellipse(
            {0.5f, 0.5f}, {w, h},
            paint::Brush::radial({0.42f, 0.58f}, w * 1.3f, paint::lighter(c, 0.35f), paint::shade(c, 0.7f)));
        cv.ellipse({0.4f, 0.58f}, {w * 0.3f, h * 0.22f}, Color(1, 1, 1, 0.35f));
    });
}

} // namespace

void buildStoneDrop(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = smash::portrait(engine);
    kit::Stage stage = smash::frontStage(scene, Color::hex(0x7FC8C0), Color::hex(0x93A8B0), 2.6f);
    smash::fitCamera(scene, *stage.camera, tall ? 4.2f : 5.6f, 5.0f, {0, tall ? 0.0f : 0.4f, 0});

    auto lit = [&](uint32_t rgb, float gloss) {
        return content::litMaterial(engine, Color::hex(rgb), gloss);
    };
    // The tank: a sandy bed, glass on four sides, a dark stand.
    look::glassCase(scene, {kHalfWidth, kDepth, kBedY, kGlassTop}, lit(0xE8CF9A, 0.1f), lit(0x34495E, 0.5f),
                    lit(0x2C3E50, 0.6f));
    // A few weeds swaying at the back (still) for colour.
    for (int i = 0; i < 5; ++i) {
        // x runs -3, -1.5, 0, 1.5, 3 while the tilt runs from -16 to 16 degrees, so the outer
        // weeds lean opposite ways and the middle one stands straight.
        const float x = -3.0f + 1.5f * float(i);
        kit::addPart(scene, nullptr, "Weed", content::capsule(0.08f, 1.4f + 0.35f * float(i % 3), 8),
                     lit(i % 2 ? 0x3FAE5A : 0x2E8B57, 0.3f), {x, kBedY + 0.6f, kDepth - 0.3f},
                     {0, 0, 8.0f * float(i - 2)});
    }

    // The water: a see-through box that is also the trigger the stones fall into.
    const float waterH = kSurfaceY - kBedY;
    auto& water = scene.createObject("Water");
    // The centre lies half the height above the bed, at -3.6 + 2.25 = -1.35, which puts the top
    // face exactly at kSurfaceY.
    water.transform().setPosition({0, kBedY + waterH * 0.5f, 0});
    auto& wr = water.add<MeshRenderer>();
    wr.mesh = content::box({2 * kHalfWidth, waterH, 2 * kDepth});
    wr.setSharedMaterial(content::litMaterial(engine, Color(0.4f, 0.75f, 1.0f, 0.24f), 0.9f));
    wr.castShadows = false;
    auto& wc = water.add<BoxCollider>();
    // Same size as the visible box, so the trigger fires where the water appears to begin.
    wc.size = {2 * kHalfWidth, waterH, 2 * kDepth};
    wc.isTrigger = true;
    auto& handler = water.add<StoneSoundHandler>();
    handler.surface = kSurfaceY;

    auto& toy = scene.createObject("StoneInstantiates").add<StoneInstantiates>();
    handler.SI = &toy;
    auto& spawn = scene.createObject("SpawnPoint");
    // At y = 3.4 a new stone starts 2.5 above the water, outside the trigger, so it has to enter
    // it and set off the splash.
    spawn.transform().setPosition({0, kGlassTop + 1.6f, 0});
    toy.SpawnPoint = &spawn;
    toy.WaterSound = look::addBank(scene.createObject("WaterSound"), look::splash, 1, 0.8f);

    handler.Splash = &look::addBurst(scene, "Splash", Color(0.85f, 0.95f, 1, 0.9f),
                                     Color(0.5f, 0.8f, 1, 0.8f), 0.2f, false);
    handler.Splash->transform().setEulerAngles({-90, 0, 0}); // up out of the water
    handler.Splash->shape.type = EmitShape::Cone;
    handler.Splash->shape.angle = 30;
    handler.Splash->startSpeed = {3.0f, 6.0f};
    handler.Splash->gravityModifier = 1.0f;
    handler.Splash->drag = 0.5f;
    handler.Bubbles =
        &look::addBurst(scene, "Bubbles", Color(1, 1, 1, 0.7f), Color(0.8f, 0.95f, 1, 0.5f), 0.16f, false);
    handler.Bubbles->startLifetime = {1.0f, 1.8f};
    handler.Bubbles->startSpeed = {0.3f, 1.2f};
    // Negative gravity makes the bubbles rise, where the splash drops fall back.
    handler.Bubbles->gravityModifier = -0.12f;
    handler.Bubbles->shape.radius = 0.5f;

    // The stones: a pool of each kind, each stone with its own clack.
    auto& pools = scene.createObject("StonePools").add<PoolSet>();
    // Sized once, before toy.Stones stores the addresses of these pools; a later resize could move
    // them and leave those pointers dangling.
    pools.pools.resize(std::size(kKinds));
    std::vector<ClipPtr> clacks;
    for (uint32_t i = 1; i <= 4; ++i)
        clacks.push_back(look::clack(i));
    auto rough = std::make_shared<PhysicMaterial>();
    rough->dynamicFriction = 0.7f;
    rough->bounciness = 0.05f;
    for (size_t k = 0; k < std::size(kKinds); ++k) {
        const MeshPtr mesh = look::pebbleMesh(kKinds[k].size, uint32_t(k + 1));
        const MaterialPtr mat = lit(kKinds[k].color, 0.55f);
        for (int i = 0; i < kPerKind; ++i) {
            auto& stone = kit::addPart(scene, nullptr, "Stone", mesh, mat);
            stone.setTag(kStoneTag);
            auto& col = stone.add<MeshCollider>();
            col.mesh = mesh;
            col.convex = true;
            col.material = rough;
            auto& rb = stone.add<RigidBody>();
            rb.mass = 0.5f;
            auto& src = stone.add<AudioSource>();
            // The four clips go round in turn: of 14 stones, the first two clips get four each and
            // the other two get three.
            src.clip = clacks[size_t(i) % clacks.size()];
            src.playOnAwake = false;
            src.volume = 0.6f;
            // Besides playing the clack, this component is what other stones look for to recognise
            // a stone.
            stone.add<StoneSounds>().PlayAudio = &src;
            pools.pools[k].add(stone);
        }
    }
    for (Pool& p : pools.pools)
        toy.Stones.push_back(&p);

    // The counter, the next stone's picture and the hint.
    SceneObject& canvas = stage.canvas->object();
    toy.TextCout = &kit::counterLabel(canvas, "0");
    auto& next = ui::createElement(canvas, "NextStone");
    next.anchorMin = next.anchorMax = next.pivot = {0, 1};
    next.sizeDelta = {230, 270};
    next.anchoredPosition = {36, -36};
    auto& bg = next.object().add<ui::Image>();
    bg.sprite = ui::roundedSprite(engine, 40);
    bg.type = ui::Image::Type::Sliced;
    bg.color = Color(1, 1, 1, 0.85f);
    bg.raycastTarget = false;
    auto& caption = ui::createElement(next.object(), "Caption");
    caption.anchorMin = {0, 1};
    caption.anchorMax = {1, 1};
    caption.pivot = {0.5f, 1};
    caption.sizeDelta = {0, 60};
    caption.anchoredPosition = {0, -8};
    auto& ct = caption.object().add<ui::Text>();
    ct.text = "Next";
    ct.font = "DejaVuSans-Bold";
    ct.fontSize = 44;
    ct.alignment = ui::Alignment::MiddleCenter;
    ct.color = Color::hex(0x2C3E50);
    // The pictures all lie on the same spot; preview() keeps a single one enabled.
    for (size_t k = 0; k < std::size(kKinds); ++k) {
        auto& pic = ui::createElement(next.object(), "Stone" + std::to_string(k));
        pic.anchorMin = pic.anchorMax = pic.pivot = {0.5f, 0};
        pic.sizeDelta = {190, 190};
        pic.anchoredPosition = {0, 16};
        auto& img = pic.object().add<ui::Image>();
        img.sprite = paint::makeSprite(stonePicture(Color::hex(kKinds[k].color), uint32_t(k + 7)));
        img.raycastTarget = false;
        toy.StonesImg.push_back(&img);
    }

    ui::Text& ht = look::labelPill(canvas, "DragTheStone", {0.5f, 0.5f}, {0, tall ? 380.0f : 200.0f},
                                   {640, 130}, Color(0.17f, 0.24f, 0.31f, 0.75f), Color::white(), 54);
    ht.text = "Tap to drop a stone";
    // The text's parent is the pill, so the fade placed there shrinks the background and the words
    // together.
    SceneObject& hint = *ht.object().parent();
    auto& fade = hint.add<HintFade>();
    // Off until the first drop, or the hint would begin shrinking as soon as the scene starts.
    fade.setEnabled(false);
    toy.dragthestone = &fade;
}

Image stoneDropIcon(int size) {
    // Later shapes cover earlier ones, so the bed and its pebbles are drawn over the water, and
    // the falling stone comes last, above the ripples.
    return paint::iconTile(size, Color::hex(0x7FD6F0), Color::hex(0x1C6E9C), [](paint::UnitCanvas& c) {
        c.rrect({0.14f, 0.14f}, {0.86f, 0.56f}, 0.04f, Color(0.3f, 0.65f, 1.0f, 0.75f));
        c.rrect({0.14f, 0.14f}, {0.86f, 0.22f}, 0.03f, Color::hex(0xE8CF9A));
        c.ellipse({0.36f, 0.26f}, {0.1f, 0.05f}, Color::hex(0x9DA3AA));
        c.ellipse({0.6f, 0.27f}, {0.09f, 0.05f}, Color::hex(0xB5543F));
        c.ellipse({0.5f, 0.5f}, {0.22f, 0.03f}, Color(1, 1, 1, 0.6f)); // ripples
        c.ring({0.5f, 0.56f}, 0.12f, 0.015f, Color(1, 1, 1, 0.8f));
        for (Vec2 d : {Vec2{0.38f, 0.66f}, Vec2{0.62f, 0.68f}, Vec2{0.5f, 0.72f}})
            c.circle(d, 0.025f, Color(1, 1, 1, 0.9f));
        c.ellipse({0.5f, 0.84f}, {0.1f, 0.06f},
                  paint::Brush::radial({0.46f, 0.87f}, 0.12f, Color::hex(0xC9CED4), Color::hex(0x6E757D)));
    });
}

} // namespace fb::drops
