// The four operations every option row of the option menus runs: construct,
// apply a descriptor with a value, the per-frame update and the default value
// change. A row hands its behaviour to its descriptor's callback when the
// descriptor has one; otherwise its embedded list widget does the work.
#include "guest.h"
#include "ui/window_manager/option_menu.h"
#include "velra_pch.h"

using namespace velra::game::ui;

namespace {

constexpr uint32_t kWidthScale = 0x82064468;

}  // namespace

// Constructs an option row: r3 = item, r4 = label id, r5 = width, r6 = height,
// r7 = descriptor (0 = none), r8 = flags, r10 = value-text flag, ninth
// argument = the settings field of its value. A descriptor with a callback is
// told to create the row; every descriptor is then applied with value 0.
PPC_FUNC_IMPL(__imp__sub_824C9CC8) {
  const uint32_t item_address = guest::r32(ctx.r3);
  const uint32_t desc = guest::r32(ctx.r7);
  auto& item = guest::at<UiOptionItem>(base, item_address);
  item.state = 1;
  item.field = guest::stack_arg<uint32_t>(ctx, base, 8);
  set_style_factors(base, item.arrow_brightness, item.style_factor);
  item.value_text = guest::r32(ctx.r10);
  item.label_id = guest::r32(ctx.r4);
  item.width = static_cast<int16_t>(ctx.r5);
  item.height = static_cast<int16_t>(ctx.r6);
  item.flags = guest::r32(ctx.r8);
  item.desc = 0;
  if (desc == 0) return;
  item.desc = desc;
  guest::Frame frame(ctx, base, 0x80);
  if (guest::at<UiOptionDesc>(base, desc).callback != 0) {
    const uint32_t block = frame.local(0x50);
    prepare_option_message(base, block, desc, 0);
    call_option_callback(ctx, base, kOptionCreate, item_address, desc, block);
  }
  ctx.r3 = item_address;
  ctx.r4 = desc;
  ctx.r5 = 0;
  sub_824C9DC8(ctx, base);
}

// Applies descriptor r4 with value r5 to the option row r3. A callback
// descriptor is told the value (the row keeps its descriptor word); otherwise
// the row's selector is set up for the descriptor's options, one option as
// wide as the scaled row width shared among the visible columns.
PPC_FUNC_IMPL(__imp__sub_824C9DC8) {
  const uint32_t item_address = guest::r32(ctx.r3);
  const uint32_t desc_address = guest::r32(ctx.r4);
  const uint32_t value = guest::r32(ctx.r5);
  if (desc_address == 0) return;
  auto& desc = guest::at<UiOptionDesc>(base, desc_address);
  auto& item = guest::at<UiOptionItem>(base, item_address);
  if (desc.callback != 0) {
    guest::Frame frame(ctx, base, 0x80);
    const uint32_t block = frame.local(0x50);
    prepare_option_message(base, block, desc_address, value);
    call_option_callback(ctx, base, kOptionSetValue, item_address, desc_address, block);
    return;
  }
  const float scaled = static_cast<float>(item.width) * guest::load_f32(base, kWidthScale);
  const int32_t total = guest::to_s32(scaled);
  const int32_t columns = static_cast<int8_t>(desc.columns);
  int32_t width;
  if (columns == 0) {
    width = 0;
  } else if (columns == 1) {
    width = guest::divw(total, 2);
  } else {
    width = guest::divw(total, columns);
  }
  const uint32_t old_desc = item.desc;
  if (old_desc != 0) {
    const uint32_t style = guest::at<UiOptionDesc>(base, old_desc).style;
    if (style != 0) width += static_cast<int8_t>(guest::load_u8(base, style + 1));
  }
  const int16_t option_width = static_cast<int16_t>(width);
  ctx.r3 = item_address + kItemWidget;
  ctx.r4 = guest::load_u8(base, desc_address + 0x0E + value);
  ctx.r5 = guest::sign_extend(static_cast<int8_t>(desc.count));
  ctx.r6 = guest::sign_extend(static_cast<int8_t>(desc.columns));
  ctx.r7 = guest::sign_extend(option_width);
  ctx.r8 = 1;
  sub_824C76E0(ctx, base);
  item.desc = desc_address;
  item.selector_width = static_cast<uint16_t>(option_width * (desc.columns >> 1));
}

// Per-frame update of the option row r3: its descriptor's callback takes
// message 2, or else the row's selector widget updates itself.
PPC_FUNC_IMPL(__imp__sub_824CB0D8) {
  const uint32_t item_address = guest::r32(ctx.r3);
  const uint32_t desc = guest::at<UiOptionItem>(base, item_address).desc;
  if (desc != 0 && guest::at<UiOptionDesc>(base, desc).callback != 0) {
    guest::Frame frame(ctx, base, 0x80);
    const uint32_t block = frame.local(0x50);
    prepare_option_message(base, block, desc, 0);
    call_option_callback(ctx, base, kOptionUpdate, item_address, desc, block);
    return;
  }
  ctx.r3 = item_address + kItemWidget;
  sub_8259C220(ctx, base);
}

// Default value change of the option row r3 on the value word at r4: moves
// the row's selector and writes the new value back (through the descriptor's
// position and value tables when it has them). Returns 1 when the selector
// made a confirmed move, else 0; a callback descriptor returns 0 (its menu
// sends it a value change message instead).
PPC_FUNC_IMPL(__imp__sub_824CB160) {
  const uint32_t item_address = guest::r32(ctx.r3);
  const uint32_t value_word = guest::r32(ctx.r4);
  const auto& item = guest::at<UiOptionItem>(base, item_address);
  const uint32_t desc_address = item.desc;
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t result_word = frame.local(0x50);
  const uint32_t position_word = frame.local(0x54);
  guest::store_u32(base, result_word, 0);
  if (desc_address == 0) {
    if (static_cast<int16_t>(guest::load_u16(base, item_address + kItemWidget + kWidgetCount)) <=
        0) {
      ctx.r3 = 0;
      return;
    }
    ctx.r3 = item_address + kItemWidget;
    ctx.r4 = 0;
    ctx.r5 = result_word;
    ctx.r6 = value_word;
    sub_824D0E98(ctx, base);
    ctx.r3 = guest::r32(ctx.r3) == 1 ? 1 : 0;
    return;
  }
  const auto& desc = guest::at<UiOptionDesc>(base, desc_address);
  if (desc.callback != 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t value = guest::load_u32(base, value_word);
  const int32_t position = static_cast<int8_t>(guest::load_u8(base, desc_address + 0x0E + value));
  guest::store_u32(base, position_word, static_cast<uint32_t>(position));
  ctx.r3 = item_address + kItemWidget;
  ctx.r4 = 0;
  ctx.r5 = result_word;
  ctx.r6 = position_word;
  sub_824D0E98(ctx, base);
  const bool moved = guest::r32(ctx.r3) == 1;
  const uint32_t new_position = guest::load_u32(base, position_word);
  const int32_t new_value =
      static_cast<int8_t>(guest::load_u8(base, desc_address + 0x36 + new_position));
  guest::store_u32(base, value_word, static_cast<uint32_t>(new_value));
  ctx.r3 = moved ? 1 : 0;
}
