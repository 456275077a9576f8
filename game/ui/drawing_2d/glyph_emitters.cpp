// The two glyph emitters of the text layout: sprite-font glyphs (frames of a
// sprite bank, queued as item quads or kind-9 glyph commands, or drawn at
// once) and page-font glyphs (32 x 32 cells of the font page textures, queued
// as deferred kind-18 commands drawn after their layer). Both write the pen
// advance of the glyph.
#include "ui/drawing_2d/text_layout.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;

constexpr uint32_t kGlyphCells = 0x833EF048;      // u16 per code unit
constexpr uint32_t kFullWidthRemap = 0x82BF6E98;  // u16 per character below 128
constexpr uint32_t kHalfWidthFactor = 0x820BD90C;
constexpr uint32_t kPageGlyphWidth = 0x823BD028;
constexpr uint32_t kScratchPageGlyph = 0x83DCA1F0;
constexpr uint32_t kFontTextureBases = 0x82BF6DC4;
constexpr uint32_t kFontBaselines = 0x8220081C;
constexpr uint32_t kAccentTable = 0x82BFC7E0;  // characters 160 to 191
constexpr uint32_t kIconsHidden = 0x833BB62E;
constexpr uint32_t kIconEntryIndexes = 0x82BF6E30;
constexpr uint32_t kIconEntries = 0x82BF6DF0;
constexpr uint32_t kAccentTopSource = 0x833DE528;
constexpr uint32_t kAccentBottomSource = 0x8340F240;
constexpr uint32_t kGlyphCommandLength = 56;

// Glyph item (DisplayItem2D) fields.
constexpr uint32_t kFrame = 4, kX = 12, kY = 16, kLayer = 20, kFlags = 23;
constexpr uint32_t kScaleX = 24, kScaleY = 28, kColour = 36;
// Text item fields.
constexpr uint32_t kTextFont = 22, kTextFlags = 23;
constexpr uint8_t kTextIconsSubmitted = 0x02, kTextAtOnce = 0x04;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

bool is_icon(uint32_t frame) { return frame >= 231 && frame <= 253; }

void append(PPCContext& ctx, uint8_t* base, uint32_t command, uint8_t layer, uint32_t size) {
  ctx.r3 = kUiDrawList;
  ctx.r4 = command;
  ctx.r5 = layer;
  ctx.r6 = size;
  sub_824DD900(ctx, base);
}

}  // namespace

// Sprite-font glyph: r3 = address of the character, r4 = TextItem2D, r5 =
// glyph item, r7 = address of the advance float, r8 = 1 in the shadow pass,
// r9 = texture offset of item-quad glyphs. Icons (frames 231 to 253) are
// white with the glyph's alpha, lowered by their baseline and skipped in the
// shadow pass; accented characters are lowered by the font's baseline. r3 =
// 1, or the result of a queued icon submit.
PPC_FUNC_IMPL(__imp__sub_824E0110) {
  const uint32_t character = r32(ctx.r3);
  const uint32_t text_item = r32(ctx.r4);
  const uint32_t glyph = r32(ctx.r5);
  const uint32_t advance_out = r32(ctx.r7);
  const uint32_t shadow_pass = r32(ctx.r8);
  const uint32_t texture_offset = r32(ctx.r9);
  const uint16_t c = guest::load_u16(base, character);
  const uint8_t text_flags = guest::load_u8(base, text_item + kTextFlags);
  const uint8_t font_byte = guest::load_u8(base, text_item + kTextFont);
  const uint32_t font = font_byte >> 4;

  const uint32_t frame_ref = guest::load_u32(base, glyph + kFrame);
  const uint32_t frame =
      guest::load_u32(base, kGlyphSheetTable + 4 * (frame_ref >> 16)) + 12 * (frame_ref & 0xFFFF);
  const auto frame_width =
      static_cast<float>(static_cast<int16_t>(guest::load_u16(base, frame + 4)) -
                         static_cast<int16_t>(guest::load_u16(base, frame)));
  guest::store_f32(base, advance_out,
                   guest::fma(frame_width, f32(base, glyph + kScaleX), f32(base, kLetterSpacing)));

  const bool icon = is_icon(frame_ref);
  if (icon && (shadow_pass != 0 || guest::load_u8(base, kIconsHidden) != 0)) {
    ctx.r3 = 1;
    return;
  }
  const uint32_t y = guest::load_u32(base, glyph + kY);
  const uint32_t colour = guest::load_u32(base, glyph + kColour);
  uint32_t result = 1;
  if (icon) {
    const uint32_t entry =
        kIconEntries + 16 * guest::load_u32(base, kIconEntryIndexes + 4 * (frame_ref - 231));
    guest::store_u32(base, glyph + kColour, (colour & 0xFF000000u) | 0xFFFFFF);
    guest::store_f32(
        base, glyph + kY,
        guest::fma(f32(base, entry + 12), f32(base, glyph + kScaleY), f32(base, glyph + kY)));
    if ((text_flags & kTextIconsSubmitted) != 0) {
      ctx.r3 = glyph;
      ctx.r4 = (text_flags & kTextAtOnce) != 0 ? 1 : 0;
      sub_824E0810(ctx, base);
      if ((text_flags & kTextAtOnce) == 0) result = r32(ctx.r3);
    }
  }
  const bool accented =
      (c >= 192 && c != 0x201E && c != 0xE049) ||
      (c >= 160 && c < 192 && guest::load_u8(base, kAccentTable + (c - 160)) != 0);
  if (accented) {
    guest::store_f32(base, glyph + kY,
                     guest::fma(f32(base, kFontBaselines + 4 * font), f32(base, glyph + kScaleY),
                                f32(base, glyph + kY)));
    guest::store_u32(base, kInsetTopOffset, guest::load_u32(base, kAccentTopSource));
    guest::store_u32(base, kInsetBottomOffset, guest::load_u32(base, kAccentBottomSource));
  }

  if ((text_flags & kTextAtOnce) != 0) {
    ctx.r3 = glyph;
    ctx.r5 = 0;
    ctx.r6 = 1;
    ctx.f1 = f32(base, kZeroValue);
    sub_824E1380(ctx, base);
  } else if ((guest::load_u8(base, glyph + kFlags) & 0x10) == 0) {
    // The results of the glyph's own submits are not reported: a full list
    // only loses the glyph.
    ctx.r3 = glyph;
    ctx.r4 = 0;
    ctx.r5 = font_byte < 16 ? 17 : 16;
    ctx.r6 = texture_offset;
    sub_824DF090(ctx, base);
  } else {
    ctx.r3 = c;
    ctx.r4 = 0;
    guest::call_indirect(ctx, base, guest::load_u32(base, kGlyphMapPrimary + 4 * font));
    guest::store_u32(base, glyph + kFrame, r32(ctx.r3));
    const uint32_t command = command_room(draw_list(base, kUiDrawList), kGlyphCommandLength);
    if (command != 0) {
      ctx.r3 = command;
      ctx.r4 = glyph;
      ctx.r6 = guest::load_u32(base, kFontTextureBases + 4 * font);
      sub_824E38F8(ctx, base);
      if (r32(ctx.r3) != 0)
        append(ctx, base, command, guest::load_u8(base, glyph + kLayer),
               guest::load_u16(base, command + 2));
    }
    guest::store_u32(base, glyph + kFrame, frame_ref);
  }
  guest::store_u32(base, glyph + kY, y);
  guest::store_u32(base, glyph + kColour, colour);
  ctx.r3 = result;
}

