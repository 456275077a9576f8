// Time-stamp scaling of the timing block: the 64-bit time base conversion and
// its inspection words, the output position from the first-output or the kept
// early record, the next I-picture deadline with 32-bit sums, and the clock
// stall test's recorded error.
#include "decoder_instance_fixture.h"
#include "sound/movie_player/time_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using T = InstanceTiming;

// The tests write timing fields into an instance in guest memory, call the scaling, deadline and
// stall functions, and compare the result with the words those functions leave behind. SetUp
// routes the instance's errors into the list the stall test reads and fills the inspection words
// with a pattern, so a test can tell a stored value from an untouched one. The scaling and
// deadline functions receive the address of the clock block, while the fields are written at
// offsets from the instance itself.
class TimeStampScalingTest : public DecoderInstanceTest {
 protected:
  static constexpr uint32_t kInstance = kArea;
  static constexpr uint32_t kBlock = kInstance + MoviePlayer::kClockBlock;
  static constexpr uint32_t kFlag = 0x83E05000;

  void SetUp() override {
    DecoderInstanceTest::SetUp();
    watch_errors(kInstance + MoviePlayer::kErrorRecord, kInstance);
    put_u64(kLastTimeBase, 0xAAAAAAAAAAAAAAAAull);
    for (uint32_t a : {kLastTimeBaseScaled, kLastFrameNumber, kLastFrameScaled}) {
      put_u32(a, 0xAAAAAAAA);
    }
  }
  // The result is time base x rate / 90,000, cut to its low 32 bits and read as signed.
  int32_t scaled_time_base(int64_t time_base, int32_t rate) {
    put_u64(kInstance + T::kTimeBase, static_cast<uint64_t>(time_base));
    return static_cast<int32_t>(run(sub_829C5528, kBlock, static_cast<uint32_t>(rate)));
  }
  void record(uint32_t offset, uint32_t valid, int32_t ticks, int32_t rate) {
    put_u32(kInstance + offset + TimeRecord::kValid, valid);
    put_u32(kInstance + offset + TimeRecord::kTicks, static_cast<uint32_t>(ticks));
    put_u32(kInstance + offset + TimeRecord::kRate, static_cast<uint32_t>(rate));
  }
};

TEST_F(TimeStampScalingTest, TimeBaseScalesWithSixtyFourBitProduct) {
  struct Case {
    int64_t time_base;
    int32_t rate, result;
  };
  // 2^40 x 90,000 needs about 57 bits, so a 32-bit product would lose the value before the
  // division. The quotient 2^40 has only zeros in its low word, hence 0.
  const Case cases[] = {
      {90000, 30000, 30000},
      {int64_t{1} << 40, 90000, 0},  // exact 2^40, low 32 bits
      // 2^32 + 900,000 at 45,000: (2^32 + 900,000) / 2 as a signed word.
      {(int64_t{1} << 32) + 900000, 45000, static_cast<int32_t>(0x8006DDD0u)},
      {90000, -30000, -30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time_base);
    EXPECT_EQ(scaled_time_base(c.time_base, c.rate), c.result);
    EXPECT_EQ(u64(kLastTimeBase), static_cast<uint64_t>(c.time_base));
    EXPECT_EQ(u32(kLastTimeBaseScaled), static_cast<uint32_t>(c.result));
  }
}

TEST_F(TimeStampScalingTest, NegativeTimeBaseAnswersMinusOneAndStoresNothing) {
  // Only the sign of the time base leads to this answer: a negative rate with a positive time base
  // is scaled as usual. The inspection words must keep the pattern from SetUp.
  EXPECT_EQ(scaled_time_base(-1, 90000), -1);
  EXPECT_EQ(scaled_time_base(INT64_MIN, 90000), -1);
  EXPECT_EQ(u64(kLastTimeBase), 0xAAAAAAAAAAAAAAAAull);
  EXPECT_EQ(u32(kLastTimeBaseScaled), 0xAAAAAAAAu);
}

