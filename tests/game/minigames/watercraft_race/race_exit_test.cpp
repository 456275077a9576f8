// The retirement of the local racer, the close of the race windows and the
// race exit: what it clears, the camera track slots it gives back and the
// race sounds it stops.
#include "core/main_loop/main_loop_test.h"
#include "minigames/watercraft_race/race_flow_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSlots = 0x83E20000;  // camera track slots
constexpr uint32_t kSounds = 0x834E749C;

uint32_t camera(uint32_t i) { return kSlots + 4144 * i; }

class RaceExitTest : public RaceFlowFixture {
 protected:
  void SetUp() override {
    RaceFlowFixture::SetUp();
    put_u32(kCameraSlotsWord, kSlots);
    put_f32(0x823EB8FC, 0.25f);
    kRaceReady(base) = 1;
    kRestartRequest(base) = 1;
    kRacersSetUp(base) = 1;
    kRaceActive(base) = 1;
    for (uint32_t k = 0; k < 4; ++k) {
      craft_state(base, craft_address(base, k)).present = 1;
      command(base, k).place = 1;
      rig(base, k).present = 1;
    }
  }
};

// The retirement marks the local racer, ranks the racers again with it
// retired (its two laps lead the standings, which they do only once it is
// off phase 0), completes the results of the racers no pad drives and closes
// the windows.
TEST_F(RaceExitTest, RetirementMarksTheLocalRacerRanksAgainAndClosesTheWindows) {
  kLocalRacer(base) = 1;
  kResultWindowWord(base) = 3;
  progress(base, 1).laps = 2;
  race_status(base).progress_key[1] = -5;
  put_u32(kCastSlotActive + 4 * 2, 1);  // racer 2 is driven by a pad
  sub_82641D90(ctx, base);
  EXPECT_EQ(progress(base, 1).phase.get(), 4);
  EXPECT_EQ(progress(base, 0).phase.get(), 0);
  EXPECT_TRUE(addresses().empty());
  EXPECT_EQ(race_status(base).progress_key[1].get(), 20000);
  EXPECT_EQ(race_status(base).at_rank[0].get(), 1);
  for (uint32_t k = 0; k < 4; ++k)
    EXPECT_EQ(progress(base, k).word_168.get(), k == 2 ? 0 : 1) << "result completed: " << k;
  EXPECT_EQ(kResultWindowWord(base).get(), -1);
  EXPECT_EQ(race_control(base).local_retired.get(), 1u);
}

TEST_F(RaceExitTest, ExitClearsTheRaceAndItsRecords) {
  kLocalRacer(base) = 2;
  put_u8(0x8397A5B0 + 120 * 2 + 40 + 37, 1);  // the local racer's slot vibrates
  put_u8(0x8397A5B0 + 120 * 1 + 40 + 37, 1);
  sub_82641EF0(ctx, base);
  EXPECT_EQ(kRaceReady(base), 0);
  EXPECT_EQ(kRestartRequest(base).get(), 0u);
  EXPECT_EQ(kRacersSetUp(base).get(), 0u);
  EXPECT_EQ(kRaceActive(base).get(), 0u);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(craft_state(base, craft_address(base, k)).present.get(), 0);
    EXPECT_EQ(command(base, k).place.get(), 0u);
    EXPECT_EQ(rig(base, k).present.get(), 0);
  }
  EXPECT_EQ(kResultWindowWord(base).get(), -1);
  for (uint32_t k = 0; k < 4; ++k)
    EXPECT_EQ(progress(base, k).word_168.get(), 0) << "no leave request: no retirement";
  EXPECT_EQ(u8(0x8397A5B0 + 120 * 2 + 40 + 37), 0) << "the local racer's vibration stops";
  EXPECT_EQ(u8(0x8397A5B0 + 120 * 1 + 40 + 37), 1);
}

