// StreamVoice control: the checked access of every operation (null and dead
// records refused with the operation's texts), the field operations, reset
// against stop, the channel count and sources, destruction with its two ways
// of giving the memory back, and the locked forwarders.
#include <cmath>
#include <cstring>

#include "platform/crt/crt.h"
#include "sound/streaming/stream_voice_fixture.h"

namespace velra::test {
namespace {

using namespace voice_fixture;

constexpr uint32_t kAnswer = 0x40300010;
constexpr uint32_t kArray = 0x40300020;

class VoiceControlTest : public StreamVoiceFixture {
 protected:
  int32_t call(PPCFunc* routine, uint32_t record, uint32_t r4 = 0, uint32_t r5 = 0,
               uint32_t r6 = 0) {
    ctx.r3 = record;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    routine(ctx, base);
    return s32r();
  }
  std::string text_name(uint32_t address) { return fmt::format("t{:08X}", address); }
  void seed_text(uint32_t address) { text(address, text_name(address)); }
};

// Each operation with the texts of its two refusals.
struct Refusal {
  PPCFunc* routine;
  uint32_t null_text, dead_text;
};
const Refusal kRefusals[] = {
    {sub_829AD448, 0x82048FC0, 0x82048F98}, {sub_829AD550, 0x820489F8, 0x820489D0},
    {sub_829AD5F0, 0x82048A48, 0x82048A20}, {sub_829AD688, 0x82048A98, 0x82048A70},
    {sub_829AD700, 0x82048AE8, 0x82048AC0}, {sub_829AD9B0, 0x82048B80, 0x82048B58},
    {sub_829ADA28, 0x82048BD0, 0x82048BA8}, {sub_829ADAA8, 0x82048C20, 0x82048BF8},
    {sub_829ADB78, 0x82048CC0, 0x82048C98}, {sub_829ADC00, 0x82048D10, 0x82048CE8},
    {sub_829ADD18, 0x82048DDC, 0x82048DB4}, {sub_829ADC88, 0x82048D8C, 0x82048D64},
    {sub_829ADE20, 0x82048E80, 0x82048EE0}, {sub_829AE280, 0x82049010, 0x82048FE8},
};

TEST_F(VoiceControlTest, NullAndDeadRecordsAreRefusedWithTheOperationsTexts) {
  const uint32_t record = create();
  ASSERT_NE(record, 0u);
  for (const Refusal& r : kRefusals) {
    seed_text(r.null_text);
    seed_text(r.dead_text);
  }
  put_u32(record + StreamVoice::kLive, 0);
  put_u32(record + StreamVoice::kState, 1);
  put_u32(kArray, kSources);
  const std::vector<uint8_t> before = bytes(record, StreamVoice::kSize);
  const size_t calls = audio::CallLog().size();
  for (const Refusal& r : kRefusals) {
    hook_texts.clear();
    ctx.f1 = 0.5;
    // r4 and r5 valid for every operation that reads them.
    EXPECT_EQ(call(r.routine, 0, kArray, 2, 100), -1);
    EXPECT_EQ(call(r.routine, record, kArray, 2, 100), -1);
    EXPECT_EQ(hook_texts,
              (std::vector<std::string>{text_name(r.null_text), text_name(r.dead_text)}));
  }
  EXPECT_EQ(bytes(record, StreamVoice::kSize), before);
  EXPECT_EQ(audio::CallLog().size(), calls);
  EXPECT_EQ(u32(kArray), kSources);  // no getter answered
}

TEST_F(VoiceControlTest, FieldOperationsSetOrReadTheirField) {
  const uint32_t record = create();
  put_u32(record + StreamVoice::kState, 2);
  put_u32(record + StreamVoice::kRate, 44100);
  put_f32(record + StreamVoice::kPitch, -0.75f);

  EXPECT_EQ(call(sub_829AD688, record), 0);
  EXPECT_EQ(u32(record + StreamVoice::kPaused), 1u);
  EXPECT_EQ(call(sub_829AD700, record), 0);
  EXPECT_EQ(u32(record + StreamVoice::kPaused), 0u);
  EXPECT_EQ(call(sub_829AD9B0, record), 0);
  EXPECT_EQ(u32(record + StreamVoice::kEndOfData), 1u);
  EXPECT_EQ(call(sub_829ADC00, record, 22050), 0);
  EXPECT_EQ(u32(record + StreamVoice::kRequestedRate), 22050u);

  struct Read {
    PPCFunc* routine;
    uint32_t value;
  } reads[] = {{sub_829ADA28, 2}, {sub_829ADAA8, 44100}, {sub_829ADB78, 0xBF400000}};
  for (const Read& r : reads) {
    put_u32(kAnswer, 0xEEEEEEEE);
    EXPECT_EQ(call(r.routine, record, kAnswer), 0);
    EXPECT_EQ(u32(kAnswer), r.value);
    EXPECT_EQ(call(r.routine, record, 0), 0);  // no answer wanted
  }
}

// The pitch is stored as a single; a value equal to the stored one (zero of
// either sign) leaves it, a value that is not a number always replaces it.
TEST_F(VoiceControlTest, RequestedPitchIsASingleWrittenUnlessEqual) {
  const uint32_t record = create();
  const uint32_t field = record + StreamVoice::kRequestedPitch;
  double quiet_nan;
  const uint64_t nan_bits = 0x7FF8000120000000ull;
  std::memcpy(&quiet_nan, &nan_bits, sizeof quiet_nan);
  struct Case {
    uint32_t stored;
    double f1;
    uint32_t after;
  } cases[] = {
      {0x00000000, 1.1, 0x3F8CCCCD},        // rounded to single
      {0x00000000, -0.0, 0x00000000},       // equal: kept
      {0x7FC00001, 0.5, 0x3F000000},        // a stored NaN is replaced
      {0x7FC00001, quiet_nan, 0x7FC00009},  // a NaN replaces a NaN
  };
  for (const Case& c : cases) {
    put_u32(field, c.stored);
    ctx.f1 = c.f1;
    EXPECT_EQ(call(sub_829ADD18, record), 0);
    EXPECT_EQ(u32(field), c.after) << c.f1;
  }
}

// Stop keeps what the voice finished and the end-of-data mark and silences
// the voice; reset clears every count and the mark and leaves the voice.
TEST_F(VoiceControlTest, StopKeepsTheFinishedCountsAndResetClearsThem) {
  const uint32_t record = create();
  put_u32(record + StreamVoice::kState, 2);
  put_u64(record + StreamVoice::kSubmitted, 0x100000005ull);
  put_u64(record + StreamVoice::kCompleted, 0x100000003ull);
  put_u64(record + StreamVoice::kRecycled, 0x200000002ull);
  put_u32(record + StreamVoice::kEndOfData, 1);
  ctx.r3 = voice_of(record);
  ctx.r4 = 0;
  sub_82718BB0(ctx, base);

  EXPECT_EQ(call(sub_829AD5F0, record), 0);
  EXPECT_EQ(u32(record + StreamVoice::kState), 0u);
  EXPECT_EQ(u64(record + StreamVoice::kSubmitted), 0u);
  EXPECT_EQ(u64(record + StreamVoice::kCompleted), 0x100000003ull);
  EXPECT_EQ(u64(record + StreamVoice::kRecycled), 0x200000002ull);
  EXPECT_EQ(u32(record + StreamVoice::kEndOfData), 1u);
  EXPECT_FALSE(info(record).started);
  EXPECT_EQ(info(record).stop_calls, 1u);
  EXPECT_EQ(info(record).flush_calls, 1u);
  const auto stops = audio::CallLog().records("StopVoice");
  ASSERT_FALSE(stops.empty());
  EXPECT_EQ(stops.back().args[1], 1u);

  EXPECT_EQ(call(sub_829AD550, record), 0);
  EXPECT_EQ(u32(record + StreamVoice::kState), 1u);
  for (uint32_t count :
       {StreamVoice::kSubmitted, StreamVoice::kCompleted, StreamVoice::kRecycled}) {
    EXPECT_EQ(u64(record + count), 0u) << count;
  }
  EXPECT_EQ(u32(record + StreamVoice::kEndOfData), 0u);
  EXPECT_EQ(info(record).stop_calls, 1u);
  EXPECT_EQ(info(record).flush_calls, 1u);
}

TEST_F(VoiceControlTest, ChannelCountsOtherThanOneOrTwoAreRefused) {
  const uint32_t record = create();
  seed_text(sv::kTextBadChannelCount);
  seed_text(sv::kTextBadSourceCount);
  for (uint32_t count : {1u, 2u, 0u, 3u, 0xFFFFFFFFu}) {
    put_u32(record + StreamVoice::kChannels, 7);
    const int32_t expected = count == 1 || count == 2 ? 0 : -1;
    EXPECT_EQ(call(sub_829ADC88, record, count), expected) << count;
    EXPECT_EQ(u32(record + StreamVoice::kChannels), expected == 0 ? count : 7u) << count;
  }
  EXPECT_EQ(hook_texts, std::vector<std::string>(3, text_name(sv::kTextBadChannelCount)));
}

TEST_F(VoiceControlTest, ChannelSourcesCopyTheCountAndClearTheOtherWord) {
  const uint32_t record = create();
  seed_text(sv::kTextBadSourceCount);
  put_u32(kArray, 0x11111111);
  put_u32(kArray + 4, 0x22222222);
  put_u32(kArray + 8, 0x33333333);
  const uint32_t sources = record + StreamVoice::kSources;

  EXPECT_EQ(call(sub_829ADE20, record, kArray, 2, 4096), 0);
  EXPECT_EQ(u32(sources), 0x11111111u);
  EXPECT_EQ(u32(sources + 4), 0x22222222u);
  EXPECT_EQ(u32(sources + 8), 2u);  // the channel count follows the pair
  EXPECT_EQ(u32(record + StreamVoice::kReadLimit), 4096u);

  EXPECT_EQ(call(sub_829ADE20, record, kArray + 4, 1, 1000), 0);
  EXPECT_EQ(u32(sources), 0x22222222u);
  EXPECT_EQ(u32(sources + 4), 0u);
  EXPECT_EQ(u32(record + StreamVoice::kChannels), 1u);
  EXPECT_EQ(u32(record + StreamVoice::kReadLimit), 1000u);

  for (uint32_t count : {0u, 3u}) {
    EXPECT_EQ(call(sub_829ADE20, record, kArray, count, 5), -1);
  }
  EXPECT_EQ(u32(sources), 0x22222222u);
  EXPECT_EQ(u32(record + StreamVoice::kReadLimit), 1000u);
  EXPECT_EQ(hook_texts, std::vector<std::string>(2, text_name(sv::kTextBadSourceCount)));
}

// The record is cleared to its last byte and no further, its voice stopped,
// flushed and destroyed first, and the memory handed to the free callback.
TEST_F(VoiceControlTest, DestroyClearsTheRecordAndGivesItToTheFreeCallback) {
  const uint32_t record = create();
  const uint32_t voice = voice_of(record);
  const uint32_t guard = record + StreamVoice::kSize;
  const uint32_t guard_before = u32(guard);
  std::vector<uint32_t> freed;
  fake(kFree, [&](PPCContext& c, uint8_t*) { freed = {guest::r32(c.r3), guest::r32(c.r4)}; });
  put_u32(sv::kFreeCallback, kFree);
  put_u32(sv::kFreeUser, 0xF00D);
  const size_t before = audio::CallLog().size();

  ctx.r3 = record;
  sub_829ADF98(ctx, base);
  EXPECT_EQ(s32r(), 0);
  EXPECT_EQ(bytes(record, StreamVoice::kSize), std::vector<uint8_t>(StreamVoice::kSize, 0));
  EXPECT_EQ(u32(guard), guard_before);
  EXPECT_EQ(freed, (std::vector<uint32_t>{0xF00D, record}));
  EXPECT_FALSE(audio::is_voice(base, voice));
  std::vector<std::string> names;
  const auto records = audio::CallLog().records();
  for (size_t i = before; i < records.size(); ++i) names.push_back(records[i].name);
  EXPECT_EQ(names, (std::vector<std::string>{"StopVoice", "FlushVoice", "DestroyVoice"}));
  EXPECT_NE(velra::crt::heap_block_size(base, record), 0u);  // not given to the heap
}

// Without a free callback the block goes back to the process heap, which is
// fetched when it was never kept; a record without a voice makes no platform
// call.
TEST_F(VoiceControlTest, DestroyWithoutACallbackFreesOnTheProcessHeap) {
  const uint32_t record = create();
  ASSERT_NE(velra::crt::heap_block_size(base, record), 0u);
  const uint32_t voice = voice_of(record);
  put_u32(record + StreamVoice::kVoice, 0);
  put_u32(sv::kOutputHeap, 0);
  const size_t before = audio::CallLog().size();
  EXPECT_EQ(call(sub_829AD448, record), 0);
  EXPECT_EQ(audio::CallLog().size(), before);
  EXPECT_TRUE(audio::is_voice(base, voice));
  EXPECT_NE(u32(sv::kOutputHeap), 0u);
  EXPECT_EQ(velra::crt::heap_block_size(base, record), 0u);
  EXPECT_EQ(u32(record + StreamVoice::kLive), 0u);
}

// The locked forms pass every argument through the lock unchanged.
TEST_F(VoiceControlTest, LockedFormsForwardTheirArguments) {
  ctx.r3 = kOut;
  sub_829ADF40(ctx, base);
  EXPECT_EQ(s32r(), 0);
  const uint32_t record = u32(kOut);
  ASSERT_NE(record, 0u);
  EXPECT_EQ(u32(record + StreamVoice::kLive), 1u);

  ctx.r3 = record;
  ctx.r4 = 1;
  ctx.r5 = 5;
  ctx.f1 = -60.0;
  sub_829ADDC0(ctx, base);
  EXPECT_EQ(s32r(), 0);
  EXPECT_EQ(f32(StreamVoice::matrix_level(record, 11)), 0.25f);

  put_u64(record + StreamVoice::kCompleted, 3);
  put_u32(record + StreamVoice::kFramesPerSlot, 100);
  put_u64(kAnswer, ~0ull);
  EXPECT_EQ(call(sub_829ADB30, record, kAnswer), 0);
  EXPECT_EQ(u64(kAnswer), 300u);
  EXPECT_EQ(call(sub_829ADB30, 0, kAnswer), -1);
  EXPECT_EQ(hook_texts, (std::vector<std::string>{"position null"}));
}

}  // namespace
}  // namespace velra::test
