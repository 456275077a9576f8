// Chain part draw: pieces stepped down the part's axis from the root, the
// kind-1 code runs with the anchor marker capturing bone 128 at the piece's
// matrix, the anchor capture on a full matrix stack, and the chains too long
// to draw.
#include <cmath>

#include "render/model_slots/model_slot_math_test.h"

namespace {

using velra::test::V4;

constexpr uint32_t kPart = 0x83500000, kCodes = 0x83500400, kSlot = 0x83510000;
constexpr uint32_t kNodes = 0x83540000, kBones = 0x83580000, kInverse = 0x83581000;
constexpr uint32_t kStack = 0x83590000, kStackHeader = 0x83986368, kCurrent = 0x834C1230;
constexpr float kLength = 2.0f;

class ChainPartDrawTest : public velra::test::ModelSlotMathTest {
 protected:
  void SetUp() override {
    ModelSlotMathTest::SetUp();
    const float units = static_cast<float>(65536 / (2 * 3.14159265358979323846));
    for (uint32_t a : {0x823EBAC8u, 0x823EBD88u, 0x823EB94Cu}) put_f32(a, units);
    put_f32(0x820021E4, 1.0f);
    put_u32(kStackHeader, kStack);
    put_u32(kStackHeader + 4, 4);
    put_u32(kStackHeader + 8, 4);
    put_u8(kPart + 1, 2);  // bone 2 sits at x = 10
    put_f32(kPart + 4, kLength);
    put_f32(kPart + 20, 1);
    put_f32(kPart + 24, 2);
    put_f32(kPart + 28, 3);
    put_u32(kPart + 72, kNodes);
    put_u32(kPart + 80, kCodes);
    put_u32(kPart + 104, kSlot);
    put_u32(kSlot + 55280, kBones);
    put_u32(kSlot + 55284, kInverse);
    for (uint32_t i = 0; i < 4; ++i) {
      put_f32(kBones + 128 + 20 * i, 1.0f);
      put_f32(kInverse + 128 + 20 * i, 1.0f);
    }
    put_f32(kBones + 128 + 48, 10.0f);
    put_f32(kInverse + 128 + 48, -10.0f);
  }
  void codes(std::initializer_list<uint16_t> list) {
    uint32_t at = kCodes;
    for (uint16_t c : list) put_u16(at, c), at += 2;
  }
  void draw(uint8_t kind, uint8_t nodes) {
    put_u8(kPart + 2, kind);
    put_u8(kPart, nodes);
    for (uint32_t i = 0; i < nodes; ++i) put_v4(kNodes + 64 * i + 16, {0, 1, 0, 0});
    ctx.r3 = kPart;
    sub_82479F98(ctx, base);
  }
  V4 row(uint32_t matrix, uint32_t r) const { return v4(matrix + 16 * r); }
};

TEST_F(ChainPartDrawTest, FixedAnglePiecesStepDownFromTheRoot) {
  for (uint8_t kind : {0, 4}) {
    codes({1, 2, 3});
    draw(kind, 3);
    EXPECT_EQ(row(kCurrent, 0), (V4{1, 0, 0, 0}));
    EXPECT_EQ(row(kCurrent, 3), (V4{11, 2 - 3 * kLength, 3, 1})) << int(kind);
  }
  draw(5, 2);  // draws nothing and stays at the root
  EXPECT_EQ(row(kCurrent, 3), (V4{11, 2, 3, 1}));
}

TEST_F(ChainPartDrawTest, AKindOneRunCapturesBone128AndEatsThreeCodes) {
  // Each segment points along +y: a half turn about X, no turn about Z.
  codes({0xFDFF, 0x8003, 0x0004, 0xFDFF, 0x0005});
  draw(1, 2);
  // The second piece's run starts with the marker only when the first run
  // took exactly three codes: bone 128 holds the second piece's matrix.
  const uint32_t bone128 = kSlot + 53392, inverse128 = kSlot + 54032;
  expect_near(row(bone128, 1), {0, -1, 0, 0});
  expect_near(row(bone128, 3), {11, 2 + kLength, 3, 1}, 1e-4f);
  expect_near(row(inverse128, 3), {-11, 2 + kLength, 3, 1}, 1e-4f);
  EXPECT_EQ(u8(kSlot + 55348), 1);
  // The capture kept the current matrix: it ends one step past the second piece.
  expect_near(row(kCurrent, 3), {11, 2 + 2 * kLength, 3, 1}, 1e-4f);
  EXPECT_EQ(u32(kStackHeader + 8), 4u);
}

TEST_F(ChainPartDrawTest, AimedKindsTurnEachPieceOntoItsSegment) {
  // Segments along +z: kinds 2 and 3 turn the piece's -y axis onto +z, so
  // the steps run along the chain.
  for (uint8_t kind : {2, 3}) {
    codes({1, 2});
    put_u8(kPart + 2, kind);
    put_u8(kPart, 2);
    for (uint32_t i = 0; i < 2; ++i) put_v4(kNodes + 64 * i + 16, {0, 0, 1, 0});
    ctx.r3 = kPart;
    sub_82479F98(ctx, base);
    expect_near(row(kCurrent, 1), {0, 0, -1, 0});
    expect_near(row(kCurrent, 3), {11, 2, 3 + 2 * kLength, 1}, 1e-4f);
  }
}

TEST_F(ChainPartDrawTest, TheTiltFlagOnAnotherBoneKeepsThePlainBoneMatrix) {
  put_u32(kPart + 240, 0x40000000);
  codes({1});
  draw(0, 1);
  EXPECT_EQ(row(kCurrent, 3), (V4{11, 2 - kLength, 3, 1}));
}

TEST_F(ChainPartDrawTest, TheCaptureOnAFullStackTakesNoOtherEntry) {
  put_u32(kStackHeader + 8, 0);
  for (uint32_t i = 0; i < 16; ++i) put_f32(kStack + 4 * i, 7.0f);
  codes({0xFDFF, 0x0001});
  draw(1, 1);
  EXPECT_EQ(u32(kStackHeader + 8), 0u);
  EXPECT_EQ(f32(kStack + 48), 7.0f);
  expect_near(row(kSlot + 53392, 3), {11, 2, 3, 1}, 1e-4f);
  expect_near(row(kCurrent, 3), {11, 2 + kLength, 3, 1}, 1e-4f);
  EXPECT_EQ(u8(kSlot + 55348), 1);
}

TEST_F(ChainPartDrawTest, AChainLongerThanTheDirectionArrayIsNotDrawn) {
  put_f32(kCurrent + 48, 7.0f);
  codes({0xFDFF, 0x0001});
  draw(1, 49);
  EXPECT_EQ(f32(kCurrent + 48), 7.0f);
  EXPECT_EQ(u8(kSlot + 55348), 0);
}

}  // namespace
