// The vacation scene switch (mode 0: the scene on camera track slot 6, mode
// 1: the location's own scene on slot 0) and the location sound.
#include "sound_probe.h"
#include "vacation/vacation_records/records_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kCamera = 0x839BC0F0;
constexpr uint32_t kSlots = 0x83800000;
constexpr uint32_t kCurrentSlot = kCamera + 968;
constexpr uint32_t kSceneMode = 0x83975798, kTimingMode = 0x82E2DD24;
constexpr uint32_t kSceneGroup = 0x8397579D, kSceneIndex = 0x839757A0;
constexpr uint32_t kSlotSixAllowed = 0x833B851B;

class LocationSceneSwitchTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    put_u32(kCamera + 928, kSlots);
    put_u32(kCurrentSlot, 2);
  }
  static uint32_t in_use_word(uint32_t slot) { return kSlots + 4144 * slot + 3620; }
  void switch_to(uint32_t mode) { call(sub_826E48F8, mode); }
};

TEST_F(LocationSceneSwitchTest, ModeZeroStartsSlotSixWhereAllowedAndMakesItCurrent) {
  struct Case {
    const char* what;
    bool running;
    uint8_t allowed;
    bool started;
    uint32_t current;
  } const cases[] = {
      {"not running, allowed: started and current", false, 1, true, 6},
      {"not running, not allowed: the current slot stays", false, 5, false, 2},
      {"running already: current, not restarted", true, 1, false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kCurrentSlot, 2);
    put_u32(in_use_word(6), c.running ? 1 : 0);
    put_u8(kSlotSixAllowed, c.allowed);
    switch_to(0);
    EXPECT_EQ(u32(kSceneMode), 0u);
    EXPECT_EQ(u32(kTimingMode), 0u);
    EXPECT_EQ(u32(kCurrentSlot), c.current);
    EXPECT_EQ(u32(in_use_word(6)) != 0, c.started || c.running);
  }
}

TEST_F(LocationSceneSwitchTest, OtherModesRecordThemselvesAndMakeARunningSlotZeroCurrent) {
  put_u32(kSceneIndex, 3);
  put_u8(0x82AB0230 + 8 * 3, 0xFF);  // the scene's asset-group entry: none
  put_u8(kSceneGroup, 0x44);
  for (uint32_t mode : {1u, 7u}) {
    for (bool running : {false, true}) {
      SCOPED_TRACE(testing::Message() << mode << " " << running);
      put_u32(kCurrentSlot, 2);
      put_u32(in_use_word(0), running ? 1 : 0);
      put_u32(in_use_word(6), 1);
      switch_to(mode);
      EXPECT_EQ(u32(kSceneMode), mode);
      EXPECT_EQ(u32(kTimingMode), mode);
      EXPECT_EQ(u32(kCurrentSlot), running ? 0u : 2u);
      // No asset group for the entry: the reservation answers -1 and the
      // location scene's group byte stays.
      EXPECT_EQ(u8(kSceneGroup), 0x44);
    }
  }
}

TEST_F(LocationSceneSwitchTest, TheLocationSoundDrivesTheLoadedLocationsEvent) {
  // Location = code byte 0x833B851C + loaded index 0x833B745F: index 2 is
  // location 5, whose event is playing; option 15 takes its voice to level 15.
  constexpr uint32_t kEvent = 0x2E5, kOther = 0x2E1;
  SoundProbe sound{ctx, base};
  sound.ready({kOther, kEvent});
  put_bytes(0x833B851C, {1, 9, 5});
  put_u8(0x833B745F, 2);
  put_u32(0x82B82E58 + 4 * 5, kEvent);
  put_u32(0x82B82E58 + 4 * 1, kOther);
  sound.play(kOther);
  sound.play(kEvent);
  call(sub_826E5238);
  const std::vector<PlayedVoice> voices = sound.voices();
  ASSERT_EQ(voices.size(), 2u);
  for (const PlayedVoice& v : voices) {
    SCOPED_TRACE(v.cue);
    EXPECT_EQ(static_cast<int32_t>(u32(v.address + 100)), v.cue == kEvent ? 15 : -1);
  }
}

}  // namespace
}  // namespace velra::test
