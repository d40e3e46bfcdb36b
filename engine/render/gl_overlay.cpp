// The screen-space overlay, drawn over every camera.
#include "engine/render/gl_renderer_impl.h"

#include <cstring>

namespace fb {

using namespace gl;

// Draws the frame's 2D quads over the finished scene in few draw calls. Small linearly filtered
// pictures are copied into one shared atlas texture, packed in rows, so that quads with different
// pictures can share a batch. renderOverlay walks the quads in list order, finds each picture
// through atlasEntry, lets pushOverlayQuad cut and append the vertices, and opens a new batch only
// when texture or scissor no longer fit; then it uploads once and draws the batches in order.
// resetAtlas clears only the bookkeeping and keeps the GL texture, so pictures are copied again at
// their next use.
void GlRenderer::Impl::resetAtlas() {
    atlasEntries.clear();
    shelfX = shelfY = shelfH = 0;
}

const GlRenderer::Impl::AtlasEntry* GlRenderer::Impl::atlasEntry(const Texture& t) {
    const int w = t.width(), h = t.height();
    // Null tells the caller to draw with the picture's own texture. The atlas is sampled with
    // GL_LINEAR, so pictures with another filter cannot live in it.
    if (t.filter != TextureFilter::Linear || w <= 0 || h <= 0 || w > kAtlasMaxSide || h > kAtlasMaxSide)
        return nullptr;
    const Image& img = t.image();
    // The copy is made from the pixels in main memory, so an incomplete image or a render texture
    // cannot be taken.
    if (img.pixels.size() < size_t(w) * size_t(h) * 4 || dynamic_cast<const RenderTexture*>(&t))
        return nullptr;
    TexRec* rec = ensureTexture(t); // gives the texture a slot, whose release drops the entry
    if (!rec) return nullptr;
    AtlasEntry* e = nullptr;
    // Both slot and address must match, so a new texture that reuses just one of them does not get
    // another picture's entry.
    for (AtlasEntry& x : atlasEntries)
        if (x.handle == t.gpu.handle && x.texture == &t) e = &x;
    if (e && e->version == t.version()) return e;
    if (!e || e->w != w || e->h != h) {
        // A new place on the shelves (a picture that changed size leaves its old one unused).
        const int bw = w + 2 * kAtlasBorder, bh = h + 2 * kAtlasBorder;
        // A row without room for the bordered picture is closed, and the next starts above its
        // tallest one: after a row at y 0 with heights 18 and 34, the new row is at y 34.
        if (shelfX + bw > kAtlasSize) shelfX = 0, shelfY += shelfH, shelfH = 0;
        if (shelfY + bh > kAtlasSize) return nullptr; // full until the next scene
        if (!e) {
            atlasEntries.push_back({t.gpu.handle, &t, 0, 0, 0, 0, 0});
            e = &atlasEntries.back();
        }
        // The entry holds the place of the picture itself, inside its border; the upload below
        // steps back by the border.
        e->x = shelfX + kAtlasBorder, e->y = shelfY + kAtlasBorder, e->w = w, e->h = h;
        shelfX += bw;
        shelfH = std::max(shelfH, bh);
    }
    if (!atlasTex) {
        glGenTextures(1, &atlasTex);
        glBindTexture(GL_TEXTURE_2D, atlasTex);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kAtlasSize, kAtlasSize);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // The picture with a border of its edge pixels: filtering at its edges reads
    // what clamping to the edge would.
    const int bw = w + 2 * kAtlasBorder, bh = h + 2 * kAtlasBorder;
    atlasScratch.resize(size_t(bw) * size_t(bh) * 4);
    for (int y = 0; y < bh; ++y) {
        const int sy = std::clamp(y - kAtlasBorder, 0, h - 1);
        for (int x = 0; x < bw; ++x) {
            // With a border of 1 and a width of 4, x from 0 to 5 reads columns 0, 0, 1, 2, 3, 3.
            const int sx = std::clamp(x - kAtlasBorder, 0, w - 1);
            std::memcpy(&atlasScratch[(size_t(y) * size_t(bw) + size_t(x)) * 4],
                        &img.pixels[(size_t(sy) * size_t(w) + size_t(sx)) * 4], 4);
        }
    }
    glBindTexture(GL_TEXTURE_2D, atlasTex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, e->x - kAtlasBorder, e->y - kAtlasBorder, bw, bh, GL_RGBA,
                    GL_UNSIGNED_BYTE, atlasScratch.data());
    e->version = t.version();
    return e;
}

// Appends six vertices, or returns false and appends nothing when the clip leaves nothing. `clip`
// is left, bottom, right, top and may be given only for upright quads; `in` is null for a quad
// outside the atlas.
bool GlRenderer::Impl::pushOverlayQuad(const Quad2D& q, const AtlasEntry* in, const float* clip) {
    Vec2 p[4] = {q.corners[0], q.corners[1], q.corners[2], q.corners[3]};
    float us[4] = {q.uv.x, q.uv.x + q.uv.width, q.uv.x + q.uv.width, q.uv.x};
    float vs[4] = {q.uv.y, q.uv.y, q.uv.y + q.uv.height, q.uv.y + q.uv.height};
    if (clip) { // an upright quad: cut its rectangle and texture coordinates
        float x0 = p[0].x, x1 = p[1].x, y0 = p[0].y, y1 = p[3].y;
        float u0 = us[0], u1 = us[1], v0 = vs[0], v1 = vs[3];
        // A mirrored quad has its edges in falling order. Swapping the texture coordinates along
        // with them keeps the picture mirrored after the cut.
        if (x0 > x1) std::swap(x0, x1), std::swap(u0, u1);
        if (y0 > y1) std::swap(y0, y1), std::swap(v0, v1);
        const float cx0 = std::max(x0, clip[0]), cx1 = std::min(x1, clip[2]);
        const float cy0 = std::max(y0, clip[1]), cy1 = std::min(y1, clip[3]);
        // This also drops quads without width or height, so the divisions below never divide by
        // zero.
        if (cx0 >= cx1 || cy0 >= cy1) return false;
        // Texture coordinates are cut in proportion: a quad from x 0 to 100 with u 0 to 1, clipped
        // to 25 to 75, keeps u 0.25 to 0.75.
        const float cu0 = u0 + (u1 - u0) * (cx0 - x0) / (x1 - x0),
                    cu1 = u0 + (u1 - u0) * (cx1 - x0) / (x1 - x0);
        const float cv0 = v0 + (v1 - v0) * (cy0 - y0) / (y1 - y0),
                    cv1 = v0 + (v1 - v0) * (cy1 - y0) / (y1 - y0);
        p[0] = {cx0, cy0}, p[1] = {cx1, cy0}, p[2] = {cx1, cy1}, p[3] = {cx0, cy1};
        us[0] = us[3] = cu0, us[1] = us[2] = cu1;
        vs[0] = vs[1] = cv0, vs[2] = vs[3] = cv1;
    }
    if (in) {
        const float s = 1.0f / float(kAtlasSize);
        for (int k = 0; k < 4; ++k) {
            // From the picture's 0 to 1 to the atlas's: an entry at x 1, 32 wide, turns u 0.5 into
            // texel 17, which is then divided by the atlas size.
            us[k] = (float(in->x) + us[k] * float(in->w)) * s;
            vs[k] = (float(in->y) + vs[k] * float(in->h)) * s;
        }
    }
    // The kind of quad travels with each vertex, so solid, coverage and picture quads can share
    // one draw.
    const float mode = !q.texture ? 2.0f : q.alphaOnly ? 1.0f : 0.0f;
    const uint8_t c[4] = {byte(q.color.r), byte(q.color.g), byte(q.color.b), byte(q.color.a)};
    // Two triangles per quad, no index buffer.
    static const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int k : order)
        overlayVerts.push_back({{p[k].x, p[k].y}, mode, {us[k], vs[k]}, {c[0], c[1], c[2], c[3]}});
    return true;
}

