// Leaves: thousands of leaves lie on the ground, drawn in instanced batches
// of 1023; steer the ball across them with the on-screen joystick (or the
// arrow keys) and they scatter, lift, tumble and settle again.
// Engine features: instanced drawing with per-instance colours, a per-leaf
// physics step over preallocated arrays, the joystick facility, an animator
// parameter driven by speed. Controls: the joystick at the bottom left (or
// the arrow keys); the settings bar (gear, top right) leads home.
#pragma once

#include "engine/content/pictures.h"
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "util/velocity_util.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace fb {
class Animator;
class Joystick;
class Random;
class Scene;
} // namespace fb

namespace fb::effects {

inline constexpr const char* kLeavesScene = "Leaves";
inline constexpr int kLeafBatch = 1023; // instances per draw call

/// What one leaf step needs besides the leaf itself.
struct LeafStep {
    float force = 1, upForce = 0.4f, radius = 1, speed = 0, deltaTime = 0, groundHeight = 0, friction = 0;
    Vec3 headPosition, gravity;
};

/// One leaf of the main-thread variant: moves `matrix` and `velocity` by
/// one step (gravity, damping, the head's push, tumbling above a speed of 5
/// toward a fresh random rotation from `rng` by 0.2, ground and friction).
void stepLeaf(Mat4& matrix, Vec3& velocity, const LeafStep& step, Random& rng);
/// One leaf of the job variant: as stepLeaf, but tumbling above a speed of
/// 1 toward a rotation fixed by `seed` (Euler angles from [-360, 360) taken
/// as radians) by 0.75, and drifting by (1, 1, 1) x dt before it moves.
void stepLeafJob(Mat4& matrix, Vec3& velocity, const LeafStep& step, uint32_t seed);
/// The job variant's tumbling target for a seed: the same on every call.
Quat seededRotation(uint32_t seed);
/// A uniformly random rotation.
Quat randomRotation(Random& rng);

class ParallelFor;

class GPUInstancing : public Component {
  public:
    using Batch = std::array<Mat4, kLeafBatch>;
    using Velocities = std::array<Vec3, kLeafBatch>;

    bool useJobs = false;
    int instanceCount = 10000;
    float force = 8;
    Vec3 gravity{0, -9.81f, 0};
    float upForce = 0.4f;
    float friction = 0.3f;
    float radius = 1.6f;
    float spawnHeight = 0;
    float groundHeight = 0;
    Vec2 positionRange{12, 12};
    Vec2 scaleRange{0.8f, 1.3f};
    MeshPtr mesh;
    MaterialPtr material;
    Ref<SceneObject> head;
    std::vector<std::unique_ptr<Velocities>> velocities;
    std::vector<std::unique_ptr<Batch>> matrices;
    /// One colour per leaf, made at start (the draws' per-instance colours).
    std::vector<std::unique_ptr<std::array<Color, kLeafBatch>>> colors;
    std::optional<VelocityUtil> velocityUtil;

    GPUInstancing();
    ~GPUInstancing() override;
    void onStart() override;
    void onFrame() override;
    int batchCount() const { return int(matrices.size()); }
    /// The leaves' step for this frame: on the main thread, or with
    /// `useJobs` batch after batch, each batch's leaves spread over the
    /// workers in units of 64.
    void physicsStep(float dt);

  private:
    LeafStep stepParameters(float dt) const;
    std::unique_ptr<ParallelFor> m_jobs;
};

/// Moves its object in its own space with the first on-screen joystick.
class Movement : public Component {
  public:
    Ref<Joystick> joystick;
    float speed = 4;
    void onCreate() override;
    void onFrame() override;
};

/// Turns its object toward its direction of travel.
class AutoRotation : public Component {
  public:
    std::optional<VelocityUtil> velocityUtil;
    float speed = 0.5f;
    void onStart() override;
    void onFrame() override;
};

/// Sets the "Speed" float of the first animator below it to speed / the highest speed seen.
class AutoAnimator : public Component {
  public:
    Ref<Animator> animator;
    std::optional<VelocityUtil> velocityUtil;
    float maxSpeed = 1;
    void onStart() override;
    void onFrame() override;
};

void buildLeaves(Scene& scene);
Image leavesIcon(int size);

} // namespace fb::effects
