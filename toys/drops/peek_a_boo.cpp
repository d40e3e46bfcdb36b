/*
 * Builds a bathroom out of primitive shapes, with four hidden monsters and four picture buttons,
 * and runs two behaviours that share no state. In the first, a list is shuffled once and a
 * coroutine switches one object on, waits, and switches it off again; switching on restarts
 * PeekPop's scale spring and its sound. In the second, button handlers swap a small picture for a
 * big one by index. buildPeekABoo creates and connects it all, and models and pictures are both
 * drawn from one monster table, so the two stay alike.
 */
#include "toys/drops/peek_a_boo.h"

#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/drops/drops_look.h"
#include "toys/kit/stage.h"
#include "toys/smash/smash_framing.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace fb::drops {

// Copies the list and shuffles the copy in place: step i swaps slot i with a random slot from i to
// n - 1. With four objects, i = 0 picks among slots 0 to 3 and i = 3 swaps with itself, so no
// object is lost or doubled. Objects added to objectsToActivate after this runs don't join the
// cycle.
void NonRepeatingRandomObjectActivator::onCreate() {
    availableObjects = objectsToActivate;
    const int n = int(availableObjects.size());
    for (int i = 0; i < n; ++i)
        std::swap(availableObjects[size_t(i)], availableObjects[size_t(engine().random().range(i, n))]);
    startSequence(cycle());
}

Task NonRepeatingRandomObjectActivator::cycle() {
    // An empty list has to end here, because the endless loop below would otherwise spin without
    // reaching a wait.
    if (availableObjects.empty()) co_return;
    // The loop holds a reference into availableObjects across the waits, so the vector must not be
    // resized while the sequence runs. With the default interval and four monsters, a round takes
    // about four seconds and a monster is out for one of them.
    for (;;)
        for (Ref<SceneObject>& r : availableObjects) {
            if (SceneObject* o = r.get()) o->setActive(true);
            co_await wait(activationInterval);
            // The reference is looked up again because the object may have been destroyed during
            // the wait.
            if (SceneObject* o = r.get()) o->setActive(false);
        }
}

// Restarts the spring whenever the object is switched on. The 0.2 is the value of the onFrame
// curve at time zero, so the first animated frame continues from here without a jump. Before the
// first enable m_t stands at kTime, which keeps onFrame idle.
void PeekPop::onEnable() {
    m_t = 0;
    transform().setLocalScale(size * 0.2f);
    look::playRandom(engine(), sound.get());
}

void PeekPop::onFrame() {
    if (m_t >= kTime) return;
    // Clamping to kTime makes the last step land on u = 1 whatever the frame length, so the
    // monster ends at its full size.
    m_t = std::min(kTime, m_t + engine().time().deltaTime());
    // Springs past full size and settles.
    const float u = m_t / kTime,
                k = 1 + 0.25f * std::sin(u * 3.14159265f) * (1 - u) * 2 - (1 - u) * (1 - u) * 0.8f;
    // k starts at 1 - 0.8 = 0.2, reaches 1 + 0.25 - 0.2 = 1.05 at u = 0.5 and ends at 1, because
    // both correction terms carry a factor (1 - u). The result replaces the transform's scale, so
    // a lasting change of size belongs in `size`.
    transform().setLocalScale(size * k);
}

// Swaps small for big. The index is checked against both lists because both are read below, and a
// reference that no longer resolves just skips its own step.
void BathroomLaugh::ButtonPressed(int a) {
    if (a < 0 || a >= int(Monsters.size()) || a >= int(FalseMonster.size())) {
        log().error("BathroomLaugh: no picture ", a);
        return;
    }
    // Scaled before it is switched on, so the picture is at double size from the moment it shows.
    if (ui::Image* big = Monsters[size_t(a)].get()) big->transform().setLocalScale({2, 2, 2});
    if (ui::Image* small = FalseMonster[size_t(a)].get()) small->object().setActive(false);
    if (ui::Image* big = Monsters[size_t(a)].get()) big->object().setActive(true);
    look::playRandom(engine(), Laugh.get());
}

