#include "toys/throw/throw_look.h"

#include "app/look.h"
#include "engine/audio/audio_source.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"

namespace fb::throwing {

kit::Stage makeRoom(Scene& scene, const Room& room) {
    kit::StageOptions options;
    options.clear = room.sky;
    options.cameraPosition = room.camera;
    options.cameraAngles = room.cameraAngles;
    options.fieldOfView = room.fieldOfView;
    options.keyAngles = {50, -32, 0};
    kit::Stage stage = kit::makeStage(scene, options);
    Engine& engine = scene.engine();
    auto& floor = kit::addPart(scene, nullptr, "Floor", content::box(room.floorSize),
                               content::litMaterial(engine, room.floor, 0.2f), room.floorCentre);
    floor.setTag("floor");
    floor.add<BoxCollider>().size = room.floorSize;
    auto& wall = kit::addPart(scene, nullptr, "Wall", content::box(room.wallSize),
                              content::litMaterial(engine, room.wall, 0.1f), room.wallAt);
    wall.add<BoxCollider>().size = room.wallSize;
    return stage;
}

AudioSource& addSource(Scene& scene, const char* name, ClipPtr clip, float volume) {
    auto& s = scene.createObject(name).add<AudioSource>();
    s.clip = std::move(clip);
    s.playOnAwake = false;
    s.volume = volume;
    return s;
}

ui::Button& bottomButton(SceneObject& canvas, const char* name, const char* text) {
    auto& b = app::look::button(canvas, name, text, app::look::kOrange, 52);
    auto& rt = *b.object().get<ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.5f, 0};
    rt.sizeDelta = {320, 120};
    rt.anchoredPosition = {0, 140};
    return b;
}

ui::Text& hint(SceneObject& canvas, const char* text, float y) {
    auto& t = app::look::label(canvas, "Hint", text, 40, Color(0.1f, 0.2f, 0.35f, 0.85f));
    auto& rt = *t.object().get<ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.5f, y < 0 ? 1.0f : 0.0f};
    rt.sizeDelta = {1000, 80};
    rt.anchoredPosition = {0, y};
    return t;
}

} // namespace fb::throwing
