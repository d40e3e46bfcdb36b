// Glass Crack: a pane of glass that cracks wherever it is tapped.
//
// Each tap leaves a new crack on the pane with a sharp crack sound and a
// buzz; cracks pile up until the player leaves. The hint goes away with the
// first tap.
// Engine features: the kit's pointer pick on a grid of panes, a template
// spawned per tap, painted crack pictures. Controls: tap; the settings bar.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/resources.h"
#include "toys/kit/pick.h"

namespace fb::switches {

inline constexpr const char* kGlassScene = "GlassCrack";
inline constexpr int kGlassLayer = 8;

class GlassBrake : public Component {
  public:
    Template GlassBrakeImage;
    Ref<Camera> cam;
    uint32_t Brake = 1u << kGlassLayer;
    Ref<AudioSource> PlaySwitchButton;
    Ref<SceneObject> TextHide;

    void onStart() override;
    void onFrame() override;

  private:
    kit::PointerPick m_pick;
};

void buildGlassCrack(Scene& scene);
Image glassIcon(int size);

} // namespace fb::switches
