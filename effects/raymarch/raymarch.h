// RayMarch and Fractal: two toys drawn entirely by compute kernels.
//
// RayMarch: soft shapes on a floor (a jelly ball, a cube hollowed by a
// sphere, a rounded gem, a donut) that the player drags across the floor;
// where two meet they melt into one with a blob sound, and "Morph" turns the
// last one touched into the next primitive. Fractal: a glowing bulb-shaped
// fractal whose exponent keeps growing, so it slowly sprouts new spikes; a
// drag turns it, a tap gives it a spin with a whoosh.
// Engine features: compute shaders and storage buffers, image effects on the
// camera, float render textures (where compute is missing, plain meshes
// stand in for the shapes). Controls: drag (or tap); the settings bar
// (gear, top right) switches sound and vibration and leads home.
#pragma once

#include "effects/raymarch/master.h"
#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/render/mesh_renderer.h"

#include <array>

namespace fb::raymarch {

inline constexpr const char* kRayMarchScene = "RayMarch";
inline constexpr const char* kFractalScene = "Fractal";

/// Drags the root shapes across the floor plane; a touch picks the nearest
/// shape whose bounding sphere the finger's ray crosses.
class ShapeDrag : public Component {
  public:
    static constexpr int kMaxShapes = 8;
    std::array<Ref<Shape>, kMaxShapes> draggable;
    std::array<Ref<SceneObject>, kMaxShapes> shadows; // a soft disc under each shape
    /// Meshes that show the shapes (plain, uncut) where the ray marcher cannot run.
    std::array<Ref<MeshRenderer>, kMaxShapes> standIns;
    std::array<MeshPtr, 3> standInMeshes; // sphere, cube and torus of unit size
    Ref<Master> marcher;
    Ref<AudioSource> grabSound;  // a touch picks a shape up
    Ref<AudioSource> mergeSound; // a dragged shape first touches another
    float floorY = 0;            // shapes rest on this height
    Vec2 halfArea{3.5f, 2.5f};   // how far from the centre they may go (x, z)
    int merges = 0;

    void onStart() override;
    void onFrame() override;
    void onLateFrame() override;
    /// Turns the last shape touched into the next primitive (the "Morph" button).
    void Morph();
    Shape* held() const { return m_held.get(); }

  private:
    Shape* pick(Vec2 screen) const;
    bool touchingAnother(const Shape& s) const;
    Ref<Shape> m_held, m_last;
    Vec3 m_grabOffset;
    bool m_touching = false;
};

/// Orbits the camera around the fractal: a drag turns it, a tap spins it.
class FractalSpin : public Component {
  public:
    Ref<AudioSource> spinSound;
    float distance = 3.2f;
    float yaw = 30, pitch = 20;
    float spin = 8; // degrees per second, eased back toward this after a tap
    int taps = 0;

    void onStart() override;
    void onFrame() override;

  private:
    void place();
    Vec2 m_pressAt;
    bool m_dragging = false;
    float m_spinNow = 8;
};

void buildRayMarch(Scene& scene);
void buildFractal(Scene& scene);
Image rayMarchIcon(int size);
Image fractalIcon(int size);

} // namespace fb::raymarch
