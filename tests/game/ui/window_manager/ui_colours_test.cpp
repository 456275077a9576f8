// Packed colour scaling and blending of the UI.
#include "game_test.h"

namespace velra::test {
namespace {

// Checks three routines that treat a packed colour as four separate bytes: one scales it, one
// blends two colours and one scales with a separate alpha factor. The first takes the colour by
// value in r3, the others take addresses, and their helpers also check that the source words stay
// unchanged.
class UiColourTest : public GameTest {
 protected:
  static constexpr uint32_t kA = 0x83E00000, kB = 0x83E00010;
  uint32_t scale(uint32_t colour, double factor) {
    ctx.r3 = colour;
    ctx.f1 = factor;
    sub_824C48C8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  uint32_t blend(uint32_t a, uint32_t b, double t) {
    put_u32(kA, a);
    put_u32(kB, b);
    ctx.r3 = kA, ctx.r4 = kB, ctx.f1 = t;
    sub_824C7340(ctx, base);
    EXPECT_EQ(u32(kA), a);
    EXPECT_EQ(u32(kB), b);
    return static_cast<uint32_t>(ctx.r3);
  }
  uint32_t scale_with_alpha(uint32_t colour, double shade, double alpha) {
    put_u32(kA, colour);
    ctx.r3 = kA, ctx.f1 = shade, ctx.f2 = alpha;
    sub_824C7460(ctx, base);
    EXPECT_EQ(u32(kA), colour);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(UiColourTest, ScaleKeepsTheFirstByteAndTruncatesTheOthers) {
  // 0xFF * 0.5 = 127.5 becomes 0x7F, and 0x80 becomes 0x40.
  EXPECT_EQ(scale(0x80FF8000, 0.5), 0x807F4000u);
  EXPECT_EQ(scale(0x80FF8000, 0.0), 0x80000000u);
  EXPECT_EQ(scale(0x12FF8010, 2.0), 0x12FE0020u);  // channels wrap, no clamp
}

TEST_F(UiColourTest, BlendTruncatesEachByteOfTheMultiplyAdd) {
  // Each byte is a + (b - a) * t: 0x10 towards 0x20 at one half gives 0x18.
  EXPECT_EQ(blend(0x00FF8010, 0xFF008020, 0.5), 0x7F7F8018u);
  EXPECT_EQ(blend(0x00FF8010, 0xFF008020, 1.0), 0xFF008020u);
  EXPECT_EQ(blend(0x00FF8010, 0xFF008020, 0.0), 0x00FF8010u);
  EXPECT_EQ(blend(0x00000000, 0x80000000, 2.5), 0x40000000u);  // 320 keeps its low byte
}

TEST_F(UiColourTest, ScaleWithAlphaTakesItsOwnFactorForTheFirstByte) {
  // Shade halves the last three bytes, while the first follows alpha alone.
  EXPECT_EQ(scale_with_alpha(0xFFFF8000, 0.5, 1.0), 0xFF7F4000u);
  EXPECT_EQ(scale_with_alpha(0xFFFF8000, 1.0, 0.5), 0x7FFF8000u);
}

}  // namespace
}  // namespace velra::test
