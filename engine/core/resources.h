// Templates and the registry of resources by name.
//
// A `Template` is a named recipe that fills a fresh root object (components,
// children). `Scene::spawn` builds a copy of it. Other shared assets (meshes,
// clips, fonts, level data) are registered by name and type.
//
//  - `add(name, asset)` replaces an earlier asset of that name and type.
//  - `get<T>(name)` returns nullptr when nothing of that name and type exists;
//    callers log the miss with their own context.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

namespace fb {

class SceneObject;

struct Template {
    std::string name;
    std::function<void(SceneObject& root)> build;
    explicit operator bool() const { return bool(build); }
};

class Resources {
  public:
    void addTemplate(Template t) {
        auto name = t.name;
        m_templates[name] = std::make_shared<Template>(std::move(t));
    }
    const Template* findTemplate(std::string_view name) const {
        auto it = m_templates.find(name);
        return it == m_templates.end() ? nullptr : it->second.get();
    }

    template <class T> void add(const std::string& name, std::shared_ptr<T> asset) {
        m_assets[{std::type_index(typeid(T)), name}] = std::move(asset);
    }
    /// Looks up without copying `name` (no allocation on the frame path).
    template <class T> std::shared_ptr<T> get(std::string_view name) const {
        auto it = m_assets.find(KeyView{std::type_index(typeid(T)), name});
        return it == m_assets.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    /// Returns the asset of that name, making it with `make()` the first time.
    template <class T, class F> std::shared_ptr<T> getOrMake(const std::string& name, F&& make) {
        if (auto a = get<T>(name)) return a;
        std::shared_ptr<T> a = make();
        add<T>(name, a);
        return a;
    }
    void clear() {
        m_templates.clear();
        m_assets.clear();
    }

  private:
    using Key = std::pair<std::type_index, std::string>;
    struct KeyView {
        std::type_index type;
        std::string_view name;
    };
    struct KeyLess {
        using is_transparent = void;
        static KeyView view(const Key& k) { return {k.first, k.second}; }
        static KeyView view(const KeyView& k) { return k; }
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            KeyView x = view(a), y = view(b);
            return x.type != y.type ? x.type < y.type : x.name < y.name;
        }
    };
    std::map<std::string, std::shared_ptr<Template>, std::less<>> m_templates;
    std::map<Key, std::shared_ptr<void>, KeyLess> m_assets;
};

} // namespace fb
