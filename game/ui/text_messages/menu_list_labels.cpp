// Front-end menu list labels: the label texts of a list's rows, each shrunk
// to the width its value column leaves free, the free width of one row
// (measuring the value text where the value is a text) and the running play
// time in hours and minutes.
#include "ui/drawing_2d/display_elements.h"
#include "ui/text_messages/text_messages.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::text_messages;

namespace {

constexpr uint32_t kSaveDataPointer = 0x82E95C64;
constexpr uint32_t kSavePlayTime = 32;
constexpr uint32_t kSavingFlag = 0x832BD5DC;
constexpr uint32_t kSavedFlag = 0x832BD5D0;
constexpr uint32_t kCachedPlayTime = 0x83DC9020;
constexpr uint32_t kCachedTick = 0x83DC9024;
constexpr uint32_t kCurrentSlot = 0x83983C64;
constexpr uint32_t kUserSlots = 0x8398A588;
constexpr uint32_t kUserSlotSize = 50192;
constexpr uint32_t kSlotTickStamp = 50184;
constexpr uint32_t kSlotActive = 50188;

constexpr uint32_t kPlayTimeFormat = 0x823BCEE4;  // hours, minutes
constexpr uint32_t kNumberFormat = 0x822A362C;    // one integer
constexpr uint32_t kOptionFormat = 0x823BCEF4;    // one double
constexpr uint32_t kOptionValues[3] = {0x834A322C, 0x834A2C1C, 0x834A3240};
constexpr uint32_t kRow3Margin = 0x823EBE24;
constexpr uint32_t kTimeMargin = 0x821E2790;
constexpr uint32_t kNumberMargin = 0x821E2778;

// Width of the first line of text at unit scale: font 0, digit set, kerning.
float text_width(PPCContext& ctx, uint8_t* base, uint32_t run, uint32_t text) {
  guest::store_u32(base, run + 0, 0);
  guest::store_u32(base, run + 4, text);
  guest::store_u8(base, run + 8, 1);
  guest::store_u8(base, run + 9, 1);
  guest::store_u8(base, run + 10, 1);
  guest::store_u8(base, run + 11, 0);
  ctx.r3 = run;
  ctx.f1 = f32at(base, kFullProgress);
  sub_824E2410(ctx, base);
  return static_cast<float>(ctx.f1);
}

}  // namespace

// Play time: r3 = address of the hours word, r4 = address of the minutes
// word. The running time is the save data's play time plus the ticks since
// the user slot started counting; the start values are cached and kept as
// they are while a save is under way. Without an active user slot the time
// is 0:00; from 1000 hours on it shows 999:59. Without save data the play
// time counts from 0.
PPC_FUNC_IMPL(__imp__sub_824D1138) {
  const uint32_t hours_word = r32(ctx.r3);
  const uint32_t minutes_word = r32(ctx.r4);
  if (guest::load_u32(base, kSavingFlag) == 0 && guest::load_u32(base, kSavedFlag) == 0) {
    const auto slot = static_cast<int32_t>(guest::load_u32(base, kCurrentSlot));
    const uint32_t record = kUserSlots + kUserSlotSize * static_cast<uint32_t>(slot);
    if (guest::load_u8(base, record + kSlotActive) == 0) {
      guest::store_u32(base, hours_word, 0);
      guest::store_u32(base, minutes_word, 0);
      return;
    }
    const uint32_t save = guest::load_u32(base, kSaveDataPointer);
    guest::store_u32(base, kCachedPlayTime,
                     save == 0 ? 0 : guest::load_u32(base, save + kSavePlayTime));
    guest::store_u32(base, kCachedTick, guest::load_u32(base, record + kSlotTickStamp));
  }
  sub_82782080(ctx, base);
  const uint32_t now = r32(ctx.r3);
  const uint32_t total =
      guest::load_u32(base, kCachedPlayTime) + (now - guest::load_u32(base, kCachedTick));
  const uint32_t seconds = total / 1000;
  uint32_t hours = seconds / 3600;
  uint32_t minutes = (seconds - 3600 * hours) / 60;
  if (hours >= 1000) {
    hours = 999;
    minutes = 59;
  }
  guest::store_u32(base, hours_word, hours);
  guest::store_u32(base, minutes_word, minutes);
}

