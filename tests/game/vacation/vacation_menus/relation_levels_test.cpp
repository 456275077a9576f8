// Relation changes, levels, the level shown for the current girl's partner,
// the night penalty, the group bytes and the decision routine's draw.
#include "girl_rules_fixture.h"

namespace velra::test {
namespace {

class VacLevelsTest : public GirlRulesTest {
 protected:
  void change(uint32_t change, uint32_t a, uint32_t b) {
    ctx.r3 = change;
    ctx.r4 = a;
    ctx.r5 = b;
    sub_826BA120(ctx, base);
  }
  uint32_t add_level(uint32_t g, uint32_t change) {
    ctx.r3 = g;
    ctx.r4 = change;
    sub_826BB088(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t shown(uint32_t a) {
    ctx.r3 = a;
    sub_826BB978(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(VacLevelsTest, RelationChangesAreClampedAndLeaveTheCurrentGirlsOwnRelations) {
  struct Case {
    uint8_t stored;
    uint32_t change;  // low 16 bits signed
    uint8_t expected;
  };
  const Case cases[] = {{95, 10, 100},     {3, static_cast<uint32_t>(-5), 0},
                        {50, 0x3FFFB, 45}, {100, 0x8000, 0},
                        {0, 0x7FFF, 100},  {40, 60, 100}};
  set_current(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    set_relation(5, 2, c.stored);  // girl 2 towards girl 5
    set_relation(2, 5, 33);
    change(c.change, 2, 5);
    EXPECT_EQ(girl(5).relation[2], c.expected);
    EXPECT_EQ(girl(2).relation[5], 33);
  }
  // The current girl as a: nothing, not even her relation towards b. As b
  // the change applies.
  set_relation(5, 7, 50);
  change(10, 7, 5);
  EXPECT_EQ(girl(5).relation[7], 50);
  set_relation(7, 5, 50);
  change(10, 5, 7);
  EXPECT_EQ(girl(7).relation[5], 60);
  // a = b and girls above 8 change nothing.
  set_relation(4, 4, 20);
  change(10, 4, 4);
  change(10, 9, 4);
  EXPECT_EQ(girl(4).relation[4], 20);
}

TEST_F(VacLevelsTest, LevelsStayWithin0To9) {
  struct Case {
    uint8_t stored;
    uint32_t change;  // low byte signed
    uint32_t result;
  };
  const Case cases[] = {{8, 5, 9}, {1, static_cast<uint32_t>(-3), 0}, {4, 0x1FE, 2}, {0, 9, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    girl(3).level = c.stored;
    EXPECT_EQ(add_level(3, c.change), c.result);
    EXPECT_EQ(girl(3).level, c.result);
  }
  EXPECT_EQ(add_level(9, static_cast<uint32_t>(-5)), 9u);
}

TEST_F(VacLevelsTest, ThePartnersLevelIsHerRelationTowardsTheCurrentGirlInTens) {
  set_current(1);
  girl(1).partner = 3;
  set_partner(static_cast<uint8_t>(3));
  girl(3).level = 2;
  girl(3).relation[1] = 77;  // the current girl towards her partner: not read
  girl(5).level = 4;
  set_slot(5);
  struct Case {
    uint8_t relation;
    uint32_t shown;
  };
  for (const Case& c : {Case{57, 5}, Case{100, 9}, Case{95, 9}, Case{9, 0}}) {
    set_relation(1, 3, c.relation);
    EXPECT_EQ(shown(3), c.shown) << int{c.relation};
  }
  EXPECT_EQ(shown(5), 4u);  // not the partner: her level byte
  put_u8(0x833B851B, 23);
  EXPECT_EQ(shown(3), 2u);
  EXPECT_EQ(shown(9), 9u);
}

TEST_F(VacLevelsTest, PendingEventsFixTheShownLevel) {
  struct Case {
    uint32_t event;
    int8_t slot;
    uint32_t current, girl, shown;
  };
  const Case cases[] = {
      {2, 2, 1, 6, 9}, {2, 2, 1, 3, 0}, {2, 2, 6, 0, 9},  {2, 2, 6, 6, 0},
      {2, 6, 1, 6, 9}, {2, 3, 1, 6, 4}, {2, -2, 1, 6, 4},  // truncating remainder -2
      {0, 4, 1, 3, 0}, {0, 1, 1, 3, 4}, {0, -4, 1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.event << " " << int{c.slot} << " " << c.girl);
    set_pending({c.event});
    set_current(c.current);
    set_slot(c.slot);
    for (uint32_t g = 0; g < 9; ++g) girl(g).level = 4;
    EXPECT_EQ(shown(c.girl), c.shown);
  }
}

TEST_F(VacLevelsTest, NightPenaltyHitsTheOtherGroupsWhenTheCurrentGirlLeftHerDefault) {
  set_current(1);
  put_u8(0x82AB0FE0 + 1, 1);
  const uint8_t groups[9] = {2, 2, 3, 2, 0, 5, 2, 1, 2};
  for (uint32_t g = 0; g < 9; ++g) girl(g).status = groups[g], set_relation(1, g, 40);
  set_relation(1, 7, 3);
  sub_826BB5E0(ctx, base);
  const uint8_t expected[9] = {40, 40, 35, 40, 35, 35, 40, 0, 40};
  for (uint32_t g = 0; g < 9; ++g) EXPECT_EQ(girl(1).relation[g], expected[g]) << g;
  // Group 0 or the default: nothing.
  for (uint8_t s : {0, 1}) {
    girl(1).status = s;
    set_relation(1, 2, 40);
    sub_826BB5E0(ctx, base);
    EXPECT_EQ(girl(1).relation[2], 40) << int{s};
  }
}

TEST_F(VacLevelsTest, GroupResetAndTheCountOfGirlsApart) {
  for (uint32_t g = 0; g < 9; ++g) put_u8(0x82AB0FE0 + g, static_cast<uint8_t>(10 + g));
  ctx.r3 = 0x103;  // girl 3 in the low byte
  sub_826BC0D0(ctx, base);
  for (uint32_t g = 0; g < 9; ++g) EXPECT_EQ(girl(g).status, g == 3 ? 0 : 10 + g) << g;
  ctx.r3 = 9;
  sub_826BC0D0(ctx, base);
  EXPECT_EQ(girl(3).status, 13);

  const uint8_t groups[9] = {4, 3, 0, 255, 1, 5, 2, 3, 0};
  for (uint32_t g = 0; g < 9; ++g) girl(g).status = groups[g];
  girl(9).status = 7;  // the bytes after the ninth girl count for no one
  sub_826BC248(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 3u);
}

TEST_F(VacLevelsTest, DecisionDrawAvoidsTheRecordedCode) {
  constexpr uint32_t kA = 0x83F00000, kB = kA + 4, kC = kA + 8;
  put_u32(0x82AB0E50 + 12 * 4, 30);
  put_u32(0x82AB0E50 + 12 * 4 + 4, 40);
  put_u32(0x834CD968, 2);  // B
  put_u32(0x82194ACC, 5);
  for (uint32_t s = 1; s <= 12; ++s) {
    SCOPED_TRACE(s);
    std::mt19937 mt(s);
    const uint32_t x = drawn(mt(), 100);
    const uint32_t a = x < 30 ? 0 : x < 70 ? 1 : 2;
    const uint32_t first = drawn(mt(), 5);
    uint32_t c = drawn(mt(), 5);
    while (c == first) c = drawn(mt(), 5);
    // 9A + 3B + C = 7(3a + B) + first with A = 0: C = 21a + 8 + first.
    put_u32(0x834CD964, 0);
    put_u32(0x834CD974, 21 * a + 8 + first);
    seed(s);
    ctx.r3 = 4;
    ctx.r4 = kA;
    ctx.r5 = kB;
    ctx.r6 = kC;
    sub_826BC2E8(ctx, base);
    EXPECT_EQ(u32(kA), a);
    EXPECT_EQ(u32(kB), 2u);
    EXPECT_EQ(u32(kC), c);
  }
  // A range of one value cannot avoid the code: the one draw stands.
  put_u32(0x82194ACC, 1);
  put_u32(0x834CD964, 0);
  put_u32(0x834CD974, 7 * (3 * 2 + 2) - 6);
  seed(3);
  ctx.r3 = 9;  // no thresholds: a stays 2
  ctx.r4 = kA;
  ctx.r5 = kB;
  ctx.r6 = kC;
  sub_826BC2E8(ctx, base);
  EXPECT_EQ(u32(kA), 2u);
  EXPECT_EQ(u32(kC), 0u);
  std::mt19937 mt(3);
  mt();
  mt();
  sub_8273FA10(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), mt());
}

}  // namespace
}  // namespace velra::test
