// Small window callbacks of the text layer (flags, layout element pages, the
// language sprite page, the animated sprite window and the shared panel) and
// three routines that screens call directly: a value text and two openers.
#include "ui/drawing_2d/display_elements.h"
#include "ui/window_manager/ui_text.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace ui = velra::game::ui;
namespace ut = velra::game::ui_text;
using guest::r32;

namespace {

constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kHalf = 0x820BD90C;
using velra::game::drawing_2d::kUiLayoutAlpha;
constexpr uint32_t kFlagByte = 0x833BB761;
constexpr uint32_t kDelayCounter = 0x83984144;
constexpr uint32_t kAnimationFrame = 0x83984148;
constexpr uint32_t kFrameParity = 0x834A3250;
using velra::game::drawing_2d::kDisplayHeight;
using velra::game::drawing_2d::kDisplayWidth;
constexpr uint32_t kVirtualWidth = 0x82BF6D68, kVirtualHeight = 0x82BF6D6C;
constexpr uint32_t kPanel = 0x83DC93A8;
constexpr uint32_t kWaveScale = 0x82003290;
constexpr int16_t kAnimationFrames = 32;

void set_fade(uint8_t* base, float fade) { guest::store_f32(base, kUiLayoutAlpha, fade); }
float progress_of(const uint8_t* base, uint32_t window) {
  return guest::load_f32(base, window + offsetof(ui::UiWindow, progress));
}
void draw_element(PPCContext& ctx, uint8_t* base, uint32_t reference) {
  ctx.r3 = reference;
  ctx.r4 = 0;
  sub_824E40C0(ctx, base);
}
void virtual_screen(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height) {
  ctx.r3 = width;
  ctx.r4 = height;
  sub_824E3FC8(ctx, base);
}
uint32_t white(const uint8_t* base, float fade) {
  return (ut::fade_alpha(base, fade) << 24) | 0xFFFFFF;
}
void open_slot(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = slot;
  ctx.r4 = 30;
  ctx.r5 = 0;
  sub_824C4258(ctx, base);
}
uint32_t slot_state(const uint8_t* base, uint32_t slot) {
  const uint32_t id = ui::slot_window(base, slot);
  return id == ui::kNoWindow ? ui::kWindowAbsent : guest::load_u32(base, ui::window_address(id));
}

}  // namespace

// Flag callbacks; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824D6A40) {
  guest::store_u8(base, kFlagByte, 1);
  ctx.r3 = 1;
}
PPC_FUNC_IMPL(__imp__sub_824D6A58) {
  guest::store_u8(base, kFlagByte, 0);
  ctx.r3 = 1;
}
PPC_FUNC_IMPL(__imp__sub_824D6A70) {
  guest::store_u8(base, r32(ctx.r4) + 9, 1);
  ctx.r3 = 1;
}
PPC_FUNC_IMPL(__imp__sub_824D6AF0) {
  guest::store_u8(base, r32(ctx.r4) + 9, 0);
  ctx.r3 = 1;
}
// Open callback of the animated sprite window: its delay and frame restart.
PPC_FUNC_IMPL(__imp__sub_824D6F18) {
  guest::store_u16(base, kDelayCounter, 0);
  guest::store_u16(base, kAnimationFrame, 0);
  ctx.r3 = 1;
}
// A callback that does nothing; r3 keeps its value.
PPC_FUNC_IMPL(__imp__sub_824D6C20) {}

// Step callback: layout element 0x000D0000 in a 1280 x 720 virtual screen,
// faded with the window; the display size afterwards.
PPC_FUNC_IMPL(__imp__sub_824D6A80) {
  const uint32_t window = r32(ctx.r3);
  virtual_screen(ctx, base, 1280, 720);
  sub_82460E68(ctx, base);
  set_fade(base, progress_of(base, window));
  draw_element(ctx, base, 0x000D0000);
  virtual_screen(ctx, base, guest::load_u32(base, kDisplayWidth),
                 guest::load_u32(base, kDisplayHeight));
  ctx.r3 = 1;
}

