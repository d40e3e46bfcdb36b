// Woodwinds: a flute, a recorder and an ocarina, shown one at a time.
//
// The player covers a hole with a finger: it sounds its note, over and over,
// until the finger lifts or slides off onto the body of the instrument; each
// held hole glows. The arrows (or the pictures below) change instrument.
// Engine features: the kit's pointer pick on two layer masks, box and
// sphere colliders switched on and off, looping synthesised notes that end
// at the end of their pass, chooser buttons.
// Controls: press and hold the holes; Back / Next; the chooser; the settings
// bar (gear, top right).
#pragma once

#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "toys/kit/pick.h"

#include <vector>

namespace fb {
class AudioSource;
namespace ui {
class Button;
}
} // namespace fb

namespace fb::music {

inline constexpr const char* kWoodwindsScene = "Woodwinds";
inline constexpr int kHoleLayer = 8;
inline constexpr int kWindBodyLayer = 9;

class WoodWinds : public Component {
  public:
    uint32_t mask = 1u << kHoleLayer;
    uint32_t mask2 = 1u << kWindBodyLayer;
    std::vector<Ref<AudioSource>> Clips;       // holes with box colliders
    std::vector<Ref<AudioSource>> ClipsSphere; // holes with sphere colliders
    bool Interactable = false;
    std::vector<Ref<SceneObject>> WoodWindsIntruments;
    Ref<AudioSource> AS; // the click of a change
    int currentIndex = 0;
    std::vector<Ref<ui::Button>> Btns;

    void onStart() override;
    void onFrame() override;

    void Next();
    void Back();
    void SelectInstrument(SceneObject* Woodwind);
    void GunNoFunction(int index);
    void ChangeWoodWinds(int a);
    /// Every hole: looping off (its note ends with its pass), collider back on.
    void releaseAll();

  private:
    void hideAll();
    void show(int index);
    kit::PointerPick m_pick;
};

/// One hole: its note, looping while held, sounded at most once per `Wait`.
class PlayWoodWindsMusic : public Component {
  public:
    Ref<AudioSource> Music;
    bool play = false;
    float Wait = 0.3f;
    /// Shown while the hole is held.
    Ref<SceneObject> Glow;

    Task PlayMusic();
};

void buildWoodwinds(Scene& scene);
Image woodwindsIcon(int size);

} // namespace fb::music
