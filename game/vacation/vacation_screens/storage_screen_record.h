// The item storage screen's record (the screen's data word, guest 0x839756F0,
// which is also the argument of the catalogue window of UI slot 23): the
// screen state, the per-group pages and counts, the highlight ring of the
// grid and the paged grid widget at +112. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

// States of the storage screen.
enum : uint32_t {
  kStorageGrid = 0,
  kStorageActionMenu = 1,
  kStorageDiscardQuestion = 2,
  kStoragePageOut = 3,
  kStoragePageIn = 4,
  kStorageGroupOut = 5,
  kStorageGroupIn = 6,
  kStorageNoState = 7,
};

constexpr uint32_t kStorageGroups = 3;
constexpr uint32_t kStorageCells = 20;       // 4 columns x 5 rows a page
constexpr uint32_t kStorageHighlights = 10;  // ring of highlight slots
constexpr uint8_t kNoHighlight = 0xFF;

struct StorageScreenRecord {
  guest::be<uint32_t> state;         // +0 0-6, 7 = none
  guest::be<uint32_t> pending_mode;  // +4 mode entered when the message ends, 7 = none
  guest::be<uint32_t> frames;        // +8 frames in the current state
  uint8_t pad12[4];
  guest::be<uint32_t> word16;                       // +16
  uint8_t action_cursor;                            // +20 0 take out, 1 discard
  uint8_t transition;                               // +21 interpolated byte of states 3-6
  guest::be<uint16_t> target_position;              // +22 of a page scroll
  uint8_t saved_pages[kStorageGroups];              // +24 + g
  uint8_t page_counts[kStorageGroups];              // +27 + g
  guest::be<uint16_t> item_counts[kStorageGroups];  // +30 + 2g
  uint8_t cell_slots[kStorageCells];                // +36 + cell: highlight slot, 0xFF none
  uint8_t slot_cells[kStorageHighlights];           // +56 + slot: grid cell, 0xFF free
  uint8_t newest_slot;                              // +66
  uint8_t pad67;
  guest::be<int16_t> cell_factors[kStorageCells];  // +68 + 2 cell
  guest::be<int16_t> drawn_position;               // +108 set by the catalogue window's draw
  uint8_t pad110[2];
  // +112 the paged grid widget (the grid list routines' record).
  uint8_t widget[16];
  guest::be<uint32_t> layout_block;  // +128 GridLayoutBlock
  guest::be<uint16_t> position;      // +132 cursor within the group
  uint8_t pad134[2];
  uint8_t page_change;     // +136 set by the move step when it needs a page scroll
  uint8_t page_count;      // +137 of the current group
  uint8_t group_count;     // +138
  uint8_t page;            // +139
  uint8_t target_page;     // +140
  int8_t group;            // +141 0-2
  int8_t requested_group;  // +142
  uint8_t byte143;
  uint8_t byte144;
  uint8_t pad145[3];
};
static_assert(offsetof(StorageScreenRecord, action_cursor) == 20);
static_assert(offsetof(StorageScreenRecord, target_position) == 22);
static_assert(offsetof(StorageScreenRecord, saved_pages) == 24);
static_assert(offsetof(StorageScreenRecord, item_counts) == 30);
static_assert(offsetof(StorageScreenRecord, cell_slots) == 36);
static_assert(offsetof(StorageScreenRecord, slot_cells) == 56);
static_assert(offsetof(StorageScreenRecord, newest_slot) == 66);
static_assert(offsetof(StorageScreenRecord, cell_factors) == 68);
static_assert(offsetof(StorageScreenRecord, widget) == 112);
static_assert(offsetof(StorageScreenRecord, layout_block) == 128);
static_assert(offsetof(StorageScreenRecord, position) == 132);
static_assert(offsetof(StorageScreenRecord, page_change) == 136);
static_assert(offsetof(StorageScreenRecord, group) == 141);
static_assert(offsetof(StorageScreenRecord, byte144) == 144);

constexpr uint32_t kStorageScreen = 0x839756F0;
constexpr uint32_t kStorageWidgetOffset = offsetof(StorageScreenRecord, widget);

inline StorageScreenRecord& storage_screen(uint8_t* base, uint32_t address) {
  return guest::at<StorageScreenRecord>(base, address);
}

// The item catalogue the screen pages through: three group headers {u16
// first index, u16 count}, then the u16 ids.
constexpr uint32_t kItemCatalogue = 0x83974F60;
constexpr uint32_t kItemCatalogueIds = 0x83974F6C;
constexpr uint32_t kNoItem = 0xFFFF;

// The id at `position` of catalogue group `group` (0 to 2): the id at the
// group's first index + position.
inline uint32_t catalogue_item(const uint8_t* base, uint32_t group, uint32_t position) {
  const uint32_t first = guest::load_u16(base, kItemCatalogue + 4 * group);
  return guest::load_u16(base, kItemCatalogueIds + 2 * (first + position));
}

// The item under the cursor, none for a group byte of 3 or more.
inline uint32_t storage_item(const uint8_t* base, const StorageScreenRecord& s) {
  const auto group = static_cast<uint8_t>(s.group);
  if (group >= kStorageGroups) return kNoItem;
  return catalogue_item(base, group, s.position.get());
}

}  // namespace velra::game::vacation
