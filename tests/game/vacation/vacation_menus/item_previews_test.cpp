// Which pictures the inventory and shop previews show: an entry's picture,
// the selected entry, a page of cells, the selected offer and the third
// offer of a shop page.
#include <map>

#include "core/shops/shops.h"
#include "preview_fixture.h"
#include "vacation/vacation_records/inventory_screen_record.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "vacation/vacation_screens/item_screen.h"
#include "vacation/vacation_screens/item_screen_fixture.h"

namespace velra::test {
namespace {

using game::vacation::kPreviewTrackA;

constexpr uint32_t kOfferCallback = 0x826B86F0;
// The 32-bit answer for no picture; the 16-bit asset and offer fields hold 0xFFFF for the same
// case.
constexpr uint32_t kNone = 0xFFFFFFFF;

// Runs the preview functions on guest memory: a test fills `ring` or the shop slots, passes
// arguments in r3 to r5, then checks the preview records, the asset requests or the value left in
// r3. Both `picture` and `call` place `ring` anew before the function runs, so changing the map
// between two calls is enough to change what the second one sees.
class VacItemPreviewTest : public VacPreviewFixture {
 protected:
  void SetUp() override {
    VacPreviewFixture::SetUp();
    // Girl 2 is the one whose item entries the picture test fills, so her number has to match the
    // `picture_of_entry` calls there.
    set_current(2);
    sub_826B6628(ctx, base);
  }
  // The item screen's lists hold `ring`: (list, entry) -> {id, kind}.
  void place_ring() {
    ItemCells cells;
    // The pair is swapped on the way: `ring` holds {id, kind} but a cell takes {kind, id}, so
    // {321, 3} is placed as {3, 321}.
    for (const auto& [key, e] : ring) cells[key] = {e.second, e.first};
    placer.place(base, cells);
  }
  // The current girl's entry that entry `entry` of list `list` names.
  void set_cell(int32_t list, uint32_t entry, uint32_t id, uint32_t kind) {
    // Only the low byte picks the slot, so entry 0x105 writes the same cell as entry 5.
    const uint32_t slot = game::vacation::item_screen_slot(inventory(), list, entry & 0xFF);
    auto& e = game::items::entry(base, game::items::current_girl(base), slot);
    e.id = static_cast<uint16_t>(id);
    e.state = static_cast<uint8_t>(kind);
  }
  game::vacation::InventoryScreenRecord& inventory() {
    return game::vacation::inventory_screen(base);
  }
  game::vacation::VacationVisitState& visit() { return game::vacation::visit_state(base); }
  void picture_of_entry(uint32_t girl, uint32_t k, uint16_t picture) {
    put_u16(game::items::entry_address(girl, k) + 6, picture);
  }
  uint32_t picture(int32_t list, uint32_t entry) {
    place_ring();
    ctx.r3 = 0x83DA3C70;
    ctx.r4 = guest::sign_extend(list);
    ctx.r5 = entry;
    sub_826B83E0(ctx, base);
    return guest::r32(ctx.r3);
  }
  void call(PPCFunc* fn, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0) {
    place_ring();
    // The registers are loaded after the placement, so nothing it does can disturb the arguments.
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    fn(ctx, base);
  }
  void shop_item(uint32_t list, uint32_t page, uint32_t position, uint16_t id) {
    game::shops::slot(base, list, page, position).id = id;
  }

