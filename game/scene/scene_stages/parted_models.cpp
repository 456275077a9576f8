// Parted model posing below the root: the part routine that poses one part
// and its subtree, the transform blend that cross-fades a part's world matrix
// during a clip transition, and the child walk shared with the root pose.
#include "scene/scene_stages/parted_models.h"

#include <cmath>

#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::parted_models;
using engine::Mat4;

namespace {

// The part routine's frame: outgoing arguments up to +0x9F, then its own words.
constexpr uint32_t kPartFrame = 688;
constexpr uint32_t kScratch = 0xA0;      // rotation builders' output
constexpr uint32_t kBlendArea = 0xE0;    // result area of the transform blend
constexpr uint32_t kResultWord = 0x120;  // entry found by the part-table search

// Stack argument slots of the part routine (low words at r1 + 0x64, 0x6C, 0x74).
constexpr uint32_t kBaseIdArg = 10;
constexpr uint32_t kTableArg = 11;
constexpr uint32_t kBufferArg = 12;

// The blend's frame and its identity-started rotation area.
constexpr uint32_t kBlendFrame = 304;
constexpr uint32_t kSine = 0x50, kCosine = 0x54;
constexpr uint32_t kRotation = 0x60;

void call_part(PPCContext& ctx, uint8_t* base, uint32_t model, int32_t part, const Mat4& start,
               uint32_t base_id, uint32_t table, uint32_t out) {
  ctx.r3 = model;
  ctx.r4 = guest::sign_extend(part);
  engine::pass_matrix(ctx, base, start, 2);
  const uint32_t sp = r32(ctx.r1);
  guest::set_stack_arg(base, sp, kBaseIdArg, base_id);
  guest::set_stack_arg(base, sp, kTableArg, table);
  guest::set_stack_arg(base, sp, kBufferArg, out);
  sub_825C52F8(ctx, base);
}

Mat4 transposed_rotation(const Mat4& m) {
  Mat4 t = m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t.m[i][j] = m.m[j][i];
  return t;
}

}  // namespace

namespace velra::game::parted_models {

Mat4 blend_transforms(PPCContext& ctx, uint8_t* base, uint32_t result, const Mat4& from,
                      const Mat4& to, float w) {
  const uint32_t sp = r32(ctx.r1);
  ctx.r3 = sp + result;
  engine::pass_matrix(ctx, base, from, 1);
  engine::store_mat4(base, sp + 0x60, to);
  ctx.f1 = w;
  sub_825C74F0(ctx, base);
  return engine::load_mat4(base, r32(ctx.r3));
}

uint32_t find_part_entry(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t table, uint32_t id,
                         uint32_t result_word) {
  guest::store_u32(base, result_word, 0);
  guest::store_u32(base, kResultWords + 4 * slot, result_word);
  const uint32_t callback = guest::load_u32(base, kResultCallbacks + 4 * slot);
  const auto& t = guest::at<ModelPartTable>(base, table);
  const int32_t count = static_cast<int32_t>(t.entry_count);
  for (int32_t j = 0; j < count; ++j) {
    const uint32_t entry = guest::load_u32(base, t.entries + 4 * static_cast<uint32_t>(j));
    if (guest::at<ModelPartEntry>(base, entry).id != id) continue;
    ctx.r3 = entry;
    ctx.r4 = static_cast<uint32_t>(j);
    guest::call_indirect(ctx, base, callback);
  }
  return guest::load_u32(base, result_word);
}

void pose_children(PPCContext& ctx, uint8_t* base, uint32_t model, int32_t part, const Mat4& world,
                   uint32_t base_id, uint32_t table, uint32_t out, uint32_t result_word) {
  const auto& m = guest::at<PartedModel>(base, model);
  const auto& h = guest::at<PartedModelHeader>(base, m.header);
  const uint32_t k = static_cast<uint32_t>(part);
  if (h.child_counts != 0) {
    const int32_t n = static_cast<int32_t>(guest::load_u32(base, h.child_counts + 4 * k));
    const uint32_t lists = h.child_lists, locals = h.local_matrices;
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t list = guest::load_u32(base, lists + 4 * k);
      const int32_t c =
          static_cast<int32_t>(guest::load_u32(base, list + 4 * static_cast<uint32_t>(i)));
      const Mat4 local = engine::load_mat4(base, locals + 64 * static_cast<uint32_t>(c));
      call_part(ctx, base, model, c, engine::multiply(local, world), base_id, table, out);
    }
    return;
  }
  const uint32_t id = guest::load_u32(base, guest::load_u32(base, m.pass1_parts + 4 * k) + 20);
  const uint32_t found = find_part_entry(ctx, base, m.result_slot, table, id, result_word);
  if (found == 0) return;
  const int32_t kc = guest::at<ModelPartEntry>(base, found).child_count;
  for (int32_t i = 0; i < kc; ++i) {
    const uint32_t entry_word = guest::load_u32(base, result_word);
    const int16_t index =
        static_cast<int16_t>(guest::load_u16(base, entry_word + 70 + 2 * static_cast<uint32_t>(i)));
    const auto& t = guest::at<ModelPartTable>(base, table);
    if (index == -1 || static_cast<uint32_t>(int32_t{index}) >= t.entry_count) continue;
    const uint32_t entry = guest::load_u32(base, t.entries + 4 * static_cast<uint32_t>(index));
    const int32_t child = static_cast<int32_t>(guest::at<ModelPartEntry>(base, entry).id - base_id);
    if (child < 0 || child >= h.part_count) continue;
    const Mat4 start = engine::multiply(engine::load_mat4(base, entry), world);
    call_part(ctx, base, model, child, start, base_id, table, out);
  }
}

}  // namespace velra::game::parted_models

