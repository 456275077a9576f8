// The runners' gait machine: once a frame for each runner it turns the run
// gauge into running motions. A running gait changes at two moments of its
// motion, at the gait's frame point (mid-stride) and when the motion has
// played out, and the gauge band picks the next gait. The gaits are rows of
// one table; the machine only looks them up. Every change comes with a motion
// request that the runner sync hands to the character in the same frame.
#include <iterator>

#include "minigames/flag_sprint/runner_race.h"
#include "minigames/flag_sprint/sprint_records.h"
#include "velra_pch.h"

namespace velra::game::flag_sprint {
namespace {

constexpr uint32_t kGetUpMotion = 11402;
constexpr uint32_t kFirstRunMotion = 11403;
constexpr uint32_t kRunDryMotion = 11423;

enum Band { kLow, kMiddle, kHigh };

// A change of gait: the new runner state and its motion; state 0 = no change.
struct GaitChange {
  uint16_t state;
  uint16_t motion;
  bool with_start_frame;  // the old gait's start frame goes with the motion
};

// One running gait (runner states 5 to 15).
struct Gait {
  uint32_t frame_point;          // motion frame of the mid-stride change
  uint32_t start_frame;          // where a following motion marked so starts
  GaitChange at_frame_point[3];  // by band
  GaitChange at_end[3];          // by band, when the motion has finished
  uint16_t mid_dive[2];          // dive from the frame point, sets A and B; 0 = none
  uint16_t end_dive[2];          // dive at the end of the stride, sets A and B
};

constexpr GaitChange kStay{0, 0, false};
constexpr GaitChange to(uint16_t state, uint16_t motion) { return {state, motion, false}; }
constexpr GaitChange to_at_start_frame(uint16_t state, uint16_t motion) {
  return {state, motion, true};
}

// One row per gait: frame point, start frame, changes at the frame point by
// band (low, middle, high), changes at the end of the motion by band, the
// mid-stride dives (sets A, B) and the end-of-stride dives (sets A, B).
// clang-format off
constexpr Gait kGaits[] = {
/*  5 */ {4, 0, {kStay, to(9, 11405), to(9, 11405)},
          {to(5, 11403), to(8, 11404), to(8, 11404)}, {11433, 11435}, {11434, 11432}},
/*  6 */ {4, 0, {to(11, 11409), kStay, to(13, 11414)},
          {to(10, 11408), to(6, 11412), to(12, 11413)}, {11437, 11439}, {11438, 11436}},
/*  7 */ {3, 0, {to(15, 11418), to(15, 11418), kStay},
          {to(14, 11417), to(14, 11417), to(7, 11421)}, {11441, 11443}, {11442, 11440}},
/*  8 */ {0, 4, {kStay, kStay, kStay},
          {to(11, 11409), to_at_start_frame(6, 11412), to(13, 11414)}, {0, 0}, {11437, 11439}},
/*  9 */ {0, 0, {kStay, kStay, kStay},
          {to(10, 11408), to(6, 11412), to(12, 11413)}, {0, 0}, {11438, 11436}},
/* 10 */ {0, 5, {kStay, kStay, kStay},
          {to_at_start_frame(5, 11403), to(9, 11405), to(9, 11405)}, {0, 0}, {11433, 11435}},
/* 11 */ {0, 0, {kStay, kStay, kStay},
          {to(5, 11403), to(8, 11404), to(8, 11404)}, {0, 0}, {11434, 11432}},
/* 12 */ {0, 4, {kStay, kStay, kStay},
          {to(15, 11418), to(15, 11418), to_at_start_frame(7, 11421)}, {0, 0}, {11441, 11443}},
/* 13 */ {0, 0, {kStay, kStay, kStay},
          {to(14, 11417), to(14, 11417), to(7, 11421)}, {0, 0}, {11442, 11440}},
/* 14 */ {0, 4, {kStay, kStay, kStay},
          {to(11, 11409), to_at_start_frame(6, 11412), to(13, 11414)}, {0, 0}, {11437, 11439}},
/* 15 */ {0, 0, {kStay, kStay, kStay},
          {to(10, 11408), to(6, 11412), to(12, 11413)}, {0, 0}, {11438, 11436}},
};
// clang-format on
static_assert(std::size(kGaits) == kRunnerLastGait - kRunnerFirstGait + 1);

Band band_of(const uint8_t* base, float gauge) {
  if (gauge < guest::load_f32(base, kGaugeT2)) return kLow;
  if (gauge < guest::load_f32(base, kGaugeT3)) return kMiddle;
  return kHigh;
}

// Starts a new state with its motion, for the sync to hand over.
void start(RunnerRecord& r, uint32_t state, uint32_t motion) {
  r.runner_state = state;
  r.motion_id = motion;
  r.motion_request = 1;
}

// Getting up faces the runner the way its side of the course runs.
void start_facing_side(uint8_t* base, RunnerRecord& r, uint32_t state, uint32_t motion) {
  start(r, state, motion);
  const uint32_t side = sprint_state(base, kStatePointer(base)).player_side;
  const uint32_t index = r.character_index;
  r.mirror_request = 1;
  r.mirror_flag = (index == 0 && side == 1) || (index == 1 && side == 0) ? 1 : 0;
}

void run_gait(PPCContext& ctx, uint8_t* base, uint32_t runner_address, RunnerRecord& r) {
  const uint32_t state = r.runner_state;
  const Gait& gait = kGaits[state - kRunnerFirstGait];
  const uint32_t index = r.character_index;
  const bool finished = character(base, index).motion_finished != 0;
  const uint32_t frame = guest::load_u32(base, motion_player(index) + kMotionFrame);
  const bool at_frame_point = frame == gait.frame_point;

  ctx.r3 = runner_address;
  sub_826AF9D0(ctx, base);
  if (r.dive_request != 0) {
    // A waiting dive holds the gait until a moment it may start from.
    const int set = (guest::load_u8(base, kSideBytes + index) & 0x80) != 0 ? 1 : 0;
    const uint16_t motion = finished ? gait.end_dive[set] : at_frame_point ? gait.mid_dive[set] : 0;
    if (motion != 0) {
      start(r, kRunnerDiving, motion);
      r.dive_request = 0;
      r.mirror_flag = 0;
      r.mirror_request = 1;
    }
    return;
  }

  const Band band = band_of(base, r.gauge);
  if (at_frame_point) {
    const GaitChange& change = gait.at_frame_point[band];
    if (change.state != 0) start(r, change.state, change.motion);
    return;
  }
  if (!finished) return;
  if (state == kRunnerFirstGait && r.gauge < guest::load_f32(base, kZero)) {
    start(r, kRunnerStopped, kRunDryMotion);
    return;
  }
  const GaitChange& change = gait.at_end[band];
  start(r, change.state, change.motion);
  if (change.with_start_frame) r.motion_start_frame = gait.start_frame;
}

}  // namespace

uint32_t pad_buttons(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_824FFF20(ctx, base);
  return guest::load_u32(base, guest::r32(ctx.r3) + kPadButtonWord);
}

}  // namespace velra::game::flag_sprint

