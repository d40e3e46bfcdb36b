// Squishy soft bodies: every mesh vertex is a damped spring back to its rest
// position, pushed away from where a finger or a contact presses.
//
//     auto& body = obj.add<Softbodies::Softbody>();   // obj has a MeshRenderer and a collider
//     body.bounciness = 30; body.stiffness = 6; body.onCollisionForce = 0.5f;
//     scene.createObject("Touch").add<Softbodies::CameraTouch>().pressure = 10;
//
// Contracts
//  - At scene start the body takes its own copy of the renderer's mesh (the
//    shared mesh is never changed); that shape is the rest shape.
//  - Every physics step each vertex moves by its velocity, is pulled back by
//    (position - rest) x bounciness, and its velocity is kept by
//    max(1 - dt x stiffness, 0); then the mesh's positions, bounds and
//    normals (smoothed across 60 degrees) are rewritten in place: the
//    vertex arrays never reallocate.
//  - A press at a world point pushes each vertex directly away from it by
//    pressure / (1 + 4 s) x dt (s the squared local distance); a vertex at
//    the point itself is not pushed. A contact presses once per contact
//    point with |relative velocity| x onCollisionForce.
//  - CameraTouch presses the soft body under a held finger every frame (a
//    ray from the main camera, no distance limit, default ray layers); on the
//    frame the finger goes down it also spawns PlayTemplate at the camera and
//    hides the hint Text for the rest of the scene. A ray that hits anything
//    else does nothing.
//  - CameraTouchRandomForce kicks the rigid body under a tap with a force
//    whose x, y and z are each uniform in [-force, force].
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/resources.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "softbodies/normal_solver.h"
#include "toys/kit/pick.h"

#include <vector>

namespace fb::ui {
class Button;
}

namespace fb::Softbodies {

/// Gives `body`'s MeshRenderer a copy of its mesh to deform and returns it
/// (null, with a logged error naming `kind`, when there is none).
MeshPtr takeOwnMesh(Component& body, const char* kind);

/// One vertex of a soft body, in the body's local space.
class SoftVertex {
  public:
    int id = 0;
    Vec3 _initialVertexPosition;
    Vec3 _vertexPosition;
    Vec3 _velocity;

    SoftVertex(int id, Vec3 v) : id(id), _initialVertexPosition(v), _vertexPosition(v) {}
    Vec3 vertexPosition() const { return _vertexPosition; }

    // dt is the engine's frame time (the fixed step inside a physics step).
    void Settle(float stiffness, float dt) {
        const float keep = 1.0f - dt * stiffness;
        _velocity *= keep > 0 ? keep : 0.0f;
    }
    void UpdateVelocity(float bounciness, float dt) {
        _velocity -= (_vertexPosition - _initialVertexPosition) * bounciness * dt;
    }
    void UpdateVertex(float dt) { _vertexPosition += _velocity * dt; }
    /// `localPoint` is the pressed point already in the body's local space.
    void ApplyPressure(Vec3 localPoint, float pressure, float dt);
};

class Softbody : public Component {
  public:
    float bounciness = 30.0f;
    float stiffness = 5.0f;
    float onCollisionForce = 0.5f;
    MeshPtr _originalMesh;
    std::vector<Vec3> _originalVertices;
    std::vector<Vec3> _deformedVertices;
    std::vector<SoftVertex> _softVertices;
    int _vCount = 0;
    /// The object whose renderer takes the material SetMaterial picks.
    Ref<SceneObject> Money;

    void onStart() override;
    void onPhysicsStep() override;
    void onContactBegin(const Contact& contact) override;

    /// Presses the body at a world point.
    void ApplyPressure(Vec3 position, float pressure);
    void SetMaterial(const MaterialPtr& PS);

  private:
    NormalSolver::Workspace m_normals;
};

class CameraTouch : public Component {
  public:
    float pressure = 10.0f;
    Template PlayTemplate;
    Ref<SceneObject> Text;
    std::vector<Ref<ui::Button>> Btns;
    Ref<AudioSource> AS;

    void onStart() override;
    void onFrame() override;
    void HandleInput();
    void GunNoFunction(int gunno);

  private:
    kit::PointerPick m_pick;
};

class CameraTouchRandomForce : public Component {
  public:
    float force = 5.0f;
    /// Played (as the settings bar allows) when a kick lands; may stay empty.
    Ref<AudioSource> HitSound;

    void onStart() override;
    void onFrame() override;
    void HandleInput();

  private:
    kit::PointerPick m_pick;
};

} // namespace fb::Softbodies