// Poses part r4 of parted model r3 and, depth first, every part below it:
// its Euler angles of the current pose (the extra yaw added to the Y angle of
// the motion state's chosen part) turn it, then the start matrix that comes
// by value in r5 to r10 and r1+0x50 (its local matrix times the parent's
// world matrix) carries it; during a clip transition the result is blended
// toward the same part in the target timeline's pose. The world matrix goes
// to part r4 of the pass-1 buffer (stack word at r1+0x74); the base id and
// the part table come at r1+0x64 and r1+0x6C.
PPC_FUNC_IMPL(__imp__sub_825C52F8) {
  const uint32_t model = r32(ctx.r3);
  const int32_t part = static_cast<int32_t>(r32(ctx.r4));
  engine::spill_matrix_argument(ctx, base, 2);
  const Mat4 start = engine::matrix_argument(ctx, base, 2);
  const uint32_t base_id = guest::stack_arg<uint32_t>(ctx, base, kBaseIdArg);
  const uint32_t table = guest::stack_arg<uint32_t>(ctx, base, kTableArg);
  const uint32_t out = guest::stack_arg<uint32_t>(ctx, base, kBufferArg);

  guest::Frame frame(ctx, base, kPartFrame);
  const auto& m = guest::at<PartedModel>(base, model);
  const auto& motion = guest::at<PartMotionState>(base, m.motion);
  const float extra = motion.extra_yaw_part == part ? static_cast<float>(motion.extra_yaw)
                                                    : guest::load_f32(base, kK0);
  const auto part_matrix = [&](uint32_t pose) {
    const uint32_t angles = pose + kPoseAngles + kPoseStride * static_cast<uint32_t>(part);
    return euler_then(ctx, base, frame.local(kScratch), guest::load_f32(base, angles),
                      guest::load_f32(base, angles + 4) + extra, guest::load_f32(base, angles + 8),
                      start);
  };
  Mat4 world = part_matrix(motion.pose);
  if (motion.transition_remaining != 0) {
    const Mat4 target = part_matrix(transition_pose(motion));
    world = blend_transforms(ctx, base, kBlendArea, world, target, transition_weight(base, motion));
  }
  engine::store_mat4(base, out + 64 * static_cast<uint32_t>(part), world);
  pose_children(ctx, base, model, part, world, base_id, table, out, frame.local(kResultWord));
}

