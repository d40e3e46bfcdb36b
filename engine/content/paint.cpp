/*
 * Paints antialiased shapes into 8-bit RGBA images and keeps finished pictures on disk between
 * runs. Most shape functions work out a bounding rectangle and a signed distance function
 * (negative inside), then hand both to shape() with a brush that gives the colour at each point.
 * Pixels carry straight alpha, and blendPixel() lays new colour over what is there, so the order
 * of calls decides what ends up on top. The last part stores a painted image under a name together
 * with the build id of the running program, so a rebuilt program paints afresh instead of reading
 * old results.
 */
#include "engine/content/paint.h"

#include "engine/content/shapes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#if defined(__linux__)
#include <link.h>
#include <unistd.h>
#endif

namespace fb::paint {

namespace sdf = fb::content::sdf;

namespace {

// Rounds half away from zero, as lround does, without its call: the sum is
// exact in double for every float in 0..255.
uint8_t toByte(float v) { return uint8_t(int(double(clamp01(v) * 255.0f) + 0.5)); }

Rect grow(Rect r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

// The empty check has to come first, since the box is seeded from pts[0].
Rect boundsOf(std::span<const Vec2> pts) {
    if (pts.empty()) return {};
    Vec2 lo = pts[0], hi = pts[0];
    for (Vec2 p : pts)
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)}, hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    return Rect::minMax(lo.x, lo.y, hi.x, hi.y);
}

} // namespace

// ---------------------------------------------------------------- brushes
Brush Brush::linear(Vec2 from, Vec2 to, Color a, Color b) {
    Brush r;
    r.kind = Kind::Linear;
    r.a = a, r.b = b, r.p0 = from, r.p1 = to;
    return r;
}

Brush Brush::radial(Vec2 centre, float radius, Color inner, Color outer) {
    Brush r;
    r.kind = Kind::Radial;
    // The radius travels in p1.x; at() and mapped() both rely on this, so for a radial brush p1 is
    // not a point.
    r.a = inner, r.b = outer, r.p0 = centre, r.p1 = {radius, 0};
    return r;
}

Color Brush::at(Vec2 p) const {
    switch (kind) {
    case Kind::Solid:
        return a;
    case Kind::Linear: {
        Vec2 d = p1 - p0;
        // Projects p onto the line from p0 to p1, as a fraction of its length. From (0,0) to
        // (10,0), the point (5,7) gives 50 / 100 = 0.5. When both ends coincide d is zero, so the
        // floor on the divisor makes t 0 and the brush yields `a`.
        float t = Vec2::dot(p - p0, d) / std::max(Vec2::dot(d, d), 1e-12f);
        return Color::lerp(a, b, t);
    }
    case Kind::Radial:
        // The floor keeps a zero radius from dividing by zero at the centre.
        return Color::lerp(a, b, Vec2::distance(p, p0) / std::max(p1.x, 1e-6f));
    }
    return a;
}

// Moves the brush along with geometry that is scaled first and then shifted.
Brush Brush::mapped(float scale, Vec2 offset) const {
    Brush r = *this;
    r.p0 = p0 * scale + offset;
    // A radius scales but must not shift: with scale 2 and offset (10, 0), radius 5 becomes 10,
    // not 20.
    r.p1 = kind == Kind::Radial ? p1 * scale : p1 * scale + offset;
    return r;
}

// ---------------------------------------------------------------- pixels
Image make(int width, int height, Color c) {
    Image img;
    // Negative sizes become 0, giving an empty pixel buffer that fill() passes over.
    img.width = std::max(width, 0);
    img.height = std::max(height, 0);
    // Widened to size_t before multiplying, so large sides do not overflow int.
    img.pixels.resize(size_t(img.width) * size_t(img.height) * 4);
    fill(img, c);
    return img;
}

// Overwrites all four channels, alpha included, without blending.
void fill(Image& img, Color c) {
    const uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    for (size_t i = 0; i + 3 < img.pixels.size(); i += 4)
        std::copy(px, px + 4, img.pixels.begin() + long(i));
}

