// Command builders of two item kinds, writing in place at the UI list's next
// free command byte: the sliding-window sprite of a slider (type 9) and the
// fixed-size character cell in one or four colours (type 18), optionally
// shrunk by the UI's inset clip. Both return whether the command is to be
// appended; the caller appends it.
#include <algorithm>

#include "ui/drawing_2d/text_layout.h"
#include "velra_pch.h"

using guest::r32;
namespace d2 = velra::game::drawing_2d;

namespace {

constexpr uint32_t kSliderPositions = 0x833DE314;  // four floats
constexpr uint32_t kSliderWord = 0x8340F2A4;
constexpr uint32_t kFadeThreshold = 0x82200800;
constexpr uint32_t kFadeSlope = 0x823EBE20;
constexpr uint32_t kSliderSize = 56;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

}  // namespace

// Slider command: r3 = where the command is written, r4 = item, r6 = value
// added to the source record's texture handle. The item is shown only while
// no inset clip is active, its preset is not 6 and its flags say "slider";
// from the fade threshold on its alpha falls with the position, and a
// position at zero hides it. r3 = 1 when the command is to be appended.
PPC_FUNC_IMPL(__imp__sub_824E38F8) {
  const uint32_t cmd = r32(ctx.r3), item = r32(ctx.r4), handle_bias = r32(ctx.r6);
  const uint8_t preset_byte = guest::load_u8(base, item + 22);
  const uint8_t flags = guest::load_u8(base, item + 23);
  bool shown = !(guest::load_u8(base, d2::kClipCount) != 0 || (preset_byte >> 4) == 6 ||
                 (flags & 0x20) != 0 || (flags & 0x10) == 0);

  const uint32_t handle = guest::load_u32(base, item + 4);
  const auto& glyph = d2::glyph_record(base, handle);
  const float scale_x = f32(base, item + 24), scale_y = f32(base, item + 28);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t box = frame.local(0x50);
  guest::store_f32(base, box, f32(base, item + 12));
  guest::store_f32(base, box + 4, f32(base, item + 16));
  guest::store_f32(base, box + 8, static_cast<float>(glyph.right - glyph.left) * scale_x);
  guest::store_f32(base, box + 12, static_cast<float>(glyph.bottom - glyph.top) * scale_y);
  const uint8_t anchor = guest::load_u8(base, item + 21);
  ctx.r3 = box;
  ctx.r4 = box + 4;
  ctx.r5 = anchor;
  sub_824DCED8(ctx, base);
  ctx.r3 = box;
  ctx.r4 = anchor;
  sub_824DCE58(ctx, base);

  const uint32_t slot = (guest::load_u32(base, item + 40) >> 24) & 3;
  const float position = f32(base, kSliderPositions + 4 * slot);
  guest::store_f32(base, cmd + 44, position);
  const float one = f32(base, d2::kUnitValue);
  const float fade =
      position < f32(base, kFadeThreshold) ? one : f32(base, kFadeSlope) * (one - position);

  const uint32_t header_flags = ((flags & 1u) << 18) | ((flags & 2u) << 16);
  guest::store_u32(base, cmd, d2::command_header(9, kSliderSize, header_flags));
  const uint32_t colour = guest::load_u32(base, item + 36);
  const uint32_t alpha =
      static_cast<uint32_t>(guest::to_s32(static_cast<float>(colour >> 24) * fade)) & 0xFF;
  guest::store_u32(base, cmd + 40, (colour & 0x00FFFFFFu) | (alpha << 24));
  if (alpha == 0 || position == f32(base, d2::kZeroValue)) shown = false;

  const auto& screen = d2::virtual_screen(base);
  auto& command = guest::at<d2::Draw2DCommand>(base, cmd);
  d2::place_on_display(screen, command, f32(base, box), f32(base, box + 4), f32(base, box + 8),
                       f32(base, box + 12));
  command.blend_preset = preset_byte >> 4;
  const uint8_t sprite_flags = static_cast<uint8_t>(
      ((flags >> 7) & 1) << 6 | ((flags >> 6) & 1) << 4 | (preset_byte & 1) << 3);
  guest::store_u8(base, cmd + 24, sprite_flags);
  guest::store_u8(base, cmd + 25, 0);
  guest::store_u16(base, cmd + 26, guest::load_u32(base, kSliderWord) & 0xFFFF);
  guest::store_u32(base, cmd + 28, glyph.texture + handle_bias);
  guest::store_u32(base, cmd + 32, handle);
  guest::store_f32(base, cmd + 48, scale_x * screen.current_scale_x);
  guest::store_f32(base, cmd + 52, scale_y * screen.current_scale_y);
  ctx.r3 = shown ? 1 : 0;
}

