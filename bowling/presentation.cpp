/*
 * Puts game state on show: label and picture data become world or canvas text, layouts follow the
 * screen and the view, and hub events become sounds. The data components stay the source, and
 * their views copy from them late in the frame, after the game code has written. Most of the work
 * is guarded by remembered values, so text, layout and quality settings are touched when something
 * changed. BoardView runs once at the start and hands each score label to a LabelView, which then
 * keeps it current.
 */
#include "bowling/presentation.h"

#include "app/look.h"
#include "bowling/event_hub.h"
#include "bowling/scoreboard.h"
#include "bowling/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/render/image_effect.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"

namespace BowlingKit {

using B = BaseGameManager;

// ---------------------------------------------------------------- LabelView
void LabelView::onLateFrame() {
    auto* l = get<Label>();
    auto* w = get<fb::ui::WorldText>();
    if (!l || !w) return;
    // The text is assigned when it differs, while the colour is simply copied each time.
    if (w->text != l->text) w->text = l->text;
    w->color = l->color;
}

// ---------------------------------------------------------------- ScreenView
void ScreenView::build() {
    // Called each late frame: it returns at once when the view exists, and tries again next frame
    // while the canvas is not there yet.
    if (m_view) return;
    auto* root = scene().find("BowlingCanvas");
    if (!root) return;
    auto& v = scene().createObject(object().name() + " view", root);
    auto& rt = v.add<fb::ui::RectTransform>();
    // With no size of its own the view's rectangle is given by its anchors alone, which
    // onLateFrame sets.
    rt.sizeDelta = {0, 0};
    if (showPicture && get<Picture>()) {
        auto& img = v.add<fb::ui::Image>();
        // The picture must not catch the pointer, as it merely mirrors this object.
        img.raycastTarget = false;
        if (cornerRadius > 0) {
            img.sprite = fb::app::look::roundedPanelSprite(engine(), cornerRadius);
            img.type = fb::ui::Image::Type::Sliced;
        }
    }
    auto& t = scene().createObject(object().name() + " text", &v);
    auto& trt = t.add<fb::ui::RectTransform>();
    trt.anchorMin = {0, 0};
    trt.anchorMax = {1, 1};
    // The text fills the view less 8 units in width and 4 in height.
    trt.sizeDelta = {-8, -4};
    auto& text = t.add<fb::ui::Text>();
    text.alignment = fb::ui::Alignment::MiddleCenter;
    text.font = "DejaVuSans-Bold";
    text.bestFit = true;
    text.minSize = 10;
    m_view = &v;
    m_text = &t;
}

void ScreenView::onEnable() {
    // The view hangs under the canvas and not under this object, so switching on, off and
    // destruction have to be passed on by hand.
    if (auto* v = m_view.get()) v->setActive(true);
}

void ScreenView::onDisable() {
    if (auto* v = m_view.get()) v->setActive(false);
}

void ScreenView::onDestroy() {
    if (auto* v = m_view.get()) scene().destroy(*v);
}

void ScreenView::onLateFrame() {
    build();
    auto* v = m_view.get();
    if (!v) return;
    const fb::Vec3 p = transform().position();
    const fb::Vec3 s = transform().lossyScale();
    auto* rt = v->get<fb::ui::RectTransform>();
    // Position and scale are read as fractions of the canvas. A centre at x = 0.5 with a width of
    // 0.2 gives anchors from 0.4 to 0.6.
    rt->anchorMin = {p.x - s.x / 2, p.y - s.y / 2};
    rt->anchorMax = {p.x + s.x / 2, p.y + s.y / 2};
    auto* pic = get<Picture>();
    if (auto* img = v->get<fb::ui::Image>(); img && pic) img->color = pic->color;
    auto* label = get<Label>();
    auto* t = m_text.get();
    if (!t) return;
    auto* text = t->get<fb::ui::Text>();
    // The caption is rebuilt only when the label or the picture changed (no per-frame allocation).
    if (m_shownLabel.capacity() < 48) m_shownLabel.reserve(48);
    // Without a label or picture the last shown value stands in for it, so the missing part never
    // counts as a change.
    const std::string& labelText = label ? label->text : m_shownLabel;
    const std::string& picture = pic ? pic->picture : m_shownPicture;
    // The last test notices when something else has emptied or filled the text since the caption
    // was built.
    if (labelText != m_shownLabel || picture != m_shownPicture || text->text.empty() != m_shownCaptionEmpty) {
        m_shownLabel = labelText;
        m_shownPicture = picture;
        // Built in place: the text keeps its storage from one caption to the next.
        std::string& caption = text->text;
        caption.reserve(48);
        caption.assign(labelText);
        // Label "Play" with picture "star" reads "Play: star"; with an empty label it reads
        // "star".
        if (!picture.empty()) caption.append(caption.empty() ? "" : ": ").append(picture);
        m_shownCaptionEmpty = text->text.empty();
    }
    text->fontSize = fontSize;
    text->color = label ? label->color * textColor : textColor;
}

// ---------------------------------------------------------------- ScreenFit
void ScreenFit::onStart() { onFrame(); }

void ScreenFit::onFrame() {
    const auto& s = engine().screen();
    // The fit is redone on a new screen size alone, so a change to design or inPanel does not show
    // until the size changes too.
    if (s.width == m_width && s.height == m_height) return;
    m_width = s.width;
    m_height = s.height;
    const auto fit = rules::fitToScreen(design, inPanel, s.width, s.height);
    transform().setLocalPosition({fit.place.x, fit.place.y, transform().localPosition().z});
    transform().setLocalScale({fit.size.x, fit.size.y, 1});
}

// ---------------------------------------------------------------- FitToView
void FitToView::onLateFrame() {
    auto* cam = fb::Camera::main(engine());
    const auto& s = engine().screen();
    if (!cam || s.height <= 0) return;
    // The floor keeps the scale and the offset from collapsing when the object sits at or behind
    // the camera.
    const float distance = std::max(transform().localPosition().z, 0.01f);
    // Half the height visible at that distance. A field of view of 60 degrees at distance 10 gives
    // about 0.577 * 10 = 5.77, and on a 16:9 screen a view width of about 20.5.
    const float halfHeight = std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180) * distance;
    const float viewWidth = 2 * halfHeight * float(s.width) / float(s.height);
    const float scale = std::min(maxScale, fill * viewWidth / width);
    // The scale stands for the whole layout: while it is unchanged the height is not worked out
    // again either.
    if (std::fabs(transform().localScale().x - scale) < 1e-5f) return;
    transform().setLocalScale({scale, scale, scale});
    // Solves holdY * scale + y = viewY * halfHeight, so the point at holdY lands on the wanted
    // height in the view.
    float y = viewY * halfHeight - holdY * scale;
    // Applies when the lower edge of the raised part is below the top of the view. The object is
    // then lowered until the upper edge fits under topY; with halfHeight 5, scale 1, raisedY 4,
    // halfSize 1 and topY 1, y may be at most 0. A part wholly above the view is left there.
    if ((raisedY - halfSize) * scale + y < halfHeight)
        y = std::min(y, topY * halfHeight - (raisedY + halfSize) * scale);
    const fb::Vec3 p = transform().localPosition();
    transform().setLocalPosition({p.x, y, p.z});
}

