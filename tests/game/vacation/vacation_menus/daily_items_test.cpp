// The other girls' daily item choice: the candidates a girl offers, the even
// pick among the best, the entry found or made for the item, and the weighted
// index draw.
#include "vacation_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kList = 0x83700000;
constexpr uint32_t kFlagSets = 0x83986D98 + 12653;  // 40 bytes per girl, flag 0 the low bit

class VacDailyItemsTest : public VacationTest {
 protected:
  void set_list(uint16_t top, std::initializer_list<std::pair<uint16_t, uint16_t>> entries) {
    put_u16(kList, static_cast<uint16_t>(entries.size()));
    put_u16(kList + 4, top);
    uint32_t k = 0;
    for (auto [item, weight] : entries) {
      put_u16(kList + 6 + 4 * k, item);
      put_u16(kList + 8 + 4 * k, weight);
      ++k;
    }
  }
  uint32_t pick() {
    ctx.r3 = kList;
    sub_826B8E38(ctx, base);
    return guest::r32(ctx.r3);
  }
  int32_t entry_for(uint32_t g, uint32_t item) {
    ctx.r3 = g;
    ctx.r4 = item;
    sub_826BBFE0(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

TEST_F(VacDailyItemsTest, PickDrawsEvenlyAmongTheTopWeightOnly) {
  // 11 was listed before the top weight rose to 7.
  set_list(7, {{10, 7}, {11, 5}, {12, 7}, {13, 3}});
  for (uint32_t s : {1u, 2u, 3u, 4u, 5u, 6u}) {
    seed(s);
    EXPECT_EQ(pick(), below(std::mt19937(s)(), 2) == 0 ? 10u : 12u) << s;
  }
  set_list(9, {{10, 7}, {12, 7}});
  EXPECT_EQ(pick(), 0xFFFFu);
  set_list(0, {});
  EXPECT_EQ(pick(), 0xFFFFu);
}

TEST_F(VacDailyItemsTest, WeightedIndexFollowsTheWeightsAndZeroWeightsDrawEvenly) {
  const uint32_t weights = 0x83700100;
  auto index = [&](uint32_t n) {
    ctx.r3 = n;
    ctx.r4 = weights;
    sub_826BC678(ctx, base);
    return guest::r32(ctx.r3);
  };
  const uint8_t some[] = {0, 3, 0, 5};
  put_bytes(weights, some, sizeof some);
  for (uint32_t s : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    seed(s);
    EXPECT_EQ(index(4), below(std::mt19937(s)(), 8) < 3 ? 1u : 3u) << s;
  }
  const uint8_t none[] = {0, 0, 0};
  put_bytes(weights, none, sizeof none);
  for (uint32_t s : {1u, 2u, 3u}) {
    seed(s);
    std::mt19937 g(s);
    g();  // the draw below the zero total
    EXPECT_EQ(index(3), (g() & 0xFF) % 3) << s;
  }
  // A count of 0 answers 0 without a draw.
  seed(1);
  const uint32_t next = u32(kEngine + 2496);
  EXPECT_EQ(index(0), 0u);
  EXPECT_EQ(u32(kEngine + 2496), next);
}

TEST_F(VacDailyItemsTest, EntryForAnItemUsesTheListOrPlacesAHeldItem) {
  set_entry(3, 4, 70, 7);  // a locked kind is passed over
  set_entry(3, 9, 70, 6);
  EXPECT_EQ(entry_for(3, 70), 9);
  EXPECT_EQ(entry_for(9, 70), -1);
  EXPECT_EQ(entry_for(3, 794), -1);

  // Not listed: placed only while her state holds it.
  EXPECT_EQ(entry_for(3, 71), -1);
  EXPECT_EQ(game::items::entry(base, 3, 0).id.get(), 0xFFFF);
  // Every other entry is in use (a kind above 0): the list has no room.
  for (uint32_t k = 0; k < 48; ++k)
    if (k != 4 && k != 9) set_entry(3, k, static_cast<uint16_t>(100 + k), 1);
  // Her owned bit stays until the item has found an entry; then only hers
  // is taken away.
  set_state(71, 3, 2);
  set_state(71, 4, 2);
  EXPECT_EQ(entry_for(3, 71), -1);
  EXPECT_EQ(u32(0x83600000 + 4 * 71), 2u << 6 | 2u << 8);
  put_u16(game::items::entry_address(3, 12), 0xFFFF);
  EXPECT_EQ(entry_for(3, 71), 12);
  EXPECT_EQ(game::items::entry(base, 3, 12).id.get(), 71);
  EXPECT_EQ(u32(0x83600000 + 4 * 71), 2u << 8);
}

TEST_F(VacDailyItemsTest, EachOtherGirlOffersHerLikedOutfitsAndHeldStateItems) {
  set_current(2);
  // Weights rise in the order of the offers, so that the list keeps each.
  const uint8_t weights[5] = {50, 41, 42, 43, 44};
  for (uint32_t w = 0; w < 5; ++w) put_u8(0x823E6DB6 + w, weights[w]);
  set_item(20, 2, 0x0001, 1);  // her outfit, held
  set_item(21, 3, 0xFFFF, 3);  // not an outfit
  set_item(22, 2, 0x0002, 3);  // for girl 1 only
  set_item(23, 2, 0xFFFF, 3);  // worn
  set_item(24, 2, 0xFFFF, 4);  // beyond the first 48 entries
  set_item(5, 7, 0x0001, 2);   // state item, any type
  set_item(6, 7, 0x0002, 2);   // state item of girl 1
  set_entry(0, 0, 20, 0);
  set_entry(0, 1, 21, 0);
  set_entry(0, 2, 22, 0);
  set_entry(0, 3, 23, 2);
  set_entry(0, 48, 24, 0);
  set_entry(2, 0, 20, 0);  // the current girl is never asked
  set_state(5, 0, 2);
  set_state(6, 0, 2);
  set_state(312, 0, 2);
  set_item(312, 7, 0xFFFF, 2);
  put_u8(kFlagSets, 0x20);  // girl 0's flag 5
  // The candidate list lies in the routine's frame: 1,538 bytes, list at +80.
  // The girls after girl 0 clear only its header.
  const uint32_t list = static_cast<uint32_t>(ctx.r1) - 1538 + 80;
  sub_826BBAF8(ctx, base);
  std::vector<std::pair<uint32_t, uint32_t>> offered;
  for (uint32_t k = 0; k < 4; ++k)
    offered.push_back({u16(list + 6 + 4 * k), u16(list + 8 + 4 * k)});
  // Item 5's flag bit reads as liking 0.
  EXPECT_EQ(offered,
            (std::vector<std::pair<uint32_t, uint32_t>>{{20, 41}, {23, 43}, {5, 50}, {0, 0}}));
}

TEST_F(VacDailyItemsTest, ThePickedItemIsBroughtIntoTheListOfItsGirl) {
  set_current(2);
  put_u8(0x823E6DB6 + 1, 20);
  put_u8(0x823E6DB6 + 4, 60);
  set_item(7, 7, 0xFFFF, 1);  // held by her state, liked less
  set_item(8, 7, 0xFFFF, 4);  // held by her state, liked most
  set_state(7, 5, 2);
  set_state(8, 5, 2);
  set_state(8, 2, 2);  // the current girl's is never used
  seed(3);
  sub_826BBAF8(ctx, base);
  // Girl 5's empty list takes item 8 at entry 0.
  EXPECT_EQ(game::items::entry(base, 5, 0).id.get(), 8);
  EXPECT_EQ(game::items::entry(base, 5, 1).id.get(), 0xFFFF);
  EXPECT_EQ(game::items::entry(base, 2, 0).id.get(), 0xFFFF);
  // Only girl 5's owned bit of item 8 is taken away.
  EXPECT_EQ(u32(0x83600000 + 4 * 8), 2u << 4);
  EXPECT_EQ(u32(0x83600000 + 4 * 7), 2u << 10);
}

}  // namespace
}  // namespace velra::test
