// One text element, or while the online session is in one of its early states
// two overlaid elements whose opacities cross-fade with the lobby menu level
// (0 to 20).
#include "ui/window_manager/lobby_menu_draw.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::window_manager::lobby;

constexpr uint32_t kSession = 0x82E27BD8;

struct TextArgs {
  int16_t x, y;
  uint8_t style, layer;
  uint32_t colour;
  float scale, width;
};

void draw_text(PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t text, uint32_t nibble,
               int16_t y, const TextArgs& a, uint8_t alpha) {
  init_text(ctx, base, element, text, nibble, a.x, y, a.style);
  store_f32(base, element + 0x1C, a.scale);
  store_f32(base, element + 0x20, a.scale);
  store_u8(base, element + 0x14, a.layer);
  store_u8(base, element + 0x17,
           static_cast<uint8_t>((load_u8(base, element + 0x17) & ~0x28) | 0x08));
  store_f32(base, element + 0x18, a.width);
  store_u32(base, element + 0x10, with_alpha(alpha, a.colour));
  draw_item(ctx, base, element, 1);
}

}  // namespace

// Cross-fading text: r3 = text A (0 allowed), r4 = text B, r5 = x, r6 = y,
// r7 = style byte, r9 = colour, f1 = fade, f2 = scale; the element's layer byte
// and its width limit come in the ninth and tenth argument slots.
PPC_FUNC_IMPL(__imp__sub_824C9A90) {
  const uint32_t text_a = r32(ctx.r3), text_b = r32(ctx.r4);
  TextArgs a{};
  a.x = static_cast<int16_t>(ctx.r5);
  a.y = static_cast<int16_t>(ctx.r6);
  a.style = static_cast<uint8_t>(ctx.r7);
  a.colour = r32(ctx.r9);
  a.scale = static_cast<float>(ctx.f2);
  a.layer = static_cast<uint8_t>(guest::stack_arg(ctx, base, 8));
  a.width = static_cast<float>(static_cast<int16_t>(guest::stack_arg(ctx, base, 9)));
  const float fade = static_cast<float>(ctx.f1);
  const float c1 = cf(base, kAlphaScale);

  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t element = frame.local(0x50);
  const uint32_t session = load_u32(base, kSession);
  if (load_u32(base, session + 0x1BAC) < 4) {
    const float n =
        static_cast<float>(static_cast<int16_t>(load_u16(base, velra::game::ui::kLobbyLevel)));
    const float k = cf(base, 0x821CE4BC);
    const uint8_t first = byte_of(c1 * fade * n * k);
    const uint8_t second = byte_of((20.0f - n) * k * fade * c1);
    draw_text(ctx, base, element, text_a != 0 ? text_a : text_b, 1, a.y, a, first);
    draw_text(ctx, base, element, text_b, 0, low16(a.y + 2), a, second);
    return;
  }
  if (text_a == 0) return;
  draw_text(ctx, base, element, text_a, 1, a.y, a, static_cast<uint8_t>(fade_alpha(base, fade)));
}
