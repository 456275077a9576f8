// Rope chain draws. A rope drawn as a patched mesh gets a joint frame at
// each of its n + 1 joints along its links; the offset points of each joint
// are placed in its frame and written into the mesh's vertex data (worker
// road), and a mesh of its own is drawn at the first end (direct road). A
// live rope draws one or more rigid parts at every point, in a frame whose
// second row is the point's link direction.
#include <cmath>

#include "core/system_services/system_services.h"
#include "render/model_slots/mesh_walk.h"
#include "render/model_slots/model_slot_math.h"
#include "render/model_slots/model_slots.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using engine::Mat4;
using guest::r32;

namespace {

constexpr uint32_t kCurrent = velra::game::services::kCurrentMatrix;
constexpr uint32_t kPitchUnits = 0x823EBD88;  // radians to turn units of the joint's pitch
constexpr uint32_t kNoTarget = 0xFFFFFFFF;

constexpr uint32_t kFrameBytes = 0x700;
constexpr uint32_t kLocalRecords = 0x80;  // 32 records of 40 bytes
constexpr uint32_t kLocalT = 0x580, kLocalA = 0x5C0, kLocalB = 0x600, kLocalF = 0x640;

Vec4 direction(const Mat4& m, const Vec4& v) {
  return engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                 splat(0.0f), v[0], v[1], v[2]);
}

uint32_t rope_model_data(const uint8_t* base, const RopeChain& rope) {
  return sub_record_model_data(base, rope.owner, rope.model_index);
}

// Queues the draw of part or mesh `number` of the model with matrix m and the
// slot's draw word.
void draw_part(PPCContext& ctx, uint8_t* base, uint32_t model_data, uint32_t number, const Mat4& m,
               uint32_t slot) {
  guest::Frame frame(ctx, base, 0x70);
  ctx.r3 = model_data;
  ctx.r4 = number;
  engine::pass_matrix(ctx, base, m, 2);
  guest::set_stack_arg(base, frame.sp(), 10,
                       static_cast<uint64_t>(guest::load_u32(base, slot + 0xD824)));
  sub_82470AA8(ctx, base);
}

