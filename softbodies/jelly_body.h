// Jelly: a mesh turned into a lattice of small rigid bodies (jelly vertices,
// one per distinct vertex position) joined by springs to each other and to
// the jelly's own rigid body (its core). Physics moves the lattice; the mesh
// follows it every physics step, so it wobbles when anything knocks it.
//
//     auto& jelly = obj.add<Softbodies::Jellybody>();     // obj: MeshRenderer + RigidBody (the core)
//     jelly._jellyVertex = {"JellyVertex", [](SceneObject& v) { v.add<RigidBody>(); ... }};
//     jelly._spring = 15; jelly._damper = 0.3f; jelly._springsOnTriangles = true;
//
// Contracts
//  - At scene start, mesh vertices with exactly equal positions share one
//    jelly vertex (groups in order of first occurrence, indices ascending),
//    so the copies of a seam or a hard corner never tear apart.
//  - `_springsOnTriangles` false joins every ordered pair of jelly vertices
//    (n x (n - 1) springs); true joins each triangle's corners (c0, c1),
//    (c0, c2), (c1, c2), skipping an ordered pair already joined (the reverse
//    pair is another spring). Each jelly vertex is also tied to the core by a
//    spring of 1 N/m with a damper of 1.
//  - Every physics step the mesh's positions are the jelly vertices' local
//    positions, written in place, and its normals and bounds are recomputed.
//  - The lattice is built once and lives as long as the scene; the renderer's
//    shared mesh is copied, never changed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/resources.h"
#include "engine/render/mesh.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace fb::Softbodies {

/// A mesh vertex index and its position.
struct Vector3WithID {
    int id = 0;
    Vec3 vertex;
    Vector3WithID(int id, Vec3 vertex) : id(id), vertex(vertex) {}
};

class Jellybody : public Component {
  public:
    MeshPtr _originalMesh;
    std::vector<Ref<SceneObject>> _jellyVertices;
    std::map<int, std::vector<int>> _jellyVertexToMeshVertex;
    std::vector<std::pair<int, int>> _springs;
    std::vector<Vec3> _deformedVertices;
    int _distinctVCount = 0;
    int _vCount = 0;
    int _tCount = 0;
    float _spring = 15.0f;
    float _damper = 0.3f;
    Template _jellyVertex;
    bool _springsOnTriangles = true;

    void onStart() override;
    void onPhysicsStep() override;

    /// Springs joining jelly vertices, and those tying them to the core.
    int vertexSpringCount() const { return int(_springs.size()); }
    int coreSpringCount() const { return m_coreSprings; }

  private:
    int jellyVertexOf(int meshVertex) const;
    void join(int a, int b);
    int m_coreSprings = 0;
    std::set<std::pair<int, int>> m_joined; // the ordered pairs of _springs, for the lookup
    std::vector<int> m_meshToJelly;         // mesh vertex -> jelly vertex, for the lookups while joining
};

} // namespace fb::Softbodies
