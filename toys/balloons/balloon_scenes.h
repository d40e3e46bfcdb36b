// The balloon toys' scenes: recipes that fill a fresh scene (no window needed).
//
//   buildBalloonWall        four balloon sets to pop, sixteen pops a set
//   buildFloatingBalloons   balloons drifting up from below, tap to pop
#pragma once

#include "engine/render/texture.h"

namespace fb {
class Scene;
}

namespace fb::balloons {

inline constexpr const char* kBalloonWallScene = "BalloonWall";
inline constexpr const char* kFloatingBalloonsScene = "FloatingBalloons";

void buildBalloonWall(Scene& scene);
void buildFloatingBalloons(Scene& scene);

Image balloonWallIcon(int size);
Image floatingBalloonsIcon(int size);

} // namespace fb::balloons
