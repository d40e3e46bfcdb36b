/*
 * Fills the given scene in one pass: the camera and the sun are set up directly, then a local
 * helper turns a mesh, a colour and a pose into an object with its own material.
 */
#include "samples/render_demo.h"

#include "engine/content/mesh_makers.h"
#include "engine/core/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

namespace fb {

void buildRenderDemo(Scene& scene) {
    auto& camObj = scene.createObject("Main Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setPosition({0, 4.2f, -8.5f});
    camObj.transform().lookAt({0, 0.6f, 0});
    auto& cam = camObj.add<Camera>();
    cam.clearColor = Color::hex(0x9fd3f0);
    cam.fieldOfView = 50;

    auto& sun = scene.createObject("Sun");
    sun.transform().setEulerAngles({48, -35, 0});
    auto& light = sun.add<Light>();
    light.color = Color::hex(0xfff4e0);
    light.intensity = 0.9f;
    light.shadows = LightShadows::Soft;

    // The material is made inside the helper, so changing one object's colour or gloss later
    // leaves the others alone. Rotation and gloss may be left out.
    auto add = [&](const char* name, MeshPtr mesh, Color c, Vec3 pos, Vec3 euler = {}, float gloss = 0.35f) {
        auto& o = scene.createObject(name);
        o.transform().setPosition(pos);
        o.transform().setEulerAngles(euler);
        auto& r = o.add<MeshRenderer>();
        r.mesh = std::move(mesh);
        auto m = Material::make("lit", c);
        m->name = name;
        m->setFloat("_Glossiness", gloss);
        r.setSharedMaterial(m);
    };
    // The floor lies at y 0 and heights are half the shape's size, so each rests on it: the 1.3
    // cube sits at 0.65, the sphere of radius 0.8 at 0.8.
    add("Floor", content::plane(60, 60), Color::hex(0xd8cdbb), {0, 0, 0}, {}, 0.05f);
    add("Red Cube", content::cube(1.3f), Color::hex(0xe84a5f), {-2.2f, 0.65f, 0.4f}, {0, 25, 0});
    add("Blue Sphere", content::sphere(0.8f, 32, 20), Color::hex(0x3f88c5), {0, 0.8f, 0.9f}, {}, 0.7f);
    add("Yellow Cylinder", content::cylinder(0.55f, 1.6f, 32), Color::hex(0xffc145), {2.2f, 0.8f, 0.2f});
    add("Green Cube", content::cube(0.7f), Color::hex(0x2ec4b6), {1.0f, 0.35f, -1.6f}, {0, -15, 0});
    add("Pink Sphere", content::sphere(0.45f, 24, 16), Color::hex(0xff8fab), {-0.9f, 0.45f, -1.8f}, {}, 0.6f);
}

} // namespace fb
