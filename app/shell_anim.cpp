/*
 * Builds the shell's two animators in code, from clips whose keys address objects by their path
 * below the animator's own object. Callers must therefore keep those child names in step with the
 * paths they pass.
 */
#include "app/shell.h"

#include "engine/anim/animator.h"
#include "engine/ui/image.h"

namespace fb::app {

Ref<Animator> addLoadingFillAnimator(SceneObject& overlay, const std::string& fillPath, float seconds) {
    auto clip = std::make_shared<AnimationClip>("loading");
    // Uneven keys vary the bar's speed: with 2.4 seconds it reaches 0.45 at 0.84 s, 0.7 at 1.68 s
    // and 1 at 2.4 s.
    clip->floatTrack(
        fillPath, {{0, 0}, {seconds * 0.35f, 0.45f}, {seconds * 0.7f, 0.7f}, {seconds, 1}},
        [](SceneObject& o, float v) {
            if (auto* img = o.get<ui::Image>()) img->setFillAmount(v);
        },
        Interpolation::Linear);
    auto& a = overlay.add<Animator>();
    a.edit().addState("load", clip);
    return &a;
}

Ref<Animator> addSettingsPanelAnimator(SceneObject& root, const std::string& panelPath,
                                       const std::string& gearPath) {
    constexpr float open = 0.28f, close = 0.2f;
    auto idle = std::make_shared<AnimationClip>("idle");
    idle->active(panelPath, {{0, false}}).scale(panelPath, {{0, {1, 0.1f, 1}}}).setLength(0.01f);

    auto down = std::make_shared<AnimationClip>("down");
    // Shows the panel at once, overshoots to 1.08 of its height at 0.21 s and settles at 1 by 0.28
    // s.
    down->active(panelPath, {{0, true}})
        .scale(panelPath, {{0, {1, 0.1f, 1}}, {open * 0.75f, {1, 1.08f, 1}}, {open, {1, 1, 1}}},
               Interpolation::Smooth)
        .rotation(gearPath, {{0, {0, 0, 0}}, {open, {0, 0, -120}}}, Interpolation::Smooth);

    auto reverse = std::make_shared<AnimationClip>("reverse");
    // The panel stays active until the shrink ends at 0.2 s; hiding it earlier would cut the
    // movement off.
    reverse->active(panelPath, {{0, true}, {close, false}})
        .scale(panelPath, {{0, {1, 1, 1}}, {close, {1, 0.1f, 1}}}, Interpolation::Smooth)
        .rotation(gearPath, {{0, {0, 0, -120}}, {close, {0, 0, 0}}}, Interpolation::Smooth);

    auto& a = root.add<Animator>();
    AnimatorController& c = a.edit();
    c.addState("idle", idle);
    c.addState("down", down);
    c.addState("reverse", reverse);
    c.addBool("run");
    a.unscaledTime = true; // the bar works while a toy is paused
    return &a;
}

} // namespace fb::app
