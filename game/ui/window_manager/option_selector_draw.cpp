// The value selector of an option row whose descriptor has no callback: handed
// to one of the selector renderers when the style record asks for it, else
// drawn here as one cell per visible position (sprite, text or colour swatch),
// the current value highlighted or, for a gauge, everything up to it lit.
#include "ui/window_manager/lobby_menu_draw.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::window_manager::lobby;

constexpr uint32_t kDim = 0x821CD814;

// Scales the three colour bytes of rgb by factor and puts alpha on top.
uint32_t lit_colour(uint32_t rgb, float factor, uint8_t alpha) {
  uint32_t out = uint32_t{alpha} << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const float channel = static_cast<float>((rgb >> shift) & 0xFF) * factor;
    out |= uint32_t{byte_of(channel)} << shift;
  }
  return out;
}

struct Cell {
  float x, y, scale;
  uint32_t colour;
  uint8_t style;
};

void draw_sprite(PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t image,
                 const Cell& cell) {
  submit_sprite(ctx, base, element,
                Sprite{image, cell.x, cell.y, cell.style, 80, cell.scale, cell.colour});
}

void draw_text(PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t text, const Cell& cell) {
  init_text(ctx, base, element, text, 0, guest::to_s32(cell.x), guest::to_s32(cell.y), cell.style);
  const float scale = cell.scale * cf(base, 0x82064468);
  store_f32(base, element + 0x1C, scale);
  store_f32(base, element + 0x20, scale);
  store_u32(base, element + 0x10, cell.colour);
  draw_item(ctx, base, element);
}

// Hands the row's embedded selector to a renderer.
void delegate(PPCContext& ctx, uint8_t* base, uint32_t item_address, uint32_t desc_address,
              uint32_t style_record, float x, float y, float fade, float size_scale, float emphasis,
              uint8_t style) {
  const UiOptionItem& item = option_item(base, item_address);
  const UiOptionDesc& desc = guest::at<UiOptionDesc>(base, desc_address);
  const uint16_t flags = desc.text_flags;
  const float item_scale = item.scale;
  const float selector_width = static_cast<float>(uint16_t{item.selector_width});
  guest::Frame frame(ctx, base, 0x60);
  ctx.r3 = item_address + kItemWidget;
  ctx.r4 = desc.selector_options;
  ctx.r5 = desc_address + offsetof(UiOptionDesc, value_of);
  ctx.f1 = x - selector_width;
  ctx.f2 = y;
  ctx.f3 = fade;
  if ((flags & 0x01) != 0 || ((flags & 0x08) == 0 && (flags & 0x80) != 0)) {
    const uint32_t mode = (flags & 0x01) != 0 ? 0 : 1;
    ctx.r7 = mode;
    ctx.r8 = style;
    guest::set_stack_arg(base, frame.sp(), 8, uint64_t{mode});
    ctx.f4 = cf(base, style_record + 4) * item_scale * size_scale * emphasis;
    sub_824CFF08(ctx, base);
  } else if ((flags & 0x08) != 0) {
    ctx.f4 = item_scale * size_scale;
    sub_824D07B8(ctx, base);
  } else {
    ctx.r6 = uint16_t{item.selector_width};
    ctx.f4 = cf(base, 0x822895E4) * item_scale * size_scale;
    sub_824D03D0(ctx, base);
  }
}

}  // namespace

// Option selector draw: r3 = item, r4 = current value, r5 = x, r6 = y (i16),
// r7 = style byte, r10 = emphasis switch, f1 = fade, f2 = scale. Nothing for a
// disabled row (state 2), a row without descriptor or with a callback one.
PPC_FUNC_IMPL(__imp__sub_824CA7D0) {
  const uint32_t item = r32(ctx.r3);
  const int32_t value = static_cast<int32_t>(r32(ctx.r4));
  const int32_t x = static_cast<int16_t>(ctx.r5), y = static_cast<int16_t>(ctx.r6);
  const uint8_t style = static_cast<uint8_t>(ctx.r7);
  const float fade = static_cast<float>(ctx.f1), scale = static_cast<float>(ctx.f2);
  const float full = full_progress(base);
  const float emphasis = r32(ctx.r10) != 0 ? cf(base, 0x821CD6DC) : full;

  const UiOptionItem& row = option_item(base, item);
  const uint32_t desc_address = row.desc;
  if (row.state == 2 || desc_address == 0) return;
  const UiOptionDesc& desc = guest::at<UiOptionDesc>(base, desc_address);
  if (desc.callback != 0) return;
  const uint32_t style_record = desc.style;
  if (load_u8(base, style_record) == 0) {
    delegate(ctx, base, item, desc_address, style_record, static_cast<float>(x),
             static_cast<float>(y), fade, scale, emphasis, style);
    return;
  }

  const int32_t columns = desc.columns;
  const int32_t drawn = row.drawn_width;
  const int32_t pitch =
      (columns == 1 ? drawn / 2 : guest::divw(drawn, columns)) + lds8(base, style_record + 1);
  const int32_t first_x = x - pitch * (columns / 2) + (columns % 2 == 0 ? pitch / 2 : 0);
  const bool single_highlight = load_u8(base, style_record + 2) != 0;
  const uint16_t flags = desc.text_flags;
  const uint32_t table = desc.selector_options;
  const uint8_t alpha = static_cast<uint8_t>(fade_alpha(base, fade));
  const float cell_scale = row.scale * scale;

  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t element = frame.local(0x50);
  const int32_t start = desc.first_position;
  // The first position is a signed byte, so the tables are read by address.
  const uint32_t value_of = desc_address + offsetof(UiOptionDesc, value_of);
  const uint32_t position_of = desc_address + offsetof(UiOptionDesc, position_of);
  for (int32_t k = start; k < columns + start; ++k) {
    const int32_t v = lds8(base, value_of + load_u8(base, position_of + k));
    const bool lit = single_highlight ? v == value : v <= value;
    const float factor = lit ? full : cf(base, kDim);
    Cell cell{static_cast<float>(first_x + pitch * k), static_cast<float>(y), cell_scale,
              lit_colour(lit ? 0xFFFFFF : 0x808080, factor, alpha), style};
    const uint32_t entry_address = table + 4 * v;
    if ((flags & 0x103) != 0) {
      if ((flags & 0x100) != 0) {
        Cell under = cell;
        under.colour = lit_colour(0xFFFFFF, v > value ? cf(base, kHalf) : full, alpha);
        draw_sprite(ctx, base, element, load_u32(base, desc.gauge_options + 4 * v), under);
        if (v <= value) draw_sprite(ctx, base, element, load_u32(base, entry_address), cell);
      } else {
        draw_sprite(ctx, base, element, load_u32(base, entry_address), cell);
      }
    } else if ((flags & 0x08) != 0) {
      draw_text(ctx, base, element, load_u32(base, entry_address), cell);
    } else if ((flags & 0x80) != 0) {
      ctx.r3 = entry_address;
      ctx.f1 = full;
      ctx.f2 = v == value ? fade : fade * cf(base, kDim);
      sub_824C7460(ctx, base);
      const uint32_t colour = r32(ctx.r3);
      submit_swatch(ctx, base, element,
                    Swatch{cell.x, cell.y, cell_scale * cf(base, 0x82200240),
                           cell_scale * cf(base, 0x821CB630), style, colour});
    } else {
      ctx.r3 = load_u32(base, entry_address);
      sub_824C8828(ctx, base);
      draw_text(ctx, base, element, r32(ctx.r3), cell);
    }
  }
}
