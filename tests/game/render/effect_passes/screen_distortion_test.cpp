// The screen-particle distortion pass: quads per texture group with their
// screen coordinates and direction, the groups it leaves out, the reserved
// block's limit and a frame without vertex space.
#include <cmath>

#include "render/effect_passes/particle_pass_test.h"
#include "render/effect_passes/screen_particles.h"

namespace velra::test {
namespace {

using game::effect_passes::screen_particle;
using game::effect_passes::ScreenParticle;
using platform::d3d::CallLog;

// Runs the screen distortion pass over particles written straight into the pool and compares the
// logged device calls and the vertices it leaves in the command buffer. The pass trusts counts
// made beforehand: the visible total decides whether it draws, and each group's count sets the
// size of that group's vertex block. The tests therefore write both the particles and the counts,
// and can make them disagree. For each group drawn it binds the group's texture, reserves a block
// and fills in one quad per particle.
constexpr uint32_t kVisible = 0x834419EC, kGroupCounts = 0x834419AC, kGroupCount = 0x834419D4;
constexpr uint32_t kFrameTexture = 0x40740000, kAccumulation = 0x40690000;

class ScreenDistortionTest : public ParticlePassTest {
 protected:
  void SetUp() override {
    ParticlePassTest::SetUp();
    put_f32(0x821CE4A4, 2.0f);             // S
    put_f32(0x821CD814, 0.375f);           // E
    put_f32(0x823EBE58, 0.5f);             // K
    put_f32(0x82BDCEC8, 0.25f);            // B
    put_f32(0x82BDCED0, 0.625f);           // F
    put_f32(0x839BC2C0, std::atan(1.0f));  // tan = 1
    put_f32(0x839BC2DC, 2.0f);
    // Nine shader handles 0x100 apart, so that a bound handle names its word: 0x40640300 is word 3
    // and 0x40640600 is word 6.
    for (uint32_t w = 0; w < 9; ++w) put_u32(0x839849EC + 4 * w, 0x40640000 + 0x100 * w);
    put_u32(0x834419E8, 0x40660000);  // the start declaration
    put_u32(0x834419E0, 0x40660100);  // the distortion declaration
    put_u32(0x834419A8, kAccumulation);
    put_u32(kRenderContext + 1268, kFrameTexture);
    // The texture list is reached through a pointer, so it can lie in scratch memory; entry g is
    // the texture of group g.
    const uint32_t list = scratch;
    put_u32(0x834419CC, list);
    for (uint32_t g = 0; g < 4; ++g) put_u32(list + 4 * g, 0x40750000 + 0x100 * g);
    put_u32(kGroupCount, 4);
  }
  void place(uint32_t i, float x, float y, uint32_t group, float hw = 0.125f, float hh = 0.0625f) {
    auto& p = guest::at<ScreenParticle>(base, screen_particle(i));
    p.live = 1;
    p.position[0] = x, p.position[1] = y;
    p.half_width = hw, p.half_height = hh;
    p.group = group;
  }
  // Writes just the groups passed in. Nothing ties the numbers to the particles placed, so a test
  // has to keep them in step itself or break them on purpose.
  void counts(uint32_t visible, std::initializer_list<uint32_t> groups) {
    put_u32(kVisible, visible);
    uint32_t g = 0;
    for (uint32_t n : groups) put_u32(kGroupCounts + 4 * g++, n);
  }
  // A vertex is ten floats, 40 bytes: position in 0 to 2, screen coordinates in 3 and 4, texture
  // coordinates in 5 and 6, direction in 7 to 9.
  std::vector<float> vertex(uint32_t out, uint32_t v) {
    std::vector<float> f;
    for (uint32_t k = 0; k < 10; ++k) f.push_back(f32(out + 40 * v + 4 * k));
    return f;
  }
};

TEST_F(ScreenDistortionTest, QuadsPerGroupWithScreenCoordinatesAndDirection) {
  // The lower pool slot belongs to the higher group, so the blocks checked below show that drawing
  // goes by group and not by pool order.
  place(2, 0.5f, 0.5f, 1);
  place(6, 0.75f, 0.5f, 0);
  counts(2, {1, 1});
  sub_82539B18(ctx, base);

  EXPECT_EQ(
      states,
      (States{{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 7}, {56, 0}}));
  const auto textures = CallLog().records("SetTexture");
  // Two textures are bound once for the whole pass, the frame and the accumulation buffer, and
  // then one for each of the two groups.
  ASSERT_EQ(textures.size(), 4u);
  EXPECT_EQ(textures[0].args[2], kFrameTexture);
  EXPECT_EQ(textures[1].args[2], kAccumulation);
  EXPECT_EQ(textures[2].args, (std::vector<uint64_t>{device, 1, 0x40750000, uint64_t{1} << 42}));
  EXPECT_EQ(textures[3].args[2], 0x40750100u);
  EXPECT_EQ(CallLog().records("SetVertexShader").back().args[1], 0x40640300u) << "VS3";
  EXPECT_EQ(CallLog().records("SetPixelShader").back().args[1], 0x40640600u) << "PS2";
  EXPECT_EQ(u32(device + 11536), 0x40660100u);
  const uint32_t c = device + 5888;
  EXPECT_EQ(f32(c + 16 * 26), 0.625f);
  EXPECT_EQ(f32(c + 16 * 27), 0.375f);
  EXPECT_EQ(f32(c + 16 * 28 + 8), 1.0f);
  EXPECT_EQ(f32(c + 16 * 30 + 4), 0.25f);
  EXPECT_EQ(u64(device + 8), 0x0300000000000000ull);

  const auto blocks = inline_blocks();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0][1], 4u);
  EXPECT_EQ(blocks[0][2], 40u);
  // Group 0: X = 0.5, Y = 0; v = (0.5 x 2, 0, 0) gives the direction (1, 0, 0).
  const auto v0 = vertex(static_cast<uint32_t>(blocks[0][3]), 0);
  // X = 0.75 x 2 - 1 = 0.5, and the half width doubles to 0.25 because this space runs from -1 to
  // 1, so the left edge is 0.25. The screen coordinates keep the 0 to 1 range: 0.75 - 0.125 =
  // 0.625 and 0.5 - 0.0625 = 0.4375.
  EXPECT_EQ(v0[0], 0.25f);
  EXPECT_EQ(v0[1], 0.125f);
  EXPECT_EQ(v0[2], 0.0f);
  EXPECT_EQ(v0[3], 0.625f);
  EXPECT_EQ(v0[4], 0.4375f);
  EXPECT_EQ(v0[5], 0.0f);
  EXPECT_EQ(v0[6], 0.0f);
  EXPECT_NEAR(v0[7], 1.0f, 1e-6);
  EXPECT_EQ(v0[8], 0.0f);
  const auto v2 = vertex(static_cast<uint32_t>(blocks[0][3]), 2);
  EXPECT_EQ(v2[0], 0.75f);
  EXPECT_EQ(v2[1], -0.125f);
  EXPECT_EQ(v2[5], 1.0f);
  EXPECT_EQ(v2[6], 1.0f);
  // Group 1: at the centre the direction is zero.
  const auto centre = vertex(static_cast<uint32_t>(blocks[1][3]), 1);
  // Vertex 1 is the lower left corner. Corners run from the upper left down and then right, which
  // makes vertex 2 the lower right one.
  EXPECT_EQ(centre[0], -0.25f);
  EXPECT_EQ(centre[1], -0.125f);
  EXPECT_EQ(centre[7], 0.0f);
  EXPECT_EQ(centre[9], 0.0f);
  EXPECT_EQ(CallLog().records("SetMagFilter").size(), 4u) << "filters again at the end";
}

