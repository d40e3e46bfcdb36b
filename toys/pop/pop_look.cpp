/*
 * Builds the meshes, scene objects and pictures that the pop toys have in common, and runs two
 * small components on top of them. PopStage works out the camera's height and offset from the
 * screen size, then spaces the chooser buttons; its frame hook repeats this when the size differs
 * from the one last recorded. MeterFill recolours the bar that buildMeter assembles, reading the
 * slider beside it late in the frame. The particle systems are set up but left stopped, so their
 * users must start them.
 */
#include "toys/pop/pop_look.h"

#include "engine/content/mesh_makers.h"
#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/pop/pop_shapes.h"
#include "toys/pop/stress_meter.h"

#include <cmath>

namespace fb::pop::look {

// Callers wrap their index with % 8, so the number of colours must not shrink below eight.
const std::array<Color, 8>& rainbow() {
    static const std::array<Color, 8> c = {Color::hex(0xFF4D6D), Color::hex(0xFF9F1C), Color::hex(0xFFD23F),
                                           Color::hex(0x3BCEAC), Color::hex(0x1FA2FF), Color::hex(0x845EF7),
                                           Color::hex(0xF15BB5), Color::hex(0x7BE36F)};
    return c;
}

MeshPtr domeMesh(float radius, float height) {
    // Seen from above at a few dozen pixels across: 24 sides and 8 steps up
    // the wall keep the outline within half a pixel of a circle.
    content::Profile p = bubbleDomeProfile(height / radius, false, 8);
    // A short skirt goes on below the base into the board, so the bubble
    // always meets it; the base itself is never seen, so it stays open.
    p.front() = {1, -0.25f};
    // The skirt is scaled as well: its -0.25 becomes 0.075 below the base for a radius of 0.3.
    auto m = content::lathe(p, 24, {.capEnds = false});
    return content::combine({{m, Mat4::scale({radius, radius, radius})}});
}

MeshPtr cupMesh(float radius, float height) {
    const float h = height / radius;
    content::Profile p = bubbleDomeProfile(h, true, 10);
    // Starting at 0 means that a profile that never dips below its base isn't pushed down by the
    // lift that follows.
    float lowest = 0;
    for (Vec2 q : p)
        lowest = std::min(lowest, q.y);
    // Lift the bowl so its floor sits at y = 0, above the board face.
    return content::combine({{content::lathe(p, 40), Mat4::scale({radius, radius, radius}) *
                                                         Mat4::translate({0, 0.08f - lowest, 0})}});
}

MeshPtr crinkleMesh(float radius) {
    auto m = content::lathe(bubbleDomeProfile(0.12f, false, 8), 28);
    for (Vec3& v : m->positions) {
        const float a = std::atan2(v.z, v.x), r = std::sqrt(v.x * v.x + v.z * v.z);
        // The factor stays between 0.2 and 1, so the crinkles never flatten the disc fully or turn
        // it inside out. Angles are multiplied by whole numbers so that the waves meet where atan2
        // jumps from pi to -pi; a factor such as 6.5 would leave a visible step there.
        v.y *= 0.6f + 0.4f * std::sin(a * 7.0f + r * 9.0f);
        v.x *= 1.0f + 0.05f * std::sin(a * 5.0f);
        v.z *= 1.0f + 0.05f * std::cos(a * 6.0f);
    }
    // The vertices have moved, so the normals made for the smooth disc no longer fit and the light
    // would miss the crinkles.
    content::computeNormals(*m);
    return content::combine({{m, Mat4::scale({radius, radius, radius})}});
}

MeshPtr boardMesh(const content::Outline& outline, float depth) {
    content::ExtrudeOptions opt;
    // Thin boards get a smaller bevel, so it never takes more than 40% of the thickness: a depth
    // of 0.1 gives 0.04, while 0.35 gives the full 0.08.
    opt.bevel = std::min(0.08f, depth * 0.4f);
    auto m = content::extrude(outline, depth, opt);
    return content::combine({{m, Mat4::translate({0, 0, depth * 0.5f})}});
}

void addBackdrop(Scene& scene, float y, Color inner, Color outer) {
    Image img(256, 256);
    paint::radialGradient(img, {128, 128}, 128, inner, outer);
    // Unlit, so the scene's lights don't shade the painted gradient.
    auto mat = Material::make("unlit", Color::white());
    mat->mainTexture = paint::makeTexture(std::move(img), "pop/backdrop", TextureFilter::Linear);
    auto& o = scene.createObject("Backdrop");
    o.transform().setPosition({0, y, 0});
    auto& r = o.add<MeshRenderer>();
    r.mesh = content::plane(30, 30);
    r.setSharedMaterial(mat);
    r.castShadows = false;
}

void addTable(Scene& scene, float y) {
    auto mat = Material::make("lit", Color::white());
    mat->mainTexture =
        paint::makeTexture(paint::woodGrain(512, 512, Color::hex(0xC98F5A), Color::hex(0x8C5A30), 6, 4),
                           "pop/table", TextureFilter::Mipmap, TextureWrap::Repeat);
    // The wood repeats three times each way, which needs the Repeat wrap above; on the 60-unit
    // plane one tile covers 20 units.
    mat->textureScale = {3, 3};
    mat->setFloat("_Glossiness", 0.2f);
    auto& o = scene.createObject("Table");
    o.transform().setPosition({0, y, 0});
    auto& r = o.add<MeshRenderer>();
    r.mesh = content::plane(60, 60);
    r.setSharedMaterial(mat);
    r.castShadows = false;
}

ParticleSystem& addBurst(Scene& scene) {
    auto& ps = scene.createObject("EmojiBurst").add<ParticleSystem>();
    ps.looping = false;
    ps.playOnAwake = false;
    ps.duration = 0.3f;
    ps.rateOverTime = 0;
    // With the rate at 0, particles come from this burst alone. The cap of 80 leaves room for two
    // bursts at once, 72 particles.
    ps.bursts = {{0.0f, 36}};
    ps.startLifetime = {0.35f, 0.7f};
    ps.startSpeed = {1.5f, 3.5f};
    ps.startSize = {0.12f, 0.3f};
    ps.startColor = ColorRange::between(Color::hex(0xFFE45E), Color::hex(0xFF6FB1));
    ps.shape.type = EmitShape::Sphere;
    ps.shape.radius = 0.15f;
    ps.sizeOverLifetime = {{0, 1}, {1, 0}};
    ps.drag = 2.0f;
    ps.blend = ParticleBlend::Additive;
    ps.maxParticles = 80;
    ps.simulationSpace = SimulationSpace::World;
    return ps;
}

ParticleSystem& addConfetti(Scene& scene, Vec3 at, float spread) {
    auto& o = scene.createObject("Confetti");
    o.transform().setPosition(at);
    o.transform().setEulerAngles({-90, 0, 0}); // +z up, towards the camera
    auto& ps = o.add<ParticleSystem>();
    ps.looping = false;
    ps.playOnAwake = false;
    ps.duration = 0.2f;
    ps.rateOverTime = 0;
    ps.bursts = {{0.0f, 160}};
    ps.startLifetime = {1.4f, 2.4f};
    // Speed grows with the spread, with 3 as the base: 3 gives 2 to 6.5, and 4 gives about 2.7 to
    // 8.7.
    ps.startSpeed = {2.0f * spread / 3.0f, 6.5f * spread / 3.0f};
    ps.startSize = {0.14f, 0.26f};
    ps.angularVelocity = {-360, 360};
    Gradient g;
    const auto& pal = paint::confettiPalette();
    // Spaces the palette evenly from 0 to 1; a palette of one colour gets key 0 instead of
    // dividing by zero.
    for (size_t i = 0; i < pal.size(); ++i)
        g.keys.push_back({pal.size() > 1 ? float(i) / float(pal.size() - 1) : 0.0f, pal[i]});
    ps.startColor = ColorRange::randomIn(g);
    ps.shape.type = EmitShape::Hemisphere;
    ps.shape.radius = 0.4f;
    ps.gravityModifier = 0.35f;
    ps.drag = 1.2f;
    ps.look = ParticleLook::Confetti;
    // Full colour for the first 80% of a piece's life, then a fade to clear, so pieces don't
    // vanish abruptly.
    ps.colorOverLifetime = {{0, Color::white()}, {0.8f, Color::white()}, {1, Color(1, 1, 1, 0)}};
    ps.maxParticles = 200;
    ps.simulationSpace = SimulationSpace::World;
    return ps;
}

std::array<SpritePtr, 5> emojiSprites(Engine& engine) {
    std::array<SpritePtr, 5> out;
    // Keyed by number in the engine's resources, so a face is painted when its key is missing and
    // shared after that.
    for (int i = 0; i < 5; ++i)
        out[size_t(i)] = engine.resources().getOrMake<Sprite>("pop/emoji/" + std::to_string(i), [i] {
            return paint::makeSprite(paint::emojiFace(160, i), "emoji" + std::to_string(i));
        });
    return out;
}

void buildMeter(SceneObject& canvas, StressMeter& meter) {
    Engine& engine = canvas.engine();
    auto& root = ui::createElement(canvas, "StressBar");
    root.anchorMin = root.anchorMax = {0, 0.5f};
    root.sizeDelta = {64, 620};
    root.anchoredPosition = {92, -20};
    auto& track = root.object().add<ui::Image>();
    track.sprite = ui::roundedSprite(engine, 32);
    track.type = ui::Image::Type::Sliced;
    track.color = Color(0.15f, 0.12f, 0.3f, 0.35f);

    // The fill: a pill inside the track (inset all round), whose round ends
    // keep their shape at any height, turning from calm green to red.
    auto& fillArea = ui::createElement(root.object(), "Fill Area");
    fillArea.stretch({kMeterInset, kMeterInset}, {kMeterInset, kMeterInset});
    auto& fill = ui::createElement(fillArea.object(), "Fill");
    fill.stretch();
    auto& fillImg = fill.object().add<ui::Image>();
    // The corner radius shrinks by the inset: 32 - 8 = 24, half of the fill's 48-unit width, so
    // its ends stay half circles that follow the track's.
    fillImg.sprite = ui::roundedSprite(engine, int(32 - kMeterInset));
    fillImg.type = ui::Image::Type::Sliced;
    fillImg.raycastTarget = false;
    // Must sit on the same object as the slider, because MeterFill looks the slider up there.
    root.object().add<MeterFill>().fill = &fillImg;

    auto& slideArea = ui::createElement(root.object(), "Handle Slide Area");
    slideArea.stretch({0, 40}, {0, -40});
    auto& handle = ui::createElement(slideArea.object(), "Handle");
    handle.sizeDelta = {86, 150};
    auto& knob = handle.object().add<ui::Image>();
    knob.preserveAspect = true;
    knob.raycastTarget = false;

    auto& slider = root.object().add<ui::Slider>();
    slider.direction = ui::Direction::BottomToTop;
    slider.fillRect = &fill;
    slider.handleRect = &handle;
    slider.interactable = false; // the meter shows stress; it is not a control
    slider.transition = ui::Selectable::Transition::None;
    // Comes after the fill and handle are set, and puts the bar at empty without telling listeners
    // of a change. The first emoji below matches this start.
    slider.setValueWithoutNotify(0);

    meter.StressBar = &slider;
    meter.Knob = &knob;
    meter.Emojis = emojiSprites(engine);
    knob.sprite = meter.Emojis[0];
}

SpritePtr boardIcon(const content::Outline& outline, Color color, Color bubble) {
    Image img(160, 160);
    paint::PanelStyle style;
    style.fill = paint::Brush::linear({0, 10}, {0, 150}, Color::hex(0xF4F0FF), Color::white());
    style.shadowBlur = 5;
    paint::panel(img, {8, 10, 144, 142}, 36, style);
    Vec2 mn{1e9f, 1e9f}, mx{-1e9f, -1e9f};
    for (Vec2 p : outline)
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)}, mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    // The longer side becomes 104 pixels and the shape keeps its proportions: a 6.2 by 4.4 outline
    // is drawn about 104 by 74. The outline needs some width or height, since its size is the
    // divisor.
    const float s = 104.0f / std::max(mx.x - mn.x, mx.y - mn.y);
    const Vec2 c = (mn + mx) * 0.5f;
    std::vector<Vec2> pts;
    for (Vec2 p : outline)
        pts.push_back(Vec2{80, 81} + (p - c) * s);
    paint::polygon(img, pts, color);
    for (Vec2 d : {Vec2{-18, 10}, Vec2{18, 10}, Vec2{0, -16}})
        paint::circle(img, Vec2{80, 81} + d, 11, bubble);
    return paint::makeSprite(std::move(img), "pop/boardicon");
}

