// One-value script commands: a command handler that takes one value from its
// operands, converts it and stores it into one place (a field of the script
// thread, a guest global or an entry of a guest table), then completes (wait
// time = the zero constant, command pointer past the command, stop code left
// 0). Each such handler is one line that runs run_value_command with a
// constexpr ValueCommandRow.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::front_end {

// How the value is read from the command's operands.
enum class ValueSource : uint8_t {
  kUnsigned,  // operand k as an unsigned 16-bit number
  kSigned,    // operand k as a signed 16-bit number, sign-extended
  kLowByte,   // the low byte of operand k
  kFixed,     // operands k and k + 1 as (H << 16) | (L & 0xFFFF), a signed 32-bit value
  kNone,      // no operand (the conversion supplies the value)
};

// What is stored into the place.
enum class ValueConversion : uint8_t {
  kStore,       // the value itself, cut to the width
  kNonZero,     // 1 when the value is not 0, else 0
  kFloat,       // the value converted to f32
  kScaled,      // the value converted to f32, times the f32 at `constant` (single precision)
  kOr,          // the place OR the value
  kAndNot,      // the place AND NOT the value
  kBits,        // the place with the bits of `constant` set when the value is not 0, else cleared
  kImageValue,  // the 32-bit word at guest `constant` (an image constant), copied bit for bit
};

// Where the place is.
enum class ValuePlace : uint8_t {
  kThread,  // `target` bytes into the thread record the handler is given
  kGlobal,  // the guest address `target`
};

struct ValueCommandRow {
  ValueSource source = ValueSource::kUnsigned;
  uint8_t operand = 1;  // operand k of the value (1 = the first operand word)
  ValuePlace place = ValuePlace::kThread;
  uint32_t target = 0;
  uint8_t width = 4;  // bytes stored: 1, 2 or 4
  ValueConversion conversion = ValueConversion::kStore;
  uint32_t constant = 0;  // scale or image constant address, or the bit mask
  // A table entry as the place: target + stride x index, the index read from
  // operand `index_operand` (0: no index). With index_count not 0 an index
  // outside 0 to index_count - 1 completes the command without effect, so a
  // script cannot write past the table.
  uint8_t index_operand = 0;
  ValueSource index_source = ValueSource::kLowByte;
  uint32_t stride = 0;
  uint32_t index_count = 0;
  // Bytes after the place that are cleared with the store.
  uint8_t zero_after = 0;
  // Completes the command before storing the value (the operands are read
  // first either way).
  bool advance_first = false;
};

// Runs one one-value command on the thread in r3.
void run_value_command(PPCContext& ctx, uint8_t* base, const ValueCommandRow& row);

}  // namespace velra::game::front_end
