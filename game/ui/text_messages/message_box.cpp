// The message box: showing a message at once, requesting one with a priority
// (a displaced kind-1 or kind-3 message waits as the pending message), and
// dismissing the current message in favour of the pending one; the open and
// close callbacks of its window (slot 9).
#include "ui/text_messages/message_box.h"

#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::message_box;
namespace ui = velra::game::ui;
using guest::r32;

// Bounded wide copy with the platform's wcscpy_s: a source that does not fit
// the capacity leaves the destination empty.
void copy_text(PPCContext& ctx, uint8_t* base, uint32_t dest, uint32_t capacity, uint32_t source) {
  ctx.r3 = dest;
  ctx.r4 = capacity;
  ctx.r5 = source;
  sub_829EBD18(ctx, base);
}

void clear_texts(uint8_t* base) {
  guest::store_u16(base, kMainText, 0);
  guest::store_u16(base, kLowerText1, 0);
  guest::store_u16(base, kLowerText2, 0);
  guest::store_u16(base, kSpareText, 0);
}

// The main text and the two lower texts of a new message, each when given.
void copy_texts(PPCContext& ctx, uint8_t* base, uint32_t main, uint32_t lower1, uint32_t lower2) {
  if (main != 0) copy_text(ctx, base, kMainText, kMainCapacity, main);
  if (lower1 != 0) copy_text(ctx, base, kLowerText1, kLowerCapacity, lower1);
  if (lower2 != 0) copy_text(ctx, base, kLowerText2, kLowerCapacity, lower2);
}

void open_window(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kWindowSlot;
  ctx.r4 = 10;
  ctx.r5 = 0;
  sub_824C4258(ctx, base);
}

bool framing_kind(int32_t kind) { return kind == 1 || kind == 3; }

}  // namespace

// Shows a message at once: r3 kind (0x7FFFFFFF does nothing), r4 priority, r5
// parameter, r6 main text, r7 lower text 2, r8 lower text 1 (0 = none). The
// window of slot 9 is closed at once and opened again; the pending message is
// cleared.
PPC_FUNC_IMPL(__imp__sub_824D7188) {
  const uint32_t kind = r32(ctx.r3);
  if (kind == kNoMessage) return;
  const uint16_t priority = static_cast<uint16_t>(ctx.r4);
  const uint16_t parameter = static_cast<uint16_t>(ctx.r5);
  const uint32_t main = r32(ctx.r6), lower2 = r32(ctx.r7), lower1 = r32(ctx.r8);
  ctx.r3 = kWindowSlot;
  sub_824C4368(ctx, base);
  open_window(ctx, base);
  guest::store_u32(base, kKind, kind);
  guest::store_u16(base, kParameter, parameter);
  guest::store_f32(base, kOpenAmount, guest::load_f32(base, kClosedValue));
  guest::store_u16(base, kPriority, priority);
  guest::store_u32(base, kActive, 1);
  clear_texts(base);
  copy_texts(ctx, base, main, lower1, lower2);
  MessageBoxBlock& block = pending(base);
  block.offset = 0;
  block.kind = static_cast<int32_t>(kNoMessage);
  block.priority = 0;
  block.parameter = -1;
  block.main_text[0] = 0;
  block.lower_text2[0] = 0;
  block.lower_text1[0] = 0;
}