// Step callback, r4 = argument record (word +4 a frame counter): element
// 0x000D0003, then 0x000D0001 and 0x000D0002, which pulse once the window is
// fully open.
PPC_FUNC_IMPL(__imp__sub_824D6B00) {
  const uint32_t window = r32(ctx.r3), argument = r32(ctx.r4);
  sub_82460E68(ctx, base);
  const float progress = progress_of(base, window);
  set_fade(base, progress);
  draw_element(ctx, base, 0x000D0003);
  const float open = guest::load_f32(base, kUnit);
  if (progress == open) {
    const uint32_t counter = guest::load_u32(base, argument + 4);
    ctx.r3 = 255;
    ctx.r4 = 80;
    ctx.r5 = counter;
    ctx.r6 = 45;
    sub_824C7508(ctx, base);
    const auto v = static_cast<float>(static_cast<int32_t>(r32(ctx.r3)));
    const float c = guest::load_f32(base, kWaveScale);
    const float t = guest::fma(-v, c, open);
    set_fade(base, guest::fma(-t, t, open));
    guest::store_u32(base, argument + 4, counter + 1);
  }
  draw_element(ctx, base, 0x000D0001);
  draw_element(ctx, base, 0x000D0002);
  ctx.r3 = 1;
}

// Step callback: a quad record and two sprites of glyph sheet 12, the second
// by language (glyph 1 for language 0, glyph 2 for the others).
PPC_FUNC_IMPL(__imp__sub_824D6D38) {
  const uint32_t window = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xA0);
  sub_82460E68(ctx, base);
  set_fade(base, progress_of(base, window));
  ctx.r3 = 0x82E6E1B0;
  ctx.r4 = 1;
  sub_824E48C0(ctx, base);
  const uint32_t item = frame.local(0x50);
  guest::copy_guest(base, item, 0x82E6E200, 40);
  guest::store_u32(base, item + 4, 0x000C0000);
  ctx.r3 = item;
  sub_824DF1C8(ctx, base);
  guest::copy_guest(base, item, 0x82E6E1D8, 40);
  const uint32_t language = ut::player_language(base) % 9;
  guest::store_u32(base, item + 4, language == 0 ? 0x000C0001 : 0x000C0002);
  ctx.r3 = item;
  sub_824DF1C8(ctx, base);
  ctx.r3 = 1;
}

// Step callback of the animated sprite window: a still sprite and a 32-frame
// animation of glyph sheet 18 in a 1280 x 720 virtual screen.
PPC_FUNC_IMPL(__imp__sub_824D6F38) {
  const uint32_t window = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t width = guest::load_u32(base, kVirtualWidth);
  const uint32_t height = guest::load_u32(base, kVirtualHeight);
  virtual_screen(ctx, base, 1280, 720);
  const auto delay = static_cast<int16_t>(guest::load_u16(base, kDelayCounter) + 1);
  guest::store_u16(base, kDelayCounter, static_cast<uint16_t>(delay));
  if (delay >= 1) {
    auto f = static_cast<int16_t>(guest::load_u16(base, kAnimationFrame) + 1);
    if (f >= kAnimationFrames) f = 0;
    guest::store_u16(base, kAnimationFrame, static_cast<uint16_t>(f));
    guest::store_u16(base, kDelayCounter, 0);
  }
  const bool flag = (guest::load_u32(base, kFrameParity) & 1) != 0;
  const float open = guest::load_f32(base, kUnit);
  const float narrow = flag ? guest::load_f32(base, 0x821CD814) : open;
  const uint32_t colour = white(base, progress_of(base, window));
  const uint32_t item = frame.local(0x50);
  auto submit = [&](uint32_t handle, uint32_t x, uint32_t y, float sx, float sy) {
    guest::fill_guest(base, item, 0, 40);
    // The element is cleared first, so byte +23 becomes exactly 0x0C.
    velra::game::drawing_2d::draw_sprite_element(ctx, base, item,
                                                 {.image = handle,
                                                  .x = guest::load_f32(base, x),
                                                  .y = guest::load_f32(base, y),
                                                  .layer = 1,
                                                  .anchor = 0x50,
                                                  .scale_x = sx,
                                                  .scale_y = sy,
                                                  .colour = colour});
  };
  submit(0x00120079, 0x823EC07C, 0x82E71AAC, open, narrow);
  submit(0x00120059 + guest::load_u16(base, kAnimationFrame), 0x82289464, 0x823EC078, open / narrow,
         open);
  virtual_screen(ctx, base, width, height);
  ctx.r3 = 1;
}

