// The lights of a camera pass and the shadow map of its first shadowed
// directional light.
#include "engine/render/gl_renderer_impl.h"

#include <algorithm>
#include <cstring>

namespace fb {

using namespace gl;

namespace {

/// FNV-1a over 32-bit words: what the shadow map was drawn from.
struct ShadowKey {
    uint64_t value = 1469598103934665603ull;
    // Both halves go in, so values that differ only in their upper 32 bits still change the key.
    void add(uint64_t v) {
        add32(uint32_t(v));
        add32(uint32_t(v >> 32));
    }
    // Hashes the bit patterns, not the values: 0.0 and -0.0 count as different, which costs at
    // most a needless redraw.
    void add(const float* f, int n) {
        for (int i = 0; i < n; ++i) {
            uint32_t w;
            std::memcpy(&w, &f[i], 4);
            add32(w);
        }
    }
    // Multiplying after each xor makes the result depend on the order of the words, so callers
    // must feed them in a repeatable order.
    void add32(uint32_t w) {
        value ^= w;
        value *= 1099511628211ull;
    }
};

} // namespace

// Fills the light arrays in the order the lit shader relies on: directional lights first, with the
// shadowed one in slot 0, then point lights by distance. Returns that shadowed light, or null if
// there is none. Unused slots stay zero from the memset.
const Light* GlRenderer::Impl::setupLights(const Camera& cam) {
    lightCount = 0;
    std::memset(lightPos, 0, sizeof(lightPos));
    std::memset(lightColor, 0, sizeof(lightColor));
    const Light* shadowLight = nullptr;
    auto add = [&](const Light& l) {
        if (lightCount >= 4) return;
        float* p = &lightPos[lightCount * 4];
        float* c = &lightColor[lightCount * 4];
        if (l.type == LightType::Directional) {
            Vec3 d = l.transform().forward();
            // w doubles as the type tag: 0 marks a direction, 1 a position. The mask loops and
            // lightsReaching test it again.
            p[0] = d.x, p[1] = d.y, p[2] = d.z, p[3] = 0;
        } else {
            Vec3 q = l.transform().position();
            p[0] = q.x, p[1] = q.y, p[2] = q.z, p[3] = 1;
        }
        c[0] = l.color.r * l.intensity, c[1] = l.color.g * l.intensity, c[2] = l.color.b * l.intensity;
        c[3] = l.range;
        ++lightCount;
    };
    // Directional lights first; the first shadowed one goes to slot 0.
    for (Light* l : Light::registered())
        if (&l->engine() == &engine && l->isActiveAndEnabled() && l->type == LightType::Directional &&
            l->shadows != LightShadows::None && !shadowLight) {
            shadowLight = l;
            add(*l);
        }
    for (Light* l : Light::registered())
        if (&l->engine() == &engine && l->isActiveAndEnabled() && l->type == LightType::Directional &&
            l != shadowLight)
            add(*l);
    // Then the point lights nearest the camera.
    Vec3 cp = cam.transform().position();
    for (int slot = lightCount; slot < 4; ++slot) {
        const Light* best = nullptr;
        float bestD = 0;
        for (Light* l : Light::registered()) {
            if (&l->engine() != &engine || !l->isActiveAndEnabled() || l->type != LightType::Point) continue;
            bool used = false;
            // The arrays keep no light pointers, so a point light already taken is recognised by
            // its w of 1 and its stored position.
            for (int k = 0; k < lightCount; ++k)
                used |= lightPos[k * 4 + 3] == 1 && Vec3(lightPos[k * 4], lightPos[k * 4 + 1],
                                                         lightPos[k * 4 + 2]) == l->transform().position();
            if (used) continue;
            float d = (l->transform().position() - cp).sqrLength();
            if (!best || d < bestD) best = l, bestD = d;
        }
        if (!best) break;
        add(*best);
    }
    // One bit per filled slot: three lights give 0b111. If the first two are directional, the
    // directional mask becomes 0b011.
    allLights = uint8_t((1u << lightCount) - 1);
    directional = 0;
    for (int k = 0; k < lightCount; ++k)
        if (lightPos[k * 4 + 3] == 0) directional |= uint8_t(1u << k);
    return shadowLight;
}

// Tests a world-space sphere against each light of the current setup; directional lights always
// count. With radius 1 and range 10 the reach is 11 * 1.01 + 0.001 = 11.111, so a light 11 away is
// still included. The lower limit on the range matches the one in the shader.
uint8_t GlRenderer::Impl::lightsReaching(Vec3 centre, float radius) const {
    uint8_t mask = 0;
    for (int k = 0; k < lightCount; ++k) {
        const float* p = &lightPos[k * 4];
        if (p[3] == 0) {
            mask |= uint8_t(1u << k);
            continue;
        }
        // A point light fades to nothing at its range; a little slack for
        // rounding in the shader.
        const float reach = (radius + std::max(lightColor[k * 4 + 3], 1e-4f)) * 1.01f + 1e-3f;
        if ((Vec3(p[0], p[1], p[2]) - centre).sqrLength() < reach * reach) mask |= uint8_t(1u << k);
    }
    return mask;
}

// Gives the union over all instances of the item, since one draw shares one light set, and stops
// early once every light is in. The largest column length serves as scale, so the sphere still
// encloses the box under uneven scaling.
uint8_t GlRenderer::Impl::lightsReaching(const Mesh& mesh, const DrawItem& it) const {
    const Bounds& b = mesh.bounds();
    uint8_t mask = 0;
    for (uint32_t k = 0; k < it.count && mask != allLights; ++k) {
        const Mat4& m = itemMatrix(it, k);
        const float s =
            std::max({m.column(0).xyz().length(), m.column(1).xyz().length(), m.column(2).xyz().length()});
        mask |= lightsReaching(m.multiplyPoint3x4(b.center), b.extents.length() * s);
    }
    return mask;
}

// Fits an orthographic light box around the near part of the view, gathers casters and redraws the
// map only if its key changed. shadowOn is cleared first, so each early return leaves shadows off;
// bindShadowMap turns it on again.
void GlRenderer::Impl::renderShadows(const Camera& cam, const Light& light) {
    shadowOn = false;
    if (quality < 1) return;
    if (const int want = shadowSizeAt(quality); want != shadowSize || !shadow.fbo) makeShadowTarget(want);
    Program* depth = depthProgram();
    if (!shadow.fbo || !depth) return;
    // The slice ends at the far plane at the latest and is at least 0.1 deep: near 0.3 with a
    // shadow distance of 0 gives 0.4.
    const float dist = std::min(cam.farClip, std::max(engine.screen().shadowDistance, cam.nearClip + 0.1f));
    // Bounding sphere of the view slice [near, shadow distance].
    Vec3 corners[8];
    int k = 0;
    for (float z : {cam.nearClip, dist})
        for (float y : {0.0f, 1.0f})
            for (float x : {0.0f, 1.0f})
                corners[k++] = cam.viewportToWorldPoint({x, y, z});
    Vec3 centre;
    for (auto& c : corners)
        centre += c;
    centre /= 8.0f;
    // A sphere keeps its size when the camera turns, so the texel size stays steady where a
    // tightly fitted box would change.
    float radius = 0;
    for (auto& c : corners)
        radius = std::max(radius, Vec3::distance(c, centre));
    // Rounds up to sixteenths, so the slice still fits: 41.03 becomes 41.0625.
    radius = std::ceil(radius * 16.0f) / 16.0f; // steadier texel size
    Vec3 dir = light.transform().forward();
    Quat rot = light.transform().rotation();
    // Snap the centre to whole shadow texels in light space (no shimmering).
    Mat4 lightView0 = Mat4::view({}, rot);
    // This view has rotation only, so the grid is anchored at the world origin and does not move
    // with the camera. For radius 32 and a 2048 map a texel is 0.03125, and x = 10.05 snaps to
    // 10.03125.
    Vec3 lc = lightView0.multiplyPoint3x4(centre);
    float texel = 2 * radius / float(shadowSize);
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    Vec3 snapped = Mat4::trs({}, rot, Vec3::one()).multiplyPoint3x4(lc);
    const float back = radius + 60.0f; // casters up to 60 m beyond the slice, towards the light
    // With radius 40 the eye sits 100 behind the centre and the far plane is at 140, so the sphere
    // fills depths 60 to 140.
    Mat4 view = Mat4::view(snapped - dir * back, rot);
    Mat4 proj = Mat4::orthographic(-radius, radius, -radius, radius, 0.0f, back + radius);
    Mat4 lightVP = proj * view;
    Mat4 bias = Mat4::translate({0.5f, 0.5f, 0.5f}) * Mat4::scale({0.5f, 0.5f, 0.5f});
    // Maps clip space -1..1 to 0..1 on all three axes, for the texture lookup and the depth
    // comparison.
    shadowMatrix = bias * lightVP;
    shadowSoft = quality >= 2 && light.shadows == LightShadows::Soft;
    shadowParams[0] = clamp01(light.shadowStrength);
    // The shader moves its lookup along the normal by this distance. It grows with the texel, as
    // coarser maps need more to avoid self-shadowing.
    shadowParams[1] = texel * 1.5f + light.shadowBias * 0.2f;
    shadowParams[2] = 1.0f / float(shadowSize);
    // The shader fades shadows out over the last 15 percent: for 80, from 68 to 80.
    shadowParams[3] = dist;

    // Casters: opaque, shadow-casting, in the camera's layers and the light's box.
    Plane planes[6];
    frustumPlanes(lightVP, planes);
    casters.clear();
    const uint32_t mask = cam.cullingMask & light.cullingMask;
    for (MeshRenderer* r : MeshRenderer::registered()) {
        if (&r->engine() != &engine || !r->visible || !r->castShadows || !r->mesh || !r->isActiveAndEnabled())
            continue;
        if (!(mask & (1u << r->object().layer())) || r->mesh->positions.empty()) continue;
        const Mat4& model = r->transform().localToWorld();
        const Bounds& b = r->mesh->bounds();
        // Bounds without any size cannot be tested, so such a mesh is kept.
        if (b.extents.sqrLength() > 0) {
            float s = std::max({model.column(0).xyz().length(), model.column(1).xyz().length(),
                                model.column(2).xyz().length()});
            if (!sphereVisible(planes, model.multiplyPoint3x4(b.center), b.extents.length() * s)) continue;
        }
        // Taken before the push, so it indexes this matrix, which all submeshes of the renderer
        // share.
        uint32_t mi = uint32_t(itemMatrices.size());
        itemMatrices.push_back(model);
        for (int sm = 0; sm < r->mesh->subMeshCount(); ++sm) {
            const Material* mat = r->materialFor(sm).get();
            if ((mat && mat->transparent()) || r->mesh->triangles(sm).size() < 3) continue;
            DrawItem it;
            it.mesh = r->mesh.get();
            it.material = defaultLit.get();
            it.program = depth;
            it.subMesh = sm;
            it.first = mi;
            casters.push_back(it);
        }
    }
    for (const auto& q : self.m_queued) {
        // The clamp keeps the shift within 0 to 31; a wider shift would be undefined.
        if (!q.castShadows || !(mask & (1u << std::clamp(q.layer, 0, 31)))) continue;
        if ((q.material && q.material->transparent()) || q.subMesh < 0 || q.subMesh >= q.mesh->subMeshCount())
            continue;
        DrawItem it;
        it.mesh = q.mesh.get();
        it.material = defaultLit.get();
        it.program = depth;
        it.subMesh = q.subMesh;
        // Queued matrices are not copied to itemMatrices; the item keeps the queue's own index and
        // is marked by source 1.
        it.first = q.first;
        it.count = q.count;
        it.source = 1;
        casters.push_back(it);
    }
    if (casters.empty()) return; // nothing casts a shadow: every receiver is lit as without one
    // Brings equal submeshes together for instancing and gives the order-dependent key a steadier
    // sequence.
    std::sort(casters.begin(), casters.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.subMesh < b.subMesh;
    });

