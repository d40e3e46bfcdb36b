/*
 * Runs a toy in which each pointer release drops a pooled gem into a glass case, and a button
 * brings down a press that clears the pile. buildDiamondDrop makes the pools, gems, press and
 * interface and hands DiamondSpawns its references to them. Much of the control then goes through
 * the active flag: switching a gem on re-arms its GemClink, switching the press on restarts
 * Crusher's clock, and switching a gem off frees it for its pool. Crusher and the crush sequence
 * keep separate time and share only the wait constants, so a change to those moves both.
 */
#include "toys/drops/diamond_drop.h"

#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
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

// Pool::take switches a gem off and on even when it is still in the case, so onEnable clears the
// flag for each drop and the first touch sounds again.
void GemClink::onContactBegin(const Contact&) {
    if (played) return;
    played = true;
    if (AudioSource* s = sound.get())
        if (auto* bank = s->object().get<kit::SoundBank>(); bank && !bank->clips.empty())
            s->playOneShot(bank->clips[size_t(engine().random().range(0, int(bank->clips.size())))], 0.8f);
}

void Crusher::onFrame() {
    m_t += engine().time().deltaTime();
    // Down with an ease-in (a heavy thing falling), a hold, then back up.
    const float down = std::min(1.0f, m_t / kDown);
    // The rise starts at 1.8 + 1.2 * 0.4 = 2.28 s, after the first grind at 1.8 s. The press is
    // hidden at about 3 s with 90% of the rise done, near y 7.9, well above the glass that ends at
    // 3.3.
    const float hold = DiamondSpawns::kCrushWait + DiamondSpawns::kClearWait * 0.4f;
    const float up = m_t > hold ? std::min(1.0f, (m_t - hold) / kUp) : 0.0f;
    // Squaring makes the fall start slowly: at 0.8 s, half of kDown, k is 0.25 and the press has
    // gone a quarter of the way.
    const float k = down * down * (1 - up);
    Vec3 p = transform().localPosition();
    p.y = raised + (lowered - raised) * k;
    transform().setLocalPosition(p);
}

void DiamondSpawns::onStart() {
    engine().input().mouseActsAsTouch = true; // touches act as the pointer
    // drop() shows the number before counting on, so it must stand at 1 for the first gem.
    ++Counter;
    size_t capacity = 0;
    for (Pool* p : Diamonds)
        capacity += size_t(p ? p->size() : 0);
    // Here 6 kinds of 8 give room for 48. Since drop() lists a gem only once, the list cannot
    // outgrow this and does not reallocate.
    NoOfDiamonds.reserve(capacity);
}

void DiamondSpawns::onFrame() {
    timer += engine().time().deltaTime();
    // A release that comes too early leaves the timer running: after a drop, releases at 0.15 s
    // and 0.25 s give one gem, at the second.
    if (!engine().input().pointerUp() || timer < switchInterval) return;
    timer = 0;
    isSwitching = true;
    drop();
}

void DiamondSpawns::drop() {
    if (ui::Text* t = TextCout.get()) t->text = std::to_string(Counter);
    ++Counter;
    const SceneObject* at = SpawnPoint.get();
    if (!Diamonds.empty() && at) {
        Pool* pool = Diamonds[size_t(engine().random().range(0, int(Diamonds.size())))];
        // Pool::take needs at least one item, so an empty pool has to be turned away here.
        if (pool && pool->size() > 0) {
            SceneObject& gem = pool->take(at->transform().position(), Quat::identity());
            // A gem the pool takes back for a new drop is listed once.
            if (std::find(NoOfDiamonds.begin(), NoOfDiamonds.end(), &gem) == NoOfDiamonds.end())
                NoOfDiamonds.push_back(&gem);
            if (ParticleSystem* ps = Sparkle.get()) {
                ps->transform().setPosition(at->transform().position());
                ps->emit(14);
            }
        }
    }
    look::playRandom(engine(), DropSound.get());
    // Counter is one ahead of the label by now: the fifth drop shows 5 and leaves 6, which brings
    // up the button.
    if (Counter > 5) {
        if (SceneObject* b = Button.get()) b->setActive(true);
        Pressed = false;
    }
}

void DiamondSpawns::DestroyParticless() { startSequence(crush()); }

