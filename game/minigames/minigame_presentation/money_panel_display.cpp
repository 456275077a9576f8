// The casino games' money panel drawn once a frame: a box, a caption chosen
// by the panel's result kind, a first value (the result being counted, an
// amount handed in, or a difference) and below it the money that counter 0
// shows, each number with the fixed text in front of it. Display mode 4 hands
// both values to the casino's alternative layout instead.
#include <algorithm>

#include "guest.h"
#include "minigames/casino_games/money_panel.h"
#include "minigames/minigame_presentation/money_counter.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::minigame_presentation;

constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kDisplayMode = 0x82E22544;
constexpr int32_t kAlternativeMode = 4;
constexpr uint32_t kBoxHeightSource = 0x83DC89D0;
constexpr uint32_t kCaptions = 0x82D64094;  // one message id a result kind
constexpr uint32_t kCaptionCount = 8;
constexpr uint32_t kTextSize = 0x833BE2D8;
constexpr uint32_t kLineFactor = 0x82BF6D94;
constexpr uint32_t kNumberFormat = 0x822A7754;
constexpr uint32_t kFixedText = 0x822A776C;
constexpr uint32_t kWidthBuffer = 0x83DCB310;
constexpr uint32_t kCurrentLanguage = 255;
constexpr int64_t kPanelLimit = 99'999'999;

// Constants of the image.
constexpr uint32_t kK0 = 0x823E9434, kK1 = 0x82063DE0;
constexpr uint32_t kBoxLeft = 0x823EC8C8, kBoxTop = 0x823EBFB4, kBoxWidth = 0x823EC140;
constexpr uint32_t kCaptionX = 0x823EC9A0, kFirstY = 0x823EC054;
constexpr uint32_t kNumberX = 0x823EC8CC;
constexpr uint32_t kSecondScale = 0x821CD7D4, kSecondFixedScale = 0x821CD6DC;
constexpr uint32_t kSecondGap = 0x821CE7D4, kSecondPad = 0x821CB16C;
constexpr uint32_t kSecondFixedDrop = 0x821CE4A4;

constexpr uint32_t kFirstColour = 0xFFFFFF80;
constexpr uint32_t kSecondColour = 0xFF00FF80;

// The frame: two number texts, a width text, a text element, the box and a
// measuring record.
constexpr uint32_t kFrameSize = 0x1C0;
constexpr uint32_t kFirstText = 0x60;
constexpr uint32_t kSecondText = 0xA0;
constexpr uint32_t kSecondWidthText = 0xE0;
constexpr uint32_t kElement = 0x120;
constexpr uint32_t kBox = 0x150;
constexpr uint32_t kMeasure = 0x180;

float f32_at(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

struct Element {
  uint32_t text;
  float x;
  float y;
  uint32_t colour;
  uint8_t byte20;
  float scale;
};

// Fills the 36-byte text element on the frame.
void fill_element(uint8_t* base, uint32_t element, const Element& e) {
  guest::store_u16(base, element + 0, 36);
  guest::store_u16(base, element + 2, 265);
  guest::store_u32(base, element + 4, e.text);
  guest::store_f32(base, element + 8, e.x);
  guest::store_f32(base, element + 12, e.y);
  guest::store_u32(base, element + 16, e.colour);
  guest::store_u8(base, element + 20, e.byte20);
  guest::store_u8(base, element + 21, 7);
  guest::store_u8(base, element + 22,
                  static_cast<uint8_t>((guest::load_u8(base, element + 22) & 0x0E) | 0x01));
  guest::store_u8(base, element + 23, guest::load_u8(base, element + 23) | 0xF0);
  guest::store_f32(base, element + 24, f32_at(base, kK0));
  guest::store_f32(base, element + 28, e.scale);
  guest::store_f32(base, element + 32, e.scale);
}

void draw_element(PPCContext& ctx, uint8_t* base, uint32_t element, const Element& e) {
  fill_element(base, element, e);
  ctx.r3 = element;
  sub_824DF368(ctx, base);
}

void print_number(PPCContext& ctx, uint8_t* base, uint32_t buffer, int64_t value) {
  ctx.r3 = buffer;
  ctx.r4 = kNumberFormat;
  ctx.r5 = static_cast<uint64_t>(value);
  sub_82781950(ctx, base);
}

}  // namespace

