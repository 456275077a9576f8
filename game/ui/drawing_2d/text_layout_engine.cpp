// The text layout engine: walks a text character by character from the
// layout state's line start, aligns every line on its own width, reads the
// inline markup and hands each character to the sprite-font or the page-font
// glyph emitter; and the fit counter of the first line.
#include "ui/drawing_2d/text_layout.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;

// TextLayoutState fields.
constexpr uint32_t kPenX = 0, kPenY = 4, kLineWidth = 8, kLineHeight = 12, kAdvance = 16;
constexpr uint32_t kStartX = 20, kScaleX = 36, kGlyph = 44, kFont = 88, kCurrent = 92;
constexpr uint32_t kSecondWidths = 97, kPairSpacing = 98, kMarkup = 99, kSpaceUnit = 100;
constexpr uint32_t kLimit = 104, kLineCount = 108, kAlignment = 112;
// Glyph item fields, from the state.
constexpr uint32_t kGlyphFrame = kGlyph + 4, kGlyphX = kGlyph + 12, kGlyphY = kGlyph + 16;
constexpr uint32_t kGlyphScaleX = kGlyph + 24, kGlyphScaleY = kGlyph + 28;
constexpr uint32_t kGlyphColour = kGlyph + 36;

constexpr uint32_t kPageInsetTop = 0x833BE30C, kPageInsetBottom = 0x833EE6DC;
constexpr uint32_t kOtherInsetTop = 0x8340F354, kOtherInsetBottom = 0x833EE6D8;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

bool sprite_font_character(uint16_t c) { return c < 383 || c == 0x201E || c == 0xE049; }

// The width of the line that starts at `text`, at the layout's x scale.
float line_width(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t text) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t run = frame.local(0x50);
  guest::store_u32(base, run, guest::load_u32(base, state + kFont));
  guest::store_u32(base, run + 4, text);
  guest::store_u8(base, run + 8, 0);
  guest::store_u8(base, run + 9, guest::load_u8(base, state + kSecondWidths));
  guest::store_u8(base, run + 10, guest::load_u8(base, state + kPairSpacing));
  guest::store_u8(base, run + 11, guest::load_u8(base, state + kMarkup) == 0 ? 1 : 0);
  ctx.r3 = run;
  ctx.f1 = f32(base, state + kScaleX);
  sub_824E2410(ctx, base);
  return static_cast<float>(ctx.f1);
}

void align(PPCContext& ctx, uint8_t* base, uint32_t x, uint32_t y, uint8_t mode, float width,
           float height) {
  ctx.r3 = x;
  ctx.r4 = y;
  ctx.r5 = mode;
  ctx.f1 = width;
  ctx.f2 = height;
  sub_824E2CB8(ctx, base);
}

}  // namespace

