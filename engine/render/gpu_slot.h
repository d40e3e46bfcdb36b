// GpuSlot: the renderer's handle on the GPU copy of a CPU asset (a mesh's
// buffers, a texture's storage). Assets carry one as a member.
//
//  - Owned by the renderer that filled it (`owner` names it); a renderer that
//    finds another owner's slot uploads afresh.
//  - Copies of an asset start without a GPU copy; assigning over an asset
//    drops its GPU copy, so the next draw uploads the new contents.
//  - Destroying the asset tells the owning renderer, which frees the GPU
//    objects at its next frame (any thread-free point; no GL call here).
#pragma once

#include <cstdint>

namespace fb {

enum class GpuKind { Mesh, Texture };

struct GpuSlot {
    uint32_t handle = 0;  // renderer-defined (GL name or table index); 0 = none
    uint32_t owner = 0;   // id of the renderer that filled it
    uint64_t version = 0; // asset version that was uploaded

    /// Set by the GL renderer: queues the GPU objects of a dying slot for deletion.
    static inline void (*releaseHook)(GpuKind kind, uint32_t owner, uint32_t handle) = nullptr;

    GpuSlot() = default;
    explicit GpuSlot(GpuKind k) : kind(k) {}
    GpuSlot(const GpuSlot& o) : kind(o.kind) {}
    GpuSlot& operator=(const GpuSlot&) {
        release();
        return *this;
    }
    ~GpuSlot() { release(); }

    void release() {
        if (handle && releaseHook) releaseHook(kind, owner, handle);
        handle = 0;
        owner = 0;
        version = 0;
    }
    GpuKind kind = GpuKind::Mesh;
};

} // namespace fb
