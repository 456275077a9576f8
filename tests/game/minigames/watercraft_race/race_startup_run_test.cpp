// The race start-up's two halves around its waits: the participants and
// their character records, then the racers with their physics commands, the
// course steps in order, the race records, fibers and the HUD window.
#include "online/network/session_roles.h"
#include "minigames/watercraft_race/course_records.h"
#include "minigames/watercraft_race/race_flow_fixture.h"
#include "minigames/watercraft_race/race_startup.h"

namespace velra::test {
namespace {

constexpr uint32_t kEntries = 0x83E31000;
constexpr uint32_t kHudWindow = 5;

class RaceStartupRunTest : public RaceFlowFixture {
 protected:
  void SetUp() override {
    RaceFlowFixture::SetUp();
    for (uint32_t slot = 0; slot < 16; ++slot) put_u8(0x833B9358 + slot, 0xFF);
    put_u8(0x833B9358 + kRaceHudWindowSlot, kHudWindow);
    put_u32(0x82B4857C, kEntries);
    put_u32(0x82B48580, 2);
    guest::fill_guest(base, kEntries, 0xEE, 25);
    // The local player stands last of four in the session's member list.
    fake(kRoleProvider, role_provider);
    put_session_role(base, 3, 4);
  }
};

TEST_F(RaceStartupRunTest, ParticipantsGetTheirRiderRecordsAndFallbackItemIds) {
  kPlayMode(base) = 0;
  // Participant 0 rides (code 5) without an item id; participant 1 does not
  // ride; participant 2 rides and has an id already.
  put_u8(character_state(0) + 1, 5);
  put_u8(character_state(1) + 1, 2);
  put_u8(character_state(2) + 1, 21);
  put_u16(character_state(2) + 6, 0x77);
  put_u8(kCharacterNumberTable + 5, 3);
  put_u32(0x823BD13C + 4 * 3, 0x00070042);
  put_u32(0x833B7458, 1);  // the override word: the fallback id at once
  prepare_participants(ctx, base);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(u32(kRacerPresent + 4 * k), 1u) << "mode 0";
  EXPECT_EQ(u16(character_state(0) + 6), 0x42);
  EXPECT_EQ(u16(character_state(2) + 6), 0x77);
  for (const uint32_t k : {0u, 2u}) {
    EXPECT_EQ(u8(character_state(k) + 3), k);
    EXPECT_EQ(u8(character_state(k) + 93), 1);
    EXPECT_EQ(u32(character_state(k) + 24), 0xFFFFC000u);
    EXPECT_EQ(u16(character_state(k) + 52), 999);
  }
  EXPECT_EQ(u16(character_state(1) + 52), 0) << "not a rider: no participant set-up";
}

// The set-up's steps, each seen by the mark it leaves. R: the route set-up
// loaded the route variant of each present racer's first choice (the absent
// racer's route stays reset); C: every craft holds its racer's command
// (handed over after the craft set-up cleared the craft records); L: the
// course layout came from the course's table entry; P: the start placement
// put each character's facing; A: the start motions set the present racers'
// animation mode; S: every rider record starts in its first state; O: the
// racer order table reads 0 to 3. The water set-up is placed by the craft
// states it read before the start placement published them anew.
TEST_F(RaceStartupRunTest, SetUpHandsCommandsToTheCraftsAndRunsTheCourseStepsInOrder) {
  constexpr uint32_t kLayoutSource = 0x83E32000;
  kPlayMode(base) = 0;
  for (uint32_t k = 0; k < 4; ++k) {
    put_u32(kRacerPresent + 4 * k, k != 2);
    command(base, k).place = 10 + k;
    put_u32(character_state(k) + 24, 0x5A);
    racer(base, k).choice_row = 1;
    route(base, k).variant = 9;
  }
  put_u32(kCourseLayoutTable, kLayoutSource);
  put_u32(kLayoutSource + 16, 0x1234);
  auto marks = [&] {
    bool routed = true, handed = true, placed = true, started = true, riders = true, order = true;
    for (uint32_t k = 0; k < 4; ++k) {
      routed &= route(base, k).variant == (k != 2 ? 1 : -1);
      handed &= u32(kCraftPhysics + 2528 * k + 1696) == 10 + k;
      placed &= u32(character_state(k) + 24) != 0x5A;
      started &= craft(base, craft_address(base, k)).anim_mode == (k != 2 ? 1 : 0);
      riders &= rider(base, k).seen_state == 14;
      order &= u32(0x834D9954 + 4 * k) == k;
    }
    std::string m;
    m += routed ? 'R' : '-';
    m += handed ? 'C' : '-';
    m += u32(kCourseLayout + 16) == 0x1234 ? 'L' : '-';
    m += placed ? 'P' : '-';
    m += started ? 'A' : '-';
    m += riders ? 'S' : '-';
    m += order ? 'O' : '-';
    return m;
  };
  put_f32(0x821CE604, 7.25f);  // the gravity the physics constants take
  // The water set-up gives each racer's wake producer its published craft
  // state's word +8, which the start placement's hand-over publishes anew.
  for (uint32_t k = 0; k < 4; ++k) put_u32(rig_address(k) + 8, 0x70 + k);
  set_up_race(ctx, base);
  EXPECT_EQ(kLocalRacer(base).get(), 3) << "slot 7 kept within 0..3";
  EXPECT_EQ(u8(kEntries + 23), 0);
  EXPECT_EQ(u8(kEntries + 24), 0xEE) << "12 bytes per entry";
  EXPECT_EQ(kRacersSetUp(base).get(), 1u);
  EXPECT_EQ(kRaceActive(base).get(), 1u);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(u32(0x834D8ABC + 8 * k), k);
    EXPECT_EQ(u32(0x834D8ABC + 8 * k + 4), k);
    EXPECT_EQ(u32(0x83CA3BD0 + 640 * k + 48), k);
    EXPECT_EQ(race_slot(base, k).mode.get(), k != 2 ? 0u : 13u);
  }
  EXPECT_EQ(u32(0x833B90B0 + 20 * kHudWindow + 12), 0x834D8BE0u);
  EXPECT_EQ(u32(0x834D998C), 0xFFFFFFFFu);
  EXPECT_EQ(u32(0x834D998C + 4), 0u);
  EXPECT_EQ(u32(0x834D998C + 12), 0xFFFFFFFFu);
  EXPECT_EQ(u32(0x833BC7B0), 4u);

