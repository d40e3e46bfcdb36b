// Material: how a surface is shaded. Shared by pointer (`MaterialPtr`): every
// renderer holding the same material draws the same way, and objects that share
// a material and a mesh are drawn together in one instanced call.
//
//   auto m = fb::Material::make("lit", fb::Color::hex(0xe84a5f));
//   m->setFloat("_Glossiness", 0.6f);
//   renderer.materials[0] = m;                 // shared
//   renderer.material()->color = Color::red(); // this object's own copy
//
// Shaders (by name)
//  - "lit"          lambert + soft specular, shadows, fog. Opaque.
//  - "unlit"        colour x texture, fog. Opaque.
//  - "transparent"  lit, alpha-blended (fades with colour.a), no depth write.
//  - "additive"     unlit, added to what is behind (glows, sparks).
//  - "sprite"       unlit, alpha-blended, vertex colours (world-space sprites).
//  - "dissolve"     lit, discards where a noise value is below `_Dissolve`
//                   (0 solid .. 1 gone), with a glowing `_EdgeColor` rim.
//  - any name registered with Renderer::registerShader.
//  An unknown name draws as "lit" and logs once.
//
// Properties
//  - `color`, `mainTexture` and `emission` are the properties "_Color",
//    "_MainTex" and "_EmissionColor"; the named setters reach them too.
//  - Other named floats, colours, vectors and textures become shader uniforms
//    of the same name (`uniform float _Dissolve;`). Unknown names are kept and
//    ignored by shaders that do not declare them.
//  - `renderQueue` -1 takes the shader's queue: 2000 opaque, 3000 blended.
//    Lower queues draw first; blended ones back to front within a queue.
#pragma once

#include "engine/math/math.h"
#include "engine/render/texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

enum class BlendMode { Opaque, Alpha, Additive, Premultiplied };
enum class CullMode { Back, Front, Off };

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
  public:
    explicit Material(std::string shader = "lit");
    static MaterialPtr make(std::string shader = "lit", Color color = Color::white());

    std::string name;
    Color color = Color::white();
    TexturePtr mainTexture;
    Vec2 textureScale{1, 1};
    Vec2 textureOffset{0, 0};
    Color emission = Color::black();
    /// -1: the shader's queue (see the header).
    int renderQueue = -1;
    /// Blending, depth writes and face culling; set from the shader name, may be changed.
    BlendMode blend = BlendMode::Opaque;
    bool depthWrite = true;
    CullMode cull = CullMode::Back;
    bool lit = true;

    const std::string& shader() const { return m_shader; }
    /// Changes the shader and resets blend, depth write and lighting to its defaults.
    void setShader(std::string shader);
    int queue() const { return renderQueue >= 0 ? renderQueue : (blend == BlendMode::Opaque ? 2000 : 3000); }
    bool transparent() const { return queue() >= 2500; }

    // ---- named properties
    void setFloat(std::string_view name, float v);
    void setInt(std::string_view name, int v) { setFloat(name, float(v)); }
    void setColor(std::string_view name, Color c);
    void setVector(std::string_view name, Vec4 v);
    void setTexture(std::string_view name, TexturePtr t);
    float getFloat(std::string_view name, float fallback = 0) const;
    Color getColor(std::string_view name, Color fallback = Color::white()) const;
    Vec4 getVector(std::string_view name, Vec4 fallback = {}) const;
    TexturePtr getTexture(std::string_view name) const;
    bool hasProperty(std::string_view name) const;

    enum class PropType { Float, Vector, Texture };
    struct Property {
        std::string name;
        PropType type = PropType::Float;
        Vec4 value;
        TexturePtr texture;
    };
    /// Named properties other than colour, main texture and emission.
    const std::vector<Property>& properties() const { return m_props; }

    /// A copy with its own properties (per-object instances).
    MaterialPtr clone() const;
    /// Unique per material object (sorting and batching key).
    uint64_t id() const { return m_id; }
    /// Bumped by every change through the setters.
    uint64_t version() const { return m_version; }

  private:
    Property* find(std::string_view name);
    const Property* find(std::string_view name) const;
    Property& slot(std::string_view name, PropType type);

    std::string m_shader;
    std::vector<Property> m_props;
    uint64_t m_id;
    uint64_t m_version = 1;
};

} // namespace fb
