// The DCT coefficient codes as the block decoders dispatch them. A 9-bit
// look-ahead whose first five bits are not all 0 begins with up to three
// complete short codes (code and sign bit within the 9 bits, end of block
// included); the 512 actions that take them in one step are generated here
// from the short-code rows. The rest of the code space is an escape (prefix
// 0000 01) or one of six long-code classes, whose run and level come from
// the image's run/level tables through the decoder state's table words.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <iterator>

#include "sound/movie_player/movie_player_records.h"
#include "sound/pixel_kernels/block_decoder_records.h"

namespace velra::game::pixel_kernels {

// A short code without its sign bit; level 0 marks end of block (no sign).
struct ShortCoefficientCode {
  uint16_t bits;
  uint8_t length;
  uint8_t run;
  uint8_t level;
};

// The codes after the first coefficient that fit in 9 bits with their sign:
// end of block, then the codes by length. The short-code table of the
// non-intra decoder's first code is built from the same rows (those that
// begin with 0).
inline constexpr ShortCoefficientCode kShortCoefficientCodes[] = {
    {0b10, 2, 0, 0},         {0b11, 2, 0, 1},         {0b011, 3, 1, 1},
    {0b0100, 4, 0, 2},       {0b0101, 4, 2, 1},       {0b0010'1, 5, 0, 3},
    {0b0011'1, 5, 3, 1},     {0b0011'0, 5, 4, 1},     {0b0001'10, 6, 1, 2},
    {0b0001'11, 6, 5, 1},    {0b0001'01, 6, 6, 1},    {0b0001'00, 6, 7, 1},
    {0b0000'110, 7, 0, 4},   {0b0000'100, 7, 2, 2},   {0b0000'111, 7, 8, 1},
    {0b0000'101, 7, 9, 1},   {0b0010'0110, 8, 0, 5},  {0b0010'0001, 8, 0, 6},
    {0b0010'0101, 8, 1, 3},  {0b0010'0100, 8, 3, 2},  {0b0010'0111, 8, 10, 1},
    {0b0010'0011, 8, 11, 1}, {0b0010'0010, 8, 12, 1}, {0b0010'0000, 8, 13, 1},
};
// The rows that begin with 0 start here.
constexpr uint32_t kFirstZeroShortCode = 2;

// What one 9-bit value does: consume `length` bits, apply `count`
// coefficients (scan advance run + 1, the intra coefficient word; the
// non-intra word is the same with bit 0 set), then end the block if `end`.
struct ShortCodeAction {
  uint8_t length = 0;
  uint8_t count = 0;
  bool end = false;
  uint8_t advance[3] = {};
  uint32_t word[3] = {};
};

constexpr uint32_t kDispatchBits = 9;
constexpr uint32_t kFirstShortValue = 16;  // below: escape and long codes

constexpr std::array<ShortCodeAction, 512> make_short_code_actions() {
  std::array<ShortCodeAction, 512> actions{};
  for (uint32_t v = kFirstShortValue; v < 512; ++v) {
    ShortCodeAction& a = actions[v];
    uint32_t used = 0;
    while (!a.end && a.count < 3) {
      const uint32_t left = kDispatchBits - used;
      // An index, not a pointer: a null test of a pointer into the table is
      // not a constant expression once the sanitizers instrument it.
      size_t match = std::size(kShortCoefficientCodes);
      for (size_t i = 0; i < std::size(kShortCoefficientCodes); ++i) {
        const ShortCoefficientCode& c = kShortCoefficientCodes[i];
        const uint32_t n = c.length + (c.level != 0 ? 1 : 0);
        if (n <= left && ((v >> (left - c.length)) & ((1u << c.length) - 1)) == c.bits) {
          match = i;
          break;
        }
      }
      if (match == std::size(kShortCoefficientCodes)) break;
      const ShortCoefficientCode& found = kShortCoefficientCodes[match];
      if (found.level == 0) {
        used += found.length;
        a.end = true;
        break;
      }
      const bool negative = (v >> (left - found.length - 1)) & 1;
      a.advance[a.count] = static_cast<uint8_t>(found.run + 1);
      a.word[a.count] = coef_word(negative ? -found.level : found.level, 0);
      ++a.count;
      used += found.length + 1;
    }
    a.length = static_cast<uint8_t>(used);
  }
  return actions;
}
inline constexpr std::array<ShortCodeAction, 512> kShortCodeActions = make_short_code_actions();

// A long-code class, picked by the zeros before the first 1 bit of the
// 32-bit look-ahead (11 and more: the 16-bit class, which also takes a
// look-ahead that no code begins): the table word of the decoder state, the
// entry number's shift and mask, the sign bit and the code length with it.
struct LongCodeClass {
  uint8_t leading_zeros;
  uint8_t table_word;
  uint8_t entry_shift;
  uint16_t entry_mask;
  uint8_t sign_bit;
  uint8_t length;
};
// Table words: dctTab10, dctTab12, dctTab13, dctTab14, dctTab15, dctTab16.
constexpr uint8_t code_table_word(uint32_t n) {
  return static_cast<uint8_t>(movie_player::VideoDecoderInstance::kCodeTables + 4 * n);
}
inline constexpr LongCodeClass kLongCodeClasses[] = {
    {6, code_table_word(1), 22, 0x3FF, 21, 11},   // 0000 001: 10-bit codes, the code value
    {7, code_table_word(2), 20, 0xFFF, 19, 13},   // 0000 0001: 12-bit codes, the code value
    {8, code_table_word(3), 19, 0x1FFF, 18, 14},  // 0000 0000 1: 13-bit codes, the code value
    {9, code_table_word(4), 18, 0xF, 17, 15},     // 0000 0000 01: 14-bit codes, last four bits
    {10, code_table_word(5), 17, 0xF, 16, 16},    // 0000 0000 001: 15-bit codes, last four bits
    {11, code_table_word(6), 16, 0xF, 15, 17},    // 0000 0000 0001: 16-bit codes, last four bits
};
constexpr uint32_t kEscapeLeadingZeros = 5;  // 0000 01

inline const LongCodeClass& long_code_class(uint32_t look_ahead) {
  const uint32_t zeros = static_cast<uint32_t>(std::countl_zero(look_ahead));
  return kLongCodeClasses[(zeros < 11 ? zeros : 11) - 6];
}

}  // namespace velra::game::pixel_kernels
