// Start places of the course: the start position of a racer's start slot and
// the raised position of the course's first gate, each with the heading of
// that gate's normal as a rotation triple {0, heading, 0, 0}.
#include <algorithm>

#include "minigames/watercraft_physics/route_geometry.h"
#include "minigames/watercraft_race/course_geometry.h"
#include "render/model_slots/model_slot_math.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
namespace ms = velra::game::model_slots;
using namespace velra::game::watercraft;
using engine::Vec4;

// Lateral offset of each start slot, and the factors of the offset and of the
// step back behind the first gate.
constexpr uint32_t kSlotOffsets[4] = {0x82200B94, 0x820BD90C, 0x821CE398, 0x823EBA70};
constexpr uint32_t kSlotSpacing = 0x821CE420;
constexpr uint32_t kStartBack = 0x821CE424;

// The course's first gate: gate 0 of group 0.
uint32_t first_gate(uint8_t* base) { return course_gate_address(base, 0, 0); }

// Clears the triple at `triple` and stores the heading of `normal` as its yaw.
float store_heading(PPCContext& ctx, uint8_t* base, uint32_t triple, const Vec4& normal) {
  guest::fill_guest(base, triple, 0, 16);
  const float heading = route_geometry::heading_of(ctx, base, normal);
  guest::store_f32(base, triple + 4, heading);
  return heading;
}

}  // namespace

// r3 = start slot k, r5 = a 16-byte rotation triple: v1 = the slot's start
// position beside and behind the first gate (w the unit value), the triple
// {0, heading of the gate normal, 0, 0}. The offset table has four slots; a
// slot number above 3 takes the last one.
PPC_FUNC_IMPL(__imp__sub_8263A3B8) {
  const uint32_t slot = std::min<uint32_t>(guest::r32(ctx.r3), 3);
  const uint32_t triple = guest::r32(ctx.r5);
  const uint32_t gate = first_gate(base);
  const Vec4 n = engine::load_vec4(base, gate + offsetof(CourseGate, gate_plane));
  const Vec4 pos = engine::load_vec4(base, gate + offsetof(CourseGate, position));
  const Vec4 side = ms::normalize3({n[2], n[1], -n[0], n[3]});
  const float lateral =
      ms::flush(course::k(base, kSlotOffsets[slot]) * course::k(base, kSlotSpacing));
  Vec4 p =
      ms::sub(ms::add(pos, ms::scale(side, lateral)), ms::scale(n, course::k(base, kStartBack)));
  p[3] = course::k(base, course::kOne);
  store_heading(ctx, base, triple, n);
  engine::set_vreg(ctx, 1, p);
}

// r3 = a 16-byte rotation triple: v1 = the position of the course's first
// gate raised by the water level, the triple {0, heading of its normal, 0, 0}.
PPC_FUNC_IMPL(__imp__sub_8263A588) {
  const uint32_t triple = guest::r32(ctx.r3);
  const uint32_t gate = first_gate(base);
  store_heading(ctx, base, triple,
                engine::load_vec4(base, gate + offsetof(CourseGate, gate_plane)));
  Vec4 p = engine::load_vec4(base, gate + offsetof(CourseGate, position));
  p[1] = ms::flush(p[1] + course::k(base, course::kWaterLevel));
  engine::set_vreg(ctx, 1, p);
}
