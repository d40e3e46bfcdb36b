/*
 * Assembles the colouring page and wires it to PaintingCounter. One pointer works on two stacked
 * colliders: the brush paints through the page's layer, while the counter looks for cells on
 * another layer just above it. The list from pictures() fixes the order of the outline sheets and
 * of the chooser buttons, so one index means the same picture in both. Button callbacks hold Refs
 * and test them when pressed, and the buttons are also handed to the counter, which locks them
 * during the celebration.
 */
#include "app/settings_bar.h"
#include "app/ui_handler.h"
#include "engine/anim/animator.h"
#include "engine/audio/synth.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/pictures.h"
#include "engine/content/shapes.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/kit/chooser.h"
#include "toys/painting/painting_counter.h"
#include "toys/pop/pop_board.h"

#include <string>
#include <vector>

namespace fb::painting {

namespace {

constexpr float kPage = 6.0f; // the page is kPage x kPage world units
constexpr int kCells = 10;    // kCells x kCells counting cells

struct Picture {
    const char* name;
    content::Outline outline; // in page units, centred
    Color hint;               // the chooser button's colour
};

// The position in this list is the picture number: Star is 1, so its button calls ResetCount(1),
// which selects Frame[1]. Reordering the list moves sheets and buttons together.
std::vector<Picture> pictures() {
    return {{"Heart", content::heartOutline(4.6f), Color::hex(0xFF6F91)},
            {"Star", content::starOutline(5, 1.1f, 2.6f), Color::hex(0xFFC93F)},
            {"Flower", content::flowerOutline(6, 1.5f, 2.5f), Color::hex(0x7BD88F)}};
}

/// The picture's black lines on a clear image, to lie over the paint.
Image lineArt(const Picture& p, int size) {
    Image img(size, size);
    // Pixels per page unit: a 512 image gives 512 / 6 = 85.3. The outline's origin lands on the
    // middle pixel, 256, and a point at x = 1.5 lands on 384.
    const float k = float(size) / kPage;
    std::vector<Vec2> pts;
    for (Vec2 q : p.outline)
        pts.push_back(Vec2{float(size) * 0.5f, float(size) * 0.5f} + q * k);
    paint::polyline(img, pts, 9, Color::hex(0x2B2540), true);
    // The flower's centre is not part of its outline, so it is drawn here, 0.7 units in radius.
    // The match is by name: renaming the picture would lose the ring.
    if (std::string(p.name) == "Flower")
        paint::ring(img, {size * 0.5f, size * 0.5f}, 0.7f * k, 4.5f, Color::hex(0x2B2540));
    paint::roundedRect(img, {6, 6, float(size) - 12, float(size) - 12}, 30, Color(0, 0, 0, 0));
    return img;
}

// A white disc of radius 44 with the colour inside it. A dot of 1 gives a radius of 36 and a white
// rim of 8 pixels; 0.55 gives 19.8, a small dot.
SpritePtr swatch(Color c, float dot) {
    Image img(96, 96);
    paint::circle(img, {48, 48}, 44, Color::white());
    paint::circle(img, {48, 48}, 36 * dot, c);
    return paint::makeSprite(std::move(img), "painting/swatch");
}

} // namespace

void build(Scene& scene) {
    Engine& engine = scene.engine();
    pop::PopScene ps = pop::popScene(scene, {.clear = Color::hex(0xB9A7FF),
                                             .inner = Color::hex(0xF6F0FF),
                                             .outer = Color::hex(0xB9A7FF),
                                             .centre = {0, 0, 0.35f},
                                             .halfExtents = {kPage * 0.5f + 0.2f, kPage * 0.5f + 1.0f}});
    const std::vector<Picture> pics = pictures();
    // Taken from the same list as the buttons made below, so a picture added to pictures() is
    // counted here too.
    ps.framing->chooserCount = int(pics.size());
    auto& toy = scene.createObject("PaintingCounter").add<PaintingCounter>();

    // The page (a sheet on a board), its paint layer and the brush.
    auto& board = scene.createObject("Board");
    // The board is 0.2 thick, so its top lies at -0.12 + 0.1 = -0.02, just under the page at 0.
    // The outline sheets follow at 0.01 and the cells at 0.05; the gaps keep the surfaces from
    // coinciding.
    board.transform().setPosition({0, -0.12f, 0});
    auto& boardR = board.add<MeshRenderer>();
    boardR.mesh = content::roundedBox({kPage + 0.5f, 0.2f, kPage + 0.5f}, 0.12f, 3);
    boardR.setSharedMaterial(content::litMaterial(engine, Color::hex(0xC98F5A), 0.3f));
    auto& page = scene.createObject("Page");
    page.setLayer(kPageLayer);
    auto& pr = page.add<MeshRenderer>();
    pr.mesh = content::plane(kPage, kPage);
    pr.setSharedMaterial(Material::make("unlit", Color::white()));
    pr.castShadows = false;
    auto& pageBox = page.add<BoxCollider>();
    pageBox.size = {kPage, 0.02f, kPage};
    auto& layer = page.add<PaintableTexture>();
    layer.resize(512, 512);
    toy.p3d = &layer;
    auto& brush = scene.createObject("Brush").add<PaintBrush>();
    brush.target = &layer;
    // Only the page's layer is searched, so the cell colliders above it do not block the brush.
    brush.mask = 1u << kPageLayer;
    // This is the middle of the three sizes in the size button's list, so the first press goes to
    // 0.08.
    brush.radius = 0.045f;

    // The pictures' lines, over the paint.
    for (const Picture& p : pics) {
        auto& f = scene.createObject(std::string("Frame") + p.name);
        f.transform().setPosition({0, 0.01f, 0});
        auto& r = f.add<MeshRenderer>();
        r.mesh = content::plane(kPage, kPage);
        // Each sheet has a material of its own because each carries a different texture.
        auto m = Material::make("sprite", Color::white());
        m->mainTexture =
            paint::makeTexture(lineArt(p, 512), std::string("painting/") + p.name, TextureFilter::Linear);
        r.setSharedMaterial(m);
        r.castShadows = false;
        // All sheets start hidden; PaintingCounter::onStart() shows the chosen one.
        f.setActive(false);
        toy.Frame.push_back(&f);
    }

    // Invisible cells that count the painted area.
    const float cell = kPage / kCells;
    for (int r = 0; r < kCells; ++r)
        for (int c = 0; c < kCells; ++c) {
            auto& o = scene.createObject("Cell" + std::to_string(r * kCells + c));
            o.setLayer(kCellLayer);
            // Cells are 6 / 10 = 0.6 wide, and the half-cell offset centres them: column 0 at 0.3
            // - 3 = -2.7, column 9 at 2.7. Together they tile the page edge to edge.
            o.transform().setPosition(
                {(float(c) + 0.5f) * cell - kPage * 0.5f, 0.05f, (float(r) + 0.5f) * cell - kPage * 0.5f});
            auto& mr = o.add<MeshRenderer>();
            mr.mesh = content::cube(cell);
            // Only the drawing is off; the ray finds the cell by its collider.
            mr.setEnabled(false);
            o.add<BoxCollider>().size = {cell, 0.02f, cell};
            toy.Pops.push_back(&o);
        }
    // Each cell is worth 1 / 100 of the bar, so changing kCells keeps a full page at 1. The
    // threshold of 0.96 then takes 96 cells.
    toy.FillAmount = 1.0f / float(kCells * kCells);

    auto& squeak = scene.createObject("SquezSound").add<AudioSource>();
    squeak.clip = synth::pop(0.95f, 77);
    squeak.volume = 0.35f;
    // The squeak sounds only when the counter plays it, not as the scene starts.
    squeak.playOnAwake = false;
    toy.SquezSound = &squeak;

    // The counter and the progress bar under it.
    toy.TextCounter = &kit::counterLabel(ps.canvas(), "0");
    auto& barRoot = ui::createElement(ps.canvas(), "FillBar");
    // Anchor and pivot are both at the top centre, so the bar keeps its distance below the
    // canvas's top edge on any screen height.
    barRoot.anchorMin = barRoot.anchorMax = {0.5f, 1};
    barRoot.pivot = {0.5f, 1};
    barRoot.sizeDelta = {520, 40};
    barRoot.anchoredPosition = {0, -204};
    auto& track = barRoot.object().add<ui::Image>();
    track.sprite = ui::roundedSprite(engine, 20);
    track.type = ui::Image::Type::Sliced;
    track.color = Color(0.15f, 0.12f, 0.3f, 0.3f);
    auto& fillArea = ui::createElement(barRoot.object(), "Fill Area");
    // An inset of 6 on every side leaves the track visible as a border around the fill.
    fillArea.stretch({6, 6}, {6, 6});
    auto& fill = ui::createElement(fillArea.object(), "Fill");
    fill.stretch();
    auto& fillImg = fill.object().add<ui::Image>();
    fillImg.sprite = ui::roundedSprite(engine, 14);
    fillImg.type = ui::Image::Type::Sliced;
    fillImg.color = Color::hex(0x54E38E);
    auto& bar = barRoot.object().add<ui::Slider>();
    bar.direction = ui::Direction::LeftToRight;
    bar.fillRect = &fill;
    // The bar only displays progress: a player who could drag it would change the value that
    // decides the celebration.
    bar.interactable = false;
    bar.transition = ui::Selectable::Transition::None;
    bar.setValueWithoutNotify(0);
    toy.FillBar = &bar;

    // The celebration: a cheering star with confetti.
    auto& confetti = pop::look::addConfetti(scene, {0, 1.5f, 0}, 4.5f);
    auto& star = pop::celebration(ps.canvas());
    star.object().add<Animator>().edit().addState("yay", pop::celebrationClip(&confetti));
    // Hidden until celebrate() activates it.
    star.object().setActive(false);
    toy.Celebrations = &star.object();
    toy.uih = ps.stage.bar;

    // Picture buttons (the chooser), colours and brush sizes (the palette).
    Ref<PaintingCounter> self = &toy;
    for (size_t i = 0; i < pics.size(); ++i) {
        auto& b = kit::chooserButton(*ps.chooser, std::string("Picture") + pics[i].name,
                                     pop::look::boardIcon(pics[i].outline, pics[i].hint, Color::white()));
        // Captured by value, so each button keeps its own picture number after the loop has moved
        // on.
        const int f = int(i);
        b.onClick.subscribe(&b, [self, f] {
            if (PaintingCounter* t = self.get()) t->ResetCount(f);
        });
        // Btns is the list whose chosen entry onStart() highlights; buttons is the wider list that
        // celebrate() locks, which also takes in the colours and the brush size.
        toy.Btns.push_back(&b);
        toy.buttons.push_back(&b);
    }
    auto& palette = ui::createElement(ps.canvas(), "Palette");
    palette.anchorMin = palette.anchorMax = {0, 0.5f};
    palette.sizeDelta = {110, 900};
    palette.anchoredPosition = {92, -20};
    const Color colours[6] = {Color::hex(0xFF4D6D), Color::hex(0xFF9F1C), Color::hex(0xFFD23F),
                              Color::hex(0x3BCEAC), Color::hex(0x1FA2FF), Color::hex(0x845EF7)};
    // The callbacks outlive build(), so they share ownership of this list instead of pointing at a
    // local. Each is made while the list is still filling, but a press sees all six buttons.
    auto swatches = std::make_shared<std::vector<Ref<ui::Button>>>();
    Ref<PaintBrush> brushRef = &brush;
    for (int i = 0; i < 6; ++i) {
        auto& rt = ui::createElement(palette.object(), "Colour" + std::to_string(i));
        rt.sizeDelta = {96, 96};
        // Steps of 110 put the colours at 330 down to -220; swatches 96 high leave gaps of 14.
        rt.anchoredPosition = {0, 330 - 110.0f * float(i)};
        rt.object().add<ui::Image>().sprite = swatch(colours[i], 1.0f);
        auto& b = rt.object().add<ui::Button>();
        b.colors.disabled = Color(1, 1, 1, 0.55f); // the colour in the brush
        const Color col = colours[i];
        b.onClick.subscribe(&b, [brushRef, swatches, col, i] {
            if (PaintBrush* br = brushRef.get()) br->color = col;
            kit::highlightChosen(*swatches, i);
        });
        swatches->push_back(&b);
        toy.buttons.push_back(&b);
    }
    // Brush and highlight are set together here, as in the callback, so the marked swatch matches
    // the paint from the start.
    brush.color = colours[0];
    kit::highlightChosen(*swatches, 0);
    // One button steps the brush through three sizes.
    auto& sizeRt = ui::createElement(palette.object(), "BrushSize");
    sizeRt.sizeDelta = {96, 96};
    sizeRt.anchoredPosition = {0, 330 - 110.0f * 6 - 20};
    auto& sizeImg = sizeRt.object().add<ui::Image>();
    sizeImg.sprite = swatch(Color::hex(0x3A2E7A), 0.55f);
    auto& sizeBtn = sizeRt.object().add<ui::Button>();
    Ref<ui::Image> sizeRef = &sizeImg;
    // Finds the last size the radius has reached and takes the one after it, wrapping at the end.
    // From 0.045 the tests for 0.025 and 0.045 pass, the second sets next to 2, and the radius
    // becomes 0.08; from 0.08 all three pass and next is 0. The 1e-4 margin keeps the test from
    // depending on exact float equality.
    sizeBtn.onClick.subscribe(&sizeBtn, [brushRef, sizeRef] {
        PaintBrush* br = brushRef.get();
        if (!br) return;
        const float sizes[3] = {0.025f, 0.045f, 0.08f};
        int next = 0;
        for (int k = 0; k < 3; ++k)
            if (br->radius > sizes[k] - 1e-4f) next = (k + 1) % 3;
        br->radius = sizes[next];
        if (ui::Image* im = sizeRef.get()) {
            // The button's picture grows with the brush: scales of 0.7, 0.95 and 1.2 for the three
            // sizes.
            const float k = 0.7f + 0.25f * float(next);
            im->object().transform().setLocalScale({k, k, 1});
        }
    });
    toy.buttons.push_back(&sizeBtn);
}

Image icon(int size) {
    // Positions are fractions of the tile, so the drawing fits any icon size. Later shapes cover
    // earlier ones: sheet, two blobs of paint, outline ring, then the brush handle and its blue
    // tip.
    return paint::iconTile(size, Color::hex(0xD9C9FF), Color::hex(0x845EF7), [](paint::UnitCanvas& c) {
        c.rrect({0.2f, 0.2f}, {0.8f, 0.8f}, 0.06f, Color::white());
        c.circle({0.4f, 0.58f}, 0.14f, Color::hex(0xFF6F91));
        c.circle({0.58f, 0.42f}, 0.13f, Color::hex(0xFFD23F));
        c.ring({0.5f, 0.5f}, 0.2f, 0.02f, Color::hex(0x2B2540));
        c.line({0.62f, 0.16f}, {0.88f, 0.5f}, 0.06f, Color::hex(0xC98F5A));
        c.circle({0.62f, 0.17f}, 0.045f, Color::hex(0x1FA2FF));
    });
}

} // namespace fb::painting
