#include "engine/sdk/test_ad_panels.h"

#include "engine/sdk/test_ad_network.h"
#include "engine/ui/ui.h"

#include <cmath>

namespace fb::sdk {

namespace {
constexpr int kSortingOrder = 30000;
const Color kStrip = Color::hex(0xffe066);
const Color kInk = Color::hex(0x202020);
const Color kBackdrop = Color::hex(0x14213d, 0.94f);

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
    int shownSeconds = -1;
    bool shownGranted = false;

    void ensureCanvas() {
        if (canvas) return;
        auto& c =
            ui::createCanvas(engine.scenes().persistent(), "TestAdCanvas", {1280, 720}, 0.5f, kSortingOrder);
        canvas = &c.object();
    }
    void clear(Ref<SceneObject>& o) {
        if (SceneObject* p = o.get()) p->scene().destroy(*p);
        o.reset();
    }
    void rebuildBanners() {
        for (auto& s : strips)
            clear(s);
        strips.clear();
        for (const auto& b : network.visibleBanners()) {
            auto& rt = ui::createElement(*canvas, "TestAdBanner");
            const Vec2 a = anchorOf(b.position);
            rt.place(a, {float(b.size.width), float(b.size.height)}, {}, a);
            rt.object().add<ui::Image>().color = kStrip;
            const bool rect = b.size == AdSize::mediumRectangle();
            label(rt.object(), "Label",
                  std::string(rect ? "Test advert · medium rectangle" : "Test advert · banner") + "\n" +
                      b.unitId,
                  rect ? 22.0f : 14.0f, kInk);
            strips.push_back(&rt.object());
        }
    }
    void rebuildFullScreen() {
        clear(fullScreen);
        countdown.reset();
        shownSeconds = -1;
        if (!network.fullScreenShowing()) return;
        const AdFormat f = network.fullScreenFormat();
        auto& root = ui::createElement(*canvas, "TestAdFullScreen");
        root.stretch();
        root.object().add<ui::Image>().color = kBackdrop; // catches every press behind it
        auto& title = ui::createElement(root.object(), "Title");
        title.place({0.5f, 0.6f}, {900, 160});
        label(title.object(), "Label", std::string("TEST ADVERT\n") + toString(f), 56, Color::white());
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
        button.onClick.subscribe(this, [net] { net->closeFullScreen(); });
        label(close.object(), "Label", "Close", 28, kInk);
        fullScreen = &root.object();
    }
    void updateCountdown() {
        ui::Text* t = countdown.get();
        if (!t) return;
        const bool granted = network.rewardGranted();
        const int left = int(std::ceil(network.settings.rewardedLength - network.fullScreenTime()));
        if (granted == shownGranted && left == shownSeconds) return;
        shownGranted = granted;
        shownSeconds = left;
        t->text = granted ? "Reward granted: close the advert" : "Reward in " + std::to_string(left) + " s";
    }
};

TestAdPanels::TestAdPanels(Engine& engine, TestAdNetwork& network)
    : m_impl(std::make_unique<Impl>(Impl{engine, network, {}, {}, {}, {}, -1, false})) {}
TestAdPanels::~TestAdPanels() = default;
bool TestAdPanels::available() { return true; }

void TestAdPanels::update(bool changed) {
    Impl& m = *m_impl;
    if (changed) {
        m.ensureCanvas();
        m.rebuildBanners();
        m.rebuildFullScreen();
    }
    m.updateCountdown();
}

} // namespace fb::sdk
