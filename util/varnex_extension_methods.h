// Null-safe callbacks, list cloning and a y-position setter.
//
//     Utils::VarnexExtensionMethods::safeInvoke(onLevelLoaded, level);   // nothing when unset
#pragma once

#include "engine/core/component.h"

#include <concepts>
#include <functional>
#include <vector>

namespace fb::Utils::VarnexExtensionMethods {

/// Runs `callback` with the arguments when it is set; does nothing otherwise.
template <class... P, class... A> void safeInvoke(const std::function<void(P...)>& callback, A&&... args) {
    if (callback) callback(std::forward<A>(args)...);
}

template <class T>
concept HasClone = requires(const T& t) {
    { t.clone() } -> std::convertible_to<T>;
};
template <class T>
concept PointsToClone = requires(const T& t) {
    { t->clone() } -> std::convertible_to<T>;
};

/// A new list holding a clone of every element, in order: `clone()` of the
/// element (or of what it points to) when it has one, else a copy.
template <class T> std::vector<T> clone(const std::vector<T>& list) {
    std::vector<T> out;
    out.reserve(list.size());
    for (const T& e : list) {
        if constexpr (HasClone<T>)
            out.push_back(e.clone());
        else if constexpr (PointsToClone<T>)
            out.push_back(e ? T(e->clone()) : T{});
        else
            out.push_back(e);
    }
    return out;
}

/// Sets the world position's y, keeping x and z.
inline void changePositionY(Transform& transform, float yPosition) {
    Vec3 p = transform.position();
    p.y = yPosition;
    transform.setPosition(p);
}

} // namespace fb::Utils::VarnexExtensionMethods
