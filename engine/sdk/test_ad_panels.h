// The test network's adverts as plain, clearly labelled panels in the game:
// a strip for each visible banner at its position, and a full-screen panel
// for an interstitial, rewarded or app-open advert with a "Close" button
// (the rewarded panel counts down to its reward).
//
// The panels live on a canvas "TestAdCanvas" in the persistent scene, drawn
// above every other canvas. They are built only where the UI library is part
// of the build (`available()`), and rebuilt only when the adverts change.
#pragma once

#include "engine/core/engine.h"

#include <memory>

namespace fb::sdk {

class TestAdNetwork;

class TestAdPanels {
  public:
    TestAdPanels(Engine& engine, TestAdNetwork& network);
    ~TestAdPanels();
    static bool available();
    /// Brings the panels in line with the network; `changed` when adverts changed.
    void update(bool changed);

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace fb::sdk
