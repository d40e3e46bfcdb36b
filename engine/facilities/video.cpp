/*
 * Plays a clip by turning elapsed time into a frame index and having the clip's painter draw that
 * frame into one reused texture. prepare() and play() only set up state; onFrame() moves Preparing
 * on to Prepared or Playing and advances the clock. Painting goes through show(), which remembers
 * the last index.
 */
#include "engine/facilities/video.h"

#include "engine/core/engine.h"

namespace fb {

TexturePtr VideoPlayer::texture() {
    if (!m_texture) {
        m_texture = std::make_shared<Texture>();
        m_texture->filter = TextureFilter::Linear;
        m_texture->name = "video";
    }
    return m_texture;
}

void VideoPlayer::prepare() {
    if (m_state != State::Idle) return;
    if (!clip || !clip->paint || clip->frameCount < 1 || clip->width < 1 || clip->height < 1 ||
        clip->frameRate <= 0) {
        log().error("VideoPlayer on '", object().name(), "': the clip has no painter, frames or size");
        return;
    }
    Texture& t = *texture();
    if (t.image().width != clip->width || t.image().height != clip->height)
        t.setImage(Image(clip->width, clip->height, Color::black()));
    m_time = 0;
    show(0);
    m_state = State::Preparing;
}

void VideoPlayer::play() {
    if (m_state == State::Idle) prepare();
    if (m_state == State::Preparing) {
        // The request is remembered and onFrame() honours it when preparation ends.
        m_playWhenPrepared = true;
        return;
    }
    if (m_state == State::Finished) {
        m_time = 0;
        show(0);
    }
    // The state is still Idle here only when prepare() refused the clip.
    if (m_state != State::Idle) m_state = State::Playing;
}

void VideoPlayer::stop() {
    if (m_state == State::Idle) return;
    m_state = State::Idle;
    m_playWhenPrepared = false;
    m_time = 0;
    show(0);
}

void VideoPlayer::show(int index) {
    // Asking for the shown frame again costs nothing, as happens when the game runs faster than
    // the clip.
    if (index == m_frame || !clip) return;
    m_frame = index;
    Texture& t = *texture();
    clip->paint(t.editImage(), index, clip->frameCount);
    t.markChanged();
}

void VideoPlayer::onFrame() {
    if (m_state == State::Preparing) {
        m_state = State::Prepared;
        if (m_playWhenPrepared) {
            m_playWhenPrepared = false;
            m_state = State::Playing;
        }
        return;
    }
    if (m_state != State::Playing) return;
    m_time += useGameTime ? engine().time().deltaTime() : engine().time().unscaledDeltaTime();
    int index = int(m_time * clip->frameRate);
    if (index >= clip->frameCount) {
        if (isLooping) {
            // Subtracting the length keeps the overshoot: 105 frames at 30 per second last 3.5 s,
            // so 3.52 s becomes 0.02 s and frame 0. The remainder below keeps the index in range
            // when one step spans more than a whole clip.
            m_time -= clip->length();
            index = int(m_time * clip->frameRate) % clip->frameCount;
        } else {
            show(clip->frameCount - 1);
            m_state = State::Finished;
            return;
        }
    }
    show(index);
}

} // namespace fb
