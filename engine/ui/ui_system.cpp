/*
 * Lays out, draws and hit-tests the canvases, and turns the primary pointer into hooks on scene
 * objects. One depth-first walk serves layout, hit tests and drawing: gatherCanvases picks the
 * roots, visit carries placement, clip, alpha and scale down each tree, and a callback receives
 * the graphics in drawing order. beginFrame hit-tests through that walk, then sends hover, press,
 * drag, release and scroll hooks in that order; lateFrame walks again to fill the draw list. The
 * walk's caches hold raw pointers, which forget drops around scene changes, while press, drag and
 * hover targets are kept as Refs.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/hook_call.h"
#include "engine/render/renderer.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace fb::ui {

// ---------------------------------------------------------------- which hooks a component overrides
namespace {

bool handles(const Component* c, PointerHook h) {
    if (!c->isActiveAndEnabled()) return false;
    // A DragHandler counts as handling Drag even when it does not override onDrag, so it can still
    // become the drag target and get the begin and end phases.
    if (h == PointerHook::Drag && dynamic_cast<const DragHandler*>(c)) return true;
    return c->handlesPointer(h);
}

const char* hookName(PointerHook h) {
    // Indexed by the enum's value, so the order here must follow PointerHook's.
    static const char* names[] = {"onPointerDown",  "onPointerUp", "onPointerEnter", "onPointerExit",
                                  "onPointerClick", "onDrag",      "onScroll"};
    return names[int(h)];
}

// Axis-aligned box around the four transformed corners. A rotated mask therefore clips to its
// bounding box: a 100x100 rect turned by 45 degrees clips to about 141x141.
Rect bounds(const RectTransform::Resolved& r) {
    const Rect& q = r.rect;
    Vec2 p[4] = {r.matrix.apply(q.min()), r.matrix.apply({q.x + q.width, q.y}), r.matrix.apply(q.max()),
                 r.matrix.apply({q.x, q.y + q.height})};
    Vec2 lo = p[0], hi = p[0];
    for (auto& v : p) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    return Rect::minMax(lo.x, lo.y, hi.x, hi.y);
}

Rect intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Clamping the far edge to the near one turns disjoint rects into an empty one instead of a
    // negative size: spans 0..10 and 20..30 give x0 = 20 and x1 = 10, hence a width of 0.
    return Rect::minMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

} // namespace

// ---------------------------------------------------------------- set-up
UiSystem::UiSystem(Engine& engine) : m_engine(engine) {
    m_canvases.reserve(16);
    m_live.reserve(16);
    m_hover.reserve(32);
    m_chain.reserve(32);
}

UiSystem& UiSystem::of(Engine& engine) { return engine.systemOrAdd<UiSystem>(); }

// Ends any press or drag silently: no Up, Exit or onEndDrag is sent to the objects of the scene
// that is going away.
void UiSystem::sceneUnloading(Scene&) {
    m_press.reset();
    m_drag.reset();
    m_hover.clear();
    m_pressActive = m_dragging = false;
    forget();
}

void UiSystem::sceneLoaded(Scene&) { forget(); }

void UiSystem::forget() {
    m_canvasesChanged = true;
    m_parts.clear();
    m_keys.clear();
    m_graphics.clear();
    // m_hit keeps its old pointer, so this flag is what stops raycast from returning it.
    m_hitValid = false;
    m_hitTargets.clear();
}

// ---------------------------------------------------------------- the canvas walk
struct UiSystem::Node {
    RectTransform::Resolved res;
    bool hasRect = false;
    Rect clip;
    bool clipped = false;
    float alpha = 1;
    bool blocks = true;
    float scale = 1;
};

// Two steps: the live list is searched for only after a change, while the root canvases are picked
// and sorted on every walk, so a new sortingOrder takes effect on the next one. Nested canvases
// are left out here because visit reaches them through their root.
void UiSystem::gatherCanvases() {
    if (m_canvasesChanged) {
        // Scene order (active scene first), as the draw order of equal sorting orders needs.
        m_live.clear();
        m_engine.scenes().findComponents<Canvas>(m_live);
        size_t n = 0;
        for (Canvas* c : m_live)
            if (c->isActiveAndEnabled()) m_live[n++] = c;
        m_live.resize(n);
        m_canvasesChanged = false;
    }
    m_canvases.clear();
    for (Canvas* c : m_live)
        if (c->isActiveAndEnabled() && c->isRoot()) m_canvases.push_back(c);
    // Insertion sort: stable, and no allocation.
    const size_t n = m_canvases.size();
    // The strict comparison keeps equal orders in scene order: A=1, B=0, C=0 becomes B, C, A.
    for (size_t i = 1; i < n; ++i)
        for (size_t j = i; j > 0 && m_canvases[j - 1]->sortingOrder > m_canvases[j]->sortingOrder; --j)
            std::swap(m_canvases[j - 1], m_canvases[j]);
}

// Returns the cached parts at m_cursor if they still describe this object, and advances the
// cursor. It relies on the walk calling it once per visited object, in walk order, after resetting
// m_cursor to 0.
const UiSystem::Parts& UiSystem::partsOf(SceneObject& o) {
    const auto& comps = o.components();
    if (m_cursor < m_parts.size()) {
        const Parts& p = m_parts[m_cursor];
        bool same = p.object == &o && p.keyCount == comps.size();
        for (size_t i = 0; same && i < comps.size(); ++i) {
            const Key& k = m_keys[p.firstKey + i];
            const Component* c = comps[i].get();
            // The address alone is not enough: a new component may be allocated where an old one
            // was, so the type is compared too. The destroyed flag makes the lookups run again
            // once a component starts to go away.
            same = k.component == c && k.type == &typeid(*c) && k.destroyed == c->destroyed();
        }
        if (same) return m_parts[m_cursor++];
        // The tree changed here: find this object's parts and everything after it again.
        m_keys.resize(p.firstKey);
        m_graphics.resize(p.firstGraphic);
        m_parts.resize(m_cursor);
    }
    Parts p;
    p.object = &o;
    p.firstKey = uint32_t(m_keys.size());
    p.keyCount = uint32_t(comps.size());
    for (const auto& c : comps) {
        const Component& comp = *c;
        m_keys.push_back({&comp, &typeid(comp), comp.destroyed()});
    }
    p.rect = o.get<RectTransform>();
    p.canvas = o.get<Canvas>();
    p.layout = o.get<LayoutGroup>();
    p.group = o.get<CanvasGroup>();
    p.mask = o.get<RectMask>();
    p.firstGraphic = uint32_t(m_graphics.size());
    for (const auto& c : comps)
        if (auto* g = dynamic_cast<Graphic*>(c.get())) m_graphics.push_back(g);
    p.graphicCount = uint32_t(m_graphics.size()) - p.firstGraphic;
    m_parts.push_back(p);
    return m_parts[m_cursor++];
}

template <class V> void UiSystem::walk(V&& v) {
    gatherCanvases();
    m_cursor = 0;
    for (Canvas* c : m_canvases) {
        Node root;
        root.scale = c->scaleFactor();
        visit(c->object(), root, v);
    }
}

// Handles one object, then its children, so parents are drawn before children and earlier siblings
// before later ones. `n` starts as a copy of the parent's state, so changes made here reach the
// subtree but not the siblings.
template <class V> void UiSystem::visit(SceneObject& o, const Node& parent, V& v) {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    const Parts parts = partsOf(o); // a copy: the children's parts may move the list
    Node n = parent;
    RectTransform* rt = parts.rect;
    const Canvas* canvas = parts.canvas;
    const bool rootCanvas = canvas && canvas->isRoot();
    // A root canvas ignores its own RectTransform for placement and maps its size to pixels by the
    // scale: 1280x720 at scale 1.5 covers 1920x1080.
    if (rootCanvas) {
        Vec2 size = canvas->size();
        n.res = {Rect(0, 0, size.x, size.y), Affine2::scale(n.scale)};
        n.hasRect = true;
    } else if (rt) {
        n.res = n.hasRect ? rt->resolveIn(parent.res) : rt->resolve();
        n.hasRect = true;
    }
    if (rt) {
        // Runs before the children are visited, so they resolve against the finished layout. When
        // apply returns true this rect is resolved again; a root canvas is exempt because its rect
        // comes from the canvas size.
        if (LayoutGroup* g = parts.layout; g && g->isActiveAndEnabled())
            if (g->apply(*rt, n.res.rect) && !rootCanvas)
                n.res = parent.hasRect ? rt->resolveIn(parent.res) : rt->resolve();
    }
    if (CanvasGroup* g = parts.group; g && g->enabled()) {
        // Alphas multiply down the tree: 0.5 inside 0.5 draws at 0.25. Once a group turns `blocks`
        // off, nothing below it can turn it back on.
        n.alpha *= clamp01(g->alpha);
        if (!g->blocksRaycasts) n.blocks = false;
    }
    if (n.hasRect)
        if (RectMask* m = parts.mask; m && m->enabled()) {
            Rect b = bounds(n.res);
            n.clip = n.clipped ? intersect(n.clip, b) : b;
            n.clipped = true;
        }
    if (n.hasRect)
        for (uint32_t i = 0; i < parts.graphicCount; ++i)
            if (Graphic* g = m_graphics[parts.firstGraphic + i]; g->isActiveAndEnabled() && !g->destroyed())
                v(*g, n);
    const auto& children = o.transform().children();
    for (size_t i = 0; i < children.size(); ++i)
        visit(children[i]->object(), n, v);
}

void UiSystem::layoutNow() {
    // The visitor does nothing because the walk itself applies the layout groups.
    walk([](Graphic&, const Node&) {});
}

Graphic* UiSystem::raycast(Vec2 p) {
    // The walk lays the tree out and lists what could catch the pointer; when
    // that list and the point are what the last hit test saw, its answer stands.
    m_targets.clear();
    walk([&](Graphic& g, const Node& n) {
        if (!g.raycastTarget || !n.blocks) return;
        // Listed in drawing order, which the backward search below depends on.
        m_targets.push_back({&g, n.res.matrix, n.res.rect, n.clip, n.clipped});
    });
    if (m_hitValid && p == m_hitPoint && m_targets == m_hitTargets) return m_hit;
    // The last drawn catches it.
    m_hit = nullptr;
    for (size_t i = m_targets.size(); i-- > 0;) {
        const Target& t = m_targets[i];
        // The clip is in screen space, so it is compared with the raw point, whereas hitTest gets
        // the point mapped back into the graphic's own space.
        if (t.clipped && !t.clip.contains(p)) continue;
        if (t.graphic->hitTest(t.matrix.inverse().apply(p), t.rect)) {
            m_hit = t.graphic;
            break;
        }
    }
    m_hitPoint = p;
    // Swapping keeps both buffers' storage for the next hit test.
    m_hitTargets.swap(m_targets);
    m_hitValid = true;
    return m_hit;
}

void UiSystem::lateFrame() {
    m_out->clear();
    DrawContext ctx;
    ctx.list = m_out;
    walk([&](Graphic& g, const Node& n) {
        ctx.placement = n.res;
        ctx.clip = n.clip;
        ctx.clipped = n.clipped;
        ctx.alpha = n.alpha;
        ctx.canvasScale = n.scale;
        callHook(m_engine, &g, "draw", [&] { g.draw(ctx); });
    });
    // Hand the quads to the renderer's overlay (cleared by the renderer each frame).
    if (m_out == &m_ownList) {
        DrawList2D& overlay = Renderer::of(m_engine).overlay();
        for (const Quad2D& q : m_ownList.quads())
            overlay.add(q);
    }
}

// ---------------------------------------------------------------- routing
SceneObject* UiSystem::handlerFor(SceneObject* start, PointerHook hook) {
    for (SceneObject* o = start; o; o = o->parent()) {
        if (!o->activeInHierarchy() || o->destroyed()) continue;
        for (auto& c : o->components())
            if (!c->destroyed() && handles(c.get(), hook)) return o;
    }
    return nullptr;
}

void UiSystem::send(SceneObject& o, PointerHook hook, const PointerEvent& e) {
    const auto& comps = o.components();
    // Indexed, with the size and each component's state read afresh, because a hook may add
    // components or disable one that comes later.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->isActiveAndEnabled() || c->destroyed()) continue;
        callHook(m_engine, c, hookName(hook), [&] {
            switch (hook) {
            case PointerHook::Down:
                c->onPointerDown(e);
                break;
            case PointerHook::Up:
                c->onPointerUp(e);
                break;
            case PointerHook::Enter:
                c->onPointerEnter(e);
                break;
            case PointerHook::Exit:
                c->onPointerExit(e);
                break;
            case PointerHook::Click:
                c->onPointerClick(e);
                break;
            case PointerHook::Drag:
                c->onDrag(e);
                break;
            case PointerHook::Scroll:
                c->onScroll(e);
                break;
            }
        });
    }
}

namespace {
// The counterpart of send for the DragHandler phases, which are not PointerHooks.
template <class F> void eachDragHandler(SceneObject& o, Engine& engine, const char* hook, F&& f) {
    const auto& comps = o.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->isActiveAndEnabled() || c->destroyed()) continue;
        if (auto* d = dynamic_cast<DragHandler*>(c)) callHook(engine, c, hook, [&] { f(*d); });
    }
}
} // namespace

// Compares the old hover chain with the new one. Moving from button A to button B in the same
// panel sends Exit to A and Enter to B, and nothing to the panel. A null hit empties the chain, so
// everything still alive gets Exit.
void UiSystem::updateHover(SceneObject* hit, const PointerEvent& e) {
    m_chain.clear();
    for (SceneObject* o = hit; o; o = o->parent())
        m_chain.push_back(o);
    auto inChain = [&](SceneObject* o) {
        return std::find(m_chain.begin(), m_chain.end(), o) != m_chain.end();
    };
    // Exits first (innermost first), for objects no longer under the pointer.
    for (auto& r : m_hover)
        if (SceneObject* o = r.get(); o && !inChain(o)) send(*o, PointerHook::Exit, e);
    // Enters, outermost first, for objects newly under it.
    for (size_t i = m_chain.size(); i-- > 0;) {
        SceneObject* o = m_chain[i];
        bool was = false;
        for (auto& r : m_hover)
            if (r.get() == o) was = true;
        if (!was) send(*o, PointerHook::Enter, e);
    }
    m_hover.clear();
    for (SceneObject* o : m_chain)
        m_hover.emplace_back(o);
}

// Hit-tests at most once per frame, and beginFrame normally fills in the answer first. A press
// that began on UI still counts after the pointer slides off it.
bool UiSystem::pointerOverUi() {
    int64_t frame = m_engine.time().frameCount();
    if (m_overUiFrame != frame) {
        m_overUiFrame = frame;
        m_overUi = raycast(m_engine.input().pointerPosition()) != nullptr;
    }
    return m_overUi || (m_pressActive && m_pressOverUi);
}

void UiSystem::beginFrame() {
    Input& in = m_engine.input();
    const Vec2 pos = in.pointerPosition();
    Graphic* top = raycast(pos);
    SceneObject* hit = top ? &top->object() : nullptr;
    m_overUi = hit != nullptr;
    m_overUiFrame = m_engine.time().frameCount();

    PointerEvent e;
    e.position = pos;
    e.delta = pos - m_lastPosition;
    e.pressPosition = m_pressActive ? m_pressPosition : pos;
    m_lastPosition = pos;

    updateHover(hit, e);

    if (in.pointerDown()) {
        m_pressActive = true;
        m_pressOverUi = hit != nullptr;
        m_dragging = false;
        m_eligibleForClick = true;
        m_pressPosition = pos;
        e.pressPosition = pos;
        // Clears the jump from the last position, which for a new touch may be far away, so it is
        // not taken for drag movement.
        e.delta = {};
        SceneObject* down = handlerFor(hit, PointerHook::Down);
        m_press = down ? down : handlerFor(hit, PointerHook::Click);
        m_drag = handlerFor(hit, PointerHook::Drag);
        if (down) send(*down, PointerHook::Down, e);
        // Read back through the Ref because the Down hook just sent may have destroyed the drag
        // target.
        if (SceneObject* d = m_drag.get())
            eachDragHandler(*d, m_engine, "onInitializeDrag", [&](DragHandler& h) { h.onInitializeDrag(e); });
    }

    // A pointer that is no longer held also ends the press, so a missed up event cannot leave it
    // stuck. Press and release may both be handled in one call.
    const bool released = m_pressActive && (in.pointerUp() || !in.pointerHeld());
    if (m_pressActive) {
        if (SceneObject* d = m_drag.get()) {
            // A release jumping far from the press is a tap, not the start of a drag.
            if (!m_dragging && !released && Vec2::distance(pos, m_pressPosition) >= dragThreshold) {
                // With the threshold at 10, a press at (100, 100) becomes a drag at (106, 108), a
                // distance of exactly 10. onDrag follows onBeginDrag in the same frame if the
                // pointer moved.
                m_dragging = true;
                eachDragHandler(*d, m_engine, "onBeginDrag", [&](DragHandler& h) { h.onBeginDrag(e); });
                // When one object is both press and drag target, it keeps the press and can still
                // be clicked after dragging.
                if (SceneObject* p = m_press.get(); p != d) {
                    if (p) send(*p, PointerHook::Up, e);
                    m_press.reset();
                    m_eligibleForClick = false;
                }
            }
            if (m_dragging && e.delta.sqrLength() > 0)
                if (SceneObject* d2 = m_drag.get()) send(*d2, PointerHook::Drag, e);
        }
    }

    if (released) {
        SceneObject* p = m_press.get();
        if (p) send(*p, PointerHook::Up, e);
        SceneObject* clickHere = handlerFor(hit, PointerHook::Click);
        // Click needs the press target itself to be the nearest click handler under the release
        // point. An object that handles Down but not Click therefore takes the press, and a click
        // handler above it gets no click.
        if (p && m_eligibleForClick && clickHere == p && !p->destroyed()) send(*p, PointerHook::Click, e);
        if (m_dragging)
            if (SceneObject* d = m_drag.get())
                eachDragHandler(*d, m_engine, "onEndDrag", [&](DragHandler& h) { h.onEndDrag(e); });
        m_press.reset();
        m_drag.reset();
        m_pressActive = m_dragging = false;
    }

    if (float s = in.scrollDelta(); s != 0)
        if (SceneObject* target = handlerFor(hit, PointerHook::Scroll)) {
            PointerEvent se = e;
            se.scrollDelta = {0, s};
            send(*target, PointerHook::Scroll, se);
        }
}

// ---------------------------------------------------------------- press by name
SceneObject* UiSystem::findPressable(std::string_view name) {
    SceneObject* first = nullptr;
    for (Scene* s : {&m_engine.scenes().active(), &m_engine.scenes().persistent()}) {
        for (auto& o : s->objects()) {
            if (o->name() != name || !o->activeInHierarchy() || o->destroyed()) continue;
            auto* rt = o->get<RectTransform>();
            Canvas* c = rt ? rt->canvas() : nullptr;
            if (!c || !c->isActiveAndEnabled()) continue;
            Graphic* top = raycast(rt->screenCenter());
            if (top && (&top->object() == o.get() || top->object().transform().isChildOf(o->transform())))
                return o.get();
            if (!first) first = o.get();
        }
    }
    return first;
}

bool UiSystem::press(std::string_view name) {
    SceneObject* target = findPressable(name);
    if (!target) {
        m_engine.log().warn("press '", name, "': no active UI element of that name");
        return false;
    }
    Vec2 c = target->get<RectTransform>()->screenCenter();
    Graphic* top = raycast(c);
    SceneObject* hit = top ? &top->object() : nullptr;
    PointerEvent e;
    e.position = e.pressPosition = c;
    // Hooks go to whatever is on top, as with a real pointer, even if that is not the target; the
    // return value tells the two apart. Hover, drag and the stored press state are not touched.
    if (hit) {
        SceneObject* down = handlerFor(hit, PointerHook::Down);
        SceneObject* click = handlerFor(hit, PointerHook::Click);
        SceneObject* p = down ? down : click;
        if (down) send(*down, PointerHook::Down, e);
        if (p) send(*p, PointerHook::Up, e);
        if (p && p == click && !p->destroyed()) send(*p, PointerHook::Click, e);
    }
    bool reached = hit && (hit == target || hit->transform().isChildOf(target->transform()));
    if (!reached)
        m_engine.log().warn("press '", name,
                            "': ", hit ? "covered by '" + hit->name() + "'" : "not a raycast target");
    return reached;
}

} // namespace fb::ui