void MeterFill::onLateFrame() {
    ui::Image* img = fill.get();
    ui::Slider* bar = object().get<ui::Slider>();
    if (!img || !bar) return;
    // Two blends that meet at the middle colour: 0.25 is halfway from calm to tense, 0.5 is fully
    // tense and 0.75 is halfway from tense to stressed.
    const float v = bar->value();
    img->color = v < 0.5f ? Color::lerp(kCalm, kTense, v * 2) : Color::lerp(kTense, kStressed, v * 2 - 1);
}

void PopStage::onFrame() {
    const Screen& s = engine().screen();
    if (s.width != m_w || s.height != m_h) refit();
}

void PopStage::refit() {
    const Screen& s = engine().screen();
    // Recorded before the early return, so onFrame doesn't call again until the size changes. A
    // later change to the camera, centre, extents or chooserCount goes unnoticed too, and needs
    // its own call to refit.
    m_w = s.width;
    m_h = s.height;
    Camera* cam = camera.get();
    if (!cam || m_w <= 0 || m_h <= 0) return;
    const float aspect = float(m_w) / float(m_h);
    const bool landscape = m_w >= m_h;
    float x0, x1, y0, y1;
    if (landscape) {
        // The free part of the screen as fractions of its width and height, measured from the left
        // and the bottom. The meter takes from the left; the chooser takes from the right here and
        // from the bottom in portrait.
        x0 = meter ? 0.10f : 0.04f;
        x1 = chooserCount > 0 ? 0.88f : 0.96f;
        y0 = 0.05f;
        y1 = 0.84f;
    } else {
        x0 = meter ? 0.15f : 0.04f;
        x1 = 0.97f;
        y0 = chooserCount > 0 ? 0.15f : 0.05f;
        y1 = 0.88f;
    }
    // A board much wider than tall turns a quarter in portrait, so it fills the screen.
    const bool roll = !landscape && halfExtents.x > halfExtents.y * 1.2f;
    // Once rolled, the board's x runs along the screen's height, so the half sizes swap. Extents
    // of 3.75 by 2.55 roll in portrait, while 3.4 by 3.1 stay upright.
    const Vec2 fit = roll ? Vec2{halfExtents.y, halfExtents.x} : halfExtents;
    const float t = std::tan(cam->fieldOfView * 0.5f * kDeg2Rad);
    // From height h the camera sees h * t to either side of its centre vertically and h * t *
    // aspect horizontally, and the free part is a share of that. The larger answer fits both ways.
    // With t = 0.5, aspect 2, a free part of 0.78 by 0.79 and half sizes 3.3 by 3.2, the width
    // needs 4.2 and the height 8.1, so h is 8.1.
    const float h = std::max(fit.x / ((x1 - x0) * t * aspect), fit.y / ((y1 - y0) * t));
    const float mx = (x0 + x1) * 0.5f, my = (y0 + y1) * 0.5f;
    const Quat q = Quat::euler(90, 0, roll ? 90.0f : 0.0f); // looking down at the board
    // Moving the camera one way shifts the board the other way on screen, hence the minus signs. A
    // free part from 0.05 to 0.84 has its middle at 0.445, or -0.11 on a -1 to 1 scale, so the
    // camera moves up and the board appears lower. Using the turned axes keeps this right when
    // rolled.
    const Vec3 right = q * Vec3::right(), screenUp = q * Vec3::up();
    cam->transform().setPositionAndRotation(centre + Vec3{0, h, 0} - right * ((2 * mx - 1) * h * t * aspect) -
                                                screenUp * ((2 * my - 1) * h * t),
                                            q);

    ui::RectTransform* row = chooser.get();
    if (!row) return;
    const float step = 180;
    if (landscape) {
        row->anchorMin = row->anchorMax = {1, 0.5f};
        row->anchoredPosition = {-120, -30};
    } else {
        row->anchorMin = row->anchorMax = {0.5f, 0};
        row->anchoredPosition = {40, 140};
    }
    const int n = row->object().transform().childCount();
    for (int i = 0; i < n; ++i) {
        auto* b = row->object().transform().child(i)->object().get<ui::RectTransform>();
        if (!b) continue;
        // Centres the buttons on the row. Three children get 180, 0 and -180: top to bottom in
        // landscape, and negated for left to right in portrait.
        const float off = (float(n - 1) * 0.5f - float(i)) * step;
        b->anchoredPosition = landscape ? Vec2{0, off} : Vec2{-off, 0};
    }
}

} // namespace fb::pop::look
