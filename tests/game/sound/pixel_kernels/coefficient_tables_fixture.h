// Test-side copy of the DCT coefficient codes (Table B.14 of ISO/IEC 13818-2,
// the dct_coeff_next table of ISO/IEC 11172-2) and the read-only constants of
// the block decoders: the long-code run/level tables at their image
// addresses, the zigzag order, the natural-to-block position map, the default
// intra matrix and its scale, the DC mask source and the dequantiser's byte
// permute controls. A small bit writer composes block streams from these
// codes. Everything here is written from the standard, independent of the
// decoder code.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "guest.h"

namespace velra::test::coefficient_tables {

// One run/level code without its sign bit.
struct CoefficientCode {
  const char* bits;
  uint8_t run;
  uint8_t level;
};

// Every run/level code of Table B.14 (the first-coefficient form "1s",
// end of block "10" and the escape "0000 01" are separate).
inline constexpr CoefficientCode kCodes[] = {
    {"11", 0, 1},
    {"011", 1, 1},
    {"0100", 0, 2},
    {"0101", 2, 1},
    {"00101", 0, 3},
    {"00111", 3, 1},
    {"00110", 4, 1},
    {"000110", 1, 2},
    {"000111", 5, 1},
    {"000101", 6, 1},
    {"000100", 7, 1},
    {"0000110", 0, 4},
    {"0000100", 2, 2},
    {"0000111", 8, 1},
    {"0000101", 9, 1},
    {"00100110", 0, 5},
    {"00100001", 0, 6},
    {"00100101", 1, 3},
    {"00100100", 3, 2},
    {"00100111", 10, 1},
    {"00100011", 11, 1},
    {"00100010", 12, 1},
    {"00100000", 13, 1},
    {"0000001010", 0, 7},
    {"0000001100", 1, 4},
    {"0000001011", 2, 3},
    {"0000001111", 4, 2},
    {"0000001001", 5, 2},
    {"0000001110", 14, 1},
    {"0000001101", 15, 1},
    {"0000001000", 16, 1},
    {"000000011101", 0, 8},
    {"000000011000", 0, 9},
    {"000000010011", 0, 10},
    {"000000010000", 0, 11},
    {"000000011011", 1, 5},
    {"000000010100", 2, 4},
    {"000000011100", 3, 3},
    {"000000010010", 4, 3},
    {"000000011110", 6, 2},
    {"000000010101", 7, 2},
    {"000000010001", 8, 2},
    {"000000011111", 17, 1},
    {"000000011010", 18, 1},
    {"000000011001", 19, 1},
    {"000000010111", 20, 1},
    {"000000010110", 21, 1},
    {"0000000011010", 0, 12},
    {"0000000011001", 0, 13},
    {"0000000011000", 0, 14},
    {"0000000010111", 0, 15},
    {"0000000010110", 1, 6},
    {"0000000010101", 1, 7},
    {"0000000010100", 2, 5},
    {"0000000010011", 3, 4},
    {"0000000010010", 5, 3},
    {"0000000010001", 9, 2},
    {"0000000010000", 10, 2},
    {"0000000011111", 22, 1},
    {"0000000011110", 23, 1},
    {"0000000011101", 24, 1},
    {"0000000011100", 25, 1},
    {"0000000011011", 26, 1},
    {"00000000011111", 0, 16},
    {"00000000011110", 0, 17},
    {"00000000011101", 0, 18},
    {"00000000011100", 0, 19},
    {"00000000011011", 0, 20},
    {"00000000011010", 0, 21},
    {"00000000011001", 0, 22},
    {"00000000011000", 0, 23},
    {"00000000010111", 0, 24},
    {"00000000010110", 0, 25},
    {"00000000010101", 0, 26},
    {"00000000010100", 0, 27},
    {"00000000010011", 0, 28},
    {"00000000010010", 0, 29},
    {"00000000010001", 0, 30},
    {"00000000010000", 0, 31},
    {"000000000011000", 0, 32},
    {"000000000010111", 0, 33},
    {"000000000010110", 0, 34},
    {"000000000010101", 0, 35},
    {"000000000010100", 0, 36},
    {"000000000010011", 0, 37},
    {"000000000010010", 0, 38},
    {"000000000010001", 0, 39},
    {"000000000010000", 0, 40},
    {"000000000011111", 1, 8},
    {"000000000011110", 1, 9},
    {"000000000011101", 1, 10},
    {"000000000011100", 1, 11},
    {"000000000011011", 1, 12},
    {"000000000011010", 1, 13},
    {"000000000011001", 1, 14},
    {"0000000000010011", 1, 15},
    {"0000000000010010", 1, 16},
    {"0000000000010001", 1, 17},
    {"0000000000010000", 1, 18},
    {"0000000000010100", 6, 3},
    {"0000000000011010", 11, 2},
    {"0000000000011001", 12, 2},
    {"0000000000011000", 13, 2},
    {"0000000000010111", 14, 2},
    {"0000000000010110", 15, 2},
    {"0000000000010101", 16, 2},
    {"0000000000011111", 27, 1},
    {"0000000000011110", 28, 1},
    {"0000000000011101", 29, 1},
    {"0000000000011100", 30, 1},
    {"0000000000011011", 31, 1},
};
inline constexpr uint32_t kCodeCount = sizeof(kCodes) / sizeof(kCodes[0]);

constexpr uint32_t code_length(const char* bits) {
  uint32_t n = 0;
  while (bits[n]) ++n;
  return n;
}
constexpr uint32_t code_value(const char* bits) {
  uint32_t v = 0;
  for (uint32_t i = 0; bits[i]; ++i) v = v << 1 | (bits[i] == '1');
  return v;
}
inline const CoefficientCode* find_code(uint32_t run, uint32_t level) {
  for (const CoefficientCode& c : kCodes) {
    if (c.run == run && c.level == level) return &c;
  }
  return nullptr;
}

// The long-code run/level tables of the image: 2-byte entries {s8 level, u8
// run}. The 10-, 12- and 13-bit tables hold the entries of their code values
// from the first value of the class on; the 14- to 16-bit tables are indexed
// by the four bits after their prefix.
inline constexpr uint32_t kTable16 = 0x8204D800;
inline constexpr uint32_t kTable15 = 0x8204D820;
inline constexpr uint32_t kTable14 = 0x8204D840;
inline constexpr uint32_t kTable13 = 0x8204D860;  // code values 16..31
inline constexpr uint32_t kTable12 = 0x8204D880;  // code values 16..31
inline constexpr uint32_t kTable10 = 0x8204D8A0;  // code values 8..15

// The words the decoder state holds at +20..+40 (dctTab10 .. dctTab16),
// biased so that the code value itself is the entry number.
inline constexpr std::array<uint32_t, 6> kStateTableWords = {
    kTable10 - 16, kTable12 - 32, kTable13 - 32, kTable14, kTable15, kTable16,
};

// Guest address of the table entry of a long code (10 bits or more), or 0.
inline uint32_t long_code_entry(const CoefficientCode& c) {
  const uint32_t n = code_length(c.bits), v = code_value(c.bits);
  switch (n) {
    case 10: return kTable10 + 2 * (v - 8);
    case 12: return kTable12 + 2 * (v - 16);
    case 13: return kTable13 + 2 * (v - 16);
    case 14: return kTable14 + 2 * (v & 15);
    case 15: return kTable15 + 2 * (v & 15);
    case 16: return kTable16 + 2 * (v & 15);
    default: return 0;
  }
}

inline void place_run_level_tables(uint8_t* base) {
  for (const CoefficientCode& c : kCodes) {
    if (const uint32_t entry = long_code_entry(c)) {
      guest::store_u8(base, entry, c.level);
      guest::store_u8(base, entry + 1, c.run);
    }
  }
}

// Natural (raster) position u + 8v of each zigzag step.
inline constexpr std::array<uint8_t, 64> kZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Block position of coefficient (u, v) in the inverse transform's
// parity-split order.
constexpr uint8_t block_position(uint32_t natural) {
  const uint32_t u = natural % 8, v = natural / 8;
  return static_cast<uint8_t>(32 * (u % 2) + 16 * (v % 2) + 4 * (v / 2) + u / 2);
}

// The scan table the decoder's set-up derives: zigzag step k to block position.
inline std::array<uint8_t, 64> standard_scan() {
  std::array<uint8_t, 64> scan{};
  for (uint32_t k = 0; k < 64; ++k) scan[k] = block_position(kZigzag[k]);
  return scan;
}

// The default intra quantiser matrix of ISO/IEC 11172-2, raster order.
inline constexpr std::array<uint8_t, 64> kDefaultIntraMatrix = {
    8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37, 19, 22, 26, 27, 29, 34,
    34, 38, 22, 22, 26, 27, 29, 34, 37, 40, 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32,
    35, 40, 48, 58, 26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

inline constexpr uint32_t kZigzagOrder = 0x8204DA30;
inline constexpr uint32_t kPositionMap = 0x8204D9C0;
inline constexpr uint32_t kIntraDefaults = 0x8204DA70;
inline constexpr uint32_t kIntraScale = 0x820032B4;
inline constexpr uint32_t kMaskSource = 0x8204DA10;
// Dequantiser permute controls: sign spread, magnitude gather, and the merge
// that keeps word 0 of the input group over the computed group.
inline constexpr uint32_t kSignSpread = 0x8204DB90;
inline constexpr uint32_t kMagnitudeGather = 0x8204DBA0;
inline constexpr uint32_t kKeepFirstWord = 0x8204DBB0;

inline void place_scan_constants(uint8_t* base) {
  for (uint32_t i = 0; i < 64; ++i) {
    guest::store_u8(base, kZigzagOrder + i, kZigzag[i]);
    guest::store_u8(base, kPositionMap + i, block_position(i));
    guest::store_u8(base, kIntraDefaults + i, kDefaultIntraMatrix[i]);
  }
  guest::store_f32(base, kIntraScale, 0.0625f);
  for (uint32_t n = 0; n < 16; ++n) {
    guest::store_u16(base, kMaskSource + 2 * n, static_cast<uint16_t>(0xFFFFu >> n));
  }
}

inline void place_dequantiser_controls(uint8_t* base) {
  static constexpr uint8_t spread[16] = {0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13};
  static constexpr uint8_t gather[16] = {2,  3,  6,  7,  10, 11, 14, 15,
                                         18, 19, 22, 23, 26, 27, 30, 31};
  static constexpr uint8_t keep[16] = {0, 1, 2, 3, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
  guest::copy_to_guest(base, kSignSpread, spread, 16);
  guest::copy_to_guest(base, kMagnitudeGather, gather, 16);
  guest::copy_to_guest(base, kKeepFirstWord, keep, 16);
}

// Every read-only constant the block decoders and their set-up read.
inline void place_block_decoder_constants(uint8_t* base) {
  place_run_level_tables(base);
  place_scan_constants(base);
  place_dequantiser_controls(base);
}

// Composes a bit stream most significant bit first and writes it to guest
// memory as bytes (which the decoders read as big-endian words).
class StreamWriter {
 public:
  void put(uint32_t value, uint32_t n) {
    for (uint32_t i = n; i-- > 0;) bits_.push_back((value >> i) & 1);
  }
  void put(const char* text) {
    for (const char* p = text; *p; ++p) {
      if (*p != ' ') bits_.push_back(*p == '1');
    }
  }
  // A run/level code with its sign, the escape where Table B.14 has none.
  void put_coefficient(uint32_t run, int32_t level) {
    const uint32_t magnitude = static_cast<uint32_t>(std::abs(level));
    if (const CoefficientCode* c = find_code(run, magnitude)) {
      put(c->bits);
      put(level < 0 ? 1 : 0, 1);
      return;
    }
    put_escape(run, level);
  }
  // The first coefficient of a non-intra block: run 0, level +-1 is "1s".
  void put_first_coefficient(uint32_t run, int32_t level) {
    if (run == 0 && (level == 1 || level == -1)) {
      put(1, 1);
      put(level < 0 ? 1 : 0, 1);
      return;
    }
    put_coefficient(run, level);
  }
  // Escape with the 8-bit level form for -127..127, else the 16-bit form.
  void put_escape(uint32_t run, int32_t level) {
    put("0000 01");
    put(run, 6);
    if (level != 0 && level >= -127 && level <= 127) {
      put(static_cast<uint32_t>(level) & 0xFF, 8);
    } else if (level >= 0) {
      put(0x00, 8);
      put(static_cast<uint32_t>(level), 8);
    } else {
      put(0x80, 8);
      put(static_cast<uint32_t>(level + 256), 8);
    }
  }
  void put_end_of_block() { put(2, 2); }

  size_t size() const { return bits_.size(); }
  // The stream's bytes, zero-padded to `pad` bytes beyond its end.
  std::vector<uint8_t> bytes(size_t pad = 8) const {
    std::vector<uint8_t> out((bits_.size() + 7) / 8 + pad, 0);
    for (size_t i = 0; i < bits_.size(); ++i) {
      if (bits_[i]) out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    }
    return out;
  }
  void write(uint8_t* base, uint32_t address, size_t pad = 8) const {
    const std::vector<uint8_t> b = bytes(pad);
    guest::copy_to_guest(base, address, b.data(), b.size());
  }

 private:
  std::vector<bool> bits_;
};

}  // namespace velra::test::coefficient_tables
