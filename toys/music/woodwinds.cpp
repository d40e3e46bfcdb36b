/*
 * Builds three playable wind instruments and runs them: one is shown at a time, and a finger held
 * on a hole loops that hole's note. While the pointer is down it is picked against a hole mask and
 * a body mask; a hit hole starts its sequence, loses its collider and glows, while touching the
 * body or lifting the finger releases the holes. Both kinds of release go through releaseAll,
 * which relies on the two source lists that instrument fills while building. The arrows and the
 * chooser buttons switch instruments, releasing held holes before hiding them.
 */
#include "toys/music/woodwinds.h"

#include "app/look.h"
#include "app/ui_handler.h"
#include "engine/audio/audio_source.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/kit/chooser.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/music/music_look.h"

#include <span>
#include <string>

namespace fb::music {

// ---------------------------------------------------------------- WoodWinds

void WoodWinds::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
    engine().screen().shadowDistance = 30;
}

namespace {
// A hole has either a box or a sphere collider, so the kind it lacks is skipped and callers may
// ask for both.
template <class C> void setCollider(SceneObject& hole, bool on) {
    if (C* c = hole.get<C>()) c->setEnabled(on);
}
void showGlow(SceneObject& hole, bool on) {
    if (auto* h = hole.get<PlayWoodWindsMusic>())
        if (SceneObject* g = h->Glow.get()) g->setActive(on);
}
} // namespace

// A press can hold a hole and reach the body test in the same frame. That works because the body
// boxes are cut away around the holes; a box under a hole would release it at once.
void WoodWinds::onFrame() {
    Input& in = engine().input();
    if (in.pointerHeld()) {
        if (SceneObject* hole = m_pick.under(engine(), mask)) {
            // Marks that this press has touched a hole; without it a finger that only rests on the
            // body would run releaseAll in every frame.
            Interactable = true;
            if (auto* h = hole->get<PlayWoodWindsMusic>()) h->startSequence(h->PlayMusic());
            // With the collider off, the next frame's pick no longer finds this hole, so a resting
            // finger does not start the note again. A second hole reached without crossing the
            // body sounds along with the first.
            setCollider<BoxCollider>(*hole, false);
            setCollider<SphereCollider>(*hole, false);
            showGlow(*hole, true);
        }
        if (m_pick.under(engine(), mask2) && Interactable) releaseAll();
    }
    // Handled outside the held branch, so the holes are released wherever the finger lifts, even
    // off the instrument.
    if (in.pointerUp()) {
        Interactable = false;
        releaseAll();
    }
}

// Clearing the loop flag lets a note finish its current pass instead of cutting it off. The lists
// cover the holes of hidden instruments as well, and a hole that was not held is just set to the
// state it already has. The list a source is in decides which kind of collider is switched back
// on.
void WoodWinds::releaseAll() {
    for (const auto& s : Clips)
        if (AudioSource* src = s.get()) {
            src->loop = false;
            setCollider<BoxCollider>(src->object(), true);
            showGlow(src->object(), false);
        }
    for (const auto& s : ClipsSphere)
        if (AudioSource* src = s.get()) {
            src->loop = false;
            setCollider<SphereCollider>(src->object(), true);
            showGlow(src->object(), false);
        }
}

void WoodWinds::hideAll() {
    for (const auto& w : WoodWindsIntruments)
        if (SceneObject* o = w.get()) o->setActive(false);
}

// An index outside the list is ignored, which leaves everything hidden when hideAll ran just
// before.
void WoodWinds::show(int index) {
    if (index < 0 || index >= int(WoodWindsIntruments.size())) return;
    if (SceneObject* o = WoodWindsIntruments[size_t(index)].get()) o->setActive(true);
}

void WoodWinds::Next() {
    // With three instruments the last index is 2, and there the call ends before the release, the
    // switch and the click. An empty list gives -1 and ends here too.
    if (currentIndex >= int(WoodWindsIntruments.size()) - 1) return;
    releaseAll();
    hideAll();
    show(++currentIndex);
    if (AudioSource* s = AS.get()) s->play();
}

void WoodWinds::Back() {
    if (currentIndex <= 0) return;
    releaseAll();
    hideAll();
    show(--currentIndex);
    if (AudioSource* s = AS.get()) s->play();
}

// Does not change currentIndex: after choosing the third instrument with currentIndex at 0, Next
// shows the second. A null argument leaves the instruments hidden, though the click still plays.
void WoodWinds::SelectInstrument(SceneObject* Woodwind) {
    releaseAll();
    hideAll();
    if (AudioSource* s = AS.get()) s->play();
    if (Woodwind) Woodwind->setActive(true);
}

