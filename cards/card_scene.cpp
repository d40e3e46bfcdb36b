/*
 * Builds the whole scene of the card game: background, title, board, buttons, help panel, win
 * banner, sound player and the manager that runs play. The layout is computed once from the screen
 * size, in canvas units, and differs between portrait and landscape. The manager is made near the
 * end because it takes references to the objects before it; the buttons are then wired to it.
 * Cards are not created here: the manager receives a template that assembles one. Sounds are mixed
 * from synthesized parts and cached in the engine's resources.
 */
#include "cards/card_scene.h"

#include "app/app_config.h"
#include "app/audio_player.h"
#include "app/look.h"
#include "cards/card_game.h"
#include "cards/card_look.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "toys/kit/stage.h"

#include <algorithm>
#include <cmath>

namespace fb::cards {

namespace look = app::look;

namespace {

// A sound to mix in: its start in seconds, which must not be negative, and its volume factor. The
// clip must be set, as the mixer reads it unchecked.
struct Part {
    ClipPtr clip;
    float at, gain;
};

/// Mixes clips (down to mono) into one, keeping the peak at 0.8 or below.
std::shared_ptr<AudioClip> mix(const std::string& name, std::initializer_list<Part> parts) {
    // The result is as long as the part that ends last. The start is truncated to a frame exactly
    // as in the mixing loop below, which keeps the writes there inside the buffer.
    size_t frames = 0;
    for (const Part& p : parts)
        frames = std::max(frames, size_t(p.at * kAudioSampleRate) + size_t(p.clip->frames()));
    std::vector<float> out(frames, 0.0f);
    for (const Part& p : parts) {
        const size_t start = size_t(p.at * kAudioSampleRate);
        const int ch = p.clip->channels();
        for (int f = 0; f < p.clip->frames(); ++f) {
            float v = p.clip->sample(f, 0);
            // Stereo is averaged rather than summed, so it is no louder than a mono part; for
            // other layouts only the first channel is used.
            if (ch == 2) v = 0.5f * (v + p.clip->sample(f, 1));
            out[start + size_t(f)] += v * p.gain;
        }
    }
    float peak = 0;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    // Loud mixes are scaled as a whole, which keeps the balance between parts: a peak of 1.2
    // multiplies each sample by 2/3. Quieter mixes, silence included, stay as they are, so there
    // is no division by zero.
    if (peak > 0.8f)
        for (float& v : out)
            v *= 0.8f / peak;
    return std::make_shared<AudioClip>(name, 1, std::move(out));
}

ClipPtr turnClip(Engine& e) {
    return e.resources().getOrMake<AudioClip>("cards/turn", [] {
        return mix("card turn", {{synth::whoosh(0.16f, 5), 0, 0.7f}, {synth::click(9), 0.02f, 0.5f}});
    });
}

ClipPtr winClip(Engine& e) {
    return e.resources().getOrMake<AudioClip>("cards/win", [] {
        using synth::Instrument;
        // A rising C major arpeggio in steps of 0.11 s; the chime at 1046.5 is the C an octave
        // above the first note.
        return mix("card win", {{synth::note("C5", Instrument::Xylophone), 0, 0.7f},
                                {synth::note("E5", Instrument::Xylophone), 0.11f, 0.7f},
                                {synth::note("G5", Instrument::Xylophone), 0.22f, 0.7f},
                                {synth::chime(1046.5f, 3), 0.33f, 0.8f}});
    });
}

ui::RectTransform& box(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 at) {
    auto& rt = look::element(parent, name);
    rt.place(anchor, size, at);
    return rt;
}

// Assembles one card. The card needs its picture and name label set here, and the button's click
// leads to its press handler.
void cardTemplateBuild(SceneObject& root) {
    root.setLayer(layers::kUI);
    auto& rt = root.add<ui::RectTransform>();
    rt.sizeDelta = {144, 200};
    auto& picture = root.add<CardPicture>();
    auto& button = root.add<ui::Button>();
    button.colors.highlighted = Color(0.96f, 0.96f, 1, 1);
    button.colors.pressed = Color(0.85f, 0.85f, 0.92f, 1);
    auto& card = root.add<Card>();
    card.img = &picture;
    button.onClick.subscribe(&card, &Card::CardBtn);
    auto& face = look::element(root, "Face");
    auto& name = face.object().add<ui::Text>();
    name.setEnabled(false); // never drawn: the face's name for scripts and tests
    card.faceName = &name;
}

} // namespace

Template cardTemplate() { return Template{"Card", cardTemplateBuild}; }

void build(Scene& scene) {
    Engine& engine = scene.engine();
    kit::StageOptions options;
    options.clear = Color::hex(0x2A9D8F);
    kit::Stage stage = kit::makeStage(scene, options);
    SceneObject& root = stage.canvas->object();
    look::background(root, Color::hex(0x5ED3C5), Color::hex(0x2A6FB8));

    // Board and controls in canvas units: the board keeps the cards' shape
    // and takes what the title and the buttons leave.
    const float scale =
        root.get<ui::CanvasScaler>()->computeScale(engine.screen().width, engine.screen().height);
    // Screen pixels divided by the scaler's factor give canvas units, the measure used for the
    // sizes below.
    const Vec2 canvas{float(engine.screen().width) / scale, float(engine.screen().height) / scale};
    const bool portrait = canvas.y > canvas.x;
    const float top = portrait ? 420 : 190, bottom = portrait ? 420 : 165;
    const Vec2 room{canvas.x - 60, canvas.y - top - bottom};
    constexpr float kBoardAspect = 2.0f * 0.72f; // six cells by three, each a card and its gap
    // Fits the largest 1.44 : 1 board into the room. A canvas of 1920 x 1080 leaves 1860 x 725,
    // wider than that shape, so height decides: 1044 x 725. A canvas of 1080 x 2400 leaves 1020 x
    // 1560, so width decides: 1020 x about 708.
    const Vec2 board = room.x / room.y > kBoardAspect ? Vec2{room.y * kBoardAspect, room.y}
                                                      : Vec2{room.x, room.x / kBoardAspect};
    // Centres the board between the two reserved strips, not on the screen: 165 below and 190
    // above give -12.5, slightly under the middle.
    const float boardY = (bottom - top) * 0.5f;

    auto& title = box(root, "Title", {0.5f, 1}, {900, 130}, {0, portrait ? -150.0f : -20.0f});
    look::label(title.object(), "Label", "Memory", 96, Color::white(), true);
    auto& pairs = box(root, "Pairs", {0.5f, 1}, {600, 80}, {0, portrait ? -270.0f : -118.0f});
    auto& pairsText = look::label(pairs.object(), "Label", "", 52, Color(1, 1, 1, 0.9f), true);

    auto& panel = box(root, "Panel", {0.5f, 0.5f}, board, {0, boardY});
    auto& cardList = look::element(panel.object(), "CardList");
    cardList.stretch();

    const float buttonsY = portrait ? 190 : 30;
    auto& giveUp = look::button(root, "GiveUp", "Give up", look::kOrange, 56);
    giveUp.object().get<ui::RectTransform>()->place({0.5f, 0}, {380, 120}, {-120, buttonsY}, {0.5f, 0});
    auto& infoButton = look::button(root, "Info", "?", Color::hex(0x3A8DFF), 72);
    infoButton.object().get<ui::RectTransform>()->place({0.5f, 0}, {120, 120}, {200, buttonsY}, {0.5f, 0});

    // Help panel, over everything, closed until "?".
    auto& info = look::element(root, "InfoPanel");
    info.stretch();
    info.object().add<ui::Image>().color = Color(0.05f, 0.08f, 0.2f, 0.55f);
    auto& card = look::panel(info.object(), "Card", Color::white());
    card.object().get<ui::RectTransform>()->place({0.5f, 0.5f}, {900, 640});
    auto& words = box(card.object(), "Text", {0.5f, 0.5f}, {780, 380}, {0, 70});
    auto& text = look::label(words.object(), "Label",
                             "Remember the cards while they show, then turn them two at a time.\n"
                             "Find every pair of matching pictures!",
                             50, look::kInk, false);
    text.bestFit = true;
    auto& close = look::button(card.object(), "InfoClose", "Got it", look::kGreen, 56);
    close.object().get<ui::RectTransform>()->place({0.5f, 0}, {360, 120}, {0, 50}, {0.5f, 0});

    // Win banner.
    auto& win = look::panel(root, "WinBanner", Color::hex(0xFFD23F));
    win.object().get<ui::RectTransform>()->place({0.5f, 0.5f}, {900, 220}, {0, boardY});
    look::label(win.object(), "Label", "All pairs found!", 84, look::kInk, true);
    win.object().setActive(false);

    // The one-shot audio player: 0 a card turning, 1 the game won.
    auto& player = scene.createObject("AudioPlayer");
    auto& source = player.add<AudioSource>();
    source.playOnAwake = false;
    auto& audio = player.add<app::AudioPlayer>();
    audio.audioSource = &source;
    // The order must match kTurnClip and kWinClip, which index this list.
    audio.audio = {turnClip(engine), winClip(engine)};

    auto& m = scene.createObject("CardGameManager").add<CardGameManager>();
    m.cardTemplate = cardTemplate();
    m.cardList = &cardList.object();
    m.cardBack = backSprite(engine);
    // The manager needs at least nine faces to deal; the table supplies fifteen.
    m.sprites = faceSprites(engine);
    m.panel = &panel.object();
    m.info = &info.object();
    m.pairsText = &pairsText;
    m.winBanner = &win.object();
    // Off the top of the screen, in the board's frame: matched pairs fly away.
    m.LerpingEnd = {0, canvas.y * 0.5f - boardY + board.y * 0.5f + 40};
    giveUp.onClick.subscribe(&m, &CardGameManager::GiveUp);
    // Capturing m by reference is sound after this function returns, because it refers to the
    // component in the scene and not to a local. The argument 1 opens the help panel and 0 closes
    // it.
    infoButton.onClick.subscribe(&m, [&m] { m.DisplayInfo(1); });
    close.onClick.subscribe(&m, [&m] { m.DisplayInfo(0); });
}

} // namespace fb::cards
