// Bits of guest bytes [address, address + length), most significant first,
// from a given first bit. Bits past the end read as 0 and nothing past the
// end is loaded; overrun() tells whether a bit consumed lay past the end. The
// stream parser, the header parsers, the slice header and the copy probes
// all read through it.
#pragma once

#include <cstdint>
#include <optional>

#include "ppc/guest.h"

namespace velra::game::video_decoder {

class GuestBits {
 public:
  GuestBits(const uint8_t* base, uint32_t address, uint32_t length, uint64_t first_bit = 0)
      : base_(base), address_(address), bits_(uint64_t{length} * 8), position_(first_bit) {}

  uint32_t peek(uint32_t n) const {
    uint32_t value = 0;
    for (uint32_t i = 0; i < n; ++i) value = value << 1 | bit(position_ + i);
    return value;
  }
  // The next n bits, or nothing when they run past the end.
  std::optional<uint32_t> peek_within(uint32_t n) const {
    if (position_ + n > bits_) return std::nullopt;
    return peek(n);
  }
  uint32_t read(uint32_t n) {
    const uint32_t value = peek(n);
    position_ += n;
    return value;
  }
  void skip(uint32_t n) { position_ += n; }
  // A 33-bit time stamp: 3 bits, marker, 15 bits, marker, 15 bits, marker.
  uint64_t time_stamp() {
    const uint64_t high = read(3);
    skip(1);
    const uint64_t middle = read(15);
    skip(1);
    const uint64_t low = read(15);
    skip(1);
    return (high << 30) | (middle << 15) | low;
  }
  bool overrun() const { return position_ > bits_; }
  uint64_t bit_position() const { return position_; }
  // Bytes from the start through the last bit consumed (bits rounded up).
  uint32_t bytes_used() const { return static_cast<uint32_t>((position_ + 7) / 8); }

 private:
  uint32_t bit(uint64_t at) const {
    if (at >= bits_) return 0;
    const uint8_t byte = guest::load_u8(base_, address_ + static_cast<uint32_t>(at / 8));
    return (byte >> (7 - at % 8)) & 1;
  }

  const uint8_t* base_;
  uint32_t address_;
  uint64_t bits_;
  uint64_t position_;
};

}  // namespace velra::game::video_decoder