// Requests a message with a priority: r3 kind, r4 priority (signed 16 bits),
// r5 main text, r6 lower text 2, r7 lower text 1. While a kind-1 or kind-3
// message is up, a kind-0 request is refused and a kind-1 or kind-3 request
// needs at least its priority; an active kind-1 or kind-3 message with another
// main text becomes the pending message.
PPC_FUNC_IMPL(__imp__sub_824D72C8) {
  const int32_t kind = static_cast<int32_t>(r32(ctx.r3));
  const int16_t priority = static_cast<int16_t>(ctx.r4);
  const uint32_t main = r32(ctx.r5), lower2 = r32(ctx.r6), lower1 = r32(ctx.r7);
  const int32_t current = static_cast<int32_t>(guest::load_u32(base, kKind));
  const int16_t current_priority = static_cast<int16_t>(guest::load_u16(base, kPriority));
  if (framing_kind(kind)) {
    if (framing_kind(current) && priority < current_priority) return;
  } else if (kind == 0 && framing_kind(current)) {
    return;
  }
  guest::store_u16(base, kPriority, static_cast<uint16_t>(priority));
  const float closed = guest::load_f32(base, kClosedValue);
  if (kind != current && framing_kind(kind)) {
    guest::store_f32(base, kOpenAmount, closed);
    guest::store_f32(base, kOpenSpeed, guest::load_f32(base, kOpeningSpeed));
  }

  const bool active = guest::load_u32(base, kActive) != 0;
  bool reopen = !active || guest::load_f32(base, kOpenAmount) == closed;
  const uint32_t id = ui::slot_window(base, kWindowSlot);
  if (id == ui::kNoWindow) {
    reopen = true;
  } else {
    const uint32_t state = ui::window(base, id).state;
    if (state == ui::kWindowCloseDelay || state == ui::kWindowClosing ||
        state == ui::kWindowClosed) {
      reopen = true;
    }
  }
  if (reopen) open_window(ctx, base);

  if (main != 0 && guest::load_u16(base, kMainText) != 0 && current != 0 && current != 2 &&
      active) {
    ctx.r3 = kMainText;
    ctx.r4 = main;
    sub_829EE5F0(ctx, base);
    if (r32(ctx.r3) != 0) {
      MessageBoxBlock& block = pending(base);
      block.kind = current;
      block.priority = static_cast<int16_t>(guest::load_u16(base, kPriority));
      block.parameter = static_cast<int16_t>(guest::load_u16(base, kParameter));
      copy_text(ctx, base, kPendingMainText, kMainCapacity, kMainText);
      copy_text(ctx, base, kPendingLowerText2, kLowerCapacity, kLowerText2);
      copy_text(ctx, base, kPendingLowerText1, kLowerCapacity, kLowerText1);
    }
  }

  guest::store_u32(base, kKind, static_cast<uint32_t>(kind));
  guest::store_u32(base, kActive, 1);
  clear_texts(base);
  guest::store_u16(base, kParameter, 0xFFFF);
  copy_texts(ctx, base, main, lower1, lower2);
}

// Dismisses the current message: r3 = address of the closing length in
// frames (0: 10). The window of slot 9 closes when it is opening or open; the
// pending message, if any, is shown at once.
PPC_FUNC_IMPL(__imp__sub_824D7528) {
  const uint32_t length_word = r32(ctx.r3);
  const uint32_t frames = length_word != 0 ? guest::load_u32(base, length_word) : 10;
  const uint32_t id = ui::slot_window(base, kWindowSlot);
  if (id != ui::kNoWindow) {
    const uint32_t state = ui::window(base, id).state;
    if (state == ui::kWindowOpening || state == ui::kWindowOpen) {
      ctx.r3 = kWindowSlot;
      ctx.r4 = frames;
      sub_824C42E0(ctx, base);
    }
  }
  const MessageBoxBlock& block = pending(base);
  ctx.r3 = static_cast<uint32_t>(int32_t{block.kind});
  ctx.r4 = guest::sign_extend(block.priority);
  ctx.r5 = guest::sign_extend(block.parameter);
  ctx.r6 = kPendingMainText;
  ctx.r7 = kPendingLowerText2;
  ctx.r8 = kPendingLowerText1;
  sub_824D7188(ctx, base);
}

// Open callback of the box's window: the box grows from now on.
PPC_FUNC_IMPL(__imp__sub_824D7C58) {
  guest::store_u32(base, kClosing, 0);
  guest::store_f32(base, kOpenSpeed, guest::load_f32(base, kOpeningSpeed));
  guest::store_f32(base, kFitScale, guest::load_f32(base, kOpenValue));
  ctx.r3 = 1;
}

// Close callback of the box's window: the box shrinks from now on.
PPC_FUNC_IMPL(__imp__sub_824D8348) {
  guest::store_f32(base, kOpenSpeed, guest::load_f32(base, kClosingSpeed));
  guest::store_u32(base, kClosing, 1);
  ctx.r3 = 1;
}
