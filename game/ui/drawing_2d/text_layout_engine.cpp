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

namespace {

// Text item fields.
constexpr uint32_t kItemText = 4, kItemX = 8, kItemY = 12, kItemColour = 16, kItemAlign = 20;
constexpr uint32_t kItemLayer = 21, kItemFont = 22, kItemFlags = 23, kItemWidth = 24;
constexpr uint32_t kItemScaleX = 28, kItemScaleY = 32;
constexpr uint8_t kFontPairSpacing = 0x01, kFontLimit = 0x02, kFontCorners = 0x04;
constexpr uint8_t kFontGlyphCommands = 0x08;
constexpr uint8_t kAtOnce = 0x04, kMarkupOn = 0x08, kDrawn = 0x10, kUniformFit = 0x20;
constexpr uint8_t kSecondWidth = 0x40, kDropShadow = 0x80;

// Layout state fields used only by the text draw.
constexpr uint32_t kStartY = 24, kAlphaFactor = 28, kColourFactor = 32, kScaleY = 40;
constexpr uint32_t kGlyphLayer = kGlyph + 20, kGlyphAnchor = kGlyph + 21;
constexpr uint32_t kGlyphKind = kGlyph + 22, kGlyphFlags = kGlyph + 23;
constexpr uint32_t kLayoutStateSize = 116;

constexpr uint32_t kSavedScreenWidth = 0x82BF6D78, kSavedScreenHeight = 0x82BF6D7C;
constexpr uint32_t kGlyphFactorX = 0x82BF6D90, kGlyphFactorY = 0x82BF6D94;
constexpr uint32_t kTextOffsetX = 0x839848B8, kTextOffsetY = 0x839848BC;
constexpr uint32_t kTextShadowOffset = 0x821CE5A0;
constexpr uint32_t kShadowGrey = 0x303030;
constexpr uint32_t kHelperBatchOpen = 348, kHelperBlockTexture = 356, kHelperDrawMode = 368;
constexpr uint32_t kHelperNoDrawMode = 7;

void reset_insets(uint8_t* base) {
  const uint32_t zero = guest::load_u32(base, kZeroValue);
  guest::store_u32(base, kInsetTopOffset, zero);
  guest::store_u32(base, kInsetBottomOffset, zero);
}

// The measuring run of the text at `text` under the text item's flags.
void fill_run(uint8_t* base, uint32_t run, uint32_t font, uint32_t text, uint8_t font_byte,
              uint8_t flags) {
  guest::store_u32(base, run, font);
  guest::store_u32(base, run + 4, text);
  guest::store_u8(base, run + 8, 0);
  guest::store_u8(base, run + 9, (flags & kSecondWidth) != 0 ? 1 : 0);
  guest::store_u8(base, run + 10, font_byte & kFontPairSpacing);
  guest::store_u8(base, run + 11, (flags & kMarkupOn) != 0 ? 0 : 1);
}

void lay_out(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t text, uint32_t item,
             uint32_t shadow_pass, uint32_t texture_offset) {
  ctx.r3 = state;
  ctx.r4 = text;
  ctx.r5 = item;
  ctx.r6 = shadow_pass;
  ctx.r7 = texture_offset;
  sub_824DFB88(ctx, base);
}

}  // namespace