// The reverse swap. The scale of 2 stays on the hidden big picture, and a bad index is ignored
// here without a log entry.
void BathroomLaugh::ButtonReleased(int a) {
    if (a < 0 || a >= int(Monsters.size()) || a >= int(FalseMonster.size())) return;
    if (ui::Image* big = Monsters[size_t(a)].get()) big->object().setActive(false);
    if (ui::Image* small = FalseMonster[size_t(a)].get()) small->object().setActive(true);
}

namespace {

constexpr float kTau = 6.2831853f;

/// A little creature's giggle: four or five quick voiced "he"s, falling.
ClipPtr giggle(uint32_t seed) {
    const float sr = float(kAudioSampleRate);
    Random rng(seed * 977u + 13u);
    // An even seed gives four syllables, an odd one five.
    const int syllables = 4 + int(seed % 2);
    const float f0 = rng.range(520.0f, 640.0f), on = 0.085f, gap = 0.05f;
    // A syllable and its gap take 0.135 s, so four need 0.54 s plus a 0.05 s tail. The last
    // syllable ends 0.1 s before the end of the buffer, which keeps the writes below inside it.
    std::vector<float> s(size_t((on + gap) * float(syllables) * sr + 0.05f * sr), 0.0f);
    float phase = 0;
    for (int k = 0; k < syllables; ++k) {
        // Pitch falls by 6% of f0 per syllable, so the fifth sits near 76% of the first, with up
        // to 3% of random drift either way.
        const float f = f0 * (1 - 0.06f * float(k)) * rng.range(0.97f, 1.03f);
        const int i0 = int(float(k) * (on + gap) * sr), n = int(on * sr);
        for (int i = 0; i < n; ++i) {
            const float t = float(i) / sr, env = std::sin(3.14159265f * t / on);
            // The phase is summed sample by sample because the frequency wobbles at 30 Hz;
            // computing it as frequency times time would distort the pitch.
            phase += kTau * f * (1 + 0.03f * std::sin(kTau * 30 * t)) / sr;
            float v = 0;
            for (int h = 1; h <= 7; ++h) // a bright, open vowel
                v += std::sin(phase * float(h)) * (h == 2 || h == 3 ? 0.8f : 0.35f) / float(h);
            // The half-sine envelope is zero at both ends of a syllable, which avoids clicks. The
            // voice takes it squared and the noise takes it once, so breath leads in and trails
            // out around the tone.
            s[size_t(i0 + i)] += v * env * env + 0.08f * rng.range(-1.0f, 1.0f) * env;
        }
    }
    float top = 0;
    for (float v : s)
        top = std::max(top, std::abs(v));
    // Scales the loudest sample to 0.6. The test on top keeps a silent buffer from dividing by
    // zero.
    for (float& v : s)
        v *= top > 0 ? 0.6f / top : 0;
    return AudioClip::make("giggle", 1, std::move(s));
}

/// A playful "boo": a quick rising whoop with a wobble.
ClipPtr boo(uint32_t seed) {
    const float sr = float(kAudioSampleRate);
    Random rng(seed * 331u + 3u);
    std::vector<float> s(size_t(0.32f * sr), 0.0f);
    const float lo = rng.range(240.0f, 300.0f), hi = rng.range(520.0f, 640.0f);
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / sr, u = t / 0.32f;
        // The square root makes the pitch rise early: a quarter of the way through, half of the
        // climb from lo to hi is done. A 9 Hz wobble of 4% rides on top.
        phase += kTau * (lo + (hi - lo) * std::sqrt(u)) * (1 + 0.04f * std::sin(kTau * 9 * t)) / sr;
        // A 20 ms fade-in followed by a squared fall to zero, so neither end clicks.
        const float env = std::min(1.0f, t / 0.02f) * (1 - u) * (1 - u);
        // The partials add up to at most 1.42, which the factor 0.5 brings to 0.71, so no
        // normalising pass is needed.
        s[i] = 0.5f * env * (std::sin(phase) + 0.3f * std::sin(2 * phase) + 0.12f * std::sin(3 * phase));
    }
    return AudioClip::make("boo", 1, std::move(s));
}

