// The placed-item ring of the card table and the random scatter position of
// a thrown item, against std::mt19937 for the unit draws.
#include <array>
#include <cmath>
#include <random>

#include "game_test.h"
#include "platform/kernel/kernel_exports.h"
#include "velra_pch.h"

namespace velra::test {
namespace {

constexpr uint32_t kRing = 0x83A92B90;
constexpr uint32_t kUsed = 0x83A92F50, kNext = 0x83A92F54, kRise = 0x83A92F58;
constexpr uint32_t kSeed = 0x5EEDu;

class PlacedItemsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t lock : {0x83DC7238u, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    put_f32(0x823EC090, 0x1p-32f);  // unit draw scale
    ctx.r3 = 0x83DC6870;
    ctx.r4 = kSeed;
    sub_824707C0(ctx, base);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82064320, 1.5f);  // rest tilt
    put_f32(0x8228A57C, 0.5f);  // height per ring index
    put_f32(0x82289354, 2.0f);  // height of index 0
  }
  float unit() { return 0x1p-32f * static_cast<float>(reference()); }
  void record(uint32_t first, uint32_t second, std::array<float, 4> p) {
    ctx.r3 = first;
    ctx.r4 = second;
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, p[i]);
    sub_8246E548(ctx, base);
  }
  std::mt19937 reference{kSeed};
};

TEST_F(PlacedItemsTest, RecordsFillTheRingAndTheTwentyFirstOverwritesSlotZero) {
  for (uint32_t o = 0; o < 20 * 48; o += 4) put_u32(kRing + o, 0xEEEEEEEE);
  for (uint32_t k = 0; k < 21; ++k) {
    SCOPED_TRACE(k);
    const float x = static_cast<float>(k);
    record(0x100 + k, 0x200 + k, {x, 99, -x, 7});
    const uint32_t slot = k % 20, r = kRing + 48 * slot;
    EXPECT_EQ(u32(kUsed), k < 20 ? k + 1 : 20u);
    EXPECT_EQ(u32(kNext), (slot + 1) % 20);
    // The height is that of the index after the slot: slot 19 takes index
    // 0's, slot 0 index 1's.
    EXPECT_EQ(f32(r + 4), 0.5f * static_cast<float>((slot + 1) % 20) + 2.0f);
    EXPECT_EQ(f32(r), x);
    EXPECT_EQ(f32(r + 8), -x);
    EXPECT_EQ(f32(r + 12), 7.0f);
    EXPECT_EQ(f32(r + 16), 1.5f);
    EXPECT_EQ(f32(r + 20), unit());
    EXPECT_EQ(f32(r + 24), 0.0f);
    EXPECT_EQ(u32(r + 28), 0xEEEEEEEEu);
    EXPECT_EQ(u32(r + 32), 0x100 + k);
    EXPECT_EQ(u32(r + 36), 0x200 + k);
    EXPECT_EQ(u32(r + 40), 0xEEEEEEEEu);
  }
  // Slot 1 still holds the second record.
  EXPECT_EQ(u32(kRing + 48 + 32), 0x101u);
}

TEST_F(PlacedItemsTest, HeightIsOneFusedMultiplyAdd) {
  // 3 x single(1/3) - 1 rounded once is 2^-25; rounded twice it would be 0.
  put_f32(0x8228A57C, 1.0f / 3.0f);
  put_f32(0x82289354, -1.0f);
  put_u32(kNext, 2);
  record(1, 2, {0, 0, 0, 0});
  EXPECT_EQ(f32(kRing + 48 * 2 + 4), 0x1p-25f);
}

TEST_F(PlacedItemsTest, RingIndexOutsideTheSlotsStartsAtSlotZero) {
  put_u32(kRing + 20 * 48 + 12, 0xEEEEEEEE);  // past the words after the ring
  for (uint32_t bad : {20u, 0xFFFFFFFFu}) {
    put_u32(kNext, bad);
    put_u32(kRing + 32, 0);
    record(0xAB, 0xCD, {1, 1, 1, 1});
    EXPECT_EQ(u32(kRing + 32), 0xABu) << bad;
    EXPECT_EQ(u32(kNext), 1u);
  }
  EXPECT_EQ(u32(kRing + 20 * 48 + 12), 0xEEEEEEEEu);
  EXPECT_EQ(u32(kRing - 48), 0u);  // slot -1 would start here
}

class PlacedItemScatterTest : public PlacedItemsTest {
 protected:
  void SetUp() override {
    PlacedItemsTest::SetUp();
    // The vector generator hands out its state words as they stand: lane i
    // gives word (i + 1) & 3 over 2^31.
    for (uint32_t i = 0; i < 4; ++i) {
      put_u32(0x83DC7480 + 4 * i, 31);
      put_u32(0x83DC74B0 + 4 * i, 31);
    }
    for (uint32_t i = 0; i < 4; ++i) put_f32(0x82289350 + 4 * i, 10.0f * static_cast<float>(i + 1));
    put_f32(0x821CD7C4, 4.0f);  // scatter radius
    put_f64(0x823EC1A8, 0.1);   // rise per count, a double
  }
  // Random lanes x, y, z, w as 2^31 fractions.
  void lanes(uint32_t x, uint32_t y, uint32_t z, uint32_t w) {
    const uint32_t words[4] = {w, x, y, z};
    for (uint32_t i = 0; i < 4; ++i) put_u32(0x83DC74D0 + 4 * i, words[i]);
  }
  std::array<float, 4> scatter() {
    sub_8246E638(ctx, base);
    return {guest::v128_element(ctx.v[1], 0), guest::v128_element(ctx.v[1], 1),
            guest::v128_element(ctx.v[1], 2), guest::v128_element(ctx.v[1], 3)};
  }
};

TEST_F(PlacedItemScatterTest, SpotLiesInTheDirectionOfTheTablePlaneLanes) {
  // x = 0.375 and z = 0.5 give the direction (0.6, 0, 0.8); the y and w
  // lanes (0.5, 0.25) are dropped before the length is taken.
  lanes(0x30000000, 0x40000000, 0x40000000, 0x20000000);
  put_u32(kRise, 3);
  const float radius = 4.0f * unit();
  const auto p = scatter();
  EXPECT_NEAR(p[0], 10.0 + radius * 0.6, 1e-5);
  EXPECT_EQ(p[1], 20.0f + static_cast<float>(0.1 * 3));
  EXPECT_NEAR(p[2], 30.0 + radius * 0.8, 1e-5);
  EXPECT_EQ(p[3], 40.0f);
}

TEST_F(PlacedItemScatterTest, DirectionOfNoLengthOnlyRises) {
  lanes(0, 0x40000000, 0, 0x40000000);
  put_u32(kRise, 0x80000001);  // the count is taken unsigned
  const float h = static_cast<float>(0.1 * 2147483649.0);
  EXPECT_EQ(scatter(), (std::array<float, 4>{10.0f, 20.0f + h, 30.0f, 40.0f}));
  // One unit draw was taken all the same.
  reference();
  put_u32(kRise, 0);
  lanes(0x40000000, 0, 0, 0);
  const float radius = 4.0f * unit();
  EXPECT_NEAR(scatter()[0], 10.0 + radius, 1e-5);
}

}  // namespace
}  // namespace velra::test
