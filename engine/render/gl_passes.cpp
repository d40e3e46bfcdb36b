// Drawing a frame's cameras: the GL state cache, gathering and batching
// the draws, full-screen passes.
#include "engine/render/gl_renderer_impl.h"

#include <algorithm>
#include <cstring>

namespace fb {

using namespace gl;

// Draws a frame: every camera in turn, then the overlay, through a small cache that skips GL calls
// which would change nothing. For a camera, visible meshes, queued draws and sprites become draw
// items, which are sorted, merged into batches, uploaded in one go and drawn, opaque before
// blended. Cameras with effects render into temporary targets that pass along the effect chain
// before the result is copied into place. The cache is right only while state changes go through
// it, so it is reset to unknown values at the start of a frame and after each effect.
void GlRenderer::Impl::resetStateCache() {
    curBlend = curCull = curDepthWrite = curDepthTest = -1;
    curProgram = 0;
    curMaterial = nullptr;
}

void GlRenderer::Impl::setBlend(BlendMode b) {
    if (curBlend == int(b)) return;
    curBlend = int(b);
    if (b == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    switch (b) {
    case BlendMode::Alpha:
        // Alpha has its own factors so that it builds up as coverage: 0.5 over 0.5 gives 0.5 + 0.5
        // * 0.5 = 0.75, where the colour factors would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Additive:
        // Adds light to the colour but leaves the target's alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    case BlendMode::Premultiplied:
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    default:
        break;
    }
}

void GlRenderer::Impl::setCull(CullMode c) {
    if (curCull == int(c)) return;
    curCull = int(c);
    if (c == CullMode::Off) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(c == CullMode::Back ? GL_BACK : GL_FRONT);
}

void GlRenderer::Impl::setDepth(bool test, bool write) {
    if (curDepthTest != int(test)) {
        curDepthTest = int(test);
        if (test)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
    }
    if (curDepthWrite != int(write)) {
        curDepthWrite = int(write);
        glDepthMask(write ? GL_TRUE : GL_FALSE);
    }
}

void GlRenderer::Impl::useProgram(GLuint p) {
    if (curProgram == p) return;
    curProgram = p;
    // The material's uniforms were set on the previous program, so the next bindMaterial has to
    // send them again even for the same material.
    curMaterial = nullptr;
    glUseProgram(p);
}

// Uniform values stay with their program, so the camera-wide ones are sent once per program and
// pass, recognised by passStamp. The lights are sent again whenever the mask differs from the
// program's last one, which can happen between two batches.
void GlRenderer::Impl::usePassProgram(Program& pr, uint8_t lights) {
    useProgram(pr.id);
    const bool newPass = pr.passStamp != passStamp;
    if (newPass || pr.lightMask != lights) {
        // The lights of the mask, in slot order (the shadowed light stays first).
        float pos[16] = {}, color[16] = {};
        // Lights are packed without gaps: for mask 5 (binary 101), lights 0 and 2 go to slots 0
        // and 1 and the count is 2. The arrays hold four lights, so lightCount must not exceed 4;
        // unused slots are sent as zero.
        int n = 0;
        for (int k = 0; k < lightCount; ++k)
            if (lights & (1u << k)) {
                std::memcpy(&pos[n * 4], &lightPos[k * 4], 4 * sizeof(float));
                std::memcpy(&color[n * 4], &lightColor[k * 4], 4 * sizeof(float));
                ++n;
            }
        pr.lightMask = lights;
        if (pr.lightCount >= 0) glUniform1i(pr.lightCount, n);
        if (pr.lightPos >= 0) glUniform4fv(pr.lightPos, 4, pos);
        if (pr.lightColor >= 0) glUniform4fv(pr.lightColor, 4, color);
    }
    if (!newPass) return;
    pr.passStamp = passStamp;
    const RenderSettings& rs = self.m_settings;
    if (pr.viewProj >= 0) glUniformMatrix4fv(pr.viewProj, 1, GL_FALSE, viewProj.data());
    if (pr.cameraPos >= 0) glUniform3f(pr.cameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
    Color a = rs.ambientLight;
    if (pr.ambientSky >= 0) glUniform3f(pr.ambientSky, a.r, a.g, a.b);
    float g = rs.ambientGroundFactor;
    if (pr.ambientGround >= 0) glUniform3f(pr.ambientGround, a.r * g, a.g * g, a.b * g);
    if (pr.shadowOn >= 0) glUniform1i(pr.shadowOn, shadowOn ? 1 : 0);
    if (pr.shadowSoft >= 0) glUniform1i(pr.shadowSoft, shadowSoft ? 1 : 0);
    if (pr.shadowMatrix >= 0) glUniformMatrix4fv(pr.shadowMatrix, 1, GL_FALSE, shadowMatrix.data());
    if (pr.shadowParams >= 0) glUniform4fv(pr.shadowParams, 1, shadowParams);
    float mode = !rs.fog                              ? 0.0f
                 : rs.fogMode == FogMode::Linear      ? 1.0f
                 : rs.fogMode == FogMode::Exponential ? 2.0f
                                                      : 3.0f;
    if (pr.fog >= 0) glUniform4f(pr.fog, mode, rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance);
    if (pr.fogColor >= 0) glUniform3f(pr.fogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
}

void GlRenderer::Impl::bindMaterial(Program& pr, const Material& m, const Texture* mainOverride) {
    // The version catches a material edited since it was last bound. A change of program also gets
    // past this check, since useProgram clears curMaterial.
    if (curMaterial == &m && curMaterialVersion == m.version() && !mainOverride) return;
    // With an override the bound texture is not the material's own, so the material is not
    // remembered and the next bind sends everything.
    curMaterial = mainOverride ? nullptr : &m;
    curMaterialVersion = m.version();
    for (const Uniform& u : pr.material) {
        if (u.type == GL_SAMPLER_2D) {
            const Texture* t = u.name == "_MainTex" ? (mainOverride ? mainOverride : m.mainTexture.get())
                                                    : m.getTexture(u.name).get();
            glActiveTexture(GLenum(GL_TEXTURE0 + u.unit));
            glBindTexture(GL_TEXTURE_2D, texName(t));
            continue;
        }
        Vec4 v;
        if (u.name == "_Color")
            v = {m.color.r, m.color.g, m.color.b, m.color.a};
        else if (u.name == "_EmissionColor")
            v = {m.emission.r, m.emission.g, m.emission.b, m.emission.a};
        else if (u.name == "_MainTex_ST")
            v = {m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y};
        else if (u.name == "_MainTex_TexelSize") {
            const Texture* t = mainOverride ? mainOverride : m.mainTexture.get();
            // A missing texture or a zero size counts as 1, which keeps the division valid. A 256
            // by 128 texture gives (1/256, 1/128, 256, 128).
            float w = t ? float(std::max(1, t->width())) : 1, h = t ? float(std::max(1, t->height())) : 1;
            v = {1 / w, 1 / h, w, h};
        } else {
            float def = u.name == "_Glossiness" ? 0.25f : u.name == "_Cutoff" ? 0.5f : 0.0f;
            v = m.getVector(u.name, {def, 0, 0, 0});
            // A four-component colour the material does not set becomes white, so multiplying by
            // it changes nothing, where the zero default would turn the result black.
            if (!m.hasProperty(u.name) && u.type == GL_FLOAT_VEC4 &&
                u.name.find("Color") != std::string::npos)
                v = {1, 1, 1, 1};
        }
        switch (u.type) {
        case GL_FLOAT:
            glUniform1f(u.loc, v.x);
            break;
        case GL_FLOAT_VEC2:
            glUniform2f(u.loc, v.x, v.y);
            break;
        case GL_FLOAT_VEC3:
            glUniform3f(u.loc, v.x, v.y, v.z);
            break;
        case GL_FLOAT_VEC4:
            glUniform4f(u.loc, v.x, v.y, v.z, v.w);
            break;
        case GL_INT:
        case GL_BOOL:
            glUniform1i(u.loc, int(v.x));
            break;
        default:
            break;
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::Impl::applyMaterialState(const Material& m) {
    setBlend(m.blend);
    setCull(m.cull);
    setDepth(true, m.depthWrite);
}

// Replaces the whole instance stream, which therefore has to be complete before the first draw
// that reads it. Capacity at least doubles when it is too small: with room for 1000 bytes, a need
// of 1200 allocates 2000.
void GlRenderer::Impl::uploadInstances() {
    size_t bytes = inst.size() * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    if (bytes > instanceBytes) {
        instanceBytes = std::max(bytes, instanceBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceBytes), nullptr, GL_STREAM_DRAW);
    } else {
        // New storage of the same size: draws of an earlier camera may still be reading the old
        // contents, and overwriting those in place could make the driver wait.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceBytes), nullptr, GL_STREAM_DRAW); // orphan
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), inst.data());
}

// The instanced draw call takes no first instance, so the batch's start goes into the attribute
// pointers instead. These are recorded in the bound vertex array, so the mesh's own must be bound
// before this call.
void GlRenderer::Impl::pointInstances(uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t base = size_t(first) * sizeof(Instance);
    // Locations 4 to 7 take the four matrix columns, 16 bytes each, and location 8 the colour
    // behind them at byte 64.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride, (void*)(base + c * 16));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, kInstanceStride, (void*)(base + 64));
}

void GlRenderer::Impl::pushInstance(const Mat4& m, Color c) {
    Instance i;
    std::memcpy(i.m, m.data(), sizeof(i.m));
    i.c[0] = c.r, i.c[1] = c.g, i.c[2] = c.b, i.c[3] = c.a;
    inst.push_back(i);
}

// Source 0 reads the matrices gathered for this camera, anything else those queued on the
// renderer. Items keep an index and not a pointer because itemMatrices still grows, and may move,
// while items are gathered.
const Mat4& GlRenderer::Impl::itemMatrix(const DrawItem& it, uint32_t k) const {
    return it.source == 0 ? itemMatrices[it.first + k] : self.m_queuedMatrices[it.first + k];
}

Color GlRenderer::Impl::itemColor(const DrawItem& it, uint32_t k) const {
    return it.colorFirst >= 0 ? self.m_queuedColors[size_t(it.colorFirst) + k] : Color::white();
}

void GlRenderer::Impl::addMeshItems(std::vector<DrawItem>& opaque, std::vector<DrawItem>& blend,
                                    const Camera& cam, const Plane planes[6]) {
    const uint32_t mask = cam.cullingMask;
    Vec3 camPos = cam.transform().position(), camFwd = cam.transform().forward();
    for (MeshRenderer* r : MeshRenderer::registered()) {
        // The registry can hold renderers of other engines, so they are filtered out here.
        if (&r->engine() != &engine || !r->visible || !r->mesh || !r->isActiveAndEnabled()) continue;
        if (!(mask & (1u << r->object().layer()))) continue;
        const Mesh& mesh = *r->mesh;
        if (mesh.positions.empty()) continue;
        const Mat4& model = r->transform().localToWorld();
        const Bounds& b = mesh.bounds();
        Vec3 centre = model.multiplyPoint3x4(b.center);
        float radius = 0;
        // A mesh whose bounds have no extent skips the visibility test and is kept, with radius 0.
        if (b.extents.sqrLength() > 0) {
            float sx = model.column(0).xyz().length(), sy = model.column(1).xyz().length(),
                  sz = model.column(2).xyz().length();
            // Half the box's diagonal times the largest axis scale gives a sphere that does not
            // depend on rotation: extents (3, 4, 0) with a largest scale of 2 give a radius of 10.
            radius = b.extents.length() * std::max({sx, sy, sz});
            if (!sphereVisible(planes, centre, radius)) {
                ++stats().objectsCulled;
                continue;
            }
        }
        uint32_t mi = uint32_t(itemMatrices.size());
        // Stored once per renderer; the items of all its submeshes point to this one matrix.
        itemMatrices.push_back(model);
        const uint8_t reaching = lightsReaching(centre, radius);
        for (int sm = 0; sm < mesh.subMeshCount(); ++sm) {
            if (mesh.triangles(sm).size() < 3) continue;
            const Material* mat = r->materialFor(sm).get();
            if (!mat) mat = defaultLit.get();
            DrawItem it;
            it.mesh = &mesh;
            it.material = mat;
            it.lights = reaching;
            it.program = programFor(*mat, r->receiveShadows, it.lights);
            it.subMesh = sm;
            it.first = mi;
            it.queue = mat->queue();
            it.sortingOrder = r->sortingOrder;
            // Depth along the view direction, not straight distance: seen from the origin along
            // +z, an object at (3, 0, 4) has 4, not 5.
            it.distance = Vec3::dot(centre - camPos, camFwd);
            it.receiveShadows = r->receiveShadows;
            // The order of gathering across both lists, used as the last tie-break: std::sort does
            // not keep equal items in order, and draws could otherwise swap places between frames.
            it.order = uint32_t(opaque.size() + blend.size());
            (mat->transparent() ? blend : opaque).push_back(it);
            ++stats().objectsDrawn;
        }
    }
    for (const auto& q : self.m_queued) {
        // Shifting by a negative amount or by 32 and more is undefined, so the layer is clamped
        // first.
        if (!(mask & (1u << std::clamp(q.layer, 0, 31)))) continue;
        if (q.subMesh < 0 || q.subMesh >= q.mesh->subMeshCount() || q.mesh->triangles(q.subMesh).size() < 3)
            continue;
        const Material* mat = q.material ? q.material.get() : defaultLit.get();
        DrawItem it;
        it.mesh = q.mesh.get();
        it.material = mat;
        it.subMesh = q.subMesh;
        it.first = q.first;
        it.count = q.count;
        it.source = 1;
        it.lights = lightsReaching(*q.mesh, it);
        it.program = programFor(*mat, q.receiveShadows, it.lights);
        it.colorFirst = q.colorFirst;
        it.queue = mat->queue();
        // A queued draw stays one item however many matrices it has, so its first matrix stands
        // for all of them in the sort. It is not tested against the view planes.
        it.distance = Vec3::dot(itemMatrix(it, 0).translation() - camPos, camFwd);
        it.receiveShadows = q.receiveShadows;
        it.order = uint32_t(opaque.size() + blend.size());
        (mat->transparent() ? blend : opaque).push_back(it);
        stats().objectsDrawn += int(q.count);
    }
}

void GlRenderer::Impl::addSpriteItems(std::vector<DrawItem>& blend, const Camera& cam,
                                      const Plane planes[6]) {
    Vec3 camPos = cam.transform().position(), camFwd = cam.transform().forward();
    for (SpriteRenderer* s : SpriteRenderer::registered()) {
        if (&s->engine() != &engine || !s->sprite || !s->isActiveAndEnabled()) continue;
        if (!(cam.cullingMask & (1u << s->object().layer()))) continue;
        Vec3 p = s->transform().position();
        Vec2 size = s->size();
        Vec3 sc = s->transform().lossyScale();
        float r = std::max(size.x * std::fabs(sc.x), size.y * std::fabs(sc.y));
        if (!sphereVisible(planes, p, r)) {
            ++stats().objectsCulled;
            continue;
        }
        const Material* mat = s->material ? s->material.get() : defaultSprite.get();
        DrawItem it;
        it.sprite = s;
        it.material = mat;
        it.lights = allLights;
        it.program = programFor(*mat, true, it.lights);
        it.queue = mat->queue();
        it.sortingOrder = s->sortingOrder;
        it.distance = Vec3::dot(p - camPos, camFwd);
        // The large offset places sprites after meshes that share their queue, sorting order and
        // distance.
        it.order = uint32_t(blend.size()) + (1u << 30);
        // Sprites join the blended list whatever their material says, so sorting order and
        // distance decide how they overlap.
        blend.push_back(it);
        ++stats().sprites;
    }
}

// Corners are moved to world space here, which lets sprites with different transforms share one
// draw. The pivot is the local origin: a 2 by 1 sprite with pivot (0.5, 0.5) spans x -1 to 1 and y
// -0.5 to 0.5.
void GlRenderer::Impl::pushSpriteQuad(const SpriteRenderer& s) {
    const Sprite& sp = *s.sprite;
    Vec2 size = s.size();
    float x0 = -sp.pivot.x * size.x, y0 = -sp.pivot.y * size.y;
    float x1 = x0 + size.x, y1 = y0 + size.y;
    Rect uv = sp.uvRect();
    float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
    // Flipping swaps only texture coordinates, so the quad's place and winding stay the same and
    // culling is not affected.
    if (s.flipX) std::swap(u0, u1);
    if (s.flipY) std::swap(v0, v1);
    const Mat4& m = s.transform().localToWorld();
    Color c = s.color;
    const Vec3 corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    const float uvs[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 4; ++i) {
        Vec3 w = m.multiplyPoint3x4(corners[i]);
        QuadVertex v{{w.x, w.y, w.z}, {uvs[i][0], uvs[i][1]}, {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}};
        quads.push_back(v);
    }
}

// Items may merge only if nothing set per draw differs between them, since drawBatches reads that
// state from the batch's first item. The program needs no check of its own: it is chosen from
// material, shadow flag and lights. Sprites all use the same flag and lights, so material and
// texture are enough.
bool GlRenderer::Impl::sameBatch(const DrawItem& a, const DrawItem& b) {
    if (a.sprite || b.sprite) {
        return a.sprite && b.sprite && a.material == b.material &&
               a.sprite->sprite->texture == b.sprite->sprite->texture;
    }
    return a.mesh == b.mesh && a.subMesh == b.subMesh && a.material == b.material &&
           a.receiveShadows == b.receiveShadows && a.lights == b.lights;
}

/// Groups consecutive items that can share a draw and fills the instance
/// and sprite streams for them.
void GlRenderer::Impl::buildBatches(std::vector<DrawItem>& list) {
    size_t i = 0;
    while (i < list.size()) {
        Batch b;
        b.firstItem = i;
        b.instFirst = uint32_t(inst.size());
        b.spriteFirst = uint32_t(quads.size() / 4);
        b.queue = list[i].queue;
        b.nearest = list[i].distance;
        size_t j = i;
        // Only neighbours merge, which keeps the list's order; the sort has to bring equal items
        // together first. Three items of one mesh at distances 5, 2 and 9 become one batch with
        // three instances and a nearest of 2.
        while (j < list.size() && (j == i || sameBatch(list[i], list[j]))) {
            const DrawItem& it = list[j];
            b.nearest = std::min(b.nearest, it.distance);
            if (it.sprite) {
                pushSpriteQuad(*it.sprite);
            } else {
                for (uint32_t k = 0; k < it.count; ++k)
                    pushInstance(itemMatrix(it, k), itemColor(it, k));
            }
            ++j;
        }
        b.itemCount = j - i;
        b.instCount = uint32_t(inst.size()) - b.instFirst;
        b.spriteCount = uint32_t(quads.size() / 4) - b.spriteFirst;
        batches.push_back(b);
        i = j;
    }
}

void GlRenderer::Impl::uploadQuads() {
    size_t bytes = quads.size() * sizeof(QuadVertex);
    if (!bytes) return;
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    if (bytes > quadVboBytes) quadVboBytes = std::max(bytes, quadVboBytes * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quadVboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), quads.data());
    ensureQuadIndices(quads.size() / 4);
}

// The index pattern is the same for every quad, so the buffer is rewritten only when more quads
// are needed than it covers. Quad 1, for example, uses 4, 7, 6, 4, 6, 5.
void GlRenderer::Impl::ensureQuadIndices(size_t n) {
    if (n <= quadIndexQuads) return;
    size_t cap = std::max<size_t>(n, quadIndexQuads * 2);
    indexScratch.resize(cap * 6);
    for (size_t q = 0; q < cap; ++q) {
        uint32_t b = uint32_t(q * 4);
        // Clockwise seen from the front (the quad faces -z towards a default camera).
        const uint32_t idx[6] = {b, b + 3, b + 2, b, b + 2, b + 1};
        std::memcpy(&indexScratch[q * 6], idx, sizeof(idx));
    }
    // The index buffer binding belongs to the bound vertex array. With a mesh's array still bound,
    // the next line would replace that mesh's indices.
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(cap * 6 * sizeof(uint32_t)), indexScratch.data(),
                 GL_STATIC_DRAW);
    quadIndexQuads = cap;
}

void GlRenderer::Impl::drawBatches(const std::vector<DrawItem>& list, size_t from, size_t to) {
    for (size_t bi = from; bi < to; ++bi) {
        const Batch& b = batches[bi];
        const DrawItem& it = list[b.firstItem];
        Program& pr = *it.program;
        usePassProgram(pr, it.lights);
        // usePassProgram sets this once per pass for the whole program, so each batch narrows it
        // to what its own item wants.
        if (pr.shadowOn >= 0) glUniform1i(pr.shadowOn, shadowOn && it.receiveShadows ? 1 : 0);
        if (it.sprite) {
            bindMaterial(pr, *it.material, it.sprite->sprite->texture.get());
            applyMaterialState(*it.material);
            glBindVertexArray(quadVao);
            // Attributes without an array read these constants: an identity matrix, as the corners
            // are already in world space, a white instance colour and a normal facing -z.
            glVertexAttrib4f(4, 1, 0, 0, 0);
            glVertexAttrib4f(5, 0, 1, 0, 0);
            glVertexAttrib4f(6, 0, 0, 1, 0);
            glVertexAttrib4f(7, 0, 0, 0, 1);
            glVertexAttrib4f(8, 1, 1, 1, 1);
            glVertexAttrib3f(1, 0, 0, -1);
            glDrawElements(GL_TRIANGLES, GLsizei(b.spriteCount * 6), GL_UNSIGNED_INT,
                           (void*)(size_t(b.spriteFirst) * 6 * sizeof(uint32_t)));
            ++stats().drawCalls;
            stats().triangles += int(b.spriteCount * 2);
            continue;
        }
        MeshRec* rec = ensureMesh(*it.mesh);
        // A mesh that could not be made ready, or has no such submesh, is left out and the rest of
        // the frame goes on.
        if (!rec || size_t(it.subMesh) >= rec->subs.size()) continue;
        auto [first, count] = rec->subs[size_t(it.subMesh)];
        if (count == 0) continue;
        bindMaterial(pr, *it.material);
        applyMaterialState(*it.material);
        glBindVertexArray(rec->vao);
        pointInstances(b.instFirst);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                                (void*)(size_t(first) * sizeof(uint32_t)), GLsizei(b.instCount));
        ++stats().drawCalls;
        // 36 indices drawn for 10 instances count as 120 triangles.
        stats().triangles += int(count / 3 * b.instCount);
    }
}

/// Draws `cam` into framebuffer `fbo` at pixel viewport `vp`.
void GlRenderer::Impl::renderCamera(Camera& cam, GLuint fbo, int vx, int vy, int vw, int vh) {
    // A new stamp makes each program send its camera uniforms again at its first use in this pass.
    ++passStamp;
    viewProj = cam.viewProjectionMatrix();
    cameraPos = cam.transform().position();
    itemMatrices.clear();
    const Light* sl = setupLights(cam);
    shadowOn = false;
    // Shadows are drawn before the framebuffer and viewport are set below, so what that pass binds
    // does not carry over into this one.
    if (sl && quality >= 1) renderShadows(cam, *sl);

    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(vx, vy, vw, vh);
    if (cam.clearFlags != CameraClear::None) {
        // A clear ignores the viewport and obeys only the scissor. Without it, a camera covering
        // part of the target would wipe the others' pictures.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        // Clearing depth also obeys the depth mask: with writes off, as a blended draw may leave
        // them, the old depth would stay.
        setDepth(true, true);
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (cam.clearFlags == CameraClear::Color) {
            glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, cam.clearColor.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClear(bits);
        glDisable(GL_SCISSOR_TEST);
    }

    Plane planes[6];
    frustumPlanes(viewProj, planes);
    items.clear();
    blended.clear();
    addMeshItems(items, blended, cam, planes);
    addSpriteItems(blended, cam, planes);
    // Sorting by program, material and mesh keeps state changes few. Every field that sameBatch
    // compares for meshes takes part, so items that can merge end up side by side.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.program != b.program) return a.program < b.program;
        if (a.material != b.material) return a.material->id() < b.material->id();
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
        if (a.receiveShadows != b.receiveShadows) return a.receiveShadows < b.receiveShadows;
        if (a.lights != b.lights) return a.lights < b.lights;
        return a.order < b.order;
    });
    // Blending needs what lies behind to be drawn first, so within a sorting order the farthest
    // item comes first. These batches are not sorted again afterwards.
    std::sort(blended.begin(), blended.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    });

