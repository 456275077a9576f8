// The window manager's panel quad: one textured rectangle of the UI texture
// submitted through the 2D layer's quad placement.
#include "guest.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

// Panel quad: r4 = rectangle {f32 x, y, width, height}, r5 = layer byte,
// r6 = colour word, f1 and f2 = the two fades of the quad (as alpha bytes).
// r3 = the result of the quad placement.
PPC_FUNC_IMPL(__imp__sub_824D0C58) {
  const uint32_t rect = guest::r32(ctx.r4);
  const float k = guest::load_f32(base, velra::game::ui_text::kAlphaScale);
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t item = frame.local(0x50);
  guest::fill_guest(base, item, 0, 48);
  for (uint32_t i = 0; i < 4; ++i) {
    guest::store_u32(base, item + 4 * i, guest::load_u32(base, rect + 4 * i));
  }
  guest::store_u32(base, item + 16, guest::r32(ctx.r6));
  guest::store_u32(base, item + 20, guest::load_u32(base, 0x82BF6D44));
  guest::store_u32(base, item + 24, 0);
  guest::store_u8(base, item + 28, static_cast<uint8_t>(ctx.r5));
  guest::store_u8(base, item + 29, 1);
  guest::store_u8(base, item + 30, 0x50);
  guest::store_u8(base, item + 31,
                  static_cast<uint8_t>(guest::to_s64(k * static_cast<float>(ctx.f1))));
  guest::store_u8(base, item + 32,
                  static_cast<uint8_t>(guest::to_s64(k * static_cast<float>(ctx.f2))));
  guest::store_u8(base, item + 33, 0);
  guest::store_u8(base, item + 34, 0);
  ctx.r3 = item;
  ctx.r4 = 1;
  sub_824E48C0(ctx, base);
}
