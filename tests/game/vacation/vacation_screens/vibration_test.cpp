// Controller vibration: starting and replacing patterns by priority, the
// pattern index of an id, suspending, stopping and resetting; the mixer's
// stepping, gain, maximum per motor, pause, mode filter, positional fade and
// chaining; the output fiber's writes to the pads.
#include "core/main_loop/main_loop_test.h"
#include "vacation/vacation_screens/vibration_channel.h"

namespace velra::test {
namespace {

using namespace velra::game::vacation;

// The tests plant vibration patterns in guest memory, start them on channels and run the mixer by
// hand. A pattern is a row of steps, each with a duration and two motor levels; duration 0 ends it
// and 0xFFFF chains to another pattern. Each slot has three channels, and the mixer reduces them
// to one level word for the input the slot drives. The last test runs the output fiber instead,
// which passes those words on to the pad records.
constexpr uint32_t kSteps = 0x82A00000;  // pattern data of the fixture
constexpr uint32_t kPatternA = 5, kPatternB = 9;

class VibrationTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    put_f32(0x823E9434, 0.0f);  // empty level
    put_f32(0x82063DE0, 1.0f);  // full level
    put_f32(0x820BD90C, 0.5f);
    // Pattern A runs for 25 and then 10 units and ends at the zero duration. Its three steps take
    // 18 bytes, so pattern B at offset 0x40 does not overlap it.
    pattern(kPatternA, 0, {{25, 300, 40}, {10, 7, 9}, {0, 0, 0}});
    pattern(kPatternB, 0x40, {{30, 111, 222}, {0, 0, 0}});
    for (uint32_t s = 0; s < 4; ++s) {
      // With four slots, 3 - s never equals s, so code that mixes up slot and input numbers
      // touches the wrong level word and fails.
      put_u32(kSlotInputs + 4 * s, 3 - s);  // slot s drives input 3 - s
      // A nonzero word lets the slot take part in mixing; the gain test clears it for slot 2.
      put_u32(0x83426238 + 4 * s, 1);
      for (uint32_t c = 0; c < 3; ++c) reset_vibration_channel(base, channel(s, c));
    }
  }
  struct Step {
    uint16_t duration, a, b;
  };
  // Writes the steps at an offset into the shared data area and points the table entry at them. No
  // end step is added, so a pattern that should end must list its own zero duration, and callers
  // must choose offsets that do not overlap.
  void pattern(uint32_t index, uint32_t offset, std::initializer_list<Step> steps) {
    put_u32(kPatternPointers + 4 * index, kSteps + offset);
    uint32_t at = kSteps + offset;
    for (const Step& s : steps) {
      put_u16(at, s.duration);
      put_u16(at + 2, s.a);
      put_u16(at + 4, s.b);
      at += kStepSize;
    }
  }
  VibrationChannel& channel(uint32_t s, uint32_t c) { return vibration_channel(base, s, c); }
  // Calls the guest function that starts a pattern. The 77s and the extra bits in r4 and r10 are
  // noise that must not affect the result.
  void start(uint32_t slot, uint32_t id, int32_t priority, uint32_t ch, uint32_t flags = 0) {
    ctx.r3 = slot;
    ctx.r4 = 0x10000 | id;  // only the low halfword is the id
    ctx.r5 = 77;
    ctx.r6 = static_cast<uint32_t>(priority);
    ctx.r7 = 77;
    ctx.r8 = ch;
    ctx.r9 = 77;
    ctx.r10 = 0x100 | flags;
    sub_826F42B0(ctx, base);
  }
  void mix() { sub_826F3C90(ctx, base); }
  // The word holds level A in its upper half and level B in its lower half.
  uint32_t levels(uint32_t input) { return u32(kMotorLevels + 4 * input); }
};

