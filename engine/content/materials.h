// Materials the recipes ask for again and again, made once per engine.
//
//     r.setSharedMaterial(fb::content::litMaterial(engine, Color::hex(0xFF9EBB), 0.35f));
//
//  - `litMaterial` is the "lit" shader in `color` with "_Glossiness" set, or
//    "transparent" when the colour's alpha is below 1.
//  - The same colour and glossiness give the same shared material within one
//    engine (kept in its resources), so objects that share it batch together.
//    Change a copy, not the shared one.
#pragma once

#include "engine/render/material.h"

namespace fb {
class Engine;
}

namespace fb::content {

MaterialPtr litMaterial(Engine& engine, Color color, float glossiness = 0.5f);

} // namespace fb::content
