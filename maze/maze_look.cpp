/*
 * Makes the maze's meshes, materials, sounds and pictures in code. Each template function builds
 * its mesh and material up front and captures them in a builder, which adds renderers, colliders
 * and components to the root it is given, so the pieces from one template share them. The tile
 * texture, the pick-up icons and the rolling sound go through the engine's resources under fixed
 * keys. A pick-up is finished in two stages: its builder hands all the icons to PickUpLook, which
 * picks one in onStart and moves the Spin child in onFrame.
 */
#include "maze/maze_look.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "maze/ball.h"
#include "maze/util.h"

#include <algorithm>
#include <cmath>

namespace fb::maze {

namespace {

constexpr float kCell = Util::rowColumnHeightWidth;
constexpr float kSlab = 0.16f;
// Half the slab is 0.08, so the top lies at -1.08 + 0.08 = -1 in a plain floor. Turned over, the
// centre is at +1.08 and the upper face at 1.16. The heights at which floors are placed depend on
// both numbers.
constexpr float kSlabY = -1.08f;         // the slab's centre below the floor template's origin
constexpr Vec3 kWall{kCell, 1.2f, 0.3f}; // end to end along a row: no overlaps to flicker

MaterialPtr lit(Color c, float gloss, TexturePtr tex = nullptr) {
    auto m = Material::make("lit", c);
    m->setFloat("_Glossiness", gloss);
    m->mainTexture = std::move(tex);
    return m;
}

/// A white tile with a soft raised rim, tinted by the floor's colour.
TexturePtr tileTexture(Engine& e) {
    // Both floor templates ask for the same key, so they share one tile picture.
    return e.resources().getOrMake<Texture>("maze/tile", [] {
        Image img = paint::make(128, 128, Color::hex(0xD9D9E6));
        paint::roundedRect(img, {5, 5, 118, 118}, 16,
                           paint::Brush::linear({0, 120}, {0, 8}, Color::white(), Color::hex(0xECECF4)));
        paint::circle(img, {64, 64}, 9, Color::hex(0xE4E4EE));
        return paint::makeTexture(std::move(img), "maze tile");
    });
}

// Four strips around a square gap. With a cell of 4 and a hole of 1.7, side is 1.15 and off is
// 1.425, so a strip reaches from 0.85 to 2. The left and right strips run the full depth and the
// other two fill only the hole's width, so no faces overlap.
MeshPtr slabWithHole() {
    const float side = (kCell - kHoleSide) * 0.5f, off = (kHoleSide + side) * 0.5f;
    return content::combine({
        {content::box({side, kSlab, kCell}), Mat4::translate({-off, kSlabY, 0})},
        {content::box({side, kSlab, kCell}), Mat4::translate({off, kSlabY, 0})},
        {content::box({kHoleSide, kSlab, side}), Mat4::translate({0, kSlabY, -off})},
        {content::box({kHoleSide, kSlab, side}), Mat4::translate({0, kSlabY, off})},
    });
}

// Each strip is a child with its own floor tag, because the tag on the root does not mark the
// object that holds the collider.
void stripCollider(SceneObject& root, const char* name, Vec3 centre, Vec3 size) {
    SceneObject& o = root.scene().createObject(name, &root);
    o.setTag(kFloorTag);
    o.transform().setLocalPosition(centre);
    o.add<BoxCollider>().size = size;
}

Ref<AudioSource> sound(SceneObject& parent, const char* name, ClipPtr clip, float volume) {
    SceneObject& o = parent.scene().createObject(name, &parent);
    auto& s = o.add<AudioSource>();
    s.clip = std::move(clip);
    s.playOnAwake = false;
    s.volume = volume;
    return &s;
}

/// A floor piece's tag and look; its colliders are its own.
void floorLook(SceneObject& root, const MeshPtr& mesh, const MaterialPtr& mat) {
    root.setTag(kFloorTag);
    auto& r = root.add<MeshRenderer>();
    r.mesh = mesh;
    r.setSharedMaterial(mat);
}

} // namespace

Template floorTemplate(Engine& e) {
    // The offset is baked into the mesh, so the root's origin stays above the slab. The collider
    // below has to repeat it through its center.
    auto mesh = content::combine({{content::box({kCell, kSlab, kCell}), Mat4::translate({0, kSlabY, 0})}});
    auto mat = lit(Color::white(), 0.35f, tileTexture(e));
    return Template{"Floor", [mesh, mat](SceneObject& root) {
                        floorLook(root, mesh, mat);
                        auto& box = root.add<BoxCollider>();
                        box.center = {0, kSlabY, 0};
                        box.size = {kCell, kSlab, kCell};
                    }};
}

Template holeFloorTemplate(Engine& e) {
    auto mesh = slabWithHole();
    auto mat = lit(Color::white(), 0.35f, tileTexture(e));
    return Template{"FloorWithHole", [mesh, mat](SceneObject& root) {
                        floorLook(root, mesh, mat);
                        // The same sums as in slabWithHole. Change both together, or the ball will
                        // meet an edge that isn't drawn or fall through one that is.
                        const float side = (kCell - kHoleSide) * 0.5f, off = (kHoleSide + side) * 0.5f;
                        stripCollider(root, "Left", {-off, kSlabY, 0}, {side, kSlab, kCell});
                        stripCollider(root, "Right", {off, kSlabY, 0}, {side, kSlab, kCell});
                        stripCollider(root, "Back", {0, kSlabY, -off}, {kHoleSide, kSlab, side});
                        stripCollider(root, "Front", {0, kSlabY, off}, {kHoleSide, kSlab, side});
                    }};
}

Template wallTemplate(Engine&) {
    auto mesh = content::roundedBox(kWall, 0.12f, 2);
    auto mat = lit(Color::white(), 0.6f);
    return Template{"Wall", [mesh, mat](SceneObject& root) {
                        root.transform().setPosition({0, 0.8f, 0});
                        auto& r = root.add<MeshRenderer>();
                        r.mesh = mesh;
                        r.setSharedMaterial(mat);
                        // The collider is the full box, while the drawn mesh has its edges rounded
                        // by 0.12, so contact at a corner comes slightly outside the visible wall.
                        root.add<BoxCollider>().size = kWall;
                    }};
}

Template targetTemplate(Engine& e) {
    auto star = content::extrude(content::starOutline(5, 0.3f, 0.72f), 0.22f, {.bevel = 0.05f});
    // Lying flat (its faces up and down): the spawner's turn stands it up facing the maze.
    auto mesh = content::combine({{star, Mat4::rotate(Quat::euler(90, 0, 0))}});
    auto mat = lit(Color::hex(0xFFD23F), 0.85f);
    mat->emission = Color::hex(0x553300);
    ClipPtr win = synth::chime(1046.5f, 5);
    (void)e;
    return Template{"Target", [mesh, mat, win](SceneObject& root) {
                        auto& r = root.add<MeshRenderer>();
                        r.mesh = mesh;
                        r.setSharedMaterial(mat);
                        // The collider takes the drawn mesh, already laid flat, so the two can't
                        // drift apart when the star's outline changes.
                        root.add<MeshCollider>().mesh = mesh;
                        auto& goal = root.add<GoalDetect>();
                        goal.WinSound = sound(root, "WinSound", win, 0.9f);
                        root.add<GoalRotator>();
                    }};
}

Template pickUpTemplate(Engine& e) {
    auto body = content::roundedBox({0.72f, 0.72f, 0.72f}, 0.16f, 3);
    // The shell that carries the icon is 0.04 wider than the body, so it stands 0.02 off each face
    // and doesn't flicker against it.
    auto shell = content::cube(0.76f);
    auto bodyMat = lit(Color::white(), 0.8f);
    std::array<MaterialPtr, 7> icons;
    // All seven icons are made here because the builder doesn't know the code yet; the count must
    // match the array in PickUpLook and the clamp in its onStart.
    for (int code = 0; code < 7; ++code) {
        icons[size_t(code)] =
            e.resources().getOrMake<Material>("maze/pickup/" + std::to_string(code), [code] {
                auto m = Material::make("transparent", Color::white());
                m->mainTexture = paint::makeTexture(pickUpIcon(code, 128), "pick-up icon");
                return m;
            });
    }
    return Template{"PowerUp", [body, shell, bodyMat, icons](SceneObject& root) {
                        root.add<BoxCollider>().size = {0.8f, 0.8f, 0.8f};
                        root.add<PowerUp>();
                        Scene& s = root.scene();
                        // Only this child bobs and turns. The collider and PowerUp sit on the
                        // root, so the area that can be touched stays still.
                        SceneObject& spin = s.createObject("Spin", &root);
                        SceneObject& b = s.createObject("Body", &spin);
                        auto& r = b.add<MeshRenderer>();
                        r.mesh = body;
                        r.setSharedMaterial(bodyMat);
                        // PickUpLook::onStart finds this object by its name and gives it its
                        // material; none is set here.
                        SceneObject& icon = s.createObject("Icon", &spin);
                        auto& ir = icon.add<MeshRenderer>();
                        ir.mesh = shell;
                        ir.castShadows = false;
                        auto& look = root.add<PickUpLook>();
                        look.icons = icons;
                        look.spinner = &spin;
                    }};
}

// The code is read once, so powerUpCode must be set before onStart runs; a later change won't
// alter the icon. Without a PowerUp the code counts as 0, and codes outside 0 to 6 are clamped, so
// 9 shows icon 6.
void PickUpLook::onStart() {
    const auto* p = get<PowerUp>();
    const int code = p ? p->powerUpCode : 0;
    if (SceneObject* s = spinner.get())
        if (SceneObject* icon = s->find("Icon"))
            if (auto* r = icon->get<MeshRenderer>())
                r->setSharedMaterial(icons[size_t(std::clamp(code, 0, 6))]);
}

// The pose is worked out from the clock instead of added up frame by frame, so it doesn't drift
// with the frame rate and pick-ups move in step. A full turn takes 360 / 60 = 6 seconds, and a bob
// about 2.6.
void PickUpLook::onFrame() {
    SceneObject* s = spinner.get();
    if (!s) return;
    const float t = float(engine().time().time());
    s->transform().setLocalPosition({0, 0.12f * std::sin(t * 2.4f), 0});
    s->transform().setLocalRotation(Quat::euler(0, t * 60.0f, 0));
}

SceneObject& addBall(Scene& scene, Vec3 at) {
    Engine& e = scene.engine();
    SceneObject& ball = scene.createObject("Ball");
    ball.transform().setPosition(at);
    ball.transform().setLocalScale({Util::kBallScale, Util::kBallScale, Util::kBallScale});
    auto& r = ball.add<MeshRenderer>();
    // Mesh and collider take the same radius before scaling, and must stay equal for the ball to
    // touch where it is drawn.
    r.mesh = content::sphere(kBallRadius, 40, 20);
    r.setSharedMaterial(
        lit(Color::white(), 0.9f,
            paint::makeTexture(paint::stripes(256, 128, 4, Color::hex(0xFF3D6E), Color::white()),
                               "ball stripes")));
    ball.add<SphereCollider>().radius = kBallRadius;
    auto& body = ball.add<RigidBody>();
    body.mass = Util::kBallMass;
    body.drag = 4.5f;
    body.angularDrag = 0.4f;
    body.maxAngularVelocity = 60;
    // Continuous detection keeps a fast ball from passing through a 0.3 wall or a 0.16 slab
    // between two physics steps.
    body.collisionDetection = CollisionDetection::Continuous;
    // A threshold of 0 keeps a nearly still ball awake, so a slight tilt can still set it rolling.
    body.sleepThreshold = 0;
    auto& control = ball.add<Control>();
    control.StartPosition = at;
    // Overrides what sound() sets: the loop runs from the start at volume 0 and is heard once
    // something raises its volume.
    Ref<AudioSource> roll = sound(ball, "RollSound", rollClip(e), 0);
    roll->loop = true;
    roll->playOnAwake = true;
    control.PlayBallRollerSound = roll;
    control.PickUpSound = sound(ball, "PickUpSound", synth::chime(1568, 2), 0.8f);
    control.BumpSound = sound(ball, "BumpSound", synth::thud(4), 0.6f);
    return ball;
}

ClipPtr rollClip(Engine& e) {
    return e.resources().getOrMake<AudioClip>("maze/roll", [] {
        // The loop lasts two seconds. Another tenth of a second is made past its end, to be
        // blended into the start below.
        const int n = kAudioSampleRate * 2, fade = kAudioSampleRate / 10;
        std::vector<float> out(size_t(n + fade));
        // The fixed seed gives the same noise on each run.
        Random rng(11);
        float lp = 0, lp2 = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            // Two low-pass steps in a row turn white noise into a dull rumble: lp follows the
            // noise by 6 percent a sample, lp2 follows lp by 20 percent.
            lp += 0.06f * (rng.range(-1.0f, 1.0f) - lp);
            lp2 += 0.2f * (lp - lp2);
            // Exactly 7 swings fit into n samples, so the wobble is at the same point at the end
            // of the loop as at its start. It moves between 0.5 and 1.
            const float wobble = 0.75f + 0.25f * std::sin(float(i) * 6.2831853f * 7.0f / float(n));
            out[i] = lp2 * 2.2f * wobble;
        }
        // Fold the tail over the head so the loop is seamless.
        for (int i = 0; i < fade; ++i) {
            // At i = 0 the weight k is 0 and the sample is out[n], the natural successor of out[n
            // - 1], so the jump back makes no click. By the end of the fade the original head has
            // taken over.
            const float k = float(i) / float(fade);
            out[size_t(i)] = out[size_t(i)] * k + out[size_t(n + i)] * (1 - k);
        }
        out.resize(size_t(n));
        float peak = 0;
        for (float v : out)
            peak = std::max(peak, std::fabs(v));
        // Loud results are scaled down to a peak of 0.6; quieter ones stay as they are, which also
        // avoids dividing by a peak of 0.
        if (peak > 0.6f)
            for (float& v : out)
                v *= 0.6f / peak;
        return std::make_shared<AudioClip>("maze roll", 1, std::move(out), true);
    });
}

