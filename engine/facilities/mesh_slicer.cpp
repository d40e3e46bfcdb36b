/*
 * Cuts a triangle mesh in two by sorting its vertices by signed distance to the plane, then
 * walking the triangles once and sending each, whole or clipped, to one or both of two
 * HullBuilders. The same walk gathers the points where the plane meets the triangles. These are
 * sorted by angle and welded into a ring, which must be complete before it caps both hulls.
 * slice() wraps this for a scene object, and createHull() turns a finished mesh into an object.
 * The source mesh is only read.
 */
#include "engine/facilities/mesh_slicer.h"

#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace fb::slicer {
namespace {

/// Builds one hull: vertices copied or interpolated from the source mesh,
/// each source vertex and each cut edge added at most once.
class HullBuilder {
  public:
    // The builder keeps a reference to the source mesh, which must outlive it. A map entry of -1
    // means that vertex is not copied yet, and the one extra sub-mesh is for the cap.
    HullBuilder(const Mesh& src, int subMeshes) : m_src(src), m_out(std::make_shared<Mesh>()) {
        m_map.assign(src.vertexCount(), -1);
        m_out->setSubMeshCount(subMeshes + 1);
        const size_t n = src.vertexCount() + 16;
        m_out->positions.reserve(n);
        if (hasNormals()) m_out->normals.reserve(n);
        if (hasUvs()) m_out->uvs.reserve(n);
        if (hasTangents()) m_out->tangents.reserve(n);
        if (hasColors()) m_out->colors.reserve(n);
    }

    // An attribute counts as present only with one entry per vertex. The same tests guard each
    // append, so the output's arrays stay in step with its positions, and a partly filled source
    // array is treated as missing.
    bool hasNormals() const { return m_src.normals.size() == m_src.vertexCount(); }
    bool hasUvs() const { return m_src.uvs.size() == m_src.vertexCount(); }
    bool hasTangents() const { return m_src.tangents.size() == m_src.vertexCount(); }
    bool hasColors() const { return m_src.colors.size() == m_src.vertexCount(); }

    // Returns the hull's index for source vertex i, copying it on first use. The slot is read
    // before the push, so it is the index the new vertex gets.
    uint32_t vertex(uint32_t i) {
        int& slot = m_map[i];
        if (slot < 0) {
            slot = int(m_out->positions.size());
            m_out->positions.push_back(m_src.positions[i]);
            if (hasNormals()) m_out->normals.push_back(m_src.normals[i]);
            if (hasUvs()) m_out->uvs.push_back(m_src.uvs[i]);
            if (hasTangents()) m_out->tangents.push_back(m_src.tangents[i]);
            if (hasColors()) m_out->colors.push_back(m_src.colors[i]);
        }
        return uint32_t(slot);
    }

    /// The point at `t` from vertex a to vertex b (a < b, so both hulls and
    /// both triangles on the edge get the very same point).
    uint32_t edge(uint32_t a, uint32_t b, float t) {
        // The indices fill the high and low halves of the key, so edge (2, 5) becomes
        // 0x0000000200000005 and no other pair can share it. The value offered is the index the
        // new point will get; it is ignored when the edge is already known.
        const uint64_t key = (uint64_t(a) << 32) | b;
        auto [it, fresh] = m_edges.try_emplace(key, uint32_t(m_out->positions.size()));
        if (!fresh) return it->second;
        m_out->positions.push_back(Vec3::lerpUnclamped(m_src.positions[a], m_src.positions[b], t));
        if (hasNormals())
            m_out->normals.push_back(Vec3::lerpUnclamped(m_src.normals[a], m_src.normals[b], t).normalized());
        if (hasUvs()) m_out->uvs.push_back(m_src.uvs[a] + (m_src.uvs[b] - m_src.uvs[a]) * t);
        if (hasTangents())
            m_out->tangents.push_back(m_src.tangents[a] + (m_src.tangents[b] - m_src.tangents[a]) * t);
        if (hasColors()) {
            const Color ca = m_src.colors[a], cb = m_src.colors[b];
            m_out->colors.push_back(Color(ca.r + (cb.r - ca.r) * t, ca.g + (cb.g - ca.g) * t,
                                          ca.b + (cb.b - ca.b) * t, ca.a + (cb.a - ca.a) * t));
        }
        return it->second;
    }

    void triangle(int subMesh, uint32_t a, uint32_t b, uint32_t c) {
        auto& tris = m_out->triangles(subMesh);
        tris.push_back(a);
        tris.push_back(b);
        tris.push_back(c);
    }

