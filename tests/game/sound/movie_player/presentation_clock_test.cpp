// The presentation clock: the counter source's accumulation across the wrap,
// its first reading and its pauses, the markers of inactive instances and
// missing callbacks, the fallback to source 0, the sampling's reference mark
// and the update of every registered instance.
#include <vector>

#include "decoder_instance_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using VDI = MoviePlayer;

constexpr uint32_t kTimeWord = 0x83E03000, kRateWord = 0x83E03004;
constexpr uint32_t kTimeCallbackFn = 0x82A71100, kCounterCallbackFn = 0x82A71200;

class PresentationClockTest : public DecoderInstanceTest {
 protected:
  void SetUp() override {
    DecoderInstanceTest::SetUp();
    fake(kTimeCallbackFn, [this](PPCContext& c, uint8_t* b) {
      time_users.push_back(guest::r32(c.r3));
      guest::store_u32(b, guest::r32(c.r4), static_cast<uint32_t>(reading_time));
      guest::store_u32(b, guest::r32(c.r5), static_cast<uint32_t>(reading_rate));
      c.r3 = 0x51;
    });
    fake(kCounterCallbackFn, [this](PPCContext& c, uint8_t* b) {
      counter_users.push_back(guest::r32(c.r3));
      guest::store_u32(b, guest::r32(c.r4), raw);
      guest::store_u32(b, guest::r32(c.r5), 1000);
      c.r3 = 0x77;
    });
  }
  // A registered instance in `state` whose source table holds the built
  // sources 3, 4 and 5 (the time set-up would install them).
  uint32_t clocked_instance(uint32_t entry, int32_t state, int32_t source) {
    const uint32_t i = live_instance(entry, state);
    const std::pair<uint32_t, uint32_t> sources[] = {
        {3, 0x829C6438}, {4, 0x829C6460}, {5, 0x829C64D8}};
    for (auto [slot, routine] : sources) run(sub_829C57A8, i, routine, slot);
    put_u32(i + VDI::kOptions + 4 * 15, static_cast<uint32_t>(source));
    put_u32(i + VDI::kLastRaw, kNoRawReading);
    return i;
  }
  uint32_t read(uint32_t instance) {
    put_u32(kTimeWord, 0x1111);
    put_u32(kRateWord, 0x2222);
    return run(sub_829C6950, instance, kTimeWord, kRateWord);
  }
  std::pair<int32_t, int32_t> reading() const {
    return {static_cast<int32_t>(u32(kTimeWord)), static_cast<int32_t>(u32(kRateWord))};
  }

  int32_t reading_time = 0, reading_rate = 1;
  uint32_t raw = 0;
  std::vector<uint32_t> time_users, counter_users;
};

TEST_F(PresentationClockTest, CounterSourceAddsProgressAcrossTheWrapOnlyWhilePlaying) {
  const uint32_t i = clocked_instance(0, 4, 5);
  text(0x8204A1BC, "lock enter");
  text(0x8204A210, "lock leave");
  ctx.r6 = 0x0C0FFEE0;
  EXPECT_EQ(run(sub_829C5730, i, kCounterCallbackFn, 0xFFFF), 0u);
  put_u32(i + VDI::kCounterClock, 1000);
  struct Step {
    uint32_t raw;
    uint32_t pause;
    int32_t clock;  // counter clock after the reading
  };
  const Step steps[] = {
      {0xFFF0, 0, 1000},  // the first reading only records
      {0x0010, 0, 1032},  // wrapped: 0x0010 - 0xFFF0 + 0xFFFF + 1 = 0x20
      {0x0100, 1, 1032},  // paused: recorded, not added
      {0x0110, 0, 1048},  // resumed: only the progress since the paused reading
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.raw);
    raw = s.raw;
    put_u32(i + VDI::kPause, s.pause);
    EXPECT_EQ(read(i), 0x77u);
    EXPECT_EQ(reading(), std::make_pair(s.clock, 1000));
    EXPECT_EQ(u32(i + VDI::kLastRaw), s.raw);
    EXPECT_EQ(u32(i + VDI::kCounterRate), 1000u);
  }
  EXPECT_EQ(counter_users, std::vector<uint32_t>(4, 0x0C0FFEE0));
  // Every read of a source holds the decoder module lock once (without a
  // lock each enter and leave posts the section's text).
  EXPECT_EQ(reported("lock enter"), 4u);
  EXPECT_EQ(reported("lock leave"), 4u);
}

TEST_F(PresentationClockTest, SourcesGiveMarkersForInactiveInstancesAndMissingCallbacks) {
  constexpr int32_t kKept = 0x1111;
  struct Case {
    int32_t state, source;
    bool callback;
    std::pair<int32_t, int32_t> reading;
    uint32_t result;
  };
  const Case cases[] = {
      {1, 4, true, {-1, 1}, 0},  // not active: the callback is not called
      {-5, 5, true, {-1, 1}, 0},         {2, 3, false, {-1, 1}, 0},
      {4, 3, false, {kKept, 0x2222}, 0},  // source 3 writes nothing
      {-6, 4, false, {-2, 1}, 0},        {6, 5, false, {-2, 1}, 0},
      {-4, 4, true, {450, 90000}, 0x51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "state " << c.state << " source " << c.source);
    guest::fill_guest(base, kArea, 0, VDI::kSize);
    time_users.clear();
    counter_users.clear();
    const uint32_t i = clocked_instance(0, c.state, c.source);
    if (c.callback) {
      put_u32(i + VDI::kTimeCallback, kTimeCallbackFn);
      put_u32(i + VDI::kTimeCallbackUser, 0xABCD);
      put_u32(i + VDI::kCounterCallback, kCounterCallbackFn);
    }
    reading_time = 450;
    reading_rate = 90000;
    EXPECT_EQ(read(i), c.result);
    EXPECT_EQ(reading(), c.reading);
    EXPECT_EQ(time_users.size() + counter_users.size(), c.result != 0 ? 1u : 0u);
  }
  EXPECT_EQ(time_users, std::vector<uint32_t>{0xABCD});
}

