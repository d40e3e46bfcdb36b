// A music toy's scene for tests: the settings bar's two switches as given, a
// silent mixer (sources report what they play) and one frame run.
#pragma once

#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "tests/support/engine_fixture.h"

#include <memory>

namespace fb::music::test {

struct Toy {
    fb::test::TestEngine t;
    Toy(SceneRecipe recipe, bool sound, bool vibrate, EngineConfig config = {})
        : t(std::move(recipe), config) {
        t.engine().prefs().setInt("Sound", sound ? 1 : 0);
        t.engine().prefs().setInt("Vibrate", vibrate ? 1 : 0);
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.step();
    }
    /// Where the player sees `o` (lifted by `lift` in world units).
    Vec2 screenOf(SceneObject& o, Vec3 lift = {}) {
        return Camera::main(t.engine())->worldToScreenPoint(o.transform().position() + lift).xy();
    }
    size_t buzzes() { return Haptics::of(t.engine()).requests().size(); }
    template <class T> T& find(const char* name) { return *t.find(name)->template get<T>(); }
    template <class T> T* component() { return t.engine().scenes().findComponent<T>(); }
};

} // namespace fb::music::test
