// Master and FractalMaster: camera effects that replace the rendered picture
// with one ray-marched by a compute kernel, one thread per pixel it marches.
//
//   auto& cam = kit::addMainCamera(scene);
//   cam.object().add<raymarch::Master>();        // draws every Shape (shape.h)
//   // or: cam.object().add<raymarch::FractalMaster>().powerIncreaseSpeed = 0.2f;
//
// Contracts
//  - Each puts an image effect on the camera of its object while enabled.
//    After the camera has drawn, the effect writes every pixel into `target`
//    and draws it to the camera's output. At the top quality level (2)
//    `target` has four float channels and the camera's pixel size; at levels
//    0 and 1 it is `downscale` times smaller each way, in half floats, and is
//    drawn filtered (Master lays it over the camera's picture, which then
//    shows at its full sharpness). It is made again when its size changes.
//    Each level runs its own build of the kernel (kernels.h).
//  - Master hands the kernel "Source" (the camera's picture: what rays that
//    miss show), "Destination", "shapes" and "numShapes" (the shape list of
//    buildShapeList), "_CameraToWorld", "_CameraInverseProjection", "_Light"
//    and "positionLight" (from the first light of the scene).
//  - FractalMaster hands its kernel "Destination", the two camera matrices,
//    "_LightDirection", "power" (fractalPower, at least 1.01), "darkness",
//    "blackAndWhite", "colourAMix" and "colourBMix"; fractalPower grows by
//    powerIncreaseSpeed per second, without limit.
//  - Where compute shaders do not run (the null renderer, OpenGL ES 3.0) or a
//    kernel does not build, the effect logs "<name>: unsupported (...),
//    switched off" once and the camera shows its own picture.
//  - A frame allocates nothing: the records go to a reused vector and one GPU
//    buffer, grown when the list outgrows it.
#pragma once

#include "effects/raymarch/shape.h"
#include "engine/core/camera.h"
#include "engine/render/compute.h"
#include "engine/render/image_effect.h"
#include "engine/render/light.h"
#include "engine/render/material.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace fb::raymarch {

class RayMarchEffect;

/// The camera's side of a ray-march effect: runs its component while it lives.
class RayMarchPass : public ImageEffect {
  public:
    RayMarchEffect* owner = nullptr;
    void apply(RenderTexture& source, RenderTexture& destination) override;
};

/// The pieces both effects share: the camera hook, the kernel and the target.
class RayMarchEffect : public Component {
  public:
    RenderTexturePtr target;
    Ref<Camera> cam;
    /// Screen pixels per marched pixel, each way, at quality levels 0 and 1.
    std::array<int, 2> downscale{3, 3};

    explicit RayMarchEffect(const char* name);
    ~RayMarchEffect() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;

    /// `target` at this size and format: kept while they stay, made anew when they change.
    RenderTexture& prepareTarget(int width, int height, RenderFormat format = RenderFormat::RGBA32F);
    /// The effect on the camera (its name is the component's type).
    ImageEffect& effect() const { return *m_effect; }
    /// True once the effect switched itself off.
    bool unsupported() const { return !m_effect->enabled; }

  protected:
    /// The kernel's source at a quality level.
    virtual const std::string& kernelSource(int quality) const = 0;
    /// Sets this effect's inputs on `kernel` for the frame.
    virtual void setInputs(ComputeShader& kernel, RenderTexture& source) = 0;
    /// Draws the marched picture to `destination`: a (filtered) copy.
    virtual void present(RenderTexture& marched, RenderTexture& source, RenderTexture& destination,
                         bool full);

    /// The first light of the loaded scenes, or null.
    Light* firstLight() const;
    void setCameraInputs(ComputeShader& kernel) const;

  private:
    friend class RayMarchPass;
    void render(RenderTexture& source, RenderTexture& destination);
    std::shared_ptr<RayMarchPass> m_effect;
    std::array<std::shared_ptr<ComputeShader>, 3> m_kernels; // by quality level
};

/// Ray-marches the scene's Shape components.
class Master : public RayMarchEffect {
  public:
    Master();
    Ref<Light> lightSource;
    /// Records of the last frame (what the kernel read).
    const std::vector<ShapeData>& records() const { return m_records; }

  protected:
    const std::string& kernelSource(int quality) const override;
    void setInputs(ComputeShader& kernel, RenderTexture& source) override;
    /// Below the top level: the marched shapes laid over the camera's picture.
    void present(RenderTexture& marched, RenderTexture& source, RenderTexture& destination,
                 bool full) override;

  private:
    MaterialPtr m_over;
    bool m_overChecked = false;
    std::vector<Shape*> m_found;
    std::vector<ShapeData> m_records;
    std::shared_ptr<GpuBuffer> m_buffer;
};

/// Ray-marches a bulb-shaped fractal whose exponent grows while it plays.
class FractalMaster : public RayMarchEffect {
  public:
    float fractalPower = 10;
    float darkness = 70;
    float blackAndWhite = 0;
    float redA = 0, greenA = 0, blueA = 1;
    float redB = 1, greenB = 0, blueB = 0;
    Ref<Light> directionalLight;
    float powerIncreaseSpeed = 0.2f;

    FractalMaster();
    void onStart() override;
    void onFrame() override;

  protected:
    const std::string& kernelSource(int quality) const override;
    void setInputs(ComputeShader& kernel, RenderTexture& source) override;
};

} // namespace fb::raymarch
