// The girls' relations: the relation value as the current girl sees it,
// pairing, the end-of-period review, the outcome of an activity, the status
// comparison and the new-game reset of a profile.
#include <cstring>

#include "vacation_fixture.h"

namespace velra::test {
namespace {

// The guest functions are called the way the guest calls them: arguments go into r3 and r4, and a
// result is read back from r3. A test therefore has to set every register it depends on before
// each call, as a call may leave r3 changed.
class VacRelationsTest : public VacationTest {
 protected:
  // Asks how girl a feels about girl b. The value sits in b's record at index a, so
  // set_relation(b, a, v) is what prepares relation(a, b); swapping the two tests a different
  // number.
  uint32_t relation(uint32_t a, uint32_t b) {
    ctx.r3 = a;
    ctx.r4 = b;
    sub_826B9F98(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Writes both partner bytes directly, so none of the side effects of sub_826B9BD8 happen:
  // earlier partners are not released, and levels and locations stay as they are.
  void pair_up(uint32_t a, uint32_t b) {
    girl(a).partner = static_cast<uint8_t>(b);
    girl(b).partner = static_cast<uint8_t>(a);
  }
  // No scheduled event is still to come.
  void no_events() { set_events({}); }
};

TEST_F(VacRelationsTest, SelfAndGirlsAbove8Read255InAndOutOfVacationMode) {
  set_current(1);
  set_relation(1, 4, 60);
  // Mode 2 has to come last, because the check after the loop relies on it still being set to read
  // the default table.
  for (uint32_t mode : {4u, 2u}) {
    put_u32(0x833B84C8, mode);
    EXPECT_EQ(relation(3, 3), 255u);
    EXPECT_EQ(relation(9, 1), 255u);
    EXPECT_EQ(relation(1, 9), 255u);
  }
  // Outside vacation mode the default table answers, not the profile.
  put_u8(0x82AB0DF8 + 9 * 1 + 4, 33);
  // The table is indexed like the records, nine bytes per row with b as the row: 9 * 1 + 4 holds
  // girl 4's value towards girl 1. The 60 in the profile must not show.
  EXPECT_EQ(relation(4, 1), 33u);
}

TEST_F(VacRelationsTest, GirlsCoolDownTowardsTheCurrentGirlAtTheirTimeOfDay) {
  struct Case {
    uint32_t a, b;
    uint8_t stored;
    int8_t counter;
    uint32_t partner, expected;
  };
  // The counter counts modulo 4. Girls 4 and 2 cool at remainder 0, by 40 and 30, and girl 8 at
  // remainder 2, by 20. The cooled value is held between 0 and 100: 131 - 30 gives 100, 20 - 40
  // gives 0. At other times, for the current partner, or towards a girl who is not the current
  // one, the stored value comes back as it is, even 140.
  const Case cases[] = {
      {4, 1, 140, 0, 254, 100}, {4, 1, 140, 4, 254, 100}, {4, 1, 140, 1, 254, 140},
      {4, 1, 140, 3, 254, 140}, {4, 1, 140, 0, 4, 140},   {4, 1, 20, 0, 254, 0},
      {2, 1, 130, 0, 254, 100}, {2, 1, 131, 0, 254, 100}, {2, 1, 129, 8, 254, 99},
      {8, 1, 121, 2, 254, 100}, {8, 1, 120, 2, 254, 100}, {8, 1, 50, 6, 254, 30},
      {8, 1, 50, 0, 254, 50},   {2, 1, 50, 2, 254, 50},   {4, 3, 140, 0, 254, 140},
  };
  set_current(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << int{c.stored} << " " << int{c.counter});
    set_slot(c.counter);
    set_partner(static_cast<uint8_t>(c.partner));
    set_relation(c.b, c.a, c.stored);
    EXPECT_EQ(relation(c.a, c.b), c.expected);
    // Cooling applies to the returned value alone. If it were written back, each further query
    // would lower the relation again.
    EXPECT_EQ(girl(c.b).relation[c.a], c.stored);
  }
}

TEST_F(VacRelationsTest, PairingLeavesTheOldPartnersAlone) {
  // Both girls about to be paired already have partners, so one call has to release two others, 5
  // and 6; 254 stands for no partner.
  pair_up(0, 5);
  pair_up(7, 6);
  ctx.r3 = 0;
  ctx.r4 = 7;
  sub_826B9BD8(ctx, base);
  EXPECT_EQ(girl(5).partner, 254);
  EXPECT_EQ(girl(6).partner, 254);
  EXPECT_EQ(girl(0).partner, 7);
  EXPECT_EQ(girl(7).partner, 0);

  // With the current girl as the second girl: her old partner keeps the level
  // she had as partner (her relation towards the current girl in tens), the
  // new one joins her location.
  set_current(2);
  pair_up(2, 3);
  set_relation(2, 3, 57);
  girl(3).level = 1;
  girl(2).location = 11;
  girl(6).location = 5;
  no_events();
  ctx.r3 = 6;
  ctx.r4 = 2;
  sub_826B9BD8(ctx, base);
  // 57 in tens, with the remainder dropped, is 5, which replaces the level of 1 set above.
  EXPECT_EQ(girl(3).level, 5);
  EXPECT_EQ(girl(3).partner, 254);
  EXPECT_EQ(girl(2).partner, 6);
  EXPECT_EQ(girl(6).partner, 2);
  EXPECT_EQ(girl(6).location, 11);
  EXPECT_EQ(girl(7).partner, 0);

  // A girl paired with herself and a number above 8 are both refused without touching a record.
  for (auto [a, b] : {std::pair{4u, 4u}, std::pair{9u, 1u}}) {
    ctx.r3 = a;
    ctx.r4 = b;
    sub_826B9BD8(ctx, base);
  }
  EXPECT_EQ(girl(4).partner, 254);
  EXPECT_EQ(girl(1).partner, 254);
}

TEST_F(VacRelationsTest, ReviewKeepsOnlyTheCurrentGirlsPairAtOrAboveItsThreshold) {
  struct Case {
    uint8_t value;
    uint32_t girls_in_status;
    bool kept;
    uint8_t status;
  };
  // The first two rows sit on either side of the break-up threshold of 40. Status 4 then needs a
  // value below 45 and fewer than three girls already in that status: 39 with three girls leaves
  // 0, 44 with two gives 4, and 45 with two leaves 0.
  const Case cases[] = {
      {40, 0, true, 0}, {39, 0, false, 4}, {39, 3, false, 0}, {44, 2, false, 4}, {45, 2, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.value});
    // For 44 and 45 the break-up threshold is raised to 46, so the pair breaks in both rows and
    // the status threshold alone decides the difference.
    put_u8(0x82194A1C + 5, c.value >= 44 ? 46 : 40);  // break-up threshold of girl 5
    put_u8(0x82194A28 + 5, 45);                       // status threshold of girl 5
    set_current(1);
    set_partner(static_cast<uint8_t>(5));
    pair_up(1, 5);
    pair_up(0, 2);
    pair_up(3, 7);
    for (uint32_t g = 0; g < 9; ++g) girl(g).flags = 0xD5, girl(g).status = 0;
    for (uint32_t g = 6; g < 6 + c.girls_in_status; ++g) girl(g).status = 4;
    set_relation(1, 5, c.value);
    sub_826B9D00(ctx, base);
    EXPECT_EQ(girl(1).partner, c.kept ? 5 : 254);
    EXPECT_EQ(girl(5).partner, c.kept ? 1 : 254);
    for (uint32_t g : {0u, 2u, 3u, 7u}) EXPECT_EQ(girl(g).partner, 254) << g;
    EXPECT_EQ(girl(5).status, c.status);
    // 0xD5 becomes 0x15: the review clears bits 6 and 7 of every girl and keeps the lower six.
    for (uint32_t g = 0; g < 9; ++g) EXPECT_EQ(girl(g).flags, 0x15) << g;
  }
}

TEST_F(VacRelationsTest, BreakUpLowersTheRelationBy50AndMayMarkThePartner) {
  set_current(1);
  set_partner(static_cast<uint8_t>(5));
  pair_up(1, 5);
  set_relation(1, 5, 80);  // the mark compares the lowered value, 30
  set_relation(5, 1, 80);
  // The threshold of 31 lies between the old value 80 and the lowered 30, so the mark appears only
  // if the subtraction comes first.
  put_u8(0x82194A28 + 5, 31);
  sub_826B9E80(ctx, base);
  EXPECT_EQ(girl(1).partner, 254);
  EXPECT_EQ(girl(5).partner, 254);
  EXPECT_EQ(girl(1).relation[5], 30);
  // Only the partner's feeling towards the current girl drops; the opposite direction keeps its
  // 80.
  EXPECT_EQ(girl(5).relation[1], 80);
  EXPECT_EQ(girl(5).status, 4);

  // With no partner a second call must do nothing; otherwise the 30 would be lowered again.
  set_partner(static_cast<uint8_t>(254));
  sub_826B9E80(ctx, base);
  EXPECT_EQ(girl(1).relation[5], 30);
}

TEST_F(VacRelationsTest, SameStatusNeedsTwoGirls) {
  girl(3).status = 2;
  girl(6).status = 2;
  girl(7).status = 1;
  auto same = [&](uint32_t x) {
    ctx.r3 = x;
    sub_826BC1C8(ctx, base);
    return guest::r32(ctx.r3);
  };
  // This check has to precede set_current, since it covers the case where there is nobody to
  // compare with.
  EXPECT_EQ(same(6), 0u);  // no current girl
  set_current(3);
  EXPECT_EQ(same(6), 1u);
  EXPECT_EQ(same(7), 0u);
  EXPECT_EQ(same(9), 0u);
}

TEST_F(VacRelationsTest, LostActivityCoolsThePartnerAndWarmsThePair) {
  set_current(1);
  set_partner(static_cast<uint8_t>(3));
  girl(1).location = 2;
  // Four girls share the location, but only the two lowest numbers, 0 and 6, count as met: they
  // lose a level and get flag 0x10, while 7 and 8 keep their level.
  for (uint32_t g : {0u, 6u, 7u, 8u}) girl(g).location = 2;
  girl(1).activity = 7;
  put_u8(0x8349E1F7, 1);
  set_relation(1, 3, 50);
  set_relation(6, 0, 40);
  set_relation(0, 6, 41);
  for (uint32_t g = 0; g < 9; ++g) girl(g).level = 5;
  no_events();
  sub_826BB318(ctx, base);
  // The partner towards the current girl: -5, then -25 with girl 0 met; the
  // two girls met warm to each other.
  EXPECT_EQ(girl(1).relation[3], 20);
  EXPECT_EQ(girl(6).relation[0], 45);
  EXPECT_EQ(girl(0).relation[6], 46);
  const uint8_t levels[9] = {4, 5, 5, 5, 5, 5, 4, 5, 5};
  for (uint32_t g = 0; g < 9; ++g) EXPECT_EQ(girl(g).level, levels[g]) << g;
  EXPECT_EQ(girl(0).flags & 0x10, 0x10);
  EXPECT_EQ(girl(6).flags & 0x10, 0x10);
  EXPECT_EQ(girl(8).flags & 0x10, 0);
  // A loss leaves the activity counter alone; the next test shows a win raising it.
  EXPECT_EQ(girl(1).activity, 7);
}

TEST_F(VacRelationsTest, WonActivityWithOneGirlLeavesThePairOut) {
  set_current(1);
  set_partner(static_cast<uint8_t>(5));
  for (uint32_t g = 0; g < 9; ++g) girl(g).location = 14;
  girl(1).location = 2;
  girl(6).location = 2;
  // 255 is the top of the byte, so the win must leave it there and not wrap to 0. The partner
  // still warms by 10, from 50 to 60.
  girl(1).activity = 255;
  put_u8(0x8349E1F7, 0);
  set_relation(1, 5, 50);
  for (uint32_t g = 0; g < 9; ++g) girl(g).level = 2;
  no_events();
  sub_826BB318(ctx, base);
  EXPECT_EQ(girl(1).relation[5], 60);
  for (uint32_t g = 0; g < 9; ++g) EXPECT_EQ(girl(g).level, g == 6 ? 3 : 2) << g;
  EXPECT_EQ(girl(6).flags & 0x10, 0x10);
  EXPECT_EQ(girl(1).activity, 255);

  // One below the top the counter still counts.
  girl(1).activity = 254;
  sub_826BB318(ctx, base);
  EXPECT_EQ(girl(1).activity, 255);
  EXPECT_EQ(girl(1).relation[5], 70);
}

TEST_F(VacRelationsTest, ActivityAtLocation4RanksEachGirlAgainstHerRecord) {
  set_current(1);
  set_partner(static_cast<uint8_t>(3));
  // The partner, girl 3, is left at location 14 and is still ranked, whereas girl 8 at the same
  // location is not.
  for (uint32_t g = 0; g < 9; ++g) girl(g).location = 14;
  girl(1).location = 4;
  girl(0).location = 4;
  girl(6).location = 4;
  put_u32(0x834D9D04, 3);
  const int32_t placings[] = {2, 3, 3, 2};
  for (uint32_t k = 0; k < 4; ++k) put_u32(0x834E6CB0 + 56 * k, placings[k]);
  for (uint32_t g = 0; g < 9; ++g) girl(g).level = 5, set_relation(1, g, 50);
  auto levels = [&] {
    std::vector<uint32_t> out;
    for (uint32_t g : {3u, 0u, 6u, 1u, 8u}) out.push_back(girl(g).level);
    return out;
  };
  no_events();
  sub_826BB318(ctx, base);
  EXPECT_EQ(levels(), (std::vector<uint32_t>{6, 6, 4, 5, 5}));
  EXPECT_EQ(girl(0).flags & 0x10, 0x10);
  // Unlike the activities at location 2, this one moves levels only and leaves the relations at
  // 50.
  for (uint32_t g = 0; g < 9; ++g) EXPECT_EQ(girl(1).relation[g], 50) << g;

  // Without valid results the placing is 4; an event of the slot stops it all.
  put_u32(0x834D9D04, 0);
  sub_826BB318(ctx, base);
  // Each of the three ranked girls loses one level against the previous result, 6, 6, 4 becoming
  // 5, 5, 3. The calls build on each other, so their order matters.
  EXPECT_EQ(levels(), (std::vector<uint32_t>{5, 5, 3, 5, 5}));
  // The event is the one of the current slot on screen 1; one of another
  // slot or screen does not stop it.
  set_slot(6);
  set_events({{40, 2, 1}, {41, 6, 0}});
  sub_826BB318(ctx, base);
  EXPECT_EQ(levels(), (std::vector<uint32_t>{4, 4, 2, 5, 5}));
  set_events({{40, 6, 1}});
  sub_826BB318(ctx, base);
  EXPECT_EQ(levels(), (std::vector<uint32_t>{4, 4, 2, 5, 5}));
}

TEST_F(VacRelationsTest, ResetClearsTheProfileAndTakesTheDefaults) {
  // The number 9 is passed with girl 8's record: the plain fields are still reset, but relations
  // and level, which come from tables indexed by girl, stay untouched.
  for (uint32_t g : {6u, 9u}) {
    SCOPED_TRACE(g);
    game::vacation::GirlProfile& r = girl(g == 9 ? 8 : g);
    // The 0x5A fill makes a field the reset skips recognisable, such as received_count, which
    // keeps it.
    std::memset(&r, 0x5A, sizeof r);
    r.flags = 0xF3;
    for (uint32_t a = 0; a < 9; ++a) put_u8(0x82AB0DF8 + 9 * 6 + a, static_cast<uint8_t>(20 + a));
    put_u8(0x82194A44 + 6, 7);
    ctx.r3 = game::vacation::profile_address(g == 9 ? 8 : g);
    ctx.r4 = g;
    sub_826B8F40(ctx, base);
    EXPECT_EQ(r.word244.get(), 0xFFFF);
    EXPECT_EQ(r.word264.get(), 0xFFFF);
    EXPECT_EQ(r.pending_count, 0);
    EXPECT_EQ(r.byte266, 0);
    EXPECT_EQ(r.item_slot, 255);
    EXPECT_EQ(r.location, 14);
    EXPECT_EQ(r.partner, 254);
    EXPECT_EQ(r.alt_outfit, 0);
    EXPECT_EQ(r.flags, 0x03);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.received_count, 0x5A);
    EXPECT_EQ(u8(0x83986D98 + 12589), 255);
    // Girl 6's row was filled with 20 + a, so index 3 must read 23.
    EXPECT_EQ(r.relation[3], g == 6 ? 23 : 0x5A);
    EXPECT_EQ(r.level, g == 6 ? 7 : 0x5A);
  }
  // A set word +12564 keeps the level.
  girl(6).level = 2;
  // The level table still holds 7 for girl 6, so a level of 2 afterwards shows that the default
  // was not taken.
  put_u16(0x83986D98 + 12564, 1);
  ctx.r3 = game::vacation::profile_address(6);
  ctx.r4 = 6;
  sub_826B8F40(ctx, base);
  EXPECT_EQ(girl(6).level, 2);
}

}  // namespace
}  // namespace velra::test
