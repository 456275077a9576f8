// The main vacation window's record (UI window slot 18, guest 0x839757A8,
// right behind the scene block): its transition rectangles, the location
// menu's state bytes, the pulse and the visit choices. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

struct VacationMenuWindow {
  guest::be<float> start_rect[4];  // +0 start of the current transition (x, y, width, height)
  guest::be<float> end_rect[4];    // +16 its end, same order
  uint8_t menu_state;              // +32 1-13
  uint8_t previous_state;          // +33
  uint8_t follow_up_state;         // +34
  uint8_t transition_mode;  // +35 0 fading in, 1 closing, 2 to open, 3 to rest, 4 resting, 5 open
  uint8_t pulse_mode;       // +36 0 rising, 1 falling, above 1 idle
  uint8_t opacity1;         // +37
  uint8_t opacity2;         // +38 follows the window's fade from +39 to +40
  uint8_t opacity2_start;   // +39
  uint8_t opacity2_end;     // +40
  uint8_t pulse_value;      // +41 255 = no pulse
  uint8_t pad42[2];
  guest::be<uint32_t> pulse_step;    // +44
  guest::be<uint32_t> pulse_steps;   // +48
  guest::be<uint32_t> state_frames;  // +52 frames in the current menu state
  guest::be<uint32_t> word56;        // +56 cleared on each entry of the location screen
  uint8_t commands[12];              // +60 command codes of the command list
  uint8_t visit_kind;        // +72 0 plain, 1 with an item, 2 random, 3 with the stand-by girl
  uint8_t second_highlight;  // +73
  uint8_t others_at_place;   // +74
  uint8_t greeting1;         // +75
  uint8_t greeting2;         // +76
  uint8_t visit_girls[4];    // +77
  uint8_t partner_speaks;    // +81
  uint8_t partner_spoke;     // +82
  uint8_t leave;             // +83
  uint8_t screen7_mode;      // +84
  uint8_t pad85[3];
  guest::be<uint32_t> chosen_place;  // +88
  guest::be<uint32_t> entry_event;   // +92 event id seen at entry
};
static_assert(offsetof(VacationMenuWindow, end_rect) == 16);
static_assert(offsetof(VacationMenuWindow, menu_state) == 32);
static_assert(offsetof(VacationMenuWindow, opacity2_start) == 39);
static_assert(offsetof(VacationMenuWindow, pulse_steps) == 48);
static_assert(offsetof(VacationMenuWindow, commands) == 60);
static_assert(offsetof(VacationMenuWindow, visit_kind) == 72);
static_assert(offsetof(VacationMenuWindow, visit_girls) == 77);
static_assert(offsetof(VacationMenuWindow, leave) == 83);
static_assert(offsetof(VacationMenuWindow, chosen_place) == 88);
static_assert(offsetof(VacationMenuWindow, entry_event) == 92);

constexpr uint32_t kMenuWindow = 0x839757A8;
inline VacationMenuWindow& menu_window(uint8_t* base) {
  return guest::at<VacationMenuWindow>(base, kMenuWindow);
}

}  // namespace velra::game::vacation
