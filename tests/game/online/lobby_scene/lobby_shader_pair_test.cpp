// The wrapping draw method with the lobby's shader pair: made on the first
// draw only, the context word cleared, the inner object's answer passed on.
#include "game_test.h"
#include "ppc/title_image.h"

namespace velra::test {
namespace {

constexpr uint32_t kWrapper = 0x83A50000, kInner = 0x83A50100, kInnerTable = 0x83A50200;
constexpr uint32_t kContext = 0x83A50300, kRecord = 0x83A50400;
constexpr uint32_t kInnerDraw = title::kCodeBase + 0x3D00;

class LobbyShaderPairTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kContext + 12, kRecord);
    put_u32(kInner, kInnerTable);
    put_u32(kInnerTable + 16, kInnerDraw);
    fake(kInnerDraw, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), kInner);
      EXPECT_EQ(guest::r32(c.r4), kContext);
      c.r3 = 0x99;
    });
  }
  uint32_t draw(uint32_t inner) {
    put_u32(kWrapper + 4, inner);
    put_u32(kRecord + 28, 0xDEAD);
    ctx.r3 = kWrapper;
    ctx.r4 = kContext;
    sub_8256A820(ctx, base);
    EXPECT_EQ(u32(kRecord + 28), 0u);
    return guest::r32(ctx.r3);
  }
};

TEST_F(LobbyShaderPairTest, ThePairIsMadeOnceAndTheInnerObjectAnswers) {
  EXPECT_EQ(draw(0), 1u);
  const uint32_t vs = u32(0x83984ED8), ps = u32(0x83984EDC);
  EXPECT_NE(vs, 0u);
  EXPECT_NE(ps, 0u);
  EXPECT_EQ(draw(kInner), 0x99u);
  EXPECT_EQ(u32(0x83984ED8), vs);
  EXPECT_EQ(u32(0x83984EDC), ps);
}

}  // namespace
}  // namespace velra::test
