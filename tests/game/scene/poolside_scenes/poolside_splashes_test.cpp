// The poolside water-contact splashes: strict crossings, one sound per
// character and frame, the crown ids by event, the ripple limit, bone 2
// without a ring and a presentation that has not settled.
#include <algorithm>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::v128_element;

// The address arithmetic below fixes the layouts: matrices of 64 bytes, 32 to a character; one
// 4-byte height per bone; segments of 32 bytes per bone holding two 16-byte points; and 16 bytes
// per previous point.
constexpr uint32_t kMatrices = 0x833B5310;
constexpr uint32_t kHeights = 0x83DC8BF0;
constexpr uint32_t kSegments = 0x833B74B8;
constexpr uint32_t kRippleCount = 0x8398548C;
constexpr uint32_t kPrevious = 0x83DC8BA0;

class PoolsideSplashesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    const std::pair<uint32_t, float> constants[] = {
        {0x821E083C, 0.0f}, {0x8228A5C0, 0.5f}, {0x821CD6DC, 1.0f}, {0x821CB0B8, 0.1f},
        {0x821CE4A4, 1.0f}, {0x823EBE00, 1.0f}, {0x821CE4BC, 1.0f}, {0x82063DE0, 1.0f},
        {0x823E9434, 0.0f}, {0x82064494, 1.0f}, {0x820BD90C, 1.0f}, {0x823EC568, 1.0f},
        {0x821CE610, 2.0f}, {0x82064468, 1.0f}, {0x821CB124, 1.0f}, {0x821E0820, 0.5f},
        {0x821CE340, 1.0f}, {0x82289490, 3.0f}};
    for (const auto& [a, v] : constants) put_f32(a, v);
    fake(0x82672E40, [this](PPCContext& c, uint8_t*) { ids.push_back(guest::r32(c.r3)); });
    fake(0x82666FC0, [this](PPCContext& c, uint8_t*) {
      ++sounds;
      EXPECT_EQ(guest::r32(c.r4), 422u);
    });
    fake(0x82672C20, [this](PPCContext&, uint8_t*) { ++updates; });
    // Answers yes only when asked about 2 while the event word also holds 2. Of the events tried
    // here only event 2 gets a yes, and it is the one expecting crown 66 instead of 87.
    fake(0x824FE498, [this](PPCContext& c, uint8_t*) {
      c.r3 = (guest::r32(c.r3) == 2 && u32(0x833B7454) == 2) ? 1 : 0;
    });
    fake(0x82417A58, [this](PPCContext& c, uint8_t*) {
      for (uint32_t i = 0; i < 16; ++i) put_f32(guest::r32(c.r3) + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    });
  }
  // Address of row 3, the translation, of a bone's matrix, so +4 from it is the height. Bone 3 of
  // character 0 lies at kMatrices + 192 + 48.
  uint32_t bone(uint32_t ch, uint32_t b) const { return kMatrices + 64 * (32 * ch + b) + 48; }
  void event_bone(uint32_t b, float previous, float now) {
    put_f32(kHeights + 4 * b, previous);
    put_f32(bone(0, b) + 4, now);
  }
  // Clears only what the fakes recorded. Guest memory carries over, so a bone that crossed in one
  // run starts the next with its stored height already below the level.
  void run() {
    ids.clear();
    sounds = updates = 0;
    ctx.r3 = 0x83E00000;
    sub_825EEF00(ctx, base);
  }
  size_t count(uint32_t id) const { return std::count(ids.begin(), ids.end(), id); }
  std::vector<uint32_t> ids;
  int sounds = 0, updates = 0;
};

TEST_F(PoolsideSplashesTest, EventBonesSplashWithOneSoundAndTheCrownOfTheirEvent) {
  struct Case {
    uint32_t event;
    uint32_t crown_id;
    uint32_t ripples;
  };
  const Case cases[] = {{2, 66, 0}, {3, 87, 0}, {5, 87, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    put_u32(0x834204BC, 1);
    put_u32(0x833B7454, c.event);
    put_u8(0x833B8520 + 10, 1);
    put_u32(kRippleCount, 0);
    event_bone(0, 1.0f, -1.0f);
    event_bone(1, 1.0f, -1.0f);
    event_bone(3, 0.0f, -1.0f);  // resting on the level: no crossing
    event_bone(9, 1.0f, 0.95f);  // not deep enough
    run();
    // Six spawns for each of the two crossing bones, 0 and 1. Both belong to character 0, hence
    // the single sound.
    EXPECT_EQ(ids, std::vector<uint32_t>(12, c.crown_id));
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(u32(kRippleCount), c.ripples);
    EXPECT_EQ(f32(kHeights), -1.0f);
    // Bone 3 did not splash, yet its stored height must still follow the current one.
    EXPECT_EQ(f32(kHeights + 12), -1.0f);
    EXPECT_EQ(updates, 1);
  }
  // The event is still 5, which would otherwise add a ripple. Only bone 0 is lifted again; bone 1
  // was left at -1 on both sides, so six ids are expected, not twelve.
  put_u32(kRippleCount, 16);  // a full list takes no more ripples
  event_bone(0, 1.0f, -1.0f);
  run();
  EXPECT_EQ(u32(kRippleCount), 16u);
  EXPECT_EQ(ids.size(), 6u);
}

TEST_F(PoolsideSplashesTest, SegmentsRingExceptBoneTwo) {
  put_u32(0x834204BC, 1);
  put_u32(0x833B7454, 3);
  put_u8(0x833B8520 + 10, 1);
  for (uint32_t b : {2u, 3u}) {
    // On the second pass bone 2 no longer crosses, because the first run stored its height as -1.
    // The counts therefore belong to bone 3 alone.
    SCOPED_TRACE(b);
    event_bone(b, 1.0f, -1.0f);
    put_f32(kSegments + 32 * b + 4, -1.0f);      // P below
    put_f32(kSegments + 32 * b + 16 + 4, 1.0f);  // Q above
    run();
    EXPECT_EQ(count(87), 6u);
    EXPECT_EQ(count(90), b == 2 ? 0u : 8u);
    EXPECT_EQ(sounds, 1);
  }
}

TEST_F(PoolsideSplashesTest, PresentationPointsSpawnOnlyOnceSettled) {
  put_u8(0x833B4C68, 1);
  for (uint32_t i = 0; i < 5; ++i) put_u32(0x82E3ABC0 + 8 * i, 0x12345678);
  put_u32(0x83DC95DC, 1);
  put_f32(bone(0, 3) + 4, -1.0f);  // point 0 (bone 3) and point 4 (bone 2) below
  put_f32(bone(0, 2) + 4, -1.0f);
  for (uint32_t k : {0u, 4u}) put_f32(kPrevious + 16 * k + 4, 1.0f);
  put_u32(0x833B4C68 + 20, 1);  // not settled: re-seeded, nothing crosses
  run();
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(f32(kPrevious + 4), -1.0f);
  // The unsettled run overwrote the previous points with the current ones, so they must be raised
  // again or the settled run would have no crossing to find.
  for (uint32_t k : {0u, 4u}) put_f32(kPrevious + 16 * k + 4, 1.0f);
  put_u32(0x833B4C68 + 20, 5);
  run();
  EXPECT_EQ(count(88), 8u);  // four for each point
  EXPECT_EQ(count(91), 8u);  // a ring for bone 3 only
  EXPECT_EQ(count(89), 0u);
  EXPECT_EQ(u32(kRippleCount), 2u);
}

}  // namespace
}  // namespace velra::test
