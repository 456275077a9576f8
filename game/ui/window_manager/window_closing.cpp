// Closing of UI windows: the close request on a window record, the close by
// slot that screens use and the slot-27 wrapper reached through a function
// table. A close is accepted while a window waits to open, opens or is open
// (states 0 to 2); a window already closing, waiting to close, closed or not
// registered keeps its state and its close callback does not run again.
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::ui;
using guest::r32;

}  // namespace

// Close request: r3 = UiWindow, r4 = its callbacks, r5 = closing length in
// frames, r6 = delay in frames (both signed). With a delay the record waits in
// state 3 and the step runs the close callback later; without one it closes
// over r5 frames (state 4) or at once (state 5, r5 <= 0) and the close
// callback runs now. The length's low 16 bits are kept in either case.
PPC_FUNC_IMPL(__imp__sub_824C41A0) {
  const uint32_t address = r32(ctx.r3);
  const uint32_t callbacks_address = r32(ctx.r4);
  const auto frames = static_cast<int32_t>(ctx.r5);
  const auto delay = static_cast<int32_t>(ctx.r6);
  auto& record = guest::at<UiWindow>(base, address);
  const uint32_t state = record.state;
  if (state >= kWindowCloseDelay && state <= kWindowAbsent) return;
  if (delay >= 1) {
    record.delay = static_cast<uint16_t>(delay + 1);
    record.state = kWindowCloseDelay;
  } else {
    record.state = frames >= 1 ? kWindowClosing : kWindowClosed;
    record.delay = 0;
    const auto& callbacks = guest::at<UiWindowCallbacks>(base, callbacks_address);
    if (const uint32_t close = callbacks.close; close != 0) {
      ctx.r3 = address;
      ctx.r4 = uint32_t{callbacks.argument};
      guest::call_indirect(ctx, base, close);
    }
  }
  record.frames = static_cast<uint16_t>(frames);
  record.counter = 1;
}

// Close by slot: r3 = slot, r4 = closing length in frames, no delay. r3 = 1
// when the request was passed on, 0 for an unbound slot or an unregistered
// window.
PPC_FUNC_IMPL(__imp__sub_824C42E0) {
  const uint32_t id = slot_window(base, r32(ctx.r3));
  if (id == kNoWindow || window(base, id).state == kWindowAbsent) {
    ctx.r3 = 0;
    return;
  }
  const uint64_t frames = ctx.r4;
  ctx.r3 = window_address(id);
  ctx.r4 = callbacks_address(id);
  ctx.r5 = frames;
  ctx.r6 = 0;
  sub_824C41A0(ctx, base);
  ctx.r3 = 1;
}

// Closes the window bound to slot 27 over r3 frames; r3 = the close by slot's
// answer.
PPC_FUNC_IMPL(__imp__sub_824C79D8) {
  ctx.r4 = ctx.r3;
  ctx.r3 = 27;
  sub_824C42E0(ctx, base);
}
