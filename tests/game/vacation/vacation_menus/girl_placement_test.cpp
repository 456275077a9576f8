// The daily placement of the girls, with the shared generator scripted draw
// by draw: which places open, the random order, couples and singles, the
// capacity of place 4, the pair at one of places 0 to 3 and the pairing of
// two girls left together.
#include "girl_rules_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kPassCounter = 0x83DC8C98;

class VacPlacementTest : public GirlRulesTest {
 protected:
  void SetUp() override {
    GirlRulesTest::SetUp();
    for (uint32_t g = 0; g < 9; ++g) girl(g).status = 0;
  }
  bool open(uint32_t place) {
    ctx.r3 = place;
    sub_826BC3F0(ctx, base);
    return guest::r32(ctx.r3) != 0;
  }
  void place() { sub_826B9290(ctx, base); }
  // Order draws that put the listed girls at positions 0, 1, ... in turn
  // (the girls draw in increasing number).
  static std::vector<uint32_t> order_words(const std::vector<uint32_t>& girls_in_order) {
    std::vector<uint32_t> position(9, 0);
    for (uint32_t i = 0; i < girls_in_order.size(); ++i) position[girls_in_order[i]] = i;
    std::vector<uint32_t> sorted(girls_in_order);
    std::sort(sorted.begin(), sorted.end());
    std::vector<uint32_t> words;
    for (uint32_t g : sorted) words.push_back(below_word(position[g], 9));
    return words;
  }
  static std::vector<uint32_t> join(std::initializer_list<std::vector<uint32_t>> parts) {
    std::vector<uint32_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  std::vector<uint32_t> places() {
    std::vector<uint32_t> out;
    for (uint32_t g = 0; g < 9; ++g) out.push_back(girl(g).location);
    return out;
  }
};

TEST_F(VacPlacementTest, OpenPlacesByPartOfTheDayAndTheEventOfSlot2) {
  struct Case {
    std::set<uint32_t> events;
    int8_t slot;
    uint32_t even_word;  // raw word of place 5's test
    std::vector<uint32_t> open;
  };
  const Case cases[] = {
      {{}, 4, 2, {0, 1, 2, 4, 5, 11}},
      {{}, 4, 3, {0, 1, 2, 4, 11}},
      {{}, 9, 2, {0, 1, 2, 3, 4, 5, 11}},
      {{}, 7, 2, {11}},
      {{}, -1, 2, {0, 1, 2, 4, 5, 11}},  // remainder -1 is no night
      {{}, -3, 2, {0, 1, 2, 4, 5, 11}},  // remainder -3: place 3 stays closed
      {{2}, 2, 2, {0}},
      {{2}, 6, 2, {}},
      {{0, 1, 3}, 7, 2, {11}},  // only the event of slot 2 counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.slot});
    set_pending(c.events);
    set_slot(c.slot);
    script({c.even_word});
    std::vector<uint32_t> opened;
    for (uint32_t p = 0; p < 14; ++p)
      if (open(p)) opened.push_back(p);
    EXPECT_EQ(opened, c.open);
    // Place 5 draws its word in every part of the day, but not while the
    // event is pending.
    EXPECT_EQ(words_used(), c.events.count(2) ? 0u : 1u);
  }
  set_slot(4);
  EXPECT_TRUE(open(0x104));  // the place is the low byte
}

TEST_F(VacPlacementTest, AtNightEverybodyIsAtPlace11) {
  set_current(0);
  set_slot(3);
  girl(2).partner = 5, girl(5).partner = 2;
  girl(0).location = 7;
  const std::vector<uint32_t> order = {5, 3, 1, 8, 2, 7, 6, 4};
  script(join({{2, below_word(1, 3)}, order_words(order)}));
  place();
  EXPECT_EQ(places(), (std::vector<uint32_t>{7, 11, 11, 11, 11, 11, 11, 11, 11}));
  // No place of 0 to 3 takes anybody: no balancing draw, no new pair.
  EXPECT_EQ(words_used(), 10u);
  EXPECT_EQ(girl(2).partner, 5);
  EXPECT_EQ(girl(1).partner, 254);
}

TEST_F(VacPlacementTest, PendingEventInSlot2OpensOnlyPlace0ForTheFirstGirlsInTheOrder) {
  set_pending({2});
  set_slot(2);
  // Two singles fill place 0 one at a time and become partners.
  const std::vector<uint32_t> order = {3, 7, 0, 1, 2, 4, 5, 6, 8};
  script(join({{below_word(1, 2)}, order_words(order), {kLastWord, kLastWord}}));
  place();
  EXPECT_EQ(places(), (std::vector<uint32_t>{11, 11, 11, 0, 11, 11, 11, 0, 11}));
  EXPECT_EQ(words_used(), 12u);
  EXPECT_EQ(girl(3).partner, 7);
  EXPECT_EQ(girl(7).partner, 3);

  // A couple first in the order takes place 0 together; her partner's own
  // turn is skipped.
  for (uint32_t g = 0; g < 9; ++g) girl(g).partner = 254, girl(g).location = 14;
  girl(4).partner = 8, girl(8).partner = 4;
  const std::vector<uint32_t> order2 = {4, 1, 8, 0, 2, 3, 5, 6, 7};
  script(join({{0}, order_words(order2), {kLastWord}}));
  place();
  EXPECT_EQ(places(), (std::vector<uint32_t>{11, 11, 11, 11, 0, 11, 11, 11, 0}));
  EXPECT_EQ(words_used(), 11u);
}

TEST_F(VacPlacementTest, PendingEventInSlot6MovesTheLastTwoOfPlace11ToPlace0) {
  set_pending({2});
  set_slot(6);
  girl(6).status = 4;
  // A collision in the order draws: girl 1 draws position 0 again first.
  const std::vector<uint32_t> order = {0, 6, 2, 3, 4, 5, 8, 1, 7};
  std::vector<uint32_t> words = order_words(order);
  words.insert(words.begin() + 1, below_word(0, 9));
  script(join({{below_word(0, 2)}, words}));
  place();
  // Place 11's list ends with 1, 7: they go to place 0 and pair up.
  EXPECT_EQ(places(), (std::vector<uint32_t>{11, 0, 11, 11, 11, 11, 11, 0, 11}));
  EXPECT_EQ(words_used(), 11u);
  EXPECT_EQ(girl(7).partner, 1);
  EXPECT_EQ(girl(1).partner, 7);
}

TEST_F(VacPlacementTest, Place4TakesMoreGirlsAsTheDaysGoByAndOneLessWithAPartner) {
  struct Case {
    int8_t slot;
    uint32_t partner, takes;
  };
  const Case cases[] = {{0, 254, 1}, {4, 254, 2}, {16, 254, 2}, {20, 254, 3}, {-4, 254, 1},
                        {0, 8, 0},   {4, 8, 1},   {16, 8, 1},   {20, 8, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.slot} << " " << c.partner);
    for (uint32_t g = 0; g < 9; ++g) girl(g).partner = 254, girl(g).location = 14;
    set_current(0);
    set_partner(static_cast<uint8_t>(c.partner));
    set_slot(c.slot);
    std::vector<uint32_t> order;
    for (uint32_t g = 1; g < 9; ++g)
      if (g != c.partner) order.push_back(g);
    // Place 5 closed, place 0 closed; each single then takes the highest
    // place with room, so place 4 fills up first.
    script(join({{1, 0}, order_words(order), std::vector<uint32_t>(8, kLastWord)}));
    place();
    uint32_t at4 = 0;
    for (uint32_t g = 0; g < 9; ++g) at4 += girl(g).location == 4;
    EXPECT_EQ(at4, c.takes);
    EXPECT_EQ(girl(0).location, 14);
  }
}

