// Records and globals of the 2D layer's text measuring, glyph look-up and the
// renderers of draw-list commands: text runs, the style state of in-text
// control sequences, font metrics, glyph handles and records, and the
// vertices of the command renderers. The draw list, its commands and the
// layout frame are the records of draw_list.h.
#pragma once

#include <cstdint>

#include "guest.h"
#include "ui/drawing_2d/draw_list.h"

PPC_EXTERN_FUNC(sub_824E2410);

namespace velra::game::drawing_2d {

using guest::be;

// ---- Text runs and styles ----

// A run of text to measure (built by the caller, usually on its stack).
struct TextRunDesc {
  be<uint32_t> font;  // index into the font tables; font 1 has a fixed advance
  be<uint32_t> text;  // UTF-16 big-endian, 0-terminated; 10 ends a line
  uint8_t unused;
  uint8_t digit_set;  // non-zero: digit glyphs and the second space width
  uint8_t kerning;    // non-zero: kerning / tracking after every glyph
  uint8_t raw_text;   // non-zero: the text holds no control sequences
};
static_assert(sizeof(TextRunDesc) == 12);

// Width of one line of `text` in `font` at `scale`, measured through a run
// built at `run` (unused byte 1, kerning on, control sequences read): the
// line-width routine's f1.
inline float measure_text_run(PPCContext& ctx, uint8_t* base, uint32_t run, uint32_t font,
                              uint32_t text, bool digit_set, float scale) {
  auto& desc = guest::at<TextRunDesc>(base, run);
  desc.font = font;
  desc.text = text;
  desc.unused = 1;
  desc.digit_set = digit_set ? 1 : 0;
  desc.kerning = 1;
  desc.raw_text = 0;
  ctx.r3 = run;
  ctx.f1 = scale;
  sub_824E2410(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The state in-text control sequences change (16 bytes).
struct TextStyleState {
  int8_t spacing;  // spacing adjustment in style-scale units
  uint8_t variant;
  uint8_t bracket;
  uint8_t wait;
  be<uint32_t> saved_colour;
  be<uint32_t> colour;
  be<float> scale;
};
static_assert(sizeof(TextStyleState) == 16);

// One font's metrics: the space widths at +4 (normal) and +6 (digit set).
struct FontMetrics {
  be<uint32_t> word0;
  be<int16_t> space_width;
  be<int16_t> digit_space_width;
  be<uint32_t> word8;
};
static_assert(sizeof(FontMetrics) == 12);
constexpr uint32_t kFontMetricsTable = 0x833BE2D0;

// Character-to-glyph functions per font: primary and digit set (0: none).
constexpr uint32_t kGlyphMapPrimary = 0x82BF6D9C;
constexpr uint32_t kGlyphMapDigits = 0x82BF6DB0;

// A glyph handle: sheet number in the high half, glyph index in the low.
// The sheets' record arrays are listed in the sheet table.
constexpr uint32_t kGlyphSheetTable = 0x82C04090;
struct GlyphRecord {
  be<int16_t> left;
  be<int16_t> top;
  be<int16_t> right;
  be<int16_t> bottom;
  be<uint32_t> texture;  // resource texture handle of the sheet's texture
};
static_assert(sizeof(GlyphRecord) == 12);

inline uint32_t glyph_record_address(const uint8_t* base, uint32_t handle) {
  return guest::load_u32(base, kGlyphSheetTable + 4 * (handle >> 16)) + 12 * (handle & 0xFFFF);
}
inline const GlyphRecord& glyph_record(uint8_t* base, uint32_t handle) {
  return guest::at<GlyphRecord>(base, glyph_record_address(base, handle));
}

// Tables of the two character-to-glyph functions of the image.
constexpr uint32_t kDigitGlyphTable = 0x82E71A4C;  // 10 handles, '0'..'9'
constexpr uint32_t kLatinGlyphTable = 0x82BF7998;  // 384 handles, codes 0..0x17F

// ---- Globals of the text layer ----

constexpr uint32_t kTrackingDefault = 0x82BF6E90;  // tracking without a pair entry
constexpr uint32_t kLetterSpacing = 0x833DE52C;    // added once per character

// Image constant: advance / cell size without a glyph.
constexpr uint32_t kFixedAdvance = 0x823BD028;

// The 2D screen offset added to every rectangle and sprite position.
constexpr uint32_t kScreenOffsetX = 0x839848B4;
constexpr uint32_t kScreenOffsetY = 0x83C0EED0;

// ---- Render blocks ----

constexpr uint32_t kRender2DState = 0x83DC7748;
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kEffectModeOffset = 368;  // Render2DState: effect mode of sheet sprites

// ---- Vertices ----

// Untextured vertex: x, y, z, colour.
struct Vertex2DColor {
  be<float> x;
  be<float> y;
  be<float> z;
  be<uint32_t> colour;
};
static_assert(sizeof(Vertex2DColor) == 16);

// Textured vertex: position, colour and two coordinate sets.
struct Vertex2DTex {
  be<float> x;
  be<float> y;
  be<float> z;
  be<uint32_t> colour;
  be<float> u0;
  be<float> v0;
  be<float> u1;
  be<float> v1;
};
static_assert(sizeof(Vertex2DTex) == 32);

// A quad's corners in the order top-left, bottom-left, bottom-right, top-right.
template <typename Vertex>
inline void set_quad_positions(uint8_t* base, uint32_t vertices, float x0, float y0, float x1,
                               float y1) {
  const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y1, y0};
  for (uint32_t i = 0; i < 4; ++i) {
    auto& v = guest::at<Vertex>(base, vertices + sizeof(Vertex) * i);
    v.x = xs[i];
    v.y = ys[i];
  }
}

}  // namespace velra::game::drawing_2d
