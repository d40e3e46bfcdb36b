/*
 * Builds the flower scene from code: camera, meadow, stem, forty petals around a golden middle,
 * the Flower component with its sound and counter, and the button that clears the count. Petals
 * are made as kinematic bodies on kPetalLayer, which is how Flower finds them and later lets them
 * go. FlowerStage keeps the whole plant in view whenever the screen changes size. The toy's icon
 * is drawn separately at the end, with no scene behind it.
 */
#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/flower/flower.h"
#include "toys/kit/stage.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace fb::flower {

namespace {

/// Backs the camera off until the flower (half `halfWidth` wide, `halfHeight`
/// tall around `centre`) fits the screen, in either orientation.
class FlowerStage : public Component {
  public:
    Ref<Camera> camera;
    Vec3 centre{0, -0.6f, 0};
    float halfWidth = 3.9f, halfHeight = 5.6f;
    void onStart() override { refit(); }
    void onFrame() override {
        const Screen& s = engine().screen();
        // Compares with the size stored by the last refit, so the camera moves only after a resize
        // or a rotation.
        if (s.width != m_w || s.height != m_h) refit();
    }

  private:
    void refit() {
        const Screen& s = engine().screen();
        m_w = s.width;
        m_h = s.height;
        Camera* cam = camera.get();
        // A height of zero would divide by zero in the aspect, and a width of zero in the distance
        // below.
        if (!cam || m_w <= 0 || m_h <= 0) return;
        const float t = std::tan(cam->fieldOfView * 0.5f * kDeg2Rad), aspect = float(m_w) / float(m_h);
        // Each term is the distance at which one half extent just fills the view, and the larger
        // one fits both. With a 60 degree field of view t is about 0.577; on a screen twice as
        // tall as wide the height needs 5.6 / 0.577 = 9.7 and the width 3.9 / 0.289 = 13.5, so the
        // camera backs off 13.5.
        const float d = std::max(halfHeight / t, halfWidth / (t * aspect));
        cam->transform().setPosition(centre + Vec3{0, 0, -d});
    }
    int m_w = 0, m_h = 0;
};

MeshPtr petalMesh(float length, float width) {
    // A long, flat oval reaching out from near the flower's middle.
    auto m = content::sphere(0.5f, 20, 12);
    // The sphere is one unit across, so the scale is the petal's real size. The shift leaves the
    // origin at the flower's centre: a length of 2.1 spans y 0.45 to 2.55, and turning the object
    // about z swings the petal around the middle.
    return content::combine(
        {{m, Mat4::translate({0, 0.45f + length * 0.5f, 0}) * Mat4::scale({width, length, 0.12f})}});
}

SpritePtr resetPicture() {
    Image img(128, 128);
    paint::circle(img, {64, 64}, 58, Color(1, 1, 1, 0.9f));
    // The arc leaves a 70 degree gap between 330 and 40 degrees, and the arrowhead is placed on
    // its 40 degree end, at the same radius of 30.
    paint::arc(img, {64, 64}, 30, 40, 330, 11, Color::hex(0x3A2E7A));
    const Vec2 tip = Vec2{64, 64} + paint::rotated({30, 0}, 40);
    const std::vector<Vec2> head = {tip + Vec2{-16, 6}, tip + Vec2{12, 12}, tip + Vec2{4, -18}};
    paint::polygon(img, head, Color::hex(0x3A2E7A));
    return paint::makeSprite(std::move(img), "flower/reset");
}

} // namespace