TEST_F(PresentationClockTest, AnEmptySlotOrASourceOutsideTheTableReadsSourceZero) {
  for (int32_t source : {2, 6, -1}) {
    SCOPED_TRACE(source);
    neighbours.clear();
    const uint32_t i = clocked_instance(0, 4, source);
    // The word past the table names source 3 (it writes nothing): never read.
    put_u32(i + VDI::kClockBlock + 24, 0x829C6438);
    EXPECT_EQ(read(i), 0u);
    EXPECT_EQ(reading(), std::make_pair(-2, 1));  // source 0: no clock
  }
  // A slot past the table is not written.
  const uint32_t i = live_instance(1, 4);
  put_u32(i + VDI::kClockBlock + 24, 0x5A5A5A5A);
  run(sub_829C57A8, i, 0x829C6438, 6);
  EXPECT_EQ(u32(i + VDI::kClockBlock + 24), 0x5A5A5A5Au);
}

TEST_F(PresentationClockTest, ASampleThatChangesRetakesTheReferenceMark) {
  const uint32_t i = clocked_instance(0, 4, 4);
  EXPECT_EQ(run(sub_829C56E0, i, kTimeCallbackFn, 7), 0u);
  put_u32(i + VDI::kCounterClock, 500);
  put_u32(i + VDI::kCounterRate, 1000);
  put_u32(i + VDI::kDisplayClock, 40000);
  put_u32(kDisplayClockRate, 60000);
  const auto since_change = [&] {
    ctx.r5 = kTimeWord;
    ctx.r6 = kRateWord;
    ctx.r3 = i;
    ctx.r4 = i + VDI::kClockBlock;
    sub_829C5430(ctx, base);
    return reading();
  };

  reading_time = 90;
  reading_rate = 30;
  run(sub_829C69C8, i);
  EXPECT_EQ(u32(i + VDI::kSampleTime), 90u);
  EXPECT_EQ(u32(i + VDI::kSampleRate), 30u);
  EXPECT_EQ(u32(i + VDI::kReferenceMark), 500u);  // the counter clock
  EXPECT_EQ(u32(i + VDI::kPending), 1u);

  // The same reading later: the mark stays, the time since the change grows.
  put_u32(i + VDI::kCounterClock, 800);
  put_u32(i + VDI::kPending, 0);
  run(sub_829C69C8, i);
  EXPECT_EQ(u32(i + VDI::kReferenceMark), 500u);
  EXPECT_EQ(u32(i + VDI::kPending), 1u);
  EXPECT_EQ(since_change(), std::make_pair(300, 1000));

  // Only the rate changes: that is a new sample.
  reading_rate = 31;
  run(sub_829C69C8, i);
  EXPECT_EQ(u32(i + VDI::kReferenceMark), 800u);
  EXPECT_EQ(u32(i + VDI::kSampleRate), 31u);

  // With option 71 = 1 the display clock is the reference.
  put_u32(i + VDI::kOptions + 4 * 71, 1);
  reading_time = 91;
  run(sub_829C69C8, i);
  EXPECT_EQ(u32(i + VDI::kReferenceMark), 40000u);
  put_u32(i + VDI::kDisplayClock, 41500);
  EXPECT_EQ(since_change(), std::make_pair(1500, 60000));

  // Source 3 reads nothing: the sample and the mark stay.
  put_u32(i + VDI::kOptions + 4 * 15, 3);
  run(sub_829C69C8, i);
  EXPECT_EQ(u32(i + VDI::kSampleTime), 91u);
  EXPECT_EQ(u32(i + VDI::kReferenceMark), 40000u);
  EXPECT_EQ(time_users, std::vector<uint32_t>(4, 7));
}

TEST_F(PresentationClockTest, UpdateOfEveryInstanceSamplesThoseItMayAndAnswersTheLastFailure) {
  const uint32_t failed = clocked_instance(1, 0, 4);   // registered, fails the check
  const uint32_t sampled = clocked_instance(4, 6, 4);  // samples on request
  const uint32_t by_refresh = clocked_instance(6, 4, 4);
  put_u32(by_refresh + VDI::kOptions + 4 * 71, 1);
  for (uint32_t i : {failed, sampled, by_refresh}) put_u32(i + VDI::kTimeCallback, kTimeCallbackFn);
  reading_time = 123;
  reading_rate = 1000;

  EXPECT_EQ(run(sub_829C6C38, 0), 0xFF00012Au);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0xFF00012A}}));
  EXPECT_EQ(u32(sampled + VDI::kSampleTime), 123u);
  EXPECT_EQ(u32(sampled + VDI::kPending), 1u);
  for (uint32_t i : {failed, by_refresh}) {
    EXPECT_EQ(u32(i + VDI::kSampleTime), 0u);
    EXPECT_EQ(u32(i + VDI::kPending), 0u);
  }
  // One instance: its own answer.
  errors.clear();
  reading_time = 124;
  EXPECT_EQ(run(sub_829C6C38, sampled), 0u);
  EXPECT_EQ(u32(sampled + VDI::kSampleTime), 124u);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace velra::test
