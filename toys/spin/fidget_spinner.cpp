/*
 * Builds a three-lobed spinner that vertical swipes set turning, and paints its icon. Finger
 * movement becomes torque in the physics step, the frame update measures the resulting speed, and
 * later physics steps turn that speed into the volume and pitch of a looping whirr. The Stop
 * button runs a short sequence that locks the rotation and then frees it again. The scene builder
 * joins body, sound and button to the spinner, whose methods skip whatever is not there.
 */
#include "toys/spin/fidget_spinner.h"

#include "app/look.h"
#include "engine/audio/audio_source.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/kit/pick.h"
#include "toys/spin/spin_look.h"

#include <cmath>

namespace fb::spin {

namespace sdf = content::sdf;

void FidgetSpinner::onCreate() { rb = object().get<RigidBody>(); }

void FidgetSpinner::onStart() {
    // Holds only until the first physics step, which sets the cap to kMaxSpeed.
    if (RigidBody* body = rb.get()) body->maxAngularVelocity = kStartMaxSpeed;
    if (AudioSource* s = SpinnerSound.get()) {
        // The loop starts silent and keeps running; the physics step makes it heard by raising the
        // volume with the speed.
        s->volume = 0;
        s->loop = true;
        s->play();
    }
}

void FidgetSpinner::onFrame() {
    // The length drops the direction, so spinning either way gives the same positive speed.
    if (RigidBody* body = rb.get()) speed = body->angularVelocity().length();
}

void FidgetSpinner::onPhysicsStep() {
    RigidBody* body = rb.get();
    if (!body) return;
    // Hold it on screen.
    Vec3 p = transform().position();
    // The limits that are tested and the places it is put back to are separate numbers: at x = 2.5
    // the spinner goes to Xpositive, not to 2.2. The position is written only if something
    // changed.
    const Vec3 was = p;
    if (p.x > 2.2f) p.x = Xpositive;
    if (p.x < -2.2f) p.x = -Xpositive;
    if (p.y > 3.5f) p.y = Ypositive - 1;
    if (p.y < -4.6f) p.y = -Ypositive;
    if (p.x != was.x || p.y != was.y) transform().setPosition(p);

    Input& input = engine().input();
    if (input.touchCount() > 0) {
        const Touch& t = input.touch(0);
        // The side flips the sign, so the spinner follows the finger around its centre. If the
        // dividing line were at x = 500, a move of +20 at x = 300 and one of -20 at x = 700 would
        // both give +20. A finger held still adds no torque.
        const float side = t.position.x < float(engine().screen().width) / divident ? 1.0f : -1.0f;
        body->addTorque(transform().forward() * (side * t.deltaPosition.y * spinSpeed * SlowDownSpeed));
    }
    if (body->maxAngularVelocity != kMaxSpeed)
        body->maxAngularVelocity = kMaxSpeed; // a change re-applies the body
    if (AudioSource* s = SpinnerSound.get()) {
        s->volume = clamp01(SoundController * speed);
        // Pitch runs from 0.55 at rest to 1.45 at kMaxSpeed; half speed gives 0.55 + 0.45 = 1.0.
        s->pitch = 0.55f + 0.9f * clamp01(speed / kMaxSpeed);
    }
}

// Stops the spinner dead, holds it for a tenth of a second and then lets it turn again. It has to
// run as a sequence because it waits halfway.
Task FidgetSpinner::Reset() {
    if (RigidBody* body = rb.get()) {
        body->constraints = lock::kRotationZ | kSpinOnly;
        body->setAngularVelocity({}); // a lock alone keeps the speed it had
    }
    co_await wait(0.1f);
    // The body is fetched again because it may have gone during the wait.
    if (RigidBody* body = rb.get()) body->constraints = kSpinOnly;
}

void fidget::onStart() {
    // The pick is used only to find the camera and is then dropped; begin() has to come before
    // camera().
    kit::PointerPick pick;
    pick.begin(engine());
    cam = pick.camera();
}

// ---------------------------------------------------------------- the scene

namespace {

constexpr float kArm = 1.05f; // centre to a lobe's bearing

// Signed distance to the outline, negative inside: a hub and three lobes 120 degrees apart, joined
// by soft fillets. The tips reach 1.05 + 0.52 = 1.57 from the centre.
float lobes(Vec2 p) {
    float d = sdf::circle(p, {0, 0}, 0.62f);
    for (int i = 0; i < 3; ++i)
        d = sdf::smoothUnite(d, sdf::circle(p, paint::rotated({0, kArm}, 120.0f * float(i)), 0.52f), 0.32f);
    return d;
}

} // namespace

void buildFidgetSpinner(Scene& scene) {
    Engine& engine = scene.engine();
    kit::Stage stage = frontStage(scene, Color::hex(0x2B2350), portrait(engine) ? 11.0f : 8.5f);
    addBackdrop(scene, Color::hex(0x6F5BD6), Color::hex(0x1E1940));

    auto& spinner = scene.createObject("Spinner");
    spinner.transform().setPosition({0, -0.2f, 0});
    auto& body = spinner.add<RigidBody>();
    // Nothing holds the spinner up, so with gravity on it would drop.
    body.useGravity = false;
    body.mass = 0.5f;
    body.angularDrag = 0.12f;
    body.constraints = FidgetSpinner::kSpinOnly;
    // Just covers the lobes, whose tips are 1.57 from the centre.
    spinner.add<SphereCollider>().radius = 1.6f;

    content::ExtrudeOptions bevel;
    bevel.bevel = 0.06f;
    const MeshPtr frame = content::extrude(content::radialOutline(lobes, {0, 0}, 2.0f, 240), 0.34f, bevel);
    kit::addPart(scene, &spinner, "Body", frame, paintMaterial(engine, Color::hex(0x27B5F5), 0.85f), {});
    const MaterialPtr steel = paintMaterial(engine, Color::hex(0xDCE3EA), 0.95f);
    const MaterialPtr weight = paintMaterial(engine, Color::hex(0xFFB23F), 0.8f);
    const MeshPtr ring = content::torus(0.36f, 0.07f, 48, 16);
    const MeshPtr disc = content::cylinder(0.3f, 0.4f, 40);
    for (int i = 0; i < 3; ++i) {
        // The same rotation as in lobes(), so weights and rims sit in the middle of the lobes;
        // change both together.
        const Vec2 c = paint::rotated({0, kArm}, 120.0f * float(i));
        kit::addPart(scene, &spinner, "Weight", disc, weight, {c.x, c.y, 0}, {90, 0, 0});
        kit::addPart(scene, &spinner, "Rim", ring, steel, {c.x, c.y, -0.2f}, {90, 0, 0});
    }
    kit::addPart(scene, &spinner, "Bearing", content::torus(0.42f, 0.08f, 48, 16), steel, {0, 0, -0.2f},
                 {90, 0, 0});
    kit::addPart(scene, &spinner, "Cap", content::cylinder(0.34f, 0.5f, 40),
                 paintMaterial(engine, Color::hex(0xFF5A8A), 0.9f), {0, 0, -0.05f}, {90, 0, 0});

    auto& toy = spinner.add<FidgetSpinner>();
    // Handed over while the scene is being built, so that onStart has a source to play.
    toy.SpinnerSound = &addSource(scene.createObject("SpinnerSound"), whirrClip(engine), 0, true);

    auto& control = scene.createObject("Fidget").add<fidget>();
    control.spinner = &toy;

    // Without a canvas the scene has neither the Stop button nor the hint, but the spinner still
    // works.
    if (stage.canvas) {
        auto& reset = app::look::button(stage.canvas->object(), "Reset", "Stop", app::look::kOrange, 52);
        auto& rt = *reset.object().get<ui::RectTransform>();
        rt.anchorMin = rt.anchorMax = {0.5f, 0};
        rt.sizeDelta = {300, 120};
        rt.anchoredPosition = {0, 140};
        // The click handler keeps a Ref and checks it, so a click after the spinner has gone does
        // nothing.
        Ref<FidgetSpinner> self = &toy;
        reset.onClick.subscribe(&reset, [self] {
            if (FidgetSpinner* s = self.get()) s->startSequence(s->Reset());
        });
        auto& hint = app::look::label(stage.canvas->object(), "Hint", "Swipe up or down beside the spinner",
                                      44, Color(1, 1, 1, 0.85f));
        auto& ht = *hint.object().get<ui::RectTransform>();
        ht.anchorMin = ht.anchorMax = {0.5f, 1};
        ht.sizeDelta = {900, 80};
        ht.anchoredPosition = {0, -230};
    }
}

Image spinnerIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFFD86B), Color::hex(0xFF9A2E), [](paint::UnitCanvas& c) {
        const Vec2 o{0.5f, 0.5f};
        auto body = [&](Vec2 p) {
            float d = sdf::circle(p, o, 0.14f);
            for (int i = 0; i < 3; ++i)
                d = sdf::smoothUnite(
                    d, sdf::circle(p, o + paint::rotated({0, 0.25f}, 120.0f * float(i)), 0.13f), 0.09f);
            return d;
        };
        c.arc(o, 0.42f, 20, 70, 0.025f, Color(1, 1, 1, 0.6f));
        c.arc(o, 0.42f, 200, 250, 0.025f, Color(1, 1, 1, 0.6f));
        // Sampling the shape at a shifted point moves the drawn shadow the opposite way, by (0.01,
        // -0.025). It is painted first so that the body covers all but its edge.
        c.full([&](Vec2 p) { return body(p + Vec2{-0.01f, 0.025f}); }, Color(0, 0, 0, 0.25f));
        c.full(body, paint::Brush::radial({0.4f, 0.62f}, 0.5f, Color::hex(0x4FC3F7), Color::hex(0x1565C0)));
        for (int i = 0; i < 3; ++i) {
            const Vec2 p = o + paint::rotated({0, 0.25f}, 120.0f * float(i));
            c.circle(p, 0.08f,
                     paint::Brush::radial(p + Vec2{-0.02f, 0.02f}, 0.1f, Color::hex(0xF5F5F5),
                                          Color::hex(0x90A4AE)));
            c.ring(p, 0.045f, 0.012f, Color::hex(0x78909C));
        }
        c.circle(
            o, 0.085f,
            paint::Brush::radial(o + Vec2{-0.02f, 0.02f}, 0.11f, Color::hex(0xFFE082), Color::hex(0xFF8F00)));
        c.ring(o, 0.05f, 0.012f, Color::hex(0xE65100).withAlpha(0.6f));
    });
}

} // namespace fb::spin
