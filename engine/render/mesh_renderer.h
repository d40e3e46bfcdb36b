// MeshRenderer: draws a mesh with one material per sub-mesh at its object's
// transform. SpriteRenderer: draws a sprite as a world-space quad.
//
//   auto& r = obj.add<fb::MeshRenderer>();
//   r.mesh = cubeMesh;
//   r.setSharedMaterial(redMaterial);   // shared with other objects
//   r.material()->color = Color::blue(); // now this object's own copy
//
// Contracts
//  - Draws while enabled, `visible`, on an active object whose layer is in the
//    camera's culling mask, and inside the camera's view (bounds test).
//  - Sub-mesh i uses materials[i]; with fewer materials the last one repeats;
//    with none the renderer's default lit material draws.
//  - `sharedMaterial()` is materials[0] as stored. `material()` makes that slot
//    a copy owned by this renderer on its first call (later calls return the
//    same copy), so changing it changes only this object. Assigning a shared
//    material again ends the copy.
//  - Objects sharing mesh and material are drawn in one instanced call.
//  - `sortingOrder` orders blended objects of one queue before distance.
#pragma once

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

#include <vector>

namespace fb {

class MeshRenderer : public Component {
  public:
    MeshPtr mesh;
    std::vector<MaterialPtr> materials;
    bool visible = true;
    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;

    MaterialPtr sharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
    void setSharedMaterial(MaterialPtr m);
    void setSharedMaterials(std::vector<MaterialPtr> m);
    /// Slot 0 as this object's own copy (cloned on the first call).
    MaterialPtr material() { return material(0); }
    MaterialPtr material(int slot);
    /// Material used for sub-mesh `subMesh` (see the header), or nullptr.
    const MaterialPtr& materialFor(int subMesh) const;

    /// Mesh bounds in world space (an axis-aligned box around the transformed box).
    Bounds worldBounds() const;

    void onEnable() override;
    void onDisable() override;

    /// Every enabled MeshRenderer of every engine (the renderer filters by engine).
    static const std::vector<MeshRenderer*>& registered();

  private:
    std::vector<const Material*> m_owned; // slots whose material this renderer cloned
    int m_slot = -1;
};

class SpriteRenderer : public Component {
  public:
    SpritePtr sprite;
    Color color = Color::white();
    bool flipX = false, flipY = false;
    int sortingOrder = 0;
    /// Optional; the renderer's sprite material when empty.
    MaterialPtr material;

    /// Size in world units before the transform's scale.
    Vec2 size() const;

    void onEnable() override;
    void onDisable() override;
    static const std::vector<SpriteRenderer*>& registered();

  private:
    int m_slot = -1;
};

} // namespace fb
