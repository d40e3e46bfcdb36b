/*
 * Turns a list of bones into a fully connected web of springs when the scene starts. Bodies are
 * gathered for the whole list before the first joint is made, because a joint may point at a bone
 * that comes later in the list.
 */
#include "softbodies/rigged_body.h"

#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"

namespace fb::Softbodies {

void Riggedbody::onStart() {
    std::vector<RigidBody*> bodies(_bones.size(), nullptr);
    for (size_t i = 0; i < _bones.size(); ++i) {
        SceneObject* bone = _bones[i].get();
        if (!bone) continue;
        RigidBody* rb = bone->get<RigidBody>();
        if (!rb) {
            rb = &bone->add<RigidBody>();
            rb->mass = _mass;
            rb->drag = _drag;
            rb->angularDrag = _angularDrag;
            rb->constraints |= lock::kRotationY;
        }
        // A missing bone leaves its slot null, so bodies and _bones keep the same indices.
        bodies[i] = rb;
    }
    m_joints = 0;
    for (size_t i = 0; i < _bones.size(); ++i)
        for (size_t j = 0; j < _bones.size(); ++j) {
            SceneObject* a = _bones[i].get();
            SceneObject* b = _bones[j].get();
            if (!a || !b || a == b) continue;
            auto& s = a->add<SpringJoint>();
            s.connectedBody = bodies[j];
            s.spring = _spring;
            ++m_joints;
        }
}

} // namespace fb::Softbodies
