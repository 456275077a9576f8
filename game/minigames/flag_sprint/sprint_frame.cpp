// The flag sprint's script fiber: the initialisation of the state block and
// the runners, the reset, and the frame loop that runs the phase machine from
// the phase table in the image, starts the transition item when a phase is
// left, posts the on-screen messages and hands the runners to their
// characters. Phase routines only request a phase; the switch happens here,
// at the start of the next frame.
#include "core/game_flow/game_flow.h"
#include "minigames/flag_sprint/sprint_records.h"
#include "ui/text_messages/display_items.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::flag_sprint;

namespace {

using guest::r32;

// Calls one routine of the phase table with r3 = the state block. The
// table is the image's: every slot, even those of phases without a routine
// of their own, is dispatched like any indirect guest call.
enum class PhaseSlot : uint32_t { kEnter = 0, kUpdate = 4, kExit = 8 };

// A phase word outside the table's seven entries names no routine: nothing
// is read past the table and nothing is called.
void run_phase_routine(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t phase,
                       PhaseSlot slot) {
  if (phase >= kPhaseCount) return;
  const uint32_t target =
      guest::load_u32(base, kPhaseTable + 12 * phase + static_cast<uint32_t>(slot));
  ctx.r3 = state;
  guest::call_indirect(ctx, base, target);
}

// The phases whose leaving is covered by the transition item.
bool phase_has_transition(uint32_t phase) {
  return phase == kPhaseStartLine || phase == kPhaseFalseStart || phase == kPhaseRace ||
         phase == kPhaseFinish;
}

void start_transition_item(PPCContext& ctx, uint8_t* base) {
  ctx.r6 = 0;
  velra::game::ui_text::start_transition_item(ctx, base, 4, 15, 2);
}

// The user-interface code of a message request, or -1 for none.
int32_t message_code(uint32_t request) {
  switch (request) {
    case kMessageReady: return 1;
    case kMessageGo: return 2;
    case kMessageFalseStart: return 8;
    case kMessageResult: return 13;
    case kMessageFaultResult: return 4;
    default: return -1;
  }
}

void post_messages(uint8_t* base, FlagSprintState& s) {
  const float zero = guest::load_f32(base, kZero);
  if (s.message_timer.get() > zero) {
    if (const int32_t code = message_code(s.message_request); code >= 0) kUiRequest(base) = code;
    s.message_request = 0;
    s.message_timer = s.message_timer.get() - guest::load_f32(base, kFrameStep);
  } else {
    s.message_request = 0;
    kUiRequest(base) = -1;
  }
}

}  // namespace

// Fiber entry of script slot 4: initialise, then one frame per scheduler pass.
PPC_FUNC_IMPL(__imp__sub_826AC460) {
  ctx.r3 = kFlagSprintState;
  sub_826AC690(ctx, base);
  for (;;) {
    ctx.r3 = kFlagSprintState;
    sub_826AC790(ctx, base);
    velra::game::flow::wait_one_frame(ctx, base, false);
  }
}

// Initialisation: r3 = the state block. Sets up both runners, resets the
// block and enters phase 0 (its first update runs in the first frame).
PPC_FUNC_IMPL(__imp__sub_826AC690) {
  const uint32_t state = r32(ctx.r3);
  FlagSprintState& s = sprint_state(base, state);
  s.runner_table = kRunnerTable;
  const float zero = guest::load_f32(base, kZero);
  const float gain = guest::load_f32(base, kStartPressGain);
  for (uint32_t i = 0; i < kRunnerCount; ++i) {
    RunnerRecord& r = runner(base, kRunnerTable, i);
    r.character_index = i;
    r.runner_number = i;
    for (auto& w : r.cleared_7c) w = 0;
    for (auto& w : r.cleared_8c) w = 0;
    r.place_request = 1;
    r.runner_state = 0;
    r.previous_state = 0;
    r.result_pose = 0;
    r.motion_request = 0;
    r.dive_request = 0;
    r.mirror_flag = 0;
    r.mirror_request = 0;
    r.motion_start_frame = 0;
    r.computer_flag = 0;
    for (int k = 0; k < 4; ++k) r.position[k] = r.start_position[k];
    r.gauge = zero;
    r.press_gain = gain;
  }
  s.previous_phase = 0;
  s.next_phase = 0;
  s.phase = 0;
  kClearedAtInit(base) = 0;
  ctx.r3 = state;
  sub_826AC9D0(ctx, base);
  run_phase_routine(ctx, base, state, kPhaseIntro, PhaseSlot::kEnter);
}

// Reset of the state block: r3 = the block. Leaves active, the course, its
// heading, the player side, the computer profile and the camera switch.
PPC_FUNC_IMPL(__imp__sub_826AC9D0) {
  FlagSprintState& s = sprint_state(base, r32(ctx.r3));
  const float zero = guest::load_f32(base, kZero);
  s.phase = 0;
  s.next_phase = 0;
  s.previous_phase = 0;
  s.result_code = 0;
  s.phase_timer = zero;
  s.second_timer = zero;
  s.spare_timer = zero;
  s.start_time = zero;
  for (auto& v : s.course_origin) v = 0.0f;
  for (int k = 0; k < 16; ++k) s.camera_matrix[k] = (k % 5 == 0) ? 1.0f : 0.0f;
  s.cleared_8c = 0;
  s.results_done = 0;
  s.payout_skip = 0;
  s.early_flag = 0;
  s.message_request = 0;
  s.message_timer = guest::load_f32(base, kMessageTimerStart);
  s.message_value = zero;
}

// One frame of the flag sprint: r3 = the state block.
PPC_FUNC_IMPL(__imp__sub_826AC790) {
  if (kPauseByte(base) == 1 || kHoldByte(base) == 1) return;
  const uint32_t state = r32(ctx.r3);
  FlagSprintState& s = sprint_state(base, state);
  const uint32_t table = s.runner_table;
  s.previous_phase = uint32_t{s.phase};
  for (uint32_t i = 0; i < kRunnerCount; ++i) {
    RunnerRecord& r = runner(base, table, i);
    r.previous_state = uint32_t{r.runner_state};
  }
  if (s.next_phase.get() != s.phase.get()) {
    run_phase_routine(ctx, base, state, s.phase, PhaseSlot::kExit);
    run_phase_routine(ctx, base, state, s.next_phase, PhaseSlot::kEnter);
    s.phase = uint32_t{s.next_phase};
  }
  run_phase_routine(ctx, base, state, s.phase, PhaseSlot::kUpdate);
  if (s.next_phase.get() != s.phase.get() && phase_has_transition(s.phase))
    start_transition_item(ctx, base);
  ctx.r3 = state;
  sub_826ACB20(ctx, base);
  post_messages(base, s);
  for (uint32_t i = 0; i < kRunnerCount; ++i) {
    ctx.r3 = runner_address(s.runner_table, i);
    sub_826AF880(ctx, base);
  }
}
