// Veggie Cut: a carrot, a cucumber or a daikon lies on the board under a
// knife; every tap chops one slice off and slides the vegetable on.
//
// The slice drops away to one side; when only the end is left, confetti
// flies, the finished-vegetables counter goes up and the next vegetable of
// the round carrot, cucumber, daikon is laid out.
// Engine features: an animator state played by name, a tween on one axis,
// kinematic bodies released with a push in acceleration mode, component
// statics that survive the scene reload.
// Controls: tap or click anywhere; the settings bar (gear, top right).
#pragma once

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"

#include <array>
#include <vector>

namespace fb::ui {
class Text;
}

namespace fb::slicing {

inline constexpr const char* kVeggieCutScene = "VeggieCut";

/// Chops the active vegetable a slice at a time and lays out the next one
/// when it is done.
class CarrotKnife : public Component {
  public:
    enum Vegetable { Carrot = 0, Cucumber = 1, Daikon = 2 };

    Ref<Animator> Knife;
    std::array<Ref<SceneObject>, 3> Fruits;
    /// Each vegetable's slices in cutting order; the last is the end piece.
    std::vector<Ref<SceneObject>> CarrotsParts, CuCumberParts, DaikonParts;
    Ref<SceneObject> Envoiment;
    float ZValue = -0.1f;
    float forceValueY = 30, forceValueZ = -20;
    float Time = 0.25f;
    int Counter = 0;
    Ref<ui::Text> Count;
    Ref<SceneObject> Shater;
    Ref<AudioSource> CarrotSound;
    bool stop = false;

    static int ScoreCounter;
    static int Randomer;

    /// Bound in the scene: no vegetables finished, the carrot next.
    static void ResetCounter() {
        ScoreCounter = 0;
        Randomer = 0;
    }
    static void RandomZero() { Randomer = 0; }

    /// How far the stand slides for the cut after `counter` slices.
    static float slideFor(Vegetable v, int counter, float zValue);

    void onStart() override;
    void onFrame() override;

  private:
    std::vector<Ref<SceneObject>>& parts(Vegetable v);
    Task cut(Vegetable v);
    bool m_finishing = false;
};

void buildVeggieCut(Scene& scene);
Image veggieCutIcon(int size);

} // namespace fb::slicing