// Fixed-cell character command: r3 = where the command is written, r4 =
// item, f1 = horizontal cell factor. A cell of the fixed advance times the
// item's scales, in one colour or (flag bit 5) four; while an inset clip is
// active the cell is shrunk by the insets (no clamping: large insets give a
// negative size) and the inset rectangle travels with the command. r3 = 1
// when at least one colour has a non-zero alpha.
PPC_FUNC_IMPL(__imp__sub_824E3BD8) {
  const uint32_t cmd = r32(ctx.r3), item = r32(ctx.r4);
  const auto factor = static_cast<float>(ctx.f1);
  const uint8_t flags = guest::load_u8(base, item + 23);
  const uint32_t four = (flags >> 5) & 1;
  const uint32_t colours = four != 0 ? 4 : 1;
  const uint32_t clip = guest::load_u8(base, d2::kClipCount);
  guest::store_u32(base, cmd, d2::command_header(18, 12 * (3 + four) + 16 * clip));
  bool shown = false;
  for (uint32_t i = 0; i < colours; ++i) {
    const uint32_t colour = guest::load_u32(base, item + 36 + 4 * i);
    guest::store_u32(base, cmd + 32 + 4 * i, colour);
    if ((colour >> 24) != 0) shown = true;
  }
  const float cell = f32(base, d2::kFixedAdvance);
  const float scale_x = f32(base, item + 24), scale_y = f32(base, item + 28);
  float x = f32(base, item + 12), y = f32(base, item + 16);
  float width = cell * (scale_x * factor), height = scale_y * cell;
  if (clip != 0) {
    const float zero = f32(base, d2::kZeroValue);
    const float left = f32(base, d2::kInsetLeft), right = f32(base, d2::kInsetRight);
    const float top = std::max(f32(base, d2::kInsetTop) + f32(base, d2::kInsetTopOffset), zero);
    const float bottom =
        std::max(f32(base, d2::kInsetBottom) + f32(base, d2::kInsetBottomOffset), zero);
    const uint32_t rect = cmd + 32 + 4 * colours;
    guest::store_f32(base, rect, left);
    guest::store_f32(base, rect + 4, top);
    guest::store_f32(base, rect + 8, right);
    guest::store_f32(base, rect + 12, bottom);
    x = guest::fma(left, scale_x, x);
    y = guest::fma(top, scale_y, y);
    width = guest::fma(-((left + right) * factor), scale_x, width);
    height = guest::fma(-(top + bottom), scale_y, height);
  }
  auto& command = guest::at<d2::Draw2DCommand>(base, cmd);
  d2::place_on_display(d2::virtual_screen(base), command, x, y, width, height);
  command.blend_preset = guest::load_u8(base, item + 22) >> 4;
  guest::store_u32(base, cmd + 24, guest::load_u32(base, item + 4));
  guest::store_u16(base, cmd + 28, guest::load_u16(base, item + 8));
  guest::store_u16(base, cmd + 30, guest::load_u16(base, item + 10));
  ctx.r3 = shown ? 1 : 0;
}
