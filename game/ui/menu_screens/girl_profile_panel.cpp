// Profile panel of the vacation selection screen: three rows of a label in
// the player's language and a value on the right (the girl's counter from
// the save data, a number from her float, and the time played with her as
// hours and minutes).
#include "ui/menu_screens/menu_panel_records.h"
#include "velra_pch.h"

namespace {

using velra::game::menu_screens::MenuPanelRecord;

constexpr uint32_t kSaveData = 0x82E95C64;  // the player's SaveDataRecord, 0 = none
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kLabelScale = 0x82064468;
constexpr uint32_t kValueScale = 0x823EC950;
constexpr uint32_t kSecondFactor = 0x823E9438;  // float times the girl's float
constexpr uint32_t kGirlFloats = 0x83DB9C24;    // one float per girl
constexpr uint32_t kSecondFont = 0x83DC8A20;    // s32 font of the second value
constexpr uint32_t kMinuteGap = 0x83DC8A24;     // s32 extra gap of the minutes ones digit
constexpr uint32_t kGirlOfCode = 0x82BE4B58;    // girl index of the current-girl codes 0-24
constexpr uint32_t kGirlCodes = 25;
constexpr uint32_t kCounterText = 0x83DCB268;
constexpr uint32_t kSecondText = 0x83DCB1E8;
constexpr uint32_t kLanguages = 9;

// Tables of nine text addresses, one per language.
constexpr uint32_t kRow1Label = 0x82E5D8C0;
constexpr uint32_t kCounterFormat = 0x82E5D8E4;
constexpr uint32_t kRow2Label = 0x82E5D950;
constexpr uint32_t kSecondFormat = 0x82E5D974;
constexpr uint32_t kRow3Label = 0x82E5D908;
constexpr uint32_t kAfterMinutes = 0x82E5D9E0;
constexpr uint32_t kAfterHours = 0x82E5D9BC;
// Widths (s32, one per language) of the texts after the minutes and hours.
constexpr uint32_t kAfterMinutesWidth = 0x82E71B2C;
constexpr uint32_t kAfterHoursWidth = 0x82E71B50;

// One-digit texts 0 to 9.
constexpr uint32_t kDigitTexts[10] = {0x823BCD7C, 0x82391134, 0x82391138, 0x8239113C, 0x823BCD78,
                                      0x823BCD74, 0x823BCD70, 0x823BCD6C, 0x823BCD68, 0x823BCD64};

// Save-data fields of girl g (stride 312) and of the current girl.
constexpr uint32_t kPlayTime = 31360;  // u32 ticks of 1/60 s
constexpr uint32_t kCounter = 31364;   // u16
constexpr uint32_t kGirlStride = 312;
constexpr uint32_t kCurrentFlag = 38871;  // below 0x80: the current girl counts once more
constexpr uint32_t kCurrentCode = 38873;

constexpr uint32_t kTicksPerHour = 108000;  // in half ticks
constexpr uint32_t kTicksPerMinute = 1800;

constexpr uint8_t kLeftBottom = 0x20, kRightBottom = 0xA0, kCentreBottom = 0x60;

struct Piece {
  uint32_t text;
  uint32_t font;
  int32_t x, y;
  uint32_t scale;  // float
  uint8_t alignment;
};

void draw_piece(PPCContext& ctx, uint8_t* base, uint32_t item, float opacity, const Piece& p) {
  ctx.r3 = item;
  ctx.r4 = p.text;
  ctx.r5 = p.font;
  ctx.r6 = guest::sign_extend(p.x);
  ctx.r7 = guest::sign_extend(p.y);
  ctx.r8 = 0;
  ctx.r10 = 1;  // bit 0 of the element's +22 set
  sub_82432818(ctx, base);
  const float scale = guest::load_f32(base, p.scale);
  guest::store_f32(base, item + 28, scale);
  guest::store_f32(base, item + 32, scale);
  guest::store_u8(base, item + 20, p.alignment);
  guest::store_u8(base, item + 21, 2);
  const float alpha = guest::load_f32(base, kAlphaScale) * opacity;
  guest::store_u8(base, item + 16, static_cast<uint8_t>(guest::to_s32(alpha)));
  ctx.r3 = item;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

void format_value(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint32_t format, int32_t value) {
  ctx.r3 = buffer;
  ctx.r4 = format;
  ctx.r5 = guest::sign_extend(value);
  sub_82410D20(ctx, base);
}

}  // namespace

// Profile panel: r3 = MenuPanelRecord (its opacity +76), r4 = girl index 0-8.
// Formats the counter and the second value into their two text buffers and
// draws the three rows. Play time is shown up to 9999 hours 59 minutes, with
// no leading zeros on the hours. Text tables follow the save's language byte
// (0 without save data), width tables the same below 9 and language 1 else;
// a language outside the text tables shows the first column. A current-girl
// code outside the code table (the special and none codes) is no girl. A
// hundreds count of hours above one digit is not drawn.
PPC_FUNC_IMPL(__imp__sub_824ED090) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t girl = guest::r32(ctx.r4);
  const float opacity = guest::at<MenuPanelRecord>(base, record).opacity;
  const uint32_t save = guest::load_u32(base, kSaveData);
  const uint32_t language = save != 0 ? guest::load_u8(base, save + 4) : 0;
  const uint32_t width_language = language < kLanguages ? language : 1;
  const uint32_t text_language = language < kLanguages ? language : 0;
  auto text = [&](uint32_t table) { return guest::load_u32(base, table + 4 * text_language); };
  const auto wm =
      static_cast<int32_t>(guest::load_u32(base, kAfterMinutesWidth + 4 * width_language));
  const auto wh =
      static_cast<int32_t>(guest::load_u32(base, kAfterHoursWidth + 4 * width_language));

