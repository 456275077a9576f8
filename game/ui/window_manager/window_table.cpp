// The table of 34 animated windows: registration by slot, open requests, the
// immediate close, the window-eased 16-bit value and the per-frame animation
// step that walks a window record through its states and calls its callbacks.
// The step serves every record of window layout (layer transitions, the
// dialogue layer, the screen manager) as well.
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::ui;

uint32_t r32(uint64_t value) { return static_cast<uint32_t>(value); }

// Calls a window callback with r3 = the record and r4 = the argument word;
// a 0 callback is none.
void call_window_callback(PPCContext& ctx, uint8_t* base, uint32_t callback, uint32_t record,
                          uint32_t argument) {
  if (callback == 0) return;
  ctx.r3 = record;
  ctx.r4 = argument;
  guest::call_indirect(ctx, base, callback);
}

// Progress of an opening (direction 0) or closing (1) at the record's counter.
float window_curve(PPCContext& ctx, uint8_t* base, const UiWindow& record, uint32_t direction) {
  ctx.r3 = guest::sign_extend(record.counter);
  ctx.r4 = guest::sign_extend(static_cast<int16_t>(uint16_t{record.frames}));
  ctx.r5 = kCurveTable;
  ctx.r6 = direction;
  sub_8244EB40(ctx, base);
  return static_cast<float>(ctx.f1);
}

}  // namespace

// Registers the callback set r3 (first 16 bytes) as window id r5 bound to slot r4.
PPC_FUNC_IMPL(__imp__sub_824C43C8) {
  uint32_t definition = r32(ctx.r3);
  uint32_t slot = r32(ctx.r4);
  uint32_t id = r32(ctx.r5) & 0xFF;
  if (slot < kWindowCount && id < kWindowCount) {
    UiWindow& record = window(base, id);
    record.state = kWindowClosed;
    record.previous = kWindowClosed;
    record.counter = 0;
    record.progress = rest_progress(base);
    guest::copy_guest(base, kWindowCallbacks + 20 * id, definition, 16);
    guest::store_u8(base, kSlotMap + slot, static_cast<uint8_t>(id));
  }
  ctx.r3 = 1;
}

// Opens the window record r3 with callbacks r4 over r5 frames after r6 frames.
PPC_FUNC_IMPL(__imp__sub_824C4128) {
  uint32_t address = r32(ctx.r3);
  uint32_t callbacks_address = r32(ctx.r4);
  int32_t frames = static_cast<int32_t>(ctx.r5);
  int32_t delay = static_cast<int32_t>(ctx.r6);
  auto& record = guest::at<UiWindow>(base, address);
  const auto& callbacks = guest::at<UiWindowCallbacks>(base, callbacks_address);
  if (delay <= 0) {
    record.state = kWindowOpening;
    record.delay = 0;
    call_window_callback(ctx, base, callbacks.open, address, callbacks.argument);
  } else {
    record.state = kWindowOpenDelay;
    record.delay = static_cast<uint16_t>(delay + 1);
  }
  record.frames = static_cast<uint16_t>(frames);
  record.counter = 1;
  record.progress = rest_progress(base);
}

// Opens the window bound to slot r3 (r4 frames, r5 delay); 0 when the slot is
// unbound or its window absent.
PPC_FUNC_IMPL(__imp__sub_824C4258) {
  uint32_t id = slot_window(base, r32(ctx.r3));
  if (id == kNoWindow || window(base, id).state == kWindowAbsent) {
    ctx.r3 = 0;
    return;
  }
  uint64_t frames = ctx.r4;
  uint64_t delay = ctx.r5;
  ctx.r3 = kWindows + 20 * id;
  ctx.r4 = kWindowCallbacks + 20 * id;
  ctx.r5 = frames;
  ctx.r6 = delay;
  sub_824C4128(ctx, base);
  ctx.r3 = 1;
}

