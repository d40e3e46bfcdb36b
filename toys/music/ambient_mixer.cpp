/*
 * Mixes seven looping sounds, each under its own slider, and builds the panel that holds them.
 * buildAmbientMixer makes a row and a source for each entry of kAmbiences and stores them in
 * AudioListning, which starts the loops and then copies the slider values to the volumes each
 * frame. Nothing listens for slider changes; the values are simply read. The parts are matched by
 * position alone, so the table, the glyph cases, the pictures and the lists of sliders and sources
 * must all keep the same order.
 */
#include "toys/music/ambient_mixer.h"

#include "app/look.h"
#include "engine/audio/audio_source.h"
#include "engine/content/shapes.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "toys/kit/stage.h"
#include "toys/music/music_look.h"

#include <cmath>

namespace fb::music {

void AudioListning::onStart() {
    // All the loops are started, even those whose slider is at 0. They run on silently, so raising
    // a slider brings in a sound already under way and needs no call to play. Sources that are not
    // set are skipped.
    for (const Ref<AudioSource>* s : {&RainL, &WindL, &FireL, &TypingL, &NightL, &SparrowL, &WaterL})
        if (AudioSource* src = s->get()) {
            src->loop = true;
            src->play();
        }
    onFrame(); // the first frame heard is already mixed
}

void AudioListning::onFrame() {
    // The array holds pointers to the Ref members, so no Refs are copied each frame. An entry's
    // position here is also its index in pictures.
    const std::array<std::pair<const Ref<ui::Slider>*, const Ref<AudioSource>*>, 7> pairs{{
        {&Rain, &RainL},
        {&Wind, &WindL},
        {&Fire, &FireL},
        {&Typing, &TypingL},
        {&Night, &NightL},
        {&Sparrow, &SparrowL},
        {&Water, &WaterL},
    }};
    for (size_t i = 0; i < pairs.size(); ++i) {
        ui::Slider* slider = pairs[i].first->get();
        // Without a slider there is no value to apply, so the source keeps its volume and the
        // picture its size.
        if (!slider) continue;
        const float v = slider->value();
        if (AudioSource* s = pairs[i].second->get()) s->volume = v;
        if (ui::RectTransform* p = pictures[i].get()) {
            // The picture goes from 0.8 of its size when silent to 1.15 at full volume; at 0.6 it
            // is 0.8 + 0.35 * 0.6 = 1.01, close to its natural size.
            const float k = 0.8f + 0.35f * v;
            p->transform().setLocalScale({k, k, 1});
        }
    }
}

namespace {

// One row of the mixer. Inside this namespace the plain name means this struct, so the sound's
// kind has to be written as synth::Ambience.
struct Ambience {
    const char* name;
    synth::Ambience kind;
    Color color;
    // Given to both the slider and the source, so that the two agree before the first mix.
    float start; // the slider's value when the scene opens
};

// Only rain is heard when the scene opens; the others wait at 0. A new entry also needs its own
// glyph case, picture slot, slider and source, and the counts of 7 changed.
constexpr Ambience kAmbiences[7] = {
    {"Rain", synth::Ambience::Rain, Color::hex(0x3FA7FF), 0.6f},
    {"Wind", synth::Ambience::Wind, Color::hex(0x7FD1C7), 0.0f},
    {"Fire", synth::Ambience::Fire, Color::hex(0xFF7A3D), 0.0f},
    {"Typing", synth::Ambience::Typing, Color::hex(0x9B8CFF), 0.0f},
    {"Night", synth::Ambience::Night, Color::hex(0x4B4BA8), 0.0f},
    {"Sparrows", synth::Ambience::Birds, Color::hex(0xF2B84B), 0.0f},
    {"Water", synth::Ambience::Water, Color::hex(0x2ECCB0), 0.0f},
};

// A white glyph for each ambience on a clear square.
Image glyph(int size, int which) {
    Image img(size, size);
    paint::UnitCanvas c{img, float(size)};
    const Color w = Color::white();
    switch (which) {
    case 0: // rain: drops
        for (int i = 0; i < 3; ++i) {
            // i % 2 lowers the middle drop, giving heights of 0.55, 0.45 and 0.55.
            const Vec2 p{0.3f + 0.2f * float(i), 0.55f - 0.1f * float(i % 2)};
            c.circle(p, 0.07f, w);
            c.poly({p + Vec2{-0.065f, 0.02f}, p + Vec2{0.065f, 0.02f}, p + Vec2{0, 0.18f}}, w);
        }
        break;
    case 1: // wind: curls
        for (int i = 0; i < 3; ++i) {
            const float y = 0.35f + 0.15f * float(i);
            c.line({0.18f, y}, {0.66f, y}, 0.05f, w);
            // The half circle starts at 270 degrees, its lowest point, which is just where the
            // line ends, and curls up through the right to the top. The end is written as 450 and
            // not 90 so that the angle keeps rising.
            c.arc({0.66f, y + 0.06f}, 0.06f, 270, 450, 0.05f, w);
        }
        break;
    case 2: // fire: a flame
        c.circle({0.5f, 0.38f}, 0.17f, w);
        c.poly({{0.34f, 0.42f}, {0.66f, 0.42f}, {0.52f, 0.82f}}, w);
        break;
    case 3: // typing: keys
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 3; ++k)
                c.rrect({0.2f + 0.21f * float(k), 0.3f + 0.22f * float(r)},
                        {0.37f + 0.21f * float(k), 0.47f + 0.22f * float(r)}, 0.04f, w);
        break;
    // The braces give the star its own scope; without them the jump to the later cases would cross
    // its initialisation, which C++ does not allow.
    case 4: { // night: a crescent moon and a star
        c.full(
            [](Vec2 p) {
                // Cutting a smaller circle, shifted up and to the right, out of the larger one
                // leaves the crescent on the lower left.
                return content::sdf::subtract(content::sdf::circle(p, {0.45f, 0.5f}, 0.25f),
                                              content::sdf::circle(p, {0.57f, 0.58f}, 0.2f));
            },
            w);
        std::vector<Vec2> star;
        // The outline comes centred on the origin, so each point is moved to the star's place
        // beside the moon.
        for (Vec2 q : content::starOutline(5, 0.035f, 0.09f))
            star.push_back(q + Vec2{0.72f, 0.3f});
        c.poly(star, w);
        break;
    }
    case 5: // sparrows: a bird
        c.ellipse({0.48f, 0.45f}, {0.22f, 0.14f}, w);
        c.circle({0.68f, 0.56f}, 0.09f, w);
        c.poly({{0.76f, 0.58f}, {0.86f, 0.55f}, {0.76f, 0.53f}}, w);
        c.poly({{0.3f, 0.48f}, {0.14f, 0.6f}, {0.2f, 0.42f}}, w);
        break;
    // Water is the last entry, index 6; any other index without a case would be drawn as waves
    // too.
    default: // water: waves
        for (int i = 0; i < 3; ++i) {
            const float y = 0.32f + 0.16f * float(i);
            for (int k = 0; k < 3; ++k)
                c.arc({0.26f + 0.24f * float(k), y}, 0.1f, 20, 160, 0.045f, w);
        }
        break;
    }
    return img;
}

ui::Slider& volumeSlider(SceneObject& row, Engine& engine, Color color, float start) {
    auto& rt = ui::createElement(row, "Slider");
    // The slider takes the row from 0.46 to 0.96 of its width. The name label ends at 0.44, so the
    // two stay clear of each other on a panel of any width.
    rt.anchorMin = {0.46f, 0.5f};
    rt.anchorMax = {0.96f, 0.5f};
    rt.sizeDelta = {0, 80};
    auto& track = ui::createElement(rt.object(), "Track");
    // Insets of 26 above and below leave 28 of the 80 units for the track, so the sprite's corner
    // radius of 14 makes its ends fully round. The slider itself keeps the full 80, which is
    // easier to hit with a finger.
    track.stretch({0, 26}, {0, 26});
    auto& ti = track.object().add<ui::Image>();
    ti.sprite = ui::roundedSprite(engine, 14);
    ti.type = ui::Image::Type::Sliced;
    ti.color = Color::hex(0xE4E1F2);
    // Fill and handle are both children of the track, so they are laid out against its length and
    // not the whole row.
    auto& fill = ui::createElement(track.object(), "Fill");
    fill.anchorMin = {0, 0};
    fill.anchorMax = {0.5f, 1};
    fill.sizeDelta = {0, 0};
    auto& fi = fill.object().add<ui::Image>();
    fi.sprite = ui::roundedSprite(engine, 14);
    fi.type = ui::Image::Type::Sliced;
    fi.color = color;
    auto& handle = ui::createElement(track.object(), "Handle");
    handle.sizeDelta = {64, 64};
    auto& hi = handle.object().add<ui::Image>();
    hi.sprite = ui::discSprite(engine, 128);
    hi.color = Color::white();
    auto& dot = ui::createElement(handle.object(), "Dot");
    dot.place({0.5f, 0.5f}, {30, 30});
    auto& di = dot.object().add<ui::Image>();
    di.sprite = ui::discSprite(engine, 64);
    di.color = color;
    auto& slider = rt.object().add<ui::Slider>();
    slider.fillRect = &fill;
    slider.handleRect = &handle;
    slider.targetGraphic = &hi;
    slider.minValue = 0;
    slider.maxValue = 1;
    // Set after the range, so the value is read against 0 to 1, and without raising a change event
    // while the scene is still being built.
    slider.setValueWithoutNotify(start);
    return slider;
}

} // namespace

