// Nail hammering: a wooden board with steel nails sticking out of it. A tap
// swings the hammer down on that spot: a knock and a puff of dust on the
// wood, a metallic clank, sparks and a small camera jolt on a nail, which
// sinks one step. Three blows drive a nail in; once every nail of the board
// is in, the board bursts into splinters and a random board takes its place.
// Engine features: two ray picks per tap (board, then nails), boards that
// reset their nails on enable, the camera-shake facility, a sequence.
// Controls: tap or click; the settings bar (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/ui/text.h"
#include "toys/kit/pick.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace fb {
class CameraShaker;
class ParticleSystem;
} // namespace fb

namespace fb::smash {

inline constexpr const char* kNailHammerScene = "NailHammer";
inline constexpr int kBoardLayer = 11;
inline constexpr int kNailLayer = 12;

/// On each nail: where it starts and how many blows it has taken.
class ResetNailPosition : public Component {
  public:
    Vec3 Position;
    int Thoko = 0;
    /// Back to its starting local position with no blows taken.
    void OnEnabler();
};

/// On each board: the nails to drive in (their box colliders) and the look
/// of a nail that sticks out. Enabling the board resets every nail.
class NoOfNails : public Component {
  public:
    int NailsLenght = 0;
    std::vector<Ref<BoxCollider>> BX;
    MaterialPtr kilniklahowa;
    void onEnable() override;
};

/// The hammer's swing: Play("hammerN") brings the raised head down on the
/// board and lifts it back; any other state is logged and ignored.
class HammerSwing : public Component {
  public:
    static constexpr float kRest = -40, kTime = 0.28f; // degrees raised, seconds per blow
    void Play(std::string_view state);
    void onFrame() override;
    bool swinging() const { return m_t < kTime; }

  private:
    float m_t = kTime;
};

/// Drives the nails: each new press while not stopped picks the board, then
/// the nails, under the pointer (both may hit). A board hit swings the
/// hammer there with dust, a knock and a buzz; a nail hit sinks the nail by
/// NailZPosition with sparks, a clank, a buzz and a small shake, and its
/// third blow drives it in (counted, collider off, driven look). A full
/// board starts the board change (one second stopped, a random board, one
/// more second). Sounds follow the sound switch, buzzes the vibrate switch.
class NailHammer : public Component {
  public:
    Ref<SceneObject> Hammer;
    Ref<HammerSwing> HammerAnimation;
    uint32_t WallMask = 1u << kBoardLayer, NailMask = 1u << kNailLayer;
    Ref<ParticleSystem> TapParticle, NailParticle;
    static inline int NailCounter = 0;
    Ref<AudioSource> WallTapSound, NailTapSound;
    Ref<ui::Text> Counter;
    std::vector<Ref<NoOfNails>> NailType;
    int TotalNofNails = 0;
    int random = 0;
    Ref<SceneObject> Shater;
    MaterialPtr KilThokaHowa;
    bool Stop = false;
    float NailZPosition = 0.2f;
    /// Depth of the sparks: just in front of the board.
    float SparkZ = -0.3f;
    Ref<CameraShaker> CS;

    void onStart() override;
    void onFrame() override;
    NoOfNails* board() const;

  private:
    void hitNail(SceneObject& nail);
    void activate(int index);
    Task changeBoard();
    kit::PointerPick m_pick;
};

void buildNailHammer(Scene& scene);
Image nailHammerIcon(int size);

} // namespace fb::smash