// ---------------------------------------------------------------- BoardView
void BoardView::onStart() {
    auto* board = get<Scoreboard>();
    if (!board) return;
    const float cell = width / 10;
    // Moves an existing score label into place and gives it a world text, which LabelView fills. A
    // key without a label is skipped.
    auto place = [&](const std::string& key, fb::Vec3 at, float size) {
        auto* l = board->frameLabel(key);
        if (!l) return;
        auto& o = l->object();
        o.transform().setLocalPosition(at);
        auto& w = o.add<fb::ui::WorldText>();
        w.font = l->font;
        w.characterSize = size;
        w.fontSize = 48;
        w.anchor = fb::ui::Alignment::MiddleCenter;
        o.add<LabelView>();
    };
    for (int f = 0; f < 10; ++f) {
        // Centre of the frame's cell, with the board centred on 0: a width of 10 gives -4.5 for
        // frame 0 and 4.5 for frame 9.
        const float x = -width / 2 + cell * (float(f) + 0.5f);
        if (f < 9) {
            place(Scoreboard::markKey(f, 1), {x - cell * 0.22f, 0.07f, -0.02f}, 0.085f);
            place(Scoreboard::markKey(f, 2), {x + cell * 0.22f, 0.07f, -0.02f}, 0.085f);
        } else {
            // The last frame holds three marks, so they are set further apart and smaller.
            place(Scoreboard::markKey(f, 1), {x - cell * 0.3f, 0.07f, -0.02f}, 0.075f);
            place(Scoreboard::markKey(f, 2), {x, 0.07f, -0.02f}, 0.075f);
            place("f9t3", {x + cell * 0.3f, 0.07f, -0.02f}, 0.075f);
        }
        place(Scoreboard::totalKey(f), {x, -0.09f, -0.02f}, 0.11f);
    }
}

