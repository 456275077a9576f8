// The transitions of the main vacation window (UI window slot 18): the two
// openers the vacation screens call and the open, per-frame and close
// callbacks the window manager runs for the slot. They draw nothing: they
// move the window's current rectangle (the four floats of the visit record
// at +12) between the rest and the open rectangles, and step the opacity
// bytes and the pulse of `VacationMenuWindow` that the window's drawers read.
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/vacation_menu_window.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::vacation;
using velra::game::ui::UiWindow;

constexpr uint32_t kSlot18 = velra::game::ui::kSlotMap + 18;  // the window id of slot 18
constexpr uint32_t kCurrentRect = kVisitState + offsetof(VacationVisitState, rest_rect);

// The rest rectangle (image data) and the open rectangle (its width and
// height worked out at start-up), as x, y, width, height.
constexpr uint32_t kRestRect[4] = {0x823EB8D8, 0x823EB8D4, 0x821CE340, 0x823EB8D0};
constexpr uint32_t kOpenRect[4] = {0x83986CC4, 0x83986CC8, 0x83DA3514, 0x83DA3510};

enum : uint8_t {
  kFadingIn = 0,
  kClosing = 1,
  kToOpen = 2,
  kToRest = 3,
  kResting = 4,
  kOpen = 5,
};
enum : uint8_t { kPulseRising = 0, kPulseFalling = 1, kPulseIdle = 2 };
constexpr uint32_t kPulseEnd = 40;  // the pulse stops after this step, whatever its step count
constexpr uint16_t kFadeFrames = 8;
constexpr int16_t kFadeDone = -1;  // fade length once the window is open

// The window bound to slot 18; null when the slot has none (the window
// table has 34 records, the id 0xFF would address far past them).
UiWindow* slot_window(uint8_t* base) {
  const uint8_t id = guest::load_u8(base, kSlot18);
  if (id >= velra::game::ui::kWindowCount) return nullptr;
  return &guest::at<UiWindow>(base, velra::game::ui::kWindows + 20 * id);
}

// Copies four floats bit for bit from the given addresses to `to`.
void copy_rect(uint8_t* base, uint32_t to, const uint32_t (&from)[4]) {
  for (uint32_t i = 0; i < 4; ++i)
    guest::store_u32(base, to + 4 * i, guest::load_u32(base, from[i]));
}
void copy_rect(uint8_t* base, uint32_t to, uint32_t from) {
  for (uint32_t i = 0; i < 4; ++i)
    guest::store_u32(base, to + 4 * i, guest::load_u32(base, from + 4 * i));
}

constexpr uint32_t kStartRect = kMenuWindow + offsetof(VacationMenuWindow, start_rect);
constexpr uint32_t kEndRect = kMenuWindow + offsetof(VacationMenuWindow, end_rect);

// The byte `step` of `steps` of the way between the two bytes at `pair`.
uint8_t interpolate(PPCContext& ctx, uint8_t* base, int32_t step, int32_t steps, uint32_t pair) {
  ctx.r3 = guest::sign_extend(step);
  ctx.r4 = guest::sign_extend(steps);
  ctx.r5 = pair;
  ctx.r6 = 0;
  sub_824DA1C0(ctx, base);
  return static_cast<uint8_t>(ctx.r3);
}

// Moves the current rectangle along the transition by the window's fade.
void step_rect(PPCContext& ctx, uint8_t* base, uint32_t window) {
  ctx.r3 = kCurrentRect;
  ctx.r4 = kMenuWindow;
  ctx.r5 = window;
  sub_826C5EF0(ctx, base);
}

}  // namespace

// Opens the slot-18 window at once, without its waiting state: a fade-in
// over 8 frames at the rest rectangle. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826C5A80) {
  VacationMenuWindow& w = menu_window(base);
  w.transition_mode = kFadingIn;
  w.opacity1 = 0;
  if (UiWindow* window = slot_window(base)) {
    window->state = velra::game::ui::kWindowOpening;
    window->counter = 1;
    window->frames = kFadeFrames;
  }
  copy_rect(base, kStartRect, kRestRect);
  w.opacity2_start = 0;
  w.opacity2_end = 255;
  w.opacity2 = 0;
  copy_rect(base, kEndRect, kRestRect);
  copy_rect(base, kCurrentRect, kRestRect);
  ctx.r3 = 1;
}

