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
    if (h == PointerHook::Drag && dynamic_cast<const DragHandler*>(c)) return true;
    return c->handlesPointer(h);
}

const char* hookName(PointerHook h) {
    static const char* names[] = {"onPointerDown",  "onPointerUp", "onPointerEnter", "onPointerExit",
                                  "onPointerClick", "onDrag",      "onScroll"};
    return names[int(h)];
}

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
    return Rect::minMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

} // namespace

// ---------------------------------------------------------------- set-up
UiSystem::UiSystem(Engine& engine) : m_engine(engine) {
    m_canvases.reserve(16);
    m_hover.reserve(32);
    m_chain.reserve(32);
}

UiSystem& UiSystem::of(Engine& engine) { return engine.systemOrAdd<UiSystem>(); }

void UiSystem::sceneUnloading(Scene&) {
    m_press.reset();
    m_drag.reset();
    m_hover.clear();
    m_pressActive = m_dragging = false;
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

void UiSystem::gatherCanvases() {
    m_canvases.clear();
    m_engine.scenes().findComponents<Canvas>(m_canvases);
    size_t n = 0;
    for (Canvas* c : m_canvases)
        if (c->isActiveAndEnabled() && c->isRoot()) m_canvases[n++] = c;
    m_canvases.resize(n);
    // Insertion sort: stable, and no allocation.
    for (size_t i = 1; i < n; ++i)
        for (size_t j = i; j > 0 && m_canvases[j - 1]->sortingOrder > m_canvases[j]->sortingOrder; --j)
            std::swap(m_canvases[j - 1], m_canvases[j]);
}

template <class V> void UiSystem::walk(V&& v) {
    gatherCanvases();
    for (Canvas* c : m_canvases) {
        Node root;
        root.scale = c->scaleFactor();
        visit(c->object(), root, v);
    }
}

template <class V> void UiSystem::visit(SceneObject& o, const Node& parent, V& v) {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    Node n = parent;
    RectTransform* rt = o.get<RectTransform>();
    const Canvas* canvas = o.get<Canvas>();
    if (canvas && canvas->isRoot()) {
        Vec2 size = canvas->size();
        n.res = {Rect(0, 0, size.x, size.y), Affine2::scale(n.scale)};
        n.hasRect = true;
    } else if (rt) {
        n.res = n.hasRect ? rt->resolveIn(parent.res) : rt->resolve();
        n.hasRect = true;
    }
    if (rt) {
        if (auto* g = o.get<LayoutGroup>(); g && g->isActiveAndEnabled())
            if (g->apply(*rt, n.res.rect) && !(canvas && canvas->isRoot()))
                n.res = parent.hasRect ? rt->resolveIn(parent.res) : rt->resolve();
    }
    if (auto* g = o.get<CanvasGroup>(); g && g->enabled()) {
        n.alpha *= clamp01(g->alpha);
        if (!g->blocksRaycasts) n.blocks = false;
    }
    if (n.hasRect)
        if (auto* m = o.get<RectMask>(); m && m->enabled()) {
            Rect b = bounds(n.res);
            n.clip = n.clipped ? intersect(n.clip, b) : b;
            n.clipped = true;
        }
    if (n.hasRect) {
        const auto& comps = o.components();
        for (size_t i = 0; i < comps.size(); ++i)
            if (auto* g = dynamic_cast<Graphic*>(comps[i].get());
                g && g->isActiveAndEnabled() && !g->destroyed())
                v(*g, n);
    }
    const auto& children = o.transform().children();
    for (size_t i = 0; i < children.size(); ++i)
        visit(children[i]->object(), n, v);
}

void UiSystem::layoutNow() {
    walk([](Graphic&, const Node&) {});
}

Graphic* UiSystem::raycast(Vec2 p) {
    Graphic* top = nullptr;
    walk([&](Graphic& g, const Node& n) {
        if (!g.raycastTarget || !n.blocks) return;
        if (n.clipped && !n.clip.contains(p)) return;
        if (g.hitTest(n.res.matrix.inverse().apply(p), n.res.rect)) top = &g;
    });
    return top;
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
template <class F> void eachDragHandler(SceneObject& o, Engine& engine, const char* hook, F&& f) {
    const auto& comps = o.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->isActiveAndEnabled() || c->destroyed()) continue;
        if (auto* d = dynamic_cast<DragHandler*>(c)) callHook(engine, c, hook, [&] { f(*d); });
    }
}
} // namespace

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
        e.delta = {};
        SceneObject* down = handlerFor(hit, PointerHook::Down);
        m_press = down ? down : handlerFor(hit, PointerHook::Click);
        m_drag = handlerFor(hit, PointerHook::Drag);
        if (down) send(*down, PointerHook::Down, e);
        if (SceneObject* d = m_drag.get())
            eachDragHandler(*d, m_engine, "onInitializeDrag", [&](DragHandler& h) { h.onInitializeDrag(e); });
    }

    const bool released = m_pressActive && (in.pointerUp() || !in.pointerHeld());
    if (m_pressActive) {
        if (SceneObject* d = m_drag.get()) {
            // A release jumping far from the press is a tap, not the start of a drag.
            if (!m_dragging && !released && Vec2::distance(pos, m_pressPosition) >= dragThreshold) {
                m_dragging = true;
                eachDragHandler(*d, m_engine, "onBeginDrag", [&](DragHandler& h) { h.onBeginDrag(e); });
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
