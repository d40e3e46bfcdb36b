/*
 * Builds each vertex normal from the faces around its position, in stages that share one
 * workspace. One pass over the triangles stores a normal per face and a record per corner, a sort
 * brings corners with equal rounded positions together, and a last pass sums face normals within
 * each such run. The overload without a workspace does the same on a temporary one.
 */
#include "softbodies/normal_solver.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fb {

namespace {

// 0.123456 scales to about 12345.6 and 0.123461 to about 12346.1; both land in cell 12346, so the
// two count as one position.
int64_t onGrid(float v) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return int64_t(std::nearbyint(double(v) * double(NormalSolver::VertexKey::Tolerance)));
}

Vec3 normalisedOrZero(Vec3 v) {
    const float len = v.length();
    return len > 0.00001f ? v / len : Vec3{};
}

} // namespace

NormalSolver::VertexKey::VertexKey(Vec3 p) : _x(onGrid(p.x)), _y(onGrid(p.y)), _z(onGrid(p.z)) {}

uint32_t NormalSolver::VertexKey::hash() const {
    uint32_t h = FNV32Init;
    for (int64_t v : {_x, _y, _z}) {
        h ^= uint32_t(uint64_t(v));
        h *= FNV32Prime;
        h ^= uint32_t(uint64_t(v) >> 32);
        h *= FNV32Prime;
    }
    return h;
}

void NormalSolver::RecalculateNormals(Mesh& mesh, float angle) {
    Workspace ws;
    RecalculateNormals(mesh, angle, ws);
}

void NormalSolver::RecalculateNormals(Mesh& mesh, float angle, Workspace& ws) {
    // Cosine falls as the angle grows from 0 to 180 degrees, so faces within the angle are those
    // whose dot product is at least this: 60 gives 0.5.
    const float threshold = std::cos(angle * std::numbers::pi_v<float> / 180.0f);
    const std::vector<Vec3>& p = mesh.positions;
    const size_t vertexCount = p.size();

    ws.corners.clear();
    ws.faceNormals.clear();
    ws.faceBase.clear();
    int32_t order = 0;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const std::vector<uint32_t>& tris = mesh.triangles(s);
        ws.faceBase.push_back(ws.faceNormals.size());
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            const uint32_t i1 = tris[t], i2 = tris[t + 1], i3 = tris[t + 2];
            if (i1 >= vertexCount || i2 >= vertexCount || i3 >= vertexCount) {
                // The zero normal still takes a slot: faces are found at faceBase plus t / 3, and
                // a gap would shift all later ones.
                ws.faceNormals.push_back({}); // a bad index shades nothing
                continue;
            }
            ws.faceNormals.push_back(normalisedOrZero(Vec3::cross(p[i2] - p[i1], p[i3] - p[i1])));
            for (uint32_t i : {i1, i2, i3})
                ws.corners.push_back({VertexKey(p[i]), order++, {s, int32_t(t / 3), int32_t(i)}});
        }
    }
    // Sorting by key (then by order) lays every key's list out in one run, in list order.
    std::sort(ws.corners.begin(), ws.corners.end(),
              [](const Workspace::Corner& a, const Workspace::Corner& b) {
                  if (!(a.key == b.key)) return a.key < b.key;
                  return a.order < b.order;
              });

    mesh.normals.assign(vertexCount, Vec3{});
    auto faceNormal = [&](const VertexEntry& e) {
        return ws.faceNormals[ws.faceBase[size_t(e.MeshIndex)] + size_t(e.TriangleIndex)];
    };
    for (size_t begin = 0; begin < ws.corners.size();) {
        size_t end = begin + 1;
        while (end < ws.corners.size() && ws.corners[end].key == ws.corners[begin].key)
            ++end;
        for (size_t l = begin; l < end; ++l) {
            const VertexEntry& L = ws.corners[l].entry;
            const Vec3 nl = faceNormal(L);
            Vec3 sum;
            for (size_t r = begin; r < end; ++r) {
                const VertexEntry& R = ws.corners[r].entry;
                const Vec3 nr = faceNormal(R);
                // The index test lets a vertex's own faces in even when they meet at a sharper
                // angle than the threshold.
                if (R.VertexIndex == L.VertexIndex || Vec3::dot(nl, nr) >= threshold) sum += nr;
            }
            // Written once per corner, so for a vertex in several triangles the last write stays;
            // the tie-break on order in the sort keeps that choice fixed.
            mesh.normals[size_t(L.VertexIndex)] = normalisedOrZero(sum);
        }
        begin = end;
    }
    mesh.markChanged();
}

} // namespace fb
