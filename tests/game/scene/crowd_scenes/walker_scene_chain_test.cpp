// The walker scene's node chain: which ends are held, when a scripted
// scene's clock resets it, and which node a grab point takes.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kGroup = 0x82E4BB00;
constexpr uint32_t kTable = 0x83E00000;
constexpr uint32_t kDefinition = 0x83E00100;
constexpr uint32_t kNodes = 0x83E01000;

class WalkerChainTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kGroup, kTable);
    put_u32(kTable + 4, kCodeBase + 0x100);
    put_u32(kTable + 60, kCodeBase + 0x100);
    fake(
        kCodeBase + 0x100, +[](PPCContext&, uint8_t*) {});
    for (uint32_t a : {0x825A57F8u, 0x825B1348u, 0x825B1938u}) {
      fake(
          a, +[](PPCContext&, uint8_t*) {});
    }
    fake(0x825B1E50, [this](PPCContext&, uint8_t*) { ++frame_steps; });
    put_u32(kGroup + 48, kDefinition);
    put_u32(kGroup + 52, kNodes);
    put_f32(0x823EC610, 1.0f / 140.0f);
    put_f32(0x823E9438, 1e9f);
    put_f32(0x83C81810, 5.0f);  // start point x
    // The anchor model's matrix: the identity moved 145 along x.
    for (uint32_t model : {0x82E4BB80u, 0x82E4BCD0u}) {
      for (int i = 0; i < 4; ++i) put_f32(model + 224 + 20 * i, 1.0f);
      put_f32(model + 224 + 48, 145.0f);
    }
    for (int i = 0; i < 4; ++i) put_f32(0x833B5310 + 20 * i, 1.0f);
  }
  uint32_t node(uint32_t i) const { return kNodes + 112 * i; }
  void play(uint16_t scene, float clock) {
    put_u8(0x833B4C68, 1);
    put_u16(0x833B4C6E, scene);
    put_f32(0x833B4C84, clock);
  }
  int frame_steps = 0;
};

TEST_F(WalkerChainTest, ResetHoldsNodeZeroAndNode140OnlyWithAllNodes) {
  // Guard words past the chain's last node: the reset frees 141 nodes only.
  put_u32(node(141) + 80, 0xABCD);
  put_u32(node(141) + 96, 0xABCE);
  for (uint32_t count : {141u, 140u}) {
    put_u32(kDefinition + 20, count);
    play(87, 0.0f);
    sub_8260FB30(ctx, base);
    EXPECT_EQ(u32(node(141) + 80), 0xABCDu) << count;
    EXPECT_EQ(u32(node(141) + 96), 0xABCEu) << count;
    EXPECT_EQ(u32(node(0) + 96), 1u) << count;
    EXPECT_FLOAT_EQ(f32(node(0)), 5.0f) << count;
    EXPECT_EQ(u32(node(140) + 96), count == 141 ? 1u : 0u) << count;
    EXPECT_FLOAT_EQ(f32(node(70)), 75.0f) << count;  // half way along the straight line
    EXPECT_EQ(u32(node(70) + 96), 0u) << count;
  }
  EXPECT_FLOAT_EQ(f32(node(140)), 145.0f);
}

TEST_F(WalkerChainTest, SceneClockOfOneResetsTheChain) {
  put_u32(kDefinition + 20, 141);
  struct Case {
    float clock;
    bool reset;
  };
  for (const Case& c : {Case{1.9f, true}, Case{2.0f, false}, Case{0.5f, false}}) {
    put_u32(node(0) + 96, 0);
    put_u32(0x834BE7D8, 0);
    play(104, c.clock);
    sub_8260FFA0(ctx, base);
    EXPECT_EQ(u32(node(0) + 96), c.reset ? 1u : 0u) << c.clock;
    EXPECT_EQ(u32(0x834BE7D8), c.reset ? 1u : 0u) << c.clock;  // scene 104 starts grabbing
  }
  EXPECT_EQ(frame_steps, 3);
}

TEST_F(WalkerChainTest, GrabTakesTheLowestOfEquallyNearNodesAndOtherScenesDoNothing) {
  put_u32(kDefinition + 20, 141);
  for (uint32_t i = 0; i < 141; ++i) put_f32(node(i), 100.0f);
  put_f32(node(7), 1.0f);
  put_f32(node(9), -1.0f);  // as near to the grab point at 0 as node 7
  put_u32(0x834BE7D8, 3);
  put_u32(0x834BE6AC, 55);
  play(87, 10.0f);
  sub_8260FFA0(ctx, base);
  EXPECT_EQ(u32(0x834BE6AC), 7u);
  EXPECT_EQ(frame_steps, 1);
  play(43, 10.0f);
  put_u32(0x834BE6AC, 55);
  sub_8260FFA0(ctx, base);
  EXPECT_EQ(u32(0x834BE6AC), 55u);
  EXPECT_EQ(frame_steps, 1);
}

}  // namespace
}  // namespace velra::test
