/*
 * Keys the material cache by colour to three decimals and glossiness to two, so requests that
 * round alike share one material, built from the first request's exact values.
 */
#include "engine/content/materials.h"

#include "engine/core/engine.h"

#include <cstdio>

namespace fb::content {

MaterialPtr litMaterial(Engine& engine, Color color, float glossiness) {
    char key[80];
    std::snprintf(key, sizeof key, "content/lit/%.3f/%.3f/%.3f/%.3f/%.2f", color.r, color.g, color.b, color.a,
                  glossiness);
    return engine.resources().getOrMake<Material>(key, [&] {
        auto m = Material::make(color.a < 1 ? "transparent" : "lit", color);
        m->setFloat("_Glossiness", glossiness);
        return m;
    });
}

} // namespace fb::content
