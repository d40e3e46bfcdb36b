// Light: a directional or point light on a scene object, and RenderSettings:
// the ambient light and fog of what the renderer draws.
//
//   auto& sun = scene.createObject("Sun").add<fb::Light>();
//   sun.transform().setEulerAngles({50, -30, 0}); // shines along its forward
//   sun.shadows = fb::LightShadows::Soft;
//   fb::Renderer::of(engine).settings().fog = true;
//
// Contracts
//  - A directional light shines along its transform's forward (+z); a point
//    light from its position, fading to zero at `range`.
//  - Up to 4 lights reach a surface: directional lights first, then the point
//    lights nearest the camera. The first directional light with shadows casts
//    them (the shadow map covers the view up to engine.screen().shadowDistance;
//    quality level 0 draws no shadows).
//  - RenderSettings belong to the renderer and persist across scene loads, like
//    the rest of the engine's screen and quality settings.
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

#include <vector>

namespace fb {

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
  public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 0.8f;
    float shadowBias = 0.05f;
    uint32_t cullingMask = 0xffffffffu;

    void onEnable() override;
    void onDisable() override;
    static const std::vector<Light*>& registered();

  private:
    int m_slot = -1;
};

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    Color ambientLight{0.42f, 0.44f, 0.50f, 1};
    /// Hemisphere ambient: surfaces facing down get this much of ambientLight.
    float ambientGroundFactor = 0.55f;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
};

} // namespace fb
