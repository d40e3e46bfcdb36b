// Boxing bag: a red punching bag hangs on its chain. A tap on one of its six
// zones (upper or lower, left, centre or right) punches it there: the bag
// swings away from the blow and sways back, the camera jolts, a burst flies
// off the glove's spot with a thump, and the counter counts the punch.
// Engine features: ray casts against named zone colliders, a damped swing,
// the camera-shake facility, a UI tap area arming each punch.
// Controls: tap or click the bag; the settings bar (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "engine/physics/physics.h"
#include "engine/ui/text.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace fb {
class CameraShaker;
class ParticleSystem;
} // namespace fb

namespace fb::smash {

inline constexpr const char* kBoxingBagScene = "BoxingBag";

/// The bag's swing: a damped spring on its pitch and yaw about the hook.
/// Play(state) gives it the push of a punch in that zone (one of `kZones`);
/// an unknown state is logged and does nothing.
class BagSwing : public Component {
  public:
    static constexpr std::array<const char*, 6> kZones = {"UpCenter", "DownCenter", "UpLeft",
                                                          "UpRight",  "DownRight",  "DownLeft"};
    float stiffness = 28, damping = 3.2f;
    /// Degrees now (pitch about x, yaw about y) and degrees per second.
    Vec2 angle, speed;
    void Play(std::string_view state);
    void onFrame() override;
};

/// Arms a punch when the screen is touched (a full-screen UI tap area).
class TapArea : public Component {
  public:
    Ref<Component> bag;
    void onPointerDown(const PointerEvent&) override;
};

/// Punches the zone a new touch lands on while a punch is armed
/// (TappedOnScreen): the swing plays that zone's state at once; a frame
/// later one of the first four clips sounds, the camera shakes once
/// (1, 1, 0.2 s, 0.2 s), the counter rises and the burst plays at the hit
/// point. The ray runs from the main camera with no distance limit against
/// the default layers.
class BoxingBag : public Component {
  public:
    Ref<ParticleSystem> hitParticle;
    int counter = 0;
    Ref<ui::Text> count;
    Ref<BagSwing> boxingAnimator;
    bool tappedOnBoxingBag = false;
    Ref<CameraShaker> CS;
    std::vector<std::string> animations;
    std::vector<ClipPtr> hitAudioClips;
    Ref<AudioSource> hitAudioSource;
    RaycastHit hitInfo;

    void TappedOnScreen() { tappedOnBoxingBag = true; }
    void onCreate() override;
    void onFrame() override;

  private:
    Task punch();
};

void buildBoxingBag(Scene& scene);
Image boxingBagIcon(int size);

} // namespace fb::smash
