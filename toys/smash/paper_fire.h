// Paper fire: paper notes are pinned to a cork board. Wherever the finger
// goes a flame follows, and every note it touches burns away from its noise
// pattern inwards with a glowing rim, crackling (the flame's sound) and
// buzzing as the settings bar allows. After seventeen notes the board starts
// over with fresh ones.
// Engine features: the kit's sweeping pick, the renderer's dissolve shader
// on each note's own material copy, a looping flame in world space, a scene
// reload.
// Controls: finger or mouse, held and dragged; the settings bar (gear, top
// right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "engine/render/material.h"
#include "toys/kit/pick.h"

namespace fb {
class ParticleSystem;
}

namespace fb::smash {

inline constexpr const char* kPaperFireScene = "PaperFire";
inline constexpr int kPaperLayer = 13;

/// On every paper piece: burns it away through the dissolve shader's clip
/// value (`_Dissolve`, 0 whole .. 1 gone) in steps of 0.1 every kStep
/// seconds. The piece stays, fully clipped.
class DoDissolve : public Component {
  public:
    static constexpr float kStep = 0.051f;
    static constexpr const char* kClip = "_Dissolve";
    /// The piece's own copy of its first material (taken when it starts).
    MaterialPtr mat;
    float Increment = 0;

    void onStart() override;
    /// Adds 0.1 every kStep while Increment ≤ 1, writing it each time.
    Task PlayAnimation();
    /// Writes Increment into the material's clip value.
    void Updater();
};

/// Burns the paper pieces the held pointer passes: the flame moves to the
/// piece (`OffSet` nearer along z), plays with its sound, the piece starts
/// dissolving and its collider goes off; kPiecesToReload burnt pieces
/// reload the scene in that same frame. Lifting the finger stops the flame
/// (its sound plays out).
class PaperFire : public Component {
  public:
    static constexpr int kPiecesToReload = 17;
    Ref<ParticleSystem> FireParticle;
    Ref<AudioSource> fireSound;
    uint32_t WallMask = 1u << kPaperLayer;
    int counter = 0;
    float OffSet = -0.4f;

    void onStart() override;
    void onFrame() override;

  private:
    void burn(SceneObject& piece);
    kit::PointerPick m_pick;
};

void buildPaperFire(Scene& scene);
Image paperFireIcon(int size);

} // namespace fb::smash