// Spread over frames by its waits, during which onFrame can still drop gems. That is why the list
// is ground twice and cleared only after the second pass.
Task DiamondSpawns::crush() {
    Pressed = true;
    if (SceneObject* c = Crush.get()) c->setActive(true);
    co_await wait(kCrushWait);
    auto grind = [this] {
        // Gems already ground are inactive and skipped, so the second pass gives them no new
        // glitter. One emitter is moved from gem to gem; it simulates in world space, so particles
        // already out stay behind.
        for (Ref<SceneObject>& r : NoOfDiamonds)
            if (SceneObject* gem = r.get(); gem && gem->activeSelf()) {
                if (ParticleSystem* ps = Glitter.get()) {
                    ps->transform().setPosition(gem->transform().position());
                    ps->emit(24);
                }
                gem->setActive(false);
            }
    };
    grind();
    look::playRandom(engine(), CrushSound.get());
    co_await wait(kClearWait);
    grind(); // any dropped under the press meanwhile
    NoOfDiamonds.clear();
    Pressed = false;
    if (SceneObject* c = Crush.get()) c->setActive(false);
    if (SceneObject* b = Button.get()) b->setActive(false);
    // The same state onStart leaves: the label reads 0 and the next drop shows 1.
    Counter = 1;
    if (ui::Text* t = TextCout.get()) t->text = std::to_string(Counter - 1);
}

namespace {

// Width and depth are half measures, so the inside is 6.4 wide and 2.2 deep.
constexpr float kFloorY = -3.2f, kHalfWidth = 3.2f, kDepth = 1.1f;
constexpr float kGlassH = 6.5f;

struct Kind {
    uint32_t color;
    int facets;
    float size;
};
constexpr Kind kKinds[] = {{0xE8F6FF, 10, 1.0f}, {0xFF3B6B, 8, 0.9f},  {0x2FE08A, 6, 0.95f},
                           {0x3D8BFF, 8, 1.05f}, {0xB86BFF, 7, 0.85f}, {0xFFC83D, 9, 0.9f}};
// With eight of a kind out, the next of that kind reuses the one dropped longest ago.
constexpr int kPerKind = 8;

// addBank passes seeds from 1, so three variations start from 1980, 2200 and 2420 Hz.
ClipPtr dropChime(uint32_t seed) { return synth::chime(1760.0f + 220.0f * float(seed), seed); }

} // namespace

void buildDiamondDrop(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = smash::portrait(engine);
    kit::Stage stage = smash::frontStage(scene, Color::hex(0x2A2350), Color::hex(0x8F86B8), 2.5f);
    smash::fitCamera(scene, *stage.camera, tall ? 3.9f : 5.5f, 4.9f, {0, tall ? 0.2f : 0.8f, 0});

    auto lit = [&](uint32_t rgb, float gloss) {
        return content::litMaterial(engine, Color::hex(rgb), gloss);
    };
    // The case: a velvet cushion on a wooden plinth, glass on four sides, a gold rim.
    look::glassCase(scene, {kHalfWidth, kDepth, kFloorY, kFloorY + kGlassH}, lit(0x7A1F5C, 0.15f),
                    lit(0x6B3E1F, 0.45f), lit(0xE8B84A, 0.95f));

    auto& toy = scene.createObject("DiamondSpawns").add<DiamondSpawns>();
    auto& spawn = scene.createObject("SpawnPoint");
    spawn.transform().setPosition({0, kFloorY + kGlassH - 0.8f, 0});
    toy.SpawnPoint = &spawn;

    // The gems: a pool of each kind, all ready, inactive.
    auto& pools = scene.createObject("GemPools").add<PoolSet>();
    // Sized before anything points into it: toy.Diamonds keeps raw addresses of these elements,
    // which a later resize could move.
    pools.pools.resize(std::size(kKinds));
    const Ref<AudioSource> clink = look::addBank(scene.createObject("ClinkSound"), look::clink, 5, 0.7f);
    auto bouncy = std::make_shared<PhysicMaterial>();
    bouncy->bounciness = 0.25f;
    bouncy->dynamicFriction = 0.4f;
    for (size_t k = 0; k < std::size(kKinds); ++k) {
        const MeshPtr mesh = look::gemMesh(kKinds[k].size, kKinds[k].facets);
        const MaterialPtr mat = look::gemMaterial(engine, Color::hex(kKinds[k].color));
        for (int i = 0; i < kPerKind; ++i) {
            auto& gem = kit::addPart(scene, nullptr, "Diamond", mesh, mat);
            auto& col = gem.add<MeshCollider>();
            col.mesh = mesh;
            col.convex = true;
            col.material = bouncy;
            auto& rb = gem.add<RigidBody>();
            rb.mass = 0.2f;
            rb.angularDrag = 0.3f;
            gem.add<GemClink>().sound = clink;
            // Comes after the components are set up, as add() switches the gem off until its first
            // drop.
            pools.pools[k].add(gem);
        }
    }
    for (Pool& p : pools.pools)
        toy.Diamonds.push_back(&p);

    // The press, waiting above the case.
    auto& press = scene.createObject("Crush");
    press.transform().setPosition({0, 9, 0});
    auto& crusher = press.add<Crusher>();
    crusher.raised = 9;
    // At y -2.45 the underside of the 0.7 thick plate is at -2.8, which is 0.4 above the cushion.
    crusher.lowered = kFloorY + 0.75f;
    kit::addPart(scene, &press, "Plate",
                 content::roundedBox({2 * kHalfWidth - 0.2f, 0.7f, 2 * kDepth - 0.2f}, 0.12f),
                 lit(0x8C96A3, 0.9f));
    kit::addPart(scene, &press, "Piston", content::cylinder(0.45f, 8, 24), lit(0xC9D1DC, 0.95f),
                 {0, 4.3f, 0});
    // Slightly taller than the plate, and placed so that its front at z -1.045 stands out from the
    // plate's at -1.0; level faces would flicker.
    const MeshPtr stripe = content::box({0.9f, 0.72f, 0.05f});
    for (int s : {-1, 1})
        kit::addPart(scene, &press, "Stripe", stripe, lit(0xFFC21A, 0.5f), {s * 1.6f, 0, -kDepth + 0.08f});
    press.setActive(false);
    toy.Crush = &press;

    toy.Sparkle = &look::addBurst(scene, "Sparkle", Color::hex(0xFFFFFF), Color::hex(0xBFE6FF), 0.18f, true);
    toy.Glitter = &look::addBurst(scene, "Glitter", Color::hex(0xFFF2A8), Color::hex(0xE0B3FF), 0.34f, true);
    toy.Glitter->startSpeed = {2.0f, 7.0f};
    // At 24 particles a gem, the 240 that addBurst allows would be used up by ten gems; 600 lasts
    // for 25.
    toy.Glitter->maxParticles = 600;
    toy.CrushSound = look::addBank(scene.createObject("CrushSound"), look::crunch, 3, 0.9f);
    toy.DropSound = look::addBank(scene.createObject("DropSound"), dropChime, 3, 0.35f);
    toy.TextCout = &kit::counterLabel(stage.canvas->object(), "0");

    // The crush button, shown after the fifth gem.
    ui::Text& text = look::labelPill(stage.canvas->object(), "CrushButton", tall ? Vec2{0.5f, 0} : Vec2{1, 0},
                                     tall ? Vec2{0, 60} : Vec2{-80, 80}, {420, 150}, Color::hex(0xFF4F6D),
                                     Color::white(), 72);
    text.text = "Crush";
    SceneObject& crush = *text.object().parent();
    // labelPill makes its background ignore the pointer, so it has to be turned on for the button
    // to be hit.
    crush.get<ui::Image>()->raycastTarget = true;
    auto& button = crush.add<ui::Button>();
    DiamondSpawns* t = &toy;
    button.onClick.subscribe(&button, [t] { t->DestroyParticless(); });
    crush.setActive(false);
    toy.Button = &crush;
}

