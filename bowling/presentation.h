// What the bowling player sees and hears around the rules: the views that
// draw the game's labels and pictures, the sounds, the volume switch and the
// quality settings.
//
//  - LabelView copies a Label into the WorldText on its object (3D labels:
//    the scoreboard, the title card).
//  - ScreenView draws an object placed in screen fractions (position = centre,
//    scale = size, as TouchButton2 reads them) on the bowling canvas: its
//    Picture as a tinted panel, its Label (and the Picture's name, which is
//    how option buttons show their option) as text.
//  - BoardView lays the scoreboard's labels out in ten frame cells and gives
//    them world text.
//  - AudioHelper, AudioVolume and PlayOnStart are the game's sounds;
//    MyQualitySettings switches fog and the "FastBloom" effect by quality.
#pragma once

#include "bowling/event_hub.h"
#include "bowling/rules.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

#include <string>
#include <vector>

namespace fb {
class AudioSource;
}

namespace BowlingKit {

class LabelView : public fb::Component {
  public:
    void onLateFrame() override;
};

class ScreenView : public fb::Component {
  public:
    float fontSize = 30;
    fb::Color textColor = fb::Color::white();
    bool showPicture = true;
    /// Corner radius of the panel in pixels of its sprite (0: a plain quad).
    int cornerRadius = 0;

    void onEnable() override;
    void onDisable() override;
    void onLateFrame() override;
    void onDestroy() override;

  private:
    void build();
    fb::Ref<fb::SceneObject> m_view, m_text;
    std::string m_shownLabel, m_shownPicture;
    bool m_shownCaptionEmpty = true;
};

/// Keeps a screen-fraction item (see ScreenView) unstretched on any screen
/// shape: `design` is its place and size on a 1280 x 720 screen, refitted
/// whenever the screen changes (rules::fitToScreen).
class ScreenFit : public fb::Component {
  public:
    rules::ScreenPlace design;
    bool inPanel = false;

    void onStart() override;
    void onFrame() override;

  private:
    int m_width = 0, m_height = 0;
};

/// Scales a camera-borne object (the scoreboard) so that `width` of it fills
/// at most `fill` of the camera's view at its distance, and never more than
/// `maxScale`: the whole board shows on a tall screen too. Its own height
/// `holdY` (where the board drops to) is kept at `viewY` of the view's upper
/// half, whatever the scale. Where its raised place (`raisedY`, the object
/// `halfSize` high either side) cannot leave the view (a tall screen), it
/// stays below `topY` of the upper half, clear of the corner buttons.
class FitToView : public fb::Component {
  public:
    float width = 1;
    float fill = 0.9f;
    float maxScale = 1;
    float holdY = 0;
    float viewY = 0;
    float raisedY = 0;
    float halfSize = 0;
    float topY = 1;

    void onLateFrame() override;
};

class BoardView : public fb::Component {
  public:
    float width = 3.6f;
    void onStart() override;
};

class AudioHelper : public fb::Component {
  public:
    std::vector<fb::ClipPtr> onPinKnockDownAC;
    fb::ClipPtr onGutterAC, onStrikeAC, onSpareAC, onFireBallAC, onKnockDownAC;

    void onEnable() override;
    void onDisable() override;
    void pinKnockDown(int n);
    void gutterBallUI();
    void strikeUI();
    void spareUI();
    void pinDown();
    void fireBall();

  private:
    void shot(const fb::ClipPtr& clip);

    Subscriptions m_hub{this,
                        {listen(BaseGameManager::onPinKnockDown, &AudioHelper::pinKnockDown),
                         listen(BaseGameManager::onGutterUI, &AudioHelper::gutterBallUI),
                         listen(BaseGameManager::onStrike, &AudioHelper::strikeUI),
                         listen(BaseGameManager::onSpare, &AudioHelper::spareUI),
                         listen(BaseGameManager::onPinDown, &AudioHelper::pinDown),
                         listen(BaseGameManager::onFireBall, &AudioHelper::fireBall)}};
};

class AudioVolume : public fb::Component {
  public:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void apply();

  private:
    float m_initalVol = 1;
    Subscriptions m_hub{this, {listen(BaseGameManager::onToggleAudio, &AudioVolume::apply)}};
};

class PlayOnStart : public fb::Component {
  public:
    void onStart() override;
};

class MyQualitySettings : public fb::Component {
  public:
    int QUALITY_SETTINGS = -1;
    bool highqualityFog = true;

    void onStart() override;
    void onFrame() override;

  private:
    bool m_hasBloom = false;
};

} // namespace BowlingKit
