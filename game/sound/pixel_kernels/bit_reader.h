// The macroblock layer's bit reader: four big-endian words at the start of
// the decoder instance. The stream is read as big-endian words at 4-byte
// aligned addresses, most significant bit first; the byte holding the next
// unread bit is at bitPtr - 8 + (bitPos >> 3). The slice loops, the block
// decoders and the motion-vector decoder load it, read through it and store
// it back.
#pragma once

#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::pixel_kernels {

struct BitReaderRecord {
  static constexpr uint32_t kCurrent = 0;   // current word << bitPos: next bits left-aligned
  static constexpr uint32_t kNext = 4;      // the word after it, unshifted
  static constexpr uint32_t kPosition = 8;  // s32 bits used of the current word, 0..31
  static constexpr uint32_t kPointer = 12;  // address of the word after kNext
};

// Word shifts as the guest does them: an amount of 32 or more gives 0.
inline uint32_t shift_left(uint32_t value, uint32_t amount) {
  return amount < 32 ? value << amount : 0;
}
inline uint32_t shift_right(uint32_t value, uint32_t amount) {
  return amount < 32 ? value >> amount : 0;
}

// A host copy of the reader of the record at `record`. Reads of 1 to 32
// bits; a skip refills at most once.
class StateBitReader {
 public:
  StateBitReader(const uint8_t* base, uint32_t record)
      : base_(base),
        current_(guest::load_u32(base, record + BitReaderRecord::kCurrent)),
        next_(guest::load_u32(base, record + BitReaderRecord::kNext)),
        // A position outside 0..31 cannot come from the reader; taken in range.
        position_(guest::load_u32(base, record + BitReaderRecord::kPosition) & 31),
        pointer_(guest::load_u32(base, record + BitReaderRecord::kPointer)) {}

  void store(uint8_t* base, uint32_t record) const {
    guest::store_u32(base, record + BitReaderRecord::kCurrent, current_);
    guest::store_u32(base, record + BitReaderRecord::kNext, next_);
    guest::store_u32(base, record + BitReaderRecord::kPosition, position_);
    guest::store_u32(base, record + BitReaderRecord::kPointer, pointer_);
  }

  // The next n bits (1 to 32) without consuming them.
  uint32_t peek(uint32_t n) const {
    uint32_t value = shift_right(current_, 32 - n);
    if (position_ > 32 - n) value |= shift_right(next_, 64 - n - position_);
    return value;
  }
  // Consumes n bits (0 to 32).
  void skip(uint32_t n) {
    position_ += n;
    if (position_ < 32) {
      current_ = shift_left(current_, n);
      return;
    }
    position_ -= 32;
    current_ = shift_left(next_, position_);
    next_ = guest::load_u32(base_, pointer_);
    pointer_ += 4;
  }
  uint32_t read(uint32_t n) {
    const uint32_t value = peek(n);
    skip(n);
    return value;
  }

 private:
  const uint8_t* base_;
  uint32_t current_, next_, position_, pointer_;
};

}  // namespace velra::game::pixel_kernels