  std::map<std::pair<int32_t, uint32_t>, std::pair<uint32_t, uint32_t>> ring;
  ItemListPlacer placer;
};

TEST_F(VacItemPreviewTest, EntryPictureByKindAndThePictureOfTheCurrentGirlsItem) {
  auto& inv = inventory();
  inv.counts[1] = 5;
  // Entry k sits at ring position 46 + k, so entries 0 and 1 use the last two of the 48 positions
  // and entry 2 is the first to run past the end.
  inv.starts[1] = 46;
  inv.ring[46] = 7;
  inv.ring[47] = 8;
  inv.ring[0] = 9;
  // This position must not be reached: entry 3 gives 46 + 3 = 49, which reads position 0 and not
  // 49 - 48 = 1, so picture 720 is expected in no case.
  inv.ring[1] = 10;
  inv.counts[2] = 1;
  inv.starts[2] = 45;
  inv.ring[45] = 11;
  picture_of_entry(2, 7, 706);
  picture_of_entry(2, 8, 755);
  picture_of_entry(2, 9, 740);
  picture_of_entry(2, 10, 720);
  picture_of_entry(2, 11, 700);
  picture_of_entry(2, 48, 730);
  picture_of_entry(3, 7, 711);  // another girl's list is not read
  struct Case {
    const char* name;
    int32_t list;
    uint32_t entry, id, kind, picture;
  };
  // Kinds 6 and 20 answer with the cell's own id, 123. The other kinds go through the ring to the
  // current girl's entry: for kind 7 at entry 0, position 46 holds 7, and her entry 7 has picture
  // 706. List 1 counts five entries, so index 5 is the first one past it.
  const Case cases[] = {
      {"empty entry", 1, 0, 0xFFFF, 12, kNone},
      {"kind 6 shows the item", 1, 0, 123, 6, 123},
      {"kind 20 shows the item", 1, 0, 123, 20, 123},
      {"kind 7, picture 706", 1, 0, 123, 7, 706},
      {"kind 19, picture 755", 1, 1, 123, 19, 755},
      {"ring position 48 reads position 0", 1, 2, 123, 12, 740},
      {"ring position 49 reads position 0 too", 1, 3, 123, 12, 740},
      {"an index past the list reads entry 48", 1, 5, 123, 12, 730},
      {"the index's low byte counts", 1, 0x105, 123, 12, 730},
      {"picture 700 is none", 2, 0, 123, 12, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_cell(c.list, c.entry, c.id, c.kind);
    EXPECT_EQ(picture(c.list, c.entry), c.picture);
  }
  set_cell(1, 0, 123, 7);
  set_current(255);
  EXPECT_EQ(picture(1, 0), kNone) << "no current girl: no item list";
}

TEST_F(VacItemPreviewTest, SelectedEntryShowsThroughRecord0OrThroughTheRecordOfItsCell) {
  // With twelve cells to a page, entry 14 is cell 14 - 12 = 2. Cell k uses record k + 1, hence
  // record 3 below; record 0 is separate from the cells.
  inventory().selected = 14;  // cell 2
  inventory().list_index = 1;
  ring = {{{1, 14}, {321, 3}}};
  call(sub_826B8260, 5);
  EXPECT_EQ(binding(kPreviewTrackA).parameter.get(), 3);
  EXPECT_EQ(record(0).active, 5);
  EXPECT_EQ(record(0).asset.get(), 321);
  // State 1 stands for an asset that is not loaded yet; a loaded one gives 2.
  EXPECT_EQ(record(0).state, 1);
  call(sub_826B8328, 6);
  EXPECT_EQ(record(3).active, 6);
  EXPECT_EQ(record(3).asset.get(), 321);
  EXPECT_EQ(record(3).state, 1);
  // With the cell empty, both calls must wipe the record they filled before instead of keeping the
  // 5 or 6 passed in.
  ring.clear();
  call(sub_826B8260, 5);
  EXPECT_EQ(record(0).active, 0);
  EXPECT_EQ(record(0).asset.get(), 0xFFFF);
  EXPECT_EQ(record(0).state, 0);
  call(sub_826B8328, 6);
  EXPECT_EQ(record(3).active, 0);
  EXPECT_EQ(record(3).asset.get(), 0xFFFF);
}

TEST_F(VacItemPreviewTest, APageOfSevenItemsRequestsSevenAssetsAndLeavesTheOtherCellsDisabled) {
  // Page 1 covers entries 12 to 23; filling 12 to 18 leaves cells 7 to 11 empty.
  for (uint32_t k = 0; k < 7; ++k) ring[{1, 12 + k}] = {400 + k, 3};
  // Set beforehand so that the zeros checked next prove that the request call clears the records.
  for (uint32_t k = 1; k <= 12; ++k) record(k).active = 1;
  call(sub_826B7238, 0, 1, 1);
  for (uint32_t k = 1; k <= 12; ++k) EXPECT_EQ(record(k).active, 0) << k;
  EXPECT_EQ(record(0).active, 0);
  for (uint32_t k = 0; k < 12; ++k)
    EXPECT_EQ(requested(k + 1), k < 7 ? 400 + k : 0xFFFF) << "asset slot " << k + 1;
  EXPECT_EQ(requested(0), 0xFFFFu);

  // Filling waits for the first cell's asset.
  call(sub_826B7820, 0, 1, 1);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(record(2).active, 0);
  load_asset(1, 400);
  // Asset 403 belongs to cell 3, whose own slot is 4. Loading it into slot 5 shows that the state
  // of record 4 follows the asset id and not the slot.
  load_asset(5, 403);
  call(sub_826B7820, 0, 1, 1);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_EQ(record(1).active, 0) << "the first cell is not filled here";
  for (uint32_t k = 1; k < 12; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(record(k + 1).active, k < 7 ? 1 : 0);
    if (k < 7) {
      EXPECT_EQ(record(k + 1).asset.get(), 400 + k);
    }
  }
  EXPECT_EQ(record(4).state, 2) << "asset 403 is loaded";
  EXPECT_EQ(record(3).state, 1);
}

TEST_F(VacItemPreviewTest, ShopOfferPreviewReadsPosition0ForAPositionPast14) {
  visit().shop_list = 1;
  visit().shop_page = 2;
  shop_item(1, 2, 0, 610);
  shop_item(1, 2, 4, 614);
  std::vector<uint32_t> rendered;  // the records the offer callback renders
  fake(kOfferCallback, std::function<void(PPCContext&, uint8_t*)>(
                           [&](PPCContext& c, uint8_t*) { rendered.push_back(guest::r32(c.r3)); }));
  struct Case {
    uint32_t position, asset, shown, offer, binding;
  };
  // Asset 0xFFFF means the offer's own asset, while 900 replaces the picture but leaves the offer
  // word at 614. Position 20 reads the offer at position 0, yet the binding still gets 20 + 1 =
  // 21.
  const Case cases[] = {
      {4, 0xFFFF, 614, 614, 5}, {20, 0xFFFF, 610, 610, 21}, {4, 900, 900, 614, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    call(sub_826B8190, 1, c.position, c.asset);
    EXPECT_EQ(record(0).active, 1);
    EXPECT_EQ(record(0).asset.get(), c.shown);
    EXPECT_EQ(u16(0x83971660), c.offer);
    EXPECT_EQ(binding(kPreviewTrackA).parameter.get(), c.binding);
  }
  EXPECT_TRUE(rendered.empty()) << "not loaded yet";
  load_asset(7, 614);
  call(sub_826B8190, 1, 4, 0xFFFF);
  ASSERT_EQ(rendered.size(), 1u);
  EXPECT_EQ(rendered[0], game::vacation::preview_request_address(0));
  // The special list has two pages; a third reads no offer.
  visit().shop_list = 3;
  visit().shop_page = 1;
  shop_item(3, 1, 4, 620);
  call(sub_826B8190, 1, 4, 0xFFFF);
  EXPECT_EQ(record(0).asset.get(), 620);
  // The offer word still holds an earlier id here, so 0xFFFF shows that it is rewritten even when
  // there is no offer.
  visit().shop_page = 2;
  call(sub_826B8190, 1, 4, 0xFFFF);
  EXPECT_EQ(u16(0x83971660), 0xFFFF);
}

TEST_F(VacItemPreviewTest, ThirdOfferByPlaceAndPage) {
  struct Case {
    const char* name;
    int32_t place;
    uint8_t page;
    uint32_t page0_offers, list;
    bool shown;
  };
  const Case cases[] = {
      {"place 9, page 1: four offers", 9, 1, 0, 3, true},
      {"place 9, page 0: two offers", 9, 0, 2, 3, false},
      {"place 9, page 0: three offers", 9, 0, 3, 3, true},
      {"place 8, page 1: ten offers", 8, 1, 0, 2, true},
      {"place 6, page 3", 6, 3, 0, 1, true},
      {"place 4, page 0: no offers", 4, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sub_826B6708(ctx, base);
    // Clears the id requested in asset slot 2, so a request from the previous case cannot pass for
    // this one.
    put_u16(kAssetSlots + 20 * 2 + 2, 0xFFFF);
    visit().shop_page = c.page;
    put_u32(0x82BF5D00, c.page0_offers);
    // The id encodes list and page, for example 500 + 10 * 3 + 1 = 531, so reading the wrong list
    // or page gives a different number.
    const uint16_t id = static_cast<uint16_t>(500 + 10 * c.list + c.page);
    shop_item(c.list, c.page, 2, id);
    call(sub_826B6EF8, static_cast<uint32_t>(c.place));
    EXPECT_EQ(record(3).active, c.shown ? 1 : 0);
    EXPECT_EQ(record(3).asset.get(), c.shown ? id : 0xFFFF);
    EXPECT_EQ(requested(2), c.shown ? id : 0xFFFFu) << "asked into asset slot 2";
  }
}

TEST_F(VacItemPreviewTest, ThirdOfferReadinessWaitsForItsAssetOnlyWhereThePageHasThree) {
  auto ready = [&] {
    sub_826B76F0(ctx, base);
    return guest::r32(ctx.r3);
  };
  visit().place = 9;
  visit().shop_list = 3;
  visit().shop_page = 1;
  shop_item(3, 1, 2, 533);
  EXPECT_EQ(ready(), 0u);
  load_asset(2, 533);
  EXPECT_EQ(ready(), 1u);
  // The loaded 533 no longer matches the offer, so readiness drops back to 0.
  shop_item(3, 1, 2, 534);
  EXPECT_EQ(ready(), 0u);
  shop_item(3, 1, 2, 0xFFFF);
  EXPECT_EQ(ready(), 1u) << "no offer";
  shop_item(3, 0, 2, 534);
  visit().shop_page = 0;
  // Offer 534 is in place but not loaded; a count of two leaves the third position out, so there
  // is nothing to wait for until the count becomes three.
  put_u32(0x82BF5D00, 2);
  EXPECT_EQ(ready(), 1u) << "two offers";
  put_u32(0x82BF5D00, 3);
  EXPECT_EQ(ready(), 0u);
}

}  // namespace
}  // namespace velra::test
