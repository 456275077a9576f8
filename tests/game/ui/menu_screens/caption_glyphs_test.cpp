// Construction of the caption glyph states.
#include "game_test.h"

namespace velra::test {
namespace {

class CaptionGlyphStateTest : public GameTest {};

TEST_F(CaptionGlyphStateTest, ConstructorSetsFourFloatsAndKeepsTheRest) {
  constexpr uint32_t kState = 0x83E06200;
  // The two source words hold the values the constructor copies: the first goes into three floats,
  // the second into the fourth.
  put_u32(0x823E9434, 0x80000000);  // -0.0: copied as it stands
  put_u32(0x82063DE0, 0x3F800000);
  for (uint32_t a = kState; a < kState + 28; a += 4) put_u32(a, 0x77777777);
  ctx.r3 = kState;
  sub_824EFF20(ctx, base);
  EXPECT_EQ(ctx.r3, kState);
  // Raw words are compared because a float comparison would accept +0.0 in place of -0.0.
  const uint32_t want[] = {0x80000000, 0x80000000, 0x80000000, 0x3F800000,
                           0x77777777, 0x77777777, 0x77777777};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(u32(kState + 4 * i), want[i]) << i;
}

}  // namespace
}  // namespace velra::test
