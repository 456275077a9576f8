// The photo list routines of the album screens. A photo package's file name
// carries the date it was taken (its first 12 characters) and then the digits
// of the two characters on the photo (the characters at positions 12 and 13);
// the screens filter the content list by character and sort it by date
// through these.
#include <cstdlib>
#include <string>

#include "core/system_services/system_services.h"
#include "velra_pch.h"

using namespace velra::game::services;

namespace {

constexpr uint32_t kMarkers = 0x82D9D554;  // two digits of the current photo, 255 = none
constexpr uint32_t kSortOldestFirst = 0x83983C60;
constexpr uint32_t kNameFormat = 0x822A3528;
constexpr uint8_t kNoMarker = 255;
constexpr uint32_t kFirstDigit = 12;  // name position of the first character's digit

// The digit a character code is written as in photo file names; 0 for a
// character without one (and for codes outside the 25 characters).
uint8_t character_digit(int32_t code) {
  static constexpr uint8_t kDigits[25] = {0,   '1', 0,   0, 0, '0', 0, '3', 0,   0, '7', 0, '4',
                                          '8', 0,   '6', 0, 0, 0,   0, '5', '2', 0, 0,   0};
  return code >= 0 && code < 25 ? kDigits[code] : 0;
}

uint8_t marker_of(uint64_t reg) {
  const auto code = static_cast<int8_t>(static_cast<uint8_t>(reg));
  return code < 0 ? kNoMarker : character_digit(code);
}

// The first character the name format makes of the text at `text`.
uint8_t first_character(PPCContext& ctx, uint8_t* base, uint32_t cell, uint32_t buffer,
                        uint32_t text) {
  guest::store_u8(base, buffer, 0);
  guest::store_u32(base, cell, buffer);
  ctx.r3 = cell;
  ctx.r4 = 1;
  ctx.r5 = kNameFormat;
  ctx.r6 = text;
  sub_82413378(ctx, base);
  return guest::load_u8(base, buffer);
}

// The date number of a package: its first 12 name characters (year - 2000,
// month, day, hour, minute, second, two digits each) as a decimal. Such a
// number passes 2^31 from the first year on, so it is converted at 64 bits:
// the runtime's 32-bit conversion would make every date the same.
int64_t date_of(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint32_t content) {
  ctx.r3 = buffer;
  ctx.r4 = 12;
  ctx.r5 = kNameFormat;
  ctx.r6 = content + offsetof(ContentData, file_name);
  sub_824133C0(ctx, base);
  guest::store_u8(base, buffer + 12, 0);
  const std::string digits = guest::read_cstring(base, buffer, 13);
  return std::strtoll(digits.c_str(), nullptr, 10);
}

}  // namespace

// Notes the digits of the two characters on the current photo (r3, r4 as
// signed bytes; a negative code means no character).
PPC_FUNC_IMPL(__imp__sub_82412AC8) {
  guest::store_u8(base, kMarkers, marker_of(ctx.r3));
  guest::store_u8(base, kMarkers + 1, marker_of(ctx.r4));
}

// Keeps the packages that show character r6 (its digit at name position 12
// or 13; the date before them never counts): r3 = output array, r4 = input
// array of r5 ContentData addresses. The number kept.
PPC_FUNC_IMPL(__imp__sub_82412C60) {
  const uint32_t out = r32(ctx.r3), in = r32(ctx.r4), count = r32(ctx.r5);
  const uint8_t digit = character_digit(static_cast<int32_t>(r32(ctx.r6)));
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t cell = frame.local(0x50), buffer = frame.local(0x58);
  uint32_t kept = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t content = guest::load_u32(base, in + 4 * i);
    const uint32_t name = content + offsetof(ContentData, file_name);
    const uint8_t first = first_character(ctx, base, cell, buffer, name + kFirstDigit);
    const uint8_t second = first_character(ctx, base, cell, buffer, name + kFirstDigit + 1);
    if (first == digit || second == digit) guest::store_u32(base, out + 4 * kept++, content);
  }
  ctx.r3 = kept;
}

// Sort order of two packages by date for the runtime's sort (r3, r4 =
// addresses of words holding their ContentData addresses): 1 puts the first
// after the second. With the sort flag set the later date goes after (oldest
// first), with it clear the earlier one (newest first). Never 0: equal dates
// keep no order.
PPC_FUNC_IMPL(__imp__sub_82412BA8) {
  const uint32_t first = guest::load_u32(base, r32(ctx.r3));
  const uint32_t second = guest::load_u32(base, r32(ctx.r4));
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t buffer = frame.local(0x50);
  const int64_t a = date_of(ctx, base, buffer, first);
  const int64_t b = date_of(ctx, base, buffer, second);
  const bool oldest_first = guest::load_u32(base, kSortOldestFirst) != 0;
  const bool after = oldest_first ? a >= b : b >= a;
  ctx.r3 = after ? 1 : guest::sign_extend(-1);
}
