// The poolside composite prop's record: the fill copies before the one-time
// scaling, scales the pivot and the part points only once and keeps r3.
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecord = 0x83C676D0;
constexpr uint32_t kPivot = 0x839856A0;
constexpr uint32_t kScaleOnce = 0x82B7F81C;
constexpr uint32_t kPoints = 0x82B7F910;
constexpr uint32_t kScene = 0x83E00000;

class PoolsideCompositeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t i = 0; i < 4; ++i) {
      put_f32(0x82B7F820 + 4 * i, 10.0f + i);
      put_f32(kPivot + 4 * i, 1.0f + i);
    }
    put_u32(0x82B7F744, 7);
    put_f32(0x823EB8DC, 2.0f);
    for (uint32_t i = 0; i < 56; ++i) put_f32(kPoints + 4 * i, 1.0f);
    put_u32(kScaleOnce, 1);
    put_u32(kScene + 4, 0x83E01000);
  }
  void fill() {
    ctx.r3 = kScene;
    sub_825EC9C8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), kScene);
  }
};

TEST_F(PoolsideCompositeTest, FillsTheRecordAndScalesOnlyOnce) {
  fill();
  EXPECT_EQ(f32(kRecord + 16), 1.0f);  // copied before the scaling
  EXPECT_EQ(f32(kRecord + 28), 4.0f);
  EXPECT_EQ(f32(kRecord + 0), 10.0f);
  EXPECT_EQ(u32(kRecord + 32), 7u);
  EXPECT_EQ(f32(kPivot), 2.0f);
  EXPECT_EQ(f32(kPivot + 8), 6.0f);
  EXPECT_EQ(f32(kPivot + 12), 4.0f);   // w left alone
  for (uint32_t v = 0; v < 14; ++v) {  // both point records, seven vectors each
    SCOPED_TRACE(v);
    EXPECT_EQ(f32(kPoints + 16 * v), 2.0f);
    EXPECT_EQ(f32(kPoints + 16 * v + 8), 2.0f);
    EXPECT_EQ(f32(kPoints + 16 * v + 12), 1.0f);
  }
  EXPECT_EQ(u32(kScaleOnce), 0u);
  const uint32_t words[] = {14, 0x83E01000, 0x82B7F830, 0x82B7F910, 0x83C67AA0, 0x82B7F7E4};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u32(kRecord + 36 + 4 * i), words[i]) << i;

  fill();  // a second fill copies the scaled pivot and scales nothing
  EXPECT_EQ(f32(kRecord + 16), 2.0f);
  EXPECT_EQ(f32(kPivot), 2.0f);
  EXPECT_EQ(f32(kPoints), 2.0f);
}

}  // namespace
}  // namespace velra::test
