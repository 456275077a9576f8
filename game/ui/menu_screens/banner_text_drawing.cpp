// Drawing of a banner text block in its draw style: the sprite letters one
// item at a time (one 40-byte item inside the block, refilled per letter) or
// the whole line as one font text item over a shared static wide buffer. The
// items are drawn in a 1280 x 720 virtual screen, after which the 2D layer's
// screen size is the display size again.
#include "guest.h"
#include "ui/drawing_2d/draw_list.h"
#include "ui/menu_screens/announcement_banner.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::menu_screens;
namespace d2 = velra::game::drawing_2d;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kLineBuffer = 0x83DC9078;  // 33 wide characters
constexpr uint32_t kLineBufferEnd = kLineBuffer + 2 * kBannerMaxGlyphs;

constexpr uint32_t kFontItem = offsetof(BannerTextBlock, font_item);
constexpr uint32_t kSpriteItem = offsetof(BannerTextBlock, sprite_item);

BannerTextBlock& block_at(uint8_t* base, uint32_t block) {
  return guest::at<BannerTextBlock>(base, block);
}

// The low byte of a factor times the alpha scale, cut toward zero.
uint32_t factor_byte(const uint8_t* base, float factor) {
  const float scaled = factor * guest::load_f32(base, kAlphaScale);
  return static_cast<uint32_t>(guest::to_s32(scaled)) & 0xFF;
}

void set_virtual_screen(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height) {
  ctx.r3 = width;
  ctx.r4 = height;
  sub_824E3FC8(ctx, base);
}
void set_display_screen(PPCContext& ctx, uint8_t* base) {
  set_virtual_screen(ctx, base, guest::load_u32(base, d2::kDisplayWidth),
                     guest::load_u32(base, d2::kDisplayHeight));
}

// The whole line as the font text item at +12, over the shared buffer.
void fill_font_item(uint8_t* base, uint32_t block) {
  auto& t = block_at(base, block);
  uint32_t i = 0;
  for (; i < kBannerMaxGlyphs; ++i) {
    const uint16_t c = t.glyphs[i].character;
    guest::store_u16(base, kLineBuffer + 2 * i, c);
    if (c == 0) break;
  }
  if (i == kBannerMaxGlyphs) guest::store_u16(base, kLineBufferEnd, 0);

  const uint32_t item = block + kFontItem;
  guest::store_u16(base, item + 0, 36);
  guest::store_u16(base, item + 2, 265);
  guest::store_u32(base, item + 4, kLineBuffer);
  guest::store_f32(base, item + 8, t.x);
  guest::store_f32(base, item + 12, t.y);
  guest::store_u32(base, item + 16, factor_byte(base, t.opacity) << 24 | 0x00FFFFFF);
  guest::store_u8(base, item + 20, guest::load_u8(base, item + 36));
  guest::store_u8(base, item + 21, 5);
  guest::store_u8(base, item + 22, 0x21 | (guest::load_u8(base, item + 22) & 0x0E));
  guest::store_u8(base, item + 23, guest::load_u8(base, item + 23) | 0xB0);
  guest::store_u32(base, item + 24, guest::load_u32(base, kZero));
  guest::store_f32(base, item + 28, static_cast<float>(t.anim_x) * static_cast<float>(t.scale_x));
  guest::store_f32(base, item + 32, static_cast<float>(t.scale_y) * static_cast<float>(t.anim_y));
}

// Letter i as the sprite item at +52; false for a blank letter.
bool fill_sprite_item(uint8_t* base, uint32_t block, uint32_t i) {
  auto& t = block_at(base, block);
  const BannerGlyph& g = t.glyphs[i];
  const int32_t sprite = g.sprite;
  if (sprite == -1) return false;
  const int32_t style = t.style;
  const float sx = static_cast<float>(t.anim_x) * static_cast<float>(t.scale_x);
  const float sy = static_cast<float>(t.scale_y) * static_cast<float>(t.anim_y);
  const float px = static_cast<float>(g.layout_x) + static_cast<float>(g.offset_x);
  const float py = static_cast<float>(g.layout_y) + static_cast<float>(g.offset_y);

  const uint32_t item = block + kSpriteItem;
  guest::store_u16(base, item + 0, 40);
  guest::store_u16(base, item + 2, 257);
  guest::store_u32(base, item + 4, static_cast<uint32_t>(sprite + style));
  guest::store_f32(base, item + 12, guest::fma(px, sx, static_cast<float>(t.x)));
  guest::store_f32(base, item + 16, guest::fma(py, sy, static_cast<float>(t.y)));
  guest::store_u32(base, item + 20, 0);
  const uint8_t kind = guest::load_u8(base, item + 22) & 0x01;
  const uint8_t flags = guest::load_u8(base, item + 23) | 0x0C;
  if (style == 0) {
    guest::store_u8(base, item + 22, kind | 0x20);
    guest::store_u8(base, item + 23, flags | 0x03);
  } else {
    guest::store_u8(base, item + 22, kind);
    guest::store_u8(base, item + 23, flags & ~0x03);
  }
  guest::store_f32(base, item + 24, sx);
  guest::store_f32(base, item + 28, sy);
  guest::store_u32(base, item + 32, 0xFFFFFFFF);
  const uint32_t b = factor_byte(base, t.brightness);
  guest::store_u32(base, item + 36, factor_byte(base, t.opacity) << 24 | b << 16 | b << 8 | b);
  return true;
}

}  // namespace

// ---- Item fill: r3 = block, r4 = letter index. In draw style 3 fills the font
// text item with the whole line (the index is not used); in styles 0 to 2 the
// sprite item with letter r4 (sprite id + style; position (layout + offset) x
// scale + origin). Returns r3 = 1 when an item was filled, 0 for a blank.
PPC_FUNC_IMPL(__imp__sub_824F2F48) {
  const uint32_t block = guest::r32(ctx.r3);
  if (block_at(base, block).style == kBannerStyleFont) {
    fill_font_item(base, block);
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = fill_sprite_item(base, block, guest::r32(ctx.r4)) ? 1 : 0;
}

// ---- Draws the block r3 in its draw style: the font text item once, or each
// letter's sprite item; an inactive block draws nothing (its sprite items are
// still refilled).
PPC_FUNC_IMPL(__imp__sub_824F3548) {
  const uint32_t block = guest::r32(ctx.r3);
  if (block_at(base, block).style == kBannerStyleFont) {
    if (block_at(base, block).active == 0) return;
    set_virtual_screen(ctx, base, 1280, 720);
    ctx.r3 = block;
    ctx.r4 = 0;
    sub_824F2F48(ctx, base);
    ctx.r3 = block + kFontItem;
    ctx.r4 = 0;
    sub_824DF368(ctx, base);
    set_display_screen(ctx, base);
    return;
  }
  for (int32_t i = 0; i < block_at(base, block).count; ++i) {
    ctx.r3 = block;
    ctx.r4 = static_cast<uint32_t>(i);
    sub_824F2F48(ctx, base);
    if (guest::r32(ctx.r3) == 0 || block_at(base, block).active == 0) continue;
    set_virtual_screen(ctx, base, 1280, 720);
    ctx.r3 = block + kSpriteItem;
    sub_824DF1C8(ctx, base);
    set_display_screen(ctx, base);
  }
}