Color pixel(const Image& img, int x, int y) {
    // Reading outside the image gives transparent, so callers may sample past the edges.
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return Color::clear();
    const uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Source-over blending with straight alpha; `coverage` scales the colour's own alpha. Positions
// outside the image are ignored.
void blendPixel(Image& img, int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    float sa = clamp01(c.a * coverage);
    if (sa <= 0) return;
    uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    // k is the share of the old pixel that still shows, oa the resulting alpha. Half-transparent
    // white over opaque black: sa = 0.5, k = 0.5, oa = 1, so each colour channel becomes 128 and
    // alpha 255.
    float da = p[3] / 255.0f, k = da * (1.0f - sa), oa = sa + k;
    if (oa <= 0) return;
    // Dividing by oa turns the weighted sum back into straight colour. Over a fully transparent
    // pixel k is 0, so the new colour lands unchanged instead of being darkened by the old one.
    p[0] = toByte((c.r * sa + p[0] / 255.0f * k) / oa);
    p[1] = toByte((c.g * sa + p[1] / 255.0f * k) / oa);
    p[2] = toByte((c.b * sa + p[2] / 255.0f * k) / oa);
    p[3] = toByte(oa);
}

// Goes through rect(), so a translucent gradient blends with the picture already there instead of
// replacing it.
void linearGradient(Image& img, Vec2 from, Vec2 to, Color a, Color b) {
    rect(img, {0, 0, float(img.width), float(img.height)}, Brush::linear(from, to, a, b));
}

void radialGradient(Image& img, Vec2 centre, float radius, Color inner, Color outer) {
    rect(img, {0, 0, float(img.width), float(img.height)}, Brush::radial(centre, radius, inner, outer));
}

// ---------------------------------------------------------------- shapes
namespace detail {

// Pixel range that shape edges can touch: the area widened by the softness plus one pixel, clipped
// to the image. An area from x = 10 to 15 with softness 0.5 gives 8 to 17. An area wholly off the
// image gives an end at or before its start.
PixelBox shapeBox(const Image& img, Rect area, float softness) {
    return {std::max(0, int(std::floor(area.x - softness - 1))),
            std::max(0, int(std::floor(area.y - softness - 1))),
            std::min(img.width, int(std::ceil(area.x + area.width + softness + 1))),
            std::min(img.height, int(std::ceil(area.y + area.height + softness + 1)))};
}

// Paints a half-open block (x1 and y1 excluded) at full coverage. The brush is sampled at pixel
// centres, and its alpha still counts because blendPixel() does the writing.
void fillBlock(Image& img, int x0, int y0, int x1, int y1, const Brush& brush) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            blendPixel(img, x, y, brush.at({float(x) + 0.5f, float(y) + 0.5f}), 1.0f);
}

} // namespace detail

void rect(Image& img, Rect r, const Brush& brush) {
    Vec2 c = r.center(), h = r.size() * 0.5f;
    shape(
        img, r, [&](Vec2 p) { return sdf::box(p, c, h); }, brush);
}

void circle(Image& img, Vec2 c, float radius, const Brush& brush) {
    shape(
        img, {c.x - radius, c.y - radius, 2 * radius, 2 * radius},
        [&](Vec2 p) { return sdf::circle(p, c, radius); }, brush);
}

void ring(Image& img, Vec2 c, float radius, float thickness, const Brush& brush) {
    // The stroke straddles the radius: radius 10 with thickness 4 covers 8 to 12, so the box must
    // reach the outer 12.
    float o = radius + thickness * 0.5f;
    shape(
        img, {c.x - o, c.y - o, 2 * o, 2 * o},
        [&](Vec2 p) { return std::fabs(sdf::circle(p, c, radius)) - thickness * 0.5f; }, brush);
}

void ellipse(Image& img, Vec2 c, Vec2 r, const Brush& brush) {
    shape(
        img, {c.x - r.x, c.y - r.y, 2 * r.x, 2 * r.y}, [&](Vec2 p) { return sdf::ellipse(p, c, r); }, brush);
}

