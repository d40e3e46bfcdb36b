/*
 * Demangles a runtime type name through the C++ ABI, then cuts off its enclosing scopes.
 */
#include "util/type_name.h"

#include <cstdlib>
#include <cxxabi.h>

namespace fb {

std::string shortTypeName(const std::type_info& type) {
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && d ? d : type.name();
    // The demangler's buffer is malloc'ed; free also accepts the null left by a failure.
    std::free(d);
    // Drop template arguments' scopes last: cut at the last "::" outside <>.
    int depth = 0;
    size_t cut = 0;
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>') --depth;
        // For fb::Box<fb::Item> cut ends at 4, giving Box<fb::Item>.
        if (depth == 0 && name[i] == ':' && name[i + 1] == ':') cut = i + 2;
    }
    return name.substr(cut);
}

} // namespace fb
