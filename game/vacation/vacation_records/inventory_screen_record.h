// The vacation item screen's record (UI window slot 22's argument, guest
// 0x83DA3C70): the grid, the command list, the five lists of the current
// girl's items, the state word, the list widget and the fade, reaction and
// picture state. The opening writes every field the screen reads. Main
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

// The list widget inside the record (+208 to +240): worked by the grid
// routines of the screen manager; the screen reads these fields.
struct GridCursor {
  guest::be<uint16_t> scratch0;  // +0
  guest::be<uint16_t> scratch2;  // +2
  guest::be<uint32_t> rows;      // +4 rows handed to the last grid call
  uint8_t scratch8[5];           // +8..+12 columns and repeat delay as handed in
  uint8_t pad13[3];
  guest::be<uint32_t> element;   // +16 layout element (copy of the record's +0)
  guest::be<uint16_t> position;  // +20 cursor position (the record's +228)
  uint8_t pad22[2];
  uint8_t page_moved;      // +24 set when the last move scrolled to another page
  uint8_t pages;           // +25 page count of the current list (+233)
  uint8_t list_choices;    // +26 lists that can be stepped through (1, 3 or 4)
  int8_t page;             // +27 page shown (+235)
  uint8_t page_requested;  // +28 (+236)
  int8_t list_index;       // +29 current list (+237)
  uint8_t list_requested;  // +30 (+238)
  int8_t page_step;        // +31 last page step, signed (+239)
  int8_t list_step;        // +32 last list step, signed (+240)
};
static_assert(sizeof(GridCursor) == 33);
static_assert(offsetof(GridCursor, element) == 16);
static_assert(offsetof(GridCursor, position) == 20);
static_assert(offsetof(GridCursor, page_moved) == 24);
static_assert(offsetof(GridCursor, list_step) == 32);

// The item screen's record. Lists 0..4 hold slot numbers (0..47) of the
// current girl's item row, stored one after another; a list position at or
// past its count reads slot 48, the row's first entry outside the listed 48.
struct InventoryScreenRecord {
  guest::be<uint32_t> grid_element;  // +0 grid layout element
  guest::be<uint16_t> selected;      // +4 cursor position in the current list
  guest::be<uint16_t> half6;         // +6
  guest::be<uint32_t> menu_element;  // +8 command menu element; byte +23 = command count
  guest::be<uint16_t> command;       // +12 selected command
  guest::be<uint16_t> half14;        // +14
  struct Command {
    guest::be<uint16_t> text;      // text id
    guest::be<uint16_t> code;      // command code
  } commands[4];                   // +16 + 4n command list; room for four before the state word
  guest::be<uint32_t> state;       // +32 0 closed, 1..30 states, 31 finished
  guest::be<uint32_t> next_state;  // +36 state after the running message, 0 none
  uint8_t ring[96];                // +40 list storage (slot numbers)
  int8_t counts[5];                // +136 + L item count of list L
  uint8_t list_pages[5];           // +141 + L current page of list L
  uint8_t page_counts[5];          // +146 + L page count of list L
  uint8_t starts[5];               // +151 + L storage start of list L
  uint8_t byte156;                 // +156 used entries of the girl's row when the lists were built
  uint8_t pad157;
  guest::be<int16_t> cell_offsets[12];  // +158 + 2i page slide offsets per row
  uint8_t pad182[2];
  guest::be<uint32_t> wait_frames;   // +184 frames state 1 waits
  guest::be<uint32_t> state_frames;  // +188 frames spent in the current state
  guest::be<uint32_t> word192;       // +192
  guest::be<uint16_t> command_code;  // +196 command being carried out
  guest::be<uint16_t> chosen_id;     // +198 chosen item id, 0xFFFF nothing
  guest::be<uint16_t> picture_id;    // +200 picture shown by state 10, 0xFFFF none
  uint8_t byte202;                   // +202
  uint8_t mode;                      // +203
  uint8_t girl_menu;                 // +204 handle byte of the girl menu of state 5
  uint8_t indicator_alpha;           // +205 grid fade during list and page changes
  uint8_t pad206[2];
  // +208 list widget; the fields from +233 on lie inside it.
  union {
    GridCursor cursor;
    struct {
      uint8_t scroll[25];
      uint8_t pages;  // +233
      uint8_t pad234;
      int8_t page;  // +235
      uint8_t pad236;
      int8_t list_index;  // +237 current list
      uint8_t pad238;
      uint8_t scroll_case;  // +239 last page step
      uint8_t pad240;
    };
  };
  uint8_t pad241[3];
  guest::be<uint16_t> landing;  // +244 cursor position after a page slide
  uint8_t cell_alpha;           // +246 fade of the list change
  uint8_t screen_alpha;         // +247 fade of opening, closing and pictures
  uint8_t pad248[2];
  guest::be<int16_t> indicator_y;   // +250
  guest::be<uint16_t> reaction_id;  // +252 item whose reaction plays, 0xFFFF none
  int8_t reaction_row;              // +254 0..98 a reaction table row, else none
  uint8_t pad255;
  guest::be<int32_t> reaction_sound;  // +256 -1 none
  guest::be<uint16_t> opening_half;   // +260 read through the opening's third argument
  uint8_t pad262[2];
  guest::be<uint32_t> camera_slot;  // +264 copied from 0x839BC4B8 at opening
};
static_assert(sizeof(InventoryScreenRecord) == 268);
static_assert(offsetof(InventoryScreenRecord, menu_element) == 8);
static_assert(offsetof(InventoryScreenRecord, commands) == 16);
static_assert(offsetof(InventoryScreenRecord, state) == 32);
static_assert(offsetof(InventoryScreenRecord, next_state) == 36);
static_assert(offsetof(InventoryScreenRecord, counts) == 136);
static_assert(offsetof(InventoryScreenRecord, list_pages) == 141);
static_assert(offsetof(InventoryScreenRecord, page_counts) == 146);
static_assert(offsetof(InventoryScreenRecord, starts) == 151);
static_assert(offsetof(InventoryScreenRecord, cell_offsets) == 158);
static_assert(offsetof(InventoryScreenRecord, wait_frames) == 184);
static_assert(offsetof(InventoryScreenRecord, state_frames) == 188);
static_assert(offsetof(InventoryScreenRecord, command_code) == 196);
static_assert(offsetof(InventoryScreenRecord, chosen_id) == 198);
static_assert(offsetof(InventoryScreenRecord, picture_id) == 200);
static_assert(offsetof(InventoryScreenRecord, mode) == 203);
static_assert(offsetof(InventoryScreenRecord, girl_menu) == 204);
static_assert(offsetof(InventoryScreenRecord, cursor) == 208);
static_assert(offsetof(InventoryScreenRecord, pages) == 233);
static_assert(offsetof(InventoryScreenRecord, list_index) == 237);
static_assert(offsetof(InventoryScreenRecord, scroll_case) == 239);
static_assert(offsetof(InventoryScreenRecord, landing) == 244);
static_assert(offsetof(InventoryScreenRecord, cell_alpha) == 246);
static_assert(offsetof(InventoryScreenRecord, indicator_y) == 250);
static_assert(offsetof(InventoryScreenRecord, reaction_row) == 254);
static_assert(offsetof(InventoryScreenRecord, reaction_sound) == 256);
static_assert(offsetof(InventoryScreenRecord, camera_slot) == 264);

constexpr uint32_t kInventoryScreen = 0x83DA3C70;
inline InventoryScreenRecord& inventory_screen(uint8_t* base) {
  return guest::at<InventoryScreenRecord>(base, kInventoryScreen);
}

}  // namespace velra::game::vacation
