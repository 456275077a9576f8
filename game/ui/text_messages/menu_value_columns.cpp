// Front-end menu value columns: the current value texts of settings list 2
// with two arrows beside the selected row's value, and the five row texts of
// list 16 in the column of the list-3 descriptor, the selected row enlarged.
#include "ui/drawing_2d/display_elements.h"
#include "ui/text_messages/text_messages.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::text_messages;

namespace {

constexpr uint32_t kValueTextLists = 0x82B84FC8;  // 8 bytes per drawn row: list id at +0
constexpr uint32_t kArrowRaise = 0x821CE4A4;
constexpr uint32_t kArrowScale = 0x821CD678;
constexpr uint32_t kLeftArrow = 329;
constexpr uint32_t kRightArrow = 330;
constexpr uint32_t kColumnOffset = 0x821CE7D4;
constexpr uint32_t kColumnWidth = 0x82200B2C;
constexpr uint32_t kSelectedScale = 0x821CE348;
constexpr uint32_t kPulseStep = 0x823EB984;
constexpr uint32_t kList3Phase = kList3Descriptor + kPhase;

uint32_t list_text(PPCContext& ctx, uint8_t* base, uint32_t row, uint32_t list_id) {
  if (list_id > 33) return 0;
  ctx.r3 = row;
  ctx.r4 = list_id;
  sub_825919B0(ctx, base);
  return r32(ctx.r3);
}

uint32_t white_with_alpha(PPCContext& ctx, uint8_t* base, double alpha) {
  ctx.r3 = 0xFFFFFFFF;
  ctx.f1 = f32at(base, kFullProgress);
  ctx.f2 = alpha;
  sub_824C48C8(ctx, base);
  return r32(ctx.r3);
}

void draw_text(PPCContext& ctx, uint8_t* base, uint32_t element) {
  ctx.r3 = element;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

void put_text_element(uint8_t* base, uint32_t element, uint32_t text, float x, float y,
                      uint32_t colour, uint8_t flags, float width, float scale) {
  velra::game::drawing_2d::write_text_element(base, element,
                                              {.text = text,
                                               .x = x,
                                               .y = y,
                                               .colour = colour,
                                               .anchor = 80,
                                               .layer = 3,
                                               .style = 0,
                                               .flags = flags,
                                               .width = width,
                                               .scale_x = scale,
                                               .scale_y = scale,
                                               .clear_word20 = true});
}

void submit_arrow(PPCContext& ctx, uint8_t* base, uint32_t sprite, uint32_t image, float x, float y,
                  float scale, uint32_t colour) {
  guest::fill_guest(base, sprite, 0, 40);
  velra::game::drawing_2d::draw_sprite_element(ctx, base, sprite,
                                               {.image = image,
                                                .x = x,
                                                .y = y,
                                                .layer = 1,
                                                .anchor = 80,
                                                .scale_x = scale,
                                                .scale_y = scale,
                                                .colour = colour});
}

}  // namespace

// Value column of list 2: r5 = selected row, r8 = address of one value index
// per drawn row (0 = index 0 everywhere), f1 = base alpha. Only checkable
// rows are drawn; the k-th drawn row takes entry k of the index array and of
// the value text table. The selected row gets an arrow on either side.
PPC_FUNC_IMPL(__imp__sub_824D2800) {
  const auto selected = static_cast<int16_t>(ctx.r5);
  const uint32_t indexes = r32(ctx.r8);
  const double base_alpha = ctx.f1;
  ctx.r3 = 2;
  sub_82591C00(ctx, base);
  const uint32_t mask = r32(ctx.r3);
  ctx.r3 = 2;
  sub_82591B68(ctx, base);
  const auto count = static_cast<int16_t>(ctx.r3);

  const uint32_t d = kList2Descriptor;
  const float x0 = static_cast<float>(s16at(base, d + kListX));
  const int32_t y0 = s16at(base, d + kListY);
  const int32_t spacing = s16at(base, d + kRowSpacing);
  const int32_t half = s16at(base, d + kListWidth) / 2;

  guest::Frame frame(ctx, base, 0xF0);
  const uint32_t element = frame.local(0x50);
  const uint32_t sprite = frame.local(0x80);
  uint32_t drawn = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (i >= 32 || ((mask >> i) & 1) == 0) continue;
    const auto row = static_cast<uint32_t>(i);
    const int16_t index = indexes != 0 ? s16at(base, indexes + 2 * drawn) : int16_t{0};
    const uint32_t list_id = guest::load_u32(base, kValueTextLists + 8 * drawn);
    const uint32_t text = list_text(ctx, base, r32(guest::sign_extend(index)), list_id);

    const float fade = f32at(base, kLayer1RowFades + 4 * row);
    const int32_t centre = s16at(base, kColumnCentres + 2 * row);
    const float y = static_cast<float>(y0 + i * spacing);
    ctx.r5 = row;
    ctx.r6 = 1;
    ctx.f1 = base_alpha;
    sub_824D15A8(ctx, base);
    const auto alpha = static_cast<float>(ctx.f1);
    const uint32_t colour = white_with_alpha(ctx, base, alpha);
    put_text_element(base, element, text, x0 + static_cast<float>(centre - half) * fade, y, colour,
                     0x90, static_cast<float>(centre - 50) * fade, fade);
    draw_text(ctx, base, element);

    if (i == selected) {
      const int32_t c = s16at(base, kValueWidths + 2 * row) / 2;
      const float arrow_y = y + f32at(base, kArrowRaise);
      const float scale = fade * f32at(base, kArrowScale);
      const uint32_t arrow_colour = (uint32_t{alpha_byte(base, alpha)} << 24) | 0x00FFFFFF;
      submit_arrow(ctx, base, sprite, kLeftArrow,
                   x0 + static_cast<float>(centre - half - c - 12) * fade, arrow_y, scale,
                   arrow_colour);
      submit_arrow(ctx, base, sprite, kRightArrow,
                   x0 + static_cast<float>(centre - half + c + 18) * fade, arrow_y, scale,
                   arrow_colour);
    }
    ++drawn;
  }
}

// Row texts of list 16: r5 = selected row, f1 = base alpha. The texts stand
// in the column of the list-3 descriptor; the selected row is enlarged. Their
// alpha follows the slide of the list-3 page: its phase counter times the
// pulse step, times the base alpha.
PPC_FUNC_IMPL(__imp__sub_824D2DB8) {
  const auto selected = static_cast<int16_t>(ctx.r5);
  const auto base_alpha = static_cast<float>(ctx.f1);
  ctx.r3 = 16;
  sub_82591B68(ctx, base);
  const auto count = static_cast<int16_t>(ctx.r3);
  if (count <= 0) return;

  const uint32_t d = kList3Descriptor;
  const float x = f32at(base, kColumnOffset) + static_cast<float>(s16at(base, d + kListX));
  const int32_t y0 = s16at(base, d + kListY);
  const int32_t spacing = s16at(base, d + kRowSpacing);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t element = frame.local(0x50);
  for (int32_t i = 0; i < count; ++i) {
    const float scale = f32at(base, i == selected ? kSelectedScale : kFullProgress);
    const auto phase = static_cast<float>(guest::load_u32(base, kList3Phase));
    const uint32_t colour =
        white_with_alpha(ctx, base, phase * f32at(base, kPulseStep) * base_alpha);
    const uint32_t text = list_text(ctx, base, static_cast<uint32_t>(i), 16);
    put_text_element(base, element, text, x, static_cast<float>(y0 + i * spacing), colour, 0xB0,
                     f32at(base, kColumnWidth), scale);
    draw_text(ctx, base, element);
  }
}
