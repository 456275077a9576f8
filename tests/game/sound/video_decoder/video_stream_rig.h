// Test rig for the video decoder's stream-side routines: a stream port over a
// block of guest memory (lock, give back, release, query through a guest
// interface table whose slots are test functions), a bit-string writer for
// coded pictures, and answers for the start-code routines and the instance
// check while they are least forms, worked out from the same rules (start-code
// classes, the forward search, seek, drop and skip over the port), so a test
// gives the same results before and after those routines are built.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "guest_test.h"
#include "ppc/guest.h"
#include "ppc/unbuilt_routine.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/streaming/buffer_objects.h"

namespace velra::test::video_stream_rig {

using game::streaming::MemRegion;

// Bits written most significant first; spaces in a string are ignored.
class Bits {
 public:
  Bits& put(std::string_view text) {
    for (char c : text) {
      if (c == '0' || c == '1') push(c == '1');
    }
    return *this;
  }
  Bits& put_value(uint32_t value, uint32_t width) {
    for (uint32_t i = width; i-- > 0;) push(((value >> i) & 1) != 0);
    return *this;
  }
  Bits& put_bytes(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) put_value(b, 8);
    return *this;
  }
  // Pads with 0 bits to a whole byte.
  Bits& align() {
    while (count_ % 8 != 0) push(false);
    return *this;
  }
  uint32_t bit_count() const { return count_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  void push(bool bit) {
    if (count_ % 8 == 0) bytes_.push_back(0);
    if (bit) bytes_.back() |= static_cast<uint8_t>(0x80 >> (count_ % 8));
    ++count_;
  }
  std::vector<uint8_t> bytes_;
  uint32_t count_ = 0;
};

// Start-code classes of the video elementary stream.
inline uint32_t start_class(uint32_t word) {
  if (word == 0x100) return 4;
  if (word == 0x101) return 3;
  if (word >= 0x102 && word <= 0x1AF) return 1;
  switch (word) {
    case 0x1B2: return 32;
    case 0x1B3: return 64;
    case 0x1B5: return 16;
    case 0x1B7: return 128;
    case 0x1B8: return 8;
    default: return 0;
  }
}

inline uint32_t class_at(const uint8_t* base, uint32_t address) {
  return start_class(guest::load_u32(base, address));
}

// Forward search: the address of the first start code in [start, start +
// count) whose class meets the mask (the value byte inside the range; the
// value byte of one code never counts as a zero of the next), or 0.
inline uint32_t search_forward(const uint8_t* base, uint32_t start, uint32_t count, uint32_t mask) {
  int state = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t b = guest::load_u8(base, start + i);
    if (state == 3) {
      if ((class_at(base, start + i - 3) & mask) != 0) return start + i - 3;
      state = 0;
    } else if (b == 0) {
      state = state < 2 ? state + 1 : 2;
    } else {
      state = (state == 2 && b == 1) ? 3 : 0;
    }
  }
  return 0;
}

// A stream port over [data, data + length) of guest memory. A lock hands out
// everything from the read position (at most the maximum) and moves past it;
// giving a window back moves the position back to it; a release keeps the
// position. Locks are counted and the bytes locked but neither given back nor
// released are held, so a test sees a window left locked.
class Port {
 public:
  static constexpr uint32_t kObject = 0x40300000;
  static constexpr uint32_t kTable = 0x40300100;
  static constexpr uint32_t kCode = 0x82A79300;  // slot s at kCode + s

