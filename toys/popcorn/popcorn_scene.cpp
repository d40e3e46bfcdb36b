/*
 * Builds the whole popcorn scene in code and paints the toy's menu tile. The tray holds a grid of
 * cups and kernels, while a pool of hidden popcorn pieces stands outside it, and both are handed
 * to the toy component as lists. The tray's shake clip keeps its own copy of the pool, so the
 * pieces must exist before the clip is made. Two animators, one on the tray and one on the
 * celebration, are left for the toy's sequences to switch on and off.
 */
#include "app/ui_handler.h"
#include "engine/anim/animator.h"
#include "engine/audio/synth.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/pictures.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/pop/pop_board.h"
#include "toys/popcorn/popcorn.h"

#include <cmath>
#include <string>

namespace fb::popcorn {

namespace {

// Gives 24 kernels and 36 pieces. Kinds are drawn at random, so one kind can still come up more
// than 12 times in a round and reuse its pieces.
constexpr int kCols = 6, kRows = 4, kKinds = 3, kPiecesPerKind = 12;
constexpr float kSpacing = 1.25f;

MeshPtr kernelMesh() {
    // A plump teardrop lying along z: the pointed germ end towards -z.
    const Vec2 c[] = {{0.04f, 0.02f}, {0.14f, 0.1f}, {0.22f, 0.24f},
                      {0.25f, 0.38f}, {0.2f, 0.5f},  {0.08f, 0.56f}};
    auto m = content::lathe(content::smoothProfile(0.0f, c, 0.58f, 5), 20);
    // Read the product from right to left: the shape, 0.58 tall, is first centred by moving it
    // down 0.29, then flattened to 0.7 in depth, and last tipped over by 90 degrees so that the
    // flattened side faces up.
    return content::combine({{m, Mat4::rotate(Quat::euler(90, 0, 0)) * Mat4::scale({1.0f, 1.0f, 0.7f}) *
                                     Mat4::translate({0, -0.29f, 0})}});
}

/// A fluffy popped corn: a few lumps of different sizes around a middle.
MeshPtr pieceMesh(int kind) {
    // A seed of its own gives each kind a different shape that is the same on every run, and draws
    // nothing from the engine's random numbers.
    Random r(uint64_t(101 + kind));
    std::vector<content::MeshPart> parts;
    const auto lump = content::sphere(0.5f, 14, 8);
    parts.push_back({lump, Mat4::scale({0.62f, 0.5f, 0.58f})});
    const int n = 5 + kind;
    for (int i = 0; i < n; ++i) {
        // Lumps are spread evenly round the circle and then nudged. Even with 7 lumps the spacing
        // is about 0.9 radians, so two nudges of 0.3 towards each other can't make neighbours swap
        // places.
        const float a = float(i) / float(n) * 6.283f + r.range(-0.3f, 0.3f);
        const float d = r.range(0.22f, 0.32f), s = r.range(0.32f, 0.48f);
        const Vec3 at{std::cos(a) * d, r.range(-0.05f, 0.18f), std::sin(a) * d};
        // Scaling comes before moving, so the lump shrinks about its own middle and its distance
        // from the centre stays as drawn.
        parts.push_back({lump, Mat4::translate(at) * Mat4::scale({s, s * 0.85f, s})});
    }
    return content::combine(parts);
}

/// The tray's shake as it empties and fills; halfway through it clears the popcorn.
pop::AnimClip shakeClip(std::vector<Ref<SceneObject>> pieces, Ref<ParticleSystem> crumbs) {
    auto c = std::make_shared<AnimationClip>("shake");
    // The swing dies away from side to side, 6, 5, 4 and 3 degrees, and is level by 0.8 s. That
    // fits within the 1 s ResetPopCorn waits before it brings the kernels back.
    c->rotation("",
                {{0, {0, 0, 0}},
                 {0.15f, {0, 0, -6}},
                 {0.3f, {0, 0, 5}},
                 {0.45f, {0, 0, -4}},
                 {0.6f, {0, 0, 3}},
                 {0.8f, {0, 0, 0}}},
                Interpolation::Smooth)
        .scale("", {{0, {1, 1, 1}}, {0.4f, {1.04f, 1, 1.04f}}, {0.8f, {1, 1, 1}}}, Interpolation::Smooth)
        .event(0.1f,
               [crumbs] {
                   if (ParticleSystem* p = crumbs.get()) p->play();
               })
        .event(0.5f, [pieces] {
            // The clip holds references, not the objects, so a piece that no longer exists is
            // skipped.
            for (auto& p : pieces)
                if (SceneObject* o = p.get()) o->setActive(false);
        });
    return c;
}

} // namespace

void build(Scene& scene) {
    Engine& engine = scene.engine();
    // Half the span between the outermost kernel centres plus a 0.9 rim: 5 gaps of 1.25 give 3.125
    // + 0.9 = 4.025 across, and 3 gaps give 2.775 in depth.
    const float halfW = (kCols - 1) * kSpacing * 0.5f + 0.9f, halfD = (kRows - 1) * kSpacing * 0.5f + 0.9f;
    pop::PopScene ps = pop::popScene(scene, {.clear = Color::hex(0xFF6B5E),
                                             .inner = Color::hex(0xFFF2D6),
                                             .outer = Color::hex(0xFF7A66),
                                             .centre = {0, 0, 0},
                                             .halfExtents = {halfW + 0.3f, halfD + 0.6f},
                                             .meter = false});

    auto& toy = scene.createObject("Popcorn").add<PopCorn>();
    // Six variants, from 0.72 up to 0.97 and each with its own last number, give popKernel
    // different clips to choose from.
    for (int i = 0; i < 6; ++i)
        toy.Audio.push_back(synth::pop(0.72f + 0.05f * float(i), 301 + uint32_t(i)));
    auto& src = scene.createObject("PopSound").add<AudioSource>();
    // The source is there for one-shot pops, so it must not sound by itself when the scene opens.
    src.playOnAwake = false;
    toy.audioSource = &src;

    // The tray: an enamel pan with a cup for every kernel.
    auto& tray = scene.createObject("Tray");
    auto& pan = scene.createObject("Pan", &tray);
    // Half the pan's 0.4 height above -0.25 puts its top at -0.05, the height the grid below
    // starts from.
    pan.transform().setLocalPosition({0, -0.25f, 0});
    auto& pr = pan.add<MeshRenderer>();
    pr.mesh = content::roundedBox({halfW * 2, 0.4f, halfD * 2}, 0.18f, 4);
    pr.setSharedMaterial(content::litMaterial(engine, Color::hex(0xD7263D), 0.6f));
    // The cup and kernel meshes and their materials are made once and shared by all 24 places.
    const MeshPtr cup = pop::look::cupMesh(0.5f, 0.22f);
    const MaterialPtr cupMat = content::litMaterial(engine, Color::hex(0xB81D33), 0.45f);
    const MeshPtr kernel = kernelMesh();
    const MaterialPtr kernelMat = content::litMaterial(engine, Color::hex(0xF2A93B), 0.8f);
    Random& random = engine.random();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            // Centres the grid on the tray: columns run from x = -3.125 to 3.125, and rows from z
            // = 1.875 down to -1.875.
            const Vec3 at{(float(c) - (kCols - 1) * 0.5f) * kSpacing, -0.05f,
                          ((kRows - 1) * 0.5f - float(r)) * kSpacing};
            auto& cupObj = scene.createObject("Cup", &tray);
            cupObj.transform().setLocalPosition(at + Vec3{0, -0.1f, 0});
            auto& cr = cupObj.add<MeshRenderer>();
            cr.mesh = cup;
            cr.setSharedMaterial(cupMat);

            auto& k = scene.createObject("Kernel" + std::to_string(r * kCols + c), &tray);
            // Must be the layer in the toy's mask, or the sphere cast passes the kernel by.
            k.setLayer(kKernelLayer);
            k.transform().setLocalPosition(at + Vec3{0, 0.12f, 0});
            k.transform().setLocalEulerAngles({random.range(-10.0f, 10.0f), random.range(0.0f, 360.0f), 0});
            auto& kr = k.add<MeshRenderer>();
            kr.mesh = kernel;
            kr.setSharedMaterial(kernelMat);
            // Together with the cast's radius of 1.0, a kernel is found when its centre lies
            // within 1.3 of the finger's ray, which is wider than the 1.25 spacing.
            k.add<SphereCollider>().radius = 0.3f;
            // Has to stay the kernel's first child, because popKernel takes child 0 as the place
            // for the popcorn.
            scene.createObject("PopSpot", &k);
            // The length of this list is also the number of pops that sets off the refill.
            toy.PopitItems.push_back(&k);
        }

