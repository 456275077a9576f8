// The start of a flag sprint: both runners lie at the line until a random
// start signal (phase 2); a player who gets up before it, once the first
// moments have passed, commits a false start (phase 3) and loses. At the
// signal the race (phase 4) begins, and each computer runner gets its
// reaction time and dive behaviour for this race.
#include <cmath>

#include "core/game_flow/game_flow.h"
#include "minigames/flag_sprint/runner_race.h"
#include "minigames/flag_sprint/sprint_records.h"
#include "minigames/flag_sprint/start_phases.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::flag_sprint;
using velra::game::flow::kSoundManager;

namespace {

using guest::r32;

constexpr uint32_t kStartTimeSpread = 0x821E277C;
constexpr uint32_t kStartTimeBase = 0x82194E68;
constexpr uint32_t kFalseStartGrace = 0x821E2778;  // also the go message's time
constexpr uint32_t kFalseStartTime = 0x82194E70;   // also the false-start message's time

constexpr uint32_t kCharacterOfCode = 0x82BE4B58;  // byte per character code
constexpr uint32_t kVoiceCount = 9;                // characters with voices
constexpr uint32_t kReadyVoices = 0x82B36E7C;      // event id per character
constexpr uint32_t kStartVoices = 0x82B36EA0;
constexpr uint32_t kFalseStartSound = 424;

constexpr uint32_t kLieMotion = 11401;
constexpr uint32_t kGetUpMotion = 11402;
constexpr uint32_t kFaultMotion = 11423;

// The opponent (character slot 1) calls out from its voice table.
void opponent_voice(PPCContext& ctx, uint8_t* base, uint32_t table) {
  const uint32_t k = guest::load_u8(base, kCharacterOfCode + character(base, 1).character_code);
  if (k >= kVoiceCount) return;
  ctx.r3 = kSoundManager(base);
  ctx.r4 = guest::load_u32(base, table + 4 * k);
  ctx.f1 = guest::load_f32(base, kFrameStep);
  ctx.r5 = 1;
  ctx.r6 = 1;
  sub_826676A0(ctx, base);
}

void post(FlagSprintState& s, float zero, SprintMessage request, float time) {
  s.message_value = zero;
  s.message_timer = time;
  s.message_request = request;
}

// Runner 0 starts a motion in a new state, mirrored on the mirrored side.
void player_motion(const FlagSprintState& s, RunnerRecord& player, uint32_t motion,
                   uint32_t state) {
  player.motion_id = motion;
  player.motion_request = 1;
  player.runner_state = state;
  if (s.player_side == 1) {
    player.mirror_flag = 1;
    player.mirror_request = 1;
  }
}

double random_float(PPCContext& ctx, uint8_t* base) {
  sub_8273F948(ctx, base);
  return ctx.f1;
}

}  // namespace

// Phase 2 enter: r3 = the state block.
PPC_FUNC_IMPL(__imp__sub_826ADC70) {
  FlagSprintState& s = sprint_state(base, r32(ctx.r3));
  const uint32_t table = s.runner_table;
  for (uint32_t i = 0; i < kRunnerCount; ++i) {
    RunnerRecord& r = runner(base, table, i);
    r.place_request = 1;
    guest::copy_guest(base, runner_address(table, i), runner_address(table, i) + 0x10, 16);
    r.motion_id = kLieMotion;
    r.motion_request = 1;
    r.runner_state = kRunnerLying;
  }
  const float zero = guest::load_f32(base, kZero);
  s.phase_timer = zero;
  const double r = random_float(ctx, base);
  const auto start = static_cast<float>(std::fma(r, double{guest::load_f32(base, kStartTimeSpread)},
                                                 double{guest::load_f32(base, kStartTimeBase)}));
  s.start_time = start;
  post(s, zero, kMessageReady, start);
  opponent_voice(ctx, base, kReadyVoices);
  const uint32_t current = static_cast<uint32_t>(kCurrentTrackSlot(base).get());
  if (current < 8 && track_slot_active(base, current))
    put_track_word(base, current, kTrackHoldWord, 0);
  kPausedAtStart(base) = 1;
}

// Phase 2 update: r3 = the state block.
PPC_FUNC_IMPL(__imp__sub_826ADDD8) {
  FlagSprintState& s = sprint_state(base, r32(ctx.r3));
  if (s.phase_timer > guest::load_f32(base, kFalseStartGrace) &&
      (pad_buttons(ctx, base) & kRunButton) != 0) {
    player_motion(s, runner(base, s.runner_table, 0), kGetUpMotion, kRunnerGettingUp);
    s.next_phase = kPhaseFalseStart;
    s.result_code = kResultFault;
    s.message_request = 0;
    kUiRequest(base) = -1;
  }
  s.phase_timer = s.phase_timer + guest::load_f32(base, kFrameStep);
  // Written after the false start: a press in the frame the wait ends starts the race.
  if (s.phase_timer > s.start_time) s.next_phase = kPhaseRace;
}

// Phase 3 enter: r3 = the state block.
PPC_FUNC_IMPL(__imp__sub_826ADEA0) {
  FlagSprintState& s = sprint_state(base, r32(ctx.r3));
  const float zero = guest::load_f32(base, kZero);
  s.phase_timer = zero;
  if (track_slot_active(base, 0)) put_track_word(base, 0, kTrackHoldWord, 0xFFFFFFFFu);
  post(s, zero, kMessageFalseStart, guest::load_f32(base, kFalseStartTime));
  ctx.r3 = kSoundManager(base);
  ctx.r4 = kFalseStartSound;
  ctx.f1 = guest::load_f32(base, kFrameStep);
  sub_82666DA0(ctx, base);
  kPausedAtStart(base) = 1;
}

// Phase 3 update: r3 = the state block. The player's get-up ends in the
// fault motion; the results follow after the false-start time.
PPC_FUNC_IMPL(__imp__sub_826ADF30) {
  FlagSprintState& s = sprint_state(base, r32(ctx.r3));
  s.phase_timer = s.phase_timer + guest::load_f32(base, kFrameStep);
  RunnerRecord& player = runner(base, s.runner_table, 0);
  if (character(base, player.character_index).motion_finished != 0 &&
      player.runner_state == kRunnerGettingUp) {
    player_motion(s, player, kFaultMotion, kRunnerStopped);
  }
  if (s.phase_timer > guest::load_f32(base, kFalseStartTime)) s.next_phase = kPhaseResults;
}

// Phase 4 enter: r3 = the state block.
PPC_FUNC_IMPL(__imp__sub_826ADFC8) {
  FlagSprintState& s = sprint_state(base, r32(ctx.r3));
  const float zero = guest::load_f32(base, kZero);
  s.phase_timer = zero;
  s.second_timer = zero;
  for (uint32_t i = 0; i < kRunnerCount; ++i) {
    RunnerRecord& r = runner(base, s.runner_table, i);
    if (r.computer_flag == 0) continue;
    const auto& p = guest::at<ComputerProfile>(base, r.profile_pointer);
    r.press_countdown = draw_frames(ctx, base, p.first_countdown_min, p.first_countdown_max);
    const double r1 = random_float(ctx, base);
    r.dive_armed = (p.dive_chance.get() - r1) > zero ? 1u : 0u;
    const double r2 = random_float(ctx, base);
    r.dive_distance =
        static_cast<float>(std::fma(r2, double{zero}, double{p.dive_distance_base.get()}));
  }
  post(s, zero, kMessageGo, guest::load_f32(base, kFalseStartGrace));
  opponent_voice(ctx, base, kStartVoices);
  kPausedAtStart(base) = 1;
}
