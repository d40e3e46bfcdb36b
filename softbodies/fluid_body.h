// Fluid body: a blob of coloured droplets spawned around a centre object and
// held to it by springs; the ray marcher draws the droplets' shapes, so the
// blob melts together wherever they crowd.
//
//     auto& blob = centre.add<Softbodies::Fluidbody>();   // centre: a RigidBody at the origin
//     blob._droplet = {"Droplet", [](SceneObject& d) { d.add<RigidBody>(); d.add<raymarch::Shape>(); }};
//     blob._dropletCount = 16; blob._spring = 12; blob._spread = 1.5f;
//
// Contracts
//  - At scene start `_dropletCount` copies of `_droplet` are spawned, in
//    order. Each gets its Shape's colour (r, g, b, 1), r, g and b each drawn
//    uniformly in [0, 1] in that order, then the position of the centre plus
//    (x, y, z), each drawn uniformly in [-_spread, _spread] in that order.
//  - Then the centre gets one spring joint per droplet, in order, of
//    `_spring`, connected to the droplet's rigid body, its connected anchor
//    fixed (not configured automatically) at the centre's world position,
//    taken as a point in the droplet's own space. With the centre starting
//    at the world origin that is the droplet's own origin: each droplet is
//    pulled towards the centre wherever it goes. The droplets are not joined
//    to each other.
//  - A template without a Shape gives no colour; one without a rigid body
//    gets no spring. Built once; lives as long as the scene.
#pragma once

#include "engine/core/component.h"
#include "engine/core/resources.h"

#include <vector>

namespace fb::Softbodies {

class Fluidbody : public Component {
  public:
    int _dropletCount = 12;
    Template _droplet;
    float _spring = 10;
    float _spread = 1;
    std::vector<Ref<SceneObject>> _droplets;

    void onStart() override;
};

} // namespace fb::Softbodies
