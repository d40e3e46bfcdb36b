// Images on the CPU and textures that the renderer uploads.
//
//  - `Image` is RGBA8 pixels, row 0 at the bottom (as GL expects).
//  - `Texture` holds an image (or, for render targets, only a size); the
//    renderer uploads it and re-uploads when `version()` changes.
#pragma once

#include "engine/math/math.h"
#include "engine/render/gpu_slot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fb {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // RGBA8, width * height * 4, bottom row first

    Image() = default;
    Image(int w, int h, Color fill = Color::clear());
    bool empty() const { return width <= 0 || height <= 0; }
    Color get(int x, int y) const;
    void set(int x, int y, Color c);
    /// Alpha-blends `c` over the pixel.
    void blend(int x, int y, Color c);
    void fill(Color c);
    /// Pixel as 0-255 channels (r, g, b, a).
    const uint8_t* pixel(int x, int y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    /// Rows reversed (top-down images from files, and back).
    void flipVertically();
    /// PNG file, written to a temporary file beside it and renamed into place,
    /// every write and the close checked. False on failure, with the reason in
    /// `why`: then `path` is as it was (an existing file is kept, never
    /// half-written; a device or folder is never replaced).
    bool savePng(const std::string& path, std::string* why = nullptr) const;
    /// PNG or JPEG file; an empty image when it cannot be read.
    static Image load(const std::string& path);
};

enum class TextureFilter { Nearest, Linear, Mipmap };
enum class TextureWrap { Clamp, Repeat };

class Texture {
  public:
    Texture() = default;
    explicit Texture(Image image, std::string name = {}) : name(std::move(name)), m_image(std::move(image)) {}

    std::string name;
    TextureFilter filter = TextureFilter::Mipmap;
    TextureWrap wrap = TextureWrap::Clamp;

    int width() const { return m_image.empty() ? m_width : m_image.width; }
    int height() const { return m_image.empty() ? m_height : m_image.height; }
    const Image& image() const { return m_image; }
    /// Edit the pixels, then call markChanged().
    Image& editImage() { return m_image; }
    void setImage(Image image) {
        m_image = std::move(image);
        markChanged();
    }
    /// A texture with no CPU pixels (render targets, GPU-written images).
    void setSize(int w, int h) {
        m_width = w;
        m_height = h;
        markChanged();
    }
    void markChanged() { ++m_version; }
    uint64_t version() const { return m_version; }

    /// Renderer-side handle (0 until uploaded). Owned by the renderer.
    mutable uint32_t gpuHandle = 0;
    mutable uint64_t gpuVersion = 0;
    /// The renderer's GPU copy (see gpu_slot.h); copies start without one.
    mutable GpuSlot gpu{GpuKind::Texture};
    virtual ~Texture() = default;
    Texture(const Texture&) = default;
    Texture& operator=(const Texture&) = default;
    Texture(Texture&&) = default;
    Texture& operator=(Texture&&) = default;

  private:
    Image m_image;
    int m_width = 0, m_height = 0;
    uint64_t m_version = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

/// A region of a texture (a sprite), in texture pixels.
struct Sprite {
    TexturePtr texture;
    Rect rect; // pixels within the texture; empty means the whole texture
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    /// Border in pixels (left, bottom, right, top) for nine-slice drawing.
    Vec4 border;
    std::string name;

    Rect uvRect() const;
    Vec2 size() const {
        return rect.width > 0
                   ? rect.size()
                   : Vec2(float(texture ? texture->width() : 0), float(texture ? texture->height() : 0));
    }
};

using SpritePtr = std::shared_ptr<Sprite>;

} // namespace fb
