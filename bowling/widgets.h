// Bowling's own view-model widgets: a text label and a tinted picture.
//
// Game logic writes to these; the scene's presentation (world text, screen
// quads, meshes) reads them each frame. So the rules, the referee and the
// menus run and are tested without a renderer.
//
//     auto& l = o.add<BowlingKit::Label>();
//     l.setText("Strike!");
//     auto& p = o.add<BowlingKit::Picture>();
//     p.color = {1, 1, 1, 0.5f};
//     p.picture = "alley1";
//
// Contracts
//  - `Label::text` is the string shown. `font` names the font resource;
//    `upperCenter` is the alignment of the scoreboard labels.
//  - `Picture::color` is the tint (alpha included); `picture` names the image
//    shown (empty: a plain quad of the tint).
//  - The runner's scene dump shows both.
#pragma once

#include "engine/core/component.h"

#include <string>
#include <string_view>

namespace BowlingKit {

class Label : public fb::Component {
  public:
    std::string text;
    std::string font = "DejaVuSans";
    float fontSize = 24;
    bool upperCenter = false;
    fb::Color color = fb::Color::white();

    /// Keeps the text's storage: a steady game sets its labels without allocating.
    void setText(std::string_view t);
};

class Picture : public fb::Component {
  public:
    fb::Color color = fb::Color::white();
    std::string picture;
};

} // namespace BowlingKit
