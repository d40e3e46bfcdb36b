// Popcorn: a tray of corn kernels. Touching a kernel (a finger is thick: a
// sphere, not a thin ray, finds it) makes it vanish and a fluffy popped corn
// burst out in front of it with one of several popping sounds and a buzz, as
// the settings bar allows. When every kernel has popped, the tray shakes
// the popcorn out and fills up again.
// Engine features: sphere casts through the main camera, animators enabled
// and restarted by a sequence, pieces kept ready in the scene and reused.
// Controls: finger or mouse, held and dragged; the settings bar (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/task.h"
#include "engine/render/texture.h"
#include "toys/kit/pick.h"

#include <vector>

namespace fb {
class Animator;
}

namespace fb::popcorn {

inline constexpr const char* kSceneName = "Popcorn";
inline constexpr int kKernelLayer = 10;

/// A popped corn's entrance (on every piece): from nothing it puffs up past
/// its size and settles, hopping up towards the camera and back.
class PuffIn : public Component {
  public:
    static constexpr float kTime = 0.35f;
    float size = 1.0f;
    float hop = 0.5f;
    void onEnable() override;
    void onFrame() override;

  private:
    float m_t = 0;
    Vec3 m_rest;
};

/// The popcorn toy.
///  - While the finger is held and the tray is not refilling, a sphere of
///    `SphereCastRadius` swept from the camera through it finds a kernel:
///    its collider and renderer go off, a random kind of popped corn shows
///    1 unit from the kernel's first child towards the camera (which looks
///    down on the tray: +y), a random clip of
///    `Audio` plays (sound switch on), a buzz (vibration switch on), Popits + 1.
///  - Popits reaching the number of kernels starts ResetPopCorn once: 1 s of
///    ResetAnimation, the kernels back, its restart, 1 s of floweranimation
///    (its object shown again for it); touches are ignored for those 3 s.
///  - `PopCornAnimation[k]` are the prepared pieces of kind k; a kind whose
///    pieces are all showing reuses the one shown longest.
class PopCorn : public Component {
  public:
    static constexpr float kIntro = 2.0f;
    uint32_t mask = 1u << kKernelLayer;
    std::vector<ClipPtr> Audio;
    Ref<AudioSource> audioSource;
    std::vector<Ref<SceneObject>> PopitItems;
    int Popits = 0;
    float SphereCastRadius = 1.0f;
    std::vector<std::vector<Ref<SceneObject>>> PopCornAnimation;
    bool ResetCorn = false;
    Ref<Animator> ResetAnimation;
    Ref<Animator> floweranimation;

    Task ResetPopCorn();

    void onStart() override;
    void onFrame() override;

  private:
    Task intro();
    void popKernel(SceneObject& kernel);
    void showPiece(Vec3 at);
    kit::PointerPick m_pick;
    std::vector<int> m_next; // per kind: the piece to use next
};

void build(Scene& scene);
Image icon(int size);

} // namespace fb::popcorn
