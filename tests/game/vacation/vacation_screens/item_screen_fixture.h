// For the tests of the screens that open the item screen and read its
// choice or its lists: the item screen's record as the screen leaves it when
// it finishes or while it waits, and lists placed into the record with their
// entries in a girl's item row.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/items/items.h"

#include "ui/screen_manager/screen_manager.h"
#include "vacation/vacation_records/inventory_screen_record.h"

namespace velra::test {

// The item screen finished (state 31) with item `item` chosen (0xFFFF: none)
// and its cursor on a position that names slot `slot` of the girl's row.
inline void finish_item_screen(uint8_t* base, uint32_t item, uint32_t slot) {
  auto& r = game::vacation::inventory_screen(base);
  r.state = 31;
  r.chosen_id = static_cast<uint16_t>(item);
  r.grid_element = 0x83E7F000;  // a grid: the cursor position counts
  r.selected = 0;
  r.list_index = 0;
  r.counts[0] = 1;
  r.starts[0] = 0;
  r.ring[0] = static_cast<uint8_t>(slot);
}

// The item screen still open: waiting in state 1 with no message running,
// so that its message step answers 0.
inline void keep_item_screen_open(uint8_t* base) {
  auto& r = game::vacation::inventory_screen(base);
  r.state = 1;
  r.wait_frames = 1000;
  r.state_frames = 0;
  game::screens::screen_state_entry(base, 1).state = 2;
}

struct ItemCell {
  uint32_t kind, id;
};
using ItemCells = std::map<std::pair<int32_t, uint32_t>, ItemCell>;

// Places the item screen's lists holding `cells` ((list, position) ->
// entry) in the current girl's row: each cell takes a slot of the row that
// is empty, the positions without a cell name one more empty slot, and the
// lists are stored one after another. A list's count becomes at least one
// past its last cell (a larger count the test set stays). The cells of the
// previous placement are emptied and their lists' counts cleared first; the
// row's other entries are left as they are.
class ItemListPlacer {
 public:
  void place(uint8_t* base, const ItemCells& cells) {
    namespace items = game::items;
    auto& r = game::vacation::inventory_screen(base);
    for (const auto& [girl, slot] : filled_) {
      auto& e = items::entry(base, girl, slot);
      e.id = items::kEmptyId;
      e.state = 0;
    }
    filled_.clear();
    for (const int32_t list : lists_) r.counts[list] = 0;
    lists_.clear();
    const uint32_t girl = items::current_girl(base);
    if (girl >= items::kGirlCount || cells.empty()) return;
    uint32_t next = 0;
    const auto free_slot = [&] {
      while (next < 48 && !items::is_empty(items::entry(base, girl, next))) ++next;
      filled_.push_back({girl, next});
      return next++;
    };
    const uint32_t blank = free_slot();
    uint32_t start = 0;
    for (int32_t list = 0; list < 5; ++list) {
      uint32_t needed = 0;
      for (const auto& [key, cell] : cells)
        if (key.first == list && key.second + 1 > needed) needed = key.second + 1;
      if (needed == 0) continue;
      lists_.push_back(list);
      r.starts[list] = static_cast<uint8_t>(start);
      if (static_cast<uint8_t>(r.counts[list]) < needed)
        r.counts[list] = static_cast<int8_t>(needed);
      for (uint32_t p = 0; p < needed; ++p) r.ring[start + p] = static_cast<uint8_t>(blank);
      for (const auto& [key, cell] : cells) {
        if (key.first != list) continue;
        const uint32_t slot = free_slot();
        r.ring[start + key.second] = static_cast<uint8_t>(slot);
        auto& e = items::entry(base, girl, slot);
        e.id = static_cast<uint16_t>(cell.id);
        e.state = static_cast<uint8_t>(cell.kind);
      }
      start += needed;
    }
  }

 private:
  std::vector<std::pair<uint32_t, uint32_t>> filled_;  // (girl, slot)
  std::vector<int32_t> lists_;
};

}  // namespace velra::test
