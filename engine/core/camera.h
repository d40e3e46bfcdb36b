// Camera: a component that looks along its object's +z and turns the world
// into pixels. Maths only; the renderer (engine/render) draws what it sees.
//
//   auto& cam = scene.createObject("Main Camera").add<fb::Camera>();
//   cam.object().setTag(fb::kMainCameraTag);
//   cam.fieldOfView = 50;
//   Ray r = fb::Camera::main(engine)->screenPointToRay(input.pointerPosition());
//
// Contracts
//  - Left-handed, y up; the camera looks along its transform's forward (+z).
//  - Screen points are pixels of the whole screen (engine.screen()), origin at
//    the bottom left; `z` of a screen or viewport point is the distance in
//    world units in front of the camera (along forward).
//  - Viewport points are 0..1 across this camera's `rect` (the normalised
//    viewport rectangle), so (0.5, 0.5) is the centre of what it shows.
//  - `fieldOfView` is vertical, in degrees. `orthographicSize` is half the
//    height of the view in world units.
//  - `main(engine)` is the first enabled camera tagged "MainCamera", else the
//    first enabled camera, else nullptr. Enabled means enabled and on an
//    active object.
//  - `depth` orders several cameras: lower depth draws first.
//  - Layers outside `cullingMask` are not drawn by this camera.
//  - `targetTexture` and `effects` are used by the renderer (render texture
//    output and the image-effect chain); they are empty by default.
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/texture.h"

#include <memory>
#include <vector>

namespace fb {

class ImageEffect;

/// The tag that makes a camera the main camera (`Camera::main`).
inline constexpr const char* kMainCameraTag = "MainCamera";

enum class CameraClear { Color, Depth, None };

class Camera : public Component {
  public:
    // ---- set in the scene
    bool orthographic = false;
    float fieldOfView = 60;     // vertical, degrees
    float orthographicSize = 5; // half height in world units
    float nearClip = 0.3f;
    float farClip = 1000;
    Rect rect{0, 0, 1, 1}; // normalised viewport rectangle
    Color clearColor{0.19f, 0.30f, 0.47f, 1};
    CameraClear clearFlags = CameraClear::Color;
    float depth = 0;
    uint32_t cullingMask = 0xffffffffu;
    /// Draw into this texture instead of the screen: a RenderTexture
    /// (engine/render/render_texture.h) or any Texture given a size.
    std::shared_ptr<Texture> targetTexture;
    /// Image effects applied in order after the scene is drawn.
    std::vector<std::shared_ptr<ImageEffect>> effects;

    static Camera* main(Engine& engine);
    /// Every enabled camera of `engine`, in the order they were enabled.
    static void allCameras(Engine& engine, std::vector<Camera*>& out);
    static int enabledCount(Engine& engine);

    // ---- sizes
    /// Size in pixels of the surface this camera draws to (screen or target texture).
    Vec2 targetSize() const;
    /// The viewport in pixels of the target.
    Rect pixelRect() const;
    float pixelWidth() const { return pixelRect().width; }
    float pixelHeight() const { return pixelRect().height; }
    float aspect() const;

    /// A centred viewport rectangle that keeps `contentAspect` (width / height)
    /// on a target of `targetAspect`, with bars on the remaining sides.
    static Rect letterbox(float contentAspect, float targetAspect);

    // ---- matrices
    Mat4 projectionMatrix() const;
    Mat4 worldToCameraMatrix() const;
    Mat4 cameraToWorldMatrix() const;
    /// projection * worldToCamera.
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // ---- conversions
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Vec3 worldToViewportPoint(Vec3 world) const;
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    Vec3 screenToViewportPoint(Vec3 screen) const;
    Vec3 viewportToScreenPoint(Vec3 viewport) const;
    Ray screenPointToRay(Vec2 screen) const;
    Ray screenPointToRay(Vec3 screen) const { return screenPointToRay(screen.xy()); }
    Ray viewportPointToRay(Vec2 viewport) const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Enable order stamp (renderer sorting ties).
    uint64_t enableStamp() const { return m_stamp; }

  private:
    uint64_t m_stamp = 0;
};

} // namespace fb