  guest::Frame frame(ctx, base, 0x90);
  const uint32_t item = frame.local(0x50);

  int32_t counter = 0;
  uint32_t play_ticks = 0;
  if (save != 0) {
    const uint32_t g = save + kGirlStride * girl;
    counter = guest::load_u16(base, g + kCounter);
    const uint8_t code = guest::load_u8(base, save + kCurrentCode);
    if (guest::load_u8(base, save + kCurrentFlag) < 0x80 && code < kGirlCodes &&
        guest::load_u8(base, kGirlOfCode + code) == girl)
      ++counter;
    play_ticks = guest::load_u32(base, g + kPlayTime);
  }
  format_value(ctx, base, kCounterText, text(kCounterFormat), counter);
  const float second =
      guest::load_f32(base, kSecondFactor) * guest::load_f32(base, kGirlFloats + 4 * girl);
  format_value(ctx, base, kSecondText, text(kSecondFormat), guest::to_s32(second));

  const uint32_t t = play_ticks >> 1;
  uint32_t hours = t / kTicksPerHour;
  uint32_t minutes = (t % kTicksPerHour) / kTicksPerMinute;
  if (hours >= 10000) {
    hours = 9999;
    minutes = 59;
  }

  const auto second_font = guest::load_u32(base, kSecondFont);
  const auto minute_gap = static_cast<int32_t>(guest::load_u32(base, kMinuteGap));
  const Piece fixed[] = {
      {text(kRow1Label), 0, 666, 244, kLabelScale, kLeftBottom},
      {kCounterText, 0, 1172, 281, kValueScale, kRightBottom},
      {text(kRow2Label), 0, 666, 311, kLabelScale, kLeftBottom},
      {kSecondText, second_font, 1172, 350, kValueScale, kRightBottom},
      {text(kRow3Label), 0, 666, 378, kLabelScale, kLeftBottom},
      {text(kAfterMinutes), 0, 1172, 418, kValueScale, kRightBottom},
      {text(kAfterHours), 0, 1115 - wm, 418, kValueScale, kRightBottom},
      {kDigitTexts[minutes % 10], 0, 1172 - wm - minute_gap, 418, kValueScale, kCentreBottom},
      {kDigitTexts[minutes / 10], 0, 1144 - wm, 418, kValueScale, kCentreBottom},
      {kDigitTexts[hours % 10], 0, 1098 - wh - wm, 418, kValueScale, kCentreBottom},
  };
  for (const Piece& p : fixed) draw_piece(ctx, base, item, opacity, p);
  const uint32_t tens = (hours % 100) / 10, hundreds = hours / 100;
  if (tens > 0 || hundreds > 0)
    draw_piece(ctx, base, item, opacity,
               {kDigitTexts[tens], 0, 1070 - wh - wm, 418, kValueScale, kCentreBottom});
  if (hundreds > 0 && hundreds < 10)
    draw_piece(ctx, base, item, opacity,
               {kDigitTexts[hundreds], 0, 1042 - wh - wm, 418, kValueScale, kCentreBottom});
}
