/*
 * Builds the surroundings and props that the throwing scenes share: the room, sound sources,
 * screen controls, breakable crockery and its glass. Mesh and size of a crockery piece both come
 * from one outline table, so a changed outline carries through to both. Pointer positions are
 * turned into world points through the main camera. Layer switches act on the engine's physics
 * world, which outlives a scene, so each scene that calls `ignore` has to call `restore` when it
 * unloads.
 */
#include "toys/throw/throw_look.h"

#include "app/look.h"
#include "engine/audio/audio_source.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/shapes.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"

#include <algorithm>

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
    // The collider takes the same size as the drawn box, so things land where the floor is seen.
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
    // Both anchors meet in one point, so the button keeps its fixed size whatever the canvas
    // width.
    rt.anchorMin = rt.anchorMax = {0.5f, 0};
    rt.sizeDelta = {320, 120};
    rt.anchoredPosition = {0, 140};
    return b;
}

ui::Text& hint(SceneObject& canvas, const char* text, float y) {
    auto& t = app::look::label(canvas, "Hint", text, 40, Color(0.1f, 0.2f, 0.35f, 0.85f));
    auto& rt = *t.object().get<ui::RectTransform>();
    // The sign of `y` picks the edge: -120 hangs the line from the top, while 120 raises it from
    // the bottom. Zero counts as the bottom.
    rt.anchorMin = rt.anchorMax = {0.5f, y < 0 ? 1.0f : 0.0f};
    rt.sizeDelta = {1000, 80};
    rt.anchoredPosition = {0, y};
    return t;
}

// Leaves `out` untouched when it returns false, so check the result before using the point.
bool pointerAtDepth(Engine& engine, float depth, Vec3& out) {
    Camera* cam = Camera::main(engine);
    if (!cam) return false;
    const Vec2 p = engine.input().pointerPosition();
    out = cam->screenToWorldPoint({p.x, p.y, depth});
    return true;
}

void LayerSwitches::ignore(Engine& engine, int a, int b) {
    Physics3D& physics = Physics3D::of(engine);
    // The old switch must be read before the next line overwrites it.
    m_pairs.push_back({a, b, physics.getIgnoreLayerCollision(a, b)});
    physics.ignoreLayerCollision(a, b, true);
}

void LayerSwitches::restore(Engine& engine) {
    Physics3D& physics = Physics3D::of(engine);
    // Backwards, so that a pair ignored twice ends up right. Its entries hold false, then true;
    // undoing the last first writes true and finally false, where forward order would leave the
    // pair ignored.
    for (auto it = m_pairs.rbegin(); it != m_pairs.rend(); ++it)
        physics.ignoreLayerCollision(it->a, it->b, it->was);
    // Emptied so that a second call changes nothing.
    m_pairs.clear();
}

namespace {

// Each point is a radius and a height. The outline starts on the axis at the base, climbs the
// outside and returns to the axis; the mug rises to 0.72, then drops inside to a floor at 0.12.
content::Profile crockeryProfile(Crockery kind) {
    switch (kind) {
    case Crockery::Mug:
        return {{0, 0}, {0.3f, 0}, {0.34f, 0.05f}, {0.36f, 0.7f}, {0.3f, 0.72f}, {0.3f, 0.12f}, {0, 0.12f}};
    case Crockery::Bottle:
        return {{0, 0},        {0.26f, 0},    {0.28f, 0.1f},  {0.28f, 0.6f},
                {0.2f, 0.78f}, {0.09f, 0.9f}, {0.09f, 1.12f}, {0, 1.12f}};
    case Crockery::Plate:
        return {{0, 0}, {0.3f, 0}, {0.34f, 0.03f}, {0.56f, 0.1f}, {0.6f, 0.12f}, {0.5f, 0.09f}, {0, 0.05f}};
    case Crockery::Vase:
        return {{0, 0},        {0.2f, 0},      {0.34f, 0.25f}, {0.32f, 0.55f},
                {0.16f, 0.8f}, {0.22f, 0.96f}, {0.12f, 0.9f},  {0, 0.9f}};
    case Crockery::Tumbler:
        return {{0, 0}, {0.24f, 0}, {0.3f, 0.62f}, {0.26f, 0.62f}, {0.21f, 0.08f}, {0, 0.08f}};
    case Crockery::WineGlass:
        return {{0, 0},         {0.22f, 0},     {0.04f, 0.04f}, {0.04f, 0.4f}, {0.22f, 0.55f},
                {0.28f, 0.82f}, {0.25f, 0.82f}, {0.19f, 0.58f}, {0, 0.46f}};
    }
    return {};
}

} // namespace

MeshPtr crockeryMesh(Crockery kind, float scale) {
    content::LatheOptions o;
    // The outlines begin and end at radius zero, so there is no open end to cap.
    o.capEnds = false;
    content::Profile profile = crockeryProfile(kind);
    for (Vec2& p : profile)
        p = p * scale;
    return content::lathe(profile, kind == Crockery::Plate ? 14 : 10, o);
}

// Half the height works as a centre height too, since every outline starts at y = 0. A bottle at
// scale 2 gives 1.12 * 0.5 * 2 = 1.12 and 0.28 * 2 = 0.56.
Vec2 crockerySize(Crockery kind, float scale) {
    float top = 0, wide = 0;
    for (Vec2 p : crockeryProfile(kind)) {
        top = std::max(top, p.y);
        wide = std::max(wide, p.x);
    }
    return Vec2{top * 0.5f, wide} * scale;
}

MaterialPtr glassMaterial(Color tint) {
    // The tint's own alpha is dropped in favour of 0.45.
    auto m = Material::make("transparent", Color(tint.r, tint.g, tint.b, 0.45f));
    m->setFloat("_Glossiness", 0.95f);
    m->cull = CullMode::Off;
    return m;
}

} // namespace fb::throwing
