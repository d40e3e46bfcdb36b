/*
 * Keeps a mesh of glyph quads in step with a label's text and settings. onCreate sets up the
 * material, renderer and buffers, and refresh, called then and on each late frame, compares the
 * current values with the m_built copies and returns early if they match. Otherwise it lays the
 * text out in atlas pixels and scales the quads to local units.
 */
#include "engine/ui/world_text.h"

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/graphic.h"

namespace fb::ui {

void WorldText::onCreate() {
    m_material = Material::make("sprite");
    m_material->cull = CullMode::Off;
    m_mesh->name = "WorldText";
    m_mesh->dynamic = true;
    // An existing MeshRenderer is reused, but its mesh and material are replaced.
    MeshRenderer* r = get<MeshRenderer>();
    if (!r) r = &object().add<MeshRenderer>();
    r->mesh = m_mesh;
    r->setSharedMaterial(m_material);
    r->castShadows = false;
    // Kept buffers: a label of up to kKeptGlyphs characters never reallocates
    // when its text changes (scores, counters).
    m_builtText.reserve(kKeptGlyphs);
    m_builtFont.reserve(32);
    m_layout.codepoints.reserve(kKeptGlyphs);
    m_layout.glyphs.reserve(kKeptGlyphs);
    m_layout.lines.reserve(8);
    m_mesh->positions.reserve(4 * kKeptGlyphs);
    m_mesh->uvs.reserve(4 * kKeptGlyphs);
    m_mesh->colors.reserve(4 * kKeptGlyphs);
    m_mesh->normals.reserve(4 * kKeptGlyphs);
    m_mesh->triangles().reserve(6 * kKeptGlyphs);
    refresh();
}

void WorldText::onLateFrame() { refresh(); }

void WorldText::refresh() {
    FontPtr f = Font::find(engine(), font);
    GlyphAtlas* atlas = f ? f->atlas(fontSize) : nullptr;
    // The atlas version is part of the comparison because new glyphs, even ones another label
    // asked for, can change the texture that the UVs refer to.
    uint64_t atlasVersion = atlas ? atlas->texture()->version() : 0;
    if (text == m_builtText && font == m_builtFont && characterSize == m_builtSize && fontSize == m_builtPx &&
        lineSpacing == m_builtSpacing && color == m_builtColor && anchor == m_builtAnchor &&
        alignment == m_builtAlign && atlasVersion == m_builtAtlas)
        return;
    m_builtText = text, m_builtFont = font, m_builtSize = characterSize, m_builtPx = fontSize;
    m_builtSpacing = lineSpacing, m_builtColor = color, m_builtAnchor = anchor, m_builtAlign = alignment;
    // Emptied in place (Mesh::clear would drop the index buffer's storage).
    m_mesh->positions.clear();
    m_mesh->uvs.clear();
    m_mesh->colors.clear();
    m_mesh->normals.clear();
    m_mesh->tangents.clear();
    m_mesh->triangles().clear();
    m_mesh->markChanged();
    if (!atlas || text.empty()) {
        // Recorded here too, so an empty label or missing font does not rebuild each frame.
        m_builtAtlas = atlasVersion;
        return;
    }
    TextLayoutSettings s;
    s.wrap = false;
    // The remainder keeps the column and drops the row: value 4 becomes 1.
    s.alignment = Alignment(int(alignment) % 3); // upper row: lines start at the top
    s.lineSpacing = lineSpacing;
    // Measure, then lay out in a box of the block's size so line alignment works.
    layoutText(*atlas, text, s, m_layout);
    s.box = m_layout.size;
    layoutText(*atlas, text, s, m_layout);
    m_builtAtlas = atlas->texture()->version(); // glyphs rasterised by the layout bump it
    // Local units per atlas pixel. At characterSize 1 and 64 pixels, a quad 32 pixels wide becomes
    // 0.5 units.
    const float k = characterSize / float(atlas->pixelSize());
    const Vec2 block = m_layout.size;
    // Shifts the block so the anchor point lands on the object's origin: with both fractions at
    // 0.5, a 200x80 block starts at (-100, -40).
    const Vec2 origin{-block.x * alignX(anchor), -block.y * alignY(anchor)};
    const fb::Image& img = atlas->texture()->image();
    // Read after both layout passes, since they may rasterise glyphs into the image.
    const float iw = 1.0f / float(img.width), ih = 1.0f / float(img.height);
    for (const PlacedGlyph& g : m_layout.glyphs) {
        auto base = uint32_t(m_mesh->positions.size());
        float x0 = (origin.x + g.quad.x) * k, y0 = (origin.y + g.quad.y) * k;
        float x1 = x0 + g.quad.width * k, y1 = y0 + g.quad.height * k;
        float u0 = g.atlas.x * iw, v0 = g.atlas.y * ih, u1 = u0 + g.atlas.width * iw,
              v1 = v0 + g.atlas.height * ih;
        m_mesh->positions.insert(m_mesh->positions.end(),
                                 {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
        m_mesh->uvs.insert(m_mesh->uvs.end(), {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}});
        m_mesh->colors.insert(m_mesh->colors.end(), {color, color, color, color});
        m_mesh->normals.insert(m_mesh->normals.end(), 4, Vec3{0, 0, -1});
        // Clockwise seen from -z.
        auto& t = m_mesh->triangles();
        // Two triangles share each glyph's four vertices; the second glyph has base 4 and indices
        // 4, 5, 6, 4, 6, 7.
        t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m_mesh->recalculateBounds();
    m_mesh->markChanged();
    m_material->mainTexture = atlas->texture();
}

} // namespace fb::ui
