/*
 * Fills a walled tray with fourteen wooden blocks that can be dragged or poured by tilting.
 * `makeTray` comes first because its inner width decides how far apart the blocks start. Every
 * block's body is registered with one `TiltPull`, as its own gravity is switched off. A contact
 * reaches the block's `Cubetti`, which passes it to the shared knock player. Sizes, angles,
 * colours and clips all follow from the block's index, so the heap starts the same each time.
 */
#include "toys/tilt/cubetti.h"

#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "toys/spin/spin_look.h"
#include "toys/tilt/magnet_box.h"
#include "toys/tilt/tilt_look.h"

#include <algorithm>

namespace fb::tilt {

void Cubetti::onContactBegin2D(const Contact2D& c) { playKnock(wooddenAudioSource, audioClip, c); }

namespace {

constexpr int kBlocks = 14;
constexpr uint32_t kVoices = 5; // wooden voices the blocks share out

const Color kPaint[] = {Color::hex(0xE9C28E), Color::hex(0xE84A5F), Color::hex(0xF7B733),
                        Color::hex(0x3F7FE8), Color::hex(0x4CB96B), Color::hex(0xD9A066),
                        Color::hex(0x9B6BD6)};

} // namespace

void buildCubetti(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    const Color floor[2] = {Color::hex(0xFFF4E0), Color::hex(0xE8CFA6)};
    const Tray tray = makeTray(scene, Color::hex(0xF3E1C4), floor, 1.8f,
                               "Drag the blocks, or tilt (arrow keys)", Color::hex(0xB9834F));
    const float half = tray.half;

    auto& pull = scene.createObject("TiltPull").add<TiltPull>();
    pull.strength = 20; // a toy's gravity: quick to settle, lively to pour
    pull.bodies.reserve(kBlocks);
    scene.createObject("Drag").add<Drag2D>();

    // A loose heap dropped into the tray: they clatter into place as the toy opens.
    const float innerW = tray.inner.x;
    // Fourteen blocks make rows of 4, 4, 4 and 2 in portrait, or 6, 6 and 2 in landscape.
    const int perRow = tall ? 4 : 6;
    for (int i = 0; i < kBlocks; ++i) {
        const int row = i / perRow, col = i % perRow;
        // Cycles through 2.0, 2.9 and 2.45.
        const float size = 2.0f + 0.45f * float((i * 5) % 3);
        // Centres the row on zero and narrows its pitch in a slim tray: an inner half width of 7
        // with four per row gives 14 / 5 = 2.8 instead of 3.4. Odd rows shift by 0.4, so blocks do
        // not stack in straight columns.
        const float x =
            (float(col) - float(perRow - 1) * 0.5f) * std::min(3.4f, 2 * innerW / float(perRow + 1)) +
            0.4f * float(row % 2);
        auto& block = scene.createObject("Block" + std::to_string(i));
        block.transform().setPosition({x, -half * 0.35f + float(row) * 3.2f, -0.3f});
        // A scattered but repeatable lean from -20 to 19 degrees; the first three blocks get -20,
        // 17 and 14.
        block.transform().setEulerAngles({0, 0, float((i * 37) % 40) - 20});
        auto& look =
            kit::addPart(scene, &block, "Wood", content::roundedBox({size, size, size * 0.6f}, size * 0.12f),
                         spin::paintMaterial(engine, kPaint[size_t(i) % std::size(kPaint)], 0.45f));
        addShadow(scene, block, size * 1.7f, {0.3f, -0.4f, size * 0.3f + 0.4f});
        auto& rb = block.add<RigidBody2D>();
        rb.gravityScale = 0;
        // Grows with the face area: 1.0 for the smallest block, about 2.1 for the largest.
        rb.mass = size * size * 0.25f;
        rb.angularDrag = 0.2f;
        block.add<BoxCollider2D>().size = {size, size};
        block.get<BoxCollider2D>()->material =
            std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{0.5f, 0.15f});
        auto& source = block.add<AudioSource>();
        source.playOnAwake = false;
        source.pitch = 1.25f - 0.12f * (size - 2.0f); // bigger blocks knock lower
        auto& c = block.add<Cubetti>();
        c.wooddenAudioSource = &source;
        // Clips repeat every five blocks and sizes every three, so no two of the fourteen share
        // both clip and pitch.
        c.audioClip = knockClip(engine, Knock::Wood, 1 + uint32_t(i) % kVoices);
        auto& bump = block.add<Bump>();
        // The visual is the child part, not the block that carries the body and collider.
        bump.visual = &look;
        bump.amount = 0.05f;
        pull.bodies.push_back(&rb);
    }
}

Image cubettiIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFFE2B0), Color::hex(0xE09A4F), [](paint::UnitCanvas& c) {
        c.rrect({0.16f, 0.16f}, {0.84f, 0.3f}, 0.03f, Color::hex(0xB9834F));
        c.rrect({0.2f, 0.3f}, {0.46f, 0.56f}, 0.04f, Color::hex(0xE84A5F));
        c.rrect({0.5f, 0.3f}, {0.76f, 0.56f}, 0.04f, Color::hex(0x3F7FE8));
        c.rrect({0.34f, 0.56f}, {0.62f, 0.84f}, 0.04f, Color::hex(0xF7B733));
        c.rrect({0.24f, 0.5f}, {0.3f, 0.53f}, 0.01f, Color(1, 1, 1, 0.5f));
    });
}

} // namespace fb::tilt
