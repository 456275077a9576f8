// Drawing of the parts of one option row: its frame box, its label, the text
// of one option and the two selector arrows. The menu draws place them; only
// the frame draw changes the row (it records the drawn frame size).
#include "guest.h"
#include "ui/window_manager/option_menu.h"
#include "velra_pch.h"

using namespace velra::game::ui;

namespace {

constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kColourScale = 0x82289470;
constexpr uint32_t kTextAlphaScale = 0x82003290;
constexpr uint32_t kLabelScale = 0x82064468;
constexpr uint32_t kLabelMargin = 0x823EC8A4;
constexpr uint32_t kValueScale = 0x82E238E0;
constexpr uint32_t kFrameAlternate = 0x83C29A78;
constexpr uint32_t kFrameColourIdle = 0x82E238D4;
constexpr uint32_t kFrameColourActive = 0x82E238DC;

// The colour word of a text element at fade f: white under an alpha that
// goes through the colour multiplier twice.
uint32_t text_colour(const uint8_t* base, float fade) {
  const float scale = guest::load_f32(base, kColourScale);
  const uint8_t a = static_cast<uint8_t>(guest::to_s32(fade * scale));
  const float alpha = guest::load_f32(base, kTextAlphaScale) * static_cast<float>(a) * scale;
  return static_cast<uint32_t>(static_cast<uint8_t>(guest::to_s32(alpha))) << 24 | 0xFFFFFF;
}

struct TextElement {
  uint32_t text;
  int32_t x;
  int32_t y;
  uint8_t style;
  float x_scale;
  float y_scale;
  uint32_t colour;
  bool limit;
  float width_limit;
};

// Builds a text element in the caller's frame and submits it to the 2D layer.
void draw_text(PPCContext& ctx, uint8_t* base, uint32_t element, const TextElement& e) {
  ctx.r3 = element;
  ctx.r4 = e.text;
  ctx.r5 = 0;
  ctx.r6 = guest::sign_extend(e.x);
  ctx.r7 = guest::sign_extend(e.y);
  ctx.r8 = e.style;
  ctx.r10 = 1;  // bit 0 of the element's +22 set
  sub_82432818(ctx, base);
  guest::store_u8(base, element + 0x14, 80);
  guest::store_u8(base, element + 0x16, guest::load_u8(base, element + 0x16) | 0x01);
  guest::store_u8(base, element + 0x17, guest::load_u8(base, element + 0x17) & ~0x20);
  guest::store_u32(base, element + 0x10, e.colour);
  if (e.limit) guest::store_f32(base, element + 0x18, e.width_limit);
  guest::store_f32(base, element + 0x1C, e.x_scale);
  guest::store_f32(base, element + 0x20, e.y_scale);
  ctx.r3 = element;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

}  // namespace

// Frame box of the option row r3 at x r4, y r5 (style byte r6, fade f1,
// scale f3): the row's size times its animated scale, coloured by its state.
// Records the drawn size at +0x0C/+0x0E for the other parts.
PPC_FUNC_IMPL(__imp__sub_824C9F08) {
  const uint32_t item_address = guest::r32(ctx.r3);
  auto& item = guest::at<UiOptionItem>(base, item_address);
  const int16_t x = static_cast<int16_t>(ctx.r4);
  const int16_t y = static_cast<int16_t>(ctx.r5);
  const uint8_t style = static_cast<uint8_t>(ctx.r6);
  const float fade = static_cast<float>(ctx.f1);
  const float scale = static_cast<float>(ctx.f3);
  const float w = static_cast<float>(item.width) * item.scale * scale;
  const float h = static_cast<float>(item.height) * item.scale * scale;
  item.drawn_width = static_cast<int16_t>(guest::to_s32(w));
  item.drawn_height = static_cast<int16_t>(guest::to_s32(h));
  uint32_t colour;
  uint32_t second = kOne;
  const uint32_t state = item.state;
  if (state == 0) {
    colour = guest::load_u32(base, kFrameAlternate) == 0 ? 0x80BBBBBB
                                                         : guest::load_u32(base, kFrameColourIdle);
  } else if (state == 1) {
    colour = 0xAA888888;
  } else {
    colour = guest::load_u32(base, kFrameColourActive);
    second = kHalf;
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t rect = frame.local(0x50);
  guest::store_f32(base, rect, static_cast<float>(x));
  guest::store_f32(base, rect + 4, static_cast<float>(y));
  guest::store_f32(base, rect + 8, w);
  guest::store_f32(base, rect + 12, h);
  ctx.r3 = 0;
  ctx.r4 = rect;
  ctx.r5 = style;
  ctx.r6 = colour;
  ctx.f1 = fade;
  ctx.f2 = guest::load_f32(base, second);
  sub_824D0C58(ctx, base);
}

// Label of the option row r3 at x r4, y r5 (style byte r6, fade f1, x scale
// f2, y scale f3): centred in the drawn frame unless flags bit 0 keeps it at
// y; a row with a descriptor has it 12 units higher, one without 2 lower.
PPC_FUNC_IMPL(__imp__sub_824CA050) {
  const uint32_t item_address = guest::r32(ctx.r3);
  const auto& item = guest::at<UiOptionItem>(base, item_address);
  const int32_t x = static_cast<int16_t>(ctx.r4);
  const int32_t y = static_cast<int16_t>(ctx.r5);
  const uint8_t style = static_cast<uint8_t>(ctx.r6);
  const float fade = static_cast<float>(ctx.f1);
  const float x_factor = static_cast<float>(ctx.f2);
  const float y_factor = static_cast<float>(ctx.f3);
  const bool at_y = (item.flags & 1) != 0;
  const int32_t row_y = at_y ? y : y - guest::divw(item.drawn_height, 2) + 30;
  const int32_t offset = (item.desc == 0 && !at_y) ? 2 : -12;
  guest::Frame frame(ctx, base, 0xA0);
  ctx.r3 = item.label_id;
  sub_824C8828(ctx, base);
  const float label_scale = guest::load_f32(base, kLabelScale);
  TextElement e{};
  e.text = guest::r32(ctx.r3);
  e.x = x;
  e.y = row_y + offset;
  e.style = style;
  e.x_scale = item.scale * x_factor * label_scale;
  e.y_scale = item.scale * y_factor * label_scale;
  e.colour = text_colour(base, fade);
  e.limit = !at_y;
  e.width_limit = static_cast<float>(item.drawn_width) - guest::load_f32(base, kLabelMargin);
  draw_text(ctx, base, frame.local(0x50), e);
}

// Text of option r4 of the option row r3 at x r5, y r6 (fade f1, scale f2),
// when the row shows value texts: from its callback (message 5), or from its
// descriptor's option table as message ids or text pointers.
PPC_FUNC_IMPL(__imp__sub_824CA210) {
  const uint32_t item_address = guest::r32(ctx.r3);
  const auto& item = guest::at<UiOptionItem>(base, item_address);
  const uint32_t option = guest::r32(ctx.r4);
  const int32_t x = static_cast<int16_t>(ctx.r5);
  const int32_t y = static_cast<int16_t>(ctx.r6);
  const float fade = static_cast<float>(ctx.f1);
  const float factor = static_cast<float>(ctx.f2);
  const uint32_t desc_address = item.desc;
  if (item.value_text == 0 || desc_address == 0) return;
  const auto& desc = guest::at<UiOptionDesc>(base, desc_address);
  guest::Frame frame(ctx, base, 0xA0);
  uint32_t text = 0;
  const uint32_t entry = desc.options + 4 * option;
  if (desc.callback != 0) {
    const uint32_t block = frame.local(0x80);
    prepare_option_message(base, block, desc_address, option);
    call_option_callback(ctx, base, kOptionText, item_address, desc_address, block);
    text = guest::at<UiOptionMessage>(base, block).text;
  } else if (desc.columns < 2) {
    if (desc.text_flags & kOptionTextIdsSingle) {
      const uint32_t id = guest::load_u32(base, entry);
      if (id != 0xFFFFFFFF) {
        ctx.r3 = id;
        sub_824C8828(ctx, base);
        text = guest::r32(ctx.r3);
      }
    }
  } else if ((desc.text_flags & kOptionTextPointers) && guest::load_u32(base, entry) != 0) {
    text = guest::load_u32(base, entry);
  } else if (desc.text_flags & kOptionTextIdsMulti) {
    const uint32_t id = guest::load_u32(base, entry);
    if (id != 0) {
      ctx.r3 = id;
      sub_824C8828(ctx, base);
      text = guest::r32(ctx.r3);
    }
  }
  if (text == 0) return;
  const float value_scale = item.scale * factor * guest::load_f32(base, kValueScale);
  TextElement e{};
  e.text = text;
  e.x = x;
  e.y = y + guest::divw(item.drawn_height, 2) - 15;
  e.style = 2;
  e.x_scale = value_scale;
  e.y_scale = value_scale;
  e.colour = text_colour(base, fade);
  e.limit = true;
  e.width_limit = static_cast<float>(item.drawn_width - 28);
  draw_text(ctx, base, frame.local(0x50), e);
}

// Left and right selector arrows of the option row r3 around x r4, y r5
// (first factor f1, second factor f2): only for rows with a descriptor of
// other than exactly one option (a callback reports its count, message 6).
PPC_FUNC_IMPL(__imp__sub_824CAFA0) {
  const uint32_t item_address = guest::r32(ctx.r3);
  const auto& item = guest::at<UiOptionItem>(base, item_address);
  const int32_t x = static_cast<int16_t>(ctx.r4);
  const int32_t y = static_cast<int16_t>(ctx.r5);
  const float first = static_cast<float>(ctx.f1);
  const float second = static_cast<float>(ctx.f2);
  const uint32_t desc_address = item.desc;
  if (desc_address == 0) return;
  const auto& desc = guest::at<UiOptionDesc>(base, desc_address);
  guest::Frame frame(ctx, base, 0x80);
  if (desc.callback == 0) {
    if (desc.count == 1) return;
  } else {
    const uint32_t block = frame.local(0x50);
    prepare_option_message(base, block, desc_address, 0);
    const int32_t count = static_cast<int32_t>(
        call_option_callback(ctx, base, kOptionCount, item_address, desc_address, block));
    if (count < 2) return;
  }
  const int32_t half = guest::divw(item.width, 2);
  const float brightness = first * item.arrow_brightness;
  const struct {
    int32_t x;
    uint32_t icon;
  } arrows[] = {{x - half + 8, 3}, {x + half - 8, 2}};
  for (const auto& arrow : arrows) {
    ctx.r3 = guest::sign_extend(arrow.x);
    ctx.r4 = guest::sign_extend(y);
    ctx.r5 = 1;
    ctx.r9 = arrow.icon;
    ctx.f1 = first;
    ctx.f2 = brightness;
    ctx.f3 = second;
    sub_824C7858(ctx, base);
  }
}
