// The node and node-parameter record constructors: every written field, and
// the bytes they must leave alone.
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecord = 0x83E40000;

class SceneNodeRecordTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x823EB8DC, 0.5f);
    put_f32(0x82063DE0, 1.0f);
    // The fill reaches past the end of both records, so any byte the constructor skips, or any
    // write beyond its end, shows up against 0xAB.
    guest::fill_guest(base, kRecord, 0xAB, 160);
    ctx.r3 = kRecord;
  }
  void expect_row(uint32_t at, float x, float y, float z, float w) {
    EXPECT_EQ(f32(at), x);
    EXPECT_EQ(f32(at + 4), y);
    EXPECT_EQ(f32(at + 8), z);
    EXPECT_EQ(f32(at + 12), w);
  }
};

TEST_F(SceneNodeRecordTest, ParametersCarryTheFirstThreeAndTheScaledFifth) {
  ctx.f1 = 1.5;
  ctx.f2 = -2.0;
  ctx.f3 = 3.0;
  // The fourth and sixth arguments have values of their own so that they would be noticed if
  // stored; neither may appear. The fifth is halved, 90 * 0.5 = 45, and lands in the second lane
  // of the second row.
  ctx.f4 = 77.0;
  ctx.f5 = 90.0;
  ctx.f6 = 55.0;
  sub_825F1E00(ctx, base);
  expect_row(kRecord, 1.5f, -2.0f, 3.0f, 0.0f);
  expect_row(kRecord + 16, 0.0f, 45.0f, 0.0f, 0.0f);
  expect_row(kRecord + 32, 1.0f, 1.0f, 1.0f, 0.0f);
  EXPECT_EQ(u8(kRecord + 48), 0xAB);
}

TEST_F(SceneNodeRecordTest, NodeFieldsIdentityAndUntouchedBytes) {
  // Each argument differs from the others, so a swapped field fails. They are not stored in
  // register order: r9 goes to +36, before r7 at +40, and r8 goes to +136, behind the identity
  // matrix.
  ctx.r4 = 0x82B7FD98;
  ctx.r5 = 0x83C67640;
  ctx.r6 = 19;
  ctx.r7 = 1;
  ctx.r8 = 0x83C67710;
  ctx.r9 = 2;
  sub_825F1F08(ctx, base);
  expect_row(kRecord, 0.0f, 0.0f, 0.0f, 0.0f);
  expect_row(kRecord + 16, 0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(u32(kRecord + 32), 19u);
  EXPECT_EQ(u32(kRecord + 36), 2u);
  EXPECT_EQ(u32(kRecord + 40), 1u);
  EXPECT_EQ(u32(kRecord + 44), 0x82B7FD98u);
  EXPECT_EQ(u32(kRecord + 48), 0x83C67640u);
  for (uint32_t b = 52; b < 64; ++b) EXPECT_EQ(u8(kRecord + b), 0xAB) << b;
  expect_row(kRecord + 64, 1.0f, 0.0f, 0.0f, 0.0f);
  expect_row(kRecord + 80, 0.0f, 1.0f, 0.0f, 0.0f);
  expect_row(kRecord + 96, 0.0f, 0.0f, 1.0f, 0.0f);
  expect_row(kRecord + 112, 0.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(u32(kRecord + 128), 0u);
  EXPECT_EQ(u32(kRecord + 132), 0u);
  EXPECT_EQ(u32(kRecord + 136), 0x83C67710u);
  // The last field written is the word at +136, so the record ends at 140 bytes and the fill must
  // survive from there.
  EXPECT_EQ(u32(kRecord + 140), 0xABABABABu);
}

}  // namespace
}  // namespace velra::test
