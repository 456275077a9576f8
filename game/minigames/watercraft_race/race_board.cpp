// The ranking board at the end of a race: one row per rank with the plate,
// the rank, the rider's portrait, a finished or not-finished text, the lap
// times, the total time of a finisher and the rider's name. The rows slide
// in one after another, the last rank first; the standings code fills the
// rows and advances the slide-in time.
#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;
namespace cm = velra::game::watercraft::craft_math;
using cm::k;

// The board rows: four 20-byte rows inside `RaceHudState`.
constexpr uint32_t kRows = 0x834D8C50;
constexpr uint32_t kRowCount = 4;
constexpr uint32_t kRowRacer = 0, kRowOffset = 4, kRowSlide = 8, kRowState = 12;
constexpr int32_t kRowWaiting = 1, kRowSliding = 2, kRowPlaced = 3;
constexpr uint32_t kRowsInUse = 0x83CA4FE8;  // `RaceStatusBlock` +24
constexpr int32_t kRowTime = 20;             // slide-in units per row
constexpr int32_t kSlideTime = 15;           // of which the slide takes these

// Display items of the board.
constexpr uint32_t kPlateItem = 0x82E712F8;
constexpr uint32_t kRankItem = 0x82E715CC;
constexpr uint32_t kStatusItem = 0x82E712D4;
constexpr uint32_t kLapLabelItem = 0x82E7144C;
constexpr uint32_t kLapTimeItem = 0x82E7150C;
constexpr uint32_t kTotalTimeItem = 0x82E71558;
constexpr uint32_t kNameItem = 0x82E71400;
constexpr uint32_t kPortraitPlace = 0x82E713D8;
constexpr uint32_t kBufferItems[] = {kTotalTimeItem, kRankItem, 0x82E712B0, kLapTimeItem,
                                     kLapLabelItem};
constexpr uint32_t kItemText = 4, kItemY = 12, kItemFont = 22;

constexpr uint32_t kPlateColours = 0x82BF6D44;
constexpr uint32_t kLocalPlateColour = 0xFF2020FF;
constexpr uint32_t kNames = 0x82200E68;
constexpr uint32_t kLastNamedCode = 24;
constexpr uint32_t kEmptyText = 0x822A761C;
constexpr uint32_t kNoName = 0x823BCE64;
constexpr uint32_t kCharacterIndex = 0x82BE4B58;
constexpr uint32_t kCharacters = 0x833B8520;  // `CharacterState`, 152 bytes each
constexpr uint32_t kFontMetrics = 0x833BE2D0;
constexpr uint32_t kNumberFormat = 0x822A362C;
constexpr uint32_t kLapFormat = 0x823C16D0;
constexpr uint32_t kPresentation = 0x8340F320;
constexpr int32_t kTextFinished = 1226, kTextNotFinished = 1220;
constexpr int32_t kProgressFinished = 3;

int32_t load_s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
void store_s32(uint8_t* base, uint32_t address, int32_t v) {
  guest::store_u32(base, address, static_cast<uint32_t>(v));
}

void draw_text(PPCContext& ctx, uint8_t* base, uint32_t item) {
  ctx.r3 = item;
  ctx.r4 = 1;
  sub_824DF368(ctx, base);
}
void format_number(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint32_t format,
                   int32_t value) {
  ctx.r3 = buffer;
  ctx.r4 = format;
  ctx.r5 = static_cast<uint32_t>(value);
  sub_82781950(ctx, base);
}
void format_time(PPCContext& ctx, uint8_t* base, uint32_t buffer, int32_t time) {
  ctx.r3 = buffer;
  ctx.r4 = static_cast<uint32_t>(time);
  sub_82646920(ctx, base);
}

// Advances the slide-in of the rows by the board's time h: a new row starts
// every 20 units from the last rank up, each sliding over 15.
void slide_rows(uint8_t* base, int32_t h, int32_t rows) {
  const int32_t started = h / kRowTime;
  const int32_t t = std::min(h % kRowTime, kSlideTime);
  const int32_t starting = started < rows ? rows - started - 1 : 0;
  const float one = k(base, cm::kOne);
  const float g = std::fma(static_cast<float>(t), k(base, 0x823EB9D8), -one);
  const float f = std::fma(-g, g, one);
  // Row 0 is visited even when no row is in use; there are four rows.
  int32_t j = 0;
  do {
    const uint32_t row = kRows + 20 * static_cast<uint32_t>(j);
    int32_t state = load_s32(base, row + kRowState);
    if (state == kRowWaiting && j == starting) state = kRowSliding;
    if (state == kRowSliding) {
      guest::store_f32(base, row + kRowSlide, f);
      if (t == kSlideTime) state = kRowPlaced;
    }
    store_s32(base, row + kRowState, state);
  } while (++j < std::min<int32_t>(rows, kRowCount));
}

}  // namespace

