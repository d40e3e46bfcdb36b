// Compute shaders and GPU buffers (OpenGL ES 3.1 and up).
//
//   auto& r = fb::Renderer::of(engine);
//   if (!r.requireCompute(*this)) return;          // logs "unsupported", switches this off
//   auto buf = r.createBuffer(1024, sizeof(float)); // 1024 floats
//   auto cs = r.createComputeShader(R"(#version 310 es
//       layout(local_size_x = 64) in;
//       layout(std430, binding = 0) buffer Data { float v[]; };
//       uniform float u_scale;
//       void main() { v[gl_GlobalInvocationID.x] *= u_scale; })");
//   cs->setBuffer(0, *buf);
//   cs->setFloat("u_scale", 2.0f);
//   cs->dispatch(1024 / 64);
//   buf->getData(out.data(), out.size() * sizeof(float));
//
// Contracts
//  - Created by the renderer; null (and `computeSupported()` false) where the
//    context has no compute (the null renderer, OpenGL ES 3.0).
//  - A shader that fails to compile is not valid(): `error()` holds the
//    compiler's log, which is also logged once; dispatch then does nothing.
//  - dispatch() ends with a full memory barrier, so buffers, images and
//    textures written by it are ready for reads and draws that follow.
//  - Images: `setImage(unit, texture, access)` binds a texture (a
//    RenderTexture's format or RGBA8) to `layout(binding = unit)` image units.
#pragma once

#include "engine/math/math.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace fb {

class Texture;

class GpuBuffer {
  public:
    virtual ~GpuBuffer() = default;
    size_t count() const { return m_count; }
    size_t stride() const { return m_stride; }
    size_t sizeBytes() const { return m_count * m_stride; }
    /// Copies `bytes` from `data` to the buffer at `offset` (clamped to its size).
    virtual void setData(const void* data, size_t bytes, size_t offset = 0) = 0;
    /// Reads back; false when the range is outside the buffer or the read failed.
    virtual bool getData(void* out, size_t bytes, size_t offset = 0) const = 0;
    /// GL buffer name, for binding as vertex data.
    virtual uint32_t handle() const = 0;

  protected:
    size_t m_count = 0, m_stride = 0;
};

enum class ImageAccess { Read, Write, ReadWrite };

class ComputeShader {
  public:
    virtual ~ComputeShader() = default;
    virtual bool valid() const = 0;
    const std::string& error() const { return m_error; }

    virtual void setBuffer(int binding, GpuBuffer& buffer) = 0;
    virtual void setImage(int unit, Texture& texture, ImageAccess access) = 0;
    /// A sampler uniform by name (read with texture()).
    virtual void setTexture(std::string_view name, Texture& texture) = 0;
    virtual void setFloat(std::string_view name, float v) = 0;
    virtual void setInt(std::string_view name, int v) = 0;
    virtual void setVector(std::string_view name, Vec4 v) = 0;
    /// A mat4 uniform (column-major, as Mat4 holds it).
    virtual void setMatrix(std::string_view name, const Mat4& m) = 0;
    /// Runs groupsX * groupsY * groupsZ work groups.
    virtual bool dispatch(int groupsX, int groupsY = 1, int groupsZ = 1) = 0;

  protected:
    std::string m_error;
};

} // namespace fb