TEST_F(VibrationTest, HigherPriorityKeepsItsChannelEqualOrLowerIsReplaced) {
  start(1, kPatternA, 5, 2);
  ASSERT_EQ(channel(1, 2).state, kVibrationPlaying);
  // Starting already loads the first step into the channel, so the step pointer names the second
  // one, 6 bytes further on.
  EXPECT_EQ(channel(1, 2).step.get(), kSteps + 6);
  EXPECT_EQ(channel(1, 2).time_left.get(), 25);
  EXPECT_EQ(channel(1, 2).level_b.get(), 40);
  start(1, kPatternB, 3, 2);
  EXPECT_EQ(channel(1, 2).pattern.get(), kPatternA) << "priority 3 does not replace 5";
  start(1, kPatternB, 5, 2);
  EXPECT_EQ(channel(1, 2).pattern.get(), kPatternB);
  EXPECT_EQ(channel(1, 2).time_left.get(), 30) << "restarted from the new first step";
  EXPECT_EQ(channel(1, 2).level_a.get(), 111);
  // The comparison is signed: read as unsigned, -4 would be a huge number and fail the range test.
  start(1, kPatternA, -4, 1);
  EXPECT_EQ(channel(1, 1).priority.get(), -4) << "a negative priority passes the range test";
  start(1, kPatternB, -5, 1);
  EXPECT_EQ(channel(1, 1).pattern.get(), kPatternA) << "-5 is below -4";
  start(1, kPatternB, -4, 1);
  EXPECT_EQ(channel(1, 1).pattern.get(), kPatternB);
}

TEST_F(VibrationTest, OutOfRangeStartsAndUnplayablePatternsLeaveTheChannelAsBeforeOrFree) {
  // Each of these calls has one argument out of range: slot 4, priority 8 or channel 3.
  start(4, kPatternA, 1, 0);
  start(0, kPatternA, 8, 0);
  start(0, kPatternA, 1, 3);
  for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(channel(0, c).state, kVibrationFree);
  // Four slots of 120 bytes fill the table, so this byte lies in the space a fifth slot would
  // take.
  EXPECT_EQ(u8(kVibrationChannels + 120 * 4 + 37), 0) << "nothing past the table";

  // Pattern 20 has no time in its only step, and 21 opens with the chain mark, so neither offers a
  // step to play.
  pattern(20, 0x80, {{0, 1, 1}});
  pattern(21, 0x90, {{0xFFFF, 1, 1}});
  for (uint32_t id : {20u, 21u, 22u}) {  // 22 has no pattern
    SCOPED_TRACE(id);
    // A good pattern runs first at the same priority. The second start is therefore allowed to
    // replace it, and failing afterwards must leave the channel free rather than still playing the
    // old pattern.
    start(2, kPatternA, 1, 1);
    start(2, id, 1, 1);
    EXPECT_EQ(channel(2, 1).state, kVibrationFree) << "the running pattern is gone";
    EXPECT_EQ(channel(2, 1).pattern.get(), kLastPattern);
  }
}

