// What the 2D tilt toys share: a flat stage seen through an orthographic
// camera, the synthesised knocks of wood, bamboo and metal, the little bump
// a piece gives when something hits it, the pull of a tilted device on loose
// pieces, and a finger that drags 2D bodies about.
//
//     kit::Stage stage = tilt::flatStage(scene, Color::hex(0x2E7D6B), 12);
//     src.clip = tilt::knockClip(engine, tilt::Knock::Wood, 3);
//     piece.add<tilt::Bump>().visual = &mesh;   // squashes on every knock
//     scene.createObject("Drag").add<tilt::Drag2D>();
//
// Contracts
//  - The flat stage's camera looks along +z from (0, 0, -20): world x is
//    the screen's right, y its up, and `halfHeight` world units reach from
//    the centre to the top edge in either orientation.
//  - Knock clips are made once per engine (kind and seed) and shared; they
//    start and end at zero and peak at 0.7.
//  - `tiltDown` is the direction loose pieces fall: the device's own down
//    (x, y) as if it were held upright, where the part of gravity through a
//    device lying flat counts as straight down the screen. Upright or flat
//    and level: screen down; tilted: leaning as far as it is tilted (the
//    desktop's arrow keys lean it by 30 degrees).
//  - TiltPull pulls each of its bodies with `strength` (world units per
//    second squared) along tiltDown every physics step; give those bodies
//    a gravityScale of 0.
//  - TurnReload reloads its scene when the screen turns between landscape
//    and portrait, so a layout made for one is made again for the other
//    (within one orientation the trays' walls just follow the screen).
//  - Drag2D: a press on a dynamic 2D body (not over the user interface)
//    takes hold of it where the finger landed; until the finger lifts, each
//    physics step pulls that point towards the finger with a critically
//    damped spring. No allocation.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/physics/physics2d.h"
#include "toys/kit/stage.h"

#include <cstdint>
#include <vector>

namespace fb::tilt {

kit::Stage flatStage(Scene& scene, Color clear, float halfHeight);
/// Width and height, in world units, of what the main camera shows.
Vec2 viewSize(Engine& engine);

enum class Knock {
    Bamboo, ///< a hollow cane: low and round with a short ring
    Wood,   ///< a small hardwood cube: dry and bright
    Magnet, ///< a steel ball snapping onto a magnet: a sharp metallic tick
    Frame,  ///< the ball against the box's wooden frame: a soft low tap
};
ClipPtr knockClip(Engine& engine, Knock kind, uint32_t seed = 1);
/// How loud a knock of this contact sounds: soft for a touch, full for a hard hit.
float knockVolume(const Contact2D& contact);
/// Plays `clip` once on `source` as loud as `contact` knocks (nothing when either is empty).
void playKnock(const Ref<AudioSource>& source, const ClipPtr& clip, const Contact2D& contact);

/// A soft round shadow `size` across under `parent`, at local `at` (put it
/// just in front of the floor, a little down and right of the piece).
SceneObject& addShadow(Scene& scene, SceneObject& parent, float size, Vec3 at);

/// A short line of help at the top centre of the stage's canvas.
void addHint(const kit::Stage& stage, const char* text, Color color = Color(1, 1, 1, 0.9f));

/// Squashes `visual` (its own object when empty) for a moment on every 2D
/// contact begin, and flashes `glow` when set.
class Bump : public Component {
  public:
    static constexpr float kTime = 0.22f;
    Ref<SceneObject> visual;
    Ref<SceneObject> glow;
    float amount = 0.16f;

    void onStart() override;
    void onFrame() override;
    void onContactBegin2D(const Contact2D&) override { kick(); }
    void kick() { m_age = 0; }
    bool bumping() const { return m_age < kTime; }

  private:
    float m_age = kTime;
    Vec3 m_rest{1, 1, 1};
    Vec3 m_glowRest{1, 1, 1};
};

Vec2 tiltDown(Vec3 acceleration);

class TiltPull : public Component {
  public:
    float strength = 9.81f;
    std::vector<Ref<RigidBody2D>> bodies;
    void onPhysicsStep() override;
};

class TurnReload : public Component {
  public:
    void onStart() override;
    void onFrame() override;

  private:
    bool m_portrait = false;
};

class Drag2D : public Component {
  public:
    float stiffness = 40; ///< per second squared (higher rings on long pieces held at an end)
    float maxSpeed = 40;  ///< world units per second, at the finger's point

    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;
    RigidBody2D* held() const { return m_body.get(); }

  private:
    Vec2 finger() const;
    Ref<RigidBody2D> m_body;
    Vec2 m_local; // the held point in the body's frame
};

} // namespace fb::tilt
