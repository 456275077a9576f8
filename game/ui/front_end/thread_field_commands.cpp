// Script commands that change one field of the running script thread (an
// option bit, the condition flags, the current script id, the order map, a
// timer, a byte) or one global value that other parts of the game read (the
// render value pair, the pause byte, a global factor), and two that run
// interpreter routines again. Each completes in the frame it runs; the
// one-value ones are rows of the value command engine.
#include "ui/front_end/script_thread.h"
#include "ui/front_end/value_command_rows.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::front_end;
using guest::r32;

constexpr uint32_t kRenderPairChoice = 0x82B8CE50;
constexpr uint32_t kRenderPairValue = 0x82B8CE54;
constexpr int32_t kRenderPairLimit = 200;
constexpr uint32_t kGlobalFactor = 0x834262A4;
constexpr uint32_t kFactorDefault = 0x82063DE0;

constexpr ValueCommandRow option_bit(uint32_t bit) {
  return {.source = ValueSource::kLowByte,
          .target = offsetof(ScriptThread, option_bits),
          .width = 2,
          .conversion = ValueConversion::kBits,
          .constant = bit};
}
constexpr ValueCommandRow kSetConditionFlags{
    .target = offsetof(ScriptThread, flag_bits), .width = 2, .conversion = ValueConversion::kOr};
constexpr ValueCommandRow kClearConditionFlags{.target = offsetof(ScriptThread, flag_bits),
                                               .width = 2,
                                               .conversion = ValueConversion::kAndNot};
constexpr ValueCommandRow kRenameScript{.target = offsetof(ScriptThread, current_script),
                                        .width = 2};
constexpr ValueCommandRow kThreadByte{
    .source = ValueSource::kLowByte, .target = offsetof(ScriptThread, value_152), .width = 1};
constexpr ValueCommandRow kTimerSet{.source = ValueSource::kSigned,
                                    .target = offsetof(ScriptThread, timer_40),
                                    .conversion = ValueConversion::kFloat};
constexpr ValueCommandRow global_byte(uint32_t target) {
  return {
      .source = ValueSource::kLowByte, .place = ValuePlace::kGlobal, .target = target, .width = 1};
}
constexpr ValueCommandRow kGlobalFactorSet{.source = ValueSource::kSigned,
                                           .place = ValuePlace::kGlobal,
                                           .target = kGlobalFactor,
                                           .conversion = ValueConversion::kScaled,
                                           .constant = kScaleConstant};
constexpr ValueCommandRow kGlobalFactorReset{.source = ValueSource::kNone,
                                             .place = ValuePlace::kGlobal,
                                             .target = kGlobalFactor,
                                             .conversion = ValueConversion::kImageValue,
                                             .constant = kFactorDefault};

uint32_t thread_of(const PPCContext& ctx) { return r32(ctx.r3); }

}  // namespace

// Sound bit (0x0001) of the option bits := the low byte of operand 1 != 0.
PPC_FUNC_IMPL(__imp__sub_824BD920) { run_value_command(ctx, base, option_bit(0x0001)); }
// Option bit 0x0002 := the low byte of operand 1 != 0.
PPC_FUNC_IMPL(__imp__sub_824BD200) { run_value_command(ctx, base, option_bit(0x0002)); }
// Option bit 0x0004 := the low byte of operand 1 != 0.
PPC_FUNC_IMPL(__imp__sub_824BE510) { run_value_command(ctx, base, option_bit(0x0004)); }
// Option bit 0x0008 := the low byte of operand 1 != 0.
PPC_FUNC_IMPL(__imp__sub_824BE490) { run_value_command(ctx, base, option_bit(0x0008)); }
// Sets bits of the condition flag word (+10).
PPC_FUNC_IMPL(__imp__sub_824BE560) { run_value_command(ctx, base, kSetConditionFlags); }
// Clears bits of the condition flag word (+10).
PPC_FUNC_IMPL(__imp__sub_824BE598) { run_value_command(ctx, base, kClearConditionFlags); }
// Current script id (+6) := operand 1; the commands that run stay the same.
PPC_FUNC_IMPL(__imp__sub_824BDF48) { run_value_command(ctx, base, kRenameScript); }
// Thread byte +152 := the low byte of operand 1.
PPC_FUNC_IMPL(__imp__sub_824BD5F0) { run_value_command(ctx, base, kThreadByte); }
// Timer +40 := signed operand 1 as a float.
PPC_FUNC_IMPL(__imp__sub_824BE608) { run_value_command(ctx, base, kTimerSet); }
// The game's pause byte 0x833B74B1 := the low byte of operand 1.
PPC_FUNC_IMPL(__imp__sub_824BD620) { run_value_command(ctx, base, global_byte(0x833B74B1)); }
// Byte 0x833B4C5E := the low byte of operand 1.
PPC_FUNC_IMPL(__imp__sub_824BE4E0) { run_value_command(ctx, base, global_byte(0x833B4C5E)); }
// Global factor 0x834262A4 := signed operand 1 x the scale constant.
PPC_FUNC_IMPL(__imp__sub_824BDE70) { run_value_command(ctx, base, kGlobalFactorSet); }
// Global factor 0x834262A4 := its default, the image's f32 at 0x82063DE0.
PPC_FUNC_IMPL(__imp__sub_824BDEC0) { run_value_command(ctx, base, kGlobalFactorReset); }

