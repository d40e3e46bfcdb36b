/*
 * Simulates an advertising network: every advert is an Item with a small state machine, and
 * frame() moves it on by real time. Loading and showing only record the request; load results,
 * opened events and focus changes come later from frame(), while closing reports at once. Between
 * frames the network holds weak references, so the game's handle keeps an item alive; an app-open
 * advert holds itself while it loads. m_showing admits one full-screen item at a time.
 * m_panelsDirty gathers the need to redraw until the last step of frame().
 */
#include "engine/sdk/test_ad_network.h"

#include "engine/core/prefs.h"
#include "engine/sdk/test_ad_panels.h"

#include <algorithm>

namespace fb::sdk {

const char* toString(AdFormat f) {
    switch (f) {
    case AdFormat::Banner:
        return "banner";
    case AdFormat::MediumRectangle:
        return "medium rectangle";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::AppOpen:
        return "app-open";
    }
    return "?";
}

// Whatever network the engine already has is used; the test network is installed only when there
// is none.
AdNetwork& AdNetwork::of(Engine& engine) {
    if (auto* n = engine.system<AdNetwork>()) return *n;
    return TestAdNetwork::install(engine);
}

// ---------------------------------------------------------------- items
struct TestAdNetwork::Item {
    /// The network is going away: drop whatever keeps this advert alive.
    virtual void orphan() { net = nullptr; }
    // A load goes from Idle through Loading to Loaded, or back to Idle when it fails. Showing goes
    // from Loaded through Showing to Used, and a used item may load again. Destroyed is final:
    // live() is false from then on, so load() and showItem() do nothing.
    enum class State { Idle, Loading, Loaded, Showing, Used, Destroyed };
    TestAdNetwork* net = nullptr;
    AdFormat format{};
    std::string unitId;
    State state = State::Idle;
    double doneAt = 0;
    bool willFill = true;
    bool wanted = false; // banners: shown when loaded
    AdSize size;
    AdPosition position = AdPosition::Top;
    bool openedPending = false;
    bool turnedOff = false; // the player had the network off when it was loaded

    virtual ~Item() = default;
    virtual void loaded() = 0;
    virtual void failed(const AdError& e) = 0;
    virtual void opened() {}
    virtual void closed() {}
    virtual void rewarded(const Reward&) {}

