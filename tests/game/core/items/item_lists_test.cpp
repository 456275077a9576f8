// Girl item lists: adding, order bytes, removal, the wear rules, activation,
// take-off, the linked accessory and the daily expiry, for several girls; and
// every refusal (-1) leaving the item memory and the game state untouched but
// for the variant flag that a wear request clears.
#include "item_test.h"

#include "core/system_services/system_services.h"

namespace velra::test {
namespace {

using namespace velra::game::items;
namespace services = velra::game::services;
// Photo storage check state: 4 while it waits for the photo device selector.
constexpr uint32_t kPhotoCheckState = 0x83296CA0;

class ItemListTest : public ItemTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ItemListTest, AddingFillsOrdinaryEntriesInOrderAndStacksType11) {
  const uint32_t g = GetParam();
  define(100, 1, 0, 0, 4);
  define(101, 11, 0, 0, 5);
  // A model slot for item 100 in the girl's variant: byte +3 finds it.
  put_u8(kAssetSlots + 20 * 6, 255);
  put_u16(kAssetSlots + 20 * 6 + 4, 100);
  put_u8(kAssetSlots + 20 * 6 + 6, static_cast<uint8_t>(g));
  EXPECT_EQ(add(100, g), 0);
  EXPECT_EQ(item(g, 0).own_slot, 6);
  EXPECT_EQ(item(g, 0).shared_slot, 0xFF);
  EXPECT_EQ(item(g, 0).count.get(), 4);
  EXPECT_EQ(item(g, 0).definition.get(), kDefinitions + 32 * 100);
  EXPECT_EQ(add(101, g), 1);
  EXPECT_EQ(add(100, g), 2);
  EXPECT_EQ((std::vector<int>{item(g, 0).order, item(g, 1).order, item(g, 2).order}),
            (std::vector<int>{0, 1, 2}));

  // Removing the first renumbers the others to 0 and 1.
  EXPECT_EQ(call(sub_82503898, 0, g), 1);
  EXPECT_TRUE(is_empty(item(g, 0)));
  EXPECT_EQ(item(g, 1).order, 0);
  EXPECT_EQ(item(g, 2).order, 1);

