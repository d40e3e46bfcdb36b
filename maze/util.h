// The maze's shared values: sizes and colours of the layout, the switches of
// a run (help view, mirrored controls, win), the game clock marks, the scene
// indices, and the rules for scores, the high-score list and the clock text.
//
// Contracts
//  - The statics live for the run of the app (StaticReset puts them back).
//  - `powerUpColor` keeps the 0-255 channel values as listed; `pickUpColor`
//    is the colour drawn (channels divided by 255, alpha 1).
//  - `doPowerUp` is a sequence: it belongs to whoever starts it (the ball).
//    Each one resets every effect before applying its own and again 5 s
//    later; earlier ones are not cancelled.
//  - Scores: floor(row x column / seconds x 100 + 0.5); a run of no time
//    counts as one millisecond and the score stops at the largest int.
//  - The three best scores are kept under "s1" ... "s3", written together in
//    one commit; a stored negative score is logged and read as 0.
#pragma once

#include "engine/core/task.h"
#include "engine/math/math.h"

#include <array>
#include <string>

namespace fb {
class Prefs;
class Log;
class SceneObject;
template <class T> class Ref;
} // namespace fb

namespace fb::maze {

struct Util {
    static constexpr float rowColumnHeightWidth = 4;
    static constexpr Vec3 wallOffset{0, -0.1f, 0};
    /// Channel values (0-255) of the pick-ups, indexed by power-up code.
    static constexpr std::array<Vec4, 7> powerUpColor{{{180, 190, 180, 1},
                                                       {0, 0, 0, 1},
                                                       {255, 255, 0, 1},
                                                       {255, 150, 0, 1},
                                                       {50, 255, 0, 1},
                                                       {50, 90, 255, 1},
                                                       {255, 50, 50, 1}}};
    /// The names of codes 1, 2, 3, 4, 5, 6, 0 in that order.
    static constexpr std::array<const char*, 7> powerUpNames{"Jumbo", "Shrink", "Boost", "Slow Down",
                                                             "Heavy", "Lite",   "Mirror"};
    static constexpr float kPowerUpSeconds = 5;
    static constexpr float kBallMass = 500;
    static constexpr float kBallScale = 0.75f;

    static constexpr int menuScene = 1;
    static constexpr int gameScecne = 2;
    static constexpr int gameOverScene = 3;
    static constexpr int kBoardsScene = 12;
    static constexpr int kBallScene = 39;
    static constexpr const char* gameSceneName = "Game";

    static Vec3 initialCameraPosition;
    static Vec3 lastFloorPosition;
    static bool helpView;
    static bool reverse;
    static bool win;
    static float startingTime;
    static float endingTime;
    static std::array<int, 4> scores;
    static int row;
    static int column;
    static int type;

    /// The colour a pick-up of `code` is drawn in.
    static Color pickUpColor(int code);
    /// The name of a code's effect ("Mirror" for 0, "Jumbo" for 1 ...), "" out of range.
    static const char* powerUpName(int code);

    static Task doPowerUp(int code, Ref<SceneObject> ball);
    static void resetPowerUp(SceneObject& ball);

    static int score(int rows, int columns, double seconds);
    /// Reads "s1" ... "s3" into the first three places of `scores`.
    static void loadScores(Prefs& prefs, Log& log);
    /// Adds `score` to the list and keeps the three best.
    static void recordScore(Prefs& prefs, Log& log, int score);
    static std::string highScoreText();
    /// The running clock: "m : s . ttt". False (and `out` untouched) in
    /// frames where the clock's thousandths have fewer than three digits.
    static bool clockText(double elapsed, double clock, std::string& out);
};

} // namespace fb::maze
