// The screen transition: progress by direction, the countdown and its end,
// pausing, a frame without vertex space, and a length of 0.
#include "render/effect_passes/particle_pass_test.h"

namespace velra::test {
namespace {

using platform::d3d::CallLog;

constexpr uint32_t kCounter = 0x8398497C, kSubject = 0x83984980, kDirection = 0x83984984;
constexpr uint32_t kLength = 0x82BDCF9C, kPause = 0x833B74B1;
// Character 3's state record and the asset id of slot 9, which applying the
// pending value binds to it.
constexpr uint32_t kCharacter3 = 0x833B8520 + 152 * 3, kSlot9AssetId = 0x839473E4 + 20 * 9;
constexpr uint32_t kEffectTexture = 0x40730000, kFrameTexture = 0x40740000;

class ScreenTransitionTest : public ParticlePassTest {
 protected:
  void SetUp() override {
    ParticlePassTest::SetUp();
    // 0.125 is the half width around the progress value: the tests expect p - 0.125 and p + 0.125
    // in the first two lanes of constant 30.
    put_f32(0x821CE4BC, 0.125f);  // G
    put_u32(0x83984988, kEffectTexture);
    put_u32(0x8398498C, 0x40640000);  // the shader set exists
    put_u32(0x83984990, 0x40640100);
    put_u32(0x83984998, 0x40650100);
    put_u32(kRenderContext + 1272, kFrameTexture);
    put_u32(kRenderContext + 1276, 1);
    // The bits above the character number must not matter: 0x1203 still has to reach character 3,
    // whose pending slot is read at stride 6 on the next line and whose state record lies at
    // stride 152.
    put_u32(kSubject, 0x1203);  // character 3
    put_u8(0x833B4DA1 + 6 * 3, 9);
    put_u32(kLength, 60);
    put_u16(kSlot9AssetId, 0x4242);
  }
  // Runs one frame; counts it in `applied` when character 3 got slot 9 and
  // its asset id, the pending value.
  void run(uint32_t counter) {
    put_u32(kCounter, counter);
    // Both fields are spoiled before the call, because a bind left over from an earlier run in the
    // same test would otherwise be counted again.
    put_u8(kCharacter3 + 5, 0xEE);
    put_u16(kCharacter3 + 6, 0);
    CallLog().clear();
    sub_82534EE0(ctx, base);
    if (u8(kCharacter3 + 5) == 9 && u16(kCharacter3 + 6) == 0x4242) ++applied;
  }
  // Reads one lane of pixel constant 30 from the device's copy in guest memory, where a constant
  // takes 16 bytes and a lane 4.
  float c30(uint32_t lane) const { return f32(device + 5888 + 16 * 30 + 4 * lane); }

