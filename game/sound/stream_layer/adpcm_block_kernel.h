// The block kernel of the library's 4-bit ADPCM: 18-byte blocks of a 16-bit
// scale word and 16 code bytes (32 samples, high nibble first), every sample
// predicted from the two before it. The scale word is masked with a 15-bit
// sequence {state, multiplier, increment}; a scale word with bit 15 set ends
// the data. The decoders differ only in how the channels' samples leave:
// one plane, two planes, or the two channels mixed into both outputs.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::stream_layer::adpcm {

constexpr uint32_t kBlockBytes = 18;
constexpr uint32_t kCodeBytes = 16;
constexpr uint32_t kSamplesPerBlock = 32;
constexpr uint16_t kEndMark = 0x8000;

// 16 signed 32-bit values in the image: the sample value of a low nibble.
constexpr uint32_t kLowCodeTable = 0x8204AFD0;

// The masking sequence: x advances once per block header.
struct Sequence {
  uint32_t x;  // kept to 15 bits after the first step
  uint32_t multiplier;
  uint32_t increment;

  // Scale of a block header h, 1 to 8192; advances the sequence.
  int32_t scale(uint16_t h) {
    const int32_t s = static_cast<int32_t>((h ^ x) & 0x1FFF) + 1;
    x = (multiplier * x + increment) & 0x7FFF;
    return s;
  }
};

// One channel's prediction state: the last sample and the one before it.
struct Channel {
  int32_t s1;
  int32_t s2;
  int32_t c1;
  int32_t c2;
  int32_t scale;

  // The sample of code value `code`, clamped to 16 bits; it becomes s1.
  // Products and sums wrap at 32 bits; the shift rounds toward minus infinity.
  int16_t next(int32_t code) {
    const auto sum = static_cast<uint32_t>(c1) * static_cast<uint32_t>(s1) +
                     static_cast<uint32_t>(c2) * static_cast<uint32_t>(s2);
    const int32_t predicted = static_cast<int32_t>(sum) >> 12;
    const auto v = static_cast<int32_t>(static_cast<uint32_t>(scale) * static_cast<uint32_t>(code) +
                                        static_cast<uint32_t>(predicted));
    const int32_t clamped = std::clamp(v, -32768, 32767);
    s2 = s1;
    s1 = clamped;
    return static_cast<int16_t>(clamped);
  }
};

// The low-nibble table, read from the image once per run of blocks.
struct LowCodes {
  int32_t value[16];
  static LowCodes load(const uint8_t* base) {
    LowCodes t{};
    for (uint32_t i = 0; i < 16; ++i)
      t.value[i] = static_cast<int32_t>(guest::load_u32(base, kLowCodeTable + 4 * i));
    return t;
  }
};

inline int32_t high_code(uint8_t byte) { return static_cast<int8_t>(byte) >> 4; }

// Loads and stores a history pair {s1, s2} of two s16 words.
inline void load_history(const uint8_t* base, uint32_t address, Channel& c) {
  c.s1 = static_cast<int16_t>(guest::load_u16(base, address));
  c.s2 = static_cast<int16_t>(guest::load_u16(base, address + 2));
}
inline void store_history(uint8_t* base, uint32_t address, const Channel& c) {
  guest::store_u16(base, address, static_cast<uint16_t>(c.s1));
  guest::store_u16(base, address + 2, static_cast<uint16_t>(c.s2));
}

// Output rules: how the samples of one code position (one per channel, the
// first channel's in l) leave. kChannels is the number of channels whose
// blocks alternate in the input; each output advances one sample per code
// position.
struct OnePlane {
  static constexpr uint32_t kChannels = 1;
  static void put(uint8_t* base, uint32_t& out, uint32_t&, int16_t l, int16_t) {
    guest::store_u16(base, out, static_cast<uint16_t>(l));
    out += 2;
  }
};

// Each channel to its own plane.
struct TwoPlanes {
  static constexpr uint32_t kChannels = 2;
  static void put(uint8_t* base, uint32_t& left, uint32_t& right, int16_t l, int16_t r) {
    guest::store_u16(base, left, static_cast<uint16_t>(l));
    guest::store_u16(base, right, static_cast<uint16_t>(r));
    left += 2;
    right += 2;
  }
};

