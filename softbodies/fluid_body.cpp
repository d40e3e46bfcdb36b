/*
 * Spawns and places all the droplets in one pass, then ties them to the centre in a second, so
 * springs are added only once every droplet is in position. After onStart the motion is left to
 * physics.
 */
#include "softbodies/fluid_body.h"

#include "effects/raymarch/shape.h"
#include "engine/core/engine.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"

namespace fb::Softbodies {

void Fluidbody::onStart() {
    _droplets.assign(size_t(_dropletCount > 0 ? _dropletCount : 0), {});
    if (!_droplet) {
        log().error("Fluidbody on '", object().name(), "' has no droplet template");
        return;
    }
    Random& rng = engine().random();
    const Vec3 centre = transform().position();
    for (Ref<SceneObject>& slot : _droplets) {
        SceneObject& d = scene().spawn(_droplet);
        // Drawn even when there is no Shape, so each droplet uses six random numbers. Named values
        // fix their order, which C++ would leave open among function arguments.
        const float r = rng.value(), g = rng.value(), b = rng.value();
        if (auto* shape = d.get<raymarch::Shape>()) shape->colour = Color(r, g, b, 1);
        const float x = rng.range(-_spread, _spread);
        const float y = rng.range(-_spread, _spread);
        const float z = rng.range(-_spread, _spread);
        d.transform().setPosition(centre + Vec3{x, y, z});
        slot = &d;
    }
    for (const Ref<SceneObject>& d : _droplets) {
        RigidBody* body = d ? d->get<RigidBody>() : nullptr;
        if (!body) continue;
        auto& s = object().add<SpringJoint>();
        s.connectedBody = body;
        s.autoConfigureConnectedAnchor = false;
        s.connectedAnchor = centre;
        s.spring = _spring;
    }
}

} // namespace fb::Softbodies
