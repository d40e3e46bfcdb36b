/*
 * Drives the menu, loading, in-game bar, clock, game-over and intro screens. Each screen connects
 * its buttons in onStart, and the handlers switch panels, change the time scale or load another
 * scene. Facts about the run pass between scenes through shared values in Util: its size, its
 * start and end times and whether it was won. The loading screen and the intro are coroutines that
 * wait from frame to frame; the bar and the clock also poll in onFrame. References are tested
 * before use, so a scene can leave a widget out.
 */
#include "maze/screens.h"

#include "app/ui_handler.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "engine/facilities/video.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/ui.h"
#include "maze/ball.h"
#include "maze/util.h"

#include <cmath>
#include <string>

namespace fb::maze {

namespace {
void show(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* p = o.get()) p->setActive(on);
}
void setText(const Ref<ui::Text>& t, std::string s) {
    if (ui::Text* p = t.get()) p->text = std::move(s);
}
template <class C> void onClick(const Ref<ui::Button>& b, C* owner, void (C::*fn)()) {
    if (ui::Button* p = b.get()) p->onClick.subscribe(owner, fn);
}
} // namespace

// ---------------------------------------------------------------- menu

void UI::onStart() {
    Prefs& prefs = engine().prefs();
    // Comes before the buttons are connected, so the scores are loaded by the time the High Scores
    // panel asks for its text.
    Util::loadScores(prefs, log());
    engine().screen().orientation = Orientation::Landscape;
    struct Size {
        Ref<ui::Slider>& slider;
        Ref<ui::Text>& text;
        const char* key;
    };
    for (Size s : {Size{rowSlider, rowText, "rowCount"}, Size{columnSlider, columnText, "colCount"}}) {
        ui::Slider* slider = s.slider.get();
        if (!slider) continue;
        slider->minValue = 3;
        slider->maxValue = 30;
        slider->wholeNumbers = true;
        // Sets the value without notifying, so opening the menu does not write the preference
        // back. The label then reads the slider, not the store, and shows what the slider really
        // holds.
        slider->setValueWithoutNotify(float(prefs.getInt(s.key, 0)));
        setText(s.text, std::to_string(int(slider->value())));
        // The handler outlives the loop variable s, so it captures copies of the text reference
        // and the key instead of s itself.
        Ref<ui::Text> text = s.text;
        const char* key = s.key;
        slider->onValueChanged.subscribe(this, [this, text, key](float v) {
            setText(text, std::to_string(int(v)));
            engine().prefs().setInt(key, int(v));
        });
    }
    showOnly(menuPanel.get());
    // The panel is captured as a reference and resolved at the click. If it is gone by then,
    // showOnly gets null and hides all six panels.
    auto go = [this](const Ref<ui::Button>& b, const Ref<SceneObject>& panel) {
        if (ui::Button* p = b.get()) p->onClick.subscribe(this, [this, panel] { showOnly(panel.get()); });
    };
    go(playButton, playPanel);
    go(settingsButton, settingsPanel);
    go(exitButton, exitPanel);
    go(playButtonBack, menuPanel);
    go(hScoreButtonBack, menuPanel);
    go(exitButtonBack, menuPanel);
    if (ui::Button* b = hScoreButton.get())
        b->onClick.subscribe(this, [this] {
            showOnly(hScorePanel.get());
            setText(HScores, Util::highScoreText());
        });
    if (ui::Button* b = settingsButtonOk.get())
        b->onClick.subscribe(this, [this] {
            if (ui::Slider* s = rowSlider.get()) Util::row = int(s->value());
            if (ui::Slider* s = columnSlider.get()) Util::column = int(s->value());
            showOnly(menuPanel.get());
        });
    if (ui::Button* b = timeTrialPlayButton.get())
        b->onClick.subscribe(this, [this] {
            showOnly(loadingPanel.get());
            startSequence(loading());
        });
    if (ui::Button* b = exitButtonOk.get()) b->onClick.subscribe(this, [this] { engine().quit(); });
}

// Compares by address: the panel passed in is switched on and the others off. Null, or an object
// outside the list, leaves all six hidden.
void UI::showOnly(SceneObject* panel) {
    for (const Ref<SceneObject>* p :
         {&menuPanel, &playPanel, &hScorePanel, &settingsPanel, &exitPanel, &loadingPanel})
        if (SceneObject* o = p->get()) o->setActive(o == panel);
}