// ---------------------------------------------------------------- sounds
void AudioHelper::onEnable() { m_hub.on(); }
void AudioHelper::onDisable() { m_hub.off(); }

void AudioHelper::shot(const fb::ClipPtr& clip) {
    if (!clip) return;
    if (auto* src = get<fb::AudioSource>()) src->playOneShot(clip);
}

void AudioHelper::pinKnockDown(int n) {
    // The count is the index into the clips; a count with no clip of its own plays nothing.
    if (n >= 0 && n < int(onPinKnockDownAC.size())) shot(onPinKnockDownAC[size_t(n)]);
}
void AudioHelper::gutterBallUI() { shot(onGutterAC); }
void AudioHelper::strikeUI() { shot(onStrikeAC); }
void AudioHelper::spareUI() { shot(onSpareAC); }
void AudioHelper::pinDown() { shot(onKnockDownAC); }
void AudioHelper::fireBall() { shot(onFireBallAC); }

void AudioVolume::onCreate() {
    auto* src = get<fb::AudioSource>();
    if (!src) {
        log().error("AudioVolume on '", object().name(), "' needs an audio source");
        return;
    }
    // The source's own volume is remembered once as the base. Scaling from it each time keeps
    // repeated changes from compounding: a base of 0.8 with a setting of 0.5 gives 0.4.
    m_initalVol = src->volume;
    apply();
}

void AudioVolume::onEnable() { m_hub.on(); }
void AudioVolume::onDisable() { m_hub.off(); }

void AudioVolume::apply() {
    if (auto* src = get<fb::AudioSource>())
        src->volume = engine().prefs().getFloat("AudioVolume", 1) * m_initalVol;
}

void PlayOnStart::onStart() {
    if (auto* src = get<fb::AudioSource>()) src->play();
}

// ---------------------------------------------------------------- quality
void MyQualitySettings::onStart() {
    if (auto* cam = get<fb::Camera>())
        for (auto& e : cam->effects)
            if (e && e->name == "FastBloom") m_hasBloom = true;
}

void MyQualitySettings::onFrame() {
    const int q = engine().screen().qualityLevel;
    if (q == QUALITY_SETTINGS) return;
    // Stored before the range check, so an unknown level is passed over once and not examined each
    // frame.
    QUALITY_SETTINGS = q;
    if (q < 0 || q > 2) return;
    auto& settings = fb::Renderer::of(engine()).settings();
    // Fog is on from level 1, bloom at level 2 and only with highqualityFog. Changing that flag
    // later takes effect at the next change of level.
    settings.fog = q >= 1;
    if (!m_hasBloom) return;
    if (auto* cam = get<fb::Camera>())
        for (auto& e : cam->effects)
            if (e && e->name == "FastBloom") e->enabled = q == 2 && highqualityFog;
}

} // namespace BowlingKit
