// Juice blender: a blender on the kitchen counter. Holding a finger down
// drops five red apples into its glass jar, one every tenth of a second,
// with a thump as each lands. Holding the red button on the blender's base
// then spins the blades with a motor's whirr; the apples turn into juice
// that rises in the jar while the bar beside it fills, and the blender is
// ready for five more.
// Engine features: a ray pick against one layer, a pool of apples, several
// overlapping sequences, a per-frame spin, a UI fill bar.
// Controls: hold anywhere to drop apples, hold the red button to blend; the
// settings bar (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "toys/drops/drops_look.h"
#include "toys/kit/pick.h"

#include <cstdint>
#include <vector>

namespace fb {
class ParticleSystem;
}

namespace fb::drops {

inline constexpr const char* kJuiceBlenderScene = "JuiceBlender";
inline constexpr int kStartButtonLayer = 15;

/// The jar's wobble: while enabled it rocks the jar a little; disabled, it
/// stands straight again.
class JugWobble : public Component {
  public:
    float degrees = 3, speed = 14;
    void onFrame() override;
    void onDisable() override;

  private:
    float m_t = 0;
};

/// Grows its object from nothing to full height over `seconds` once
/// enabled: the juice rising in the jar, or the fill of a bar (`fill`).
class Rise : public Component {
  public:
    float seconds = 1;
    Ref<ui::Image> fill; // when set, its fill amount rises instead of the scale
    void onEnable() override;
    void onFrame() override;
    float amount() const { return m_t / seconds; }

  private:
    float m_t = 0;
};

/// On each apple: a thump on its first landing after each drop.
class AppleThump : public Component {
  public:
    Ref<AudioSource> sound;
    bool played = false;
    void onEnable() override { played = false; }
    void onContactBegin(const Contact& c) override;
};

/// Drops apples while the pointer is held and blends them from the button.
///  - While held: a ray through the pointer against `mask` (the button)
///    starts a blending sequence, a new one on each such frame; while
///    `stop` is false and fewer than five apples dropped, one more drops at
///    `SpawnPoint` and the gate holds the next back 0.1 s (and makes the
///    button touchable); once five dropped, the jar wobbles for a second.
///  - While `Rotate` is set the blades turn 100 degrees each frame.
///  - A blending sequence: blades on, wobble off; 1 s later the juice and
///    the bar show and the apples freeze (collider off, kinematic); 1.5 s
///    later the apples go; 1 s later the jar wobbles and the blades stop;
///    1 s later the wobble stops. When the last running blend ends, the
///    blender is made ready for five more apples.
class JuiceBlender : public Component {
  public:
    static constexpr int kApples = 5;
    Ref<Camera> cam;
    uint32_t mask = 1u << kStartButtonLayer;
    Pool* Apples = nullptr;
    Ref<SceneObject> blades;
    Ref<SceneObject> jugjuice;
    Ref<BoxCollider> JuiceStartButton;
    Ref<SceneObject> FillBar;
    std::vector<Ref<JugWobble>> JugAnimation;
    std::vector<Ref<SceneObject>> InstiatedApples;
    Ref<SceneObject> SpawnPoint;
    int AppleCounter = 0;
    bool Rotate = false;
    bool NoMoreApples = false;
    bool stop = false;
    Ref<AudioSource> MotorSound, DoneSound;
    Ref<ParticleSystem> Splash;
    Ref<ui::Text> Hint;

    void onStart() override;
    void onFrame() override;
    /// Blending sequences running now.
    int blending() const { return m_blends; }

  private:
    void setWobble(bool on);
    void showHint();
    Task intro();
    Task appleGate();
    Task jug();
    Task blend();
    void makeReady();
    kit::PointerPick m_pick;
    int m_blends = 0;
    int m_hintShown = -1;
};

void buildJuiceBlender(Scene& scene);
Image juiceBlenderIcon(int size);

} // namespace fb::drops
