// Small pieces the vertex kernels of the deformation jobs share: the
// SimVertex of a group entry and the inverse of a frame through the scene's
// matrix services.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace velra::game::soft_body_kernels {

// VertexDef word holding its SimVertex address; the SimVertex lock mask.
constexpr uint32_t kDefSimVertex = 44;
constexpr uint32_t kLockMask = 64;

// The SimVertex of entry i of a group array of VertexDef addresses.
inline uint32_t group_vertex(const uint8_t* base, uint32_t group, uint32_t i) {
  return guest::load_u32(base, guest::load_u32(base, group + 4 * i) + kDefSimVertex);
}

// The inverse of m by sub_8241E808 alone (its determinant goes to a scratch
// slot of the call's frame and is not used; no check of it).
inline engine::Mat4 frame_inverse(PPCContext& ctx, uint8_t* base, const engine::Mat4& m) {
  constexpr uint32_t kFrameBytes = 0x100, kResult = 0x80, kDeterminant = 0x70;
  guest::Frame frame(ctx, base, kFrameBytes);
  engine::pass_matrix(ctx, base, m, 2);
  ctx.r3 = frame.local(kResult);
  ctx.r4 = frame.local(kDeterminant);
  sub_8241E808(ctx, base);
  return engine::load_mat4(base, frame.local(kResult));
}

}  // namespace velra::game::soft_body_kernels
