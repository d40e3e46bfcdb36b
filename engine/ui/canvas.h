// Canvas: the root of a user-interface tree, drawn over the 3D scene.
//
//     auto& root = scene.createObject("Canvas");
//     auto& canvas = root.add<ui::Canvas>();
//     auto& scaler = root.add<ui::CanvasScaler>();
//     scaler.referenceResolution = {1280, 720};
//     scaler.matchWidthOrHeight = 0.5f;
//
// Contracts
//  - Screen-space overlay: a root canvas covers the whole screen. Its
//    rectangle is (screen size / scale factor) canvas units, origin at the
//    bottom left. Canvases draw by `sortingOrder` (lower first; ties in scene
//    order), each one in hierarchy order: parents before children, siblings
//    in order. A canvas below another canvas is part of its parent's tree.
//  - CanvasScaler on the canvas object picks the scale factor:
//    ConstantPixelSize uses `scaleFactor`; ScaleWithScreenSize scales by the
//    screen size against `referenceResolution`, blending (logarithmically)
//    between matching the width (0) and the height (1).
//  - CanvasGroup fades (`alpha`) and locks (`interactable`, `blocksRaycasts`)
//    its object and every descendant; nested groups multiply.
//  - RectMask clips the drawing and the pointer hits of its descendants to its
//    own rectangle (the scroll view's viewport carries one).
#pragma once

#include "engine/core/component.h"

namespace fb::ui {

class Canvas : public Component {
  public:
    int sortingOrder = 0;

    /// Canvas units to pixels.
    float scaleFactor() const;
    /// Size of the canvas in canvas units.
    Vec2 size() const;
    /// True when no ancestor carries a canvas.
    bool isRoot() const;

    void onEnable() override;
    void onDisable() override;
};

class CanvasScaler : public Component {
  public:
    enum class Mode { ConstantPixelSize, ScaleWithScreenSize };
    Mode mode = Mode::ScaleWithScreenSize;
    float scaleFactor = 1;               // ConstantPixelSize
    Vec2 referenceResolution{1280, 720}; // ScaleWithScreenSize
    float matchWidthOrHeight = 0.5f;     // 0 width, 1 height

    float computeScale(int screenWidth, int screenHeight) const;
};

class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    CanvasGroup() { ++s_count; }
    ~CanvasGroup() override { --s_count; }
    /// How many exist in the process: with none, nothing needs looking up.
    static int count() { return s_count; }

  private:
    static inline int s_count = 0;
};

class RectMask : public Component {};

/// Whether every CanvasGroup above (and on) `o` lets it be used.
bool groupsInteractable(const SceneObject& o);

} // namespace fb::ui