// Callback of layout element 9: fills the shared panel record and draws it;
// r3 as the quad placement returns it.
PPC_FUNC_IMPL(__imp__sub_824D6C28) {
  const float fade = guest::load_f32(base, kUiLayoutAlpha);
  guest::store_f32(
      base, kPanel,
      static_cast<float>(guest::load_u32(base, kDisplayWidth)) * guest::load_f32(base, kHalf));
  guest::store_u32(base, kPanel + 4, guest::load_u32(base, 0x823EC080));
  guest::store_u32(base, kPanel + 8, guest::load_u32(base, 0x823E7244));
  guest::store_u32(base, kPanel + 12, guest::load_u32(base, 0x821E2AA8));
  guest::store_u32(base, kPanel + 16, guest::load_u32(base, 0x82BF6D38));
  guest::store_u32(base, kPanel + 20, guest::load_u32(base, 0x82BF6D54));
  guest::store_u32(base, kPanel + 24, 4);
  guest::store_u8(base, kPanel + 28, 2);
  guest::store_u8(base, kPanel + 29, 1);
  guest::store_u8(base, kPanel + 30, 0x50);
  guest::store_u8(base, kPanel + 31, static_cast<uint8_t>(ut::fade_alpha(base, fade)));
  guest::store_u8(base, kPanel + 32, 255);
  guest::store_u8(base, kPanel + 33, 0);
  guest::store_u8(base, kPanel + 34, 0);
  ctx.r3 = kPanel;
  ctx.r4 = 0;
  sub_824E48C0(ctx, base);
  guest::store_u8(base, kPanel + 31, 255);
}

// Value text: r3 = text (0: nothing), r4/r5 = x/y, r6 = layer byte, f1 =
// fade. Right-aligned at x, centred on y, white with the fade's alpha.
PPC_FUNC_IMPL(__imp__sub_824D6978) {
  const uint32_t text = r32(ctx.r3);
  if (text == 0) return;
  const auto fade = static_cast<float>(ctx.f1);
  const auto x = static_cast<int16_t>(ctx.r4), y = static_cast<int16_t>(ctx.r5);
  const auto layer = static_cast<uint8_t>(ctx.r6);
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t e = frame.local(0x50);
  ctx.r3 = e;
  ctx.r4 = text;
  ctx.r5 = 0;
  ctx.r6 = static_cast<uint64_t>(int64_t{x});
  ctx.r7 = static_cast<uint64_t>(int64_t{y});
  ctx.r8 = layer;
  ctx.r10 = 1;  // bit 0 of the element's +22 set
  sub_82432818(ctx, base);
  guest::store_u8(base, e + 20, 0x90);
  const uint32_t unit = guest::load_u32(base, kUnit);
  guest::store_u32(base, e + 28, unit);
  guest::store_u32(base, e + 32, unit);
  guest::store_u32(base, e + 24, guest::load_u32(base, 0x82E71B24));
  guest::store_u8(base, e + 22, guest::load_u8(base, e + 22) | 1);
  guest::store_u8(base, e + 23, (guest::load_u8(base, e + 23) & 0xDF) | 0x40);
  guest::store_u32(base, e + 16, white(base, fade));
  ctx.r3 = e;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

// Opens the window of slot 1 over 30 frames unless it is waiting to open,
// opening or open; r3 = the opener's result when it opens.
PPC_FUNC_IMPL(__imp__sub_824D6BC8) {
  if (slot_state(base, 1) <= ui::kWindowOpen) return;
  open_slot(ctx, base, 1);
}

// Opens the window of slot 13 over 30 frames: always when byte 0x83983F22 is
// set; else with byte 0x83983F23 set unless it is open; else only when it is
// closed. The first byte is set afterwards.
PPC_FUNC_IMPL(__imp__sub_824D6E68) {
  const uint32_t state = slot_state(base, 13);
  bool open;
  if (guest::load_u8(base, 0x83983F22) != 0) {
    open = true;
  } else if (guest::load_u8(base, 0x83983F23) != 0) {
    open = state != ui::kWindowOpen;
  } else {
    open = state == ui::kWindowClosed;
  }
  if (open) open_slot(ctx, base, 13);
  guest::store_u8(base, 0x83983F22, 1);
}
