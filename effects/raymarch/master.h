// Master and FractalMaster: camera effects that replace the rendered picture
// with one ray-marched by a compute kernel, one thread per pixel.
//
//   auto& cam = kit::addMainCamera(scene);
//   cam.object().add<raymarch::Master>();        // draws every Shape (shape.h)
//   // or: cam.object().add<raymarch::FractalMaster>().powerIncreaseSpeed = 0.2f;
//
// Contracts
//  - Each puts an image effect on the camera of its object while enabled.
//    After the camera has drawn, the effect writes every pixel into `target`
//    (four float channels, the camera's pixel size; made again when that size
//    changes) and copies it to the camera's output.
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

    explicit RayMarchEffect(const char* name);
    ~RayMarchEffect() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;

    /// `target` at this size: kept while the size stays, made anew when it changes.
    RenderTexture& prepareTarget(int width, int height);
    /// The effect on the camera (its name is the component's type).
    ImageEffect& effect() const { return *m_effect; }
    /// True once the effect switched itself off.
    bool unsupported() const { return !m_effect->enabled; }

  protected:
    /// The kernel's source.
    virtual const std::string& kernelSource() const = 0;
    /// Sets this effect's inputs on `kernel` for the frame.
    virtual void setInputs(ComputeShader& kernel, RenderTexture& source) = 0;

    /// The first light of the loaded scenes, or null.
    Light* firstLight() const;
    void setCameraInputs(ComputeShader& kernel) const;

  private:
    friend class RayMarchPass;
    void render(RenderTexture& source, RenderTexture& destination);
    std::shared_ptr<RayMarchPass> m_effect;
    std::shared_ptr<ComputeShader> m_kernel;
};

/// Ray-marches the scene's Shape components.
class Master : public RayMarchEffect {
  public:
    Master();
    Ref<Light> lightSource;
    /// Records of the last frame (what the kernel read).
    const std::vector<ShapeData>& records() const { return m_records; }

  protected:
    const std::string& kernelSource() const override;
    void setInputs(ComputeShader& kernel, RenderTexture& source) override;

  private:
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
    const std::string& kernelSource() const override;
    void setInputs(ComputeShader& kernel, RenderTexture& source) override;
};

} // namespace fb::raymarch
