// Colour collect: four pipes pour yellow, green, blue and red balls into a
// tray. Touching one of the four coloured bins below collects every ball of
// its colour: they jump into the bin with a pop, a puff and a short buzz
// (as the settings bar allows), and two seconds later that colour's pipe
// pours a fresh batch.
// Engine features: a ray per layer mask, templates spawned and destroyed,
// colliders switched off, layer collision switches put back when the scene
// unloads, sequences.
// Controls: touch or click a bin; the settings bar (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/resources.h"
#include "engine/core/task.h"
#include "engine/render/texture.h"
#include "toys/kit/pick.h"
#include "toys/throw/throw_look.h"

#include <array>
#include <vector>

namespace fb {
class ParticleSystem;
}

namespace fb::throwing {

inline constexpr const char* kColourCollectScene = "ColourCollect";
/// The colours in the order of `CollectItems::IB` and `InstantiateBalls::EndMarker`.
enum BallColour { kYellow = 0, kGreen = 1, kBlue = 2, kRed = 3 };
inline constexpr int kColours = 4;
/// The bins' layers, one per colour (the bin of colour c on kZoneLayer + c).
inline constexpr int kZoneLayer = 16;

/// Pours balls of its colours.
///  - When created: becomes `_instance`, then fills each colour whose flag is
///    set (yellow, green, blue, red in that order).
///  - Filling colour c: `noofballs` copies of `Ball` at this object's
///    position, unturned, appended to the colour's list; `angle` is drawn
///    from 20 to 29 for each, and then every ball of the list is accelerated
///    once by (angle, angle, 0) with the last value drawn.
///  - Destroying colour c: every ball of its list goes and the list empties.
class InstantiateBalls : public Component {
  public:
    static inline InstantiateBalls* _instance = nullptr;

    /// The ball this one pours (carrying LerperPosition, a sphere collider and a body).
    const fb::Template* Ball = nullptr;
    std::array<Ref<SceneObject>, kColours> EndMarker;
    std::vector<Ref<SceneObject>> ballsYellow, ballsGreen, ballsBlue, ballsRed;
    int noofballs = 8;
    bool Red = false, Green = false, Blue = false, Yellow = false;
    int angle = 0;

    void BallsInstantiate() { fill(kYellow); }
    void BallsInstantiateGreen() { fill(kGreen); }
    void BallsInstantiateBlue() { fill(kBlue); }
    void BallsInstantiateRed() { fill(kRed); }
    void DestroyBalls() { destroy(kYellow); }
    void DestroyBallsGreen() { destroy(kGreen); }
    void DestroyBallsBlue() { destroy(kBlue); }
    void DestroyBallsRed() { destroy(kRed); }

    void fill(int c);
    void destroy(int c);
    std::vector<Ref<SceneObject>>& balls(int c);

    void onCreate() override;
    void onDestroy() override;
};

/// On every coloured ball: once `Lerp` is set, it sits each frame at
/// fraction clamp((now - startTime) x speed / journeyLength, 0, 1) of the
/// way from `startMarker` to `endMarker` (the end marker of its colour in
/// InstantiateBalls::_instance, taken when it starts; a later colour flag in
/// the order yellow, green, blue, red wins).
class LerperPosition : public Component {
  public:
    Ref<SceneObject> startMarker;
    Ref<SceneObject> endMarker;
    float speed = 1;
    float startTime = 0;
    float journeyLength = 0;
    bool Lerp = false;
    bool Red = false, Green = false, Blue = false, Yellow = false;

    void onStart() override;
    void onFrame() override;
};

/// Collects a colour when its bin is touched.
///  - When created: the main camera, touches as the pointer; layer 0 stops
///    colliding with layers 6 and 5 (both put back when the scene unloads).
///  - Each frame while held: one ray (kit pick distance) per colour against
///    its mask; a hit while that colour's flag is down sets `Lerp` and
///    switches off the sphere collider of each of its balls, raises the flag
///    and starts the collect: kCollectDelay later its balls go (layer 0
///    collides with itself again), kRefill after that the colour is filled
///    again and the flag comes down.
class CollectItems : public Component {
  public:
    static constexpr float kCollectDelay = 0.15f;
    static constexpr float kRefill = 2.0f;
    uint32_t MaskYellow = 1u << (kZoneLayer + kYellow), MaskGreen = 1u << (kZoneLayer + kGreen),
             MaskBlue = 1u << (kZoneLayer + kBlue), MaskRed = 1u << (kZoneLayer + kRed);
    std::array<Ref<InstantiateBalls>, kColours> IB;
    bool HitYellow = false, HitGreen = false, HitBlue = false, HitRed = false;
    /// A puff in each bin when its colour is collected.
    std::array<Ref<ParticleSystem>, kColours> puff;
    Ref<AudioSource> collectSound;
    int collected = 0;

    bool& hit(int c);
    uint32_t mask(int c) const;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

  private:
    Task collect(int c);
    kit::PointerPick m_pick;
    LayerSwitches m_layers;
};

void buildColourCollect(Scene& scene);
Image colourCollectIcon(int size);

} // namespace fb::throwing
