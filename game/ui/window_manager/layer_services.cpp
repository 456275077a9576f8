// Menu layer services: opening a layer, queueing a value into it, the
// staggered item spring step, the edge-fade byte of the first and last item
// and the on/off switch of the pop-up on layer 3. Layer indices other than 0
// to 3 are refused.
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::ui;
using guest::r32;

constexpr uint32_t kQueueLimit = 10;
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kPopupOption = 0x833B9390;
constexpr uint32_t kPopupLayer = 3;

}  // namespace

// Open menu layer r3: marks it open, lays it out with r4 rows, r5 items at
// r6/r7, and keeps the kind byte r8; both 2-bit fields of the flag byte
// become 1, its low four bits stay.
PPC_FUNC_IMPL(__imp__sub_824C5B90) {
  const uint32_t index = r32(ctx.r3);
  if (index >= kLayerCount) return;
  const auto kind = static_cast<uint8_t>(ctx.r8);
  UiLayer& record = layer(base, index);
  record.box_style = 1;  // the open flag word
  sub_824C5D70(ctx, base);
  record.owner = kind;
  record.flags = static_cast<uint8_t>((record.flags & 0x0F) | 0x50);
}

// Queue value r4 into layer r3: r3 = 1 when queued, 0 while the layer's queue
// lock (+184) is set or when ten values wait already.
PPC_FUNC_IMPL(__imp__sub_824C5FE0) {
  const uint32_t index = r32(ctx.r3);
  if (index >= kLayerCount) {
    ctx.r3 = 0;
    return;
  }
  UiLayer& record = layer(base, index);
  const uint32_t count = record.queued;
  if (record.item_text != 0 || count + 1 > kQueueLimit) {
    ctx.r3 = 0;
    return;
  }
  record.items[count] = r32(ctx.r4);
  record.queued = count + 1;
  ctx.r3 = 1;
}

// Item spring step: r3 = layer, r4 = its transition, r5 = item, f1 = time
// step. While the transition opens, item k moves only once the opening has
// counted more than k frames, so the items slide in one after another.
// f1 = the item's new position times the layer's scale.
PPC_FUNC_IMPL(__imp__sub_824C6F58) {
  const auto& record = guest::at<UiLayer>(base, r32(ctx.r3));
  const auto& transition = guest::at<UiWindow>(base, r32(ctx.r4));
  const auto item = static_cast<int32_t>(ctx.r5);
  const auto dt = static_cast<float>(ctx.f1);
  float gate = 1.0f;
  if (transition.state == kWindowOpening && !(int32_t{transition.counter} > item)) gate = 0.0f;
  // Callers pass item indices from 0 upward; the entry is taken modulo the
  // layer's ten springs.
  auto& spring =
      guest::at<UiSpring>(base, highlight_a(record.index, static_cast<uint32_t>(item) % 10));
  const float position = advance_spring(base, spring, gate * dt);
  ctx.f1 = position * float{record.fade};  // +196: the scale of the item positions
}

// Edge-fade byte of item r4 of the list r3 into the byte at r5: 0xFF, except
// while the list state is 1 to 3, where the first item takes the first-item
// value and the last item the last-item value, as alpha bytes.
PPC_FUNC_IMPL(__imp__sub_824C6A58) {
  const auto& list = guest::at<UiList>(base, r32(ctx.r3));
  const auto item = static_cast<int32_t>(ctx.r4);
  const uint32_t output = r32(ctx.r5);
  guest::store_u8(base, output, 0xFF);
  const uint32_t state = list.word4;
  if (state < 1 || state > 3) return;
  float value;
  if (item == 0) {
    value = list.scroll_from;
  } else if (item == int32_t{list.visible_copy} - 1) {
    value = list.scroll_to;
  } else {
    return;
  }
  const float alpha = value * guest::load_f32(base, kAlphaScale);
  guest::store_u8(base, output, static_cast<uint8_t>(guest::to_s64(alpha)));
}

// Pop-up switch: r3 = 1 on, 0 off, anything else toggles. r3 = the option
// byte afterwards (re-read after the list step that a change runs), or 0
// while the pop-up is not up.
PPC_FUNC_IMPL(__imp__sub_824C5448) {
  if (guest::load_u32(base, kPopupUp) == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t request = r32(ctx.r3);
  const uint8_t old_value = guest::load_u8(base, kPopupOption);
  const uint8_t value = request == 1 ? 1 : request == 0 ? 0 : static_cast<uint8_t>(old_value ^ 1);
  guest::store_u8(base, kPopupOption, value);
  if (value == old_value) {
    ctx.r3 = value;
    return;
  }
  ctx.r3 = layer_address(kPopupLayer) + 4;
  ctx.r4 = 1;
  sub_824C6BF0(ctx, base);
  ctx.r3 = guest::load_u8(base, kPopupOption);
}
