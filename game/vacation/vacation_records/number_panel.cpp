// The number panel of the inventory screen and the shop window: a box frame
// with the value of counter slot 0 in it, drawn as the number text of layout
// sheet 25 inside its layout group on a 720 x 480 virtual screen. The open
// callbacks prepare the panel; the draw callbacks draw it every frame, so a
// change of the counter shows on the next frame. Main thread only.
#include "ui/drawing_2d/draw_list.h"
#include "vacation/vacation_records/frame_panel.h"
#include "velra_pch.h"

using namespace velra::game;
using vacation::FramePanel;

namespace {

using guest::r32;

constexpr uint32_t kCounterValue = 0x83975640;  // the value of counter slot 0
constexpr uint32_t kNumberX = 0x823EBD54, kNumberY = 0x821CB630;
constexpr uint8_t kNumberAnchor = 144;
constexpr uint32_t kFrameX = 0x82E53FB0, kFrameY = 0x821947FC;
constexpr uint32_t kFrameWidth = 0x82E53FB4, kFrameHeight = 0x82194800;
constexpr uint32_t kFrameColour = 0xB4505050;
constexpr uint32_t kSecondColour = 0x82E53FB8;
constexpr uint32_t kZero = 0x823E9434, kOne = 0x82063DE0;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kGroupScale = 0x823EBE58;
constexpr int32_t kVirtualWidth = 720, kVirtualHeight = 480;
constexpr uint8_t kGroupLayer = 6;

void show_counter(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = guest::load_u32(base, kCounterValue);
  sub_826C59F8(ctx, base);
}

void copy_word(uint8_t* base, uint32_t to, uint32_t from) {
  guest::store_u32(base, to, guest::load_u32(base, from));
}

void set_virtual_screen(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height) {
  ctx.r3 = width;
  ctx.r4 = height;
  sub_824E3FC8(ctx, base);
}

}  // namespace

// Prepares the panel r3 (r4, the counter record, is not read): places the
// number text, brings it up to date and fills the frame item, the offset
// and the alpha level with their opening values (image floats copied as
// they stand).
PPC_FUNC_IMPL(__imp__sub_826C80D0) {
  const uint32_t panel = r32(ctx.r3);
  if (const uint32_t number =
          vacation::vacation_sheet_element(base, vacation::kNumberElementWord)) {
    copy_word(base, number + 8, kNumberX);
    guest::store_u8(base, number + 20, kNumberAnchor);
    copy_word(base, number + 12, kNumberY);
  }
  show_counter(ctx, base);
  copy_word(base, panel + offsetof(FramePanel, x), kFrameX);
  copy_word(base, panel + offsetof(FramePanel, y), kFrameY);
  copy_word(base, panel + offsetof(FramePanel, width), kFrameWidth);
  copy_word(base, panel + offsetof(FramePanel, height), kFrameHeight);
  auto& p = guest::at<FramePanel>(base, panel);
  p.colour = kFrameColour;
  copy_word(base, panel + offsetof(FramePanel, second_colour), kSecondColour);
  p.word24 = 0;
  p.style = 6;
  p.byte29 = 1;
  p.byte30 = 0;
  p.byte31 = 255;
  p.byte32 = 255;
  p.byte33 = 0;
  p.byte34 = 0;
  copy_word(base, panel + offsetof(FramePanel, offset_x), kZero);
  copy_word(base, panel + offsetof(FramePanel, offset_y), kZero);
  copy_word(base, panel + offsetof(FramePanel, alpha_level), kOne);
}

// Draws the panel r3: the frame at its offset with both colours' alpha from
// the panel's level, then the number's layout group through the
// presentation block on the 720 x 480 virtual screen, which is set back to
// the display size afterwards.
PPC_FUNC_IMPL(__imp__sub_826C81C8) {
  const uint32_t panel = r32(ctx.r3);
  auto& p = guest::at<FramePanel>(base, panel);
  p.x = float{p.offset_x} + guest::load_f32(base, kFrameX);
  const float level = p.alpha_level;
  const auto alpha =
      static_cast<uint8_t>(guest::to_s32(guest::load_f32(base, kAlphaScale) * level) & 0xFF);
  guest::store_u8(base, panel + offsetof(FramePanel, second_colour), alpha);
  guest::store_u8(base, panel + offsetof(FramePanel, colour), alpha);
  sub_82460E68(ctx, base);
  ctx.r3 = panel;
  ctx.r4 = 0;
  sub_824E48C0(ctx, base);
  show_counter(ctx, base);
  set_virtual_screen(ctx, base, kVirtualWidth, kVirtualHeight);
  auto& present = guest::at<drawing_2d::UiLayoutFrame>(base, drawing_2d::kUiLayoutFrame);
  present.x = guest::load_f32(base, kGroupScale) * float{p.offset_x};
  present.y = guest::load_f32(base, kZero);
  present.alpha_factor = float{p.alpha_level};
  present.layer = kGroupLayer;
  ctx.r3 = vacation::kNumberGroup;
  ctx.r4 = 0;
  sub_824E40C0(ctx, base);
  set_virtual_screen(ctx, base, guest::load_u32(base, drawing_2d::kDisplayWidth),
                     guest::load_u32(base, drawing_2d::kDisplayHeight));
}
