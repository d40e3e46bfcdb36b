/*
 * Aims a toy gun with the held pointer and runs a looping spray of notes, with its sound, from a
 * press to the release. onFrame() turns the pointer into a world height, and the band between
 * RestrictedArea and RestrictedArea2 decides whether a press or a drag counts; a release is acted
 * on at any height. Money is one object with both the particle system and the audio source, so the
 * helpers handle the two together. A release stops the spray and schedules a reset, which the next
 * press in the band cancels. buildMoneyGun() makes the objects, fills in the references and binds
 * the buttons.
 */
#include "toys/smash/money_gun.h"

#include "app/settings_bar.h"
#include "app/ui_handler.h"
#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/facilities/haptics.h"
#include "engine/fx/particle_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui.h"
#include "toys/kit/chooser.h"
#include "toys/kit/feedback.h"
#include "toys/kit/pick.h"
#include "toys/smash/smash_framing.h"

#include <algorithm>
#include <string>

namespace fb::smash {

void MoneyGun::onStart() {
    // A temporary is enough, since this toy tests the pointer's height and picks no objects.
    kit::PointerPick().begin(engine()); // touches act as the pointer
    kit::startFeedback(engine());
    kit::PointerPick::singleTouch(engine());
}

void MoneyGun::onFrame() {
    Input& input = engine().input();
    Camera* cam = Camera::main(engine());
    if (!cam) return;
    const Vec2 p = input.pointerPosition();
    // The z of 10 is the depth at which the band is measured, so the band's limits hold for that
    // depth and not for the gun's own.
    spawnPosition = cam->screenToWorldPoint({p.x, p.y, 10});
    const bool inRange = RestrictedArea < spawnPosition.y && spawnPosition.y < RestrictedArea2;

    if (input.pointerHeld() && inRange) {
        // `turn` gathers the drag unclamped; the limits apply where the angles are set. With
        // turn.x at 50 the gun stays at 40 until the drag has come back below that. Pitch takes
        // -turn.y because a negative x angle tips the gun up.
        turn.x += input.axis("Mouse X") * sensitivity;
        turn.y += input.axis("Mouse Y") * sensitivity;
        if (SceneObject* g = Gun.get())
            g->transform().setLocalEulerAngles({std::clamp(-turn.y, float(minX), float(maxX)),
                                                std::clamp(turn.x, float(MinY), float(MaxY)), 0});
    } else {
        // Leaves the gun at its last angles, but the next drag counts from zero, so the gun then
        // swings back to near its middle position.
        turn = {};
    }
    if (inRange && input.pointerDown()) {
        restartMoney();
        if (SceneObject* m = Money.get()) {
            if (auto* ps = m->get<ParticleSystem>()) ps->play();
            if (auto* a = m->get<AudioSource>()) a->play();
        }
        // Cancels the reset from an earlier release. Released at 0 s and pressed again at 1 s, the
        // gun would otherwise have its new spray cut off at 2 s.
        stopAllSequences();
        if (app::UIHandler::isOnVibrate) Haptics::of(engine()).pop();
    }
    // Not tied to the band, so a drag that ends outside it still stops the spray.
    if (input.pointerUp()) {
        stopMoney();
        startSequence(resetMoney());
    }
}

// Switching the object off and on resets the particles and the sound together. Both have
// playOnAwake off, so a new spray needs the explicit play() calls in onFrame().
void MoneyGun::restartMoney() {
    if (SceneObject* m = Money.get()) {
        m->setActive(false);
        m->setActive(true);
    }
}

// Unlike restartMoney(), this leaves the object active; after a release the switch-off follows
// kResetDelay later.
void MoneyGun::stopMoney() {
    if (SceneObject* m = Money.get()) {
        if (auto* ps = m->get<ParticleSystem>()) ps->stop();
        if (auto* a = m->get<AudioSource>()) a->stop();
    }
}

Task MoneyGun::resetMoney() {
    co_await wait(kResetDelay);
    restartMoney();
}

// Runs for focus lost and focus gained alike, so ending a spray does not depend on seeing the
// release. It restarts first and stops second, which leaves the object active but idle.
void MoneyGun::onFocus(bool) {
    restartMoney();
    stopMoney();
}

void MoneyGun::ChangeGun(const MaterialPtr& gun) {
    if (MeshRenderer* r = MR.get()) r->setSharedMaterial(gun);
    // MR and MR1 are the body and the handle, which share one finish.
    if (MeshRenderer* r = MR1.get()) r->setSharedMaterial(gun);
    if (app::UIHandler::isOnSound)
        if (app::UIHandler* bar = uih.get())
            if (AudioSource* click = bar->ButtonClickSound.get()) click->play();
}

void MoneyGun::GunNoFunction(int gunno) {
    GunNo = gunno;
    kit::highlightChosen(Btns, gunno);
    if (AudioSource* a = AS.get()) a->play();
}

void MoneyGun::SetCurency(Color PS) {
    // Money hangs below Gun by way of the barrel, so switching the gun off and on takes a running
    // spray with it.
    if (SceneObject* g = Gun.get()) {
        g->setActive(false);
        g->setActive(true);
    }
    // Notes vary between the chosen colour and one 35% of the way to white.
    if (SceneObject* m = Money.get())
        if (auto* ps = m->get<ParticleSystem>())
            ps->startColor = ColorRange::between(PS, Color::lerp(PS, Color::white(), 0.35f));
}

namespace {

struct Finish {
    uint32_t body, trim;
};
// The button loops in buildMoneyGun() run to three, so this table and kCurrencies need at least
// three entries each.
constexpr Finish kFinishes[] = {{0xFF4FA3, 0xFFD84D}, {0x2F3542, 0xE1B12C}, {0x3DDC97, 0x1B9CFC}};
constexpr uint32_t kCurrencies[] = {0x7BC67B, 0xB48CE8, 0xF2A65A};

ClipPtr whirr() {
    // A cash counter: quick clicks over a soft whoosh, a second long.
    return synth::whoosh(1.0f, 7);
}

} // namespace

void buildMoneyGun(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = portrait(engine);
    kit::Stage stage = frontStage(scene, Color::hex(0x6C5CE7), Color::hex(0x9C95C8), 8);
    fitCamera(scene, *stage.camera, tall ? 3.4f : 6.0f, tall ? 6.0f : 3.4f, {0, 0.4f, 0});

    auto& toy = scene.createObject("MoneyGun").add<MoneyGun>();
    toy.uih = stage.bar;

    auto& floor = scene.createObject("Floor");
    floor.transform().setPosition({0, tall ? -6.5f : -3.9f, 4});
    auto& fr = floor.add<MeshRenderer>();
    fr.mesh = content::box({40, 0.4f, 12});
    fr.setSharedMaterial(content::litMaterial(engine, Color::hex(0x4B3F9E), 0.3f));

    // The gun, pointing into the room and a little up.
    auto& mount = scene.createObject("GunMount");
    mount.transform().setPosition({0, tall ? -3.0f : -1.7f, 1.0f});
    mount.transform().setEulerAngles({-18, 0, 0}); // a little up
    // The fixed tilt sits on the mount because onFrame() overwrites the gun's own angles. With no
    // sideways turn, the pitch limits of -35 and 20 become -53 and 2 in the room.
    auto& gun = scene.createObject("Gun", &mount);
    auto& body = scene.createObject("Body", &gun);
    body.transform().setLocalPosition({0, 0, 0.2f});
    auto& br = body.add<MeshRenderer>();
    br.mesh = content::roundedBox({1.1f, 1.0f, 2.2f}, 0.25f);
    auto& barrel = scene.createObject("Barrel", &gun);
    barrel.transform().setLocalPosition({0, 0.15f, 1.6f});
    // The cylinder's length runs along y; this lays it along the gun's z.
    barrel.transform().setLocalEulerAngles({90, 0, 0});
    auto& rr = barrel.add<MeshRenderer>();
    rr.mesh = content::cylinder(0.38f, 1.0f, 24);
    auto& handle = scene.createObject("Handle", &gun);
    handle.transform().setLocalPosition({0, -0.8f, -0.5f});
    handle.transform().setLocalEulerAngles({-15, 0, 0});
    auto& hr = handle.add<MeshRenderer>();
    hr.mesh = content::roundedBox({0.7f, 1.3f, 0.7f}, 0.2f);
    std::vector<MaterialPtr> bodies, trims;
    for (const Finish& f : kFinishes) {
        bodies.push_back(content::litMaterial(engine, Color::hex(f.body), 0.8f));
        trims.push_back(content::litMaterial(engine, Color::hex(f.trim), 0.9f));
    }
    br.setSharedMaterial(bodies[0]);
    hr.setSharedMaterial(bodies[0]);
    rr.setSharedMaterial(trims[0]);
    toy.MR = &br;
    toy.MR1 = &hr;
    toy.Gun = &gun;

    // The spray, from the muzzle.
    auto& money = scene.createObject("Money", &barrel);
    // Half the barrel is 0.5, so 0.55 is just past the muzzle. The -90 below cancels the barrel's
    // own 90.
    money.transform().setLocalPosition({0, 0.55f, 0});
    money.transform().setLocalEulerAngles({-90, 0, 0}); // along the barrel
    auto& ps = money.add<ParticleSystem>();
    ps.looping = true;
    ps.playOnAwake = false;
    ps.rateOverTime = 45;
    ps.startLifetime = {2.2f, 3.0f};
    ps.startSpeed = {7.0f, 10.0f};
    ps.startSize = {0.35f, 0.5f};
    ps.angularVelocity = {-360, 360};
    ps.shape.type = EmitShape::Cone;
    ps.shape.angle = 14;
    ps.shape.radius = 0.2f;
    ps.gravityModifier = 0.35f;
    ps.drag = 1.6f;
    ps.look = ParticleLook::Confetti;
    // At 45 a second and at most 3 seconds of life, about 135 notes are out at once, well under
    // this cap.
    ps.maxParticles = 240;
    // Notes already in the air keep their course when the gun turns.
    ps.simulationSpace = SimulationSpace::World;
    auto& cash = money.add<AudioSource>();
    cash.clip = whirr();
    cash.playOnAwake = false;
    cash.loop = true;
    cash.volume = 0.7f;
    toy.Money = &money;
    // Has to come after Gun and Money are set, since SetCurency() skips references that are empty.
    toy.SetCurency(Color::hex(kCurrencies[0]));

    auto& click = scene.createObject("GunClick").add<AudioSource>();
    click.clip = synth::click(4);
    click.playOnAwake = false;
    toy.AS = &click;

    // Buttons: three finishes on the left, three currencies on the right.
    auto& row = ui::createElement(stage.canvas->object(), "Choosers");
    row.anchorMin = {0, 0};
    row.anchorMax = {1, 0};
    row.pivot = {0.5f, 0};
    row.sizeDelta = {0, 180};
    row.anchoredPosition = {0, 30};
    auto& layout = row.object().add<ui::HorizontalLayoutGroup>();
    layout.spacing = 16;
    layout.childAlignment = ui::Alignment::MiddleCenter;
    MoneyGun* t = &toy;
    for (int i = 0; i < 3; ++i) {
        const Finish f = kFinishes[i];
        Image pic = paint::iconTile(128, Color::hex(f.body), paint::shade(Color::hex(f.body), 0.7f),
                                    [f](paint::UnitCanvas& c) {
                                        c.rrect({0.22f, 0.42f}, {0.78f, 0.68f}, 0.06f, Color::hex(f.trim));
                                        c.rrect({0.26f, 0.2f}, {0.42f, 0.5f}, 0.05f, Color::hex(f.trim));
                                    });
        auto& b = kit::chooserButton(row, "Gun" + std::to_string(i), paint::makeSprite(std::move(pic)));
        MaterialPtr bodyMat = bodies[size_t(i)];
        // The callback holds its own reference to the material, so it does not rely on the local
        // `bodies` list.
        b.onClick.subscribe(&b, [t, i, bodyMat] {
            t->ChangeGun(bodyMat);
            t->GunNoFunction(i);
        });
        // The finish buttons alone go into Btns, in order, so that the index given to
        // highlightChosen() matches GunNo. The currency buttons stay out of the highlight.
        toy.Btns.push_back(&b);
    }
    for (int i = 0; i < 3; ++i) {
        const Color note = Color::hex(kCurrencies[i]);
        Image pic = paint::iconTile(128, paint::lighter(note, 0.4f), paint::shade(note, 0.7f),
                                    [note](paint::UnitCanvas& c) {
                                        c.rrect({0.16f, 0.3f}, {0.84f, 0.7f}, 0.04f, note);
                                        c.circle({0.5f, 0.5f}, 0.12f, paint::lighter(note, 0.6f));
                                    });
        auto& b = kit::chooserButton(row, "Currency" + std::to_string(i), paint::makeSprite(std::move(pic)));
        b.onClick.subscribe(&b, [t, note] { t->SetCurency(note); });
    }
    kit::highlightChosen(toy.Btns, 0);
    const float halfBand = tall ? 5.0f : 2.6f;
    // The 0.4 is the height the camera is centred on, and 0.9 leaves room for the buttons. The
    // band is -3.7 to 5.4 on a tall screen and -1.3 to 3.0 on a wide one.
    toy.RestrictedArea = -halfBand + 0.9f + 0.4f; // above the buttons
    toy.RestrictedArea2 = halfBand + 0.4f;
}

Image moneyGunIcon(int size) {
    return paint::iconTile(size, Color::hex(0x8BE38B), Color::hex(0x2E8B57), [](paint::UnitCanvas& c) {
        // Four notes, each turned 20 degrees further than the last. The gun is painted after them
        // and covers the ends that overlap it.
        for (int k = 0; k < 4; ++k) {
            const Vec2 p{0.55f + 0.09f * float(k), 0.62f + 0.07f * float(k % 2)};
            c.poly({p + paint::rotated({-0.1f, -0.05f}, 20.0f * float(k)),
                    p + paint::rotated({0.1f, -0.05f}, 20.0f * float(k)),
                    p + paint::rotated({0.1f, 0.05f}, 20.0f * float(k)),
                    p + paint::rotated({-0.1f, 0.05f}, 20.0f * float(k))},
                   Color::hex(0xD8F5C8));
        }
        c.rrect({0.16f, 0.4f}, {0.62f, 0.58f}, 0.05f, Color::hex(0xFF4FA3));
        c.rrect({0.58f, 0.44f}, {0.7f, 0.54f}, 0.02f, Color::hex(0xFFD84D));
        c.rrect({0.2f, 0.18f}, {0.34f, 0.44f}, 0.04f, Color::hex(0xFF4FA3));
    });
}

} // namespace fb::smash
