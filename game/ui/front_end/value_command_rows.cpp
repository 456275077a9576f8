// The engine of the one-value script commands: read, convert, store,
// complete.
#include "ui/front_end/value_command_rows.h"

#include <bit>

#include "guest.h"
#include "ui/front_end/script_thread.h"

namespace velra::game::front_end {
namespace {

// Widens each source to a signed 32-bit number, so the conversions work on one type. kNone yields
// 0, which kImageValue never looks at.
int32_t read_value(const uint8_t* base, uint32_t thread, ValueSource source, uint32_t k) {
  switch (source) {
    case ValueSource::kUnsigned: return operand_u16(base, thread, k);
    case ValueSource::kSigned: return operand_s16(base, thread, k);
    case ValueSource::kLowByte: return operand_u16(base, thread, k) & 0xFF;
    case ValueSource::kFixed:
      // The high half is shifted as unsigned so its top bit lands in the sign: operands 0xFFFF and
      // 0xFF00 give 0xFFFFFF00, which is -256.
      return static_cast<int32_t>((uint32_t{operand_u16(base, thread, k)} << 16) |
                                  operand_u16(base, thread, k + 1));
    case ValueSource::kNone: break;
  }
  return 0;
}

uint32_t load_width(const uint8_t* base, uint32_t address, uint8_t width) {
  if (width == 1) return guest::load_u8(base, address);
  if (width == 2) return guest::load_u16(base, address);
  return guest::load_u32(base, address);
}

// Keeps only the low bytes of the value, so a row that stores a float or an image word needs width
// 4.
void store_width(uint8_t* base, uint32_t address, uint8_t width, uint32_t value) {
  if (width == 1) {
    guest::store_u8(base, address, static_cast<uint8_t>(value));
  } else if (width == 2) {
    guest::store_u16(base, address, static_cast<uint16_t>(value));
  } else {
    guest::store_u32(base, address, value);
  }
}

uint32_t float_bits(float value) { return std::bit_cast<uint32_t>(value); }

}  // namespace

void run_value_command(PPCContext& ctx, uint8_t* base, const ValueCommandRow& row) {
  const uint32_t thread = guest::r32(ctx.r3);
  uint32_t place = row.place == ValuePlace::kThread ? thread + row.target : row.target;
  if (row.index_operand != 0) {
    const int32_t index = read_value(base, thread, row.index_source, row.index_operand);
    if (row.index_count != 0 && (index < 0 || static_cast<uint32_t>(index) >= row.index_count)) {
      complete_command(base, thread);
      return;
    }
    // The product wraps modulo 2^32, so in a row without index_count a signed index of -1 with
    // stride 4 moves the place back 4 bytes.
    place += row.stride * static_cast<uint32_t>(index);
  }

  const int32_t value = read_value(base, thread, row.source, row.operand);
  const auto stored = static_cast<uint32_t>(value);
  uint32_t result = 0;
  switch (row.conversion) {
    case ValueConversion::kStore: result = stored; break;
    case ValueConversion::kNonZero: result = value != 0 ? 1 : 0; break;
    // Stores the float's bit pattern, not its integer value: operand 30 becomes 0x41F00000.
    case ValueConversion::kFloat: result = float_bits(static_cast<float>(value)); break;
    case ValueConversion::kScaled:
      result = float_bits(static_cast<float>(value) * guest::load_f32(base, row.constant));
      break;
    case ValueConversion::kOr: result = load_width(base, place, row.width) | stored; break;
    case ValueConversion::kAndNot: result = load_width(base, place, row.width) & ~stored; break;
    case ValueConversion::kBits: {
      const uint32_t now = load_width(base, place, row.width);
      // Bits outside the mask survive: with mask 0x0002 and 0x0005 in place, value 1 gives 0x0007
      // and value 0 leaves 0x0005.
      result = value != 0 ? now | row.constant : now & ~row.constant;
      break;
    }
    case ValueConversion::kImageValue: result = guest::load_u32(base, row.constant); break;
  }

  // The order matters when the place is a field that completion also writes, such as the wait
  // time: completing first lets the row's value stand.
  if (row.advance_first) complete_command(base, thread);
  store_width(base, place, row.width, result);
  // Clearing starts right behind the stored bytes: width 1 with zero_after 3 clears place + 1 to
  // place + 3.
  for (uint32_t i = 0; i < row.zero_after; ++i) {
    guest::store_u8(base, place + row.width + i, 0);
  }
  if (!row.advance_first) complete_command(base, thread);
}

}  // namespace velra::game::front_end