// Layout engine: r3 = TextLayoutState, r4 = text, r5 = TextItem2D, r6 / r7 =
// the pass arguments (shadow pass, texture offset of sprite glyphs). r3 = the
// last emitter result; 0 ends the text early.
PPC_FUNC_IMPL(__imp__sub_824DFB88) {
  const uint32_t state = r32(ctx.r3);
  uint32_t p = r32(ctx.r4);
  const uint32_t text_item = r32(ctx.r5);
  const uint32_t shadow_pass = r32(ctx.r6);
  const uint32_t texture_offset = r32(ctx.r7);
  const uint32_t font = guest::load_u32(base, state + kFont);
  const uint8_t alignment = guest::load_u8(base, state + kAlignment);
  const bool markup = guest::load_u8(base, state + kMarkup) != 0;
  const auto limit = static_cast<int32_t>(guest::load_u32(base, state + kLimit));
  const float zero = f32(base, kZeroValue);

  guest::Frame frame(ctx, base, 0x90);
  const uint32_t style_address = frame.local(0x50);
  const uint32_t index = frame.local(0x60);
  const uint32_t spare_y = frame.local(0x64);

  guest::store_u32(base, state + kPenX, guest::load_u32(base, state + kStartX));
  guest::store_u32(base, state + kPenY, guest::load_u32(base, state + kStartX + 4));
  const float line_height = f32(base, state + kLineHeight);
  align(ctx, base, state + kPenX, state + kPenY, alignment, f32(base, state + kLineWidth),
        static_cast<float>(guest::load_u32(base, state + kLineCount)) * line_height);
  guest::store_u32(base, state + kGlyphY, guest::load_u32(base, state + kPenY));

  auto& style = guest::at<TextStyleState>(base, style_address);
  style.spacing = 0;
  style.variant = 0;
  style.bracket = 0;
  style.wait = 0;
  style.saved_colour = guest::load_u32(base, state + kGlyphColour);
  style.colour = guest::load_u32(base, state + kGlyphColour);
  style.scale = f32(base, kUnitValue);

  uint32_t result = 1;
  int32_t count = 0;
  for (;;) {
    if (markup) {
      style.spacing = 0;
      guest::store_u32(base, index, 0);
      ctx.r3 = p;
      ctx.r4 = index;
      ctx.r5 = style_address;
      sub_824E28B8(ctx, base);
      p = r32(ctx.r3);
      guest::store_f32(base, state + kPenX,
                       guest::fma(static_cast<float>(style.spacing), style.scale.get(),
                                  f32(base, state + kPenX)));
      if (shadow_pass == 0) guest::store_u32(base, state + kGlyphColour, style.colour.get());
    }
    const uint16_t c = guest::load_u16(base, p);
    if (c == 0) break;
    if (limit > 0 && count >= limit) break;
    guest::store_u32(base, state + kCurrent, p);

    if (c == 10) {
      guest::store_u32(base, state + kPenX, guest::load_u32(base, state + kStartX));
      const float width = line_width(ctx, base, state, p + 2);
      align(ctx, base, state + kPenX, spare_y, alignment & 0xC0, width, zero);
      guest::store_f32(base, state + kGlyphY,
                       f32(base, state + kGlyphY) + static_cast<float>(guest::to_s32(line_height)));
      p += 2;
      continue;
    }
    if (c == ' ' && font != 1) {
      guest::store_f32(
          base, state + kPenX,
          guest::fma(f32(base, state + kSpaceUnit), style.scale.get(), f32(base, state + kPenX)));
    } else if (font != 1 && sprite_font_character(c)) {
      const uint32_t digits = guest::load_u32(base, kGlyphMapDigits + 4 * font);
      const bool digit_like = (c >= '0' && c <= '9') || (font == 0 && (c == 0xE049 || c == ' '));
      const uint32_t mapper =
          guest::load_u8(base, state + kSecondWidths) != 0 && digits != 0 && digit_like
              ? digits
              : guest::load_u32(base, kGlyphMapPrimary + 4 * font);
      ctx.r3 = c;
      ctx.r4 = style.variant;
      guest::call_indirect(ctx, base, mapper);
      guest::store_u32(base, state + kGlyphFrame, r32(ctx.r3));
      guest::store_u32(base, state + kGlyphX, guest::load_u32(base, state + kPenX));
      ctx.r3 = p;
      ctx.r4 = text_item;
      ctx.r5 = state + kGlyph;
      ctx.r6 = 0;
      ctx.r7 = state + kAdvance;
      ctx.r8 = shadow_pass;
      ctx.r9 = texture_offset;
      sub_824E0110(ctx, base);
      result = r32(ctx.r3);
      if (result == 0) break;
      guest::store_f32(base, state + kPenX, f32(base, state + kPenX) + f32(base, state + kAdvance));
      if (guest::load_u8(base, state + kPairSpacing) != 0) {
        float spacing = f32(base, kTrackingDefault);
        if (font == 0) {
          ctx.r3 = p;
          sub_824DFFC8(ctx, base);
          spacing = static_cast<float>(ctx.f1);
        }
        guest::store_f32(base, state + kPenX,
                         guest::fma(spacing * f32(base, state + kGlyphScaleX), style.scale.get(),
                                    f32(base, state + kPenX)));
      }
    } else {
      guest::store_u32(base, kInsetTopOffset,
                       guest::load_u32(base, font == 0 ? kPageInsetTop : kOtherInsetTop));
      guest::store_u32(base, kInsetBottomOffset,
                       guest::load_u32(base, font == 0 ? kPageInsetBottom : kOtherInsetBottom));
      const float lift = f32(base, state + kGlyphScaleY) * zero;
      if (font == 0) guest::store_f32(base, state + kGlyphY, f32(base, state + kGlyphY) + lift);
      ctx.r3 = state + kGlyph;
      ctx.r4 = p;
      ctx.r5 = text_item;
      ctx.r7 = state + kAdvance;
      ctx.f1 = f32(base, state + kPenX);
      sub_824E0630(ctx, base);
      result = r32(ctx.r3);
      if (result == 0) break;
      guest::store_f32(base, state + kPenX, f32(base, state + kPenX) + f32(base, state + kAdvance));
      if (font != 0) guest::store_f32(base, state + kGlyphY, f32(base, state + kGlyphY) - lift);
    }
    ++count;
    p += 2;
  }
  ctx.r3 = result;
}

// Fit counter: r3 = text, f1 = width limit, f2 = scale. The number of
// characters of the first line that fit within the limit at font 0's widths.
PPC_FUNC_IMPL(__imp__sub_824E2580) {
  const uint32_t text = r32(ctx.r3);
  const auto limit = static_cast<float>(ctx.f1);
  const auto scale = static_cast<float>(ctx.f2);
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t run = frame.local(0x50), style = frame.local(0x60), cursor = frame.local(0x70);
  guest::fill_guest(base, run, 0, 12);
  guest::store_u32(base, run + 4, text);
  guest::store_u8(base, run + 11, 1);
  auto& st = guest::at<TextStyleState>(base, style);
  st.spacing = 0;
  st.variant = 0;
  st.bracket = 0;
  st.wait = 0;
  st.saved_colour = 0xFFFFFFFFu;
  st.colour = 0xFFFFFFFFu;
  st.scale = f32(base, kUnitValue);
  const float space =
      static_cast<float>(guest::at<FontMetrics>(base, kFontMetricsTable).space_width.get());
  float width = f32(base, kZeroValue);
  uint32_t count = 0;
  for (uint32_t p = text;;) {
    const uint16_t c = guest::load_u16(base, p);
    if (c == 0 || c == 10) break;
    guest::store_u32(base, cursor, p);
    ctx.r3 = run;
    ctx.r4 = cursor;
    ctx.r5 = style;
    ctx.f1 = space;
    sub_824E2698(ctx, base);
    width = guest::fma(static_cast<float>(ctx.f1), scale, width) + f32(base, kLetterSpacing);
    if (width > limit) break;
    ++count;
    p = guest::load_u32(base, cursor);
  }
  ctx.r3 = count;
}
