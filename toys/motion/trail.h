// Particle Trail: a glowing trail of light that follows a swiping finger.
//
// Each swipe draws a trail in one of a few glowing colours; where the
// finger lifts, the trail's end keeps sparkling for two seconds and then
// goes out. A soft chime starts every swipe.
// Engine features: world-space particle trails from a pool made with the
// scene (nothing is created while playing), screen-to-world placement at a
// depth, the first touch's phases. Controls: swipe; the settings bar.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "engine/core/resources.h"
#include "engine/fx/particle_system.h"

#include <vector>

namespace fb::motion {

inline constexpr const char* kTrailScene = "ParticleTrail";

/// Draws a trail under the first touch: a copy of a random trail template
/// starts where the touch begins and follows the finger at kDepth from the
/// camera; when the touch ends (or is cancelled) it stays and is gone
/// kLinger seconds later. The copies come from a pool of kCopies per
/// template, made when the scene starts; a swipe that finds every copy of
/// its template busy takes the one that would go out first.
class SwipeOnParticles : public Component {
  public:
    static constexpr float kDepth = 10, kLinger = 2;
    static constexpr int kCopies = 3;

    /// The trail templates: each builds an object with a ParticleSystem.
    std::vector<Template> trails;
    Ref<ParticleSystem> currentTrailParticles;
    Vec2 touchStartPos;
    bool isSwiping = false;
    Ref<AudioSource> Chime;

    /// Trails showing now (the current one and those lingering).
    int liveTrails() const;

    void onStart() override;
    void onFrame() override;

  private:
    struct Copy {
        Ref<ParticleSystem> trail;
        int templ = 0;
        float goneAt = -1; // seconds of scene time; < 0: not lingering
    };
    Copy* take(int templ);
    void place(ParticleSystem& trail, Vec2 screen, float depth);
    std::vector<Copy> m_pool;
    Copy* m_current = nullptr;
    Ref<Camera> m_camera;
};

void buildParticleTrail(Scene& scene);
Image trailIcon(int size);

} // namespace fb::motion
