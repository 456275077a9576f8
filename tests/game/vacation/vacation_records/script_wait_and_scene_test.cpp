// The vacation scripts' wait step, the girl in character slot 0, the idle
// motion selector and the sequences of the scene timeline player.
#include <thread>

#include "vacation/vacation_menus/vacation_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kTasks = 0x834A3258, kCurrentTask = 0x834A34F8;
constexpr uint32_t kRecord = 0x83DA3B88, kSequenceWord = 0x83DA3BA0;
constexpr uint32_t kSlot0 = 0x833B8520, kMotionTable = 0x82AB0250, kAlternatives = 0x82AB0610;
constexpr uint32_t kPlayer = 0x839BC0F0, kTracks = 0x83800000, kTrackSlotWord = 0x839715F0;
constexpr int32_t kBase = 8742;

// The guest C runtime's rand() sequence from the seed 1 that every thread
// starts with.
std::vector<uint32_t> rand_sequence(size_t n) {
  std::vector<uint32_t> out;
  uint32_t seed = 1;
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 214013u + 2531011u;
    out.push_back((seed >> 16) & 0x7FFF);
  }
  return out;
}

class VacSceneTest : public VacationTest {
 protected:
  void SetUp() override {
    VacationTest::SetUp();
    put_u32(0x834A3254, 0xF1);  // not a fiber: a switch returns at once
    put_u32(kPlayer + 928, kTracks);
  }
  // Runs `fn` on a fresh host thread, whose guest rand() starts from seed 1.
  void on_fresh_thread(const std::function<void(PPCContext&)>& fn) {
    PPCContext c = ctx;
    std::thread([&] { fn(c); }).join();
  }
  void entry(uint32_t row, uint32_t e, int32_t key, uint32_t next, uint32_t weight,
             uint32_t used = 0) {
    const uint32_t a = kMotionTable + 192 * row + 16 * e;
    put_u32(a, static_cast<uint32_t>(key));
    put_u32(a + 4, next);
    put_u32(a + 8, weight);
    put_u32(a + 12, used);
  }
  uint32_t used(uint32_t row, uint32_t e) { return u32(kMotionTable + 192 * row + 16 * e + 12); }
  void step() {
    on_fresh_thread([this](PPCContext& c) {
      c.r3 = kRecord;
      sub_826CD090(c, base);
    });
  }
  // Track `slot` active, so the player takes parameter blocks.
  void activate(uint32_t slot) { put_u32(kTracks + 4144 * slot + 3620, 1); }
  uint32_t sequence_of(uint32_t slot) { return u32(kTracks + 4144 * slot + 2880 + 20); }
};

TEST_F(VacSceneTest, WaitMarksTheRunningTaskAndStepsTheGirlsMotionOnlyOnHerScene) {
  struct Case {
    uint32_t task, scene, frames;
    bool motion;
  };
  // The designated girl 4 is on display and ready.
  put_u8(0x82AA60DF, 4);
  put_u8(0x834BD181, 14);
  put_u8(0x834BD185, 8);
  put_u8(0x839472D8 + 730, 255);
  for (const Case& c : {Case{3, 5, 0, false}, Case{1, 5, 7, true}, Case{1, 4, 2, false}}) {
    calls.clear();
    put_u32(kCurrentTask, c.task);
    put_u32(kTasks + 28 * c.task, 0x0D);
    put_u32(kTasks + 28 * c.task + 4, 99);
    put_u8(0x833B851B, static_cast<uint8_t>(c.scene));
    // A walk step is under way in the record: a walk frame takes it.
    put_f32(kSlot0 + 12, 0.0f);
    put_f32(kRecord + 4, 1.5f);
    put_u32(kRecord + 16, 2);
    ctx.r3 = c.frames;
    sub_826CC548(ctx, base);
    EXPECT_EQ(u32(kTasks + 28 * c.task + 4), c.frames);
    EXPECT_EQ(u32(kTasks + 28 * c.task), 0x09u);  // bit 2 cleared, the rest kept
    EXPECT_EQ(guest::r32(ctx.r3), 0xF1u);         // handed to the scheduler's fiber
    EXPECT_EQ(u32(kRecord + 16), c.motion ? 1u : 2u) << c.task << " " << c.scene;
    EXPECT_EQ(f32(kSlot0 + 12), c.motion ? 1.5f : 0.0f);
  }
}