    /// Caps the hull with the convex polygon `ring` (already in order), facing `outward`.
    void cap(const std::vector<Vec3>& ring, Vec3 outward, Vec3 uAxis, Vec3 vAxis, Vec2 lo, Vec2 size) {
        const int sub = m_out->subMeshCount() - 1;
        // Ring points are appended as new vertices rather than shared with the shell, because the
        // cap needs its own flat normal and uvs at the same positions.
        const uint32_t first = uint32_t(m_out->positions.size());
        for (Vec3 p : ring) {
            m_out->positions.push_back(p);
            if (hasNormals()) m_out->normals.push_back(outward);
            if (hasUvs())
                m_out->uvs.push_back(
                    {(Vec3::dot(p, uAxis) - lo.x) / size.x, (Vec3::dot(p, vAxis) - lo.y) / size.y});
            // The cap's u grows along uAxis, so that axis is the tangent; with w = 1, outward x
            // uAxis gives vAxis, the direction in which v grows.
            if (hasTangents()) m_out->tangents.push_back(Vec4(uAxis, 1));
            if (hasColors()) m_out->colors.push_back(Color::white());
        }
        // The ring turns from uAxis towards vAxis = outward x uAxis, so the
        // fan (0, i, i + 1) has cross(b - a, c - a) along `outward`: front-facing.
        for (uint32_t i = 1; i + 1 < ring.size(); ++i)
            triangle(sub, first, first + i, first + i + 1);
    }

    // Call this after the last triangle and the cap, since the bounds are taken from the positions
    // present now.
    MeshPtr finish(const std::string& name) {
        m_out->name = name;
        m_out->recalculateBounds();
        m_out->markChanged();
        return m_out;
    }

  private:
    const Mesh& m_src;
    MeshPtr m_out;
    std::vector<int> m_map;
    std::unordered_map<uint64_t, uint32_t> m_edges;
};

// The signs are made to be combined: the product of two is negative only when the points lie
// strictly on opposite sides, and the bitwise OR of three is 0 only when all three are on the
// plane.
int sideOf(float d, float eps) { return d > eps ? 1 : d < -eps ? -1 : 0; }

/// Any unit vector at right angles to `n`.
Vec3 perpendicular(Vec3 n) {
    // A helper nearly parallel to n would make the cross product vanish. When a unit n has |y| of
    // 0.9 or more, its |x| is at most about 0.44, so the right vector is well clear of it.
    const Vec3 helper = std::fabs(n.y) < 0.9f ? Vec3::up() : Vec3::right();
    return Vec3::cross(helper, n).normalized();
}

SceneObject& createHull(const MeshPtr& mesh, SceneObject& original, MaterialPtr crossSection,
                        const char* suffix) {
    SceneObject& hull = original.scene().createObject(original.name() + suffix);
    const Transform& from = original.transform();
    hull.transform().setPositionAndRotation(from.position(), from.rotation());
    // The hull has no parent to scale it, so the original's world scale becomes its local scale.
    hull.transform().setLocalScale(from.lossyScale());
    auto& r = hull.add<MeshRenderer>();
    r.mesh = mesh;
    std::vector<MaterialPtr> materials;
    if (const MeshRenderer* src = original.get<MeshRenderer>()) {
        materials = src->materials;
        // Each source sub-mesh keeps its material (the last repeats, as it draws).
        if (!materials.empty())
            while (int(materials.size()) < mesh->subMeshCount() - 1)
                materials.push_back(materials.back());
        // This also trims surplus materials, so that the one pushed next lands on the cap: with 2
        // source sub-meshes and 3 materials, the third is dropped and the cap's takes index 2. An
        // empty list is filled with nulls for the same reason.
        materials.resize(size_t(mesh->subMeshCount() - 1));
        r.castShadows = src->castShadows;
        r.receiveShadows = src->receiveShadows;
    }
    materials.push_back(crossSection ? crossSection : (materials.empty() ? nullptr : materials.back()));
    r.setSharedMaterials(std::move(materials));
    return hull;
}

} // namespace

