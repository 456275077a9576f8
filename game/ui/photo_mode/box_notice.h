// A one-line notice in the message box (UI window slot 9), as the photo-mode
// screens post it: dropped while a question (kind 1 or 3) is up, otherwise
// the box becomes a kind-0 box of priority 1 with empty texts and the notice
// as its hint line, its window opened again unless it is already steady.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "ui/text_messages/message_box.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace velra::game::photo_mode {

// The box window opens again when no box is shown, when it is closing or
// closed, or when the box has not started to open. Without a window bound to
// the box's slot there is nothing steady to keep, so it is opened as well.
inline bool box_needs_reopen(const uint8_t* base) {
  namespace mb = message_box;
  if (guest::load_u32(base, mb::kActive) == 0) return true;
  const uint32_t id = ui::slot_window(base, mb::kWindowSlot);
  if (id == ui::kNoWindow) return true;
  const uint32_t state = guest::load_u32(base, ui::window_address(id));
  if (state == ui::kWindowCloseDelay || state == ui::kWindowClosing || state == ui::kWindowClosed)
    return true;
  return guest::load_f32(base, mb::kOpenAmount) == guest::load_f32(base, mb::kClosedValue);
}

// Posts the wide text at `text` as the notice; false when a question kept
// the box.
inline bool post_box_notice(PPCContext& ctx, uint8_t* base, uint32_t text) {
  namespace mb = message_box;
  const uint32_t kind = guest::load_u32(base, mb::kKind);
  if (kind == 1 || kind == 3) return false;
  guest::store_u16(base, mb::kPriority, 1);
  if (box_needs_reopen(base)) {
    ctx.r3 = mb::kWindowSlot;
    ctx.r4 = 10;
    ctx.r5 = 0;
    sub_824C4258(ctx, base);
  }
  guest::store_u32(base, mb::kKind, 0);
  guest::store_u32(base, mb::kActive, 1);
  guest::store_u16(base, mb::kMainText, 0);
  guest::store_u16(base, mb::kLowerText2, 0);
  guest::store_u16(base, mb::kLowerText1, 0);
  guest::store_u16(base, mb::kSpareText, 0);
  guest::store_u16(base, mb::kParameter, 0xFFFF);
  ctx.r3 = mb::kLowerText2;
  ctx.r4 = mb::kLowerCapacity;
  ctx.r5 = text;
  sub_829EBD18(ctx, base);
  return true;
}

}  // namespace velra::game::photo_mode
