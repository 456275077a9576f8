// The player's timing record: its set-up, time codes and their value, the
// frame-rate fraction, the step statistics, the target test, the playback
// position with its offset, and the stall test.
#include "decoder_instance_fixture.h"
#include "sound/movie_player/picture_store_records.h"
#include "sound/movie_player/time_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using VDI = MoviePlayer;
using T = InstanceTiming;

// Guest addresses of the out words shared by the tests. The converter and the position routine
// receive them as pointers and write a value and its rate there, and result() reads both back as
// signed words. Nothing clears them between calls, so a test that expects no write must first
// store a mark there.
constexpr uint32_t kValue = 0x83E03000, kRate = 0x83E03004;

// Holds one live player whose timing block starts at kClockBlock. Tests of the timing state first
// run sub_829C66E8 to give the block known contents, then overwrite single words with set() before
// calling the routine under test.
class PlayerTimingTest : public DecoderInstanceTest {
 protected:
  void SetUp() override {
    DecoderInstanceTest::SetUp();
    player = live_instance(0, 4);
  }
  // Offsets here and in set() count from the start of the player, not from the timing block, so
  // the T:: and VDI:: constants can be mixed freely. Only routines that take the block itself are
  // handed timing().
  int32_t s32(uint32_t offset) const { return static_cast<int32_t>(u32(player + offset)); }
  void set(uint32_t offset, int32_t v) { put_u32(player + offset, static_cast<uint32_t>(v)); }
  uint32_t timing() const { return player + VDI::kClockBlock; }
  std::pair<int32_t, int32_t> result() const {
    return {static_cast<int32_t>(u32(kValue)), static_cast<int32_t>(u32(kRate))};
  }

  uint32_t player = 0;
};

TEST_F(PlayerTimingTest, SetUpInstallsTheSourcesAndInitialValuesAndLeavesTheEmbeddedRecords) {
  // The fill makes each untouched word read 0x5A5A5A5A. Without it, an expected 0 could pass
  // although the set-up never wrote the word.
  guest::fill_guest(base, player + VDI::kClockBlock, 0x5A, T::kEnd - VDI::kClockBlock);
  run(sub_829C66E8, player, timing());
  const uint32_t sources[] = {0x829C63B0, 0x829C63F0, 0, 0x829C6438, 0x829C6460, 0x829C64D8};
  for (uint32_t n = 0; n < 6; ++n) EXPECT_EQ(u32(timing() + 4 * n), sources[n]) << n;
  struct Word {
    uint32_t offset;
    int32_t value;
  };
  // The smallest step starts at 0x7FFFFFFF so that the first real step always lowers it. For the
  // arrays, the word at 4 * 31 is the one checked, which shows that the clearing gets that far and
  // not just to the first entry.
  const Word words[] = {
      {T::kTimeCode, 0},
      {VDI::kStartRecord + TimeRecord::kTicks, 0x7FFFFFFF},
      {VDI::kStartRecord + TimeRecord::kRate, 1},
      {T::kLatestRecord + TimeRecord::kTicks, -1},
      {T::kCurrentRecord + TimeRecord::kTicks, 0},
      {T::kFirstOutput + TimeRecord::kTicks, 0x7FFFFFFF},
      {T::kFirstOutput + TimeRecord::kValid, 0},
      {T::kStreamBase, -1},
      {T::kTimeBase + 4, -1},
      {VDI::kDurationSum, 0},
      {T::kHistory + 4 * 31, 0},
      {T::kQueueCompanion, 1},
      {T::kQueueEntries + 4 * 31, 0},
      {VDI::kLastFrameWords, -5},
      {VDI::kLastFrameWords + 4, 1},
      {VDI::kSampleTime, -1},
      {VDI::kSampleRate, 1},
      {T::kIntervalBase, -5},
      {T::kIntervalFirst, 0x7FFFFFFF},
      {T::kIntervalSecond, 0},
      {T::kSmallestStep, 0x7FFFFFFF},
      {VDI::kSpeed, 1000},
      {T::kWord4160, 1},
      {VDI::kLateCount, 100},
      {VDI::kFrameClock, -1},
      {VDI::kReferenceMark, 100},
      {VDI::kCounterCallback, 0},
      {VDI::kLastRaw, -5},
      {VDI::kCounterRate, 1},
      {VDI::kCounterWrap, -1},
      {VDI::kCounterUser, 0},
      {VDI::kPaceFrames, 0},
      {T::kEnd - 4, 0},
  };
  for (const Word& w : words) EXPECT_EQ(s32(w.offset), w.value) << w.offset;
  // The presentation clock and the display-order table belong to others.
  for (uint32_t offset : {T::kPresentationClock, T::kDisplayOrder + 4 * 63 + 2}) {
    EXPECT_EQ(u16(player + offset), 0x5A5Au) << offset;
  }
  // The final byte of the table, so a write that strayed only into its tail would show as well.
  EXPECT_EQ(u8(player + T::kDisplayOrder + 4 * kDisplayOrderEntries - 1), 0x5Au);
}