Image diamondDropIcon(int size) {
    return paint::iconTile(size, Color::hex(0x9B7BFF), Color::hex(0x3A2380), [](paint::UnitCanvas& c) {
        // Here y runs upwards and the tip is r below p. The two lower gems end at y 0.2, just
        // under the cushion's top at 0.22, so they look sunk into it.
        auto gem = [&](Vec2 p, float r, Color col) {
            const Vec2 tl = p + Vec2{-r, 0.3f * r}, tr = p + Vec2{r, 0.3f * r};
            const Vec2 ttl = p + Vec2{-0.55f * r, 0.75f * r}, ttr = p + Vec2{0.55f * r, 0.75f * r};
            const Vec2 tip = p + Vec2{0, -r};
            c.poly({tl, ttl, ttr, tr}, paint::lighter(col, 0.45f));
            c.poly({tl, tr, tip}, col);
            c.poly({p + Vec2{-0.3f * r, 0.3f * r}, p + Vec2{0.3f * r, 0.3f * r}, tip},
                   paint::shade(col, 0.75f));
            c.line(ttl + Vec2{0.1f * r, -0.1f * r}, ttl + Vec2{0.45f * r, -0.1f * r}, 0.012f,
                   Color(1, 1, 1, 0.8f));
        };
        c.rrect({0.12f, 0.12f}, {0.88f, 0.22f}, 0.03f, Color::hex(0x7A1F5C));
        gem({0.34f, 0.33f}, 0.13f, Color::hex(0xFF3B6B));
        gem({0.64f, 0.32f}, 0.12f, Color::hex(0x2FE08A));
        gem({0.5f, 0.62f}, 0.2f, Color::hex(0xCFEFFF));
        for (Vec2 s : {Vec2{0.22f, 0.78f}, Vec2{0.8f, 0.7f}, Vec2{0.74f, 0.86f}}) {
            c.line(s - Vec2{0.04f, 0}, s + Vec2{0.04f, 0}, 0.012f, Color::white());
            c.line(s - Vec2{0, 0.04f}, s + Vec2{0, 0.04f}, 0.012f, Color::white());
        }
    });
}

} // namespace fb::drops