    bool live() const { return net && state != State::Destroyed; }
    void load() {
        if (live()) net->startLoad(*this);
    }
    void touch() {
        if (net) net->m_panelsDirty = true;
    }
    void showItem() {
        if (live()) net->showFullScreen(*this);
    }
    void destroyItem() {
        // The state changes first because finishFullScreen() turns a Showing item into Used, and
        // Destroyed must stay in place. Passing false means the game gets no closed event for an
        // advert it destroyed itself.
        state = State::Destroyed;
        touch();
        if (net && net->m_showing.lock().get() == this) net->finishFullScreen(false);
    }
};

namespace {

template <class F, class... A> void fire(const F& f, A&&... a) {
    F copy = f; // the handler may replace or destroy the handle
    if (copy) copy(std::forward<A>(a)...);
}

struct TestBanner : BannerView, TestAdNetwork::Item {
    void load(const AdRequest&) override { Item::load(); }
    void show() override {
        wanted = true;
        touch();
    }
    void hide() override {
        wanted = false;
        touch();
    }
    void destroy() override { destroyItem(); }
    void loaded() override { fire(onLoaded); }
    void failed(const AdError& e) override { fire(onFailedToLoad, e); }
};

struct TestInterstitial : InterstitialAd, TestAdNetwork::Item {
    void load(const AdRequest&) override { Item::load(); }
    bool isLoaded() const override { return live() && state == State::Loaded; }
    void show() override;
    void destroy() override { destroyItem(); }
    void loaded() override { fire(onLoaded); }
    void failed(const AdError& e) override { fire(onFailedToLoad, e); }
    void opened() override { fire(onOpened); }
    void closed() override { fire(onClosed); }
};

struct TestRewarded : RewardedAd, TestAdNetwork::Item {
    void load(const AdRequest&) override { Item::load(); }
    bool isLoaded() const override { return live() && state == State::Loaded; }
    void show() override;
    void destroy() override { destroyItem(); }
    void loaded() override { fire(onLoaded); }
    void failed(const AdError& e) override { fire(onFailedToLoad, e); }
    void opened() override { fire(onOpened); }
    void closed() override { fire(onClosed); }
    void rewarded(const Reward& r) override { fire(onRewardEarned, r); }
};

struct TestAppOpen : AppOpenAd, TestAdNetwork::Item {
    AppOpenLoaded done;
    std::shared_ptr<TestAppOpen> self; // held while loading: nobody owns it yet
    void show() override;
    void destroy() override { destroyItem(); }
    void orphan() override {
        Item::orphan();
        done = nullptr;
        self.reset(); // a load that never finished must not keep itself alive
    }
    // Both members are moved out before the call. That ends the self-ownership, so the advert
    // outlives this frame only if the handler keeps the pointer, and it lets each load answer
    // once.
    void loaded() override {
        auto keep = std::move(self);
        auto d = std::move(done);
        if (d) d(keep, nullptr);
    }
    void failed(const AdError& e) override {
        auto keep = std::move(self);
        auto d = std::move(done);
        if (d) d(nullptr, &e);
    }
    // Presentation, impression and payment are reported in this order within one frame, the
    // payment with an amount of 0.
    void opened() override {
        fire(onPresented);
        fire(onImpression);
        fire(onPaid, int64_t(0), std::string("USD"));
    }
    void closed() override { fire(onDismissed); }
};

} // namespace

void TestInterstitial::show() { showItem(); }
void TestRewarded::show() { showItem(); }
void TestAppOpen::show() { showItem(); }

// ---------------------------------------------------------------- network
TestAdNetwork::TestAdNetwork(Engine& engine)
    : m_engine(engine), m_random(engine.config().seed ^ 0xad5eedULL) {
    if (engine.config().headless) settings.autoCloseAfter = kHeadlessAutoClose;
}

bool TestAdNetwork::enabled() const { return m_engine.prefs().getInt(kEnabledKey, 1) != 0; }

TestAdNetwork::~TestAdNetwork() {
    // Strong references to all living items are gathered before any is orphaned: orphan() may drop
    // an item's last other reference, and the item must not die inside its own call. Handles the
    // game still holds stay valid but do nothing, because their net is null.
    std::vector<std::shared_ptr<Item>> live;
    for (auto& w : m_items)
        if (auto i = w.lock()) live.push_back(std::move(i));
    for (auto& i : live)
        i->orphan();
}

TestAdNetwork& TestAdNetwork::install(Engine& engine) { return engine.systemOrAdd<TestAdNetwork>(); }

const TestUnits& TestAdNetwork::testUnits() const {
    static const TestUnits units{
        "fbtest-app-0000",          "fbtest-banner-0001",   "fbtest-mrec-0001",    "fbtest-interstitial-0001",
        "fbtest-interstitial-0002", "fbtest-rewarded-0001", "fbtest-appopen-0001", "fbtest-native-0001"};
    return units;
}

double TestAdNetwork::now() const { return m_engine.time().realtime(); }

// The callback is only stored here; the next frame() calls it, so the caller never sees it run
// inside initialize(). A second call before that frame replaces the first callback.
void TestAdNetwork::initialize(const std::string& appId, std::function<void()> done) {
    m_appId = appId;
    m_initialized = true;
    m_initDone = std::move(done);
}

// Entries of items that have died are removed here, so the list does not grow with every advert
// ever created.
void TestAdNetwork::track(const std::shared_ptr<Item>& item) {
    item->net = this;
    std::erase_if(m_items, [](const std::weak_ptr<Item>& w) { return w.expired(); });
    m_items.push_back(item);
}

std::shared_ptr<BannerView> TestAdNetwork::createBanner(const std::string& unitId, AdSize size,
                                                        AdPosition position) {
    auto b = std::make_shared<TestBanner>();
    b->format = size == AdSize::mediumRectangle() ? AdFormat::MediumRectangle : AdFormat::Banner;
    b->unitId = unitId;
    b->size = size;
    b->position = position;
    // A new banner counts as wanted, so it appears once loaded without a call to show(); hide()
    // before that keeps it off the screen.
    b->wanted = true;
    track(b);
    return b;
}

std::shared_ptr<InterstitialAd> TestAdNetwork::createInterstitial(const std::string& unitId) {
    auto a = std::make_shared<TestInterstitial>();
    a->format = AdFormat::Interstitial;
    a->unitId = unitId;
    track(a);
    return a;
}

std::shared_ptr<RewardedAd> TestAdNetwork::createRewarded(const std::string& unitId) {
    auto a = std::make_shared<TestRewarded>();
    a->format = AdFormat::Rewarded;
    a->unitId = unitId;
    track(a);
    return a;
}

void TestAdNetwork::loadAppOpen(const std::string& unitId, const AdRequest&, int, AppOpenLoaded done) {
    auto a = std::make_shared<TestAppOpen>();
    a->format = AdFormat::AppOpen;
    a->unitId = unitId;
    a->done = std::move(done);
    // This must be set before the function returns, since the list holds only a weak reference and
    // the local pointer is the sole owner until then. The cycle ends in loaded(), failed() or
    // orphan().
    a->self = a;
    track(a);
    startLoad(*a);
}

// A request while the item is loading or on screen is ignored and not counted in m_loads. A
// negative loadDelay counts as zero, so the load completes in the next frame that checks it.
void TestAdNetwork::startLoad(Item& item) {
    if (item.state == Item::State::Loading || item.state == Item::State::Showing) return;
    ++m_loads[int(item.format)];
    item.state = Item::State::Loading;
    item.doneAt = now() + std::max(0.0f, settings.loadDelay);
    // The generator is drawn from only when the unit identifier is set and fillRate is below 1, so
    // loads that are certain either way do not shift the random sequence. With a fillRate of 0.25,
    // a draw of 0.2 fills and a draw of 0.3 does not.
    item.willFill =
        !item.unitId.empty() && (settings.fillRate >= 1.0f || m_random.value() < settings.fillRate);
    // The switch is read now, not at completion: a load begun while the network is off fails even
    // if it is turned on before the delay ends.
    item.turnedOff = !enabled();
}

void TestAdNetwork::showFullScreen(Item& item) {
    // Refused requests leave the item as it was, so an advert that is loaded while another one
    // shows can still be shown later.
    if (item.state != Item::State::Loaded || !m_showing.expired() || !enabled()) return;
    // Only a reference is at hand, so the owning pointer is looked up in the list to give
    // m_showing something it can watch.
    for (auto& w : m_items)
        if (auto i = w.lock(); i.get() == &item) m_showing = i;
    item.state = Item::State::Showing;
    item.openedPending = true;
    ++m_shows[int(item.format)];
    m_shownAt = now();
    m_rewardGranted = false;
    m_panelsDirty = true;
    if (settings.simulateFocus) m_loseFocus = true;
}

// Shared end of a full-screen advert, for closing and for destroying. It does nothing when no item
// is showing, so closing twice reports once.
void TestAdNetwork::finishFullScreen(bool notify) {
    auto item = m_showing.lock();
    // Cleared before closed() runs, so a handler may show the next advert straight away;
    // showFullScreen() refuses while m_showing is still held.
    m_showing.reset();
    if (!item) return;
    if (item->state == Item::State::Showing) item->state = Item::State::Used;
    m_panelsDirty = true;
    if (settings.simulateFocus) m_regainFocus = true;
    if (notify) item->closed();
}

bool TestAdNetwork::fullScreenShowing() const { return !m_showing.expired(); }

AdFormat TestAdNetwork::fullScreenFormat() const {
    auto i = m_showing.lock();
    // Banner stands for nothing on screen, so ask fullScreenShowing() first.
    return i ? i->format : AdFormat::Banner;
}

float TestAdNetwork::fullScreenTime() const { return fullScreenShowing() ? float(now() - m_shownAt) : 0.0f; }
bool TestAdNetwork::rewardGranted() const { return m_rewardGranted; }

void TestAdNetwork::closeFullScreen() { finishFullScreen(true); }

void TestAdNetwork::watchRewardedToEnd() {
    auto item = m_showing.lock();
    if (!item || item->format != AdFormat::Rewarded) return;
    // The flag is set before the handler runs and is shared with frame(), so one showing grants
    // its reward once, whichever path comes first. The reward is reported before the closed event.
    if (!m_rewardGranted) {
        m_rewardGranted = true;
        item->rewarded({"reward", 1});
    }
    finishFullScreen(true);
}

std::vector<TestAdNetwork::BannerState> TestAdNetwork::visibleBanners() const {
    std::vector<BannerState> out;
    if (!enabled()) return out;
    for (auto& w : m_items)
        if (auto i = w.lock())
            if (i->live() && i->wanted && i->state == Item::State::Loaded &&
                (i->format == AdFormat::Banner || i->format == AdFormat::MediumRectangle))
                out.push_back({i->unitId, i->size, i->position});
    return out;
}

void TestAdNetwork::frame() {
    // Focus follows the full-screen advert, one step per frame.
    if (m_loseFocus) {
        m_loseFocus = false;
        m_engine.focus(false);
    } else if (m_regainFocus) {
        m_regainFocus = false;
        m_engine.focus(true);
    }
    if (m_initDone) {
        // The callback is taken out of the member before it runs, so it may call initialize()
        // again without its new callback being lost.
        auto done = std::move(m_initDone);
        m_initDone = nullptr;
        done();
    }

    // Handlers may create, load and destroy adverts: walk a snapshot.
    m_scratch.clear();
    // The snapshot holds strong references, so an item whose handle is released by a handler stays
    // valid until the loop is over.
    for (auto& w : m_items)
        if (auto i = w.lock()) m_scratch.push_back(std::move(i));
    const double t = now();
    for (auto& item : m_scratch) {
        // Checked here and not when the snapshot is taken, because the handler of an earlier item
        // may have destroyed this one.
        if (!item->live()) continue;
        if (item->state == Item::State::Loading && t >= item->doneAt) {
            m_panelsDirty = true;
            if (item->willFill && !item->turnedOff) {
                // The state is set before the handler runs, so a handler may show the advert at
                // once or, after a failure, start another load.
                item->state = Item::State::Loaded;
                item->loaded();
            } else {
                item->state = Item::State::Idle;
                item->failed(item->unitId.empty() ? AdError{1, "Invalid unit identifier"}
                             : item->turnedOff    ? AdError{2, "Test adverts are turned off"}
                                                  : AdError{3, "No fill"});
            }
        } else if (item->openedPending) {
            item->openedPending = false;
            item->opened();
        }
    }
    m_scratch.clear();

    const bool on = enabled();
    // Acts only when the switch changes: turning it off closes the full-screen advert with its
    // closed event, and either change redraws the banners.
    if (on != m_wasEnabled) {
        m_wasEnabled = on;
        m_panelsDirty = true;
        if (!on) closeFullScreen();
    }
    if (auto shown = m_showing.lock()) {
        const float onScreen = float(t - m_shownAt);
        const bool rewarded = shown->format == AdFormat::Rewarded;
        if (rewarded && !m_rewardGranted && onScreen >= settings.rewardedLength) {
            m_rewardGranted = true;
            shown->rewarded({"reward", 1});
        }
        // A rewarded advert waits for its reward. With autoCloseAfter at 2 and rewardedLength at
        // 5, it stays past 2 seconds, and at 5 seconds the reward is granted above and the advert
        // closes in the same frame.
        if (settings.autoCloseAfter > 0 && onScreen >= settings.autoCloseAfter &&
            (!rewarded || m_rewardGranted))
            closeFullScreen();
    }
    // Runs last, so the panels show what the handlers and the closing above have changed in this
    // frame.
    updatePanels();
}

// The panels are created at the first change, so a run without adverts builds no canvas. Once they
// exist they are updated every frame, changed or not, because the countdown moves with time.
void TestAdNetwork::updatePanels() {
    const bool changed = m_panelsDirty;
    m_panelsDirty = false;
    if (!settings.showPanels || !TestAdPanels::available()) return;
    if (!m_panels) {
        if (!changed) return;
        m_panels = std::make_unique<TestAdPanels>(m_engine, *this);
    }
    m_panels->update(changed);
}

} // namespace fb::sdk