// Draws the board of the parameter record r3 (+0 1 = hold the rows, +8 the
// slide-in time, +16 the opacity factor). r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8263F740) {
  const uint32_t params = guest::r32(ctx.r3);
  sub_82460E68(ctx, base);
  guest::store_u8(base, kPresentation + 33, 5);
  guest::Frame frame(ctx, base, 0x180);
  const uint32_t buffer = frame.local(0x50);
  const uint32_t portrait = frame.local(0x150);
  for (const uint32_t item : kBufferItems) guest::store_u32(base, item + kItemText, buffer);
  guest::store_u32(base, kNameItem + kItemText, kNoName);

  const int32_t rows = load_s32(base, kRowsInUse);
  const int32_t h = load_s32(base, params + 8);
  if (race::kPauseByte(base) == 0 && guest::load_u32(base, params + 0) != 1 && h > 0)
    slide_rows(base, h, rows);

  const uint32_t local = guest::load_u32(base, race::kLocalRacer.address);
  for (uint32_t j = 0; j < kRowCount; ++j) {
    const uint32_t row = kRows + 20 * j;
    const uint32_t racer = guest::load_u32(base, row + kRowRacer);
    // -1 is an empty row; an index past the four racers has no records.
    if (racer >= race::kRacerCount) continue;
    guest::store_f32(base, kPresentation + 0, k(base, 0x82B497DC));
    guest::store_f32(base, kPresentation + 4,
                     k(base, 0x82B497E0) + guest::load_f32(base, row + kRowOffset));
    guest::store_f32(base, kPresentation + 20,
                     guest::load_f32(base, row + kRowSlide) * guest::load_f32(base, params + 16));

    guest::store_u32(
        base, kPlateItem + 20,
        racer == local
            ? kLocalPlateColour
            : guest::load_u32(base, kPlateColours + 4 * guest::load_u32(base, kPlateItem + 24)));
    ctx.r3 = kPlateItem;
    ctx.r4 = 1;
    sub_824E48C0(ctx, base);

    format_number(ctx, base, buffer, kNumberFormat, static_cast<int32_t>(j + 1));
    draw_text(ctx, base, kRankItem);

    const uint8_t code = guest::load_u8(base, kCharacters + 152 * racer + 1);
    guest::store_u16(
        base, portrait + 0,
        static_cast<uint16_t>(guest::to_s32(guest::load_f32(base, kPortraitPlace + 12))));
    guest::store_u16(
        base, portrait + 2,
        static_cast<uint16_t>(guest::to_s32(guest::load_f32(base, kPortraitPlace + 16))));
    const uint8_t bytes[] = {guest::load_u8(base, kCharacterIndex + code), 0, 255, 0, 0, 1, 0, 0};
    for (uint32_t i = 0; i < sizeof(bytes); ++i) guest::store_u8(base, portrait + 4 + i, bytes[i]);
    guest::store_u32(base, portrait + 12, guest::load_u32(base, kPortraitPlace + 24));
    ctx.r3 = portrait;
    sub_824E5718(ctx, base);

    const bool finished =
        load_s32(base, race::kRacerProgress + 288 * racer + 4) == kProgressFinished;
    ctx.r3 = static_cast<uint32_t>(finished ? kTextFinished : kTextNotFinished);
    ctx.r4 = 255;
    sub_824C4818(ctx, base);
    guest::store_u32(base, kStatusItem + kItemText, guest::r32(ctx.r3));
    draw_text(ctx, base, kStatusItem);

    // Lap times, one line each; laps without a time leave no gap.
    const uint32_t display = race::kRacerDisplays + 56 * racer;
    const float label_y = guest::load_f32(base, kLapLabelItem + kItemY);
    const float time_y = guest::load_f32(base, kLapTimeItem + kItemY);
    const uint32_t font = guest::load_u8(base, kLapLabelItem + kItemFont) >> 4;
    const float line = static_cast<float>(guest::to_s32(
                           static_cast<float>(load_s32(base, kFontMetrics + 12 * font + 8)) *
                           k(base, 0x82BF6D94))) +
                       k(base, 0x821CE5A0);
    for (uint32_t lap = 0; lap < 3; ++lap) {
      const int32_t time = load_s32(base, display + 4 + 4 * lap);
      if (time <= 0) continue;
      format_number(ctx, base, buffer, kLapFormat, static_cast<int32_t>(lap + 1));
      draw_text(ctx, base, kLapLabelItem);
      format_time(ctx, base, buffer, time);
      draw_text(ctx, base, kLapTimeItem);
      for (const uint32_t item : {kLapLabelItem, kLapTimeItem})
        guest::store_f32(base, item + kItemY, guest::load_f32(base, item + kItemY) + line);
    }
    guest::store_f32(base, kLapLabelItem + kItemY, label_y);
    guest::store_f32(base, kLapTimeItem + kItemY, time_y);

    if (finished) {
      format_time(ctx, base, buffer,
                  guest::to_s32(guest::load_f32(base, display + 16) + k(base, 0x820BD90C)));
      draw_text(ctx, base, kTotalTimeItem);
    }

    guest::store_u32(
        base, kNameItem + kItemText,
        code <= kLastNamedCode ? guest::load_u32(base, kNames + 4 * code) : kEmptyText);
    draw_text(ctx, base, kNameItem);
  }
  ctx.r3 = 1;
}
