// The finish of a flag sprint. Leaving the race decides the winner and each
// runner's result pose (early in a dive, close or clear margin); entering
// phase 5 poses both runners at the flag with the pose's motion, the loser
// of a clear race set back along the course, and starts the finish camera;
// phase 5 then waits before the results.
#include <cmath>

#include "minigames/flag_sprint/runner_race.h"
#include "minigames/flag_sprint/sprint_outcome.h"
#include "minigames/flag_sprint/sprint_records.h"
#include "minigames/flag_sprint/start_phases.h"
#include "velra_pch.h"

using namespace velra::game::flag_sprint;

namespace {

using guest::load_f32;
using guest::r32;

constexpr uint32_t kLeadMargin = 0x82064494;    // runner 1 must lead by more than this
constexpr uint32_t kClearMargin = kGaugeT2;     // a gap above it is a clear win
constexpr uint32_t kFinishWait = 0x82200B4C;    // frames of phase 5
constexpr uint32_t kSetBackLimit = 0x821CE7D4;  // gaps below it set the loser back by the gap
constexpr uint32_t kSetBackCap = 0x823EB850;    // f64: the set-back of larger gaps
constexpr int32_t kEarlyDiveFrames = 40;        // a dive younger than this is early

enum ResultPose : uint32_t {
  kPoseEarlyWin = 4,  // 4, 5, 6
  kPoseCloseWin = 7,
  kPoseClearWin = 8,  // 8, 9, 10
  kPoseEarlyLoss = 11,
  kPoseCloseLoss = 12,
  kPoseEarlyClearLoss = 13,
  kPoseClearLoss = 14,
};

// The motion of each result pose from 4 to 14.
constexpr uint32_t kPoseMotions[] = {11476, 11483, 11485, 11477, 11474, 11484,
                                     11486, 11479, 11475, 11472, 11478};
constexpr uint32_t kOtherPoseMotion = 11479;

uint32_t pose_motion(uint32_t pose) {
  const uint32_t k = pose - kPoseEarlyWin;
  return k < std::size(kPoseMotions) ? kPoseMotions[k] : kOtherPoseMotion;
}

// The finish camera of the featured runner's pose f, by the other's pose o.
uint32_t finish_camera(uint32_t f, uint32_t o) {
  const bool clear_loss = o == kPoseEarlyClearLoss || o == kPoseClearLoss;
  switch (f) {
    case 4:
    case 5:
    case 6: {
      const uint32_t first = 847 + 3 * (f - 4);
      if (clear_loss) return first + 2;
      return o == kPoseCloseLoss ? first + 1 : first;
    }
    case 7: return o == kPoseCloseLoss ? 857 : 856;
    case 8:
    case 9:
    case 10: return 858 + (f - 8);
    default: return 847;
  }
}

uint32_t random_mod3(PPCContext& ctx, uint8_t* base) {
  sub_8273FA10(ctx, base);
  return r32(ctx.r3) % 3;
}

float run_distance(const RunnerRecord& r) { return length3(r.run_vector); }

}  // namespace

namespace velra::game::flag_sprint {

uint32_t leader(PPCContext& ctx, uint8_t* base, uint32_t state) {
  ctx.r3 = state;
  sub_826ACA88(ctx, base);
  return r32(ctx.r3);
}

uint32_t finish_runner(PPCContext& ctx, uint8_t* base, uint32_t state) {
  const uint32_t result = sprint_state(base, state).result_code;
  if (result == kResultRunner0Won) return 0;
  if (result == kResultRunner1Won || result == kResultFault) return 1;
  return leader(ctx, base, state);
}

void show_slot0_camera(uint8_t* base, uint32_t camera, uint32_t subject) {
  if (!track_slot_active(base, 0)) return;
  const float zero = load_f32(base, kZero);
  const uint32_t slot = track_slot(base, 0);
  put_track_word(base, 0, 0xDD0, 0);
  put_track_word(base, 0, 0xDDC, 0);
  put_track_word(base, 0, 0xDE0, 0);
  put_track_word(base, 0, 0xDD0, guest::load_u32(base, kCameraIds + 4 * camera));
  guest::store_f32(base, slot + 0xDD4, zero);
  guest::store_f32(base, slot + 0xDD8, zero);
  put_track_word(base, 0, 0xDDC, camera);
  put_track_word(base, 0, 0xDE0, 0);
  guest::fill_guest(base, slot + 0xE70, 0, 48);
  put_track_word(base, 0, 0xE74, 1);
  put_track_word(base, 0, 0xE78, 1);
  put_track_word(base, 0, 0xE80, subject);
  kCurrentTrackSlot(base) = 0;
}

}  // namespace velra::game::flag_sprint

