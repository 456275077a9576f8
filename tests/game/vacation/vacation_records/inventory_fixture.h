// For the tests of the inventory screen's drawers: the screen record, its
// grid layout element, the display records as the open callback builds
// them, the 2D font world and draw list, and the lists holding a table of
// (list, entry) -> (kind, item id) placed into the record and a girl's row.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "drawn_2d_reader.h"
#include "records_fixture.h"
#include "vacation/vacation_menus/preview_requests.h"
#include "vacation/vacation_records/inventory_display.h"
#include "vacation/vacation_records/inventory_screen_record.h"
#include "vacation/vacation_screens/item_screen_fixture.h"

namespace velra::test {

class VacInventoryFixture : public VacRecordsTest {
 protected:
  static constexpr uint32_t kScreen = 0x83DA3C70;
  static constexpr uint32_t kLayout = 0x83E40000;
  static constexpr uint32_t kSheet = 0x83E41000;
  static constexpr uint32_t kIndexElement = 0x83E41800;  // element 39 of sheet 25
  static constexpr uint32_t kMarkText = 0x823E74B8;
  static constexpr uint32_t kCursor = game::vacation::kGridCursor;
  static constexpr uint32_t kRunning = game::vacation::kRunningEntryIndex;

  struct Entry {
    uint32_t kind, id;
    bool operator==(const Entry&) const = default;
  };

  void SetUp() override {
    VacRecordsTest::SetUp();
    set_up_drawn_2d_world(base);  // unit 1 (selected scale), 0.5 (dim factor)
    put_f32(0x82064468, 0.75f);   // unselected scale
    put_f32(0x82194820, 100.0f);  // column pitch
    put_f32(0x82200DF8, 60.0f);   // row pitch
    put_f32(0x82200B94, 0.25f);   // weight of the cell offset
    put_f32(0x83DA3B60, 40.0f);   // grid x
    put_f32(0x83DA3B68, 30.0f);   // grid y
    put_f32(0x82003290, 0.5f);    // byte-to-level
    put_f32(0x82289470, 255.0f);
    put_f32(0x82194828, 64.0f);
    put_f32(0x8219482C, 48.0f);
    put_f32(0x82E53FBC, 10.0f);
    put_f32(0x82E53FC0, 20.0f);
    put_f32(0x821CE2B0, 40.0f);
    put_f32(0x82194840, 8.0f);
    put_wide(kMarkText, u"*");
    put_wide(0x822A761C, u"");
    put_wide(0x822A362C, u"%d");
    put_u32(0x82C089FC, kSheet);
    put_u32(kSheet + 156, kIndexElement);
    screen().grid_element = kLayout;
    set_layout(2, 12, 7.0f);
    for (uint32_t i = 0; i < 12; ++i) set_up_cell(i);
    set_up_sprite(kCursor, 0x0019007E);
    put_u8(kCursor + 20, 5);
    for (uint32_t k = 1; k <= 12; ++k)
      put_u16(game::vacation::preview_request_address(k) + 2, 0xFFFF);  // no preview asset
  }

  game::vacation::InventoryScreenRecord& screen() {
    return guest::at<game::vacation::InventoryScreenRecord>(base, kScreen);
  }
  game::vacation::ItemCell& cell(uint32_t i) {
    return guest::at<game::vacation::ItemCell>(base, game::vacation::item_cell_address(i));
  }
  uint32_t cell_at(uint32_t i) const { return game::vacation::item_cell_address(i); }
  void set_layout(uint8_t columns, uint8_t per_page, float row_step) {
    put_f32(kLayout + 16, row_step);
    put_u8(kLayout + 21, columns);
    put_u8(kLayout + 23, per_page);
  }
  void set_up_sprite(uint32_t e, uint32_t image) {
    put_u16(e, 40);
    put_u16(e + 2, 257);
    put_u32(e + 4, image);
    put_u32(e + 20, 0);
    put_u8(e + 21, 80);
    put_u8(e + 23, 12);
    put_f32(e + 24, 1.0f);
    put_f32(e + 28, 1.0f);
    put_u32(e + 32, 0xFFFFFFFF);
    put_u32(e + 36, 0xFFFFFFFF);
  }
  // A cell as the open callback leaves it, the mark's layer byte marked
  // 0xEE to show whether the mark was placed.
  void set_up_cell(uint32_t i) {
    const uint32_t at = cell_at(i);
    set_up_sprite(at, 0x0019007D);
    ctx.r3 = at + 40;
    ctx.r4 = kMarkText;
    ctx.r5 = ctx.r6 = ctx.r7 = ctx.r8 = ctx.r10 = 0;
    sub_82432818(ctx, base);
    put_u8(at + 60, 80);
    put_u8(at + 61, 0xEE);
    for (uint32_t o = 76; o < 104; o += 4) put_f32(at + o, 0.0f);
    put_f32(at + 104, 1.0f);
  }
  // The cells of `entries` placed into the lists and the current girl's row
  // (once for each new set; without a current girl there is no row).
  void place_entries() {
    if (entries == placed) return;
    ItemCells cells;
    for (const auto& [key, e] : entries) cells[key] = {e.kind, e.id};
    placer.place(base, cells);
    placed = entries;
  }
  int32_t run_grid() {
    place_entries();
    ctx.r3 = 0x83E50000;  // the window: not read
    ctx.r4 = kScreen;
    sub_826C76A8(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }

  // The commands linked in `layer` of the UI draw list.
  size_t layer_count(uint32_t layer) const {
    size_t n = 0;
    for (const Drawn2D& d : drawn_2d(base)) n += d.layer == layer ? 1 : 0;
    return n;
  }
  void clear_drawn() { set_up_item_quad_probe_list(base); }

  std::map<std::pair<int32_t, uint32_t>, Entry> entries, placed;
  ItemListPlacer placer;
};

}  // namespace velra::test
