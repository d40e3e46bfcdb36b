// Pencil Sharpener: a yellow pencil sits in a sharpener; swipe to the right
// and it turns in the blade, gets a little shorter and throws out shavings.
//
// Each swipe is one turn. When the pencil is down to a stub, confetti flies,
// the pencils counter goes up and a new pencil is put in.
// Engine features: touch phases and the pointer, a transform's scale as the
// pencil's length, a tween on one axis, particle bursts, timed gates.
// Controls: swipe (or drag the mouse) to the right; the settings bar.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "engine/fx/particle_system.h"

namespace fb::ui {
class Text;
}

namespace fb::slicing {

inline constexpr const char* kPencilSharpenerScene = "PencilSharpener";

/// Turns and shortens the pencil for each rightward swipe.
class PencilSharpner : public Component {
  public:
    /// The pencil's local scale z is its length; it is used up at 1.
    Ref<SceneObject> Pencil;
    float Speed = 2400;       // degrees per second of a step
    float PositionScale = 12; // length per second of a step
    Ref<SceneObject> ParticleSharpner;
    Ref<SceneObject> Shater;
    Ref<ui::Text> Count;
    Ref<SceneObject> Envoiment;
    float ZValue = -0.015f, Timetravel = 0.2f;
    Ref<AudioSource> SharpSound;
    Ref<ParticleSystem> SharpnerParticle;
    Ref<SceneObject> Tutorial;
    Vec2 swipeDelta, startTouch;
    bool isDraging = false;
    float SwipeValue = 60; // pixels
    bool Stop = false;
    bool audioplay = true;
    bool StopRotation = false;

    static int counter;
    static void ResetCounter() { counter = 0; }

    void onStart() override;
    void onFrame() override;

  private:
    Task opening();
    Task soundGate();
    Task stepGate();
    Task finish();
};

void buildPencilSharpener(Scene& scene);
Image pencilSharpenerIcon(int size);

} // namespace fb::slicing
