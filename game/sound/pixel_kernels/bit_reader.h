// The macroblock layer's bit reader: four big-endian words at the start of
// the decoder instance. The stream is read as big-endian words at 4-byte
// aligned addresses, most significant bit first; the byte holding the next
// unread bit is at bitPtr - 8 + (bitPos >> 3). The slice loops, the block
// decoders and the motion-vector decoder load it, read through it and store
// it back.
//
// The reader fetches whole words ahead of the reading position (up to 8
// bytes, and up to 3 before the first byte of an unaligned region), and no
// caller compares the position with the region's end. So every word is
// fetched through the input region of the same instance (+5384 address,
// +5388 length): bytes outside it read as 0. Bits past the end of the data
// are zeros, which end a slice (23 zero bits) and every code that needs a 1.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ppc/guest.h"
#include "sound/movie_player/movie_player_records.h"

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

// A host copy of the reader of the record at `record`, bounded by the
// record's input region as it stands at construction. Reads of 1 to 32 bits;
// a skip refills at most once.
class StateBitReader {
 public:
  StateBitReader(const uint8_t* base, uint32_t record)
      : base_(base),
        current_(guest::load_u32(base, record + BitReaderRecord::kCurrent)),
        next_(guest::load_u32(base, record + BitReaderRecord::kNext)),
        // A position outside 0..31 cannot come from the reader; taken in range.
        position_(guest::load_u32(base, record + BitReaderRecord::kPosition) & 31),
        pointer_(guest::load_u32(base, record + BitReaderRecord::kPointer)) {
    using Instance = movie_player::VideoDecoderInstance;
    first_ = guest::load_u32(base, record + Instance::kDataWindow);
    const auto length =
        static_cast<int32_t>(guest::load_u32(base, record + Instance::kWindowLength));
    // A region reaching past the top of guest memory ends there.
    end_ =
        std::min(uint64_t{first_} + static_cast<uint32_t>(std::max(length, 0)), uint64_t{1} << 32);
  }

  // Starts reading at byte `address`, bit `bit_offset` (0..7) of it: the
  // word holding that byte becomes the current word, shifted past the bits
  // before it (the bytes of the word before `address` are shifted out).
  void start(uint32_t address, uint32_t bit_offset) {
    const uint32_t word = address & ~3u, lead = 8 * (address & 3);
    current_ = shift_left(shift_left(fetch(word), lead), bit_offset & 7);
    next_ = fetch(word + 4);
    pointer_ = word + 8;
    position_ = lead + (bit_offset & 7);
  }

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
    next_ = fetch(pointer_);
    pointer_ += 4;
  }
  uint32_t read(uint32_t n) {
    const uint32_t value = peek(n);
    skip(n);
    return value;
  }

  uint32_t position() const { return position_; }
  // Address of the byte that holds the next unread bit.
  uint32_t byte_address() const { return pointer_ - 8 + (position_ >> 3); }
  // Address of the first byte not read at all (a partly read byte counts as
  // read).
  uint32_t end_address() const { return pointer_ - 8 + ((position_ + 7) >> 3); }

 private:
  // The big-endian word at `address`, bytes outside the input region as 0.
  uint32_t fetch(uint32_t address) const {
    if (address >= first_ && uint64_t{address} + 4 <= end_) return guest::load_u32(base_, address);
    uint32_t word = 0;
    for (uint32_t i = 0; i < 4; ++i) {
      const uint64_t at = uint64_t{address} + i;
      const uint32_t byte = at >= first_ && at < end_ ? guest::load_u8(base_, uint32_t(at)) : 0;
      word = word << 8 | byte;
    }
    return word;
  }

  const uint8_t* base_;
  uint32_t current_, next_, position_, pointer_;
  uint32_t first_ = 0;
  uint64_t end_ = 0;
};

}  // namespace velra::game::pixel_kernels
