/*
 * Turns plain values into decisions for the bowling components: whether a swipe throws and how
 * hard, what a throw is called, where an item sits on the screen, what the results say. Functions
 * read only their arguments and keep nothing between calls, so they can be called in any order.
 */
#include "bowling/rules.h"

#include <algorithm>
#include <cmath>

namespace BowlingKit::rules {

using fb::Vec2;
using fb::Vec3;

bool isSwipe(Vec2 start, Vec2 end, float comfortZone) { return std::fabs(end.y - start.y) > comfortZone; }

std::optional<Vec3> flickForce(Vec3 start, Vec3 end, float swipeTime, const FlickSettings& s) {
    if (swipeTime >= s.maxSwipeTime || swipeTime <= 0) return std::nullopt;
    const float dx = end.x - start.x, dy = end.y - start.y;
    // Written as a negated > so that equal travel and NaN are refused too.
    if (!(std::fabs(dy) > std::fabs(dx))) return std::nullopt;
    const float a = dx * s.xScalar;
    // The angle uses the weighted dx, the speed below the unweighted path. With xScalar 0.1, dx 50
    // and dy 200 give a = 5 and about 88.6 degrees, inside the default window; a downward swipe
    // gives a negative angle, outside it.
    const float angle = std::atan2(dy, a) * 57.29578f;
    if (!(s.minAngle < angle && angle < s.maxAngle)) return std::nullopt;
    const Vec3 direction = Vec3{a, 0, dy}.normalized();
    const float speed = (end - start).length() / swipeTime;
    return direction * speed * s.power;
}

int closestPin(Vec3 from, std::span<const Vec3> pins) {
    float best = 1000000.0f;
    int index = -1;
    for (size_t i = 0; i < pins.size(); ++i) {
        const float d = Vec3::distance(from, pins[i]);
        if (d < best) {
            best = d;
            index = int(i);
        }
    }
    return index;
}

ThrowKind classifyThrow(std::span<const int> earlier, int score, bool gutter) {
    int standing = 10;
    bool fresh = true;
    // Replays the frame to find what stood before this throw. After {10, 7} the 10 brought a new
    // rack and 3 pins stand, so a 3 is a spare; after {0} all ten stand on a used rack, so a 10 is
    // a spare, not a strike.
    for (int pins : earlier) {
        standing -= pins;
        fresh = standing <= 0;
        if (fresh) standing = 10;
    }
    if (score == 0 && gutter) return ThrowKind::Gutter;
    if (fresh && score == 10) return ThrowKind::Strike;
    if (!fresh && score == standing) return ThrowKind::Spare;
    return ThrowKind::Count;
}

float tiltDegrees(fb::Quat rotation) {
    // Rounding can push the y of a unit vector just past 1, where acos would return NaN.
    const float up = std::clamp((rotation * Vec3::up()).y, -1.0f, 1.0f);
    return std::acos(up) * 57.29578f;
}

Vec3 capSpeed(Vec3 v, float maxSpeed) {
    const float s = v.length();
    return s > maxSpeed ? v * (maxSpeed / s) : v;
}

Vec3 raiseSpeed(Vec3 v, float minSpeed) {
    const float s = v.length();
    if (s <= 1e-5f) return {};
    return s < minSpeed ? v * (minSpeed / s) : v;
}

float gutterSnapX(float x, Vec2 gutterPositions) {
    if (x > 0) return gutterPositions.y;
    if (x < 0) return gutterPositions.x;
    return x;
}

int nextOption(int value, int count) { return value + 1 < count ? value + 1 : 0; }

int nextQualityLevel(int q) {
    switch (q) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 0;
    default:
        return q;
    }
}

bool validOption(int value, int count) { return value >= 0 && value < count; }

ConnectArgs startArgs(int enemy, int alley, int firstAlleyIndex) {
    ConnectArgs a;
    a.offlineMode = true;
    a.level = firstAlleyIndex + alley;
    a.humans = enemy == 2 ? 2 : 1;
    a.computers = enemy == 1 ? 1 : 0;
    return a;
}

ScreenPlace fitToScreen(ScreenPlace design, bool inPanel, int width, int height) {
    if (width <= 0 || height <= 0) return design;
    const float rx = float(width) / 1280, ry = float(height) / 720;
    // On 720 x 1280, rx is 0.5625 and ry 1.778: the mean is 1 but the cap of 0.984 wins, so kx is
    // 1.75 and ky about 0.554. An x of 0.9 then lands at 1 - 0.1 * 1.75 = 0.825.
    const float unit = std::min(std::sqrt(rx * ry), 1.75f * std::min(rx, ry));
    const float kx = unit / rx, ky = unit / ry; // design fractions -> fractions of this screen
    auto axis = [inPanel](float at, float k) {
        if (inPanel) return at * k;
        const float anchor = at < 0.25f ? 0.0f : (at > 0.75f ? 1.0f : 0.5f);
        return anchor + (at - anchor) * k;
    };
    return {{axis(design.place.x, kx), axis(design.place.y, ky)}, {design.size.x * kx, design.size.y * ky}};
}

ResultsTexts resultsTexts(int players, int p1, int p2, const std::string& name1, const std::string& name2) {
    ResultsTexts r;
    r.player1 = name1 + " :  " + std::to_string(p1);
    if (players == 1) {
        r.winner = "GAMEOVER";
        return r;
    }
    r.showPlayer2 = true;
    r.player2 = name2 + " :  " + std::to_string(p2);
    r.winner = p1 > p2 ? name1 + " Wins!" : (p2 > p1 ? name2 + " Wins!" : "No one wins!");
    return r;
}

std::string playerName(int playerIndex, bool computer) {
    return computer ? "Computer" : "Player " + std::to_string(playerIndex + 1);
}

bool isAlmostCorrect(float a, float b) { return a >= b - 0.01f && a <= b + 0.01f; }

std::optional<float> fieldOfViewFor(float r, const FovSettings& s) {
    // Each band is the ratio plus or minus 0.01, so 1366 x 768 (1.7786) still counts as 16:9; the
    // bands do not overlap.
    if (r >= 1.49f && r <= 1.51f) return s.fov3by2;
    if (r >= 1.7677778f && r <= 1.7877778f) return s.fov16by9;
    if (r >= 1.3233334f && r <= 1.3433334f) return s.fov4by3;
    return std::nullopt;
}

} // namespace BowlingKit::rules