    // A map drawn from the same light box, casters, meshes and matrices is still right: keep it.
    ShadowKey key;
    key.add(lightVP.data(), 16);
    key.add(uint64_t(shadowSize));
    for (const DrawItem& it : casters) {
        key.add(uint64_t(uintptr_t(it.mesh)));
        // Packs three numbers into one word: version 7, submesh 2 and count 5 give
        // 0x0002000500000007. The version catches edits that leave the mesh pointer unchanged.
        key.add(it.mesh->version() ^ (uint64_t(it.subMesh) << 48) ^ (uint64_t(it.count) << 32));
        for (uint32_t k = 0; k < it.count; ++k)
            key.add(itemMatrix(it, k).data(), 16);
    }
    // Strength and bias are not in the key: they act when receivers are shaded, not on stored
    // depths, and were already refreshed above.
    if (shadowValid && key.value == shadowKey) {
        bindShadowMap();
        return;
    }
    shadowKey = key.value;
    shadowValid = true;

    glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo);
    glViewport(0, 0, shadowSize, shadowSize);
    // Must precede the clear, because glClear leaves depth untouched while depth writes are off.
    setDepth(true, true);
    glClear(GL_DEPTH_BUFFER_BIT);
    setBlend(BlendMode::Opaque);
    setCull(CullMode::Back);
    // Pushes stored depths away from the light, more on steep slopes, against self-shadowing. It
    // is disabled after the loop so later passes are not shifted.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    useProgram(depth->id);
    glUniformMatrix4fv(depth->viewProj, 1, GL_FALSE, lightVP.data());
    depth->passStamp = 0;
    inst.clear();
    batches.clear();
    buildBatches(casters);
    uploadInstances();
    for (const Batch& b : batches) {
        const DrawItem& it = casters[b.firstItem];
        MeshRec* rec = ensureMesh(*it.mesh);
        if (!rec || size_t(it.subMesh) >= rec->subs.size()) continue;
        auto [first, count] = rec->subs[size_t(it.subMesh)];
        if (!count) continue;
        glBindVertexArray(rec->vao);
        // Attribute pointers belong to the bound vertex array, so this follows the bind. GL ES 3.0
        // has no base instance argument, hence the repointing per batch.
        pointInstances(b.instFirst);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                                (void*)(size_t(first) * sizeof(uint32_t)), GLsizei(b.instCount));
        ++stats().drawCalls;
        ++stats().shadowDrawCalls;
        stats().triangles += int(count / 3 * b.instCount);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    bindShadowMap();
}

// Ends with unit 0 active again, so that later texture binds do not replace the shadow map.
void GlRenderer::Impl::bindShadowMap() {
    glActiveTexture(GLenum(GL_TEXTURE0 + kShadowUnit));
    glBindTexture(GL_TEXTURE_2D, shadow.depth);
    glActiveTexture(GL_TEXTURE0);
    shadowOn = true;
}

} // namespace fb
