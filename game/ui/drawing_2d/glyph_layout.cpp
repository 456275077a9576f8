// Pen-based text layout with a drop shadow: each character's glyph is
// submitted twice as a kind-0x101 glyph item, first dark and offset as its
// shadow (keeping the glyph's alpha, so a fading text fades its shadow with
// it), then in its own colour. No control sequences are read; accented
// capitals are lowered by a per-font offset while they are drawn. A full list
// drops glyphs but the pen still advances, as it does for hidden items.
#include "ui/drawing_2d/text_layout.h"
#include "velra_pch.h"

using guest::r32;
namespace d2 = velra::game::drawing_2d;

namespace {

constexpr uint32_t kAccentOffsets = 0x8220081C;     // one float per font
constexpr uint32_t kRaisedCharacters = 0x82BFC7E0;  // one byte per code 0xA0..0xBF
constexpr uint32_t kShadowOffset = 0x821CB16C;
constexpr uint32_t kShadowColour = 0x00303030;
constexpr uint8_t kHiddenItem = 0x10;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// Characters drawn lowered by the accent offset.
bool raised(const uint8_t* base, uint32_t c) {
  if (c == 0x201E) return true;
  if (c >= 0xC0) return c != 0xE049;
  return c >= 0xA0 && guest::load_u8(base, kRaisedCharacters + (c - 0xA0)) != 0;
}

void submit(PPCContext& ctx, uint8_t* base, uint32_t item) {
  if ((guest::load_u8(base, item + 23) & kHiddenItem) != 0) return;
  ctx.r3 = item;
  ctx.r4 = 0;
  ctx.r5 = 16;
  ctx.r6 = 0;
  sub_824DF090(ctx, base);
}

}  // namespace

// One character: r3 = address of the character, r4 = TextRunDesc (+0 font,
// +10 kerning flag), r5 = glyph item (+12 pen x, +16 y, +24 / +28 scales).
// A space only moves the pen; any other character is drawn with its shadow
// and the pen moves by its width, the letter spacing and the kerning.
PPC_FUNC_IMPL(__imp__sub_824DF9D0) {
  const uint32_t at = r32(ctx.r3), run = r32(ctx.r4), item = r32(ctx.r5);
  const uint32_t c = guest::load_u16(base, at);
  const auto& desc = guest::at<d2::TextRunDesc>(base, run);
  const uint32_t font = desc.font;
  const uint32_t pen = item + 12, y = item + 16;
  const float scale_x = f32(base, item + 24);
  if (c == 0x20) {
    const auto space = static_cast<float>(
        guest::at<d2::FontMetrics>(base, d2::kFontMetricsTable + 12 * font).space_width);
    const float step = guest::fma(space, scale_x, f32(base, d2::kLetterSpacing));
    guest::store_f32(base, pen, f32(base, pen) + step);
    return;
  }
  const bool lowered = raised(base, c);
  const float accent = f32(base, kAccentOffsets + 4 * font);
  if (lowered) guest::store_f32(base, y, guest::fma(f32(base, item + 28), accent, f32(base, y)));
  ctx.r3 = c;
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, guest::load_u32(base, d2::kGlyphMapPrimary + 4 * font));
  guest::store_u32(base, item + 4, r32(ctx.r3));
  ctx.r3 = item;
  sub_824DF890(ctx, base);
  if (lowered) guest::store_f32(base, y, guest::fma(-f32(base, item + 28), accent, f32(base, y)));
  if (desc.kerning != 0) {
    float k;
    if (font == 0) {
      ctx.r3 = at;
      sub_824DFFC8(ctx, base);
      k = static_cast<float>(ctx.f1);
    } else {
      k = f32(base, d2::kTrackingDefault);
    }
    guest::store_f32(base, pen, guest::fma(f32(base, item + 24), k, f32(base, pen)));
  }
}

// Shadow and glyph: r3 = glyph item with the GlyphHandle at +4. Submits the
// shadow (dark grey with the glyph's alpha, offset down-right) and the glyph
// unless the item is hidden, then advances the pen (+12) by the glyph's width
// times the horizontal scale plus the letter spacing.
PPC_FUNC_IMPL(__imp__sub_824DF890) {
  const uint32_t item = r32(ctx.r3);
  const uint32_t x = item + 12, y = item + 16, colour_at = item + 36;
  const float offset = f32(base, kShadowOffset);
  const uint32_t colour = guest::load_u32(base, colour_at);
  guest::store_u32(base, colour_at, (colour & 0xFF000000u) | kShadowColour);
  guest::store_f32(base, x, f32(base, x) + offset);
  guest::store_f32(base, y, f32(base, y) + offset);
  submit(ctx, base, item);
  guest::store_f32(base, x, f32(base, x) - offset);
  guest::store_f32(base, y, f32(base, y) - offset);
  guest::store_u32(base, colour_at, colour);
  submit(ctx, base, item);
  const auto& glyph = d2::glyph_record(base, guest::load_u32(base, item + 4));
  const float step = guest::fma(static_cast<float>(glyph.right - glyph.left), f32(base, item + 24),
                                f32(base, d2::kLetterSpacing));
  guest::store_f32(base, x, step + f32(base, x));
}
