// The character shadow map: its clear and the shadow-factor pixel constants,
// the end of the caster drawing, the material shader choice with its c31,
// and the release of the target's resources.
#include "offscreen_pass_test.h"

namespace velra::test {
namespace {

using namespace platform::d3d;

constexpr uint32_t kTarget = 0x82E28200;
constexpr uint32_t kColour = 0x83239000, kDepth = 0x8323A000;
// Holds 7 in the material test because no branch there stores that number, so finding 7 afterwards
// proves the word was left untouched.
constexpr uint32_t kChoice = 0x83DC6760;

class ShadowMapPassTest : public OffscreenPassTest {
 protected:
  void SetUp() override {
    OffscreenPassTest::SetUp();
    put_u32(kTarget + 16, kDepth);
    put_u32(kTarget + 20, kColour);
  }
  // Registers are 16 bytes apart from +5888, so c6 starts at +5984 and c31 at +6384.
  std::vector<float> pixel_constant(uint32_t reg) const {
    std::vector<float> v;
    for (uint32_t i = 0; i < 4; ++i) v.push_back(f32(kDevice + 5888 + 16 * reg + 4 * i));
    return v;
  }
};

TEST_F(ShadowMapPassTest, BeginClearsToWhiteAndSetsTheShadowFactorConstants) {
  struct Case {
    float x;
    // c6 takes x in its first three lanes and c7 takes 1 - x, with 1 in both fourth lanes. The
    // values 0.25 and 0.75 are exact in binary, so plain equality holds.
    std::vector<float> c6, c7;
  } cases[] = {{0.0f, {0, 0, 0, 1}, {1, 1, 1, 1}},
               {0.25f, {0.25f, 0.25f, 0.25f, 1}, {0.75f, 0.75f, 0.75f, 1}}};
  for (const Case& c : cases) {
    // Without this, record [0] in the second case would still be the first case's call.
    CallLog().clear();
    put_f32(0x82E2DD80, c.x);
    ctx.r3 = kTarget;
    sub_8254F040(ctx, base);
    EXPECT_EQ(pixel_constant(6), c.c6);
    EXPECT_EQ(pixel_constant(7), c.c7);
    EXPECT_EQ(CallLog().records("SetRenderTarget")[0].args[2], kColour);
    EXPECT_EQ(CallLog().records("SetViewport")[0].args[4], 1024u);
    EXPECT_EQ(CallLog().records("Clear")[0].args[1], 31u);
    EXPECT_EQ(last_target(), kFrameColour);
    EXPECT_EQ(viewport(), before_);
  }
  // One bit stands for four registers, counted from the top: c6 and c7 share group 1, hence bit
  // 62. Equality also rules out the other groups.
  EXPECT_EQ(device_record(base, kDevice).constant_dirty.get(), 0x4000000000000000u);
}

TEST_F(ShadowMapPassTest, EndOfCastersRestoresAndClearsTheChoice) {
  put_u32(kChoice, 1);
  for (uint32_t i = 0; i < 6; ++i) put_u32(kTarget + 32 + 4 * i, before_[i]);
  // The current viewport must differ from the six saved words at +32, or a restore could not be
  // told from no change.
  put_viewport(0, 0, 1024, 1024, 0, 1);
  ctx.r3 = kTarget;
  sub_8254FBF0(ctx, base);
  EXPECT_EQ(viewport(), before_);
  EXPECT_EQ(u32(0x83DC67F4), 1u);
  EXPECT_EQ(u32(0x83DC67F8), 1u);
  EXPECT_EQ(u32(kChoice), 0u);
  EXPECT_EQ(evaluated(), (std::vector<uint32_t>{3}));
}

TEST_F(ShadowMapPassTest, MaterialChoiceTakesItsPairAndSetsC31) {
  constexpr uint32_t kSet = 0x83238000, kMaterial = 0x83238200;
  for (uint32_t i = 0; i < 3; ++i) {
    put_u32(kSet + 56 + 4 * i, 0x83250000 + i);
    put_u32(kSet + 88 + 4 * i, 0x83260000 + i);
  }
  struct Case {
    uint32_t word52;
    float f56;
    // A nonzero word at +52 picks pair 1 whatever +56 holds and leaves the choice alone. With +52
    // at 0 the float decides: 0.0 picks pair 0 and writes 1, 3.0 picks pair 2 and writes 0.
    uint32_t pair, choice;
  } cases[] = {{1, 0.0f, 1, 7}, {1, 3.0f, 1, 7}, {0, 0.0f, 0, 1}, {0, 3.0f, 2, 0}};
  for (const Case& c : cases) {
    put_u32(kChoice, 7);
    put_u32(kMaterial + 52, c.word52);
    put_f32(kMaterial + 56, c.f56);
    put_f32(kMaterial + 256, 0.25f);
    ctx.r3 = kSet;
    ctx.r4 = kMaterial;
    sub_8254F298(ctx, base);
    EXPECT_EQ(u32(0x83DC5D40 + 2540), 0x83250000 + c.pair);
    EXPECT_EQ(u32(0x83DC5D40 + 2544), 0x83260000 + c.pair);
    EXPECT_EQ(u32(kChoice), c.choice);
    // The 0.25 at +256 arrives as 1 - 0.25 in the first lane.
    EXPECT_EQ(pixel_constant(31), (std::vector<float>{0.75f, 0, 0, 0}));
  }
  EXPECT_EQ(device_record(base, kDevice).constant_dirty.get() & 0x0100000000000000u,
            0x0100000000000000u);
}

TEST_F(ShadowMapPassTest, ReleaseClearsEveryHeldResourceOnce) {
  // SetUp filled both words; with them back at 0, no Release may be logged.
  put_u32(kTarget + 16, 0);
  put_u32(kTarget + 20, 0);
  ctx.r3 = kTarget;
  sub_8254EF40(ctx, base);
  EXPECT_TRUE(CallLog().records("Release").empty());
}

}  // namespace
}  // namespace velra::test
