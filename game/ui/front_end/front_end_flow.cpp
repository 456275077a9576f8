// The front-end flow: a sequence of steps (start-up screens, title screen,
// the way back to it) run on script fiber 1. A step is four routines of the
// step table (preload, first frame, every frame, end); the sequence table
// gives their order. Also the step routines of this area, the title screen
// among them.
#include "core/engine/mt_random.h"
#include "core/game_flow/game_flow.h"
#include "core/main_loop/main_loop.h"
#include "ui/front_end/front_end_flow.h"
#include "ui/front_end/routine_calls.h"
#include "ui/front_end/script_thread.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::front_end;
using guest::r32;

namespace {

enum StepRoutine : uint32_t { kPreload = 0, kFirstFrame = 4, kEveryFrame = 8, kEnd = 12 };

constexpr uint32_t kCounterLimit = 0x7FFFFFFF;
// Sequence entries visited by one walk before it is taken as not finding its
// step (a jump loop that never comes back to where the walk began).
constexpr uint32_t kWalkLimit = 1024;

constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kAudioObject = 0x8398A3F4;
constexpr uint32_t kSoundManager = 0x83986698;
constexpr uint32_t kPadRecords = 0x83DC78F8;  // 600 bytes per user, +88 active
constexpr uint32_t kTrackPlayer = 0x839BC0F0;
constexpr uint32_t kTrackRecords = 0x839BC490;
constexpr uint32_t kCurrentTrack = 0x839BC4B8;
constexpr uint32_t kVacationStep = 0x82E545B4;
constexpr uint32_t kVacationDone = 0x83983F3F;
constexpr uint32_t kTitleVoiceRandom = 0x83CAACD0;
constexpr uint32_t kTitleVoiceScale = 0x823EC7A0;
constexpr uint32_t kTitleVoices = 0x82C29198;
constexpr uint32_t kLastTitleVoice = 0x82E7199C;
// Draws of the title voice before one equal to the last is taken as it is
// (a single title voice could never give another).
constexpr uint32_t kTitleVoiceDraws = 64;

// Return addresses of the calls that the port's hooks tell apart.
constexpr uint32_t kTitleVoiceCallReturn = 0x824C0E10;
constexpr uint32_t kTitleResetStopReturn = 0x824C0FFC;
constexpr uint32_t kBackToTitleFadeReturn = 0x824C11A4;

uint32_t sequence_entry(uint32_t position) { return kSequenceTable + 4 * (position & 0xFF); }
uint8_t sequence_step(const uint8_t* base, uint32_t position) {
  return guest::load_u8(base, sequence_entry(position));
}

void run_step_routine(PPCContext& ctx, uint8_t* base, uint32_t step, StepRoutine which) {
  const uint32_t routine = guest::load_u32(base, kStepTable + 16 * step + which);
  ctx.r3 = kFrontEndFlow;
  guest::call_indirect(ctx, base, routine);
}

// The position after `position`, following jump entries.
uint32_t next_position(const uint8_t* base, uint32_t position) {
  uint32_t p = (position + 1) & 0xFF;
  for (uint32_t n = 0; n < kWalkLimit && sequence_step(base, p) == kJumpStep; ++n) {
    p = guest::load_u8(base, sequence_entry(p) + 3);
  }
  return p;
}

void select_step(PPCContext& ctx, uint8_t* base, uint32_t step) {
  call_routine(ctx, base, sub_824C06D8, {kFrontEndFlow, step});
}

void clear_step_fields(FrontEndFlow& flow) {
  flow.done = 0;
  flow.early_start = 0;
  flow.step_frames = 0;
}

uint32_t bump(uint32_t counter) { return counter < kCounterLimit ? counter + 1 : counter; }

// The music controller of the audio object: fade out, its word +8484 cleared.
void fade_out_music(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
  const uint32_t controller = guest::load_u32(base, guest::load_u32(base, kAudioObject) + 124);
  if (return_address != 0) ctx.lr = return_address;
  call_routine(ctx, base, sub_82745140, {controller});
  guest::store_u32(base, controller + 8484, 0);
}

void clear_character_flags(uint8_t* base) {
  for (uint32_t c = 0; c < kCharacterCount; ++c) {
    guest::store_u8(base, character_state_address(c) + 10, 0);
  }
  guest::store_u8(base, kScenePauseByte, 0);
}

void show_notice(PPCContext& ctx, uint8_t* base, uint32_t kind, uint32_t frames) {
  call_routine(ctx, base, sub_824C1350, {kind, 0, frames});
}

// Opens the window of a slot on the title screen with its argument word.
void open_title_window(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t clear_byte,
                       uint32_t argument) {
  const uint32_t id = guest::load_u8(base, ui::kSlotMap + slot);
  guest::store_u8(base, clear_byte, 0);
  guest::store_u32(base, ui::callbacks_address(id) + 12, argument);
  call_routine(ctx, base, sub_824C4258, {slot, 30});
}

uint32_t draw_title_voice(PPCContext& ctx, uint8_t* base) {
  const uint32_t last = guest::load_u32(base, kLastTitleVoice);
  const float scale = guest::load_f32(base, kTitleVoiceScale);
  uint32_t index = 0;
  for (uint32_t n = 0; n < kTitleVoiceDraws; ++n) {
    const uint32_t word = engine::draw_tempered_word(ctx, base, kTitleVoiceRandom);
    const float value = static_cast<float>(static_cast<double>(word)) * scale;
    index = static_cast<uint32_t>(guest::to_s32(value));
    if (index != last) break;
  }
  return index;
}

}  // namespace

