// The argument record of the vacation catalogue window (UI window 23), filled
// by the screen that opens it, and the catalogue's item lists. Main thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

struct CatalogueWindowState {
  guest::be<uint32_t> state;  // +0 window state of the screen; 3 to 6 = busy
  uint8_t pad4[17];
  uint8_t grid_opacity;  // +21 0 to 255
  uint8_t pad22[8];
  guest::be<int16_t> item_count[3];  // +30 items in list 0, 1, 2
  uint8_t spring_slot[20];           // +36 spring slot of each cell, 255 = none
  uint8_t pad56[12];
  guest::be<int16_t> cell_factor[20];  // +68 horizontal factor of each cell
  guest::be<int16_t> drawn_position;   // +108 list position of the cell being drawn
  uint8_t pad110[18];
  guest::be<uint32_t> grid;   // +128 grid record; its byte +21 = columns
  guest::be<int16_t> cursor;  // +132 cursor position in the list
  uint8_t pad134[3];
  uint8_t page_count;  // +137
  uint8_t pad138;
  int8_t page;  // +139
  uint8_t pad140;
  uint8_t list;  // +141 selected list 0 to 2
  uint8_t pad142[2];
};
static_assert(offsetof(CatalogueWindowState, grid_opacity) == 21);
static_assert(offsetof(CatalogueWindowState, item_count) == 30);
static_assert(offsetof(CatalogueWindowState, spring_slot) == 36);
static_assert(offsetof(CatalogueWindowState, cell_factor) == 68);
static_assert(offsetof(CatalogueWindowState, drawn_position) == 108);
static_assert(offsetof(CatalogueWindowState, grid) == 128);
static_assert(offsetof(CatalogueWindowState, cursor) == 132);
static_assert(offsetof(CatalogueWindowState, page_count) == 137);
static_assert(offsetof(CatalogueWindowState, page) == 139);
static_assert(offsetof(CatalogueWindowState, list) == 141);

inline constexpr uint32_t kCatalogueWindowState = 0x839756F0;
inline constexpr uint32_t kCatalogueCells = 20;
inline constexpr uint32_t kCatalogueLists = 3;
// The three list heads (u16 start at +0 of each 4-byte head) and the ids.
inline constexpr uint32_t kCatalogueHeads = 0x83974F60;
inline constexpr uint32_t kCatalogueIds = 0x83974F6C;

}  // namespace velra::game::vacation
