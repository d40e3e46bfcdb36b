// The per-layer collision switches of a physics world: a symmetric 32 x 32
// table in which every pair of layers collides until switched off. The 3D and
// 2D worlds each keep one (it persists across scene loads with its world).
#pragma once

#include <cstdint>

namespace fb {

class LayerMatrix {
  public:
    LayerMatrix() { reset(); }

    /// Switches collisions between layers `a` and `b` (both ways). False, and
    /// nothing changes, when either is outside 0..31.
    bool set(int a, int b, bool collide) {
        if (!valid(a) || !valid(b)) return false;
        if (collide) {
            m_rows[a] |= 1u << b;
            m_rows[b] |= 1u << a;
        } else {
            m_rows[a] &= ~(1u << b);
            m_rows[b] &= ~(1u << a);
        }
        return true;
    }
    /// True when the pair was switched off (false for layers outside 0..31).
    bool ignored(int a, int b) const { return valid(a) && valid(b) && !collides(a, b); }
    /// The pair-filter test; `a` and `b` are object layers (0..31 by construction).
    bool collides(int a, int b) const { return (m_rows[a] >> b) & 1u; }
    /// Every pair collides again.
    void reset() {
        for (auto& row : m_rows)
            row = ~0u;
    }

  private:
    static bool valid(int layer) { return layer >= 0 && layer < 32; }
    uint32_t m_rows[32];
};

} // namespace fb
