/*
 * Builds each cell by starting from the whole rectangle and cutting it with the bisector towards
 * every other site near enough to matter. build() first marks the points that get no cell, then
 * has Builder make the cells, and repeats that after each relaxation step with the sites moved to
 * their centroids. The skip flags are shared by all passes and are only ever set, so a dropped
 * point stays dropped.
 */
#include "engine/facilities/voronoi.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace fb::voronoi {

namespace {

/// Keeps the part of `in` on the side of the bisector of `site` and `other`
/// nearer to `site`: points q with dot(q - mid, other - site) <= 0.
void clip(const Polygon& in, Vec2 site, Vec2 other, Polygon& out) {
    out.clear();
    const Vec2 n = other - site;
    const Vec2 mid = (site + other) * 0.5f;
    const size_t count = in.size();
    for (size_t k = 0; k < count; ++k) {
        const Vec2 a = in[k], b = in[(k + 1) % count];
        // These are signed distances from the bisector, scaled by the length of n; the scale
        // cancels in the ratio used below.
        const float da = Vec2::dot(a - mid, n), db = Vec2::dot(b - mid, n);
        if (da <= 0) out.push_back(a);
        // An edge with da = -1 and db = 3 is cut at -1 / -4 = 0.25 of its length from a. The
        // strict comparisons leave out a corner exactly on the bisector, which the line above
        // already keeps.
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
}

// Twice the signed area of the triangle o, a, b, positive when it runs counter-clockwise.
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

/// Drops corners that repeat their neighbour or lie on the straight line
/// through their neighbours (within `eps`, a length); fewer than three left
/// leave an empty polygon.
void tidy(Polygon& p, float eps) {
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t k = 0; k < p.size() && p.size() >= 3; ++k) {
            const size_t n = p.size();
            const Vec2 prev = p[(k + n - 1) % n], cur = p[k], next = p[(k + 1) % n];
            const float span = (next - prev).length();
            const bool repeat = (cur - prev).length() <= eps;
            // Twice the triangle's area divided by its base is the height of cur above the line
            // from prev to next. When prev and next coincide there is no line to measure from, and
            // cur is dropped as a spike.
            const bool straight = span > eps ? std::abs(cross(prev, cur, next)) / span <= eps : true;
            if (repeat || straight) {
                p.erase(p.begin() + std::ptrdiff_t(k));
                changed = true;
                // The next corner has moved into slot k. At k = 0 the unsigned value wraps, and
                // the loop's ++k brings it back to 0.
                --k;
            }
        }
    }
    if (p.size() < 3) p.clear();
}

bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Needs bounds, eps and one skip entry per site set before cells() is called; scratch is reused
// between cuts to save allocations.
struct Builder {
    Rect bounds;
    float eps = 0;
    std::vector<bool> skip; // duplicates and non-numbers: no cell
    Polygon scratch;

    void cells(const std::vector<Vec2>& sites, std::vector<Polygon>& out) {
        out.resize(sites.size());
        for (size_t i = 0; i < sites.size(); ++i) {
            Polygon& cell = out[i];
            cell.clear();
            if (skip[i]) continue;
            // The corners run counter-clockwise and clip() keeps their order, so the finished
            // cells do too.
            cell = {bounds.min(),
                    {bounds.x + bounds.width, bounds.y},
                    bounds.max(),
                    {bounds.x, bounds.y + bounds.height}};
            const Vec2 s = sites[i];
            float reach = 0; // farthest corner of the cell from its site
            for (Vec2 c : cell)
                reach = std::max(reach, (c - s).length());
            for (size_t j = 0; j < sites.size() && !cell.empty(); ++j) {
                if (j == i || skip[j]) continue;
                // A bisector farther than the farthest corner cannot cut the cell.
                if ((sites[j] - s).length() > 2 * reach) continue;
                clip(cell, s, sites[j], scratch);
                cell.swap(scratch);
                tidy(cell, eps);
                // The cut cell is smaller, so a fresh reach rules out more sites. With reach 5, a
                // site 12 away has its bisector at 6 and is passed over.
                reach = 0;
                for (Vec2 c : cell)
                    reach = std::max(reach, (c - s).length());
            }
        }
    }
};

} // namespace

