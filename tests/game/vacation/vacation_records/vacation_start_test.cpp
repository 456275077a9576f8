// The start of a vacation (first and repeated set-up, appointments, start
// date) and the award check against the user's achievement list.
#include <ctime>

#include "vacation/vacation_menus/vacation_fixture.h"

namespace velra::test {
namespace {

using game::records::game_state;

constexpr uint32_t kGiveItem = 0x826CB768;
constexpr uint32_t kSecondItems = 0x82AB064C, kSeeds = 0x82B49344, kAppointments = 0x82AB0760;
constexpr uint32_t kAppointmentValues = 0x83700000;
constexpr uint32_t kKindItem = 300, kPlainItem = 301;

class VacStartTest : public VacationTest {
 protected:
  void SetUp() override {
    VacationTest::SetUp();
    seed(3);  // the first time-slot advance draws (shop stock, placement)
    // The item service puts the item into the list as the list service does.
    answer = [](uint32_t address, PPCContext& c, uint8_t* b) {
      if (address == kGiveItem) sub_82503728(c, b);
    };
    set_item(kKindItem, 16, 0xFFFF, 0);
    set_item(kPlainItem, 15, 0xFFFF, 0);
    for (uint32_t g = 0; g < 9; ++g) {
      put_u8(game::items::kGirlCodeMap + 10 + g, static_cast<uint8_t>(g));  // code 10 + g
      put_u32(game::items::kDefaultOutfits + 4 * g, 0xABCD0000u | (200 + g));
      put_u16(kSecondItems + 4 * g, 0xFFFF);
      put_u16(kSeeds + 2 * g, 629);
    }
    put_u32(kAppointments + 8 * 3, 2);
    put_u32(kAppointments + 8 * 3 + 4, kAppointmentValues);
    put_bytes(kAppointmentValues, {1, 2});
  }
  void start(uint32_t girl) {
    ctx.r3 = girl;
    sub_826CAC10(ctx, base);
  }
  game::records::GameStateBlock& gs() { return game_state(base); }
  bool holds(uint32_t g, uint16_t id) {
    for (uint32_t k = 0; k < 51; ++k)
      if (game::items::entry(base, g, k).id.get() == id) return true;
    return false;
  }
  uint8_t kind_of(uint32_t g, uint16_t id) {
    for (uint32_t k = 0; k < 51; ++k)
      if (game::items::entry(base, g, k).id.get() == id)
        return game::items::entry(base, g, k).state;
    return 0xEE;
  }
};

TEST_F(VacStartTest, FirstVacationSetsEveryGirlUp) {
  put_u16(kSecondItems + 4 * 2, kKindItem);
  put_u16(kSecondItems + 4 * 2 + 2, 0x0309);
  put_u16(kSecondItems + 4 * 4, kPlainItem);
  put_u16(kSecondItems + 4 * 4 + 2, 9);
  put_u16(kSeeds + 0, 640);
  put_u16(kSeeds + 2, 0xFFFF);
  put_u16(kSeeds + 4, 690);
  put_u16(kSeeds + 6, 627);
  for (uint32_t g = 0; g < 9; ++g) set_entry(g, 40, 777, 0);  // emptied by the set-up
  gs().received_items[8][50] = 5;
  gs().greeting_girl[4] = 1;
  gs().visit_counters[0] = 2;
  gs().visit_counters[2] = 1;
  seed(77);
  start(3);

  EXPECT_EQ(gs().girl_code, 13);  // girl 3's code
  // The clock goes back to -1 and the first advance takes it to slot 0.
  EXPECT_EQ(gs().time_slot, 0);
  EXPECT_EQ(gs().time_slot2, 0);
  for (uint32_t g = 0; g < 9; ++g) {
    EXPECT_EQ(gs().greeting_girl[g], 254);
    for (uint32_t k = 0; k < 51; ++k) EXPECT_EQ(gs().received_items[g][k].get(), 0xFFFF);
    EXPECT_TRUE(holds(g, static_cast<uint16_t>(200 + g))) << g;
    EXPECT_FALSE(holds(g, 777)) << g;
    EXPECT_EQ(holds(g, 625), g == 5) << g;
  }
  EXPECT_EQ(gs().visit_counters[0], 0);
  EXPECT_EQ(gs().visit_counters[2], 0);
  EXPECT_EQ(kind_of(2, kKindItem), 9);  // type 16 takes the kind's low byte
  EXPECT_EQ(kind_of(4, kPlainItem), 0);
  EXPECT_EQ(gs().profiles[0].type17_bits.get(), uint64_t{1} << 12);
  EXPECT_EQ(gs().profiles[1].type17_bits.get(), 1u);
  EXPECT_EQ(gs().profiles[2].type17_bits.get(), uint64_t{1} << 62);
  EXPECT_EQ(gs().profiles[3].type17_bits.get(), 1u);
  EXPECT_EQ(gs().profiles[4].type17_bits.get(), 2u);

  // Girl 3's two values: value 1 falls on the second part of its day.
  std::mt19937 mt(77);
  const uint32_t r0 = mt() & 0x7FFFFFFF, r1 = mt() & 0x7FFFFFFF;
  const auto& a = gs().appointments;
  EXPECT_EQ(a[0].slot, 4 * (1 + r0 % 13) + 1);
  EXPECT_EQ(a[0].value, 1);
  EXPECT_EQ(a[1].slot, 4 * (1 + r1 % 13));
  EXPECT_EQ(a[1].value, 2);
  EXPECT_EQ(a[0].done + a[1].done, 0);
}

// A list of more values than the block has records writes only two.
TEST_F(VacStartTest, AppointmentsStopAtTwoRecords) {
  put_u32(kAppointments + 8 * 6, 5);
  put_u32(kAppointments + 8 * 6 + 4, kAppointmentValues + 16);
  put_bytes(kAppointmentValues + 16, {2, 2, 3, 3, 3});
  put_bytes(game::records::state_field(12640), {7, 7, 7});
  seed(5);
  ctx.r3 = 6;
  sub_826CC5D8(ctx, base);
  std::mt19937 mt(5);
  for (uint32_t k = 0; k < 2; ++k)
    EXPECT_EQ(gs().appointments[k].slot, 4 * (1 + (mt() & 0x7FFFFFFF) % 13));
  EXPECT_EQ(gs().appointments[1].value, 2);
  EXPECT_EQ(u8(game::records::state_field(12640)), 7);  // the visit counters behind them
  // The generator was drawn twice only.
  ctx.r3 = kEngine;
  sub_8273FA10(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), mt());
}

// No girl (254, 255): the code byte takes the value, the appointment draw is
// skipped.
TEST_F(VacStartTest, NoGirlSkipsTheAppointments) {
  for (uint32_t girl : {254u, 255u}) {
    gs().appointments[0].slot = 33;
    gs().appointments[1].value = 2;
    start(girl);
    EXPECT_EQ(gs().girl_code, girl);
    EXPECT_EQ(gs().appointments[0].slot, 33);
    EXPECT_EQ(gs().appointments[1].value, 2);
  }
}

TEST_F(VacStartTest, RepeatedVacationRestoresTheKindByte) {
  gs().repeat_count = 4;
  put_u16(kSecondItems + 4 * 3, kKindItem);
  struct Case {
    uint16_t kind;
    uint8_t first, second;  // kind bytes of entries 0 and 2 afterwards
  };
  for (const Case& c : {Case{0, 8, 0}, Case{5, 8, 5}}) {
    set_entry(3, 0, kKindItem, 8);  // locked state: skipped by the search
    set_entry(3, 2, kKindItem, 1);
    set_entry(3, 5, 203, 0);
    put_u16(kSecondItems + 4 * 3 + 2, c.kind);
    start(3);
    EXPECT_EQ(game::items::entry(base, 3, 0).state, c.first) << c.kind;
    EXPECT_EQ(game::items::entry(base, 3, 2).state, c.second) << c.kind;
    EXPECT_TRUE(holds(3, 203));  // the list was not emptied
  }
  EXPECT_TRUE(calls_to(kGiveItem).empty());
}

TEST_F(VacStartTest, RepeatedVacationPrunesOnlyACurrentGirlNotKept) {
  struct Case {
    uint8_t kept;
    uint8_t count3;  // girl 3's entry count afterwards
  };
  gs().repeat_count = 1;
  // Girl 3's 40 carried-over entries: every other one sure to stay (chance
  // 4), the rest sure to go (chance -1), so the thinning leaves 20.
  for (const Case& c : {Case{3, 0}, Case{7, 20}, Case{9, 40}}) {
    calls.clear();
    gs().kept_girl = c.kept;
    for (uint32_t g = 0; g < 9; ++g) gs().profiles[g].received_count = 40;
    for (uint32_t k = 0; k < 40; ++k) gs().profiles[3].received[k].marker = k % 2 == 0 ? 4 : 0xFF;
    start(3);
    EXPECT_EQ(gs().profiles[3].received_count, c.count3) << int{c.kept};
    EXPECT_EQ(gs().profiles[5].received_count, c.kept < 9 ? 0 : 40) << int{c.kept};
  }
}

TEST_F(VacStartTest, StartDateIsTheLocalDateOfTheStoredTime) {
  start(1);
  const uint64_t file_time = u64(0x83975898);
  ASSERT_NE(file_time, 0u);
  const std::time_t t = static_cast<std::time_t>(file_time / 10'000'000 - 11644473600LL);
  const std::tm tm = *std::localtime(&t);
  const uint8_t* d = gs().start_time;
  // The year as its offset from 2000 (2026 is stored as 26).
  EXPECT_EQ(d[0], static_cast<uint8_t>(tm.tm_year + 1900 - 2000));
  EXPECT_EQ(d[1], tm.tm_mon + 1);
  EXPECT_EQ(d[2], tm.tm_mday);
  EXPECT_EQ(d[3], tm.tm_hour);
  EXPECT_EQ(d[4], tm.tm_min);
  EXPECT_EQ(d[5], tm.tm_sec);
}

// ---- Award check ----

constexpr uint32_t kRanges = 0x82BF4F80, kFirstAwards = 0x821946E8;
constexpr uint32_t kUserRecord = 0x83C14528 + 120 * 2, kList = 0x83710000;

class VacAwardTest : public VacationTest {
 protected:
  void SetUp() override {
    VacationTest::SetUp();
    put_u32(0x83426228 + 4 * 1, 2);  // cast slot 1 is user 2
    put_u32(kUserRecord + 32, 2);
    put_u32(kUserRecord + 36, 2);
    put_u32(kUserRecord + 40, kList);
    put_u32(kUserRecord + 116, 1);
    put_u32(kFirstAwards + 4 * 2, 18);
    set_current(2);
    // Girl i's record lists one shop item, 100 + i.
    for (uint32_t i = 0; i < 9; ++i) {
      put_u32(kRanges + 144 * i, 100 + i);
      put_u32(kRanges + 144 * i + 4, 1);
      put_u32(kRanges + 144 * i + 8, 1);
    }
  }
  void collect(uint32_t girl, uint32_t record) {
    set_state(100 + record, girl, 1);
    set_entry(girl, record, static_cast<uint16_t>(100 + record), 0);
  }
  void list(std::initializer_list<std::pair<uint32_t, uint32_t>> entries) {
    uint32_t n = 0;
    for (auto [id, bits] : entries) {
      put_u32(kList + 36 * n, id);
      put_u32(kList + 36 * n + 32, bits);
      ++n;
    }
    put_u32(kUserRecord + 112, n);
  }
  // The achievements the check queued in user 2's tracker (written or not).
  std::vector<int32_t> check() {
    put_u32(kUserRecord + 44, 0);
    for (uint32_t i = 0; i < 64; ++i) put_u8(kUserRecord + 48 + i, 0);
    ctx.r3 = 1;
    sub_826CC930(ctx, base);
    std::vector<int32_t> ids;
    for (uint32_t i = 0; i < 8 && u32(kUserRecord + 52 + 8 * i) != 0; ++i) {
      EXPECT_EQ(u32(kUserRecord + 48 + 8 * i), 2u);
      ids.push_back(static_cast<int32_t>(u32(kUserRecord + 52 + 8 * i)));
    }
    return ids;
  }
  // The queued awards were handed to the platform's write: state 3, none left.
  bool written() { return u32(kUserRecord + 32) == 3 && u32(kUserRecord + 44) == 0; }
  uint8_t* awards() { return game_state(base).award_set; }
};

TEST_F(VacAwardTest, UnlocksTheMissingStepsOfTheGroup) {
  for (uint32_t r : {0u, 1u, 2u, 3u, 4u, 5u, 6u}) collect(2, r);  // own + 6 others
  list({{20, 0x100}, {21, 0x400}, {9, 0x200}});
  EXPECT_EQ(check(), (std::vector<int32_t>{18, 19, 21}));  // 20 already unlocked
  EXPECT_EQ(awards()[0], 0x02);
  EXPECT_EQ(awards()[1], 0x10);
  EXPECT_TRUE(written());
}

TEST_F(VacAwardTest, CountsOfOtherGirlsGiveTheirSteps) {
  struct Case {
    std::vector<uint32_t> records;
    std::vector<int32_t> ids;
  };
  const Case cases[] = {
      {{0}, {}},
      {{2, 0}, {18}},
      {{0, 1}, {19}},
      {{2, 0, 1, 3, 4}, {18, 19, 20}},
      {{0, 1, 3, 4, 5, 6, 7, 8}, {19, 20, 21, 22}},
  };
  for (const Case& c : cases) {
    put_u32(kUserRecord + 32, 2);
    for (uint32_t g = 0; g < 9; ++g)
      for (uint32_t k = 0; k < 51; ++k) put_u16(game::items::entry_address(g, k), 0xFFFF);
    for (uint32_t id = 100; id < 109; ++id) put_u32(0x83600000 + 4 * id, 0);
    for (uint32_t r : c.records) collect(2, r);
    list({});
    EXPECT_EQ(check(), c.ids) << c.records.size();
    EXPECT_EQ(written(), !c.ids.empty());
  }
}

// Without a current girl 0 to 8 (no girl, or a code that maps to 9) the
// check gives no group steps: the group table is by girl. Records without
// ranges count as collected by anyone, so a check run for such a girl would
// unlock steps.
TEST_F(VacAwardTest, NoStepsWithoutACurrentGirl) {
  for (uint32_t i = 0; i < 9; ++i) put_u32(kRanges + 144 * i + 4, 0);  // no ranges
  put_u32(kFirstAwards + 4 * 9, 18);
  put_u8(0x82BE4B58 + 12, 9);  // code 12 maps past the nine girls
  list({});
  for (const uint8_t code : {uint8_t{12}, uint8_t{254}, uint8_t{255}}) {
    calls.clear();
    set_current(code);
    EXPECT_EQ(check(), std::vector<int32_t>{}) << int{code};
    EXPECT_FALSE(written()) << int{code};
  }
}

TEST_F(VacAwardTest, EveryItemOfEveryGirlGivesTheCollectionAward) {
  for (uint32_t g = 0; g < 9; ++g)
    for (uint32_t r = 0; r < 9; ++r) collect(g, r);
  list({});
  EXPECT_EQ(check(), (std::vector<int32_t>{18, 19, 20, 21, 22, 53}));
  put_u32(kUserRecord + 32, 2);
  list({{53, 0x300}});
  EXPECT_EQ(check(), (std::vector<int32_t>{18, 19, 20, 21, 22}));
  EXPECT_EQ(awards()[5], 0x20);
  // One girl short of one item: no collection award.
  put_u32(kUserRecord + 32, 2);
  list({});
  awards()[5] = 0;
  set_state(104, 7, 0);
  EXPECT_EQ(check(), (std::vector<int32_t>{18, 19, 20, 21, 22}));
}

TEST_F(VacAwardTest, IdleOrWritingRecordsAndNoGirlDoNothing) {
  collect(2, 2);
  list({{9, 0x100}});
  for (uint32_t status : {0u, 3u}) {
    put_u32(kUserRecord + 32, status);
    EXPECT_TRUE(check().empty());
    EXPECT_EQ(awards()[0], 0);
  }
  // State 1: the list is not read, the steps are still unlocked.
  put_u32(kUserRecord + 32, 1);
  EXPECT_EQ(check(), (std::vector<int32_t>{18}));
  EXPECT_EQ(awards()[0], 0);
  put_u32(kUserRecord + 32, 2);
  set_current(255);
  EXPECT_TRUE(check().empty());
  EXPECT_EQ(awards()[0], 0x02);
  EXPECT_FALSE(written());
}

}  // namespace
}  // namespace velra::test