// Loads the game scene in the background but holds its activation back until the player taps. The
// tap is read inside the loop, so it can only be taken while isDone() is still false.
Task UI::loading() {
    std::shared_ptr<AsyncLoad> op = engine().scenes().loadAsync(Util::gameSceneName);
    if (!op) co_return;
    // Set before the first wait, so the new scene cannot take over before the tap.
    op->allowActivation = false;
    float previous = 0;
    while (!op->isDone()) {
        // The bar counts 0.9 as full: a progress of 0.45 gives 0.5, and 0.9 or more gives exactly
        // 1, which the comparison with previous below relies on.
        const float progress = clamp01(op->progress() / 0.9f);
        if (ui::RectTransform* bar = loadingImage.get()) {
            const ui::RectTransform* track =
                bar->transform().parent() ? bar->transform().parent()->object().get<ui::RectTransform>()
                                          : nullptr;
            // The bar fills its parent's width, or the screen's if the parent has no
            // RectTransform. On a track 400 wide, a progress of 0.5 makes the bar 200 wide.
            const float width = track ? track->rect().width : float(engine().screen().width);
            bar->sizeDelta = {progress * width, 30};
        }
        // Tests the progress of the frame before, so the full bar is set one frame ahead of the
        // text. A press in the frame that first reaches 1 does not count.
        if (previous == 1) {
            setText(loadingText, kDoneText);
            Input& in = engine().input();
            bool touched = in.keyDown(Key::Space);
            for (int i = 0; i < in.touchCount(); ++i)
                touched = touched || in.touch(i).phase == TouchPhase::Began;
            // The loop may run on for some frames after the tap; this test keeps a second tap from
            // moving the starting time.
            if (touched && !op->allowActivation) {
                op->allowActivation = true;
                Util::startingTime = float(engine().time().time());
            }
        }
        previous = progress;
        co_await nextFrame();
    }
}

// ---------------------------------------------------------------- in-game bar

void GameUI::onStart() {
    onClick(pausePlayButton, this, &GameUI::Pause);
    onClick(backPlayButton, this, &GameUI::Back);
    onClick(backPanelOkButton, this, &GameUI::BackOk);
    onClick(backPanelCancelButton, this, &GameUI::BackCancel);
    onClick(helpButton, this, &GameUI::Help);
    // Hidden at the start, so the first Escape opens the question instead of cancelling it.
    show(backPanel, false);
}

void GameUI::onFrame() {
    SceneObject* panel = backPanel.get();
    // Escape acts as a toggle on the panel's own active flag. Without a panel it calls Back each
    // time.
    if (engine().input().keyDown(Key::Escape)) {
        if (panel && panel->activeSelf())
            BackCancel();
        else
            Back();
    }
}

void GameUI::Pause() {
    Time& time = engine().time();
    // Any scale other than exactly 1 counts as paused and returns to 1.
    if (time.timeScale() == 1) {
        time.setTimeScale(0);
        setText(pausePlayButtonText, "Game\nPaused!");
    } else {
        time.setTimeScale(1);
        setText(pausePlayButtonText, "Pause?");
    }
}

void GameUI::Back() {
    engine().time().setTimeScale(0);
    show(backPanel, true);
    show(playDetails, false);
}

void GameUI::BackOk() {
    // The time scale is set on the engine, not on the scene, so it is restored before the menu
    // loads.
    engine().time().setTimeScale(1);
    engine().scenes().load(Util::menuScene);
}

void GameUI::BackCancel() {
    show(backPanel, false);
    show(playDetails, true);
    engine().time().setTimeScale(1);
}