// Blends transform A (by value in r4 to r10 and r1+0x58) toward transform B
// (by value at r1+0x60) by f1 into the 64 bytes at r3, which is returned: the
// rotation turns about the one axis that carries A's orientation into B's,
// by f1 times the angle between them; the translation row moves linearly.
// Equal orientations keep A's; opposite ones leave no axis, and A's rotation
// rows are then scaled by the cosine of the blended angle.
PPC_FUNC_IMPL(__imp__sub_825C74F0) {
  const uint32_t result = r32(ctx.r3);
  const Mat4 a = engine::matrix_argument(ctx, base, 1);
  const Mat4 b = engine::load_mat4(base, r32(ctx.r1) + 0x60);
  const float w = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, kBlendFrame);
  const float k0 = guest::load_f32(base, kK0), k1 = guest::load_f32(base, kK1);

  // The turn G with G rot(A) = rot(B): rot(B) times rot(A) transposed.
  const Mat4 a_t = transposed_rotation(a);
  engine::store_mat4(base, result, a_t);
  Mat4 rot_b{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rot_b.m[i][j] = b.m[i][j];
  rot_b.m[3][3] = 1.0f;
  const Mat4 rel = engine::multiply(rot_b, a_t);
  engine::store_mat4(base, result, rel);

  // Its axis (unit, or zero) and angle.
  const engine::Vec4 axis{guest::flush_denormal(rel.m[1][2] - rel.m[2][1]),
                          guest::flush_denormal(rel.m[2][0] - rel.m[0][2]),
                          guest::flush_denormal(rel.m[0][1] - rel.m[1][0]), 0.0f};
  const float s2 = engine::dot4(axis, axis);
  float length = 0.0f;
  engine::Vec4 u{0.0f, 0.0f, 0.0f, 0.0f};
  if (s2 != 0.0f) {
    const float y = guest::flush_denormal(1.0f / std::sqrt(s2));
    const float half = guest::flush_denormal(0.5f * s2);
    const float t = guest::flush_denormal(guest::fma(half, guest::flush_denormal(y * y), -0.5f));
    const float y1 = guest::flush_denormal(guest::fma(-y, t, y));
    length = guest::flush_denormal(s2 * y1);
    for (int l = 0; l < 3; ++l) u[l] = guest::flush_denormal(axis[l] * y1);
  }
  const float k4 = guest::load_f32(base, kK4);
  const float sn = k4 * length;
  const float cs = k4 * (((rel.m[2][2] + rel.m[1][1]) + rel.m[0][0]) - k1);
  ctx.f1 = sn;
  ctx.f2 = cs;
  sub_829ECD18(ctx, base);
  const float phi = static_cast<float>(ctx.f1) * w;

  ctx.f1 = phi;
  ctx.r4 = frame.local(kSine);
  ctx.r5 = frame.local(kCosine);
  sub_8262C240(ctx, base);
  const float s = guest::load_f32(base, frame.local(kSine));
  const float c = guest::load_f32(base, frame.local(kCosine));
  const float t = k1 - c;
  const float x = u[0], y = u[1], z = u[2];
  const float tx = t * x, ty = t * y, tz = t * z;
  const float sx = s * x, sy = s * y, sz = s * z;
  Mat4 r{};
  r.m[0][0] = guest::fma(tx, x, c);
  r.m[0][1] = guest::fma(tx, y, sz);
  r.m[0][2] = guest::fma(tx, z, -sy);
  r.m[1][0] = guest::fma(ty, x, -sz);
  r.m[1][1] = guest::fma(ty, y, c);
  r.m[1][2] = guest::fma(ty, z, sx);
  r.m[2][0] = guest::fma(tz, x, sy);
  r.m[2][1] = guest::fma(tz, y, -sx);
  r.m[2][2] = guest::fma(tz, z, c);
  r.m[0][3] = r.m[1][3] = r.m[2][3] = k0;
  r.m[3][3] = 1.0f;
  engine::store_mat4(base, frame.local(kRotation), r);

  Mat4 out = engine::multiply(r, a);
  for (int l = 0; l < 4; ++l)
    out.m[3][l] = guest::fma(guest::flush_denormal(b.m[3][l] - a.m[3][l]), w, a.m[3][l]);
  engine::store_mat4(base, result, out);
  ctx.r3 = result;
}