TEST_F(ScreenDistortionTest, GroupsAtOrAboveTheGroupCountAreNotDrawn) {
  // Groups 2 and 3 have particles and counts but lie past the group count of 2. The shader and the
  // constants are set all the same, as they come before the loop over the groups.
  put_u32(kGroupCount, 2);
  place(0, 0.5f, 0.5f, 2);
  place(1, 0.5f, 0.5f, 3);
  counts(2, {0, 0, 1, 1});
  sub_82539B18(ctx, base);
  EXPECT_TRUE(inline_blocks().empty());
  EXPECT_EQ(CallLog().records("SetVertexShader").back().args[1], 0x40640300u);
  EXPECT_EQ(f32(device + 5888 + 16 * 26), 0.625f);
}

TEST_F(ScreenDistortionTest, NoMoreQuadsThanTheGroupCountReserved) {
  for (uint32_t i = 0; i < 3; ++i) place(10 + i, 0.5f, 0.5f, 0);
  // Three live particles share group 0 while its count says one, so four vertices are reserved and
  // the surplus particles must not extend the block.
  counts(1, {1});
  sub_82539B18(ctx, base);
  ASSERT_EQ(inline_blocks().size(), 1u);
  EXPECT_EQ(inline_blocks()[0][1], 4u);
  const uint32_t out = static_cast<uint32_t>(inline_blocks()[0][3]);
  EXPECT_EQ(u32(out + 160 + 20), 0u) << "nothing behind the block";
}

TEST_F(ScreenDistortionTest, WithoutVertexSpaceThePassStops) {
  place(0, 0.5f, 0.5f, 0);
  place(1, 0.5f, 0.5f, 1);
  counts(2, {1, 1});
  starve_command_buffer();
  sub_82539B18(ctx, base);
  // The failed reservation is logged too. One record means that group 1 was not tried after group
  // 0 failed, and two filter calls instead of four mean that the closing filter setup was skipped.
  EXPECT_EQ(inline_blocks().size(), 1u);
  EXPECT_EQ(CallLog().records("SetMagFilter").size(), 2u);
}

TEST_F(ScreenDistortionTest, NothingVisibleDrawsNothing) {
  counts(0, {});
  sub_82539B18(ctx, base);
  EXPECT_TRUE(inline_blocks().empty());
  EXPECT_EQ(u32(device + 11536), 0x40660000u) << "the start declaration stays";
  EXPECT_EQ(CallLog().records("SetVertexShader").back().args[1], 0x40640100u) << "VS1";
  // The closing filter setup runs even when no particle is visible, unlike in the case without
  // vertex space.
  EXPECT_EQ(CallLog().records("SetMagFilter").size(), 4u);
}

}  // namespace
}  // namespace velra::test
