/*
 * Turns a mesh into small bodies held by springs and copies their positions back into it at each
 * physics step. onStart groups equal vertex positions, spawns a child for each group and then adds
 * the springs; the order matters, because join looks the spawned objects up by group number. The
 * grouping is kept in both directions: _jellyVertexToMeshVertex spreads a body's position over its
 * mesh vertices, and m_meshToJelly turns triangle corners into bodies.
 */
#include "softbodies/jelly_body.h"

#include "softbodies/soft_body.h"

#include "engine/core/engine.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"

#include <cstring>
#include <unordered_map>

namespace fb::Softbodies {

namespace {

struct ExactHash {
    size_t operator()(const Vec3& v) const {
        auto bits = [](float f) {
            uint32_t u;
            std::memcpy(&u, &f, sizeof u);
            return size_t(u);
        };
        return bits(v.x) * 73856093u ^ bits(v.y) * 19349663u ^ bits(v.z) * 83492791u;
    }
};
// Compares without tolerance: positions a rounding step apart become separate jelly vertices with
// only springs between them.
struct ExactEqual {
    bool operator()(const Vec3& a, const Vec3& b) const { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

} // namespace

void Jellybody::onStart() {
    _originalMesh = takeOwnMesh(*this, "Jellybody");
    if (!_originalMesh) return;
    const Mesh& mesh = *_originalMesh;
    _vCount = int(mesh.vertexCount());
    _tCount = int(mesh.triangles().size());
    _deformedVertices.assign(size_t(_vCount), Vec3{});
    _springs.clear();
    m_joined.clear();
    _jellyVertexToMeshVertex.clear();

    std::vector<Vector3WithID> vertices;
    vertices.reserve(size_t(_vCount));
    for (int i = 0; i < _vCount; ++i)
        vertices.emplace_back(i, mesh.positions[size_t(i)]);
    std::unordered_map<Vec3, int, ExactHash, ExactEqual> groupOf;
    m_meshToJelly.assign(size_t(_vCount), 0);
    for (const Vector3WithID& v : vertices) {
        // The size is read before the insertion, so a new position gets the next free number and a
        // known one keeps its own. Positions A, B, A, C give groups 0, 1, 0, 2, and group 0 then
        // lists mesh vertices 0 and 2.
        auto [it, fresh] = groupOf.try_emplace(v.vertex, int(groupOf.size()));
        _jellyVertexToMeshVertex[it->second].push_back(v.id);
        m_meshToJelly[size_t(v.id)] = it->second;
    }
    _distinctVCount = int(groupOf.size());

    _jellyVertices.assign(size_t(_distinctVCount), {});
    if (!_jellyVertex) {
        log().error("Jellybody on '", object().name(), "' has no jelly vertex template");
        return;
    }
    for (int k = 0; k < _distinctVCount; ++k) {
        SceneObject& v = scene().spawn(_jellyVertex, &object());
        // Any vertex of the group would do, as they share one position. The child's local space is
        // the mesh's space, so onPhysicsStep can copy local positions back unconverted.
        v.transform().setLocalPosition(mesh.positions[size_t(_jellyVertexToMeshVertex[k].front())]);
        _jellyVertices[size_t(k)] = &v;
    }

    const int n = _distinctVCount;
    if (!_springsOnTriangles) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (j != i) join(i, j);
    } else {
        const std::vector<uint32_t>& tris = mesh.triangles();
        // Triangles (0, 1, 2) and (2, 1, 3) with distinct positions give six springs: their shared
        // edge is joined as (1, 2) and again as (2, 1).
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            const int c0 = int(tris[t]), c1 = int(tris[t + 1]), c2 = int(tris[t + 2]);
            join(jellyVertexOf(c0), jellyVertexOf(c1));
            join(jellyVertexOf(c0), jellyVertexOf(c2));
            join(jellyVertexOf(c1), jellyVertexOf(c2));
        }
    }

    auto* core = get<RigidBody>();
    m_coreSprings = 0;
    for (int k = 0; k < n; ++k) {
        SceneObject* v = _jellyVertices[size_t(k)].get();
        if (!v) continue;
        auto& s = v->add<SpringJoint>();
        s.connectedBody = core;
        s.spring = 1;
        s.damper = 1;
        ++m_coreSprings;
    }
}

int Jellybody::jellyVertexOf(int meshVertex) const {
    // A corner outside the vertex list belongs to no group: jelly vertex 0.
    if (meshVertex < 0 || meshVertex >= int(m_meshToJelly.size())) return 0;
    return m_meshToJelly[size_t(meshVertex)];
}

void Jellybody::join(int a, int b) {
    // Triangles that share an edge in the same direction, or through copied vertices, ask for the
    // same pair again; the set stops a second spring from doubling the stiffness.
    if (!m_joined.insert({a, b}).second) return;
    SceneObject* va = _jellyVertices[size_t(a)].get();
    SceneObject* vb = _jellyVertices[size_t(b)].get();
    if (!va || !vb) return;
    auto& s = va->add<SpringJoint>();
    s.connectedBody = vb->get<RigidBody>();
    s.spring = _spring;
    s.damper = _damper;
    _springs.emplace_back(a, b);
}

void Jellybody::onPhysicsStep() {
    if (!_originalMesh || _jellyVertices.empty()) return;
    for (const auto& [k, meshVertices] : _jellyVertexToMeshVertex) {
        const SceneObject* v = _jellyVertices[size_t(k)].get();
        if (!v) continue;
        const Vec3 p = v->transform().localPosition();
        for (int i : meshVertices)
            _deformedVertices[size_t(i)] = p;
    }
    Mesh& mesh = *_originalMesh;
    std::copy(_deformedVertices.begin(), _deformedVertices.end(), mesh.positions.begin());
    mesh.recalculateNormals();
    mesh.recalculateBounds();
    // Comes last, once positions, normals and bounds all agree.
    mesh.markChanged();
}

} // namespace fb::Softbodies
