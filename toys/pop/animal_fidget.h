// Pop-it boards: `AnimalFidget` runs a scene of boards (pop-it fidgets) of
// which one is in play; a finger held on it pops every bubble it passes;
// when the board's target is reached it plays its completion and refills.
// `NoOfPops` sits on each board: its target and its refill.
//
// Three scenes share the component; it tells them apart by the loaded
// scene's build index:
//   38  pressed boards: a popped bubble sinks to local depth 0.005
//   37  pressed boards: a popped bubble sinks to local depth -0.033
//   33  kids board: bubbles keep their place; completion runs KidsFidget,
//       refills restore the fixed eleven-bubble layout (kKidsLayout)
//   any other index: nothing pops (the completion test still runs).
//
// Each frame: the stress meter falls; while the pointer is held and
// `interactable`, the kit's pick sweeps the finger's path since the last
// frame and pops every bubble on it (its animator enabled, its box collider
// disabled), counts it, gives the kit's feedback (vibration and sound as the
// settings bar's switches allow) and raises the meter by DecreasePoint +
// 0.05; then, once NoOfPopIts reaches
// the board's `noofpopits`, Restart (37/38, with applause) or KidsFidget (33)
// starts; both zero the counter at once.
//
//  - Restart: interactable off, board animator on; 0.5 s; refill; 0.5 s;
//    animator off, board deactivated and reactivated, interactable on,
//    applause stopped. Chooser presses are ignored meanwhile.
//  - KidsFidget: applause, Flip[0] on; 0.5 s; refill; 0.5 s; Flip[0] off,
//    board deactivated and reactivated, applause stopped. Popping goes on
//    meanwhile and counts towards the next fill.
//  - ActiveObject(board) (chooser buttons) shows that board alone, and
//    RandomPopIt() shows a random one (leaving others as they are); both zero
//    the counter and refill the board shown, so the count and the board agree.
//  - GunNoFunction(i) makes every chooser button interactable but button i.
//    The scene's chooser buttons call ActiveObject, then GunNoFunction(pop):
//    the highlight names the board shown, also when ActiveObject refused.
#pragma once

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "toys/kit/pick.h"
#include "toys/pop/stress_meter.h"

#include <array>
#include <vector>

namespace fb {
class Animator;
class AudioSource;
class Camera;
namespace app {
class UIHandler;
}
namespace ui {
class Button;
}
} // namespace fb

namespace fb::pop {

inline constexpr int kKidsBoardIndex = 33;
inline constexpr int kPressedBoardIndexA = 37;
inline constexpr int kPressedBoardIndexB = 38;
/// Local depth of a popped bubble in scenes 37 and 38.
inline constexpr float kPressedDepth37 = -0.033f;
inline constexpr float kPressedDepth38 = 0.005f;

struct BubblePlacement {
    Vec3 position;
    Vec3 scale;
};
/// The kids board's first eleven bubbles, restored by every refill in scene 33.
extern const std::array<BubblePlacement, 11> kKidsLayout;

class NoOfPops : public Component {
  public:
    int noofpopits = 0;
    std::vector<Ref<SceneObject>> AllPopIts;
    int PopNo = 0;
    float ZPosition = 0;

    /// Refills the board (see the header).
    void OnEnabler();
    void onEnable() override;

  private:
    void refillPressed();
};

class AnimalFidget : public Component {
  public:
    Ref<Camera> cam;
    uint32_t mask = layers::kDefaultRaycastMask;
    int NoOfPopIts = 0;
    std::vector<Ref<Animator>> Flip;
    std::vector<Ref<SceneObject>> Popit;
    int pop = 0;
    Ref<AudioSource> PopItSound;
    Ref<AudioSource> Clapping;
    StressMeter meter;
    bool interactable = true;
    Ref<app::UIHandler> uih;
    std::vector<Ref<ui::Button>> Btns;

    // ---- bound in the scene
    void ActiveObject(SceneObject* Target);
    void RandomPopIt();
    void GunNoFunction(int index);
    void ResetCounter(int count) { NoOfPopIts = count; }
    void ValueChangeCheck() { meter.ValueChangeCheck(); }
    void PlayParticleFunction(bool play) { meter.PlayParticleFunction(play); }
    void endvalue() { meter.endvalue(); }

    // ---- completion sequences (started by the component)
    Task Restart();
    Task KidsFidget();

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

  private:
    void popBubble(SceneObject& bubble);
    int variant() const;
    NoOfPops& board(int index) const;
    kit::PointerPick m_pick;
};

} // namespace fb::pop