TEST_F(PlayerTimingTest, TheSixtyFramesConverterCountsHalvesWithTheTenthMinutes) {
  struct Case {
    int32_t h, m, s, pictures, position, half;
    int32_t value;
  };
  // Each minute counts 1799 pictures and each tenth minute one more, so an hour is 60 x 1799 + 6 =
  // 107946. In the last row 2 s add 60, doubling gives 216012, and the 3 pictures and position 4
  // are added undoubled for 216019. Times 1000, less 500 for the half of -1, that is 216018500.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 0},
      {0, 1, 0, 0, 0, 0, 1799 * 2 * 1000},
      {0, 10, 0, 0, 0, 0, (10 * 1799 + 1) * 2 * 1000},
      {1, 0, 2, 3, 4, -1, ((107946 + 2 * 30) * 2 + 3 + 4) * 1000 - 500},
  };
  constexpr uint32_t kCode = 0x83E02000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    guest::fill_guest(base, kCode, 0, TimeCode::kSize);
    put_u32(kCode + TimeCode::kHours, static_cast<uint32_t>(c.h));
    put_u32(kCode + TimeCode::kMinutes, static_cast<uint32_t>(c.m));
    put_u32(kCode + TimeCode::kSeconds, static_cast<uint32_t>(c.s));
    put_u32(kCode + TimeCode::kPictures, static_cast<uint32_t>(c.pictures));
    put_u32(kCode + TimeCode::kExtra, static_cast<uint32_t>(c.position));
    // The half is a 16-bit field: -1 is stored as 0xFFFF and has to be read back as signed for the
    // 500 to be subtracted.
    put_u16(kCode + TimeCode::kPosition, static_cast<uint16_t>(c.half));
    // The fourth argument, the out pointer for the rate, goes into r6 by hand. It is set again for
    // each case because a called routine may change that register.
    ctx.r6 = kRate;
    run(sub_829C5AC8, 59940, kCode, kValue);
    EXPECT_EQ(result(), std::make_pair(c.value, 59940));
  }
}

TEST_F(PlayerTimingTest, FrameRateFractionKeepsTenthsOverAHundred) {
  constexpr uint32_t kOut = 0x83E02000;
  struct Case {
    int32_t rate, numerator, denominator;
  };
  // Rates are in thousandths. One that divides by 10 is shortened, so 29970 becomes 2997 / 100,
  // while 23976 would lose its last digit and stays over 1000. The negative rows show the same
  // choice by divisibility: -30 shortens, -25 does not.
  for (const Case& c : {Case{29970, 2997, 100},
                        {24000, 2400, 100},
                        {23976, 23976, 1000},
                        {-25, -25, 1000},
                        {-30, -3, 100}}) {
    // Marks in the first two words, so the zeros expected below prove that the routine writes
    // them.
    put_u32(kOut, 0x11);
    put_u32(kOut + 4, 0x22);
    run(sub_829C5240, kOut, static_cast<uint32_t>(c.rate));
    EXPECT_EQ(u32(kOut), 0u);
    EXPECT_EQ(u32(kOut + 4), 0u);
    EXPECT_EQ(static_cast<int32_t>(u32(kOut + 8)), c.rate);
    EXPECT_EQ(static_cast<int32_t>(u32(kOut + 12)), c.numerator) << c.rate;
    EXPECT_EQ(static_cast<int32_t>(u32(kOut + 16)), c.denominator) << c.rate;
  }
}

