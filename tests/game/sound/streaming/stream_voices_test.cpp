// StreamVoice records: the output module's count and lock, creation with the
// description handed to the platform, the slot fill and its submission, the
// bytes-ready and play-position queries, the buffer-end notification on the
// platform's clock, and the level, rate and pitch conversions.
#include <cmath>
#include <map>

#include "platform/audio/audio.h"
#include "platform/crt/crt.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/streaming/library_test.h"
#include "sound/streaming/stream_voices.h"

namespace velra::test {
namespace {

namespace sv = velra::game::streaming;
namespace audio = velra::platform::audio;
using sv::StreamVoice;

constexpr uint32_t kOut = 0x40300000;
constexpr uint32_t kSourceTable = 0x40300100;
constexpr uint32_t kSources = 0x40300200;  // two 16-byte objects
constexpr uint32_t kSamples = 0x40310000;  // 0x1000 bytes per channel
constexpr uint32_t kAlloc = 0x82A70100, kFree = 0x82A70110;
constexpr uint32_t kAcquire = 0x82A70120, kGiveBack = 0x82A70130, kCommit = 0x82A70140,
                   kSizeOfKind = 0x82A70150;
constexpr uint32_t kBlock = 0x40400000;  // a block the allocation callback hands out

// One channel source: its samples and how many bytes were consumed, given
// back and committed.
struct FakeSource {
  uint32_t data = 0;
  int32_t length = 0;  // bytes of data still held (a negative size is passed on)
  uint32_t consumed = 0;
  uint32_t acquires = 0;
  std::vector<int32_t> given_back, committed;
};

class StreamVoicesTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    text(sv::kTextCreateNoOut, "no out");
    text(sv::kTextCreateNoMemory, "no memory");
    text(sv::kFormatCreateVoiceFailed, "voice refused %d");
    text(sv::kFormatSubmitFailed, "buffer refused %d");
    text(sv::kTextPositionNull, "position null");
    text(sv::kTextPositionDead, "position dead");
    text(sv::kTextLevelNull, "level null");
    text(sv::kTextLevelDead, "level dead");
    text(sv::kTextLevelRange, "level range");
    for (uint32_t i = 0; i < StreamVoice::kMatrixEntries; ++i) {
      put_u8(sv::kInitialLevels + 8 * i, static_cast<uint8_t>(i));
      put_f32(sv::kInitialLevels + 8 * i + 4, 0.5f + static_cast<float>(i));
    }
    // Levels: gain = 10^(level / 20) above -60, 0.25 at or below it.
    put_f64(sv::kLevelBase, 10.0);
    put_f64(sv::kLevelScale, 0.05);
    put_f32(sv::kLevelFloor, -60.0f);
    put_f32(sv::kFloorGain, 0.25f);
    // Pitch: log2(rate / 24000) + pitch.
    put_f64(sv::kRateScale, 1.0 / 24000.0);
    put_f64(sv::kPitchLogBase, 2.0);
    put_u8(sv::kOutputSetting58, 6);
    sub_829AD178(ctx, base);
    install_sources();
  }

  uint32_t create() {
    ctx.r3 = kOut;
    sub_829AD200(ctx, base);
    return guest::r32(ctx.r3) == 0 ? u32(kOut) : 0;
  }

  int32_t s32(uint32_t a) const { return static_cast<int32_t>(u32(a)); }
  int32_t s32r() const { return static_cast<int32_t>(guest::r32(ctx.r3)); }

  uint32_t voice_of(uint32_t record) const { return u32(record + StreamVoice::kVoice); }
  audio::VoiceInfo info(uint32_t record) const { return *audio::Voices().find(voice_of(record)); }