void WoodWinds::GunNoFunction(int index) {
    kit::highlightChosen(std::span<const Ref<ui::Button>>(Btns), index);
}

// Shows the second instrument for 1 and none for other values, plays no click and leaves
// currentIndex as it is.
void WoodWinds::ChangeWoodWinds(int a) {
    hideAll();
    if (a == 1) show(1);
}

// ---------------------------------------------------------------- PlayWoodWindsMusic

Task PlayWoodWindsMusic::PlayMusic() {
    // The play flag blocks a restart until Wait has passed since the last start. With the sound
    // off the sequence ends before touching the source or the flag.
    if (play || !app::UIHandler::isOnSound) co_return;
    if (AudioSource* s = Music.get()) {
        // The loop goes on after this sequence has ended; releaseAll is what clears it.
        s->loop = true;
        s->play();
    }
    play = true;
    co_await wait(Wait);
    play = false;
}

// ---------------------------------------------------------------- scene

namespace {

struct Design {
    const char* name;
    float length, radius;
    Color body, hole;
    bool wood;
    bool round; // an ocarina: sphere holes on an egg
    // Needs at least two notes, because the spacing of the holes divides by the count less one.
    std::vector<const char*> notes;
};

const Design kDesigns[] = {
    {"Flute",
     12.0f,
     0.34f,
     Color::hex(0xD7DEE8),
     Color::hex(0x3A3F4A),
     false,
     false,
     {"C5", "D5", "E5", "F5", "G5", "A5"}},
    {"Recorder",
     10.0f,
     0.5f,
     Color::hex(0xE0B07A),
     Color::hex(0x4A2A12),
     true,
     false,
     {"C5", "D5", "E5", "F5", "G5", "A5", "B5"}},
    {"Ocarina",
     6.0f,
     1.3f,
     Color::hex(0xE07A4F),
     Color::hex(0x3A1A0C),
     false,
     true,
     {"C5", "E5", "G5", "A5", "C6"}},
};

/// A box of the body on the body's layer, from x0 to x1 along the instrument.
void bodySegment(Scene& scene, SceneObject& parent, float x0, float x1, float height, float depth) {
    // Drops slivers and negative widths. Ocarina holes are 0.75 apart and reach 0.45 to either
    // side, so the width between them comes to -0.15 and no box is made.
    if (x1 - x0 < 0.05f) return;
    auto& seg = scene.createObject("BodyCollider", &parent);
    seg.setLayer(kWindBodyLayer);
    seg.transform().setLocalPosition({(x0 + x1) * 0.5f, 0, 0});
    seg.add<BoxCollider>().size = {x1 - x0, height, depth};
}

SceneObject& instrument(Scene& scene, SceneObject& root, const Design& d, WoodWinds& toy) {
    Engine& engine = scene.engine();
    auto& inst = scene.createObject(d.name, &root);
    const float half = d.length * 0.5f;
    MaterialPtr bodyMat =
        d.wood ? woodMaterial(engine) : paintMaterial(engine, d.body, d.round ? 0.5f : 0.95f);
    auto& body = scene.createObject("Body", &inst);
    auto& br = body.add<MeshRenderer>();
    if (d.round) {
        br.mesh = content::sphere(1, 48, 24);
        body.transform().setLocalScale({half, d.radius * 0.7f, d.radius});
        auto& mouth = scene.createObject("Mouthpiece", &inst);
        mouth.transform().setLocalPosition({-half - 0.5f, 0, 0});
        mouth.transform().setLocalEulerAngles({0, 0, 90});
        auto& mr = mouth.add<MeshRenderer>();
        mr.mesh = content::cylinder(0.45f, 1.4f, 24);
        mr.setSharedMaterial(bodyMat);
    } else {
        br.mesh = content::cylinder(d.radius, d.length, 40);
        body.transform().setLocalEulerAngles({0, 0, 90});
        // Mouthpiece end and foot.
        auto& head = scene.createObject("Head", &inst);
        head.transform().setLocalPosition({-half - 0.3f, 0, 0});
        head.transform().setLocalEulerAngles({0, 0, 90});
        auto& hr = head.add<MeshRenderer>();
        hr.mesh = content::cylinder(d.radius * (d.wood ? 1.12f : 1.05f), d.wood ? 1.2f : 0.6f, 32);
        hr.setSharedMaterial(d.wood ? paintMaterial(engine, Color::hex(0xF4E1C1), 0.4f) : bodyMat);
        // The wooden head is 1.2 long, so its centre sits 0.6 beyond the body's end and its inner
        // end still meets the body.
        if (d.wood) head.transform().setLocalPosition({-half - 0.6f, 0, 0});
        auto& foot = scene.createObject("Foot", &inst);
        foot.transform().setLocalPosition({half + 0.25f, 0, 0});
        foot.transform().setLocalEulerAngles({0, 0, -90});
        auto& fr = foot.add<MeshRenderer>();
        fr.mesh = content::cylinder(d.radius * (d.wood ? 1.3f : 1.08f), 0.5f, 32);
        fr.setSharedMaterial(bodyMat);
        if (!d.wood) { // the flute's lip plate
            auto& lip = scene.createObject("LipPlate", &inst);
            lip.transform().setLocalPosition({-half + 1.0f, d.radius * 0.9f, 0});
            auto& lr = lip.add<MeshRenderer>();
            lr.mesh = content::roundedBox({0.9f, 0.08f, 0.55f}, 0.04f);
            lr.setSharedMaterial(bodyMat);
            auto& hole = scene.createObject("Embouchure", &lip);
            hole.transform().setLocalPosition({0, 0.05f, 0});
            auto& er = hole.add<MeshRenderer>();
            er.mesh = content::cylinder(0.14f, 0.02f, 20);
            er.setSharedMaterial(paintMaterial(engine, d.hole, 0.2f));
        }
    }
    br.setSharedMaterial(bodyMat);

    // The holes in a row, with the body's collider in the gaps between them.
    const int n = int(d.notes.size());
    // For the flute half is 6, so the row runs from -3 to 4.8 and its six holes lie 1.56 apart.
    const float first = d.round ? -half * 0.5f : -half + 3.0f;
    const float last = d.round ? half * 0.5f : half - 1.2f;
    const float step = (last - first) / float(n - 1);
    const float gap = d.round ? 0.45f : 0.36f;
    const float top = d.round ? d.radius * 0.7f : d.radius;
    // Left edge of the next body box. It starts 1.2 before the body to cover the recorder's whole
    // head, then moves to the far edge of the hole just placed.
    float from = -half - 1.2f;
    for (int i = 0; i < n; ++i) {
        const float x = first + step * float(i);
        bodySegment(scene, inst, from, x - gap, top * 2, d.radius * 2);
        from = x + gap;
        auto& hole = scene.createObject(std::string(d.name) + "Hole" + d.notes[size_t(i)], &inst);
        hole.setLayer(kHoleLayer);
        // Sets the hole on the ocarina's curved top, an ellipse 3 long and 0.91 high from its
        // centre: at x = 1.5 the height is sqrt(1 - 0.25) * 0.91, about 0.79. The max keeps a
        // negative value out of the square root.
        const float y = d.round ? top * std::sqrt(std::max(0.0f, 1.0f - (x * x) / (half * half))) : top;
        hole.transform().setLocalPosition({x, y, 0});
        auto& hr = hole.add<MeshRenderer>();
        hr.mesh = content::cylinder(d.round ? 0.26f : 0.2f, 0.04f, 24);
        hr.setSharedMaterial(paintMaterial(engine, d.hole, 0.2f));
        auto& glow = scene.createObject("Glow", &hole);
        glow.transform().setLocalPosition({0, 0.04f, 0});
        auto& gr = glow.add<MeshRenderer>();
        gr.mesh = content::torus(d.round ? 0.34f : 0.28f, 0.07f, 32, 8);
        auto glowMat = paintMaterial(engine, Color::hex(0xFFE45E), 0.6f);
        gr.setSharedMaterial(glowMat);
        glow.setActive(false);
        // Designs with the same note share its clip, but a hole has its own source, so playing and
        // looping stay separate.
        auto& src = addSource(hole, noteClip(engine, d.notes[size_t(i)], synth::Instrument::Flute), 0.8f);
        auto& play = hole.add<PlayWoodWindsMusic>();
        play.Music = &src;
        play.Glow = &glow;
        if (d.round) {
            hole.add<SphereCollider>().radius = gap;
            // The source must go in the list for its hole's collider kind, or releaseAll would
            // leave the hole switched off after its first press.
            toy.ClipsSphere.push_back(&src);
        } else {
            // gap is a half width, the same distance the body boxes keep from the hole's centre,
            // so the flute's hole box is 0.72 wide.
            hole.add<BoxCollider>().size = {gap * 2, 0.5f, d.radius * 2};
            toy.Clips.push_back(&src);
        }
    }
    bodySegment(scene, inst, from, half + 0.6f, top * 2, d.radius * 2);
    return inst;
}

Image instrumentPicture(int size, const Design& d) {
    Image img(size, size);
    paint::UnitCanvas c{img, float(size)};
    if (d.round) {
        c.ellipse({0.55f, 0.5f}, {0.34f, 0.24f}, d.body);
        c.rrect({0.08f, 0.44f}, {0.26f, 0.56f}, 0.04f, d.body);
    } else {
        c.line({0.1f, 0.5f}, {0.9f, 0.5f}, d.wood ? 0.14f : 0.1f, d.body);
    }
    const int n = int(d.notes.size());
    // Spreads the holes evenly, from 0.3 to 0.85, or from 0.35 to 0.75 on the ocarina.
    for (int i = 0; i < n; ++i)
        c.circle({(d.round ? 0.35f : 0.3f) + float(i) * (d.round ? 0.4f : 0.55f) / float(n - 1), 0.5f},
                 d.round ? 0.035f : 0.025f, d.hole);
    return img;
}

} // namespace