float area(std::span<const Vec2> polygon) {
    // Shoelace sum: each edge adds twice the signed area of its triangle with the origin.
    float twice = 0;
    for (size_t k = 0, n = polygon.size(); k < n; ++k) {
        const Vec2 a = polygon[k], b = polygon[(k + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice * 0.5f;
}

Vec2 centroid(std::span<const Vec2> polygon) {
    if (polygon.empty()) return {};
    const float a = area(polygon);
    if (std::abs(a) <= 1e-12f) return polygon[0];
    // Relative to the first corner, for precision far from the origin.
    const Vec2 o = polygon[0];
    float cx = 0, cy = 0;
    for (size_t k = 0, n = polygon.size(); k < n; ++k) {
        const Vec2 p = polygon[k] - o, q = polygon[(k + 1) % n] - o;
        const float w = p.x * q.y - q.x * p.y;
        cx += (p.x + q.x) * w;
        cy += (p.y + q.y) * w;
    }
    // Dividing by the signed area cancels the sign of the weights, so either winding gives the
    // same point.
    return o + Vec2{cx, cy} / (6 * a);
}

Diagram build(std::span<const Vec2> points, const Rect& bounds, int relaxationSteps, Log* log) {
    Diagram d;
    d.sites.assign(points.begin(), points.end());
    if (points.empty()) {
        if (log) log->warn("Voronoi: no points, no cells");
        return d;
    }
    const size_t n = points.size();
    // Written as a negated test so that a width or height that is not a number also fails it.
    if (!(bounds.width > 0 && bounds.height > 0) || !finite(bounds.min()) || !finite(bounds.max())) {
        if (log)
            log->warn("Voronoi: the rectangle (", bounds.x, ", ", bounds.y, ", ", bounds.width, " x ",
                      bounds.height, ") has no area: every cell is empty");
        d.regions.assign(n, {});
        return d;
    }

    Builder b;
    b.bounds = bounds;
    const float size = std::max(bounds.width, bounds.height);
    b.eps = size * 1e-6f;
    b.skip.assign(n, false);
    // Scaled by the rectangle, so the test behaves alike for small and large bounds: a larger side
    // of 10 gives 1e-5.
    const float same = size * kSamePoint;
    int outside = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!finite(points[i])) {
            if (log) log->warn("Voronoi: point ", i, " is not a number: its cell is empty");
            b.skip[i] = true;
            continue;
        }
        // Only points that kept their cell are compared, so among repeats the first one stays.
        for (size_t j = 0; j < i; ++j)
            if (!b.skip[j] && (points[j] - points[i]).length() <= same) {
                if (log) log->warn("Voronoi: point ", i, " repeats point ", j, ": its cell is empty");
                b.skip[i] = true;
                break;
            }
        const Vec2 p = points[i];
        if (p.x < bounds.x || p.y < bounds.y || p.x > bounds.x + bounds.width ||
            p.y > bounds.y + bounds.height)
            ++outside;
    }
    if (outside && log) log->warn("Voronoi: ", outside, " point(s) outside the rectangle");

    b.cells(d.sites, d.regions);
    for (int step = 0; step < relaxationSteps; ++step) {
        // Every site moves using the cells of the previous pass; the cells are rebuilt only after
        // all have moved. A site with an empty cell has no centroid to go to and stays put.
        for (size_t i = 0; i < n; ++i)
            if (!d.regions[i].empty()) d.sites[i] = centroid(d.regions[i]);
        // Two sites may land on one spot (a cell emptied by an outside point): keep the first.
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < i && !b.skip[i]; ++j)
                if (!b.skip[j] && (d.sites[j] - d.sites[i]).length() <= same) b.skip[i] = true;
        b.cells(d.sites, d.regions);
    }
    return d;
}

} // namespace fb::voronoi