float atan2_guest(PPCContext& ctx, uint8_t* base, float y, float x) {
  ctx.f1 = y;
  ctx.f2 = x;
  sub_829ECD18(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The frame of joint k: RB x RA x T, T the translation to the joint, RA the
// turn about X that brings dir into the joint's plane, RB the tilt about Z.
void joint_frame(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, const Vec4& at,
                 const Vec4& dir) {
  const float a = atan2_guest(ctx, base, dir[2], dir[1]);
  const int32_t ta = guest::to_s32(flush(a * image_float(base, kPitchUnits)));
  const float angle_a =
      units_to_radians(base, static_cast<int32_t>(0x8000u - static_cast<uint32_t>(ta)));
  const float yz = std::sqrt(flush(flush(dir[1] * dir[1]) + flush(dir[2] * dir[2])));
  const float b = atan2_guest(ctx, base, dir[0], yz);
  const int32_t tb = guest::to_s32(flush(b * image_float(base, kRadiansToTurns)));
  const float angle_b = units_to_radians(base, tb);

  const uint32_t t = frame.local(kLocalT), ra = frame.local(kLocalA), rb = frame.local(kLocalB);
  const uint32_t f = frame.local(kLocalF);
  ctx.r3 = t;
  ctx.f1 = at[0];
  ctx.f2 = at[1];
  ctx.f3 = at[2];
  sub_8278E0F8(ctx, base);
  ctx.r3 = ra;
  ctx.f1 = angle_a;
  sub_8278E218(ctx, base);
  ctx.r3 = rb;
  ctx.f1 = angle_b;
  sub_8278E728(ctx, base);
  ctx.r3 = f;
  ctx.r4 = ra;
  ctx.r5 = t;
  sub_8278DBE0(ctx, base);
  ctx.r3 = f;
  ctx.r4 = rb;
  ctx.r5 = f;
  sub_8278DBE0(ctx, base);
}

}  // namespace

// Patched rope draw: r3 = RopeChain, r4 = pass word, r5 = worker number. On a
// worker with a pass word, writes the offset points of every joint through
// the joint's frame into the mesh's vertex data (from the first end's point
// for a mesh drawn with the model, 0xFFFE, else from the bone's origin) and
// runs the mesh's extra pass. On the direct road a rope with a mesh of its
// own (0xFFFF) draws it at its first end. A rope longer than the link array
// or a mesh with more work records than the local array is not patched; a
// patch word naming a record the build did not write is consumed and writes
// nothing.
PPC_FUNC_IMPL(__imp__sub_82484D20) {
  const uint32_t rope_at = r32(ctx.r3), pass_word = r32(ctx.r4), w = r32(ctx.r5);
  const auto& rope = guest::at<RopeChain>(base, rope_at);
  const uint32_t slot = rope.owner, list = rope.part_list;
  const uint16_t form = guest::load_u16(base, list);
  const uint32_t mesh_word = guest::load_u16(base, list + 2);
  const uint32_t model_data = rope_model_data(base, rope);
  const uint32_t n = rope.point_count;
  const uint32_t mesh = mesh_word & 0x7FF;
  guest::Frame frame(ctx, base, kFrameBytes);

  if (pass_word != 0 && w != 0 && n != 0 && n <= kRopeMaxPoints &&
      mesh_fits_work_records(base, model_data, mesh)) {
    const uint32_t records = frame.local(kLocalRecords);
    const uint32_t count = build_mesh_work_records(ctx, base, records, model_data, mesh, slot);
    const uint32_t built = built_work_records(count);

    const float k0 = image_float(base, kK0);
    const Mat4 inverse =
        engine::load_mat4(base, inverse_bone_matrix_address(base, slot, rope.ends[0].bone));
    Vec4 links[kRopeMaxPoints + 1];
    for (uint32_t k = 0; k < n; ++k)
      links[k] = direction(inverse, load_vec4(base, rope.points + sizeof(RopePoint) * k + 16));
    const auto& second = rope.ends[1].model_point;
    const Vec4 p1{second[0], second[1], second[2], k0};
    links[n] =
        direction(inverse, sub(p1, load_vec4(base, rope.points + sizeof(RopePoint) * (n - 1))));

    Vec4 at = splat(0.0f);
    if (form == kRopeModelMesh) {
      const auto& p = rope.ends[0].point;
      at = {p[0], p[1], p[2], k0};
    }
    const float end = image_float(base, kOffsetListEnd);
    uint32_t offsets = rope.offsets, patches = rope.patches;
    const uint32_t f = frame.local(kLocalF);
    for (uint32_t k = 0; k <= n; ++k) {
      at = add(at, links[k]);
      joint_frame(ctx, base, frame, at, k < n ? add(links[k], links[k + 1]) : links[n]);
      const Mat4 m = engine::load_mat4(base, f);
      for (; guest::load_f32(base, offsets) != end; offsets += 16) {
        uint32_t e = guest::load_u32(base, patches);
        patches += 4;
        if (e == kNoTarget) continue;
        const Vec4 v =
            through_matrix(m, guest::load_f32(base, offsets), guest::load_f32(base, offsets + 4),
                           guest::load_f32(base, offsets + 8));
        patches = write_patch_run(base, records, built, e, patches, v);
      }
      offsets += 16;  // the entry that ends the joint's group
    }

    if (rope.extra_list != 0) {
      ctx.r3 = mesh;
      ctx.r4 = rope.extra_list;
      ctx.r5 = slot;
      ctx.r6 = w;
      ctx.r7 = rope.model_index;
      sub_82479820(ctx, base);
    }
    release_mesh_work_records(ctx, base, records, count);
  }

  if (form != kRopeOwnMesh || w != 0) return;
  guest::copy_guest(base, kCurrent, bone_matrix_address(base, slot, rope.ends[0].bone), 64);
  const uint32_t t = frame.local(kLocalT);
  ctx.r3 = t;
  ctx.f1 = rope.ends[0].point[0];
  ctx.f2 = rope.ends[0].point[1];
  ctx.f3 = rope.ends[0].point[2];
  sub_8278E0F8(ctx, base);
  ctx.r3 = kCurrent;
  ctx.r4 = t;
  ctx.r5 = kCurrent;
  sub_8278DBE0(ctx, base);
  draw_part(ctx, base, model_data, mesh_word & 0x1FFF, engine::load_mat4(base, kCurrent), slot);
}

// Rigid rope draw: r3 = RopeChain. For a rope with the rigid-draw flag 1,
// each point takes the next group of part words of its part list and draws
// every part of the group with the point's frame: row 1 the unit link, row 2
// the unit of X x link, row 0 link x row 2, row 3 the point's position.
PPC_FUNC_IMPL(__imp__sub_82485350) {
  const auto& rope = guest::at<RopeChain>(base, r32(ctx.r3));
  const uint32_t n = rope.point_count;
  if (rope.rigid_draw != 1 || n == 0) return;
  const uint32_t slot = rope.owner, model_data = rope_model_data(base, rope);
  const float k0 = image_float(base, kK0), k1 = image_float(base, kK1);
  uint32_t cursor = rope.part_list;
  for (uint32_t i = 0; i < n; ++i) {
    uint16_t word = guest::load_u16(base, cursor);
    cursor += 2;
    const uint32_t at = rope.points + sizeof(RopePoint) * i;
    const Vec4 d = normalize3(load_vec4(base, at + 16));
    const Vec4 r2 = normalize3(cross3({k1, k0, k0, k0}, d));
    const Vec4 r0 = cross3(d, r2);
    const Vec4 p = load_vec4(base, at);
    Mat4 m;
    for (int l = 0; l < 3; ++l) {
      m.m[0][l] = r0[l];
      m.m[1][l] = d[l];
      m.m[2][l] = r2[l];
      m.m[3][l] = p[l];
    }
    m.m[0][3] = m.m[1][3] = m.m[2][3] = k0;
    m.m[3][3] = k1;
    while (word & kRopePartGoesOn) {
      draw_part(ctx, base, model_data, word & 0x1FFF, m, slot);
      word = guest::load_u16(base, cursor);
      cursor += 2;
    }
    draw_part(ctx, base, model_data, word & 0x1FFF, m, slot);
  }
}
