// GenericSingleton: a component base whose single instance is found or made
// on demand.
//
//     class LevelCatalog : public GenericSingleton<LevelCatalog> { ... };
//     LevelCatalog& c = LevelCatalog::instance(engine());
//
// Contracts
//  - instance(engine) returns the stored instance while it lives. Otherwise it
//    takes the first active T in the loaded scene (then the persistent one); if
//    there is none, it creates a scene object named after T ("LevelCatalog")
//    in the loaded scene with a T on it. The result is stored per T.
//  - A stored instance that was destroyed, or belongs to another engine, is
//    looked up again.
#pragma once

#include "engine/core/engine.h"
#include "util/type_name.h"

namespace fb {

template <class T> class GenericSingleton : public Component {
  public:
    static T& instance(Engine& engine) {
        T* t = s_instance.get();
        if (!t || t->destroyed() || t->object().destroyed() || &t->engine() != &engine) {
            t = engine.scenes().template findComponent<T>();
            if (!t) t = &engine.scenes().active().createObject(shortTypeName(typeid(T))).template add<T>();
            s_instance = Ref<T>(t);
        }
        return *t;
    }

  private:
    static inline Ref<T> s_instance;
};

} // namespace fb
