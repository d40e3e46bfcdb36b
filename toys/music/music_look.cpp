/*
 * Builds the sounds, materials, particle emitters and icon drawings that the music toys' scenes
 * share. Note clips, ambience loops and the wood material are looked up in the engine's resources
 * under a text key and made when that key has no entry yet, so whatever changes the result has to
 * be part of the key. An emitter from addSplash stays idle until burst moves it and emits, and
 * burst works out its count from the particle limit that addSplash set. The paint functions draw
 * back to front on a unit canvas whose y axis points up.
 */
#include "toys/music/music_look.h"

#include "engine/audio/audio_source.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/render/mesh_renderer.h"
#include "toys/pop/pop_look.h"

#include <cmath>
#include <string>

namespace fb::music {

namespace sdf = content::sdf;

ClipPtr noteClip(Engine& engine, std::string_view note, synth::Instrument instrument, float seconds) {
    std::string key = "music/";
    key += synth::toString(instrument);
    key += '/';
    key += note;
    key += '/';
    // The length enters the key as whole milliseconds, cut rather than rounded: 0.5 s gives "500"
    // and the default 0 gives "0". Lengths that fall in the same millisecond share one clip.
    key += std::to_string(int(seconds * 1000));
    return engine.resources().getOrMake<AudioClip>(
        key, [&] { return std::const_pointer_cast<AudioClip>(synth::note(note, instrument, seconds)); });
}

// Only the kind is in the key because the other two synth arguments are fixed here; if either
// became a parameter, it would have to join the key.
ClipPtr ambienceClip(Engine& engine, synth::Ambience kind) {
    return engine.resources().getOrMake<AudioClip>(
        std::string("music/ambience/") + synth::toString(kind),
        [kind] { return std::const_pointer_cast<AudioClip>(synth::ambience(kind, 8.0f, 1)); });
}

AudioSource& addSource(SceneObject& object, ClipPtr clip, float volume) {
    auto& s = object.add<AudioSource>();
    s.clip = std::move(clip);
    s.playOnAwake = false;
    s.volume = volume;
    return s;
}

ParticleSystem& addSplash(Scene& scene, const char* name, Color a, Color b, int perBurst) {
    auto& ps = scene.createObject(name).add<ParticleSystem>();
    ps.looping = true;
    ps.playOnAwake = true;
    // With a rate of 0 the running system emits nothing by itself, so particles come only from
    // emit calls.
    ps.rateOverTime = 0;
    ps.startLifetime = {0.35f, 0.8f};
    ps.startSpeed = {1.5f, 4.0f};
    ps.startSize = {0.12f, 0.28f};
    ps.startColor = ColorRange::between(a, b);
    ps.shape.type = EmitShape::Hemisphere;
    ps.shape.radius = 0.1f;
    ps.sizeOverLifetime = {{0, 1}, {1, 0}};
    ps.gravityModifier = 0.4f;
    ps.drag = 2.5f;
    // Leaves room for 40 bursts alive at once and also stores the burst size: 12 per burst gives a
    // limit of 480, which burst divides by 40 to get 12 back. The two 40s must change together.
    ps.maxParticles = perBurst * 40;
    ps.simulationSpace = SimulationSpace::World;
    ps.transform().setEulerAngles({-90, 0, 0}); // a hemisphere opening upwards
    return ps;
}

void burst(ParticleSystem& splash, Vec3 at) {
    splash.transform().setPosition(at);
    // Integer division gives 0 for a limit below 40, so at least one particle is asked for.
    splash.emit(std::max(1, splash.maxParticles / 40));
}

MaterialPtr paintMaterial(Engine& engine, Color color, float gloss) {
    return content::litMaterial(engine, color, gloss);
}

MaterialPtr woodMaterial(Engine& engine) {
    return engine.resources().getOrMake<Material>("music/wood", [] {
        auto m = Material::make("lit", Color::white());
        m->mainTexture =
            paint::makeTexture(paint::woodGrain(512, 256, Color::hex(0xE0A868), Color::hex(0x9C6233), 4, 11),
                               "music/wood", TextureFilter::Mipmap, TextureWrap::Repeat);
        m->setFloat("_Glossiness", 0.45f);
        return m;
    });
}

void addBackdrop(Scene& scene, Color inner, Color outer, float y) {
    pop::look::addBackdrop(scene, y, inner, outer);
}

// A square screen counts as wide.
bool portrait(Engine& engine) { return engine.screen().width < engine.screen().height; }

// ---------------------------------------------------------------- icons

void paintXylophone(paint::UnitCanvas& c) {
    const Color bars[6] = {Color::hex(0xFF5A6E), Color::hex(0xFF9F43), Color::hex(0xFFD23F),
                           Color::hex(0x4CD97B), Color::hex(0x3FA7FF), Color::hex(0x9B6BFF)};
    c.rrect({0.14f, 0.3f}, {0.86f, 0.36f}, 0.02f, Color::hex(0x8C5A30));
    c.rrect({0.14f, 0.62f}, {0.86f, 0.68f}, 0.02f, Color::hex(0x8C5A30));
    for (int i = 0; i < 6; ++i) {
        // From left to right the bar's centre moves from 0.2 to 0.8 while its half height shrinks
        // from 0.26 to 0.135.
        const float x = 0.2f + float(i) * 0.12f, half = 0.26f - float(i) * 0.025f;
        c.rrect({x - 0.045f, 0.49f - half - 0.02f}, {x + 0.045f, 0.49f + half - 0.02f}, 0.03f,
                Color(0, 0, 0, 0.2f));
        c.rrect(
            {x - 0.045f, 0.49f - half}, {x + 0.045f, 0.49f + half}, 0.03f,
            paint::Brush::linear({x - 0.045f, 0}, {x + 0.045f, 0}, paint::lighter(bars[i], 0.35f), bars[i]));
    }
    c.line({0.58f, 0.12f}, {0.8f, 0.4f}, 0.025f, Color::hex(0xF5E6C8));
    c.circle({0.8f, 0.4f}, 0.05f, Color::hex(0xFF5A6E));
}

void paintWoodwinds(paint::UnitCanvas& c) {
    const Vec2 a{0.18f, 0.22f}, b{0.82f, 0.78f};
    c.line(a + Vec2{0.01f, -0.02f}, b + Vec2{0.01f, -0.02f}, 0.12f, Color(0, 0, 0, 0.2f));
    c.line(a, b, 0.12f,
           paint::Brush::linear({0.5f, 0.56f}, {0.56f, 0.44f}, Color::hex(0xE8C48E), Color::hex(0xB07C45)));
    // Paints the last 8% of the tube again, slightly wider (0.13 against 0.12) so that no strip of
    // the body shows beside it.
    c.line(b - (b - a) * 0.08f, b, 0.13f, Color::hex(0x8C5A30));
    for (int i = 0; i < 5; ++i) {
        const Vec2 p = a + (b - a) * (0.25f + 0.13f * float(i));
        c.circle(p, 0.028f, Color::hex(0x4A2A12));
    }
    for (int i = 0; i < 3; ++i) {
        const float y = 0.2f + 0.1f * float(i);
        c.arc({0.72f, y}, 0.06f + 0.03f * float(i), 200, 250, 0.018f, Color(1, 1, 1, 0.85f));
    }
}

void paintDrums(paint::UnitCanvas& c) {
    const Vec2 o{0.5f, 0.44f};
    c.ellipse(o + Vec2{0, -0.05f}, {0.33f, 0.12f}, Color(0, 0, 0, 0.2f));
    c.rrect({0.17f, 0.26f}, {0.83f, 0.52f}, 0.04f,
            paint::Brush::linear({0.17f, 0}, {0.83f, 0}, Color::hex(0xFF6B7A), Color::hex(0xC62840)));
    for (int i = 0; i < 5; ++i) {
        const float x = 0.22f + float(i) * 0.14f;
        c.line({x, 0.28f}, {x + 0.07f, 0.5f}, 0.02f, Color::hex(0xFFE27A));
    }
    // Drawn after the shell and centred on its top edge at 0.52, so the ellipse hides that
    // straight edge.
    c.ellipse({0.5f, 0.52f}, {0.33f, 0.11f}, Color::hex(0xF4F1EA));
    c.line({0.3f, 0.85f}, {0.46f, 0.56f}, 0.03f, Color::hex(0xF5E6C8));
    c.line({0.72f, 0.86f}, {0.56f, 0.57f}, 0.03f, Color::hex(0xF5E6C8));
}

void paintAmbient(paint::UnitCanvas& c) {
    auto cloud = [](Vec2 p) {
        float d = sdf::circle(p, {0.38f, 0.58f}, 0.13f);
        d = sdf::smoothUnite(d, sdf::circle(p, {0.55f, 0.64f}, 0.16f), 0.05f);
        d = sdf::smoothUnite(d, sdf::circle(p, {0.7f, 0.55f}, 0.11f), 0.05f);
        return sdf::smoothUnite(d, sdf::box(p, {0.54f, 0.5f}, {0.22f, 0.05f}, 0.05f), 0.05f);
    };
    // Sampling the shape 0.02 higher shifts the drawn shadow 0.02 down.
    c.full([&](Vec2 p) { return cloud(p + Vec2{0, 0.02f}); }, Color(0, 0, 0, 0.18f));
    c.full(cloud, paint::Brush::linear({0.5f, 0.8f}, {0.5f, 0.45f}, Color::white(), Color::hex(0xDCE6F5)));
    for (int i = 0; i < 4; ++i) {
        const float x = 0.36f + float(i) * 0.1f;
        c.line({x, 0.36f}, {x - 0.03f, 0.26f}, 0.022f, Color::hex(0x6FC8FF));
    }
    // A slider knob below: the mixer.
    c.rrect({0.2f, 0.14f}, {0.8f, 0.17f}, 0.015f, Color(1, 1, 1, 0.7f));
    c.circle({0.6f, 0.155f}, 0.045f, Color::white());
}

} // namespace fb::music