TEST_F(VibrationTest, PatternIndexOfAnId) {
  // The remap table holds one halfword per id, beginning with id 131, so id 140 uses entry 9.
  put_u16(kPatternRemap + 2 * (140 - 131), 7);
  // An entry above 130 is not used as it stands: id 131 maps to 131 here and still gives 130.
  put_u16(kPatternRemap + 2 * (131 - 131), 131);
  struct Case {
    uint32_t id, index;
  };
  for (const Case c : {Case{0, 0}, Case{130, 130}, Case{140, 7}, Case{131, 130}, Case{219, 130},
                       Case{0xFFFF, 130}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(vibration_pattern_index(base, c.id), c.index);
  }
  pattern(130, 0xA0, {{50, 4, 4}});
  start(0, 219, 1, 0);
  EXPECT_EQ(channel(0, 0).step.get(), kSteps + 0xA6) << "ids from 219 play pattern 130";
  // The channel keeps the id it was started with, while the steps come from the mapped pattern.
  EXPECT_EQ(channel(0, 0).pattern.get(), 219);
}

TEST_F(VibrationTest, SuspendStopAndResetSilenceTheInputs) {
  start(1, kPatternA, 1, 0);
  start(1, kPatternB, 1, 2);
  put_u32(kMotorLevels + 4 * 2, 0x01020304);  // slot 1 drives input 2
  // Input 1 belongs to slot 2, so its word must survive the suspension of slot 1.
  put_u32(kMotorLevels + 4 * 1, 0x05060708);
  ctx.r3 = 1;
  sub_826F46C8(ctx, base);
  EXPECT_EQ(channel(1, 0).state, kVibrationSuspended);
  EXPECT_EQ(channel(1, 1).state, kVibrationFree) << "only playing channels are suspended";
  EXPECT_EQ(channel(1, 2).step.get(), kSteps + 0x46) << "the position is kept";
  EXPECT_EQ(levels(2), 0u);
  EXPECT_EQ(levels(1), 0x05060708u);
  mix();
  EXPECT_EQ(channel(1, 0).time_left.get(), 25) << "the mixer leaves suspended channels";

  // Suspending had already zeroed this word, so it is filled again to prove that stopping clears
  // it too.
  put_u32(kMotorLevels + 4 * 2, 0x01020304);
  ctx.r3 = 1;
  sub_826F4518(ctx, base);
  for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(channel(1, c).state, kVibrationFree);
  EXPECT_EQ(levels(2), 0u);

  start(3, kPatternA, 1, 1);
  // The reset must also clear the record of levels already sent and the speeds in the pad records,
  // so each gets a nonzero value first.
  put_u32(kSentLevels + 28, 0xAAAA);
  put_u16(kPadRecords + 600 * 3 + 92, 9);
  put_u16(kPadRecords + 600 * 3 + 94, 9);
  sub_826F43F0(ctx, base);
  EXPECT_EQ(channel(3, 1).state, kVibrationFree);
  EXPECT_EQ(u32(kSentLevels + 28), 0u);
  EXPECT_EQ(u16(kPadRecords + 600 * 3 + 92), 0);
  EXPECT_EQ(u16(kPadRecords + 600 * 3 + 94), 0);
}

TEST_F(VibrationTest, AStepOfTwentyFiveLastsThreeCallsAndTheRestComesFromTheNext) {
  start(0, kPatternA, 1, 0);  // slot 0 drives input 3
  const uint32_t expected[] = {(300u << 16) | 40, (300u << 16) | 40, (300u << 16) | 40,
                               (7u << 16) | 9};
  // Each call uses up 10 units: 25 leaves 15, then 5. The third call takes those 5 and another 5
  // from the next step of 10, leaving 5. The fourth takes 5 and meets the end step, leaving 0.
  const uint16_t left[] = {15, 5, 5, 0};
  for (int call = 0; call < 4; ++call) {
    SCOPED_TRACE(call);
    mix();
    EXPECT_EQ(levels(3), expected[call]) << "the levels of the step current before the call";
    EXPECT_EQ(channel(0, 0).time_left.get(), left[call]);
  }
  // The end is noticed one call late: time ran out in the fourth call, and this one frees the
  // channel and silences the input.
  mix();
  EXPECT_EQ(channel(0, 0).state, kVibrationFree) << "the ended pattern is reset";
  EXPECT_EQ(levels(3), 0u);
}

TEST_F(VibrationTest, GainAndTheStrongestLevelPerMotor) {
  pattern(30, 0x100, {{100, 600, 0}, {0, 0, 0}});
  pattern(31, 0x120, {{100, 100, 500}, {0, 0, 0}});
  start(2, 30, 1, 0);
  start(2, 31, 1, 1);
  // Gain applies before the channels are compared: 600 x 0.5 = 300 beats 100 for motor A, while
  // 500 beats 0 for motor B, so the two motors take their levels from different channels.
  channel(2, 0).gain = 0.5f;
  mix();
  EXPECT_EQ(levels(1), (300u << 16) | 500) << "(300, 0) and (100, 500) give (300, 500)";
  EXPECT_EQ(levels(3), 0u);

  put_u32(0x83426238 + 4 * 2, 0);  // slot 2 takes no part
  put_u32(kMotorLevels + 4, 0x11112222);
  mix();
  EXPECT_EQ(levels(1), 0x11112222u);
  EXPECT_EQ(channel(2, 0).time_left.get(), 90) << "an inactive slot does not advance";
}

TEST_F(VibrationTest, PauseSilencesAssignedInputsAndModeTwoPlaysOnlyPattern218) {
  start(0, kPatternA, 1, 0);
  put_u8(0x833B74B1, 1);
  put_u32(kMotorLevels + 4 * 3, 0x01010101);
  // Inputs run from 0 to 3, so 4 stands for no input, and the pause then has no word to clear for
  // this slot.
  put_u32(kSlotInputs + 4 * 1, 4);  // slot 1 has no input: input 2 is kept
  put_u32(kMotorLevels + 4 * 2, 0x02020202);
  mix();
  EXPECT_EQ(levels(3), 0u);
  EXPECT_EQ(levels(2), 0x02020202u);
  EXPECT_EQ(channel(0, 0).time_left.get(), 25) << "no channel moves while paused";

  put_u8(0x833B74B1, 0);
  pattern(130, 0xA0, {{50, 4, 6}});
  put_u16(kPatternRemap + 2 * (218 - 131), 130);
  start(0, 218, 1, 1);
  // Either switch alone turns the filter on: the word set to 2 in the first round, the byte set to
  // 1 in the second.
  for (int filter = 0; filter < 2; ++filter) {
    SCOPED_TRACE(filter);
    put_u32(0x833B84C8, filter == 0 ? 2 : 0);
    put_u8(0x833B8DE8, filter == 1 ? 1 : 0);
    // Pattern A stays on channel 0 beside id 218 on channel 1. Its time must stand still, and its
    // levels of 300 and 40 must not win the maximum.
    const uint16_t before = channel(0, 0).time_left;
    mix();
    EXPECT_EQ(channel(0, 0).time_left.get(), before) << "filtered out";
    EXPECT_EQ(levels(3), (4u << 16) | 6);
  }
}

TEST_F(VibrationTest, PositionalChannelsFadeBetweenNearAndFar) {
  pattern(40, 0x140, {{1000, 1000, 200}});
  // The row holds the pattern number, then the near distance at +4 and the far distance at +8. Up
  // to 2 the levels are full, and from 6 on they are zero.
  put_u16(0x82193FE4, 40);
  put_f32(0x82193FE4 + 4, 2.0f);
  put_f32(0x82193FE4 + 8, 6.0f);
  // With the character at x = 1, the distances are the case's x less 1: 2, 3, 6 and 8.
  put_f32(0x833B8520 + 152 * 0 + 12, 1.0f);  // the slot's character at (1, 0, 0)
  struct Case {
    float x;
    uint32_t levels;
  };
  // Distance 3: t = 3/4, A = int(750 + 0.5), B = int(150 + 0.5).
  for (const Case c : {Case{3.0f, (1000u << 16) | 200}, Case{4.0f, (750u << 16) | 150},
                       Case{7.0f, 0u}, Case{9.0f, 0u}}) {
    SCOPED_TRACE(c.x);
    // Flag 1 makes the channel positional. Restarting at equal priority replaces the running
    // pattern, so each case begins afresh.
    start(0, 40, 1, 0, 1);
    channel(0, 0).position[0] = c.x;
    mix();
    EXPECT_EQ(levels(3), c.levels);
  }
  put_u16(0x82193FE4, 41);  // no row for the pattern: silent
  start(0, 40, 1, 0, 1);
  // The source now sits on the character, where a pattern with a row would play at full strength,
  // so silence can only come from the missing row.
  channel(0, 0).position[0] = 1.0f;
  mix();
  EXPECT_EQ(levels(3), 0u);
}

TEST_F(VibrationTest, ChainingAddsTheVariationToThePatternIndex) {
  pattern(50, 0x180, {{4, 1, 1}, {0xFFFF, 0, 0}});
  pattern(52, 0x1A0, {{40, 8, 8}, {0, 0, 0}});
  start(0, 50, 1, 0, 2);  // flags 2: variation 2, positional (no row: the pattern plays by id)
  // Without this the channel would be silent for lack of a distance row, and the levels checked
  // below would be 0.
  channel(0, 0).positional = 0;
  // The call spends 4 units on the only timed step of pattern 50, follows the chain to 52 and
  // takes the other 6 from its 40, leaving 34.
  mix();
  EXPECT_EQ(channel(0, 0).step.get(), kSteps + 0x1A6) << "pattern 50 + 2";
  EXPECT_EQ(channel(0, 0).time_left.get(), 34) << "the 6 units left come from the new pattern";
  mix();
  EXPECT_EQ(levels(3), (8u << 16) | 8);

  // A chain into a pattern whose steps take no time and chain again would
  // read steps forever within one call: the pattern ends instead.
  pattern(57, 0x1C0, {{0, 0, 0}, {0xFFFF, 0, 0}});
  start(0, 50, 1, 0, 7);  // 50 + 7 = 57, and every chain from it leads there again
  channel(0, 0).positional = 0;
  mix();
  EXPECT_EQ(channel(0, 0).time_left.get(), 0);
  mix();
  EXPECT_EQ(channel(0, 0).state, kVibrationFree);
}

TEST_F(VibrationTest, OutputFiberWritesChangedLevelsToConnectedPads) {
  pattern(70, 0x200, {{1000, 0x0A0B, 0x0C0D}});
  put_u8(kPadRecords + 600 * 3 + 88, 1);  // input 3 (slot 0) connected
  put_u8(kPadRecords + 600 * 2 + 88, 0);  // input 2 (slot 1) not
  std::vector<uint32_t> speeds;
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    create_task(c, b, 15, 0x826F40F0);
    // This has to run before the starts and the marker below, since the fiber's reset would wipe
    // both.
    sub_8258CC00(c, b);  // the fiber resets everything and waits
    guest::store_u16(b, kPadRecords + 600 * 2 + 92, 0x5555);
    // The registers are set by hand because the start helper works on the fixture's context, not
    // on the one of this guest thread.
    c.r3 = 0;
    c.r4 = 70;
    c.r6 = 1;
    c.r8 = 0;
    c.r10 = 0;
    sub_826F42B0(c, b);
    c.r3 = 1;
    sub_826F42B0(c, b);
    for (int frame = 0; frame < 3; ++frame) {
      sub_8258CC00(c, b);
      // One 32-bit load covers both halfword speeds, with the one at +92 in the upper half. Each
      // frame adds two entries, so index 2 x frame is the pad's speeds and the next one the level
      // word.
      speeds.push_back(guest::load_u32(b, kPadRecords + 600 * 3 + 92));
      speeds.push_back(guest::load_u32(b, kMotorLevels + 4 * 3));
      // Overwriting the speeds after the first frame shows whether the second frame writes the
      // same levels again.
      if (frame == 0) guest::store_u32(b, kPadRecords + 600 * 3 + 92, 0x77777777);
      if (frame == 1) {
        guest::store_u32(b, 0x83C14728 + 96 * 3, 2);  // input 3 forced off
      }
    }
  });
  // Checked with ASSERT because the lines below index the vector.
  ASSERT_EQ(speeds.size(), 6u);
  EXPECT_EQ(speeds[0], 0x0C0D0A0Bu) << "level B to +92, level A to +94";
  EXPECT_EQ(speeds[1], 0u) << "the level block is cleared after the hand-over";
  EXPECT_EQ(speeds[2], 0x77777777u) << "unchanged levels are not written again";
  EXPECT_EQ(speeds[4], 0u) << "a forced-off input gets zero speeds";
  EXPECT_EQ(u16(kPadRecords + 600 * 2 + 92), 0x5555) << "a disconnected pad is left alone";
  // The level word of a disconnected input is cleared all the same, although its pad record is not
  // written.
  EXPECT_EQ(u32(kMotorLevels + 4 * 2), 0u);
}

}  // namespace
}  // namespace velra::test
