/*
 * Draws the network's current state as labelled panels on a canvas of its own. The network calls
 * update() each frame; when something has changed, the banners and the full-screen panel are
 * destroyed and built again from what the network reports, and otherwise only the countdown text
 * is touched. The panels keep no advert state: the close button calls back into the network, and
 * the result comes round with a later update.
 */
#include "engine/sdk/test_ad_panels.h"

#include "engine/sdk/test_ad_network.h"
#include "engine/ui/shapes.h"
#include "engine/ui/ui.h"

#include <cmath>

namespace fb::sdk {

namespace {
constexpr int kSortingOrder = 30000;
// The canvas is 1280 x 720 units: a phone held sideways (640 x 360 dp) at two
// units per dp. Banners keep a small margin from the screen edge, so they sit
// inside the band the game keeps free for them.
constexpr float kUnitsPerDp = 2;
constexpr float kEdgeMarginDp = 6;
const Color kStrip = Color::hex(0xffe066);
const Color kBrand = Color::hex(0x7B5CFF);
const Color kInk = Color::hex(0x202020);
const Color kBackdrop = Color::hex(0x14213d, 0.94f);

// The vertical value is 1 at the top edge and 0 at the bottom. banner() relies on this to choose
// the direction of its margin.
Vec2 anchorOf(AdPosition p) {
    switch (p) {
    case AdPosition::Top:
        return {0.5f, 1};
    case AdPosition::Bottom:
        return {0.5f, 0};
    case AdPosition::TopLeft:
        return {0, 1};
    case AdPosition::TopRight:
        return {1, 1};
    case AdPosition::BottomLeft:
        return {0, 0};
    case AdPosition::BottomRight:
        return {1, 0};
    }
    return {0.5f, 1};
}

// Returns the text so that the caller can adjust it further, such as its font or alignment. The
// element fills its parent except for a small inset.
ui::Text& label(SceneObject& parent, const char* name, std::string text, float size, Color color) {
    auto& rt = ui::createElement(parent, name);
    rt.stretch({8, 4}, {8, 4});
    auto& t = rt.object().add<ui::Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.color = color;
    t.alignment = ui::Alignment::MiddleCenter;
    t.bestFit = true;
    return t;
}
} // namespace

struct TestAdPanels::Impl {
    Engine& engine;
    TestAdNetwork& network;
    Ref<SceneObject> canvas;
    std::vector<Ref<SceneObject>> strips;
    Ref<SceneObject> fullScreen;
    Ref<ui::Text> countdown;
    // The values last written to the countdown, kept so that its text is rebuilt only when one of
    // them changes.
    int shownSeconds = -1;
    bool shownGranted = false;

