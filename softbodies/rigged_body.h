// Rigged body: the bones of a rigged mesh become rigid bodies held to each
// other by springs, so the mesh they skin wobbles when anything moves them.
//
//     auto& rig = tower.add<Softbodies::Riggedbody>();
//     rig._bones = {&hip, &chest, &neck, &head};   // scene objects without rigid bodies
//     rig._mass = 0.3f; rig._spring = 60;
//
// Contracts
//  - At scene start each bone gets a rigid body of `_mass`, `_drag` and
//    `_angularDrag` whose turning about the y axis is locked (the other
//    settings are the engine's defaults).
//  - Then every bone is joined to every other bone by a spring joint of
//    `_spring` on its own object, connected to the other's body, once from
//    each end: n x (n - 1) joints for n bones. Each joint holds the bones'
//    starting arrangement (its connected anchor is configured automatically).
//  - A missing bone is skipped and no bone is joined to itself; a bone that
//    already has a rigid body keeps it.
//  - Built once; lives as long as the scene.
#pragma once

#include "engine/core/component.h"

#include <vector>

namespace fb::Softbodies {

class Riggedbody : public Component {
  public:
    std::vector<Ref<SceneObject>> _bones;
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    float _spring = 10.0f;

    void onStart() override;

    int jointCount() const { return m_joints; }

  private:
    int m_joints = 0;
};

} // namespace fb::Softbodies
