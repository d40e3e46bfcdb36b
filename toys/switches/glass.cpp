/*
 * Lets the player crack a window pane by pane. A press is tested against a grid of invisible
 * colliders, and the pane that is hit gets a crack spawned from a template, with a sound and a
 * buzz. The crack pictures and the sound are computed from fixed seeds and kept in the engine's
 * resources, so later cracks reuse them. The builder makes the frame, the visible glass, the
 * colliders and the template, which onFrame() relies on.
 */
#include "toys/switches/glass.h"

#include "app/look.h"
#include "app/ui_handler.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/facilities/haptics.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/kit/feedback.h"
#include "toys/spin/spin_look.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace fb::switches {

void GlassBrake::onStart() {
    m_pick.begin(engine());
    cam = m_pick.camera();
    kit::startFeedback(engine());
}

void GlassBrake::onFrame() {
    if (!engine().input().pointerDown()) return;
    // The hint goes at the first press, even one that misses the glass.
    if (SceneObject* hint = TextHide.get()) hint->setActive(false);
    SceneObject* hit = m_pick.under(engine(), Brake);
    if (!hit) return;
    // At the pane's own position, unrotated: each pane of the grid takes its crack.
    scene().spawn(GlassBrakeImage, hit->transform().position() + Vec3{0, 0, -0.06f}, Quat::identity());
    if (AudioSource* s = PlaySwitchButton.get()) s->play();
    if (app::UIHandler::isOnVibrate) Haptics::of(engine()).pop();
}

// ---------------------------------------------------------------- the scene

namespace {

constexpr int kCrackLooks = 4;
constexpr float kPane = 1.6f; // one pane of the grid

/// A star of cracks from the middle, each ray splitting on its way out, and rings between them.
Image crackPicture(uint32_t seed) {
    Image img(256, 256);
    // The same seed always gives the same picture. The unsigned arithmetic wraps round, which is
    // well defined and part of how the generator works.
    uint32_t s = seed * 747796405u + 2891336453u;
    auto rnd = [&s] {
        s = s * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^24 give a value from 0 up to but not including 1, which a
        // float holds exactly.
        return float(s >> 8) / float(1u << 24);
    };
    const Vec2 c{128, 128};
    const Color line(1, 1, 1, 0.9f), shade(0.55f, 0.7f, 0.85f, 0.7f);
    // Gives 7 to 10 rays, since rnd() stays below 1.
    const int rays = 7 + int(rnd() * 4);
    std::vector<Vec2> ends;
    for (int i = 0; i < rays; ++i) {
        // Each ray starts within the first 60 percent of its own slice, so rays begin in order and
        // never on the same line. With 8 rays a slice is 45 degrees, and ray 1 starts between 45
        // and 72.
        float a = (float(i) + rnd() * 0.6f) / float(rays) * 2 * std::numbers::pi_v<float>;
        Vec2 p = c;
        const float len = 70 + rnd() * 55;
        // Steps of 14 to 30 pixels, each bending by up to 0.25 radians. The test comes before the
        // step, so a ray can run past `len` by less than one step.
        for (float r = 0; r < len;) {
            const float step = 14 + rnd() * 16;
            a += (rnd() - 0.5f) * 0.5f;
            const Vec2 q = p + Vec2{std::cos(a), std::sin(a)} * step;
            // The shade goes first, one pixel aside, so the bright line lies over it and seems to
            // have an edge.
            paint::line(img, p + Vec2{1, -1}, q + Vec2{1, -1}, 2.2f, shade);
            paint::line(img, p, q, 1.6f, line);
            if (rnd() < 0.3f) { // a short branch
                const float b = a + (rnd() < 0.5f ? -0.8f : 0.8f);
                paint::line(img, q, q + Vec2{std::cos(b), std::sin(b)} * (10 + rnd() * 18), 1.1f, line);
            }
            p = q;
            r += step;
        }
        // A point 35 to 55 percent of the way to the ray's end. They are stored in ray order, so
        // joining neighbours, and the last to the first, closes the ring.
        ends.push_back(c + (p - c) * (0.35f + rnd() * 0.2f));
    }
    for (size_t i = 0; i < ends.size(); ++i) // the ring of broken glass around the point of impact
        paint::line(img, ends[i], ends[(i + 1) % ends.size()], 1.2f, Color(1, 1, 1, 0.7f));
    paint::circle(img, c, 10, Color(1, 1, 1, 0.85f));
    paint::circle(img, c, 5, Color(0.8f, 0.9f, 1, 1));
    return img;
}

// Made once per look and then shared by every crack with that look, so a change to the material
// shows on all of them.
MaterialPtr crackMaterial(Engine& engine, int look) {
    return engine.resources().getOrMake<Material>("switches/crack/" + std::to_string(look), [look] {
        auto m = Material::make("sprite", Color::white());
        m->mainTexture = paint::makeTexture(crackPicture(uint32_t(look) + 3), "crack", TextureFilter::Mipmap);
        m->lit = false;
        return m;
    });
}

ClipPtr crackClip(Engine& engine) {
    return spin::sharedClip(engine, "switches/crack", [] {
        // 0.45 s of samples; at 48000 per second that would be 21600.
        const int n = kAudioSampleRate * 45 / 100;
        std::vector<float> s(static_cast<size_t>(n));
        uint32_t r = 99;
        float low = 0;
        for (int i = 0; i < n; ++i) {
            const float t = float(i) / float(kAudioSampleRate);
            r = r * 1664525u + 1013904223u;
            const float noise = float(r >> 8) / float(1u << 23) - 1.0f;
            // A simple low-pass filter: `low` moves 35 percent of the way to the noise each
            // sample. What it misses, noise - low, is the sharp part used for the snap.
            low += (noise - low) * 0.35f;
            const float snap = (noise - low) * std::exp(-t * 40.0f); // the crack itself
            const float crunch = low * 0.5f * std::exp(-t * 12.0f);  // splinters settling
            const float ring = 0.25f * std::exp(-t * 9.0f) *
                               (std::sin(t * 2 * std::numbers::pi_v<float> * 3100.0f) +
                                0.6f * std::sin(t * 2 * std::numbers::pi_v<float> * 4650.0f));
            // Fades in over 24 samples and out over the last 400, so the clip has no audible step
            // at either end.
            const float fade = std::min(1.0f, float(n - i) / 400.0f) * std::min(1.0f, float(i) / 24.0f);
            s[size_t(i)] = 0.7f * (snap + crunch + ring) * fade;
        }
        // Starts just above 0 so that the division below is valid even for silence. The loudest
        // sample ends up at 0.8.
        float top = 1e-6f;
        for (float v : s)
            top = std::max(top, std::abs(v));
        for (float& v : s)
            v *= 0.8f / top;
        return AudioClip::make("crack", 1, std::move(s));
    });
}

} // namespace

