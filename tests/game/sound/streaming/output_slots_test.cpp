// Stream output slots: the module's start and stop, acquisition with a voice
// fed by the channel sources, release, the service of all slots, and the
// operations that reach the voice with levels, pans and pitches converted.
#include <cmath>
#include <map>

#include "platform/audio/audio.h"
#include "ppc/unbuilt_routine.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/streaming/library_test.h"
#include "sound/streaming/output_slots.h"
#include "sound/streaming/stream_voices.h"
#include "voice_operations_fake.h"

namespace velra::test {
namespace {

namespace sv = velra::game::streaming;
using S = sv::StreamOutputSlot;
using V = sv::StreamVoice;

constexpr uint32_t kSourceTable = 0x40300100;
constexpr uint32_t kSources = 0x40300200;  // two objects, 16 bytes apart
constexpr uint32_t kSourceList = 0x40300300;
constexpr uint32_t kSizeOfKind = 0x82A70150;
constexpr uint32_t kAlloc = 0x82A70100;
constexpr uint32_t kOutWords = 0x40300400;

// The gain the voice stores for a level (10^(level / 20) above -60, else K).
float gain(double level) {
  return level > -60.0 ? static_cast<float>(std::pow(10.0, 0.05 * level)) : 0.25f;
}

class OutputSlotsTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    put_f64(sv::kLevelBase, 10.0);
    put_f64(sv::kLevelScale, 0.05);
    put_f32(sv::kLevelFloor, -60.0f);  // also the quiet level of the slots
    put_f32(sv::kFloorGain, 0.25f);
    put_u8(sv::kOutputSetting58, 12);
    for (uint32_t i = 0; i < V::kMatrixEntries; ++i) {
      put_u8(sv::kInitialLevels + 8 * i, static_cast<uint8_t>(i));
      put_f32(sv::kInitialLevels + 8 * i + 4, 0.5f + static_cast<float>(i));
    }
    for (uint32_t i = 0; i < sv::kPanSteps; ++i) {
      put_f32(sv::kPanGains + 4 * i, -2.0f * static_cast<float>(15 - i));
    }
    const uint32_t map[] = {3, 5, 1, 0, 2, 4};
    for (uint32_t i = 0; i < 6; ++i) put_u32(sv::kSpeakerMap + 4 * i, map[i]);
    put_f32(sv::kSlotLevelScale, 2.0f);
    put_u32(kSourceTable + sv::DataBufferInterface::kSizeOfKind, kSizeOfKind);
    put_u32(kSources, kSourceTable);
    put_u32(kSources + 16, kSourceTable);
    put_u32(kSourceList, kSources);
    put_u32(kSourceList + 4, kSources + 16);
    fake(kSizeOfKind, [this](PPCContext& c, uint8_t*) {
      c.r3 = guest::r32(c.r4) == 1 ? held[guest::r32(c.r3)] : 0;
    });
    game::set_unbuilt_observer(
        [](uint32_t address, PPCContext& c, uint8_t* b) { answer_voice_operation(address, c, b); });
    sub_829AFBE8(ctx, base);
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    LibraryTest::TearDown();
  }