// The look shared by addMonster and monsterPicture. Colours are 0xRRGGBB; accent paints the horns
// and tongue.
struct Monster {
    uint32_t body, accent;
    int eyes;
    bool horns;
};
// The order matters: entry i goes to hiding place i and to picture button i in buildPeekABoo, so
// this table needs at least as many entries as there are spots.
constexpr Monster kMonsters[] = {{0x9B59B6, 0xFFD84D, 1, true},
                                 {0x2ECC71, 0xFFF3C4, 2, true},
                                 {0xFF9F43, 0xFF6FB1, 3, false},
                                 {0x54A0FF, 0xFF8FA3, 2, false}};

/// A monster of kind `m` facing the camera (-z), about 1.6 across.
SceneObject& addMonster(Scene& scene, const Monster& m, const char* name) {
    Engine& engine = scene.engine();
    auto lit = [&](uint32_t rgb, float gloss) {
        return content::litMaterial(engine, Color::hex(rgb), gloss);
    };
    auto& o = scene.createObject(name);
    const MaterialPtr body = lit(m.body, 0.5f), white = lit(0xFFFFFF, 0.8f), black = lit(0x1E1E28, 0.9f);
    kit::addPart(scene, &o, "Body", content::sphere(0.8f, 32, 16), body)
        .transform()
        .setLocalScale({1, 0.95f, 0.85f});
    const MeshPtr eye = content::sphere(0.24f, 20, 10), pupil = content::sphere(0.11f, 12, 6);
    for (int i = 0; i < m.eyes; ++i) {
        // Eyes are spread evenly about the middle, 0.4 apart: two sit at -0.2 and 0.2, three at
        // -0.4, 0 and 0.4 with the middle one raised. A single eye is enlarged instead.
        const float x = m.eyes == 1 ? 0 : (float(i) - float(m.eyes - 1) * 0.5f) * 0.4f;
        const float y = m.eyes == 3 && i == 1 ? 0.38f : 0.22f;
        const float r = m.eyes == 1 ? 1.35f : 1;
        kit::addPart(scene, &o, "Eye", eye, white, {x, y, -0.55f})
            .transform()
            .setLocalScale({r, r, r * 0.6f});
        // The pupil's front reaches z = -0.81, ahead of even the enlarged single eye at about
        // -0.74, so it isn't swallowed by the white.
        kit::addPart(scene, &o, "Pupil", pupil, black, {x, y - 0.03f, -0.7f});
    }
    kit::addPart(scene, &o, "Mouth", content::sphere(0.22f, 16, 8), black, {0, -0.28f, -0.62f})
        .transform()
        .setLocalScale({1.3f, 0.55f, 0.4f});
    kit::addPart(scene, &o, "Tongue", content::sphere(0.1f, 12, 6), lit(m.accent, 0.6f),
                 {0.05f, -0.34f, -0.7f})
        .transform()
        .setLocalScale({1, 0.5f, 0.5f});
    if (m.horns)
        for (int side : {-1, 1})
            kit::addPart(scene, &o, "Horn", content::cone(0.14f, 0.45f, 14), lit(m.accent, 0.6f),
                         {float(side) * 0.42f, 0.72f, -0.1f}, {0, 0, float(-side) * 22.0f});
    return o;
}