// Slots 1 to 3 that are active are given back (and the current index
// dropped when it names one); then the current slot, when one of the eight
// and active, gets its blend words and rest weight back.
TEST_F(RaceExitTest, ExitGivesBackTheRaceCameraTracksAndResetsTheCurrentOne) {
  struct Case {
    uint32_t current, active_slot;
    uint32_t index_after;
    bool current_reset;
  } cases[] = {
      {2, 2, 0xFFFFFFFF, false},                    // a race track: freed, nothing current any more
      {0, 0, 0, true},                              // slot 0 stays and is reset
      {5, 5, 5, true},           {5, 6, 5, false},  // current slot inactive
      {9, 9 % 8, 9, false},                         // index past the eight slots
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    guest::fill_guest(base, kSlots, 0, 4144 * 8);
    put_u32(camera(c.active_slot) + 3620, 1);
    put_u32(camera(c.active_slot) + 3596, 7);
    put_u32(camera(c.active_slot) + 3660, 7);
    guest::fill_guest(base, camera(c.active_slot) + 2880, 0xEE, 48);
    put_u32(kCameraIndexWord, c.current);
    sub_82641EF0(ctx, base);
    const uint32_t s = camera(c.active_slot);
    const bool freed = c.active_slot >= 1 && c.active_slot <= 3;
    EXPECT_EQ(u32(s + 3620), freed ? 0u : 1u);
    EXPECT_EQ(u32(s + 3596), freed ? 0u : 7u);
    EXPECT_EQ(u32(kCameraIndexWord), c.index_after);
    EXPECT_EQ(u32(s + 2928), c.current_reset ? 1u : 0u);
    EXPECT_EQ(u32(s + 2932), c.current_reset ? 1u : 0u);
    EXPECT_EQ(u8(s + 2880), c.current_reset ? 0 : 0xEE);
    EXPECT_EQ(u8(s + 2927), c.current_reset ? 0 : 0xEE);
    EXPECT_EQ(f32(s + 48), c.current_reset ? 0.25f : 0.0f);
  }
}

TEST_F(RaceExitTest, ExitStopsEachRaceSoundAndClearsItsWords) {
  for (const int32_t count : {0, 2}) {
    for (uint32_t i = 0; i < 3; ++i) {
      put_u32(kSounds + 124 * i + 4, 9);
      put_u32(kSounds + 124 * i + 8, 9);
    }
    put_u32(0x839865C4, static_cast<uint32_t>(count));
    sub_82641EF0(ctx, base);
    for (uint32_t i = 0; i < 3; ++i) {
      const bool stopped = static_cast<int32_t>(i) < count;
      EXPECT_EQ(u32(kSounds + 124 * i + 4), stopped ? 0u : 9u) << count << " " << i;
      EXPECT_EQ(u32(kSounds + 124 * i + 8), stopped ? 0u : 9u);
    }
  }
}

// The exit deletes every fiber slot of the start list (started or not) and
// the race loop's slot 4; a slot byte past the table is passed over.
class RaceExitFiberTest : public MainLoopTest {};

TEST_F(RaceExitFiberTest, ExitDeletesTheStartListsFibersAndTheRaceLoop) {
  constexpr uint32_t kCleanup = 0x82A79500;
  std::vector<uint32_t> cleaned;
  fake(kCleanup, [&cleaned](PPCContext& c, uint8_t*) { cleaned.push_back(guest::r32(c.r3)); });
  velra::game::kCurrentTask(base) = -1;
  for (const uint32_t slot : {4u, 6u, 7u}) {
    auto& t = velra::game::task(base, slot);
    t.flags = velra::game::kTaskInUse;
    t.cleanup = kCleanup;
  }
  put_bytes(kRaceStartList, {7, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0});
  put_u32(kRaceStartList + 20, 0x82600000);
  put_u8(kRaceStartList + 24, 0xFF);
  sub_82641EF0(ctx, base);
  EXPECT_EQ(cleaned, (std::vector<uint32_t>{7, 6, 4}));
  for (const uint32_t slot : {4u, 6u, 7u}) EXPECT_EQ(velra::game::task(base, slot).flags.get(), 0u);
}

}  // namespace
}  // namespace velra::test
