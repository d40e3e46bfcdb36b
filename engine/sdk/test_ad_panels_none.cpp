// Built without the UI library: adverts stay invisible (their notifications work as ever).
#include "engine/sdk/test_ad_panels.h"

namespace fb::sdk {

struct TestAdPanels::Impl {};
TestAdPanels::TestAdPanels(Engine&, TestAdNetwork&) {}
TestAdPanels::~TestAdPanels() = default;
bool TestAdPanels::available() { return false; }
void TestAdPanels::update(bool) {}

} // namespace fb::sdk
