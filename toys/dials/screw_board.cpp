/*
 * Lets the player carry a loose screw over a board, seat it in a hole and turn it there. The loose
 * screw never moves into a hole: each hole has a hidden screw with buttons of its own, and seating
 * hides the loose one and shows the hole's. Job tells whether a screw is seated, and lastHitObject
 * is the one on show, so that moving on can hide it. The frame update seats first and tests the
 * buttons afterwards, because they are children of the hole's screw and inactive while it is
 * hidden.
 */
#include "toys/dials/screw_board.h"

#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/spin/spin_look.h"

#include <cmath>
#include <numbers>
#include <string>

namespace fb::dials {

void ScrewTight::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
    cam = m_pick.camera();
}

// Does nothing while the pointer is up, so a seated screw stays on show after the finger lifts and
// a later press can reach its buttons.
void ScrewTight::onFrame() {
    Engine& e = engine();
    Camera* camera = cam.get();
    if (!camera || !e.input().pointerHeld()) return;
    const Vec2 at = e.input().pointerPosition();
    // The third value is a distance from the camera, so the loose screw keeps to one plane in
    // front of the holes.
    if (!Job)
        if (SceneObject* s = Screw.get())
            s->transform().setPosition(camera->screenToWorldPoint({at.x, at.y, kCarryDepth}));

    SceneObject* hole = m_pick.under(e, fidget);
    if (hole) {
        // Runs in each frame spent over a hole, not just on entry. A press on a button comes here
        // too, since the buttons lie within the hole's box, and that keeps their screw on show.
        ActivateHitObject(*hole);
    } else {
        // When the finger leaves a hole for the bare board, Job is still true here and is cleared
        // further down, so the loose screw reappears in the next frame with the pointer held,
        // already moved to the finger.
        if (!Job)
            if (SceneObject* s = Screw.get()) s->setActive(true);
        DeactivateLastHitObject();
    }
    // The board lies behind every hole: only the bare board takes the screw out.
    if (!hole && m_pick.under(e, wall)) Job = false;

    // At 180 degrees a second and 60 frames a second this is 3 degrees per frame; with a creak
    // step of 30 degrees that makes six creaks a second.
    const float step = RotationSpeed * e.time().deltaTime();
    // The buttons have layers of their own and are picked apart from the hole, so its box does not
    // get in their way.
    if (SceneObject* b = m_pick.under(e, ON)) turn(*b, step);
    if (SceneObject* b = m_pick.under(e, OFF)) turn(*b, -step);
}

// Comparing with lastHitObject keeps the click to the moment of change, though the method runs
// every frame. Going straight from one hole to another hides the first screw here, without
// DeactivateLastHitObject. An object with no ScrewHolder gives null: the earlier screw is hidden
// and none takes its place.
void ScrewTight::ActivateHitObject(SceneObject& obj) {
    if (SceneObject* s = Screw.get()) s->setActive(false);
    auto* holder = obj.get<ScrewHolder>();
    SceneObject* shown = holder ? holder->screw.get() : nullptr;
    if (shown) shown->setActive(true);
    if (shown != lastHitObject.get()) {
        if (SceneObject* last = lastHitObject.get()) last->setActive(false);
        lastHitObject = shown;
        kit::feedback(engine(), Click); // the screw drops into a new hole
    }
    Job = true;
}

// Forgetting the screw makes the next visit count as new, so even the same hole clicks again. The
// head's rotation is not reset, so the screw comes back at the angle it was left.
void ScrewTight::DeactivateLastHitObject() {
    if (SceneObject* last = lastHitObject.get()) last->setActive(false);
    lastHitObject = nullptr;
}

// Climbs two parents, from button to screw to hole, so the buttons must stay exactly that deep; at
// another depth no holder is found and nothing turns. The head alone rotates; the buttons are its
// siblings and stay upright.
void ScrewTight::turn(SceneObject& button, float degrees) {
    SceneObject* up = button.parent();
    SceneObject* hole = up ? up->parent() : nullptr;
    auto* holder = hole ? hole->get<ScrewHolder>() : nullptr;
    SceneObject* rotater = holder ? holder->Rotater.get() : nullptr;
    if (!rotater) return;
    rotater->transform().rotate(Vec3::forward(), degrees, Space::Self);
    // Loosening passes negative degrees. One counter serves the whole board, so part of a step
    // left by one screw carries over to the next.
    m_creaks.add(engine(), Creak, degrees);
}

