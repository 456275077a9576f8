// Sequence ends: the duration from the latest picture's time code or from
// the audio clock, appended only when positive; the reset of both time
// records and the wait for a sequence header; an audio clock without an
// entry retries later with nothing changed.
#include "picture_store_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

class SequenceDurationsTest : public VideoPictureStoreTest {
 protected:
  static constexpr uint32_t kTables = 0x83E07000;

  void SetUp() override {
    VideoPictureStoreTest::SetUp();
    put_u32(instance + DecoderInstanceConfig::kComponentTables, kTables);
    put_u32(kTables + 12, kAudioClockComponentTable);
    put_u32(store + PS::kAcceptedClasses, 0xCC);
    put_u32(store + PS::kSequenceEnds, 3);
    fill_records();
    put_u32(instance + VDI::kTickBase, 2000);
    // 29.97 pictures a second (index 4, counted at 30) without drop frame.
    put_u32(kFrameRateTable + 4 * 4, 29970);
    put_u32(kNominalRateTable + 4 * 4, 30);
    put_u32(kConverterTable + 4 * (2 * 4), 0x829C5948);
    actions[0x829C1FE8] = [](PPCContext& c, uint8_t*) {
      c.r3 = static_cast<uint64_t>(guest::r32(c.r3)) * guest::r32(c.r4) / guest::r32(c.r5);
    };
  }
  // Both time records hold words that neither a reset nor a conversion gives.
  // The start record's ticks and rate words are the tick base and the audio
  // tick rate, which the tests set themselves.
  static uint32_t filled_words(uint32_t record_offset) {
    return record_offset == VDI::kStartRecord ? TimeRecord::kTicks : TimeRecord::kSize;
  }
  void fill_records() {
    for (uint32_t r : {VDI::kStartRecord, VDI::kLatestRecord}) {
      for (uint32_t i = 0; i < filled_words(r); i += 4) put_u32(instance + r + i, 0x5A000000 + i);
    }
  }
  // The latest picture: 00:00:01 picture 27 with 1 extra picture, lasting 3
  // fields, at 29.97; its end is 00:00:02 picture 0 and a field: (60,000 +
  // 500) / 10 = 6,050 ticks.
  void latest_picture() {
    const uint32_t record = instance + VDI::kLatestRecord;
    const uint32_t code = record + TimeRecord::kCode;
    guest::fill_guest(base, record, 0, TimeRecord::kSize);
    put_u32(record + TimeRecord::kValid, 1);
    put_u32(code + TimeCode::kRateIndex, 4);
    put_u32(code + TimeCode::kSeconds, 1);
    put_u32(code + TimeCode::kPictures, 27);
    put_u32(code + TimeCode::kExtra, 1);
    put_u16(code + TimeCode::kDuration, 3);
  }
  // Both records are reset (not valid, time code cleared, one tick a second)
  // to the start limit 0x7FFFFFFF and the latest limit -1, and only a
  // sequence header is accepted.
  void expect_reset() {
    for (auto [record, ticks] :
         {std::pair<uint32_t, uint32_t>{instance + VDI::kStartRecord, 0x7FFFFFFF},
          {instance + VDI::kLatestRecord, 0xFFFFFFFF}}) {
      EXPECT_EQ(u32(record + TimeRecord::kValid), 0u);
      EXPECT_EQ(bytes(record + TimeRecord::kCode, TimeCode::kSize),
                std::vector<uint8_t>(TimeCode::kSize, 0));
      EXPECT_EQ(u32(record + TimeRecord::kTicks), ticks);
      EXPECT_EQ(u32(record + TimeRecord::kRate), 1u);
    }
    EXPECT_EQ(u32(store + PS::kAcceptedClasses), kClassesSequenceStart);
  }
  void expect_records_kept() {
    for (uint32_t r : {VDI::kStartRecord, VDI::kLatestRecord}) {
      for (uint32_t i = 0; i < filled_words(r); i += 4) {
        EXPECT_EQ(u32(instance + r + i), 0x5A000000 + i) << r << " + " << i;
      }
    }
  }
};