void build(Scene& scene) {
    Engine& engine = scene.engine();
    kit::StageOptions so;
    so.clear = Color::hex(0xBDE8FF);
    so.cameraPosition = {0, -0.6f, -16};
    so.cameraAngles = {0, 0, 0};
    so.keyAngles = {40, -25, 0};
    so.fillAngles = {15, 160, 0};
    so.ambient = Color::hex(0x8C8AA8);
    kit::Stage stage = kit::makeStage(scene, so);
    // FlowerStage replaces the starting distance of 16 set above with its own fit when it starts.
    scene.createObject("Stage").add<FlowerStage>().camera = stage.camera;

    // A meadow behind: sky fading into grass.
    auto& back = scene.createObject("Meadow");
    back.transform().setPosition({0, 0, 6});
    auto& br = back.add<MeshRenderer>();
    br.mesh = content::quad(60, 50);
    Image meadow(64, 256);
    // The gradient ends in the camera's clear colour, so the upper edge of the quad meets the
    // background in the same tint. The second rectangle paints the grass over the lowest 100 of
    // the 256 rows.
    paint::rect(meadow, {0, 0, 64, 256},
                paint::Brush::linear({0, 0}, {0, 256}, Color::hex(0x7FD66B), Color::hex(0xBDE8FF)));
    paint::rect(meadow, {0, 0, 64, 100},
                paint::Brush::linear({0, 0}, {0, 100}, Color::hex(0x4DB85A), Color::hex(0x8FDD78)));
    auto mat = Material::make("unlit", Color::white());
    mat->mainTexture = paint::makeTexture(std::move(meadow), "flower/meadow", TextureFilter::Linear);
    br.setSharedMaterial(mat);
    br.castShadows = false;

    // Stem and leaves.
    auto& stem = scene.createObject("Stem");
    stem.transform().setPosition({0, -4.2f, 0.4f});
    auto& sr = stem.add<MeshRenderer>();
    sr.mesh = content::cylinder(0.16f, 7.5f, 16);
    const MaterialPtr green = content::litMaterial(engine, Color::hex(0x3FAE4A), 0.45f);
    sr.setSharedMaterial(green);
    for (int side : {-1, 1}) {
        auto& leaf = scene.createObject("Leaf");
        // The side also shifts the height, so the leaves are staggered: the left one sits at y
        // -4.0, the right one at -5.2.
        leaf.transform().setPosition({side * 0.9f, -4.6f - 0.6f * float(side), 0.4f});
        leaf.transform().setEulerAngles({0, 0, side * 60.0f});
        auto& lr = leaf.add<MeshRenderer>();
        lr.mesh = petalMesh(1.5f, 0.55f);
        lr.setSharedMaterial(green);
    }

    // The head: a golden middle with two rings of petals (22 + 18 = 40).
    auto& middle = scene.createObject("Middle");
    middle.transform().setPosition({0, 0, -0.25f});
    middle.transform().setLocalScale({1.15f, 1.15f, 0.45f});
    auto& mr = middle.add<MeshRenderer>();
    mr.mesh = content::sphere(1.0f, 32, 16);
    mr.setSharedMaterial(content::litMaterial(engine, Color::hex(0xFFC23D), 0.5f));

    const MeshPtr outer = petalMesh(2.1f, 0.62f), inner = petalMesh(1.6f, 0.55f);
    const MaterialPtr white = content::litMaterial(engine, Color::hex(0xFFFFFF), 0.45f);
    const MaterialPtr pink = content::litMaterial(engine, Color::hex(0xFFC7DD), 0.45f);
    Random& random = engine.random();
    // The mesh and material are references to the locals above, so a Ring must not outlive this
    // function.
    struct Ring {
        int count;
        float offsetDeg, z;
        const MeshPtr& mesh;
        const MaterialPtr& mat;
    };
    // The counts must add up to Flower::kPetalsPerFlower, because the reload waits for that many
    // plucks. The inner ring's offset of 10 degrees is half its 20 degree step, and its lower z
    // brings it nearer to the camera.
    const Ring rings[2] = {{22, 0, 0.05f, outer, white}, {18, 10, -0.1f, inner, pink}};
    int n = 0;
    for (const Ring& ring : rings)
        for (int i = 0; i < ring.count; ++i) {
            auto& p = scene.createObject("Petal" + std::to_string(n++));
            p.setLayer(kPetalLayer);
            p.transform().setPosition({0, 0, ring.z});
            // Outer petals stand 360 / 22 = 16.4 degrees apart. The jitter of up to 3 degrees each
            // way can bring two neighbours no closer than about 10.4, so they keep their order and
            // the ring still looks grown by hand.
            const float angle =
                ring.offsetDeg + 360.0f * float(i) / float(ring.count) + random.range(-3.0f, 3.0f);
            p.transform().setEulerAngles({random.range(-8.0f, -2.0f), 0, angle});
            auto& r = p.add<MeshRenderer>();
            r.mesh = ring.mesh;
            r.setSharedMaterial(ring.mat);
            auto& c = p.add<MeshCollider>();
            c.mesh = ring.mesh;
            c.convex = true;
            auto& rb = p.add<RigidBody>();
            // Kinematic bodies ignore gravity, so the petal stays in place until Flower::pluck
            // clears this.
            rb.isKinematic = true;
            rb.mass = 0.05f;
            rb.drag = 2.5f;
            rb.angularDrag = 0.5f;
        }

    auto& toy = scene.createObject("Flower").add<Flower>();
    auto& pluck = scene.createObject("FlowerPlay").add<AudioSource>();
    pluck.clip = synth::pop(0.08f, 61);
    pluck.playOnAwake = false;
    pluck.volume = 0.7f;
    toy.FlowerPlay = &pluck;
    // The "0" is only a first text: Flower::onStart writes the run's count over it, such as 40
    // after a reload.
    ui::Text& counter = kit::counterLabel(stage.canvas->object(), "0");
    toy.CounterText = &counter;

    // The counter's own button clears the run's count.
    auto& reset = ui::createElement(*counter.object().parent(), "ResetCounter");
    // Both anchors sit on the right edge of the counter's parent, halfway up, so the button
    // follows that edge and keeps its offset of 70.
    reset.anchorMin = reset.anchorMax = {1, 0.5f};
    reset.sizeDelta = {96, 96};
    reset.anchoredPosition = {70, 0};
    reset.object().add<ui::Image>().sprite = resetPicture();
    auto& button = reset.object().add<ui::Button>();
    // The handler keeps a Ref and tests it on each click, so a click does nothing once the toy is
    // gone.
    Ref<Flower> self = &toy;
    button.onClick.subscribe(&button, [self] {
        if (Flower* f = self.get()) f->ResetCounterText();
    });
}