Image pickUpIcon(int code, int size) {
    Image img = paint::make(size, size);
    const float s = float(size);
    // Runs a drawing twice: first dark and wider, then white on top, which leaves a dark outline.
    // At size 128 the extra width is 6.4 pixels, 3.2 on each side.
    auto both = [&](auto&& draw) {
        draw(Color(0.1f, 0.1f, 0.18f, 0.85f), 0.05f * s);
        draw(Color::white(), 0.0f);
    };
    auto line = [&](Vec2 a, Vec2 b, float t) {
        both([&](Color c, float grow) { paint::line(img, a * s, b * s, t * s + grow, c); });
    };
    // The shaft and two barbs that go back 0.12 and out 0.1 from the tip. From (0.25, 0.62) to
    // (0.78, 0.62), the barbs end at (0.66, 0.72) and (0.66, 0.52).
    auto arrow = [&](Vec2 from, Vec2 to) {
        const Vec2 d = (to - from).normalized(), n{-d.y, d.x};
        line(from, to, 0.07f);
        line(to, to - d * 0.12f + n * 0.1f, 0.07f);
        line(to, to - d * 0.12f - n * 0.1f, 0.07f);
    };
    // A soft light rim so the icon reads on dark and light bodies alike.
    paint::roundedRectBorder(img, {s * 0.04f, s * 0.04f, s * 0.92f, s * 0.92f}, s * 0.16f, s * 0.05f,
                             Color(1, 1, 1, 0.75f));
    switch (code) {
    case 0: // mirror: arrows both ways
        arrow({0.25f, 0.62f}, {0.78f, 0.62f});
        arrow({0.75f, 0.38f}, {0.22f, 0.38f});
        break;
    case 1: // jumbo: arrows out of the centre
        for (Vec2 d : {Vec2{1, 1}, Vec2{-1, 1}, Vec2{1, -1}, Vec2{-1, -1}})
            arrow(Vec2{0.5f, 0.5f} + d * 0.08f, Vec2{0.5f, 0.5f} + d * 0.27f);
        break;
    case 2: // shrink: arrows into the centre
        for (Vec2 d : {Vec2{1, 1}, Vec2{-1, 1}, Vec2{1, -1}, Vec2{-1, -1}})
            arrow(Vec2{0.5f, 0.5f} + d * 0.3f, Vec2{0.5f, 0.5f} + d * 0.09f);
        break;
    case 3: // boost: a double chevron
        for (float x : {0.3f, 0.52f}) {
            line({x, 0.72f}, {x + 0.18f, 0.5f}, 0.08f);
            line({x + 0.18f, 0.5f}, {x, 0.28f}, 0.08f);
        }
        break;
    case 4: // slow down: a snail's shell
        both([&](Color c, float grow) {
            paint::arc(img, {0.5f * s, 0.52f * s}, 0.24f * s, 0, 300, 0.07f * s + grow, c);
            paint::arc(img, {0.5f * s, 0.52f * s}, 0.11f * s, 90, 360, 0.07f * s + grow, c);
        });
        line({0.18f, 0.26f}, {0.82f, 0.26f}, 0.07f);
        break;
    case 5: // heavy: a kettlebell
        both([&](Color c, float grow) {
            paint::ring(img, {0.5f * s, 0.66f * s}, 0.13f * s, 0.07f * s + grow, c);
            // Here grow widens a radius, not a stroke, so half of it gives the same outline as on
            // the lines.
            paint::circle(img, {0.5f * s, 0.4f * s}, 0.22f * s + grow * 0.5f, c);
        });
        break;
    default: // lite: a feather
        both([&](Color c, float grow) {
            paint::ellipse(img, {0.52f * s, 0.55f * s}, {0.12f * s + grow * 0.5f, 0.3f * s + grow * 0.5f}, c);
        });
        line({0.36f, 0.18f}, {0.6f, 0.8f}, 0.04f);
        break;
    }
    return img;
}

