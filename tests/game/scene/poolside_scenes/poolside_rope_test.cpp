// The poolside rope step: its gates, the held and released attachments, the
// body cylinders and the floor.
#include <cmath>
#include <functional>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;
using guest::v128_element;

constexpr uint32_t kRope = 0x82E3AA70;
constexpr uint32_t kElements = 0x83C65CA0;
constexpr uint32_t kAttachments = 0x82E3AAE0;
constexpr uint32_t kRopeParams = 0x83E70000;
constexpr uint32_t kOffsetList = 0x83E70100;

constexpr uint32_t kPaused = 0x825B1E50, kPin = 0x825B1938, kSimulate = 0x825B1348,
                   kOrient = 0x825B27D0, kUpload = 0x825B2380;

struct RopePin {
  uint32_t index;
  float x, y, z, w;
};

class PoolsideRopeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x823EC49C, 2.0f);    // first pass: height
    put_f32(0x823EC804, 0.7f);    // and radius
    put_f32(0x823EC7F8, -50.0f);  // second pass: below everything
    put_f32(0x823EC7FC, 0.7f);
    put_f32(0x823EC800, -100.0f);  // floor
    put_f32(0x82200800, 0.5f);     // floor damping
    put_f32(0x82064494, 1.0f);     // body offset scale
    put_u32(kRope + 48, kRopeParams);
    put_u32(kRopeParams + 20, 41);
    put_u32(kRope + 52, kElements);
    // Every element far from both players and above the floor.
    for (uint32_t e = 0; e < 41; ++e) element(e, 50.0f, 1.0f, 50.0f, 1.0f);
    // No body offset for player 0 (centre at the origin); player 1 far away.
    put_u32(0x83957CBC, 0);
    put_u32(0x83957CBC + 64, kOffsetList);
    put_u32(0x834271F0 + 288, 1);
    put_f32(0x833B8520 + 152 + 100, -80.0f);
    put_f32(0x833B8520 + 152 + 108, -80.0f);
    for (uint32_t a = 0; a < 6; ++a) attachment(a, 40 - a, 0, 7);
    put_u32(0x834204BC, 1);
    put_u32(0x833B7454, 3);
    for (const uint32_t r : {kPaused, kSimulate, kOrient, kUpload})
      fake(r, [this, r](PPCContext&, uint8_t*) { calls.push_back(r); });
    fake(kPin, [this](PPCContext& c, uint8_t*) {
      calls.push_back(kPin);
      pins.push_back({r32(c.r4), v128_element(c.v[1], 0), v128_element(c.v[1], 1),
                      v128_element(c.v[1], 2), v128_element(c.v[1], 3)});
    });
    // The identity as the turn.
    fake(0x82417A58, std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t* b) {
           for (uint32_t i = 0; i < 16; ++i)
             guest::store_f32(b, r32(c.r3) + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
         }));
  }
  void element(uint32_t e, float x, float y, float z, float prev_y) {
    const uint32_t at = kElements + 112 * e;
    put_f32(at, x);
    put_f32(at + 4, y);
    put_f32(at + 8, z);
    put_f32(at + 12, 0.0f);
    put_f32(at + 20, prev_y);
  }
  void attachment(uint32_t a, uint32_t index, uint32_t player, uint32_t bone) {
    put_u32(kAttachments + 32 * a, index);
    put_u32(kAttachments + 32 * a + 4, player);
    put_u32(kAttachments + 32 * a + 8, bone);
  }
  float at(uint32_t e, uint32_t off) const { return f32(kElements + 112 * e + off); }
  std::vector<uint32_t> calls;
  std::vector<RopePin> pins;
};

