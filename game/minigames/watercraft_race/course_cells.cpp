// The course's cells: the step of a course cursor (group, index) to the next
// gate of the closed course, the test whether a point lies in the cell that
// starts at a gate, and the course heading at a point. A course without
// groups has no gate to step to: the cursor stays as it is, the step answers
// no gate (0) and no point lies in a cell.
#include <algorithm>

#include "minigames/watercraft_race/course_geometry.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
using namespace velra::game::watercraft;

constexpr uint32_t kInsideValue = 0x823EB870;   // f64 answered for "inside"
constexpr uint32_t kOutsideValue = 0x823EB800;  // f64 answered for "outside"

float plane_distance(const uint8_t* base, uint32_t gate, uint32_t plane, const engine::Vec4& p) {
  return engine::dot4(engine::load_vec4(base, gate + plane), p);
}

}  // namespace

// r4 = group, r5 = index, r6 and r7 = words for the new group and index: the
// next index of the group, else index 0 of the next group, after the last
// group group 0 (remainder of the truncating division). r3 = the new gate's
// address.
PPC_FUNC_IMPL(__imp__sub_82639AF8) {
  const auto g = static_cast<int32_t>(guest::r32(ctx.r4));
  const auto j = static_cast<int32_t>(guest::r32(ctx.r5));
  const uint32_t group_word = guest::r32(ctx.r6), index_word = guest::r32(ctx.r7);
  const int32_t groups = course_layout(base).group_count;
  if (groups <= 0) {
    ctx.r3 = 0;
    return;
  }
  int32_t ng = g, nj = j + 1;
  guest::store_u32(base, group_word, static_cast<uint32_t>(ng));
  guest::store_u32(base, index_word, static_cast<uint32_t>(nj));
  if (!(nj < course_group(base, g).gate_count)) {
    nj = 0;
    ng = (g + 1) % groups;
    guest::store_u32(base, index_word, 0);
    guest::store_u32(base, group_word, static_cast<uint32_t>(ng));
  }
  ctx.r3 = course_gate_address(base, ng, nj);
}

// r4 = the group's entry, r5 = group, r6 = index, v1 = point (fourth
// component as the caller set it): r3 = the image's "inside" value when the
// point is on or in front of the gate's plane, on or behind the next gate's
// plane and on or inside both edge planes, else its "outside" value. A
// comparison with a non-number counts as outside.
PPC_FUNC_IMPL(__imp__sub_82639B88) {
  const uint32_t entry = guest::r32(ctx.r4);
  const auto g = static_cast<int32_t>(guest::r32(ctx.r5));
  const auto j = static_cast<int32_t>(guest::r32(ctx.r6));
  const engine::Vec4 p = engine::vreg(ctx, 1);
  const uint32_t gate = guest::load_u32(base, entry) + 80 * static_cast<uint32_t>(j);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t next = velra::game::watercraft::course::successor(
      ctx, base, g, j, frame.local(0x50), frame.local(0x54));
  bool inside = false;
  if (next != 0) {
    const float d0 = plane_distance(base, gate, offsetof(CourseGate, gate_plane), p);
    const float d1 = plane_distance(base, next, offsetof(CourseGate, gate_plane), p);
    const float e2 = plane_distance(base, gate, offsetof(CourseGate, side_b), p);
    const float e1 = plane_distance(base, gate, offsetof(CourseGate, side_a), p);
    inside = d0 >= 0.0f && d1 <= 0.0f && e2 >= 0.0f && e1 >= 0.0f;
  }
  ctx.r3 = guest::sign_extend(
      guest::to_s32(guest::load_f64(base, inside ? kInsideValue : kOutsideValue)));
}

// v1 = point: f1 = the course heading there, the angle atan2(x, z) of the
// ground components of the gate plane of the listed gate whose cell holds the
// point; the image's zero when no cell holds it (or the cell is not listed).
PPC_FUNC_IMPL(__imp__sub_826396C8) {
  namespace course = velra::game::watercraft::course;
  sub_8263A308(ctx, base);
  const auto k = static_cast<int32_t>(guest::r32(ctx.r3));
  const CourseTrack& track = course_track(base);
  const int32_t listed = std::min<int32_t>(track.gate_count, static_cast<int32_t>(kCourseSlots));
  if (k < 0 || k >= listed) {
    ctx.f1 = course::k(base, course::kZero);
    return;
  }
  const engine::Vec4 plane =
      engine::load_vec4(base, track.gate_addresses[k] + offsetof(CourseGate, gate_plane));
  ctx.f1 = velra::crt::math_atan2(ctx, base, plane[0], plane[2]);
}