void ellipseRing(Image& img, Vec2 c, Vec2 r, float thickness, const Brush& brush) {
    // Only half the stroke lies outside the ellipse; growing by the full thickness leaves room to
    // spare.
    Rect area = grow({c.x - r.x, c.y - r.y, 2 * r.x, 2 * r.y}, thickness);
    shape(
        img, area, [&](Vec2 p) { return std::fabs(sdf::ellipse(p, c, r)) - thickness * 0.5f; }, brush);
}

void roundedRect(Image& img, Rect r, float radius, const Brush& brush) {
    Vec2 c = r.center(), h = r.size() * 0.5f;
    // A corner radius cannot exceed half the shorter side; at that limit the short ends become
    // half circles.
    radius = clamp(radius, 0.0f, std::min(h.x, h.y));
    shape(
        img, r, [&](Vec2 p) { return sdf::box(p, c, h, radius); }, brush);
}

void roundedRectBorder(Image& img, Rect r, float radius, float thickness, const Brush& brush) {
    Vec2 c = r.center(), h = r.size() * 0.5f;
    radius = clamp(radius, 0.0f, std::min(h.x, h.y));
    shape(
        img, r,
        [&](Vec2 p) {
            float d = sdf::box(p, c, h, radius);
            // Keeps the band from the edge to `thickness` inwards, so the border never reaches
            // outside r. With thickness 2, d = -1 gives -1 (painted), while d = -3 gives 1 (left
            // out).
            return std::max(d, -d - thickness);
        },
        brush);
}

void shadow(Image& img, Rect r, float radius, float blur, Color color) {
    Vec2 c = r.center(), h = r.size() * 0.5f;
    radius = clamp(radius, 0.0f, std::min(h.x, h.y));
    // The blur width spans two sigmas. The lower limit keeps the divisions below finite when blur
    // is 0 and leaves a slightly soft edge.
    float sigma = std::max(blur * 0.5f, 0.5f);
    // About three sigmas beyond the edge, where the falloff is close to nothing: blur 8 gives
    // sigma 4 and a margin of 13.
    Rect area = grow(r, blur * 1.5f + 1);
    int x0 = std::max(0, int(area.x)), y0 = std::max(0, int(area.y));
    int x1 = std::min(img.width, int(std::ceil(area.x + area.width))),
        y1 = std::min(img.height, int(std::ceil(area.y + area.height)));
    // The edge of a blurred shape falls off like the Gaussian's integral. Deep
    // inside (erfc of -4 and below is 2 in float) the coverage is exactly 1,
    // so blocks there are filled without it.
    const float scale = 1.0f / (sigma * 1.41421356f);
    constexpr int kBlock = 8;
    for (int by = y0; by < y1; by += kBlock)
        for (int bx = x0; bx < x1; bx += kBlock) {
            const int ex = std::min(bx + kBlock, x1), ey = std::min(by + kBlock, y1);
            // Exceeds the distance from the block's centre to its farthest pixel centre. The
            // signed distance changes by no more than the distance moved, so if the centre passes
            // the test with this added, every pixel in the block does.
            const float reach = std::hypot(float(ex - bx - 1), float(ey - by - 1));
            if (sdf::box({float(bx + ex) * 0.5f, float(by + ey) * 0.5f}, c, h, radius) + reach <=
                -4.0f / scale) {
                detail::fillBlock(img, bx, by, ex, ey, color);
                continue;
            }
            for (int y = by; y < ey; ++y)
                for (int x = bx; x < ex; ++x) {
                    float d = sdf::box({float(x) + 0.5f, float(y) + 0.5f}, c, h, radius);
                    // Coverage is 0.5 on the outline itself and about 0.16 one sigma outside it.
                    blendPixel(img, x, y, color, 0.5f * std::erfc(d / (sigma * 1.41421356f)));
                }
        }
}

void line(Image& img, Vec2 a, Vec2 b, float thickness, const Brush& brush) {
    float h = thickness * 0.5f;
    Rect area =
        grow(Rect::minMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)), h);
    shape(
        img, area, [&](Vec2 p) { return sdf::segment(p, a, b, h); }, brush);
}

