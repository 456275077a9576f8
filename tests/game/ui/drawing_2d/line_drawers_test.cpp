// Line ends, frame lines and font-page glyph vertices.
#include "draw_list_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::drawing_2d;

constexpr uint32_t kLineCommand = 0x83E00000;
constexpr uint32_t kGlyphVertices = 0x83E00100;
constexpr uint32_t kEnds = 0x82E71A04;

class LineDrawerTest : public Draw2DListFixture {
 protected:
  void line(float x1, float y1, float x2, float y2) {
    put_u32(kLineCommand, 0x01000020);
    put_u32(kLineCommand + 4, 0xFF0000FF);
    put_u32(kLineCommand + 8, 0xFF00FF00);
    put_f32(kLineCommand + 12, x1);
    put_f32(kLineCommand + 16, y1);
    put_f32(kLineCommand + 20, x2);
    put_f32(kLineCommand + 24, y2);
    put_f32(kLineCommand + 28, 2.0f);
    ctx.r3 = 0x83DC4EE8;
    ctx.r5 = kLineCommand;
    sub_824E1CE8(ctx, base);
  }
};

TEST_F(LineDrawerTest, TheLargerEndGrowsByOneUnit) {
  put_f32(0x82E23B5C, 0.25f);  // y offset; x moves by the half constant
  struct Case {
    float x1, y1, x2, y2;
    float want[4];  // end 1 x, y, end 2 x, y
  } cases[] = {
      {10, 5, 20, 5, {10.5f, 5.25f, 21.5f, 5.25f}},  // horizontal: x only
      {20, 9, 10, 5, {21.5f, 10.25f, 10.5f, 5.25f}},
      {7, 7, 7, 7, {7.5f, 7.25f, 7.5f, 7.25f}},  // zero length: nothing grows
  };
  for (const auto& k : cases) {
    line(k.x1, k.y1, k.x2, k.y2);
    EXPECT_EQ(f32(kEnds), k.want[0]);
    EXPECT_EQ(f32(kEnds + 4), k.want[1]);
    EXPECT_EQ(f32(kEnds + 16), k.want[2]);
    EXPECT_EQ(f32(kEnds + 20), k.want[3]);
    EXPECT_EQ(u32(kEnds + 12), 0xFF0000FFu);
    EXPECT_EQ(u32(kEnds + 28), 0xFF00FF00u);
  }
}

TEST_F(LineDrawerTest, FrameDrawsItsBottomLineLast) {
  // The frame's four lines go through the same ends record: the last one is
  // the right edge at x + w + o - t + t / 2.
  put_u32(kLineCommand, 0x05000020);
  put_f32(kLineCommand + 4, 100.0f);
  put_f32(kLineCommand + 8, 50.0f);
  put_f32(kLineCommand + 12, 40.0f);
  put_f32(kLineCommand + 16, 20.0f);
  put_u32(kLineCommand + 24, 0x80FFFFFF);
  put_u16(kLineCommand + 28, 3);  // t, t / 2 = 1
  put_u16(kLineCommand + 30, 2);  // outset
  ctx.r3 = 0x83DC4EE8;
  ctx.r5 = kLineCommand;
  sub_824E1AB0(ctx, base);
  // xr = 100 + 40 + 2 - 3 + 1 = 140, plus the half constant; from yt = 49 to
  // 49 + 20 + 4 - 6 - 1 = 66 (the larger end grows by one).
  EXPECT_EQ(f32(kEnds), 140.5f);
  EXPECT_EQ(f32(kEnds + 4), 49.0f);
  EXPECT_EQ(f32(kEnds + 20), 67.0f);
  EXPECT_EQ(u32(kEnds + 12), 0x80FFFFFFu);
}

TEST_F(LineDrawerTest, GlyphPagesClampAndTheCellTakesItsTexels) {
  // Pages 0 and 8: 256 x 128 and 512 x 512 textures.
  put_u16(0x82BFC6D0 + 8, 256);
  put_u16(0x82BFC6D0 + 10, 128);
  put_u16(0x82BFC6D0 + 16 * 8 + 8, 512);
  put_u16(0x82BFC6D0 + 16 * 8 + 10, 512);
  put_u32(0x83DC78B8, 9);  // no shader mode of the glyph drawer: nothing drawn
  struct Case {
    int32_t page;
    float u0, v1;
  } cases[] = {{12, 64.0f / 512, 64.0f / 512}, {-1, 64.0f / 256, 64.0f / 128}};
  for (const auto& k : cases) {
    put_u32(kLineCommand, 0x12000024);
    put_f32(kLineCommand + 4, 10.0f);
    put_f32(kLineCommand + 8, 20.0f);
    put_f32(kLineCommand + 12, 16.0f);
    put_f32(kLineCommand + 16, 8.0f);
    put_u32(kLineCommand + 24, static_cast<uint32_t>(k.page));
    put_u16(kLineCommand + 28, 64);
    put_u16(kLineCommand + 30, 32);
    put_u32(kLineCommand + 32, 0xFFABCDEF);
    ctx.r3 = 0x83DC4EE8;
    ctx.r4 = kGlyphVertices;
    ctx.r5 = kLineCommand;
    sub_824E2250(ctx, base);
    EXPECT_EQ(f32(kGlyphVertices + 24 * 2), 26.0f);      // x + w
    EXPECT_EQ(f32(kGlyphVertices + 24 * 2 + 4), 28.0f);  // y + h
    EXPECT_EQ(u32(kGlyphVertices + 24 * 3 + 12), 0xFFABCDEFu);
    EXPECT_EQ(f32(kGlyphVertices + 16), k.u0) << k.page;       // left texel / width
    EXPECT_EQ(f32(kGlyphVertices + 24 + 20), k.v1) << k.page;  // (top + 32) / height
  }
}

TEST_F(LineDrawerTest, FixedQuadSitsAtTheScreenOffsetWithBothCoordinatePairs) {
  put_f32(0x839848B4, 3.0f);
  put_f32(0x83C0EED0, -2.0f);
  ctx.f1 = 10.0;
  ctx.f2 = 20.0;
  ctx.f3 = 100.0;
  ctx.f4 = 50.0;
  sub_824DCC00(ctx, base);
  const float want[4][4] = {{13, 18, 0, 0}, {13, 68, 0, 1}, {113, 68, 1, 1}, {113, 18, 1, 0}};
  for (uint32_t v = 0; v < 4; ++v) {
    const uint32_t at = 0x83DC90C0 + 32 * v;
    EXPECT_EQ(f32(at), want[v][0]) << v;
    EXPECT_EQ(f32(at + 4), want[v][1]) << v;
    EXPECT_EQ(u32(at + 12), 0xFFFFFFFFu);
    EXPECT_EQ(f32(at + 16), want[v][2]) << v;
    EXPECT_EQ(f32(at + 28), want[v][3]) << v;  // the second pair's v
  }
}

}  // namespace
}  // namespace velra::test
