// The framed panel of the vacation preview screen and its two pairs of
// blinking markers. The panel is 21 pieces of slot 28 in seven rows of three
// (the middle column and rows 2, 4 and 6 stretched to fixed sizes) plus one
// extra sprite, fading in or out by a fixed step; each marker pair pulses
// with a 40-frame period. Every item is built in the block's scratch item.
#include <array>

#include "ui/photo_mode/overlay_sprite.h"
#include "ui/photo_mode/preview_screen.h"
#include "velra_pch.h"

namespace velra::game::photo_mode {
namespace {

using guest::load_f32;
using guest::load_u32;

constexpr uint32_t kSheet = 28;
constexpr uint32_t kFadeStep = 0x8228A5C0;
constexpr uint32_t kLeftX = 0x821E30F4;
constexpr uint32_t kExtraX = 0x823EBFE8, kExtraY = 0x823EBFE4, kExtraAlphaScale = 0x823EBFC4;
constexpr uint32_t kExtraSprite = 29;
constexpr int32_t kPanelWidth = 284, kMiddleX = 360, kRightX = 644;

// Rows top to bottom: the y float and, for the stretched rows, the height
// float and the sprite whose height it stretches.
struct PanelRow {
  uint32_t y;
  uint32_t height;  // 0: unit scale
  uint32_t sized_sprite;
};
constexpr std::array<PanelRow, 7> kPanelRows{{
    {0x821E2DCC, 0, 0},
    {0x823EBFF8, 0x8228B9A0, 7},
    {0x823EBFC0, 0, 0},
    {0x823EBFF4, 0x823EBFE0, 13},
    {0x823EBFC8, 0, 0},
    {0x823EBFF0, 0x823EBFFC, 19},
    {0x823EBFEC, 0, 0},
}};

// One marker pair: its pulse counter in the block, its two sprites of slot 0
// and the floats of their positions.
struct MarkerRow {
  uint32_t counter;
  uint32_t sprite_a, sprite_b;
  uint32_t x_a, x_b, y;
};
constexpr MarkerRow kFirstMarkers{96, 0x0000014D, 0x0000014E, 0x823EBFC0, 0x823EBFBC, 0x822002C8};
constexpr MarkerRow kSecondMarkers{100, 0x00000149, 0x0000014A, 0x823EBFB8, 0x823EBFB0, 0x823EBFB4};
constexpr uint32_t kPulseFactor = 0x82E72078;  // guest data word
constexpr int32_t kPulsePeriod = 40;

// A pair of markers whose opacity rises over 20 frames and falls over the
// next 20; the counter moves on by one modulo 40 (a counter outside 0 to 39
// follows the same two formulas and is brought back by the remainder).
void draw_markers(PPCContext& ctx, uint8_t* base, uint32_t block, const MarkerRow& row) {
  guest::Frame frame(ctx, base, 112);
  const auto n = static_cast<int32_t>(load_u32(base, block + row.counter));
  const uint32_t twice = 2u * static_cast<uint32_t>(n);
  const auto t = static_cast<int32_t>(n <= 19 ? twice : 80u - twice);
  const float g = static_cast<float>(t) * load_f32(base, kPulseFactor);
  sub_82460E68(ctx, base);
  const float level = load_f32(base, block + kPreviewOpacity) * g * load_f32(base, kAlphaScale);
  const uint32_t colour = alpha_colour(alpha_byte(level));
  const float one = load_f32(base, kPreviewOne);
  const float y = load_f32(base, row.y);
  submit_overlay_sprite(ctx, base, block,
                        {row.sprite_a, load_f32(base, row.x_a), y, 1, one, one, colour});
  submit_overlay_sprite(ctx, base, block,
                        {row.sprite_b, load_f32(base, row.x_b), y, 1, one, one, colour});
  const auto next = static_cast<int32_t>(static_cast<uint32_t>(n) + 1u);
  guest::store_u32(base, block + row.counter, static_cast<uint32_t>(next % kPulsePeriod));
}

}  // namespace
}  // namespace velra::game::photo_mode

using namespace velra::game::photo_mode;

// Framed panel: r3 = PreviewScreenBlock, r4 = direction (low byte 0 fades
// out, else in). Steps the fade +84 within 0 and 1 and submits the 21 frame
// pieces row by row and the extra sprite, all at the fade times the page's
// opacity; the middle column sits right of row 1's left piece in every row.
PPC_FUNC_IMPL(__imp__sub_824FC588) {
  const uint32_t block = guest::r32(ctx.r3);
  const bool fade_in = static_cast<uint8_t>(ctx.r4) != 0;
  guest::Frame frame(ctx, base, 128);
  const auto size = [&](uint32_t sprite) { return sprite_size(base, sprite_id(kSheet, sprite)); };
  const int32_t w4 = size(4).width, w5 = size(5).width, w6 = size(6).width;
  const float stretch_x = static_cast<float>(kPanelWidth - w4 - w6) / static_cast<float>(w5);

  const float step = load_f32(base, kFadeStep);
  float fade = load_f32(base, block + kPanelFade);
  if (fade_in) {
    fade = fade + step;
    if (fade > load_f32(base, kPreviewOne)) fade = load_f32(base, kPreviewOne);
  } else {
    fade = fade - step;
    if (fade < load_f32(base, kPreviewZero)) fade = load_f32(base, kPreviewZero);
  }
  guest::store_f32(base, block + kPanelFade, fade);
  const float opacity = fade * load_f32(base, block + kPreviewOpacity);
  const uint32_t colour = alpha_colour(alpha_byte(opacity * load_f32(base, kAlphaScale)));

  const float one = load_f32(base, kPreviewOne);
  const std::array<float, 3> xs{load_f32(base, kLeftX), static_cast<float>(kMiddleX + w4),
                                static_cast<float>(kRightX - w6)};
  uint32_t sprite = 4;
  for (const PanelRow& row : kPanelRows) {
    const float stretch_y = row.height == 0 ? one
                                            : load_f32(base, row.height) /
                                                  static_cast<float>(size(row.sized_sprite).height);
    for (uint32_t column = 0; column < 3; ++column, ++sprite) {
      submit_overlay_sprite(ctx, base, block,
                            {sprite_id(kSheet, sprite), xs[column], load_f32(base, row.y), 1,
                             column == 1 ? stretch_x : one, stretch_y, colour});
    }
  }
  submit_overlay_sprite(
      ctx, base, block,
      {sprite_id(kSheet, kExtraSprite), load_f32(base, kExtraX), load_f32(base, kExtraY), 1, one,
       one, alpha_colour(alpha_byte(opacity * load_f32(base, kExtraAlphaScale)))});
}

// First marker pair (sprites 333 and 334 of slot 0): r3 = PreviewScreenBlock.
PPC_FUNC_IMPL(__imp__sub_824FDFF8) { draw_markers(ctx, base, guest::r32(ctx.r3), kFirstMarkers); }

// Second marker pair (sprites 329 and 330 of slot 0): r3 = PreviewScreenBlock.
PPC_FUNC_IMPL(__imp__sub_824FE1D0) { draw_markers(ctx, base, guest::r32(ctx.r3), kSecondMarkers); }