  uint32_t acquire(uint32_t count, uint32_t list = kSourceList) {
    ctx.r3 = list;
    ctx.r4 = count;
    sub_829AFC58(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t voice(uint32_t slot) const { return u32(slot + S::kVoice); }
  float matrix(uint32_t slot, uint32_t index) const {
    return f32(V::matrix_level(voice(slot), index));
  }
  void call(PPCFunc* op, uint32_t slot, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0) {
    ctx.r3 = slot;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    op(ctx, base);
  }

  std::map<uint32_t, uint32_t> held;  // bytes of data each source holds
};

TEST_F(OutputSlotsTest, AcquisitionGivesASlotItsVoiceAndSourcesUntilAll32AreTaken) {
  const uint32_t first = acquire(2);
  ASSERT_EQ(first, sv::output_slot(0));
  EXPECT_EQ(u32(first + S::kInUse), 1u);
  EXPECT_EQ(u32(first + S::kSourceCount), 2u);
  EXPECT_EQ(u32(first + S::kSources), kSources);
  EXPECT_EQ(u32(first + S::kSources + 4), kSources + 16);
  EXPECT_EQ(u32(first + S::kSpeakerMode), 0u);
  const uint32_t record = voice(first);
  ASSERT_NE(record, 0u);
  EXPECT_EQ(u32(record + V::kSources + 4), kSources + 16);
  EXPECT_EQ(u32(record + V::kReadLimit), 8224u);

  const uint32_t mono = acquire(1);
  EXPECT_EQ(mono, sv::output_slot(1));
  EXPECT_EQ(u32(mono + S::kSources + 4), 0u);
  EXPECT_EQ(u32(voice(mono) + V::kChannels), 1u);
  for (uint32_t i = 2; i < sv::kSlotCount; ++i) EXPECT_EQ(acquire(2), sv::output_slot(i));
  EXPECT_EQ(acquire(2), 0u);

  // A freed slot is taken again, and a voice that cannot be made leaves it
  // free.
  call(sub_829B0330, sv::output_slot(5));
  fake(
      kAlloc, +[](PPCContext& c, uint8_t*) { c.r3 = 0; });
  put_u32(sv::kAllocCallback, kAlloc);
  EXPECT_EQ(acquire(2), 0u);
  EXPECT_EQ(u32(sv::output_slot(5) + S::kInUse), 0u);
  put_u32(sv::kAllocCallback, 0);
  EXPECT_EQ(acquire(2), sv::output_slot(5));
}

TEST_F(OutputSlotsTest, PanSpreadsOverTheSourcesOutputsThroughTheGainTable) {
  const uint32_t slot = acquire(2);
  // T[i] = -2 x (15 - i); outputs 3 to 5 take the quiet level -60.
  struct Case {
    uint32_t channel;
    int32_t pan;
    double out0, out1, out2;
  } cases[] = {
      {0, 15, 0.0, -30.0, 0.0},    // right: output 1 gets T[0]
      {1, -7, -14.0, 0.0, -16.0},  // T[8], T[15], T[7]
      {0, -15, -30.0, 0.0, 0.0},   // left: output 0 gets T[0]
      {1, 40, 0.0, 0.0, 0.0},      // beyond +-15: T[15] everywhere
      {0, 0, 0.0, 0.0, -30.0},     // centre: output 2 gets T[0]
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pan);
    call(sub_829B0070, slot, c.channel, static_cast<uint32_t>(c.pan));
    EXPECT_EQ(static_cast<int32_t>(u32(slot + S::kPan + 4 * c.channel)), c.pan);
    const uint32_t at = 6 * c.channel;
    EXPECT_EQ(matrix(slot, at + 0), gain(c.out0));
    EXPECT_EQ(matrix(slot, at + 1), gain(c.out1));
    EXPECT_EQ(matrix(slot, at + 2), gain(c.out2));
    for (uint32_t output = 3; output < 6; ++output) EXPECT_EQ(matrix(slot, at + output), 0.25f);
  }
  EXPECT_TRUE(hook_texts.empty());

  // A third channel has no pan word: nothing is stored or sent.
  const auto before = bytes(voice(slot) + V::kMatrix, V::kMatrixSize);
  const auto slot_before = bytes(slot, S::kSize);
  call(sub_829B0070, slot, 2, 5);
  EXPECT_EQ(bytes(slot, S::kSize), slot_before);
  EXPECT_EQ(bytes(voice(slot) + V::kMatrix, V::kMatrixSize), before);
}

TEST_F(OutputSlotsTest, ASpeakerLevelHoldsOffPansUntilTheLevelsAreCleared) {
  const uint32_t slot = acquire(2);
  // Speaker 1 is output 5 through the map; level -4 x 2.
  call(sub_829B01E8, slot, 1, 1, static_cast<uint32_t>(-4));
  EXPECT_EQ(u32(slot + S::kSpeakerMode), 1u);
  EXPECT_EQ(matrix(slot, 11), gain(-8.0));
  EXPECT_EQ(matrix(slot, 7), 7.5f);  // speaker 1's own index is untouched

  const auto before = bytes(voice(slot) + V::kMatrix, V::kMatrixSize);
  call(sub_829B0070, slot, 0, 15);
  EXPECT_EQ(u32(slot + S::kPan), 15u);
  EXPECT_EQ(bytes(voice(slot) + V::kMatrix, V::kMatrixSize), before);

  // Speakers past the six-entry map are refused, the mode and levels kept.
  call(sub_829B0258, slot);
  EXPECT_EQ(u32(slot + S::kSpeakerMode), 0u);
  for (uint32_t i = 0; i < V::kMatrixEntries; ++i) EXPECT_EQ(matrix(slot, i), 0.25f) << i;
  for (uint32_t speaker : {6u, 0xFFFFFFFFu}) {
    call(sub_829B01E8, slot, 0, speaker, 0);
    EXPECT_EQ(u32(slot + S::kSpeakerMode), 0u);
  }
  for (uint32_t i = 0; i < V::kMatrixEntries; ++i) EXPECT_EQ(matrix(slot, i), 0.25f) << i;

  call(sub_829B0070, slot, 0, 15);
  EXPECT_EQ(matrix(slot, 1), gain(-30.0));
}

TEST_F(OutputSlotsTest, LevelIsKeptAndScaledForTheVoice) {
  const uint32_t slot = acquire(1);
  for (int32_t level : {-15, 0}) {
    call(sub_829B0008, slot, static_cast<uint32_t>(level));
    EXPECT_EQ(static_cast<int32_t>(u32(slot + S::kLevel)), level);
    EXPECT_EQ(platform::audio::Voices().find(u32(voice(slot) + V::kVoice))->volume,
              gain(2.0 * level));
  }
  // Without a voice the level is only kept.
  put_u32(sv::output_slot(7) + S::kInUse, 1);
  call(sub_829B0008, sv::output_slot(7), 9);
  EXPECT_EQ(u32(sv::output_slot(7) + S::kLevel), 9u);
}

TEST_F(OutputSlotsTest, PitchIsWholePlusScaledStepsAndReadsBackWithTheRemainderOf1200) {
  const uint32_t slot = acquire(2);
  put_f32(sv::kPitchStepScale, 1.0f / 1200.0f);
  call(sub_829AFF08, slot, 3, static_cast<uint32_t>(-600));
  EXPECT_EQ(f32(voice(slot) + V::kRequestedPitch), std::fma(-600.0f, 1.0f / 1200.0f, 3.0f));

  // Read-back: the applied pitch truncated; its scaled value modulo 1200
  // with the sign of the value. Without a voice the image's float stands in.
  put_f32(sv::kPitchReadScale, -436.73f);
  struct Case {
    uint32_t slot;
    float pitch;
    int32_t whole, steps;
  } cases[] = {{slot, 7.9f, 7, -1050},               // -3450.2
               {sv::output_slot(9), 2.75f, 2, -1}};  // 2.75 x -436.73 = -1201.0
  for (const Case& c : cases) {
    if (c.slot == slot) {
      put_f32(voice(slot) + V::kPitch, c.pitch);
    } else {
      put_f32(sv::kPitchWithoutVoice, c.pitch);
    }
    call(sub_829AFF68, c.slot, kOutWords, kOutWords + 4);
    EXPECT_EQ(static_cast<int32_t>(u32(kOutWords)), c.whole);
    EXPECT_EQ(static_cast<int32_t>(u32(kOutWords + 4)), c.steps);
  }
  call(sub_829AFF68, slot, 0, 0);  // no words: nothing written
}

TEST_F(OutputSlotsTest, ForwardingOperationsChangeTheVoiceAndSkipASlotWithoutOne) {
  const uint32_t slot = acquire(2);
  const uint32_t record = voice(slot);
  struct Case {
    PPCFunc* op;
    uint64_t r4;
    uint32_t field, value;
  } cases[] = {
      {sub_829AFD70, 1, V::kState, 1},  // start: priming
      {sub_829AFD50, 0, V::kState, 1},  // no request: still priming
      {sub_829AFD50, 1, V::kState, 0},  // stop on request
      {sub_829AFD70, 1, V::kState, 1},
      {sub_829AFD70, 2, V::kState, 0},  // any other mode stops
      {sub_829AFD70, 1, V::kState, 1},
      {sub_829AFD38, 0, V::kState, 0},
      {sub_829B01B8, 0, V::kEndOfData, 1},
      {sub_829B01D0, 7, V::kPaused, 1},
      {sub_829B01D0, 0, V::kPaused, 0},
      {sub_829AFED8, 1, V::kChannels, 1},
      {sub_829AFEF0, 22050, V::kRequestedRate, 22050},
  };
  for (const Case& c : cases) {
    call(c.op, slot, c.r4);
    EXPECT_EQ(u32(record + c.field), c.value) << c.field << " " << c.r4;
  }

  // Playing test, position and rate.
  put_u32(record + V::kState, 2);
  call(sub_829AFE28, slot);
  EXPECT_EQ(guest::r32(ctx.r3), 2u);
  put_u32(record + V::kState, 3);
  call(sub_829AFE28, slot);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  put_u32(record + V::kRate, 44100);
  put_u32(record + V::kCompleted + 4, 3);
  call(sub_829AFD90, slot, kOutWords, kOutWords + 4);
  EXPECT_EQ(u32(kOutWords), 3u * 256u);
  EXPECT_EQ(u32(kOutWords + 4), 44100u);

  // A slot without a voice: the words stay and the test answers 0.
  const uint32_t bare = sv::output_slot(20);
  put_u32(bare + S::kInUse, 1);
  put_u32(kOutWords, 0xAAAA);
  put_u32(kOutWords + 4, 0xBBBB);
  call(sub_829AFD90, bare, kOutWords, kOutWords + 4);
  EXPECT_EQ(u32(kOutWords), 0xAAAAu);
  EXPECT_EQ(u32(kOutWords + 4), 0xBBBBu);
  call(sub_829AFE28, bare);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);