/// The small and the big picture of monster `m`.
Image monsterPicture(const Monster& m, int size) {
    const Color body = Color::hex(m.body), accent = Color::hex(m.accent);
    // Painted from back to front in unit coordinates with y upwards: the horns go first so that
    // the body covers their roots.
    return paint::iconTile(size, Color::hex(0xFFFFFF), Color::hex(0xD9F2FF), [&](paint::UnitCanvas& c) {
        if (m.horns)
            for (float side : {-1.0f, 1.0f})
                c.poly(
                    {{0.5f + side * 0.16f, 0.7f}, {0.5f + side * 0.28f, 0.7f}, {0.5f + side * 0.3f, 0.88f}},
                    accent);
        c.circle(
            {0.5f, 0.48f}, 0.3f,
            paint::Brush::radial({0.42f, 0.58f}, 0.4f, paint::lighter(body, 0.3f), paint::shade(body, 0.8f)));
        for (int i = 0; i < m.eyes; ++i) {
            const float x = m.eyes == 1 ? 0.5f : 0.5f + (float(i) - float(m.eyes - 1) * 0.5f) * 0.14f;
            // Neighbouring eyes are 0.14 apart and 0.13 wide, so they come close without touching.
            const float y = m.eyes == 3 && i == 1 ? 0.62f : 0.55f, r = m.eyes == 1 ? 0.1f : 0.065f;
            c.circle({x, y}, r, Color::white());
            c.circle({x, y - r * 0.2f}, r * 0.45f, Color::hex(0x1E1E28));
        }
        c.ellipse({0.5f, 0.36f}, {0.1f, 0.05f}, Color::hex(0x1E1E28));
        c.ellipse({0.52f, 0.34f}, {0.045f, 0.025f}, accent);
    });
}

// One hiding place. `at` is the monster's centre in the world.
struct Spot {
    const char* name;
    Vec3 at;
    float turn; // degrees about z: leaning out from behind
};

} // namespace