// Closes the window bound to slot r3 at once, without callbacks: 6 for an
// unbound slot, 0 for an absent window, else 1.
PPC_FUNC_IMPL(__imp__sub_824C4368) {
  uint32_t id = slot_window(base, r32(ctx.r3));
  if (id == kNoWindow) {
    ctx.r3 = 6;
    return;
  }
  UiWindow& record = window(base, id);
  if (record.state == kWindowAbsent) {
    ctx.r3 = 0;
    return;
  }
  record.state = kWindowClosed;
  record.progress = rest_progress(base);
  ctx.r3 = 1;
}

// Writes to the halfword r5 the value of the pair r4 {closed, open} that the
// window r3 shows: eased while opening or closing, the open value while open.
PPC_FUNC_IMPL(__imp__sub_824C4698) {
  uint32_t record_address = r32(ctx.r3);
  uint32_t pair = r32(ctx.r4);
  uint32_t output = r32(ctx.r5);
  const auto& record = guest::at<UiWindow>(base, record_address);
  uint32_t state = record.state;
  if (state == kWindowOpen) {
    guest::store_u16(base, output, guest::load_u16(base, pair + 2));
    return;
  }
  if (state != kWindowOpening && state != kWindowClosing) return;
  guest::Frame frame(ctx, base, 0x60);
  uint32_t from_to = frame.local(0x50);
  int16_t closed = static_cast<int16_t>(guest::load_u16(base, pair));
  int16_t open = static_cast<int16_t>(guest::load_u16(base, pair + 2));
  bool opening = state == kWindowOpening;
  guest::store_u16(base, from_to, static_cast<uint16_t>(opening ? closed : open));
  guest::store_u16(base, from_to + 2, static_cast<uint16_t>(opening ? open : closed));
  ctx.r3 = guest::sign_extend(record.counter);
  ctx.r4 = guest::sign_extend(static_cast<int16_t>(uint16_t{record.frames}));
  ctx.r5 = from_to;
  ctx.r6 = 0;
  sub_824C4738(ctx, base);
  guest::store_u16(base, output, static_cast<uint16_t>(ctx.r3));
}

// One frame of the window record r3 with its callbacks record r4.
PPC_FUNC_IMPL(__imp__sub_824C4450) {
  uint32_t address = r32(ctx.r3);
  uint32_t callbacks_address = r32(ctx.r4);
  auto& record = guest::at<UiWindow>(base, address);
  const auto& callbacks = guest::at<UiWindowCallbacks>(base, callbacks_address);
  int32_t hold = callbacks.hold;
  if (hold == -1) hold = guest::load_u8(base, kPauseByte);
  bool advances = hold == 0;
  if (advances) record.previous = uint32_t{record.state};

  auto update = [&] {
    call_window_callback(ctx, base, callbacks.update, address, callbacks.argument);
  };
  auto reached = [&](uint16_t field) {
    return int32_t{record.counter} >= int32_t{static_cast<int16_t>(field)};
  };
  switch (uint32_t{record.state}) {
    case kWindowOpenDelay:
      if (advances && reached(record.delay)) {
        call_window_callback(ctx, base, callbacks.open, address, callbacks.argument);
        record.counter = 0;
        record.state = kWindowOpening;
      }
      break;
    case kWindowOpening:
      record.progress = window_curve(ctx, base, record, 0);
      update();
      if (advances && reached(record.frames)) {
        record.counter = 0;
        record.frames = 0xFFFF;
        record.state = kWindowOpen;
      }
      break;
    case kWindowOpen:
      record.progress = full_progress(base);
      update();
      break;
    case kWindowCloseDelay:
      record.progress = full_progress(base);
      update();
      if (advances && reached(record.delay)) {
        call_window_callback(ctx, base, callbacks.close, address, callbacks.argument);
        record.counter = 0;
        record.state = kWindowClosing;
      }
      break;
    case kWindowClosing:
      record.progress = window_curve(ctx, base, record, 1);
      update();
      if (advances && record.frames != 0xFFFF && reached(record.frames)) {
        record.state = kWindowClosed;
      }
      break;
    default: break;
  }
  uint32_t state = record.state;
  if (advances && state != kWindowClosed && state != kWindowAbsent) {
    record.counter = int32_t{record.counter} + 1;
  }
}