  // Sources at kSources (+16 for channel 1) through the fake interface table.
  void install_sources() {
    put_u32(kSourceTable + sv::DataBufferInterface::kAcquire, kAcquire);
    put_u32(kSourceTable + sv::DataBufferInterface::kGiveBack, kGiveBack);
    put_u32(kSourceTable + sv::DataBufferInterface::kCommit, kCommit);
    put_u32(kSourceTable + sv::DataBufferInterface::kSizeOfKind, kSizeOfKind);
    put_u32(kSources, kSourceTable);
    put_u32(kSources + 16, kSourceTable);
    fake(kAcquire, [this](PPCContext& c, uint8_t* b) {
      FakeSource& s = sources[guest::r32(c.r3)];
      ++s.acquires;
      const auto most = static_cast<int32_t>(guest::r32(c.r5));
      const int32_t length = std::max(0, std::min(s.length, most));
      guest::store_u32(b, guest::r32(c.r6), s.data + s.consumed);
      guest::store_u32(b, guest::r32(c.r6) + 4, static_cast<uint32_t>(length));
      s.length -= length;
      s.consumed += static_cast<uint32_t>(length);
      c.r3 = 0;
    });
    // A given-back region is data again; committed bytes stay consumed.
    fake(kGiveBack, [this](PPCContext& c, uint8_t* b) {
      FakeSource& s = sources[guest::r32(c.r3)];
      const auto length = static_cast<int32_t>(guest::load_u32(b, guest::r32(c.r5) + 4));
      s.given_back.push_back(length);
      s.length += length;
      s.consumed -= static_cast<uint32_t>(length);
    });
    fake(kCommit, [this](PPCContext& c, uint8_t* b) {
      sources[guest::r32(c.r3)].committed.push_back(
          static_cast<int32_t>(guest::load_u32(b, guest::r32(c.r5) + 4)));
    });
    fake(kSizeOfKind, [this](PPCContext& c, uint8_t*) {
      c.r3 = guest::sign_extend(sources[guest::r32(c.r3)].length);
    });
  }

  // Channel c's source holds the 16-bit samples; the record uses it.
  void feed(uint32_t record, uint32_t c, const std::vector<uint16_t>& samples) {
    const uint32_t object = kSources + 16 * c;
    FakeSource& s = sources[object];
    s = FakeSource{};
    s.data = kSamples + 0x1000 * c;
    s.length = static_cast<int32_t>(2 * samples.size());
    for (uint32_t i = 0; i < samples.size(); ++i) put_u16(s.data + 2 * i, samples[i]);
    put_u32(record + StreamVoice::kSources + 4 * c, object);
  }

