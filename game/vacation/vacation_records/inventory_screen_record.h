// The vacation inventory screen's record (UI window slot 22's argument, guest
// 0x83DA3C70): the grid, the 48-slot ring lists of the current girl's items
// and the scroll, page and indicator state. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

struct InventoryScreenRecord {
  guest::be<uint32_t> grid_element;  // +0 grid layout element
  guest::be<uint16_t> selected;      // +4 selected entry
  uint8_t pad6[26];
  guest::be<uint32_t> state;  // +32
  uint8_t pad36[4];
  uint8_t ring[48];  // +40 ring slots: entries of the current girl's item list
  uint8_t pad88[48];
  int8_t counts[15];  // +136 + g signed count of ring list g
  uint8_t starts[5];  // +151 + g start byte of ring list g
  uint8_t byte156;    // +156
  uint8_t pad157;
  guest::be<int16_t> cell_offsets[22];  // +158 + 2i
  uint8_t pad202;
  uint8_t mode;  // +203
  uint8_t pad204;
  uint8_t indicator_alpha;  // +205
  uint8_t pad206[2];
  // +208 scroll sub-record; the fields from +233 on lie inside it.
  uint8_t scroll[25];
  uint8_t pages;  // +233
  uint8_t pad234;
  int8_t page;  // +235
  uint8_t pad236;
  int8_t list_index;  // +237 current ring list
  uint8_t pad238;
  uint8_t scroll_case;  // +239 scroll sub-record +31
  uint8_t pad240[6];
  uint8_t cell_alpha;  // +246
  uint8_t pad247[3];
  guest::be<int16_t> indicator_y;  // +250
};
static_assert(offsetof(InventoryScreenRecord, state) == 32);
static_assert(offsetof(InventoryScreenRecord, counts) == 136);
static_assert(offsetof(InventoryScreenRecord, starts) == 151);
static_assert(offsetof(InventoryScreenRecord, cell_offsets) == 158);
static_assert(offsetof(InventoryScreenRecord, mode) == 203);
static_assert(offsetof(InventoryScreenRecord, scroll) == 208);
static_assert(offsetof(InventoryScreenRecord, pages) == 233);
static_assert(offsetof(InventoryScreenRecord, list_index) == 237);
static_assert(offsetof(InventoryScreenRecord, scroll_case) == 239);
static_assert(offsetof(InventoryScreenRecord, indicator_y) == 250);

constexpr uint32_t kInventoryScreen = 0x83DA3C70;
inline InventoryScreenRecord& inventory_screen(uint8_t* base) {
  return guest::at<InventoryScreenRecord>(base, kInventoryScreen);
}

}  // namespace velra::game::vacation
