// Row routines shared by the option menu and online list drawers: a text
// element with an opacity, two number formatters that print into a row, the
// separator mark, a one-dimensional tween step and the three-part bar of
// layout group 18. Rows are records whose s16 +26 holds their y position.
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::ui;
using guest::r32;

constexpr uint32_t kOpacityScale = 0x82289470;
constexpr uint32_t kTextScale = 0x82064468;
constexpr uint32_t kTweenDecay = 0x823EB9E8;
constexpr uint32_t kBarWidth = 0x823EC994;
constexpr uint32_t kBarOffset = 0x823EC990;
constexpr uint32_t kBarHeightFactor = 0x820BD90C;
constexpr uint32_t kSeparatorMark = 0x823BCE08;
constexpr uint32_t kPairFormat = 0x823BCE0C;    // first value and following
constexpr uint32_t kSecondFormat = 0x823BCE18;  // second value first
constexpr uint32_t kPlaceholder = 0x823BCE20;
constexpr uint32_t kNumberFormat = 0x823BCE34;
constexpr uint32_t kBarGroup = 0x82C089E0;  // word: layout group 18's element array
constexpr uint32_t kGlyphSheets = 0x82C04090;
constexpr int32_t kLargestShown = 99999999;
constexpr uint32_t kRowTextLayer = 2;
constexpr uint32_t kRightMiddle = 0x90;
constexpr uint32_t kCentred = 0x50;

// Frame of the number formatters: the text buffer and the callee's stack
// arguments.
constexpr uint32_t kFormatFrame = 0x120;
constexpr uint32_t kFormatBuffer = 0x70;  // 128 characters

float image_f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

int32_t row_y(const uint8_t* base, uint32_t row) {
  return static_cast<int16_t>(guest::load_u16(base, row + 26));
}

// The glyph record of a glyph handle: sheet in the high half, glyph in the low.
uint32_t glyph_record(const uint8_t* base, uint32_t handle) {
  return guest::load_u32(base, kGlyphSheets + 4 * (handle >> 16)) + 12 * (handle & 0xFFFF);
}
int32_t glyph_edge(const uint8_t* base, uint32_t record, uint32_t edge) {
  return static_cast<int16_t>(guest::load_u16(base, record + edge));
}
int32_t glyph_advance(const uint8_t* base, uint32_t handle) {
  const uint32_t record = glyph_record(base, handle);
  return glyph_edge(base, record, 4) - glyph_edge(base, record, 0);
}

// Draws a formatted row number: r3 = text, at x on the row's line + 3, white
// or yellow when highlighted, right-aligned and vertically centred.
void draw_row_number(PPCContext& ctx, uint8_t* base, uint32_t text, int32_t x, uint32_t row,
                     bool highlighted, double opacity) {
  ctx.r3 = text;
  ctx.r4 = guest::sign_extend(x);
  ctx.r5 = guest::sign_extend(row_y(base, row) + 3);
  ctx.r6 = kRowTextLayer;
  ctx.r8 = highlighted ? 0xFFFFFF00u : 0xFFFFFFFFu;
  ctx.r9 = kRightMiddle;
  ctx.r10 = 0;
  ctx.f1 = opacity;
  sub_824C90B8(ctx, base);
}

}  // namespace

