// The stage of a toy's scene in one call: the main camera, a key light (and
// a soft fill), the ambient light, the toy's canvas and the settings bar.
//
//     kit::StageOptions o;
//     o.clear = Color::hex(0x8FD3FF);      // override only what the toy cares about
//     kit::Stage stage = kit::makeStage(scene, o);
//     ui::Text& counter = kit::counterLabel(stage.canvas->object(), "0");
//
// Defaults: a camera 14 units above the origin looking straight down (screen
// up = world +z, 38 degree field of view), a warm key light with soft
// shadows, a cool fill, a soft violet ambient, a canvas "Canvas" in the
// shell's reference size (1080 x 1920) and the settings bar (app/settings_bar.h).
#pragma once

#include "engine/core/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <string>

namespace fb::ui {
class Canvas;
class Text;
} // namespace fb::ui
namespace fb::app {
class UIHandler;
}

namespace fb::kit {

struct StageOptions {
    Color clear = Color::hex(0x8FD3FF);
    Vec3 cameraPosition{0, 14, 0};
    Vec3 cameraAngles{90, 0, 0}; // Euler degrees: looking down
    float fieldOfView = 38;
    float nearClip = 0.3f, farClip = 200;

    Color keyColor = Color::hex(0xFFE9CF);
    float keyIntensity = 0.68f;
    Vec3 keyAngles{62, -28, 0};
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.45f;
    /// 0: no fill light.
    float fillIntensity = 0.16f;
    Color fillColor = Color::hex(0xC9D8FF);
    Vec3 fillAngles{50, 150, 0};
    Color ambient = Color::hex(0x76728E);
    float ambientGroundFactor = 0.7f;

    /// The toy's canvas (empty: none).
    std::string canvas = "Canvas";
    bool settingsBar = true;
};

struct Stage {
    Camera* camera = nullptr;
    Light* light = nullptr;
    ui::Canvas* canvas = nullptr;  // null without one
    app::UIHandler* bar = nullptr; // null without one
};

/// A camera tagged as the main camera (kMainCameraTag), named "Main Camera".
Camera& addMainCamera(Scene& scene, const StageOptions& options = {});
Stage makeStage(Scene& scene, const StageOptions& options = {});
/// A big counter (or score) on a white pill at the top centre of `canvas`
/// ("CounterPanel" holding the text "Counter").
ui::Text& counterLabel(SceneObject& canvas, const std::string& text);
/// A part of the toy: an object under `parent` (a root when null) drawing
/// `mesh` in `material`, at local `at`, turned by Euler `angles`.
SceneObject& addPart(Scene& scene, SceneObject* parent, std::string name, MeshPtr mesh, MaterialPtr material,
                     Vec3 at = {}, Vec3 angles = {});

} // namespace fb::kit