// Page-font glyph: r3 = glyph item, r4 = address of the character, r5 =
// TextItem2D, r7 = address of the advance float, f1 = pen x. The character's
// cell of the glyph-cell table becomes a deferred kind-18 command in the glyph
// item's layer (or is drawn at once). Half-width forms advance by half. r3 =
// 0 when the UI list is full or not set up (the text ends there), else 1.
PPC_FUNC_IMPL(__imp__sub_824E0630) {
  const uint32_t glyph = r32(ctx.r3);
  const uint32_t character = r32(ctx.r4);
  const uint32_t text_item = r32(ctx.r5);
  const uint32_t advance_out = r32(ctx.r7);
  const auto pen_x = static_cast<float>(ctx.f1);
  guest::store_u32(base, advance_out, guest::load_u32(base, kZeroValue));

  uint16_t c = guest::load_u16(base, character);
  const float factor =
      c >= 0xFF61 && c <= 0xFF9F ? f32(base, kHalfWidthFactor) : f32(base, kUnitValue);
  if ((guest::load_u8(base, text_item + kTextFont) >> 4) == 1 && c < 128)
    c = guest::load_u16(base, kFullWidthRemap + 2 * c);
  const uint16_t cell = guest::load_u16(base, kGlyphCells + 2 * c);
  guest::store_u32(base, glyph + kFrame, cell & 63);
  guest::store_u16(base, glyph + 8, static_cast<uint16_t>((cell >> 11) * 32));
  guest::store_u16(base, glyph + 10, static_cast<uint16_t>(((cell >> 6) & 31) * 32));
  guest::store_f32(base, glyph + kX, pen_x);

  uint32_t result = 1;
  if ((guest::load_u8(base, text_item + kTextFlags) & kTextAtOnce) != 0) {
    guest::Frame frame(ctx, base, 0xC0);
    const uint32_t vertices = frame.local(0x50);
    for (uint32_t v = 0; v < 4; ++v)
      guest::store_u32(base, vertices + 24 * v + 8, guest::load_u32(base, kZeroValue));
    ctx.r3 = kScratchPageGlyph;
    ctx.r4 = glyph;
    ctx.f1 = factor;
    sub_824E3BD8(ctx, base);
    if (r32(ctx.r3) != 0) {
      ctx.r3 = kRender2DState;
      ctx.r4 = guest::load_u32(base, kScratchPageGlyph + 20);
      ctx.r5 = guest::load_u32(base, kScratchPageGlyph + 32);
      sub_82746B28(ctx, base);
      ctx.r3 = kRenderContext;
      ctx.r4 = vertices;
      ctx.r5 = kScratchPageGlyph;
      sub_824E2250(ctx, base);
    }
  } else {
    uint32_t length = 36 + 16 * guest::load_u8(base, kClipCount);
    if ((guest::load_u8(base, glyph + kFlags) & 0x20) != 0) length += 12;
    const uint32_t command = command_room(draw_list(base, kUiDrawList), length);
    if (command == 0) {
      result = 0;
    } else {
      ctx.r3 = command;
      ctx.r4 = glyph;
      ctx.f1 = factor;
      sub_824E3BD8(ctx, base);
      if (r32(ctx.r3) != 0) {
        append(ctx, base, command, guest::load_u8(base, glyph + kLayer),
               guest::load_u16(base, command + 2));
        result = r32(ctx.r3);
      }
    }
  }
  const float advance = f32(base, glyph + kScaleX) * factor;
  guest::store_f32(base, advance_out,
                   guest::fma(advance, f32(base, kPageGlyphWidth), f32(base, kLetterSpacing)));
  ctx.r3 = result;
}
