// The race's course choice (vacation course, water level, per-course tables)
// and the reset of the race records at the end of the start-up.
#include "minigames/watercraft_race/race_flow_fixture.h"
#include "online/network/network_root.h"
#include "platform/xam/user_contexts.h"

namespace velra::test {
namespace {

class RaceStartupTest : public RaceFlowFixture {
 protected:
  void SetUp() override {
    RaceFlowFixture::SetUp();
    platform::xam::ClearUserContexts();
    // The online user 1 receives the race's presence.
    put_u32(game::online::kNetworkRootPointer, game::online::kNetworkRoot);
    game::online::network_root(base).user.user_index = 1;
    for (uint32_t i = 0; i < 4; ++i) put_f32(kWaterLevels + 4 * i, 10.0f * (i + 1));
    for (uint32_t t = 0; t < 3; ++t) {
      for (uint32_t m = 0; m < 4; ++m) put_u8(kCourseChoiceTable + 4 * t + m, course_at(t, m));
    }
    for (uint32_t c = 0; c < kCourseCount; ++c) {
      put_u8(kWaterSelectors + 4 * c, selector_of(c));
      const uint32_t entry = kCoursePlacements + kCoursePlacementSize * c;
      put_f32(entry, 100.0f + c);
      put_f32(entry + 4, 200.0f + c);
      put_u32(entry + 8, 1 + c % 3);
    }
  }
  void TearDown() override {
    platform::xam::ClearUserContexts();
    RaceFlowFixture::TearDown();
  }
  static uint8_t course_at(uint32_t row, uint32_t column) {
    return static_cast<uint8_t>(4 * row + column + 2);
  }
  // Course 1's own selector is 3, which the time-slot rule never gives.
  static uint8_t selector_of(uint32_t course) {
    return static_cast<uint8_t>(course == 1 ? 3 : course % 3);
  }
  void choose(int32_t mode, uint8_t time_slot, uint32_t special_answer) {
    kPlayMode(base) = mode;
    kTimeSlotByte(base) = time_slot;
    // The vacation's scheduled event of this time slot on screen 1; the
    // other entries match nothing.
    for (uint32_t k = 0; k < 9; ++k) {
      put_bytes(0x82AB070C + 4 * k,
                {k == 0 ? static_cast<uint8_t>(special_answer) : uint8_t{99},
                 k == 0 ? time_slot : uint8_t{100}, k == 0 ? uint8_t{1} : uint8_t{100}, 0});
      put_u8(0x83989EAE + k, 0);
    }
    calls.clear();
    sub_826403F0(ctx, base);
  }
};

TEST_F(RaceStartupTest, VacationCourseAndWaterLevelFollowTheTimeSlotAndTheLevelBytes) {
  struct Case {
    uint8_t time_slot;
    uint32_t special;  // the event scheduled for the time slot on screen 1
    uint8_t level;     // level byte of the time slot's row
    int32_t course;
    float water;
  } cases[] = {
      // The special entry gives course 1, whose water comes from the time
      // slot as a signed byte: remainder 3 gives level 2, a negative one 0.
      {9, 5, 0, 1, 20.0f},
      {7, 5, 0, 1, 30.0f},
      {0x81, 5, 0, 1, 10.0f},
      {0xFE, 5, 0, 1, 10.0f},
      // Otherwise the choice table: row = the unsigned remainder (3 as 2),
      // column = level class; the water from the chosen course's selector.
      {7, 0, 4, course_at(2, 2), 10.0f * (selector_of(course_at(2, 2)) + 1)},
      {0x81, 0, 7, course_at(1, 3), 10.0f * (selector_of(course_at(1, 3)) + 1)},
      {0x83, 0, 3, course_at(2, 1), 10.0f * (selector_of(course_at(2, 1)) + 1)},
      {4, 0, 1, course_at(0, 0), 10.0f * (selector_of(course_at(0, 0)) + 1)},
      {8, 0, 5, course_at(0, 2), 10.0f * (selector_of(course_at(0, 2)) + 1)},
      {9, 0, 6, course_at(1, 3), 10.0f * (selector_of(course_at(1, 3)) + 1)},
      {10, 0, 2, course_at(2, 1), 10.0f * (selector_of(course_at(2, 1)) + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.time_slot));
    for (uint32_t t = 0; t < 3; ++t) put_u8(kLevelBytes + t, 0);
    put_u8(kLevelBytes + (c.time_slot % 4 == 3 ? 2 : c.time_slot % 4), c.level);
    kCourseIndex(base) = 17;
    choose(3, c.time_slot, c.special);
    EXPECT_EQ(kCourseIndex(base).get(), c.course);
    EXPECT_EQ(kWaterLevel(base).get(), c.water);
    EXPECT_EQ(f32(kCourseScale), 100.0f + c.course);
    EXPECT_EQ(f32(kCourseScale + 4), 200.0f + c.course);
  }
}

// Outside mode 3 the stored course stands (course 1 included) and is read
// within 0..18 in the per-course tables, the stored number unchanged.
TEST_F(RaceStartupTest, OtherModesReadTheStoredCourseWithinTheTables) {
  struct Case {
    int32_t mode, course;
    uint32_t row;
  } cases[] = {{0, 1, 1}, {4, 7, 7}, {0, 25, 18}, {0, -3, 0}, {3 + 1, 18, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.course);
    kCourseIndex(base) = c.course;
    choose(c.mode, 7, 5);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(kCourseIndex(base).get(), c.course);
    EXPECT_EQ(kWaterLevel(base).get(), 10.0f * (selector_of(c.row) + 1));
    EXPECT_EQ(f32(kCourseScale), 100.0f + c.row);
  }
}

TEST_F(RaceStartupTest, RecordsResetPutsPresentRacersInTheIntroAndAbsentOnesInStateThirteen) {
  for (const int32_t mode : {0, 4}) {
    SCOPED_TRACE(mode);
    kPlayMode(base) = mode;
    kCourseIndex(base) = 40;  // laps from course 18's entry
    const uint32_t present[] = {1, 0, 7, 0};
    for (uint32_t k = 0; k < 4; ++k) {
      // Mode 4 takes part by the cast slots, the others by the roster.
      put_u32((mode == 4 ? kCastSlotActive : kRacerPresent) + 4 * k, present[k]);
      put_u32((mode == 4 ? kRacerPresent : kCastSlotActive) + 4 * k, present[3 - k] ? 1 : 0);
      guest::fill_guest(base, kRaceSlots + 44 * k, 0xAB, 44);
      put_u32(kFollowRequest + 4 * k, 1);
    }
    guest::fill_guest(base, kRaceControl, 0xCD, 24);
    calls.clear();
    platform::xam::ClearUserContexts();
    sub_82640500(ctx, base);
    EXPECT_EQ(kRaceLaps(base).get(), 1);
    for (uint32_t k = 0; k < 4; ++k) {
      const RaceSlot& s = race_slot(base, k);
      EXPECT_EQ(s.taking_part.get(), present[k]) << k;
      EXPECT_EQ(s.index.get(), k);
      EXPECT_EQ(s.previous_state.get(), 13u);
      EXPECT_EQ(s.mode.get(), present[k] ? 0u : 13u);
      EXPECT_EQ(s.state_time.get(), 0);
      EXPECT_EQ(s.countdown.get(), present[k] ? 267 : 0);
      EXPECT_EQ(s.countdown_digit.get(), present[k] ? 3 : 0);
      EXPECT_EQ(s.input_allowed.get(), 0u);
      EXPECT_EQ(s.results_ready.get(), 0u);
      EXPECT_EQ(u32(kFollowRequest + 4 * k), 0u);
    }
    for (uint32_t off = 0; off < 20; off += 4) EXPECT_EQ(u32(kRaceControl + off), 0u) << off;
    EXPECT_EQ(u32(kRaceControl + 20), 0xCDCDCDCDu) << "the spare word is not the control's";
    EXPECT_EQ(platform::xam::UserContext(1, 0x8001).has_value(), mode == 4)
        << "an online race publishes the presence";
  }
}

// Absent racers keep state 13 under the state machine: no entry handler, the
// state time only counts.
TEST_F(RaceStartupTest, AbsentRacersSitInStateThirteen) {
  kPlayMode(base) = 0;
  put_u32(kRacerPresent + 4, 1);
  sub_82640500(ctx, base);
  calls.clear();
  for (int i = 0; i < 5; ++i) {
    ctx.r3 = kRaceSlots;
    ctx.r4 = kRaceControl;
    sub_82640B70(ctx, base);
  }
  EXPECT_EQ(race_slot(base, 0).mode.get(), 13u);
  EXPECT_EQ(race_slot(base, 0).state_time.get(), 15);
  EXPECT_TRUE(calls_to(0x826412A8).empty());
}

}  // namespace
}  // namespace velra::test
