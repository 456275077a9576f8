// Conditional blocks and waiting commands of the script interpreter: if,
// else-if, else and end-if over flag masks and numbered conditions, the halt,
// the script-time commands, and the waits on the thread's clocks, the stream
// position, the streamed sound and the asset streaming manager.
//
// Block opcodes: 8 if, 9 else-if, 10 else, 11 end-if. A condition operand is
// class (bits 15 to 12) and value V (bits 11 to 0): class 4 tests the mask V
// against the thread's condition flag word, every other class names the
// numbered condition V.
#include <cstddef>

#include "ui/front_end/script_thread.h"
#include "ui/front_end/value_command_rows.h"
#include "velra_pch.h"

namespace {

namespace fe = velra::game::front_end;
using fe::ScriptThread;

constexpr uint32_t kOpIf = 8;
constexpr uint32_t kOpElseIf = 9;
constexpr uint32_t kOpElse = 10;
constexpr uint32_t kOpEndIf = 11;

constexpr uint32_t kCodeLookup = 0x82C2911C;     // u8 per character code
constexpr uint32_t kLocationCodes = 0x833B851C;  // u8 location of entry 0 and 1
constexpr uint32_t kCurrentEntry = 0x833B745F;   // u8 current location entry
constexpr uint32_t kAudioObject = 0x8398A3F4;

uint32_t current_opcode(const uint8_t* base, uint32_t thread) {
  return fe::command_opcode(guest::load_u16(base, fe::command_address(base, thread)));
}

bool condition_holds(const uint8_t* base, uint32_t thread) {
  const uint16_t condition = fe::operand_u16(base, thread, 1);
  const uint32_t value = condition & 0x0FFF;
  const uint32_t a = fe::operand_u16(base, thread, 2) & 0xFF;
  const uint32_t b = fe::operand_u16(base, thread, 3) & 0xFF;
  if ((condition & 0xF000) == 0x4000) {
    const uint32_t flags = guest::load_u16(base, thread + offsetof(ScriptThread, flag_bits));
    return (flags & value) == value;
  }
  switch (value) {
    case 1: return true;
    case 2:
      return static_cast<int8_t>(
                 guest::load_u8(base, thread + offsetof(ScriptThread, call_depth))) <= 0;
    case 20: return guest::load_u8(base, fe::character_state_address(a) + 1) == b;
    case 22: {
      const uint8_t code = guest::load_u8(base, fe::character_state_address(a) + 1);
      return guest::load_u8(base, kCodeLookup + code) == b;
    }
    case 23: return guest::load_u8(base, kLocationCodes + guest::load_u8(base, kCurrentEntry)) == a;
    default: return false;
  }
}

// The if handler: decides the whole chain in one call, leaving the pointer on
// the first command of the chosen block (or after the end-if).
void run_if(PPCContext& ctx, uint8_t* base, uint32_t thread) {
  for (;;) {
    if (condition_holds(base, thread)) {
      fe::complete_command(base, thread);
      return;
    }
    for (;;) {
      fe::complete_command(base, thread);
      if (current_opcode(base, thread) == kOpIf) {
        ctx.r3 = thread;
        sub_824B9BA0(ctx, base);
      }
      const uint32_t op = current_opcode(base, thread);
      if (op == kOpElseIf) break;
      if (op == kOpElse || op == kOpEndIf) {
        fe::complete_command(base, thread);
        return;
      }
    }
  }
}

// Steps to the first end-if and past it; nested blocks are not counted.
void skip_to_end_if(uint8_t* base, uint32_t thread) {
  do {
    fe::complete_command(base, thread);
  } while (current_opcode(base, thread) != kOpEndIf);
  fe::complete_command(base, thread);
}

// Completes when the clock at `field` has reached the signed operand 1,
// waits otherwise (a NaN clock completes).
void wait_for_clock(uint8_t* base, uint32_t thread, uint32_t field) {
  const float clock = guest::load_f32(base, thread + field);
  if (clock < static_cast<float>(fe::operand_s16(base, thread, 1))) {
    fe::wait_command(base, thread);
  } else {
    fe::complete_command(base, thread);
  }
}

int32_t streamed_sound(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = guest::load_u32(base, kAudioObject);
  sub_8274D628(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

constexpr fe::ValueCommandRow kRestartScriptTime{.source = fe::ValueSource::kNone,
                                                 .target = offsetof(ScriptThread, script_time),
                                                 .conversion = fe::ValueConversion::kImageValue,
                                                 .constant = fe::kZeroConstant};
constexpr fe::ValueCommandRow kSetScriptTime{.source = fe::ValueSource::kSigned,
                                             .target = offsetof(ScriptThread, script_time),
                                             .conversion = fe::ValueConversion::kFloat};

}  // namespace

// If: r3 = thread. A true condition enters the block after the command; a
// false one skips commands (deciding nested ifs on the way) to the next
// else-if, whose condition is then decided, or past the else or end-if.
PPC_FUNC_IMPL(__imp__sub_824B9BA0) {
  const uint32_t thread = guest::r32(ctx.r3);
  run_if(ctx, base, thread);
}

// Else-if and else met in normal flow (the chosen block has run): skip to the
// first end-if and past it. r3 = thread.
PPC_FUNC_IMPL(__imp__sub_824B9D80) { skip_to_end_if(base, guest::r32(ctx.r3)); }

// The second table entry of the skip to end-if.
PPC_FUNC_IMPL(__imp__sub_824B9D78) { skip_to_end_if(base, guest::r32(ctx.r3)); }

// Halt: stop code 3 without advancing, so the command runs again every frame.
PPC_FUNC_IMPL(__imp__sub_824B9DD0) {
  guest::store_u8(base, guest::r32(ctx.r3) + offsetof(ScriptThread, stop_code), fe::kStopHalt);
}

// Script time := the zero constant.
PPC_FUNC_IMPL(__imp__sub_824B9DE0) { fe::run_value_command(ctx, base, kRestartScriptTime); }

// Script time := signed operand 1 as a float.
PPC_FUNC_IMPL(__imp__sub_824B9E08) { fe::run_value_command(ctx, base, kSetScriptTime); }

// Waits until the wait time has reached operand 1.
PPC_FUNC_IMPL(__imp__sub_824B9E48) {
  wait_for_clock(base, guest::r32(ctx.r3), offsetof(ScriptThread, wait_time));
}

// Waits until the script time has reached operand 1.
PPC_FUNC_IMPL(__imp__sub_824B9EA0) {
  wait_for_clock(base, guest::r32(ctx.r3), offsetof(ScriptThread, script_time));
}

// Waits until the total time has reached operand 1.
PPC_FUNC_IMPL(__imp__sub_824B9EF8) {
  wait_for_clock(base, guest::r32(ctx.r3), offsetof(ScriptThread, total_time));
}

// Waits until the stream position (-1 when none is tracked) has reached the
// signed operand 1.
PPC_FUNC_IMPL(__imp__sub_824B9F50) {
  const uint32_t thread = guest::r32(ctx.r3);
  const auto position =
      static_cast<int32_t>(guest::load_u32(base, thread + offsetof(ScriptThread, stream_position)));
  if (position < fe::operand_s16(base, thread, 1)) {
    fe::wait_command(base, thread);
  } else {
    fe::complete_command(base, thread);
  }
}

// Waits for a streamed sound to play: while the audio layer has none the
// thread holds (stop code 2, no time passes).
PPC_FUNC_IMPL(__imp__sub_824B9F98) {
  const uint32_t thread = guest::r32(ctx.r3);
  if (streamed_sound(ctx, base) == -1) {
    guest::store_u8(base, thread + offsetof(ScriptThread, stop_code), fe::kStopHold);
  } else {
    fe::complete_command(base, thread);
  }
}

// Waits for the streamed sound to end; on completion the frame ends too, so
// the next command runs next frame.
PPC_FUNC_IMPL(__imp__sub_824BA010) {
  const uint32_t thread = guest::r32(ctx.r3);
  if (streamed_sound(ctx, base) == -1) fe::complete_command(base, thread);
  fe::wait_command(base, thread);
}

// Waits inside the asset streaming manager until it is idle, then completes.
PPC_FUNC_IMPL(__imp__sub_824BA090) {
  const uint32_t thread = guest::r32(ctx.r3);
  ctx.r3 = 0;
  sub_8266EA50(ctx, base);
  fe::complete_command(base, thread);
}
