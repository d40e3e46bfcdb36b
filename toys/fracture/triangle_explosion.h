// Triangle burst: a breakable object flies apart into one small two-sided
// piece per triangle of its mesh (a glass, a toy crushed by a machine).
//
//     auto& te = glass.add<fracture::TriangleExplosion>();   // on an object with a MeshRenderer
//     te.NoOfPieces = 2;                                      // burst the first half of the triangles
//     te.BreakSound = crashSource;
//     ball.startSequence(te.SplitMesh(true));                 // the sequence belongs to the ball
//     ...
//     te.DesTroyParticles();                                  // tidy the pieces away
//
// Contracts
//  - SplitMesh plays BreakSound (the master volume silences it with the
//    sound switch off), waits one frame (not when the object has both a
//    plain MeshRenderer and a SkinnedMeshRenderer), disables the object's
//    collider, makes the pieces, hides the object's mesh renderers and ends
//    0.15 s (scaled) later. The object stays, invisible and without collider.
//  - The mesh is the plain MeshRenderer's (the object's mesh filter) when it
//    has one, else the SkinnedMeshRenderer's shared (unbent) mesh; pieces of
//    sub-mesh s draw in that renderer's material for s. Positions, normals
//    and first uvs are copied; a mesh without normals or uvs gives pieces
//    without them.
//  - Sub-mesh by sub-mesh, the triangles whose first index lies below
//    (index count / NoOfPieces) burst: 1 bursts every triangle, 2 the first
//    half, and so on; NoOfPieces <= 0 bursts none (the object is still
//    hidden). Pieces are named "Triangle <n>", n restarting at 0 in every
//    sub-mesh, sit on kParticleLayer at the object's world position and
//    rotation (scale 1), carry a MeshRenderer, a BoxCollider around the
//    triangle and a RigidBody, and are pushed by an explosion force of 300 to
//    499 from a point jittered around the object (radius 1, Force mode).
//  - An object bursts once: SplitMesh called again (a second hit during the
//    wait, or after the burst) does nothing.
//  - All pieces (objects, meshes, bodies) are made in the burst frame and
//    `Triangles` is reserved for them there; nothing is allocated for them in
//    later frames. They live until DesTroyParticles() or the scene's end.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/task.h"
#include "engine/render/mesh_renderer.h"

#include <vector>

namespace fb::fracture {

/// The layer of every burst piece.
inline constexpr int kParticleLayer = 14;

class TriangleExplosion : public Component {
  public:
    /// Divisor of each sub-mesh's index count (see the header).
    int NoOfPieces = 1;
    /// The pieces made so far.
    std::vector<Ref<SceneObject>> Triangles;
    Ref<AudioSource> BreakSound;

    /// The burst; `destroy` has no effect (kept for callers).
    Task SplitMesh(bool destroy);
    /// Destroys every piece in Triangles and empties it.
    void DesTroyParticles();
    /// How many pieces SplitMesh makes of the current mesh.
    int pieceCount() const;
    /// True once SplitMesh has started.
    bool burst() const { return m_burst; }

  private:
    struct Source {
        const Mesh* mesh = nullptr;
        const MeshRenderer* materials = nullptr;
    };
    Source source() const;
    void makePieces();
    bool m_burst = false;
};

} // namespace fb::fracture