// Restarts the fade-in and moves the panel from where it stands back to the
// rest rectangle. A fade-in still running restarts with the length it has
// run so far. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826C5BD0) {
  VacationMenuWindow& w = menu_window(base);
  w.transition_mode = kToRest;
  w.opacity1 = 255;
  if (UiWindow* window = slot_window(base)) {
    const bool opening = window->state == velra::game::ui::kWindowOpening;
    window->frames = opening ? static_cast<uint16_t>(window->counter.get()) : kFadeFrames;
    window->counter = 1;
    window->state = velra::game::ui::kWindowOpening;
  }
  copy_rect(base, kStartRect, kCurrentRect);
  w.opacity2_start = w.opacity2;
  w.opacity2_end = 255;
  copy_rect(base, kEndRect, kRestRect);
  ctx.r3 = 1;
}

// Open callback: the panel grows from where it stands to the open
// rectangle while the second opacity falls. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826C5B50) {
  VacationMenuWindow& w = menu_window(base);
  w.opacity1 = 255;
  w.transition_mode = kToOpen;
  copy_rect(base, kStartRect, kCurrentRect);
  w.opacity2_start = 255;
  w.opacity2_end = 0;
  w.opacity2 = 255;
  copy_rect(base, kEndRect, kOpenRect);
  ctx.r3 = 1;
}

// Close callback: the window fades out at the rest rectangle. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826C5CB0) {
  VacationMenuWindow& w = menu_window(base);
  w.transition_mode = kClosing;
  w.opacity2_start = 255;
  w.opacity2_end = 0;
  copy_rect(base, kStartRect, kRestRect);
  copy_rect(base, kEndRect, kRestRect);
  ctx.r3 = 1;
}

// Per-frame callback: r3 = the window record. Steps the transition, the
// pulse and the second opacity. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826C5D10) {
  const uint32_t window = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t rising = frame.local(0x50), falling = frame.local(0x52);
  guest::store_u8(base, rising, 0);
  guest::store_u8(base, rising + 1, 255);
  guest::store_u8(base, falling, 255);
  guest::store_u8(base, falling + 1, 0);
  auto counter = [&] { return guest::at<UiWindow>(base, window).counter.get(); };
  auto length = [&] {
    return static_cast<int32_t>(
        static_cast<int16_t>(guest::at<UiWindow>(base, window).frames.get()));
  };

  uint8_t mode = menu_window(base).transition_mode;
  switch (mode) {
    case kFadingIn:
      if (length() == kFadeDone) {
        menu_window(base).opacity1 = 255;
        mode = kResting;
      } else {
        menu_window(base).opacity1 = interpolate(ctx, base, counter(), length(), rising);
      }
      break;
    case kClosing:
      menu_window(base).opacity1 = interpolate(ctx, base, counter(), length(), falling);
      step_rect(ctx, base, window);
      break;
    case kToOpen:
    case kToRest:
      step_rect(ctx, base, window);
      menu_window(base).opacity1 = 255;
      if (counter() >= length()) mode = mode == kToOpen ? kOpen : kResting;
      break;
    default: break;
  }
  menu_window(base).transition_mode = mode;

  const uint8_t pulse = menu_window(base).pulse_mode;
  if (pulse == kPulseRising || pulse == kPulseFalling) {
    VacationMenuWindow& w = menu_window(base);
    const auto step = static_cast<int32_t>(w.pulse_step.get());
    const auto steps = static_cast<int32_t>(w.pulse_steps.get());
    const uint8_t value =
        interpolate(ctx, base, step, steps, pulse == kPulseRising ? rising : falling);
    VacationMenuWindow& after = menu_window(base);
    after.pulse_value = value;
    after.pulse_step = after.pulse_step + 1;
    if (after.pulse_step > kPulseEnd) after.pulse_mode = kPulseIdle;
  }

  if (length() == kFadeDone) {
    menu_window(base).opacity2 = menu_window(base).opacity2_end;
  } else {
    menu_window(base).opacity2 = interpolate(
        ctx, base, counter(), length(), kMenuWindow + offsetof(VacationMenuWindow, opacity2_start));
  }
  ctx.r3 = 1;
}
