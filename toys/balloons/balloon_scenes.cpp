/*
 * Assembles the two balloon scenes and paints their icons. The wall scene lays out fixed sets of
 * balloons, all inactive, and gives each a chooser button that calls BalloonSelector on the toy.
 * The floating scene registers one balloon template per colour and hands them to a spawner placed
 * below the view, while SkyFraming keeps the camera far enough back for the screen's shape. Both
 * recipes create the parts first and then fill in the toy's fields, so the toy finds its sounds,
 * particles and meter in place when it starts.
 */
#include "toys/balloons/balloon_scenes.h"

#include "engine/anim/animator.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/balloons/balloon_look.h"
#include "toys/balloons/balloon_wall.h"
#include "toys/balloons/floating_balloons.h"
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
    // Also goes into the names of the set's object, button and picture, so each set needs its own.
    const char* name;
    std::vector<Vec2> centres;
};

// Centres every row on x = 0 and the whole block on z = 0, first row at the top. With counts {5,
// 4, 5, 4}, dx 1.1 and dz 1.3, the first row lies at z 1.95 with x from -2.2 to 2.2, and the
// second at z 0.65 with x from -1.65 to 1.65, so its balloons sit in the gaps of the first.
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

// The sets hold 16, 18, 20 and 18 balloons. None may hold fewer than kPopsPerSet (16), or it could
// be popped empty before the count brings the next set.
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
    // Column 3 and row 2 are the middle, and the 0.2 lifts the whole heart: the top row lies at z
    // 2.44, the point at x 0, z -2.04.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c)
            if (cols[r][c]) heart.push_back({(float(c) - 3) * 0.95f, (2 - float(r)) * 1.12f + 0.2f});
    sets.push_back({"Heart", heart});
    std::vector<Vec2> wave = rows({6, 6, 6}, 1.05f, 1.55f);
    // i % 6 is the column, so all three rows bend alike. It must match the six balloons per row
    // above.
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i].y += 0.25f * std::sin(float(i % 6) * 1.2f);
    sets.push_back({"Wave", wave});
    return sets;
}

// Paints a small map of the set for its button, using the same centres and colours as the balloons
// in the scene.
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
    // The added 1.0 leaves room for the bodies around the outermost centres. The longer side
    // decides the scale: the grid spans 3.45 by 4.2, so k is 0.62 / 5.2, about 0.12.
    const float k = 0.62f / std::max(mx.x - mn.x + 1.0f, mx.y - mn.y + 1.0f);
    const Vec2 mid = (mn + mx) * 0.5f;
    for (size_t i = 0; i < set.centres.size(); ++i) {
        const Vec2 p = Vec2{0.5f, 0.54f} + (set.centres[i] - mid) * k;
        // The same colour rule as in buildBalloonWall, with `index` as its k; change both or the
        // button no longer matches its set.
        const Color col = look::colors()[(i + size_t(index) * 3) % look::colors().size()];
        look::paintBalloon(c, p, {0.42f * k, 0.52f * k}, col, p.y - 0.9f * k);
    }
    return paint::makeSprite(std::move(img), std::string("balloons/set/") + set.name);
}

} // namespace

// Every balloon is entered in two lists: its set's Ballons, which ActiveBallons shows and hides
// with the set, and the toy's AllBalloons, which BalloonSelector refills.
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
            // A balloon is placed by its knot, but the layout gives body centres, so this steps
            // back along the turned balloon by 0.63 * 1.3 = 0.819. The body then stays on its
            // layout point whatever the lean.
            const Vec3 knot = centre - turn * Vec3{0, 0.63f * look::kHeight, 0};
            const Color col = look::colors()[(i + k * 3) % look::colors().size()];
            auto& b = look::makeBalloon(scene, &set, "Balloon" + std::to_string(i), col, knot, {90, lean, 0});
            ab.Ballons.push_back(&b);
            toy.AllBalloons.push_back(&b);
        }
        // Every set starts hidden; the toy's onStart picks the one to show.
        set.setActive(false);
        toy.Balloons.push_back(&set);

        auto& btn = kit::chooserButton(*ps.chooser, std::string("Set") + sets[k].name + "Button",
                                       setPicture(sets[k], int(k)));
        // The handler keeps a Ref and tests it on each click, so a click without a living toy does
        // nothing.
        Ref<BalloonDestroy> self = &toy;
        const int select = int(k);
        btn.onClick.subscribe(&btn, [self, select] {
            if (BalloonDestroy* t = self.get()) t->BalloonSelector(select);
        });
    }

    auto& confetti = pop::look::addConfetti(scene, {0, 1.5f, 0}, 4.5f);
    confetti.playOnAwake = true;
    // Inactive until RestartGame turns the object on, when playOnAwake starts the rain without a
    // separate play call.
    confetti.object().setActive(false);
    toy.CompleteParticle = &confetti.object();
    auto& cheer = pop::celebration(ps.canvas()).object().add<Animator>();
    cheer.edit().addState("yay", pop::celebrationClip(nullptr));
    // Held still until RestartGame enables it for the celebration.
    cheer.setEnabled(false);
    toy.cheer = &cheer;

    pop::look::buildMeter(ps.canvas(), toy.meter);
    toy.meter.DecreasePoint = 0.0025f;
    toy.meter.PS = &pop::look::addBurst(scene);
}

