// Magnet Ball: a flat box the size of the screen in which a steel ball rolls
// as the device tilts and clicks against the magnets set in its floor.
//
// The box's walls follow the screen's edges (again whenever the screen turns
// or is resized). Tilting past a tenth of g pushes the ball along the tilt;
// held flat, it keeps only the momentum it has. Each magnet the ball meets
// clicks, never with the same clip twice running, and flashes; every knock
// of the ball thuds softly.
// Engine features: 2D physics (a dynamic ball, kinematic walls, static
// magnets, contact events), the accelerometer, an orthographic camera.
// Controls: tilt the device; on the desktop the arrow keys tilt it.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/physics/physics2d.h"
#include "engine/render/material.h"
#include "toys/kit/stage.h"

#include <array>
#include <vector>

namespace fb::tilt {

inline constexpr const char* kMagnetScene = "MagnetBall";
inline constexpr const char* kWallTag = "WallCollider";
inline constexpr const char* kMagnetTag = "Magnet";

/// Four kinematic walls centred on the screen's edges (raised by 1 world
/// unit), children "TopCollider", "BottomCollider", "LeftCollider" and
/// "RightCollider" of this object, tagged kWallTag; made when the scene
/// starts, only if `Use`.
class ScreenColliders : public Component {
  public:
    float colliderThickness = 5;
    bool Use = false;
    /// How the walls look (empty: unseen), and how deep they are drawn.
    MaterialPtr wallMaterial;
    float wallDepth = 2;

    void onStart() override;
    void onFrame() override;
    /// Places and sizes the walls for the main camera and the screen as they are now.
    void fit();

  private:
    std::array<Ref<SceneObject>, 4> m_walls;
    int m_width = 0, m_height = 0;
};

/// The ball: pushed by the tilt every physics step, a click on each magnet.
class GyroController : public Component {
  public:
    Ref<RigidBody2D> rb;
    float speed = 0.5f;
    float threshold = 0.1f;
    bool insideWallCollider = false;
    std::vector<ClipPtr> soundList;
    Ref<AudioSource> audioSource;
    int lastIndex = -1;

    /// The force one physics step of `dt` applies for the acceleration `a`
    /// (in g): none while both |a.x| and |a.y| are below `threshold`.
    Vec2 tiltForce(Vec3 a, float dt) const;
    /// A random index of `soundList` other than `lastIndex`, remembered. With
    /// fewer than two clips there is no other one: a logged error (once),
    /// and the one clip (or -1 when there is none).
    int nextClip();

    void onStart() override;
    void onPhysicsStep() override;
    void onContactBegin2D(const Contact2D& c) override;
    void onContactEnd2D(const Contact2D& c) override;

  private:
    int m_walls = 0; // walls touched now
    bool m_complained = false;
};

/// Marks a magnet (its object carries kMagnetTag).
class Magnet : public Component {};

/// Plays `magnetClip` once on its object's audio source at every 2D contact begin.
class MagnetSounds : public Component {
  public:
    ClipPtr magnetClip;
    void onStart() override;
    void onContactBegin2D(const Contact2D& c) override;

  private:
    Ref<AudioSource> m_source;
};

/// A screen-sized tray: the flat stage (12 world units to the top edge, 16
/// held upright), a floor at depth `floorZ` shading from `floor[0]` in the
/// middle to `floor[1]`, a hint, and wooden walls on the screen's edges.
struct Tray {
    kit::Stage stage;
    ScreenColliders* walls = nullptr;
    float half = 12; ///< world units from the centre to the top edge
    Vec2 inner;      ///< half the size of the floor inside the walls
};
Tray makeTray(Scene& scene, Color clear, const Color (&floor)[2], float floorZ, const char* hint, Color wood);

void buildMagnetBall(Scene& scene);
Image magnetIcon(int size);

} // namespace fb::tilt