  // Samples the first source holds: its bytes halved.
  held[kSources] = 2001;
  call(sub_829AFDE0, slot);
  EXPECT_EQ(guest::r32(ctx.r3), 1000u);
  call(sub_829AFE18, slot);
  EXPECT_EQ(guest::r32(ctx.r3), 0x7FFFFFFFu);
}

TEST_F(OutputSlotsTest, ServiceReachesTheVoicesOfSlotsInUseOnly) {
  const uint32_t a = acquire(2), b = acquire(2), c = acquire(2);
  for (uint32_t slot : {a, b, c}) {
    call(sub_829AFD70, slot, 1);
    call(sub_829B01B8, slot);
  }
  put_u32(b + S::kInUse, 0);                   // freed, its voice word left behind
  put_u32(sv::output_slot(5) + S::kInUse, 1);  // in use without a voice
  sub_829AFE78(ctx, base);
  EXPECT_EQ(u32(voice(a) + V::kState), 2u);
  EXPECT_EQ(u32(voice(b) + V::kState), 1u);
  EXPECT_EQ(u32(voice(c) + V::kState), 2u);
}

TEST_F(OutputSlotsTest, TheLastStopReleasesTheSlotsInUseAndTheSoundOutput) {
  sub_829AFBE8(ctx, base);  // a second start sets nothing up
  EXPECT_EQ(static_cast<int32_t>(u32(sv::kSlotModuleCount)), 2);
  const uint32_t a = acquire(2), b = acquire(1);
  const uint32_t voice_a = voice(a), voice_b = voice(b);
  call(sub_829B0330, b);
  EXPECT_EQ(bytes(b, S::kSize), std::vector<uint8_t>(S::kSize, 0));
  EXPECT_EQ(u32(voice_b + V::kLive), 0u);

  sub_829B0390(ctx, base);
  EXPECT_EQ(u32(a + S::kInUse), 1u);
  EXPECT_NE(u32(sv::kOutputLock), 0u);
  sub_829B0390(ctx, base);
  EXPECT_EQ(u32(voice_a + V::kLive), 0u);
  EXPECT_EQ(bytes(sv::kSlotTable, sv::kSlotTableSize), std::vector<uint8_t>(sv::kSlotTableSize, 0));
  EXPECT_EQ(u32(sv::kOutputLock), 0u);

  // The first start clears whatever the table held.
  put_u32(sv::output_slot(31) + S::kInUse, 1);
  sub_829AFBE8(ctx, base);
  EXPECT_EQ(u32(sv::output_slot(31) + S::kInUse), 0u);
  EXPECT_NE(u32(sv::kOutputLock), 0u);
}

}  // namespace
}  // namespace velra::test
