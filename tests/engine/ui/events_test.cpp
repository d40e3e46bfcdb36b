// Pointer routing: hits, blocking, bubbling, drags, clicks and press-by-name.
#include "tests/engine/ui/ui_test_util.h"

#include <gtest/gtest.h>

#include <functional>

namespace fb::ui {
namespace {

using fb::test::TestEngine;
using test::box;
using test::pixelCanvas;
using test::Recorder;

using Log = std::vector<std::string>;

// Back (0,0)-(400,400) under Front (100,100)-(300,300); both record.
struct Overlap {
    // The log must stay declared before the engine: members are built in order and destroyed in
    // reverse, so the recorders' pointers to it stay valid for the engine's whole life. Those
    // pointers also mean an Overlap must not be copied or moved.
    Log log;
    TestEngine t{[this](Scene& s) {
        SceneObject& c = pixelCanvas(s);
        box(c, "Back", {0, 0, 400, 400}).add<Recorder>().out = &log;
        // Rectangles are x, y, width and height, so Front ends at 100 + 200 = 300. It is created
        // after Back and lies over it.
        box(c, "Front", {100, 100, 200, 200}).add<Recorder>().out = &log;
    }};
};

TEST(UiEvents, TheTopmostElementTakesThePressAndBlocksWhatIsBehind) {
    Overlap o;
    o.t.tap({200, 200});
    EXPECT_EQ(o.log, (Log{"Front:down", "Front:up", "Front:click"}));
    o.log.clear();
    o.t.tap({50, 50});
    EXPECT_EQ(o.log, (Log{"Back:down", "Back:up", "Back:click"}));
    // A point outside both boxes yields a null hit.
    EXPECT_FALSE(UiSystem::of(o.t.engine()).raycast({500, 500}));
}

TEST(UiEvents, NonTargetsInactiveAndMaskedElementsLetThePressThrough) {
    Overlap o;
    SceneObject* front = o.t.find("Front");
    front->get<Image>()->raycastTarget = false;
    o.t.tap({200, 200});
    EXPECT_EQ(o.log, (Log{"Back:down", "Back:up", "Back:click"}));
    o.log.clear();
    // Each obstacle is undone before the next one is set, so every tap tests a single reason for
    // Front to let the press through.
    front->get<Image>()->raycastTarget = true;
    front->setActive(false);
    o.t.tap({200, 200});
    ASSERT_FALSE(o.log.empty());
    EXPECT_EQ(o.log.front(), "Back:down");
    o.log.clear();
    front->setActive(true);
    front->add<CanvasGroup>().blocksRaycasts = false;
    o.t.tap({200, 200});
    ASSERT_FALSE(o.log.empty());
    EXPECT_EQ(o.log.front(), "Back:down");
}

TEST(UiEvents, EventsBubbleToTheFirstParentWithAHandler) {
    Log log;
    TestEngine t([&](Scene& s) {
        SceneObject& c = pixelCanvas(s);
        SceneObject& card = box(c, "Card", {0, 0, 300, 300});
        card.add<Recorder>().out = &log;
        SceneObject& icon = box(card, "Icon", {10, 10, 50, 50}); // no handler of its own
        // In canvas units Badge covers (20,20) to (40,40), so the tap at (25,25) hits it. Neither
        // Badge nor Icon handles the events, which therefore climb two levels to Card.
        box(icon, "Badge", {10, 10, 20, 20});
    });
    t.tap({25, 25});
    EXPECT_EQ(log, (Log{"Card:down", "Card:up", "Card:click"}));
}

// Overrides reached through a base class count; a component that handles
// only some hooks passes the others up.
struct InheritedRecorder : Recorder {};
struct EnterOnly : Component {
    int enters = 0;
    void onPointerEnter(const PointerEvent&) override { ++enters; }
};

// The receiver is looked up for each hook separately. Hover takes the enter event but overrides
// nothing else, so down, up and click from the same tap go on to Card. InheritedRecorder declares
// no override itself, and still counts through its base.
TEST(UiEvents, EachHookGoesToTheFirstObjectWhoseClassOverridesIt) {
    Log log;
    EnterOnly* hover = nullptr;
    TestEngine t([&](Scene& s) {
        SceneObject& c = pixelCanvas(s);
        SceneObject& card = box(c, "Card", {0, 0, 300, 300});
        card.add<Recorder>().out = &log;
        box(card, "Inherited", {10, 10, 50, 50}).add<InheritedRecorder>().out = &log;
        hover = &box(card, "Hover", {100, 100, 50, 50}).add<EnterOnly>();
    });
    t.tap({25, 25});
    EXPECT_EQ(log, (Log{"Inherited:down", "Inherited:up", "Inherited:click"}));
    log.clear();
    t.tap({125, 125});
    EXPECT_EQ(log, (Log{"Card:down", "Card:up", "Card:click"}));
    EXPECT_EQ(hover->enters, 1);
}

TEST(UiEvents, ReleasingElsewhereSendsUpButNoClick) {
    Overlap o;
    o.t.press({200, 200});
    // The move is about 5.8 units long and must not start a drag. The up event still goes to
    // Front, which took the press, while Back under the release point gets nothing.
    o.t.move({205, 203}); // below the drag threshold
    o.t.release({50, 50});
    EXPECT_EQ(o.log, (Log{"Front:down", "Front:up"}));
}

TEST(UiEvents, DragsGoToThePressedElementEvenOffIt) {
    Overlap o;
    o.t.press({200, 200});
    // The moves run from 210 to 360 in steps of 30, and those at 330 and 360 lie past Front's
    // right edge at 300.
    for (float x = 210; x <= 380; x += 30)
        o.t.move({x, 200}); // leaves Front, over Back
    o.t.release({380, 200});
    // At least four entries means the loop below checks two drags or more. The exact number is
    // left open.
    ASSERT_GE(o.log.size(), 4u);
    EXPECT_EQ(o.log.front(), "Front:down");
    for (size_t i = 1; i + 1 < o.log.size(); ++i)
        EXPECT_EQ(o.log[i], "Front:drag");
    EXPECT_EQ(o.log.back(), "Front:up"); // released over Back: no click
}

// The button takes the press, but the drag goes to the scroll view above it in the tree. The
// release point is still over the tall item, so it is the drag, not a release elsewhere, that
// stops the click.
TEST(UiEvents, ADragTakenByAScrollViewCancelsTheButtonsClick) {
    int clicks = 0;
    TestEngine t([&](Scene& s) {
        SceneObject& c = pixelCanvas(s);
        SceneObject& view = box(c, "View", {0, 0, 400, 400});
        auto& content = createElement(view, "Content");
        content.place({0, 1}, {400, 1000}, {}, {0, 1});
        SceneObject& b = box(content.object(), "Item", {0, 0, 400, 1000});
        b.add<Button>().onClick.subscribe(&clicks, [&] { ++clicks; });
        auto& sv = view.add<ScrollView>();
        sv.content = &content;
        sv.horizontal = false;
    });
    // A plain tap first proves that the button works, which gives the unchanged count after the
    // drag its meaning.
    t.tap({200, 200});
    EXPECT_EQ(clicks, 1);
    t.drag({200, 100}, {200, 300}, 0.2f);
    EXPECT_EQ(clicks, 1);
    // The pointer travels 200 units upwards; the bound of 100 leaves room for movement that
    // doesn't count in full.
    EXPECT_GT(t.find("Content")->get<RectTransform>()->anchoredPosition.y, 100);
}

TEST(UiEvents, DisabledOrNonInteractableButtonsReportNothing) {
    int clicks = 0;
    TestEngine t([&](Scene& s) {
        SceneObject& c = pixelCanvas(s);
        box(c, "Play", {0, 0, 100, 100}).add<Button>().onClick.subscribe(&clicks, [&] { ++clicks; });
    });
    auto* b = t.find("Play")->get<Button>();
    t.tap({50, 50});
    EXPECT_EQ(clicks, 1);
    // Three switches are tried in turn: the button's own flag, a group on the canvas, and the
    // component's enabled state. Each is restored before the next, and the final count of 1 covers
    // all four presses that follow the first tap.
    b->interactable = false;
    t.tap({50, 50});
    EXPECT_TRUE(UiSystem::of(t.engine()).press("Play")); // the press lands, the button ignores it
    b->interactable = true;
    t.find("Canvas")->add<CanvasGroup>().interactable = false;
    t.tap({50, 50});
    t.find("Canvas")->get<CanvasGroup>()->interactable = true;
    b->setEnabled(false);
    t.tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

// The UI keeps each object's components and the last hit between frames;
// every kind of change under a pointer that stays put must still reach it.
TEST(UiEvents, ChangesUnderARestingPointerMoveTheHit) {
    Overlap o;
    // The changes run in order on one scene and build on each other, so an entry can't be moved or
    // dropped without checking those after it.
    struct Change {
        const char* what;
        std::function<void(Overlap&)> apply;
        const char* hit;
    };
    SceneObject* f = o.t.find("Front");
    auto front = [f](Overlap&) { return f; };
    const Change changes[] = {
        {"nothing", [](Overlap&) {}, "Front"},
        {"moved away",
         [&](Overlap& x) {
             front(x)->get<RectTransform>()->anchoredPosition = {500, 0};
         },
         "Back"},
        {"moved back",
         [&](Overlap& x) {
             front(x)->get<RectTransform>()->anchoredPosition = {100, 100};
         },
         "Front"},
        {"turned by its transform",
         [&](Overlap& x) {
             // At a tenth of its size Front is 20 units wide instead of 200 and no longer reaches
             // the pointer at (200,200).
             front(x)->transform().setLocalScale({0.1f, 0.1f, 1});
         },
         "Back"},
        {"scaled back",
         [&](Overlap& x) {
             front(x)->transform().setLocalScale({1, 1, 1});
         },
         "Front"},
        {"graphic destroyed", [&](Overlap& x) { x.t.scene().destroy(*front(x)->get<Image>()); }, "Back"},
        {"text added", [&](Overlap& x) { front(x)->add<Text>().raycastTarget = true; }, "Front"},
        {"deactivated", [&](Overlap& x) { front(x)->setActive(false); }, "Back"},
        {"activated", [&](Overlap& x) { front(x)->setActive(true); }, "Front"},
        {"a covering canvas",
         [](Overlap& x) {
             // The cover sits on a second canvas, so the hit has to change between canvases and
             // not just among siblings.
             box(pixelCanvas(x.t.scene(), "Top", 1), "Cover", {0, 0, 400, 400});
         },
         "Cover"},
        {"its canvas disabled", [](Overlap& x) { x.t.find("Top")->get<Canvas>()->setEnabled(false); },
         "Front"},
    };
    auto& ui = UiSystem::of(o.t.engine());
    // The pointer is placed once, before the loop. From then on only the scene changes, so no
    // pointer motion can refresh the hit.
    o.t.input().mouseMove({200, 200});
    for (const Change& c : changes) {
        c.apply(o);
        o.t.step();
        Graphic* hit = ui.raycast({200, 200});
        ASSERT_NE(hit, nullptr) << c.what;
        EXPECT_EQ(hit->object().name(), c.hit) << c.what;
        EXPECT_EQ(ui.pointerOverUi(), true) << c.what;
    }
    // And the routing that the frame did with it: a press where the pointer rests.
    o.log.clear();
    SceneObject* top = o.t.find("Top");
    top->get<Canvas>()->setEnabled(true);
    // This frame lets the UI settle on Cover again. Top is then deactivated with no separate step
    // before the press, which must go to Front and not to the hit from the earlier frame.
    o.t.step();
    top->setActive(false);
    o.t.press({200, 200});
    EXPECT_EQ(o.log, (Log{"Front:down"}));
}

TEST(UiEvents, PointerOverUiFollowsTheHitAndAHeldPress) {
    Overlap o;
    auto& ui = UiSystem::of(o.t.engine());
    o.t.input().mouseMove({600, 600});
    o.t.step();
    EXPECT_FALSE(ui.pointerOverUi());
    o.t.press({200, 200});
    EXPECT_TRUE(ui.pointerOverUi());
    // The point (600,600) is off the UI, as the first check showed, so only the held press keeps
    // the answer true. Releasing at the same point turns it false.
    o.t.move({600, 600}); // still held after a press on the UI
    EXPECT_TRUE(ui.pointerOverUi());
    o.t.release({600, 600});
    EXPECT_FALSE(ui.pointerOverUi());
}

TEST(UiEvents, PressByNameClicksTheTopmostElementAndFailsWhenAbsent) {
    Log log;
    int clicks = 0;
    TestEngine t([&](Scene& s) {
        SceneObject& c = pixelCanvas(s);
        SceneObject& play = box(c, "Play", {0, 0, 100, 100});
        play.add<Button>().onClick.subscribe(&clicks, [&] { ++clicks; });
        box(play, "Label", {0, 0, 100, 100}); // a child graphic covering it still counts as it
        box(c, "Hidden", {300, 0, 100, 100}).add<Recorder>().out = &log;
        box(c, "Cover", {300, 0, 100, 100}).add<Recorder>().out = &log;
    });
    // The failing presses below write to the log. Muting doesn't stop logged() from finding the
    // message at the end.
    t.muteLog();
    auto& ui = UiSystem::of(t.engine());
    EXPECT_TRUE(ui.press("Play"));
    EXPECT_EQ(clicks, 1);
    // The lookup returns the named object itself, although Label is the graphic on top at that
    // spot.
    EXPECT_EQ(ui.findPressable("Play"), t.find("Play"));

    EXPECT_FALSE(ui.press("Nope"));
    // An inactive element fails in the same way as a name that doesn't exist, and the click count
    // stays at 1.
    t.find("Play")->setActive(false);
    EXPECT_FALSE(ui.press("Play"));
    EXPECT_EQ(clicks, 1);

    // A covered element: the click lands on what covers it, as a real one would.
    EXPECT_FALSE(ui.press("Hidden"));
    // The result is false, yet the events were really delivered: a failed press by name can still
    // have side effects on the covering element.
    EXPECT_EQ(log, (Log{"Cover:down", "Cover:up", "Cover:click"}));
    EXPECT_TRUE(t.logged("covered by 'Cover'"));
}

} // namespace
} // namespace fb::ui
