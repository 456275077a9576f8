// The scene script interpreter's thread: default parameters, opening a script
// on a thread and the per-frame step with its dispatch loop. The dispatch
// reads each handler from the command handler table of the game image.
#include "ui/front_end/script_thread.h"

#include "velra_pch.h"

namespace velra::game::front_end {
namespace {

constexpr uint32_t kAudioObject = 0x8398A3F4;

}  // namespace
}  // namespace velra::game::front_end

using namespace velra::game::front_end;

// Writes the default script parameters into the 60 bytes at r3: both option
// words 1, every character entry "keep the scene's" (0xFF codes, 0xFFFF kind
// and items), no location override and variant 4. Bytes +58 and +59 stay.
PPC_FUNC_IMPL(__imp__sub_824C0558) {
  ScriptParams& p = guest::at<ScriptParams>(base, guest::r32(ctx.r3));
  p.options = 1;
  p.end_sound = 1;
  for (ScriptCharacterParams& c : p.characters) {
    c.code_override = 0xFF;
    c.value = 0xFF;
    c.kind = 0xFFFF;
    for (auto& item : c.items) item = 0xFFFF;
  }
  p.location_override = 0xFF;
  p.variant = 4;
}

// Opens script r4 (low 16 bits) on thread r3: the thread becomes active with
// every counter and timer at zero, an empty call stack, the order map from
// the swap flag, the option bits from the parameters and the command pointer
// at the script's first command.
PPC_FUNC_IMPL(__imp__sub_824B8C60) {
  ScriptThread& t = script_thread(base, guest::r32(ctx.r3));
  const uint16_t id = static_cast<uint16_t>(ctx.r4);
  const float zero = guest::load_f32(base, kZeroConstant);
  t.start_script = id;
  t.active = 1;
  t.stop_code = kStopRun;
  t.side_set = 0;
  t.idle = 0;
  t.end_request = 0;
  t.value = 0;
  t.frame_count = 0;
  t.total_time = zero;
  t.script_time = zero;
  t.wait_time = zero;
  t.timer_36 = zero;
  t.timer_40 = zero;
  empty_call_frame(base, t.frames[0]);
  t.call_depth = 0;
  static constexpr uint8_t kStraight[4] = {0, 1, 2, 3};
  static constexpr uint8_t kSwapped[4] = {1, 0, 3, 2};
  const uint8_t* order = t.swap_flag != 0 ? kSwapped : kStraight;
  for (int i = 0; i < 4; ++i) t.order_map[i] = order[i];
  t.preparation_bits = 0;
  t.option_bits = t.params.options.get() == 0 ? 0x00F7 : 0x02F7;
  t.flag_bits = 0;
  t.value_152 = 0;
  t.stream_position = -1;
  t.id_154 = 0xFFFF;
  t.flag_bits_156 = 0;
  t.time_limit = -1;
  t.position_limit = -1;
  t.current_script = id;
  t.command = guest::load_u32(base, kScriptAddressTable + 4u * id);
}

// Opens script r3 on the live thread with the parameter block r4 (copied into
// the thread) or, when r4 is 0, with the default parameters.
PPC_FUNC_IMPL(__imp__sub_824B8C00) {
  const uint32_t id = guest::r32(ctx.r3);
  const uint32_t params = guest::r32(ctx.r4);
  const uint32_t own = kLiveScriptThread + offsetof(ScriptThread, params);
  if (params == 0) {
    ctx.r3 = own;
    sub_824C0558(ctx, base);
  } else {
    guest::copy_guest(base, own, params, sizeof(ScriptParams));
  }
  ctx.r3 = kLiveScriptThread;
  ctx.r4 = id & 0xFFFF;
  sub_824B8C60(ctx, base);
}

// One frame of thread r3. Unless the last frame ended held, at most one
// trigger runs first: a pending end request, then a reached time limit, then
// a reached stream-position limit. The stream position follows the audio
// layer. Then handlers run until one sets the stop code; an opcode past the
// handler table completes as a no-op, and a command of length 0 that stays
// put ends the dispatch as a wait. Unless the frame ended held, the frame
// count and the five timers advance by the frame step.
PPC_FUNC_IMPL(__imp__sub_824B95F0) {
  const uint32_t thread = guest::r32(ctx.r3);
  ScriptThread& t = script_thread(base, thread);
  if (t.stop_code != kStopHold) {
    if (t.end_request.get() != 0) {
      ctx.r3 = thread;
      sub_824B9780(ctx, base);
    } else if (t.time_limit.get() != -1 &&
               t.total_time.get() >= static_cast<float>(t.time_limit.get())) {
      t.time_limit = -1;
      ctx.r3 = thread;
      sub_824B9AE0(ctx, base);
    } else if (t.position_limit.get() != -1 && t.stream_position.get() >= t.position_limit.get()) {
      t.position_limit = -1;
      ctx.r3 = thread;
      sub_824B9AE0(ctx, base);
    }
  }
  if (t.stream_position.get() != -1) {
    ctx.r3 = guest::load_u32(base, kAudioObject);
    sub_8274D628(ctx, base);
    if (static_cast<int32_t>(ctx.r3) != -1) {
      sub_824C0198(ctx, base);
      const int32_t position = static_cast<int32_t>(ctx.r3);
      if (position > t.stream_position.get()) t.stream_position = position;
    }
  }
  t.stop_code = kStopRun;
  do {
    const uint32_t at = t.command.get();
    const uint32_t opcode = command_opcode(guest::load_u16(base, at));
    if (opcode >= kCommandHandlerCount) {
      complete_command(base, thread);
    } else {
      ctx.r3 = thread;
      guest::call_indirect(ctx, base, guest::load_u32(base, kCommandHandlerTable + 4 * opcode));
    }
    // A command of length 0 that completes stays where it is and would run
    // again at once, for ever: it ends the frame's dispatch instead and runs
    // again next frame.
    if (t.stop_code == kStopRun && t.command.get() == at &&
        command_bytes(guest::load_u16(base, at)) == 0) {
      t.stop_code = kStopWait;
    }
  } while (t.stop_code == kStopRun);
  if (t.active != 0 && t.stop_code != kStopHold) {
    const float step = guest::load_f32(base, kFrameStep);
    t.frame_count = t.frame_count.get() + 1;
    t.total_time = t.total_time.get() + step;
    t.script_time = t.script_time.get() + step;
    t.wait_time = t.wait_time.get() + step;
    t.timer_36 = t.timer_36.get() + step;
    t.timer_40 = t.timer_40.get() + step;
  }
}
