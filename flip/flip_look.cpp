/*
 * Makes the models, textures and icons of the two flip games, along with their shared HUD text
 * helper and throw camera. The add functions place finished objects in a scene, and their sizes
 * are part of the games' rules: table tops, layers and the coin's heads side must agree with what
 * the game scripts test. The bottle's outline comes from one profile, used for the glass, the
 * water and the icon, so a change there shows in all three. ThrowCamera records its starting
 * heights once and then eases after its target each late frame.
 */
#include "flip/flip_look.h"

#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/kit/stage.h"
#include "toys/pop/pop_look.h"

#include <algorithm>
#include <cmath>

namespace fb::flip {

namespace sdf = content::sdf;

// Each point is a radius and a height in metres, from the base up. The callers scale by height /
// 0.3, so the outline has to go on ending at 0.3.
content::Profile bottleProfile() {
    const Vec2 c[] = {{0.029f, 0.0f},   {0.0345f, 0.006f}, {0.036f, 0.03f},   {0.036f, 0.1f},
                      {0.036f, 0.165f}, {0.032f, 0.2f},    {0.022f, 0.235f},  {0.0145f, 0.262f},
                      {0.0135f, 0.28f}, {0.0135f, 0.286f}, {0.0165f, 0.289f}, {0.0165f, 0.297f},
                      {0.012f, 0.3f}};
    return content::smoothProfile(0.0f, c, 0.3f, 5);
}

namespace {

MeshRenderer& part(SceneObject& parent, const char* name, MeshPtr mesh, MaterialPtr material, Vec3 at = {}) {
    return *kit::addPart(parent.scene(), &parent, name, std::move(mesh), std::move(material), at)
                .get<MeshRenderer>();
}

} // namespace

void addBottleLook(SceneObject& bottle) {
    Engine& engine = bottle.scene().engine();
    const float k = kBottleHeight / 0.3f; // profile metres to world units
    // The object's origin is the middle of the bottle while the profile starts at its base, so
    // each part is moved down by half the height.
    const float base = -kBottleHeight * 0.5f;
    content::Profile glass = bottleProfile();
    for (Vec2& p : glass)
        p = {p.x * k, p.y * k};
    // Water: the lower part of the body, a little inside the glass.
    content::Profile water;
    // Asks for the profile again because glass is already scaled to world units. Radii shrink to
    // 92 percent and heights rise by 0.003 to keep the water inside the glass.
    for (Vec2 p : bottleProfile())
        if (p.y <= 0.12f) water.push_back({p.x * 0.92f * k, (p.y + 0.003f) * k});
    // These points close the shape at the top and, with the insert, at the bottom. The highest
    // outline point kept can reach 0.12 + 0.003 = 0.123, so 0.125 stays above it and the heights
    // keep rising.
    water.push_back({0.036f * 0.92f * k, 0.125f * k});
    water.push_back({0, 0.125f * k});
    water.insert(water.begin(), {0, 0.003f * k});

    part(bottle, "Water", content::lathe(water, 40),
         content::litMaterial(engine, Color::hex(0x2F8CFF), 0.85f), {0, base, 0});
    // The label is 1 percent wider than the body and the stripe 1.5 percent, so each lies just
    // outside the surface beneath it instead of fighting with it for the same pixels.
    part(bottle, "Label", content::cylinder(0.036f * k * 1.01f, 0.06f * k, 40, false),
         content::litMaterial(engine, Color::hex(0xFF5252), 0.35f), {0, base + 0.075f * k, 0});
    part(bottle, "Stripe", content::cylinder(0.036f * k * 1.015f, 0.02f * k, 40, false),
         content::litMaterial(engine, Color::hex(0xFFF3E0), 0.35f), {0, base + 0.075f * k, 0});
    part(bottle, "Cap", content::cylinder(0.0175f * k, 0.012f * k, 24),
         content::litMaterial(engine, Color::hex(0xFFC400), 0.6f), {0, base + 0.294f * k, 0});
    auto& g = part(bottle, "Glass", content::lathe(glass, 48),
                   content::litMaterial(engine, Color::hex(0x43C77A).withAlpha(0.55f), 0.95f), {0, base, 0});
    g.castShadows = true;
}

SceneObject& addTable(Scene& scene, int layer) {
    Engine& engine = scene.engine();
    auto wood = Material::make("lit", Color::white());
    wood->mainTexture =
        paint::makeTexture(paint::woodGrain(512, 256, Color::hex(0xD9A066), Color::hex(0x9A6334), 5, 7),
                           "flip/table", TextureFilter::Mipmap, TextureWrap::Repeat);
    wood->setFloat("_Glossiness", 0.35f);

    auto& table = scene.createObject("Table");
    table.setLayer(layer);
    const Vec3 top{7, 0.16f, 3.2f};
    // Half the thickness is taken off so that the upper surface, not the middle, lies at
    // kTableTop. In z the top runs from -0.4 to 2.8, which leaves the bottle at z = 0 near the
    // front edge.
    table.transform().setPosition({0, kTableTop - top.y * 0.5f, 1.2f});
    auto& r = table.add<MeshRenderer>();
    r.mesh = content::roundedBox(top, 0.05f);
    r.setSharedMaterial(wood);
    table.add<BoxCollider>().size = top;
    auto legs = content::litMaterial(engine, Color::hex(0x8A5530), 0.3f);
    for (float x : {-3.1f, 3.1f})
        for (float z : {-1.2f, 1.3f}) {
            auto& leg = table.scene().createObject("Leg", &table);
            // Relative to the table's middle a leg reaches from -0.05 down to -2.15. The underside
            // of the top is at -0.08, so the leg ends inside the wood and no gap shows.
            leg.transform().setLocalPosition({x, -1.1f, z - 0.0f});
            auto& lr = leg.add<MeshRenderer>();
            lr.mesh = content::box({0.22f, 2.1f, 0.22f});
            lr.setSharedMaterial(legs);
        }

    auto& floor = scene.createObject("Floor");
    // On the table's layer too, so BottleScript's contact hooks treat the floor like the table.
    floor.setLayer(layer);
    floor.transform().setPosition({0, -1.8f, 3});
    auto& fr = floor.add<MeshRenderer>();
    fr.mesh = content::box({40, 0.2f, 20});
    fr.setSharedMaterial(content::litMaterial(engine, Color::hex(0xC9A27E), 0.1f));
    floor.add<BoxCollider>().size = {40, 0.2f, 20};
    return table;
}

namespace {

// A gold coin face on a clear square: a rim ring and `emblem` in the middle.
Image coinFace(int size, bool heads) {
    Image img(size, size);
    paint::UnitCanvas c{img, float(size)};
    const Vec2 o{0.5f, 0.5f};
    const Color deep = Color::hex(0xD99A00), light = Color::hex(0xFFE27A);
    c.circle(o, 0.5f, paint::Brush::radial({0.38f, 0.64f}, 0.7f, light, deep));
    c.ring(o, 0.43f, 0.03f, Color::hex(0xB87800));
    c.ring(o, 0.47f, 0.012f, Color::hex(0xFFF1B0));
    if (heads) {
        const content::Outline star = content::starOutline(5, 0.13f, 0.3f);
        std::vector<Vec2> shadow, top;
        for (Vec2 q : star) {
            // The same star moved right and down, painted before the bright one so that it shows
            // as a shadow. At 256 pixels the shift is about 3 by 4.
            shadow.push_back(o + q + Vec2{0.012f, -0.016f});
            top.push_back(o + q);
        }
        c.poly(shadow, Color::hex(0xA86A00));
        c.poly(top,
               paint::Brush::linear({0.5f, 0.8f}, {0.5f, 0.2f}, Color::hex(0xFFF3B8), Color::hex(0xF2B200)));
    } else {
        for (int i = 0; i < 16; ++i) {
            const float a = float(i) * 22.5f * kDeg2Rad;
            c.circle(o + Vec2{std::cos(a), std::sin(a)} * 0.34f, 0.022f, Color::hex(0xB87800));
        }
        // The text calls work in pixels, not in the unit square of the canvas, so each measure is
        // multiplied by size; here the height is 0.36 * 256 = 92 pixels.
        const float h = 0.36f * float(size);
        const float w = paint::textWidth("1", h);
        paint::text(img, "1",
                    {0.5f * float(size) - w * 0.5f + 0.012f * float(size),
                     0.5f * float(size) - h * 0.5f - 0.016f * float(size)},
                    h, Color::hex(0xA86A00), 0.2f);
        paint::text(img, "1", {0.5f * float(size) - w * 0.5f, 0.5f * float(size) - h * 0.5f}, h,
                    Color::hex(0xFFF3B8), 0.2f);
    }
    return img;
}

// Each face has its own resource key; with one key for both, the second request would get the
// first face's picture.
MaterialPtr faceMaterial(Engine& engine, bool heads) {
    return engine.resources().getOrMake<Material>(heads ? "flip/coin/heads" : "flip/coin/tails", [heads] {
        auto m = Material::make("lit", Color::white());
        m->mainTexture = paint::makeTexture(coinFace(256, heads), heads ? "heads" : "tails");
        m->setFloat("_Glossiness", 0.85f);
        return m;
    });
}

} // namespace

// The rim is shorter by two face thicknesses, so rim and faces together are exactly kCoinThickness
// high, like the collider. Heads must stay on the local +y side: CoinReadout::sideUp() and
// CoinFlip::flip() both take an upward y axis to mean heads.
void addCoinLook(SceneObject& coin) {
    Engine& engine = coin.scene().engine();
    const float face = 0.002f;
    part(coin, "Rim", content::cylinder(kCoinRadius, kCoinThickness - 2 * face, 64, false),
         content::litMaterial(engine, Color::hex(0xE8A800), 0.8f));
    part(coin, "Heads", content::cylinder(kCoinRadius, face, 64), faceMaterial(engine, true),
         {0, kCoinThickness * 0.5f - face * 0.5f, 0});
    auto& tails = part(coin, "Tails", content::cylinder(kCoinRadius, face, 64), faceMaterial(engine, false),
                       {0, -kCoinThickness * 0.5f + face * 0.5f, 0});
    tails.transform().setLocalRotation(Quat::euler(180, 90, 0));
}

void addCoinTable(Scene& scene) {
    Engine& engine = scene.engine();
    auto& table = scene.createObject("Table");
    const float thick = 0.12f;
    // Puts the upper surface at y = 0, the height buildCoinFlip() starts the coin from.
    table.transform().setPosition({0, -thick * 0.5f, 0});
    auto& r = table.add<MeshRenderer>();
    r.mesh = content::cylinder(12, thick, 128);
    Image felt = paint::noise(256, 256, 10, 3, Color::hex(0x1F8F5A), Color::hex(0x2BB673), 3);
    auto mat = Material::make("lit", Color::white());
    mat->mainTexture =
        paint::makeTexture(std::move(felt), "flip/felt", TextureFilter::Mipmap, TextureWrap::Repeat);
    mat->textureScale = {3, 3};
    mat->setFloat("_Glossiness", 0.1f);
    r.setSharedMaterial(mat);
    table.add<BoxCollider>().size = {24, thick, 24};
    auto& edge = scene.createObject("TableEdge", &table);
    auto& er = edge.add<MeshRenderer>();
    er.mesh = content::torus(12, 0.12f, 128, 12);
    er.setSharedMaterial(content::litMaterial(engine, Color::hex(0x8A5530), 0.4f));

    auto& floor = scene.createObject("Floor");
    floor.transform().setPosition({0, -3, 0});
    auto& fr = floor.add<MeshRenderer>();
    fr.mesh = content::box({60, 0.2f, 60});
    fr.setSharedMaterial(content::litMaterial(engine, Color::hex(0x9AB4E0), 0.1f));
    floor.add<BoxCollider>().size = {60, 0.2f, 60};
}

void addRoom(Scene& scene) {
    Engine& engine = scene.engine();
    Image img(64, 256);
    paint::linearGradient(img, {0, 0}, {0, 256}, Color::hex(0xFFC9A3), Color::hex(0xFFE9D2));
    // Unlit, because the gradient is the whole shading of the wall; scene lights would change it.
    auto mat = Material::make("unlit", Color::white());
    mat->mainTexture = paint::makeTexture(std::move(img), "flip/wall", TextureFilter::Linear);
    auto& wall = scene.createObject("Wall");
    wall.transform().setPosition({0, 4, 6});
    auto& r = wall.add<MeshRenderer>();
    r.mesh = content::quad(60, 24);
    r.setSharedMaterial(mat);
    r.castShadows = false;
    auto& skirting = scene.createObject("Skirting");
    // Covers y from -1.75 to -1.25. The floor's surface in addTable() is at -1.7, so the foot
    // sinks in slightly and leaves no gap.
    skirting.transform().setPosition({0, -1.5f, 5.9f});
    auto& sr = skirting.add<MeshRenderer>();
    sr.mesh = content::box({60, 0.5f, 0.1f});
    sr.setSharedMaterial(content::litMaterial(engine, Color::white(), 0.3f));
}

ParticleSystem& addConfetti(Scene& scene, Vec3 at) {
    ParticleSystem& ps = pop::look::addConfetti(scene, at, 1.6f);
    ps.object().setName("CompleteParticle");
    // BottleScript::celebrate() only switches the object on and never calls play itself, so the
    // burst has to start on its own.
    ps.playOnAwake = true;
    return ps;
}

// ---------------------------------------------------------------- ThrowCamera

void ThrowCamera::onStart() {
    // The resting heights that the rise is measured from, so camera and target must be in their
    // starting places by now.
    m_baseY = transform().position().y;
    if (SceneObject* t = target.get()) m_baseTargetY = t->transform().position().y;
}

void ThrowCamera::onLateFrame() {
    if (Camera* cam = object().get<Camera>()) {
        const Screen& screen = engine().screen();
        // Chosen anew each frame, so turning the device takes effect at once. A square screen
        // counts as landscape.
        cam->fieldOfView = screen.width < screen.height ? portraitFieldOfView : landscapeFieldOfView;
    }
    SceneObject* t = target.get();
    if (!t) return; // a view fitted to the screen only
    Vec3 p = transform().position();
    // Follows 85 percent of the rise and never goes below its starting height. In the bottle game
    // a rise from 1 to 3 asks for 1.9 + 0.85 * 2 = 3.6.
    const float want = m_baseY + 0.85f * std::max(0.0f, t->transform().position().y - m_baseTargetY);
    // The exponential makes the easing independent of the frame rate: two frames of 10 ms close
    // the gap as far as one of 20 ms. Unscaled time keeps the bottle game's double speed from
    // hurrying the camera.
    const float k = 1.0f - std::exp(-rate * engine().time().unscaledDeltaTime());
    p.y += (want - p.y) * k;
    transform().setPosition(p);
}

// Both anchors are the same point, so size is the full size of the element and does not stretch
// with the parent. The text is left for the caller to set.
ui::Text& hudText(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 at,
                  float fontSize, Color color) {
    auto& rt = ui::createElement(parent, name);
    rt.anchorMin = rt.anchorMax = anchor;
    rt.sizeDelta = size;
    rt.anchoredPosition = at;
    auto& t = rt.object().add<ui::Text>();
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = ui::Alignment::MiddleCenter;
    return t;
}

// ---------------------------------------------------------------- icons

void paintBottle(paint::UnitCanvas& c) {
    const content::Profile prof = bottleProfile();
    const float h = 0.72f, k = h / 0.3f, wx = 2.1f, y0 = 0.13f;
    content::Outline o;
    for (Vec2 q : prof)
        o.push_back({0.5f + q.x * k * wx, y0 + q.y * k});
    // Goes up the right side, then back down the left, so the points form one closed loop. The
    // test comes before the decrement, so the unsigned index stops at 0 without wrapping round.
    for (size_t i = prof.size(); i-- > 0;)
        o.push_back({0.5f - prof[i].x * k * wx, y0 + prof[i].y * k});
    o = content::simplify(o, 1e-5f, 0.1f);
    // Holds o by reference, so the outline must be final before the first fill below.
    auto body = [&](Vec2 p) { return sdf::polygon(p, o); };
    // The offset is added to the sample point, which moves the picture the opposite way: the
    // shadow falls 0.015 to the right and 0.02 down.
    c.full([&](Vec2 p) { return body(p + Vec2{-0.015f, 0.02f}); }, Color(0, 0, 0, 0.22f));
    c.full(body, paint::Brush::linear({0.35f, 0}, {0.65f, 0}, Color::hex(0x7EE8A0), Color::hex(0x1B8F4A)));
    // The maximum of two distances is where both shapes overlap, so the band is cut off at the
    // bottle's sides. It covers y from 0.27 to 0.45, and the stripe below from 0.31 to 0.41.
    c.full([&](Vec2 p) { return std::max(body(p), std::fabs(p.y - 0.36f) - 0.09f); }, Color::hex(0xFF5252));
    c.full([&](Vec2 p) { return std::max(body(p) + 0.005f, std::fabs(p.y - 0.36f) - 0.05f); },
           Color::hex(0xFFF3E0));
    c.rrect({0.455f, y0 + 0.282f * k}, {0.545f, y0 + 0.305f * k}, 0.012f, Color::hex(0xFFC400));
    c.full(
        [&](Vec2 p) {
            return sdf::box(p, {0.41f, 0.55f}, {0.012f, 0.1f}, 0.012f);
        },
        Color(1, 1, 1, 0.55f));
}

void paintCoin(paint::UnitCanvas& c) {
    const Vec2 o{0.5f, 0.5f};
    // Painted first and a little lower, so that only a crescent of it shows beneath the coin, as
    // its thickness.
    c.circle(o + Vec2{0, -0.025f}, 0.36f, Color::hex(0xC77800));
    c.circle(o, 0.36f, paint::Brush::radial({0.4f, 0.62f}, 0.5f, Color::hex(0xFFF59D), Color::hex(0xFFB300)));
    c.ring(o, 0.29f, 0.025f, Color::hex(0xE69500));
    const content::Outline st = content::starOutline(5, 0.07f, 0.17f);
    std::vector<Vec2> s1, s2;
    for (Vec2 q : st)
        s1.push_back(o + q + Vec2{0.008f, -0.012f}), s2.push_back(o + q);
    c.poly(s1, Color::hex(0xD18700));
    c.poly(s2, Color::hex(0xFFE066));
    auto sparkle = [](Vec2 p) {
        const Vec2 q = p - Vec2{0.74f, 0.76f};
        // The minimum joins both shapes: two thin crossed bars make a four-pointed glint, centred
        // just inside the coin's edge.
        return std::min(sdf::box(q, {0, 0}, {0.012f, 0.08f}, 0.012f),
                        sdf::box(q, {0, 0}, {0.08f, 0.012f}, 0.012f));
    };
    c.full(sparkle, Color::white());
}

} // namespace fb::flip
