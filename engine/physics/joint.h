// Joints between a RigidBody on this object and another body (or the world).
//
//   auto& j = vertex.add<fb::SpringJoint>();
//   j.connectedBody = core;   // empty: the joint holds on to a point in the world
//   j.spring = 50; j.damper = 1;
//
// Contracts
//  - A joint needs a RigidBody on its own object; without one it does nothing.
//  - Anchors: `anchor` is in this object's local space; `connectedAnchor` in
//    the connected body's object space, or world space without a body. With
//    `autoConfigureConnectedAnchor` (the default) the connected anchor is
//    set, at the first step after the joint is enabled, to where the anchor
//    is then, so the joint holds the bodies' starting arrangement.
//  - SpringJoint: no force while the anchors' distance is within
//    [minDistance, maxDistance]; outside it a spring of `spring` N/m with
//    `damper` N·s/m (along the joint axis) pulls it back into the range.
//  - FixedJoint: holds the two bodies' relative pose as it was at the first
//    step after enabling.
//  - Bodies joined with `enableCollision` false (the default) do not collide
//    with each other.
#pragma once

#include "engine/core/component.h"
#include "engine/physics/rigid_body.h"

#include <memory>

namespace fb {

class Joint : public Component {
  public:
    Joint();
    ~Joint() override;

    Ref<RigidBody> connectedBody;
    Vec3 anchor;
    Vec3 connectedAnchor;
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false;

    void onEnable() override;
    void onDisable() override;

    struct Impl;
    Impl& impl() const { return *m_impl; }

  protected:
    std::unique_ptr<Impl> m_impl;
};

class SpringJoint : public Joint {
  public:
    float spring = 10.0f;
    float damper = 0.2f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
};

class FixedJoint : public Joint {};

} // namespace fb