// Depends only on the index and count, with nothing kept between frames, so frames can be painted
// in any order.
void paintIntroFrame(Image& img, int index, int count) {
    // Runs from 0 on the first frame to 1 on the last. A clip of a single frame gets 1, the
    // finished picture, instead of a division by zero.
    const float t = count > 1 ? float(index) / float(count - 1) : 1.0f;
    const float w = float(img.width), h = float(img.height);
    paint::linearGradient(img, {0, h}, {0, 0}, Color::hex(0x56AB2F), Color::hex(0x1E6F8F));
    // A 5 x 3 maze drawn wall by wall, then a ball rolling to the star.
    const float cell = h * 0.16f;
    const Vec2 o{w * 0.5f - cell * 2.5f, h * 0.16f};
    auto at = [&](float x, float y) { return o + Vec2{x * cell, y * cell}; };
    paint::roundedRect(img, Rect::minMax(o.x - 10, o.y - 10, o.x + cell * 5 + 10, o.y + cell * 3 + 10), 14,
                       Color::hex(0xFFF4D6));
    static constexpr float walls[][4] = {{0, 0, 5, 0}, {5, 0, 5, 3}, {5, 3, 0, 3}, {0, 3, 0, 0},
                                         {1, 0, 1, 2}, {2, 1, 2, 3}, {3, 0, 3, 2}, {4, 1, 4, 3}};
    // One wall shows at t = 0 and another follows each 1/16, so all eight stand from t = 0.4375.
    // The border comes first in the table.
    const int shown = std::min(8, int(t * 16.0f) + 1);
    for (int i = 0; i < shown; ++i)
        paint::line(img, at(walls[i][0], walls[i][1]), at(walls[i][2], walls[i][3]), cell * 0.16f,
                    Color::hex(0x2E7D32));
    paint::star(img, at(4.5f, 2.5f), 5, cell * 0.14f, cell * 0.34f, Color::hex(0xFFC400));
    static constexpr Vec2 path[] = {{0.5f, 0.5f}, {0.5f, 2.5f}, {1.5f, 2.5f}, {1.5f, 0.5f}, {2.5f, 0.5f},
                                    {2.5f, 2.5f}, {3.5f, 2.5f}, {3.5f, 0.5f}, {4.5f, 0.5f}, {4.5f, 2.5f}};
    constexpr int legs = int(std::size(path)) - 1;
    // The ball waits until t = 0.3 and arrives at t = 0.95. At t = 0.625 along is 4.5: leg 4,
    // halfway, which puts it at (2.5, 1.5).
    const float along = clamp01((t - 0.3f) / 0.65f) * float(legs);
    // On arrival along is 9, which would read past the last point. Holding leg at 8 lets the lerp
    // reach the end of that leg instead.
    const int leg = std::min(legs - 1, int(along));
    const Vec2 ball = Vec2::lerp(path[leg], path[leg + 1], along - float(leg));
    const Vec2 b = at(ball.x, ball.y);
    paint::circle(img, b, cell * 0.26f,
                  paint::Brush::radial(b + Vec2{-cell * 0.08f, cell * 0.08f}, cell * 0.34f,
                                       Color::hex(0xFF8A80), Color::hex(0xD50000)));
    const float title = clamp01(t * 3.0f);
    const float th = h * 0.13f;
    const char* text = "TILT MAZE";
    const Vec2 tp{w * 0.5f - paint::textWidth(text, th) * 0.5f, h * 0.78f};
    paint::text(img, text, tp + Vec2{3, -3}, th, Color(0, 0, 0, 0.3f * title));
    paint::text(img, text, tp, th, Color(1, 1, 1, title));
}