  // Fill the list: a type-11 item already held still stacks, anything else is refused.
  for (uint32_t k = 3; k < 48; ++k) add(100, g);
  add(100, g);  // takes the freed entry 0
  EXPECT_EQ(add(101, g), 1);
  EXPECT_EQ(item(g, 1).count.get(), 10);
  EXPECT_EQ(add(100, g), -1);
  EXPECT_TRUE(is_empty(item(g, 48)));
  EXPECT_EQ(call(sub_82504118, g), 48);
}

TEST_P(ItemListTest, OrderCountsTheLinkedEntry) {
  const uint32_t g = GetParam();
  define(100, 1);
  item(g, 50).id = 767;
  EXPECT_EQ(add(100, g), 0);
  EXPECT_EQ(item(g, 0).order, 1);
}

TEST_P(ItemListTest, OneOutfitAtATimeAndConflictingAccessoriesReplaceEachOther) {
  const uint32_t g = GetParam();
  define(10, 2);
  define(11, 2);
  define(200, 5, 0x02);
  define(201, 5, 0x06);
  define(202, 5, 0x08);
  for (uint32_t id : {10, 11, 200, 201, 202}) add(id, g);
  EXPECT_EQ(call(sub_82503940, 0, g), 1);  // use = wear outfit 10
  EXPECT_EQ(call(sub_825047B8, g, 1), 1);
  EXPECT_EQ(item(g, 0).state, kHeld);
  EXPECT_EQ(item(g, 1).state, kWornOutfit);
  EXPECT_EQ(call(sub_82504A78, g), 11);

  EXPECT_EQ(call(sub_82504B08, g, 2), 0);
  EXPECT_EQ(call(sub_82504B08, g, 4), 0);  // disjoint flags: worn beside it
  EXPECT_EQ(call(sub_82504B08, g, 3), 0);  // shares 0x02 with item 200
  EXPECT_EQ(item(g, 2).state, kHeld);
  EXPECT_EQ(item(g, 3).state, kWornAccessory);
  EXPECT_EQ(item(g, 4).state, kWornAccessory);
}

TEST_P(ItemListTest, LinkedOutfitResetsFlaggedItemsAndWearsItsAccessory) {
  const uint32_t g = GetParam();
  define(107, 2);
  define(769, 5, 0x20, 0, 2);
  define(300, 5, 0x01);
  define(301, 5, 0x10);
  define(302, 5, 0x40);
  define(303, 5, 0x20);
  for (uint32_t id : {107, 300, 301, 302, 303}) add(id, g);
  for (uint32_t k = 1; k <= 4; ++k) item(g, k).state = kWornAccessory;
  item(g, 4).state = 7;  // locked states survive
  put_u8(profile_field(kVariantFlag, g), 1);
  EXPECT_EQ(call(sub_825047B8, g, 0), 1);
  EXPECT_EQ(u8(profile_field(kVariantFlag, g)), 0) << "wearing clears the variant flag";
  EXPECT_EQ(item(g, 1).state, kHeld);
  EXPECT_EQ(item(g, 2).state, kHeld);
  EXPECT_EQ(item(g, 3).state, kWornAccessory);
  EXPECT_EQ(item(g, 4).state, 7);
  EXPECT_EQ(item(g, 50).id.get(), 769);
  EXPECT_EQ(item(g, 50).state, kWornAccessory);
  EXPECT_EQ(item(g, 50).count.get(), 2);
  // The linked outfit blocks flagged accessories from the ordinary entries.
  EXPECT_EQ(call(sub_82504B08, g, 1), -1);
  item(g, 3).state = kHeld;
  EXPECT_EQ(call(sub_82504B08, g, 3), 0) << "flags 0x40 stay allowed";
}

TEST_P(ItemListTest, TheSignatureOutfitBlocksOnlyAccessoriesWithBit1) {
  const uint32_t g = GetParam();
  define(40 + g, 2);  // the girl's signature outfit
  define(310, 5, 0x01);
  define(311, 5, 0x30);  // bits only a linked outfit blocks
  for (uint32_t id : {40 + g, 310u, 311u}) add(id, g);
  EXPECT_EQ(call(sub_825047B8, g, 0), 1);
  EXPECT_EQ(call(sub_82504B08, g, 1), -1);
  EXPECT_EQ(item(g, 1).state, kHeld);
  EXPECT_EQ(call(sub_82504B08, g, 2), 0);
  EXPECT_EQ(item(g, 2).state, kWornAccessory);
  // Under an outfit that is not her signature one, bit 0x01 is worn.
  put_u32(kSignatureOutfits + 4 * g, 50);
  EXPECT_EQ(call(sub_82504B08, g, 1), 0);
  EXPECT_EQ(item(g, 1).state, kWornAccessory);
}

TEST_P(ItemListTest, ActivationKeepsOneActiveItemPerTypeAndTakeOffFollowsTheType) {
  const uint32_t g = GetParam();
  define(400, 9);
  define(401, 9);
  define(402, 10, 0, 0, 3);
  define(403, 16);
  define(404, 5);
  for (uint32_t id : {400, 401, 402, 403, 404}) add(id, g);
  EXPECT_EQ(call(sub_82503940, 0, g), 0);
  EXPECT_EQ(call(sub_82503940, 1, g), 0);
  EXPECT_EQ(item(g, 0).state, kHeld);
  EXPECT_EQ(item(g, 1).state, kActive);
  EXPECT_EQ(call(sub_825040B8, g), 401);
  // A type-10 item used while no storage is in use first opens the photo
  // device selector for the current player (whose save slot is active): the
  // photo storage check then waits for it.
  services::user_slot(base, u32(services::kCurrentPlayer)).slot_active = 1;
  EXPECT_EQ(u32(kPhotoCheckState), 0u);
  EXPECT_EQ(call(sub_82503940, 2, g), 0) << "type 10 without save data";
  EXPECT_EQ(u32(kPhotoCheckState), 4u);
  EXPECT_EQ(call(sub_82503898, 1, g), -1) << "an active item is not removed";

  item(g, 3).state = kActive;
  item(g, 4).state = kActive;
  EXPECT_EQ(call(sub_82503AB8, 3, g), 0) << "type 16 leaves use from any state";
  EXPECT_EQ(call(sub_82503AB8, 4, g), -1) << "an accessory in state 1 is not worn";
  EXPECT_EQ(call(sub_82503AB8, 1, g), 0);
  EXPECT_EQ(item(g, 1).state, kHeld);
}

TEST_P(ItemListTest, ExpiryAgesEveryGirlAndListsTheChosenOnes) {
  const uint32_t g = GetParam();
  const uint32_t other = (g + 1) % 9;
  define(500, 1, 0, 0, 1);
  define(501, 1, 0, 0, 3);
  define(502, 11, 0, 0, 1);
  for (uint32_t girl : {g, other}) {
    add(500, girl);
    add(501, girl);
    add(502, girl);
  }
  item(g, 0).state = 4;  // an item in use expires too
  ctx.r3 = g;
  sub_825042C8(ctx, base);
  EXPECT_EQ(u32(kExpiredItems), 500u);
  EXPECT_EQ(u32(kExpiredItems + 4), 0xFFFFu);
  for (uint32_t girl : {g, other}) {
    EXPECT_TRUE(is_empty(item(girl, 0)));
    EXPECT_EQ(item(girl, 1).count.get(), 2);
    EXPECT_EQ(item(girl, 1).order, 0);
    EXPECT_EQ(item(girl, 2).count.get(), 1) << "type 11 does not age";
  }
}

TEST_P(ItemListTest, RefusalsChangeNothing) {
  const uint32_t g = GetParam();
  define(10, 2);
  define(105, 2);
  define(200, 5, 0x10);
  define(201, 3, 0, 0, 0, 0, 0x0002);  // not usable by group 0's word 0x0001
  define(400, 9);
  define(600, 1);
  put_u32(kPermissionWords, 0x0001);
  for (uint32_t id : {105, 200, 201, 400, 10}) add(id, g);
  item(g, 0).state = kWornOutfit;
  item(g, 3).state = kActive;
  put_u8(profile_field(kVariantFlag, g), 1);
  kGameMode(base) = 4;
  const auto before = snapshot();
  struct Case {
    const char* what;
    void (*fn)(PPCContext&, uint8_t*);
    uint64_t r3, r4, r5;
  };
  const Case cases[] = {
      {"wear a non-outfit", sub_825047B8, g, 1, 0},
      {"wear an outfit already worn", sub_825047B8, g, 0, 0},
      {"wear an empty entry", sub_825047B8, g, 30, 0},
      {"accessory blocked by the linked outfit", sub_82504B08, g, 1, 0},
      {"activate with the wrong type", sub_82504C68, g, 1, 9},
      {"activate an active entry", sub_82504C68, g, 3, 9},
      {"use an item of another group", sub_82503940, 2, g, 0},
      {"use an active item", sub_82503940, 3, g, 0},
      {"remove an active item", sub_82503898, 3, g, 0},
      {"remove an empty entry", sub_82503898, 40, g, 0},
      {"take off a held item", sub_82503AB8, 1, g, 0},
      {"take off a worn outfit", sub_82503AB8, 0, g, 0},
  };
  const uint32_t variant = profile_field(kVariantFlag, g);
  for (const Case& c : cases) {
    EXPECT_EQ(call(c.fn, c.r3, c.r4, c.r5), -1) << c.what;
    // Wearing clears the variant flag before its checks, refused or not.
    EXPECT_EQ(u8(variant), c.fn == sub_825047B8 ? 0 : 1) << c.what;
    put_u8(variant, 1);
    EXPECT_EQ(snapshot(), before) << c.what;
  }
  for (uint32_t k = 5; k < 48; ++k) add(600, g);
  const auto full = snapshot();
  EXPECT_EQ(add(600, g), -1);
  EXPECT_EQ(snapshot(), full) << "adding to a full list";
}

INSTANTIATE_TEST_SUITE_P(Girls, ItemListTest, ::testing::Values(0u, 4u, 8u));

TEST_F(ItemTest, LinkedAccessoryCodesActOnlyInVacationMode) {
  define(321, 5, 0x20);
  define(300, 2);
  add(300, 2);
  item(2, 0).state = kWornOutfit;
  EXPECT_EQ(call(sub_825043C8, 47, 2), 0) << "not in the vacation mode";
  kGameMode(base) = 4;
  EXPECT_EQ(call(sub_825043C8, 48, 2), 0);
  EXPECT_EQ(call(sub_825043C8, 0x1006A, 2), 1) << "low 16 bits: code 106";
  EXPECT_EQ(item(2, 50).id.get(), 321);
  EXPECT_EQ(item(2, 50).state, kWornAccessory);
  EXPECT_EQ(call(sub_825043C8, 49, 2), 0) << "a flag-0x20 accessory is worn already";
  EXPECT_EQ(call(sub_82504630, 110, 2), 0);
  EXPECT_EQ(item(2, 50).state, kHeld);
}

}  // namespace
}  // namespace velra::test
