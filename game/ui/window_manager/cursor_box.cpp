// The option menus' cursor box (a frame layout laid around a rectangle), the
// option strip renderer (an item's options as a wrapping row of sprites or
// colour swatches that fade towards the strip's ends) and the short wide-text
// formatter of the caption box.
#include <cmath>

#include "ui/window_manager/lobby_menu_draw.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::window_manager::lobby;

constexpr uint32_t kFrameGroup = 0x82C089E0;  // entry 18 of the UI resource table

}  // namespace

// Cursor box: r3 = x, r4 = y, r5 = width, r6 = height (signed 16-bit), f1 =
// fade. Lays the frame's pieces around the rectangle (root at x - 13, y - 13,
// inner size width - 18 by height - 18), puts the fade into the root's alpha
// byte and draws layout element 8 of group 18.
PPC_FUNC_IMPL(__imp__sub_824D0D10) {
  const int32_t x = static_cast<int16_t>(ctx.r3), y = static_cast<int16_t>(ctx.r4);
  const int32_t w = static_cast<int16_t>(ctx.r5), h = static_cast<int16_t>(ctx.r6);
  const float inner_w = static_cast<float>(w - 18), inner_h = static_cast<float>(h - 18);
  const float left = static_cast<float>(x - 13), top = static_cast<float>(y - 13);

  const uint32_t group = load_u32(base, kFrameGroup);
  const uint32_t edge = load_u32(base, group + 40);
  const uint32_t layout = load_u32(base, group + 72);
  const auto piece = [&](uint32_t offset) { return load_u32(base, layout + offset); };
  const int32_t bw = low16(guest::to_s32(cf(base, edge + 12)));
  const int32_t bh = low16(guest::to_s32(cf(base, piece(48) + 16)));
  const float right = static_cast<float>(bw) + inner_w;
  const float bottom = static_cast<float>(bh) + inner_h;

  store_f32(base, edge + 24, inner_w);
  store_f32(base, piece(48) + 28, inner_h);
  store_f32(base, piece(60) + 16, bottom);
  store_f32(base, piece(64) + 24, inner_w);
  store_f32(base, piece(64) + 16, bottom);
  store_f32(base, piece(44) + 12, right);
  store_f32(base, piece(56) + 28, inner_h);
  store_f32(base, piece(56) + 12, right);
  store_f32(base, piece(68) + 12, right);
  store_f32(base, piece(68) + 16, bottom);
  store_f32(base, piece(32) + 4, left);
  store_f32(base, piece(32) + 8, top);
  store_u8(base, piece(32) + 22,
           static_cast<uint8_t>(fade_alpha(base, static_cast<float>(ctx.f1))));

  ctx.r3 = 0x00120008;
  ctx.r4 = 0;
  sub_824E40C0(ctx, base);
}

// Option strip: r3 = the item's MenuWidget, r4 = option table, r5 = its
// position-to-value bytes, r8 = layer byte, f1 = left end x, f2 = y, f3 = fade,
// f4 = size factor, ninth argument = mode (0 sprites, else colour swatches).
// Draws the widget's cells from its scroll offset on, wrapping at the option
// count; cells fade out past either end of the visible band, and cells nearer
// the centre are brighter and larger.
PPC_FUNC_IMPL(__imp__sub_824CFF08) {
  const uint32_t widget = r32(ctx.r3), options = r32(ctx.r4), values = r32(ctx.r5);
  const uint8_t layer = static_cast<uint8_t>(ctx.r8);
  const float left = static_cast<float>(ctx.f1);
  const float fade = static_cast<float>(ctx.f3), size = static_cast<float>(ctx.f4);
  const uint32_t mode = static_cast<uint32_t>(guest::stack_arg(ctx, base, 8));
  const float k1 = full_progress(base), k0 = rest_progress(base), c = cf(base, kHalf);
  const float s_max = cf(base, 0x82064468), cscale = cf(base, kAlphaScale);

  const int32_t x0 = guest::to_s32(left);
  const int32_t shift = guest::to_s32(cf(base, widget + kWidgetScrollAnim));
  const int32_t w = guest::to_s32(cf(base, widget + kWidgetOptionWidth));
  const float y = static_cast<float>(guest::to_s32(static_cast<float>(ctx.f2)));
  const uint32_t visible = load_u8(base, widget + kWidgetVisible);
  const int32_t centre =
      guest::to_s32(left + static_cast<float>(w * static_cast<int32_t>(visible / 2)));
  const uint32_t cells = load_u8(base, widget + kWidgetCells);
  const int32_t count = static_cast<int16_t>(guest::load_u16(base, widget + kWidgetCount));
  int32_t j = static_cast<int32_t>(load_u32(base, widget + kWidgetScroll));
  if (cells == 0) return;

  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t element = frame.local(0x50);
  const float fw = static_cast<float>(w);
  const float far_edge = left + static_cast<float>((static_cast<int32_t>(visible) - 1) * w);
  const float limit = left + static_cast<float>(static_cast<int32_t>(visible) * w);
  for (uint32_t n = 0; n < cells; ++n) {
    const int32_t i = j - guest::divw(j, count) * count;
    const int32_t v = lds8(base, values + i);
    const uint32_t entry_address = options + 4 * v;
    const uint32_t entry = load_u32(base, entry_address);
    const int32_t cx = x0 + shift + static_cast<int32_t>(n) * w;
    const float X = static_cast<float>(cx);
    const float b = k1 - static_cast<float>(std::abs(cx - centre)) / fw;
    float e = k1;
    if (X <= left) {
      e = k1 - (left - X) / fw;
    } else if (X >= far_edge) {
      e = k1 - (X - far_edge) / fw;
    }
    const float g = b > k1 ? k1 : (b < c ? c : b);
    const float z = b > s_max ? s_max : (b < c ? c : b);
    e = e > k1 ? k1 : (e < k0 ? k0 : e);
    j = i + 1;
    if (!(X < limit)) continue;

    if (mode == 0) {
      const uint32_t g_byte = byte_of(g * cscale);
      const uint32_t colour =
          with_alpha(fade_alpha(base, e * fade), g_byte << 16 | g_byte << 8 | g_byte);
      // The guest compares the cell number with the centre's x in pixels.
      const uint8_t cell_layer = static_cast<int32_t>(n) == centre ? 2 : layer;
      submit_sprite(ctx, base, element, Sprite{entry, X, y, cell_layer, 80, z * size, colour});
    } else {
      ctx.r3 = entry_address;
      ctx.f1 = k1;
      ctx.f2 = e * fade;
      sub_824C7460(ctx, base);
      submit_swatch(ctx, base, element,
                    Swatch{X, y, z * size * cf(base, 0x82200240), z * size * cf(base, 0x821CB630),
                           layer, r32(ctx.r3)});
    }
  }
}

// Short wide text: r3 = buffer, r4 = wide format, r5.. = values; at most 32
// characters through the counted wide formatter, whose result is returned.
PPC_FUNC_IMPL(__imp__sub_824D0F30) {
  const uint32_t sp = r32(ctx.r1);
  for (uint32_t slot = 2; slot < 8; ++slot) {
    guest::set_stack_arg(base, sp, slot, ctx.gpr(3 + static_cast<int>(slot)));
  }
  const uint32_t buffer = r32(ctx.r3), format = r32(ctx.r4);
  ctx.r3 = buffer;
  ctx.r4 = 32;
  ctx.r5 = format;
  ctx.r6 = guest::stack_arg_address(sp, 2);
  sub_829EE5A0(ctx, base);
}
