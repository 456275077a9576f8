// Text measuring of the 2D layer: the advance of one character (glyph width,
// space width, the fixed advance of characters without a glyph, kerning and
// the spacing that control sequences after a character add), the width of
// the first line of a run, the fit scale that shrinks a run into a width, the
// alignment of a box against its anchor, and two character-to-glyph functions
// of the font tables. Nothing here keeps state: the style state lives on the
// caller's stack for one measurement.
#include "ui/drawing_2d/text_layout.h"
#include "velra_pch.h"

using guest::r32;
namespace d2 = velra::game::drawing_2d;

namespace {

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The control-sequence parser on the text at `text` with the index word at
// `index` and the style `style`: the address of the next visible character.
uint32_t parse_controls(PPCContext& ctx, uint8_t* base, uint32_t text, uint32_t index,
                        uint32_t style) {
  ctx.r3 = text;
  ctx.r4 = index;
  ctx.r5 = style;
  sub_824E28B8(ctx, base);
  return r32(ctx.r3);
}

// Characters that have a glyph in the font tables: below 0x017F and two
// special codes; every other character is measured with the fixed advance.
bool has_glyph(uint32_t c) { return c < 0x017F || c == 0x201E || c == 0xE049; }

}  // namespace

// Line width: r3 = TextRunDesc, f1 = scale. Measures up to the first code 10
// or the end: f1 = count x letter spacing + (leading spacing + advances) x
// scale, the spacing added once per character and not scaled.
PPC_FUNC_IMPL(__imp__sub_824E2410) {
  const uint32_t run = r32(ctx.r3);
  const auto scale = static_cast<float>(ctx.f1);
  const auto& desc = guest::at<d2::TextRunDesc>(base, run);
  const auto& metrics = guest::at<d2::FontMetrics>(base, d2::kFontMetricsTable + 12 * desc.font);
  const auto space =
      static_cast<float>(desc.digit_set != 0 ? metrics.digit_space_width : metrics.space_width);

  guest::Frame frame(ctx, base, 0x90);
  const uint32_t style = frame.local(0x50), index = frame.local(0x60), cursor = frame.local(0x64);
  auto& state = guest::at<d2::TextStyleState>(base, style);
  state.spacing = 0;
  state.variant = 0;
  state.bracket = 0;
  state.wait = 0;
  state.saved_colour = 0xFFFFFFFFu;
  state.colour = 0xFFFFFFFFu;
  state.scale = f32(base, d2::kUnitValue);
  guest::store_u32(base, index, 0);

  uint32_t p = desc.text;
  if (desc.raw_text == 0) p = parse_controls(ctx, base, p, index, style);
  float total = static_cast<float>(state.spacing) * state.scale;
  int16_t count = 0;
  for (;;) {
    const uint16_t c = guest::load_u16(base, p);
    if (c == 0 || c == 10) break;
    guest::store_u32(base, cursor, p);
    ctx.r3 = run;
    ctx.r4 = cursor;
    ctx.r5 = style;
    ctx.f1 = space;
    sub_824E2698(ctx, base);
    total = static_cast<float>(total + static_cast<float>(ctx.f1));
    ++count;
    p = guest::load_u32(base, cursor);
  }
  ctx.f1 = guest::fma(static_cast<float>(count), f32(base, d2::kLetterSpacing), total * scale);
}

// Character advance: r3 = TextRunDesc, r4 = address of the word holding the
// character's address, r5 = TextStyleState, f1 = the font's space width. f1 =
// the advance (times the advance factor); the word at r4 receives the address
// of the next character, past the control sequences that follow this one.
PPC_FUNC_IMPL(__imp__sub_824E2698) {
  const uint32_t run = r32(ctx.r3), cursor = r32(ctx.r4), style = r32(ctx.r5);
  const auto space = static_cast<float>(ctx.f1);
  const auto& desc = guest::at<d2::TextRunDesc>(base, run);
  auto& state = guest::at<d2::TextStyleState>(base, style);
  const uint32_t p = guest::load_u32(base, cursor);
  const uint32_t c = guest::load_u16(base, p);
  const uint32_t font = desc.font;

  float advance;
  if (c == 0x20 && font != 1) {
    advance = state.scale * space;
  } else if (font == 1 || !has_glyph(c)) {
    const float factor =
        (c >= 0xFF61 && c <= 0xFF9F) ? f32(base, d2::kCentringFactor) : f32(base, d2::kUnitValue);
    advance = f32(base, d2::kFixedAdvance) * (state.scale * factor);
  } else {
    const uint32_t digits = guest::load_u32(base, d2::kGlyphMapDigits + 4 * font);
    const bool digit = (c >= '0' && c <= '9') || (font == 0 && c == 0xE049);
    const uint32_t map = desc.digit_set != 0 && digits != 0 && digit
                             ? digits
                             : guest::load_u32(base, d2::kGlyphMapPrimary + 4 * font);
    ctx.r3 = c;
    ctx.r4 = state.variant;
    guest::call_indirect(ctx, base, map);
    const auto& glyph = d2::glyph_record(base, r32(ctx.r3));
    advance = static_cast<float>(glyph.right - glyph.left) * state.scale;
    if (desc.kerning != 0) {
      float k;
      if (font == 0) {
        ctx.r3 = p;
        sub_824DFFC8(ctx, base);
        k = static_cast<float>(ctx.f1);
      } else {
        k = f32(base, d2::kTrackingDefault);
      }
      advance = guest::fma(state.scale, k, advance);
    }
  }

  state.spacing = 0;
  uint32_t next = p + 2;
  if (desc.raw_text == 0) {
    guest::Frame frame(ctx, base, 0x60);
    const uint32_t index = frame.local(0x50);
    guest::store_u32(base, index, 0);
    next = parse_controls(ctx, base, p + 2, index, style);
  }
  guest::store_u32(base, cursor, next);
  const float trailing = guest::fma(static_cast<float>(state.spacing), state.scale, advance);
  ctx.f1 = d2::virtual_screen(base).factor_x.get() * trailing;
}

