// Slime: a mesh pulled along by a dragging finger. The vertices that lie
// behind the finger, in the direction it came from, are drawn towards it, so
// the slime stretches after the finger; each vertex's pull comes back to full
// strength over `deformSpeed` seconds after it was last pulled.
//
//     auto& slime = blob.add<Softbodies::MeshDeformerSlime>();   // blob: MeshRenderer at the origin
//     slime.deformAmount = 0.1f; slime.maxDeformAngle = 60;
//
// Contracts
//  - The touched point is touch 0's screen position on the plane a depth of
//    the main camera's height below it (the plane y = 0 under a camera
//    looking straight down). Vertices (mesh space) and that point (world
//    space) are used together as they are: the slime object sits at the
//    world origin, unturned and unscaled.
//  - A step runs only when the point is within `deformRadius` of the last
//    step's point (the origin at first) and more than `minDistance` seconds
//    after the last step (time 0 at first); otherwise the frame does nothing.
//  - A step moves each vertex whose direction from the point is within
//    `maxDeformAngle` of the last step's point by deformAmount x f towards
//    the point, f = clamp((now - its last pull) / deformSpeed, 0, 1) (never
//    pulled: a full pull); a vertex at the point itself does not move. Then
//    the mesh's positions are rewritten in place and its normals recomputed.
//  - Nothing pulls the slime back: it stays stretched for the scene's life.
#pragma once

#include "engine/core/component.h"
#include "engine/render/mesh.h"
#include "toys/kit/pick.h"

#include <vector>

namespace fb::Softbodies {

class MeshDeformerSlime : public Component {
  public:
    float deformAmount = 0.1f;
    float deformRadius = 1.0f;
    float maxDeformAngle = 60.0f;
    float deformSpeed = 1.0f;
    float minDistance = 0.05f;
    MeshPtr mesh;
    std::vector<Vec3> originalVertices;
    std::vector<Vec3> displacedVertices;
    std::vector<float> deformTimes;
    Vec3 lastDeformPos;
    float lastDeformTime = 0;

    void onStart() override;
    void onFrame() override;

    /// One frame's deformation at the world point `P` (what a touch there
    /// does); true when a step ran.
    bool deformAt(Vec3 P);
    /// Steps run since the scene started.
    int steps() const { return m_steps; }

  private:
    kit::PointerPick m_pick; // for its camera
    int m_steps = 0;
};

} // namespace fb::Softbodies
