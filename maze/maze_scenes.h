// Tilt Maze: roll a ball through a random maze to the golden star by
// tilting the device.
//
// The intro plays, then the maze's menu: Play starts a time trial, High
// Scores shows the three best, Settings sets the rows and columns (3 to 30).
// In the maze the ball rolls where the device tilts; seven kinds of pick-up
// change it for five seconds (Jumbo, Shrink, Boost, Slow Down, Heavy, Lite,
// Mirror). A hole drops it to the catch plane and a new maze starts; the star
// ends the run: its screenshot, the time and the score on the game-over
// screen. Help freezes the ball and lets the camera pan and zoom.
// Engine features: rigid bodies and contacts, templates spawned in bulk,
// shared tinted materials, a follow camera, asynchronous scene loading,
// screen capture into a texture, the video facility, the preference store.
// Controls: arrow keys tilt (or the "Horizontal"/"Vertical" axes after two
// seconds on a desktop), Space jumps; Pause, Back and Help in the bar;
// Escape asks to leave.
#pragma once

#include "engine/content/pictures.h"
#include "engine/core/scene.h"

namespace fb::maze {

inline constexpr const char* kGameScene = "Game";
inline constexpr const char* kGameOverScene = "GameOver";
inline constexpr const char* kBoardsScene = "MazeBoards";
inline constexpr const char* kBallScene = "MazeBall";
inline constexpr const char* kMenuScene = "MazeMenu";
inline constexpr const char* kIntroScene = "MazeIntro";

void buildGame(Scene& scene);
void buildGameOver(Scene& scene);
void buildBoards(Scene& scene);
void buildMazeBall(Scene& scene);
void buildMenu(Scene& scene);
void buildIntro(Scene& scene);
Image icon(int size);

} // namespace fb::maze
