// The per-pass service of a StreamVoice: the priming threshold, whole and
// partial slots, the ring's bounds in both phases, pause in priming and
// playing, the drain to state 3 and the rate and pitch check.
#include "sound/streaming/stream_voice_fixture.h"

namespace velra::test {
namespace {

using namespace voice_fixture;

class VoiceServiceTest : public StreamVoiceFixture {
 protected:
  // A mono record in state with the read limit and bytes ready in channel 0.
  uint32_t mono(uint32_t state, int32_t limit, int32_t ready) {
    const uint32_t record = create();
    EXPECT_NE(record, 0u);
    put_u32(record + StreamVoice::kChannels, 1);
    put_u32(record + StreamVoice::kReadLimit, static_cast<uint32_t>(limit));
    put_u32(record + StreamVoice::kState, state);
    feed(record, 0, std::vector<uint16_t>(static_cast<size_t>(ready + 1) / 2, 0x1234));
    sources[kSources].length = ready;
    return record;
  }
  void service(uint32_t record) {
    ctx.r3 = record;
    sub_829AE280(ctx, base);
    EXPECT_EQ(s32r(), 0);
  }
  void start(uint32_t record) {
    ctx.r3 = voice_of(record);
    ctx.r4 = 0;
    sub_82718BB0(ctx, base);
  }
  std::vector<uint32_t> lengths(uint32_t record) const {
    std::vector<uint32_t> out;
    for (const audio::QueuedBuffer& b : info(record).queue) out.push_back(b.length);
    return out;
  }
  std::vector<uint32_t> slots(uint32_t record) const {
    std::vector<uint32_t> out;
    for (const audio::QueuedBuffer& b : info(record).queue) out.push_back(b.context);
    return out;
  }
  uint64_t count(uint32_t record, uint32_t field) const { return u64(record + field); }
};

// The threshold is (limit x 8) / 10 in integers: 807 of a limit of 1,009
// (not 808, the rounded-up 80 per cent, nor 800 from limit / 10 x 8).
TEST_F(VoiceServiceTest, PrimingStartsAtEightyPerCentOfTheReadLimit) {
  struct Case {
    int32_t ready;
    uint32_t end_of_data;
    uint32_t state;
    std::vector<uint32_t> buffers;
    bool started;
  } cases[] = {
      {807, 0, 2, {1024}, true},
      {806, 0, 1, {}, false},
      {806, 1, 2, {1024, 588}, true},  // 403 frames: a slot and 147 more
      {0, 1, 2, {}, false},            // ended and empty: nothing to start
  };
  for (const Case& c : cases) {
    const uint32_t record = mono(1, 1009, c.ready);
    put_u32(record + StreamVoice::kEndOfData, c.end_of_data);
    service(record);
    EXPECT_EQ(u32(record + StreamVoice::kState), c.state) << c.ready;
    EXPECT_EQ(lengths(record), c.buffers) << c.ready;
    EXPECT_EQ(count(record, StreamVoice::kSubmitted), c.buffers.size()) << c.ready;
    EXPECT_EQ(info(record).started, c.started) << c.ready;
    EXPECT_EQ(info(record).stop_calls, 1u);
    EXPECT_EQ(info(record).flush_calls, 1u);
  }
}

// A remainder shorter than a slot waits for more data until the data has
// ended; then it goes out as a last partial slot.
TEST_F(VoiceServiceTest, AfterEndOfDataAPartialSlotGoesOut) {
  for (uint32_t end_of_data : {0u, 1u}) {
    const uint32_t record = mono(2, 4096, 600);
    put_u32(record + StreamVoice::kEndOfData, end_of_data);
    service(record);
    const std::vector<uint32_t> expected =
        end_of_data ? std::vector<uint32_t>{1024, 176} : std::vector<uint32_t>{1024};
    EXPECT_EQ(lengths(record), expected);
    EXPECT_EQ(sources[kSources].length, end_of_data ? 0 : 88);
    EXPECT_EQ(u32(record + StreamVoice::kState), 2u);  // nothing played yet
  }
}

// The first phase fills only slots never used; later the free slots are the
// finished ones not yet refilled, counted on the low words of the counts.
TEST_F(VoiceServiceTest, TheRingBoundsEachPassesSubmissions) {
  struct Case {
    uint64_t submitted, completed, recycled;
    std::vector<uint32_t> slots;
    uint64_t recycled_after;
  } cases[] = {
      {126, 0, 0, {126, 127}, 0}, {128, 0, 0, {}, 0},  // 128 in flight: nothing
      {128, 3, 0, {0, 1, 2}, 3},  {200, 0x10000000Aull, 8, {72, 73}, 10},
      {200, 8, 10, {}, 10},
  };
  for (const Case& c : cases) {
    const uint32_t record = mono(2, 8192, 6 * 512);  // six whole slots ready
    put_u64(record + StreamVoice::kSubmitted, c.submitted);
    put_u64(record + StreamVoice::kCompleted, c.completed);
    put_u64(record + StreamVoice::kRecycled, c.recycled);
    service(record);
    EXPECT_EQ(slots(record), c.slots) << c.submitted << " " << c.completed;
    EXPECT_EQ(count(record, StreamVoice::kSubmitted), c.submitted + c.slots.size());
    EXPECT_EQ(count(record, StreamVoice::kRecycled), c.recycled_after);
  }
}

// A voice whose queue is full takes no more buffers: the pass stops before
// filling a slot and the counts stay.
TEST_F(VoiceServiceTest, AVoiceThatTakesNoMoreBuffersEndsThePass) {
  const uint32_t record = mono(2, 8192, 2048);
  for (uint32_t n = 0; n < audio::kMostQueuedBuffers; ++n) ASSERT_EQ(fill(record, n, 0), 0);
  const uint32_t acquires = sources[kSources].acquires;
  put_u64(record + StreamVoice::kSubmitted, 5);
  service(record);
  EXPECT_EQ(count(record, StreamVoice::kSubmitted), 5u);
  EXPECT_EQ(sources[kSources].acquires, acquires);
  EXPECT_EQ(sources[kSources].length, 2048);
}

TEST_F(VoiceServiceTest, APausedVoiceInPrimingStopsAndFlushesEveryPass) {
  const uint32_t record = mono(1, 1000, 1000);
  put_u32(record + StreamVoice::kPaused, 1);
  put_u32(record + StreamVoice::kRequestedRate, 24000);
  for (uint32_t pass = 1; pass <= 3; ++pass) {
    service(record);
    EXPECT_EQ(u32(record + StreamVoice::kState), 1u);
    EXPECT_EQ(info(record).stop_calls, pass);
    EXPECT_EQ(info(record).flush_calls, pass);
  }
  EXPECT_EQ(sources[kSources].acquires, 0u);
  EXPECT_EQ(info(record).pitch_calls, 0u);
  EXPECT_FALSE(info(record).started);

  ctx.r3 = record;
  sub_829AD700(ctx, base);  // resume
  service(record);
  EXPECT_EQ(u32(record + StreamVoice::kState), 2u);
  EXPECT_TRUE(info(record).started);
  EXPECT_EQ(info(record).pitch_calls, 1u);
  service(record);  // the applied rate now matches
  EXPECT_EQ(info(record).pitch_calls, 1u);
}

// In playing, a running voice is stopped while paused and a stopped one is
// started when not paused and a buffer is still queued.
TEST_F(VoiceServiceTest, PlayingStartsOrStopsTheVoiceByThePauseFlag) {
  struct Case {
    bool running, paused;
    uint64_t completed;  // of 3 submitted
    bool started;
    uint32_t stops;
  } cases[] = {
      {true, true, 2, false, 1}, {false, false, 2, true, 0}, {false, false, 3, false, 0},
      {true, false, 3, true, 0}, {false, true, 2, false, 0},
  };
  for (const Case& c : cases) {
    const uint32_t record = mono(2, 4096, 0);
    put_u64(record + StreamVoice::kSubmitted, 3);
    put_u64(record + StreamVoice::kCompleted, c.completed);
    put_u32(record + StreamVoice::kPaused, c.paused);
    if (c.running) start(record);
    service(record);
    EXPECT_EQ(info(record).started, c.started) << c.running << c.paused << c.completed;
    EXPECT_EQ(info(record).stop_calls, c.stops) << c.running << c.paused << c.completed;
    EXPECT_EQ(info(record).flush_calls, 0u);
  }
}

// Drained needs the frames played (finished slots x frames per slot plus the
// current buffer's bytes / 4) to reach submitted x frames per slot.
TEST_F(VoiceServiceTest, StateThreeComesOnlyWhenEverySubmittedFrameIsPlayed) {
  struct Case {
    uint32_t end_of_data;
    uint64_t completed;
    uint32_t played_bytes;
    uint32_t state, end_of_data_after;
  } cases[] = {
      {1, 1, 1020, 2, 1},
      {1, 1, 1024, 3, 0},
      {1, 2, 0, 3, 0},
      {0, 2, 0, 2, 0},
  };
  for (const Case& c : cases) {
    const uint32_t record = mono(2, 4096, 0);
    ASSERT_EQ(fill(record, 1, 0), 0);  // the current buffer
    put_u64(record + StreamVoice::kSubmitted, 2);
    put_u64(record + StreamVoice::kCompleted, c.completed);
    put_u32(record + StreamVoice::kEndOfData, c.end_of_data);
    audio::Voices().update(voice_of(record),
                           [&](audio::VoiceInfo& v) { v.played = c.played_bytes; });
    service(record);
    EXPECT_EQ(u32(record + StreamVoice::kState), c.state) << c.completed << " " << c.played_bytes;
    EXPECT_EQ(u32(record + StreamVoice::kEndOfData), c.end_of_data_after);
  }
}

TEST_F(VoiceServiceTest, StoppedAndDrainedVoicesAreLeftAlone) {
  for (uint32_t state : {0u, 3u}) {
    const uint32_t record = mono(state, 1000, 1000);
    put_u32(record + StreamVoice::kRequestedRate, 24000);
    const size_t calls = audio::CallLog().size();
    service(record);
    EXPECT_EQ(audio::CallLog().size(), calls);
    EXPECT_EQ(u32(record + StreamVoice::kState), state);
    EXPECT_EQ(sources[kSources].acquires, 0u);
  }
}

}  // namespace
}  // namespace velra::test
