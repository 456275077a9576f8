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
    put_u32(instance + VDI::kTickBase, 2000);
    // The conversion answers 50,000 ticks plus a million per extra picture.
    actions[0x829C57B8] = [](PPCContext& c, uint8_t* b) {
      const uint32_t extra = guest::load_u32(b, guest::r32(c.r3) + TimeCode::kExtra);
      guest::store_u32(b, guest::r32(c.r4), 50000 + 1000000 * extra);
      guest::store_u32(b, guest::r32(c.r5), 30000);
    };
    actions[0x829C7A68] = [](PPCContext& c, uint8_t* b) {
      guest::store_u32(b, guest::r32(c.r4) + TimeCode::kExtra, 4);
    };
    actions[0x829C1FE8] = [](PPCContext& c, uint8_t*) {
      c.r3 = static_cast<uint64_t>(guest::r32(c.r3)) * guest::r32(c.r4) / guest::r32(c.r5);
    };
  }
  void expect_reset() {
    EXPECT_EQ(calls_to(0x829C6280),
              (std::vector<MovieCall>{{0x829C6280, instance + VDI::kStartRecord, 0x7FFFFFFF},
                                      {0x829C6280, instance + VDI::kLatestRecord, 0xFFFFFFFF}}));
    EXPECT_EQ(u32(store + PS::kAcceptedClasses), kClassesSequenceStart);
  }
};

TEST_F(SequenceDurationsTest, LatestPictureGivesTheDuration) {
  EXPECT_EQ(run(sub_829CA070, instance), 0u);  // no latest record: nothing appended
  EXPECT_TRUE(calls_to(0x829D8BA0).empty());
  EXPECT_TRUE(calls_to(0x829C7A68).empty());
  EXPECT_EQ(u32(store + PS::kSequenceEnds), 3u);
  expect_reset();

  neighbours.clear();
  put_u32(instance + VDI::kLatestRecord, 1);
  EXPECT_EQ(run(sub_829CA070, instance), 0u);
  ASSERT_EQ(calls_to(0x829C7A68).size(), 1u);
  EXPECT_EQ(calls_to(0x829C7A68)[0].r3, instance + VDI::kLatestRecord + TimeRecord::kCode);
  EXPECT_EQ(calls_to(0x829D8BA0), (std::vector<MovieCall>{{0x829D8BA0, instance, 48000}}));
  EXPECT_EQ(u32(store + PS::kSequenceEnds), 4u);
  expect_reset();

  neighbours.clear();
  put_u32(instance + VDI::kTickBase, 50000);  // a duration of 0 is not appended
  EXPECT_EQ(run(sub_829CA070, instance), 0u);
  EXPECT_TRUE(calls_to(0x829D8BA0).empty());
  EXPECT_EQ(u32(store + PS::kSequenceEnds), 4u);
}

TEST_F(SequenceDurationsTest, AudioClockGivesTheDuration) {
  set_option(6, 1);
  put_u32(instance + VDI::kAudioTickRate, 30000);
  put_u32(instance + VDI::kDurationSum, 10000);
  put_u32(instance + VDI::kAudioSamples, 48000);
  EXPECT_EQ(run(sub_829CA070, instance), 0xFFFFFFFFu);  // the queue has no entry yet
  EXPECT_TRUE(calls_to(0x829C6280).empty());
  EXPECT_EQ(u32(store + PS::kAcceptedClasses), 0xCCu);

  actions[0x829D8CB8] = [](PPCContext& c, uint8_t* b) {
    guest::store_u32(b, guest::r32(c.r4), 48000);
    guest::store_u32(b, guest::r32(c.r5), 96000);
  };
  answers[0x829D8CB8] = 1;
  EXPECT_EQ(run(sub_829CA070, instance), 0u);
  // 144,000 samples at 48,000 are 90,000 ticks, 10,000 of them accounted for.
  EXPECT_EQ(u32(instance + VDI::kAudioSamples), 144000u);
  EXPECT_EQ(calls_to(0x829D8BA0), (std::vector<MovieCall>{{0x829D8BA0, instance, 80000}}));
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
  for (const Case& c : cases) {
    put_u32(instance + VDI::kAudioSamples, c.samples);
    put_u32(instance + VDI::kDurationSum, c.sum);
    EXPECT_EQ(static_cast<int32_t>(run(sub_829C7590, instance)), c.ticks)
        << c.samples << ", " << c.sum;
    EXPECT_EQ(u32(instance + VDI::kAudioSamples), c.samples);
  }
  EXPECT_TRUE(calls_to(0x829D8CB8).empty());
}

}  // namespace
}  // namespace velra::test