// Fit scale: r3 = TextRunDesc, f1 = wanted scale, f2 = available width. f1 =
// the wanted scale when the run fits (or its unit width is too small to
// measure), else width / unit width: a run is shrunk, never enlarged.
PPC_FUNC_IMPL(__imp__sub_824E00A8) {
  const uint32_t run = r32(ctx.r3);
  const auto wanted = static_cast<float>(ctx.f1), width = static_cast<float>(ctx.f2);
  ctx.r3 = run;
  ctx.f1 = f32(base, d2::kUnitValue);
  sub_824E2410(ctx, base);
  const auto unit = static_cast<float>(ctx.f1);
  const float needed = unit * wanted;
  if (!(needed > width) || unit <= f32(base, d2::kZeroValue)) {
    ctx.f1 = wanted;
    return;
  }
  ctx.f1 = width / unit;
}

// Alignment: r3 / r4 = addresses of float x and y, r5 = alignment byte, f1 /
// f2 = box width and height. Bits 6-7 (x) and 4-5 (y): 1 centres, 2 aligns
// the far edge, 0 and 3 leave the coordinate (which is then not written).
PPC_FUNC_IMPL(__imp__sub_824E2CB8) {
  const uint32_t px = r32(ctx.r3), py = r32(ctx.r4), align = ctx.r5 & 0xFF;
  const auto width = static_cast<float>(ctx.f1), height = static_cast<float>(ctx.f2);
  const float half = f32(base, d2::kCentringFactor);
  const auto place = [&](uint32_t at, uint32_t mode, float size) {
    if (mode == 1) guest::store_f32(base, at, guest::fma(-size, half, f32(base, at)));
    if (mode == 2) guest::store_f32(base, at, f32(base, at) - size);
  };
  place(px, (align >> 6) & 3, width);
  place(py, (align >> 4) & 3, height);
}

// Glyph of the digit font: r3 = character. Digits through the image's table
// of ten handles, a few number signs on sheet 11, anything else 0x30.
PPC_FUNC_IMPL(__imp__sub_824E3050) {
  const uint32_t c = ctx.r3 & 0xFFFF;
  uint32_t handle = 0x30;
  if (c >= 0x30 && c <= 0x39) {
    handle = guest::load_u32(base, d2::kDigitGlyphTable + 4 * (c - 0x30));
  } else {
    switch (c) {
      case 0x27: handle = 0x000B000A; break;
      case 0x22: handle = 0x000B000B; break;
      case 0x25: handle = 0x000B000C; break;
      case 0x2E: handle = 0x000B000D; break;
      case 0x2D: handle = 0x000B000E; break;
      case 0x2B: handle = 0x000B000F; break;
      case 0x2F: handle = 0x000B0010; break;
      default: break;
    }
  }
  ctx.r3 = handle;
}

// Glyph of the table-mapped font: r3 = character; codes up to 0x17F through
// the image's 384-entry table, higher codes take its entry 0.
PPC_FUNC_IMPL(__imp__sub_824E3110) {
  const uint32_t c = ctx.r3 & 0xFFFF;
  ctx.r3 = guest::load_u32(base, d2::kLatinGlyphTable + 4 * (c <= 0x17F ? c : 0));
}

// Comparison of two 16-bit values: r3 = *r3 - *r4 (unsigned operands).
PPC_FUNC_IMPL(__imp__sub_824E31A8) {
  const int32_t a = guest::load_u16(base, r32(ctx.r3)), b = guest::load_u16(base, r32(ctx.r4));
  ctx.r3 = guest::sign_extend(a - b);
}