void buildGlassCrack(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    kit::Stage stage = spin::frontStage(scene, Color::hex(0x203040), tall ? 15.0f : 11.0f);
    spin::addBackdrop(scene, Color::hex(0x7FD1E8), Color::hex(0x25506E), 3);

    // The window: a wooden frame around a grid of panes.
    const int cols = tall ? 4 : 6, rows = tall ? 6 : 4;
    const float w = float(cols) * kPane, h = float(rows) * kPane;
    const MaterialPtr wood = spin::paintMaterial(engine, Color::hex(0xA8703F), 0.4f);
    // Each pass adds one horizontal and one vertical bar. A bar's middle is 0.22 beyond the glass
    // and half its width is 0.225, so it overlaps the edge by 0.005 and leaves no gap.
    for (float side : {-1.0f, 1.0f}) {
        kit::addPart(scene, nullptr, "Frame", content::roundedBox({w + 0.9f, 0.45f, 0.4f}, 0.08f), wood,
                     {0, side * (h * 0.5f + 0.22f), 0});
        kit::addPart(scene, nullptr, "Frame", content::roundedBox({0.45f, h + 0.9f, 0.4f}, 0.08f), wood,
                     {side * (w * 0.5f + 0.22f), 0, 0});
    }
    auto& glass = kit::addPart(scene, nullptr, "Glass", content::quad(w, h),
                               spin::flatMaterial(engine, Color(0.85f, 0.95f, 1, 0.22f)), {0, 0, 0.02f});
    glass.get<MeshRenderer>()->castShadows = false;
    kit::addPart(scene, nullptr, "Sheen", content::quad(w * 0.18f, h * 1.1f),
                 spin::flatMaterial(engine, Color(1, 1, 1, 0.12f)), {-w * 0.2f, 0, 0.01f}, {0, 0, -25})
        .get<MeshRenderer>()
        ->castShadows = false;
    // The panes are colliders only. On a wide screen their middles run from 0.8 - 4.8 = -4 to 4 in
    // x, and at 1.6 across they meet without gaps.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            auto& pane = scene.createObject("Pane");
            pane.setLayer(kGlassLayer);
            pane.transform().setPosition(
                {(float(x) + 0.5f) * kPane - w * 0.5f, (float(y) + 0.5f) * kPane - h * 0.5f, 0});
            pane.add<BoxCollider>().size = {kPane, kPane, 0.05f};
        }

    auto& toy = scene.createObject("GlassBrake").add<GlassBrake>();
    // Fills the cache while the scene is built, so a tap does not have to wait for a picture to be
    // drawn.
    for (int i = 0; i < kCrackLooks; ++i)
        crackMaterial(engine, i);
    toy.GlassBrakeImage =
        Template{"Crack", [](SceneObject& root) {
                     Engine& e = root.scene().engine();
                     auto& r = root.add<MeshRenderer>();
                     // At 2.56 across, the crack spreads over the edges of its 1.6 pane. It has no
                     // collider, so it never blocks later picks.
                     r.mesh = content::quad(kPane * 1.6f, kPane * 1.6f);
                     r.setSharedMaterial(crackMaterial(e, e.random().range(0, kCrackLooks)));
                     r.castShadows = false;
                 }};
    toy.PlaySwitchButton = &spin::addSource(scene.createObject("CrackSound"), crackClip(engine));
    if (stage.canvas) {
        auto& hint =
            app::look::label(stage.canvas->object(), "Hint", "Tap the glass", 60, Color::white(), true);
        auto& rt = *hint.object().get<ui::RectTransform>();
        rt.anchorMin = rt.anchorMax = {0.5f, 0};
        rt.sizeDelta = {800, 100};
        rt.anchoredPosition = {0, 110};
        toy.TextHide = &hint.object();
    }
}

Image glassIcon(int size) {
    return paint::iconTile(size, Color::hex(0x8FE0F5), Color::hex(0x2A7FA8), [](paint::UnitCanvas& c) {
        c.rrect({0.18f, 0.18f}, {0.82f, 0.82f}, 0.04f, Color(1, 1, 1, 0.25f));
        const Vec2 o{0.52f, 0.5f};
        const float angles[] = {10, 75, 130, 200, 250, 320};
        for (float a : angles) {
            const Vec2 d = paint::rotated({0.3f, 0}, a);
            // The middle point lies 45 percent of the way out and 0.03 to one side, which puts a
            // kink in each crack.
            c.polyline({o, o + d * 0.45f + paint::rotated({0.03f, 0}, a + 90), o + d}, 0.018f,
                       Color::white());
        }
        c.circle(o, 0.04f, Color::white());
    });
}

} // namespace fb::switches
