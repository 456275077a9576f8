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

// Output rules of a stereo decoder: the two samples of one code position
// (left, then right) leave through put.
struct TwoPlanes {
  // Each channel to its own plane.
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
  static void put(uint8_t* base, uint32_t& left, uint32_t& right, int16_t l, int16_t r) {
    const int32_t m = std::clamp((7 * int32_t{r} + 7 * int32_t{l}) / 10, -32768, 32767);
    guest::store_u16(base, left, static_cast<uint16_t>(m));
    guest::store_u16(base, right, static_cast<uint16_t>(m));
    left += 2;
    right += 2;
  }
};

// A stereo run of block pairs: pairs = blocks / 2 (signed, truncated). Each
// pair is a left block and a right block, 36 bytes; per code byte the left
// high nibble, the right high nibble, the left low nibble and the right low
// nibble are decoded in that order. The sequence state word is stored after
// every step. An end-marked header stops the run with 2 x the pairs done and
// leaves the histories unstored; otherwise the histories are stored and the
// answer is `blocks`.
struct StereoRun {
  uint32_t source;
  int32_t blocks;
  uint32_t left_out;
  uint32_t left_history;
  uint32_t right_out;
  uint32_t right_history;
  int32_t c1;
  int32_t c2;
  uint32_t sequence_word;
  int32_t multiplier;
  int32_t increment;
};

template <typename Output>
int32_t decode_stereo(uint8_t* base, const StereoRun& run) {
  Channel left{0, 0, run.c1, run.c2, 0};
  Channel right{0, 0, run.c1, run.c2, 0};
  load_history(base, run.left_history, left);
  load_history(base, run.right_history, right);
  const int32_t pairs = run.blocks / 2;
  if (pairs > 0) {
    const LowCodes low = LowCodes::load(base);
    Sequence seq{guest::load_u16(base, run.sequence_word), static_cast<uint32_t>(run.multiplier),
                 static_cast<uint32_t>(run.increment)};
    uint32_t in = run.source, lo = run.left_out, ro = run.right_out;
    for (int32_t pair = 0; pair < pairs; ++pair, in += 2 * kBlockBytes) {
      const uint16_t h0 = guest::load_u16(base, in);
      if (h0 & kEndMark) return 2 * pair;
      left.scale = seq.scale(h0);
      guest::store_u16(base, run.sequence_word, static_cast<uint16_t>(seq.x));
      const uint16_t h1 = guest::load_u16(base, in + kBlockBytes);
      if (h1 & kEndMark) return 2 * pair;
      right.scale = seq.scale(h1);
      guest::store_u16(base, run.sequence_word, static_cast<uint16_t>(seq.x));
      for (uint32_t i = 0; i < kCodeBytes; ++i) {
        const uint8_t l = guest::load_u8(base, in + 2 + i);
        const uint8_t r = guest::load_u8(base, in + kBlockBytes + 2 + i);
        const int16_t lh = left.next(high_code(l));
        const int16_t rh = right.next(high_code(r));
        Output::put(base, lo, ro, lh, rh);
        const int16_t ll = left.next(low.value[l & 0x0F]);
        const int16_t rl = right.next(low.value[r & 0x0F]);
        Output::put(base, lo, ro, ll, rl);
      }
    }
  }
  store_history(base, run.left_history, left);
  store_history(base, run.right_history, right);
  return run.blocks;
}

// A mono run: `blocks` blocks of 18 bytes, 32 samples each to one plane. An
// end-marked header stops it with the blocks done and the history unstored;
// otherwise the history is stored and the answer is `blocks`.
struct MonoRun {
  uint32_t source;
  int32_t blocks;
  uint32_t out;
  uint32_t history;
  int32_t c1;
  int32_t c2;
  uint32_t sequence_word;
  int32_t multiplier;
  int32_t increment;
};

inline int32_t decode_mono(uint8_t* base, const MonoRun& run) {
  Channel ch{0, 0, run.c1, run.c2, 0};
  load_history(base, run.history, ch);
  if (run.blocks > 0) {
    const LowCodes low = LowCodes::load(base);
    Sequence seq{guest::load_u16(base, run.sequence_word), static_cast<uint32_t>(run.multiplier),
                 static_cast<uint32_t>(run.increment)};
    uint32_t in = run.source, out = run.out;
    for (int32_t block = 0; block < run.blocks; ++block, in += kBlockBytes) {
      const uint16_t h = guest::load_u16(base, in);
      if (h & kEndMark) return block;
      ch.scale = seq.scale(h);
      guest::store_u16(base, run.sequence_word, static_cast<uint16_t>(seq.x));
      for (uint32_t i = 0; i < kCodeBytes; ++i, out += 4) {
        const uint8_t b = guest::load_u8(base, in + 2 + i);
        guest::store_u16(base, out, static_cast<uint16_t>(ch.next(high_code(b))));
        guest::store_u16(base, out + 2, static_cast<uint16_t>(ch.next(low.value[b & 0x0F])));
      }
    }
  }
  store_history(base, run.history, ch);
  return run.blocks;
}

}  // namespace velra::game::stream_layer::adpcm