// Row text: r3 = text, r4 = x, r5 = y, r6 = layer, r8 = colour, r9 = anchor
// byte, r10 = s16 width limit, f1 = opacity (the colour's alpha byte is the
// low byte of opacity x the image's alpha scale).
PPC_FUNC_IMPL(__imp__sub_824C90B8) {
  const uint32_t colour = r32(ctx.r8);
  const auto anchor = static_cast<uint8_t>(ctx.r9);
  const int32_t limit = static_cast<int16_t>(ctx.r10);
  const auto opacity = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t element = frame.local(0x50);
  const uint64_t text = ctx.r3, x = ctx.r4, y = ctx.r5, layer_byte = ctx.r6;
  ctx.r3 = element;
  ctx.r4 = text;
  ctx.r5 = 0;
  ctx.r6 = x;
  ctx.r7 = y;
  ctx.r8 = layer_byte;
  ctx.r10 = 0;
  sub_82432818(ctx, base);
  guest::store_u8(base, element + 20, anchor);
  guest::store_f32(base, element + 24, static_cast<float>(limit));
  guest::store_f32(base, element + 28, image_f32(base, kTextScale));
  guest::store_f32(base, element + 32, image_f32(base, kTextScale));
  guest::store_u8(base, element + 23,
                  static_cast<uint8_t>((guest::load_u8(base, element + 23) & 0x97) | 0x48));
  const uint32_t alpha =
      static_cast<uint32_t>(guest::to_s32(image_f32(base, kOpacityScale) * opacity)) & 0xFF;
  guest::store_u32(base, element + 16, (colour & 0x00FFFFFF) | (alpha << 24));
  ctx.r3 = element;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

// Row number pair: r3 = row, r4 = x, r5.. = values of the pair format when
// r9 = -1, else r9 (then r6..) through the second format; r10 = highlight,
// f1 = opacity.
PPC_FUNC_IMPL(__imp__sub_824C9800) {
  const uint32_t row = r32(ctx.r3);
  const int32_t x = static_cast<int16_t>(ctx.r4);
  const auto second = static_cast<int32_t>(ctx.r9);
  const bool highlighted = r32(ctx.r10) != 0;
  const double opacity = ctx.f1;
  guest::Frame frame(ctx, base, kFormatFrame);
  const uint32_t buffer = frame.local(kFormatBuffer);
  ctx.r3 = buffer;
  if (second == -1) {
    ctx.r4 = kPairFormat;
  } else {
    ctx.r4 = kSecondFormat;
    ctx.r5 = guest::sign_extend(second);
  }
  sub_82781950(ctx, base);
  draw_row_number(ctx, base, buffer, x, row, highlighted, opacity);
}

// Row number: r3 = row, r4 = x, r8 = value (-1 = none, shown as the
// placeholder; values from 100000000 on show 99999999), r9 = highlight,
// f1 = opacity.
PPC_FUNC_IMPL(__imp__sub_824C9890) {
  const uint32_t row = r32(ctx.r3);
  const int32_t x = static_cast<int16_t>(ctx.r4);
  int32_t value = static_cast<int32_t>(ctx.r8);
  const bool highlighted = r32(ctx.r9) != 0;
  const double opacity = ctx.f1;
  guest::Frame frame(ctx, base, kFormatFrame);
  uint32_t text = kPlaceholder;
  if (value != -1) {
    if (value > kLargestShown) value = kLargestShown;
    text = frame.local(kFormatBuffer);
    ctx.r3 = text;
    ctx.r4 = kNumberFormat;
    ctx.r5 = guest::sign_extend(value);
    sub_82781950(ctx, base);
  }
  draw_row_number(ctx, base, text, x, row, highlighted, opacity);
}

// Separator mark of a row: r3 = row, r4 = x, f1 = opacity; centred white text
// at the row's line.
PPC_FUNC_IMPL(__imp__sub_824C9938) {
  const uint32_t row = r32(ctx.r3);
  const int32_t x = static_cast<int16_t>(ctx.r4);
  const double opacity = ctx.f1;
  guest::Frame frame(ctx, base, 0x80);
  ctx.r3 = kSeparatorMark;
  ctx.r4 = guest::sign_extend(x);
  ctx.r5 = guest::sign_extend(row_y(base, row));
  ctx.r6 = kRowTextLayer;
  ctx.r8 = 0xFFFFFFFF;
  ctx.r9 = kCentred;
  ctx.r10 = 1;
  ctx.f1 = opacity;
  ctx.f2 = image_f32(base, kTextScale);
  ctx.f3 = image_f32(base, kTextScale);
  guest::set_stack_arg(base, frame.sp(), 9, 162);
  guest::set_stack_arg(base, frame.sp(), 10, 1);
  sub_824C8FC8(ctx, base);
}

// Tween step, once a frame: r3 = {+0 value, +4 end, +8 start, +12 step, +16
// t, +32 s16 delay}. Counts the delay down first; then the value follows t,
// t advances by the step (the clamp stores the decay factor) and the step
// decays.
PPC_FUNC_IMPL(__imp__sub_824C9170) {
  const uint32_t tween = r32(ctx.r3);
  const auto delay = static_cast<int16_t>(guest::load_u16(base, tween + 32) - 1);
  guest::store_u16(base, tween + 32, static_cast<uint16_t>(delay));
  if (delay > 0) return;
  const float end = guest::load_f32(base, tween + 4);
  const float start = guest::load_f32(base, tween + 8);
  const float step = guest::load_f32(base, tween + 12);
  const float t = guest::load_f32(base, tween + 16);
  guest::store_f32(base, tween + 0, guest::fma(end - start, t, start));
  const float one = full_progress(base);
  const float decay = image_f32(base, kTweenDecay);
  if (t < one) {
    const float next = t + step;
    guest::store_f32(base, tween + 16, next >= one ? decay : next);
  } else {
    guest::store_f32(base, tween + 16, one);
  }
  guest::store_f32(base, tween + 12, step * decay);
}

// Three-part bar of layout group 18 at f1/f2: the two end glyphs keep their
// advance and the middle stretches to the bar width, or, for a bar narrower
// than the ends, the ends shrink and the middle vanishes.
PPC_FUNC_IMPL(__imp__sub_824C9640) {
  const auto x = static_cast<float>(ctx.f1);
  const auto y = static_cast<float>(ctx.f2);
  const uint32_t elements = guest::load_u32(base, kBarGroup);
  const uint32_t container = guest::load_u32(base, elements + 0);
  const uint32_t left = guest::load_u32(base, elements + 4);
  const uint32_t middle = guest::load_u32(base, elements + 8);
  const uint32_t right = guest::load_u32(base, elements + 12);
  const auto ends = static_cast<float>(glyph_advance(base, guest::load_u32(base, right + 4)) +
                                       glyph_advance(base, guest::load_u32(base, left + 4)));
  const float width = image_f32(base, kBarWidth);
  float total;
  if (width > ends) {
    const float scale = width / ends;
    guest::store_f32(base, middle + 24, rest_progress(base));
    guest::store_f32(base, left + 24, scale);
    guest::store_f32(base, right + 24, scale);
    total = ends * scale;
  } else {
    const float stretch = width - ends;
    guest::store_f32(base, middle + 24, stretch);
    guest::store_f32(base, left + 24, full_progress(base));
    guest::store_f32(base, right + 24, full_progress(base));
    total = stretch + ends;
  }
  guest::store_f32(base, right + 12, total);
  const uint32_t middle_glyph = glyph_record(base, guest::load_u32(base, middle + 4));
  const auto height =
      static_cast<float>(glyph_edge(base, middle_glyph, 6) - glyph_edge(base, middle_glyph, 2));
  guest::store_f32(base, container + 4, x - image_f32(base, kBarOffset));
  guest::store_u8(base, container + 20, 1);
  guest::store_f32(base, container + 8, y - height * image_f32(base, kBarHeightFactor));
  ctx.r3 = 0x00120000;
  ctx.r4 = 0;
  sub_824E40C0(ctx, base);
}