  // Fills slot n with up to frames frames; r3.
  int32_t fill(uint32_t record, uint32_t n, uint32_t frames) {
    ctx.r3 = record;
    ctx.r4 = n;
    ctx.r5 = frames;
    sub_829ACC40(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }

  std::map<uint32_t, FakeSource> sources;
};

// ---- Output module and creation --------------------------------------------

TEST_F(StreamVoicesTest, TheOutputLockLivesFromTheFirstStartToTheLastStop) {
  const uint32_t lock = u32(sv::kOutputLock);
  EXPECT_NE(lock, 0u);
  sub_829AD178(ctx, base);
  EXPECT_EQ(u32(sv::kOutputLock), lock);
  sub_829ACBC8(ctx, base);
  EXPECT_EQ(u32(sv::kOutputLock), lock);
  sub_829ACBC8(ctx, base);
  EXPECT_EQ(u32(sv::kOutputLock), 0u);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  // Below zero: the count moves, nothing else happens.
  sub_829ACBC8(ctx, base);
  EXPECT_EQ(s32(sv::kOutputCount), -1);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
}

TEST_F(StreamVoicesTest, CreationSetsTheRecordAndDescribesTheVoice) {
  put_u8(sv::kVoiceSetting56, 0x5A);
  put_u8(sv::kOutputSetting57, 0x3C);
  put_u8(sv::kOutputSetting58, 14);  // more than the table holds
  put_f32(sv::kVoiceSetting60, 1.75f);
  put_u32(sv::kVoiceSetting68, 0x01020304);
  const uint32_t record = create();
  ASSERT_NE(record, 0u);
  EXPECT_NE(u32(sv::kOutputHeap), 0u);  // the process heap, fetched and kept

  const std::vector<std::pair<uint32_t, uint32_t>> words = {{StreamVoice::kLive, 1},
                                                            {StreamVoice::kState, 0},
                                                            {StreamVoice::kRate, 48000},
                                                            {StreamVoice::kRequestedRate, 48000},
                                                            {StreamVoice::kWord14, 16},
                                                            {StreamVoice::kChannels, 2},
                                                            {StreamVoice::kFramesPerSlot, 256},
                                                            {StreamVoice::kReadLimit, 0},
                                                            {StreamVoice::kPaused, 0},
                                                            {StreamVoice::kEndOfData, 0}};
  for (const auto& [offset, value] : words) EXPECT_EQ(u32(record + offset), value) << offset;
  EXPECT_EQ(bytes(record + StreamVoice::kMatrix, StreamVoice::kMatrixSize),
            bytes(sv::kInitialLevels, StreamVoice::kMatrixSize));
  EXPECT_EQ(bytes(record + StreamVoice::kSlots, 64), std::vector<uint8_t>(64, 0));

  // The description, still on the stack below the caller's frame.
  const audio::VoiceInfo voice = info(record);
  EXPECT_EQ(voice.input_channels, 2);
  EXPECT_EQ(voice.sample_rate, 48000u);
  ASSERT_EQ(voice.sends.size(), 1u);
  EXPECT_EQ(voice.sends[0].map.size(), 12u);  // the count capped at 12
  EXPECT_EQ(voice.sends[0].map[11].level, 11.5f);
  uint32_t description = 0;
  for (const auto& call : audio::CallLog().records("CreateSourceVoice")) {
    description = static_cast<uint32_t>(call.args[0]);
  }
  ASSERT_NE(description, 0u);
  EXPECT_EQ(u8(description + 0), 1);
  EXPECT_EQ(u8(description + 56), 0x5A);
  EXPECT_EQ(u8(description + 57), 0x3C);
  EXPECT_EQ(u8(description + 58), 14);  // copied unchanged
  EXPECT_EQ(u8(description + 59), 128);
  EXPECT_EQ(f32(description + 60), 1.75f);
  EXPECT_EQ(u32(description + 68), 0x01020304u);
  EXPECT_EQ(u32(description + 80), sv::kBufferEndRoutine);
  EXPECT_EQ(u32(description + 88), record);
  EXPECT_TRUE(hook_texts.empty());
}

TEST_F(StreamVoicesTest, CreationRefusalsAnswerMinusOneAndLeaveNoRecord) {
  ctx.r3 = 0;
  sub_829AD200(ctx, base);
  EXPECT_EQ(s32r(), -1);

  // An allocation callback that has no memory: the heap is never fetched.
  std::vector<uint32_t> asked;
  fake(kAlloc, [&](PPCContext& c, uint8_t*) {
    asked = {guest::r32(c.r3), guest::r32(c.r4)};
    c.r3 = 0;
  });
  put_u32(sv::kAllocCallback, kAlloc);
  put_u32(sv::kAllocUser, 0xABC);
  put_u32(kOut, 0xDEAD);
  ctx.r3 = kOut;
  sub_829AD200(ctx, base);
  EXPECT_EQ(s32r(), -1);
  EXPECT_EQ(u32(kOut), 0u);
  EXPECT_EQ(asked, (std::vector<uint32_t>{0xABC, StreamVoice::kSize}));
  EXPECT_EQ(u32(sv::kOutputHeap), 0u);

  // The platform refuses the voice (its own memory is exhausted): the record
  // goes back through the free callback before the answer.
  fake(
      kAlloc, +[](PPCContext& c, uint8_t*) { c.r3 = kBlock; });
  std::vector<uint32_t> freed;
  fake(kFree, [&](PPCContext& c, uint8_t*) { freed = {guest::r32(c.r3), guest::r32(c.r4)}; });
  put_u32(0x82E7CC38, kFree);
  put_u32(0x82E7CC3C, 0xF00);
  auto& page = velra::crt::data_page(base);
  page.heap_limit = page.heap_end.get();
  page.free_list = 0;
  EXPECT_EQ(create(), 0u);
  EXPECT_EQ(u32(kOut), 0u);
  EXPECT_EQ(freed, (std::vector<uint32_t>{0xF00, kBlock}));
  EXPECT_EQ(hook_texts,
            (std::vector<std::string>{"no out", "no memory", "voice refused -2147024882"}));
}

// ---- Slot fill and submission ----------------------------------------------

TEST_F(StreamVoicesTest, AMonoFillPadsEveryFrameWithAZeroSample) {
  const uint32_t record = create();
  put_u32(record + StreamVoice::kChannels, 1);
  feed(record, 0, {0x1101, 0x2202, 0x3303, 0x4404});
  const uint32_t slot = StreamVoice::slot(record, 5);
  for (uint32_t i = 0; i < 16; ++i) put_u8(slot + i, 0xEE);
  EXPECT_EQ(fill(record, 5, 3), 0);
  EXPECT_EQ(bytes(slot, 14), (std::vector<uint8_t>{0x11, 0x01, 0, 0, 0x22, 0x02, 0, 0, 0x33, 0x03,
                                                   0, 0, 0xEE, 0xEE}));
  const audio::VoiceInfo voice = info(record);
  ASSERT_EQ(voice.queue.size(), 1u);
  EXPECT_EQ(voice.queue[0].data, slot);
  EXPECT_EQ(voice.queue[0].length, 12u);
  EXPECT_EQ(voice.queue[0].context, 5u);
  // The consumed bytes are committed and the fourth sample stays data.
  const FakeSource& s = sources[kSources];
  EXPECT_EQ(s.committed.front(), 6);
  EXPECT_EQ(s.length, 2);
}

// A round copies no more frames than the shortest channel offers; what the
// longer channel handed over beyond that goes back as data.
TEST_F(StreamVoicesTest, AStereoFillTakesTheShorterChannelsFrames) {
  const uint32_t record = create();
  feed(record, 0, {0xA001, 0xA002});
  feed(record, 1, {0xB001, 0xB002, 0xB003, 0xB004});
  put_u16(kSamples + 4, 0x5555);  // past channel 0's data
  const uint32_t slot = StreamVoice::slot(record, 0);
  EXPECT_EQ(fill(record, 0, 4), 0);
  EXPECT_EQ(bytes(slot, 12),
            (std::vector<uint8_t>{0xA0, 0x01, 0xB0, 0x01, 0xA0, 0x02, 0xB0, 0x02, 0, 0, 0, 0}));
  EXPECT_EQ(info(record).queue[0].length, 8u);
  const FakeSource& right = sources[kSources + 16];
  EXPECT_EQ(right.given_back.front(), 4);
  EXPECT_EQ(right.length, 4);
  // Empty sources: every later round gives back what it got, unchanged.
  EXPECT_EQ(fill(record, 1, 4), 0);
  EXPECT_EQ(info(record).queue[1].length, 0u);
  EXPECT_EQ(sources[kSources + 16].length, 4);
}

// The last slot ends where the platform voice word begins: more frames than a
// slot holds stop at its end, and a slot past the ring is refused.
TEST_F(StreamVoicesTest, AFillStaysInsideItsSlot) {
  const uint32_t record = create();
  put_u32(record + StreamVoice::kChannels, 1);
  feed(record, 0, std::vector<uint16_t>(300, 0x7777));
  const uint32_t voice = voice_of(record);
  EXPECT_EQ(fill(record, 127, 300), 0);
  ASSERT_EQ(voice_of(record), voice);
  EXPECT_EQ(info(record).queue[0].length, 1024u);
  EXPECT_EQ(fill(record, 128, 4), -1);
  EXPECT_EQ(info(record).queue.size(), 1u);
}

TEST_F(StreamVoicesTest, ARefusedBufferIsReportedWithThePlatformsValue) {
  const uint32_t record = create();
  put_u32(record + StreamVoice::kChannels, 1);
  feed(record, 0, {});
  for (uint32_t n = 0; n < audio::kMostQueuedBuffers; ++n) ASSERT_EQ(fill(record, n, 1), 0);
  EXPECT_EQ(fill(record, 0, 1), -1);
  EXPECT_EQ(hook_texts, (std::vector<std::string>{"buffer refused -2147467259"}));
}

// ---- Queries and the notification ------------------------------------------

TEST_F(StreamVoicesTest, BytesReadyIsTheSmallestOfLimitAndSourcesAndNeverNegative) {
  const uint32_t record = create();
  struct Case {
    int32_t limit, left, right, channels;
    uint32_t ready;
  } cases[] = {
      {1000, 300, 500, 2, 300}, {1000, 500, 300, 2, 300},  {200, 300, 500, 2, 200},
      {0, 300, 500, 2, 0},      {1000, 300, -5, 2, 0},     {1000, 500, 100, 1, 500},
      {-8, 300, 500, 2, 0},     {1000, 300, 500, 3, 1000},
  };
  for (const Case& c : cases) {
    feed(record, 0, {});
    feed(record, 1, {});
    sources[kSources].length = c.left;
    sources[kSources + 16].length = c.right;
    put_u32(record + StreamVoice::kReadLimit, static_cast<uint32_t>(c.limit));
    put_u32(record + StreamVoice::kChannels, static_cast<uint32_t>(c.channels));
    put_u32(kOut + 8, 0xFFFF);
    ctx.r3 = record;
    ctx.r4 = kOut + 8;
    sub_829ACB30(ctx, base);
    EXPECT_EQ(u32(kOut + 8), c.ready) << c.limit << " " << c.left << " " << c.right;
  }
}

TEST_F(StreamVoicesTest, PlayPositionCountsFinishedSlotsAndTheCurrentBuffersFrames) {
  const uint32_t record = create();
  put_u32(record + StreamVoice::kChannels, 1);
  feed(record, 0, {1, 2});
  ASSERT_EQ(fill(record, 0, 2), 0);
  audio::Voices().update(voice_of(record), [](audio::VoiceInfo& v) { v.played = 400; });
  struct Case {
    uint64_t completed;
    uint32_t frames_per_slot;
    uint64_t position;
  } cases[] = {{0, 256, 100}, {3, 256, 868}, {3, 200, 700}};
  for (const Case& c : cases) {
    put_u64(record + StreamVoice::kCompleted, c.completed);
    put_u32(record + StreamVoice::kFramesPerSlot, c.frames_per_slot);
    put_u64(kOut + 8, ~0ull);
    ctx.r3 = record;
    ctx.r4 = kOut + 8;
    sub_829ACF20(ctx, base);
    EXPECT_EQ(s32r(), 0);
    EXPECT_EQ(u64(kOut + 8), c.position) << c.completed;
  }
  ctx.r3 = 0;
  ctx.r4 = kOut + 8;
  sub_829ACF20(ctx, base);
  EXPECT_EQ(s32r(), -1);
  put_u32(record, 0);
  ctx.r3 = record;
  sub_829ACF20(ctx, base);
  EXPECT_EQ(s32r(), -1);
  EXPECT_EQ(hook_texts, (std::vector<std::string>{"position null", "position dead"}));
}

// The platform finishes a started voice's first buffer on each engine call and
// hands back the record through its context word; the count moves only once a
// buffer has been counted as submitted.
TEST_F(StreamVoicesTest, FinishedBuffersAreCountedOnThePlatformClock) {
  const uint32_t record = create();
  put_u32(record + StreamVoice::kChannels, 1);
  feed(record, 0, {});
  for (uint32_t n = 0; n < 3; ++n) ASSERT_EQ(fill(record, n, 1), 0);
  ctx.r3 = voice_of(record);
  ctx.r4 = 0;
  sub_82718BB0(ctx, base);

  sub_829ACEE0(ctx, base);  // submitted count 0: the notification counts nothing
  EXPECT_EQ(u64(record + StreamVoice::kCompleted), 0u);
  put_u64(record + StreamVoice::kSubmitted, 2);
  sub_829ACEE0(ctx, base);
  EXPECT_EQ(u64(record + StreamVoice::kCompleted), 1u);
  sub_829ACEE0(ctx, base);
  sub_829ACEE0(ctx, base);  // nothing left queued
  EXPECT_EQ(u64(record + StreamVoice::kCompleted), 2u);
  EXPECT_EQ(info(record).buffers_finished, 3u);
}

// ---- Levels, rate and pitch ------------------------------------------------

TEST_F(StreamVoicesTest, ALevelAtOrBelowTheFloorOrNotANumberGivesTheFixedGain) {
  const uint32_t record = create();
  struct Case {
    double level;
    float gain;
  } cases[] = {
      {-60.0, 0.25f},
      {std::nan(""), 0.25f},
      {-80.0, 0.25f},
      {-59.0, static_cast<float>(std::pow(10.0, -2.95))},
      {6.0, static_cast<float>(std::pow(10.0, 0.3))},
  };
  for (const Case& c : cases) {
    ctx.r3 = record;
    ctx.r4 = 1;
    ctx.r5 = 5;
    ctx.f1 = c.level;
    sub_829ACFD0(ctx, base);
    EXPECT_EQ(s32r(), 0);
    EXPECT_EQ(f32(StreamVoice::matrix_level(record, 11)), c.gain) << c.level;
    const audio::VoiceInfo voice = info(record);
    ASSERT_EQ(voice.matrix.size(), 1u);
    EXPECT_EQ(voice.matrix[0].source, 11);
    EXPECT_EQ(voice.matrix[0].level, c.gain) << c.level;
  }
  EXPECT_EQ(f32(StreamVoice::matrix_level(record, 10)), 10.5f);
  EXPECT_EQ(u8(record + StreamVoice::kMatrix + 8 * 11), 11);  // the index byte stays

  // The voice as a whole, inside the output lock.
  ctx.r3 = record;
  ctx.f1 = -60.0;
  sub_829AD0E0(ctx, base);
  EXPECT_EQ(s32r(), 0);
  EXPECT_EQ(info(record).volume, 0.25f);
}

TEST_F(StreamVoicesTest, AChannelOrOutputOutOfRangeIsRefusedAndChangesNothing) {
  const uint32_t record = create();
  struct Case {
    uint32_t record, channel, output;
  } cases[] = {{record, 2, 0}, {record, 0, 6}, {record, 0xFFFFFFFF, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    ctx.r3 = c.record;
    ctx.r4 = c.channel;
    ctx.r5 = c.output;
    ctx.f1 = 0.0;
    sub_829ACFD0(ctx, base);
    EXPECT_EQ(s32r(), -1);
  }
  put_u32(record, 0);
  ctx.r3 = record;
  ctx.r4 = 0;
  ctx.r5 = 0;
  sub_829ACFD0(ctx, base);
  EXPECT_EQ(s32r(), -1);
  EXPECT_EQ(hook_texts, (std::vector<std::string>{"level range", "level range", "level range",
                                                  "level null", "level dead"}));
  EXPECT_EQ(info(record).matrix_calls, 0u);
  EXPECT_EQ(bytes(record + StreamVoice::kMatrix, StreamVoice::kMatrixSize),
            bytes(sv::kInitialLevels, StreamVoice::kMatrixSize));
}

TEST_F(StreamVoicesTest, RateAndPitchReachThePlatformOnlyWhenTheyChange) {
  const uint32_t record = create();
  const auto apply = [&] {
    ctx.r3 = record;
    sub_829ACA68(ctx, base);
    EXPECT_EQ(s32r(), 0);
  };
  apply();  // as created: nothing to apply
  EXPECT_EQ(info(record).pitch_calls, 0u);
  struct Case {
    int32_t rate;
    float pitch, value;
  } cases[] = {{48000, 0.5f, 1.5f}, {24000, 0.25f, 0.25f}, {96000, 0.0f, 2.0f}};
  uint32_t calls = 0;
  for (const Case& c : cases) {
    put_u32(record + StreamVoice::kRequestedRate, static_cast<uint32_t>(c.rate));
    put_f32(record + StreamVoice::kRequestedPitch, c.pitch);
    apply();
    apply();
    EXPECT_EQ(info(record).pitch_calls, ++calls) << c.rate;
    EXPECT_FLOAT_EQ(info(record).pitch, c.value) << c.rate;
    EXPECT_EQ(s32(record + StreamVoice::kRate), c.rate);
    EXPECT_EQ(f32(record + StreamVoice::kPitch), c.pitch);
  }
  // A pitch that is not a number never equals what was applied.
  put_f32(record + StreamVoice::kRequestedPitch, std::nanf(""));
  apply();
  apply();
  EXPECT_EQ(info(record).pitch_calls, calls + 2);
}

}  // namespace
}  // namespace velra::test
