// The plane layout of a decoded picture: macroblock rounding of both sizes,
// 128-byte row padding of the luminance and the half-width chroma planes,
// and where the chroma planes start.
#include "game_test.h"

namespace velra::test {
namespace {

class PicturePlanesTest : public GameTest {};

TEST_F(PicturePlanesTest, PlanesFollowTheLuminancePlane) {
  constexpr uint32_t kBlock = 0xA0100000, kLayout = 0x83E04000;
  struct Case {
    int32_t width, height;
    uint32_t first, second;
    uint16_t chroma, luma;
  };
  const Case cases[] = {
      {640, 480, 307200, 307200 + 92160, 384, 640},
      {720, 480, 368640, 368640 + 92160, 384, 768},
      {704, 482, 380928, 380928 + 384 * 248, 384, 768},  // 31 macroblock rows
      {1, 1, 128 * 16, 128 * 16 + 128 * 8, 128, 128},
      {17, 33, 128 * 48, 128 * 48 + 128 * 24, 128, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    guest::fill_guest(base, kLayout, 0xAA, 20);
    ctx.r3 = kBlock;
    ctx.r4 = guest::sign_extend(c.width);
    ctx.r5 = guest::sign_extend(c.height);
    ctx.r6 = kLayout;
    sub_829C6D50(ctx, base);
    EXPECT_EQ(u32(kLayout + 0), kBlock + c.first);
    EXPECT_EQ(u32(kLayout + 4), kBlock + c.second);
    EXPECT_EQ(u32(kLayout + 8), kBlock);
    EXPECT_EQ(guest::load_u16(base, kLayout + 12), c.chroma);
    EXPECT_EQ(guest::load_u16(base, kLayout + 14), c.luma);
    EXPECT_EQ(u32(kLayout + 16), 0xAAAAAAAAu);
  }
}

}  // namespace
}  // namespace velra::test
