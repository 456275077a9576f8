// The option menus' shared frame layout (UiMenuFrame), the selection
// highlight block every menu record carries at +4 (UiHighlight) and the menu
// step counter. The menu records themselves are the UiOptionMenu view of
// option_menu.h; UiMenu names the same record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ui/window_manager/option_menu.h"

namespace velra::game::ui {

using UiMenu = UiOptionMenu;
using UiMenuItem = UiOptionItem;
using UiMenuOption = UiOptionDesc;

// Selection highlight: a pulse every frame and two values that ease towards
// their targets after the selection key changed.
struct UiHighlight {
  uint8_t active;  // 1 while A and B move
  uint8_t pad_01[3];
  be<uint32_t> frame_counter;
  be<float> unit;   // the unit value, rewritten every step
  be<float> pulse;  // pulse of this frame
  be<int16_t> key;  // current selection, -1 = none
  uint8_t pad_12[2];
  be<float> value_a;
  be<float> value_b;
};
static_assert(sizeof(UiHighlight) == 28);
constexpr uint32_t kMenuHighlight = 4;  // offset of the block in a menu record
static_assert(offsetof(UiOptionMenu, frame_counter) ==
              kMenuHighlight + offsetof(UiHighlight, frame_counter));
static_assert(offsetof(UiOptionMenu, cursor_row) == kMenuHighlight + offsetof(UiHighlight, key));
static_assert(offsetof(UiOptionMenu, anim_b) == kMenuHighlight + offsetof(UiHighlight, value_b));

inline UiHighlight& menu_highlight(uint8_t* base, uint32_t record) {
  return guest::at<UiHighlight>(base, record + kMenuHighlight);
}

// The frame layout of the option menus for the current style.
struct UiMenuFrame {
  be<float> frame_x, frame_y, frame_width, frame_height;
  be<float> content_x, content_y, content_width, content_height;
  be<float> header_x, header_y, header_width, header_height;
  be<float> line_x, line_y, line_width, line_height;
  be<int32_t> style;
  be<int32_t> previous_style;
  be<int32_t> line_count;  // 0, 1 or 2 message lines
  be<int32_t> one_line_text;
  be<int32_t> two_line_text;
};
static_assert(sizeof(UiMenuFrame) == 84);
static_assert(offsetof(UiMenuFrame, style) == 64);

constexpr uint32_t kMenuFrame = kPanelWindow;

// The menu step counter (0 to 20), its per-frame step and the flag every
// counter step clears.
constexpr uint32_t kMenuCounter = 0x82C0A294;
constexpr uint32_t kMenuCounterStep = 0x8398412C;
constexpr uint32_t kMenuCounterFlag = 0x82AA741E;

// Clears the flag and adds the step to the counter; a sum outside 0..20 is
// held at the bound and clears the step.
void step_menu_counter(uint8_t* base);

}  // namespace velra::game::ui
