// The lobby's framed box: the grid of its three layers of nine parts, the
// corner and middle scales with their limits, the anchors, the colour
// factors and the boxes that draw nothing.
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "item_quad_probe.h"

namespace velra::test {
namespace {

struct BoxPart {
  uint32_t frame;
  float x, y, scale_x, scale_y;
  uint32_t colour, layer;
};

class LobbyFramedBoxTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_f64(0x823EB800, 0.125);         // LOW
    put_f64(0x823EB870, 0.75);          // HIGH
    put_f32(0x82063E7C, 16.0f);         // EDGE
    put_f32(0x82E72078, 1.0f / 64.0f);  // CORNER
    put_f32(0x823EB960, 0.5f);          // MIDDLE
    put_f32(0x821E2778, 2.0f);          // STEP1
    put_f32(0x821CD504, 4.0f);          // STEP2
    constexpr uint32_t kBank = 0x83E80000;
    put_u32(0x82C04090 + 4 * 0x16, kBank);
    for (uint32_t f = 0; f <= 0x23; ++f) put_u32(kBank + 12 * f + 4, 0x00010001);
  }
  struct Box {
    float w = 40, h = 20, sx = 2, sy = 3;
    uint32_t mode = 0x50;
    float alpha = 1, colour = 1;
    uint32_t a = 0xFF000000, b = 0xFF000000;
  };
  std::vector<BoxPart> draw(const Box& box) {
    ctx.f1 = 100.0;
    ctx.f2 = 50.0;
    ctx.f3 = box.w;
    ctx.f4 = box.h;
    ctx.f5 = box.sx;
    ctx.f6 = box.sy;
    ctx.f7 = box.alpha;
    ctx.f8 = box.colour;
    ctx.r9 = box.mode;
    ctx.r10 = 3;
    const uint32_t sp = guest::r32(ctx.r1);
    guest::set_stack_arg<uint32_t>(base, sp, 8, box.a);
    guest::set_stack_arg<uint32_t>(base, sp, 9, box.b);
    sub_82581BB0(ctx, base);
    std::vector<BoxPart> parts;
    probe.drain(base, [&](uint32_t, const PPCContext& view) {
      const uint32_t item = guest::r32(view.r3);
      parts.push_back({u32(item + 4), f32(item + 12), f32(item + 16), f32(item + 24),
                       f32(item + 28), u32(item + 36), u8(item + 20)});
    });
    return parts;
  }
  ItemSubmitProbe probe;
};

TEST_F(LobbyFramedBoxTest, ThreeLayersOfNinePartsOverOneGrid) {
  // 40 x 20 at scales 2, 3, centred on (100, 50): corners 40/64 and 20/64 give
  // part scales 1.25 and 0.9375, middles (40 - 16) / 2 and (20 - 16) / 2 give
  // 24 and 6; x 60, 62.5, 158.5 and y 20, 21.875, 45.875.
  Box box;
  box.alpha = 0.5f;
  box.colour = 2.0f;
  box.a = 0xC8804020;
  box.b = 0xFF0A0B0C;
  const auto parts = draw(box);
  ASSERT_EQ(parts.size(), 27u);
  const float xs[3] = {60, 62.5f, 158.5f}, ys[3] = {20, 21.875f, 45.875f};
  const float col[3] = {1.25f, 24, 1.25f}, row[3] = {0.9375f, 6, 0.9375f};
  const uint32_t first[3] = {0x00, 0x12, 0x1B};
  // Colour bytes doubled and capped at 255, alpha halved toward zero.
  const uint32_t colours[3] = {0x64FF8040, 0x7F141618, 0x64FF8040};
  for (uint32_t i = 0; i < 27; ++i) {
    SCOPED_TRACE(i);
    const uint32_t cell = i % 9, layer = i / 9;
    EXPECT_EQ(parts[i].frame, 0x00160000u + first[layer] + cell);
    EXPECT_EQ(parts[i].x, xs[cell % 3]);
    EXPECT_EQ(parts[i].y, ys[cell / 3]);
    EXPECT_EQ(parts[i].scale_x, col[cell % 3]);
    EXPECT_EQ(parts[i].scale_y, row[cell / 3]);
    EXPECT_EQ(parts[i].colour, colours[layer]);
    EXPECT_EQ(parts[i].layer, 3u);
  }
}

TEST_F(LobbyFramedBoxTest, CornersAboveOneTakeHighAndEmptyMiddlesLow) {
  struct Case {
    float w;
    float corner, middle;  // part scales at horizontal scale 1
  };
  // 80/64 passes one: HIGH; 16 leaves no middle and 12 a negative one: LOW.
  for (const Case c : {Case{80, 0.75f, 32}, Case{16, 0.25f, 0.125f}, Case{12, 0.1875f, 0.125f}}) {
    SCOPED_TRACE(c.w);
    Box box;
    box.w = c.w;
    box.sx = 1;
    const auto parts = draw(box);
    ASSERT_EQ(parts.size(), 27u);
    EXPECT_EQ(parts[0].scale_x, c.corner);
    EXPECT_EQ(parts[1].scale_x, c.middle);
    EXPECT_EQ(parts[2].x, parts[1].x + c.middle * 4);
  }
}

TEST_F(LobbyFramedBoxTest, AnchorPlacesTheBoxAroundThePoint) {
  // The box covers 80 x 60 at scales 2, 3.
  struct Case {
    uint32_t anchor;
    float x0, y0;
  };
  for (const Case c :
       {Case{0, 100, 50}, Case{1, 100, 20}, Case{2, 100, -10}, Case{4, 60, 50}, Case{5, 60, 20},
        Case{6, 60, -10}, Case{8, 20, 50}, Case{9, 20, 20}, Case{10, 20, -10}}) {
    SCOPED_TRACE(c.anchor);
    Box box;
    box.mode = c.anchor << 4;
    const auto parts = draw(box);
    ASSERT_EQ(parts.size(), 27u);
    EXPECT_EQ(parts[0].x, c.x0);
    EXPECT_EQ(parts[0].y, c.y0);
  }
}

TEST_F(LobbyFramedBoxTest, ZeroSizeOrScaleDrawsNothing) {
  for (int field = 0; field < 4; ++field) {
    SCOPED_TRACE(field);
    Box box;
    (field == 0 ? box.w : field == 1 ? box.h : field == 2 ? box.sx : box.sy) = 0;
    EXPECT_TRUE(draw(box).empty());
  }
}

}  // namespace
}  // namespace velra::test