// Text draw: r3 = TextItem2D, r4 = 0 to place the text by the item's own
// position, anchor and scales, non-zero to place it through the presentation
// block. Fits the first line into the item's maximum width (or takes a
// character limit), measures the first line and counts the lines for the
// alignment, draws the drop shadow pass and then the text. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_824DF368) {
  const uint32_t item = r32(ctx.r3);
  const bool presented = r32(ctx.r4) != 0;
  reset_insets(base);
  const uint32_t saved_width = guest::load_u32(base, kSavedScreenWidth);
  const uint32_t saved_height = guest::load_u32(base, kSavedScreenHeight);
  ctx.r3 = 0;

  const uint32_t text = guest::load_u32(base, item + kItemText);
  const uint8_t flags = guest::load_u8(base, item + kItemFlags);
  if (text == 0 || guest::load_u16(base, text) == 0 || (flags & kDrawn) == 0 ||
      guest::load_u32(base, item + kItemColour) == 0)
    return;

  guest::Frame frame(ctx, base, 0x150);
  const uint32_t placement = frame.local(0x50);
  const uint32_t state = frame.local(0x90);
  const uint32_t run = frame.local(0x110);
  const uint8_t alignment = guest::load_u8(base, item + kItemAlign);
  const uint8_t font_byte = guest::load_u8(base, item + kItemFont);
  const uint32_t font = font_byte >> 4;
  const float unit = f32(base, kUnitValue);

  // The placement item.
  guest::fill_guest(base, placement, 0, 52);
  auto& place = guest::at<DisplayItem2D>(base, placement);
  place.size = 52;
  place.header = 0x0103;
  place.frame = kNoFrame;
  place.scale_x = unit;
  place.scale_y = unit;
  place.flags = 0x04 | kItemFramed | kItemHidden;
  float scale_x, scale_y;
  if (presented) {
    ctx.r3 = placement;
    ctx.r4 = item;
    sub_824E3478(ctx, base);
    scale_x = place.scale_x;
    scale_y = place.scale_y;
  } else {
    guest::store_u32(base, placement + 12, guest::load_u32(base, item + kItemX));
    guest::store_u32(base, placement + 16, guest::load_u32(base, item + kItemY));
    place.layer = guest::load_u8(base, item + kItemLayer);
    place.colour[0] = guest::load_u32(base, item + kItemColour);
    ctx.r3 = placement + 12;
    ctx.r4 = placement + 16;
    ctx.r5 = alignment;
    sub_824DCED8(ctx, base);
    scale_x = f32(base, item + kItemScaleX);
    scale_y = f32(base, item + kItemScaleY);
  }

  // Line height in whole pixels of the virtual screen, then scaled.
  const auto& metrics = guest::at<FontMetrics>(base, kFontMetricsTable + 12 * font);
  const float pixels =
      static_cast<float>(static_cast<int32_t>(metrics.word8.get())) * f32(base, kGlyphFactorY);
  float line_height = static_cast<float>(static_cast<int16_t>(guest::to_s32(pixels))) * scale_y;

  guest::fill_guest(base, state, 0, kLayoutStateSize);
  fill_run(base, run, font, text, font_byte, flags);
  uint32_t limit = 0;
  if ((font_byte & kFontLimit) == 0) {
    const float width = f32(base, item + kItemWidth);
    if (width > f32(base, kZeroValue)) {
      ctx.r3 = run;
      ctx.f1 = scale_x;
      ctx.f2 = width;
      sub_824E00A8(ctx, base);
      const auto fitted = static_cast<float>(ctx.f1);
      if ((flags & kUniformFit) != 0 && fitted != scale_x) {
        const float factor = fitted / scale_x;
        scale_y *= factor;
        line_height *= factor;
      }
      scale_x = fitted;
    }
  } else {
    limit = guest::load_u32(base, item + kItemWidth);
  }

  if ((alignment & 0xC0) != 0) {
    ctx.r3 = run;
    ctx.f1 = scale_x;
    sub_824E2410(ctx, base);
    guest::store_f32(base, state + kLineWidth, static_cast<float>(ctx.f1));
  }
  uint32_t lines = 1;
  if ((alignment & 0x30) != 0)
    for (uint32_t p = text; guest::load_u16(base, p) != 0; p += 2)
      lines += guest::load_u16(base, p) == 10 ? 1 : 0;

  // The layout state and its glyph item.
  const float start_x = f32(base, placement + 12) + f32(base, kTextOffsetX);
  const float start_y = f32(base, placement + 16) + f32(base, kTextOffsetY);
  guest::store_f32(base, state + kPenX, start_x);
  guest::store_f32(base, state + kPenY, start_y);
  guest::store_f32(base, state + kLineHeight, line_height);
  guest::store_f32(base, state + kStartX, start_x);
  guest::store_f32(base, state + kStartY, start_y);
  guest::store_f32(base, state + kAlphaFactor, layout_frame(base).alpha_factor);
  guest::store_f32(base, state + kColourFactor, layout_frame(base).colour_factor);
  guest::store_f32(base, state + kScaleX, scale_x);
  guest::store_f32(base, state + kScaleY, scale_y);
  guest::copy_guest(base, state + kGlyph, placement, 40);
  const uint32_t kind_nibble = metrics.word0 & 0x0F;
  guest::store_u8(base, state + kGlyphAnchor, 0);
  guest::store_u8(base, state + kGlyphKind,
                  static_cast<uint8_t>(kind_nibble << 4 | (place.kind & 1)));
  uint8_t glyph_flags = place.flags & 0x0F;
  if ((font_byte & kFontCorners) != 0) glyph_flags |= kItemCornerColours;
  if ((font_byte & kFontGlyphCommands) != 0) glyph_flags |= kItemHidden;
  guest::store_u8(base, state + kGlyphFlags, glyph_flags);
  const float glyph_scale_x = scale_x * f32(base, kGlyphFactorX);
  const float glyph_scale_y = scale_y * f32(base, kGlyphFactorY);
  guest::store_f32(base, state + kGlyphScaleX, glyph_scale_x);
  guest::store_f32(base, state + kGlyphScaleY, glyph_scale_y);
  const uint32_t colour = place.colour[0];
  guest::store_u32(base, state + kGlyphColour, colour);
  guest::store_u32(base, state + kFont, font);
  guest::store_u8(base, state + kSecondWidths, (flags & kSecondWidth) != 0 ? 1 : 0);
  guest::store_u8(base, state + kPairSpacing, font_byte & kFontPairSpacing);
  guest::store_u8(base, state + kMarkup, (flags & kMarkupOn) != 0 ? 1 : 0);
  const float glyph_width = static_cast<float>(
      (flags & kSecondWidth) != 0 ? metrics.digit_space_width : metrics.space_width);
  guest::store_f32(base, state + kSpaceUnit, glyph_width * scale_x * f32(base, kGlyphFactorX));
  guest::store_u32(base, state + kLimit, limit);
  guest::store_u32(base, state + kLineCount, lines);
  guest::store_u8(base, state + kAlignment, alignment);

  if ((flags & kAtOnce) != 0) {
    ctx.r3 = kRender2DState;
    ctx.r4 = kind_nibble;
    ctx.r5 = 1;
    sub_824DE5C0(ctx, base);
  }

  if ((flags & kDropShadow) != 0 && (font_byte & kFontGlyphCommands) == 0) {
    const float k = f32(base, kTextShadowOffset);
    const uint32_t first_width = guest::load_u32(base, state + kLineWidth);
    guest::store_f32(base, state + kStartX, guest::fma(glyph_scale_x, k, start_x));
    guest::store_f32(base, state + kStartY, guest::fma(glyph_scale_y, k, start_y));
    guest::store_u32(base, state + kGlyphColour, (colour & 0xFF000000u) | kShadowGrey);
    lay_out(ctx, base, state, text, item, 1, font == 2 || font == 4 ? 1 : 0);
    guest::store_f32(base, state + kStartX, start_x);
    guest::store_f32(base, state + kStartY, start_y);
    guest::store_u32(base, state + kGlyphColour, colour);
    guest::store_u32(base, state + kLineWidth, first_width);
  }
  lay_out(ctx, base, state, text, item, 0, 0);

  if ((flags & kAtOnce) != 0) {
    const uint32_t helper = kRender2DState;
    if (guest::load_u32(base, helper + kHelperBatchOpen) != 0) {
      guest::store_u32(base, helper + kHelperBatchOpen, 0);
      if (guest::load_u32(base, helper + kHelperBlockTexture) != 0) {
        ctx.r3 = helper;
        ctx.r4 = kRenderContext;
        ctx.r5 = guest::load_u32(base, helper + 8);
        ctx.r6 = helper + 12;
        sub_82749778(ctx, base);
      }
    }
    guest::store_u32(base, helper + kHelperDrawMode, kHelperNoDrawMode);
  }

  reset_insets(base);
  ctx.r3 = saved_width;
  ctx.r4 = saved_height;
  sub_824E3F08(ctx, base);
  ctx.r3 = 0;
}
