// The course and progress set-up of a race: a fresh progress record for each
// racer, the course tables of the status block, the first copy of the
// racers' display values, and the course's start and placement frames with
// their inverses. The display copy is refreshed by every standings update.
// Runs on the guest main thread, in the race set-up and the race loop fiber.
#include "core/engine/shader_state.h"
#include "minigames/watercraft_race/course_records.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

namespace engine = velra::game::engine;
using namespace velra::game::watercraft;

namespace {

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kLapTimeStart = 0x8228B9B0;  // the first value of both lap float arrays
constexpr uint32_t kScoreBlockSize = 80;        // the four racers' scores, cleared last
constexpr int32_t kSideIndexStart = 9;

// The set-up's frame: a matrix passed by value from r5 has its home at
// r1 + 32 .. r1 + 95, so the locals start above it.
constexpr uint32_t kFrameSize = 0xE0;
constexpr uint32_t kOrientationLocal = 0x70;
constexpr uint32_t kRotationLocal = 0x80;
constexpr uint32_t kDeterminantLocal = 0xC0;

constexpr uint32_t status_field(size_t offset) {
  return kRaceStatus + static_cast<uint32_t>(offset);
}

// The inverse of the matrix at `from`, by value through sub_8241E808, into `to`.
void invert(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t from, uint32_t to) {
  const engine::Mat4 m = engine::load_mat4(base, from);
  ctx.r3 = to;
  ctx.r4 = frame.local(kDeterminantLocal);
  engine::pass_matrix(ctx, base, m, 2);
  sub_8241E808(ctx, base);
}

}  // namespace

// No arguments. A course without segments has no first cell to start from:
// its start frame is built from the zero vector (the position and the
// orientation) instead.
PPC_FUNC_IMPL(__imp__sub_82645260) {
  for (uint32_t i = 0; i < kRacerCount; ++i) {
    ctx.r3 = kRacerProgress + sizeof(RacerProgress) * i;
    ctx.r4 = i;
    sub_82645590(ctx, base);
  }
  for (PPCFunc* step : {sub_82646BC0, sub_826479F0, sub_82647878, sub_826482E8, sub_82647410}) {
    ctx.r3 = kRaceStatus;
    step(ctx, base);
  }

  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t orientation = frame.local(kOrientationLocal);
  engine::Vec4 start;
  if (course_layout(base).group_count > 0) {
    ctx.r3 = orientation;
    sub_8263A588(ctx, base);
    start = engine::vreg(ctx, 1);
  } else {
    const float zero = guest::load_f32(base, kZero);
    start = {zero, zero, zero, zero};
    engine::store_vec4(base, orientation, start);
  }
  const uint32_t rotation = frame.local(kRotationLocal);
  ctx.r3 = rotation;
  engine::set_vreg(ctx, 1, engine::load_vec4(base, orientation));
  sub_82644E68(ctx, base);
  engine::Mat4 translation{};
  for (int i = 0; i < 4; ++i) translation.m[i][i] = 1.0f;
  for (int j = 0; j < 3; ++j) translation.m[3][j] = start[j];
  const uint32_t start_frame = status_field(offsetof(RaceStatusBlock, start_frame));
  engine::store_mat4(base, start_frame,
                     engine::multiply(engine::load_mat4(base, rotation), translation));
  invert(ctx, base, frame, start_frame, status_field(offsetof(RaceStatusBlock, start_inverse)));

  const uint32_t placement = status_field(offsetof(RaceStatusBlock, placement_frame));
  ctx.r3 = placement;
  ctx.r4 = static_cast<uint32_t>(course_track(base).course.get());
  sub_82640770(ctx, base);
  invert(ctx, base, frame, placement, status_field(offsetof(RaceStatusBlock, placement_inverse)));

  guest::fill_guest(base, kRacerScores, 0, kScoreBlockSize);
}

// r3 = a `RacerProgress` record, r4 = racer index i: the record at race
// start. The racer stands on the last cell of the last segment, no lap is
// done and no lap time taken. A course without segments leaves the segment
// and cell words at 0 rather than read the entry before its segment table.
PPC_FUNC_IMPL(__imp__sub_82645590) {
  const uint32_t address = guest::r32(ctx.r3);
  const uint32_t i = guest::r32(ctx.r4);
  guest::fill_guest(base, address, 0, sizeof(RacerProgress));
  RacerProgress& r = guest::at<RacerProgress>(base, address);
  const uint32_t first = guest::load_u32(base, kLapTimeStart);
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t times = address + offsetof(RacerProgress, lap_times);
    guest::store_u32(base, times + offsetof(LapTimes, duration) + 4 * k, first);
    guest::store_u32(base, times + offsetof(LapTimes, end_time) + 4 * k, first);
    r.lap_times.whole[k] = -1;
    r.lap_times.sum[k] = -1;
  }
  r.index = static_cast<int32_t>(i);
  r.phase = i < kRacerCount && guest::load_u32(base, kRacerPresent + 4 * i) != 0 ? 1 : 0;

  const int32_t segments = course_layout(base).group_count;
  if (segments > 0) {
    r.group[1] = segments - 1;
    r.gate[1] = course_group(base, segments - 1).gate_count - 1;
  }
  const int32_t cells = course_track(base).gate_count;
  r.laps = -1;
  r.last_buoy_laps = -1;
  r.highest_lap = 0;
  r.segment[1] = cells - 1;
  r.last_segment = cells - 1;
  r.side_index = kSideIndexStart;
}

// r3 = `RaceStatusBlock`: the display values of the four racers, each a copy
// of its rank and of its progress record's times and words.
PPC_FUNC_IMPL(__imp__sub_82647410) {
  const RaceStatusBlock& status = race_status(base, guest::r32(ctx.r3));
  for (uint32_t i = 0; i < kRacerCount; ++i) {
    const RacerProgress& p = progress(base, i);
    RacerDisplay& d = display(base, i);
    d.rank = status.rank[i].get();
    for (uint32_t k = 0; k < 3; ++k) d.lap_time[k] = p.lap_times.whole[k].get();
    guest::store_u32(base,
                     kRacerDisplays + sizeof(RacerDisplay) * i + offsetof(RacerDisplay, race_time),
                     guest::load_u32(base, kRacerProgress + sizeof(RacerProgress) * i +
                                               offsetof(RacerProgress, race_time)));
    d.wrong_way = p.wrong_way.get();
    d.off_course = p.off_course.get();
    d.buoy_result = p.buoy_result.get();
    d.judged_buoy = p.judged_buoy.get();
    d.missed_buoys = p.missed_buoys.get();
    d.buoy_points = p.buoy_points.get();
    d.state9_points = p.state9_points.get();
    d.manoeuvre_points = p.manoeuvre_points.get();
    d.centre_bonus = p.centre_bonus.get();
  }
}