std::shared_ptr<VideoClip> introClip() {
    auto clip = std::make_shared<VideoClip>();
    clip->width = 480;
    clip->height = 270;
    clip->frameRate = 30;
    // 105 frames at 30 a second make a clip of 3.5 seconds.
    clip->frameCount = 105;
    clip->paint = paintIntroFrame;
    return clip;
}

Image mazeIcon(int size) {
    return paint::iconTile(size, Color::hex(0xA8E063), Color::hex(0x56AB2F), [](paint::UnitCanvas& c) {
        c.rrect({0.14f, 0.13f}, {0.86f, 0.85f}, 0.06f, Color(0, 0, 0, 0.2f));
        c.rrect({0.14f, 0.16f}, {0.86f, 0.88f}, 0.06f, Color::hex(0xFFF4D6));
        // Maps the icon's 4 x 4 grid to 0.2 to 0.8 across and 0.22 to 0.82 up, inside the card.
        auto g = [](float x, float y) { return Vec2{0.2f + 0.15f * x, 0.22f + 0.15f * y}; };
        // The second and fourth lines stop one cell short, which leaves gaps in the border beside
        // the ball and beside the star.
        const float walls[][4] = {{0, 0, 4, 0}, {4, 0, 4, 3}, {4, 4, 0, 4}, {0, 4, 0, 1}, {1, 0, 1, 2},
                                  {1, 3, 3, 3}, {2, 1, 2, 3}, {2, 1, 3, 1}, {3, 2, 4, 2}, {0, 2, 1, 2}};
        for (auto& w : walls)
            c.line(g(w[0], w[1]), g(w[2], w[3]), 0.045f, Color::hex(0x2E7D32));
        Vec2 ball = g(0.5f, 0.5f);
        c.circle(ball, 0.05f,
                 paint::Brush::radial(ball + Vec2{-0.015f, 0.015f}, 0.07f, Color::hex(0xFF8A80),
                                      Color::hex(0xD50000)));
        Vec2 goal = g(3.5f, 3.5f);
        // This call draws on the image itself, so it needs pixels: unit values are multiplied by
        // c.s, unlike in the canvas calls above.
        paint::star(c.img, goal * c.s, 5, 0.025f * c.s, 0.06f * c.s, Color::hex(0xFFC400));
    });
}

} // namespace fb::maze
