// The race: the update of phase 4 and the run gauge. Each frame the clocks
// advance, the computer keeps its press rhythm, both gauges decay and take
// their presses, both gaits step, and three events are decided: the player
// running dry ends the race as a fault, a prompt start by the player earns
// the early flag, and a runner past the course length ends the race at the
// flag.
#include <algorithm>

#include "minigames/flag_sprint/runner_race.h"
#include "minigames/flag_sprint/sprint_records.h"
#include "minigames/flag_sprint/start_phases.h"
#include "velra_pch.h"

using namespace velra::game::flag_sprint;

namespace {

// Frames of the run-dry motion that must have played before the race ends.
constexpr int32_t kRunDryLeadIn = 10;
constexpr int32_t kRunDryTail = 40;

}  // namespace

namespace velra::game::flag_sprint {

uint32_t draw_frames(PPCContext& ctx, uint8_t* base, uint32_t minimum, uint32_t maximum) {
  const uint32_t span = maximum - minimum + 1;
  sub_8273FA10(ctx, base);
  const uint32_t raw = guest::r32(ctx.r3);
  if (span == 0) guest::trap(ctx, kZeroDivideTrap);
  return minimum + (raw - span * guest::divwu(raw, span));
}

}  // namespace velra::game::flag_sprint

// r3 = the state block: one frame of the race.
PPC_FUNC_IMPL(__imp__sub_826AE108) {
  const uint32_t state_address = guest::r32(ctx.r3);
  auto& s = sprint_state(base, state_address);
  const float step = guest::load_f32(base, kFrameStep);
  s.phase_timer = s.phase_timer + step;
  s.second_timer = s.second_timer + step;

  const uint32_t table = s.runner_table;
  for (uint32_t i = 0; i < kRunnerCount; ++i) {
    auto& r = runner(base, table, i);
    if (r.computer_flag == 0) continue;
    if (r.press_countdown != 0) {
      r.press_countdown = r.press_countdown - 1;
    } else {
      // Stored as drawn: the press comes once every (draw + 1) frames.
      const auto& p = guest::at<ComputerProfile>(base, r.profile_pointer);
      r.press_countdown = draw_frames(ctx, base, p.countdown_min, p.countdown_max);
    }
  }
  for (uint32_t i = 0; i < kRunnerCount; ++i) {
    ctx.r3 = runner_address(table, i);
    sub_826AFAE0(ctx, base);
  }
  for (uint32_t i = 0; i < kRunnerCount; ++i) {
    ctx.r3 = runner_address(table, i);
    sub_826AF238(ctx, base);
  }

  auto& player = runner(base, table, 0);
  auto& computer = runner(base, table, 1);
  if (player.runner_state == kRunnerStopped) {
    // Runner 0's character is character slot 0: its motion player is record 0.
    const auto frame = static_cast<int32_t>(guest::load_u32(base, motion_player(0) + kMotionFrame));
    const int32_t count = guest::load_u16(base, motion_player(0) + kMotionFrameCount);
    if (frame > kRunDryLeadIn && frame > count - kRunDryTail) {
      s.next_phase = kPhaseResults;
      s.result_code = kResultFault;
    }
  }

  if (s.phase_timer <= guest::load_f32(base, kEarlyWindow) && player.runner_state != kRunnerLying)
    s.early_flag = 1;

  // Decided last: in a frame where the player also ran dry, the phase
  // requested is the finish.
  const float farthest = std::max(length3(player.run_vector), length3(computer.run_vector));
  if (farthest > course_length(base, s.course)) s.next_phase = kPhaseFinish;
}

// r3 = a runner record: its run gauge for this frame. The gauge decays by
// the rate of its band, never stays below the floor, then takes a press.
PPC_FUNC_IMPL(__imp__sub_826AFAE0) {
  const uint32_t address = guest::r32(ctx.r3);
  auto& r = guest::at<RunnerRecord>(base, address);
  float g = r.gauge;
  uint32_t band = 3;
  if (g < guest::load_f32(base, kGaugeT1))
    band = 0;
  else if (g < guest::load_f32(base, kGaugeT2))
    band = 1;
  else if (g < guest::load_f32(base, kGaugeT3))
    band = 2;
  g -= guest::load_f32(base, kGaugeDecay[band]);
  r.gauge = g;

  if (g - guest::load_f32(base, kGaugeFloorTest) < 0.0f) {
    g = static_cast<float>(guest::load_f64(base, kGaugeFloorValue));
    r.gauge = g;
  }

  if (r.computer_flag == 0) {
    if ((pad_buttons(ctx, base) & kRunButton) != 0) g += r.press_gain;
  } else if (r.press_countdown == 0) {
    g += guest::at<ComputerProfile>(base, r.profile_pointer).press_gain;
  }
  r.gauge = g;
}
