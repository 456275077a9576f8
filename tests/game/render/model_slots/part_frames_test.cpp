// Part frame update: the frame is the bone's matrix (a derived matrix for
// bones 128 and up, the tilt-only frame for bones 8 and 14 when asked), the
// carry moves only the pivots from last frame's frame into this one, the
// hold flag leaves the chain alone, and the frame is kept in every mode.
#include "render/model_slots/part_frames_test.h"

namespace {

using velra::test::V4;

class PartFramesTest : public velra::test::PartFrameTest {
 protected:
  void SetUp() override {
    PartFrameTest::SetUp();
    // Turn rotation constants: bias 1, threshold, fourth row; K14.
    put_v4(0x823E9600, {1, 1, 1, 1});
    put_f32(0x823EBBF0, 1e-5f);
    put_v4(0x823E9610, {0, 0, 0, 1});
    put_f32(0x8228B9B0, 1.0f);
  }
  // Bone b turned about x (cos 0.6, sin 0.8), at `t`.
  void twisted_bone(uint32_t b, V4 t) {
    const uint32_t m = kBones + 64 * b;
    put_v4(m, {1, 0, 0, 0});
    put_v4(m + 16, {0, 0.6f, 0.8f, 0});
    put_v4(m + 32, {0, -0.8f, 0.6f, 0});
    put_v4(m + 48, t);
  }
  std::array<uint32_t, 16 * 2> node_words() const {
    std::array<uint32_t, 32> w{};
    for (uint32_t i = 0; i < 32; ++i) w[i] = u32(kNodes + 4 * i);
    return w;
  }
};

TEST_F(PartFramesTest, TiltOnlyFrameDropsTheTwistAboutTheAxisOnBones8And14) {
  for (uint8_t b : {8, 14}) {
    twisted_bone(b, {3, 4, 5, 1});
    put_u8(kPart + 1, b);
    put_u32(kPart + 240, 0x40000000);
    put_u8(kPart + 0, 0);
    update(0, 1, 1);
    const V4 want[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {3, 4, 5, 1}};
    for (uint32_t i = 0; i < 4; ++i) expect_near(row(kPart + 256, i), want[i]);
  }
}

TEST_F(PartFramesTest, EachTiltedBoneReadsItsOwnAxisConstant) {
  // With K14 = 0 the axis of bone 14 has no length: the turn degenerates,
  // while bone 8 (K1 = 1) keeps the plain frame.
  put_f32(0x8228B9B0, 0.0f);
  put_u32(kPart + 240, 0x40000000);
  put_u8(kPart + 0, 0);
  twisted_bone(8, {3, 4, 5, 1});
  twisted_bone(14, {3, 4, 5, 1});
  put_u8(kPart + 1, 8);
  update(0, 1, 1);
  expect_near(row(kPart + 256, 0), {1, 0, 0, 0});
  put_u8(kPart + 1, 14);
  update(0, 1, 1);
  expect_near(row(kPart + 256, 0), {0, 0, 0, 0});
  expect_near(row(kPart + 256, 3), {3, 4, 5, 1});
}

TEST_F(PartFramesTest, TheTiltFlagOnOtherBonesAndDerivedBonesTakeTheMatrixAsItIs) {
  twisted_bone(3, {3, 4, 5, 1});
  put_u8(kPart + 1, 3);
  put_u32(kPart + 240, 0x40000000);
  update(0, 1, 1);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(u32(kPart + 256 + 4 * i), u32(kBones + 192 + 4 * i));
  // Bone 130: the slot's derived matrix 2.
  const uint32_t derived = kSlot + 53392 + 128;
  identity(derived);
  put_v4(derived + 48, {7, 8, 9, 1});
  put_u8(kPart + 1, 130);
  update(0, 1, 1);
  EXPECT_EQ(row(kPart + 256, 3), (V4{7, 8, 9, 1}));
}

TEST_F(PartFramesTest, CarryMovesOnlyThePivotsFromLastFramesFrame) {
  put_u32(kSlot + 55328, 1);
  identity(kPart + 256);
  put_v4(kPart + 256 + 48, {1, 0, 0, 1});
  bone(1, {1, 5, 0, 1});
  for (uint32_t k = 0; k < 2; ++k) {
    put_v4(node(k) + 16, {0.25f, -2, 0.5f, 7});
    put_v4(node(k) + 32, {1, 2, 3, 4});
    put_v4(node(k) + 48, {5, 6, 7, 8});
  }
  const auto before = node_words();
  // Carried twice, the pivots rise by 5 and then stay (the frame is kept).
  for (int frame = 0; frame < 2; ++frame) {
    update(0, 1, 0);
    for (uint32_t k = 0; k < 2; ++k) {
      expect_near(v4(node(k)), {0, 15.0f - 2.0f * k, 0, 1});
      for (uint32_t w = 4; w < 16; ++w) EXPECT_EQ(u32(node(k) + 4 * w), before[16 * k + w]);
    }
    EXPECT_EQ(row(kPart + 256, 3), (V4{1, 5, 0, 1}));
  }
  EXPECT_EQ(samples_, 0);
  EXPECT_EQ(*ground_, 0);
}

TEST_F(PartFramesTest, CarryOfAnEmptyChainAndTheHoldFlagOnlyKeepTheFrame) {
  bone(1, {1, 5, 0, 1});
  const auto before = node_words();
  put_u8(kPart + 0, 0);
  put_u32(kSlot + 55328, 1);
  update(0, 1, 0);
  EXPECT_EQ(row(kPart + 256, 3), (V4{1, 5, 0, 1}));
  put_u8(kPart + 0, 2);
  put_u32(kSlot + 55328, 0);
  bone(1, {2, 5, 0, 1});
  update(0, 1, 1);
  EXPECT_EQ(row(kPart + 256, 3), (V4{2, 5, 0, 1}));
  EXPECT_EQ(node_words(), before);
  EXPECT_EQ(samples_, 0);
  EXPECT_EQ(*ground_, 0);
}

}  // namespace