// Phase 4 exit, the winner decision: r3 = the state block. A race ended by a
// fault (on to phase 6) has no winner to decide.
PPC_FUNC_IMPL(__imp__sub_826AE348) {
  FlagSprintState& s = sprint_state(base, r32(ctx.r3));
  if (s.next_phase == kPhaseResults) return;
  const uint32_t table = s.runner_table;
  const float d0 = run_distance(runner(base, table, 0));
  const float d1 = run_distance(runner(base, table, 1));
  // A tie, or a lead of runner 1 up to the margin, goes to runner 0.
  const uint32_t winner = d1 > d0 + load_f32(base, kLeadMargin) ? 1 : 0;
  s.result_code = winner == 0 ? kResultRunner0Won : kResultRunner1Won;
  const bool clear = std::fabs(d0 - d1) > load_f32(base, kClearMargin);
  for (uint32_t i = 0; i < kRunnerCount; ++i) {
    RunnerRecord& r = runner(base, table, i);
    const auto frame = static_cast<int32_t>(
        guest::load_u32(base, motion_player(r.character_index) + kMotionFrame));
    const bool early = r.runner_state == kRunnerDiving && frame < kEarlyDiveFrames;
    if (r.character_index == winner) {
      if (early)
        r.result_pose = kPoseEarlyWin + random_mod3(ctx, base);
      else
        r.result_pose = clear ? kPoseClearWin + random_mod3(ctx, base) : kPoseCloseWin;
    } else {
      const uint32_t margin = clear ? 2 : 0;
      r.result_pose = early ? margin + kPoseEarlyLoss : (margin | kPoseCloseLoss);
    }
  }
}

// Phase 5 enter, the finish pose: r3 = the state block.
PPC_FUNC_IMPL(__imp__sub_826AE538) {
  const uint32_t state = r32(ctx.r3);
  const uint32_t featured = finish_runner(ctx, base, state);
  FlagSprintState& s = sprint_state(base, state);
  const uint32_t table = s.runner_table;
  const uint32_t course = course_row(s);
  for (int k = 0; k < 4; ++k)
    s.course_origin[k] = load_f32(base, kCourseEnds + 16 * course + 4 * k);
  const float gap =
      std::fabs(run_distance(runner(base, table, 0)) - run_distance(runner(base, table, 1)));
  const bool far = gap > load_f32(base, kClearMargin);
  const uint32_t mirror =
      (featured == 0 && s.player_side == 1) || (featured == 1 && s.player_side == 0) ? 1 : 0;

  // The set-back of the loser of a clear race: (-e, 0, 0) turned to the
  // course heading.
  float set_back[4] = {0, 0, 0, 0};
  if (far) {
    const float e = gap < load_f32(base, kSetBackLimit)
                        ? gap
                        : static_cast<float>(guest::load_f64(base, kSetBackCap));
    guest::Frame frame(ctx, base, 0xA0);
    const uint32_t matrix = frame.local(0x50);
    ctx.r3 = matrix;
    ctx.f1 = s.course_heading.get();
    sub_82417A58(ctx, base);
    for (int k = 0; k < 4; ++k) set_back[k] = -e * load_f32(base, matrix + 4 * k);
  }

  const float ground = load_f32(base, kGroundHeights + 4 * course);
  for (uint32_t i = 0; i < kRunnerCount; ++i) {
    RunnerRecord& r = runner(base, table, i);
    if (r.runner_state == kRunnerLying) continue;  // a runner still at the line stays there
    float p[4];
    for (int k = 0; k < 4; ++k) p[k] = s.course_origin[k];
    if (far && i != featured)
      for (int k = 0; k < 4; ++k) p[k] = p[k] + set_back[k];
    p[1] = ground;
    for (int k = 0; k < 4; ++k) {
      r.position[k] = p[k];
      r.run_vector[k] = p[k] - r.start_position[k];
    }
    r.place_request = 1;
    r.heading = s.course_heading.get();
    r.heading_request = 1;
    r.motion_id = pose_motion(r.result_pose);
    r.motion_request = 1;
    r.runner_state = kRunnerFinishPose;
    r.mirror_flag = mirror;
    r.mirror_request = 1;
  }

  const uint32_t camera = finish_camera(runner(base, table, featured).result_pose,
                                        runner(base, table, featured ^ 1).result_pose);
  show_slot0_camera(base, camera, featured);

  kSceneWordB(base) = 1;
  if (kHoldByte(base) != 1) sub_825C03E0(ctx, base);
  s.phase_timer = load_f32(base, kZero);
  kPausedAtStart(base) = 1;
}

// Phase 5 update: r3 = the state block. The results follow the finish wait.
PPC_FUNC_IMPL(__imp__sub_826AEBD8) {
  FlagSprintState& s = sprint_state(base, r32(ctx.r3));
  s.phase_timer = s.phase_timer + load_f32(base, kFrameStep);
  if (s.phase_timer > load_f32(base, kFinishWait)) s.next_phase = kPhaseResults;
}
