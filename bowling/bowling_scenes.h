// Bowling — ten-pin bowling against a friend or the computer.
//
// The player slides the ball sideways by dragging on it, turns it by dragging
// on the lane, and throws it with an upward flick. Ten frames, strikes and
// spares by the ten-pin rules; the scoreboard drops in after every throw.
// Shows: rigid bodies and triggers (pins that detect their own fall, the pit),
// pointer events on colliders, timed sequences (the referee), tweens (board,
// title card, pause panel), world text, synthesised sounds.
// Controls: drag on the ball to place it, drag on the lane to turn it, flick
// up to throw; the pause button top right.
//
// Scene recipes (plain functions, no window needed):
//  - buildBowlingMenu: opponent, difficulty, alley and graphics options, Start.
//    Alley a is the scene at the menu's build index + 1 + a.
//  - buildAlleyMaple, buildAlleyNeon: the game on two differently styled lanes.
//  - buildPracticeLane: one player, no scoring (DummyScene); the menu's third
//    alley.
// Templates (engine.resources()): "HumanPlayer1", "HumanPlayer2",
// "AIPlayer0" … "AIPlayer2" (easy, normal, hard) and "Pins1".
#pragma once

#include "engine/core/engine.h"

namespace BowlingKit {

void buildBowlingMenu(fb::Scene& scene);
void buildAlleyMaple(fb::Scene& scene);
void buildAlleyNeon(fb::Scene& scene);
void buildPracticeLane(fb::Scene& scene);

/// Registers every bowling template that is not registered yet.
void registerBowlingTemplates(fb::Engine& engine);
/// A computer player of `difficulty` (0 easy … 2 hard) playing as `playerIndex`.
fb::Template computerPlayerTemplate(std::string name, int difficulty, int playerIndex);

/// Number of alleys the menu offers (build indices menu + 1 … menu + kAlleys):
/// maple, neon and the practice lane.
constexpr int kAlleys = 3;

} // namespace BowlingKit
