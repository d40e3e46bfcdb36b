// Remote-value records (name, value, default) and their emptiness tests.
#pragma once

#include <string>
#include <vector>

namespace fb {

struct FloatValues {
    std::string Name;
    float value = 0, defaultValue = 0;
};
struct StringValues {
    std::string Name;
    std::string value, defaultValue;
};
struct BoleanValues {
    std::string Name;
    bool value = false, defaultValue = false;
};

/// True when the list is absent or has no elements.
template <class T> bool isEmpty(const std::vector<T>* values) { return !values || values->empty(); }

} // namespace fb
