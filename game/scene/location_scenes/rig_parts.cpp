// The part routines' common body: refresh the part's channel, build its matrix
// from its rotations, its offset and the parent matrix, pose its children under
// it and hand it back.
#include "scene/location_scenes/rig_pose.h"

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

using engine::Mat4;
using guest::r32;

Mat4 rig_identity() { return rig_translation(0.0f, 0.0f, 0.0f); }

Mat4 rig_translation(float x, float y, float z) {
  return Mat4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

Mat4 rig_rotation(PPCContext& ctx, uint8_t* base, RigAxis axis, uint32_t scratch, float angle) {
  ctx.r3 = scratch;
  ctx.f1 = angle;
  switch (axis) {
    case RigAxis::X: guest::call_indirect(ctx, base, kRotateX); break;
    case RigAxis::Y: guest::call_indirect(ctx, base, kRotateY); break;
    case RigAxis::Z: guest::call_indirect(ctx, base, kRotateZ); break;
  }
  return engine::load_mat4(base, scratch);
}

void pose_rig_part(PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t buffer,
                   uint32_t record, const Mat4& parent) {
  engine::pass_matrix(ctx, base, parent, 2);
  ctx.r3 = buffer;
  ctx.r4 = record;
  guest::call_indirect(ctx, base, routine);
}

// Each step's product is stored over the part matrix before the next reads
// it. The offset vector is taken as a vector load takes it: its address
// rounded down to 16 bytes. A preset part reads its angles and offset at the
// byte offset that the first character's preset byte selects.
void rig_part(PPCContext& ctx, uint8_t* base, const RigPartRow& row) {
  const uint32_t out = r32(ctx.r3), part = r32(ctx.r4);
  const Mat4 parent = engine::matrix_argument(ctx, base, 2);
  engine::spill_matrix_argument(ctx, base, 2);
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t scratch = frame.local(0x60), buffer = frame.local(0xA0);
  const uint32_t matrix = part + row.matrix;

  if (row.channel != kNoField) {
    ctx.r3 = part + row.channel;
    guest::call_indirect(ctx, base, kRefreshScalar);
  }
  const uint32_t shift =
      row.preset ? guest::load_u8(base, kPresetOffsets + guest::load_u8(base, kPresetSelector)) : 0;

  bool started = false;
  const auto step = [&](const Mat4& factor) {
    const Mat4 m = started ? engine::multiply(engine::load_mat4(base, matrix), factor) : factor;
    engine::store_mat4(base, matrix, m);
    started = true;
  };
  for (uint32_t i = 0; i < row.turn_count; ++i) {
    const RigTurn& turn = row.turns[i];
    step(rig_rotation(ctx, base, turn.axis, scratch,
                      guest::load_f32(base, part + turn.angle + shift)));
  }
  if (row.offset != kNoField) {
    const engine::Vec4 v = engine::load_vec4(base, (part + row.offset + shift) & ~15u);
    step(rig_translation(v[0], v[1], v[2]));
  }
  if (row.slide != kNoField) {
    const float zero = guest::load_f32(base, kZeroFloat);
    Mat4 t = rig_identity();
    t.m[3][0] = t.m[3][2] = zero;
    t.m[3][1] = guest::load_f32(base, part + row.slide);
    t.m[3][3] = guest::load_f32(base, kOneFloat);
    step(t);
  }
  step(parent);

  for (uint32_t i = 0; i < row.child_count; ++i) {
    pose_rig_part(ctx, base, row.children[i].routine, buffer, part + row.children[i].record,
                  engine::load_mat4(base, matrix));
  }
  guest::copy_guest(base, out, matrix, 64);
  ctx.r3 = out;
}

}  // namespace velra::game::location_scenes