// Needs at least two points. Each pixel is tested against every segment, so the cost grows with
// the point count times the area.
void polyline(Image& img, std::span<const Vec2> pts, float thickness, const Brush& brush, bool closed) {
    if (pts.size() < 2) return;
    float h = thickness * 0.5f;
    const size_t n = pts.size(), segs = closed ? n : n - 1;
    // One pass over the union so joints are not painted twice.
    shape(
        img, grow(boundsOf(pts), h),
        [&](Vec2 p) {
            float d = 1e30f;
            // The modulo joins the last point to the first when closed; an open line stops one
            // segment earlier and never wraps.
            for (size_t i = 0; i < segs; ++i)
                d = std::min(d, sdf::segment(p, pts[i], pts[(i + 1) % n], h));
            return d;
        },
        brush);
}

void arc(Image& img, Vec2 c, float radius, float startDeg, float endDeg, float thickness,
         const Brush& brush) {
    // Swapped angles describe the same arc, so an arc across 0 degrees must be given as 350 to
    // 370: 350 to 10 would paint the other 340 degrees.
    if (endDeg < startDeg) std::swap(startDeg, endDeg);
    float span = std::min(endDeg - startDeg, 360.0f);
    float h = thickness * 0.5f;
    Vec2 a = c + Vec2{std::cos(startDeg * kDeg2Rad), std::sin(startDeg * kDeg2Rad)} * radius;
    Vec2 b =
        c + Vec2{std::cos((startDeg + span) * kDeg2Rad), std::sin((startDeg + span) * kDeg2Rad)} * radius;
    float o = radius + h;
    shape(
        img, {c.x - o, c.y - o, 2 * o, 2 * o},
        [&](Vec2 p) {
            Vec2 d = p - c;
            // Angle past the start, wrapped into one turn. For an arc from 350 to 370, a point at
            // 5 degrees gives 5 - 350 = -345, wrapped to 15, which is within the span of 20.
            float ang = repeat(std::atan2(d.y, d.x) * kRad2Deg - startDeg, 360.0f);
            if (ang <= span) return std::fabs(d.length() - radius) - h;
            // Beyond the span the nearer end point counts, which rounds off both ends.
            return std::min(Vec2::distance(p, a), Vec2::distance(p, b)) - h;
        },
        brush);
}

void polygon(Image& img, std::span<const Vec2> pts, const Brush& brush) {
    if (pts.size() < 3) return;
    shape(
        img, boundsOf(pts), [&](Vec2 p) { return sdf::polygon(p, pts); }, brush);
}

void star(Image& img, Vec2 c, int points, float inner, float outer, const Brush& brush) {
    auto o = fb::content::starOutline(points, inner, outer);
    // The outline is built about the origin, so it is moved to c before painting.
    for (Vec2& p : o)
        p += c;
    polygon(img, o, brush);
}

void heart(Image& img, Vec2 c, float size, const Brush& brush) {
    auto o = fb::content::heartOutline(size, 96);
    for (Vec2& p : o)
        p += c;
    polygon(img, o, brush);
}

// Paints from back to front: shadow, fill, sheen, border. The shadow also covers the area under
// the panel, so it shows through a translucent fill.
void panel(Image& img, Rect r, float radius, const PanelStyle& s) {
    if (s.shadowColor.a > 0 && s.shadowBlur >= 0)
        shadow(img, {r.x + s.shadowOffset.x, r.y + s.shadowOffset.y, r.width, r.height}, radius, s.shadowBlur,
               s.shadowColor);
    roundedRect(img, r, radius, s.fill);
    if (s.sheen > 0) {
        Vec2 c = r.center(), h = r.size() * 0.5f;
        float rad = clamp(radius, 0.0f, std::min(h.x, h.y));
        // Holds the sheen inside the border, or at least one pixel in from the edge when there is
        // none.
        float inset = std::max(s.borderWidth, 1.0f);
        // Strongest at the edge with the largest y and fading to nothing at the middle, so the cut
        // at c.y leaves no visible line.
        Brush sheen =
            Brush::linear({0, r.y + r.height}, {0, c.y}, Color(1, 1, 1, s.sheen), Color(1, 1, 1, 0));
        shape(
            img, {r.x, c.y, r.width, h.y},
            [&](Vec2 p) { return std::max(sdf::box(p, c, h, rad) + inset, c.y - p.y); }, sheen);
    }
    if (s.borderWidth > 0 && s.border.a > 0) roundedRectBorder(img, r, radius, s.borderWidth, s.border);
}