void buildWoodwinds(Scene& scene) {
    Engine& engine = scene.engine();
    kit::StageOptions o;
    o.clear = Color::hex(0xCFF3E4);
    if (portrait(engine)) o.cameraPosition = {0, kPortraitCameraHeight, 0};
    kit::Stage stage = kit::makeStage(scene, o);
    addBackdrop(scene, Color::hex(0xE9FFF6), Color::hex(0x8FDCC0));

    auto& toy = scene.createObject("WoodWinds").add<WoodWinds>();
    auto& root = scene.createObject("Instruments");
    root.transform().setPosition({0, 0, 0.6f});
    if (portrait(engine)) { // mouthpiece at the top
        root.transform().setPosition({0, 0, 1.2f});
        root.transform().setEulerAngles({0, 90, 0});
    }
    // The list follows the order of kDesigns, and the chooser buttons below use the same index for
    // the instrument and for the highlight.
    for (const Design& d : kDesigns)
        toy.WoodWindsIntruments.push_back(&instrument(scene, root, d, toy));
    toy.AS = &addSource(scene.createObject("ChangeClick"), synth::click(3), 0.7f);

    // Back and Next at the sides, the chooser in a row at the bottom.
    SceneObject& canvas = stage.canvas->object();
    // x counts from the anchor, so 170 from the left corner and -170 from the right one place the
    // two arrows as mirror images.
    auto arrow = [&](const char* name, float x, Vec2 anchor) -> ui::Button& {
        auto& b = app::look::button(canvas, name, name, app::look::kGreen, 50);
        auto& rt = *b.object().get<ui::RectTransform>();
        rt.anchorMin = rt.anchorMax = anchor;
        rt.sizeDelta = {240, 120};
        rt.anchoredPosition = {x, 360};
        return b;
    };
    auto& back = arrow("Back", 170, {0, 0});
    auto& next = arrow("Next", -170, {1, 0});
    auto& row = ui::createElement(canvas, "Chooser");
    row.anchorMin = row.anchorMax = {0.5f, 0};
    row.sizeDelta = {560, 170};
    row.anchoredPosition = {0, 150};
    auto& layout = row.object().add<ui::HorizontalLayoutGroup>();
    layout.spacing = 30;
    layout.childAlignment = ui::Alignment::MiddleCenter;
    const int count = int(std::size(kDesigns));
    for (int i = 0; i < count; ++i) {
        auto& b = kit::chooserButton(row, std::string("Choose") + kDesigns[i].name,
                                     paint::makeSprite(instrumentPicture(128, kDesigns[i])));
        toy.Btns.push_back(&b);
        // The handler holds Refs and checks the toy at the click, so it does nothing once the toy
        // is gone.
        Ref<WoodWinds> w(&toy);
        Ref<SceneObject> inst = toy.WoodWindsIntruments[size_t(i)];
        b.onClick.subscribe(&b, [w, inst, i] {
            if (WoodWinds* t = w.get()) {
                t->SelectInstrument(inst.get());
                t->GunNoFunction(i);
            }
        });
    }
    Ref<WoodWinds> w(&toy);
    back.onClick.subscribe(&back, [w] {
        if (WoodWinds* t = w.get()) {
            t->Back();
            // Read after Back has run, so a step that succeeds highlights the new index.
            t->GunNoFunction(t->currentIndex);
        }
    });
    next.onClick.subscribe(&next, [w] {
        if (WoodWinds* t = w.get()) {
            t->Next();
            t->GunNoFunction(t->currentIndex);
        }
    });
    // The first instrument stays visible, matching the highlight set on index 0 below.
    for (size_t i = 1; i < toy.WoodWindsIntruments.size(); ++i)
        toy.WoodWindsIntruments[i]->setActive(false);
    toy.GunNoFunction(0);
}

Image woodwindsIcon(int size) {
    return paint::iconTile(size, Color::hex(0x7FE3C0), Color::hex(0x1E9E78), paintWoodwinds);
}

} // namespace fb::music
