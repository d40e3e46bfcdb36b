// A small dependency container: an installer binds scene objects (one
// instance per type), and receivers get them through an injected method.
//
//     Container c(engine.log());
//     c.bind<PlayerView>(&view);                  // the installer's bindings
//     c.bind<LevelGenerator>(&generator);
//     c.inject(view, &PlayerView::OnInstaller);   // calls view.OnInstaller(generator)
//
// Contracts
//  - `bind<T>(p)` binds one instance per type; binding a type again replaces
//    the earlier one (and logs a warning). Bindings are weak: a destroyed
//    component reads as unbound.
//  - `inject(receiver, method)` resolves every parameter (each a reference
//    `T&` to a bound type) and calls the method once. When one is unbound it
//    logs an error naming the receiver's method and the missing type, calls
//    nothing and returns false.
//  - `injectAll<R>(scene, method)` does that for every R in the scene
//    (inactive objects included), in scene order.
#pragma once

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

#include <map>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace fb {

class Container {
  public:
    explicit Container(Log& log) : m_log(&log) {}

    template <class T> void bind(T* instance) {
        auto [it, fresh] = m_bindings.insert_or_assign(std::type_index(typeid(T)), Ref<Component>(instance));
        if (!fresh) m_log->warn("Container: a second ", typeid(T).name(), " replaces the first binding");
    }
    template <class T> T* resolve() const {
        auto it = m_bindings.find(std::type_index(typeid(T)));
        return it == m_bindings.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T> bool has() const { return resolve<T>() != nullptr; }

    template <class R, class... A> bool inject(R& receiver, void (R::*method)(A&...)) {
        const bool all = ((resolve<A>() != nullptr) && ...);
        if (!all) {
            std::string missing;
            ((resolve<A>() ? void()
                           : void(missing += std::string(missing.empty() ? "" : ", ") + typeid(A).name())),
             ...);
            m_log->error("Container: cannot inject ", typeid(R).name(), " on '", receiver.object().name(),
                         "': nothing bound for ", missing);
            return false;
        }
        (receiver.*method)(*resolve<A>()...);
        return true;
    }

    template <class R, class... A> int injectAll(Scene& scene, void (R::*method)(A&...)) {
        std::vector<R*> found;
        scene.findComponents<R>(found, true);
        int n = 0;
        for (R* r : found)
            n += inject(*r, method) ? 1 : 0;
        return n;
    }

  private:
    Log* m_log;
    std::map<std::type_index, Ref<Component>> m_bindings;
};

} // namespace fb
