// The eighth-size reduction's point grid and clear record, the streak
// pass's draws per mode, the frame filter's gate and the two-texture
// filter's constants, the composite's texture choice.
#include "filter_passes_test.h"

namespace velra::test {
namespace {

// Runs the reduction, the streaks, the frame filter, the two-texture filter and the composite, and
// judges them by their draws and resolves and by the constants left in the device. Two fixtures
// add the image constants their pass needs; the remaining tests use the shared base and plant
// their words themselves. The call log grows over a whole test, so counts after a second call
// include the first.
class ReductionTest : public FilterPassTest {
 protected:
  void SetUp() override {
    FilterPassTest::SetUp();
    put_u32(0x83DC8680, 1283);
    put_f32(0x820BD90C, 0.5f);
  }
};

TEST_F(ReductionTest, PointGridOfAnEighthOfTheDisplay) {
  const auto before = mark_clear_record();
  sub_825431A0(ctx, base);
  const auto begins = calls("BeginVertices");
  ASSERT_EQ(begins.size(), 3u);
  EXPECT_EQ(begins[0].args[1], 1u) << "point list";
  EXPECT_EQ(begins[0].args[2], 160u * 90u) << "1283 >> 3 = 160";
  // Vertex 275 is column 3, row 5, because the points run down a column of 90 first: 3 x 90 + 5 =
  // 275. A vertex takes 20 bytes, with its texture coordinates at +12 and +16.
  const uint32_t v = vertices_of(0) + 20 * 275;
  EXPECT_EQ(guest::load_f32(base, v + 12), 3.0f / 160.0f);
  EXPECT_EQ(guest::load_f32(base, v + 16), 5.0f / 90.0f);
  EXPECT_EQ(begins[2].args[2], 1u);
  EXPECT_EQ(guest::load_f32(base, vertices_of(2) + 12), 0.5f);
  EXPECT_EQ(count("Resolve"), 5u);
  EXPECT_EQ(clear_record(), before);
  EXPECT_EQ(u32(0x83DC5D40 + 2740), 1u);
}

TEST_F(ReductionTest, ClearRecordIsKeptWhenAReservationFails) {
  refuse_vertices();
  const auto before = mark_clear_record();
  sub_825431A0(ctx, base);
  // A full run resolves five times; the refusal ends it after two, and this early exit must leave
  // the clear record as it was too.
  EXPECT_EQ(count("Resolve"), 2u) << "only the two eighth-size copies";
  EXPECT_EQ(clear_record(), before);
  EXPECT_EQ(count("SetRenderTarget") >= 1, true);
}

class StreakTest : public FilterPassTest {
 protected:
  void SetUp() override {
    FilterPassTest::SetUp();
    for (uint32_t d = 0; d < 6; ++d) put_u32(0x834566A8 + 4 * d, 0x83280800 + 64 * d);
    put_f32(0x821CD7A4, 1000.0f);  // offset limit
    put_f64(0x823EC7C0, 0.5);
    put_f32(0x821E0854, 6.2831855f);
    put_f32(0x83456418, 1.0f);
  }
};

TEST_F(StreakTest, ModeTwoMakesTwelveStreakDrawsAndMergesFour) {
  put_u32(0x83456410, 2);
  ctx.r3 = texture(0, 320, 180);
  sub_825419C8(ctx, base);
  // Four directions of three iterations give 12 draws, and the merge makes 13. The merge is not
  // resolved here, hence 12 resolves.
  EXPECT_EQ(count("BeginVertices"), 13u) << "twelve streak draws and the merge";
  EXPECT_EQ(count("Resolve"), 12u);
  const auto textures = calls("SetTexture");
  // After the merge the four direction samplers are unbound.
  ASSERT_GE(textures.size(), 8u);
  for (uint32_t d = 0; d < 4; ++d) {
    // The last eight calls are four binds followed by four unbinds; direction 1 should be bound as
    // 0x83280840.
    EXPECT_EQ(textures[textures.size() - 8 + d].args[2], 0x83280800u + 64 * d);
    EXPECT_EQ(textures[textures.size() - 4 + d].args[2], 0u);
  }
}

TEST_F(StreakTest, ModesAboveTwoRunSixDirections) {
  put_u32(0x83456410, 9);
  ctx.r3 = texture(0, 320, 180);
  sub_825419C8(ctx, base);
  // Six directions give 6 x 3 = 18 draws, plus the merge.
  EXPECT_EQ(count("BeginVertices"), 19u);
}

TEST_F(FilterPassTest, FrameFilterWithXEqualToZeroCopiesButDrawsNothing) {
  put_u32(0x83984AEC, 0x83290000);  // set up already
  put_u32(0x8345675C, texture(0, 64, 64));
  put_f32(0x83456718, 0.0f);
  sub_825446F8(ctx, base);
  EXPECT_EQ(count("Resolve"), 1u);
  EXPECT_EQ(count("BeginVertices"), 0u);
  put_f32(0x83456718, 2.0f);
  put_f32(0x83456710, 1.0f);
  put_f32(0x83456714, 4.0f);
  sub_825446F8(ctx, base);
  EXPECT_EQ(count("BeginVertices"), 1u);
  // With 1, 4 and 2 stored, c26.x comes out as 4 - 1 = 3 and c27.z as 1 / 2 = 0.5.
  EXPECT_EQ(pixel_constant(26, 0), 3.0f);
  EXPECT_EQ(pixel_constant(27, 2), 0.5f);
}

TEST_F(FilterPassTest, TwoTextureFilterPlacesTheBlockAsC29C28C30) {
  const uint32_t block = 0x83290200;
  for (uint32_t i = 0; i < 12; ++i) put_f32(block + 4 * i, float(i));
  ctx.r3 = 0x83280000;
  ctx.r4 = block;
  ctx.r5 = 0;
  sub_82540DB8(ctx, base);
  // Floats 0 to 3 of the block go to c29, 4 to 7 to c28 and 8 to 11 to c30, so the first two
  // registers are out of numeric order.
  EXPECT_EQ(pixel_constant(28, 0), 4.0f);
  EXPECT_EQ(pixel_constant(29, 0), 0.0f);
  EXPECT_EQ(pixel_constant(30, 3), 11.0f);
  EXPECT_EQ(calls("SetPixelShaderConstantB")[0].args[3], 0u);
  EXPECT_EQ(count("SetTexture"), 1u) << "sampler 1 untouched";
}

TEST_F(FilterPassTest, CompositeDrawsTheOtherFrameTexture) {
  put_u32(kRenderContext + 1268, 0x83280000);
  // Index 1 is the current frame texture, so the one at index 0, offset 1268, is drawn.
  put_u32(kRenderContext + 1276, 1);
  ctx.r3 = 0;
  ctx.r4 = 0;
  sub_8253E608(ctx, base);
  EXPECT_EQ(calls("SetTexture")[0].args[2], 0x83280000u) << "the other frame texture";
  EXPECT_EQ(count("Resolve"), 0u);
}

}  // namespace
}  // namespace velra::test
