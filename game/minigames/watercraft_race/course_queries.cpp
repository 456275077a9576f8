// Where a point lies on the course: the flat number of the segment that holds
// it, the segment as (group, index), and the one-gate step that keeps a
// racer's current segment up to date. Segments are tested in gate order, so
// a point on a gate plane belongs to the segment that starts there. A course
// without groups holds no point: the searches answer "none" and gate (0, 0),
// and the step answers a step back to gate (0, 0).
#include "minigames/watercraft_race/course_geometry.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
using namespace velra::game::watercraft;
using engine::Vec4;

// The inside test of segment (g, j) for point p (fourth component as given).
bool inside(PPCContext& ctx, uint8_t* base, int32_t g, int32_t j, const Vec4& p) {
  ctx.r3 = kCourseLayout;
  ctx.r4 = course_group_address(base, g);
  ctx.r5 = guest::sign_extend(g);
  ctx.r6 = guest::sign_extend(j);
  engine::set_vreg(ctx, 1, p);
  sub_82639B88(ctx, base);
  return ctx.r3 != 0;
}

// v1 with its fourth component replaced by the unit value.
Vec4 search_point(const PPCContext& ctx, const uint8_t* base) {
  Vec4 p = engine::vreg(ctx, 1);
  p[3] = course::k(base, course::kOne);
  return p;
}

float plane_distance(const uint8_t* base, uint32_t gate, const Vec4& p) {
  return engine::dot4(engine::load_vec4(base, gate + offsetof(CourseGate, gate_plane)), p);
}

}  // namespace

// v1 = point: r3 = the flat number of the first segment that holds it, -1
// when none does.
PPC_FUNC_IMPL(__imp__sub_8263A308) {
  const Vec4 p = search_point(ctx, base);
  int32_t n = 0;
  for (int32_t g = 0; g < course_layout(base).group_count; ++g) {
    for (int32_t j = 0; j < course_group(base, g).gate_count; ++j, ++n) {
      if (inside(ctx, base, g, j, p)) {
        ctx.r3 = guest::sign_extend(n);
        return;
      }
    }
  }
  ctx.r3 = guest::sign_extend(-1);
}

// r3 = group word, r4 = index word, v1 = point: r3 = 1 with the first segment
// that holds the point in the words, else 0 with the course's last gate there.
PPC_FUNC_IMPL(__imp__sub_8263A238) {
  const uint32_t group_word = guest::r32(ctx.r3), index_word = guest::r32(ctx.r4);
  const Vec4 p = search_point(ctx, base);
  const int32_t groups = course_layout(base).group_count;
  if (groups <= 0) {
    guest::store_u32(base, group_word, 0);
    guest::store_u32(base, index_word, 0);
    ctx.r3 = 0;
    return;
  }
  guest::store_u32(base, group_word, static_cast<uint32_t>(groups - 1));
  guest::store_u32(base, index_word,
                   static_cast<uint32_t>(course_group(base, groups - 1).gate_count - 1));
  for (int32_t g = 0; g < groups; ++g) {
    for (int32_t j = 0; j < course_group(base, g).gate_count; ++j) {
      if (inside(ctx, base, g, j, p)) {
        guest::store_u32(base, group_word, static_cast<uint32_t>(g));
        guest::store_u32(base, index_word, static_cast<uint32_t>(j));
        ctx.r3 = 1;
        return;
      }
    }
  }
  ctx.r3 = 0;
}

// r3 = group word, r4 = index word, v1 = point (fourth component as given):
// moves the words one gate back when the point is behind the current gate's
// plane (r3 = -1), one gate on when it is past the successor's (r3 = 1), and
// leaves them otherwise (r3 = 0).
PPC_FUNC_IMPL(__imp__sub_8263A100) {
  const uint32_t group_word = guest::r32(ctx.r3), index_word = guest::r32(ctx.r4);
  const Vec4 p = engine::vreg(ctx, 1);
  const int32_t groups = course_layout(base).group_count;
  if (groups <= 0) {
    guest::store_u32(base, group_word, 0);
    guest::store_u32(base, index_word, 0);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  const auto g = static_cast<int32_t>(guest::load_u32(base, group_word));
  const auto j = static_cast<int32_t>(guest::load_u32(base, index_word));
  guest::Frame frame(ctx, base, 0x80);
  const float zero = course::k(base, course::kZero);
  const float s0 = plane_distance(base, course_gate_address(base, g, j), p);
  const uint32_t next_g = frame.local(0x50), next_j = frame.local(0x54);
  const uint32_t next = course::successor(ctx, base, g, j, next_g, next_j);
  const float s1 = plane_distance(base, next, p);
  if (s0 < zero) {
    if (j >= 1) {
      guest::store_u32(base, index_word, static_cast<uint32_t>(j - 1));
    } else {
      const int32_t back = (g + groups - 1) % groups;
      guest::store_u32(base, group_word, static_cast<uint32_t>(back));
      guest::store_u32(base, index_word,
                       static_cast<uint32_t>(course_group(base, back).gate_count - 1));
    }
    ctx.r3 = guest::sign_extend(-1);
  } else if (s1 < zero) {
    ctx.r3 = 0;
  } else {
    guest::copy_guest(base, group_word, next_g, 4);
    guest::copy_guest(base, index_word, next_j, 4);
    ctx.r3 = 1;
  }
}
