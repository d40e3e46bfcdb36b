/*
 * Drives the ice-cream screen from loaded level to result. PlayerView::OnInstaller looks up the
 * pop-ups below it, initialises them and hooks itself to the generator, so that each loaded level
 * resets the bar and shows its picture. The ON_FINISHED event opens the finished pop-up, which
 * stops time through the engine's time scale; its button raises ON_STARTED and lets time run
 * again. References may be unset, and the parts they stand for are then skipped.
 */
#include "icecream/view/views.h"

#include "app/ui_handler.h"
#include "engine/core/engine.h"
#include "icecream/machine/cream_machine.h"

#include <cmath>

namespace Game::View {

using LevelSystem::LevelEvents;
using LevelSystem::LevelEventType;

// ---------------------------------------------------------------- MatchPopUp

void MatchPopUp::Show(SpritePtr sprite) {
    // Opens even when the sprite is null; the image then holds no picture instead of the previous
    // level's.
    object().setActive(true);
    if (ui::Image* i = _matchImage.get()) i->sprite = std::move(sprite);
}

void MatchPopUp::Close() { object().setActive(false); }

// ---------------------------------------------------------------- SmoothnessSettings

void SmoothnessSettings::Initialize() {
    ui::Dropdown* d = _dropdown.get();
    if (!d) return;
    d->onValueChanged.subscribe(this, &SmoothnessSettings::OnValueChanged);
    OnValueChanged(d->value()); // the gap starts at the option shown, not at 0
}

void SmoothnessSettings::OnValueChanged(int option) {
    // Any value but 0 and 1, a negative one included, selects _veryHigh.
    Config::GameConfig::SMOOTHNESS = option == 0 ? _normal : option == 1 ? _high : _veryHigh;
}

// ---------------------------------------------------------------- GameFinishedPopUp

std::string GameFinishedPopUp::accuracyText(float percent) {
    // Rounds down just as Show does, so text and verdict agree: 30.9 reads "30%" and fails.
    return "Accuracy " + std::to_string(int(std::floor(percent))) + "%";
}

void GameFinishedPopUp::Initialize() {
    // Both buttons share one handler, so a failed level leads on to the next one as well.
    for (const Ref<ui::Button>& b : {_nextLevelButton, _failedLevelButton})
        if (ui::Button* button = b.get()) button->onClick.subscribe(this, &GameFinishedPopUp::nextLevel);
    // Subscribing with this as owner lets the destructor remove the handler, which would otherwise
    // call into a destroyed pop-up.
    LevelEvents::SubscribeEvent(LevelEventType::ON_FINISHED, this, [this] { Show(); });
}

GameFinishedPopUp::~GameFinishedPopUp() {
    LevelEvents::UnsubscribeAll(this);
} // also when never created (an inactive pop-up)

void GameFinishedPopUp::nextLevel() {
    // Subscribers run inside this call, while the pop-up is still active and the time scale still
    // 0.
    LevelEvents::InvokeEvent(LevelEventType::ON_STARTED);
    object().setActive(false);
    engine().time().setTimeScale(1);
    if (app::UIHandler::isOnSound)
        if (app::UIHandler* bar = uih.get())
            if (AudioSource* click = bar->ButtonClickSound.get()) click->play();
}

void GameFinishedPopUp::Show() {
    object().setActive(true);
    if (ui::Selectable* s = Setting.get()) s->interactable = false;
    // nextLevel does not undo this; IceCreamEnable switches the buttons on again.
    for (const auto& b : icecream)
        if (CreamMachineSystem::CreamButton* button = b.get()) button->setEnabled(false);
    const int p = int(std::floor(CurrentPercentage));
    // The comparison is strict and on whole numbers: 30.9 becomes 30 and fails, 31 passes.
    const bool passed = p > kPassPercent;
    if (SceneObject* f = Failed.get()) f->setActive(!passed);
    if (SceneObject* c = Complete.get()) c->setActive(passed);
    if (passed)
        if (AudioSource* a = Celebration.get()) a->play();
    const std::string text = accuracyText(CurrentPercentage);
    engine().log().info("IceCream: level finished, ", text, passed ? ", passed" : ", failed");
    // Both texts are filled, as either the Complete or the Failed panel may be the one on show.
    if (ui::Text* t = _percentageText.get()) t->text = text;
    if (ui::Text* t = _failedpercentageText.get()) t->text = text;
    // Stays 0 until nextLevel or TimeSet puts it back to 1.
    engine().time().setTimeScale(0);
}

void GameFinishedPopUp::TimeSet() { engine().time().setTimeScale(1); }

void GameFinishedPopUp::IceCreamEnable() {
    for (const auto& b : icecream)
        if (CreamMachineSystem::CreamButton* button = b.get()) {
            button->setEnabled(true);
            button->clearHolding();
        }
}

// ---------------------------------------------------------------- PlayerView

void PlayerView::OnInstaller(LevelSystem::LevelGenerator& generator) {
    _levelGenerator = &generator;
    if (ui::Image* bar = _progressBar.get()) _progressText = bar->object().getInChildren<ui::Text>(true);
    _matchPopUp = object().getInChildren<MatchPopUp>(true);
    _gameFinishedPopUp = object().getInChildren<GameFinishedPopUp>(true);
    _smoothnessSettings = object().getInChildren<SmoothnessSettings>(true);
    if (SmoothnessSettings* s = _smoothnessSettings.get()) s->Initialize();
    // Called from here because the pop-up must be subscribed before it is first shown: it is the
    // event that makes it active.
    if (GameFinishedPopUp* p = _gameFinishedPopUp.get()) p->Initialize();
    // An assignment, so it replaces any handler set before.
    generator.OnLevelLoaded = [this](const LevelSystem::LevelData& level) { UpdateLevel(level); };
}

void PlayerView::UpdateLevel(const LevelSystem::LevelData& level) {
    if (ui::Image* bar = _progressBar.get()) bar->setFillAmount(0);
    if (ui::Text* t = _progressText.get()) t->text = "Level " + std::to_string(level.LevelIndex);
    if (MatchPopUp* m = _matchPopUp.get()) m->Show(paintLevel ? paintLevel(level) : nullptr);
}

void PlayerView::UpdateProgressBar(float value) {
    // The value is a step, not a total: 0.25 filled and a value of 0.1 give 0.35.
    if (ui::Image* bar = _progressBar.get()) bar->setFillAmount(bar->fillAmount() + value);
}

} // namespace Game::View
