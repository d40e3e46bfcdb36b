/*
 * Small builders that scene recipes call to put parts, sounds, a stage and a hint line into a
 * scene. Meshes go through addMesh, which places a part and then scales it; the table and plate
 * are three such parts. The stage comes first and the hint later, since the hint is hung on the
 * stage's canvas.
 */
#include "softbodies/scene_parts.h"

#include "app/look.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace fb::Softbodies {

// A square screen counts as landscape, as the comparison is strict.
bool portrait(Engine& engine) { return engine.screen().height > engine.screen().width; }

SceneObject& addMesh(Scene& scene, const std::string& name, MeshPtr mesh, MaterialPtr material, Vec3 at,
                     Vec3 scale) {
    SceneObject& o = kit::addPart(scene, nullptr, name, std::move(mesh), std::move(material), at);
    o.transform().setLocalScale(scale);
    return o;
}

void addTableAndPlate(Scene& scene, Color table, float tableRadius, float plate) {
    Engine& engine = scene.engine();
    addMesh(scene, "Table", content::cylinder(tableRadius, 0.4f, 64),
            content::litMaterial(engine, table, 0.28f), {0, -0.45f, 0});
    addMesh(scene, "Plate", content::cylinder(plate, 0.12f, 64),
            content::litMaterial(engine, Color::hex(0xFAFAFF), 0.85f), {0, -0.2f, 0});
    addMesh(scene, "PlateRim", content::torus(plate, 0.08f, 64, 12),
            content::litMaterial(engine, Color::hex(0xE8ECF5), 0.9f), {0, -0.16f, 0});
}

AudioSource& addSound(SceneObject& object, ClipPtr clip) {
    auto& s = object.add<AudioSource>();
    s.clip = std::move(clip);
    s.playOnAwake = false;
    return s;
}

kit::Stage frontStage(Scene& scene, Color clear, Vec3 camera, float pitch) {
    kit::StageOptions o;
    o.clear = clear;
    o.cameraPosition = camera;
    o.cameraAngles = {pitch, 0, 0};
    o.keyAngles = {48, -32, 0};
    o.keyIntensity = 0.8f;
    o.ambient = Color::hex(0x8A86A6);
    return kit::makeStage(scene, o);
}

// The stage must have a canvas: the pointer is followed without a test, so callers check it first,
// as buildSlime does.
ui::Text& hint(kit::Stage& stage, const std::string& text) {
    auto& t = app::look::label(stage.canvas->object(), "Hint", text, 50, app::look::kInk);
    auto& rt = *t.object().get<ui::RectTransform>();
    // With both anchors on the same point, bottom centre, the rect does not stretch with its
    // parent and sizeDelta is its whole size.
    rt.anchorMin = rt.anchorMax = {0.5f, 0};
    rt.sizeDelta = {900, 90};
    rt.anchoredPosition = {0, 90};
    return t;
}

} // namespace fb::Softbodies