// r3 = panel, r4 = amount A, r5 = amount B, r6 = count C (all signed, 64-bit
// registers): keeps the panel's idle flag and shown money in step with
// counter 0 and draws the panel when it is shown.
PPC_FUNC_IMPL(__imp__sub_8246FD88) {
  const uint32_t at = guest::r32(ctx.r3);
  const auto amount_a = static_cast<int64_t>(ctx.r4);
  const auto amount_b = static_cast<int64_t>(ctx.r5);
  const auto count = static_cast<int64_t>(ctx.r6);
  auto& panel = guest::at<MoneyCounterRecord>(base, at);
  const auto counter = [&](uint32_t n) -> int32_t {
    return guest::at<MoneyCounter>(base, kMoneyCounters + kMoneyCounterSize * n).shown;
  };

  panel.idle = guest::load_u32(base, kMoneyCounterIdleWord) == 0 ? 1 : 0;
  const uint32_t kind = panel.result_kind;
  const int result_counter = counter_of_result(kind);
  if (guest::load_u8(base, kPauseByte) == 0 && result_counter < 0) panel.shown_money = counter(0);
  if (panel.shown_flag == 0) return;

  guest::Frame frame(ctx, base, kFrameSize);
  const bool alternative =
      static_cast<int32_t>(guest::load_u32(base, kDisplayMode)) == kAlternativeMode;

  // Box.
  const uint32_t box = frame.local(kBox);
  const float top = f32_at(base, kBoxTop);
  const auto height =
      static_cast<float>(static_cast<int32_t>(guest::load_u32(base, kBoxHeightSource)) + 100);
  guest::store_f32(base, box + 0, f32_at(base, kBoxLeft));
  guest::store_f32(base, box + 4, top);
  guest::store_f32(base, box + 8, f32_at(base, kBoxWidth));
  guest::store_f32(base, box + 12, height);
  guest::store_f32(base, box + 16, 0.5f);
  guest::store_u32(base, box + 20, 0xFFFFFFFF);
  guest::store_u32(base, box + 24, 0);
  const uint8_t box_bytes[7] = {8, 1, 0, 255, 255, 0, 0};
  for (uint32_t i = 0; i < 7; ++i) guest::store_u8(base, box + 28 + i, box_bytes[i]);
  if (!alternative) {
    ctx.r3 = box;
    ctx.r4 = 0;
    sub_824E48C0(ctx, base);
  }

  const int32_t line =
      guest::to_s32(static_cast<float>(static_cast<int32_t>(guest::load_u32(base, kTextSize))) *
                    f32_at(base, kLineFactor));
  const float k1 = f32_at(base, kK1);
  const uint32_t element = frame.local(kElement);

  // Caption. The table holds one message a result kind; a kind past it has
  // no caption rather than a message read from beyond the table.
  if (kind < kCaptionCount) {
    ctx.r3 = guest::load_u32(base, kCaptions + 4 * kind);
    ctx.r4 = kCurrentLanguage;
    sub_824C4818(ctx, base);
    const Element caption{
        guest::r32(ctx.r3), f32_at(base, kCaptionX), f32_at(base, kFirstY), kFirstColour, 0, k1};
    if (!alternative) draw_element(ctx, base, element, caption);
  }

  // First value.
  int64_t first = 0;
  if (result_counter >= 0) {
    first = counter(static_cast<uint32_t>(result_counter));
  } else if (kind == 2 || kind == 5 || kind == 7) {
    if (count >= 1) {
      const int64_t difference = amount_a - panel.shown_money;
      first = difference < 0 ? -difference : difference;
    }
  } else if (kind == 0) {
    first = amount_b;
  }
  first = std::min(first, kPanelLimit);
  panel.first_value = kind == 0 && first >= 1 ? first : 0;

  const uint32_t first_text = frame.local(kFirstText);
  print_number(ctx, base, first_text, first);
  const float w1 = velra::game::casino_games::zeros_width(ctx, base, first_text, kWidthBuffer,
                                                          frame.local(kMeasure), k1);
  const float number_x = f32_at(base, kNumberX);
  const float first_y = f32_at(base, kFirstY);
  if (!alternative) {
    draw_element(ctx, base, element, {kFixedText, number_x - w1, first_y, kFirstColour, 128, k1});
    draw_element(ctx, base, element, {first_text, number_x, first_y, kFirstColour, 128, k1});
  }

  // Second value: the money, never below 0.
  const int64_t second = std::clamp<int64_t>(panel.shown_money, 0, kPanelLimit);
  const uint32_t second_text = frame.local(kSecondText);
  print_number(ctx, base, second_text, second);
  const float second_scale = f32_at(base, kSecondScale);
  const float w2 = velra::game::casino_games::zeros_width(
      ctx, base, second_text, frame.local(kSecondWidthText), frame.local(kMeasure), second_scale);
  const float bottom = top + height;
  const float second_y = bottom - static_cast<float>(line) - f32_at(base, kSecondGap) -
                         2.0f * f32_at(base, kSecondPad);
  if (!alternative) {
    draw_element(ctx, base, element,
                 {kFixedText, number_x - w2, second_y + f32_at(base, kSecondFixedDrop),
                  kSecondColour, 128, f32_at(base, kSecondFixedScale)});
    draw_element(ctx, base, element,
                 {second_text, number_x, second_y, kSecondColour, 128, second_scale});
    return;
  }
  ctx.r3 = 0;
  ctx.r4 = static_cast<uint64_t>(first);
  ctx.r5 = static_cast<uint64_t>(second);
  sub_82444E80(ctx, base);
}