// Start: r3 = step id (low byte). A running sequence at another step ends
// that step first; a stopped one selects the step and creates fiber 1. The
// title step (2) also resets the camera track player and shows notice 2,
// unless the game is coming back to the title.
PPC_FUNC_IMPL(__imp__sub_824C0770) {
  const uint32_t step = r32(ctx.r3) & 0xFF;
  if (front_end_flow(base).running && front_end_flow(base).step != step) {
    run_step_routine(ctx, base, front_end_flow(base).step, kEnd);
    front_end_flow(base).running = 0;
  }
  if (!front_end_flow(base).running) {
    select_step(ctx, base, step);
    auto& flow = front_end_flow(base);
    clear_step_fields(flow);
    flow.countdown = 0;
    flow.countdown_action = 0;
    call_routine(ctx, base, sub_8258CD58, {kFrontEndFiber, kFrontEndFiberEntry});
    if (front_end_flow(base).step == 2 && guest::load_u8(base, kTitleReturnMode) != 2) {
      call_routine(ctx, base, sub_82418AA8, {kTrackPlayer});
      const uint32_t track0 = guest::load_u32(base, kTrackRecords);
      if (guest::load_u32(base, track0 + 3620) == 0) {
        call_routine(ctx, base, sub_8241A770, {track0, 0});
        if (static_cast<int32_t>(guest::load_u32(base, kCurrentTrack)) == -1) {
          guest::store_u32(base, kCurrentTrack, 0);
        }
      } else {
        guest::store_u32(base, kCurrentTrack, 0);
      }
      show_notice(ctx, base, 2, 0);
    }
    front_end_flow(base).running = 1;
  }
  front_end_flow(base).phase = 0;
}

// Stop: runs the current step's end routine and deletes fiber 1. The running
// byte is cleared before the fiber goes, because the stop may run inside
// fiber 1 itself, where the delete does not return.
PPC_FUNC_IMPL(__imp__sub_824C08B8) {
  if (front_end_flow(base).running != 1) return;
  run_step_routine(ctx, base, front_end_flow(base).step, kEnd);
  front_end_flow(base).running = 0;
  call_routine(ctx, base, sub_8258CE60, {kFrontEndFiber});
}