void buildAmbientMixer(Scene& scene) {
    Engine& engine = scene.engine();
    kit::StageOptions o;
    o.clear = Color::hex(0x9FB7FF);
    kit::Stage stage = kit::makeStage(scene, o);
    SceneObject& canvas = stage.canvas->object();
    app::look::background(canvas, Color::hex(0x7B8CFF), Color::hex(0xC39BFF));

    auto& panel = app::look::panel(canvas, "Mixer", Color::white().withAlpha(0.94f), 48);
    auto& prt = *panel.object().get<ui::RectTransform>();
    prt.anchorMin = prt.anchorMax = {0.5f, 0.5f};
    prt.sizeDelta = {1000, 960};
    prt.anchoredPosition = {0, -30};
    auto& title = app::look::label(panel.object(), "Title", "Ambient Mixer", 60, app::look::kInk, true);
    title.alignment = ui::Alignment::MiddleCenter;
    auto& trt = *title.object().get<ui::RectTransform>();
    trt.anchorMin = {0, 1};
    trt.anchorMax = {1, 1};
    trt.sizeDelta = {0, 110};
    trt.anchoredPosition = {0, -70};

    // The component is made first with empty Refs, and the loop below fills them in. Its onStart
    // must come after that, or there would be no sources to start.
    auto& mixer = scene.createObject("AudioListning").add<AudioListning>();
    // These two lists follow the order of kAmbiences. Swapping two entries in just one of them
    // would leave a slider working another row's sound.
    Ref<ui::Slider>* sliders[7] = {&mixer.Rain,  &mixer.Wind,    &mixer.Fire, &mixer.Typing,
                                   &mixer.Night, &mixer.Sparrow, &mixer.Water};
    Ref<AudioSource>* sources[7] = {&mixer.RainL,  &mixer.WindL,    &mixer.FireL, &mixer.TypingL,
                                    &mixer.NightL, &mixer.SparrowL, &mixer.WaterL};
    for (int i = 0; i < 7; ++i) {
        const Ambience& a = kAmbiences[i];
        auto& row = ui::createElement(panel.object(), a.name);
        row.anchorMin = {0, 1};
        row.anchorMax = {1, 1};
        row.sizeDelta = {-60, 112};
        // Rows step down by 112, their own height, so they touch without overlapping. The seventh
        // is at -862 on a panel 960 high; an eighth at -974 would fall outside it.
        row.anchoredPosition = {0, -190 - 112 * float(i)};

        auto& badge = ui::createElement(row.object(), "Picture");
        badge.place({0.07f, 0.5f}, {92, 92});
        auto& bi = badge.object().add<ui::Image>();
        bi.sprite = ui::discSprite(engine, 128);
        bi.color = a.color;
        // The glyph is a child of the badge, so it swells along with the disc when onFrame scales
        // the picture.
        auto& g = ui::createElement(badge.object(), "Glyph");
        g.stretch({10, 10}, {10, 10});
        g.object().add<ui::Image>().sprite = paint::makeSprite(glyph(96, i));
        mixer.pictures[size_t(i)] = &badge;

        auto& name = app::look::label(row.object(), "Name", a.name, 42, app::look::kInk, true);
        auto& nrt = *name.object().get<ui::RectTransform>();
        nrt.anchorMin = {0.16f, 0};
        nrt.anchorMax = {0.44f, 1};
        nrt.sizeDelta = {0, 0};
        name.alignment = ui::Alignment::MiddleLeft;

        *sliders[i] = &volumeSlider(row.object(), engine, a.color, a.start);
        auto& loop = scene.createObject(std::string(a.name) + "Loop");
        auto& src = addSource(loop, ambienceClip(engine, a.kind), a.start);
        src.loop = true;
        *sources[i] = &src;
    }
}

Image ambientMixerIcon(int size) {
    return paint::iconTile(size, Color::hex(0x8FA3FF), Color::hex(0x5B4BD8), paintAmbient);
}

} // namespace fb::music
