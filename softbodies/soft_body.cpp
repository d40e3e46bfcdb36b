/*
 * Simulates squishy bodies vertex by vertex and turns pointer input and collisions into pushes.
 * Contacts and CameraTouch both end in Softbody::ApplyPressure, which only changes velocities; the
 * next physics step turns those into positions and rewrites the mesh. CameraTouchRandomForce
 * leaves the vertices alone and kicks the whole rigid body instead. Both touch components cast
 * their ray through the same helper, using the camera of a picker that onStart has to set up
 * first.
 */
#include "softbodies/soft_body.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/selectable.h"
#include "toys/kit/chooser.h"
#include "toys/kit/feedback.h"

namespace fb::Softbodies {

// The push fades with the squared distance: at pressure 10 a vertex 1 unit away gets 10 / 5 = 2,
// so with dt 0.02 its velocity grows by 0.04. The zero direction for a tiny length avoids dividing
// by zero.
void SoftVertex::ApplyPressure(Vec3 localPoint, float pressure, float dt) {
    const Vec3 d = _vertexPosition - localPoint;
    const float s = d.sqrLength();
    const float length = std::sqrt(s);
    const Vec3 direction = length > 0.00001f ? d / length : Vec3{};
    const float p = pressure / (1.0f + 4.0f * s);
    _velocity += direction * p * dt;
}

MeshPtr takeOwnMesh(Component& body, const char* kind) {
    auto* renderer = body.get<MeshRenderer>();
    if (!renderer || !renderer->mesh) {
        body.log().error(kind, " on '", body.object().name(), "' has no mesh to deform");
        return nullptr;
    }
    auto own = std::make_shared<Mesh>(*renderer->mesh);
    own->dynamic = true;
    // The renderer and the caller now hold the same Mesh object, which is why later writes to its
    // positions show up without assigning it again.
    renderer->mesh = own;
    return own;
}

void Softbody::onStart() {
    _originalMesh = takeOwnMesh(*this, "Softbody");
    if (!_originalMesh) return;
    _originalVertices = _originalMesh->positions;
    _vCount = int(_originalVertices.size());
    _deformedVertices.assign(size_t(_vCount), Vec3{});
    _softVertices.clear();
    _softVertices.reserve(size_t(_vCount));
    for (int i = 0; i < _vCount; ++i)
        _softVertices.emplace_back(i, _originalVertices[size_t(i)]);
}

// Position moves first, on the velocity left by the step before; spring and damping then shape the
// velocity for the next one. With the default settings and dt 0.02, a vertex at rest with speed 1
// moves 0.02, the spring takes off 0.02 x 30 x 0.02 = 0.012, and damping keeps 0.9 of that,
// leaving 0.8892.
void Softbody::onPhysicsStep() {
    if (!_originalMesh) return;
    const float dt = engine().time().deltaTime();
    for (SoftVertex& v : _softVertices) {
        v.UpdateVertex(dt);
        v.UpdateVelocity(bounciness, dt);
        v.Settle(stiffness, dt);
        _deformedVertices[size_t(v.id)] = v.vertexPosition();
    }
    // The copy relies on the mesh keeping the vertex count it had in onStart. Bounds and normals
    // are worked out from the new positions, so they follow it.
    Mesh& mesh = *_originalMesh;
    std::copy(_deformedVertices.begin(), _deformedVertices.end(), mesh.positions.begin());
    mesh.recalculateBounds();
    // Tangents only matter to normal-mapped materials; a mesh made without
    // them keeps none rather than gaining a set every step.
    if (!mesh.tangents.empty()) mesh.recalculateTangents();
    NormalSolver::RecalculateNormals(mesh, 60, m_normals);
}

void Softbody::onContactBegin(const Contact& contact) {
    const float pressure = contact.relativeVelocity.length() * onCollisionForce;
    // The second limit keeps the index inside the points array even if pointCount is larger.
    for (int i = 0; i < contact.pointCount && i < Contact::kMaxPoints; ++i)
        ApplyPressure(contact.points[i].point, pressure);
}

void Softbody::ApplyPressure(Vec3 position, float pressure) {
    const Vec3 local = transform().inverseTransformPoint(position);
    // Scaling by the time step makes a held press build up by time rather than by number of
    // frames.
    const float dt = engine().time().deltaTime();
    for (SoftVertex& v : _softVertices)
        v.ApplyPressure(local, pressure, dt);
}

void Softbody::SetMaterial(const MaterialPtr& PS) {
    SceneObject* target = Money.get();
    if (!target) {
        log().error("Softbody.SetMaterial: no object to paint");
        return;
    }
    // An object without a MeshRenderer is passed over silently; only a missing object is logged.
    if (auto* r = target->get<MeshRenderer>()) r->setSharedMaterial(PS);
}

namespace {

/// The soft body (or rigid body) under the pointer, cast without a distance limit.
bool castFromCamera(Engine& engine, kit::PointerPick& pick, RaycastHit& hit) {
    Camera* cam = pick.camera();
    if (!cam) return false;
    const Ray ray = cam->screenPointToRay(engine.input().pointerPosition());
    return Physics3D::of(engine).raycast(ray, hit);
}

} // namespace

void CameraTouch::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
}

void CameraTouch::onFrame() {
    if (engine().input().pointerHeld()) HandleInput();
}

void CameraTouch::HandleInput() {
    RaycastHit hit;
    if (!castFromCamera(engine(), m_pick, hit) || !hit.collider) return;
    auto* body = hit.collider->object().get<Softbody>();
    if (!body) return;
    body->ApplyPressure(hit.point, pressure);
    // Pressure is applied on each held frame, but what follows belongs to the frame the finger
    // goes down; without this return a template would be spawned every frame.
    if (!engine().input().pointerDown()) return;
    if (PlayTemplate) {
        Camera* cam = m_pick.camera();
        scene().spawn(PlayTemplate, cam ? cam->transform().position() : Vec3{}, Quat::identity());
    }
    if (SceneObject* t = Text.get()) t->setActive(false);
}

void CameraTouch::GunNoFunction(int gunno) {
    kit::highlightChosen(Btns, gunno);
    kit::feedback(engine(), AS);
}

void CameraTouchRandomForce::onStart() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
}

void CameraTouchRandomForce::onFrame() {
    if (engine().input().pointerDown()) HandleInput();
}

void CameraTouchRandomForce::HandleInput() {
    RaycastHit hit;
    // A collider with no rigid body ends here, so it gets neither a kick nor a sound.
    if (!castFromCamera(engine(), m_pick, hit) || !hit.rigidBody) return;
    Random& rng = engine().random();
    // The axes are drawn separately, so the kick can be longer than force: with force 5 its length
    // reaches up to about 8.66, in a corner of the cube.
    const float x = rng.range(-force, force);
    const float y = rng.range(-force, force);
    const float z = rng.range(-force, force);
    hit.rigidBody->addForce({x, y, z}, ForceMode::Force);
    kit::feedback(engine(), HitSound);
}

} // namespace fb::Softbodies
