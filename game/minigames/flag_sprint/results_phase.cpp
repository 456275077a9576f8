// The results of a flag sprint (phase 6). The enter routine stands the
// featured runner (the winner, the player after a fault) on the result stand
// with one of its character's win or fault motions, starts the result camera,
// posts the final message and pays out a win of the player. The update waits
// for the result motion, a button or the payout screen, runs the closing
// item, stops the sounds and then raises the end-of-minigame byte. The exit
// resets the camera tracks.
#include "minigames/flag_sprint/runner_race.h"
#include "minigames/flag_sprint/sprint_outcome.h"
#include "minigames/flag_sprint/sprint_records.h"
#include "minigames/flag_sprint/start_phases.h"
#include "scene/scene_timeline/track_requests.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::flag_sprint;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kResultStands = 0x82194EE0;    // 4 x f32 per course
constexpr uint32_t kResultHeadings = 0x83CAF850;  // f32 per course
constexpr uint32_t kWinLists = 0x82E53B48;        // {list, count} per character number
constexpr uint32_t kFaultLists = 0x82E53B90;
constexpr uint32_t kStartedMotionLength = 0x8342D1F8;  // u16 set by the motion's timing scan
constexpr uint32_t kResultWait = 0x82AB1714;           // f32 frames of the result motion
constexpr int32_t kResultWaitLead = 15;
constexpr uint32_t kResultMessageTime = 0x822006C8;
constexpr uint32_t kClosingTime = 0x821E2790;
constexpr uint32_t kHurryButtons = 0x10 | 0x100;
constexpr uint32_t kResultCameraMode = 8;
constexpr uint32_t kSoundStopLevel = 15;

// The character number of a character code (the lists have nine rows).
uint32_t character_number(uint8_t code) {
  switch (code) {
    case 1: return 7;
    case 5: return 0;
    case 7: return 5;
    case 10: return 4;
    case 12: return 3;
    case 13: return 1;
    case 15: return 8;
    case 20: return 6;
    case 21: return 2;
    default: return 0;
  }
}

// The runner on the result stand: the player after a win or a fault.
uint32_t stand_runner(PPCContext& ctx, uint8_t* base, uint32_t state) {
  const uint32_t result = sprint_state(base, state).result_code;
  if (result == kResultRunner0Won || result == kResultFault) return 0;
  if (result == kResultRunner1Won) return 1;
  return leader(ctx, base, state);
}

// Runner w plays a result motion drawn from its character's win or fault
// list. An empty list has nothing to divide by: the trap is reported and no
// result motion is played.
void play_result_motion(PPCContext& ctx, uint8_t* base, const FlagSprintState& s, uint32_t w) {
  const uint32_t tables = s.result_code == kResultFault ? kFaultLists : kWinLists;
  const uint32_t row = tables + 8 * character_number(character(base, w).character_code);
  const uint32_t list = load_u32(base, row);
  const uint32_t count = load_u32(base, row + 4);
  sub_8273FA10(ctx, base);
  const uint32_t raw = r32(ctx.r3);
  if (count == 0) {
    guest::trap(ctx, kZeroDivideTrap);
    return;
  }
  const uint32_t command = load_u32(base, list + 8 * (raw % count));
  RunnerRecord& r = runner(base, s.runner_table, w);
  r.motion_request = 1;
  r.runner_state = kRunnerResultMotion;
  r.motion_id = command;
  r.mirror_flag = 0;
  r.mirror_request = 1;
  ctx.r3 = w;
  ctx.r4 = command;
  sub_82517A20(ctx, base);
}

void start_result_camera(PPCContext& ctx, uint8_t* base, uint32_t w) {
  if (track_slot_active(base, 0)) {
    put_track_word(base, 0, 0xDD0, 0);
    put_track_word(base, 0, 0xDDC, 0);
    put_track_word(base, 0, 0xDE0, 0);
  }
  {
    guest::Frame frame(ctx, base, 0x90);
    velra::game::scene_timeline::request_track_mode(
        ctx, base, kTimelinePlayer, 0, kResultCameraMode, frame.local(0x50), {0, 1, 1, 0, w});
  }
  if (track_slot_active(base, 0)) {
    kCurrentTrackSlot(base) = 0;
    put_track_word(base, 0, 0xE10, 13);
  }
}

}  // namespace

// Phase 6 enter: r3 = the state block.
PPC_FUNC_IMPL(__imp__sub_826AEC08) {
  const uint32_t state = r32(ctx.r3);
  sprint_state(base, state).camera_enabled = 0;
  const uint32_t w = stand_runner(ctx, base, state);
  FlagSprintState& s = sprint_state(base, state);
  const uint32_t course = course_row(s);

  RunnerRecord& r = runner(base, s.runner_table, w);
  for (int k = 0; k < 4; ++k) r.position[k] = load_f32(base, kResultStands + 16 * course + 4 * k);
  r.position[1] = load_f32(base, kGroundHeights + 4 * course);
  r.place_request = 1;
  for (int k = 0; k < 4; ++k) r.run_vector[k] = r.position[k] - r.start_position[k];
  r.heading = load_f32(base, kResultHeadings + 4 * course);
  r.heading_request = 1;
  character(base, w ^ 1).in_minigame = 0;

  play_result_motion(ctx, base, s, w);

  const float zero = load_f32(base, kZero);
  s.phase_timer = zero;
  s.message_value = zero;
  const auto frames = static_cast<int32_t>(guest::load_u16(base, kStartedMotionLength));
  guest::store_f32(base, kResultWait, static_cast<float>(frames - kResultWaitLead));
  s.message_timer = load_f32(base, kResultMessageTime);
  s.message_request = s.result_code == kResultFault ? kMessageFaultResult : kMessageResult;

  start_result_camera(ctx, base, w);

  if (player_won(ctx, base, state)) {
    ctx.r3 = state;
    sub_826AB328(ctx, base);
  }
  kPausedAtStart(base) = kPauseByte(base) == 1 ? 1u : 0u;
}

// Phase 6 update: r3 = the state block.
PPC_FUNC_IMPL(__imp__sub_826AEFC0) {
  const uint32_t state = r32(ctx.r3);
  FlagSprintState& s = sprint_state(base, state);
  s.phase_timer = s.phase_timer + load_f32(base, kFrameStep);
  if (player_won(ctx, base, state)) {
    // A win is hurried on the payout screen, not here.
    ctx.r3 = state;
    sub_826AB488(ctx, base);
  } else if ((pad_buttons(ctx, base) & kHurryButtons) != 0 && s.payout_skip == 0) {
    s.payout_skip = 1;
  }
  if ((s.phase_timer > load_f32(base, kResultWait) || s.payout_skip != 0) && s.results_done == 0) {
    start_intro_text(ctx, base, 15, 18);
    s.results_done = 1;
    s.phase_timer = load_f32(base, kZero);
    ctx.r3 = kSoundStopLevel;
    sub_82669180(ctx, base);
  }
  if (s.phase_timer > load_f32(base, kClosingTime) && s.results_done != 0)
    kResultsEndByte(base) = 1;
}

// Phase 6 exit: r3 = the state block. Slot 0 takes the camera again, slots 1
// and 2 stop, and the slot still current is released.
PPC_FUNC_IMPL(__imp__sub_826AF130) {
  reset_track_slot0(base, 13);
  stop_track_slots_1_2(base);
  const uint32_t current = static_cast<uint32_t>(kCurrentTrackSlot(base).get());
  if (current <= 7 && track_slot_active(base, current))
    put_track_word(base, current, kTrackHoldWord, 0xFFFFFFFFu);
}
