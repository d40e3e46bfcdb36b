/*
 * Edits images in memory, moves them to and from files, and maps sprite rectangles to uvs. Pixels
 * are four bytes each, with the bottom row first. Image files run top-down, so loading flips the
 * rows after decoding, while saving walks them backwards and leaves the image unchanged.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fb {

namespace {
// Clamped first, since a value outside 0 to 1 would not fit the byte. Rounding is to the nearest
// step: 0.5 gives 127.5, stored as 128.
uint8_t toByte(float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); }
} // namespace

Image::Image(int w, int h, Color fill) : width(std::max(0, w)), height(std::max(0, h)) {
    // Uses the clamped members, so a negative size gives an empty image, and multiplies as size_t
    // so that large sizes do not overflow int.
    pixels.resize(size_t(width) * size_t(height) * 4);
    this->fill(fill);
}

Color Image::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
    const uint8_t* p = pixel(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::set(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

void Image::blend(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    Color d = get(x, y);
    float a = clamp01(c.a);
    // Source-over blending with colours not premultiplied by alpha. Half-transparent red over
    // opaque blue gives outA 1 and (0.5, 0, 0.5); over a clear pixel it stays pure red with outA
    // 0.5.
    float outA = a + d.a * (1 - a);
    // Both layers are fully transparent, and mix would divide by zero.
    if (outA <= 0) {
        set(x, y, Color::clear());
        return;
    }
    auto mix = [&](float s, float dst) { return (s * a + dst * d.a * (1 - a)) / outA; };
    set(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA});
}

void Image::fill(Color c) {
    const uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        std::memcpy(&pixels[i], px, 4);
}

void Image::flipVertically() {
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Stops at half the height: with 5 rows, 0 swaps with 4 and 1 with 3, and the middle one
    // stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &pixels[size_t(y) * row];
        uint8_t* b = &pixels[size_t(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool Image::savePng(const std::string& path, std::string* why) const {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (empty() || pixels.size() < size_t(width) * size_t(height) * 4) return fail("the image is empty");
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fail("it is not a regular file");
    // The PNG is written beside the target and renamed over it only once complete, so a failed
    // save leaves an existing file as it was. The process id keeps two processes from sharing a
    // temporary file.
    const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::strerror(errno));
    struct Out {
        int fd;
        int error = 0;
    } out{fd};
    auto sink = [](void* ctx, void* data, int size) {
        auto* o = static_cast<Out*>(ctx);
        const char* p = static_cast<const char*>(data);
        // write() may take only part of the data, so the loop continues from where it stopped.
        // After an error, later calls from the encoder do nothing.
        while (size > 0 && o->error == 0) {
            ssize_t n = ::write(o->fd, p, size_t(size));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                o->error = n < 0 ? errno : EIO;
                break;
            }
            p += n;
            size -= int(n);
        }
    };
    // PNG rows run top-down; ours bottom-up: write with a negative stride.
    const int stride = width * 4;
    // Points at the top row, which is stored last. For a 2 by 3 image the stride is 8, so rows are
    // read at offsets 16, 8 and 0.
    const uint8_t* last = pixels.data() + size_t(height - 1) * size_t(stride);
    const bool encoded = stbi_write_png_to_func(sink, &out, width, height, 4, last, -stride) != 0;
    // The data must reach the disk before the rename makes it visible. EINVAL is tolerated because
    // it means the file does not support syncing. The first error is the one kept for the message.
    if (out.error == 0 && ::fsync(fd) != 0 && errno != EINVAL) out.error = errno;
    if (::close(fd) != 0 && out.error == 0) out.error = errno;
    // The encoder gives no reason of its own, so a failure without a write error is reported as
    // lack of memory.
    if (!encoded && out.error == 0) out.error = ENOMEM;
    if (out.error == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) out.error = errno;
    if (out.error != 0) {
        ::unlink(tmp.c_str());
        return fail(std::strerror(out.error));
    }
    return true;
}

Image Image::load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, which the size computed
    // below depends on.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    Image img;
    if (!data) return img;
    img.width = w;
    img.height = h;
    img.pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    img.flipVertically();
    return img;
}

Rect Sprite::uvRect() const {
    // Without a usable texture or rectangle the full uv range is returned, which also avoids
    // dividing by zero. Otherwise, a rect at (32, 0) of 16 by 16 in a 64 by 32 texture gives (0.5,
    // 0, 0.25, 0.5).
    if (!texture || texture->width() <= 0 || texture->height() <= 0 || rect.width <= 0 || rect.height <= 0)
        return {0, 0, 1, 1};
    float w = float(texture->width()), h = float(texture->height());
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

} // namespace fb