// Step selection: r3 = the record, r4 = step id. Walks the sequence from the
// next position (jump entries continue at their target) to an entry of that
// step; a walk that comes back to where it began settles on entry 0.
PPC_FUNC_IMPL(__imp__sub_824C06D8) {
  auto& flow = guest::at<FrontEndFlow>(base, r32(ctx.r3));
  const uint32_t step = r32(ctx.r4) & 0xFF;
  if (flow.step == step) return;
  const uint32_t start = flow.position;
  uint32_t p = (start + 1) & 0xFF;
  for (uint32_t n = 0; n < kWalkLimit && p != start; ++n) {
    const uint8_t id = sequence_step(base, p);
    if (id == kJumpStep) {
      p = guest::load_u8(base, sequence_entry(p) + 3);
      continue;
    }
    if (id == step) {
      flow.position = static_cast<uint8_t>(p);
      flow.step = id;
      return;
    }
    p = (p + 1) & 0xFF;
  }
  flow.position = 0;
  flow.step = sequence_step(base, 0);
}

// Entry of fiber 1: its start-up once, then one step machine run per frame.
PPC_FUNC_IMPL(__imp__sub_824C05B8) {
  call_routine(ctx, base, sub_824C0608);
  for (;;) {
    flow::wait_one_frame(ctx, base, false);
    call_routine(ctx, base, sub_824C0928, {kFrontEndFlow});
  }
}

// Start-up of fiber 1: every signed-in user with an active pad gets the
// title's user contexts (5 := 5, 0x8001 := 0); the background music fades out.
PPC_FUNC_IMPL(__imp__sub_824C0608) {
  front_end_flow(base).phase = 0;
  for (uint32_t user = 0; user < 4; ++user) {
    if (guest::load_u8(base, kPadRecords + 600 * user + 88) == 0) continue;
    if (call_routine(ctx, base, sub_82781C00, {user}) != 2) continue;
    call_routine(ctx, base, sub_82781B48, {user, 5, 5});
    call_routine(ctx, base, sub_82781B48, {user, 0x8001, 0});
  }
  fade_out_music(ctx, base, 0);
}

// The step machine: r3 = the record. Runs the step's routines, counts the
// frames, and moves on when the step is done or its countdown expires.
PPC_FUNC_IMPL(__imp__sub_824C0928) {
  if (!front_end_flow(base).running) return;
  const uint32_t step = front_end_flow(base).step;
  if (front_end_flow(base).step_frames.get() == 0) run_step_routine(ctx, base, step, kFirstFrame);
  run_step_routine(ctx, base, front_end_flow(base).step, kEveryFrame);

  auto& flow = front_end_flow(base);
  flow.step_frames = bump(flow.step_frames.get());
  flow.frame_count = bump(flow.frame_count.get());
  if (flow.countdown != 0) {
    flow.countdown = static_cast<int8_t>(flow.countdown - 1);
    if (flow.countdown != 0 && !flow.done) return;
    if (flow.countdown_action == 1) {
      run_step_routine(ctx, base, flow.step, kEnd);
      select_step(ctx, base, 2);
      auto& f = front_end_flow(base);
      clear_step_fields(f);
      f.phase = 1;
    } else {
      flow.phase = 2;
      call_routine(ctx, base, sub_824C08B8);
    }
    return;
  }
  if (flow.done) {
    run_step_routine(ctx, base, flow.step, kEnd);
    auto& f = front_end_flow(base);
    const uint32_t p = next_position(base, f.position);
    f.position = static_cast<uint8_t>(p);
    f.step = sequence_step(base, p);
    clear_step_fields(f);
    f.phase = 1;
    return;
  }
  if (flow.early_start == 1) {
    run_step_routine(ctx, base, sequence_step(base, next_position(base, flow.position)), kPreload);
    front_end_flow(base).early_start = 2;
  }
}

// ---- Step routines (r3 = the record) ----

// Done after 150 frames.
PPC_FUNC_IMPL(__imp__sub_824C0B58) {
  auto& flow = guest::at<FrontEndFlow>(base, r32(ctx.r3));
  if (flow.step_frames.get() >= 150) flow.done = 1;
}

