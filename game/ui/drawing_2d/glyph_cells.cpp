// Where a character sits in the font pages: the cell lookup over the nine
// pages (halfwidth forms drawn as their replacements, the replacement
// character's cell for anything without one) and the three character value
// routines the font data calls.
#include "platform/crt/crt.h"
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace {

using guest::r32;

constexpr uint32_t kFontPages = 0x82BFC6D0;  // 9 x {+4 count, +8 u16 width, +12 list}
constexpr uint32_t kPageCount = 9;
constexpr uint32_t kHalfwidthTable = 0x82BFC760;
constexpr uint32_t kHalfwidthFirst = 0xFF61, kHalfwidthLast = 0xFF9F;
constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kCompareUnits = 0x824E31A8;
constexpr uint32_t kDigitValues = 0x82E71A24;
constexpr uint32_t kSecondDigitValues = 0x82E71A74;
constexpr uint32_t kLatinValues = 0x82BF7598;

// Fills the cell record of `character`; false when it has none (the record
// is left as it was).
bool find_cell(PPCContext& ctx, uint8_t* base, uint32_t character, uint32_t cell) {
  if (character >= kHalfwidthFirst && character <= kHalfwidthLast)
    character = guest::load_u16(base, kHalfwidthTable + 2 * (character - kHalfwidthFirst));
  for (uint32_t page = 0; page < kPageCount; ++page) {
    const uint32_t record = kFontPages + 16 * page;
    const uint32_t count = guest::load_u32(base, record + 4);
    const uint32_t list = guest::load_u32(base, record + 12);
    if (count == 0 || character > guest::load_u16(base, list + 2 * (count - 1))) continue;
    uint32_t found = 0;
    {
      guest::Frame frame(ctx, base, 32);
      const uint32_t key = frame.local(16);
      guest::store_u16(base, key, static_cast<uint16_t>(character));
      ctx.r3 = key;
      ctx.r4 = list;
      ctx.r5 = count;
      ctx.r6 = 2;
      ctx.r7 = kCompareUnits;
      sub_829EE698(ctx, base);
      found = r32(ctx.r3);
    }
    if (found == 0) return false;
    const uint32_t index = (found - list) / 2;
    const uint32_t per_row = guest::load_u16(base, record + 8) / 32;
    if (per_row == 0) return false;
    guest::store_u32(base, cell + 4, page);
    guest::store_u16(base, cell + 8, static_cast<uint16_t>(index % per_row * 32));
    guest::store_u16(base, cell + 10, static_cast<uint16_t>(index / per_row * 32));
    return true;
  }
  return false;
}

}  // namespace

// Glyph cell of the character r3 (16 bits) into the record r4: page at +4,
// cell x and y in pixels at +8 and +10. A character with no cell gets the
// replacement character's; without that the record keeps its contents.
PPC_FUNC_IMPL(__imp__sub_824E31B8) {
  const uint32_t character = r32(ctx.r3) & 0xFFFF, cell = r32(ctx.r4);
  if (!find_cell(ctx, base, character, cell) && character != kReplacement)
    find_cell(ctx, base, kReplacement, cell);
}

// Value of a character for the font data: the digits' own words, 230 for
// the private-use mark U+E049, the word of '0' for everything else.
PPC_FUNC_IMPL(__imp__sub_824E2F80) {
  const auto character = static_cast<uint16_t>(r32(ctx.r3));
  if (velra::crt::wide_is_digit(character))
    ctx.r3 = guest::load_u32(base, kDigitValues + 4 * (character - '0'));
  else if (character == 0xE049)
    ctx.r3 = 230;
  else
    ctx.r3 = guest::load_u32(base, kDigitValues);
}

// The same over the second digit table, without the private-use mark.
PPC_FUNC_IMPL(__imp__sub_824E3140) {
  const auto character = static_cast<uint16_t>(r32(ctx.r3));
  const uint32_t index = velra::crt::wide_is_digit(character) ? character - '0' : 0;
  ctx.r3 = guest::load_u32(base, kSecondDigitValues + 4 * index);
}

// Value of a character of the Latin table: 446 for U+0142, the character's
// own word below 256, the word of character 0 above.
PPC_FUNC_IMPL(__imp__sub_824E3010) {
  const uint32_t character = r32(ctx.r3) & 0xFFFF;
  if (character == 0x142)
    ctx.r3 = 446;
  else
    ctx.r3 = guest::load_u32(base, kLatinValues + 4 * (character < 256 ? character : 0));
}
