/*
 * Holds the state shared by the maze scenes and works out power-up effects, scores and the clock
 * text. A power-up sequence changes the ball's scale and mass and two global switches, and one
 * reset routine undoes all of them before and after. Recording a score reloads the stored list,
 * sorts the new score in and writes the best three back.
 */
#include "maze/util.h"

#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/physics/rigid_body.h"
#include "maze/ball.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <functional>

namespace fb::maze {

Vec3 Util::initialCameraPosition;
Vec3 Util::lastFloorPosition;
bool Util::helpView = false;
bool Util::reverse = false;
bool Util::win = false;
float Util::startingTime = 0;
float Util::endingTime = 0;
std::array<int, 4> Util::scores{};
int Util::row = 3;
int Util::column = 3;
int Util::type = 1;

namespace {
// Repeats the initial values given above; a new static must be added in both places.
StaticReset s_reset([] {
    Util::initialCameraPosition = Util::lastFloorPosition = {};
    Util::helpView = Util::reverse = Util::win = false;
    Util::startingTime = Util::endingTime = 0;
    Util::scores = {};
    Util::row = Util::column = 3;
    Util::type = 1;
});

constexpr const char* kScoreKeys[3] = {"s1", "s2", "s3"};
} // namespace

Color Util::pickUpColor(int code) {
    if (code < 0 || code >= int(powerUpColor.size())) return Color::white();
    const Vec4 c = powerUpColor[size_t(code)];
    return {c.x / 255.0f, c.y / 255.0f, c.z / 255.0f, c.w};
}

const char* Util::powerUpName(int code) {
    if (code < 0 || code > 6) return "";
    // The name table starts at code 1, so code 3 reads index 2, "Boost", and code 0 takes the last
    // place.
    return powerUpNames[size_t(code == 0 ? 6 : code - 1)];
}

void Util::resetPowerUp(SceneObject& ball) {
    // The ball can be without a body, as in the help view; scale and switches are still reset.
    if (auto* body = ball.get<RigidBody>()) body->mass = kBallMass;
    ball.transform().setLocalScale({kBallScale, kBallScale, kBallScale});
    reverse = false;
    Control::powerUpSpeedMod = 1;
}

Task Util::doPowerUp(int code, Ref<SceneObject> ball) {
    if (SceneObject* b = ball.get()) {
        resetPowerUp(*b);
        RigidBody* body = b->get<RigidBody>();
        // Taken after the reset, so it is half of 500 and repeated pick-ups don't add up.
        const float half = body ? float(int(body->mass) / 2) : 0;
        switch (code) {
        case 0:
            reverse = true;
            break;
        case 1:
            b->transform().setLocalScale({1, 1, 1});
            break;
        case 2:
            b->transform().setLocalScale({0.5f, 0.5f, 0.5f});
            break;
        case 3:
            Control::powerUpSpeedMod = 1.5f;
            break;
        case 4:
            Control::powerUpSpeedMod = 0.5f;
            break;
        case 5:
            if (body) body->mass += half;
            break;
        case 6:
            if (body) body->mass -= half;
            break;
        default:
            break;
        }
    }
    co_await wait(kPowerUpSeconds);
    // The ball may be gone after the wait, so the Ref is asked again instead of keeping b.
    if (SceneObject* b = ball.get()) resetPowerUp(*b);
}

int Util::score(int rows, int columns, double seconds) {
    const double t = std::max(seconds, 0.001);
    const double s = std::floor(double(rows) * double(columns) / t * 100.0 + 0.5);
    // Limited before the cast, since converting a double beyond the int range is undefined.
    return s >= double(INT_MAX) ? INT_MAX : int(s);
}

void Util::loadScores(Prefs& prefs, Log& log) {
    for (int i = 0; i < 3; ++i) {
        int v = prefs.getInt(kScoreKeys[i], 0);
        if (v < 0) {
            log.error("Maze: the stored high score \"", kScoreKeys[i], "\" is ", v,
                      ", below 0; reading it as 0");
            v = 0;
        }
        scores[size_t(i)] = v;
    }
}

void Util::recordScore(Prefs& prefs, Log& log, int score) {
    loadScores(prefs, log);
    // The fourth place is scratch space: 300, 200, 100 and a new 200 sort to 300, 200, 200, 100,
    // and the last is not stored.
    scores[3] = score;
    std::sort(scores.begin(), scores.end(), std::greater<>());
    {
        Prefs::Transaction all(prefs);
        for (int i = 0; i < 3; ++i)
            prefs.setInt(kScoreKeys[i], scores[size_t(i)]);
    }
    log.info("Maze: score ", score, " recorded; the best are ", scores[0], ", ", scores[1], ", ", scores[2]);
}

std::string Util::highScoreText() {
    return "1. " + std::to_string(scores[0]) + "\n2. " + std::to_string(scores[1]) + "\n3. " +
           std::to_string(scores[2]);
}

bool Util::clockText(double elapsed, double clock, std::string& out) {
    const int thousandths = int(std::fmod(clock * 1000.0, 1000.0));
    if (thousandths < 100) return false;
    const long long e = (long long)(elapsed);
    char buf[64];
    // Nothing checks the buffer's end: the minutes take at most 20 characters and the rest 12,
    // well within 64.
    char* p = buf;
    auto put = [&](long long v) { p = std::to_chars(p, buf + sizeof buf, v).ptr; };
    auto text = [&](const char* s) {
        while (*s)
            *p++ = *s++;
    };
    put((long long)(elapsed / 60.0));
    text(" : ");
    put(e % 60);
    text(" . ");
    put(thousandths);
    out.assign(buf, size_t(p - buf));
    return true;
}

} // namespace fb::maze
