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
    const Template* findTemplate(const std::string& name) const {
        auto it = m_templates.find(name);
        return it == m_templates.end() ? nullptr : it->second.get();
    }

    template <class T> void add(const std::string& name, std::shared_ptr<T> asset) {
        m_assets[{std::type_index(typeid(T)), name}] = std::move(asset);
    }
    template <class T> std::shared_ptr<T> get(const std::string& name) const {
        auto it = m_assets.find({std::type_index(typeid(T)), name});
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
    std::map<std::string, std::shared_ptr<Template>> m_templates;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> m_assets;
};

} // namespace fb