TEST_F(SequenceDurationsTest, LatestPictureGivesTheDuration) {
  // No latest record: its time code, which would give a duration, is not
  // read and nothing is appended.
  latest_picture();
  put_u32(instance + VDI::kLatestRecord + TimeRecord::kValid, 0);
  EXPECT_EQ(run(sub_829CA070, instance), 0u);
  EXPECT_EQ(u32(instance + InstanceTiming::kTotalCount), 0u);
  EXPECT_EQ(u32(instance + VDI::kDurationSum), 0u);
  EXPECT_EQ(u32(store + PS::kSequenceEnds), 3u);
  expect_reset();

  // The end of the latest picture less the tick base 2,000; the current
  // picture's time code plays no part.
  // The reset above set the tick base (the start record's ticks) to its limit.
  neighbours.clear();
  fill_records();
  put_u32(instance + VDI::kTickBase, 2000);
  put_u32(instance + VDI::kDurationSum, 700);
  latest_picture();
  guest::fill_guest(base, instance + VDI::kCurrentRecord, 0x11, TimeRecord::kSize);
  EXPECT_EQ(run(sub_829CA070, instance), 0u);
  // Appended to the running total, whose history records it.
  EXPECT_EQ(u32(instance + VDI::kDurationSum), 4750u);
  EXPECT_EQ(u32(instance + InstanceTiming::kHistory), 4750u);
  EXPECT_EQ(u32(instance + InstanceTiming::kTotalCount), 1u);
  EXPECT_EQ(u32(store + PS::kSequenceEnds), 4u);
  EXPECT_TRUE(errors.empty());
  expect_reset();

  neighbours.clear();
  latest_picture();
  put_u32(instance + VDI::kTickBase, 6050);  // a duration of 0 is not appended
  EXPECT_EQ(run(sub_829CA070, instance), 0u);
  EXPECT_EQ(u32(instance + InstanceTiming::kTotalCount), 1u);
  EXPECT_EQ(u32(instance + VDI::kDurationSum), 4750u);
  EXPECT_EQ(u32(store + PS::kSequenceEnds), 4u);
}

TEST_F(SequenceDurationsTest, AudioClockGivesTheDuration) {
  set_option(6, 1);
  put_u32(instance + VDI::kAudioTickRate, 30000);
  put_u32(instance + VDI::kDurationSum, 10000);
  put_u32(instance + VDI::kAudioSamples, 48000);
  EXPECT_EQ(run(sub_829CA070, instance), 0xFFFFFFFFu);  // the queue has no entry yet
  expect_records_kept();
  EXPECT_EQ(u32(instance + VDI::kTickBase), 2000u);
  EXPECT_EQ(u32(instance + VDI::kAudioTickRate), 30000u);
  EXPECT_EQ(u32(store + PS::kAcceptedClasses), 0xCCu);

  // The audio side queues 96,000 samples at 48,000 a second.
  EXPECT_EQ(run(sub_829D8C20, instance, 48000, 96000), 1u);
  EXPECT_EQ(run(sub_829CA070, instance), 0u);
  // 144,000 samples at 48,000 are 90,000 ticks, 10,000 of them accounted for.
  EXPECT_EQ(u32(instance + VDI::kAudioSamples), 144000u);
  EXPECT_EQ(u32(instance + VDI::kDurationSum), 90000u);
  EXPECT_EQ(u32(instance + InstanceTiming::kHistory), 90000u);
  expect_reset();
}

TEST_F(SequenceDurationsTest, OtherAudioComponentAddsNoSamples) {
  put_u32(kTables + 12, 0x82A70000);
  put_u32(instance + VDI::kAudioTickRate, 30000);
  struct Case {
    uint32_t samples, sum;
    int32_t ticks;
  };
  const Case cases[] = {{44100, 10000, 20000}, {44100, 40000, 0}, {0, 0, 0}};
  EXPECT_EQ(run(sub_829D8C20, instance, 48000, 96000), 1u);  // an entry that stays queued
  for (const Case& c : cases) {
    put_u32(instance + VDI::kAudioSamples, c.samples);
    put_u32(instance + VDI::kDurationSum, c.sum);
    EXPECT_EQ(static_cast<int32_t>(run(sub_829C7590, instance)), c.ticks)
        << c.samples << ", " << c.sum;
    EXPECT_EQ(u32(instance + VDI::kAudioSamples), c.samples);
  }
  EXPECT_EQ(u32(instance + InstanceTiming::kQueueRead), 0u);
}

}  // namespace
}  // namespace velra::test
