// A racer's place on the course: three gates (previous, current, next) with
// their flat numbers in its progress record, moved on by at most one gate per
// update, and the respawn point that puts a racer back beside the last buoy
// that judged it (or at its start slot) and re-seats its place there.
#include "minigames/watercraft_race/course_geometry.h"
#include "render/model_slots/model_slot_math.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
namespace ms = velra::game::model_slots;
using namespace velra::game::watercraft;
using engine::Vec4;

constexpr uint32_t kSideTurn = 0x8228B9A4;      // turn of the buoy heading per side value
constexpr uint32_t kBuoyDistance = 0x821CE10C;  // distance from the buoy of racer 0
constexpr uint32_t kBuoyPosition = 16, kBuoyHeading = 80, kBuoySide = 84;

constexpr uint32_t field(uint32_t record, size_t offset) {
  return record + static_cast<uint32_t>(offset);
}

}  // namespace

// r3 = a racer's progress record, v1 = its position: the current gate moves
// by at most one gate, the previous and next gates and the three flat
// numbers follow it, and the step is recorded.
PPC_FUNC_IMPL(__imp__sub_82645ED8) {
  const uint32_t record = guest::r32(ctx.r3);
  RacerProgress& r = guest::at<RacerProgress>(base, record);
  ctx.r3 = field(record, offsetof(RacerProgress, group) + 4);
  ctx.r4 = field(record, offsetof(RacerProgress, gate) + 4);
  sub_8263A100(ctx, base);
  r.segment_step = static_cast<int32_t>(guest::r32(ctx.r3));

  const int32_t groups = course_layout(base).group_count;
  const int32_t g = r.group[1], j = r.gate[1];
  r.group[0] = g;
  r.gate[0] = j - 1;
  if (r.gate[0] < 0) {
    // Back over the start of the group: the last gate of the group before.
    // A course without groups has no such gate: (0, 0), as the step answers.
    const int32_t back = groups > 0 ? (g + groups - 1) % groups : 0;
    r.group[0] = back;
    r.gate[0] = groups > 0 ? course_group(base, back).gate_count - 1 : 0;
  }
  course::successor(ctx, base, g, j, field(record, offsetof(RacerProgress, group) + 8),
                    field(record, offsetof(RacerProgress, gate) + 8));
  r.last_segment = r.segment[1];
  for (const int n : {1, 0, 2}) {
    r.segment[n] = course::flat_number(base, r.group[n], r.gate[n]);
  }
}

// r3 = a 16-byte rotation triple, r4 = racer index: v1 = where the racer is
// put back on the course, on the water surface. Beside the last buoy that
// judged it, on the buoy's passing side and farther for each later racer
// index (so racers put back at one buoy do not overlap), facing the buoy's
// heading; at its start slot with the start heading when no buoy has judged
// it. The racer's place is re-seated in the segment that holds the point
// (gate (0, 0) outside every segment) and tracked once; the step this gives
// is cancelled and the lap count goes back to the one of the last judgment.
PPC_FUNC_IMPL(__imp__sub_826476A0) {
  const uint32_t triple = guest::r32(ctx.r3);
  const uint32_t i = guest::r32(ctx.r4);
  const uint32_t record = kRacerProgress + sizeof(RacerProgress) * i;
  RacerProgress& r = guest::at<RacerProgress>(base, record);
  guest::Frame frame(ctx, base, 0x90);
  guest::fill_guest(base, triple, 0, 16);

  Vec4 p;
  const uint32_t buoy = r.last_buoy;
  if (buoy == 0) {
    ctx.r3 = i;
    ctx.r5 = triple;
    sub_8263A3B8(ctx, base);
    p = engine::vreg(ctx, 1);
  } else {
    const float heading = guest::load_f32(base, buoy + kBuoyHeading);
    guest::store_f32(base, triple + 4, heading);
    p = engine::load_vec4(base, buoy + kBuoyPosition);
    const float one = course::k(base, course::kOne), zero = course::k(base, course::kZero);
    p[3] = one;
    const float angle = ms::flush(
        guest::fma(guest::load_f32(base, buoy + kBuoySide), course::k(base, kSideTurn), heading));
    const Vec4 side = course::turned(ctx, base, angle, {zero, zero, one, zero});
    const float distance = ms::flush(course::k(base, kBuoyDistance) + static_cast<float>(i));
    p = ms::add(p, ms::scale(side, distance));
  }
  p[1] = course::k(base, course::kWaterLevel);

  engine::set_vreg(ctx, 1, p);
  sub_8263A308(ctx, base);
  auto flat = static_cast<int32_t>(guest::r32(ctx.r3));
  if (flat == -1) flat = 0;
  const uint32_t group_word = frame.local(0x50), index_word = frame.local(0x54);
  ctx.r3 = guest::sign_extend(flat);
  ctx.r4 = group_word;
  ctx.r5 = index_word;
  sub_8263A090(ctx, base);
  r.group[1] = static_cast<int32_t>(guest::load_u32(base, group_word));
  r.gate[1] = static_cast<int32_t>(guest::load_u32(base, index_word));

  ctx.r3 = record;
  engine::set_vreg(ctx, 1, p);
  sub_82645ED8(ctx, base);
  r.last_segment = r.segment[1];
  r.segment_step = 0;
  engine::store_vec4(base, field(record, offsetof(RacerProgress, last_position)), p);
  r.laps = r.last_buoy_laps;
  engine::set_vreg(ctx, 1, p);
}