Image icon(int size) {
    return paint::iconTile(size, Color::hex(0xB8F2A0), Color::hex(0x4DB85A), [](paint::UnitCanvas& c) {
        c.line({0.5f, 0.1f}, {0.5f, 0.5f}, 0.04f, Color::hex(0x2E8B3E));
        c.ellipse({0.38f, 0.26f}, {0.1f, 0.045f}, Color::hex(0x3FAE4A));
        const Vec2 o{0.5f, 0.6f};
        for (int i = 0; i < 12; ++i) {
            // Twelve petals, 30 degrees apart and 0.2 long; the dot that rounds each tip sits 0.18
            // from the centre.
            const Vec2 d = paint::rotated({0, 0.2f}, 30.0f * float(i));
            c.ellipse(o + d * 0.9f, {0.05f, 0.05f}, Color::white());
            c.line(o, o + d, 0.085f, i == 1 ? Color(1, 1, 1, 0) : Color::white());
        }
        // Drawn after the petals, so the disc covers the point where their lines meet.
        c.circle(
            o, 0.1f,
            paint::Brush::radial(o + Vec2{-0.03f, 0.03f}, 0.13f, Color::hex(0xFFE27A), Color::hex(0xF2A626)));
        // One petal falling away.
        c.ellipse({0.78f, 0.3f}, {0.04f, 0.09f}, Color(1, 1, 1, 0.95f));
    });
}

} // namespace fb::flower