// Lays out the scene once for the current screen shape. The choice of `tall` sets the camera
// framing, the furniture and the button layout, and the hiding places are derived from the
// furniture so that they move with it.
void buildPeekABoo(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = smash::portrait(engine);
    kit::Stage stage = smash::frontStage(scene, Color::hex(0xCFEFF5), Color::hex(0xA3BCC4), 3.0f);
    if (tall)
        smash::fitCamera(scene, *stage.camera, 3.9f, 6.9f, {0, 1.5f, 0});
    else
        smash::fitCamera(scene, *stage.camera, 6.9f, 3.9f, {-0.7f, 0.3f, 0});
    auto lit = [&](uint32_t rgb, float gloss) {
        return content::litMaterial(engine, Color::hex(rgb), gloss);
    };

    // The bathroom: tiles, floor, a door, a bathtub, a shower curtain, a mirror.
    constexpr float floorY = -3.2f;
    kit::addPart(scene, nullptr, "Floor", content::box({40, 0.3f, 12}), lit(0x7F8FA6, 0.4f),
                 {0, floorY - 0.15f, 0});
    const MeshPtr upLine = content::box({0.04f, 20, 0.02f}), acrossLine = content::box({40, 0.04f, 0.02f});
    // Uprights 0.9 apart from x = -9 to 9. They are 20 high and centred 10 above the floor, so
    // they start at floor level.
    for (int i = -10; i <= 10; ++i)
        kit::addPart(scene, nullptr, "TileLine", upLine, lit(0xA9D6E0, 0.3f),
                     {0.9f * float(i), floorY + 10, 2.98f});
    for (int j = 0; j < 14; ++j)
        kit::addPart(scene, nullptr, "TileLine", acrossLine, lit(0xA9D6E0, 0.3f),
                     {0, floorY + 0.9f * float(j), 2.98f});
    const float doorX = tall ? -2.7f : -4.6f, doorW = tall ? 1.8f : 2.2f;
    const float tubX = tall ? 0.4f : 0.8f, tubW = tall ? 3.0f : 4.2f;
    const float curtainX = tall ? 2.95f : 4.9f, curtainW = tall ? 1.3f : 2.0f;
    const Vec3 mirror{tubX, tall ? 2.9f : 1.3f, 2.9f};
    kit::addPart(scene, nullptr, "DoorFrame", content::box({doorW + 0.3f, 4.6f, 0.1f}), lit(0xFFFFFF, 0.5f),
                 {doorX, floorY + 2.3f, 2.92f});
    kit::addPart(scene, nullptr, "Door", content::roundedBox({doorW, 4.4f, 0.14f}, 0.05f),
                 lit(0xE8A66B, 0.4f), {doorX - 0.15f, floorY + 2.2f, 1.6f}, {0, -12, 0});
    kit::addPart(scene, nullptr, "Knob", content::sphere(0.12f, 12, 6), lit(0xF2C14E, 0.9f),
                 {doorX + doorW * 0.35f - 0.1f, floorY + 2.0f, 1.38f});
    kit::addPart(scene, nullptr, "Tub", content::roundedBox({tubW, 1.7f, 2.0f}, 0.5f), lit(0xFFFFFF, 0.8f),
                 {tubX, floorY + 0.95f, 1.6f});
    const MeshPtr foot = content::sphere(0.18f, 12, 6);
    for (int side : {-1, 1})
        kit::addPart(scene, nullptr, "TubFoot", foot, lit(0xF2C14E, 0.9f),
                     {tubX + float(side) * (tubW * 0.5f - 0.4f), floorY + 0.1f, 0.7f});
    kit::addPart(scene, nullptr, "Bubbles", content::sphere(0.4f, 16, 8), lit(0xFFFFFF, 0.6f),
                 {tubX - tubW * 0.3f, floorY + 1.85f, 1.2f})
        .transform()
        .setLocalScale({1.6f, 0.6f, 1});
    // Cylinders stand along y by default; the quarter turn about z lays the rail across.
    kit::addPart(scene, nullptr, "CurtainRail", content::cylinder(0.05f, curtainW + 0.6f, 8),
                 lit(0xC9D1DC, 0.9f), {curtainX, floorY + 5.0f, 1.6f}, {0, 0, 90});
    // A fold is a fifth of the curtain wide but they stand a sixth apart, so neighbours overlap
    // and leave no gap to see through.
    const MeshPtr fold = content::capsule(curtainW / 10.0f, 4.6f, 12);
    for (int i = 0; i < 6; ++i) // folds of the curtain
        kit::addPart(scene, nullptr, "Curtain", fold, lit(i % 2 ? 0xFFB3C7 : 0xFF8FB1, 0.3f),
                     {curtainX - curtainW * 0.5f + curtainW * (float(i) + 0.5f) / 6.0f, floorY + 2.7f, 1.6f});
    kit::addPart(scene, nullptr, "MirrorFrame", content::cylinder(1.15f, 0.12f, 40), lit(0xF2C14E, 0.9f),
                 mirror, {90, 0, 0});
    // Moved 0.08 towards the camera because the frame reaches 0.06 forward; at the same depth the
    // glass would be buried in it.
    kit::addPart(scene, nullptr, "MirrorGlass", content::cylinder(1.0f, 0.02f, 40), lit(0xE8F8FF, 1.0f),
                 mirror - Vec3{0, 0, 0.08f}, {90, 0, 0});

    // The monsters, each at its hiding place, hidden.
    const Ref<AudioSource> booSound = look::addBank(scene.createObject("BooSound"), boo, 3, 0.45f);
    // The door and curtain monsters are centred close to the edge of their cover and lean
    // outwards, so about half shows. The tub monster's centre lies 0.1 below the rim at floorY +
    // 1.8, which hides its lower half.
    const Spot spots[] = {{"DoorMonster", {doorX + doorW * 0.45f, floorY + 2.6f, 2.45f}, -18},
                          {"TubMonster", {tubX + tubW * 0.15f, floorY + 1.7f, 1.9f}, 0},
                          {"CurtainMonster", {curtainX - curtainW * 0.55f, floorY + 2.9f, 2.45f}, 20},
                          {"MirrorMonster", mirror - Vec3{0, 0.05f, 0.5f}, 0}};
    auto& activator =
        scene.createObject("NonRepeatingRandomObjectActivator").add<NonRepeatingRandomObjectActivator>();
    for (size_t i = 0; i < std::size(spots); ++i) {
        SceneObject& m = addMonster(scene, kMonsters[i], spots[i].name);
        m.transform().setPosition(spots[i].at);
        m.transform().setEulerAngles({0, 0, spots[i].turn});
        auto& pop = m.add<PeekPop>();
        pop.sound = booSound;
        // The mirror monster is shrunk to a radius of about 0.6 to fit inside the glass of radius
        // 1. It goes through `size` because PeekPop overwrites the transform's scale.
        pop.size = i == 3 ? Vec3{0.75f, 0.75f, 0.75f} : Vec3{1, 1, 1};
        m.setActive(false);
        activator.objectsToActivate.push_back(&m);
    }

    // The pictures: a column on the left (a row along the bottom when upright).
    auto& laugh = scene.createObject("BathroomLaugh").add<BathroomLaugh>();
    laugh.Laugh = look::addBank(scene.createObject("LaughSound"), giggle, 3, 0.8f);
    SceneObject& canvas = stage.canvas->object();
    // The click handlers keep this pointer after the function returns, so the component must live
    // as long as the buttons. The index is captured by value, giving each button its own.
    BathroomLaugh* bl = &laugh;
    for (int a = 0; a < int(std::size(kMonsters)); ++a) {
        auto& cell = ui::createElement(canvas, "Picture" + std::to_string(a));
        const float step = 190;
        if (tall) {
            cell.anchorMin = cell.anchorMax = cell.pivot = {0.5f, 0};
            // Centres are at -285, -95, 95 and 285, leaving 20 between cells of 170. Anchor and
            // pivot lie on the bottom edge, so 30 is the margin.
            cell.anchoredPosition = {(float(a) - 1.5f) * step, 30};
        } else {
            cell.anchorMin = cell.anchorMax = cell.pivot = {0, 0.5f};
            // Rows run from the top down at 245, 55, -135 and -325, the column sitting 40 below
            // centre.
            cell.anchoredPosition = {30, (1.5f - float(a)) * step - 40};
        }
        cell.sizeDelta = {170, 170};
        const SpritePtr picture = paint::makeSprite(monsterPicture(kMonsters[a], 192));
        auto& small = ui::createElement(cell.object(), "FalseMonster" + std::to_string(a));
        small.stretch();
        auto& si = small.object().add<ui::Image>();
        si.sprite = picture;
        auto& sb = small.object().add<ui::Button>();
        sb.onClick.subscribe(&sb, [bl, a] { bl->ButtonPressed(a); });
        auto& big = ui::createElement(cell.object(), "Monster" + std::to_string(a));
        big.stretch();
        big.pivot = tall ? Vec2{0.5f, 0} : Vec2{0, 0.5f}; // grows away from the edge
        auto& bi = big.object().add<ui::Image>();
        bi.sprite = picture;
        auto& bb = big.object().add<ui::Button>();
        bb.onClick.subscribe(&bb, [bl, a] { bl->ButtonReleased(a); });
        // Starts with the small picture showing, the state ButtonReleased returns to.
        big.object().setActive(false);
        // Both lists grow once per pass, which keeps position a in each equal to the index the
        // handlers pass.
        laugh.FalseMonster.push_back(&si);
        laugh.Monsters.push_back(&bi);
    }
}

Image peekABooIcon(int size) {
    return paint::iconTile(size, Color::hex(0x8EE3EF), Color::hex(0x2E86AB), [](paint::UnitCanvas& c) {
        c.rrect({0.14f, 0.12f}, {0.5f, 0.86f}, 0.03f, Color::hex(0xE8A66B)); // the door
        c.circle({0.44f, 0.46f}, 0.025f, Color::hex(0xF2C14E));
        // A monster peeking round it.
        c.circle({0.62f, 0.58f}, 0.17f, Color::hex(0x9B59B6));
        c.poly({{0.6f, 0.72f}, {0.68f, 0.72f}, {0.7f, 0.84f}}, Color::hex(0xFFD84D));
        c.circle({0.64f, 0.62f}, 0.07f, Color::white());
        c.circle({0.65f, 0.61f}, 0.032f, Color::hex(0x1E1E28));
        c.ellipse({0.66f, 0.49f}, {0.06f, 0.03f}, Color::hex(0x1E1E28));
        // Drawn last so the door's edge runs in front of the monster, which laps 0.05 over the
        // door.
        c.line({0.5f, 0.12f}, {0.5f, 0.86f}, 0.02f, Color::hex(0xC98A52));
    });
}

} // namespace fb::drops
