// Soap Cut: a bar of soap with three cutting lines; the knife comes to the
// start of a line and the player drags it through the soap. Crumbs of soap
// the blade touches jump up; at the far end the knife goes on to the next
// line, and after the third the bar is finished and a new one is laid.
// Engine features: ray casts against a drag surface in physics steps,
// triggers between kinematic bodies, impulses, a collider switched between
// solid and trigger, the scene reload.
// Controls: drag up and down (mouse or finger); the settings bar.
#pragma once

#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "engine/core/task.h"

#include <array>

namespace fb {
class Collider;
class MeshRenderer;
} // namespace fb

namespace fb::slicing {

inline constexpr const char* kSoapCutScene = "SoapCut";
inline constexpr int kSoapPieceLayer = 8;
inline constexpr int kDragSurfaceLayer = 9;
/// How far the knife travels along a line, in its rig's space.
inline constexpr float kLineStart = -0.558f, kLineEnd = 0.42f;

class KnifeController;

/// Leads the knife through the three lines and finishes the soap.
class SoapCuttingGameManager : public Component {
  public:
    std::array<Ref<SceneObject>, 3> firstPositions, targetPositions;
    Ref<KnifeController> knifeController;
    int positionIndex = -1;
    Ref<SceneObject> levelCompletePanel;
    std::array<Ref<SceneObject>, 3> Layers;
    Ref<MeshRenderer> soap;

    void SetPositionsToKnife();
    void CompleteLevel();
    void Replay();
    void onStart() override { SetPositionsToKnife(); }

  private:
    Task replayLater();
    Task finishing();
};

/// The knife: travels to a line's start, then follows vertical drags.
class KnifeController : public Component {
  public:
    bool allowControl = false;
    Ref<SceneObject> currentFirstPosition, currentTargetPosition;
    bool moveToFirstPosition = false;
    float moveToFirstPositionSpeed = 5;
    Ref<Collider> sliceCollider;
    Vec3 lastMousePosition;
    float dragSpeed = 0.25f;
    Ref<Camera> cam;
    uint32_t mask = 1u << kDragSurfaceLayer;

    void onStart() override;
    void onPhysicsStep() override;
};

/// On the blade: soap crumbs it meets jump up.
class KnifeTrigger : public Component {
  public:
    void onTriggerEnter(const TriggerEvent& e) override;
};

/// At the end of the lines: the knife that reaches it goes on to the next line.
class KnifeFinishTrigger : public Component {
  public:
    Ref<SoapCuttingGameManager> gameManager;
    void onTriggerEnter(const TriggerEvent& e) override;
};

void buildSoapCut(Scene& scene);
Image soapCutIcon(int size);

} // namespace fb::slicing