namespace {

/// Keeps the floating balloons framed: the camera backs off until a column
/// `halfWidth` wide and a band `halfHeight` tall around the origin both fit.
class SkyFraming : public Component {
  public:
    Ref<Camera> camera;
    // Half sizes in world units at z = 0, where the balloon spawner stands.
    float halfWidth = 4.0f, halfHeight = 4.6f;
    void onStart() override { refit(); }
    // Refits only when the screen size changes, such as on a rotation.
    void onFrame() override {
        if (engine().screen().width != m_w || engine().screen().height != m_h) refit();
    }

  private:
    // A missing camera or a zero screen size leaves the view as it is. The size is stored first,
    // so the next try comes with the next size change.
    void refit() {
        m_w = engine().screen().width;
        m_h = engine().screen().height;
        Camera* cam = camera.get();
        if (!cam || m_w <= 0 || m_h <= 0) return;
        const float t = std::tan(cam->fieldOfView * 0.5f * kDeg2Rad), aspect = float(m_w) / float(m_h);
        // The larger distance fits both. Width decides when the aspect is below 4 / 4.6, about
        // 0.87, as on an upright phone; otherwise height does.
        const float d = std::max(halfHeight / t, halfWidth / (t * aspect));
        cam->transform().setPosition({0, 0.4f, -d});
    }
    int m_w = 0, m_h = 0;
};

Image skyPicture() {
    Image img(256, 512);
    paint::rect(img, {0, 0, 256, 512},
                paint::Brush::linear({0, 0}, {0, 512}, Color::hex(0xFFE7C7), Color::hex(0x6CC6FF)));
    // A fixed seed, so the clouds are the same each time the scene is built.
    Random clouds(7);
    for (int i = 0; i < 7; ++i) {
        const Vec2 c{clouds.range(20.0f, 236.0f), clouds.range(120.0f, 480.0f)};
        const float w = clouds.range(12.0f, 22.0f);
        // Four ellipses make one cloud: their centres are 0.6 w apart and each is 1.1 w wide, so
        // they overlap, and every second one is shifted by 0.25 w for a bumpy edge.
        for (int j = 0; j < 4; ++j)
            paint::ellipse(img, c + Vec2{(float(j) - 1.5f) * w * 0.6f, float(j % 2) * w * 0.25f},
                           {w * 0.55f, w * 0.36f}, Color(1, 1, 1, 0.8f));
    }
    return img;
}

ParticleSystem& soapBubbles(Scene& scene, float x) {
    auto& o = scene.createObject("BubblesGenerator");
    o.transform().setPosition({x, -7.5f, 2.5f});
    o.transform().setEulerAngles({-90, 0, 0}); // emitting up
    auto& ps = o.add<ParticleSystem>();
    ps.looping = true;
    ps.playOnAwake = true;
    // At 1.6 bubbles a second living 7 s at most, about 11 are alive at once, well under
    // maxParticles.
    ps.rateOverTime = 1.6f;
    ps.startLifetime = {5.0f, 7.0f};
    ps.startSpeed = {1.4f, 2.4f};
    ps.startSize = {0.18f, 0.42f};
    ps.startColor = ColorRange::between(Color(0.75f, 0.92f, 1.0f, 0.35f), Color(1.0f, 0.8f, 1.0f, 0.3f));
    ps.shape.type = EmitShape::Cone;
    ps.shape.angle = 14;
    ps.shape.radius = 0.6f;
    ps.blend = ParticleBlend::Additive;
    ps.maxParticles = 40;
    ps.simulationSpace = SimulationSpace::World;
    // Stays off until its object is activated, even though playOnAwake is set; the counter
    // receives the object through BubblesGenerator.
    o.setActive(false);
    return ps;
}

} // namespace

