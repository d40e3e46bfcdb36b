// Angle-based normal smoothing: recomputes a mesh's normals so that faces
// meeting at less than a given angle are shaded as one smooth surface, while
// sharper edges stay sharp, across seams where the mesh splits a vertex.
//
//     NormalSolver::RecalculateNormals(mesh, 60);          // any time
//     NormalSolver::Workspace ws;                          // a member, for every step
//     NormalSolver::RecalculateNormals(mesh, 60, ws);      // no allocation once sized
//
// Contracts
//  - Corners are grouped by their position rounded to a grid of
//    `VertexKey::Tolerance` cells per unit (halves to even), so split copies
//    of one point share the faces around them.
//  - A vertex's normal sums the face normals of every corner in its group
//    whose face turns at most `angle` degrees from the vertex's own face
//    (its own faces always count), then is normalised. Where a vertex sits in
//    several triangles, its last triangle in sub-mesh and index order decides.
//  - Degenerate faces (cross product 1e-5 long or less) add nothing; a normal
//    whose sum is that short is zero.
//  - With a workspace the buffers grow to the mesh once and are reused: the
//    same mesh again allocates nothing.
#pragma once

#include "engine/render/mesh.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fb {

class NormalSolver {
  public:
    /// A position rounded to the smoothing grid.
    struct VertexKey {
        static constexpr int64_t Tolerance = 100000;
        static constexpr uint32_t FNV32Init = 0x811c9dc5u;
        static constexpr uint32_t FNV32Prime = 0x01000193u;

        int64_t _x = 0, _y = 0, _z = 0;

        explicit VertexKey(Vec3 position);
        VertexKey() = default;
        bool operator==(const VertexKey&) const = default;
        bool operator<(const VertexKey& o) const {
            if (_x != o._x) return _x < o._x;
            if (_y != o._y) return _y < o._y;
            return _z < o._z;
        }
        uint32_t hash() const;
    };

    /// One corner of one triangle.
    struct VertexEntry {
        int32_t MeshIndex = 0;     ///< sub-mesh
        int32_t TriangleIndex = 0; ///< triangle within that sub-mesh
        int32_t VertexIndex = 0;   ///< mesh vertex
    };

    /// Buffers kept between calls.
    struct Workspace {
        struct Corner {
            VertexKey key;
            int32_t order = 0; // position in sub-mesh and index order
            VertexEntry entry;
        };
        std::vector<Corner> corners;
        std::vector<Vec3> faceNormals; // every sub-mesh's triangles, one after the other
        std::vector<size_t> faceBase;  // first face of each sub-mesh
    };

    static void RecalculateNormals(Mesh& mesh, float angle);
    static void RecalculateNormals(Mesh& mesh, float angle, Workspace& workspace);
};

} // namespace fb
