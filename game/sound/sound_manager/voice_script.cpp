// The voice script runner: once per frame a voice runs the commands of its
// event definition until the script waits, holds, ends or runs out, at most
// kScriptStepLimit commands; then its wait time is counted down by the frame
// time. Each command is run by the handler object of its opcode in the
// manager's command-handler table (slot 0 of its method table executes,
// slot 1 only advances). The table has no handler for opcode 0, so opcode 0
// ends a script as an opcode above 32 does, and an opcode whose table word is
// 0 ends the script where it stands.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

namespace sm = velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kRefused = 0x80004005;

uint32_t opcode_at(const uint8_t* base, uint32_t command) {
  return guest::load_u16(base, command + 2);
}

// A command the runner may execute: a script position and an opcode 1 to 32.
bool runnable(const uint8_t* base, uint32_t voice) {
  const uint32_t position = guest::load_u32(base, voice + offsetof(sm::SoundVoice, script));
  if (position == 0) return false;
  const uint32_t opcode = opcode_at(base, position);
  return opcode != 0 && opcode <= sm::kLastOpcode;
}

// The handler object of the current command, 0 when its table word is empty.
uint32_t handler_of(const uint8_t* base, uint32_t voice, uint32_t table) {
  const uint32_t position = guest::load_u32(base, voice + offsetof(sm::SoundVoice, script));
  return guest::load_u32(base, table + 4 * opcode_at(base, position));
}

}  // namespace

// Next command runnable: r3 = the voice. r3 = 1 when the script position is
// set and its opcode is 1 to 32, else 0.
PPC_FUNC_IMPL(__imp__sub_82662030) { ctx.r3 = runnable(base, r32(ctx.r3)) ? 1 : 0; }

// Run the script for one frame: r3 = the voice, r4 = the handler table. r3 =
// 1 while the voice goes on, 0 when its script has ended, is paused (pause
// byte 1 without run-while-paused) or ran its 512th command this frame.
PPC_FUNC_IMPL(__imp__sub_826624B8) {
  const uint32_t voice = r32(ctx.r3), table = r32(ctx.r4);
  auto& v = sm::voice_at(base, voice);
  if (!runnable(base, voice)) {
    ctx.r3 = 0;
    return;
  }
  if (guest::load_u8(base, sm::kPauseByte) == 1 && v.run_while_paused == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 0x70);
  const float threshold = guest::load_f32(base, sm::kWaitThreshold);
  for (uint32_t steps = 0;;) {
    if (!runnable(base, voice) || v.script_end == 1 || v.wait_time > threshold || v.hold != 0) {
      break;
    }
    const uint32_t handler = handler_of(base, voice, table);
    if (handler == 0) {
      ctx.r3 = 0;
      return;
    }
    ctx.r3 = handler;
    ctx.r4 = table;
    ctx.r5 = voice;
    guest::call_virtual(ctx, base, handler, 0);
    if (++steps == sm::kScriptStepLimit) {
      ctx.r3 = 0;
      return;
    }
  }
  const float wait = v.wait_time;
  if (!(wait < threshold)) v.wait_time = wait - guest::load_f32(base, sm::kFrameTime);
  ctx.r3 = 1;
}

// Run n commands: r3 = the voice, r4 = the handler table, r5 = n. Each
// command is passed over by the advance method (slot 1) of its handler, with
// no regard to waits, holds, the end flag or the pause byte. r3 = 0 after n
// commands, 0x80004005 at a command that is not runnable (no position, opcode
// 0 or above 32, or no handler).
PPC_FUNC_IMPL(__imp__sub_82662748) {
  const uint32_t voice = r32(ctx.r3), table = r32(ctx.r4), n = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x70);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t handler = runnable(base, voice) ? handler_of(base, voice, table) : 0;
    if (handler == 0) {
      ctx.r3 = kRefused;
      return;
    }
    ctx.r4 = voice;
    guest::call_virtual(ctx, base, handler, 1);
  }
  ctx.r3 = 0;
}
