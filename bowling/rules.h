// Pure rules of the bowling game, kept apart from the components that use
// them so they can be checked without a scene: the flick, the computer's pin
// choice, option cycling, the menu's Start arguments, the screen-shape field
// of view and the results texts.
#pragma once

#include "engine/math/math.h"

#include <optional>
#include <span>
#include <string>

namespace BowlingKit::rules {

// ---- flick
/// A swipe counts when its vertical travel exceeds `comfortZone` pixels.
bool isSwipe(fb::Vec2 start, fb::Vec2 end, float comfortZone);

struct FlickSettings {
    float xScalar = 0;    // weight of the sideways component (xScalar × rank)
    float power = 100;    // force scale
    float minAngle = 80;  // degrees, exclusive
    float maxAngle = 100; // degrees, exclusive
    float maxSwipeTime = 0.5f;
};
/// The throw force (in the ball's frame) of a flick from `start` to `end`
/// lasting `swipeTime` seconds, or nothing when the flick is too slow, mostly
/// sideways, or outside the angle window.
std::optional<fb::Vec3> flickForce(fb::Vec3 start, fb::Vec3 end, float swipeTime, const FlickSettings& s);

// ---- computer player
/// Index of the pin closest to `from` (first of equals), or -1 with no pins.
int closestPin(fb::Vec3 from, std::span<const fb::Vec3> pins);

// ---- scoring
enum class ThrowKind { Gutter, Strike, Spare, Count };
/// What a throw of `score` pins is, given the earlier throws of its frame
/// (in order) and whether the ball went into the gutter: a gutter ball when
/// it scored nothing there, a strike when it clears a freshly set rack, a
/// spare when it clears what an earlier ball left, else a plain count. The
/// tenth frame's rack is set again after a strike or a spare.
ThrowKind classifyThrow(std::span<const int> earlier, int score, bool gutter);

// ---- pins
/// How far `rotation` tips an object's up axis from upright, in degrees, in
/// any direction (a spin about the vertical is no tilt).
float tiltDegrees(fb::Quat rotation);

// ---- speed limits
/// `v` scaled down to `maxSpeed` when faster.
fb::Vec3 capSpeed(fb::Vec3 v, float maxSpeed);
/// `v` scaled up to `minSpeed` when slower; a velocity of 1e-5 or less stays zero.
fb::Vec3 raiseSpeed(fb::Vec3 v, float minSpeed);

// ---- gutter
/// The x a ball in the gutter snaps to: the right line for positive x, the
/// left line for negative, unchanged at exactly 0.
float gutterSnapX(float x, fb::Vec2 gutterPositions);

// ---- menu
/// The next option value: value + 1 while below `count`, else 0.
int nextOption(int value, int count);
/// The graphics toggle: 0 -> 1, 1 -> 2, 2 -> 0; other levels stay.
int nextQualityLevel(int q);
/// A stored option value usable as an index into `count` pictures.
bool validOption(int value, int count);

struct ConnectArgs {
    bool offlineMode = true;
    int level = 0;
    int humans = 1;
    int computers = 0;
    bool operator==(const ConnectArgs&) const = default;
};
/// Start's match: opponent 0 none, 1 computer, 2 second human. Alley `alley`
/// is the scene at build index `firstAlleyIndex` + `alley`.
ConnectArgs startArgs(int enemy, int alley, int firstAlleyIndex);

// ---- screen layout
struct ScreenPlace {
    fb::Vec2 place, size; // fractions of the screen (or offsets from a panel's centre)
};
/// A screen-fraction item designed for a 1280 x 720 screen, placed on a
/// `width` x `height` one without stretching: sizes scale as a whole by the
/// geometric mean of the two ratios (as the canvas scales its text), capped so
/// that a landscape design still fits a tall screen, and a place keeps its
/// distance, in those units, to the nearest of the screen's edges and centre
/// lines (`inPanel`: to the panel's centre).
ScreenPlace fitToScreen(ScreenPlace design, bool inPanel, int width, int height);

// ---- results
struct ResultsTexts {
    std::string player1, player2, winner;
    bool showPlayer2 = false;
};
/// The results of a game of `players` players with totals p1, p2, named
/// `name1`, `name2` ("Player 1 :  129", "Computer Wins!").
ResultsTexts resultsTexts(int players, int p1, int p2, const std::string& name1 = "Player 1",
                          const std::string& name2 = "Player 2");
/// "Computer" for a computer player, else "Player " and its number.
std::string playerName(int playerIndex, bool computer);

// ---- camera
struct FovSettings {
    float fov3by2 = 45, fov16by9 = 45, fov4by3 = 45;
};
/// The field of view for a screen of aspect `ratio` (width / height), or
/// nothing for other shapes (the camera keeps its own).
std::optional<float> fieldOfViewFor(float ratio, const FovSettings& s);
bool isAlmostCorrect(float a, float b);

} // namespace BowlingKit::rules
