// Zip: a zip on a bright pouch that opens as its slider is pulled down.
//
// The player drags the pull tab down: the two rows of teeth part above it
// with a rasp at every step of the pull, and the lining shows through. At
// the bottom the zip counts as opened, the counter goes up and a fresh,
// closed zip is there (the scene reloads; the count lasts for the run, until
// Reset). Engine features: the touch-gesture drag of a rigid body, legacy
// clip players posed by setting their time, a counter that outlives scene
// reloads. Controls: drag the tab down; Reset.
#pragma once

#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/facilities/touch_dial.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/text.h"

#include <array>

namespace fb::dials {

inline constexpr const char* kZipScene = "Zip";
inline constexpr const char* kZipClip = "Animazione_Zip";

class ZipAnimationController : public Component {
  public:
    static constexpr int kBands = 21;
    /// The slider's local height stays within these.
    static constexpr float kTop = -0.5f, kBottom = -10;
    /// Pull between two steps of the teeth.
    static constexpr float kStep = 0.35f;

    /// Zips fully opened in this run.
    static int32_t count;
    /// A zip was opened and the scene reloaded for a fresh one (cheered once).
    static bool opened;

    Ref<Animation> ZipperLeft, ZipperRight;
    float Zipper = 0;
    float SmoothFactor = 10;
    Ref<SceneObject> Zip;
    std::array<float, kBands> zipperValues{};
    std::array<float, kBands> changedValues{};
    float yPos = 0;
    float changedValue = 0.45f;
    Ref<ui::Text> Counter;
    Ref<DragRigidbody> LeanDragTranslateRigidbody;
    Ref<RigidBody> zip;
    float changeAbleValue = 0.15f;
    /// The rasp of a step of the teeth; the cheer of a zip opened.
    Ref<AudioSource> ZipSound, OpenSound;

    void onStart() override;
    void onFrame() override;

    /// A scene control: the count starts again from 0.
    void ResetValue();

  private:
    void showCount();
    void playRows(bool on);
    bool m_reloading = false;
};

void buildZip(Scene& scene);
Image zipIcon(int size);

} // namespace fb::dials
