// The vacation menu screen's record (the screen's data word): the current,
// return and previous states, the command list of the main menu, the state
// counters, the received-item hand-over fields and the menu window's fade.
// Main thread only, inside the vacation screen's script fiber.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

// States of the vacation menu screen: 0x101-0x118 are stepped by the menu's
// per-frame handler, 0x201-0x204 by the received-items handler; 0x207 means
// no state pending (as a return state the dispatcher reads it as 0x101).
enum : uint32_t {
  kMenuMainMenu = 0x101,
  kMenuIdleFade = 0x102,
  kMenuIdleReturn = 0x103,
  kMenuReceivedFirst = 0x201,
  kMenuNoState = 0x207,
};

constexpr uint32_t kMenuCommandSlots = 17;  // command codes 0-16
constexpr uint8_t kNoNameList = 0xFF;       // +132 when the two-name list is not shown

struct VacationScreenRecord {
  guest::be<uint32_t> state;                        // +0 current state
  guest::be<uint32_t> return_state;                 // +4 entered when the running message ends
  guest::be<uint32_t> previous_state;               // +8 current before the last entry
  guest::be<uint32_t> word12;                       // +12 0x207 after the set-up
  guest::be<uint32_t> word16;                       // +16 0x207 after the set-up
  guest::be<uint32_t> commands[kMenuCommandSlots];  // +20 + 4i command code of line i
  guest::be<uint32_t> selected_code;                // +88 code of the selected command
  guest::be<uint32_t> state_frames;                 // +92 frames in the current state
  guest::be<uint32_t> counter;                      // +96 general counter of the state
  uint8_t pad100;
  uint8_t command_count;  // +101
  uint8_t command_index;  // +102 index of the selected command
  uint8_t pad103[9];
  uint8_t giver;             // +112 giver of the current item: 0-8, 9 the own pending list
  uint8_t handed_over;       // +113 items handed over in this run
  uint8_t asset_slot;        // +114 0 or 1, alternates for each item
  uint8_t received_lines;    // +115 received-item lines shown
  uint8_t pairing_answer;    // +116 1 = yes
  uint8_t return_at_once;    // +117 1 when the activity returns straight to the previous screen
  uint8_t advance_owed;      // +118 1 when a second time-slot advance is owed
  uint8_t button_latch;      // +119 latch of pad bit 0x40 (the screen-4 button)
  uint8_t text_loop_to_201;  // +120 the event-text loop ends in 0x201 instead of 0x101
  uint8_t pad121;
  guest::be<uint16_t> item_id;     // +122 item of the current hand-over
  guest::be<uint16_t> item_asset;  // +124 model asset of the current item (or the inventory item)
  guest::be<uint16_t> previous_asset;  // +126 0xFFFF when none
  guest::be<uint32_t> fixed_menu;      // +128 non-zero: the fixed five-command menu
  uint8_t name_cursor;                 // +132 0 current character, 1 partner, 0xFF not shown
  uint8_t pad133[3];
  guest::be<float> fade;  // +136 fade value of the menu window
};
static_assert(offsetof(VacationScreenRecord, commands) == 20);
static_assert(offsetof(VacationScreenRecord, selected_code) == 88);
static_assert(offsetof(VacationScreenRecord, state_frames) == 92);
static_assert(offsetof(VacationScreenRecord, counter) == 96);
static_assert(offsetof(VacationScreenRecord, command_count) == 101);
static_assert(offsetof(VacationScreenRecord, command_index) == 102);
static_assert(offsetof(VacationScreenRecord, giver) == 112);
static_assert(offsetof(VacationScreenRecord, received_lines) == 115);
static_assert(offsetof(VacationScreenRecord, button_latch) == 119);
static_assert(offsetof(VacationScreenRecord, text_loop_to_201) == 120);
static_assert(offsetof(VacationScreenRecord, item_id) == 122);
static_assert(offsetof(VacationScreenRecord, item_asset) == 124);
static_assert(offsetof(VacationScreenRecord, fixed_menu) == 128);
static_assert(offsetof(VacationScreenRecord, name_cursor) == 132);
static_assert(offsetof(VacationScreenRecord, fade) == 136);
static_assert(sizeof(VacationScreenRecord) == 140);

}  // namespace velra::game::vacation