    // Popped corn, ready in the scene: a few of each kind.
    std::vector<Ref<SceneObject>> allPieces;
    const MaterialPtr corn = content::litMaterial(engine, Color::hex(0xFFF4DC), 0.25f);
    for (int kind = 0; kind < kKinds; ++kind) {
        const MeshPtr mesh = pieceMesh(kind);
        std::vector<Ref<SceneObject>> pieces;
        for (int i = 0; i < kPiecesPerKind; ++i) {
            // Made without a parent, so popcorn lying about neither tilts with the tray nor goes
            // off when the reset switches the tray off and on.
            auto& p = scene.createObject("Popcorn" + std::to_string(kind));
            auto& r = p.add<MeshRenderer>();
            r.mesh = mesh;
            r.setSharedMaterial(corn);
            p.transform().setEulerAngles({0, random.range(0.0f, 360.0f), 0});
            p.add<PuffIn>().size = random.range(0.95f, 1.15f);
            // Hidden until showPiece activates it, which is also what starts PuffIn.
            p.setActive(false);
            pieces.push_back(&p);
            // The toy needs the pieces sorted by kind, while the shake clears them all at once, so
            // each goes into both lists.
            allPieces.push_back(&p);
        }
        toy.PopCornAnimation.push_back(std::move(pieces));
    }

