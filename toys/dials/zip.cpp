#include "toys/dials/zip.h"

#include "app/look.h"
#include "engine/audio/synth.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/dials/dials_look.h"
#include "toys/kit/feedback.h"
#include "toys/kit/pick.h"
#include "toys/kit/stage.h"
#include "toys/spin/spin_look.h"

#include <cmath>
#include <numbers>
#include <string>

namespace fb::dials {

int32_t ZipAnimationController::count = 0;
bool ZipAnimationController::opened = false;
static StaticReset s_zipReset([] {
    ZipAnimationController::count = 0;
    ZipAnimationController::opened = false;
});

void ZipAnimationController::onStart() {
    kit::startFeedback(engine());
    engine().input().mouseActsAsTouch = true; // touches act as the primary pointer
    showCount();
    if (opened) { // the fresh zip after one was opened
        opened = false;
        kit::feedback(engine(), OpenSound);
    }
}

void ZipAnimationController::showCount() {
    if (ui::Text* t = Counter.get()) t->text = std::to_string(count);
}

void ZipAnimationController::ResetValue() {
    count = 0;
    showCount();
}

void ZipAnimationController::playRows(bool on) {
    for (Animation* a : {ZipperLeft.get(), ZipperRight.get()}) {
        if (!a) continue;
        if (on)
            a->play(kZipClip);
        else
            a->stop();
    }
}

void ZipAnimationController::onFrame() {
    SceneObject* slider = Zip.get();
    if (!slider || m_reloading) return;
    Transform& t = slider->transform();
    Vec3 p = t.localPosition();
    if (p.y > kTop || p.y < kBottom) {
        p.y = clamp(p.y, kBottom, kTop);
        t.setLocalPosition(p);
    }
    yPos = std::abs(p.y);

    int k = 0;
    while (k < kBands && !(-yPos > zipperValues[size_t(k)]))
        ++k;
    if (k < kBands - 1) {
        changedValue = changedValues[size_t(k)];
    } else if (k == kBands - 1) { // fully open: count it, and a fresh zip
        changedValue = changedValues[size_t(k)];
        ++count;
        showCount();
        opened = true;
        m_reloading = true;
        engine().scenes().reload();
        return;
    }

    DragRigidbody* drag = LeanDragTranslateRigidbody.get();
    RigidBody* body = zip.get();
    if (!drag || !drag->enabled()) {
        if (body) body->isKinematic = true;
        return;
    }
    if (body) body->isKinematic = false;

    Zipper = yPos * changedValue / SmoothFactor;
    for (Animation* a : {ZipperLeft.get(), ZipperRight.get()})
        if (a) a->setTime(kZipClip, Zipper);
    if (yPos > changeAbleValue) {
        changeAbleValue += kStep;
        playRows(true);
        if (AudioSource* s = ZipSound.get()) s->play();
    } else {
        playRows(false);
    }
}

// ---------------------------------------------------------------- the scene

namespace {

constexpr int kTeeth = 26;
constexpr float kPitch = 0.4f;      // between two teeth of a row
constexpr float kClosedX = 0.17f;   // a tooth's centre off the middle, closed
constexpr float kSpread = 2.6f;     // how far apart the top teeth end, per unit of clip time
constexpr float kClipLength = 1.0f; // seconds
constexpr float kTapeWidth = 1.4f;  // the tape from a tooth out, under the pouch's edge
constexpr float kPouchGap = 1.2f;   // the pouch's halves start this far off the middle

/// A zipper's rasp: a fast burst of tiny clicks over filtered noise.
ClipPtr raspClip(Engine& engine) {
    return spin::sharedClip(engine, "dials/zip_rasp", [] {
        const int n = int(float(kAudioSampleRate) * 0.14f);
        std::vector<float> s(static_cast<size_t>(n));
        SoundNoise gen{77};
        float low = 0;
        const int period = kAudioSampleRate / 240;
        for (int i = 0; i < n; ++i) {
            const float t = float(i) / float(kAudioSampleRate);
            const float tt = float(i % period) / float(kAudioSampleRate);
            const float noise = gen.next();
            low += (noise - low) * 0.35f;
            const float click = std::exp(-tt * 2500.0f) * (noise * 0.7f + 0.5f);
            const float env =
                std::min(1.0f, t * 400.0f) * std::min(1.0f, float(n - i) / float(kAudioSampleRate) * 80.0f);
            s[size_t(i)] = (0.55f * click + 0.45f * low) * env;
        }
        return AudioClip::make("dials/zip_rasp", 1, std::move(s), false);
    });
}

/// The clip that parts one row: each tooth leaves the middle once the
/// slider has passed it, the further the longer ago.
AnimationClipPtr rowClip(float side) {
    auto clip = std::make_shared<AnimationClip>(kZipClip);
    for (int i = 0; i < kTeeth; ++i) {
        const float y = -(float(i) + (side > 0 ? 0.5f : 0.0f)) * kPitch - 0.3f;
        const float passed = std::min(std::abs(y) / 10.0f, kClipLength);
        const Vec3 closed{side * kClosedX, y, 0};
        const Vec3 open{side * (kClosedX + (kClipLength - passed) * kSpread), y, 0};
        clip->position("Tooth" + std::to_string(i), {{0, closed}, {passed, closed}, {kClipLength, open}});
    }
    clip->setLength(kClipLength);
    return clip;
}

MaterialPtr liningMaterial(Engine& engine) {
    return paintedFace(engine, "dials/zip_lining", 256, [](Image& img) {
        paint::fill(img, Color::hex(0xFFE066));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if ((x + y) % 2 == 0)
                    paint::heart(img, {float(x) * 32 + 16, float(y) * 32 + 16}, 16, Color::hex(0xFF6FB1));
    });
}

} // namespace

void buildZip(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    kit::Stage stage = spin::frontStage(scene, Color::hex(0x5A2A6E), tall ? 23.0f : 21.0f);
    spin::addBackdrop(scene, Color::hex(0xFFD6F0), Color::hex(0x8C4FB0), 6, 80);

    const float top = 5.0f;
    const MaterialPtr fabric = spin::paintMaterial(engine, Color::hex(0x3FA9F5), 0.25f);
    const MaterialPtr tape = spin::paintMaterial(engine, Color::hex(0x2C7FC2), 0.2f);
    const MaterialPtr metal = spin::paintMaterial(engine, Color::hex(0xE8D27A), 0.95f);
    const MaterialPtr chrome = spin::paintMaterial(engine, Color::hex(0xDCE3EA), 0.95f);

    // The pouch: two halves of fabric beside the zip, the lining behind it.
    const float pouchW = tall ? 7.2f : 9.0f, pouchH = 11.6f;
    kit::addPart(scene, nullptr, "Lining", content::quad(pouchW - 1.0f, pouchH - 1.2f),
                 liningMaterial(engine), {0, top - pouchH * 0.5f + 0.3f, 0.45f})
        .get<MeshRenderer>()
        ->castShadows = false;
    for (float side : {-1.0f, 1.0f}) {
        const float w = pouchW * 0.5f - kPouchGap;
        kit::addPart(scene, nullptr, side < 0 ? "PouchLeft" : "PouchRight",
                     content::roundedBox({w, pouchH, 0.5f}, 0.22f), fabric,
                     {side * (kPouchGap + w * 0.5f), top - pouchH * 0.5f + 0.3f, 0.3f});
    }

    auto& root = scene.createObject("ZipRoot");
    root.transform().setPosition({0, top, 0});
    auto& toy = root.add<ZipAnimationController>();

    // The two rows of teeth, each tooth with its strip of tape.
    const MeshPtr toothMesh = content::roundedBox({0.5f, 0.24f, 0.22f}, 0.07f, 2);
    const MeshPtr tapeMesh = content::box({kTapeWidth, kPitch * 1.02f, 0.08f});
    for (float side : {-1.0f, 1.0f}) {
        auto& row = scene.createObject(side < 0 ? "ZipperLeft" : "ZipperRight", &root);
        for (int i = 0; i < kTeeth; ++i) {
            const float y = -(float(i) + (side > 0 ? 0.5f : 0.0f)) * kPitch - 0.3f;
            auto& tooth = kit::addPart(scene, &row, "Tooth" + std::to_string(i), toothMesh, metal,
                                       {side * kClosedX, y, 0});
            kit::addPart(scene, &tooth, "Tape", tapeMesh, tape, {side * (kTapeWidth * 0.5f + 0.1f), 0, 0.12f})
                .get<MeshRenderer>()
                ->castShadows = false;
        }
        auto& anim = row.add<Animation>();
        anim.playAutomatically = false;
        anim.addClip(rowClip(side));
        (side < 0 ? toy.ZipperLeft : toy.ZipperRight) = &anim;
    }
    kit::addPart(scene, &root, "TopStop", content::roundedBox({0.9f, 0.2f, 0.3f}, 0.06f), metal,
                 {0, -0.05f, -0.05f});

    // The slider and its pull tab, dragged by the finger along the zip.
    auto& slider = scene.createObject("Slider", &root);
    slider.transform().setLocalPosition({0, ZipAnimationController::kTop, 0});
    // Its origin is the middle of body and tab, where the finger takes it.
    kit::addPart(scene, &slider, "Body", content::roundedBox({1.1f, 0.9f, 0.5f}, 0.2f), chrome,
                 {0, 0.5f, -0.25f});
    kit::addPart(scene, &slider, "Tab", content::roundedBox({0.6f, 1.5f, 0.16f}, 0.08f), chrome,
                 {0, -0.5f, -0.55f});
    kit::addPart(scene, &slider, "Grip", content::roundedBox({0.28f, 0.6f, 0.1f}, 0.05f),
                 spin::paintMaterial(engine, Color::hex(0xFF6FB1), 0.6f), {0, -0.65f, -0.65f});
    auto& box = slider.add<BoxCollider>();
    box.size = {1.8f, 2.8f, 1.0f};
    box.center = {0, 0, -0.3f};
    auto& body = slider.add<RigidBody>();
    body.useGravity = false;
    body.drag = 15; // stops soon after the finger lets go (the zip does not coast)
    body.constraints = lock::kPositionX | lock::kPositionZ | lock::kRotation;
    slider.add<FingerSelectable>();
    auto& drag = slider.add<DragRigidbody>();

    toy.Zip = &slider;
    toy.zip = &body;
    toy.LeanDragTranslateRigidbody = &drag;
    toy.SmoothFactor = 10;
    for (int k = 0; k < ZipAnimationController::kBands; ++k) {
        // Bands of 0.45 down the zip; the last lies past the slider's reach, so
        // the zip counts as open from the last band's top.
        toy.zipperValues[size_t(k)] = k < 20 ? -(1.0f + 0.45f * float(k)) : -10.5f;
        // A new zip is stiff at first: the teeth lag the slider a little, then keep up.
        toy.changedValues[size_t(k)] = std::min(1.0f, 0.9f + 0.02f * float(k));
    }
    toy.ZipSound = &spin::addSource(scene.createObject("ZipSound"), raspClip(engine), 0.9f);
    toy.OpenSound = &spin::addSource(scene.createObject("OpenSound"), synth::chime(1318.5f, 3), 0.8f);
    kit::PointerPick::singleTouch(engine);

    if (stage.canvas) {
        toy.Counter = &kit::counterLabel(stage.canvas->object(), "0");
        if (!tall) // beside the zip, under Reset, rather than over the zip's top
            if (auto* pill = toy.Counter->object().parent()->get<ui::RectTransform>()) {
                pill->anchorMin = pill->anchorMax = pill->pivot = {0, 1};
                pill->sizeDelta = {240, 150};
                pill->anchoredPosition = {36, -170};
            }
        auto& reset =
            app::look::button(stage.canvas->object(), "ResetCount", "Reset", app::look::kOrange, 48);
        auto& rt = *reset.object().get<ui::RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 1};
        rt.pivot = {0, 1};
        rt.sizeDelta = {240, 110};
        rt.anchoredPosition = {36, -36};
        reset.onClick.subscribe(&reset, [self = Ref<ZipAnimationController>(&toy)] {
            if (ZipAnimationController* z = self.get()) z->ResetValue();
        });
        addHint(*stage.canvas, "Pull the tab down to open the zip");
    }
}

Image zipIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFFD6F0), Color::hex(0x8C4FB0), [](paint::UnitCanvas& c) {
        c.rrect({0.16f, 0.12f}, {0.84f, 0.88f}, 0.08f, Color::hex(0x3FA9F5));
        c.poly({{0.42f, 0.84f}, {0.58f, 0.84f}, {0.52f, 0.46f}, {0.48f, 0.46f}}, Color::hex(0xFFE066));
        for (int i = 0; i < 10; ++i) {
            const float y = 0.82f - 0.065f * float(i);
            const float open = i < 6 ? (6 - float(i)) * 0.016f : 0.0f;
            c.rrect({0.44f - open, y - 0.018f}, {0.5f - open, y + 0.012f}, 0.008f, Color::hex(0xE8D27A));
            c.rrect({0.5f + open, y - 0.05f}, {0.56f + open, y - 0.02f}, 0.008f, Color::hex(0xE8D27A));
        }
        c.rrect({0.43f, 0.4f}, {0.57f, 0.48f}, 0.02f, Color::hex(0xDCE3EA));
        c.rrect({0.47f, 0.2f}, {0.53f, 0.4f}, 0.02f, Color::hex(0xDCE3EA));
    });
}

} // namespace fb::dials
