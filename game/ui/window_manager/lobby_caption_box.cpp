// Layout of the lobby's caption box: two lines of captions measured and fitted
// into the panel's bottom bar, the box's geometry, and its eight rows, which
// slide in from below the screen one after another and out again in reverse.
#include "ui/window_manager/lobby_menu_draw.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::window_manager::lobby;
using guest::fma;

constexpr uint32_t kBox = kCaptionBox;
constexpr uint32_t kSeparator = 0x823BCE5C;

struct Consts {
  float c, k1, k0, s1, s2, a, r, k4, k6, k2, k3, step;
};

Consts consts(const uint8_t* base) {
  return Consts{cf(base, kHalf),      cf(base, kFullProgress), cf(base, kRestProgress),
                cf(base, 0x821CD814), cf(base, 0x82064468),    cf(base, 0x821CE4A4),
                cf(base, 0x823EB9E0), cf(base, 0x823EBEC0),    cf(base, 0x822895F4),
                cf(base, 0x823EB9C8), cf(base, 0x82200B94),    cf(base, 0x821CE558)};
}

float box_f(const uint8_t* base, uint32_t offset) { return cf(base, kBox + offset); }
void set_f(uint8_t* base, uint32_t offset, float value) { store_f32(base, kBox + offset, value); }

// Width of a text laid out by the 2D layer at the given scale.
float text_width(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t word, uint32_t text,
                 uint8_t language, uint8_t style, uint8_t mode, float scale) {
  store_u32(base, block, word);
  store_u32(base, block + 4, text);
  store_u8(base, block + 8, language);
  store_u8(base, block + 9, style);
  store_u8(base, block + 10, 1);
  store_u8(base, block + 11, mode);
  ctx.r3 = block;
  ctx.f1 = scale;
  sub_824E2410(ctx, base);
  return static_cast<float>(ctx.f1);
}

// Grows two widths by the same amount when spare room is left, or shrinks them
// by one factor when they do not fit.
void fit_pair(uint8_t* base, uint32_t first, uint32_t second, float spare, float sum,
              const Consts& k) {
  if (spare > k.k0) {
    set_f(base, first, fma(spare, k.c, box_f(base, first)));
    set_f(base, second, fma(spare, k.c, box_f(base, second)));
  } else if (spare < k.k0) {
    const float factor = spare / sum + k.k1;
    set_f(base, first, box_f(base, first) * factor);
    set_f(base, second, box_f(base, second) * factor);
  }
}

int32_t toint(float value, const Consts& k) { return guest::to_s32(value + k.c); }

}  // namespace

