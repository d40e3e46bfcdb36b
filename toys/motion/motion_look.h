// The look and sound shared by the calm motion toys (breathing, clock,
// spinning toys, rotating world, particle trail): the hint and slider
// widgets, a button that reports while it is held, and the soft sounds,
// synthesised once per engine. The stage, backdrop and materials come from
// the spin family's look (toys/spin/spin_look.h).
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

#include <string>

namespace fb {
class AudioSource;
}

namespace fb::motion {

/// A button that is `held()` from a press on it until the release.
class HoldButton : public ui::Button {
  public:
    bool held() const { return m_pressed && isInteractable(); }
};

/// A line of text across the top of `canvas`, `fromTop` canvas units down.
ui::Text& hint(SceneObject& canvas, const std::string& name, const std::string& text, float fromTop = 230,
               Color color = Color(1, 1, 1, 0.9f));
/// A horizontal slider `width` wide, centred `fromBottom` units above the
/// bottom of `canvas`: a soft track, a coloured fill and a white knob.
ui::Slider& slider(SceneObject& canvas, const std::string& name, float width, float fromBottom, Color fill);
/// A round hold button showing `label`, at `at` from the bottom centre of `canvas`.
HoldButton& holdButton(SceneObject& canvas, const std::string& name, const std::string& label, Vec2 at,
                       Color color);

/// A soft, breathy airflow loop (played looping, its volume is the breath).
ClipPtr breathClip(Engine& engine);
/// A clock's tick.
ClipPtr tickClip(Engine& engine);
/// A low, smooth rumble of something big turning (one shot, about 1.5 s).
ClipPtr rumbleClip(Engine& engine);
/// A sparkling shimmer (one shot).
ClipPtr shimmerClip(Engine& engine);

} // namespace fb::motion
