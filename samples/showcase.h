// The engine showcase: one scene that puts every UI widget, every
// synthesised sound, tweens and particles on screen together. It is a sample
// for developers (not listed in the player's menu): a small lit stage of
// procedural toys, one spinning, and a canvas of controls.
//
//     build.set(index, "Showcase", fb::buildShowcase);   // not in the menu
//
// What is on it
//  - Buttons "Sound <id>" for the one-shot sounds (see `showcaseSounds()`),
//    toggles "Ambience <id>" for the looping ambiences, each with its own
//    AudioSource on the button object; "Last played" shows the last one.
//  - "Volume slider" (master volume, mirrored by the "Volume ring" fill),
//    "Spin toggle" (pauses the spinning toy), "Ease dropdown" (every ease;
//    choosing one replays the ball's tween with it), "Replay ease",
//    a "History" scroll view and a "Burst" button (confetti and sparks).
//
// Contracts
//  - Clips are synthesised on first use and kept in engine.resources() under
//    "showcase/clips", so each is made once per engine (scene reloads too).
//  - The layout follows the canvas shape every frame: landscape puts the
//    controls left and bottom-right and the stage top-right; portrait stacks
//    title, stage, sounds and controls. The stage camera's viewport follows.
//  - Needs an Audio system on the engine to be heard; without one the sources
//    stay silent (and say so once each, as warnings).
#pragma once

#include "engine/anim/tween.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

#include <string>
#include <vector>

namespace fb {

class Scene;
class AudioSource;
class Camera;
class ParticleSystem;

void buildShowcase(Scene& scene);

namespace ui {
class Image;
class RectTransform;
class Text;
} // namespace ui

namespace showcase {

enum class Group { Effect, Xylophone, Marimba, Flute, Pluck, Drum, Ambience };

struct SoundDef {
    std::string id;      // "pop", "xylophone C5", "rain"
    std::string caption; // button text
    Group group;
};

/// Every sound on the showcase, in button order (ambiences last).
const std::vector<SoundDef>& showcaseSounds();
/// The object name of a sound's button: "Sound pop", "Ambience rain".
std::string buttonName(const SoundDef& s);
/// The sound's clip, synthesised the first time and cached on the engine.
ClipPtr clipFor(Engine& engine, const SoundDef& s);

/// The scene's controller: plays sounds, keeps the history, bursts
/// particles and fits the layout to the screen.
class Showcase : public Component {
  public:
    /// Plays sound `index` of showcaseSounds() on `source` (ambiences loop;
    /// `on` false stops them).
    void play(int index, AudioSource& source, bool on = true);
    void burst();
    const std::string& lastPlayed() const { return m_last; }

    void onFrame() override;

    // ---- set by the recipe
    Ref<ui::Text> lastLabel;
    std::vector<Ref<ui::Text>> historyRows;
    std::vector<Ref<ParticleSystem>> bursts;
    struct Block {
        Ref<ui::RectTransform> rt;
        // anchor, pivot, position, size for landscape [0] and portrait [1]
        Vec2 anchor[2], pivot[2], position[2], size[2];
    };
    std::vector<Block> blocks;
    Ref<Camera> stageCamera;

  private:
    void applyLayout(bool portrait, Vec2 canvasSize);
    void remember(const std::string& what);
    std::string m_last;
    std::vector<std::string> m_history;
    int m_layout = -1; // 0 landscape, 1 portrait
    Vec2 m_layoutSize;
};

/// A ball (on the canvas and on the stage) driven 0 -> 1 -> 0 by a tween
/// with `ease`; `replay()` restarts it with the current ease.
class EaseBall : public Component {
  public:
    Ease ease = Ease::OutBounce;
    float duration = 1.2f;
    Ref<ui::RectTransform> ball;  // moves along its parent (the track)
    Ref<ui::Image> fill;          // filled to the eased value
    Ref<SceneObject> stageBall;   // 3D ball moved along x
    Vec2 stageRange{-1.6f, 1.6f}; // its x at 0 and 1

    void replay();
    /// The last eased value applied.
    float progress() const { return m_progress; }
    const Tween& tween() const { return m_tween; }

    void onStart() override { replay(); }

  private:
    void apply(float v);
    Tween m_tween;
    float m_progress = 0;
};

} // namespace showcase
} // namespace fb
