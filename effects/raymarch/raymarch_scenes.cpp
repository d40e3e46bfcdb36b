#include "app/look.h"
#include "effects/raymarch/raymarch.h"
#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/shapes.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"

#include <algorithm>
#include <cmath>

namespace fb::raymarch {

namespace {

/// Radius of a sphere around the shape's centre that holds all of it.
float boundingRadius(const Shape& s) {
    const Vec3 k = s.Scale();
    switch (s.shapeType) {
    case ShapeType::Sphere:
        return k.x;
    // The scale holds half extents, so its length is the distance to a corner: a 0.62 cube gives
    // about 1.07.
    case ShapeType::Cube:
        return k.length();
    // The outer rim lies one tube radius beyond the ring: 0.72 + 0.28 = 1.0 for the donut.
    case ShapeType::Torus:
        return k.x + k.y;
    }
    return k.length();
}

/// Where a ray meets the horizontal plane at `y`, if ahead of it.
bool onPlane(const Ray& r, float y, Vec3& at) {
    // A nearly level ray would divide by almost zero and land absurdly far away, so it counts as a
    // miss.
    if (std::fabs(r.direction.y) < 1e-4f) return false;
    // From a height of 4.2 down to a plane at 0.8 with direction.y = -0.5, t = -3.4 / -0.5 = 6.8.
    const float t = (y - r.origin.y) / r.direction.y;
    // The plane is behind the ray or at its origin. `at` keeps its old value here, so callers must
    // check the result first.
    if (t <= 0) return false;
    at = r.at(t);
    return true;
}

Ref<AudioSource> addSound(SceneObject& object, ClipPtr clip, float volume) {
    auto& src = object.add<AudioSource>();
    src.clip = std::move(clip);
    src.playOnAwake = false;
    src.volume = volume;
    return &src;
}

/// A line of advice at the top of the screen (or the bottom).
ui::Text& hint(SceneObject& canvas, const char* text, Color color, bool bottom = false) {
    auto& label = app::look::label(canvas, "Hint", text, 50, color, true);
    auto& rt = *label.object().get<ui::RectTransform>();
    // Both anchors sit on one point of the edge, which makes sizeDelta the full size and
    // anchoredPosition an offset from that edge.
    rt.anchorMin = rt.anchorMax = {0.5f, bottom ? 0.0f : 1.0f};
    rt.sizeDelta = {960, 90};
    rt.anchoredPosition = {0, bottom ? 150.0f : -230.0f};
    return label;
}

/// A soft dark disc fading to nothing at its rim: the shadow under a shape.
TexturePtr blobTexture() {
    constexpr int n = 64;
    Image img = paint::make(n, n);
    // The disc is white and fades through alpha alone; the dark tint is set on the material in
    // buildRayMarch.
    paint::circle(img, {n * 0.5f, n * 0.5f}, n * 0.5f,
                  paint::Brush::radial({n * 0.5f, n * 0.5f}, n * 0.5f, Color(1, 1, 1, 1), Color(1, 1, 1, 0)));
    return std::make_shared<Texture>(std::move(img), "ShapeShadow");
}

/// The size each primitive takes when "Morph" turns a shape into it.
Vec3 morphScale(ShapeType t) {
    switch (t) {
    case ShapeType::Sphere:
        return {0.8f, 0.8f, 0.8f};
    case ShapeType::Cube:
        return {0.62f, 0.62f, 0.62f};
    case ShapeType::Torus:
        // For a torus y is the tube radius, which is also how high its centre lies when it rests
        // on the floor.
        return {0.72f, 0.28f, 0.72f};
    }
    return Vec3::one();
}

} // namespace

// ---------------------------------------------------------------- ShapeDrag

void ShapeDrag::onStart() {
    kit::startFeedback(engine());
    // Runs the late pass once at the start, so shadows have their places before the first drag.
    onLateFrame();
}

void ShapeDrag::onLateFrame() {
    // Each shadow lies under its shape, as wide as the shape, fainter as it is taller.
    for (size_t i = 0; i < draggable.size(); ++i) {
        const Shape* s = draggable[i].get();
        SceneObject* blob = shadows[i].get();
        if (!s || !blob) continue;
        const Vec3 p = s->Position();
        const float r = s->shapeType == ShapeType::Torus ? s->Scale().x + s->Scale().y : s->Scale().x * 1.25f;
        // The small lift keeps the disc from lying in exactly the same plane as the floor, where
        // the two would flicker through each other.
        blob->transform().setPosition({p.x, floorY + 0.01f, p.z});
        // The shadow mesh is one unit wide, so the scale is its width: a 0.8 ball has r = 1.0 and
        // a disc 2.4 across, whose faded rim shows past the ball.
        blob->transform().setLocalScale({r * 2.4f, 1, r * 2.4f});
        MeshRenderer* stand = standIns[i].get();
        if (!stand) continue;
        const Master* m = marcher.get();
        stand->visible = m && m->unsupported();
        if (!stand->visible) continue;
        const Vec3 k = s->Scale();
        // The enum value is the index, so standInMeshes must keep the order of ShapeType. Setting
        // it each frame lets a morphed shape change its mesh.
        stand->mesh = standInMeshes[size_t(s->shapeType)];
        stand->transform().setPosition(p);
        // The torus mesh has its tube thickness built in, so it is scaled evenly by the ring
        // radius; using k would squash the tube to an ellipse.
        stand->transform().setLocalScale(s->shapeType == ShapeType::Torus ? Vec3{k.x, k.x, k.x} : k);
    }
}

Shape* ShapeDrag::pick(Vec2 screen) const {
    const Camera* cam = Camera::main(engine());
    if (!cam) return nullptr;
    const Ray r = cam->screenPointToRay(screen);
    Shape* best = nullptr;
    float bestT = 1e9f;
    for (const Ref<Shape>& ref : draggable) {
        Shape* s = ref.get();
        if (!s) continue;
        // Nearest crossing of the ray with the shape's bounding sphere.
        const Vec3 oc = r.origin - s->Position();
        // With a unit direction, points on the sphere solve t*t + 2*b*t + c = 0. Seen head on from
        // 8 away, a radius of 0.8 gives b = -8, c = 63.36, disc = 0.64 and t = 7.2.
        const float rad = boundingRadius(*s), b = Vec3::dot(oc, r.direction),
                    c = Vec3::dot(oc, oc) - rad * rad;
        const float disc = b * b - c;
        if (disc < 0) continue;
        // The smaller root is where the ray enters. It is negative when the ray starts inside the
        // sphere, and such a shape is not picked.
        const float t = -b - std::sqrt(disc);
        if (t > 0 && t < bestT) {
            bestT = t;
            best = s;
        }
    }
    return best;
}

bool ShapeDrag::touchingAnother(const Shape& s) const {
    for (const Ref<Shape>& ref : draggable) {
        const Shape* o = ref.get();
        if (!o || o == &s) continue;
        // The factor makes contact wait until the bounding spheres overlap a little. The jelly
        // ball (0.8) and the box (1.07) touch once their centres are closer than about 1.69.
        if ((o->Position() - s.Position()).length() < 0.9f * (boundingRadius(*o) + boundingRadius(s)))
            return true;
    }
    return false;
}

void ShapeDrag::onFrame() {
    Input& in = engine().input();
    const Camera* cam = Camera::main(engine());
    if (!cam) return;
    // A press on the Morph button must not also grab a shape lying behind it.
    if (in.pointerDown() && !ui::UiSystem::of(engine()).pointerOverUi()) {
        if (Shape* s = pick(in.pointerPosition())) {
            Vec3 at;
            // The drag plane runs through the shape's centre rather than along the floor, so the
            // same height serves the grab and every later move.
            if (onPlane(cam->screenPointToRay(in.pointerPosition()), s->Position().y, at)) {
                m_held = s;
                m_last = s;
                // Remembers where the shape was grabbed; without the offset its centre would jump
                // under the finger.
                m_grabOffset = s->Position() - at;
                // Starts from the present contact, so picking up a shape that already touches
                // another does not count as a merge.
                m_touching = touchingAnother(*s);
                kit::feedback(engine(), grabSound);
            }
        }
    }
    Shape* s = m_held.get();
    if (!s) return;
    if (!in.pointerHeld()) {
        // m_last is kept, because Morph acts on the last shape touched even after it is let go.
        m_held.reset();
        return;
    }
    Vec3 at;
    // When the finger points at or above the horizon the shape waits where it is and stays held.
    if (!onPlane(cam->screenPointToRay(in.pointerPosition()), s->Position().y, at)) return;
    Vec3 p = at + m_grabOffset;
    // The limits apply to the shape's centre, and halfArea.y bounds z, not height.
    p.x = std::clamp(p.x, -halfArea.x, halfArea.x);
    p.z = std::clamp(p.z, -halfArea.y, halfArea.y);
    p.y = s->Position().y;
    s->transform().setPosition(p);
    const bool touching = touchingAnother(*s);
    // Counts the change from apart to touching. While the shapes stay together nothing more
    // happens; they must part before the next merge.
    if (touching && !m_touching) {
        ++merges;
        kit::feedback(engine(), mergeSound);
    }
    m_touching = touching;
}

void ShapeDrag::Morph() {
    Shape* s = m_last.get();
    // Before the first touch the button works on the first slot, the jelly ball.
    if (!s) s = draggable[0].get();
    if (!s) return;
    // Steps 0, 1, 2 and back to 0, so a donut becomes a sphere. The 3 must match the number of
    // ShapeType values.
    s->shapeType = ShapeType((int(s->shapeType) + 1) % 3);
    const Vec3 k = morphScale(s->shapeType);
    s->transform().setLocalScale(k);
    Vec3 p = s->Position();
    // In each primitive the y scale is the distance from the centre to the underside, so this
    // rests the new shape on the floor: a torus centre comes to 0.28 above it.
    p.y = floorY + k.y;
    s->transform().setPosition(p);
    kit::feedback(engine(), grabSound);
}

// ---------------------------------------------------------------- FractalSpin

void FractalSpin::onStart() {
    kit::startFeedback(engine());
    // Taken here rather than from the member's default, so a spin set before the start counts from
    // the first frame.
    m_spinNow = spin;
    place();
}

void FractalSpin::place() {
    const float y = yaw * kDeg2Rad, p = pitch * kDeg2Rad;
    // Yaw 0 and pitch 0 put the camera at (0, 0, -distance); yaw 90 carries it round to +x.
    const Vec3 at{std::sin(y) * std::cos(p) * distance, std::sin(p) * distance,
                  -std::cos(y) * std::cos(p) * distance};
    transform().setPosition(at);
    transform().lookAt({0, 0, 0});
}

void FractalSpin::onFrame() {
    Input& in = engine().input();
    const float dt = engine().time().deltaTime();
    if (in.pointerDown() && !ui::UiSystem::of(engine()).pointerOverUi()) {
        // Remembers that the press began off the UI, so a finger sliding in from a button does not
        // turn the fractal.
        m_dragging = true;
        m_pressAt = in.pointerPosition();
    }
    if (m_dragging && in.pointerHeld()) {
        const Vec2 d = in.pointerDelta();
        yaw += d.x * 0.3f;
        // Stopping at 75 degrees keeps the camera away from the poles, where looking at the centre
        // would be looking straight up or down. Yaw turns 30 degrees for a pointer move of 100.
        pitch = std::clamp(pitch - d.y * 0.3f, -75.0f, 75.0f);
    }
    if (m_dragging && !in.pointerHeld()) {
        m_dragging = false;
        // Compares the press and release points, not the length of the path between them.
        if ((in.pointerPosition() - m_pressAt).length() < 16) { // a tap: a spin
            ++taps;
            m_spinNow = 220;
        }
        kit::feedback(engine(), spinSound);
    }
    // Closes a part of the gap to the resting speed: after a tap at 60 frames a second, 220 loses
    // 212 * 0.025 = 5.3 in the first frame. The cap at 1 stops a long frame from overshooting.
    m_spinNow += (spin - m_spinNow) * std::min(1.0f, 1.5f * dt);
    yaw += m_spinNow * dt;
    place();
}

// ---------------------------------------------------------------- scenes

void buildRayMarch(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = engine.screen().height > engine.screen().width;
    kit::StageOptions o;
    o.clear = Color::hex(0x9FDCFF);
    o.cameraPosition = tall ? Vec3{0, 7.8f, -7.2f} : Vec3{0, 4.2f, -7.6f};
    o.cameraAngles = {tall ? 45.0f : 28.0f, 0, 0};
    o.fieldOfView = 45;
    o.keyAngles = {55, -35, 0};
    kit::Stage stage = kit::makeStage(scene, o);
    auto& toy = scene.createObject("ShapeDrag").add<ShapeDrag>();
    toy.marcher = &stage.camera->object().add<Master>();
    // In ShapeType order, each of unit size: the cube's edge of 2 is a half extent of 1, and the
    // torus tube of 0.39 is the donut's 0.28 / 0.72.
    toy.standInMeshes = {content::sphere(1, 40, 20), content::cube(2), content::torus(1, 0.39f, 48, 16)};

    // The floor is the camera's own picture, which rays that miss the shapes show.
    auto& floor = scene.createObject("Floor");
    auto& fr = floor.add<MeshRenderer>();
    fr.mesh = content::plane(80, 80, 1);
    fr.setSharedMaterial(content::litMaterial(engine, Color::hex(0xC9B6F2), 0.2f));
    fr.castShadows = false;

    toy.halfArea = tall ? Vec2{2.2f, 2.8f} : Vec2{4.4f, 2.2f};
    // A wide screen gets a row at x = -3.3, -1.1, 1.1 and 3.3; a tall one gets two rows of two.
    // Either way the places lie inside halfArea. The height is filled in later from the shape's
    // scale.
    auto place = [&](int i) -> Vec3 {
        if (!tall) return {-3.3f + 2.2f * float(i), 0, 0.2f * float(i % 2)};
        return {i % 2 == 0 ? -1.15f : 1.15f, 0, i < 2 ? -1.4f : 1.8f};
    };
    auto add = [&](const char* name, ShapeType type, Operation op, Vec3 scale, Color colour,
                   SceneObject* parent = nullptr) -> Shape& {
        auto& obj = scene.createObject(name);
        if (parent) obj.transform().setParent(&parent->transform(), false);
        obj.transform().setLocalScale(scale);
        auto& s = obj.add<Shape>();
        s.shapeType = type;
        s.operation = op;
        s.colour = colour;
        s.blendStrength = 0.22f;
        return s;
    };
    // A jelly ball, a cube hollowed by a sphere, a gem (a ball masked by a cube), a donut.
    Shape& jelly =
        add("Jelly", ShapeType::Sphere, Operation::Blend, {0.8f, 0.8f, 0.8f}, Color::hex(0xFF4F9A));
    Shape& box = add("Box", ShapeType::Cube, Operation::Blend, {0.62f, 0.62f, 0.62f}, Color::hex(0xFFC62E));
    Shape& hole =
        add("Hole", ShapeType::Sphere, Operation::Cut, Vec3::one(), Color::hex(0xFF6A2B), &box.object());
    // Scale() multiplies by the box, and a sphere reads x alone. 0.84 is more than the half extent
    // 0.62, so the ball breaks through the faces, but less than the 0.88 to the middle of an edge,
    // so a frame of edges remains.
    hole.transform().setLocalScale({1.35f, 1, 1}); // radius 0.84 in the 0.62 box
    Shape& gem = add("Gem", ShapeType::Sphere, Operation::Blend, {0.82f, 0.82f, 0.82f}, Color::hex(0x8C63FF));
    // The cube's half extent is 0.78 * 0.82 = 0.64, less than the ball's radius of 0.82, so the
    // mask slices six flat facets off it.
    Shape& cut = add("GemCut", ShapeType::Cube, Operation::Mask, {0.78f, 0.78f, 0.78f}, Color::hex(0x8C63FF),
                     &gem.object());
    (void)cut;
    Shape& donut =
        add("Donut", ShapeType::Torus, Operation::Blend, {0.72f, 0.28f, 0.72f}, Color::hex(0x20C9B0));
    // This order sets the slot numbers in ShapeDrag and the places on the floor.
    Shape* roots[] = {&jelly, &box, &gem, &donut};
    auto shadowLook = Material::make("transparent", Color(0.12f, 0.05f, 0.3f, 0.45f));
    shadowLook->mainTexture = blobTexture();
    const MeshPtr shadowMesh = content::plane(1, 1, 1);
    for (int i = 0; i < 4; ++i) {
        Vec3 p = place(i);
        p.y = roots[i]->Scale().y;
        roots[i]->transform().setPosition(p);
        toy.draggable[size_t(i)] = roots[i];
        auto& blob = kit::addPart(scene, nullptr, std::string(roots[i]->object().name()) + "Shadow",
                                  shadowMesh, shadowLook);
        blob.get<MeshRenderer>()->castShadows = false;
        toy.shadows[size_t(i)] = &blob;
        // The mesh given here is a placeholder for every shape; onLateFrame swaps in the right one
        // before showing it.
        auto& stand =
            kit::addPart(scene, nullptr, std::string(roots[i]->object().name()) + "StandIn",
                         toy.standInMeshes[0], content::litMaterial(engine, roots[i]->colour, 0.7f));
        toy.standIns[size_t(i)] = stand.get<MeshRenderer>();
        stand.get<MeshRenderer>()->visible = false;
    }
    auto& sounds = scene.createObject("Sounds");
    toy.grabSound = kit::addPopSound(sounds, 6, 11);
    toy.mergeSound = addSound(sounds, synth::pop(0.05f, 5), 0.9f);

    // Without a canvas the toy still works by dragging, so this return must come after the shapes
    // and sounds are set up.
    if (!stage.canvas) return;
    hint(stage.canvas->object(), "Drag the shapes together", app::look::kInk);
    auto& morph = app::look::button(stage.canvas->object(), "Morph", "Morph", app::look::kOrange);
    auto& mt = *morph.object().get<ui::RectTransform>();
    mt.anchorMin = mt.anchorMax = {0.5f, 0};
    mt.sizeDelta = {380, 150};
    mt.anchoredPosition = {0, 190};
    // The handler holds a Ref and checks it, so a click after the component is gone does nothing.
    Ref<ShapeDrag> self = &toy;
    morph.onClick.subscribe(&morph, [self] {
        if (ShapeDrag* d = self.get()) d->Morph();
    });
}

void buildFractal(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = engine.screen().height > engine.screen().width;
    kit::StageOptions o;
    o.clear = Color::hex(0x05060F);
    o.fieldOfView = 55;
    o.keyAngles = {35, -40, 0};
    o.shadows = LightShadows::None;
    kit::Stage stage = kit::makeStage(scene, o);
    auto& fractal = stage.camera->object().add<FractalMaster>();
    fractal.redA = 0.15f, fractal.greenA = 0.75f, fractal.blueA = 1.0f;
    fractal.redB = 1.0f, fractal.greenB = 0.25f, fractal.blueB = 0.55f;
    fractal.darkness = 90;
    auto& spin = stage.camera->object().add<FractalSpin>();
    // An upright screen sees less to the sides, so the camera stands farther back to fit the whole
    // bulb.
    spin.distance = tall ? 4.6f : 3.1f;
    spin.spinSound = addSound(scene.createObject("Sounds"), synth::whoosh(0.5f, 4), 0.7f);
    if (stage.canvas) hint(stage.canvas->object(), "Drag to turn it, tap to spin", Color::white(), true);
}

// ---------------------------------------------------------------- icons

Image rayMarchIcon(int size) {
    return paint::iconTile(size, Color::hex(0x9FDCFF), Color::hex(0x3E7BFA), [](paint::UnitCanvas& c) {
        // Two balls melting into one: a smooth minimum of two circles.
        auto blob = [](Vec2 p) {
            const float a = (p - Vec2{0.38f, 0.52f}).length() - 0.17f;
            const float b = (p - Vec2{0.64f, 0.46f}).length() - 0.13f;
            const float k = 0.08f, h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
            // Far from the seam h is 1 or 0 and the result is a or b. Where both distances are
            // equal, h = 0.5 and k / 4 = 0.02 is taken off, which swells the neck between the
            // balls.
            return b + (a - b) * h - k * h * (1 - h);
        };
        c.ellipse({0.5f, 0.26f}, {0.3f, 0.06f}, Color(0, 0, 0, 0.18f));
        c.full(blob, paint::Brush::radial({0.36f, 0.6f}, 0.36f, Color::hex(0xFFA3CB), Color::hex(0xE0266E)));
        c.circle({0.33f, 0.6f}, 0.045f, Color(1, 1, 1, 0.75f));
        c.circle({0.62f, 0.52f}, 0.03f, Color(1, 1, 1, 0.6f));
    });
}

Image fractalIcon(int size) {
    return paint::iconTile(size, Color::hex(0x2A2F6B), Color::hex(0x07081A), [](paint::UnitCanvas& c) {
        auto bulb = [](Vec2 p) {
            const Vec2 d = p - Vec2{0.5f, 0.5f};
            const float a = std::atan2(d.y, d.x);
            // Negative inside the outline. The radius has eight lobes: 0.24 + 0.05 + 0.02 = 0.31
            // at a tip and 0.24 - 0.05 + 0.02 = 0.21 in a valley.
            return d.length() - (0.24f + 0.05f * std::cos(8 * a) + 0.02f * std::cos(16 * a));
        };
        c.circle(
            {0.5f, 0.5f}, 0.36f,
            paint::Brush::radial({0.5f, 0.5f}, 0.36f, Color(0.3f, 0.8f, 1, 0.45f), Color(0.3f, 0.8f, 1, 0)));
        c.full(bulb, paint::Brush::radial({0.42f, 0.58f}, 0.3f, Color::hex(0x8FE9FF), Color::hex(0xFF3F8E)));
        c.circle({0.5f, 0.5f}, 0.07f, Color::hex(0x2A0F3A));
    });
}

} // namespace fb::raymarch