// Caption box set-up: measures and fits the two caption lines into the bottom
// bar of the panel window, sizes the box and starts the rows sliding in, row 0
// first and each further row 3 frames later.
PPC_FUNC_IMPL(__imp__sub_824CDA98) {
  const Consts k = consts(base);
  const uint8_t language = player_language(base);
  const UiRect& bar = panel(base).bar;
  const float bar_x = bar.x, bar_y = bar.y, bar_w = bar.width, bar_h = bar.height;
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t block = frame.local(0x50);
  const auto caption = [&](uint32_t text, float scale) {
    return text_width(ctx, base, block, 0, text, language, 0, 0, scale);
  };

  float widths[4];
  for (uint32_t i = 0; i < 4; ++i) {
    const int32_t id = static_cast<int32_t>(load_u32(base, 0x82200E0C + 4 * i));
    widths[i] = caption(localized_text(base, id, language), k.s1);
    set_f(base, 484 + 4 * i, widths[i]);
  }
  const float sep = caption(kSeparator, k.s1);
  const float half_bar = bar_w * k.c;
  for (uint32_t g = 0; g < 2; ++g) {
    const uint32_t first = 484 + 8 * g, second = first + 4;
    const float sum = k.k0 + box_f(base, first) + box_f(base, second);
    const float spare = fma(bar_w, k.c, -fma(sep, k.a, sum));
    fit_pair(base, first, second, spare, sum, k);
    const float position = static_cast<float>(g) * bar_w * k.c;
    set_f(base, 468 + 8 * g, position);
    set_f(base, 472 + 8 * g, position + sep + box_f(base, first));
  }
  guest::copy_guest(base, kBox + 500, kBox + 472, 12);
  for (uint32_t i = 0; i < 4; ++i) {
    set_f(base, 468 + 4 * i, fma(box_f(base, 484 + 4 * i) + sep, k.c, box_f(base, 468 + 4 * i)));
  }

  const float sep2 = caption(kSeparator, k.s2);
  set_f(base, 512, cf(base, 0x821E2D34));
  set_f(base, 528, text_width(ctx, base, block, 1, 0x823BCE64, language, 0, 1, k.s2));
  set_f(base, 532, text_width(ctx, base, block, 0, 0x823BCE84, language, 1, 1, k.s2));
  set_f(base, 520, half_bar);
  float widest = k.k0;
  for (uint32_t i = 0; i < 2; ++i) {
    const int32_t id = static_cast<int32_t>(load_u32(base, 0x82200C30 + 4 * i));
    const float w = caption(localized_text(base, id, language), k.s2);
    if (w > widest) widest = w;
  }
  set_f(base, 536, widest);
  set_f(base, 540, caption(0x823BCD18, k.s2));

  const float sum2 = k.k0 + box_f(base, 528) + box_f(base, 532);
  const float spare2 = fma(bar_w, k.c, -fma(sep2, k.k3, sum2)) - box_f(base, 512);
  if (spare2 > k.k0) {
    set_f(base, 528, k.k2 * spare2 * k.c);
    set_f(base, 532, fma(k.k2, spare2, box_f(base, 532)));
  } else if (spare2 < k.k0) {
    const float factor = spare2 / sum2 + k.k1;
    set_f(base, 528, box_f(base, 528) * factor);
    set_f(base, 532, box_f(base, 532) * factor);
  }
  set_f(base, 516, fma(sep2, k.c, box_f(base, 528)) + box_f(base, 512));
  const float sum3 = k.k0 + box_f(base, 536) + box_f(base, 540);
  fit_pair(base, 536, 540, fma(bar_w, k.c, -fma(sep2, k.a, sum3)), sum3, k);
  set_f(base, 524, box_f(base, 536) + box_f(base, 520) + sep2);
  guest::copy_guest(base, kBox + 544, kBox + 516, 12);
  set_f(base, 516, fma(box_f(base, 532) + sep2, k.c, box_f(base, 516)));
  set_f(base, 520, fma(box_f(base, 536) + sep2, k.c, box_f(base, 520)));
  set_f(base, 524, fma(box_f(base, 540) + sep2, k.c, box_f(base, 524)));

  const int32_t box_w = toint(bar_w, k);
  const int32_t box_y = toint(fma(bar_h, k.k4, bar_y), k);
  const int32_t box_x = toint(fma(bar_w + k.k1, k.c, bar_x), k);
  const int32_t box_h = toint(fma(bar_h, k.r, -k.k6), k);
  store_u16(base, kBox + 460, static_cast<uint16_t>(box_w));
  store_u16(base, kBox + 458, static_cast<uint16_t>(box_y));
  store_u16(base, kBox + 456, static_cast<uint16_t>(box_x));
  store_u16(base, kBox + 462, static_cast<uint16_t>(box_h));
  set_f(base, 432, static_cast<float>(box_h));

  const float screen_h = static_cast<float>(load_u32(base, kDisplayHeight));
  const float below = fma(bar_h, k.r, screen_h);
  for (uint32_t row = 0; row < 8; ++row) {
    const uint32_t rec = kBox + 80 + 44 * row;
    store_f32(base, rec + 0, static_cast<float>(toint(below, k)));
    store_f32(base, rec + 4, fma((static_cast<float>(row + 1) + k.c) * bar_h, k.r, bar_y));
    store_f32(base, rec + 8, below);
    store_f32(base, rec + 12, k.step);
    store_f32(base, rec + 16, k.k0);
    store_u16(base, rec + 24, static_cast<uint16_t>(box_x));
    store_u16(base, rec + 26, static_cast<uint16_t>(box_y));
    store_u16(base, rec + 28, static_cast<uint16_t>(box_w));
    store_u16(base, rec + 30, static_cast<uint16_t>(box_h));
    store_u16(base, rec + 32, static_cast<uint16_t>(3 * row));
    store_u32(base, rec + 40, 0);
  }
}

// Slide-out preparation of the caption box: every row heads for the same
// point below the screen from its own start, row 7 at once and each row above
// it 3 frames later; the rows' current y is left alone.
PPC_FUNC_IMPL(__imp__sub_824CE1F0) {
  const Consts k = consts(base);
  static constexpr uint32_t kStartFactors[8] = {0x823EB99C, 0x823EBE3C, 0x823EBE38, 0x820BD90C,
                                                0x823EBE34, 0x823EBE30, 0x823EBE2C, 0x823EBE28};
  const UiRect& bar = panel(base).bar;
  const float bar_y = bar.y, bar_h = bar.height;
  const float below = fma(bar_h, k.r, static_cast<float>(load_u32(base, kDisplayHeight)));
  const float step = cf(base, kItemTimeStep);
  for (uint32_t row = 0; row < 8; ++row) {
    const uint32_t rec = kBox + 80 + 44 * row;
    store_f32(base, rec + 4, below);
    store_f32(base, rec + 8, fma(bar_h, cf(base, kStartFactors[row]), bar_y));
    store_f32(base, rec + 12, step);
    store_f32(base, rec + 16, k.k0);
    store_u16(base, rec + 32, static_cast<uint16_t>(21 - 3 * row));
  }
}