// ---------------------------------------------------------------- the scene

namespace {

/// A dry wooden creak with a ratchet tick at its start.
ClipPtr creakClip(Engine& engine) {
    return spin::sharedClip(engine, "dials/creak", [] {
        const int n = kAudioSampleRate / 8;
        std::vector<float> s(static_cast<size_t>(n));
        SoundNoise gen{11};
        float phase = 0;
        for (int i = 0; i < n; ++i) {
            const float t = float(i) / float(kAudioSampleRate);
            const float noise = gen.next();
            // The pitch slides from 180 Hz to about 142 Hz over the eighth of a second. Summing
            // the phase sample by sample keeps the wave unbroken while the pitch changes.
            phase += (180.0f - 300.0f * t) / float(kAudioSampleRate);
            // The threshold leaves a pulse that is high for about 30 percent of each cycle, which
            // rasps where a plain sine would hum.
            const float rasp = std::sin(phase * 2 * std::numbers::pi_v<float>) > 0.6f ? 1.0f : -0.2f;
            const float tick = noise * std::exp(-t * 700.0f);
            // Rises over 5 ms to avoid a hard edge and is down to about 6 percent at the end, so
            // little is cut off.
            const float env = std::min(1.0f, t * 200.0f) * std::exp(-t * 22.0f);
            s[size_t(i)] = 0.5f * tick + 0.35f * rasp * env * (0.7f + 0.3f * noise);
        }
        return AudioClip::make("dials/creak", 1, std::move(s), false);
    });
}

/// A round button face with a plus or a minus on it.
MaterialPtr buttonFace(Engine& engine, const char* key, Color color, bool plus) {
    return paintedFace(engine, key, 128, [color, plus](Image& img) {
        paint::circle(img, {64, 64}, 62, color);
        paint::ring(img, {64, 64}, 58, 5, Color(1, 1, 1, 0.7f));
        paint::roundedRect(img, Rect::minMax(30, 56, 98, 72), 8, Color::white());
        if (plus) paint::roundedRect(img, Rect::minMax(56, 30, 72, 98), 8, Color::white());
    });
}

/// A screw head facing the camera (a slot across it) under `parent`.
SceneObject& addHead(Scene& scene, SceneObject* parent, const MaterialPtr& steel, const MaterialPtr& slot) {
    // A round head looks the same at every angle; the slot is what makes the turning visible. Both
    // hang under one object so that they rotate together.
    auto& head = scene.createObject("Head", parent);
    kit::addPart(scene, &head, "Dome", content::cylinder(0.42f, 0.18f, 40), steel, {}, {90, 0, 0});
    kit::addPart(scene, &head, "Slot", content::box({0.62f, 0.1f, 0.06f}), slot, {0, 0, -0.1f});
    return head;
}

} // namespace