using namespace velra::game::flag_sprint;

// r3 = the runner record: one step of its gait.
PPC_FUNC_IMPL(__imp__sub_826AF238) {
  const uint32_t address = guest::r32(ctx.r3);
  auto& r = guest::at<RunnerRecord>(base, address);
  const uint32_t state = r.runner_state;
  const bool finished = character(base, r.character_index).motion_finished != 0;

  if (state >= kRunnerFirstGait && state <= kRunnerLastGait) {
    run_gait(ctx, base, address, r);
  } else if (state == kRunnerLying) {
    const bool go =
        r.computer_flag == 0 ? (pad_buttons(ctx, base) & kRunButton) != 0 : r.press_countdown == 0;
    if (go) start_facing_side(base, r, kRunnerGettingUp, kGetUpMotion);
  } else if (state == kRunnerGettingUp) {
    if (finished) start_facing_side(base, r, kRunnerFirstGait, kFirstRunMotion);
  } else if (state == kRunnerDiving) {
    if (finished) start(r, kRunnerFirstGait, kFirstRunMotion);  // back on its feet
  }
  // Run dry (4) and every state outside 2 to 16 stay as they are.
}

// r3 = the runner record: sets its dive request when the runner wants to
// dive. The request stays until a dive starts.
PPC_FUNC_IMPL(__imp__sub_826AF9D0) {
  auto& r = guest::at<RunnerRecord>(base, guest::r32(ctx.r3));
  if (r.computer_flag == 0) {
    if ((pad_buttons(ctx, base) & kDiveButton) != 0) r.dive_request = 1;
    return;
  }
  const uint32_t course = sprint_state(base, kStatePointer(base)).course;
  const float remaining = course_length(base, course) - length3(r.run_vector);
  if (r.dive_armed != 0 && remaining <= r.dive_distance) r.dive_request = 1;
}
