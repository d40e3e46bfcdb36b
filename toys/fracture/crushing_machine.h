// Crushing machine: a yellow crusher with two toothed rollers under a steel
// hopper. A tap drops a random toy (a ball, a crate, a ring, a cone, a pill,
// a drum) in from above, with a clunk and a buzz; the machine's beacon
// starts turning, and whatever lands between the rollers bursts into flying
// triangles with a crunch that rain down into the tray below. One drop per
// two seconds; the tray keeps the last few toys' pieces.
// Engine features: the triangle burst, contact events by layer, layer
// collision switches (put back when the scene unloads), a sequence for the
// cool-down. Controls: tap or click; the settings bar (gear).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "engine/core/resources.h"
#include "engine/core/task.h"

#include <array>
#include <cstdint>
#include <vector>

namespace fb::fracture {

inline constexpr const char* kCrushingMachineScene = "CrushingMachine";
/// Objects the machine crushes.
inline constexpr int kCrushableLayer = 6;
inline constexpr int kMachineLayer = 11;
inline constexpr int kTapLayer = 12;

/// Drops a random one of the first six Destroy_Particle templates at
/// SpawnPoint while the finger is held on `mask` (ray through the finger,
/// 300 units) and `newitem` is true; each drop buzzes (vibrate switch),
/// clunks, activates CompleteParticle and blocks drops for kCoolDown s.
/// Only the last kKeep dropped toys stay: an older one is removed with its
/// pieces, so the tray never fills without end.
class SpawnObjectsForCrushing : public Component {
  public:
    static constexpr float kRange = 300, kCoolDown = 2;
    static constexpr int kKeep = 3;
    Ref<Camera> cam;
    uint32_t mask = 1u << kTapLayer;
    std::vector<Template> Destroy_Particle;
    Ref<SceneObject> SpawnPoint;
    bool newitem = true;
    Ref<SceneObject> CompleteParticle;
    Ref<AudioSource> DropSound;
    /// Toys dropped so far.
    int dropped = 0;

    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

  private:
    Task coolDown();
    std::array<Ref<SceneObject>, kKeep> m_kept;
    bool m_switched = false, m_pieceWas = false, m_machineWas = false;
};

/// Bursts every layer-6 object that touches it (its TriangleExplosion's
/// SplitMesh, run by the machine); anything else, or one without a
/// TriangleExplosion, is left alone.
class CrushingMachine : public Component {
  public:
    int crushed = 0;
    void onContactBegin(const Contact& contact) override;
};

/// Turns its object about its local z axis (the rollers, the beacon).
class Turn : public Component {
  public:
    float degreesPerSecond = 90;
    void onFrame() override;
};

void buildCrushingMachine(Scene& scene);
Image crushingMachineIcon(int size);

} // namespace fb::fracture
