// The planes of the course's gates: the gate plane, facing along the course
// towards the next gate, and the two side planes of the segment that starts
// at the gate, facing into the segment from its + and - edges. Each plane is
// a unit normal and the offset that puts a point of it at distance 0; the
// point tests of the course queries read them.
#include "minigames/watercraft_race/course_geometry.h"
#include "render/model_slots/model_slot_math.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
namespace ms = velra::game::model_slots;
using namespace velra::game::watercraft;
using engine::Vec4;

// Stores the plane with normal n through point p at `plane`: the normal's
// four components, then the offset -(n . p) over the fourth.
void put_plane(uint8_t* base, uint32_t plane, const Vec4& n, const Vec4& p) {
  engine::store_vec4(base, plane, n);
  guest::store_f32(base, plane + 12, -ms::dot3(n, p));
}

struct GatePair {
  uint32_t gate, next;
};
// Gate (r4, r5) of the layout at r3 and its successor.
GatePair gate_pair(PPCContext& ctx, uint8_t* base, const guest::Frame& frame) {
  const auto g = static_cast<int32_t>(guest::r32(ctx.r4));
  const auto i = static_cast<int32_t>(guest::r32(ctx.r5));
  const uint32_t gate = course_gate_address(base, g, i);
  const uint32_t out_g = frame.local(0x50), out_i = frame.local(0x54);
  guest::store_u32(base, out_g, 0);
  guest::store_u32(base, out_i, 0);
  return {gate, course::successor(ctx, base, g, i, out_g, out_i)};
}

Vec4 position(const uint8_t* base, uint32_t gate) {
  return engine::load_vec4(base, gate + offsetof(CourseGate, position));
}
Vec4 gate_normal(const uint8_t* base, uint32_t gate) {
  return engine::load_vec4(base, gate + offsetof(CourseGate, gate_plane));
}

}  // namespace

// r3 = the layout, r4 = group, r5 = index: the gate plane of the gate, the
// unit direction to its successor turned by the gate's heading angle.
PPC_FUNC_IMPL(__imp__sub_82639C88) {
  guest::Frame frame(ctx, base, 0x80);
  const GatePair pair = gate_pair(ctx, base, frame);
  const Vec4 p = position(base, pair.gate);
  const Vec4 v = ms::normalize3(ms::sub(position(base, pair.next), p));
  const Vec4 n = course::turned(ctx, base, course_gate(base, pair.gate).heading, v);
  put_plane(base, pair.gate + offsetof(CourseGate, gate_plane), n, p);
}

// r3 = the layout, r4 = group, r5 = index: the side planes of the segment
// from the gate to its successor. Each edge joins the two gates' ends on one
// side (position +- width times the gate normal turned sideways); its plane's
// normal is the edge turned a quarter towards the segment's middle. Side A is
// the + edge, side B the - edge: the same construction with the sign
// reversed.
PPC_FUNC_IMPL(__imp__sub_82639D68) {
  guest::Frame frame(ctx, base, 0x80);
  const GatePair pair = gate_pair(ctx, base, frame);
  const float zero = course::k(base, course::kZero);
  const auto across = [&](uint32_t gate) {
    const Vec4 n = gate_normal(base, gate);
    return ms::scale({-n[2], n[1], n[0], zero}, course_gate(base, gate).width);
  };
  const Vec4 pg = position(base, pair.gate), pn = position(base, pair.next);
  const Vec4 ag = across(pair.gate), an = across(pair.next);
  for (const float sign : {1.0f, -1.0f}) {
    const bool plus = sign > 0.0f;
    const Vec4 from = plus ? ms::add(pg, ag) : ms::sub(pg, ag);
    const Vec4 to = plus ? ms::add(pn, an) : ms::sub(pn, an);
    const Vec4 e = ms::sub(to, from);
    const Vec4 n = ms::normalize3({sign * e[2], e[1], -sign * e[0], e[3]});
    put_plane(base,
              pair.gate + (plus ? offsetof(CourseGate, side_a) : offsetof(CourseGate, side_b)), n,
              from);
  }
}
