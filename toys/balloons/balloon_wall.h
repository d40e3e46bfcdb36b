// Balloon wall: one of several balloon sets is shown; the player pops the
// balloons by touching them or sweeping a finger across them. Each pop bursts
// into bits of rubber, pops with a sound and a short buzz (as the settings
// bar allows) and raises the stress meter. After sixteen pops confetti rains
// for two seconds and another set, chosen at random, comes up full. The
// buttons at the side show a chosen set at once, one pop counted in advance.
// Engine features: the kit's sweeping pick, the stress meter, sequences,
// one particle burst re-emitted wherever a balloon was.
// Controls: finger or mouse, held and dragged; the set buttons; the settings
// bar (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/task.h"
#include "toys/kit/pick.h"
#include "toys/pop/stress_meter.h"

#include <vector>

namespace fb {
class Animator;
class ParticleSystem;
} // namespace fb

namespace fb::balloons {

/// On each balloon set: shows all of its balloons when the set becomes
/// active, hides them all when it becomes inactive.
class ActiveBallons : public Component {
  public:
    std::vector<Ref<SceneObject>> Ballons;
    void onEnable() override { show(true); }
    void onDisable() override { show(false); }

  private:
    void show(bool on);
};

/// The balloon wall toy.
///  - Sixteen pops since the current set appeared (`NoOfBallons` > 15) start
///    RestartGame: the count drops to 0 at once, confetti and its sound run
///    for 2 s, then a random set other than `lastActivatedObject` is shown.
///    Pops during those 2 s count towards the next set.
///  - BalloonSelector(i) shows set i alone, refilled, with one pop counted;
///    `lastActivatedObject` stays as it was.
///  - No sets: the error "No objects assigned to objectsToActivate!" and the
///    toy stays inert.
class BalloonDestroy : public Component {
  public:
    static constexpr int kPopsPerSet = 16;
    static constexpr float kCelebration = 2.0f;
    /// Balloons popped since the current set appeared (reset when the scene starts).
    static int NoOfBallons;

    uint32_t mask = 0;
    /// The pop burst: emitted where the popped balloon was, in its colour.
    Ref<ParticleSystem> Destroy_Particle;
    int burstCount = 26;
    std::vector<Ref<SceneObject>> Balloons;
    std::vector<Ref<SceneObject>> AllBalloons;
    Ref<SceneObject> lastActivatedObject;
    Ref<AudioSource> BalloonBlastSound;
    pop::StressMeter meter;
    Ref<AudioSource> ConfettisSound;
    Ref<SceneObject> CompleteParticle;
    /// Optional: a cheer played with the confetti (enabled, then disabled).
    Ref<Animator> cheer;

    // ---- bound in the scene
    void BalloonSelector(int Select);

    Task RestartGame();
    void ActivateRandomObject();
    /// The set shown now (nullptr before the scene starts or without sets).
    SceneObject* shownSet() const;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

  private:
    void popBalloon(SceneObject& balloon);
    kit::PointerPick m_pick;
    bool m_ready = false;
};

} // namespace fb::balloons