    inst.clear();
    quads.clear();
    batches.clear();
    buildBatches(items);
    size_t opaqueBatches = batches.size();
    // Opaque draws nearest first, so the depth test spares the shading of what they hide.
    std::sort(batches.begin(), batches.end(), [&](const Batch& a, const Batch& b) {
        // Moving whole batches is possible because each one carries its own start in the instance
        // and sprite streams.
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.nearest != b.nearest) return a.nearest < b.nearest;
        return a.firstItem < b.firstItem;
    });
    buildBatches(blended);
    // Both lists are in the streams by now, so one upload serves the opaque and the blended draws.
    // It has to come before either is drawn.
    uploadInstances();
    uploadQuads();

    // Opaque, then blended: the batch list holds both, in that order.
    drawBatches(items, 0, opaqueBatches);
    drawBatches(blended, opaqueBatches, batches.size());
    batches.clear();
    glBindVertexArray(0);
    ++stats().cameras;
}

void GlRenderer::Impl::compositeInto(GLuint fbo, const Texture& src, int vx, int vy, int vw, int vh) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(vx, vy, vw, vh);
    fullScreenDraw(*copyProgram(), src, nullptr);
}

void GlRenderer::Impl::fullScreenDraw(Program& pr, const Texture& src, const Material* mat) {
    setDepth(false, false);
    setCull(CullMode::Off);
    setBlend(mat ? mat->blend : BlendMode::Opaque);
    useProgram(pr.id);
    static const Material plain("unlit");
    bindMaterial(pr, mat ? *mat : plain, &src);
    // No vertex data is bound: the vertex shader has to build a triangle covering the viewport
    // from the vertex index alone.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats().drawCalls;
    ++stats().triangles;
}

