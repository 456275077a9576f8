// Deliveries between the girls: the queue, the pool draw, the delivery pass
// with the generator scripted, taking the deliveries out, the candidate lists
// of a new vacation and the scratch list of the daily choice.
#include "girl_rules_fixture.h"
#include "vacation/vacation_menus/item_deliveries.h"

namespace velra::test {
namespace {

using game::vacation::kCandidateLists;
using game::vacation::kCandidateListSize;

class VacDeliveriesTest : public GirlRulesTest {
 protected:
  uint32_t enqueue(uint32_t g, uint32_t item) {
    ctx.r3 = game::vacation::profile_address(g);
    ctx.r4 = item;
    sub_826BC608(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t pool_address(uint32_t g) { return game::vacation::profile_address(g) + 22; }
  uint32_t take_from_pool(uint32_t g) {
    ctx.r3 = pool_address(g);
    sub_826BC530(ctx, base);
    return guest::r32(ctx.r3);
  }
  void set_pool(uint32_t g, std::initializer_list<uint16_t> items) {
    uint32_t k = 0;
    for (uint16_t item : items) {
      girl(g).received[k].item = item;
      girl(g).received[k].marker = static_cast<uint8_t>(k);
      ++k;
    }
    girl(g).received_count = static_cast<uint8_t>(k);
  }
  void set_candidates(uint32_t g, std::initializer_list<uint16_t> items) {
    const uint32_t list = kCandidateLists + kCandidateListSize * g;
    put_u16(list, static_cast<uint16_t>(items.size()));
    uint32_t k = 0;
    for (uint16_t item : items) put_u16(list + 2 + 2 * k++, item);
  }
  std::vector<uint32_t> queue(uint32_t g) {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < girl(g).pending_count; ++k)
      out.push_back(girl(g).pending[k].item.get());
    return out;
  }
};

TEST_F(VacDeliveriesTest, TheQueueTakesFiveAndKeepsTheStillToTakeCountWithinWhatIsLeft) {
  struct Case {
    uint8_t count, still;
    uint32_t item, result;
    uint8_t count_after, still_after;
  };
  const Case cases[] = {
      {0, 0, 400, 0, 1, 0},     {2, 4, 400, 0, 3, 2}, {4, 1, 400, 0, 5, 0},
      {3, 2, 400, 0, 4, 1},     {5, 3, 400, 1, 5, 3},  // full: nothing written
      {1, 0, 794, 0, 1, 0},                            // not an item
      {1, 0, 0x10190, 0, 2, 0},                        // the id is the low half: 400
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.count} << " " << c.item);
    auto& r = girl(3);
    for (auto& e : r.pending) e.item = 0x1111, e.filler = 0x2222;
    r.pending_count = c.count;
    r.pending_second = c.still;
    EXPECT_EQ(enqueue(3, c.item), c.result);
    EXPECT_EQ(r.pending_count, c.count_after);
    EXPECT_EQ(r.pending_second, c.still_after);
    if (c.count_after > c.count) {
      EXPECT_EQ(r.pending[c.count].item.get(), 400);
      EXPECT_EQ(r.pending[c.count].filler.get(), 0xFFFF);
    }
    if (c.count < 5) {
      EXPECT_EQ(r.pending[4].item.get(), c.count == 4 && c.result == 0 ? 400 : 0x1111);
    }
  }
}

TEST_F(VacDeliveriesTest, APoolGivesARandomEntryByTheWordsLowByte) {
  set_pool(2, {610});
  script({});
  EXPECT_EQ(take_from_pool(2), 610u);
  EXPECT_EQ(words_used(), 0u);  // one entry: no draw
  EXPECT_EQ(girl(2).received_count, 0);
  EXPECT_EQ(take_from_pool(2), 0xFFFFFFFFu);

  // Low byte 7 mod 3 is 1 (the whole word would give 2): the last entry
  // fills the gap.
  set_pool(2, {620, 621, 622});
  script({0x107});
  EXPECT_EQ(take_from_pool(2), 621u);
  EXPECT_EQ(girl(2).received_count, 2);
  EXPECT_EQ(girl(2).received[1].item.get(), 622);
  EXPECT_EQ(girl(2).received[1].marker, 2);

  // A count above 55 counts as 55: entry 54 fills the gap.
  for (uint32_t k = 0; k < 55; ++k) girl(4).received[k].item = static_cast<uint16_t>(300 + k);
  girl(4).received_count = 60;
  script({0x2D02});  // low byte 2
  EXPECT_EQ(take_from_pool(4), 302u);
  EXPECT_EQ(girl(4).received_count, 54);
  EXPECT_EQ(girl(4).received[2].item.get(), 354);
}

TEST_F(VacDeliveriesTest, ThePassGivesToGirlsWhoLikeTheCurrentGirlAt85OrMore) {
  set_current(1);
  set_slot(1);
  put_u8(0x83989EAA, 3);  // the recorded girl
  set_state(627, 1, 2);   // her first wish is owned: her own delivery is none
  set_pool(1, {610, 611});
  const uint8_t relation[9] = {84, 0, 85, 90, 99, 100, 95, 85, 0};
  for (uint32_t b = 0; b < 9; ++b) set_relation(1, b, relation[b]);
  girl(4).status = 4;
  set_candidates(2, {400, 401, 402});
  set_candidates(7, {450});
  girl(7).pending_count = 5;
  script({
      below_word(50, 100), 7,  // girl 1: no wish, then 7 mod 99 + 504
      3, 0x80000004,           // girl 2: 3 mod 3, candidate (bit 31 cleared) 4 mod 3
      6, 12, 0x101,            // girl 3: 6 mod 3, 12 mod 10 below 7, pool entry 1
      4,                       // girl 5: 4 mod 3 is not 0
      9,                       // girl 6: no candidates
      0, 5,                    // girl 7: her queue is full
  });
  sub_826BA468(ctx, base);
  EXPECT_EQ(words_used(), 11u);
  EXPECT_EQ(queue(0), std::vector<uint32_t>{});
  EXPECT_EQ(queue(1), std::vector<uint32_t>{511});
  EXPECT_EQ(queue(2), std::vector<uint32_t>{401});
  EXPECT_EQ(queue(3), std::vector<uint32_t>{611});
  EXPECT_EQ(girl(1).received_count, 1);
  EXPECT_EQ(girl(1).received[0].item.get(), 610);
  for (uint32_t b : {4u, 5u, 6u, 8u}) EXPECT_EQ(queue(b), std::vector<uint32_t>{}) << b;
  EXPECT_EQ(girl(7).pending_count, 5);

  // Her own flagged delivery clears her flag bit 7.
  for (uint32_t b = 0; b < 9; ++b) set_relation(1, b, 0), girl(b).pending_count = 0;
  girl(1).flags289 = 0x81;
  script({});
  sub_826BA468(ctx, base);
  EXPECT_EQ(queue(1), std::vector<uint32_t>{695});
  EXPECT_EQ(girl(1).flags289, 0x01);
  EXPECT_EQ(words_used(), 0u);

  // Bit 31 of her own draw is cleared; a pool draw of 7 mod 10 is not below
  // 7, so the recorded girl takes her own candidate; a candidate count of 794
  // is more than there are items: no draw, nothing given.
  for (uint32_t b = 0; b < 9; ++b) girl(b).pending_count = 0;
  set_relation(1, 3, 85);
  set_relation(1, 6, 85);
  set_candidates(3, {460});
  put_u16(kCandidateLists + kCandidateListSize * 6, 794);
  script({
      below_word(50, 100), 0x80000010,  // girl 1: no wish, then 16 mod 99 + 504
      0, 17, 0,                         // girl 3: 0 mod 3, 17 mod 10 is 7, candidate 0
      3,                                // girl 6: 3 mod 3, no candidate draw
  });
  sub_826BA468(ctx, base);
  EXPECT_EQ(words_used(), 6u);
  EXPECT_EQ(queue(1), std::vector<uint32_t>{520});
  EXPECT_EQ(queue(3), std::vector<uint32_t>{460});
  EXPECT_EQ(girl(1).received_count, 1) << "the pool is left alone";
  EXPECT_EQ(queue(6), std::vector<uint32_t>{});
}

TEST_F(VacDeliveriesTest, DeliveriesAreTakenGirlByGirlFromEntry5MinusStillToTake) {
  constexpr uint32_t kOut = 0x83F20000;
  set_current(1);
  put_u16(kOut + 2, 0xABCD);
  auto& two = girl(2);
  for (uint32_t k = 0; k < 5; ++k) two.pending[k].item = static_cast<uint16_t>(400 + k);
  two.pending_second = 2;
  girl(1).pending_second = 2;  // the current girl's are not taken here
  girl(1).pending[3].item = 499;
  girl(3).pending_second = 1;
  girl(3).pending[4].item = 0xFFFF;
  girl(5).pending_second = 9;  // a loaded save: counts as 5
  girl(5).pending[0].item = 405;
  auto take = [&] {
    ctx.r3 = kOut;
    sub_826BA818(ctx, base);
    return guest::r32(ctx.r3);
  };
  const std::pair<uint32_t, uint32_t> expected[] = {{403, 2}, {404, 2}, {405, 5}};
  for (auto [item, g] : expected) {
    ASSERT_EQ(take(), kOut);
    EXPECT_EQ(u16(kOut), item);
    EXPECT_EQ(u8(kOut + 4), g);
  }
  EXPECT_EQ(u16(kOut + 2), 0xABCD);
  EXPECT_EQ(girl(3).pending_second, 0);  // lowered though her entry was none
  EXPECT_EQ(girl(5).pending_second, 4);
  EXPECT_EQ(girl(1).pending_second, 2);
  girl(5).pending_second = 0;
  EXPECT_EQ(take(), 0u);
}

TEST_F(VacDeliveriesTest, ANewVacationListsEachGirlsCandidates) {
  set_current(4);
  girl(4).partner = 7;
  set_item(10, 4, 0xFFFF, 0);
  set_liking(10, 2, 1);         // girl 2's own candidate
  set_item(11, 4, 0x0004, 1);   // not for every girl
  set_item(12, 4, 0xFFFF, 2);   // not liked at 1
  set_item(700, 4, 0xFFFF, 1);  // above 623: never
  put_u16(kCandidateLists, 999);
  girl(0).location = 3;
  sub_826B90E0(ctx, base);
  auto list = [&](uint32_t g) {
    const uint32_t at = kCandidateLists + kCandidateListSize * g;
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < u16(at); ++k) out.push_back(u16(at + 2 + 2 * k));
    return out;
  };
  std::vector<uint32_t> shared;
  for (uint32_t i = 312; i < 624; ++i)
    if (!(i >= 500 && i <= 503) && i != 608 && i != 611 && i != 619) shared.push_back(i);
  EXPECT_EQ(list(0), shared);
  std::vector<uint32_t> own = {10};
  own.insert(own.end(), shared.begin(), shared.end());
  EXPECT_EQ(list(2), own);
  EXPECT_EQ(list(8), shared);
  EXPECT_EQ(girl(4).partner, 254);
  EXPECT_EQ(girl(0).location, 14);  // every record is reset
}