// Order map: operand 1's nibbles name the entries that get the characters
// 0, 1, 2 and 3 in turn (nibble 0 = bits 0 to 3); a later write wins. An
// operand with a nibble above 3 would write past the four entries into the
// thread's other fields and is ignored.
PPC_FUNC_IMPL(__imp__sub_824BDF78) {
  const uint32_t thread = thread_of(ctx);
  const uint16_t nibbles = operand_u16(base, thread, 1);
  bool valid = true;
  for (uint32_t c = 0; c < 4; ++c) valid = valid && ((nibbles >> (4 * c)) & 0xF) < 4;
  if (valid) {
    for (uint32_t c = 0; c < 4; ++c) {
      guest::store_u8(base,
                      thread + offsetof(ScriptThread, order_map) + ((nibbles >> (4 * c)) & 0xF),
                      static_cast<uint8_t>(c));
    }
  }
  complete_command(base, thread);
}

// Timer restart: timer +40 := the zero constant, value +16 := signed
// operand 1.
PPC_FUNC_IMPL(__imp__sub_824BE5D0) {
  const uint32_t thread = thread_of(ctx);
  guest::store_u32(base, thread + offsetof(ScriptThread, timer_40),
                   guest::load_u32(base, kZeroConstant));
  guest::store_u32(base, thread + offsetof(ScriptThread, value),
                   static_cast<uint32_t>(operand_s16(base, thread, 1)));
  complete_command(base, thread);
}

// Render value pair: with operand 2 at most 200, 0x82B8CE50 := operand 2 and
// 0x82B8CE54 := signed operand 1; a larger operand 2 changes nothing.
PPC_FUNC_IMPL(__imp__sub_824BCE18) {
  const uint32_t thread = thread_of(ctx);
  const uint16_t choice = operand_u16(base, thread, 2);
  if (choice <= kRenderPairLimit) {
    guest::store_u32(base, kRenderPairChoice, choice);
    guest::store_u32(base, kRenderPairValue, static_cast<uint32_t>(operand_s16(base, thread, 1)));
  }
  complete_command(base, thread);
}

// Selects side fiber set (the low byte of operand 1).
PPC_FUNC_IMPL(__imp__sub_824BDFE8) {
  const uint32_t thread = thread_of(ctx);
  ctx.r3 = operand_u16(base, thread, 1) & 0xFF;
  sub_824C04D0(ctx, base);
  complete_command(base, thread);
}

// Runs the scene start-up again for the thread, then its follow-up.
PPC_FUNC_IMPL(__imp__sub_824BDEF8) {
  const uint32_t thread = thread_of(ctx);
  ctx.r3 = thread;
  sub_824B8D58(ctx, base);
  sub_824C0108(ctx, base);
  complete_command(base, thread);
}

// No operation: completes.
PPC_FUNC_IMPL(__imp__sub_824BD8F8) { complete_command(base, thread_of(ctx)); }