std::optional<SlicedHull> sliceMesh(const Mesh& mesh, Vec3 point, Vec3 normal) {
    const float nl = normal.length();
    // A normal too short to give a direction is refused before the division below.
    if (nl < 1e-12f || mesh.positions.empty()) return std::nullopt;
    normal = normal / nl;

    Vec3 lo = mesh.positions[0], hi = lo;
    for (Vec3 p : mesh.positions) {
        lo = Vec3::min(lo, p);
        hi = Vec3::max(hi, p);
    }
    // The tolerance grows with the bounding diagonal: a mesh 2 units across gets 2e-5. The floor
    // keeps it above zero when all points coincide.
    const float eps = std::max((hi - lo).length(), 1e-6f) * kOnPlane;

    std::vector<float> dist(mesh.vertexCount());
    std::vector<signed char> side(mesh.vertexCount());
    bool above = false, below = false;
    for (size_t i = 0; i < dist.size(); ++i) {
        dist[i] = Vec3::dot(mesh.positions[i] - point, normal);
        side[i] = static_cast<signed char>(sideOf(dist[i], eps));
        above |= side[i] > 0;
        below |= side[i] < 0;
    }
    if (!above || !below) return std::nullopt;

    const int subs = mesh.subMeshCount();
    HullBuilder upper(mesh, subs), lower(mesh, subs);
    std::vector<Vec3> section; // every point of the cross-section's outline, unordered
    section.reserve(64);

    for (int s = 0; s < subs; ++s) {
        const auto& tris = mesh.triangles(s);
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            const uint32_t v[3] = {tris[t], tris[t + 1], tris[t + 2]};
            const int sd[3] = {side[v[0]], side[v[1]], side[v[2]]};
            // No corner is below and at least one is above, so the triangle goes over whole. Its
            // corners on the plane still join the outline, because the cap has to reach them.
            if (sd[0] >= 0 && sd[1] >= 0 && sd[2] >= 0 && (sd[0] | sd[1] | sd[2]) != 0) {
                upper.triangle(s, upper.vertex(v[0]), upper.vertex(v[1]), upper.vertex(v[2]));
                for (int k = 0; k < 3; ++k)
                    if (sd[k] == 0) section.push_back(mesh.positions[v[k]]);
                continue;
            }
            if (sd[0] <= 0 && sd[1] <= 0 && sd[2] <= 0) {
                if ((sd[0] | sd[1] | sd[2]) == 0)
                    continue; // lies in the plane: belongs to neither side's shell
                lower.triangle(s, lower.vertex(v[0]), lower.vertex(v[1]), lower.vertex(v[2]));
                for (int k = 0; k < 3; ++k)
                    if (sd[k] == 0) section.push_back(mesh.positions[v[k]]);
                continue;
            }
            // The plane crosses the triangle: clip it into both halves,
            // keeping the winding, and fan each polygon (at most 4 corners).
            uint32_t up[4], dn[4];
            // Signs (1, -1, -1) show the clipping: the upper polygon gets corner 0 and the two cut
            // points, while the lower gets the first cut point, corners 1 and 2, and the second
            // cut point. That is 3 and 4 corners, the largest split possible.
            int nu = 0, nd = 0;
            for (int k = 0; k < 3; ++k) {
                const int k1 = (k + 1) % 3;
                const uint32_t a = v[k], b = v[k1];
                if (sd[k] >= 0) up[nu++] = upper.vertex(a);
                if (sd[k] <= 0) dn[nd++] = lower.vertex(a);
                if (sd[k] == 0) section.push_back(mesh.positions[a]);
                // Only ends strictly on opposite sides need a new point; a corner on the plane has
                // already joined both polygons above.
                if (sd[k] * sd[k1] < 0) {
                    // Neighbouring triangles may walk this edge in opposite directions, and
                    // sorting its ends gives them the same key and the same t. Distances of 3 at
                    // e0 and -1 at e1 give t = 3 / 4. The signs differ, so the divisor cannot be
                    // zero.
                    const uint32_t e0 = std::min(a, b), e1 = std::max(a, b);
                    const float t01 = dist[e0] / (dist[e0] - dist[e1]);
                    up[nu++] = upper.edge(e0, e1, t01);
                    dn[nd++] = lower.edge(e0, e1, t01);
                    section.push_back(Vec3::lerpUnclamped(mesh.positions[e0], mesh.positions[e1], t01));
                }
            }
            for (int k = 1; k + 1 < nu; ++k)
                upper.triangle(s, up[0], up[k], up[k + 1]);
            for (int k = 1; k + 1 < nd; ++k)
                lower.triangle(s, dn[0], dn[k], dn[k + 1]);
        }
    }

    // The cap: the outline's points, welded and put in order around their centre.
    const Vec3 uAxis = perpendicular(normal), vAxis = Vec3::cross(normal, uAxis);
    // An outline point with its angle around the centre, measured from uAxis towards vAxis.
    struct Corner {
        Vec3 p;
        float angle;
    };
    std::vector<Corner> corners;
    corners.reserve(section.size());
    Vec3 centre;
    for (Vec3 p : section)
        centre = centre + p;
    // The mean lies inside a convex section, so sorting by angle around it follows the outline.
    // Points met in several triangles count more than once, which shifts the centre but leaves it
    // inside. The lower bound of 1 avoids dividing by zero for an empty section.
    centre = centre / float(std::max<size_t>(section.size(), 1));
    for (Vec3 p : section) {
        const Vec3 d = p - centre;
        corners.push_back({p, std::atan2(Vec3::dot(d, vAxis), Vec3::dot(d, uAxis))});
    }
    std::sort(corners.begin(), corners.end(),
              [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    std::vector<Vec3> ring;
    ring.reserve(corners.size());
    // Squared lengths are compared with this, so points closer than ten times eps merge.
    const float weld2 = eps * eps * 100.0f;
    for (const Corner& c : corners) {
        // Only the last three kept points and the first are compared: with ten kept, k takes 9, 8
        // and 7.
        bool seen = false;
        // Equal points sort next to each other, or wrap round at ±pi.
        for (size_t k = ring.size(); k-- > 0 && k + 4 > ring.size();)
            seen |= (ring[k] - c.p).sqrLength() <= weld2;
        if (!seen && !ring.empty()) seen = (ring.front() - c.p).sqrLength() <= weld2;
        if (!seen) ring.push_back(c.p);
    }
    // Fewer than three distinct points enclose no area; the hulls then keep their cap sub-mesh,
    // but it stays empty.
    if (ring.size() >= 3) {
        Vec2 clo{1e30f, 1e30f}, chi{-1e30f, -1e30f};
        for (Vec3 p : ring) {
            const Vec2 q{Vec3::dot(p, uAxis), Vec3::dot(p, vAxis)};
            clo = {std::min(clo.x, q.x), std::min(clo.y, q.y)};
            chi = {std::max(chi.x, q.x), std::max(chi.y, q.y)};
        }
        // cap() divides by these extents, so neither may be zero.
        const Vec2 size{std::max(chi.x - clo.x, 1e-12f), std::max(chi.y - clo.y, 1e-12f)};
        // The lower hull's cap faces along the normal, the upper hull's against it.
        lower.cap(ring, normal, uAxis, vAxis, clo, size);
        // Facing the other way needs the opposite turn. Swapping the axes along with their minima
        // and sizes keeps cap()'s rule, because -normal x vAxis is uAxis.
        std::reverse(ring.begin(), ring.end());
        upper.cap(ring, normal * -1.0f, vAxis, uAxis, {clo.y, clo.x}, {size.y, size.x});
    }

    SlicedHull hull;
    hull.upper = upper.finish(mesh.name + " upper");
    hull.lower = lower.finish(mesh.name + " lower");
    return hull;
}

std::optional<SlicedHull> slice(SceneObject& object, Vec3 worldPoint, Vec3 worldNormal,
                                MaterialPtr crossSection) {
    const MeshRenderer* r = object.get<MeshRenderer>();
    if (!r || !r->mesh) return std::nullopt;
    const Transform& t = object.transform();
    // Planes move into the object's space with the inverse matrix for the
    // point and the transpose of the forward matrix for the normal.
    const Vec3 point = t.inverseTransformPoint(worldPoint);
    // A plane n . (M x) = c is (transpose(M) n) . x = c, up to the offset. With x scaled by 2, the
    // world normal (1, 1, 0) becomes (2, 1, 0). Its length does not matter, since sliceMesh()
    // normalises it.
    const Vec3 normal = t.localToWorld().transpose().multiplyVector(worldNormal);
    auto hull = sliceMesh(*r->mesh, point, normal);
    if (hull) hull->crossSection = std::move(crossSection);
    return hull;
}

// A material passed here wins, then the one stored by slice(), and last, inside createHull(), the
// original's final material.
SceneObject& SlicedHull::createUpperHull(SceneObject& original, MaterialPtr crossSectionMaterial) const {
    return createHull(upper, original, crossSectionMaterial ? crossSectionMaterial : crossSection,
                      " upper hull");
}

SceneObject& SlicedHull::createLowerHull(SceneObject& original, MaterialPtr crossSectionMaterial) const {
    return createHull(lower, original, crossSectionMaterial ? crossSectionMaterial : crossSection,
                      " lower hull");
}

} // namespace fb::slicer
