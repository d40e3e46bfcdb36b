// VideoBloom: a camera effect that makes the bright parts of the picture
// glow, with a medium and a large glow. It keeps the pixels above a
// brightness threshold, blurs them by a chain of ever wider four-tap passes
// and lays the blurred pictures over the original, added or screen-blended.
//
//   auto bloom = std::make_shared<bloom::VideoBloom>();
//   bloom->LargeAmount = 0.6f;               // a second, wider glow
//   camera.effects.push_back(bloom);
//
// Contracts
//  - The passes are the full-screen shaders of kPassShaders, by index:
//    0 one blur step, 1 the last blur step weighted by its fraction,
//    2 threshold, 3 additive composite, 4 screen composite (plus kClearShader,
//    which empties a glow no blur step wrote).
//  - Nothing to add (MasterAmount 0, or both amounts 0) copies the picture.
//  - Without HighQuality every blur runs at a quarter of the width and height,
//    after one copy at half of them.
//  - Intermediate pictures are the renderer's temporaries (four half-float
//    channels), taken and returned within the frame; one with no blur step
//    written into it is cleared to black first, so it adds nothing.
//  - A renderer whose shaders do not build switches the effect off (logged once).
#pragma once

#include "engine/math/math.h"
#include "engine/render/image_effect.h"
#include "engine/render/material.h"

namespace fb::bloom {

/// Names of the five passes, by pass index.
inline constexpr const char* kPassShaders[5] = {"bloom/blur", "bloom/blurLast", "bloom/threshold",
                                                "bloom/add", "bloom/screen"};
inline constexpr const char* kClearShader = "bloom/clear";

enum class TweakMode { Basic, Advanced };
enum class BlendingMode { Add = 0, Screen = 1 };

/// How many blur steps (whole part) and how much of one more (fraction) a
/// blur radius in pixels needs.
float videoBlurGetMaxScaleFor(float radius);

class VideoBloom : public ImageEffect {
  public:
    TweakMode tweakMode = TweakMode::Basic;
    float Threshold = 0.75f;
    float MasterAmount = 0.5f;
    float MediumAmount = 1;
    float LargeAmount = 0;
    Color Tint{1, 1, 1, 1};
    float KernelSize = 50;
    float MediumKernelScale = 1;
    float LargeKernelScale = 3;
    BlendingMode BlendMode = BlendingMode::Add;
    bool HighQuality = true;

    VideoBloom();
    float masterAmount() const { return MasterAmount; }
    void setMasterAmount(float v) { MasterAmount = v; }

    void apply(RenderTexture& source, RenderTexture& destination) override;

    /// Blurs `source` into blur1 (radius1) and, when given, on into blur2 (radius2).
    void BloomBlit(const RenderTexture& source, RenderTexture& blur1, RenderTexture* blur2, float radius1,
                   float radius2);

  private:
    bool ready();
    void blurStep(RenderTexture*& t, int i, float c);
    MaterialPtr m_pass[5];
    MaterialPtr m_clear;
    bool m_checked = false;
};

} // namespace fb::bloom