// Must run once per image, as a second run would darken translucent pixels again. Rounding to
// bytes loses detail: 200 at alpha 128 becomes 100, and unpremultiply() brings back 199.
void premultiply(Image& img) {
    for (size_t i = 0; i + 3 < img.pixels.size(); i += 4) {
        float a = img.pixels[i + 3] / 255.0f;
        for (int k = 0; k < 3; ++k)
            img.pixels[i + size_t(k)] = toByte(img.pixels[i + size_t(k)] / 255.0f * a);
    }
}

void unpremultiply(Image& img) {
    for (size_t i = 0; i + 3 < img.pixels.size(); i += 4) {
        float a = img.pixels[i + 3] / 255.0f;
        // With zero alpha there is no colour to recover, and dividing would fail; the pixel stays
        // as it is.
        if (a <= 0) continue;
        for (int k = 0; k < 3; ++k)
            img.pixels[i + size_t(k)] = toByte(img.pixels[i + size_t(k)] / 255.0f / a);
    }
}

// ---------------------------------------------------------------- pictures kept between runs
namespace {

// The program's GNU build id (the linker's hash of the binary), or empty.
const std::string& buildId() {
    // Worked out on the first call and kept for the life of the program. Outside Linux it stays
    // empty, which makes keptPicture() paint every time.
    static const std::string id = [] {
        std::string found;
#if defined(__linux__)
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* out) {
                for (int i = 0; i < info->dlpi_phnum; ++i) {
                    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                    if (ph.p_type != PT_NOTE) continue;
                    const auto* p = reinterpret_cast<const uint8_t*>(info->dlpi_addr + ph.p_vaddr);
                    const uint8_t* end = p + ph.p_memsz;
                    while (p + sizeof(ElfW(Nhdr)) <= end) {
                        ElfW(Nhdr) n;
                        // Copied out instead of read in place, so the header needs no particular
                        // alignment.
                        std::memcpy(&n, p, sizeof n);
                        const uint8_t* name = p + sizeof n;
                        // Name and description are each padded to 4 bytes: a length of 5 takes up
                        // 8. Without the rounding the walk would lose its place after the first
                        // uneven note.
                        const uint8_t* desc = name + ((n.n_namesz + 3) & ~3u);
                        if (desc + n.n_descsz > end) break;
                        // The four bytes compared include the terminating zero of "GNU".
                        if (n.n_type == NT_GNU_BUILD_ID && n.n_namesz == 4 &&
                            std::memcmp(name, "GNU", 4) == 0) {
                            static_cast<std::string*>(out)->assign(reinterpret_cast<const char*>(desc),
                                                                   n.n_descsz);
                            return 1;
                        }
                        p = desc + ((n.n_descsz + 3) & ~3u);
                    }
                }
                return 1; // the first entry is the program itself
            },
            &found);
#endif
        return found;
    }();
    return id;
}

