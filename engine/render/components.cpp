/*
 * Keeps global lists of the enabled mesh renderers, sprite renderers and lights, and works out
 * their materials, bounds and sizes. onEnable appends an object to its type's list and stores the
 * index in m_slot; onDisable uses that index to remove it without a search. A negative m_slot
 * means not listed, so a repeated call does nothing. The lists have no lock, so calls must not
 * overlap between threads.
 */
#include "engine/core/engine.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

#include <algorithm>

namespace fb {

namespace {
std::vector<MeshRenderer*> s_meshRenderers;
std::vector<SpriteRenderer*> s_spriteRenderers;
std::vector<Light*> s_lights;
} // namespace

// ---------------------------------------------------------------- MeshRenderer
void MeshRenderer::setSharedMaterial(MaterialPtr m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials[0] = std::move(m);
}

void MeshRenderer::setSharedMaterials(std::vector<MaterialPtr> m) { materials = std::move(m); }

MaterialPtr MeshRenderer::material(int slot) {
    if (slot < 0) return nullptr;
    if (size_t(slot) >= materials.size()) materials.resize(size_t(slot) + 1);
    if (m_owned.size() < materials.size()) m_owned.resize(materials.size(), nullptr);
    MaterialPtr& m = materials[size_t(slot)];
    // m_owned remembers which clone this renderer made for the slot and is only compared, not
    // dereferenced. A different material set later does not match, so the next call clones that
    // one.
    if (m && m_owned[size_t(slot)] == m.get()) return m;
    m = m ? m->clone() : std::make_shared<Material>("lit");
    m_owned[size_t(slot)] = m.get();
    return m;
}

const MaterialPtr& MeshRenderer::materialFor(int subMesh) const {
    static const MaterialPtr none;
    if (materials.empty()) return none;
    // Clamped at both ends: with two materials, sub-mesh 5 uses slot 1. The reference points into
    // the vector, so it does not survive a resize.
    return materials[std::min(size_t(std::max(0, subMesh)), materials.size() - 1)];
}

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) return {transform().position(), {}};
    const Mat4& m = transform().localToWorld();
    const Bounds& b = mesh->bounds();
    Vec3 c = m.multiplyPoint3x4(b.center);
    Vec3 e;
    // Absolute values stop the axes from cancelling, so the result encloses the rotated box: unit
    // extents turned 45 degrees about y give x = 0.707 + 0.707 = 1.414.
    for (int r = 0; r < 3; ++r)
        e[r] = std::fabs(m.m[0][r]) * b.extents.x + std::fabs(m.m[1][r]) * b.extents.y +
               std::fabs(m.m[2][r]) * b.extents.z;
    return {c, e};
}

void MeshRenderer::onEnable() {
    if (m_slot >= 0) return;
    m_slot = int(s_meshRenderers.size());
    s_meshRenderers.push_back(this);
}
void MeshRenderer::onDisable() {
    if (m_slot < 0) return;
    MeshRenderer* last = s_meshRenderers.back();
    // The last entry fills the gap, so order is not kept: removing A from A, B, C leaves C, B.
    // m_slot is reset last because `last` may be this object.
    s_meshRenderers[size_t(m_slot)] = last;
    last->m_slot = m_slot;
    s_meshRenderers.pop_back();
    m_slot = -1;
}
const std::vector<MeshRenderer*>& MeshRenderer::registered() { return s_meshRenderers; }

// ---------------------------------------------------------------- SpriteRenderer
Vec2 SpriteRenderer::size() const {
    if (!sprite) return {};
    // Zero or negative falls back to 100, which keeps the division defined.
    float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100;
    return sprite->size() / ppu;
}

void SpriteRenderer::onEnable() {
    if (m_slot >= 0) return;
    m_slot = int(s_spriteRenderers.size());
    s_spriteRenderers.push_back(this);
}
void SpriteRenderer::onDisable() {
    if (m_slot < 0) return;
    SpriteRenderer* last = s_spriteRenderers.back();
    s_spriteRenderers[size_t(m_slot)] = last;
    last->m_slot = m_slot;
    s_spriteRenderers.pop_back();
    m_slot = -1;
}
const std::vector<SpriteRenderer*>& SpriteRenderer::registered() { return s_spriteRenderers; }

// ---------------------------------------------------------------- Light
void Light::onEnable() {
    if (m_slot >= 0) return;
    m_slot = int(s_lights.size());
    s_lights.push_back(this);
}
void Light::onDisable() {
    if (m_slot < 0) return;
    Light* last = s_lights.back();
    s_lights[size_t(m_slot)] = last;
    last->m_slot = m_slot;
    s_lights.pop_back();
    m_slot = -1;
}
// This is the live list: enabling or disabling a light while walking it can move entries or
// invalidate iterators.
const std::vector<Light*>& Light::registered() { return s_lights; }

} // namespace fb
