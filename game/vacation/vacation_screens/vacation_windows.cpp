// The registration of the vacation mode's UI windows with the window manager
// (window ids 18, 19, 21, 22, 23 and 26, each bound to the slot of its own
// number) and the opening of the main window, slot 18, right after its
// registration. Main thread only.
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/vacation_menu_window.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "velra_pch.h"

namespace {

using velra::game::vacation::menu_window;
using velra::game::vacation::VacationMenuWindow;

struct VacationWindow {
  uint32_t id, setup, frame, close, argument;
};

constexpr uint32_t kAnswerOne = velra::game::ui::kNothingCallback;  // answers 1, nothing else
constexpr uint32_t kMainWindow = 18;

// In registration order.
constexpr VacationWindow kWindows[] = {
    {kMainWindow, 0x826C5B50, 0x826C5D10, 0x826C5CB0, velra::game::vacation::kMenuWindow},
    {19, 0x826C8FB0, 0x826C9148, kAnswerOne, velra::game::vacation::kVisitState},
    {21, 0x826C56A0, 0x826C5410, 0x826ECF70, 0x83975860},
    {22, 0x826C7130, 0x826C7300, kAnswerOne, 0x83DA3C70},
    {23, 0x826C6E00, 0x826C5FE0, kAnswerOne, 0x839756F0},
    {26, 0x826ECE28, 0x826ECE88, 0x826ECF70, 0x839756F0},
};

// The main window rests with its pulse idle: no pulse value, step 1 of 8.
void rest_main_window(uint8_t* base) {
  VacationMenuWindow& w = menu_window(base);
  w.pulse_mode = 2;
  w.pulse_value = 0xFF;
  w.pulse_step = 1;
  w.pulse_steps = 8;
}

}  // namespace

// Registers the vacation windows with the window manager, each from a
// descriptor built on the stack; the main window opens at once after its
// registration (sub_826C5A80).
PPC_FUNC_IMPL(__imp__sub_826E3A98) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t descriptor = frame.local(0x50);
  for (const VacationWindow& row : kWindows) {
    auto& d = guest::at<velra::game::ui::UiWindowCallbacks>(base, descriptor);
    d.open = row.setup;
    d.update = row.frame;
    d.close = row.close;
    d.argument = row.argument;
    ctx.r3 = descriptor;
    ctx.r4 = row.id;
    ctx.r5 = row.id;
    sub_824C43C8(ctx, base);
    if (row.id == kMainWindow) {
      rest_main_window(base);
      sub_826C5A80(ctx, base);
    }
  }
}