void buildScrewBoard(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    // The extra 0.4 puts the carried screw at about z = -0.4, in front of the holes at z = 0.
    const float distance = ScrewTight::kCarryDepth + 0.4f;
    spin::frontStage(scene, Color::hex(0x5B3A29), distance);
    spin::addBackdrop(scene, Color::hex(0xF4C98B), Color::hex(0x8A5A36));

    const MaterialPtr wood = spin::paintMaterial(engine, Color::hex(0xD9A066), 0.3f);
    const MaterialPtr steel = spin::paintMaterial(engine, Color::hex(0xCFD6DE), 0.95f);
    const MaterialPtr dark = spin::paintMaterial(engine, Color::hex(0x3A2A20), 0.2f);
    const MaterialPtr slot = spin::paintMaterial(engine, Color::hex(0x4A525C), 0.6f);
    const MaterialPtr on = buttonFace(engine, "dials/screw_on", Color::hex(0x3DBE6C), true);
    const MaterialPtr off = buttonFace(engine, "dials/screw_off", Color::hex(0xE5484D), false);

    const int cols = tall ? 2 : 4, rows = tall ? 3 : 2;
    // The steps must stay larger than a hole's 1.5 by 1.8 box. The strips left between the boxes,
    // just 0.15 high in portrait, are bare board where the screw can be taken out.
    const Vec2 step = tall ? Vec2{1.8f, 1.95f} : Vec2{2.6f, 2.7f};
    const Vec2 boardSize{step.x * float(cols) + 0.4f, step.y * float(rows) + 0.2f};
    const float boardY = tall ? -0.3f : -0.2f;
    auto& board =
        kit::addPart(scene, nullptr, "Board", content::roundedBox({boardSize.x, boardSize.y, 0.5f}, 0.2f),
                     wood, {0, boardY, 0.35f});
    board.setLayer(kWallLayer);
    board.add<BoxCollider>().size = {boardSize.x, boardSize.y, 0.5f};

    auto& toy = scene.createObject("ScrewTight").add<ScrewTight>();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Centres the grid: four columns sit at -1.5, -0.5, 0.5 and 1.5 steps, so from x =
            // -3.9 to 3.9. Row 0 is the top one.
            const Vec3 at{(float(c) - float(cols - 1) * 0.5f) * step.x,
                          boardY + (float(rows - 1) * 0.5f - float(r)) * step.y + 0.15f, 0.0f};
            auto& hole = scene.createObject("Hole" + std::to_string(r * cols + c));
            hole.setLayer(kHoleMaskLayer);
            hole.transform().setPosition(at);
            // Must cover the buttons, which reach 0.63 sideways and 0.88 down, against 0.75 and
            // 0.9 here. If a button stuck out, pressing it there would miss the hole and hide the
            // screw.
            hole.add<BoxCollider>().size = {1.5f, 1.8f, 0.2f};
            auto& holder = hole.add<ScrewHolder>();
            kit::addPart(scene, &hole, "Socket", content::cylinder(0.3f, 0.05f, 32), dark, {0, 0.15f, 0.08f},
                         {90, 0, 0});
            auto& shown = scene.createObject("Screw", &hole);
            shown.transform().setLocalPosition({0, 0.15f, 0});
            holder.screw = &shown;
            holder.Rotater = &addHead(scene, &shown, steel, slot);
            const struct {
                const char* name;
                int layer;
                const MaterialPtr& face;
                float x;
            } buttons[] = {{"Loosen", kOffLayer, off, -0.38f}, {"Tighten", kOnLayer, on, 0.38f}};
            for (const auto& b : buttons) {
                auto& button = kit::addPart(scene, &shown, b.name, content::quad(0.5f, 0.5f), b.face,
                                            {b.x, -0.78f, -0.1f});
                button.setLayer(b.layer);
                button.add<BoxCollider>().size = {0.5f, 0.5f, 0.1f};
                button.get<MeshRenderer>()->castShadows = false;
            }
            // Every hole starts empty, which agrees with Job being false and lastHitObject null at
            // the start.
            shown.setActive(false);
        }

    // The loose screw: a head on a threaded shank, carried by the finger.
    auto& loose = scene.createObject("LooseScrew");
    loose.transform().setPosition({0, boardY, -0.4f}); // between the holes, on the bare board
    addHead(scene, &loose, steel, slot);
    kit::addPart(scene, &loose, "Shank", content::cone(0.18f, 0.9f, 24), steel, {0, 0, 0.5f}, {90, 0, 0});
    toy.Screw = &loose;
    toy.RotationSpeed = 180;
    toy.Click = spin::addClickSound(scene.createObject("Click"));
    toy.Creak = &spin::addSource(scene.createObject("Creak"), creakClip(engine), 0.8f);
    kit::PointerPick::singleTouch(engine);
}

Image screwBoardIcon(int size) {
    return paint::iconTile(size, Color::hex(0xF4C98B), Color::hex(0xA8683A), [](paint::UnitCanvas& c) {
        c.rrect({0.14f, 0.18f}, {0.86f, 0.82f}, 0.06f, Color::hex(0xD9A066));
        // Three holes of a two by two grid; the large screw head takes the fourth corner.
        for (const Vec2 h : {Vec2{0.3f, 0.66f}, Vec2{0.7f, 0.66f}, Vec2{0.3f, 0.34f}})
            c.circle(h, 0.06f, Color::hex(0x3A2A20));
        const Vec2 o{0.68f, 0.36f};
        c.circle(o, 0.13f, Color::hex(0xCFD6DE));
        c.ring(o, 0.13f, 0.02f, Color::hex(0x8C98A8));
        c.line(o + paint::rotated({-0.09f, 0}, 35), o + paint::rotated({0.09f, 0}, 35), 0.03f,
               Color::hex(0x4A525C));
        c.ring(o, 0.2f, 0.02f, Color(1, 1, 1, 0.7f));
    });
}

} // namespace fb::dials
