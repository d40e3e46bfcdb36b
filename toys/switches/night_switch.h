// Night Light: a slide switch worked by swipes.
//
// A swipe up slides the knob up, lights the moon lamp and starts the night
// sounds; a swipe down slides it back, puts the lamp out and stops them.
// The switch alternates strictly: a second swipe the same way does nothing.
// Every accepted swipe clicks, buzzes and counts.
// Engine features: swipe reading from pointer down to up, a knob moved
// between two markers, a looping ambience. Controls: swipe up or down.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/ui/text.h"

namespace fb::switches {

inline constexpr const char* kNightLightScene = "NightLight";

class scrollswitch : public Component {
  public:
    Ref<AudioSource> PlayNightSound, ButtonClickSound;
    Ref<SceneObject> pointA, pointB;
    float lerpSpeed = 2;
    Vec3 initialPosition;
    Vec2 swipeStartPosition, swipeEndPosition;
    bool isLerping = false;
    Ref<SceneObject> Button;
    bool shouldReset = false;
    Ref<SceneObject> On, Off;
    int Counter = 0;
    Ref<ui::Text> Count;
    bool Up = false, Down = false;

    void onStart() override;
    void onFrame() override;

  private:
    void accepted();
    float m_travel = 0; // 0 … 1 along the current motion
};

void buildNightLight(Scene& scene);
Image nightLightIcon(int size);

} // namespace fb::switches
