// Pop toys: pop-it boards (kids, pressed shapes, pressed animals), bubble
// wrap and the two-board pop-it.
// The player holds a finger on a board and slides it: every bubble it passes
// pops in with a sound and a short buzz; a stress meter on the left climbs
// with each pop and its face changes by band; a finished board bounces,
// showers confetti and refills. Engine features: ray picks through the main
// camera, animators enabled to play, sequences, particle bursts, UI widgets.
// Controls: mouse or finger; the settings bar (gear, top right) switches
// sound and vibration and leads home.
#include "toys/pop/pop_scenes.h"

#include "engine/anim/animator.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/kit/chooser.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/pop/animal_fidget.h"
#include "toys/pop/fidget_wrap.h"
#include "toys/pop/pop_board.h"
#include "toys/pop/pop_shapes.h"
#include "toys/pop/raycast_mouse_pop_it.h"

namespace fb::pop {

// Returned by reference because it is written as well as read. It lives outside the scene, so the
// choice survives the reload that a chooser button starts.
int& twoBoardChoice() {
    static int choice = 0;
    return choice;
}

namespace {
// The choice outlives the scene, so it is registered here to be put back to board 0.
StaticReset s_reset([] { twoBoardChoice() = 0; });
} // namespace

void buildKidsPopIt(Scene& scene) {
    PopScene ps = popScene(scene, {.clear = Color::hex(0xFFC38A),
                                   .inner = Color::hex(0xFFF6C9),
                                   .outer = Color::hex(0xFFB37A),
                                   .centre = {-0.2f, 0, 0.35f},
                                   .halfExtents = {2.6f, 4.35f}});
    auto& confetti = look::addConfetti(scene, {0, 1.0f, 0}, 4.0f);
    AnimalFidget& fidget = addBoardToy(scene, ps, 31);

    const char* names[3] = {"Bear", "Cat", "Bunny"};
    const Color boards[3] = {Color::hex(0xFF9CB8), Color::hex(0x8CD6FF), Color::hex(0xBFA3FF)};
    const BubbleStyle st = bubbleStyle(0.24f, 0.2f, false);
    for (int k = 0; k < 3; ++k) {
        auto& root = scene.createObject(names[k]);
        auto& body = scene.createObject("Body", &root);
        // The outline is drawn in the xy plane, so the body alone is turned to lie flat. The root
        // stays unturned, which lets the bubbles under it rise along +y and use the layout's
        // positions as they are.
        body.transform().setLocalEulerAngles({90, 0, 0});
        const Outline outline = kidsOutline(k);
        auto& br = body.add<MeshRenderer>();
        br.mesh = look::boardMesh(outline, 0.35f);
        br.setSharedMaterial(look::silicone(scene.engine(), boards[k], 0.35f));
        auto& np = root.add<NoOfPops>();
        np.PopNo = k;
        for (size_t i = 0; i < kKidsLayout.size(); ++i) {
            // Each board starts three colours further on, so the same place differs between
            // boards: bubble 7 on board 2 takes (7 + 6) % 8 = 5.
            const Color col = look::rainbow()[(i + size_t(k) * 3) % 8];
            auto& b = makeBubble(root, "Bubble" + std::to_string(i), st, kKidsLayout[i].position, col);
            b.transform().setLocalScale(kKidsLayout[i].scale);
            np.AllPopIts.push_back(&b);
        }
        // Taken from the list after the loop, so the target matches the bubbles that were really
        // added.
        np.noofpopits = int(np.AllPopIts.size());
        addBoard(fidget, ps, root, look::boardIcon(outline, boards[k], look::rainbow()[size_t(k) * 2]));
    }

    // The clip is stored as a state and the Animator then switched off, so nothing plays while the
    // scene loads; enabling it starts the cheer.
    auto& flip = celebration(ps.canvas()).object().add<Animator>();
    flip.edit().addState("yay", celebrationClip(&confetti));
    flip.setEnabled(false);
    fidget.Flip.push_back(&flip);
    // Has to come last, because it picks the first board from those added above.
    finishBoardScene(scene, fidget, ps);
}

// The single depth after the list applies to all three boards. The camera frames halfExtents and
// not the meshes, so a larger outline needs larger extents as well.
void buildPopItPressed(Scene& scene) {
    pressedScene(scene,
                 {{"Heart", heartBoardOutline(6.6f), Color::hex(0xFF9EBB)},
                  {"Star", content::starOutline(5, 1.75f, 3.5f), Color::hex(0xFFD66B)},
                  {"Flower", content::flowerOutline(6, 2.4f, 3.3f), Color::hex(0x9FE6B8)}},
                 kPressedDepth37 - 0.06f,
                 {.clear = Color::hex(0xC9A7FF),
                  .inner = Color::hex(0xFFF0FA),
                  .outer = Color::hex(0xC9A7FF),
                  .halfExtents = {3.3f, 3.2f}});
}

// Differs from the pressed shapes in its outlines, colours and bubble depth. No centre is given,
// so the camera frames the world's origin.
void buildPopItAnimals(Scene& scene) {
    pressedScene(scene,
                 {{"Cat", catOutline(6.4f), Color::hex(0xFFBE7A)},
                  {"Bear", bearOutline(6.4f), Color::hex(0xD9A77A)},
                  {"Turtle", turtleOutline(6.6f), Color::hex(0x8EE0A6)}},
                 -0.06f,
                 {.clear = Color::hex(0x6FD6C4),
                  .inner = Color::hex(0xEFFFF6),
                  .outer = Color::hex(0x6FD6C4),
                  .halfExtents = {3.3f, 3.2f}});
}

void buildBubbleWrap(Scene& scene) {
    PopScene ps = popScene(scene, {.clear = Color::hex(0x8FD3FF),
                                   .inner = Color::hex(0xE8F6FF),
                                   .outer = Color::hex(0x6FB8F0),
                                   .centre = {0, 0, -0.2f},
                                   .halfExtents = {3.75f, 2.55f}});
    // Just below height 0, so the table doesn't share a plane with the film lying on it.
    look::addTable(scene, -0.03f);
    auto& wrap = scene.createObject("BubbleWrap").add<FidgetWrap>();
    // Picks test the bubble layer alone, so the table and the film can't catch the finger.
    wrap.mask = look::kBubbleMask;
    wrap.PopItSound = kit::addPopSound(scene.createObject("PopSound"), 8, 51);
    wrapSheet(scene, wrap.BubblesWrap, 10, 7);
    wrap.TextCounter = &kit::counterLabel(ps.canvas(), "0");
    look::buildMeter(ps.canvas(), wrap.meter);
    // buildMeter fills the widget fields only; these last two belong to the scene and must be set
    // here.
    wrap.meter.DecreasePoint = 0.0025f;
    wrap.meter.PS = &look::addBurst(scene);
}

void buildTwoBoardPopIt(Scene& scene) {
    Engine& engine = scene.engine();
    PopScene ps = popScene(scene, {.clear = Color::hex(0xFFB199),
                                   .inner = Color::hex(0xFFF1E6),
                                   .outer = Color::hex(0xFF9A8B),
                                   .halfExtents = {3.4f, 3.1f},
                                   .meter = false});
    // The buttons are made by hand below, so the count is set by hand too. PopStage reads it when
    // it starts, to keep room for them.
    ps.framing->chooserCount = 2;
    auto& confetti = look::addConfetti(scene, {0, 1.0f, 0});
    auto& toy = scene.createObject("TwoBoards").add<RaycastMousePopIt>();
    toy.mask = look::kBubbleMask;
    toy.PopItSound = kit::addPopSound(scene.createObject("PopSound"), 8, 71);

    // Board 0: 6 x 4 big bubbles on a raised tray; board 1: a 44-bubble octagon.
    const BubbleStyle big = bubbleStyle(0.36f, 0.28f, true);
    const BubbleStyle small = bubbleStyle(0.3f, 0.24f, true);
    for (int k = 0; k < 2; ++k) {
        const BoardSpec spec{k == 0 ? "Board0" : "Board1",
                             k == 0 ? content::roundedRectOutline(6.2f, 4.4f, 1.0f)
                                    : content::regularPolygonOutline(8, 3.45f, 22.5f),
                             k == 0 ? Color::hex(0x9CCBFA) : Color::hex(0xFFB0D0)};
        std::vector<Vec2> centres;
        if (k == 0) {
            // Six columns from -2.45 to 2.45 and four rows from 1.47 to -1.47, both 0.98 apart.
            // The colour bands below count on this row-by-row order.
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 6; ++c)
                    centres.push_back({-2.45f + c * 0.98f, 1.47f - r * 0.98f});
        } else {
            // The counts add up to 44. Rows are centred and differ by one bubble, which shifts
            // neighbours by half a step, and 0.866 is the height of a triangle with sides of 1. So
            // touching rows are also 0.7 apart, leaving 0.1 between domes of radius 0.3.
            const int counts[7] = {5, 6, 7, 8, 7, 6, 5};
            for (int r = 0; r < 7; ++r)
                for (int c = 0; c < counts[r]; ++c)
                    centres.push_back({(c - (counts[r] - 1) * 0.5f) * 0.7f, (3 - r) * 0.7f * 0.8660254f});
        }
        // On board 0, i / 6 is a whole-number row and the doubling skips a colour: bubble 13 is in
        // row 2 and takes colour 4. Board 1 steps through the colours bubble by bubble.
        auto bands = [k](size_t i) { return look::rainbow()[k == 0 ? (i / 6 * 2) % 8 : i % 8]; };
        // Both boards rest their bubbles 0.06 in front of the face: 0.24 against 0.3 on the tray,
        // -0.06 against 0 on the octagon.
        SceneObject& root = flatBoard(scene, spec, centres, k == 0 ? big : small, k == 0 ? 0.24f : -0.06f,
                                      k == 0 ? 0.3f : 0.0f, &confetti, bands);
        auto* anim = root.get<Animator>();
        // Flip and Popit share the index k with the saved choice, so the bounce belongs to the
        // board being played.
        toy.Flip[size_t(k)] = anim;
        toy.Popit[size_t(k)] = &root;
        // Both boards are built, but just the chosen one is active.
        root.setActive(twoBoardChoice() == k);

        auto& btn = kit::chooserButton(*ps.chooser, "Board" + std::to_string(k) + "Tab",
                                       look::boardIcon(spec.outline,
                                                       k == 0 ? Color::hex(0x7CC4FA) : Color::hex(0xFF8FB8),
                                                       look::rainbow()[size_t(k) * 3]));
        btn.interactable = twoBoardChoice() != k;
        Engine* e = &engine;
        // Captures the engine pointer and k by value, since the loop's locals are gone by the time
        // of a click. The choice is stored before the reload because the rebuilt scene reads it; a
        // click on the current board returns early and keeps its progress.
        btn.onClick.subscribe(&btn, [e, k] {
            if (twoBoardChoice() == k) return;
            twoBoardChoice() = k;
            e->scenes().reload();
        });
    }
}

} // namespace fb::pop