TEST_F(VacPlacementTest, BalancingMovesGirlsToAPlaceOf0To3AndEndsWhenNobodyIsLeft) {
  set_current(0);
  for (uint32_t g = 3; g < 9; ++g) girl(g).status = 4;
  const std::vector<uint32_t> order = {1, 2, 3, 4, 5, 6, 7, 8};
  // Slot 1: places 0 to 5 open, place 3 closed. Girl 1 takes place 4, girl 2
  // place 5 (the fourth of 0, 1, 2, 5). None of 0 to 3 holds a girl: place 3
  // is drawn (closed) and then place 1. The first pass brings girl 2 there;
  // place 4's single girl stays without a partner of the current girl, and
  // the second pass finds nobody.
  set_slot(1);
  script(join({{0, below_word(3, 4)},
               order_words(order),
               {below_word(3, 4), below_word(3, 4), below_word(1, 4)}}));
  place();
  EXPECT_EQ(places(), (std::vector<uint32_t>{14, 4, 1, 11, 11, 11, 11, 11, 11}));
  EXPECT_EQ(words_used(), 13u);
  EXPECT_EQ(u32(kPassCounter), 2u);

  // With a partner of the current girl place 4 gives its girl as well.
  for (uint32_t g = 1; g < 9; ++g) girl(g).location = 14;
  set_partner(static_cast<uint8_t>(8));
  set_slot(5);
  const std::vector<uint32_t> order2 = {1, 2, 3, 4, 5, 6, 7};
  script(join({{1, below_word(0, 4)}, order_words(order2), {kLastWord}}));
  place();
  EXPECT_EQ(words_used(), 10u);
  // Girl 1 takes place 4 (room for one), girl 2 the last of 1, 2, 3; place
  // 3 holds one girl, so she is the place to fill: girl 1 joins her.
  EXPECT_EQ(places(), (std::vector<uint32_t>{14, 3, 3, 11, 11, 11, 11, 11, 14}));
  EXPECT_EQ(girl(1).partner, 2);
  EXPECT_EQ(girl(2).partner, 1);
}

}  // namespace
}  // namespace velra::test
