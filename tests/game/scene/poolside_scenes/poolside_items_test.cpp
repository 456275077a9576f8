// The poolside item set: the item slots around a step, and the motion step's
// zero steering, speed bound and steering decay.
#include <cmath>
#include <functional>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;
using Fn = std::function<void(PPCContext&, uint8_t*)>;

constexpr uint32_t kItemRecords = 0x83E4B000;
constexpr uint32_t kItemParams = 0x83E4C000;
constexpr uint32_t kItemObjects = 0x83E4D000;
constexpr uint32_t kItemClass = 0x83E4E000;
constexpr uint32_t kItemSlotCode = 0x82A78300;  // + 4 per slot

class PoolsideItemsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x82E3AE60, kItemRecords);
    put_u32(0x82E3AE64, kItemObjects);
    put_u32(0x82E3AE74, 0);
    put_u32(0x82E3AE78, 0);
    for (const auto a : {0x82417988u, 0x82417A58u, 0x82417B28u})
      fake(a, Fn([](PPCContext& c, uint8_t* b) {
             for (uint32_t i = 0; i < 16; ++i)
               guest::store_f32(b, r32(c.r3) + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
           }));
    fake(0x8273F890, Fn([this](PPCContext& c, uint8_t*) {
           bounds.push_back(f32(r32(c.r3)));
           c.f1 = 0.25;
         }));
    for (uint32_t slot : {2u, 3u, 11u, 13u}) {
      put_u32(kItemClass + 4 * slot, kItemSlotCode + 4 * slot);
      fake(kItemSlotCode + 4 * slot,
           Fn([this, slot](PPCContext&, uint8_t*) { slots.push_back(slot); }));
    }
    const float k[] = {0.5f, 1.0f, 1.0f, 0.0f};
    const uint32_t at[] = {0x8228B9A4, 0x820BD90C, 0x82063DE0, 0x8228A5C0};
    for (int i = 0; i < 4; ++i) put_f32(at[i], k[i]);
    put_f32(0x823E9434, 0.0f);
  }
  // One record of item 0: no steering, velocity (2, 0, 0), all at rest.
  void one_record(float max_speed) {
    put_u32(0x82E3AE74, 1);
    put_u32(0x82E3AE78, 1);
    put_u32(kItemObjects, kItemClass);
    for (uint32_t b = 0; b < 176; b += 4) put_u32(kItemRecords + b, 0);
    put_u32(kItemRecords + 156, kItemParams);
    put_u32(kItemRecords + 164, 0);
    put_f32(kItemRecords + 128, 2.0f);
    put_f32(kItemRecords + 144, 0.75f);
    put_f32(kItemRecords + 148, -0.5f);
    for (uint32_t b = 112; b < 124; b += 4) put_f32(kItemRecords + b, 1.0f);
    const float params[] = {1, 1, 1, 1, 1, 1, 0.5f, max_speed};
    for (uint32_t i = 0; i < 8; ++i) put_f32(kItemParams + 4 * i, params[i]);
  }
  std::vector<float> bounds;
  std::vector<uint32_t> slots;
};

TEST_F(PoolsideItemsTest, EmptySetDoesNothing) {
  sub_825F3110(ctx, base);
  sub_825F3030(ctx, base);
  bool queried = false;
  fake(0x825C9D08, Fn([&](PPCContext&, uint8_t*) { queried = true; }));
  fake(0x8273F948, Fn([](PPCContext&, uint8_t*) { ADD_FAILURE(); }));
  sub_825F3220(ctx, base);
  EXPECT_TRUE(queried);
  EXPECT_TRUE(slots.empty());
  EXPECT_TRUE(bounds.empty());
}

TEST_F(PoolsideItemsTest, ZeroSteeringKeepsHeadingsAndSpeedAtTheBoundStays) {
  // The maximum is the speed of (3, 0, 0) as the step measures it: q times
  // the once-refined reciprocal square root of q. Rescaling 3 by 1 / |v| and
  // back would not give 3 again, so only "not rescaled" keeps it.
  const float q = 9.0f, r = 1.0f / std::sqrt(q);
  one_record(q * (r * (1.5f - 0.5f * q * (r * r))));
  put_f32(kItemRecords + 128, 3.0f);
  sub_825F3110(ctx, base);
  EXPECT_EQ(slots, (std::vector<uint32_t>{11, 13, 3}));
  EXPECT_EQ(f32(kItemRecords + 144), 0.75f);
  EXPECT_EQ(f32(kItemRecords + 148), -0.5f);
  EXPECT_EQ(f32(kItemRecords + 128), 3.0f);  // exactly at the maximum: not rescaled
  EXPECT_EQ(bounds, (std::vector<float>{1, 1, 1}));
  // Translation row: the velocity scaled by K_C (1) in x and z, by c0 in y.
  EXPECT_EQ(f32(kItemRecords + 48), 3.0f);
  EXPECT_EQ(f32(kItemRecords + 60), 1.0f);
}

TEST_F(PoolsideItemsTest, FastVelocityIsBoundedAndSteeringDecays) {
  one_record(1.0f);
  put_f32(kItemRecords + 64, 0.0f);
  put_f32(kItemRecords + 76, 8.0f);  // only the w lane: no push, but it decays
  ctx.r3 = kItemRecords;
  sub_825F22D0(ctx, base);
  EXPECT_NEAR(f32(kItemRecords + 128), 1.0f, 1e-6f);
  EXPECT_EQ(f32(kItemRecords + 76), 4.0f);
  ctx.r3 = kItemRecords;
  sub_825F22D0(ctx, base);
  EXPECT_EQ(f32(kItemRecords + 76), 2.0f);
}

}  // namespace
}  // namespace velra::test
