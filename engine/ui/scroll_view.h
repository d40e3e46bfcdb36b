// ScrollView: a content rectangle moved inside a clipping viewport by
// dragging and the mouse wheel, with inertia and an elastic or clamped edge.
//
//     auto& sv = o.add<ui::ScrollView>();
//     sv.content = list;                  // a child of the viewport, usually with a
//     sv.viewport = view;                 // VerticalLayoutGroup with fitContent
//     sv.horizontal = false;
//     sv.verticalScrollbar = bar;
//     sv.setVerticalNormalizedPosition(1); // top
//
// Contracts
//  - The viewport (default: this element) clips the content: it gets a
//    RectMask when the scroll view starts, if it has none.
//  - Normalized positions are 0 at the bottom/left end and 1 at the top/right
//    end of the content; content that fits the viewport reads 0. Setting one
//    lays out the canvas first, so it works right after building a scene.
//  - Elastic lets the content be dragged past its ends (with resistance) and
//    springs back over `elasticity` seconds; Clamped never lets it past;
//    Unrestricted lets it go anywhere. With `inertia` a released drag keeps
//    moving and slows by `decelerationRate` per second. Wheel steps move it
//    by `scrollSensitivity` canvas units each, clamped to the ends.
//  - Linked scroll bars show the visible part (`size`) and position (`value`;
//    their value-changed events fire as the content moves) and scroll the
//    content when dragged. `onValueChanged` reports the normalized position
//    after the content moved. Motion uses real (unscaled) time.
#pragma once

#include "engine/core/event.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

namespace fb::ui {

class ScrollView : public Component, public DragHandler {
  public:
    enum class Movement { Unrestricted, Elastic, Clamped };
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    Movement movementType = Movement::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 40;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    Event<Vec2> onValueChanged;

    Vec2 normalizedPosition() const;
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setNormalizedPosition(Vec2 n);
    void setHorizontalNormalizedPosition(float v) { setAxis(0, v); }
    void setVerticalNormalizedPosition(float v) { setAxis(1, v); }
    Vec2 velocity() const { return m_velocity; }
    void stopMovement() { m_velocity = {}; }
    bool dragging() const { return m_dragging; }

    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onLateFrame() override;
    void onScroll(const PointerEvent& e) override;
    void onInitializeDrag(const PointerEvent& e) override;
    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;

  private:
    struct Bounds2 {
        Vec2 min, max;
        Vec2 size() const { return max - min; }
    };
    RectTransform* view() const;
    bool geometry(Bounds2& viewB, Bounds2& contentB) const;
    Vec2 offsetFor(Vec2 delta) const;
    void setContentPosition(Vec2 p);
    void setAxis(int axis, float v);
    void syncScrollbars();
    void linkScrollbars(bool on);

    Vec2 m_velocity;
    Vec2 m_pointerStart, m_contentStart, m_prevPosition;
    bool m_dragging = false;
    bool m_syncing = false;
    Vec2 m_lastNormalized{-1, -1};
    Ref<Scrollbar> m_linkedH, m_linkedV;
};

} // namespace fb::ui
