// Collider pass of a dynamic chain: the colliders of the chain's list push
// its simulated points out of their shapes, segment by segment, each in its
// bone's frame. The chain's offsets become absolute positions for the pass
// and offsets again at its end.
#include "render/model_slots/model_slots.h"
#include "render/models/chain_frames.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using engine::Mat4;
using guest::r32;

namespace {

constexpr uint32_t kColliderRoutines = 0x82C3A964;  // one routine per collider type
constexpr uint32_t kSharedMatrices = 0x83AB8320;    // indices 128 and up
constexpr uint8_t kColliderListEnd = 0xFF;
constexpr uint32_t kColliderEntrySize = 28;
constexpr uint8_t kFirstLocalMatrix = 128;

// Frame of the pass: the points in the collider's frame, the matrix
// argument area of the inverse and its determinant and result.
constexpr uint32_t kFrameSize = 0x300;
constexpr uint32_t kPoints = 0x60;  // 30 vectors
constexpr uint32_t kInverse = kPoints + 16 * kChainPointRoom;
constexpr uint32_t kDeterminant = kInverse + 64;
static_assert(kDeterminant + 16 <= kFrameSize);

Mat4 identity() {
  Mat4 m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

}  // namespace

// r3 = DynamicChain, r4 = anchors A[0..n), r5 = offsets B[0..n), r6 = link
// vectors C[0..n) or 0. For each collider entry of the chain's list (until
// a type byte 0xFF) every point is taken into the bone's frame (second
// matrix set), every segment of the chain is handed to the collider's
// routine with its direction, and the points come back through the first
// set. A ring's segments are (n-1, 0), (0, 1), ...; a strand's (0, 1), ...,
// (n-2, n-1). Only B changes; a chain without a collider list, or with more
// points than the pass holds, is left alone.
PPC_FUNC_IMPL(__imp__sub_8247F4B0) {
  // The arrays are read and written as whole vectors (low four address bits
  // ignored).
  const uint32_t chain_at = r32(ctx.r3), anchors = r32(ctx.r4) & ~15u;
  const uint32_t offsets = r32(ctx.r5) & ~15u, links = r32(ctx.r6) & ~15u;
  const auto& chain = guest::at<DynamicChain>(base, chain_at);
  const uint32_t list = chain.colliders;
  const uint32_t n = chain.point_count;
  if (list == 0 || n > kChainPointRoom) return;
  const uint32_t slot = chain.owner;

  Vec4 positions[kChainPointRoom], directions[kChainPointRoom];
  for (uint32_t i = 0; i < n; ++i) {
    positions[i] = add(load_vec4(base, anchors + 16 * i), load_vec4(base, offsets + 16 * i));
    directions[i] = splat(0.0f);
  }
  if (links != 0) {
    const Mat4 into =
        engine::load_mat4(base, inverse_bone_matrix_address(base, slot, chain.matrix_index));
    for (uint32_t i = 0; i < n; ++i)
      directions[i] = direction_through_rows(into, load_vec4(base, links + 16 * i));
  }
  const bool ring = chain.topology == 0;
  const uint32_t segments = ring ? n : (n == 0 ? 0 : n - 1);

  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t points = frame.local(kPoints);
  for (uint32_t entry = list; guest::load_u8(base, entry + 1) != kColliderListEnd;
       entry += kColliderEntrySize) {
    const uint8_t bone = guest::load_u8(base, entry);
    const uint8_t type = guest::load_u8(base, entry + 1);
    const Mat4 into = engine::load_mat4(base, inverse_bone_matrix_address(base, slot, bone));
    for (uint32_t i = 0; i < n; ++i)
      store_vec4(base, points + 16 * i, point_through_rows(into, positions[i]));
    Mat4 turn = identity();
    if (bone >= kFirstLocalMatrix) {
      const Mat4 shared =
          engine::load_mat4(base, kSharedMatrices + 64 * (bone - kFirstLocalMatrix));
      engine::pass_matrix(ctx, base, shared, 2);
      ctx.r3 = frame.local(kInverse);
      ctx.r4 = frame.local(kDeterminant);
      sub_8241E808(ctx, base);
      turn = engine::load_mat4(base, frame.local(kInverse));
    }
    for (uint32_t s = 0; s < segments; ++s) {
      const uint32_t first = ring ? (s == 0 ? n - 1 : s - 1) : s;
      const uint32_t second = ring ? s : s + 1;
      engine::set_vreg(ctx, 1,
                       direction_through_rows(turn, add(directions[first], directions[second])));
      ctx.r3 = points + 16 * first;
      ctx.r4 = points + 16 * second;
      ctx.r5 = entry + 4;
      guest::call_table_slot(ctx, base, kColliderRoutines, type);
    }
    const Mat4 back = engine::load_mat4(base, bone_matrix_address(base, slot, bone));
    for (uint32_t i = 0; i < n; ++i)
      positions[i] = point_through_rows(back, load_vec4(base, points + 16 * i));
  }
  for (uint32_t i = 0; i < n; ++i)
    store_vec4(base, offsets + 16 * i, sub(positions[i], load_vec4(base, anchors + 16 * i)));
}
