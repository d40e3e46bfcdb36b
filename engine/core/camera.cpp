/*
 * Keeps one list of enabled cameras and converts points between world, viewport and screen.
 * `onEnable` adds a camera to the list and `onDisable` takes it out, so `main`, `allCameras` and
 * `enabledCount` walk it and filter by engine and active state. The conversions build on each
 * other: `targetSize` feeds `pixelRect`, that feeds `aspect`, and the projection uses the result.
 * None of this is cached, so a change to a field or to the transform shows at the next call.
 */
#include "engine/core/camera.h"

#include "engine/core/engine.h"

#include <algorithm>

namespace fb {

namespace {
// Enabled cameras of every engine, in enable order. Filtered by engine on use.
std::vector<Camera*>& registry() {
    static std::vector<Camera*> r;
    return r;
}
uint64_t s_nextStamp = 1;
} // namespace

void Camera::onEnable() {
    auto& r = registry();
    // A camera already listed keeps its place but still gets a new stamp. Stamps start at 1, which
    // leaves 0 for a camera that was never enabled.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
    m_stamp = s_nextStamp++;
}

void Camera::onDisable() { std::erase(registry(), this); }
// The list holds raw pointers, so the camera must be out of it before it dies; erasing one that
// `onDisable` already removed does nothing.
void Camera::onDestroy() { std::erase(registry(), this); }

Camera* Camera::main(Engine& engine) {
    Camera* first = nullptr;
    for (Camera* c : registry()) {
        if (&c->engine() != &engine || !c->isActiveAndEnabled()) continue;
        if (c->object().compareTag(kMainCameraTag)) return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::allCameras(Engine& engine, std::vector<Camera*>& out) {
    for (Camera* c : registry())
        if (&c->engine() == &engine && c->isActiveAndEnabled()) out.push_back(c);
}

int Camera::enabledCount(Engine& engine) {
    int n = 0;
    for (Camera* c : registry())
        n += &c->engine() == &engine && c->isActiveAndEnabled();
    return n;
}

// ---------------------------------------------------------------- sizes
Vec2 Camera::targetSize() const {
    if (targetTexture && targetTexture->width() > 0 && targetTexture->height() > 0)
        return {float(targetTexture->width()), float(targetTexture->height())};
    const Screen& s = engine().screen();
    return {float(std::max(1, s.width)), float(std::max(1, s.height))};
}

Rect Camera::pixelRect() const {
    Vec2 size = targetSize();
    // The edges are clamped, not the size, so a rect partly off the target loses just that part: x
    // = -0.5 with width 1 gives 0 to 0.5, half the target.
    float x0 = clamp01(rect.x), y0 = clamp01(rect.y);
    float x1 = clamp01(rect.x + rect.width), y1 = clamp01(rect.y + rect.height);
    return {x0 * size.x, y0 * size.y, std::max(0.0f, x1 - x0) * size.x, std::max(0.0f, y1 - y0) * size.y};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Rect Camera::letterbox(float contentAspect, float targetAspect) {
    if (contentAspect <= 0 || targetAspect <= 0) return {0, 0, 1, 1};
    if (targetAspect > contentAspect) {
        float w = contentAspect / targetAspect; // bars left and right
        return {(1 - w) * 0.5f, 0, w, 1};
    }
    // For 16:9 content on a 4:3 target, h = 1.333 / 1.778 = 0.75, which leaves bars of 0.125 above
    // and below.
    float h = targetAspect / contentAspect; // bars top and bottom
    return {0, (1 - h) * 0.5f, 1, h};
}

// ---------------------------------------------------------------- matrices
Mat4 Camera::projectionMatrix() const {
    float a = aspect();
    float n = std::max(nearClip, 1e-4f), f = std::max(farClip, n + 1e-3f);
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * a;
        return Mat4::orthographic(-w, w, -h, h, n, f);
    }
    return Mat4::perspective(clamp(fieldOfView, 0.01f, 179.0f), a, n, f);
}

Mat4 Camera::worldToCameraMatrix() const {
    return Mat4::view(transform().position(), transform().rotation());
}

Mat4 Camera::cameraToWorldMatrix() const {
    // Scale is left at one so that a scaled object doesn't distort what its camera sees.
    return Mat4::trs(transform().position(), transform().rotation(), Vec3::one());
}

// ---------------------------------------------------------------- conversions
Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    Vec3 view = worldToCameraMatrix().multiplyPoint3x4(world);
    Vec4 clip = projectionMatrix() * Vec4(view, 1.0f);
    // In perspective, w reaches zero for a point level with the camera, and the floor keeps the
    // division finite. The returned z is the view depth, not the clip depth, because
    // `viewportToWorldPoint` needs it to undo this.
    float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::viewportToWorldPoint(Vec3 vp) const {
    // Unproject the viewport point on the near and far planes, then pick the
    // point on that line at view depth `vp.z`.
    Mat4 inv = projectionMatrix().inverse();
    float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1;
    Vec3 a = inv.multiplyPoint({nx, ny, -1});
    Vec3 b = inv.multiplyPoint({nx, ny, 1});
    float dz = b.z - a.z;
    // With a.z = 1 and b.z = 101, a depth of 51 gives t = 0.5; depths outside the clip planes
    // extend the same line.
    float t = std::fabs(dz) < 1e-12f ? 0.0f : (vp.z - a.z) / dz;
    Vec3 view = a + (b - a) * t;
    return cameraToWorldMatrix().multiplyPoint3x4(view);
}

Vec3 Camera::screenToViewportPoint(Vec3 s) const {
    Rect r = pixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(Vec2 vp) const {
    Mat4 inv = projectionMatrix().inverse();
    Mat4 toWorld = cameraToWorldMatrix();
    float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1;
    // The ray starts on the near plane, not at the camera's position, which serves perspective and
    // orthographic views alike.
    Vec3 a = toWorld.multiplyPoint3x4(inv.multiplyPoint({nx, ny, -1}));
    Vec3 b = toWorld.multiplyPoint3x4(inv.multiplyPoint({nx, ny, 1}));
    Vec3 d = (b - a).normalized();
    if (d.sqrLength() == 0) d = transform().forward();
    return {a, d};
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    Vec3 vp = screenToViewportPoint(Vec3(screen, 0));
    return viewportPointToRay(vp.xy());
}

} // namespace fb