// Depends on the order of the bytes as well as their values; the multiplication wraps modulo 2^64.
// Changing either constant makes existing kept files fail the check and be painted again.
uint64_t checksum(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

// File: "FBPICT1\n", build id length (u32) and bytes, width, height (i32),
// checksum of the pixels (u64), then the RGBA pixels.
constexpr char kMagic[8] = {'F', 'B', 'P', 'I', 'C', 'T', '1', '\n'};
// Caps the pixel buffer readKept() allocates at 4096 * 4096 * 4 bytes, or 64 MiB.
constexpr int kMaxSide = 4096;

// Returns true only when the whole file matches this build and its checksum. On false `out` may
// already hold pixels, so the caller must not use it. Numbers are stored in the machine's own byte
// order.
bool readKept(const std::string& path, Image& out) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path, ec);
    if (ec) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char magic[8];
    uint32_t idLen = 0;
    int32_t w = 0, h = 0;
    uint64_t sum = 0;
    // The chain stops at the first failure, so each value is checked before the next step uses it;
    // idLen is compared with the known length before a string of that size is made.
    bool ok = std::fread(magic, 1, 8, f) == 8 && std::memcmp(magic, kMagic, 8) == 0 &&
              std::fread(&idLen, sizeof idLen, 1, f) == 1 && idLen == buildId().size();
    std::string id(ok ? idLen : 0, '\0');
    // The last condition ties the file size to the header: a 2 by 2 picture with a 20-byte id must
    // be 8 + 4 + 20 + 4 + 4 + 8 + 16 = 64 bytes.
    ok = ok && std::fread(id.data(), 1, id.size(), f) == id.size() && id == buildId() &&
         std::fread(&w, sizeof w, 1, f) == 1 && std::fread(&h, sizeof h, 1, f) == 1 && w > 0 && h > 0 &&
         w <= kMaxSide && h <= kMaxSide && std::fread(&sum, sizeof sum, 1, f) == 1 &&
         bytes == 8 + 4 + idLen + 4 + 4 + 8 + uint64_t(w) * uint64_t(h) * 4; // before making room for it
    if (ok) {
        out.width = w;
        out.height = h;
        out.pixels.resize(size_t(w) * size_t(h) * 4);
        // The end-of-file test catches a file that has grown since its size was read.
        ok = std::fread(out.pixels.data(), 1, out.pixels.size(), f) == out.pixels.size() &&
             std::fgetc(f) == EOF && checksum(out.pixels) == sum;
    }
    std::fclose(f);
    return ok;
}

// Written beside the target and renamed over it, so a reader never sees half a file.
void writeKept(const std::string& path, const Image& img) {
    // Same folder as the target, so the rename stays within one file system.
    std::string tmp = path;
    tmp += ".tmp";
#if defined(__linux__)
    tmp += '.';
    // The process id keeps two running programs from writing to the same temporary file.
    tmp += std::to_string(::getpid());
#endif
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return;
    const uint32_t idLen = uint32_t(buildId().size());
    const int32_t w = img.width, h = img.height;
    const uint64_t sum = checksum(img.pixels);
    bool ok = std::fwrite(kMagic, 1, 8, f) == 8 && std::fwrite(&idLen, sizeof idLen, 1, f) == 1 &&
              std::fwrite(buildId().data(), 1, idLen, f) == idLen && std::fwrite(&w, sizeof w, 1, f) == 1 &&
              std::fwrite(&h, sizeof h, 1, f) == 1 && std::fwrite(&sum, sizeof sum, 1, f) == 1 &&
              std::fwrite(img.pixels.data(), 1, img.pixels.size(), f) == img.pixels.size();
    // Buffered data may fail to reach the disk only at closing, so that result counts too. fclose
    // comes first in the expression so that it runs even after a failed write.
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    // Failures are silent: the temporary file is removed, and a later run paints the picture
    // again.
    if (!ok || ec) std::filesystem::remove(tmp, ec);
}

} // namespace

// Returns the stored picture if it is valid, otherwise calls `paint` and stores the result. Only
// the name and the build id identify a picture, so anything else that changes its look, such as
// size or colours chosen at run time, must be part of the name.
Image keptPicture(const std::string& folder, std::string_view name, const std::function<Image()>& paint) {
    if (folder.empty() || buildId().empty()) return paint();
    std::string file(name);
    for (char& ch : file)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_' || ch == '.')) ch = '_';
    const std::string path = (std::filesystem::path(folder) / (file + ".pict")).string();
    Image img;
    if (readKept(path, img)) return img;
    img = paint();
    // A picture whose buffer does not fit its dimensions would fail the size check on reading, so
    // it is returned without being stored.
    if (img.empty() || img.pixels.size() != size_t(img.width) * size_t(img.height) * 4) return img;
    std::error_code ec;
    // An error is not reported here; if the folder is still absent, writeKept() cannot open its
    // file and returns, and the painted image is handed back all the same.
    std::filesystem::create_directories(folder, ec);
    writeKept(path, img);
    return img;
}

} // namespace fb::paint