    // The canvas goes into the persistent scene and is reused by later rebuilds for as long as the
    // reference holds.
    void ensureCanvas() {
        if (canvas) return;
        auto& c =
            ui::createCanvas(engine.scenes().persistent(), "TestAdCanvas", {1280, 720}, 0.5f, kSortingOrder);
        canvas = &c.object();
    }
    // The object may already be gone, so it is destroyed only if the reference still resolves; the
    // reference is emptied either way.
    void clear(Ref<SceneObject>& o) {
        if (SceneObject* p = o.get()) p->scene().destroy(*p);
        o.reset();
    }
    ui::Image& rounded(ui::RectTransform& rt, int radius, Color color) {
        auto& img = rt.object().add<ui::Image>();
        img.sprite = ui::roundedSprite(engine, radius);
        img.type = ui::Image::Type::Sliced;
        img.color = color;
        return img;
    }
    // A banner drawn as a small designed creative: a white card with the test
    // network's mark, its name, the unit and an "AD" badge.
    void banner(const TestAdNetwork::BannerState& b) {
        const Vec2 a = anchorOf(b.position);
        // Advert sizes become canvas units here: a banner of 320 by 50 is drawn 640 by 100, with a
        // margin of 12 units.
        const Vec2 size = Vec2(float(b.size.width), float(b.size.height)) * kUnitsPerDp;
        const float margin = kEdgeMarginDp * kUnitsPerDp;
        auto& rt = ui::createElement(*canvas, "TestAdBanner");
        // The same point serves as anchor and pivot, so the banner's own corner or edge meets the
        // screen's. The offset then points inward: negative at the top, positive at the bottom.
        rt.place(a, size, {0, a.y > 0.5f ? -margin : margin}, a);
        rounded(rt, 14, Color::white());
        const float h = size.y;
        auto& mark = ui::createElement(rt.object(), "Mark");
        // The mark scales with the banner's height. At a height of 100 it is 76 units square and
        // starts 12 units from the left.
        mark.place({0, 0.5f}, {h * 0.76f, h * 0.76f}, {h * 0.12f, 0}, {0, 0.5f});
        rounded(mark, 12, kBrand);
        label(mark.object(), "Label", "TEST", h * 0.2f, Color::white()).font = "DejaVuSans-Bold";
        auto& text = ui::createElement(rt.object(), "Text");
        // The insets keep the text clear of its neighbours: the mark ends at 0.88 of the height,
        // inside the left inset of one height, and the badge takes 48 units at the right, inside
        // the inset of 56.
        text.stretch({h, 6}, {56, 6});
        const bool rect = b.size == AdSize::mediumRectangle();
        auto& t =
            label(text.object(), "Label",
                  std::string(rect ? "Test advert \u00b7 medium rectangle" : "Test advert") + "\n" + b.unitId,
                  h * 0.3f, kInk);
        t.alignment = ui::Alignment::MiddleLeft;
        auto& badge = ui::createElement(rt.object(), "Badge");
        badge.place({1, 1}, {40, 22}, {-8, -8}, {1, 1});
        rounded(badge, 6, kStrip);
        label(badge.object(), "Label", "AD", 14, kInk).font = "DejaVuSans-Bold";
        strips.push_back(&rt.object());
    }
    void rebuildBanners() {
        for (auto& s : strips)
            clear(s);
        strips.clear();
        for (const auto& b : network.visibleBanners())
            banner(b);
    }
    // The old panel always goes first, so when no advert is showing the early return leaves the
    // screen clear; this is how a closed advert disappears.
    void rebuildFullScreen() {
        clear(fullScreen);
        countdown.reset();
        // The new label starts with empty text, so the remembered seconds are dropped; otherwise a
        // count equal to the old one would be skipped and the label left blank.
        shownSeconds = -1;
        if (!network.fullScreenShowing()) return;
        const AdFormat f = network.fullScreenFormat();
        auto& root = ui::createElement(*canvas, "TestAdFullScreen");
        root.stretch();
        root.object().add<ui::Image>().color = kBackdrop; // catches every press behind it
        auto& title = ui::createElement(root.object(), "Title");
        title.place({0.5f, 0.6f}, {900, 160});
        label(title.object(), "Label", std::string("TEST ADVERT\n") + toString(f), 56, Color::white());
        // Other formats have no countdown, and the reference reset above makes updateCountdown()
        // return early for them.
        if (f == AdFormat::Rewarded) {
            auto& c = ui::createElement(root.object(), "Countdown");
            c.place({0.5f, 0.4f}, {700, 60});
            countdown = &label(c.object(), "Label", "", 30, kStrip);
        }
        auto& close = ui::createElement(root.object(), "TestAdClose");
        close.place({1, 1}, {160, 64}, {-24, -24}, {1, 1});
        close.object().add<ui::Image>().color = Color::white();
        auto& button = close.object().add<ui::Button>();
        TestAdNetwork* net = &network;
        // Closing only marks the panels as changed, so the button is destroyed by a later update
        // and not while its own click is being handled.
        button.onClick.subscribe(this, [net] { net->closeFullScreen(); });
        label(close.object(), "Label", "Close", 28, kInk);
        fullScreen = &root.object();
    }
    void updateCountdown() {
        ui::Text* t = countdown.get();
        if (!t) return;
        const bool granted = network.rewardGranted();
        // Rounding up keeps a started second on display: with a length of 5 and 1.2 seconds on
        // screen, 3.8 remain and the label reads 4.
        const int left = int(std::ceil(network.settings.rewardedLength - network.fullScreenTime()));
        if (granted == shownGranted && left == shownSeconds) return;
        shownGranted = granted;
        shownSeconds = left;
        t->text = granted ? "Reward granted: close the advert" : "Reward in " + std::to_string(left) + " s";
    }
};

// The values are matched to Impl's fields by position, so a field added or moved there must be
// changed here too.
TestAdPanels::TestAdPanels(Engine& engine, TestAdNetwork& network)
    : m_impl(std::make_unique<Impl>(Impl{engine, network, {}, {}, {}, {}, -1, false})) {}
TestAdPanels::~TestAdPanels() = default;
bool TestAdPanels::available() { return true; }

void TestAdPanels::update(bool changed) {
    Impl& m = *m_impl;
    if (changed) {
        // The canvas must come first, since both rebuilds create their elements in it.
        m.ensureCanvas();
        m.rebuildBanners();
        m.rebuildFullScreen();
    }
    // Runs after the rebuild, so a new countdown label gets its text in the same frame it is
    // created.
    m.updateCountdown();
}

} // namespace fb::sdk
