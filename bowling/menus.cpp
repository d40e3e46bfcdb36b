/*
 * Turns touches and clicks into menu, pause and results actions. TouchButton2 tests the pointer
 * against its zone and raises buttonPress with its object's name; the listening panels compare
 * that name with the ids they know and ignore others. Menu choices pass through the preferences: a
 * toggle stores the new index, and startGame reads it back to raise connect. Panels and effects
 * subscribe in onEnable and unsubscribe in onDisable, and a running slide or fade is kept so that
 * a new one can replace it.
 */
#include "bowling/menus.h"

#include "app/ui_handler.h"
#include "bowling/event_hub.h"
#include "bowling/game_script.h"
#include "bowling/players.h"
#include "bowling/rules.h"
#include "bowling/scoreboard.h"
#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"

using namespace fb;
using BowlingKit::BaseGameManager;

// ---------------------------------------------------------------- TouchButton2
void TouchButton2::findImage() {
    // The object's own Picture wins, then the first direct child that has one. With neither,
    // m_guiTex stays empty and tint and setTexture change nothing.
    m_guiTex = get<BowlingKit::Picture>();
    if (!m_guiTex)
        for (auto* ch : transform().children())
            if (auto* p = ch->object().get<BowlingKit::Picture>()) {
                m_guiTex = p;
                break;
            }
}

void TouchButton2::onCreate() {
    findImage();
    computeZone();
}

void TouchButton2::onEnable() {
    m_colorTime = 0;
    enable();
}

void TouchButton2::enable() {
    tint(colorEnabled);
    m_disabled = false;
}

void TouchButton2::disable() {
    if (!canDisable) return;
    tint(colorDisabled);
    m_disabled = true;
    // Dropping the state cancels a running highlight, so a press still waiting for its end does
    // not fire.
    m_state = ButtonState::Null;
}

void TouchButton2::setEnabled(bool on) {
    if (on)
        enable();
    else
        disable();
}

void TouchButton2::setTexture(const std::string& picture) {
    // A button on a panel that was never shown is not created yet: find its image now.
    if (!m_guiTex) findImage();
    if (auto* p = m_guiTex.get()) p->picture = picture;
}

void TouchButton2::tint(Color c) {
    if (auto* p = m_guiTex.get()) p->color = c;
}

void TouchButton2::computeZone() {
    const auto& screen = engine().screen();
    const Vec3 s = transform().localScale();
    const Vec3 p = transform().position();
    // The position is the zone's centre, in fractions of the screen. On 1000 by 500, position
    // (0.5, 0.5) and scale (0.2, 0.1) give a 200 by 50 zone whose corner is at (400, 225).
    const float w = s.x * float(screen.width), h = s.y * float(screen.height);
    // A zero size, from the scale or the screen, keeps the previous zone.
    if (w != 0 && h != 0)
        m_touchZone = {p.x * float(screen.width) - w / 2, p.y * float(screen.height) - h / 2, w, h};
}

bool TouchButton2::checkPress(Vec2 pos) {
    const Rect& z = m_touchZone;
    // One side of each pair is open, so zones that share an edge never both take a press: with
    // zones 0 to 100 and 100 to 200, x = 100 belongs to the first.
    return pos.x > z.x && pos.x <= z.x + z.width && pos.y > z.y && pos.y <= z.y + z.height;
}

void TouchButton2::onPressCBF(const std::string&) {}

void TouchButton2::onPress() { BaseGameManager::buttonPress(object().name()); }

void TouchButton2::colorStep(float rdt) {
    // Runs from 0 to 1 as m_colorTime counts down. The last step can overshoot zero, for example
    // to -0.008, which gives 1.064, hence the clamp.
    auto t = [this] { return clamp(1 - m_colorTime / m_colorChangeTime, 0, 1); };
    if (m_state == ButtonState::COLORUP) {
        if (m_colorTime > 0) {
            m_colorTime -= rdt;
            tint(Color::lerp(colorEnabled, activeColor, t()));
        } else {
            // Reached on the first frame that finds the time already used up. With onInstantFire
            // the press was raised when it was counted.
            if (!onInstantFire) onPress();
            m_state = ButtonState::COLORDOWN;
            m_colorTime = m_colorChangeTime;
        }
    } else if (m_state == ButtonState::COLORDOWN) {
        if (m_colorTime > 0) {
            m_colorTime -= rdt;
            tint(Color::lerp(activeColor, endColor, t()));
        } else {
            m_state = ButtonState::Null;
        }
    }
}

