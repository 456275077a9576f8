// Item queries and counters, item bundles, collection checks, the
// worn-accessory queries and the asset-slot recorder.
#include "item_test.h"

namespace velra::test {
namespace {

using namespace velra::game::items;

TEST_F(ItemTest, NameTextUsesTheLanguageColumnAndTheEmptyText) {
  define(5, 1, 0, 0, 0, 0, 0xFFFF, 2);
  define(6, 1);
  put_u32(kTextTable + 4 * (9 * 2 + 0), 0x82D20000);
  put_u32(kTextTable + 4 * (9 * 2 + 3), 0x82D20100);
  EXPECT_EQ(static_cast<uint32_t>(call(sub_825035F0, 5)), 0x82D20000u);
  put_u32(kSaveData.address, 0x82D30000);
  put_u8(0x82D30004, 3);
  EXPECT_EQ(static_cast<uint32_t>(call(sub_825035F0, 5)), 0x82D20100u);
  EXPECT_EQ(static_cast<uint32_t>(call(sub_825035F0, 6)), kEmptyText);
}

TEST_F(ItemTest, WornAndDefaultOutfitWithTheVariantFlag) {
  define(56, 2);
  EXPECT_EQ(call(sub_82504A78, 3), -1);
  EXPECT_EQ(call(sub_82503680, 3), 23) << "the default outfit";
  add(56, 3);
  item(3, 0).state = kWornOutfit;
  put_u8(profile_field(kVariantFlag, 3), 1);
  EXPECT_EQ(call(sub_82504A78, 3), 59);
  item(3, 0).id = 54;
  EXPECT_EQ(call(sub_82504A78, 3), 54);
  put_u32(kDefaultOutfitOverride.address, 1);
  EXPECT_EQ(call(sub_82503680, 3), 23);
  EXPECT_EQ(call(sub_82503658, 3), 43);
  EXPECT_EQ(call(sub_82503658, 9), 0xFFFF);
}

TEST_F(ItemTest, DisplayGroupsAndSharedItems) {
  struct Case {
    uint32_t id;
    int16_t type;
    uint16_t flags;
    int8_t initial;
    int32_t group;
  };
  const Case cases[] = {
      {100, 9, 0, 0, 706},    {320, 9, 0, 0, 746},    {330, 5, 0x20, 0, 726},
      {371, 5, 0x01, 0, 746}, {425, 5, 0x01, 0, 716}, {372, 5, 0x01, 1, 716},
      {340, 5, 0x03, 0, 716}, {567, 14, 0, 0, 746},   {568, 14, 0, 0, 716},
      {350, 16, 0, 0, 716},   {351, 10, 0, 0, 736},   {352, 20, 0, 0, 736},
  };
  for (const Case& c : cases) {
    define(c.id, c.type, c.flags, 0, c.initial);
    EXPECT_EQ(call(sub_82504D28, c.id, 2), c.group + 2) << c.id;
  }
  define(10, 1, 0, 0, 0, 0, 0xFFFF);
  define(11, 1, 0, 0, 0, 0, 0x0001);
  for (auto [id, shared] : std::vector<std::pair<uint32_t, int>>{{10, 1},
                                                                 {11, 0},
                                                                 {312, 1},
                                                                 {500, 0},
                                                                 {503, 0},
                                                                 {608, 0},
                                                                 {619, 0},
                                                                 {623, 1},
                                                                 {624, 0},
                                                                 {700, 0}}) {
    EXPECT_EQ(call(sub_82504E38, id), shared) << id;
  }
}

TEST_F(ItemTest, CountersOfTheCurrentGirl) {
  define(626, 11, 0, 0, 1);
  define(610, 10, 0, 0, 5);
  define(611, 10, 0, 0, 5);
  set_current_girl(7);
  add(611, 7);
  add(626, 7);
  add(610, 7);
  item(7, 2).state = kActive;
  EXPECT_EQ(call(sub_82504EA8, 626), 1);
  EXPECT_EQ(call(sub_82504F50, 610), 4);
  kGameMode(base) = 4;
  EXPECT_EQ(call(sub_82505020), 610);
  item(7, 2).count = 0;
  EXPECT_EQ(call(sub_82504F50, 610), 0) << "an empty counter stays at 0";

  // Refill with the last unit of item 626: the counter is full again and 626 goes.
  ctx.r4 = 610;
  sub_825050C0(ctx, base);
  EXPECT_EQ(item(7, 2).count.get(), 5);
  EXPECT_TRUE(is_empty(item(7, 1)));
  EXPECT_EQ(item(7, 2).order, 1);

  // With no girl current the counters read nothing and write nothing.
  set_current_girl(255);
  const auto before = snapshot();
  EXPECT_EQ(call(sub_82504EA8, 610), 0);
  EXPECT_EQ(call(sub_82504F50, 610), 0);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(ItemTest, ValuesDerivedFromWornAccessories) {
  define(300, 5, 0x20, -7);
  define(301, 5, 0x20, 9);
  define(302, 5, 0x01, 0x35);
  add(300, 1);
  add(301, 1);
  add(302, 1);
  for (uint32_t k = 0; k < 3; ++k) item(1, k).state = kWornAccessory;
  EXPECT_EQ(call(sub_82503C08, 1), 9) << "the last one wins";
  EXPECT_EQ(call(sub_82503CD8, 1), 5);
  kAccessoryFilter(base) = 1;
  EXPECT_EQ(call(sub_82503CD8, 1), 3);
  kGameMode(base) = 4;
  kEventActive(base) = 1;
  kCurrentEvent(base) = 7;
  EXPECT_EQ(call(sub_82503CD8, 1), 0) << "event 7 without the signature outfit";

  // Model readiness of the first flag-0x20 accessory (item 300).
  EXPECT_EQ(call(sub_82504000, 1), 0) << "no slot";
  item(1, 0).own_slot = 4;
  put_u16(kAssetSlots + 20 * 4 + 4, 300);
  EXPECT_EQ(call(sub_82504000, 1), 0) << "still loading";
  put_u8(kAssetSlots + 20 * 4, 255);
  EXPECT_EQ(call(sub_82504000, 1), 1);

  item(1, 0).state = 4;
  item(1, 0).id = 380;
  item(1, 1).state = 4;
  EXPECT_EQ(call(sub_82503E88, 1), 1) << "the last entry in state 4 is not in the ranges";
  item(1, 2).state = 6;
  EXPECT_EQ(call(sub_82503E88, 1), 3);
  // A lone entry in state 4 at each end of the four upper ranges and one
  // step outside them.
  for (uint32_t k = 1; k < 3; ++k) item(1, k).state = 0;
  for (const uint32_t id : {371u, 389u, 412u, 422u, 432u, 434u, 442u, 445u}) {
    item(1, 0).id = id;
    EXPECT_EQ(call(sub_82503E88, 1), 2) << id;
  }
  for (const uint32_t id : {370u, 390u, 411u, 423u, 431u, 435u, 441u, 446u}) {
    item(1, 0).id = id;
    EXPECT_EQ(call(sub_82503E88, 1), 1) << id;
  }
}

class BundleTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    for (uint32_t g = 0; g < 9; ++g) put_u32(kBundleIds + 4 * g, 0xFFFF);
    put_u32(kBundleIds + 4 * 2, 698);  // bundle 698 stands for record 2
    set_range(2, 0, 320, 3, 1);
    set_range(2, 1, 330, 2, 0);  // the record's own girl only
    set_range(2, 2, 340, 0, 1);  // count 0 never counts
    for (uint32_t id = 300; id < 360; ++id) define(id, 1);
  }
  void set_range(uint32_t g, uint32_t k, int32_t first, int32_t count, int32_t shop) {
    range(base, g, k).first = first;
    range(base, g, k).count = count;
    range(base, g, k).shop = shop;
  }
};

TEST_F(BundleTest, BundleSizesAndHandOver) {
  EXPECT_EQ(call(sub_825079B0, 698, 2), 5);
  EXPECT_EQ(call(sub_825079B0, 698, 4), 3);
  EXPECT_EQ(call(sub_825079B0, 705, 4), 176);
  EXPECT_EQ(call(sub_825079B0, 695, 4), 0);
  EXPECT_EQ(call(sub_825079B0, 706, 4), 0);
  EXPECT_EQ(call(sub_825079B0, 699, 4), 0) << "a bundle the id table does not name is empty";

  call(sub_82507B30, 698, 4);
  EXPECT_EQ(call(sub_82504118, 4), 3);
  EXPECT_EQ(item(4, 2).id.get(), 322);
  // Each handed item is marked owned by girl 4 and runs her outfit check,
  // which finds no outfit of hers missing and marks her collection complete.
  game::records::girl_profile(base, 4).collection = 0;
  call(sub_82507B30, 705, 4);
  EXPECT_EQ(game::records::girl_profile(base, 4).collection, game::records::kAllOutfitsOwned);
  EXPECT_EQ(game::records::girl_profile(base, 3).collection, 0);
  for (uint32_t id : {311u, 312u, 487u, 488u})
    EXPECT_EQ(u32(kStateWords + 4 * id), id >= 312 && id <= 487 ? 2u << 8 : 0u) << id;
}

TEST_F(BundleTest, ShopMembershipAndCollectionChecks) {
  EXPECT_EQ(call(sub_825075F8, 322), 1);
  EXPECT_EQ(call(sub_825075F8, 323), 0);
  EXPECT_EQ(call(sub_825075F8, 330), 0) << "not a shop range";

  const uint32_t girl = 6;
  auto give_bit = [&](uint32_t id) {
    put_u32(kStateWords + 4 * id, u32(kStateWords + 4 * id) | 1u << (2 * girl));
  };
  for (uint32_t id = 320; id < 323; ++id) give_bit(id);
  // Holding test: state 0 from the two-bit state (upper bit) or the list.
  put_u32(kStateWords + 4 * 320, u32(kStateWords + 4 * 320) | 2u << (2 * girl));
  add(321, girl);
  add(322, girl);
  EXPECT_EQ(call(sub_82507C38, girl, 2), 1);
  EXPECT_EQ(call(sub_82507C38, girl + 1, 2), 0) << "another girl lacks the state bits";
  item(girl, 1).id = kEmptyId;  // 322 neither held nor obtained
  EXPECT_EQ(call(sub_82507C38, girl, 2), 0);

  // Every girl, every taking-part item: below 312 the items of shop ranges,
  // from 312 on those with the full girl mask (type 17 and 608 never).
  for (uint32_t id = 312; id < 360; ++id) define(id, 1, 0, 0, 0, 0, 0x0001);
  define(350, 17);
  define(608, 1);
  set_range(3, 0, 100, 2, 1);
  for (uint32_t id : {100u, 101u, 320u, 321u, 322u}) put_u32(kStateWords + 4 * id, 0x3FFFF);
  EXPECT_EQ(call(sub_82507D08), 1);
  put_u32(kStateWords + 4 * 101, 0x3FFFF & ~(3u << 8));  // girl 4 lacks item 101
  EXPECT_EQ(call(sub_82507D08), 0);
  put_u32(kStateWords + 4 * 101, 0x3FFFF);
  define(355, 1, 0, 0, 0, 0, 0xFFFF);
  EXPECT_EQ(call(sub_82507D08), 0);
  // Item 312, outside every shop range, takes part by its definition.
  define(355, 1, 0, 0, 0, 0, 0x0001);
  EXPECT_EQ(call(sub_82507D08), 1);
  define(312, 1, 0, 0, 0, 0, 0xFFFF);
  EXPECT_EQ(call(sub_82507D08), 0);
}

TEST_F(ItemTest, WornAccessoryQueriesAndTheFilter) {
  define(300, 5, 0x10);
  define(301, 5, 0x02);
  for (uint32_t k = 0; k < 7; ++k) {
    add(k == 0 ? 300 : 301, 5);
    item(5, k).state = kWornAccessory;
  }
  EXPECT_EQ(call(sub_82507680, 5), 7);
  EXPECT_EQ(static_cast<uint32_t>(call(sub_82507748, 5, 4)), entry_address(5, 4));
  EXPECT_EQ(call(sub_82507748, 5, 5), 0);
  kAccessoryFilter(base) = 1;
  EXPECT_EQ(call(sub_82507680, 5), 6);
  EXPECT_EQ(static_cast<uint32_t>(call(sub_82507748, 5, 0)), entry_address(5, 1));
}

TEST_F(ItemTest, AssetSlotRecorderTouchesOnlyItsByteOfMatchingEntries) {
  define(300, 1);
  define(301, 1);
  add(300, 0);
  add(301, 0);
  add(300, 8);
  call(sub_825077C8, 9, 300, 254);
  EXPECT_EQ(item(0, 0).shared_slot, 9);
  EXPECT_EQ(item(8, 0).shared_slot, 9);
  EXPECT_EQ(item(0, 0).own_slot, 0xFF);
  EXPECT_EQ(item(0, 1).shared_slot, 0xFF);

  // A girl's variant outside the vacation mode: the cast slot whose code matches.
  put_u8(0x833B8520 + 152 * 2 + 1, 8);
  call(sub_825077C8, 3, 300, 8);
  EXPECT_EQ(item(0, 0).own_slot, 0xFF);
  EXPECT_EQ(item(2, 0).own_slot, 0xFF);
  // Cast slot 2 selects list 2, which holds nothing of item 300.
  // No cast slot of the four holds variant 7 (the record past them does):
  // list 0.
  put_u8(0x833B8520 + 152 * 4 + 1, 7);
  add(300, 4);
  call(sub_825077C8, 6, 300, 7);
  EXPECT_EQ(item(0, 0).own_slot, 6);
  EXPECT_EQ(item(4, 0).own_slot, 0xFF);
  kGameMode(base) = 4;
  put_u8(kGirlCodeMap + 12, 8);
  call(sub_825077C8, 4, 300, 12);
  EXPECT_EQ(item(8, 0).own_slot, 4);
  EXPECT_EQ(item(8, 0).shared_slot, 9);

  // Variant 255: the shop page on show.
  put_u8(0x82E5404C, 1);
  put_u16(0x83420F18 + 16 * (60 * 2 + 15 + 3), 300);
  put_u16(0x83420D38 + 16 * (15 + 4), 300);
  put_u16(0x83420D38 + 16 * 4, 300);
  // The last entry of page 1 in shop 0 and the first entries past page 1 in
  // shop 0 and past the special table's two pages.
  put_u16(0x83420F18 + 16 * (15 + 14), 300);
  put_u16(0x83420F18 + 16 * 30, 300);
  put_u16(0x83420D38 + 16 * 30, 300);
  call(sub_825077C8, 5, 300, 255);
  EXPECT_EQ(u8(0x83420F18 + 16 * (60 * 2 + 15 + 3) + 2), 5);
  EXPECT_EQ(u8(0x83420D38 + 16 * (15 + 4) + 2), 5);
  EXPECT_EQ(u8(0x83420D38 + 16 * 4 + 2), 0) << "another page";
  EXPECT_EQ(u8(0x83420F18 + 16 * (15 + 14) + 2), 5);
  EXPECT_EQ(u8(0x83420F18 + 16 * 30 + 2), 0) << "page 2";
  EXPECT_EQ(u8(0x83420D38 + 16 * 30 + 2), 0) << "past the special pages: shop 0, page 0";
  // Page 2 lies past the two special pages: only the shops' page 2 is marked
  // (the special table's page 2 would be shop 0's page 0).
  put_u8(0x82E5404C, 2);
  put_u16(0x83420F18 + 16 * (60 + 30), 300);
  call(sub_825077C8, 7, 300, 255);
  EXPECT_EQ(u8(0x83420F18 + 16 * (60 + 30) + 2), 7);
  EXPECT_EQ(u8(0x83420D38 + 16 * 30 + 2), 0);
}

}  // namespace
}  // namespace velra::test
