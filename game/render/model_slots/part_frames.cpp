// Part frame matrix: every frame a part takes the world matrix of its bone
// (or the tilt-only frame of bone 8 or 14) as its frame, then either carries
// its chain rigidly from last frame's frame into this one, steps the chain,
// or leaves it, and keeps the frame for the next frame's carry.
#include "render/model_slots/model_slots.h"
#include "render/model_slots/part_frames.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using engine::Mat4;
using guest::r32;

namespace {

constexpr uint32_t kK14 = 0x8228B9B0;  // reference axis length of bone 14
constexpr uint32_t kDerivedMatrices = 53392;

// A direction through the first three rows: ((z*r2) + y*r1) + x*r0.
Vec4 through_rows(const Mat4& m, const Vec4& d) {
  Vec4 v = scale(engine::row(m, 2), d[2]);
  v = madd(engine::row(m, 1), d[1], v);
  return madd(engine::row(m, 0), d[0], v);
}

}  // namespace

namespace velra::game::model_slots {

Mat4 tilt_only_frame(PPCContext& ctx, uint8_t* base, uint32_t bone_table, uint32_t bone) {
  const Mat4 root = engine::load_mat4(base, bone_table);
  const Mat4 c = engine::multiply(engine::load_mat4(base, bone_table + 64 * bone),
                                  engine::scene_inverse(ctx, base, root));
  const float k0 = image_float(base, kK0);
  const Vec4 u{image_float(base, bone == 8 ? kK1 : kK14), k0, k0, k0};
  const Vec4 turned = through_rows(c, u);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t rotation = frame.local(0x40);
  ctx.r3 = rotation;
  engine::set_vreg(ctx, 1, u);
  engine::set_vreg(ctx, 2, turned);
  sub_82742C08(ctx, base);
  Mat4 translation{};
  for (int i = 0; i < 3; ++i) translation.m[i][i] = 1.0f;
  translation.m[3][0] = c.m[3][0];
  translation.m[3][1] = c.m[3][1];
  translation.m[3][2] = c.m[3][2];
  translation.m[3][3] = 1.0f;
  return engine::multiply(engine::multiply(engine::load_mat4(base, rotation), translation), root);
}

}  // namespace velra::game::model_slots

// Part frame update: r3 = the ModelPart, r4 = its index in the slot, r5 = the
// character index (the field selector of the step), r6 = the hold flag
// (nonzero: no step). The frame B is the bone's world matrix (a derived
// matrix for bones 128 and up), or the tilt-only frame for bones 8 and 14
// when flag bit 30 asks for it. With the slot's carry bit (display word bit
// 0) the chain's pivots move rigidly from last frame's frame into B; else,
// without the hold flag, the chain takes one step. B is kept at part +256.
PPC_FUNC_IMPL(__imp__sub_82477470) {
  const uint32_t part_address = r32(ctx.r3), index = r32(ctx.r4), character = r32(ctx.r5);
  const uint32_t hold = r32(ctx.r6);
  ModelPart& part = guest::at<ModelPart>(base, part_address);
  const uint32_t owner = part.owner;
  const uint32_t bone = part.bone;
  const uint32_t table = slot_at(base, owner).bone_matrices;
  Mat4 frame = engine::load_mat4(
      base, bone < 128 ? table + 64 * bone : owner + kDerivedMatrices + 64 * (bone - 128));
  if ((part.flags & kPartTiltOnly) != 0 && (bone == 8 || bone == 14))
    frame = tilt_only_frame(ctx, base, table, bone);

  if ((slot_at(base, owner).display & 1) != 0) {
    const Mat4 previous =
        engine::scene_inverse(ctx, base, engine::load_mat4(base, part_address + 256));
    const uint32_t nodes = part.nodes;
    for (uint32_t k = 0; k < part.node_count; ++k) {
      const uint32_t pivot = nodes + 64 * k;
      const Vec4 p = load_vec4(base, pivot);
      const Vec4 local = through_matrix(previous, p[0], p[1], p[2]);
      store_vec4(base, pivot, through_matrix(frame, local[0], local[1], local[2]));
    }
  } else if (hold == 0) {
    chain_simulation_step(ctx, base, part_address, index, character, frame);
  }
  engine::store_mat4(base, part_address + 256, frame);
}