// Loads the front-end's 2D resources.
PPC_FUNC_IMPL(__imp__sub_824C0B70) { call_routine(ctx, base, sub_824C1B68); }

// The title screen: title mode, notice 2, the two title windows once the
// front-end's 2D resources are ready, a title voice other than the last one,
// and the title background.
PPC_FUNC_IMPL(__imp__sub_824C0B78) {
  call_routine(ctx, base, sub_82507FC8, {9});
  const bool returning = guest::load_u8(base, kTitleReturnMode) == 2;
  if (!returning) show_notice(ctx, base, 2, 0);
  open_title_window(ctx, base, 4, 0x833BB748 + 20, 0x833BB754);
  call_routine(ctx, base, sub_824C1B68);
  while (call_routine(ctx, base, sub_824C1D78) == 0) flow::wait_one_frame(ctx, base, false);
  open_title_window(ctx, base, 3, 0x833BB748 + 8, 0x833BB748);

  const uint32_t index = draw_title_voice(ctx, base);
  if (call_routine(ctx, base, sub_826698A0, {5}) == 0) {
    ctx.f1 = guest::load_f32(base, kOne);
    ctx.lr = kTitleVoiceCallReturn;
    call_routine(ctx, base, sub_82666DA0,
                 {guest::load_u32(base, kSoundManager),
                  guest::load_u32(base, kTitleVoices + 4 * index), 1, signed_arg(-1)});
    guest::store_u32(base, kLastTitleVoice, index);
  }
  call_routine(ctx, base, sub_8274CD28, {guest::load_u32(base, kAudioObject), 31});

  auto& bg = title_background(base);
  if (returning && bg.running) {
    bg.mode = 1;
    return;
  }
  bg.filter_bits = 0;
  bg.mode = 1;
  if (!returning && bg.running) guest::store_u8(base, kScenePauseByte, 0);
  bg.running = 1;
  bg.state = 0;
  bg.closing_shown = 0;
  call_routine(ctx, base, sub_8258CD58, {kBackgroundFiber, kBackgroundFiberEntry});
}

// The brightness step: notice 1 on its first counted frame, the display
// brightness back to neutral with the ramp applied, an early start of the
// next step while the background plays once, done when the background ended.
PPC_FUNC_IMPL(__imp__sub_824C0ED0) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t frames = guest::at<FrontEndFlow>(base, record).step_frames.get();
  if (guest::load_u8(base, kTitleReturnMode) != 2 && frames == 1) show_notice(ctx, base, 1, 30);
  const uint32_t zero = guest::load_u32(base, kZeroConstant);
  guest::store_u32(base, 0x834A2C20, guest::load_u32(base, kOne));
  guest::store_u32(base, 0x834A2C28 + 1544, zero);
  guest::store_u32(base, 0x834A2C28 + 1552, zero);
  call_routine(ctx, base, sub_8258BF50, {0x834A2C28});
  call_routine(ctx, base, sub_82703A48, {kGpuDevicePointer(base), 0, 0x834A2C28});
  auto& flow = guest::at<FrontEndFlow>(base, record);
  if (title_background(base).mode == 1 && frames == 1 && flow.early_start == 0) {
    flow.early_start = 1;
  }
  if (title_background(base).running == 0) flow.done = 1;
}

// Leaves the title: after the sequence stopped itself the background keeps
// replaying; otherwise it ends with fiber 4 and the title sounds. The two
// title windows close when they are opening or open.
PPC_FUNC_IMPL(__imp__sub_824C0FB0) {
  const uint32_t record = r32(ctx.r3);
  if (guest::at<FrontEndFlow>(base, record).phase == 2) {
    call_routine(ctx, base, sub_824C14E8, {0xFF});
  } else {
    title_background(base).running = 0;
    guest::store_u8(base, kScenePauseByte, 0);
    call_routine(ctx, base, sub_8258CE60, {kBackgroundFiber});
    ctx.lr = kTitleResetStopReturn;
    call_routine(ctx, base, sub_82669180, {0});
  }
  for (uint32_t slot : {4u, 3u}) {
    const uint32_t id = ui::slot_window(base, slot);
    if (id == ui::kNoWindow) continue;
    const uint32_t state = ui::window(base, id).state.get();
    if (state == 1 || state == 2) call_routine(ctx, base, sub_824C42E0, {slot, 30});
  }
}

