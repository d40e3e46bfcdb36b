// Money gun: a chunky toy gun stands at the bottom of the screen. Pressing
// anywhere in the middle band sprays banknotes that flutter down with a
// cash-counter whirr and a buzz (as the settings bar allows); dragging while
// held aims the gun, and lifting the finger stops the spray. Buttons below
// give the gun another finish and the notes another currency.
// Engine features: a looping confetti particle system, pointer-driven aim
// with clamped angles, chooser buttons, focus handling.
// Controls: press and drag in the middle of the screen; the buttons along the
// bottom; the settings bar (gear, top right).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/task.h"
#include "engine/render/material.h"

#include <vector>

namespace fb {
class MeshRenderer;
class ParticleSystem;
namespace ui {
class Button;
}
namespace app {
class UIHandler;
}
} // namespace fb

namespace fb::smash {

inline constexpr const char* kMoneyGunScene = "MoneyGun";

/// Aims the gun while the held pointer is in the band between
/// `RestrictedArea` and `RestrictedArea2` (the pointer's world y at depth
/// 10), sprays `Money` from a press in that band until the release, and
/// resets the spray kResetDelay after a release.
class MoneyGun : public Component {
  public:
    static constexpr float kResetDelay = 2.0f;
    Vec2 turn;
    float sensitivity = 0.5f;
    int minX = -35, maxX = 20, MinY = -40, MaxY = 40;
    Ref<SceneObject> Money;
    Vec3 spawnPosition;
    float RestrictedArea = -3, RestrictedArea2 = 4;
    Ref<AudioSource> AS;
    Ref<SceneObject> Gun;
    int GunNo = 0;
    std::vector<Ref<ui::Button>> Btns;
    Ref<app::UIHandler> uih;
    Ref<MeshRenderer> MR, MR1;

    // ---- bound to the buttons
    void ChangeGun(const MaterialPtr& gun);
    void GunNoFunction(int gunno);
    /// The notes' paper colour (the particle look has no material of its own).
    void SetCurency(Color PS);

    void onStart() override;
    void onFrame() override;
    void onFocus(bool hasFocus) override;

  private:
    void restartMoney();
    void stopMoney();
    Task resetMoney();
};

void buildMoneyGun(Scene& scene);
Image moneyGunIcon(int size);

} // namespace fb::smash