TEST_F(PlayerTimingTest, StepStatisticsFollowARiseAtOnceAndAFallByEighths) {
  run(sub_829C66E8, player, timing());
  int32_t v = 1000;
  // Passes the running value, not the step. The routine finds the step itself as the difference
  // from the value remembered in kIntervalBase, so v must carry over from one call to the next.
  const auto fold = [&](int32_t d) {
    v += d;
    run(sub_829C52D0, timing(), static_cast<uint32_t>(v));
  };
  fold(0);  // the first value is only remembered
  EXPECT_EQ(s32(T::kIntervalBase), 1000);
  EXPECT_EQ(s32(T::kIntervalFirst), 0x7FFFFFFF);
  EXPECT_EQ(s32(T::kIntervalSecond), 0);
  fold(0);  // the same value again: no step
  EXPECT_EQ(s32(T::kIntervalFirst), 0x7FFFFFFF);
  // Had the repeat counted as a step of 0, the minimum would have dropped to 0 and hidden the
  // later 80.
  EXPECT_EQ(s32(T::kSmallestStep), 0x7FFFFFFF);
  struct Step {
    int32_t d, smoothed, largest, smallest;
  };
  // The eighth is a whole-number division: 81 / 8 gives 10 and 71 / 8 gives 8. A gap below 8 would
  // therefore never close by eighths, which is why 62 goes straight to 55. Steps are compared with
  // their sign, so -1 becomes the smallest and stays so.
  const Step steps[] = {
      {80, 80, 80, 80},  // the first step
      {-1, 70, 80, -1},  // falling: 80 - 81 / 8
      {-1, 62, 80, -1},  // 70 - 71 / 8
      {55, 55, 80, -1},  // 7 below: the eighth is 0, so at once
      {90, 90, 90, -1},  // rising: at once
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.smoothed);
    fold(s.d);
    EXPECT_EQ(s32(T::kIntervalBase), v);
    EXPECT_EQ(s32(T::kIntervalFirst), s.smoothed);
    EXPECT_EQ(s32(T::kIntervalSecond), s.largest);
    EXPECT_EQ(s32(T::kSmallestStep), s.smallest);
  }
}

