// Room rage: a cosy living room (a television on a cabinet, a vase of
// flowers, a mug, a floor lamp, a picture and a clock on the wall). A touch
// on a thing breaks it: it bursts into its pieces, which fly off the way
// the finger pushed, with a crash, a puff of dust and a jolt of the camera.
// A held finger breaks one thing a second. Once everything is broken the
// room is put back.
// Engine features: ray casts with an ignore mask, impulses, hidden pieces
// revealed as rigid bodies, the camera-shake facility, a scene reload.
// Controls: touch or click things; the settings bar (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"

#include <cstdint>
#include <vector>

namespace fb {
class CameraShaker;
class ParticleSystem;
class Transform;
} // namespace fb

namespace fb::drops {

inline constexpr const char* kRoomRageScene = "RoomRage";
/// The room itself (walls, floor, furniture) and the broken pieces: rays pass them.
inline constexpr int kRoomLayer = 13, kPieceLayer = 14;

/// Breaks the thing under touch 0, at most once per thresholdTime.
///  - With no hit pending and a touch on the screen, one ray from the main
///    camera through touch 0 (no distance limit, every layer but
///    `layerMaskToIgnore`). A hit: hides the thing's mesh, pushes its body
///    (if any) by the ray's direction × forceMagnitude, and reveals its
///    children, the pieces: each leaves the thing where it is and flies on
///    with the thing's velocity and a little spread of its own.
///  - The broken thing's collider goes off with it, so the next touch
///    reaches what lies behind it instead of an invisible shell.
///  - After a hit, `timer` counts frame time up to thresholdTime, then the
///    next touch may break again.
///  - kResetDelay after the last thing broke, the room is built again.
class RoomRageManager : public Component {
  public:
    static constexpr float kResetDelay = 3.0f;
    float thresholdTime = 1;
    float timer = 0;
    bool hitFlag = false;
    float forceMagnitude = 10;
    uint32_t layerMaskToIgnore = (1u << kRoomLayer) | (1u << kPieceLayer);
    Ref<AudioSource> CrashSound;
    Ref<ParticleSystem> Dust;
    Ref<CameraShaker> CS;
    /// Things still whole.
    int remaining = 0;

    void onStart() override;
    void onFrame() override;

  private:
    void breakApart(SceneObject& thing, Vec3 direction, Vec3 at);
    Task putBack();
    std::vector<Transform*> m_pieces; // reused for each break
};

void buildRoomRage(Scene& scene);
Image roomRageIcon(int size);

} // namespace fb::drops