  EXPECT_EQ(f32(0x834F0D90), 7.25f) << "the physics constants";
  // The water was set up (its GPU buffers too) before the start placement
  // published the craft states.
  EXPECT_EQ(u8(0x8342D1FA), 1);
  EXPECT_EQ(u32(0x838FA850 + 168), 0x833B8DC0u);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(u32(0x834F7D98 + 28 * k), 0x70 + k) << k;
    EXPECT_EQ(u32(rig_address(k) + 8), k) << k;
  }
  // The race sound set-up (translated) comes last: it counted the three
  // present racers and armed the countdown, and the marks are those it saw.
  EXPECT_EQ(marks(), "R-LPASO");
  EXPECT_EQ(u32(0x839865C4), 3u);
  EXPECT_EQ(u32(0x839865C8), 3u);
  EXPECT_EQ(u32(0x82B490CC), 3u);

  // No session slot (-1): local racer 0.
  put_session_role(base, -1);  // not in the session: position -1
  set_up_race(ctx, base);
  EXPECT_EQ(kLocalRacer(base).get(), 0);
}

// With the HUD slot bound to no window the block is not stored anywhere.
TEST_F(RaceStartupRunTest, AnUnboundHudSlotGetsNoBlock) {
  put_u8(0x833B9358 + kRaceHudWindowSlot, 0xFF);
  set_up_race(ctx, base);
  for (uint32_t id = 0; id < 34; ++id) EXPECT_EQ(u32(0x833B90B0 + 20 * id + 12), 0u) << id;
  EXPECT_EQ(u32(0x833B90B0 + 20 * 255 + 12), 0u);
}

}  // namespace
}  // namespace velra::test