void TouchButton2::onFrame() {
    computeZone();
    if (m_disabled) return;
    const double now = engine().time().realtime();
    // Real time keeps highlights running at time scale 0, where a button that fires after its
    // highlight would otherwise never fire. The first frame has no earlier time and counts as 0
    // seconds.
    const float rdt = m_lastTime < 0 ? 0.0f : float(now - m_lastTime);
    m_lastTime = now;
    // Advanced before input is read, so a press counted in this frame starts with its full 0.125
    // seconds on the next.
    colorStep(rdt);

    auto& in = engine().input();
    // A repeating button fires on every frame it is held and shows no highlight. Otherwise the
    // highlight restarts, so without onInstantFire a second press during the rise postpones the
    // first and the two fire once.
    auto counted = [this] {
        if (repeatButton) {
            onPress();
            return;
        }
        if (onInstantFire) onPress();
        m_state = ButtonState::COLORUP;
        m_colorTime = m_colorChangeTime;
    };
    if (in.deviceType == DeviceType::Handheld) {
        for (int i = 0; i < in.touchCount(); ++i) {
            const Touch& t = in.touch(i);
            const bool fresh = t.phase == TouchPhase::Began;
            const bool held = t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary;
            if ((fresh || (repeatButton && held)) && canClick() && checkPress(t.position)) counted();
        }
    } else {
        const bool pressed = repeatButton ? in.pointerHeld() : in.pointerDown();
        if (pressed && canClick() && checkPress(in.pointerPosition())) counted();
    }
}

