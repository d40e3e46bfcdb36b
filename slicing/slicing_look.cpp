/*
 * Makes the sounds, materials, props and camera framing for slicing scenes, all from code. The
 * sound makers fill a sample buffer and pass it through finish, which sets the level and wraps it
 * as a clip. Painted textures are kept in the engine's resource cache under a key, so repeated
 * calls can share them. The prop builders assemble named objects and parts, and aimCamera sets the
 * view direction once while FitView keeps correcting the distance.
 */
#include "slicing/slicing_look.h"

#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"
#include "toys/kit/stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace fb::slicing {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

/// Short fades at both ends and a peak of `peak`: one-shots never click.
ClipPtr finish(std::string name, std::vector<float> s, float peak, bool loop = false) {
    // Starts just above zero so that a silent buffer doesn't cause a division by zero below.
    float top = 1e-6f;
    for (float v : s)
        top = std::max(top, std::fabs(v));
    // A fade takes 4 ms, or a quarter of the clip if that is shorter, so the two don't overlap.
    // Loops get none, because a dip at the seam would be heard on each round.
    const size_t fade = loop ? 0 : std::min<size_t>(s.size() / 4, size_t(0.004f * kAudioSampleRate));
    for (size_t i = 0; i < s.size(); ++i) {
        float g = peak / top;
        if (i < fade) g *= float(i) / float(fade);
        if (s.size() - 1 - i < fade) g *= float(s.size() - 1 - i) / float(fade);
        s[i] *= g;
    }
    return AudioClip::make(std::move(name), 1, std::move(s), loop);
}

} // namespace

ClipPtr chopSound(uint32_t seed) {
    Random rng(seed);
    const float sr = float(kAudioSampleRate);
    std::vector<float> s(size_t(0.2f * sr));
    float hp = 0, prev = 0, lp = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / sr;
        const float n = rng.range(-1.0f, 1.0f);
        hp = 0.85f * (hp + n - prev); // a bright, hissing edge through the food
        prev = n;
        lp += 0.35f * (hp - lp);
        const float scrape = lp * std::exp(-t * 38.0f) * 0.7f;
        // The board's knock: a falling low tone with a fast decay.
        const float f = 190.0f - 60.0f * std::min(t * 20.0f, 1.0f);
        // The factor f falls from 190 to 130 within 0.05 s and then holds. The knock stays silent
        // for the first 12 ms, so the scrape is heard before it.
        const float knock = std::sin(2 * kPi * f * t) * std::exp(-t * 42.0f) * (t > 0.012f ? 1.0f : 0.0f);
        s[i] = scrape + knock;
    }
    return finish("chop", std::move(s), 0.8f);
}

ClipPtr sharpenSound(uint32_t seed) {
    Random rng(seed);
    const float sr = float(kAudioSampleRate);
    std::vector<float> s(size_t(0.4f * sr));
    float lp = 0, band = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / sr;
        const float n = rng.range(-1.0f, 1.0f);
        lp += 0.25f * (n - lp);
        band += 0.5f * (lp - band);
        // Grains of the blade biting the wood, about 45 a second.
        const float grain = 0.45f + 0.55f * std::pow(std::fabs(std::sin(kPi * 45.0f * t)), 3.0f);
        const float env = std::min(t * 30.0f, 1.0f) * std::exp(-t * 3.0f);
        // Subtracting part of the slower filter thins out the low end. The grain moves between
        // 0.45 and 1, so the scrape doesn't stop between bites, and env rises in 0.033 s and is
        // down to about 0.3 at the end, where finish fades the rest.
        s[i] = (lp - band * 0.6f) * grain * env;
    }
    return finish("sharpen", std::move(s), 0.7f);
}

ClipPtr motorHum() {
    const float sr = float(kAudioSampleRate);
    std::vector<float> s(static_cast<size_t>(sr)); // one second; every partial a whole number of cycles
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / sr;
        float v = 0;
        // Each partial is divided by its number and even ones are cut by a further 0.6, so the
        // second comes in at 0.3 of the first. The 8 Hz tremolo below must also fit the second
        // whole, or the loop would jump at its seam.
        for (int h = 1; h <= 9; ++h)
            v += std::sin(2 * kPi * 110.0f * float(h) * t) / float(h) * (h % 2 ? 1.0f : 0.6f);
        v *= 0.8f + 0.2f * std::sin(2 * kPi * 8.0f * t);
        s[i] = v;
    }
    return finish("motor", std::move(s), 0.45f, true);
}

