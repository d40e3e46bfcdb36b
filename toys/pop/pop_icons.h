// The pop toys' menu icons (the build list's rows carry them).
#pragma once

#include "engine/content/pictures.h"

namespace fb::pop {

Image kidsPopItIcon(int size);
Image popItShapesIcon(int size);
Image popItAnimalsIcon(int size);
Image bubbleWrapIcon(int size);
Image doublePopItIcon(int size);

} // namespace fb::pop