namespace BowlingKit {

// ---------------------------------------------------------------- MainMenuState
void MainMenuState::setActive(const Ref<SceneObject>& o, bool on) {
    if (auto* obj = o.get()) obj->setActive(on);
}

void MainMenuState::onEnable() { m_hub.on(); }
void MainMenuState::onDisable() { m_hub.off(); }

void MainMenuState::show(TouchButton2* button, const std::vector<std::string>& pictures, int value,
                         const char* what) {
    if (!button) return;
    if (!rules::validOption(value, int(pictures.size()))) {
        log().error("MainMenuState: no picture for ", what, " ", value);
        return;
    }
    button->setTexture(pictures[size_t(value)]);
}

void MainMenuState::onStart() {
    auto& prefs = engine().prefs();
    const int q = engine().screen().qualityLevel;
    // Checked here as well so that a value without a picture, or a menu with an empty list, leaves
    // the button as it is without the error that show would log.
    if (rules::validOption(q, int(graphicsTextures.size())))
        show(graphicsQuality.get(), graphicsTextures, q, "quality");
    const int ai = prefs.getInt("AIDifficultyX", 1);
    if (rules::validOption(ai, int(aiLevels.size())))
        show(aiDifficultyButton.get(), aiLevels, ai, "difficulty");
    const int enemy = prefs.getInt("Enemy", 0);
    if (rules::validOption(enemy, int(enemyTextures.size())))
        show(enemyButton.get(), enemyTextures, enemy, "opponent");
    // The alley starts over at 0 each time the menu starts, while the opponent and the difficulty
    // keep their stored values.
    prefs.setInt("Alley", 0);
    // The alley shown from the start, not only after the first change.
    if (!alleySelect.empty()) show(selectedAlley.get(), alleySelect, 0, "alley");
}

int MainMenuState::getLevelToLoad() const {
    // Alleys follow the bowling menu in the build list.
    return rules::startArgs(0, engine().prefs().getInt("Alley", 0), scene().buildIndex() + 1).level;
}

void MainMenuState::cycle(const char* key, int def, const std::vector<std::string>& pictures,
                          TouchButton2* button) {
    auto& prefs = engine().prefs();
    // def must match the default in onStart and readMatch, such as 1 for AIDifficultyX; otherwise
    // the first press on an unset key would step from a value that was not shown.
    const int value = rules::nextOption(prefs.getInt(key, def), int(pictures.size()));
    prefs.setInt(key, value);
    show(button, pictures, value, key);
}

void MainMenuState::toggleQuality() {
    const int q = engine().screen().qualityLevel;
    const int next = rules::nextQualityLevel(q);
    engine().screen().qualityLevel = next;
    log().info("toggleQuality", next, " oldquality ", q);
    show(graphicsQuality.get(), graphicsTextures, next, "quality");
}

void MainMenuState::startGame() {
    auto& prefs = engine().prefs();
    const auto a =
        rules::startArgs(prefs.getInt("Enemy", 0), prefs.getInt("Alley", 0), scene().buildIndex() + 1);
    BaseGameManager::connect(a.offlineMode, a.level, a.humans, a.computers);
}

void MainMenuState::onButtonPress(const std::string& id) {
    if (id == ButtonId::SinglePlayer) {
        setActive(configPanel, true);
        setActive(mainPanel, false);
        log().info("SinglePlayerBtn");
    } else if (id == ButtonId::Options) {
        setActive(optionsPanel, true);
        setActive(mainPanel, false);
    } else if (id == ButtonId::OptionsBack) {
        log().info("optionsBack");
        setActive(optionsPanel, false);
        setActive(mainPanel, true);
    } else if (id == ButtonId::AlleySelect) {
        setActive(alleyPanel, true);
        setActive(mainPanel, false);
    } else if (id == ButtonId::AlleyBack) {
        setActive(alleyPanel, false);
        setActive(mainPanel, true);
    } else if (id == ButtonId::AlleyToggle) {
        cycle("Alley", 0, alleySelect, selectedAlley.get());
    } else if (id == ButtonId::Player2Toggle) {
        cycle("Enemy", 0, enemyTextures, enemyButton.get());
    } else if (id == ButtonId::AIToggle) {
        cycle("AIDifficultyX", 1, aiLevels, aiDifficultyButton.get());
    } else if (id == ButtonId::GraphicsToggle) {
        toggleQuality();
    } else if (id == ButtonId::StartGame) {
        startGame();
        log().info("StartGame");
    } else if (id == ButtonId::Multiplayer) {
        setActive(lobbyPanel, true);
        setActive(mainPanel, false);
        BaseGameManager::connect(false, getLevelToLoad(), 1, 0);
    } else if (id == ButtonId::LobbyBack) {
        setActive(lobbyPanel, false);
        setActive(mainPanel, true);
        BaseGameManager::disconnect();
    }
}

// ---------------------------------------------------------------- PausePanel
void PausePanel::onEnable() { m_hub.on(); }
void PausePanel::onDisable() { m_hub.off(); }

void PausePanel::onFrame() {
    // Raised as an event rather than calling togglePause, so the key takes the same path as the
    // button and reaches other listeners as well.
    if (engine().input().keyDown(fb::Key::Escape)) BaseGameManager::buttonPress(ButtonId::Pause);
    // The settings bar can change the sound too: the caption follows.
    if (auto* l = soundLabel.get()) {
        const char* caption = soundOn() ? "Sound: on" : "Sound: off";
        if (l->text != caption) l->setText(caption);
    }
}

bool PausePanel::soundOn() const {
    return fb::app::UIHandler::isOnSound && engine().prefs().getFloat("AudioVolume", 1) != 0;
}

void PausePanel::togglePause() {
    auto& time = engine().time();
    float x;
    // The exact comparison works because 1 and 0 are the values set here. At another scale, such
    // as 0.5, the method returns before it touches the time or the panel.
    if (time.timeScale() == 1) {
        time.setTimeScale(0);
        x = pauseXPos;
    } else if (time.timeScale() == 0) {
        time.setTimeScale(1);
        x = unapuseXPos;
    } else {
        return;
    }
    if (auto* panel = pausePanel.get()) {
        m_slide.kill();
        // Pausing has just set the time scale to 0, which would freeze a slide that followed it.
        // The earlier slide is killed so that two of them do not pull the panel apart.
        m_slide = tween::moveX(panel->transform(), x, 1).setIgnoreTimeScale();
    }
}

void PausePanel::toggleSound() {
    auto& prefs = engine().prefs();
    if (soundOn()) {
        // Silencing touches only the bowling volume and leaves the sound switch on. The old volume
        // is not remembered: 0.4 comes back as 1.
        prefs.setFloat("AudioVolume", 0);
    } else {
        prefs.setFloat("AudioVolume", 1);
        using fb::app::UIHandler;
        if (!UIHandler::isOnSound) {
            if (auto* bar = UIHandler::_instance.get()) {
                bar->Sound(true);
            } else { // a scene without the settings bar: the switch itself
                UIHandler::storeSound(prefs, true);
                UIHandler::isOnSound = true;
                fb::AudioListener::setVolume(engine(), 1);
            }
        }
    }
    // Raised last, so a listener that reads the preferences finds the new volume.
    BaseGameManager::toggleAudio();
}

void PausePanel::onButtonPress(const std::string& id) {
    if (id == ButtonId::Pause) {
        togglePause();
        log().info("PauseBtn");
    } else if (id == ButtonId::AudioToggle) {
        toggleSound();
    } else if (id == ButtonId::Restart) {
        // The time scale belongs to the engine, not the scene, so a paused game could otherwise
        // restart frozen.
        engine().time().setTimeScale(1);
        engine().scenes().reload();
        log().info("PauseRestartBtn");
    } else if (id == ButtonId::MainMenu) {
        engine().time().setTimeScale(1);
        engine().scenes().load(0);
        log().info("PauseMenuBtn");
    }
}

// ---------------------------------------------------------------- ResultsState
void ResultsState::onEnable() { m_hub.on(); }
void ResultsState::onDisable() { m_hub.off(); }

void ResultsState::onStart() {
    if (auto* p = gameoverPanel.get()) p->setActive(false);
}

void ResultsState::onGameOver(bool) {
    if (auto* b = pauseButton.get()) b->setActive(false);
    if (auto* b = ballsLeft.get()) b->setActive(false);
    // Without a GameScript the labels keep their text, but the panel still opens.
    if (auto* game = engine().scenes().findComponent<GameScript>()) {
        auto* board = engine().scenes().findComponent<Scoreboard>();
        // A missing board or player counts as 0, which lets a one-player game ask for the second
        // total.
        auto total = [board](int i) {
            auto* ps = board ? board->getPlayerScore(i) : nullptr;
            return ps ? ps->getScore() : 0;
        };
        const auto texts = rules::resultsTexts(game->nomPlayers, total(0), total(1), playerName(engine(), 0),
                                               playerName(engine(), 1));
        if (auto* l = player1Label.get()) l->setText(texts.player1);
        if (texts.showPlayer2) {
            if (auto* l = player2Label.get()) l->setText(texts.player2);
        } else if (auto* l = player2Label.get()) {
            l->object().setActive(false);
        }
        if (auto* l = winnerLabel.get()) l->setText(texts.winner);
        log().info("GameOver");
    }
    if (auto* p = gameoverPanel.get()) p->setActive(true);
}

void ResultsState::onButtonPress(const std::string& id) {
    if (id == ButtonId::Restart) {
        engine().scenes().reload();
        log().info("GmeOverBTNRestart");
    } else if (id == ButtonId::MainMenu) {
        engine().scenes().load(0);
        log().info("GameOverBtnMenu");
    }
}

// ---------------------------------------------------------------- TitleCard
void TitleCard::onEnable() { m_hub.on(); }
void TitleCard::onDisable() { m_hub.off(); }

void TitleCard::onShowTitleCard(const std::string& str) {
    if (auto* l = label.get()) l->setText(str);
    m_slide.kill();
    // Local placement: the card rides in front of the camera.
    const float z = transform().localPosition().z;
    // In for one second, a wait of one, out for one: about three seconds in all. The second move
    // is stored in m_slide too, so a new title can kill it even while it waits.
    m_slide = tween::moveLocal(transform(), {0, 0, z}, 1).onComplete([this, z] {
        m_slide = tween::moveLocal(transform(), {3, 0, z}, 1).setDelay(1);
    });
}

// ---------------------------------------------------------------- FadeOutTexture
void FadeOutTexture::onEnable() { m_hub.on(); }
void FadeOutTexture::onDisable() { m_hub.off(); }

namespace {
// The Picture is looked up at each step, so an object without one fades nothing. Both callbacks
// hold self by reference and must not run after the component is gone.
Tween fadeTo(FadeOutTexture& self, float alpha, float duration) {
    return tween::fade(
        self,
        [&self] {
            auto* p = self.get<Picture>();
            return p ? p->color : Color::clear();
        },
        [&self](Color c) {
            if (auto* p = self.get<Picture>()) p->color = c;
        },
        alpha, duration);
}
} // namespace

void FadeOutTexture::onFadeOut() {
    m_fade.kill();
    m_fade = fadeTo(*this, 1, 0.5f).setDelay(1);
}

void FadeOutTexture::onFadeIn() {
    // Fading in replaces a fade-out still waiting or running: the referee
    // fades in as it hands the ball back, and the screen must be clear then.
    m_fade.kill();
    m_fade = fadeTo(*this, 0, 0.5f);
}

// ---------------------------------------------------------------- device settings
bool CameraFOY::isAlmostCorrect(float a, float b) { return rules::isAlmostCorrect(a, b); }

void CameraFOY::onStart() { apply(); }

void CameraFOY::apply() {
    const auto& s = engine().screen();
    if (s.height == 0) return;
    const float r = float(s.width) / float(s.height);
    // An unchanged ratio returns early, so repeated calls do not overwrite a field of view set
    // elsewhere.
    if (r == m_ratio) return;
    m_ratio = r;
    if (auto fov = rules::fieldOfViewFor(r, {cameraFOY3by2, cameraFOY16by9, camera4by3}))
        if (auto* cam = get<Camera>()) cam->fieldOfView = *fov;
}

Ref<RotateDevice> RotateDevice::kept;

namespace {
StaticReset s_resetDevice([] { RotateDevice::kept.reset(); });
} // namespace

void RotateDevice::onStart() {
    engine().screen().orientation = Orientation::Landscape;
    // Checked after the orientation is set, so a duplicate still applies it before it goes.
    if (kept && kept.get() != this) {
        scene().destroy(object());
        return;
    }
    kept = this;
    engine().scenes().dontDestroyOnLoad(object());
}

void SetFramerate::onStart() { engine().time().setTargetFrameRate(framerate); }

} // namespace BowlingKit