  uint32_t applied = 0;
};

TEST_F(ScreenTransitionTest, TheLastFrameDrawsCountsOutAndApplies) {
  run(1);
  ASSERT_EQ(inline_blocks().size(), 1u);
  EXPECT_EQ(inline_blocks()[0][1], 4u);
  EXPECT_EQ(inline_blocks()[0][2], 20u);
  const uint32_t out = static_cast<uint32_t>(inline_blocks()[0][3]);
  // Vertices are x, y, z, u, v in 20 bytes, going clockwise from the top left corner in clip
  // space. v grows downwards while y grows upwards, so y = 1 pairs with v = 0.
  const float quad[4][5] = {{-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {1, -1, 0, 1, 1}, {-1, -1, 0, 0, 1}};
  for (uint32_t v = 0; v < 4; ++v)
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(f32(out + 20 * v + 4 * k), quad[v][k]) << v;
  EXPECT_EQ(
      states,
      (States{{56, 0}, {96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 7}}));
  // The frame that starts with counter 1 still draws, then counts to 0 and binds the pending slot
  // in the same call.
  EXPECT_EQ(u32(kCounter), 0u);
  EXPECT_EQ(applied, 1u) << "character 3 bound to its pending slot 9";
}

TEST_F(ScreenTransitionTest, ProgressByDirection) {
  // With a length of 60, direction 0 runs p = 1 - counter / 60 upwards and direction 1 runs p =
  // counter / 60 downwards. Counter 15 in direction 1 gives 15 / 60 = 0.25.
  const struct {
    uint32_t direction, counter;
    float p;
  } cases[] = {{0, 60, 0.0f}, {0, 1, 1.0f - 1.0f / 60.0f}, {1, 60, 1.0f}, {1, 15, 0.25f}};
  for (const auto& c : cases) {
    put_u32(kDirection, c.direction);
    run(c.counter);
    EXPECT_EQ(c30(0), c.p - 0.125f) << c.direction << " " << c.counter;
    EXPECT_EQ(c30(1), c.p + 0.125f);
    EXPECT_EQ(u32(kCounter), c.counter - 1);
    const auto textures = CallLog().records("SetTexture");
    ASSERT_EQ(textures.size(), 2u);
    // The two textures trade samplers with the direction, so the same shader can fade either way.
    EXPECT_EQ(textures[0].args[2], c.direction ? kFrameTexture : kEffectTexture);
    EXPECT_EQ(textures[1].args[2], c.direction ? kEffectTexture : kFrameTexture);
  }
  // The sampler words are read after the last case. A sampler has 24 bytes of fetch words; bits 23
  // and 24 of word 3 are its mip filter, and bits 10 to 12 and 13 to 15 of word 0 address u and v.
  for (uint32_t s = 0; s < 2; ++s) {
    const uint32_t fetch = device + 1024 + 24 * s;
    EXPECT_EQ((u32(fetch + 12) >> 23) & 3, 2u) << s;
    EXPECT_EQ((u32(fetch) >> 10) & 7, 2u);
    EXPECT_EQ((u32(fetch) >> 13) & 7, 2u);
  }
  EXPECT_EQ(applied, 1u) << "only where the counter ran out";
}

TEST_F(ScreenTransitionTest, PausedFramesDrawWithTheSameProgressAndDoNotCount) {
  put_u8(kPause, 1);
  for (int f = 0; f < 3; ++f) {
    run(5);
    EXPECT_EQ(inline_blocks().size(), 1u);
    // Counter 5 stays 5 through all three paused frames, so the progress is 1 - 5 / 60 each time
    // and the picture stands still.
    EXPECT_EQ(c30(0), 1.0f - 5.0f / 60.0f - 0.125f);
    EXPECT_EQ(u32(kCounter), 5u);
  }
  EXPECT_EQ(applied, 0u);
}

TEST_F(ScreenTransitionTest, WithoutVertexSpaceNothingCountsDown) {
  // With no room for the quad the counter must stay at 7 and the bind must wait; a transition
  // therefore does not lose a frame that was not drawn.
  starve_command_buffer();
  run(7);
  EXPECT_EQ(u32(kCounter), 7u);
  EXPECT_EQ(applied, 0u);
}

TEST_F(ScreenTransitionTest, ALengthOfZeroEndsTheTransition) {
  // A length of 0 gives no usable quotient for the progress. The paused run comes first to show
  // that the pause wins over the zero length; the same counter 4 without the pause then drops
  // straight to 0, binds the slot and draws no quad.
  put_u32(kLength, 0);
  put_u8(kPause, 1);
  run(4);
  EXPECT_EQ(u32(kCounter), 4u) << "paused: nothing moves";
  EXPECT_EQ(applied, 0u);
  put_u8(kPause, 0);
  run(4);
  EXPECT_TRUE(inline_blocks().empty());
  EXPECT_EQ(u32(kCounter), 0u);
  EXPECT_EQ(applied, 1u);
}

TEST_F(ScreenTransitionTest, CalledWithoutATransitionItAppliesAtOnce) {
  // Counter 0 must not be decremented, since an unsigned 0 - 1 would wrap to 0xFFFFFFFF and start
  // a very long transition.
  run(0);
  EXPECT_TRUE(inline_blocks().empty());
  EXPECT_EQ(u32(kCounter), 0u);
  EXPECT_EQ(applied, 1u);
}

}  // namespace
}  // namespace velra::test
