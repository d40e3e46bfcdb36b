#include "toys/balloons/balloon_scenes.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/ui.h"
#include "toys/balloons/balloon_look.h"
#include "toys/balloons/balloon_wall.h"
#include "toys/kit/chooser.h"
#include "toys/kit/feedback.h"
#include "toys/pop/pop_board.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace fb::balloons {

namespace {

/// Where the balloons of one set sit: the centres of their round bodies (world x, z).
struct SetLayout {
    const char* name;
    std::vector<Vec2> centres;
};

std::vector<Vec2> rows(std::initializer_list<int> counts, float dx, float dz, float shift = 0) {
    std::vector<Vec2> out;
    const int n = int(counts.size());
    int r = 0;
    for (int count : counts) {
        const float z = (float(n - 1) * 0.5f - float(r)) * dz;
        for (int c = 0; c < count; ++c)
            out.push_back({(float(c) - float(count - 1) * 0.5f) * dx + (r % 2 ? shift : 0), z});
        ++r;
    }
    return out;
}

std::vector<SetLayout> wallSets() {
    std::vector<SetLayout> sets;
    sets.push_back({"Grid", rows({4, 4, 4, 4}, 1.15f, 1.4f)});
    sets.push_back({"Bunch", rows({5, 4, 5, 4}, 1.1f, 1.3f)});
    // A heart in balloons: two bumps, a full row, then narrowing to its point.
    std::vector<Vec2> heart;
    const int cols[5][7] = {{0, 1, 1, 0, 1, 1, 0},
                            {1, 1, 1, 1, 1, 1, 1},
                            {0, 1, 1, 1, 1, 1, 0},
                            {0, 0, 1, 1, 1, 0, 0},
                            {0, 0, 0, 1, 0, 0, 0}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c)
            if (cols[r][c]) heart.push_back({(float(c) - 3) * 0.95f, (2 - float(r)) * 1.12f + 0.2f});
    sets.push_back({"Heart", heart});
    std::vector<Vec2> wave = rows({6, 6, 6}, 1.05f, 1.55f);
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i].y += 0.25f * std::sin(float(i % 6) * 1.2f);
    sets.push_back({"Wave", wave});
    return sets;
}

SpritePtr setPicture(const SetLayout& set, int index) {
    Image img(160, 160);
    paint::PanelStyle style;
    style.fill = paint::Brush::linear({0, 10}, {0, 150}, Color::hex(0xEAF6FF), Color::white());
    style.shadowBlur = 5;
    paint::panel(img, {8, 10, 144, 142}, 36, style);
    paint::UnitCanvas c{img, 160};
    Vec2 mn{1e9f, 1e9f}, mx{-1e9f, -1e9f};
    for (Vec2 p : set.centres)
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)}, mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    const float k = 0.62f / std::max(mx.x - mn.x + 1.0f, mx.y - mn.y + 1.0f);
    const Vec2 mid = (mn + mx) * 0.5f;
    for (size_t i = 0; i < set.centres.size(); ++i) {
        const Vec2 p = Vec2{0.5f, 0.54f} + (set.centres[i] - mid) * k;
        const Color col = look::colors()[(i + size_t(index) * 3) % look::colors().size()];
        look::paintBalloon(c, p, {0.42f * k, 0.52f * k}, col, p.y - 0.9f * k);
    }
    return paint::makeSprite(std::move(img), std::string("balloons/set/") + set.name);
}

} // namespace

void buildBalloonWall(Scene& scene) {
    Engine& engine = scene.engine();
    pop::PopScene ps = pop::popScene(scene, {.clear = Color::hex(0x9ED8FF),
                                             .inner = Color::hex(0xFFF7E8),
                                             .outer = Color::hex(0x8CCBFF),
                                             .centre = {0, 0, -0.2f},
                                             .halfExtents = {3.5f, 3.4f}});
    auto& toy = scene.createObject("BalloonWall").add<BalloonDestroy>();
    toy.mask = look::kBalloonMask;
    toy.Destroy_Particle = &look::addPopBurst(scene);
    toy.BalloonBlastSound = kit::addPopSound(scene.createObject("BalloonBlastSound"), 8, 91);
    toy.ConfettisSound = kit::addApplause(scene.createObject("ConfettisSound"), 2.5f);

    const std::vector<SetLayout> sets = wallSets();
    ps.framing->chooserCount = int(sets.size());
    Random& random = engine.random();
    for (size_t k = 0; k < sets.size(); ++k) {
        auto& set = scene.createObject(std::string("Set") + sets[k].name);
        auto& ab = set.add<ActiveBallons>();
        for (size_t i = 0; i < sets[k].centres.size(); ++i) {
            const Vec2 p = sets[k].centres[i];
            const float lean = random.range(-12.0f, 12.0f);
            // Standing along screen-up (+z), the knot below the body's centre.
            const Quat turn = Quat::euler(90, lean, 0);
            const Vec3 centre{p.x, random.range(0.2f, 0.8f), p.y};
            const Vec3 knot = centre - turn * Vec3{0, 0.63f * look::kHeight, 0};
            const Color col = look::colors()[(i + k * 3) % look::colors().size()];
            auto& b = look::makeBalloon(scene, &set, "Balloon" + std::to_string(i), col, knot, {90, lean, 0});
            ab.Ballons.push_back(&b);
            toy.AllBalloons.push_back(&b);
        }
        set.setActive(false);
        toy.Balloons.push_back(&set);

        auto& btn = kit::chooserButton(*ps.chooser, std::string("Set") + sets[k].name + "Button",
                                       setPicture(sets[k], int(k)));
        Ref<BalloonDestroy> self = &toy;
        const int select = int(k);
        btn.onClick.subscribe(&btn, [self, select] {
            if (BalloonDestroy* t = self.get()) t->BalloonSelector(select);
        });
    }

    auto& confetti = pop::look::addConfetti(scene, {0, 1.5f, 0}, 4.5f);
    confetti.playOnAwake = true;
    confetti.object().setActive(false);
    toy.CompleteParticle = &confetti.object();
    auto& cheer = pop::celebration(ps.canvas()).object().add<Animator>();
    cheer.edit().addState("yay", pop::celebrationClip(nullptr));
    cheer.setEnabled(false);
    toy.cheer = &cheer;

    pop::look::buildMeter(ps.canvas(), toy.meter);
    toy.meter.DecreasePoint = 0.0025f;
    toy.meter.PS = &pop::look::addBurst(scene);
}

void buildFloatingBalloons(Scene&) {}

Image balloonWallIcon(int size) {
    return paint::iconTile(size, Color::hex(0x8FDBFF), Color::hex(0x3BA4F0), [](paint::UnitCanvas& c) {
        look::paintBalloon(c, {0.68f, 0.64f}, {0.15f, 0.18f}, Color::hex(0xFFD23F), 0.14f);
        look::paintBalloon(c, {0.44f, 0.58f}, {0.22f, 0.27f}, Color::hex(0xFF3D57), 0.1f);
    });
}

Image floatingBalloonsIcon(int size) { return balloonWallIcon(size); }

} // namespace fb::balloons
