// Card memory: eighteen cards, nine pairs of pictures, in a fixed grid of
// three rows of six.
//
// The cards are dealt face up and shown for four seconds, then turned face
// down. The player turns two at a time: a matching pair stays face up and
// glides off the board, a mismatched pair turns back. When every pair is
// found a win sound plays and, two seconds of real time later, the scene
// reloads with a fresh deal. "Give up" ends the game the same way, without
// the win sound; "?" shows how to play.
// Engine features: UI buttons and images, sequences in scaled and real
// time, spawning from a template, the shared one-shot audio player, a
// scene reload. Controls: tap or click a card; the settings bar (gear, top
// right) switches sound and vibration and leads home.
//
// Contracts
//  - Pairs match by face index, never by card index. A card reports itself
//    to the manager 0.5 s after its press, when its turn has finished.
//  - A card ignores presses while it is face up, while it turns and while
//    no game runs (after the end, and the preview shows every card face up).
//  - A turn is two quarter turns of 0.25 s about the card's vertical axis;
//    the picture changes when the card is edge-on. A turn asked for while
//    the card still turns starts when that turn ends, so a card always comes
//    to rest square, face or back.
//  - Fewer than nine face pictures cannot make nine distinct pairs: the
//    manager logs an error and deals nothing.
#pragma once

#include "engine/core/resources.h"
#include "engine/core/task.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

#include <array>
#include <vector>

namespace fb::ui {
class Text;
}

namespace fb::cards {

inline constexpr int kRows = 3, kColumns = 6, kCardCount = kRows * kColumns, kPairs = kCardCount / 2;
/// Clips of the one-shot audio player: a card turning, the game won.
inline constexpr int kTurnClip = 0, kWinClip = 1;

/// The card's image: draws its sprite turned by the object's rotation about
/// the vertical axis, foreshortened with a little perspective, and never
/// mirrored (the side facing the player shows the sprite the right way round).
class CardPicture : public ui::Image {
  public:
    void draw(const ui::DrawContext& ctx) override;
};

class Card : public Component {
  public:
    static constexpr float kQuarterTurn = 0.25f;
    static constexpr float kReportDelay = 0.5f;
    static constexpr float kFadeRate = 0.4f;

    int spriteID = -1;    ///< face index; -1: none assigned (refreshes are skipped)
    int id = 0;           ///< index in the manager's cards
    bool flipped = false; ///< the face side is meant to show; a face-up card ignores presses
    bool turning = false;
    Ref<ui::Image> img;
    /// The face's name, for scripts and tests (a label that is never drawn).
    Ref<ui::Text> faceName;
    bool LerpingTrue = false; ///< glides to the manager's LerpingEnd every frame

    int SpriteID() const { return spriteID; }
    /// Stores the face, turns the card face up and shows it.
    void SpriteID(int value);
    int ID() const { return id; }
    void ID(int value) { id = value; }

    void CardBtn();
    void Flip();
    /// Rotation 180 degrees about the vertical axis, face up.
    void ResetRotation();
    void Active();
    void Inactive();
    /// Shows the face when flipped, else the back (nothing without a face or image).
    void refreshSprite();

    void onFrame() override;

  private:
    Task turn();
    Task quarterTurn(bool changeSprite);
    Task report();
    Task fade();
    bool m_turnRunning = false;
    int m_queuedTurns = 0;
};

class CardGameManager : public Component {
  public:
    static Ref<CardGameManager> Instance;
    static constexpr float kPreview = 4.0f;
    static constexpr float kReloadDelay = 2.0f; // real time

    Template cardTemplate; ///< carries a Card, a CardPicture and a Button
    Ref<SceneObject> cardList;
    SpritePtr cardBack;
    std::vector<SpritePtr> sprites; ///< at least nine
    std::array<Ref<Card>, kCardCount> cards;
    Ref<SceneObject> panel;
    Ref<SceneObject> info;
    int spriteSelected = -1;
    int cardSelected = -1;
    int cardLeft = 0;
    bool gameStart = false;
    /// The point matched cards glide to, in the board's frame (canvas units
    /// from the grid's centre, like the cards' positions).
    Vec2 LerpingEnd;

    /// "Pairs n / 9" while playing; empty reference: none.
    Ref<ui::Text> pairsText;
    /// Shown when every pair is found.
    Ref<SceneObject> winBanner;

    void onCreate() override;
    void onStart() override;

    void StartCardGame();
    void cardClicked(int spriteId, int cardId);
    SpritePtr GetSprite(int spriteId) const;
    SpritePtr CardBack() const { return cardBack; }
    bool canClick() const { return gameStart; }
    void GiveUp();
    void DisplayInfo(int i);

    /// Where card `index` sits in a board of w x h canvas units.
    static Vec2 cellPosition(int index, Vec2 board);
    /// The card size that fits a cell of a board of w x h canvas units.
    static Vec2 cardSize(Vec2 board);

  private:
    void deal();
    void winCheck();
    void showPairs();
    Task preview();
    Task endGame();
};

} // namespace fb::cards
