/*
 * Assembles what a toy's scene starts from: a camera, lights, ambient settings and, on request, a
 * canvas and a settings bar. The returned Stage points to the parts a caller may want to adjust.
 * Separate helpers add a counter label to a canvas and a mesh part to an object.
 */
#include "toys/kit/stage.h"

#include "app/look.h"
#include "app/settings_bar.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"

namespace fb::kit {

Camera& addMainCamera(Scene& scene, const StageOptions& o) {
    auto& obj = scene.createObject("Main Camera");
    // The tag marks this as the main camera, the one toys look up through Camera::main.
    obj.setTag(kMainCameraTag);
    auto& cam = obj.add<Camera>();
    cam.fieldOfView = o.fieldOfView;
    cam.nearClip = o.nearClip;
    cam.farClip = o.farClip;
    cam.clearColor = o.clear;
    obj.transform().setPosition(o.cameraPosition);
    obj.transform().setEulerAngles(o.cameraAngles);
    return cam;
}

Stage makeStage(Scene& scene, const StageOptions& o) {
    Stage s;
    s.camera = &addMainCamera(scene, o);

    auto& key = scene.createObject("Key Light").add<Light>();
    key.color = o.keyColor;
    key.intensity = o.keyIntensity;
    key.shadows = o.shadows;
    key.shadowStrength = o.shadowStrength;
    key.transform().setEulerAngles(o.keyAngles);
    s.light = &key;
    // An intensity of zero or less creates no fill light at all.
    if (o.fillIntensity > 0) {
        auto& fill = scene.createObject("Fill Light").add<Light>();
        fill.color = o.fillColor;
        fill.intensity = o.fillIntensity;
        fill.transform().setEulerAngles(o.fillAngles);
    }
    // These settings belong to the engine's renderer, not to the scene, so building a stage
    // replaces the values set before it.
    RenderSettings& rs = Renderer::of(scene.engine()).settings();
    rs.ambientLight = o.ambient;
    rs.ambientGroundFactor = o.ambientGroundFactor;
    rs.fog = false;

    if (!o.canvas.empty()) s.canvas = &app::look::canvas(scene, o.canvas);
    if (o.settingsBar) s.bar = &app::addSettingsBar(scene);
    return s;
}

ui::Text& counterLabel(SceneObject& canvas, const std::string& text) {
    auto& pill = ui::createElement(canvas, "CounterPanel");
    // Anchor and pivot both sit at the top centre, so the panel hangs 36 units below the canvas's
    // upper edge at any width.
    pill.anchorMin = pill.anchorMax = {0.5f, 1};
    pill.pivot = {0.5f, 1};
    pill.sizeDelta = {360, 150};
    pill.anchoredPosition = {0, -36};
    auto& bg = pill.object().add<ui::Image>();
    bg.sprite = ui::roundedSprite(pill.engine(), 48);
    bg.type = ui::Image::Type::Sliced;
    bg.color = Color(1, 1, 1, 0.85f);
    // Keeps the panel's background from catching taps meant for what lies behind it.
    bg.raycastTarget = false;
    auto& label = ui::createElement(pill.object(), "Counter");
    label.stretch();
    auto& t = label.object().add<ui::Text>();
    t.text = text;
    t.font = "DejaVuSans-Bold";
    t.fontSize = 96;
    t.alignment = ui::Alignment::MiddleCenter;
    t.color = Color::hex(0x3A2E7A);
    return t;
}

} // namespace fb::kit

namespace fb::kit {

SceneObject& addPart(Scene& scene, SceneObject* parent, std::string name, MeshPtr mesh, MaterialPtr material,
                     Vec3 at, Vec3 angles) {
    auto& o = scene.createObject(std::move(name), parent);
    // Position and angles are relative to the parent, so a part moves and turns with it.
    o.transform().setLocalPosition(at);
    o.transform().setLocalEulerAngles(angles);
    auto& r = o.add<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.setSharedMaterial(std::move(material));
    return o;
}

} // namespace fb::kit