    auto& crumbs = pop::look::addConfetti(scene, {0, 1.0f, 0}, 4.0f);
    // The animator sits on the tray itself, so cups and kernels, being its children, shake along
    // with the pan.
    auto& shake = tray.add<Animator>();
    shake.edit().addState("shake", shakeClip(allPieces, &crumbs));
    toy.ResetAnimation = &shake;

    auto& cheer = pop::look::addConfetti(scene, {0, 1.5f, 0}, 3.0f);
    // Sits on the celebration's own object, which the toy hides after the intro and shows again
    // for each refill.
    auto& flourish = pop::celebration(ps.canvas()).object().add<Animator>();
    flourish.edit().addState("yay", pop::celebrationClip(&cheer));
    toy.floweranimation = &flourish;
}

Image icon(int size) {
    // Painted from back to front in unit coordinates with y pointing up: box, stripes, popcorn,
    // then two kernels on top.
    return paint::iconTile(size, Color::hex(0xFF8A7A), Color::hex(0xD7263D), [](paint::UnitCanvas& c) {
        // A striped popcorn box, popcorn heaped on top.
        c.poly({{0.26f, 0.62f}, {0.74f, 0.62f}, {0.66f, 0.14f}, {0.34f, 0.14f}}, Color::white());
        for (int i = 0; i < 3; ++i) {
            const float x0 = 0.3f + 0.14f * float(i), x1 = x0 + 0.07f;
            c.poly({{x0, 0.62f}, {x1, 0.62f}, {x1 - 0.025f, 0.14f}, {x0 - 0.015f, 0.14f}},
                   Color::hex(0xE63946));
        }
        const Vec2 puffs[] = {{0.3f, 0.66f}, {0.42f, 0.7f},  {0.55f, 0.69f}, {0.68f, 0.66f}, {0.36f, 0.77f},
                              {0.5f, 0.8f},  {0.63f, 0.76f}, {0.45f, 0.88f}, {0.57f, 0.87f}};
        // Each highlight is set slightly up and to the left of its puff, so all nine look lit from
        // the same side.
        for (Vec2 p : puffs)
            c.circle(p, 0.075f,
                     paint::Brush::radial(p + Vec2{-0.02f, 0.02f}, 0.1f, Color::hex(0xFFFDF5),
                                          Color::hex(0xF4DDA8)));
        c.circle({0.47f, 0.74f}, 0.02f, Color::hex(0xF2A93B));
        c.circle({0.62f, 0.83f}, 0.02f, Color::hex(0xF2A93B));
    });
}

} // namespace fb::popcorn