  // Points the port at new data, from its start, with the counts cleared;
  // the first call also puts the port into guest memory and its operations
  // into the indirect-call table through fake(address, function).
  template <typename Fake>
  void install(Fake&& fake, uint8_t* base, uint32_t data_address, uint32_t data_length) {
    data = data_address;
    length = data_length;
    position = 0;
    locks = 0;
    held = 0;
    if (guest::load_u32(base, kObject) == kTable) return;
    guest::store_u32(base, kObject, kTable);
    using I = game::streaming::DataBufferInterface;
    for (uint32_t slot : {I::kAcquire, I::kGiveBack, I::kCommit, I::kSizeOfKind}) {
      guest::store_u32(base, kTable + slot, kCode + slot);
    }
    fake(kCode + I::kAcquire, [this](PPCContext& c, uint8_t* b) {
      const uint32_t most = guest::r32(c.r5);
      const uint32_t n = std::min(length - position, most);
      auto& out = guest::at<MemRegion>(b, guest::r32(c.r6));
      out.address = data + position;
      out.length = static_cast<int32_t>(n);
      position += n;
      held += n;
      ++locks;
    });
    fake(kCode + I::kGiveBack, [this](PPCContext& c, uint8_t* b) {
      const auto& r = guest::at<MemRegion>(b, guest::r32(c.r5));
      if (r.length > 0) {
        position = r.address - data;
        held -= r.length;
      }
    });
    fake(kCode + I::kCommit, [this](PPCContext& c, uint8_t* b) {
      const auto& r = guest::at<MemRegion>(b, guest::r32(c.r5));
      if (r.length > 0) held -= r.length;
    });
    fake(kCode + I::kSizeOfKind, [this](PPCContext& c, uint8_t*) { c.r3 = length - position; });
  }

  uint32_t data = 0, length = 0, position = 0;
  uint32_t locks = 0;
  int64_t held = 0;
};

// Answers the least forms of the start-code routines and of the instance
// check by their rules, with the port above standing for every port handed
// to them. Other least forms are passed to `other`.
class StartCodeAnswers {
 public:
  using VDI = game::movie_player::VideoDecoderInstance;

  explicit StartCodeAnswers(Port& port) : port_(port) {}

  void install(game::UnbuiltObserver other = {}) {
    other_ = std::move(other);
    game::set_unbuilt_observer(
        [this](uint32_t address, PPCContext& c, uint8_t* b) { answer(address, c, b); });
  }
  static void remove() { game::set_unbuilt_observer({}); }

 private:
  void answer(uint32_t address, PPCContext& c, uint8_t* b) {
    switch (address) {
      case 0x829D6128: {
        const uint32_t decoder = guest::r32(c.r3);
        c.r3 = decoder != 0 && guest::load_u32(b, decoder + VDI::kState) == 2
                   ? 0
                   : guest::sign_extend(-1);
        return;
      }
      case 0x829D87C0: c.r3 = class_at(b, guest::r32(c.r3)); return;
      case 0x829D8968:
        c.r3 = search_forward(b, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5));
        return;
      case 0x829D7158: c.r3 = seek(b); return;
      case 0x829D72C0: c.r3 = drop(guest::r32(c.r5)); return;
      case 0x829D82C0: {
        const bool setting = guest::load_u32(b, guest::r32(c.r3) + VDI::kOptions + 4) != 0;
        c.r3 = guest::sign_extend(skip(b, guest::r32(c.r4), setting ? -3 : -2));
        return;
      }
      default:
        if (other_) other_(address, c, b);
    }
  }
  uint32_t seek(const uint8_t* b) {
    const uint32_t left = port_.length - port_.position;
    const uint32_t found = search_forward(b, port_.data + port_.position, left, 0xFFFFFFFF);
    if (found == 0) {
      if (left > 3) port_.position = port_.length - 3;
      return 0;
    }
    port_.position = found - port_.data;
    return class_at(b, found);
  }
  uint32_t drop(uint32_t n) {
    const uint32_t got = std::min(n, port_.length - port_.position);
    port_.position += got;
    return got;
  }
  int32_t skip(const uint8_t* b, uint32_t mask, int32_t out_of_data) {
    for (;;) {
      const uint32_t found = seek(b);
      if (found == 0) return out_of_data;
      if ((found & mask) != 0) return 0;
      if (drop(4) < 4) return out_of_data;
    }
  }

  Port& port_;
  game::UnbuiltObserver other_;
};

}  // namespace velra::test::video_stream_rig
