// Option value carousels: a row of equal cells showing the values of a list
// option around the item's cursor position, faded and shrunk with their
// distance from the middle and cut off softly at the row's edges. One cell
// walk serves both carousels; a row of data says how a carousel finds its
// texts and colours.
#include "ui/drawing_2d/display_elements.h"
#include "guest.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

using velra::game::ui_text::kAlphaScale;
using velra::game::ui_text::localized_text;
using velra::game::ui_text::player_language;

constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;

// List record fields of the carousel (the item's embedded list).
constexpr uint32_t kBoxCells = 20;       // u8
constexpr uint32_t kDrawnCells = 21;     // u8
constexpr uint32_t kCellWidth = 28;      // f32
constexpr uint32_t kFirstOffset = 32;    // f32
constexpr uint32_t kFirstPosition = 48;  // s32
constexpr uint32_t kValueCount = 52;     // s16

struct Carousel {
  uint32_t scale_floor;  // lower bound of the grey level / scale value
  bool localized;        // T1 holds message ids (else text addresses)
  bool blended;          // white-to-grey blend (else grey level under alpha)
};
constexpr Carousel kTextCarousel{0x820BD90C, true, false};
constexpr Carousel kColourCarousel{0x821CD814, false, true};

float cf(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
float clamp(float value, float low, float high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}
uint32_t alpha_byte(const uint8_t* base, float value) {
  return static_cast<uint32_t>(guest::to_s32(value * cf(base, kAlphaScale))) & 0xFF;
}

// r3 = list record, r4 = T1, r5 = T2, r8 = layer, f1 = row left x, f2 = row
// y, f3 = alpha factor, f4 = scale factor.
void draw_carousel(PPCContext& ctx, uint8_t* base, const Carousel& kind) {
  const uint32_t list = guest::r32(ctx.r3);
  const uint32_t texts = guest::r32(ctx.r4);
  const uint32_t values = guest::r32(ctx.r5);
  const uint8_t layer = static_cast<uint8_t>(ctx.r8);
  const float x = static_cast<float>(ctx.f1);
  const float y = static_cast<float>(ctx.f2);
  const float alpha = static_cast<float>(ctx.f3);
  const float size = static_cast<float>(ctx.f4);
  const float unit = cf(base, kUnit);
  const float zero = cf(base, kZero);
  const int32_t box = guest::load_u8(base, list + kBoxCells);
  const int32_t cells = guest::load_u8(base, list + kDrawnCells);
  const int32_t s = guest::to_s32(cf(base, list + kCellWidth));
  const int32_t x0 = guest::to_s32(x) + guest::to_s32(cf(base, list + kFirstOffset));
  const int32_t centre = guest::to_s32(static_cast<float>(s * (box / 2)) + x);
  if (cells == 0) return;
  const int32_t count = static_cast<int16_t>(guest::load_u16(base, list + kValueCount));
  if (count == 0) {
    // The value count divides the list position: a list without values
    // traps and shows nothing.
    guest::trap(ctx, 6);
    return;
  }
  const float width = static_cast<float>(s);
  const float last_start = x + static_cast<float>((box - 1) * s);
  const float row_end = x + static_cast<float>(box * s);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t element = frame.local(0x50);
  const uint32_t grey_word = frame.local(0x78);
  const uint32_t white_word = frame.local(0x7C);
  int32_t p = static_cast<int32_t>(guest::load_u32(base, list + kFirstPosition));
  for (int32_t i = 0; i < cells; ++i) {
    const int32_t q = p % count;
    p = q + 1;
    const int32_t xi = x0 + i * s;
    const float cell_x = static_cast<float>(xi);
    const float t = static_cast<float>(xi > centre ? xi - centre : centre - xi) / width;
    float edge = unit;
    if (cell_x > x) {
      if (cell_x >= last_start) edge = unit - (cell_x - last_start) / width;
    } else {
      edge = unit - (x - cell_x) / width;
    }
    edge = clamp(edge, zero, unit);
    const int32_t value = static_cast<int8_t>(guest::load_u8(base, values + q));
    if (!(cell_x < row_end)) continue;
    const float level = clamp(unit - t, cf(base, kind.scale_floor), unit);
    const uint32_t entry = guest::load_u32(base, texts + 4 * static_cast<uint32_t>(value));
    uint32_t text = entry;
    if (kind.localized) {
      text = localized_text(base, static_cast<int32_t>(entry), player_language(base));
    }
    uint32_t colour;
    if (kind.blended) {
      double ratio = unit - t;
      if (ratio < 0) ratio = guest::load_f64(base, 0x823EB800);
      if (!(ratio - unit < 0)) ratio = guest::load_f64(base, 0x823EB870);
      guest::store_u32(base, grey_word, 0xFF888888);
      guest::store_u32(base, white_word, 0xFFFFFFFF);
      ctx.r3 = grey_word;
      ctx.r4 = white_word;
      ctx.f1 = ratio;
      sub_824C7340(ctx, base);
      ctx.f1 = unit;
      ctx.f2 = edge * alpha;
      sub_824C48C8(ctx, base);
      colour = guest::r32(ctx.r3);
    } else {
      const uint32_t grey = alpha_byte(base, level);
      colour = alpha_byte(base, edge * alpha) << 24 | grey << 16 | grey << 8 | grey;
    }
    const float scale = level * size;
    guest::fill_guest(base, element, 0, 36);
    velra::game::drawing_2d::draw_text_element(ctx, base, element,
                                               {.text = text,
                                                .x = cell_x,
                                                .y = static_cast<float>(guest::to_s32(y)),
                                                .colour = colour,
                                                .anchor = 0x50,
                                                .layer = layer,
                                                .style = 0x01,
                                                .flags = 0xB0,
                                                .width = zero,
                                                .scale_x = scale,
                                                .scale_y = scale});
  }
}

}  // namespace

// Carousel of localized texts: the cells' texts are the message ids of the
// option's value table (-1 = empty text) in the player's language, in grey
// levels that fade with the distance from the middle cell.
PPC_FUNC_IMPL(__imp__sub_824D07B8) { draw_carousel(ctx, base, kTextCarousel); }

// Carousel of fixed texts: the value table holds the text addresses; the
// colour blends from grey to white towards the middle cell.
PPC_FUNC_IMPL(__imp__sub_824D03D0) { draw_carousel(ctx, base, kColourCarousel); }
