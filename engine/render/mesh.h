// Mesh: triangle geometry on the CPU. The renderer uploads it and re-uploads
// when `version()` changes, so dynamic meshes (soft bodies, particles) just
// edit their arrays and call `markChanged()`.
//
//  - Positions are required; normals, tangents, uvs and colours are optional
//    (empty, or one per position).
//  - Triangles are indices into the vertex arrays, grouped in sub-meshes (one
//    material each). `triangles()` is sub-mesh 0.
//  - `recalculateNormals()` and `recalculateBounds()` derive from positions.
//  - `boneWeights` (empty, or one per position) bind vertices to the bones of
//    a SkinnedMeshRenderer (skinned_mesh.h).
#pragma once

#include "engine/math/math.h"
#include "engine/render/gpu_slot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fb {

/// Up to four bones (indices into a skinned renderer's bone list) that move a
/// vertex, and how much each counts; unused slots weigh 0.
struct BoneWeight {
    uint32_t bone[4] = {0, 0, 0, 0};
    float weight[4] = {0, 0, 0, 0};
};

class Mesh {
  public:
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec4> tangents;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    std::vector<BoneWeight> boneWeights;

    int subMeshCount() const { return int(m_subMeshes.size()); }
    void setSubMeshCount(int n) { m_subMeshes.resize(size_t(n < 1 ? 1 : n)); }
    std::vector<uint32_t>& triangles(int subMesh = 0) { return m_subMeshes[size_t(subMesh)]; }
    const std::vector<uint32_t>& triangles(int subMesh = 0) const { return m_subMeshes[size_t(subMesh)]; }
    void setTriangles(std::vector<uint32_t> tris, int subMesh = 0) {
        if (subMesh >= subMeshCount()) setSubMeshCount(subMesh + 1);
        m_subMeshes[size_t(subMesh)] = std::move(tris);
        markChanged();
    }
    size_t vertexCount() const { return positions.size(); }

    /// Smooth normals: area-weighted average of the faces around each vertex.
    void recalculateNormals();
    void recalculateBounds();
    /// Tangents from uvs (for normal-mapped materials).
    void recalculateTangents();
    const Bounds& bounds() const { return m_bounds; }
    void setBounds(const Bounds& b) { m_bounds = b; }

    /// Marks the data as edited; the renderer re-uploads it before the next draw.
    void markChanged() { ++m_version; }
    uint64_t version() const { return m_version; }
    /// Dynamic meshes are uploaded with a streaming usage hint.
    bool dynamic = false;
    /// Index count over every sub-mesh / 3.
    size_t triangleCount() const;

    /// The renderer's GPU copy (see gpu_slot.h); copies start without one.
    mutable GpuSlot gpu{GpuKind::Mesh};

    void clear() {
        positions.clear();
        normals.clear();
        tangents.clear();
        uvs.clear();
        colors.clear();
        boneWeights.clear();
        m_subMeshes.assign(1, {});
        markChanged();
    }

  private:
    std::vector<std::vector<uint32_t>> m_subMeshes{1};
    Bounds m_bounds;
    uint64_t m_version = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace fb