TEST_F(PoolsideRopeTest, GatesDecideBetweenThePausedStepNothingAndTheFullStep) {
  struct Case {
    const char* name;
    uint32_t pause, active, event;
    uint8_t mode, game_mode;
    uint16_t state;
    std::vector<uint32_t> calls;
  };
  const std::vector<uint32_t> full = {kPin, kPin,      kPin,    kPin,   kPin,
                                      kPin, kSimulate, kOrient, kUpload};
  const Case cases[] = {
      {"paused", 1, 1, 3, 1, 0, 26, {kPaused}},
      {"event mode with state 26", 0, 1, 3, 1, 0, 26, {}},
      {"game mode 2 with state 26", 0, 1, 3, 0, 2, 26, {}},
      {"event mode, other state", 0, 1, 3, 1, 0, 27, full},
      {"state 26 without a mode", 0, 1, 3, 0, 0, 26, full},
      {"no event", 0, 0, 3, 0, 0, 0, {}},
      {"another event", 0, 1, 2, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    put_u32(0x82E2DD3C, c.pause);
    put_u32(0x834204BC, c.active);
    put_u32(0x833B7454, c.event);
    put_u8(0x833B4C68, c.mode);
    put_u8(0x833B851B, c.game_mode);
    put_u16(0x833B4C6E, c.state);
    sub_825E9E48(ctx, base);
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(PoolsideRopeTest, ReleaseBitsLetGoOfBoneFiveOrTheOtherBones) {
  // Entries 0-2 hold player 0 at bone 5, entries 3-5 at bone 7.
  for (uint32_t a = 0; a < 6; ++a) attachment(a, a, 0, a < 3 ? 5 : 7);
  struct Case {
    uint8_t release;
    size_t pins;
    bool bone5_released, others_released;
  };
  const Case cases[] = {
      {0, 6, false, false}, {1, 3, true, false}, {2, 3, false, true}, {3, 0, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.release));
    pins.clear();
    for (uint32_t e = 0; e < 6; ++e) {
      element(e, 50.0f + e, 1.0f, 50.0f, 1.0f);
      put_u32(kElements + 112 * e + 96, 1);
      put_f32(kElements + 112 * e + 80, -1.0f);
    }
    put_u8(0x8342CA14, c.release);
    put_u8(0x8342CA15, 3);  // player 1's bits touch none of player 0's entries
    sub_825E9E48(ctx, base);
    EXPECT_EQ(pins.size(), c.pins);
    for (uint32_t e = 0; e < 6; ++e) {
      const bool released = e < 3 ? c.bone5_released : c.others_released;
      EXPECT_EQ(u32(kElements + 112 * e + 96), released ? 0u : 1u) << e;
      // A released element keeps its place as its pin target; it does not move.
      EXPECT_FLOAT_EQ(f32(kElements + 112 * e + 80), released ? 50.0f + e : -1.0f) << e;
      EXPECT_FLOAT_EQ(at(e, 0), 50.0f + e) << e;
    }
  }
}

TEST_F(PoolsideRopeTest, AReleasedEntryPastTheElementCountWritesNothing) {
  attachment(0, 41, 0, 5);
  put_u8(0x8342CA14, 1);
  const uint32_t past = kElements + 112 * 41;
  put_u32(past + 96, 0xABCD);
  put_f32(past + 80, 7.0f);
  sub_825E9E48(ctx, base);
  EXPECT_EQ(u32(past + 96), 0xABCDu);
  EXPECT_FLOAT_EQ(f32(past + 80), 7.0f);
}

TEST_F(PoolsideRopeTest, HeldPointIsTheOffsetThroughTheBone) {
  attachment(0, 9, 1, 3);
  put_f32(kAttachments + 16, 1.0f);
  put_f32(kAttachments + 20, 2.0f);
  put_f32(kAttachments + 24, 3.0f);
  const uint32_t bone = 0x833B5310 + 2048 + 64 * 3;
  const float m[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 2, 0, 10, 20, 30, 1};
  for (uint32_t i = 0; i < 16; ++i) put_f32(bone + 4 * i, m[i]);
  sub_825E9E48(ctx, base);
  ASSERT_FALSE(pins.empty());
  EXPECT_EQ(pins[0].index, 9u);
  EXPECT_FLOAT_EQ(pins[0].x, 10.0f - 2.0f);
  EXPECT_FLOAT_EQ(pins[0].y, 20.0f + 1.0f);
  EXPECT_FLOAT_EQ(pins[0].z, 30.0f + 6.0f);
  EXPECT_FLOAT_EQ(pins[0].w, 1.0f + 1.0f);  // K's last lane and the bone's
}

TEST_F(PoolsideRopeTest, BodyCylinderPushesSidewaysOrLiftsOntoTheTop) {
  element(0, 0.3f, 1.0f, 0.0f, 1.0f);  // came from inside: pushed out sideways
  element(1, 0.3f, 1.0f, 0.0f, 2.0f);  // previous y exactly at the top: set onto it
  element(2, 0.7f, 1.0f, 0.0f, 1.0f);  // exactly at the radius: untouched
  element(3, 0.3f, 2.0f, 0.0f, 1.0f);  // exactly at the top: untouched
  element(4, 0.0f, 1.0f, 0.0f, 1.0f);  // straight above the centre: no direction
  sub_825E9E48(ctx, base);
  EXPECT_NEAR(at(0, 0), 0.41494f, 1e-5f);
  EXPECT_FLOAT_EQ(at(0, 4), 1.0f);
  EXPECT_FLOAT_EQ(at(0, 8), 0.0f);
  EXPECT_FLOAT_EQ(at(1, 0), 0.3f);
  EXPECT_FLOAT_EQ(at(1, 4), 2.0f);
  EXPECT_FLOAT_EQ(at(2, 0), 0.7f);
  EXPECT_FLOAT_EQ(at(3, 0), 0.3f);
  EXPECT_FLOAT_EQ(at(4, 0), 0.0f);
  EXPECT_FLOAT_EQ(at(4, 4), 1.0f);
}

TEST_F(PoolsideRopeTest, BothPlayersAtOnePlacePushTwice) {
  put_f32(0x833B8520 + 152 + 100, 0.0f);  // player 1's centre at the origin as well
  put_f32(0x833B8520 + 152 + 108, 0.0f);
  element(0, 0.3f, 1.0f, 0.0f, 1.0f);
  sub_825E9E48(ctx, base);
  EXPECT_GT(at(0, 0), 0.42f);  // pushed again from its new place
}

TEST_F(PoolsideRopeTest, FloorDampsTheVelocityAndHoldsTheElementOnIt) {
  element(7, 50.0f, -100.0f, 50.0f, 1.0f);  // exactly at the floor
  element(8, 50.0f, std::nanf(""), 50.0f, 1.0f);
  element(9, 50.0f, -99.0f, 50.0f, 1.0f);  // above it
  for (const uint32_t e : {7u, 8u, 9u})
    for (uint32_t l = 0; l < 4; ++l) put_f32(kElements + 112 * e + 32 + 4 * l, 4.0f);
  sub_825E9E48(ctx, base);
  for (const uint32_t e : {7u, 8u}) {
    SCOPED_TRACE(e);
    EXPECT_FLOAT_EQ(at(e, 4), -100.0f);
    EXPECT_FLOAT_EQ(at(e, 32), 2.0f);
    EXPECT_FLOAT_EQ(at(e, 36), 0.0f);
    EXPECT_FLOAT_EQ(at(e, 44), 2.0f);
  }
  EXPECT_FLOAT_EQ(at(9, 4), -99.0f);
  EXPECT_FLOAT_EQ(at(9, 32), 4.0f);
}

}  // namespace
}  // namespace velra::test
