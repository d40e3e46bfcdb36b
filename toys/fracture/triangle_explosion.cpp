/*
 * Bursts an object by turning triangles of its mesh into separate scene objects with their own
 * mesh, box and body. SplitMesh drives it: it marks the object as burst, usually waits a frame,
 * turns the collider off, calls makePieces and then hides the renderers. source() chooses the mesh
 * and the materials, and burstTriangles decides how many triangles of each sub-mesh take part;
 * pieceCount() uses the same two, so its forecast follows the same rule as the burst. The pieces
 * are held in Triangles until DesTroyParticles removes them.
 */
#include "toys/fracture/triangle_explosion.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh.h"

#include <algorithm>
#include <string>

namespace fb::fracture {

namespace {

/// Thinnest side of a piece's box: a flat triangle still gets a solid box.
constexpr float kMinThickness = 0.01f;

/// Triangles of an index list of `indices` that burst with `divisor`: those
/// whose first index i = 0, 3, 6, ... lies below indices / divisor. A ragged
/// tail (fewer than three indices) is left out.
int burstTriangles(size_t indices, int divisor) {
    // Also keeps the division below from meeting zero or a negative number turned into a huge
    // unsigned one.
    if (divisor <= 0) return 0;
    const size_t limit = indices / size_t(divisor);
    // (limit + 2) / 3 rounds up, counting the starts 0, 3, 6 below the limit: 36 indices with
    // divisor 5 give limit 7 and 3 triangles. The second term drops a ragged tail: 7 indices with
    // divisor 1 would give 3, but only 2 are complete.
    return int(std::min((limit + 2) / 3, indices / 3));
}

/// The object's plain mesh renderer (its mesh filter), not a skinned one.
MeshRenderer* plainRenderer(const SceneObject& o) {
    // A skinned renderer passes the first cast as well, since it is a kind of MeshRenderer, so it
    // has to be ruled out by the second.
    for (const auto& c : o.components())
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get());
            r && !dynamic_cast<SkinnedMeshRenderer*>(r) && !c->destroyed())
            return r;
    return nullptr;
}

} // namespace

TriangleExplosion::Source TriangleExplosion::source() const {
    // A plain renderer wins even if its mesh is null; the skinned one is then not consulted. Both
    // pointers are borrowed from the renderer, so a Source is for immediate use and not for
    // keeping across a wait.
    if (MeshRenderer* r = plainRenderer(object())) return {r->mesh.get(), r};
    if (auto* skin = get<SkinnedMeshRenderer>()) return {skin->sharedMesh().get(), skin};
    return {};
}

int TriangleExplosion::pieceCount() const {
    const Mesh* mesh = source().mesh;
    if (!mesh) return 0;
    int n = 0;
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        n += burstTriangles(mesh->triangles(s).size(), NoOfPieces);
    }
    return n;
}

Task TriangleExplosion::SplitMesh(bool /*destroy*/) {
    if (m_burst) co_return;
    // Set before the first wait, so a second hit during that frame is turned away above.
    m_burst = true;
    if (AudioSource* s = BreakSound.get()) s->play();
    if (!(plainRenderer(object()) && get<SkinnedMeshRenderer>())) co_await nextFrame();
    // Must come before makePieces: the pieces start in the object's own space and would otherwise
    // collide with its box.
    if (Collider* c = get<Collider>()) c->setEnabled(false);
    // With no mesh this only logs a warning, and the hiding below still takes place.
    makePieces();
    // Hidden: its mesh renderer and a skinned one alike.
    for (const auto& c : object().components())
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) r->setEnabled(false);
    co_await wait(0.15f);
}

void TriangleExplosion::makePieces() {
    const Source from = source();
    if (!from.mesh) {
        log().warn("TriangleExplosion on '", object().name(), "': no mesh to burst");
        return;
    }
    const Mesh& mesh = *from.mesh;
    const size_t vertexCount = mesh.positions.size();
    // Used only when there is one entry per vertex, so the index check against vertexCount below
    // covers all three arrays.
    const bool normals = mesh.normals.size() == vertexCount, uvs = mesh.uvs.size() == vertexCount;
    Triangles.reserve(Triangles.size() + size_t(pieceCount()));

    Scene& scene = this->scene();
    Random& random = engine().random();
    const Vec3 origin = transform().position();
    const Quat rotation = transform().rotation();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const std::vector<uint32_t>& L = mesh.triangles(s);
        const int pieces = burstTriangles(L.size(), NoOfPieces);
        // `materials` is set whenever `mesh` is, so the null check on the mesh above covers it
        // too.
        const MaterialPtr& material = from.materials->materialFor(s);
        for (int t = 0; t < pieces; ++t) {
            const size_t i = size_t(t) * 3;
            // A bad index ends this sub-mesh only: the pieces already made stay, and the next
            // sub-mesh is still tried. Triangles can then hold fewer than pieceCount() says.
            if (L[i] >= vertexCount || L[i + 1] >= vertexCount || L[i + 2] >= vertexCount) {
                log().error("TriangleExplosion on '", object().name(), "': sub-mesh ", s,
                            " indexes past its vertices");
                break;
            }
            auto piece = std::make_shared<Mesh>();
            piece->name = "Triangle";
            for (size_t k = 0; k < 3; ++k) {
                // The corners stay in the mesh's local coordinates, so giving the piece the
                // object's position and rotation puts it where the triangle was.
                piece->positions.push_back(mesh.positions[L[i + k]]);
                if (normals) piece->normals.push_back(mesh.normals[L[i + k]]);
                if (uvs) piece->uvs.push_back(mesh.uvs[L[i + k]]);
            }
            // Both windings, so the piece is seen from either side while sharing three vertices.
            piece->setTriangles({0, 1, 2, 2, 1, 0});
            piece->recalculateBounds();

            SceneObject& o = scene.createObject("Triangle " + std::to_string(t));
            o.setLayer(kParticleLayer);
            o.transform().setPositionAndRotation(origin, rotation);
            auto& r = o.add<MeshRenderer>();
            r.setSharedMaterial(material);
            r.mesh = piece;
            auto& box = o.add<BoxCollider>();
            const Bounds& b = piece->bounds();
            box.center = b.center;
            // A triangle lying in a cube's face has no extent along one axis; that side is raised
            // from 0 to 0.01 and the others stay as they are.
            box.size = Vec3::max(b.size(), Vec3{kMinThickness, kMinThickness, kMinThickness});
            auto& body = o.add<RigidBody>();
            // The blast point is jittered sideways both ways but only upwards in height. The draws
            // happen in the order written, so reordering them changes the outcome for a given
            // random state.
            const float a = random.range(-0.5f, 0.5f), up = random.range(0.0f, 0.5f),
                        c = random.range(-0.5f, 0.5f);
            const float force = float(random.range(300, 500));
            body.addExplosionForce(force, origin + Vec3{a, up, c}, 1.0f, 0, ForceMode::Force);
            Triangles.push_back(&o);
        }
    }
}

void TriangleExplosion::DesTroyParticles() {
    // A piece may already have been destroyed elsewhere; its Ref then gives null and is skipped.
    // The burst flag stays set, so the object can't burst again after tidying.
    for (const Ref<SceneObject>& t : Triangles)
        if (SceneObject* o = t.get()) scene().destroy(*o);
    Triangles.clear();
}

} // namespace fb::fracture