MaterialPtr crumbMaterial(Engine& engine, Color base, uint32_t seed) {
    // The key holds the seed but not the colour: the same seed with another base gets the first
    // material back, so each colour needs its own seed.
    const std::string key = "slicing/crumb/" + std::to_string(seed);
    return engine.resources().getOrMake<Material>(key, [&] {
        Image img = paint::noise(256, 256, 5, 3, paint::shade(base, 0.9f), paint::lighter(base, 0.12f), seed);
        Random rng(seed);
        for (int i = 0; i < 150; ++i) {
            const Vec2 p{rng.range(0.0f, 256.0f), rng.range(0.0f, 256.0f)};
            const float r = rng.range(1.0f, 3.2f);
            paint::ellipse(img, p, {r * rng.range(0.8f, 1.6f), r}, paint::shade(base, 0.8f).withAlpha(0.6f));
            paint::ellipse(img, p + Vec2{0.6f, 0.8f}, {r * 0.6f, r * 0.5f},
                           paint::lighter(base, 0.3f).withAlpha(0.5f));
        }
        auto m = Material::make("lit", Color::white());
        m->mainTexture = paint::makeTexture(std::move(img), key, TextureFilter::Mipmap, TextureWrap::Repeat);
        m->setFloat("_Glossiness", 0.12f);
        return m;
    });
}

MaterialPtr woodMaterial(Engine& engine, Color light, Color dark, uint32_t seed) {
    // As with the crumbs, light and dark are not part of the key, so each pair of colours needs
    // its own seed.
    const std::string key = "slicing/wood/" + std::to_string(seed);
    return engine.resources().getOrMake<Material>(key, [&] {
        auto m = Material::make("lit", Color::white());
        m->mainTexture = paint::makeTexture(paint::woodGrain(256, 512, light, dark, 4, seed), key,
                                            TextureFilter::Mipmap, TextureWrap::Repeat);
        m->setFloat("_Glossiness", 0.3f);
        return m;
    });
}

MaterialPtr vertexColourMaterial(Engine& engine, float glossiness) {
    return content::litMaterial(engine, Color::white(), glossiness);
}

void paintByNormal(Mesh& mesh, Color top, Color side, Color bottom) {
    mesh.colors.resize(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        // A missing normal counts as level and gives the side colour. Otherwise y is the mixing
        // weight: 0.5 is halfway from side to top, and -1 is fully bottom.
        const float y = i < mesh.normals.size() ? mesh.normals[i].y : 0.0f;
        mesh.colors[i] = y >= 0 ? Color::lerp(side, top, y) : Color::lerp(side, bottom, -y);
    }
    mesh.markChanged();
}

void shift(Mesh& mesh, Vec3 offset) {
    for (Vec3& p : mesh.positions)
        p = p + offset;
    mesh.recalculateBounds();
    mesh.markChanged();
}

void addKnifeLook(SceneObject& knife, float bladeLength, float bladeHeight, float edgeDrop, float yawDeg) {
    Engine& e = knife.scene().engine();
    SceneObject& look = knife.scene().createObject("KnifeLook", &knife);
    look.transform().setRotation(Quat::euler(0, yawDeg, 0)); // author the knife in world axes
    const MaterialPtr steel = content::litMaterial(e, Color::hex(0xDCE3EA), 0.92f);
    const MaterialPtr edge = content::litMaterial(e, Color::hex(0xF7FAFC), 0.95f);
    const MaterialPtr handle = content::litMaterial(e, Color::hex(0x3B2A24), 0.55f);
    const MaterialPtr rivet = content::litMaterial(e, Color::hex(0xC0C6CC), 0.9f);
    // The blade's underside sits at -edgeDrop: with a drop of 0.12 and a height of 0.3, midY is
    // 0.03 and the blade spans -0.12 to 0.18.
    const float midY = -edgeDrop + bladeHeight * 0.5f;
    addPart(look, "Blade", content::roundedBox({0.05f, bladeHeight, bladeLength}, 0.02f, 2), steel,
            {0, midY, 0});
    addPart(look, "Edge", content::box({0.056f, 0.07f, bladeLength * 0.98f}), edge,
            {0, -edgeDrop + 0.035f, 0});
    const float handleLength = bladeLength * 0.5f;
    // The 0.02 sinks the handle into the blade's end so that no gap shows. For a blade of 0.5, the
    // handle is 0.25 long and centred at 0.355.
    const float hz = bladeLength * 0.5f + handleLength * 0.5f - 0.02f;
    addPart(look, "Handle", content::roundedBox({0.16f, bladeHeight * 0.42f, handleLength}, 0.07f, 4), handle,
            {0, -edgeDrop + bladeHeight * 0.72f, hz});
    for (float dz : {-0.3f, 0.0f, 0.3f}) {
        SceneObject& r = addPart(look, "Rivet", content::cylinder(0.035f, 0.18f, 12), rivet,
                                 {0, -edgeDrop + bladeHeight * 0.72f, hz + dz * handleLength});
        r.transform().setLocalEulerAngles({0, 0, 90});
    }
}