TEST_F(VacDeliveriesTest, TheScratchListKeepsNewItemsAtTheHighestValueAndHolds359) {
  constexpr uint32_t kList = 0x83F30000;
  auto offer = [&](uint32_t item, uint32_t value) {
    ctx.r3 = kList;
    ctx.r4 = item;
    ctx.r5 = value;
    sub_826B9050(ctx, base);
  };
  offer(20, 5);
  offer(21, 4);      // below the highest: ignored
  offer(22, 0x107);  // the value is the low byte, 7
  offer(20, 9);      // listed: only the highest rises
  offer(23, 9);
  EXPECT_EQ(u16(kList), 3u);
  EXPECT_EQ(u16(kList + 4), 9u);
  const uint32_t items[3][2] = {{20, 5}, {22, 7}, {23, 9}};
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(u16(kList + 6 + 4 * k), items[k][0]) << k;
    EXPECT_EQ(u16(kList + 8 + 4 * k), items[k][1]) << k;
  }
  // A full list drops further items.
  put_u16(kList, 359);
  put_u16(kList + 6 + 4 * 359, 0x5555);
  offer(30, 9);
  EXPECT_EQ(u16(kList), 359u);
  EXPECT_EQ(u16(kList + 6 + 4 * 359), 0x5555u);
}

}  // namespace
}  // namespace velra::test