void GlRenderer::Impl::renderOverlay() {
    const auto& qs = self.m_overlay.quads();
    if (qs.empty() || !overlayProgram()) return;
    const int w = width, h = height;
    overlayVerts.clear();
    overlayBatches.clear();
    overlayBatches.emplace_back();
    const Texture* lastTex = nullptr;
    const AtlasEntry* lastEntry = nullptr;
    for (const Quad2D& q : qs) {
        // The clip as the pixels a scissor of it keeps.
        const bool clipped = q.clip.width > 0 && q.clip.height > 0;
        int sc[4] = {0, 0, 0, 0};
        float clip[4] = {};
        if (clipped) {
            // A clip at x 10.5 with width 20.2 keeps pixels 10 up to 31.
            sc[0] = int(std::floor(q.clip.x)), sc[1] = int(std::floor(q.clip.y));
            sc[2] = int(std::ceil(q.clip.width)), sc[3] = int(std::ceil(q.clip.height));
            clip[0] = float(sc[0]), clip[1] = float(sc[1]);
            clip[2] = float(sc[0] + sc[2]), clip[3] = float(sc[1] + sc[3]);
        }
        const Vec2* c = q.corners;
        const bool upright = c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x;
        // Only tilted quads need the GL scissor. Upright ones are cut on the CPU, so their zero
        // scissor lets them share a batch with unclipped quads.
        if (!(clipped && !upright)) std::fill(sc, sc + 4, 0);
        // Its texture: in the atlas (texture coordinates inside the picture), on its own, or none.
        const AtlasEntry* in = nullptr;
        if (q.texture) {
            if (q.texture != lastTex) lastTex = q.texture, lastEntry = atlasEntry(*q.texture);
            // Coordinates outside 0 to 1 would read neighbouring pictures in the atlas, so such a
            // quad uses its own texture.
            const bool inside =
                q.uv.x >= 0 && q.uv.y >= 0 && q.uv.x + q.uv.width <= 1 && q.uv.y + q.uv.height <= 1;
            in = inside ? lastEntry : nullptr;
        }
        OverlayBatch* b = &overlayBatches.back();
        // A solid quad fits any batch with the same scissor, and a batch without a texture takes
        // on the first one that comes.
        const bool fits =
            std::equal(sc, sc + 4, b->scissor) &&
            (!q.texture || !b->textured || (in ? b->atlas : !b->atlas && b->texture == q.texture));
        if (!fits) {
            overlayBatches.emplace_back();
            b = &overlayBatches.back();
            b->firstQuad = uint32_t(overlayVerts.size() / 6);
            std::copy(sc, sc + 4, b->scissor);
        }
        if (q.texture && !b->textured) {
            b->textured = true;
            b->atlas = in != nullptr;
            b->texture = in ? nullptr : q.texture;
        }
        if (pushOverlayQuad(q, in, clipped && upright ? clip : nullptr)) ++b->quadCount;
    }
    for (const OverlayBatch& b : overlayBatches) // uploads first: they bind on the active unit
        if (b.textured && !b.atlas) texName(b.texture);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo());
    glViewport(0, 0, w, h);
    setDepth(false, false);
    setCull(CullMode::Off);
    setBlend(BlendMode::Alpha);
    useProgram(overlayProg);
    glUniform2f(overlayScreen, float(w), float(h));
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    size_t bytes = overlayVerts.size() * sizeof(OverlayVertex);
    if (bytes > overlayVboBytes) overlayVboBytes = std::max(bytes, overlayVboBytes * 2);
    // Fresh storage for each upload, so the driver need not wait for draws still reading the old
    // contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(overlayVboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), overlayVerts.data());
    glActiveTexture(GL_TEXTURE0);
    bool scissor = false;
    for (const OverlayBatch& b : overlayBatches) {
        if (b.quadCount == 0) continue;
        // A width of 0 marks a batch without scissor; a real clip is at least 1 wide after
        // rounding up.
        if (b.scissor[2] > 0) {
            if (!scissor) glEnable(GL_SCISSOR_TEST);
            glScissor(b.scissor[0], b.scissor[1], b.scissor[2], b.scissor[3]);
        } else if (scissor) {
            glDisable(GL_SCISSOR_TEST);
        }
        scissor = b.scissor[2] > 0;
        glBindTexture(GL_TEXTURE_2D, b.atlas ? atlasTex : texName(b.texture));
        glDrawArrays(GL_TRIANGLES, GLint(b.firstQuad * 6), GLsizei(b.quadCount * 6));
        ++stats().drawCalls;
        stats().triangles += int(b.quadCount * 2);
    }
    // A scissor left on would also limit later clears and blits.
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

} // namespace fb
