/*
 * Runs a memory game: pairs of pictures are dealt onto a grid, shown for a moment, turned face
 * down and then matched two taps at a time. A tapped card turns and, after a delay, reports its
 * picture to the manager, which holds the first report as pending and judges it against the
 * second. Equal pictures glide off the board, different ones turn back. Cards reach the manager
 * through the shared Instance and check it before use. Turns, delays and fades run as coroutines,
 * and a game ends by reloading the scene.
 */
#include "cards/card_game.h"

#include "app/audio_player.h"
#include "engine/core/engine.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <string>

namespace fb::cards {

namespace {

StaticReset s_reset([] { CardGameManager::Instance.reset(); });

// Without an audio player the game simply stays silent.
void playClip(int clip) {
    if (app::AudioPlayer* p = app::AudioPlayer::Instance.get()) p->PlayAudio(clip);
}

} // namespace

// ---------------------------------------------------------------- CardPicture

void CardPicture::draw(const ui::DrawContext& ctx) {
    const Rect r = ctx.placement.rect;
    const Vec2 c = r.center();
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // The card's right edge after the turn: x shrinks by the cosine, z is
    // depth (towards the player is negative); the viewer stands four card
    // widths away, so the near edge grows a little.
    const Vec3 right = transform().localRotation() * Vec3::right();
    const float viewer = 4.0f * r.width;
    auto edge = [&](float side, Vec2& bottom, Vec2& top) {
        // Perspective factor of one edge. With a width of 100 the viewer is at 400; for right =
        // (0.8, 0, -0.6) the right edge gets 400 / (400 - 30) = 1.08 and lies about 43 from the
        // centre. The lower bound of 1 keeps the divisor positive.
        const float f = viewer / std::max(viewer + right.z * hw * side, 1.0f);
        const float x = c.x + right.x * hw * side * f;
        bottom = {x, c.y - hh * f};
        top = {x, c.y + hh * f};
    };
    Vec2 lb, lt, rb, rtop;
    edge(-1, lb, lt);
    edge(1, rb, rtop);
    if (std::fabs(lb.x - rb.x) < 0.5f) return; // edge-on
    Rect uv = sprite ? ui::spriteUv(*sprite) : Rect{0, 0, 1, 1};
    const Texture* tex = sprite ? sprite->texture.get() : nullptr;
    if (right.x < 0) { // seen from behind: put the picture's left on the left again
        std::swap(lb, rb);
        std::swap(lt, rtop);
    }
    ctx.quad(lb, rb, rtop, lt, uv, drawColor(ctx), tex);
}

// ---------------------------------------------------------------- Card

void Card::SpriteID(int value) {
    // Giving a card its picture also puts it face up, since flipped means that the face is
    // showing.
    spriteID = value;
    flipped = true;
    refreshSprite();
}

void Card::refreshSprite() {
    ui::Image* image = img.get();
    // An id of -1 marks a card without a picture; its image is then left as it is.
    if (spriteID == -1 || !image) return;
    CardGameManager* m = CardGameManager::Instance.get();
    if (!m) return;
    image->sprite = flipped ? m->GetSprite(spriteID) : m->CardBack();
}

void Card::CardBtn() {
    CardGameManager* m = CardGameManager::Instance.get();
    // Refuses cards already face up or still turning. Flip sets turning at once, so a quick second
    // tap on the same card is not reported twice.
    if (flipped || turning || !m || !m->canClick()) return;
    Flip();
    startSequence(report());
}

Task Card::report() {
    co_await wait(kReportDelay);
    // The manager is looked up again after the wait, as it may have gone in the meantime.
    if (CardGameManager* m = CardGameManager::Instance.get()) m->cardClicked(spriteID, id);
}

void Card::Flip() {
    turning = true;
    playClip(kTurnClip);
    // Two coroutines rotating one card would fight over its rotation, so a request made during a
    // turn is only counted, and the running turn carries it out.
    if (m_turnRunning) {
        ++m_queuedTurns;
        return;
    }
    startSequence(turn());
}

Task Card::turn() {
    m_turnRunning = true;
    do {
        co_await quarterTurn(true);
    } while (m_queuedTurns > 0 && m_queuedTurns--);
    m_turnRunning = false;
    turning = false;
}

Task Card::quarterTurn(bool changeSprite) {
    // Both ends are fixed before the loop and the fraction is capped at 1, so a long last frame
    // cannot push the card past 90 degrees and errors do not add up over many turns.
    const Quat start = transform().localRotation();
    const Quat end = start * Quat::euler(0, 90, 0);
    const float rate = 1.0f / kQuarterTurn;
    float t = 0;
    while (t < 1) {
        t += engine().time().deltaTime() * rate;
        transform().setLocalRotation(Quat::slerp(start, end, std::min(t, 1.0f)));
        co_await nextFrame();
    }
    // The first quarter ends with the card edge-on, where the change of picture cannot be seen.
    // The second quarter is run with false, which stops the recursion.
    if (changeSprite) {
        flipped = !flipped;
        refreshSprite();
        co_await quarterTurn(false);
    }
}

void Card::ResetRotation() {
    // Face up goes with 180 degrees: the half turn of the next Flip then brings a card to 0 with
    // its back showing.
    transform().setLocalRotation(Quat::euler(0, 180, 0));
    flipped = true;
}

void Card::Active() {
    if (ui::Image* image = img.get()) image->color = Color::white();
}

void Card::Inactive() { startSequence(fade()); }

Task Card::fade() {
    float t = 0;
    while (t < 1) {
        t += engine().time().deltaTime() * kFadeRate;
        // Blends from the current colour, not from the starting one, so the fade speeds up: steps
        // at t = 0.1 and 0.2 leave 0.9 * 0.8 = 0.72 of the alpha rather than 0.8.
        if (ui::Image* image = img.get()) image->color = Color::lerp(image->color, Color::clear(), t);
        co_await nextFrame();
    }
}

void Card::onFrame() {
    if (!LerpingTrue) return;
    CardGameManager* m = CardGameManager::Instance.get();
    if (!m) return;
    const Vec3 p = transform().position();
    // Covers a share of the remaining distance each frame, 2% for a frame of 0.02 s, so the card
    // slows as it nears the goal. The clamp prevents overshooting when a frame lasts over a
    // second.
    const float k = clamp01(engine().time().deltaTime());
    transform().setPosition({p.x + (m->LerpingEnd.x - p.x) * k, p.y + (m->LerpingEnd.y - p.y) * k, 0});
}

// ---------------------------------------------------------------- CardGameManager

Ref<CardGameManager> CardGameManager::Instance;

void CardGameManager::onCreate() { Instance = this; }

void CardGameManager::onStart() {
    gameStart = false;
    // The panel is hidden first and shown again only once StartCardGame has passed its checks, so
    // a failed setup leaves no empty board.
    if (SceneObject* p = panel.get()) p->setActive(false);
    StartCardGame();
}

Vec2 CardGameManager::cellPosition(int index, Vec2 board) {
    // Cards fill the grid row by row around the board's centre. Index kColumns is the first card
    // of row 1, the row lying at y = 0.
    const int r = index / kColumns, c = index % kColumns;
    return {(float(c) - (kColumns - 1) * 0.5f) * board.x / kColumns, (float(r) - 1.0f) * board.y / kRows};
}

Vec2 CardGameManager::cardSize(Vec2 board) {
    constexpr float kAspect = 0.72f, kFill = 0.92f;
    // The tighter side of the cell decides. A cell 100 wide and 200 high allows 184 by height but
    // 92 / 0.72 = 127.8 by width, so the card becomes 92 by 127.8.
    const float h = std::min(board.y / kRows * kFill, board.x / kColumns * kFill / kAspect);
    return {h * kAspect, h};
}

void CardGameManager::StartCardGame() {
    if (gameStart) return;
    // This check also protects deal, whose search for an unused picture would never end with fewer
    // pictures than pairs.
    if (sprites.size() < size_t(kPairs)) {
        log().error("CardGameManager on '", object().name(), "': ", sprites.size(),
                    " face pictures, but nine distinct pairs need at least ", kPairs, "; no cards dealt");
        return;
    }
    SceneObject* list = cardList.get();
    if (!list || !cardTemplate) {
        log().error("CardGameManager on '", object().name(),
                    "': no card list or card template; no cards dealt");
        return;
    }
    gameStart = true;
    if (SceneObject* p = panel.get()) p->setActive(true);
    if (SceneObject* i = info.get()) i->setActive(false);
    if (SceneObject* w = winBanner.get()) w->setActive(false);

    // Fallback size for a panel that is absent or has no RectTransform.
    Vec2 board{1000, 600};
    if (SceneObject* p = panel.get())
        if (auto* rt = p->get<ui::RectTransform>()) board = rt->rect().size();
    const Vec2 size = cardSize(board);
    for (int i = 0; i < kCardCount; ++i) {
        SceneObject& o = scene().spawn(cardTemplate, list);
        Card* card = o.get<Card>();
        if (!card) {
            log().error("CardGameManager: the card template carries no Card");
            gameStart = false;
            return;
        }
        o.setName("Card" + std::to_string(i));
        // Slot and card id are the same number; cardClicked relies on that to find a card from its
        // report.
        cards[size_t(i)] = card;
        card->ID(i);
        if (auto* rt = o.get<ui::RectTransform>()) rt->sizeDelta = size;
        o.transform().setLocalScale({1, 1, 0});
        const Vec2 at = cellPosition(i, board);
        o.transform().setLocalPosition({at.x, at.y, 0});
    }
    spriteSelected = cardSelected = -1;
    cardLeft = kCardCount;
    showPairs();
    deal();
    startSequence(preview());
}

void CardGameManager::deal() {
    Random& rng = engine().random();
    const int s = int(sprites.size());
    std::array<int, kPairs> faces{};
    for (int pair = 0; pair < kPairs; ++pair) {
        int a = rng.range(0, s - 1);
        // A picture already taken is replaced by the next free one, wrapping at the end. With ten
        // pictures, drawing 4 twice gives 4 and then 5.
        while (std::find(faces.begin(), faces.begin() + pair, a) != faces.begin() + pair)
            a = (a + 1) % s;
        faces[size_t(pair)] = a;
    }
    for (auto& ref : cards) {
        Card& card = *ref;
        card.Active();
        card.spriteID = -1;
        card.flipped = true;
        card.refreshSprite();
        card.ResetRotation();
    }
    std::array<int, kCardCount> pool{};
    for (int i = 0; i < kCardCount; ++i)
        pool[size_t(i)] = i;
    int left = kCardCount;
    for (int pair = 0; pair < kPairs; ++pair)
        for (int twice = 0; twice < 2; ++twice) {
            // The first left entries of pool are the positions still without a picture. Drawing
            // slot 1 from 0 1 2 3 takes position 1, and closing the gap leaves 0 2 3, so no card
            // is dealt twice.
            const int at = rng.range(0, left);
            const int index = pool[size_t(at)];
            std::copy(pool.begin() + at + 1, pool.begin() + left, pool.begin() + at);
            --left;
            Card& card = *cards[size_t(index)];
            card.flipped = true;
            card.SpriteID(faces[size_t(pair)]);
            if (ui::Text* t = card.faceName.get()) t->text = GetSprite(card.spriteID)->name;
        }
}

Task CardGameManager::preview() {
    // Cards lie face up during this wait, and CardBtn ignores face-up cards, so the preview cannot
    // be tapped.
    co_await wait(kPreview);
    for (auto& card : cards)
        if (Card* c = card.get()) c->Flip();
}

void CardGameManager::cardClicked(int spriteId, int cardId) {
    if (cardId < 0 || cardId >= kCardCount || !cards[size_t(cardId)]) return;
    // -1 means that no card is pending: the first report is only remembered and judged when the
    // second arrives.
    if (spriteSelected == -1) {
        spriteSelected = spriteId;
        cardSelected = cardId;
        return;
    }
    Card& pending = *cards[size_t(cardSelected)];
    Card& card = *cards[size_t(cardId)];
    if (spriteId == spriteSelected) {
        pending.object().setActive(true);
        card.object().setActive(true);
        // Gliding over the board, on top of it, without catching the taps
        // meant for the cards below.
        for (Card* c : {&pending, &card}) {
            c->transform().setAsLastSibling();
            if (ui::Image* image = c->img.get()) image->raycastTarget = false;
        }
        // Lowered before the next two calls, because the pair counter and the win check both read
        // it.
        cardLeft -= 2;
        showPairs();
        winCheck();
        pending.LerpingTrue = true;
        card.LerpingTrue = true;
    } else {
        // If a card is still finishing the turn from its tap, Flip queues this one, so it is shown
        // fully before it goes back.
        pending.Flip();
        card.Flip();
    }
    spriteSelected = cardSelected = -1;
}

void CardGameManager::showPairs() {
    // Each found pair removes two cards, so with four cards fewer than were dealt the text counts
    // 2.
    if (ui::Text* t = pairsText.get())
        t->text = "Pairs " + std::to_string((kCardCount - cardLeft) / 2) + " / " + std::to_string(kPairs);
}

void CardGameManager::winCheck() {
    if (cardLeft != 0) return;
    log().info("CardGameManager: all ", kPairs, " pairs found");
    if (SceneObject* w = winBanner.get()) w->setActive(true);
    startSequence(endGame());
    playClip(kWinClip);
}

void CardGameManager::GiveUp() {
    log().info("CardGameManager: given up");
    startSequence(endGame());
}

Task CardGameManager::endGame() {
    // Cleared before the wait, so the game counts as over during the delay. The reload then sets
    // up a fresh round through onStart.
    gameStart = false;
    co_await waitRealtime(kReloadDelay);
    engine().scenes().reload();
}

SpritePtr CardGameManager::GetSprite(int spriteId) const {
    // An id outside the list, including the -1 of an undealt card, is logged and yields null,
    // which callers must expect.
    if (spriteId < 0 || spriteId >= int(sprites.size())) {
        log().error("CardGameManager: no face picture ", spriteId, " (there are ", sprites.size(), ")");
        return nullptr;
    }
    return sprites[size_t(spriteId)];
}

void CardGameManager::DisplayInfo(int i) {
    // Zero hides the info panel and any other value shows it.
    if (SceneObject* o = info.get()) o->setActive(i != 0);
}

} // namespace fb::cards
