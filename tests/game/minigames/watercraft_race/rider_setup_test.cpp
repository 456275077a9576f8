// The race's rider set-up (rider records, position tables, pose values of
// the rider motions) and camera set-up (the player's track slot, the order
// table), run through the translated timeline and motion routines.
#include "../watercraft_physics/craft_fixture.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::test {
namespace {

namespace st = velra::game::scene_timeline;

constexpr uint32_t kPlayer = 0x839BC0F0;
constexpr uint32_t kSlots = 0x83E00000;  // eight 4144-byte slots
constexpr uint32_t kFirstBank = 0x83E10000;
constexpr uint32_t kSecondBank = 0x83E20000;
constexpr uint32_t kChunks = 0x83E30000;  // 0x100 bytes a motion

// Each test plants its inputs at fixed guest addresses, runs one set-up routine and reads guest
// memory back. SetUp provides the player's slot array and the two motion banks; motions are added
// per test with put_motion.
class RiderSetupTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_u32(kPlayer + 928, kSlots);
    put_f32(0x82064320, 1.0f);  // key factors of the sampler
    put_f32(0x823EC138, 1.0f);
    // Character 0's first bank and the second bank are loaded.
    put_u8(0x833B8520 + 4, 1);
    put_u8(0x839473A0 + 16, 0xFF);
    put_u32(0x833B87BC + 64, kFirstBank);
    put_u8(0x839472DA, 0xFF);
    put_u32(0x833B87B0, kSecondBank);
  }
  static uint32_t slot(uint32_t i) { return kSlots + 4144 * i; }
  int32_t current() const { return static_cast<int32_t>(u32(kPlayer + 968)); }

  // Motion `motion` of character 0 with key track 2 holding the x values
  // `keys` (y and z 0).
  void put_motion(uint32_t motion, std::initializer_list<float> keys) {
    // Each call takes the next 0x100-byte chunk with its track at +0x20. 18 full 12-byte keys fit
    // (0x20 + 18 * 12 = 248); more would run into the next motion's chunk.
    const uint32_t chunk = kChunks + 0x100 * chunks++, track = chunk + 0x20;
    const bool second = motion >= 0x2000;
    // Motion numbers from 0x2000 up index the second bank after subtracting 0x2000: 9222 becomes
    // entry 1030, so its pointer goes to kSecondBank + 4120.
    put_u32((second ? kSecondBank : kFirstBank) + 4 * (second ? motion - 0x2000 : motion), chunk);
    put_u32(chunk, 0x0E000000u | static_cast<uint32_t>(keys.size()));
    put_u32(chunk + 12, track);
    uint32_t n = 0;
    for (const float x : keys) put_f32(track + 12 * n++, x);
  }
  uint32_t chunks = 0;
};

TEST_F(RiderSetupTest, RidersStartInState14AndPositionTablesHoldTheActorPosition) {
  for (uint32_t i = 0; i < 4; ++i) {
    // The non-zero fill makes the zeros expected below prove that the routine wrote them.
    guest::fill_guest(base, rider_address(i), 0x5A, 208);
    vec(0x833B53C0 + 2048 * i, {1.0f + i, -2.0f, 3.5f * i, 0.25f});
  }
  sub_82642F28(ctx, base);
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    for (uint32_t offset = 0; offset < 208; offset += 4) {
      const uint32_t expected = offset == 196 ? 14u : offset == 200 ? 0xFFFFFFFFu : 0u;
      EXPECT_EQ(u32(rider_address(i) + offset), expected) << "+" << offset;
    }
    // 48 entries of 16 bytes fill the whole 768-byte stride, so this also shows that no rider's
    // table overwrites another's.
    for (uint32_t n = 0; n < 48; ++n) {
      EXPECT_EQ(vec(0x834D8D50 + 768 * i + 16 * n), (Vec4{1.0f + i, -2.0f, 3.5f * i, 0.25f})) << n;
    }
  }
}

TEST_F(RiderSetupTest, PoseValuesComeFromTheRiderMotions) {
  put_f32(0x823E9434, 1.0f);  // the frame of motion 9204 (also the missing value)
  for (uint32_t j = 0; j < 8; ++j) {
    put_u32(0x821CE138 + 4 * j, 100 + j);
    // Motion 105 gets no chunk, so its bank entry stays unset and value 5 must come out as the
    // missing value 1.0.
    if (j != 5) put_motion(100 + j, {1.5f + j});
  }
  put_motion(9222, {-4.0f});
  // Three different keys tell frame 1 (7.0) from the first and the last key.
  put_motion(9204, {5.0f, 7.0f, 11.0f});
  sub_82642F28(ctx, base);
  for (uint32_t j = 0; j < 8; ++j) {
    EXPECT_EQ(f32(0x834D9968 + 4 * j), j == 5 ? 1.0f : 1.5f + j) << j;
  }
  EXPECT_EQ(f32(0x834D99B8), -4.0f);
  EXPECT_EQ(f32(0x834D99BC), 7.0f) << "key track 2 at frame 1";
}

TEST_F(RiderSetupTest, ThePlayersActiveSlotTakesTheFollowModeWithAClearedBlock) {
  put_u32(kPlayer + 968, 5);
  // Slots 2 and 3 start out identical, so any difference afterwards comes from the choice of the
  // local racer.
  for (const uint32_t i : {2u, 3u}) {
    put_u32(slot(i) + 3620, 1);
    guest::fill_guest(base, slot(i) + 2880, 0xAB, 48);
    put_u32(slot(i) + 2928, 3);
  }
  kLocalRacer(base) = 2;
  guest::fill_guest(base, 0x834D9954, 0xEE, 16);
  sub_82642D08(ctx, base);
  EXPECT_EQ(current(), 2);
  EXPECT_EQ(u32(slot(2) + 2928), 9u);
  EXPECT_EQ(u32(slot(2) + 2932), 1u);
  EXPECT_EQ(bytes(slot(2) + 2880, 48), std::vector<uint8_t>(48, 0));
  EXPECT_EQ(u32(slot(3) + 2928), 3u) << "the next slot keeps its request";
  EXPECT_EQ(bytes(slot(3) + 2880, 48), std::vector<uint8_t>(48, 0xAB));
  EXPECT_EQ(u32(slot(1) + 3620), 1u) << "slot 1 restarted";
  EXPECT_EQ(u32(slot(0) + 3620), 0u) << "slot 0 is not restarted";
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(u32(0x834D9954 + 4 * k), k);
}

TEST_F(RiderSetupTest, AnInactiveOrMissingPlayerSlotLeavesTheCameraAlone) {
  // 0 is a valid slot whose word at +3620 is not set; 8 and -1 lie just outside the eight slots.
  for (const int32_t h : {0, 8, -1}) {
    SCOPED_TRACE(h);
    put_u32(kPlayer + 968, 5);
    // 56 bytes cover the 48-byte block and the two words after it, at +2928 and +2932.
    guest::fill_guest(base, slot(0) + 2880, 0xAB, 56);
    kLocalRacer(base) = h;
    sub_82642D08(ctx, base);
    EXPECT_EQ(current(), 5);
    EXPECT_EQ(bytes(slot(0) + 2880, 56), std::vector<uint8_t>(56, 0xAB));
    // The restart of slots 1 to 3 does not depend on the player's slot. Only the first pass proves
    // it, as the words stay 1 afterwards.
    for (uint32_t i = 1; i <= 3; ++i) EXPECT_EQ(u32(slot(i) + 3620), 1u) << i;
  }
}

}  // namespace
}  // namespace velra::test
