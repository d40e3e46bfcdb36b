/*
 * Derives normals, tangents, bounds and a triangle count from the vertex arrays and the index
 * lists of the sub-meshes. Results are not kept in step with later edits, so run them again after
 * positions or indices change. Tangents build on normals but compute them only when the counts
 * differ, so refresh moved normals first.
 */
#include "engine/render/mesh.h"

namespace fb {

size_t Mesh::triangleCount() const {
    size_t n = 0;
    for (auto& s : m_subMeshes)
        n += s.size();
    return n / 3;
}

void Mesh::recalculateNormals() {
    // Zeroed as well as resized, because the loop below adds into these entries.
    normals.assign(positions.size(), Vec3{});
    const size_t nv = positions.size();
    for (auto& tris : m_subMeshes) {
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            // One bad index drops the whole triangle instead of reading past the vertex array.
            if (a >= nv || b >= nv || c >= nv) continue;
            // Left-handed winding: clockwise seen from the front. The cross
            // product's length is twice the area, which weights the average.
            Vec3 n = Vec3::cross(positions[b] - positions[a], positions[c] - positions[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    }
    for (auto& n : normals) {
        Vec3 u = n.normalized();
        n = u.sqrLength() > 0 ? u : Vec3::up();
    }
    markChanged();
}

void Mesh::recalculateBounds() {
    if (positions.empty()) {
        m_bounds = {};
        return;
    }
    Vec3 lo = positions[0], hi = positions[0];
    for (const Vec3& p : positions) {
        lo = Vec3::min(lo, p);
        hi = Vec3::max(hi, p);
    }
    m_bounds.center = (lo + hi) * 0.5f;
    m_bounds.extents = (hi - lo) * 0.5f;
}

void Mesh::recalculateTangents() {
    const size_t nv = positions.size();
    if (uvs.size() != nv) {
        tangents.clear();
        return;
    }
    if (normals.size() != nv) recalculateNormals();
    std::vector<Vec3> tan(nv), bit(nv);
    for (auto& tris : m_subMeshes) {
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            if (a >= nv || b >= nv || c >= nv) continue;
            Vec3 e1 = positions[b] - positions[a], e2 = positions[c] - positions[a];
            Vec2 d1 = uvs[b] - uvs[a], d2 = uvs[c] - uvs[a];
            float det = d1.x * d2.y - d2.x * d1.y;
            // The determinant is twice the triangle's signed area in uv space. Near zero the uvs
            // collapse to a line and give no direction, and the division would blow up.
            if (std::fabs(det) < 1e-12f) continue;
            float r = 1.0f / det;
            // Solves e1 = t * d1.x + bt * d1.y and the same for e2. With d1 = (1, 0) and d2 = (0,
            // 1), t is e1 and bt is e2.
            Vec3 t = (e1 * d2.y - e2 * d1.y) * r;
            Vec3 bt = (e2 * d1.x - e1 * d2.x) * r;
            for (uint32_t v : {a, b, c}) {
                tan[v] += t;
                bit[v] += bt;
            }
        }
    }
    tangents.resize(nv);
    for (size_t v = 0; v < nv; ++v) {
        Vec3 n = normals[v];
        Vec3 t = (tan[v] - n * Vec3::dot(n, tan[v])).normalized(); // Gram-Schmidt
        if (t.sqrLength() == 0)
            t = Vec3::cross(std::fabs(n.y) < 0.99f ? Vec3::up() : Vec3::right(), n).normalized();
        // The sign is the handedness: cross(n, t) * w points along the bitangent, and mirrored uvs
        // give -1.
        float w = Vec3::dot(Vec3::cross(n, t), bit[v]) < 0 ? -1.0f : 1.0f;
        tangents[v] = Vec4(t, w);
    }
    markChanged();
}

} // namespace fb
