// The framed panel of a vacation screen: seven rows of three sprites of sheet
// 28 (left edge, stretched middle, right edge) and one extra sprite. Its
// content height eases towards a target and its fade rises while it is shown
// and falls while it is hidden, both kept in the panel record.
#include <array>

#include "ui/drawing_2d/draw_list.h"
#include "ui/photo_mode/overlay_sprite.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::photo_mode;
namespace d2 = velra::game::drawing_2d;

constexpr uint32_t kSheet = 28;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kEase = 0x820BD90C;
constexpr uint32_t kFadeStep = 0x8228A5C0;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kLastAlphaScale = 0x823EBFC4;
constexpr uint32_t kRow2Height = 0x823EBDA4;
constexpr uint32_t kRow4Height = 0x823EBFE0;
constexpr uint32_t kLeftX = 0x821CE340;
constexpr uint32_t kContentY = 0x823EBFD0;
constexpr uint32_t kLastX = 0x823EBFCC, kLastY = 0x823EBFC8;
constexpr uint8_t kLayer = 1;
constexpr uint32_t kFade = 88;     // float
constexpr uint32_t kOpacity = 80;  // float
constexpr uint32_t kHeight = 120;  // float

// The vertical scale of a row.
enum class RowScale { kUnit, kRow2, kRow4, kContent };
// Where a row's y comes from: an image float, or the eased height plus one.
enum class RowY { kConstant, kBelowContent };

struct FrameRow {
  uint32_t first_frame;  // left edge; the middle and right edge follow
  RowY y_kind;
  uint32_t y;  // guest address of the float
  RowScale scale;
};

// Rows in drawing order (frames 4 to 24).
constexpr std::array<FrameRow, 7> kRows{{
    {4, RowY::kConstant, 0x823EBFDC, RowScale::kUnit},
    {7, RowY::kConstant, 0x82194E74, RowScale::kRow2},
    {10, RowY::kConstant, 0x823EBFD8, RowScale::kUnit},
    {13, RowY::kConstant, 0x82D791D0, RowScale::kRow4},
    {16, RowY::kConstant, 0x823EBFD4, RowScale::kUnit},
    {19, RowY::kConstant, kContentY, RowScale::kContent},
    {22, RowY::kBelowContent, kContentY, RowScale::kUnit},
}};
constexpr uint32_t kLastFrame = 28;
constexpr int32_t kMiddleWidth = 284;
constexpr int32_t kMiddleX = 500;
constexpr int32_t kRightX = 784;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// Width and height of frame n of sheet 28, as signed 16-bit differences.
struct FrameSize {
  int32_t width, height;
};
FrameSize frame_size(const uint8_t* base, uint32_t frame) {
  const uint32_t frames = guest::load_u32(base, d2::kSpriteBanks + 4 * kSheet);
  const uint32_t at = frames + 12 * frame;
  const auto field = [&](uint32_t offset) {
    return static_cast<int32_t>(static_cast<int16_t>(guest::load_u16(base, at + offset)));
  };
  return {static_cast<int16_t>(field(4) - field(0)), static_cast<int16_t>(field(6) - field(2))};
}

uint32_t alpha(float level, float scale) {
  return static_cast<uint32_t>(guest::to_s64(level * scale)) & 0xFF;
}

}  // namespace

// Vacation panel frame: r3 = the panel record, r6 = shown (low byte), f1 =
// target content height (r4 and r5 are not read). Eases the height +120 (a
// step smaller than the unit in magnitude snaps to the target), steps the
// fade +88 within its bounds, then submits the 22 sprites in layer 1 with
// the record's first 40 bytes as the item.
PPC_FUNC_IMPL(__imp__sub_824FD2A0) {
  const uint32_t record = guest::r32(ctx.r3);
  const bool shown = static_cast<uint8_t>(ctx.r6) != 0;
  const float target = static_cast<float>(ctx.f1);

  const FrameSize w4 = frame_size(base, 4), w5 = frame_size(base, 5), w6 = frame_size(base, 6);
  const int32_t h7 = frame_size(base, 7).height, h13 = frame_size(base, 13).height;
  const int32_t h19 = frame_size(base, 19).height;
  const float unit = f32(base, kUnit);
  const float middle_scale =
      static_cast<float>(kMiddleWidth - w4.width - w6.width) / static_cast<float>(w5.width);
  const float row2_scale = f32(base, kRow2Height) / static_cast<float>(h7);
  const float row4_scale = f32(base, kRow4Height) / static_cast<float>(h13);
  const std::array<float, 3> xs{f32(base, kLeftX), static_cast<float>(kMiddleX + w4.width),
                                static_cast<float>(kRightX - w6.width)};

  const float current = guest::load_f32(base, record + kHeight);
  const float step = f32(base, kEase) * (target - current);
  const float height = (-unit <= step && step < unit) ? target : current + step;
  guest::store_f32(base, record + kHeight, height);
  const float content_scale = height / static_cast<float>(h19);

  const float fade_step = f32(base, kFadeStep);
  float fade = guest::load_f32(base, record + kFade);
  if (shown) {
    fade = fade + fade_step;
    if (fade > unit) fade = unit;
  } else {
    fade = fade - fade_step;
    const float low = f32(base, kZero);
    if (fade < low) fade = low;
  }
  guest::store_f32(base, record + kFade, fade);

  const float level = fade * guest::load_f32(base, record + kOpacity);
  const uint32_t colour = alpha_colour(alpha(level, f32(base, kAlphaScale)));

  for (const FrameRow& row : kRows) {
    const float y =
        row.y_kind == RowY::kBelowContent ? height + f32(base, row.y) : f32(base, row.y);
    float vertical = unit;
    if (row.scale == RowScale::kRow2) vertical = row2_scale;
    if (row.scale == RowScale::kRow4) vertical = row4_scale;
    if (row.scale == RowScale::kContent) vertical = content_scale;
    for (uint32_t column = 0; column < 3; ++column) {
      const float horizontal = column == 1 ? middle_scale : unit;
      submit_overlay_sprite(ctx, base, record,
                            {sprite_id(kSheet, row.first_frame + column), xs[column], y, kLayer,
                             horizontal, vertical, colour});
    }
  }
  submit_overlay_sprite(
      ctx, base, record,
      {sprite_id(kSheet, kLastFrame), f32(base, kLastX), f32(base, kLastY), kLayer, unit, unit,
       alpha_colour(alpha(level, f32(base, kLastAlphaScale)))});
}