TEST_F(TimeStampScalingTest, OutputPositionScalesTheRecordInUse) {
  struct Case {
    const char* name;
    uint32_t first_valid;
    int32_t first_ticks, first_rate, early_ticks, early_rate;
    bool scaled;
    int32_t n;       // the frame number scaled
    int32_t result;  // n x 90000 / d by the movie library's scaled division
  };
  // With 90,000 as the wanted rate, 300 ticks at 30 give 300 x 90,000 / 30 = 900,000, and the
  // early record's 50 at 25 give 180,000. The first-output record is chosen by its valid word, so
  // its ticks may be negative.
  const Case cases[] = {
      {"first-output record", 1, 300, 30, 77, 11, true, 300, 900000},
      {"first record's negative ticks still scale", 1, -5, 30, 77, 11, true, -5, -15000},
      {"kept early record", 0, 300, 30, 50, 25, true, 50, 180000},
      {"no record at all", 0, 300, 30, -1, 25, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pattern is renewed for each case; otherwise the last one, which must store nothing,
    // would find the values of the case before it.
    for (uint32_t a : {kLastFrameNumber, kLastFrameScaled}) put_u32(a, 0xAAAAAAAA);
    record(T::kFirstOutput, c.first_valid, c.first_ticks, c.first_rate);
    // The early record's valid word is 0 even where the record is used: its ticks decide, and -1
    // means that none was kept.
    record(T::kEarlyRecord, 0, c.early_ticks, c.early_rate);
    put_u32(kFlag, 0xAAAAAAAA);
    const auto result = static_cast<int32_t>(run(sub_829C5590, kBlock, 90000, kFlag));
    // The flag tells whether the first-output record was valid, and it is written even when the
    // answer is -1.
    EXPECT_EQ(u32(kFlag), c.first_valid);
    if (c.scaled) {
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(static_cast<int32_t>(u32(kLastFrameNumber)), c.n);
      EXPECT_EQ(static_cast<int32_t>(u32(kLastFrameScaled)), c.result);
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(u32(kLastFrameNumber), 0xAAAAAAAAu);
      EXPECT_EQ(u32(kLastFrameScaled), 0xAAAAAAAAu);
    }
  }
}

TEST_F(TimeStampScalingTest, NextDeadlineOfTheIPictureInterval) {
  struct Case {
    uint32_t start, first, second;
    int32_t t, deadline;
  };
  // The deadlines are start + first and start + second, here 1,500 and 1,800, and the answer is
  // the first one still later than t. A time equal to a deadline has passed it, so 1,500 gives
  // 1,800 and 1,800 gives 0x7FFFFFFF, meaning none is left. In the wrapped cases 0x7FFFFFF0 + 0x20
  // = 0x80000010 is negative, so time 0 is already past both.
  const Case cases[] = {
      {1000, 500, 800, 1200, 1500},
      {1000, 500, 800, 1499, 1500},
      {1000, 500, 800, 1500, 1800},
      {1000, 500, 800, 1799, 1800},
      {1000, 500, 800, 1800, 0x7FFFFFFF},
      // The sums wrap to negative words and compare signed.
      {0x7FFFFFF0, 0x20, 0x30, 0, 0x7FFFFFFF},
      {0x7FFFFFF0, 0x20, 0x30, static_cast<int32_t>(0x80000000u),
       static_cast<int32_t>(0x80000010u)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " at " << c.t);
    put_u32(kInstance + T::kIntervalBase, c.start);
    put_u32(kInstance + T::kIntervalFirst, c.first);
    put_u32(kInstance + T::kIntervalSecond, c.second);
    EXPECT_EQ(static_cast<int32_t>(run(sub_829C5358, kBlock, static_cast<uint32_t>(c.t))),
              c.deadline);
  }
}

TEST_F(TimeStampScalingTest, StalledClockRecordsItsErrorOnTheInstance) {
  // Audio on, a limit of 2 s, the counter clock as reference at 1,000 a
  // second: 3 s since the sample last changed are a stall, 2 s are not.
  put_u32(kInstance + MoviePlayer::kOptions + 4 * 6, 1);
  put_u32(kInstance + MoviePlayer::kOptions + 4 * 51, 2);
  put_u32(kInstance + MoviePlayer::kReferenceMark, 100);
  put_u32(kInstance + MoviePlayer::kCounterRate, 1000);
  for (uint32_t stalled : {0u, 1u}) {
    errors.clear();
    // Measured from the mark at 100, the clock has advanced 3,000 or 2,000 counts, which is 3 s or
    // 2 s at 1,000 a second. Exactly the limit is not yet a stall.
    put_u32(kInstance + MoviePlayer::kCounterClock, stalled != 0 ? 3100 : 2100);
    EXPECT_EQ(run(sub_829C6348, kInstance), stalled);
    neighbours.clear();
    if (stalled != 0) {
      // The error must carry this instance's address, and the list is emptied for each round so
      // that just one entry is accepted.
      EXPECT_EQ(errors,
                (std::vector<std::pair<uint32_t, uint32_t>>{{kInstance, kErrClockStalled}}));
    } else {
      EXPECT_TRUE(errors.empty());
    }
  }
}

}  // namespace
}  // namespace velra::test
