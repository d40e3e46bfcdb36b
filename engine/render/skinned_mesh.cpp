/*
 * Bends a private copy of a mesh on the CPU to follow its bones. The copy is made when the source
 * is set, bind poses are recorded from the current placement, and skinning then combines both.
 * Each pass starts from the untouched source, so rounding errors do not build up from frame to
 * frame.
 */
#include "engine/render/skinned_mesh.h"

namespace fb {

namespace {

void addScaled(Mat4& sum, const Mat4& m, float w) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            sum.m[c][r] += m.m[c][r] * w;
}

// The fallback covers vectors that a bone has shrunk to almost nothing, for example through a zero
// scale, where dividing would give garbage.
Vec3 normalisedOr(Vec3 v, Vec3 fallback) {
    const float len = v.length();
    return len > 1e-8f ? v / len : fallback;
}

} // namespace

void SkinnedMeshRenderer::setSharedMesh(MeshPtr source) {
    m_source = std::move(source);
    if (!m_source) {
        mesh = nullptr;
        return;
    }
    auto own = std::make_shared<Mesh>(*m_source);
    own->name = m_source->name + " (skinned)";
    own->dynamic = true;
    own->boneWeights.clear(); // the source keeps them; the copy only carries the result
    // Setting a source replaces the mesh object, so a pointer taken to the earlier copy no longer
    // follows the bones.
    mesh = std::move(own);
    skin();
}

void SkinnedMeshRenderer::bindBones() {
    const Mat4& toWorld = transform().localToWorld();
    bindposes.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const SceneObject* bone = bones[i].get();
        // In skin() this cancels against the bone's present placement, so right after binding each
        // bone's move is the identity and the mesh keeps its shape. A missing bone still fills its
        // slot to keep the indices aligned.
        bindposes[i] = bone ? bone->transform().worldToLocal() * toWorld : Mat4::identity();
    }
    skin();
}

void SkinnedMeshRenderer::skin() {
    if (!m_source || !mesh) return;
    const Mesh& src = *m_source;
    Mesh& dst = *mesh;
    const size_t n = src.positions.size();
    if (dst.positions.size() != n) return; // the copy was edited elsewhere: leave it alone

    const size_t boneCount = bones.size();
    // Resized only when the bone count changes, which keeps the per-frame path free of allocation.
    if (m_moves.size() != boneCount) {
        m_moves.resize(boneCount);
        m_live.resize(boneCount);
    }
    const Mat4 toLocal = transform().worldToLocal();
    for (size_t b = 0; b < boneCount; ++b) {
        const SceneObject* bone = bones[b].get();
        m_live[b] = bone && !bone->destroyed();
        if (!m_live[b]) continue;
        const Mat4 bind = b < bindposes.size() ? bindposes[b] : Mat4::identity();
        m_moves[b] = toLocal * bone->transform().localToWorld() * bind;
    }

    const bool weighted = src.boneWeights.size() == n && boneCount > 0;
    const bool hasNormals = src.normals.size() == n && dst.normals.size() == n;
    const bool hasTangents = src.tangents.size() == n && dst.tangents.size() == n;
    for (size_t v = 0; v < n; ++v) {
        Mat4 move;
        float total = 0;
        if (weighted) {
            // A new Mat4 is the identity, so clearing the diagonal makes it a zero matrix to sum
            // into.
            move.m[0][0] = move.m[1][1] = move.m[2][2] = move.m[3][3] = 0;
            const BoneWeight& bw = src.boneWeights[v];
            for (int k = 0; k < 4; ++k) {
                const uint32_t b = bw.bone[k];
                const float w = bw.weight[k];
                // Written as a negation so that a NaN weight is skipped too.
                if (!(w > 0) || b >= boneCount || !m_live[b]) continue;
                addScaled(move, m_moves[b], w);
                total += w;
            }
        }
        if (total <= 0) {
            dst.positions[v] = src.positions[v];
            if (hasNormals) dst.normals[v] = src.normals[v];
            if (hasTangents) dst.tangents[v] = src.tangents[v];
            continue;
        }
        // Makes up for skipped or unnormalised weights. If 0.5 and 0.25 remain, the total is 0.75
        // and they count as 2/3 and 1/3. Normals and tangents need no such factor because they are
        // normalised.
        const float inv = 1.0f / total;
        dst.positions[v] = move.multiplyPoint3x4(src.positions[v]) * inv;
        if (hasNormals) dst.normals[v] = normalisedOr(move.multiplyVector(src.normals[v]), src.normals[v]);
        if (hasTangents) {
            const Vec4 t = src.tangents[v];
            const Vec3 d = normalisedOr(move.multiplyVector({t.x, t.y, t.z}), {t.x, t.y, t.z});
            // The handedness in w comes straight from the source, as only the direction is turned.
            dst.tangents[v] = {d.x, d.y, d.z, t.w};
        }
    }
    dst.recalculateBounds();
    dst.markChanged();
}

} // namespace fb
