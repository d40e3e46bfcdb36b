/*
 * Copies the characters, so the caller's buffer need not outlive the call.
 */
#include "bowling/widgets.h"

namespace BowlingKit {

void Label::setText(std::string_view t) { text.assign(t.data(), t.size()); }

} // namespace BowlingKit