void GlRenderer::Impl::renderCameras() {
    cameras.clear();
    Camera::allCameras(engine, cameras);
    // A higher depth draws later and so lands on top; cameras of equal depth follow the order of
    // their enable stamps.
    std::sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->enableStamp() < b->enableStamp();
    });
    for (Camera* cam : cameras) {
        Rect pr = cam->pixelRect();
        // The edges are rounded, not the size, so that neighbouring viewports meet without gap or
        // overlap. Halves of a 101 pixel wide window become 0 to 51 and 51 to 101.
        int vx = int(std::lround(pr.x)), vy = int(std::lround(pr.y));
        int vw = int(std::lround(pr.x + pr.width)) - vx, vh = int(std::lround(pr.y + pr.height)) - vy;
        if (vw <= 0 || vh <= 0) continue;
        GLuint target = cam->targetTexture ? targetFbo(*cam->targetTexture) : sceneFbo();
        // Framebuffer 0 is the window, so a camera whose target texture has no framebuffer is
        // skipped and does not draw there.
        if (!target && cam->targetTexture) continue;
        bool anyEffect = false;
        for (auto& e : cam->effects)
            anyEffect |= e && e->enabled;
        if (!anyEffect) {
            renderCamera(*cam, target, vx, vy, vw, vh);
            continue;
        }
        RenderTexture* src = self.getTemporary(vw, vh, RenderFormat::RGBA8, true);
        // The temporary is just as large as the viewport, so the camera draws at its corner;
        // compositeInto moves the result to vx, vy.
        renderCamera(*cam, targetFbo(*src), 0, 0, vw, vh);
        for (auto& e : cam->effects) {
            if (!e || !e->enabled) continue;
            // Each effect reads src and writes a new target, then src is given back and the new
            // target takes its place. However long the chain, this loop holds at most two
            // temporaries.
            RenderTexture* dst = self.getTemporary(vw, vh, RenderFormat::RGBA8, true);
            self.runEffect(*e, *src, *dst);
            resetStateCache();
            if (!e->enabled) self.blit(*src, dst); // switched itself off: pass the picture on
            self.releaseTemporary(src);
            src = dst;
        }
        compositeInto(target, *src, vx, vy, vw, vh);
        self.releaseTemporary(src);
    }
}

void GlRenderer::Impl::drawFrame() {
    resetStateCache();
    // Whole frame starts black; cameras clear their own viewports.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo());
    glViewport(0, 0, width, height);
    setDepth(true, true);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    renderCameras();
    if (msaa.fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screenFbo());
        // Resolving a multisampled picture needs equal rectangles on both sides, so nothing can be
        // scaled here.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (glGetError() != GL_NO_ERROR && !frame.fbo) {
            // Some surfaces take no multisampled picture: resolve into a frame target from now on.
            log().warn("Renderer: the window surface takes no multisampled picture; resolving off screen");
            resolveFailed = true;
            updateTargets();
            // The frame is drawn again from the start. Once frame.fbo exists, the condition above
            // is false, so the retry does not repeat.
            return drawFrame();
        }
    }
    self.m_stats.overlayQuads = int(self.m_overlay.size());
    // Drawn after the resolve, straight into the screen's framebuffer, so the overlay takes no
    // part in multisampling.
    renderOverlay();
    if (toWindow && frame.fbo) { // present the frame target
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The new picture has not been presented yet, so readFrame can read it without drawing the
    // frame again.
    swapped = false;
}

} // namespace fb