TEST_F(PlayerTimingTest, TargetIsReachedOneFrameAt2997PastIt) {
  run(sub_829C66E8, player, timing());
  set(VDI::kProgress, 1);
  // v and e are the target and its rate, p and r the position and its rate. The two rates may
  // differ: 10034 x 90,000 = 903,060,000 passes 903,003 x 1,000 = 903,003,000, while 10033 x
  // 90,000 = 902,970,000 falls short.
  struct Case {
    int32_t v, e, p, r;
    uint32_t reached;
  };
  // Target 10 s at rate 90,000: one frame is 90,000 x 2,000 / 59,940 = 3,003.
  const Case cases[] = {
      {-5, 1, 0x7FFFFFFF, 1, 0},  // no target, whatever the position
      {900000, 90000, 903002, 90000, 0}, {900000, 90000, 903003, 90000, 1},
      {900000, 90000, 10034, 1000, 1},  // 10.034 s >= 10.0334 s
      {900000, 90000, 10033, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    set(VDI::kLastFrameWords, c.v);
    set(VDI::kLastFrameWords + 4, c.e);
    set(VDI::kSampleTime, c.p);
    set(VDI::kSampleRate, c.r);
    EXPECT_EQ(run(sub_829C5EB0, player), c.reached);
  }
  set(VDI::kProgress, 0);  // nothing counted yet: reached at once
  // The words still hold the last case, which has just answered 0, so the changed answer comes
  // from the progress word alone.
  EXPECT_EQ(run(sub_829C5EB0, player), 1u);
}

TEST_F(PlayerTimingTest, PositionAddsTheOffsetAtItsRateOrTheOffsetRecordScaled) {
  // Multiplies in 64 bits before dividing, so a large product does not overflow, and truncates the
  // quotient. For the record below at rate 9,000 it gives 3 x 9,000 / 30 = 900. The divisor in r5
  // must not be zero.
  actions[0x829C1FE8] = [](PPCContext& c, uint8_t*) {  // the scaled division
    c.r3 = guest::sign_extend(static_cast<int32_t>(int64_t{static_cast<int32_t>(guest::r32(c.r3))} *
                                                   static_cast<int32_t>(guest::r32(c.r4)) /
                                                   static_cast<int32_t>(guest::r32(c.r5))));
  };
  run(sub_829C66E8, player, timing());
  const uint32_t offset_record = player + T::kFirstOutput;
  put_u32(offset_record + TimeRecord::kTicks, 3);
  put_u32(offset_record + TimeRecord::kRate, 30);
  ctx.r5 = 0;
  run(sub_829C5610, timing(), 700, 1000);
  struct Case {
    int32_t p, r;
    uint32_t record_valid;
    std::pair<int32_t, int32_t> position;
  };
  // The record is valid in the first row too, yet the offset of 700 is used. The record would have
  // given 3 x 1,000 / 30 = 100 and a position of 5100, so an offset at the matching rate comes
  // first.
  const Case cases[] = {
      {5000, 1000, 1, {5700, 1000}},  // the offset at its own rate
      {5000, 9000, 1, {5900, 9000}},  // the record's 3 / 30 s at 9,000
      {5000, 9000, 0, {5000, 9000}},  // neither
      {-1, 1, 1, {-1, 1}},            // a marker takes no offset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    set(VDI::kSampleTime, c.p);
    set(VDI::kSampleRate, c.r);
    put_u32(offset_record + TimeRecord::kValid, c.record_valid);
    ctx.r5 = kRate;
    EXPECT_EQ(run(sub_829C6AF0, player, kValue, kRate), 0u);
    EXPECT_EQ(result(), c.position);
  }
  // A player that fails its check records 0xFF000121 and writes nothing.
  put_u32(kValue, 0x77);
  ctx.r5 = kRate;
  EXPECT_EQ(run(sub_829C6AF0, live_instance(1, 0), kValue, kRate), 0xFF000121u);
  EXPECT_EQ(u32(kValue), 0x77u);
  // The error is filed under 0 rather than under the failing player. Comparing the whole list also
  // shows that the four successful calls recorded nothing.
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0xFF000121}}));
}

TEST_F(PlayerTimingTest, StallNeedsAudioAndALimitAndMoreWholeSecondsThanIt) {
  run(sub_829C66E8, player, timing());
  put_u32(kDisplayClockRate, 60);
  set(VDI::kReferenceMark, 100);
  struct Case {
    int32_t audio, limit, reference_option, display, counter, counter_rate;
    uint32_t stalled;
  };
  // Both clocks are measured from the reference mark of 100: (3100 - 100) / 1000 = 3 s exceeds the
  // limit of 2, and (280 - 100) / 60 is also 3 s. In the last row the counter clock would give 9
  // s, so the answer 0 shows that the display clock was used, and that 3 s against a limit of 3 is
  // not yet a stall.
  const Case cases[] = {
      {1, 2, 0, 0, 3100, 1000, 1},    // 3 s on the counter clock
      {1, 2, 0, 0, 3099, 1000, 0},    // 2.999 s truncates to 2
      {1, 2, 0, 0, 9100, 0, 0},       // no rate: 0 s
      {0, 2, 0, 0, 9100, 1000, 0},    // no audio
      {1, 0, 0, 0, 9100, 1000, 0},    // no limit
      {1, 2, 1, 280, 9100, 1000, 1},  // option 71: 180 ticks of the display clock at 60
      {1, 3, 1, 280, 9100, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.counter << " " << c.display);
    set(VDI::kOptions + 4 * 6, c.audio);
    set(VDI::kOptions + 4 * 51, c.limit);
    set(VDI::kOptions + 4 * 71, c.reference_option);
    set(VDI::kDisplayClock, c.display);
    set(VDI::kCounterClock, c.counter);
    set(VDI::kCounterRate, c.counter_rate);
    EXPECT_EQ(run(sub_829C54A0, player), c.stalled);
  }
}

