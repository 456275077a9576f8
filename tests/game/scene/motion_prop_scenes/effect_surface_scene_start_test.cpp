// EffectSurfaceScene's start: the identity props (a repeated index twice),
// the device's dirty mask, and the effect textures from the object's own
// resources (0 without them).
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Runs two set-up routines on a scene in guest memory and checks the prop addresses they place,
// the device mask and the texture words they write. The placement fake keeps r3 of each call, so
// order and repeats stay visible. Without put_bundle() the scene has no resource handle, which is
// the case the first test relies on.
constexpr uint32_t kScene = 0x83E60000;
constexpr uint32_t kHandle = 0x83E60100;
constexpr uint32_t kHandleWord = 0x83E60104;
constexpr uint32_t kBundle = 0x83E61000;
constexpr uint32_t kDevice = 0x83E68000;

class EffectSurfaceStartTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x83DC4F30, kDevice);
    fake(0x825B3D90, [this](PPCContext& c, uint8_t*) { placed.push_back(guest::r32(c.r3)); });
    for (const uint32_t a : {0x824B72C0u, 0x824B7378u, 0x82539858u, 0x826299E8u}) {
      fake(
          a, +[](PPCContext&, uint8_t*) {});
    }
  }
  void put_bundle() {
    put_u32(kScene + 40, kHandle);
    put_u32(kHandle, kHandleWord);
    put_u32(kHandleWord, kBundle);
    put_u32(kBundle + 20, 0x2000);
    // Each 16-byte record holds an offset counted from kBundle + 12. Spacing the offsets by 0x100
    // gives each record its own address, so a wrong index shows up in the result.
    for (uint32_t n = 1; n < 64; ++n) put_u32(kBundle + 20 + 16 * n, 0x100 * n);
  }
  std::vector<uint32_t> placed;
};

TEST_F(EffectSurfaceStartTest, ListedPropsAreSetEachTimeAndTheDirtyMaskKeepsItsBits) {
  // The list reads 0, 0, 2, 3 up to 16. Its 17 entries and the closing prop 6, at 0x82E38218 + 40
  // * 6, make the 18 placements.
  for (uint32_t k = 0; k < 17; ++k) put_u32(0x82B7FDE0 + 4 * k, k == 1 ? 0 : k);
  put_u64(kDevice, 0x8000000000000001ull);
  put_u32(0x834BDC10, 0x1234);
  put_u32(0x82B7FE80, 0x1234);
  ctx.r3 = kScene;
  sub_825E4640(ctx, base);
  ASSERT_EQ(placed.size(), 18u);
  EXPECT_EQ(placed[0], 0x82E38218u);
  EXPECT_EQ(placed[1], 0x82E38218u) << "index 0 listed twice";
  EXPECT_EQ(placed[17], 0x82E38308u) << "prop 6 last";
  // Bit 38 is added, while the bits set beforehand at both ends of the word survive.
  EXPECT_EQ(u64(kDevice), 0x8000004000000001ull);
  EXPECT_EQ(u32(0x834BDC10), 0u) << "no resources: texture words 0";
  EXPECT_EQ(u32(0x82B7FE80), 0u);
}

TEST_F(EffectSurfaceStartTest, EffectTexturesComeFromTheObjectsOwnResources) {
  put_bundle();
  for (uint32_t k = 0; k < 20; ++k) put_u32(0x82B7FE28 + 4 * k, 30 + k);
  put_u32(0x834BDC08, 7);
  put_u32(0x834BDC60, 9);
  ctx.r3 = kScene;
  sub_825E56C8(ctx, base);
  EXPECT_EQ(u32(0x834BDC08), 0u);
  EXPECT_EQ(u32(0x834BDC60), 0u);
  // List entry k holds 30 + k, so the twenty texture words run from record 30 to record 49.
  EXPECT_EQ(u32(0x834BDC10), kBundle + 12 + 0x100 * 30);
  EXPECT_EQ(u32(0x834BDC10 + 4 * 19), kBundle + 12 + 0x100 * 49);
}

}  // namespace
}  // namespace velra::test
