// Video: short clips played as a texture, for intros and cut-scenes. A clip
// is a sequence of frames that a painter draws on demand (procedural video:
// no decoder, no files), so a clip costs one frame of memory however long it is.
//
//     auto clip = std::make_shared<VideoClip>();
//     clip->width = 640; clip->height = 360; clip->frameRate = 30; clip->frameCount = 105;
//     clip->paint = [](Image& frame, int index, int count) { ... };
//     auto& player = obj.add<VideoPlayer>();
//     player.clip = clip;
//     player.prepare();                        // the first frame is ready next frame
//     rawImage.texture = player.texture();
//     ... once player.isPrepared(): player.play();
//
// Contracts
//  - States: Idle -> (prepare) Preparing -> Prepared -> (play) Playing ->
//    Finished; `play()` on an idle player prepares first and plays as soon as
//    it is prepared. `stop()` goes back to Idle with the first frame shown.
//  - Preparing paints frame 0 into the texture; the player reads as prepared
//    from the next frame on.
//  - Playing advances in real time (a paused game does not stop a video
//    unless `useGameTime`), paints each frame once, when it is due, into the
//    same texture (no allocation while playing), and ends Finished on the last
//    frame (which stays shown), or loops with `isLooping`.
//  - A clip without a painter, frames or size logs an error at prepare and
//    the player stays Idle.
#pragma once

#include "engine/core/component.h"
#include "engine/render/texture.h"

#include <functional>
#include <memory>

namespace fb {

struct VideoClip {
    int width = 320, height = 180;
    float frameRate = 30;
    int frameCount = 1;
    /// Draws frame `index` of `count` into `frame` (already the clip's size, not cleared).
    std::function<void(Image& frame, int index, int count)> paint;
    float length() const { return frameRate > 0 ? float(frameCount) / frameRate : 0; }
};

class VideoPlayer : public Component {
  public:
    enum class State { Idle, Preparing, Prepared, Playing, Finished };

    std::shared_ptr<const VideoClip> clip;
    bool isLooping = false;
    bool useGameTime = false;

    void prepare();
    void play();
    void stop();

    State state() const { return m_state; }
    bool isPrepared() const {
        return m_state == State::Prepared || m_state == State::Playing || m_state == State::Finished;
    }
    bool isPlaying() const { return m_state == State::Playing; }
    bool finished() const { return m_state == State::Finished; }
    /// The frame shown (-1 before preparing) and the seconds played.
    int frame() const { return m_frame; }
    double time() const { return m_time; }
    /// The texture the frames are painted into (made on first use).
    TexturePtr texture();

    void onFrame() override;

  private:
    void show(int index);
    TexturePtr m_texture;
    State m_state = State::Idle;
    bool m_playWhenPrepared = false;
    int m_frame = -1;
    double m_time = 0;
};

} // namespace fb