// Both channels mixed, (7 x right + 7 x left) / 10 truncated toward zero and
// clamped, to both outputs.
struct Mixed {
  static constexpr uint32_t kChannels = 2;
  static void put(uint8_t* base, uint32_t& left, uint32_t& right, int16_t l, int16_t r) {
    const auto m =
        static_cast<uint16_t>(std::clamp((7 * int32_t{r} + 7 * int32_t{l}) / 10, -32768, 32767));
    guest::store_u16(base, left, m);
    guest::store_u16(base, right, m);
    left += 2;
    right += 2;
  }
};

// One run of blocks. With one channel: `blocks` blocks of 18 bytes. With two:
// blocks / 2 (signed, truncated) pairs of a first-channel block and a
// second-channel block, 36 bytes. Per code byte every channel's high nibble is
// decoded (first channel first), then every channel's low nibble. The
// sequence state word is stored after every header step. An end-marked header
// stops the run with the blocks of the whole units done (2 x pairs) and
// leaves the histories unstored; otherwise the histories are stored and the
// answer is `blocks` as given (an odd stereo count included).
struct Run {
  uint32_t source;
  int32_t blocks;
  uint32_t out[2];      // the second is unused with one channel
  uint32_t history[2];  // {s1, s2} pairs; the second unused with one channel
  int32_t c1;
  int32_t c2;
  uint32_t sequence_word;
  int32_t multiplier;
  int32_t increment;
};

template <typename Output>
int32_t decode(uint8_t* base, const Run& run) {
  constexpr bool kTwo = Output::kChannels == 2;
  Channel first{0, 0, run.c1, run.c2, 0};
  Channel second{0, 0, run.c1, run.c2, 0};
  load_history(base, run.history[0], first);
  if constexpr (kTwo) load_history(base, run.history[1], second);
  const int32_t units = kTwo ? run.blocks / 2 : run.blocks;
  if (units > 0) {
    const LowCodes low = LowCodes::load(base);
    Sequence seq{guest::load_u16(base, run.sequence_word), static_cast<uint32_t>(run.multiplier),
                 static_cast<uint32_t>(run.increment)};
    uint32_t in = run.source, out0 = run.out[0], out1 = run.out[1];
    for (int32_t unit = 0; unit < units; ++unit, in += Output::kChannels * kBlockBytes) {
      const uint16_t h0 = guest::load_u16(base, in);
      if (h0 & kEndMark) return static_cast<int32_t>(Output::kChannels) * unit;
      first.scale = seq.scale(h0);
      guest::store_u16(base, run.sequence_word, static_cast<uint16_t>(seq.x));
      if constexpr (kTwo) {
        const uint16_t h1 = guest::load_u16(base, in + kBlockBytes);
        if (h1 & kEndMark) return 2 * unit;
        second.scale = seq.scale(h1);
        guest::store_u16(base, run.sequence_word, static_cast<uint16_t>(seq.x));
      }
      for (uint32_t i = 0; i < kCodeBytes; ++i) {
        const uint8_t b0 = guest::load_u8(base, in + 2 + i);
        if constexpr (kTwo) {
          const uint8_t b1 = guest::load_u8(base, in + kBlockBytes + 2 + i);
          const int16_t h0s = first.next(high_code(b0));
          const int16_t h1s = second.next(high_code(b1));
          Output::put(base, out0, out1, h0s, h1s);
          const int16_t l0s = first.next(low.value[b0 & 0x0F]);
          const int16_t l1s = second.next(low.value[b1 & 0x0F]);
          Output::put(base, out0, out1, l0s, l1s);
        } else {
          Output::put(base, out0, out1, first.next(high_code(b0)), 0);
          Output::put(base, out0, out1, first.next(low.value[b0 & 0x0F]), 0);
        }
      }
    }
  }
  store_history(base, run.history[0], first);
  if constexpr (kTwo) store_history(base, run.history[1], second);
  return run.blocks;
}

}  // namespace velra::game::stream_layer::adpcm
