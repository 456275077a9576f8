// Front-end menu list windows: opening a list in a UI layer (layout, frame
// size, one text slot per row, the layer's ten-frame open transition and its
// cursor), closing layer 1 at once, and the handler that restarts the phase
// counter of menu list 0. The open and the close are the window manager's
// requests made in place on the layer's transition record with the shared
// layer descriptor.
#include "ui/text_messages/text_messages.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::text_messages;
namespace ui = velra::game::ui;

namespace {

constexpr uint32_t kScreenScaleRowY = 0x82200B94;
constexpr uint32_t kOtherScale = 0x821CD7A4;
constexpr uint32_t kList0RowFade = 0x82064468;
constexpr uint32_t kLayerArgument = ui::kLayerCallbacks + 12;
constexpr uint32_t kLayerClose = ui::kLayerCallbacks + 8;
constexpr uint16_t kOpenFrames = 10;

int32_t scaled(const uint8_t* base, uint32_t descriptor, uint32_t field, uint32_t factor) {
  const auto value = static_cast<int16_t>(guest::load_u16(base, descriptor + field));
  return guest::to_s32(static_cast<float>(value) * f32at(base, factor));
}

void call_layer_callback(PPCContext& ctx, uint8_t* base, uint32_t callback, uint32_t window) {
  const uint32_t target = guest::load_u32(base, callback);
  if (target == 0) return;
  ctx.r3 = window;
  ctx.r4 = guest::load_u32(base, kLayerArgument);
  guest::call_indirect(ctx, base, target);
}

}  // namespace

// Open list r4 (descriptor r3) in UI layer r7 with the cursor on row r5.
PPC_FUNC_IMPL(__imp__sub_824D1FD8) {
  const uint32_t descriptor = r32(ctx.r3);
  const uint32_t list_id = r32(ctx.r4);
  const auto cursor = static_cast<int16_t>(ctx.r5);
  const uint32_t index = r32(ctx.r7);
  const uint32_t address = ui::layer_address(index);
  ui::UiLayer& layer = ui::layer(base, index);

  ctx.r3 = list_id;
  sub_82591B68(ctx, base);
  const auto count = static_cast<int16_t>(ctx.r3);
  const int32_t x = scaled(base, descriptor, kListX, kScreenScaleX);
  const int32_t y = scaled(base, descriptor, kListY, kScreenScaleRowY);

  layer.box_style = 1;  // the open flag of a layer opened for a list
  ctx.r3 = index;
  ctx.r4 = guest::sign_extend(count);
  ctx.r5 = guest::sign_extend(count);
  ctx.r6 = guest::sign_extend(x);
  ctx.r7 = guest::sign_extend(y);
  sub_824C5D70(ctx, base);

  const int32_t width = scaled(base, descriptor, kListWidth, kScreenScaleX);
  const int32_t height = scaled(base, descriptor, kRowHeight, kScreenScaleRowY);
  layer.line_height = static_cast<uint16_t>(height);
  layer.width = static_cast<uint16_t>(width);
  guest::store_f32(base, ui::layer_panel_element(base, index) + 24,
                   static_cast<float>(static_cast<int32_t>(width & 0xFFFF) - 50));

  const int32_t spacing = scaled(base, descriptor, kRowSpacing, kScreenScaleRowY);
  const uint32_t element = layer.list.element;
  layer.list.value = static_cast<uint16_t>(spacing);
  layer.current_scale = f32at(base, kFullProgress);
  layer.other_scale = f32at(base, kOtherScale);
  layer.flags = 0x50;
  if (element != 0) {
    guest::store_f32(base, element + 16, static_cast<float>(spacing));
    guest::store_u8(base, element + 20, 5);
  }

  ui::UiWindow& window = layer.transition;
  guest::store_u32(base, ui::kCurrentLayer, index);
  window.state = ui::kWindowOpening;
  window.delay = 0;
  call_layer_callback(ctx, base, ui::kLayerCallbacks, address + 160);
  window.counter = 1;
  window.progress = f32at(base, kRestProgress);
  window.frames = kOpenFrames;

  layer.current_row_fade = f32at(base, kFullProgress);
  layer.other_row_fade = f32at(base, list_id == 0 ? kList0RowFade : kRestProgress);
  layer.row_fades = 1;

  for (int32_t i = 0; i < count; ++i) {
    if (layer.item_text != 0 || layer.queued + 1 > 10) continue;
    layer.items[layer.queued] = kEmptyText;
    layer.queued = layer.queued + 1;
  }

  layer.list.first = 0;
  layer.list.word16 = static_cast<uint32_t>(int32_t{cursor});
  layer.list.row = cursor;
  layer.list.position = cursor;
  ctx.r3 = index;
  sub_824C5960(ctx, base);
}

// Close layer 1 at once: its transition goes to the closed state with the
// close callback, unless it is closing or closed already.
PPC_FUNC_IMPL(__imp__sub_824D2448) {
  guest::store_u32(base, ui::kCurrentLayer, 1);
  const uint32_t address = ui::layer_address(1) + 160;
  ui::UiWindow& window = guest::at<ui::UiWindow>(base, address);
  const uint32_t state = window.state;
  if (state >= ui::kWindowCloseDelay && state <= ui::kWindowAbsent) return;
  window.state = ui::kWindowClosed;
  window.delay = 0;
  call_layer_callback(ctx, base, kLayerClose, address);
  window.frames = 0;
  window.counter = 1;
}

// Restarts the phase counter of menu list 0.
PPC_FUNC_IMPL(__imp__sub_824D35D8) { guest::store_u32(base, kList0Phase, 0); }