// Free width of a row's label: r3 = list descriptor, r4 = row; f1 = the list
// width less the row's value column (unscaled). Value texts are measured
// here only; the page handlers draw them.
PPC_FUNC_IMPL(__imp__sub_824D1280) {
  const uint32_t descriptor = r32(ctx.r3);
  const auto row = static_cast<int16_t>(ctx.r4);
  const uint32_t list_id = guest::load_u32(base, descriptor + kListId);
  const int32_t width = s16at(base, descriptor + kListWidth);
  const int32_t half = width / 2 + 18;

  guest::Frame frame(ctx, base, 0x170);
  const uint32_t run = frame.local(0x50);
  const uint32_t buffer = frame.local(0x60);

  float result = static_cast<float>(width - 30);
  if (list_id == 0 && row == 3) {
    result = static_cast<float>(width - 30) - f32at(base, kRow3Margin);
  } else if (list_id == 0 && row == 7) {
    const uint32_t hours = frame.local(0x160), minutes = frame.local(0x164);
    ctx.r3 = hours;
    ctx.r4 = minutes;
    sub_824D1138(ctx, base);
    ctx.r3 = buffer;
    ctx.r4 = kPlayTimeFormat;
    ctx.r5 = guest::load_u32(base, hours);
    ctx.r6 = guest::load_u32(base, minutes);
    sub_82781950(ctx, base);
    const float text = text_width(ctx, base, run, buffer);
    result = static_cast<float>(width - 30) - (text + f32at(base, kTimeMargin));
  } else if (list_id == 1 && row >= 0 && row <= 2) {
    const uint32_t save = guest::load_u32(base, kSaveDataPointer);
    const uint32_t value = save == 0 ? 0 : guest::load_u8(base, save + static_cast<uint32_t>(row));
    ctx.r3 = buffer;
    ctx.r4 = kNumberFormat;
    ctx.r5 = value;
    sub_82781950(ctx, base);
    const float text = text_width(ctx, base, run, buffer);
    result = (static_cast<float>(half) - text) - f32at(base, kNumberMargin);
  } else if (list_id == 1 && row == 3) {
    result = static_cast<float>(width - 65 - s16at(base, kValueWidths));
  } else if (list_id == 1 && row == 4) {
    result = static_cast<float>(width - 66);
  } else if (list_id == 2 && row >= 0 && row <= 2) {
    result = static_cast<float>(width - 65 - s16at(base, kValueWidths + 2 * row));
  } else if (list_id == 3 && row >= 0 && row <= 2) {
    const double option = f32at(base, kOptionValues[row]);
    ctx.r3 = buffer;
    ctx.r4 = kOptionFormat;
    ctx.r5 = std::bit_cast<uint64_t>(option);
    ctx.f1 = option;
    sub_82781950(ctx, base);
    const float text = text_width(ctx, base, run, buffer);
    result = (static_cast<float>(half) - text) - f32at(base, kTimeMargin);
  }
  ctx.f1 = result;
}

// Label texts of list r4 (descriptor r3): one text element per row, left of
// the row's value, shrunk to the row's free width; r6 = list group and f1 =
// base alpha of the row fade. List 1 leaves the same gap around its row 4
// as its row backgrounds.
PPC_FUNC_IMPL(__imp__sub_824D24E0) {
  const uint32_t descriptor = r32(ctx.r3);
  const uint32_t list_id = r32(ctx.r4);
  const uint64_t group = ctx.r6;
  const double base_alpha = ctx.f1;
  const float zero = f32at(base, kRestProgress);
  const float unit = f32at(base, kFullProgress);

  guest::Frame frame(ctx, base, 0x90);
  const uint32_t element = frame.local(0x50);
  velra::game::drawing_2d::write_text_element(
      base, element,
      {.text = kEmptyText,
       .x = zero,
       .y = static_cast<float>(s16at(base, descriptor + kListY)),
       .colour = 0xFFFFFFFF,
       .anchor = 16,
       .layer = 3,
       .style = 1,
       .flags = 0xD0,
       .width = zero,
       .scale_x = unit,
       .scale_y = unit});

  ctx.r3 = list_id;
  sub_82591B68(ctx, base);
  const auto count = static_cast<int16_t>(ctx.r3);
  if (count <= 0) return;
  const uint32_t fades = list_id == 0 ? 0 : 10;
  const float x0 = static_cast<float>(s16at(base, descriptor + kListX));
  const int32_t y0 = s16at(base, descriptor + kListY);
  const int32_t half = s16at(base, descriptor + kListWidth) / 2;
  const int32_t spacing = s16at(base, descriptor + kRowSpacing);

  for (int32_t i = 0; i < count; ++i) {
    uint32_t text = 0;
    if (list_id <= 33) {
      ctx.r3 = static_cast<uint32_t>(i);
      ctx.r4 = list_id;
      sub_825919B0(ctx, base);
      text = r32(ctx.r3);
    }
    guest::store_u32(base, element + 4, text);
    const float fade = f32at(base, kRowFades + 4 * (fades + static_cast<uint32_t>(i)));
    guest::store_f32(base, element + 28, fade);
    guest::store_f32(base, element + 32, fade);

    ctx.r3 = descriptor;
    ctx.r4 = static_cast<uint32_t>(i);
    sub_824D1280(ctx, base);
    guest::store_f32(base, element + 24, static_cast<float>(ctx.f1) * fade);

    ctx.r5 = static_cast<uint32_t>(i);
    ctx.r6 = group;
    ctx.f1 = base_alpha;
    sub_824D15A8(ctx, base);
    const double alpha = ctx.f1;
    ctx.r3 = 0xFFFFFFFF;
    ctx.f1 = unit;
    ctx.f2 = alpha;
    sub_824C48C8(ctx, base);
    guest::store_u32(base, element + 16, r32(ctx.r3));

    float x;
    int32_t y;
    if (list_id == 1 && i == 4) {
      x = x0 + static_cast<float>(33 - half) * fade;
      y = y0 + 4 * spacing + 5;
    } else if (list_id == 1 && i > 4) {
      x = x0 + static_cast<float>(15 - half) * fade;
      y = y0 + (i + 1) * spacing;
    } else {
      x = x0 + static_cast<float>(15 - half) * fade;
      y = y0 + i * spacing;
    }
    guest::store_f32(base, element + 8, x);
    guest::store_f32(base, element + 12, static_cast<float>(y));
    guest::store_u8(base, element + 23, 0xD0);
    ctx.r3 = element;
    ctx.r4 = 0;
    sub_824DF368(ctx, base);
  }
}