// Toggles on Util::helpView. Leaving is handled first, so the pause test below blocks only
// entering. The ball is frozen by removing its body, and the three damping and spin limits are
// kept in members for the new one; its velocity is not kept.
void GameUI::Help() {
    SceneObject* b = ball.get();
    SceneObject* cam = camera.get();
    if (Util::helpView) {
        if (cam)
            if (auto* follow = cam->get<CF>()) follow->setEnabled(true);
        if (cam)
            if (auto* handler = cam->get<CameraHandler>()) handler->setEnabled(false);
        Util::helpView = false;
        // Undoes any zoom made in the help view.
        if (Camera* main = Camera::main(engine())) main->fieldOfView = 65;
        // Adds a body only if the ball has none, so it never gets a second one.
        if (b && !b->get<RigidBody>()) {
            auto& body = b->add<RigidBody>();
            body.mass = 1000;
            body.collisionDetection = CollisionDetection::Continuous;
            body.drag = m_drag;
            body.angularDrag = m_angularDrag;
            body.maxAngularVelocity = m_maxAngular;
        }
        return;
    }
    if (engine().time().timeScale() == 0) {
        if (app::UIHandler::isOnVibrate) Haptics::of(engine()).vibrate(200);
        return;
    }
    Util::helpView = true;
    if (b)
        if (auto* body = b->get<RigidBody>()) {
            // Must be read before the body is destroyed. Only the component goes; the ball object
            // stays in place.
            m_drag = body->drag;
            m_angularDrag = body->angularDrag;
            m_maxAngular = body->maxAngularVelocity;
            scene().destroy(*body);
        }
    if (cam)
        if (auto* follow = cam->get<CF>()) follow->setEnabled(false);
    if (cam)
        if (auto* handler = cam->get<CameraHandler>()) handler->setEnabled(true);
}

// ---------------------------------------------------------------- clock

void LevelDetailsText::onStart() {
    // Takes the start time again as the level starts, so the clock leaves out the time between the
    // tap and this scene.
    Util::startingTime = float(engine().time().time());
    m_text.reserve(64);
}

void LevelDetailsText::onFrame() {
    if (Util::type != 1) return;
    const double clock = engine().time().time();
    // A false result leaves the label as it was. The comparison below also avoids assigning a text
    // that has not changed.
    if (!Util::clockText(clock - Util::startingTime, clock, m_text)) return;
    if (ui::Text* t = levelDetailsText.get())
        if (t->text != m_text) t->text = m_text;
}

// ---------------------------------------------------------------- game over

void UIGameOver::onStart() {
    engine().screen().orientation = Orientation::Landscape;
    if (ui::Button* b = gameOverOK.get())
        b->onClick.subscribe(this, [this] { engine().scenes().load(Util::menuScene); });
    // The texture is a static of GoalDetect, so it can be reached from this scene after the maze.
    // A loss clears the image.
    if (ui::RawImage* img = SSImage.get()) img->texture = Util::win ? GoalDetect::ssTexture : nullptr;
    const double seconds = double(Util::endingTime) - double(Util::startingTime);
    // Cuts off the fraction for display only; the score uses the full seconds. A run of 125.8 s
    // gives d = 125 and reads "2 : 5", with no leading zero.
    const long long d = (long long)(seconds);
    const std::string time = "Time : \n" + std::to_string(d / 60) + " : " + std::to_string(d % 60);
    if (Util::win) {
        show(SSImageObj, true);
        const int score = Util::score(Util::row, Util::column, seconds);
        setText(resultText, "Congratulations!\n" + time + "\nScore : \n" + std::to_string(score));
        Util::recordScore(engine().prefs(), log(), score);
    } else {
        show(SSImageObj, false);
        setText(resultText, "Failed!\n" + time);
    }
}

// ---------------------------------------------------------------- intro

void IntroVideo::onStart() { startSequence(playVideo()); }

// Leads to the next scene whether or not a clip plays: a missing player, a missing clip or a
// failed one only skips the waiting.
Task IntroVideo::playVideo() {
    VideoPlayer* video = introVideo.get();
    if (video) {
        video->prepare();
        if (ui::RawImage* img = rawImage.get()) img->texture = video->texture();
    }
    engine().screen().orientation = Orientation::Landscape;
    while (video && !video->isPrepared() && video->clip) {
        if (video->state() == VideoPlayer::State::Idle) break; // a broken clip: go on without it
        co_await nextFrame();
    }
    if (video) video->play();
    // Waits a fixed time counted from play(), whatever the length of the clip.
    co_await wait(kSeconds);
    engine().scenes().load(nextScene);
}

} // namespace fb::maze
