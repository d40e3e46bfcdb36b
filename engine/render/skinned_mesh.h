// SkinnedMeshRenderer: a mesh bent by bones. Each vertex follows up to four
// bone scene objects by its weights (`Mesh::boneWeights`); every frame the
// shared source mesh is skinned on the CPU into this renderer's own mesh,
// which the ordinary mesh path draws (it is a MeshRenderer).
//
//   auto& skin = body.add<fb::SkinnedMeshRenderer>();
//   skin.setSharedMesh(strip);          // positions, normals, boneWeights
//   skin.bones = {&hip, &knee};         // scene objects, in bone-index order
//   skin.bindBones();                   // bind poses: where the bones are now
//   skin.setSharedMaterial(rubber);
//
// Contracts
//  - `sharedMesh()` is the unskinned source and is never changed; `mesh` is
//    the renderer's own copy, sized once by setSharedMesh: skinning allocates
//    nothing per frame.
//  - Bone i moves a vertex by (renderer's world-to-local) x (bone's
//    local-to-world) x bindposes[i]; a vertex takes the sum of its bones'
//    moves scaled by its weights divided by their sum (normals and tangents
//    the same, turned only and normalised). Influences whose bone is missing,
//    destroyed or out of range, or whose weight is not positive, are skipped.
//  - A vertex with nothing left, and every vertex when there are no bones or
//    no bone weights, stays where the source has it: the bind pose.
//  - `bindposes[i]` is bone i's world-to-local times the renderer's
//    local-to-world at bind time; bindBones() takes them from the present
//    placement. A bone without a bind pose uses the identity.
//  - Skinned in onLateFrame (after physics, sequences and animators), and at
//    once by setSharedMesh, bindBones and skin().
#pragma once

#include "engine/render/mesh_renderer.h"

#include <vector>

namespace fb {

class SkinnedMeshRenderer : public MeshRenderer {
  public:
    std::vector<Ref<SceneObject>> bones;
    std::vector<Mat4> bindposes;

    /// Sets the source mesh and makes the renderer's own copy of it.
    void setSharedMesh(MeshPtr source);
    const MeshPtr& sharedMesh() const { return m_source; }
    /// Bind poses from where the bones and this renderer are now.
    void bindBones();
    /// Skins the source into `mesh` with the bones' present placement.
    void skin();

    void onLateFrame() override { skin(); }

  private:
    MeshPtr m_source;
    std::vector<Mat4> m_moves; // per bone, this frame
    std::vector<bool> m_live;  // per bone, whether it takes part this frame
};

} // namespace fb
