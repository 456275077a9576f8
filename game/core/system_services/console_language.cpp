// The game's text language, derived from the console's locale and language
// settings, and small lookups of the online screens (a flag table, the fill-in
// of a player's name tag).
//
// Globals owned here: the game language byte 0x82E95C60 and the second
// language byte 0x82E95C62, written once at start-up.
#include "core/system_services/system_services.h"
#include "velra_pch.h"

using namespace velra::game::services;

namespace {

constexpr uint32_t kLocaleJapanLike = 26;      // the locale that forces language 8
constexpr uint32_t kNamePointer = 0x82E27BD8;  // record whose +7108 holds the player's name
constexpr uint32_t kFlagRecordPointer = 0x8349E0F8;
constexpr uint32_t kFlagNumbers[5] = {6, 11, 20, 21, 22};

uint32_t locale_code(PPCContext& ctx, uint8_t* base) {
  sub_82780A58(ctx, base);
  return r32(ctx.r3);
}
uint32_t console_language(PPCContext& ctx, uint8_t* base) {
  sub_82780C50(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

// Start-up language bytes: locale 26 gives 8; console languages 1-8 map by the
// game's own numbering (pairs swapped); anything else falls back to 1 with the
// second byte 255.
PPC_FUNC_IMPL(__imp__sub_82410098) {
  static constexpr uint8_t kMap[9] = {0, 1, 0, 3, 2, 5, 4, 7, 6};
  uint8_t first, second;
  if (locale_code(ctx, base) == kLocaleJapanLike) {
    first = second = 8;
  } else {
    const uint32_t language = console_language(ctx, base);
    if (language >= 1 && language <= 8) {
      first = second = kMap[language];
    } else {
      first = 1;
      second = 255;
    }
  }
  guest::store_u8(base, kLanguageByte, first);
  guest::store_u8(base, kSecondLanguageByte, second);
}

// Language number 1-10: 10 for locale 26, the console language when it is 2-9,
// else 1.
PPC_FUNC_IMPL(__imp__sub_82410800) {
  uint32_t number = 1;
  if (locale_code(ctx, base) == kLocaleJapanLike) {
    number = 10;
  } else {
    const uint32_t language = console_language(ctx, base);
    if (language >= 2 && language <= 9) number = language;
  }
  ctx.r3 = number;
}

// Text column 0-8 of the message tables: 9 -> 0, 10 -> 8, else n - 1.
PPC_FUNC_IMPL(__imp__sub_82410B68) {
  sub_82410800(ctx, base);
  const uint32_t n = r32(ctx.r3);
  ctx.r3 = n == 9 ? 0 : n == 10 ? 8 : n - 1;
}

// Flag number of table index r3 (0 above index 4).
PPC_FUNC_IMPL(__imp__sub_82410928) {
  const uint32_t index = r32(ctx.r3);
  ctx.r3 = index <= 4 ? kFlagNumbers[index] : 0;
}

// 1 when the online screens' flag of table index r3 is set.
PPC_FUNC_IMPL(__imp__sub_82410990) {
  const uint32_t index = r32(ctx.r3);
  if (index > 4) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t bit = kFlagNumbers[index];
  const uint32_t record = guest::load_u32(base, kFlagRecordPointer);
  const uint32_t word = guest::load_u32(base, record + 3080 + 4 * (bit / 32));
  ctx.r3 = (word >> (bit % 32)) & 1;
}

// Fills the PlayerTag at r3 with the player's name and the console's country.
PPC_FUNC_IMPL(__imp__sub_82410A18) {
  const uint32_t tag_address = r32(ctx.r3);
  ctx.r3 = tag_address;
  ctx.r4 = guest::load_u32(base, kNamePointer) + 7108;
  sub_82410A90(ctx, base);
  sub_8255A3C0(ctx, base);
  auto& tag = guest::at<PlayerTag>(base, tag_address);
  uint32_t country = r32(ctx.r3);
  if (country >= 37) country = tag.country >> 2;
  tag.country = static_cast<uint8_t>(country * 4);
  tag.flags = static_cast<uint8_t>((tag.flags & 0x1F) | 0x60);
}

// Copies the wide name r4 into the 16-unit destination r3 when it fits with
// its terminator; a longer name leaves the destination alone.
PPC_FUNC_IMPL(__imp__sub_82410A90) {
  const uint32_t destination = r32(ctx.r3);
  const uint32_t source = r32(ctx.r4);
  ctx.r3 = source;
  sub_829EBCF0(ctx, base);
  if (r32(ctx.r3) < 16) {
    ctx.r3 = destination;
    ctx.r4 = 16;
    ctx.r5 = source;
    sub_829EBD18(ctx, base);
  }
}