TEST_F(PlayerTimingTest, TimeCodeIsCapturedAndItsValueCachedOncePerPicture) {
  run(sub_829C66E8, player, timing());
  constexpr uint32_t kInfo = 0x83E02000;
  const uint32_t words[] = {4, 1, 0, 10, 0, 7};  // rate code, drop, h, m, s, pictures
  put_u32(kInfo + HeaderResults::kRateIndex, words[0]);
  for (uint32_t k = 1; k < 6; ++k)
    put_u32(kInfo + HeaderResults::kDropFrame + 4 * (k - 1), words[k]);
  put_u32(kInfo + HeaderResults::kTemporalReference, 9);
  put_u8(kInfo + HeaderResults::kDurationByte, 0xFE);  // -2
  const uint32_t code = player + T::kTimeCode;
  // A mark, so the zero expected below shows that the capture clears the position itself.
  put_u16(code + TimeCode::kPosition, 0x5A5A);
  run(sub_829C7D18, kInfo, code);
  EXPECT_EQ(u32(code + TimeCode::kRateIndex), 4u);
  EXPECT_EQ(u32(code + TimeCode::kDropFrame), 1u);
  EXPECT_EQ(u32(code + TimeCode::kMinutes), 10u);
  EXPECT_EQ(u32(code + TimeCode::kPictures), 7u);
  EXPECT_EQ(u32(code + TimeCode::kExtra), 9u);
  // The duration byte is widened with its sign, so 0xFE becomes 0xFFFE and still means -2.
  EXPECT_EQ(u16(code + TimeCode::kDuration), 0xFFFEu);
  EXPECT_EQ(u16(code + TimeCode::kPosition), 0u);

  // Its value: converted with the temporal position taken as 0, by the
  // 60-frames converter (code 4 drop frame here) at 59,940, divided by 10.
  put_u32(kFrameRateTable + 4 * 4, 59940);
  // The table has two entries for each rate code, and the drop-frame flag picks the second: code 4
  // with the flag set gives index 9.
  put_u32(kConverterTable + 4 * (2 * 4 + 1), 0x829C5AC8);
  const uint32_t cache = player + VDI::kStartRecord;
  run(sub_829C7BB0, player);
  EXPECT_EQ(u32(cache + TimeRecord::kValid), 1u);
  // That is (17991 x 2 + 7) x 1000 / 10 = 3598900. Had the temporal position of 9 been counted, it
  // would be 3599800.
  EXPECT_EQ(static_cast<int32_t>(u32(cache + TimeRecord::kTicks)),
            ((10 * 1799 + 1) * 2 + 7) * 1000 / 10);
  EXPECT_EQ(u32(cache + TimeRecord::kRate), 5994u);
  EXPECT_EQ(u32(cache + TimeRecord::kCode + TimeCode::kExtra), 0u);
  EXPECT_EQ(u32(code + TimeCode::kExtra), 9u);  // the current code keeps its position
  // Cached: a later call changes nothing.
  put_u32(code + TimeCode::kPictures, 8);
  run(sub_829C7BB0, player);
  // The cached copy still has 7 although the current code now says 8, so the second call neither
  // copied nor converted anything.
  EXPECT_EQ(u32(cache + TimeRecord::kCode + TimeCode::kPictures), 7u);
}

}  // namespace
}  // namespace velra::test
