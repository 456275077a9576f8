// The fades of the side selection screen: one static record of float values
// that both draw routines step once per frame (by the screen's phase, the
// screen manager's state and each player's progress) and copy into the draw
// records of `SideSelectState`, and that the draw set-up resets at entry.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::screens {

struct SideSelectFades {
  guest::be<float> screen;
  guest::be<float> list;
  guest::be<float> timer;
  guest::be<float> position[4];
  guest::be<float> phase_two;
  guest::be<float> item[4];  // mode 2 only
};
static_assert(sizeof(SideSelectFades) == 48);

constexpr uint32_t kSideSelectFades = 0x83984F70;
constexpr uint32_t kFadeStepValue = 0x82064494;

inline SideSelectFades& side_select_fades(uint8_t* base) {
  return guest::at<SideSelectFades>(base, kSideSelectFades);
}

// One frame's step of the fades for the screen state `state` in selection
// mode `mode` (1 or 2), then their copy into the state's draw records
// (`screen` is handed on by the draw itself).
void step_side_select_fades(uint8_t* base, uint32_t state, int32_t mode);

// The fades at the screen's entry: the four main fades at rest, the
// position (and in mode 2 the item) fades at 0.
void reset_side_select_fades(uint8_t* base, int32_t mode);

}  // namespace velra::game::screens