TEST_F(VacSceneTest, SlotZeroShowsTheStandByGirlOnlyForEventZero) {
  put_u32(kTasks + 28 * 9, 1);  // script slot 9 already runs
  set_current(3);
  set_slot(1);
  struct Case {
    const char* name;
    Event event;
    uint8_t code;
  };
  // The stand-by girl 6 has code 16; the current girl's code byte is 3. Only
  // an event of time slot 0 on screen 5 counts, whatever the time slot.
  const Case cases[] = {
      {"event 0", {0, 0, 5}, 16},
      {"no event", {0, 2, 5}, 3},
      {"event 2", {2, 0, 5}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_events({{0, 1, 5}, {0, 0, 4}, c.event});
    put_u8(kSlot0 + 10, 9);
    put_u8(kSlot0 + 56, 9);
    put_u32(0x833B7320, 5);
    sub_826CCDA8(ctx, base);
    EXPECT_EQ(u8(kSlot0 + 1), c.code);
    EXPECT_EQ(u8(kSlot0 + 10), 0);
    EXPECT_EQ(u8(kSlot0 + 56), 0);
    EXPECT_EQ(u8(kSlot0 + 60), 1);
    EXPECT_EQ(u32(0x833B7320), 0u);
  }
}

TEST_F(VacSceneTest, AStartChoiceNeverRepeatsTheLastOne) {
  const std::vector<uint32_t> r = rand_sequence(2);
  const uint32_t k = r[0] % 5;
  static constexpr uint8_t kStarts[5] = {0, 11, 21, 30, 41};
  set_current(3);
  put_u8(kSlot0 + 1, 3);  // code 3 is girl 3
  for (uint32_t last : {k, (k + 2) % 5}) {
    put_u32(kRecord + 20, last);
    on_fresh_thread([this](PPCContext& c) {
      c.r3 = kRecord;
      sub_826CCEE8(c, base);
    });
    const uint32_t chosen = last == k ? (k + 1) % 5 : k;
    EXPECT_EQ(u8(kRecord), kStarts[chosen]) << last;
    EXPECT_EQ(u32(kRecord + 20), chosen);
    EXPECT_EQ(u16(kRecord + 2), 75 + r[1] % 75);
    EXPECT_EQ(u8(kRecord + 1), 1);
  }
  // Another girl on display: the fixed start.
  put_u8(kSlot0 + 1, 5);
  ctx.r3 = kRecord;
  sub_826CCEE8(ctx, base);
  EXPECT_EQ(u8(kRecord), 30);
  EXPECT_EQ(u16(kRecord + 2), 272);
  EXPECT_EQ(u32(kRecord + 20), 0u);
}

class VacIdleMotionTest : public VacSceneTest {
 protected:
  void SetUp() override {
    VacSceneTest::SetUp();
    // Row 0: head motion 30 (its draws come from row 1), then motion 31
    // (followed by row 2's head). Row 1: three weighted motions. Row 2: head 60.
    entry(0, 0, kBase + 30, 1, 1);
    entry(0, 1, kBase + 31, 2, 1);
    entry(0, 2, -1, 0, 0);
    entry(1, 0, kBase + 50, 0, 2);
    entry(1, 1, kBase + 51, 0, 3, 1);
    entry(1, 2, kBase + 52, 0, 5);
    entry(1, 3, -1, 0, 0);
    entry(2, 0, kBase + 60, 0, 1);
    entry(2, 1, -1, 0, 0);
    for (uint32_t row : {3u, 4u}) entry(row, 0, -1, 0, 0);
  }
};

TEST_F(VacIdleMotionTest, AHeadMotionWaitsForItsCountdown) {
  put_u8(kRecord, 30);
  put_u16(kRecord + 2, 5);
  put_u8(kSlot0 + 60, 0);
  step();
  EXPECT_EQ(u8(kRecord), 30);
  EXPECT_EQ(u16(kRecord + 2), 4);
  EXPECT_EQ(u8(kRecord + 1), 0);
}

TEST_F(VacIdleMotionTest, AnExpiredHeadMotionDrawsAmongTheUnusedOfItsRow) {
  const std::vector<uint32_t> r = rand_sequence(2);
  put_u8(kRecord, 30);
  put_u16(kRecord + 2, 1);
  step();
  const uint32_t x = r[1] % 7;  // weights 2 and 5: entry 1 is used
  const uint32_t drawn = x < 2 ? 0 : 2;
  EXPECT_EQ(u8(kRecord), 50 + drawn);
  EXPECT_EQ(used(1, drawn), 1u);
  EXPECT_EQ(used(1, 1), 1u);
  EXPECT_EQ(u16(kRecord + 2), r[0] % 150);
  EXPECT_EQ(u8(kRecord + 1), 1);
}

TEST_F(VacIdleMotionTest, AFullyUsedRowStartsItsCycleAgain) {
  const std::vector<uint32_t> r = rand_sequence(2);
  for (uint32_t e : {0u, 2u}) put_u32(kMotionTable + 192 + 16 * e + 12, 1);
  put_u8(kRecord, 30);
  put_u16(kRecord + 2, 0);
  step();
  const uint32_t x = r[1] % 10;  // all three weights
  const uint32_t drawn = x < 2 ? 0 : x < 5 ? 1 : 2;
  EXPECT_EQ(u8(kRecord), 50 + drawn);
  for (uint32_t e = 0; e < 3; ++e) EXPECT_EQ(used(1, e), e == drawn ? 1u : 0u) << e;
}

TEST_F(VacIdleMotionTest, OtherMotionsFollowTheHeadOfTheirNextRow) {
  const std::vector<uint32_t> r = rand_sequence(1);
  struct Case {
    uint8_t motion, change, expected;
  };
  // Motion 31 leads to row 2's head 60; a motion in no row to row 0's head 30;
  // without the change flag nothing happens.
  for (const Case& c : {Case{31, 1, 60}, Case{200, 1, 30}, Case{31, 0, 31}}) {
    put_u8(kRecord, c.motion);
    put_u16(kRecord + 2, 9);
    put_u8(kSlot0 + 60, c.change);
    step();
    EXPECT_EQ(u8(kRecord), c.expected) << int{c.motion};
    EXPECT_EQ(u16(kRecord + 2), c.change ? r[0] % 150 : 8);
  }
}

TEST_F(VacIdleMotionTest, ARowWithoutWeightsLeavesTheMotion) {
  for (uint32_t e = 0; e < 3; ++e) put_u32(kMotionTable + 192 + 16 * e + 8, 0);
  put_u8(kRecord, 30);
  put_u16(kRecord + 2, 1);
  step();
  EXPECT_EQ(u8(kRecord), 30);
}

TEST_F(VacSceneTest, TimeOfDaySequenceAndTheCurrentTrack) {
  put_u32(kTrackSlotWord, 3);
  activate(3);
  struct Case {
    int8_t slot;
    uint32_t id;
  };
  for (const Case& c : {Case{4, 753}, Case{5, 756}, Case{6, 759}, Case{7, 759}}) {
    set_slot(c.slot);
    put_u32(kSequenceWord, 4);
    put_u32(kPlayer + 968, 0xFFFFFFFF);
    ctx.r3 = kSequenceWord;
    sub_826CD7C0(ctx, base);
    EXPECT_EQ(sequence_of(3), c.id) << int{c.slot};
    EXPECT_EQ(u32(kTracks + 4144 * 3 + 2928), 3u);
    EXPECT_EQ(u32(kSequenceWord), 0u);
    EXPECT_EQ(u32(kPlayer + 968), 3u);
  }
  // An inactive track is not made current.
  put_u32(kTracks + 4144 * 3 + 3620, 0);
  put_u32(kPlayer + 968, 0xFFFFFFFF);
  ctx.r3 = kSequenceWord;
  sub_826CD7C0(ctx, base);
  EXPECT_EQ(u32(kPlayer + 968), 0xFFFFFFFFu);
}

TEST_F(VacSceneTest, AlternativeSequencesRunThroughACycleWithoutRepeats) {
  put_u32(kTrackSlotWord, 2);
  activate(2);
  for (uint32_t k = 0; k < 7; ++k) put_u32(kAlternatives + 8 * k, 900 + k);
  seed(11);
  std::mt19937 mt(11);
  std::vector<uint32_t> open = {0, 1, 2, 3, 4, 5, 6};
  std::vector<bool> seen(7, false);
  for (uint32_t n = 0; n < 8; ++n) {
    if (open.empty()) open = {0, 1, 2, 3, 4, 5, 6};
    const uint32_t pick = open[(mt() & 0x7FFFFFFF) % open.size()];
    open.erase(std::find(open.begin(), open.end(), pick));
    ctx.r4 = 0;
    sub_826CCCC0(ctx, base);
    EXPECT_EQ(u32(kSequenceWord), pick) << n;
    EXPECT_EQ(sequence_of(2), 900 + pick);
    if (n < 7) {
      EXPECT_FALSE(seen[pick]);
      seen[pick] = true;
    }
  }
  // The eighth pick started a new cycle: only its entry is marked.
  uint32_t marked = 0;
  for (uint32_t k = 0; k < 7; ++k) marked += u32(kAlternatives + 8 * k + 4);
  EXPECT_EQ(marked, 1u);
}

}  // namespace
}  // namespace velra::test