void addKitchen(Scene& scene, float tableTop, Vec3 centre) {
    Engine& e = scene.engine();
    SceneObject& table = scene.createObject("Table");
    table.transform().setPosition({centre.x, tableTop - 0.5f, centre.z});
    auto& tr = table.add<MeshRenderer>();
    tr.mesh = content::box({40, 1, 24});
    auto top = Material::make("lit", Color::white());
    // Borrows only the texture: the tiling is set on a separate material, which leaves the cached
    // wood unchanged for its other users.
    top->mainTexture = woodMaterial(e, Color::hex(0xE9C99A), Color::hex(0xC29560), 21)->mainTexture;
    top->textureScale = {6, 3};
    tr.setSharedMaterial(top);

    SceneObject& wall = scene.createObject("Backsplash");
    wall.transform().setPosition({centre.x, tableTop + 6, centre.z + 7});
    auto& wr = wall.add<MeshRenderer>();
    wr.mesh = content::quad(60, 14);
    wr.castShadows = false;
    auto tiles = Material::make("lit", Color::white());
    tiles->mainTexture = e.resources().getOrMake<Texture>("slicing/tiles", [] {
        Image img = paint::make(128, 128, Color::hex(0xE4F3F1));
        // Grout on two edges is enough, as repeating the texture supplies the others. The 60 by 14
        // wall takes 30 by 7 tiles, so each is 2 by 2 units.
        paint::rect(img, Rect{0, 0, 128, 4}, Color::hex(0xB9D9D4));
        paint::rect(img, Rect{0, 0, 4, 128}, Color::hex(0xB9D9D4));
        return paint::makeTexture(std::move(img), "tiles", TextureFilter::Mipmap, TextureWrap::Repeat);
    });
    tiles->textureScale = {30, 7};
    wr.setSharedMaterial(tiles);
}

SceneObject& addPart(SceneObject& parent, const char* name, MeshPtr mesh, MaterialPtr material, Vec3 at,
                     Vec3 euler) {
    return kit::addPart(parent.scene(), &parent, name, std::move(mesh), std::move(material), at, euler);
}

void aimCamera(Camera& camera, Vec3 focus, Vec3 viewDirection, float radius) {
    // Direction comes before position, since the position is stepped back along forward. The
    // distance of four radii is a first guess that FitView replaces in its late frame.
    camera.transform().setForward(viewDirection.normalized());
    auto& fit = camera.object().add<FitView>();
    fit.focus = focus;
    fit.radius = radius;
    camera.transform().setPosition(focus - camera.transform().forward() * radius * 4.0f);
}

void FitView::onLateFrame() {
    Camera* cam = object().get<Camera>();
    if (!cam) return;
    const float v = cam->fieldOfView * kPi / 180.0f;
    const float h = 2.0f * std::atan(std::tan(v * 0.5f) * std::max(cam->aspect(), 0.1f));
    // The narrower angle decides. The sine, not the tangent, fits the whole sphere inside the
    // view's edges: with radius 2.1 and a field of view of 34 degrees, a wide window needs a
    // distance of about 7.2, while an aspect of 0.5 needs about 13.9.
    const float distance = radius / std::sin(std::min(v, h) * 0.5f);
    transform().setPosition(focus - transform().forward() * distance);
}

} // namespace fb::slicing
