// WorldText: a text label in the 3D world (scoreboards, floating numbers),
// built as a mesh of glyph quads on an unlit, alpha-blended material.
//
//     auto& label = o.add<ui::WorldText>();
//     label.text = "STRIKE!";
//     label.characterSize = 0.5f;          // world height of one line
//     label.anchor = ui::Alignment::MiddleCenter;
//
// Contracts
//  - The text lies in the object's local x-y plane, read from the -z side
//    (a camera looking along +z), drawn from both sides.
//  - `anchor` says which point of the text block sits at the object's origin.
//  - The glyphs come from the font's atlas at `fontSize` pixels; a missing
//    font logs once (font.h) and draws nothing. The mesh is rebuilt only when
//    the text or a setting changes. The MeshRenderer it needs is added on
//    creation when the object has none.
#pragma once

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/ui/font.h"

#include "engine/core/component.h"

#include <string>

namespace fb {
class MeshRenderer;
}

namespace fb::ui {

class WorldText : public Component {
  public:
    std::string text;
    std::string font = "DejaVuSans";
    float characterSize = 1;
    int fontSize = 64; // raster pixels
    Color color = Color::white();
    Alignment anchor = Alignment::MiddleCenter;
    Alignment alignment = Alignment::UpperLeft; // lines within the block: left, centre or right
    float lineSpacing = 1;

    void onCreate() override;
    void onLateFrame() override;
    /// Rebuilds the mesh now if anything changed.
    void refresh();
    const MeshPtr& mesh() const { return m_mesh; }

  private:
    static constexpr size_t kKeptGlyphs = 48;
    MeshPtr m_mesh = std::make_shared<Mesh>();
    MaterialPtr m_material;
    TextLayout m_layout;
    std::string m_builtText, m_builtFont;
    float m_builtSize = -1, m_builtSpacing = -1;
    int m_builtPx = -1;
    Color m_builtColor{-1, -1, -1, -1};
    Alignment m_builtAnchor = Alignment::UpperLeft, m_builtAlign = Alignment::UpperLeft;
    uint64_t m_builtAtlas = 0;
};

} // namespace fb::ui