void buildFloatingBalloons(Scene& scene) {
    Engine& engine = scene.engine();
    kit::StageOptions so;
    so.clear = Color::hex(0x8FD3FF);
    // Only a starting place: SkyFraming works out its own distance in onStart.
    so.cameraPosition = {0, 0.4f, -14};
    so.cameraAngles = {0, 0, 0}; // looking at the sky
    so.keyAngles = {35, -30, 0};
    so.fillAngles = {20, 150, 0};
    so.ambient = Color::hex(0x8A86A6);
    kit::Stage stage = kit::makeStage(scene, so);
    auto& framing = scene.createObject("Framing").add<SkyFraming>();
    framing.camera = stage.camera;

    auto& sky = scene.createObject("Sky");
    sky.transform().setPosition({0, 2, 14});
    auto& sr = sky.add<MeshRenderer>();
    sr.mesh = content::quad(46, 60);
    auto skyMat = Material::make("unlit", Color::white());
    skyMat->mainTexture = paint::makeTexture(skyPicture(), "balloons/sky", TextureFilter::Linear);
    sr.setSharedMaterial(skyMat);
    // The sky is a picture on a flat quad, so it takes no part in shadows.
    sr.castShadows = false;
    sr.receiveShadows = false;

    // Balloon templates, one per colour.
    std::vector<const Template*> templates;
    for (size_t i = 0; i < look::colors().size(); ++i) {
        const Color col = look::colors()[i];
        const std::string name = "FloatingBalloon" + std::to_string(i);
        // `col` is captured by value because it ends with this pass of the loop, while the
        // template lives on.
        engine.resources().addTemplate({name, [col](SceneObject& root) {
                                            look::dressBalloon(root, col);
                                            root.add<FloatUp>();
                                        }});
        templates.push_back(engine.resources().findTemplate(name));
    }

    auto& counter = scene.createObject("Counter").add<InstantiateRandom>();
    for (float x : {-3.0f, 0.2f, 3.2f})
        counter.BubblesGenerator.push_back(&soapBubbles(scene, x).object());
    counter.count = &kit::counterLabel(stage.canvas->object(), "0");

    auto& spawner = scene.createObject("BalloonSpawner");
    // Below the picture on common screens: at z = 0 the view ends at y -4.2 when height decides
    // the distance, and at about -6.7 on a 9:16 screen.
    spawner.transform().setPosition({0, -9.5f, 0});
    auto& toy = spawner.add<InstantiateObjects>();
    toy.mask = look::kBalloonMask;
    toy.Baloon = templates;
    toy.Destroy_Particle = &look::addPopBurst(scene);
    toy.Sound = kit::addPopSound(scene.createObject("PopSound"), 1, 93);
    toy.IR = &counter;
    pop::look::buildMeter(stage.canvas->object(), toy.meter);
    toy.meter.DecreasePoint = 0.0025f;
    toy.meter.PS = &pop::look::addBurst(scene);
    // Bind comes before subscribe, the order BalloonDestroy also keeps; that toy does both itself,
    // in onCreate and onStart.
    toy.meter.bind(toy);
    toy.meter.subscribe(); // wired in the scene, as the slider's listener
}

Image balloonWallIcon(int size) {
    return paint::iconTile(size, Color::hex(0x8FDBFF), Color::hex(0x3BA4F0), [](paint::UnitCanvas& c) {
        // The smaller balloon is painted first so that the red one overlaps it and looks nearer.
        look::paintBalloon(c, {0.68f, 0.64f}, {0.15f, 0.18f}, Color::hex(0xFFD23F), 0.14f);
        look::paintBalloon(c, {0.44f, 0.58f}, {0.22f, 0.27f}, Color::hex(0xFF3D57), 0.1f);
    });
}

Image floatingBalloonsIcon(int size) {
    return paint::iconTile(size, Color::hex(0xFFD9A8), Color::hex(0xFF8A5C), [](paint::UnitCanvas& c) {
        // Clouds go first, behind the balloons. The last argument of each paintBalloon is the
        // height where its string ends, so it must lie below the body's lower edge.
        c.ellipse({0.3f, 0.3f}, {0.16f, 0.07f}, Color(1, 1, 1, 0.75f));
        c.ellipse({0.4f, 0.33f}, {0.12f, 0.08f}, Color(1, 1, 1, 0.75f));
        look::paintBalloon(c, {0.3f, 0.66f}, {0.11f, 0.14f}, Color::hex(0x845EF7), 0.4f);
        look::paintBalloon(c, {0.7f, 0.55f}, {0.13f, 0.16f}, Color::hex(0x2EC4B6), 0.25f);
        look::paintBalloon(c, {0.5f, 0.76f}, {0.09f, 0.11f}, Color::hex(0xFFD23F), 0.52f);
    });
}

} // namespace fb::balloons
