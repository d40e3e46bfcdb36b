/*
 * Stores a surface's shading state and resolves properties by name. Colour, emission and main
 * texture live in plain members; other names go to a small list searched linearly. Each setter
 * here raises the version, while direct writes to public members do not. Construction runs through
 * setShader, so blend, depth, lighting and cull state start out matching the shader name.
 */
#include "engine/render/material.h"

#include <atomic>

namespace fb {

namespace {
// Atomic, so materials made on different threads never share an id.
std::atomic<uint64_t> s_nextId{1};
} // namespace

Material::Material(std::string shader) : m_id(s_nextId++) { setShader(std::move(shader)); }

MaterialPtr Material::make(std::string shader, Color color) {
    auto m = std::make_shared<Material>(std::move(shader));
    m->color = color;
    return m;
}

// Resets all four states before applying the differences, so nothing lingers from the previous
// shader. Names without a branch, such as "dissolve", stay opaque and lit. An explicit renderQueue
// is kept.
void Material::setShader(std::string shader) {
    m_shader = std::move(shader);
    blend = BlendMode::Opaque;
    depthWrite = true;
    lit = true;
    cull = CullMode::Back;
    if (m_shader == "unlit") {
        lit = false;
    } else if (m_shader == "transparent") {
        blend = BlendMode::Alpha;
        depthWrite = false;
    } else if (m_shader == "additive") {
        blend = BlendMode::Additive;
        depthWrite = false;
        lit = false;
    } else if (m_shader == "sprite") {
        blend = BlendMode::Alpha;
        depthWrite = false;
        lit = false;
        cull = CullMode::Off;
    }
    ++m_version;
}

Material::Property* Material::find(std::string_view name) {
    for (auto& p : m_props)
        if (p.name == name) return &p;
    return nullptr;
}
const Material::Property* Material::find(std::string_view name) const {
    for (auto& p : m_props)
        if (p.name == name) return &p;
    return nullptr;
}
// Finds or appends the entry and counts as a change even before the caller writes. The reference
// is valid only until the next append, which may move the list.
Material::Property& Material::slot(std::string_view name, PropType type) {
    ++m_version;
    if (auto p = find(name)) {
        p->type = type;
        return *p;
    }
    m_props.push_back({std::string(name), type, {}, nullptr});
    return m_props.back();
}

void Material::setFloat(std::string_view name, float v) { slot(name, PropType::Float).value = {v, 0, 0, 0}; }

void Material::setColor(std::string_view name, Color c) {
    if (name == "_Color")
        color = c;
    else if (name == "_EmissionColor")
        emission = c;
    else {
        slot(name, PropType::Vector).value = {c.r, c.g, c.b, c.a};
        return;
    }
    ++m_version;
}

void Material::setVector(std::string_view name, Vec4 v) {
    if (name == "_Color" || name == "_EmissionColor") return setColor(name, {v.x, v.y, v.z, v.w});
    slot(name, PropType::Vector).value = v;
}

void Material::setTexture(std::string_view name, TexturePtr t) {
    if (name == "_MainTex") {
        mainTexture = std::move(t);
        ++m_version;
        return;
    }
    slot(name, PropType::Texture).texture = std::move(t);
}

float Material::getFloat(std::string_view name, float fallback) const {
    auto p = find(name);
    return p ? p->value.x : fallback;
}

Color Material::getColor(std::string_view name, Color fallback) const {
    if (name == "_Color") return color;
    if (name == "_EmissionColor") return emission;
    // The stored type is not checked: a float set to 0.5 reads back as (0.5, 0, 0, 0).
    auto p = find(name);
    return p ? Color{p->value.x, p->value.y, p->value.z, p->value.w} : fallback;
}

Vec4 Material::getVector(std::string_view name, Vec4 fallback) const {
    if (name == "_Color" || name == "_EmissionColor") {
        Color c = getColor(name);
        return {c.r, c.g, c.b, c.a};
    }
    auto p = find(name);
    return p ? p->value : fallback;
}

TexturePtr Material::getTexture(std::string_view name) const {
    if (name == "_MainTex") return mainTexture;
    auto p = find(name);
    return p ? p->texture : nullptr;
}

bool Material::hasProperty(std::string_view name) const {
    return name == "_Color" || name == "_MainTex" || name == "_EmissionColor" || find(name) != nullptr;
}

MaterialPtr Material::clone() const {
    auto m = std::make_shared<Material>(*this);
    // The copy constructor also copied the id, which must be unique per object. Textures stay
    // shared through their pointers.
    m->m_id = s_nextId++;
    m->m_version = 1;
    // Adds the suffix once: a clone of "Rock (Instance)" keeps that name.
    if (!name.empty() && name.find(" (Instance)") == std::string::npos) m->name = name + " (Instance)";
    return m;
}

} // namespace fb
