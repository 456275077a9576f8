// The matrix of one key of an animated part: the key's offset, then the part's
// scale, rotations about x, y and z and position.
#include "scene/animation_evaluators/animation_managers.h"

namespace velra::game::animation_evaluators {
namespace {

// The instance matrix of key k of part p of a group: T(key offset) x S x Rx x
// Ry x Rz x T(position), the part's transform giving S, the angles and the
// position. The fourth components of all four vectors are never used.
engine::Mat4 key_matrix(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t part, uint32_t key,
                        uint32_t scratch) {
  const auto& g = guest::at<AnimationGroup>(base, group);
  const auto& transform = guest::at<GroupTransform>(base, g.transforms + 48 * part);
  const auto& track = guest::at<GroupTrack>(base, guest::load_u32(base, g.tracks + 4 * part));
  const uint32_t offset = track.key_offsets + 16 * key;
  const engine::Mat4 start =
      translation(guest::load_f32(base, offset), guest::load_f32(base, offset + 4),
                  guest::load_f32(base, offset + 8));
  return apply_transform(ctx, base, scratch, start, transform);
}

}  // namespace
}  // namespace velra::game::animation_evaluators

using namespace velra::game::animation_evaluators;

// Matrix of one instance of an animated part. r3 = 64-byte result, r4 =
// AnimationGroup, r5 = part index, r6 = key index (both kept in range by the
// callers); returns r3. The rotations come from the curve core's builders,
// written into a temporary of this frame.
PPC_FUNC_IMPL(__imp__sub_825AD988) {
  const uint32_t result = guest::r32(ctx.r3);
  const uint32_t group = guest::r32(ctx.r4), part = guest::r32(ctx.r5), key = guest::r32(ctx.r6);
  {
    guest::Frame frame(ctx, base, 0xA0);
    const engine::Mat4 m = key_matrix(ctx, base, group, part, key, frame.local(0x50));
    engine::store_mat4(base, result, m);
  }
  ctx.r3 = result;
}
