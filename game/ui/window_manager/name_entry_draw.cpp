// The name row of the settings menu while the player types a name: the entered
// text with its fixed suffix, a blinking block caret under the cursor and, on
// a Japanese console, the input-mode indicator beside the field.
#include "ui/window_manager/lobby_menu_draw.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::window_manager::lobby;

// The display text and the caret row live in stack buffers of this many wide
// characters (terminator included); longer texts are cut to fit.
constexpr uint32_t kTextUnits = 128;
constexpr uint32_t kSuffix = 0x823BCD0C;
constexpr uint32_t kModeTexts[6] = {0x823BCE44, 0x823BCE4C, 0x823BCD88,
                                    0x823BCD88, 0x823BCE54, 0x823BCE58};

void complete_field_text(uint8_t* base, uint32_t element, float scale, uint32_t colour) {
  store_u8(base, element + 0x14, 80);
  store_u8(base, element + 0x15, 3);
  store_f32(base, element + 0x18, cf(base, 0x823EC140));
  store_f32(base, element + 0x1C, scale);
  store_f32(base, element + 0x20, scale);
  store_u8(base, element + 0x16,
           static_cast<uint8_t>((load_u8(base, element + 0x16) & 0x0E) | 0x11));
  store_u8(base, element + 0x17,
           static_cast<uint8_t>((load_u8(base, element + 0x17) | 0xB0) & ~0x28));
  store_u32(base, element + 0x10, colour);
}

// Bounded wide copy of src to dest (room units, terminator included).
void copy_wide(PPCContext& ctx, uint8_t* base, uint32_t dest, uint32_t room, uint32_t src) {
  ctx.r3 = dest;
  ctx.r4 = room;
  ctx.r5 = src;
  ctx.r6 = room - 1;
  sub_829EE210(ctx, base);
}

}  // namespace

// Name entry field: r3 = the row's item, r4 = TextEntryState {cursor index,
// input mode, caret row length - 1, entered text}, r5 = x, r6 = y, f1 = fade.
PPC_FUNC_IMPL(__imp__sub_824CA440) {
  const uint32_t item = r32(ctx.r3), entry = r32(ctx.r4);
  const int32_t x = static_cast<int16_t>(ctx.r5), y = static_cast<int16_t>(ctx.r6);
  const float fade = static_cast<float>(ctx.f1);
  const float scale = option_item(base, item).scale;
  const uint32_t alpha = fade_alpha(base, fade);

  guest::Frame frame(ctx, base, 0x2C0);
  const uint32_t element = frame.local(0x50);
  const uint32_t text = frame.local(0x90);
  const uint32_t caret = text + 2 * kTextUnits;
  const uint32_t colours = caret + 2 * kTextUnits;

  const uint32_t entered = load_u32(base, entry + 0x0C);
  uint32_t length = 0;
  if (entered != 0) {
    copy_wide(ctx, base, text, kTextUnits, entered);
    ctx.r3 = text;
    sub_829EBCF0(ctx, base);
    length = r32(ctx.r3);
  }
  copy_wide(ctx, base, text + 2 * length, kTextUnits - length, kSuffix);

  const int32_t cursor = static_cast<int32_t>(load_u32(base, entry + 0x00));
  if (cursor >= 0) {
    uint32_t cells = load_u32(base, entry + 0x08) + 1;
    if (cells > kTextUnits - 1) cells = kTextUnits - 1;
    for (uint32_t i = 0; i < cells; ++i) {
      store_u16(base, caret + 2 * i, i == static_cast<uint32_t>(cursor) ? 0x25A0 : 0x0020);
    }
    store_u16(base, caret + 2 * cells, 0);

    sub_82782080(ctx, base);
    const uint32_t t = r32(ctx.r3);
    const int32_t phase = static_cast<int32_t>(((t % 500) * 65536) / 500);
    ctx.f1 = static_cast<float>(phase) * cf(base, 0x823EB9AC);
    sub_829ECF20(ctx, base);
    const float c = static_cast<float>(ctx.f1);
    const float m = (full_progress(base) + c) * cf(base, kHalf);
    store_u32(base, colours, 0x00FFFFFF);
    store_u32(base, colours + 4, 0xFFFFFF00);
    ctx.r3 = colours;
    ctx.r4 = colours + 4;
    ctx.f1 = m;
    sub_824C7340(ctx, base);
    const uint32_t blink = r32(ctx.r3);
    init_text(ctx, base, element, caret, 1, x, y, 3);
    complete_field_text(base, element, scale, blink);
    draw_item(ctx, base, element);
  }

  init_text(ctx, base, element, text, 1, x, y, 3);
  complete_field_text(base, element, scale, with_alpha(alpha, 0xFFFFFF));
  draw_item(ctx, base, element);

  sub_82780C50(ctx, base);
  if (r32(ctx.r3) != 2) return;
  const uint32_t mode = load_u32(base, entry + 0x04);
  if (mode < 6) {
    // A mode beyond the table re-submits the previous element in the
    // indicator colour, as the game does.
    init_text(ctx, base, element, kModeTexts[mode], 1, x + 200, y - 80, 3);
  }
  store_u32(base, element + 0x10, with_alpha(alpha, 0xFFA060));
  store_u8(base, element + 0x16, static_cast<uint8_t>(load_u8(base, element + 0x16) | 0x01));
  store_u8(base, element + 0x17, static_cast<uint8_t>(load_u8(base, element + 0x17) & ~0x28));
  draw_item(ctx, base, element);
}
