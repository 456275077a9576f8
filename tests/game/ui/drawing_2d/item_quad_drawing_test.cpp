// Drawing item quad commands: axis-aligned and rotated corners, mirrored
// texel ranges, a frame texture without a header, the immediate path and
// the batch path of each 2D shader mode.
#include <cmath>

#include "render_2d_fixture.h"

namespace velra::test {
namespace {

namespace d2 = game::drawing_2d;

class ItemQuadDrawingTest : public Render2DTest {
 protected:
  static constexpr uint32_t kSlot0 = 0x83E50000, kSheet = 0x83E53000, kSheetTexture = 0x83E54000;

  void SetUp() override {
    Render2DTest::SetUp();
    put_f32(d2::kCentringFactor, 0.5f);
    put_u32(d2::kResourceSlotTable, kSlot0);
    put_u32(kSlot0 + 8 * 3, kSheetTexture);
    put_texture(kSheetTexture, 256, 128);
    put_u32(d2::kGlyphSheetTable, kSheet);
    const int16_t rect[4] = {8, 16, 72, 48};
    for (uint32_t i = 0; i < 4; ++i) put_u16(kSheet + 12 + 2 * i, static_cast<uint16_t>(rect[i]));
    put_u32(kSheet + 12 + 8, 3);
    put_f32(d2::kScreenOffsetX, 1.0f);
    put_f32(d2::kScreenOffsetY, 2.0f);
    put_u32(d2::kRender2DState + 344, 64);  // room for a vertex block
  }
  void put_quad(uint8_t flags, int16_t rotation) {
    put_u32(kCommand, d2::command_header(16, 44));
    const float box[4] = {10, 20, 30, 40};
    for (uint32_t i = 0; i < 4; ++i) put_f32(kCommand + 4 + 4 * i, box[i]);
    put_u32(kCommand + 20, 1);
    put_u8(kCommand + 24, flags);
    put_u16(kCommand + 26, static_cast<uint16_t>(rotation));
    put_u32(kCommand + 28, 3);  // the texture drawn: entry 3 of slot 0
    put_u32(kCommand + 32, 1);  // frame 1 of bank 0
    put_u32(kCommand + 40, 0x80FFFFFF);
  }
  void draw(uint32_t batch) {
    ctx.r4 = kVertices;
    ctx.r5 = kCommand;
    ctx.r7 = batch;
    sub_824E5F90(ctx, base);
  }
  float vx(uint32_t v, uint32_t off) const { return vf(v, off, 24); }
};

TEST_F(ItemQuadDrawingTest, CornersColoursAndMirroredTexelRanges) {
  struct Case {
    uint8_t flags;
    float u0, v0, u1, v1;
  } cases[] = {
      {0x00, 8 / 256.f, 16 / 128.f, 72 / 256.f, 48 / 128.f},
      {0x40, 72 / 256.f, 16 / 128.f, 8 / 256.f, 48 / 128.f},  // horizontal
      {0x10, 8 / 256.f, 48 / 128.f, 72 / 256.f, 16 / 128.f},  // vertical
      {0x50, 72 / 256.f, 48 / 128.f, 8 / 256.f, 16 / 128.f},  // both: half a turn
  };
  for (const auto& c : cases) {
    put_quad(c.flags, 0);
    draw(0);
    const float xs[4] = {11, 11, 41, 41}, ys[4] = {22, 62, 62, 22};
    for (uint32_t v = 0; v < 4; ++v) {
      EXPECT_EQ(vx(v, 0), xs[v]);
      EXPECT_EQ(vx(v, 4), ys[v]);
      EXPECT_EQ(u32(kVertices + 24 * v + 12), 0x80FFFFFFu);
    }
    EXPECT_EQ(vx(0, 16), c.u0) << int(c.flags);
    EXPECT_EQ(vx(0, 20), c.v0);
    EXPECT_EQ(vx(2, 16), c.u1);
    EXPECT_EQ(vx(2, 20), c.v1);
  }
  // A frame texture without a header keeps the coordinates.
  put_u32(kSlot0 + 8 * 3, 0);
  put_f32(kVertices + 16, 0.75f);
  draw(0);
  EXPECT_EQ(vx(0, 16), 0.75f);
}

TEST_F(ItemQuadDrawingTest, RotatedCornersTurnAboutTheCentreInBothVertexForms) {
  put_f32(0x823EB8F8, 0.31415927f);  // five units: a quarter turn
  put_quad(0, 5);
  draw(0);
  // Centre (25, 40); the top-left corner (-15, -20) turns to (-20, 15).
  EXPECT_NEAR(vx(0, 0), 25 - 20 + 1, 1e-4f);
  EXPECT_NEAR(vx(0, 4), 40 + 15 + 2, 1e-4f);
  EXPECT_NEAR(vx(2, 0), 25 + 20 + 1, 1e-4f);
  EXPECT_NEAR(vx(2, 4), 40 - 15 + 2, 1e-4f);
  // The 32-byte form gives the same corners at its own stride.
  ctx.r3 = kVertices + 0x200;
  ctx.f1 = 10, ctx.f2 = 20, ctx.f3 = 30, ctx.f4 = 40;
  ctx.f5 = 5 * 0.31415927f;
  sub_824E5928(ctx, base);
  for (uint32_t v = 0; v < 4; ++v) {
    EXPECT_EQ(f32(kVertices + 0x200 + 32 * v), vx(v, 0));
    EXPECT_EQ(f32(kVertices + 0x200 + 32 * v + 4), vx(v, 4));
  }
}

TEST_F(ItemQuadDrawingTest, InfiniteWidthGivesNaNAndInfiniteCorners) {
  // Centre x is infinite: x - cx is -inf on the left, (x + w) - cx NaN on the
  // right, so every x is NaN, the left corners' y are +inf (turned by a
  // positive sine) and the right ones' NaN.
  ctx.r3 = kVertices;
  ctx.f1 = 10, ctx.f2 = 20, ctx.f3 = INFINITY, ctx.f4 = 40, ctx.f5 = 0.5;
  sub_824E5A78(ctx, base);
  for (uint32_t v = 0; v < 4; ++v) EXPECT_TRUE(std::isnan(vx(v, 0))) << v;
  EXPECT_EQ(vx(0, 4), INFINITY);
  EXPECT_EQ(vx(1, 4), INFINITY);
  EXPECT_TRUE(std::isnan(vx(2, 4)));
  EXPECT_TRUE(std::isnan(vx(3, 4)));
}

TEST_F(ItemQuadDrawingTest, ImmediatePathOrTheBatchOfTheShaderMode) {
  struct Case {
    uint32_t batch, mode;
    size_t blocks;
  } cases[] = {{0, 7, 1}, {1, 1, 1}, {1, 2, 1}, {1, 5, 1}, {1, 3, 0}, {1, 0, 0}};
  for (const auto& c : cases) {
    platform::d3d::CallLog().clear();
    put_u32(d2::kRender2DState + d2::kEffectModeOffset, c.mode);
    put_u32(d2::kRender2DState + 356, 0);  // no open batch
    put_quad(0, 0);
    draw(c.batch);
    EXPECT_EQ(log("BeginVertices").size(), c.blocks) << c.batch << " " << c.mode;
  }
  platform::d3d::CallLog().clear();
  put_u32(d2::kRender2DState + d2::kEffectModeOffset, 4);
  ctx.r4 = kVertices, ctx.r5 = kCommand;
  sub_824E5BC8(ctx, base);  // always the batch path
  EXPECT_TRUE(log("BeginVertices").empty());
}

TEST_F(ItemQuadDrawingTest, FrameRecordCoordinatesForTheSheetVertexForm) {
  const uint32_t frame = kSheet + 12;
  ctx.r3 = kVertices, ctx.r5 = frame, ctx.r6 = 1, ctx.r7 = 0;
  sub_824E61A0(ctx, base);
  EXPECT_EQ(vf(0, 16), 72 / 256.f);  // mirrored horizontally
  EXPECT_EQ(vf(0, 20), 16 / 128.f);
  EXPECT_EQ(vf(2, 16), 8 / 256.f);
  put_u32(kSlot0 + 8 * 3, 0);  // no resource header: nothing
  put_f32(kVertices + 16, 0.25f);
  ctx.r3 = kVertices, ctx.r5 = frame;
  sub_824E61A0(ctx, base);
  EXPECT_EQ(vf(0, 16), 0.25f);
}

}  // namespace
}  // namespace velra::test
