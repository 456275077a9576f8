// Chain node collision: the end point of a chain node is kept out of the
// character's body shapes. The shapes come in groups of one bone each; a
// group moves the point into its bone's space once, lets every shape of the
// group push it there, and takes it back to world space when a shape moved
// it (the last group always). The node's offset is then rewritten.
#include "render/model_slots/model_slots.h"
#include "render/model_slots/part_frames.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using engine::Mat4;
using guest::r32;

namespace {

// The tail block travels by value from r7 (argument slot 4); the parts read
// here lie past its first 32 bytes, at their homes in the caller's area.
constexpr uint32_t kTailSlot = 4;
constexpr uint32_t kBlockDerived = 4096, kBlockInverseDerived = 4736;
constexpr uint32_t kBlockBones = 5984, kBlockInverseBones = 5988;
constexpr uint8_t kNoBone = 0xFF;

}  // namespace

// Chain node collision: r3 = CollisionShape list (0: none), r5 = pivot P,
// r6 = offset Q (rewritten as the pushed end point minus P), the slot's tail
// block by value from r7, f1 = the segment length (left for the handlers).
PPC_FUNC_IMPL(__imp__sub_82478C28) {
  const uint32_t list = r32(ctx.r3), pivot_at = r32(ctx.r5), offset_at = r32(ctx.r6);
  if (list == 0 || guest::load_u8(base, list + 1) == kShapeListEnd) return;
  const uint32_t block = guest::stack_arg_address(r32(ctx.r1), kTailSlot);
  const uint32_t bones = guest::load_u32(base, block + kBlockBones);
  const uint32_t inverse_bones = guest::load_u32(base, block + kBlockInverseBones);
  // A bone past the derived ones names no space: the point stays as it is.
  auto matrix = [&](uint8_t bone, bool inverse) {
    if (bone >= 128 + kDerived) {
      Mat4 identity{};
      for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
      return identity;
    }
    if (bone < 128) return engine::load_mat4(base, (inverse ? inverse_bones : bones) + 64 * bone);
    return engine::load_mat4(
        base, block + (inverse ? kBlockInverseDerived : kBlockDerived) + 64 * (bone - 128));
  };
  const float length = static_cast<float>(ctx.f1);
  const Vec4 pivot = load_vec4(base, pivot_at);
  Vec4 p = add(pivot, load_vec4(base, offset_at));

  guest::Frame frame(ctx, base, 0x80);
  const uint32_t q = frame.local(0x50);
  store_vec4(base, q, p);
  uint8_t current = kNoBone;
  bool hit = false, changed = false;
  for (uint32_t record = list;; record += sizeof(CollisionShape)) {
    const uint8_t bone = guest::load_u8(base, record);
    if (bone != current) {
      store_vec4(base, q, through_matrix(matrix(bone, true), p[0], p[1], p[2]));
      hit = false;
      current = bone;
    }
    ctx.r3 = q;
    ctx.r4 = record + 4;
    ctx.f1 = length;
    guest::call_table_slot(ctx, base, kShapeHandlers, guest::load_u8(base, record + 1));
    hit = hit || r32(ctx.r3) != 0;
    const uint32_t next = record + sizeof(CollisionShape);
    const bool last = guest::load_u8(base, next + 1) == kShapeListEnd;
    if (last || (guest::load_u8(base, next) != current && hit)) {
      const Vec4 moved = load_vec4(base, q);
      p = through_matrix(matrix(current, false), moved[0], moved[1], moved[2]);
      changed = true;
    }
    if (last) break;
  }
  if (!changed) return;
  const Vec4 offset = sub(p, pivot);
  for (uint32_t l = 0; l < 3; ++l) guest::store_f32(base, offset_at + 4 * l, offset[l]);
}
