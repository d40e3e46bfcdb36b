// The pop toys' scenes: recipes that fill a fresh scene (no window needed).
//
//   index 33 buildKidsPopIt       kids board: animals with eleven big bubbles
//   index 37 buildPopItPressed    pressed boards: heart, star, flower
//   index 38 buildPopItAnimals    pressed boards: cat, bear, turtle
//   free     buildBubbleWrap      a sheet of bubble wrap with a counter
//   free     buildTwoBoardPopIt   a 24-bubble and a 44-bubble board
//
// The board toys read their variant from the build index, so the first three
// must sit at exactly those indices. Every scene carries the settings bar.
#pragma once

namespace fb {
class Scene;
}

namespace fb::pop {

inline constexpr const char* kKidsPopItScene = "KidsPopIt";
inline constexpr const char* kPopItPressedScene = "PopItPressed";
inline constexpr const char* kPopItAnimalsScene = "PopItPressed2";
inline constexpr const char* kBubbleWrapScene = "BubbleWrap";
inline constexpr const char* kTwoBoardPopItScene = "TwoBoardPopIt";

void buildKidsPopIt(Scene& scene);
void buildPopItPressed(Scene& scene);
void buildPopItAnimals(Scene& scene);
void buildBubbleWrap(Scene& scene);
void buildTwoBoardPopIt(Scene& scene);

/// Which board the two-board scene shows when it loads (0 or 1); the board
/// tabs set it and reload. Reset with StaticReset::resetAll().
int& twoBoardChoice();

} // namespace fb::pop
