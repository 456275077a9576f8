// Course geometry shared by the race modules: the rotation of a vector about
// the vertical axis and the turn test of a gate against its successor, with
// the helpers the other course routines call them through.
#include "minigames/watercraft_race/course_geometry.h"

#include "platform/crt/crt.h"
#include "render/model_slots/model_slot_math.h"
#include "velra_pch.h"

namespace velra::game::watercraft::course {

uint32_t successor(PPCContext& ctx, uint8_t* base, int32_t g, int32_t j, uint32_t out_g,
                   uint32_t out_j) {
  ctx.r3 = kCourseLayout;
  ctx.r4 = guest::sign_extend(g);
  ctx.r5 = guest::sign_extend(j);
  ctx.r6 = out_g;
  ctx.r7 = out_j;
  sub_82639AF8(ctx, base);
  return guest::r32(ctx.r3);
}

Vec4 turned(PPCContext& ctx, uint8_t* base, float angle, const Vec4& v) {
  ctx.f1 = angle;
  engine::set_vreg(ctx, 1, v);
  sub_8263B110(ctx, base);
  return engine::vreg(ctx, 1);
}

int32_t flat_number(uint8_t* base, int32_t g, int32_t j) {
  const CourseLayout& layout = course_layout(base);
  int32_t before = 0;
  for (int32_t h = 0; h < layout.group_count; ++h) {
    if (h == g) return j + before;
    before += course_group(base, h).gate_count;
  }
  return -1;
}

Vec4 gate_point(const uint8_t* base, uint32_t gate) {
  Vec4 p = engine::load_vec4(base, gate + offsetof(CourseGate, position));
  p[3] = k(base, kOne);
  return p;
}

}  // namespace velra::game::watercraft::course

namespace course = velra::game::watercraft::course;
namespace engine = velra::game::engine;
namespace ms = velra::game::model_slots;

// f1 = angle, v1 = vector: v1 = the vector turned about the vertical axis,
// x' = c x + s z and z' = c z - s x, with c and s the single cosine and sine
// and each side product rounded before it enters the fused step; y and w stay.
PPC_FUNC_IMPL(__imp__sub_8263B110) {
  const double angle = ctx.f1;
  const engine::Vec4 v = engine::vreg(ctx, 1);
  const float c = velra::crt::math_cos(ctx, base, angle);
  const float s = velra::crt::math_sin(ctx, base, angle);
  const float sz = ms::flush(s * v[2]);
  const float sx = ms::flush(s * v[0]);
  engine::set_vreg(
      ctx, 1,
      {ms::flush(guest::fma(c, v[0], sz)), v[1], ms::flush(guest::fma(c, v[2], -sx)), v[3]});
}

// r3 = a gate, r4 = its group, r5 = its index, r6 = a flag word: sets bit 1 of
// the word when the gate's normal and its successor's make a turn of a right
// angle or more (their dot product not above the image's zero).
PPC_FUNC_IMPL(__imp__sub_8263A618) {
  const uint32_t gate = guest::r32(ctx.r3);
  const auto g = static_cast<int32_t>(guest::r32(ctx.r4));
  const auto j = static_cast<int32_t>(guest::r32(ctx.r5));
  const uint32_t flags = guest::r32(ctx.r6);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t next = course::successor(ctx, base, g, j, frame.local(0x50), frame.local(0x54));
  constexpr uint32_t kPlane = offsetof(velra::game::watercraft::CourseGate, gate_plane);
  const float d =
      ms::dot3(engine::load_vec4(base, gate + kPlane), engine::load_vec4(base, next + kPlane));
  if (!(d > course::k(base, course::kZero))) {
    guest::store_u32(base, flags, guest::load_u32(base, flags) | 1);
  }
}
