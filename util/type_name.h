// Readable type names for objects created on demand.
#pragma once

#include <string>
#include <typeinfo>

namespace fb {

/// The unqualified name of a type: "Timer" for fb::Utils::Timer.
std::string shortTypeName(const std::type_info& type);

} // namespace fb
