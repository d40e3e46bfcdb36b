// UiSystem: lays out and draws every canvas, and routes the pointer to the
// element under it.
//
//     auto& ui = ui::UiSystem::of(engine);   // installed on first use
//     if (ui.pointerOverUi()) return;         // a 3D toy ignoring UI presses
//     ui.press("PlayButton");                 // the headless runner's `press`
//
// Frame
//  - beginFrame(): layout, then pointer routing from engine.input()'s primary
//    pointer. lateFrame(): layout again (after every onLateFrame), then the
//    frame's DrawList2D is filled, canvas by canvas (see canvas.h for order).
//  - The walk keeps what it needs of each object's components between frames
//    (looked up again when that object's list of components changes) and the
//    live canvases (found again when one is enabled or disabled), and a hit
//    test stands while the point and every raycast target's placement are
//    the same: no type lookups on a steady frame.
//
// Pointer routing (like a desktop UI toolkit's event system)
//  - The pointer hits the topmost Graphic with `raycastTarget` under it (last
//    drawn wins; RectMasks and CanvasGroups with blocksRaycasts off exclude
//    elements). Nothing behind it is hit.
//  - A hook goes to the first object from the hit object up through its
//    parents that has an active, enabled component overriding that hook
//    (bubbling); every active, enabled component of that object receives it.
//  - Down: onPointerDown to the down handler (the press target; the click
//    handler when no object handles down). Up: onPointerUp to the press
//    target wherever the pointer is. Click: onPointerClick when the pointer is
//    released over the same press target and no other object took a drag.
//  - Drag: once the pointer moved `dragThreshold` pixels from the press, the
//    drag handler (hooks onDrag, or a DragHandler) gets onBeginDrag, then
//    onDrag on each move, then onEndDrag on release. When the drag handler is
//    not the press target (a button inside a scroll view), the press target
//    gets onPointerUp at that moment and no click follows.
//  - Enter/Exit go to every object of the hovered chain that the pointer
//    entered or left. Scroll (wheel steps in scrollDelta.y) goes to the
//    scroll handler under the pointer.
//  - `press(name)` clicks the centre of the active element named `name` at
//    once (down, up, click through the same routing); it returns false and
//    logs a warning when there is no such element or another element covers it.
#pragma once

#include "engine/core/engine.h"
#include "engine/render/draw2d.h"
#include "engine/ui/rect_transform.h"

#include <string_view>
#include <typeinfo>
#include <vector>

namespace fb::ui {

class Graphic;
class Canvas;
class CanvasGroup;
class LayoutGroup;
class RectMask;

/// Extra drag phases for components that need them (scroll views, sliders).
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    /// The pointer went down over this handler's element (a drag may follow).
    virtual void onInitializeDrag(const PointerEvent&) {}
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
};

using fb::PointerHook;

class UiSystem : public System {
  public:
    explicit UiSystem(Engine& engine);
    static UiSystem& of(Engine& engine);

    void beginFrame() override;
    void lateFrame() override;
    void sceneUnloading(Scene&) override;
    void sceneLoaded(Scene&) override;
    /// A canvas became live or stopped being live (Canvas calls it).
    void canvasesChanged() { m_canvasesChanged = true; }

    /// True when the pointer is over a raycast target, or held after a press that began on one.
    bool pointerOverUi();
    /// Topmost raycast-target graphic under a screen point, or nullptr.
    Graphic* raycast(Vec2 screen);
    /// The active element named `name` that a press would reach, or nullptr.
    SceneObject* findPressable(std::string_view name);
    bool press(std::string_view name);

    /// Resolves the layout groups of every canvas now.
    void layoutNow();
    /// This frame's UI quads (filled in lateFrame, then appended to the
    /// renderer's overlay).
    DrawList2D& drawList() { return *m_out; }
    /// Draw into another list instead (and not into the renderer's overlay).
    void setDrawTarget(DrawList2D* list) { m_out = list ? list : &m_ownList; }

    /// The object that received the current press, if any.
    SceneObject* pressTarget() const { return m_press.get(); }
    SceneObject* dragTarget() const { return m_dragging ? m_drag.get() : nullptr; }

    float dragThreshold = 10; // pixels

    /// The first object from `start` up that handles `hook`, or nullptr.
    static SceneObject* handlerFor(SceneObject* start, PointerHook hook);
    /// Sends a hook to every active, enabled component of `o`.
    void send(SceneObject& o, PointerHook hook, const PointerEvent& e);

  private:
    struct Node;
    // What the walk uses of one object's components, found once: the walk
    // visits objects in the same order every time, so the parts are kept in
    // that order and reused while the object's list of components (each
    // component, its type and whether it is being destroyed) is the same.
    struct Key {
        const Component* component;
        const std::type_info* type;
        bool destroyed;
    };
    struct Parts {
        const SceneObject* object = nullptr;
        RectTransform* rect = nullptr;
        Canvas* canvas = nullptr;
        LayoutGroup* layout = nullptr;
        CanvasGroup* group = nullptr;
        RectMask* mask = nullptr;
        uint32_t firstKey = 0, keyCount = 0;
        uint32_t firstGraphic = 0, graphicCount = 0;
    };
    // A graphic that could catch the pointer, where it was.
    struct Target {
        Graphic* graphic;
        Affine2 matrix;
        Rect rect, clip;
        bool clipped;
        bool operator==(const Target& o) const {
            const Affine2 &m = matrix, &n = o.matrix;
            return graphic == o.graphic && m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d &&
                   m.tx == n.tx && m.ty == n.ty && rect == o.rect && clip == o.clip && clipped == o.clipped;
        }
    };
    template <class V> void walk(V&& visit);
    template <class V> void visit(SceneObject& o, const Node& parent, V& v);
    const Parts& partsOf(SceneObject& o);
    void gatherCanvases();
    void forget();
    void updateHover(SceneObject* hit, const PointerEvent& e);

    Engine& m_engine;
    DrawList2D m_ownList;
    DrawList2D* m_out = &m_ownList;
    std::vector<Canvas*> m_live; // live canvases in scene order, found again after a change
    bool m_canvasesChanged = true;
    std::vector<Canvas*> m_canvases; // this walk's root canvases, in drawing order
    std::vector<Parts> m_parts;
    std::vector<Key> m_keys;
    std::vector<Graphic*> m_graphics;
    size_t m_cursor = 0;
    std::vector<Target> m_targets, m_hitTargets;
    Vec2 m_hitPoint;
    Graphic* m_hit = nullptr;
    bool m_hitValid = false;
    std::vector<Ref<SceneObject>> m_hover;
    std::vector<SceneObject*> m_chain;
    Ref<SceneObject> m_press, m_drag;
    Vec2 m_pressPosition, m_lastPosition;
    bool m_pressActive = false, m_dragging = false, m_eligibleForClick = false, m_pressOverUi = false;
    bool m_overUi = false;
    int64_t m_overUiFrame = -1;
};

} // namespace fb::ui