// Runs the vacation mode's front-end routine.
PPC_FUNC_IMPL(__imp__sub_824C10A8) { call_routine(ctx, base, sub_826F2970); }

// Into the game: the interpreter stops, the vacation routine runs unless it
// already has, the day slot advances (modulo 4), and the character masks are
// cleared.
PPC_FUNC_IMPL(__imp__sub_824C10B0) {
  call_routine(ctx, base, sub_824B8B48);
  if (guest::load_u8(base, kVacationDone) == 0) call_routine(ctx, base, sub_826F2970);
  const uint32_t slot = guest::load_u32(base, 0x8398A390);
  guest::store_u32(base, 0x8398A394, slot);
  guest::store_u32(base, 0x8398A390, (slot + 1) % 4);
  call_routine(ctx, base, sub_824B8B48);
  call_routine(ctx, base, sub_824B7CE8);
}

// Runs the vacation step object; done when it reports 0.
PPC_FUNC_IMPL(__imp__sub_824C1118) {
  const uint32_t record = r32(ctx.r3);
  if (call_routine(ctx, base, sub_826F3AB0, {kVacationStep}) == 0) {
    guest::at<FrontEndFlow>(base, record).done = 1;
  }
}

// Back to the title: sound 5 stops, notice 17, the music fades out, the
// interpreter stops and the characters' flag bytes clear.
PPC_FUNC_IMPL(__imp__sub_824C1160) {
  guest::store_u8(base, kVacationDone, 0);
  call_routine(ctx, base, sub_82669180, {5});
  call_routine(ctx, base, sub_824C13D8);
  fade_out_music(ctx, base, kBackToTitleFadeReturn);
  call_routine(ctx, base, sub_824B8B48);
  clear_character_flags(base);
}

// Done at once.
PPC_FUNC_IMPL(__imp__sub_824C11F8) { guest::at<FrontEndFlow>(base, r32(ctx.r3)).done = 1; }

// The settings step: the game's script fibers go (all but 0, 1, 10, 14 and
// 15), mode 10, notice 17, and the sequence entry's value below 6 applied as
// the audio output setting.
PPC_FUNC_IMPL(__imp__sub_824C1208) {
  const uint32_t record = r32(ctx.r3);
  for (uint32_t fiber = 2; fiber <= 23; ++fiber) {
    if (fiber == 10 || fiber == 14 || fiber == 15) continue;
    call_routine(ctx, base, sub_8258CE60, {fiber});
  }
  call_routine(ctx, base, sub_82507FC8, {10});
  call_routine(ctx, base, sub_824C13D8);
  clear_character_flags(base);
  const uint32_t position = guest::at<FrontEndFlow>(base, record).position;
  const uint32_t value = guest::load_u16(base, sequence_entry(position) + 2);
  if (value < 6) call_routine(ctx, base, sub_826B0CD8, {value});
  guest::store_u32(base, 0x82B85498, 0);
}

// Done when the music player is free.
PPC_FUNC_IMPL(__imp__sub_824C12D0) {
  const uint32_t record = r32(ctx.r3);
  if (call_routine(ctx, base, sub_826B0E30) != 0) guest::at<FrontEndFlow>(base, record).done = 1;
}

// Applies the brightness option and shows notice 2.
PPC_FUNC_IMPL(__imp__sub_824C1310) {
  guest::store_u32(base, 0x82B85498, 1);
  call_routine(ctx, base, sub_826B0C08);
  show_notice(ctx, base, 2, 0);
}
