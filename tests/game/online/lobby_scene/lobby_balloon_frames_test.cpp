// Lobby balloon frames: the anchored five-column frame, the pointer tail's
// edge, lean and alignment, and the balloon and pop-up drivers around them.
#include <cmath>
#include <limits>

#include "lobby_frames_fixture.h"

namespace velra::test {
namespace {

using game::online::FrameTail;
using game::online::LobbyFrameLayout;

class LobbyAnchoredFrameTest : public LobbyFramesTest {
 protected:
  void SetUp() override {
    LobbyFramesTest::SetUp();
    put_f32(0x823EC378, 4);      // FW
    put_f32(0x823EC374, 6);      // FH
    put_f32(0x821E2AA8, 2);      // CL
    put_f32(0x821E2840, 3);      // CC
    put_f32(0x823BD024, 4);      // CT
    put_f32(0x823EC370, 0.25f);  // SM
  }
  struct Frame {
    float x = 400, y = 300, w = 20, h = 16, sx = 2, sy = 3;
    uint32_t anchor = 0xA0;
  };
  std::vector<FramePiece> draw(const Frame& f) {
    ctx.f1 = f.x, ctx.f2 = f.y, ctx.f3 = f.w, ctx.f4 = f.h, ctx.f5 = f.sx, ctx.f6 = f.sy;
    ctx.f7 = 0.5, ctx.f8 = 2.0;
    ctx.r9 = 0xFFFFFF00u | f.anchor;
    ctx.r10 = 0x107;
    guest::set_stack_arg<uint32_t>(base, guest::r32(ctx.r1), 8, 0xC8102030u);
    sub_82583350(ctx, base);
    return pieces();
  }
};

TEST_F(LobbyAnchoredFrameTest, FillsTheFiveColumnsFromTheCorner) {
  // Anchor 0xA: the corner at (400 - 20 x 2, 300 - 16 x 3) = (360, 252).
  // Stretch 16 x 10: one stretched column 0.5 x 16 x 2 = 16 wide, the
  // middle row 0.5 x 10 x 3 = 15 high.
  const auto p = draw({});
  ASSERT_EQ(p.size(), 15u);
  // Columns left corner, centre, right corner, the two stretched ones.
  const float cols[5] = {360, 360 + 4 + 16, 360 + 4 + 16 + 6 + 16, 364, 360 + 4 + 16 + 6};
  EXPECT_EQ(p[0].x, cols[0]);
  EXPECT_EQ(p[1].x, cols[1]);
  EXPECT_EQ(p[2].x, cols[2]);
  EXPECT_EQ(p[6].x, cols[3]);
  EXPECT_EQ(p[8].x, cols[4]);
  EXPECT_EQ(p[0].y, 252.0f);
  EXPECT_EQ(p[10].y, 252.0f + 4 * 3);  // CT x sy below the top
  EXPECT_EQ(p[3].y, 252.0f + 12 + 15);
  EXPECT_EQ(p[0].scale_x, 2.0f);
  EXPECT_EQ(p[0].scale_y, 3.0f);
  EXPECT_EQ(p[6].scale_x, 0.25f * 16 * kS);  // middle base SM x half, times S
  EXPECT_EQ(p[10].scale_y, 15 * kS);
  // Colour 0xC8102030 at alpha 0.5 and colour factor 2; layer the low byte.
  EXPECT_EQ(p[0].colour, 0x64204060u);
  EXPECT_EQ(p[0].layer, 7u);
}

TEST_F(LobbyAnchoredFrameTest, AnchorCodePicksTheCornerCodesWithoutACaseAreZero) {
  // w x sx = 40, h x sy = 48; Z = 0.25.
  struct Case {
    uint32_t code;
    float left, top;
  } cases[] = {
      {0x0, 400 - kZ, 300 - kZ}, {0x1, 400 - kZ, 300 - 24}, {0x4, 380, 300 - kZ},
      {0x6, 380, 252},           {0x9, 360, 276},           {0xA, 360, 252},
      {0x3, 400 - kZ, 300 - kZ}, {0x7, 400 - kZ, 300 - kZ}, {0xB, 400 - kZ, 300 - kZ},
      {0xC, 400 - kZ, 300 - kZ}, {0xF, 400 - kZ, 300 - kZ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Frame f;
    f.anchor = c.code << 4;
    const auto p = draw(f);
    ASSERT_EQ(p.size(), 15u);
    EXPECT_EQ(p[0].x, c.left);
    EXPECT_EQ(p[0].y, c.top);
  }
}

TEST_F(LobbyAnchoredFrameTest, NoStretchTakesTheLowValue) {
  // w = FW leaves no stretch: both stretched columns K x D0 x sx wide.
  Frame f;
  f.w = 4;
  const auto p = draw(f);
  ASSERT_EQ(p.size(), 15u);
  const float half = static_cast<float>(kK * static_cast<float>(kD0 * 2));
  EXPECT_EQ(p[1].x - p[6].x, half);
  EXPECT_EQ(p[6].scale_x, static_cast<float>(0.25f * half) * kS);
}

TEST_F(LobbyAnchoredFrameTest, OnlyTheLowNibbleReachesThePieces) {
  // 0x65: the pieces' anchor is 0x05 (from the fixed centre); 0x65 itself
  // would also pivot them by half their width and their whole height.
  Frame f;
  f.anchor = 0x60;
  const auto plain = draw(f);
  f.anchor = 0x65;
  const auto placed = draw(f);
  ASSERT_EQ(plain.size(), 15u);
  ASSERT_EQ(placed.size(), 15u);
  for (size_t i = 0; i < 15; ++i) {
    EXPECT_EQ(placed[i].x, plain[i].x + kFixedCentreX);
    EXPECT_EQ(placed[i].y, plain[i].y + kFixedCentreY);
  }
}

TEST_F(LobbyAnchoredFrameTest, ZeroHeightScaleWidthOrHeightDrawsNothing) {
  for (int field = 0; field < 3; ++field) {
    SCOPED_TRACE(field);
    Frame f;
    (field == 0 ? f.sy : field == 1 ? f.w : f.h) = kZ;
    EXPECT_TRUE(draw(f).empty());
  }
  Frame f;
  f.sx = kZ;  // the width scale is not checked
  EXPECT_EQ(draw(f).size(), 15u);
}

// The tail of a frame at left 100, top 50, 100 x 40 (centre (150, 70)), top
// and bottom span 110..190, side span 60..80; tail table entry i: sprite
// 0x160100 + i, size (10 + i) x (20 + i).
class LobbyFrameTailTest : public LobbyFramesTest {
 protected:
  static constexpr uint32_t kLayout = 0x83100000, kTable = 0x82100000;
  void SetUp() override {
    LobbyFramesTest::SetUp();
    auto& l = guest::at<LobbyFrameLayout>(base, kLayout);
    l.col[0] = 100, l.col[1] = 110, l.col[2] = 190;
    l.row[0] = 50, l.row[1] = 60, l.row[2] = 80;
    for (uint32_t i = 0; i < 8; ++i) {
      put_u32(kTable + 36 + 4 * i, 0x00160100 + i);
      put_f32(kTable + 144 + 8 * i, 10.0f + i);
      put_f32(kTable + 148 + 8 * i, 20.0f + i);
    }
  }
  game::online::TailPiece place(float px, float py, float qx, float qy, float edge_sx = 1,
                                float side_sy = 1) {
    FrameTail t{};
    t.px = px, t.py = py, t.qx = qx, t.qy = qy;
    t.width = 100, t.height = 40;
    t.inset_x[0] = 2, t.inset_x[1] = 3;     // 6
    t.inset_y[0] = 4, t.inset_y[1] = 0.5f;  // 2
    t.edge_scale[0] = edge_sx, t.edge_scale[1] = 1;
    t.side_scale[0] = 1, t.side_scale[1] = side_sy;
    t.table = kTable;
    return game::online::place_frame_tail(base, kLayout, t);
  }
};

TEST_F(LobbyFrameTailTest, EdgeLeanAndAlignmentFollowThePoints) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float px, py, qx, qy, edge_sx, side_sy;
    uint32_t index;
    float x, y;
    uint8_t anchor;
  } cases[] = {
      // Far right, level with the centre, Q = P: side 4, short side centred.
      {"right", 1000, 70, 1000, 70, 1, 1, 4, 106, 70, 0x90},
      // dx = Z counts as left (1), dy = Z not as below: bottom edge.
      {"dx=Z", 150.25f, 70.25f, 150.25f, 70.25f, 1, 1, 1, 150.25f, 88, 0x80},
      {"dx NaN", nan, 50, nan, 50, 1, 1, 1, nan, 88, 0x80},
      // Below left (3); Q left of P leans toward the right: bit 0 flips.
      {"lean", 120, 100, 100, 100, 1, 1, 2, 120, 52, 0x20},
      {"no lean", 120, 100, 120, 100, 1, 1, 3, 120, 52, 0xA0},
      // A side tail leaning: 6 becomes 4.
      {"side lean", 1000, 80, 1000, 90, 1, 1, 4, 106, 70, 0x90},
      // The side span (20) longer than the scaled tail: P's height, held
      // within the span.
      {"side free", 1000, 75, 1000, 75, 1, 0.5f, 6, 106, 75, 0x80},
      {"side held", 1000, 200, 1000, 200, 1, 0.5f, 6, 106, 80, 0x80},
      {"left side", -1000, 70, -1000, 70, 1, 1, 5, 194, 70, 0x10},
      // The top span (80) not longer than 13 x 10: centred.
      {"centred", 120, 100, 120, 100, 10, 1, 3, 150, 52, 0x60},
      {"held left", 100, 100, 100, 100, 1, 1, 3, 110, 52, 0xA0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto t = place(c.px, c.py, c.qx, c.qy, c.edge_sx, c.side_sy);
    EXPECT_EQ(t.index, c.index);
    EXPECT_EQ(t.sprite, 0x00160100u + c.index);
    if (std::isnan(c.x)) {
      EXPECT_TRUE(std::isnan(t.x));
    } else {
      EXPECT_EQ(t.x, c.x);
    }
    EXPECT_EQ(t.y, c.y);
    EXPECT_EQ(t.anchor, c.anchor);
  }
}

// The drivers: tiled balloons (styles 1 and 2), the stretched balloon
// (style 3) and the pop-up, each with its tail as the last piece.
class LobbyBalloonDriverTest : public LobbyFramesTest {
 protected:
  struct Tiled {
    void (*driver)(PPCContext&, uint8_t*);
    uint32_t first_cell, tails;
    uint32_t pw, ph, ox, oy, ax, mx, ay, my, tx, cx, ty, cy, lx, ly, ex, ey;
  };
  static constexpr Tiled kTiled[2] = {
      {sub_82584450, 0x5A, 0x821E2C00, 0x82194840, 0x821CE688, 0x823EC340, 0x821CE424, 0x823EC33C,
       0x823EC348, 0x823EC338, 0x823EC344, 0x821E2C4C, 0x823EC334, 0x82200DFC, 0x823EC330,
       0x821E2C48, 0x821E2C4C, 0x821E2CE0, 0x821E2CE4},
      {sub_82584D50, 0x51, 0x821E2CE8, 0x823EC32C, 0x823EC32C, 0x823EC324, 0x823EC324, 0x823EC320,
       0x821E2D34, 0x823EC31C, 0x823EC328, 0x821E2D50, 0x823EBD54, 0x821E2D54, 0x823EC088,
       0x82200DFC, 0x821E2D34, 0x821E2DCC, 0x821E2DCC},
  };
  void SetUp() override {
    LobbyFramesTest::SetUp();
    put_f64(game::online::kFrameLow, 12.0);  // a low stretch gives 12 x N + K = 3.5
    put_f32(0x82E71AB4, 0.25f);              // N
    for (const Tiled& s : kTiled) {
      // Roles that share an address across or within the styles share a value.
      put_f32(s.pw, 3), put_f32(s.ph, 3), put_f32(s.ox, 1), put_f32(s.oy, 1);
      put_f32(s.ax, 1), put_f32(s.ay, 1), put_f32(s.mx, 8), put_f32(s.my, 8);
      put_f32(s.tx, 8), put_f32(s.ty, 8), put_f32(s.cx, 4), put_f32(s.cy, 4);
      put_f32(s.lx, 8), put_f32(s.ly, 8), put_f32(s.ex, 0.5f), put_f32(s.ey, 0.5f);
      for (uint32_t i = 0; i < 8; ++i) put_u32(s.tails + 36 + 4 * i, 0x00160100 + 8 * i);
    }
    for (uint32_t t : {0x821E2DD0u, 0x821E2B28u})
      for (uint32_t i = 0; i < 8; ++i) put_u32(t + 36 + 4 * i, 0x00160100 + 8 * i);
  }
  // Balloon arguments: P = Q far to the right (a side tail, index 4).
  void balloon(float w, float h, uint32_t colour_slot) {
    ctx.f1 = 300, ctx.f2 = 200, ctx.f3 = ctx.f5 = 5000, ctx.f4 = ctx.f6 = 0;
    const uint32_t sp = guest::r32(ctx.r1);
    guest::set_stack_arg<uint32_t>(base, sp, colour_slot, 0x80FFFFFFu);
    guest::set_stack_arg<uint64_t>(base, sp, colour_slot - 1, 0x1122334455667703ull);
    if (colour_slot == 14) {
      ctx.f9 = w, ctx.f10 = h;
    } else {
      ctx.f8 = w, ctx.f9 = h;
    }
  }
};

TEST_F(LobbyBalloonDriverTest, TiledBalloonsSizeWholeTilesAroundTheContent) {
  for (const Tiled& s : kTiled) {
    SCOPED_TRACE(s.first_cell);
    // W' = 29: 21 x 0.25 + 0.5 = 5.75 gives 5 tiles (not 6), each 29 / 44
    // wide; H' = 17: 2.75 gives 2, 17 / 20 high.
    balloon(26, 14, 14);
    s.driver(ctx, base);
    auto p = pieces();
    ASSERT_EQ(p.size(), 5u + 10 + 4 + 1);
    const float sx = 29.0f / 44, sy = 17.0f / 20;
    const float left = 300 - (1 + 13.0f), top = 200 - (14 + 1.0f);
    EXPECT_EQ(p[0].sprite, 0x00160000u + s.first_cell);
    EXPECT_EQ(p[0].x, left);
    EXPECT_EQ(p[0].y, top);
    EXPECT_EQ(p[0].scale_x, sx);
    EXPECT_EQ(p[0].scale_y, sy);
    EXPECT_EQ(p[4].x, guest::fma(sx, 8.0f, left));  // the first top tile at +20
    EXPECT_EQ(p[18].scale_x, static_cast<float>(static_cast<float>(sx * 5) * kS));
    EXPECT_EQ(p[18].scale_y, static_cast<float>(static_cast<float>(2 * sy) * kS));
    for (const FramePiece& q : p) {
      EXPECT_EQ(q.colour, 0x80FFFFFFu);
      EXPECT_EQ(q.layer, 3u);
    }
    EXPECT_EQ(p[19].sprite, 0x00160100u + 8 * 4);  // the tail of a side edge
    // A stretch not above 0 takes D0: 3 tiles.
    balloon(2, 14, 14);
    s.driver(ctx, base);
    EXPECT_EQ(pieces().size(), 5u + 6 + 4 + 1);
    balloon(kZ, 14, 14);
    s.driver(ctx, base);
    EXPECT_TRUE(pieces().empty());
  }
}

TEST_F(LobbyBalloonDriverTest, StretchedBalloonCornersShrinkWithSmallContent) {
  put_f32(0x823EC120, 0.01f);  // CR
  put_f32(0x82E71FE4, 0.5f);   // N2
  put_f32(0x82200B4C, 10);     // M2
  put_f32(0x82200B40, 0.25f);  // M3
  put_f64(0x823EB9A0, 2.0);    // D9
  put_f32(0x821E2840, 3);      // CC
  struct Case {
    float w, corner, middle, tail_scale;
  } cases[] = {
      // 0.01 x 11 is not above U: the corner shrinks; middle 0.5, below U:
      // the top tail takes it.
      {11, 0.01f * 11, 0.5f, 0.5f},
      // 0.01 x 150 passes U: D1; middle 70: the tail takes D1.
      {150, static_cast<float>(kD1), 70, static_cast<float>(kD1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    balloon(c.w, 20, 13);
    ctx.f3 = ctx.f5 = 300, ctx.f4 = ctx.f6 = 5000;  // far below: the bottom edge
    sub_825851B0(ctx, base);
    const auto p = pieces();
    ASSERT_EQ(p.size(), 10u);
    EXPECT_EQ(p[0].x, 300 - kK * c.w);
    EXPECT_EQ(p[0].y, 200 - 20.0f);
    EXPECT_EQ(p[0].scale_x, c.corner);
    EXPECT_EQ(p[1].scale_x, c.middle);
    EXPECT_EQ(p[0].layer, 3u);
    EXPECT_EQ(p[9].scale_x, c.tail_scale);
    EXPECT_EQ(p[9].scale_y, kU);
  }
}

TEST_F(LobbyBalloonDriverTest, PopupIsCentredAndNeedsItsScalesAndHeight) {
  put_f32(0x823EC140, 100);  // CB: BW = 100 sx
  put_f32(0x823EC120, 0.01f);
  put_f32(0x82E71FE4, 0.5f);
  put_f32(0x82200B4C, 10);
  put_f32(0x821E2840, 3);
  put_f64(0x823EC360, 1.0), put_f64(0x823EC350, 1.0), put_f64(0x823EC358, 0.5);
  const auto popup = [&](float sx, float sy, float hc) {
    ctx.f1 = 640, ctx.f2 = 360, ctx.f3 = ctx.f5 = 640, ctx.f4 = ctx.f6 = 0;
    ctx.f9 = hc, ctx.f10 = sx, ctx.f11 = sy, ctx.f12 = 0.5;
    guest::set_stack_arg<uint32_t>(base, guest::r32(ctx.r1), 13, 0xFF204060u);
    sub_82583B90(ctx, base);
    return pieces();
  };
  // BW = 200, BH = 60: the corner at (540, 330).
  const auto p = popup(2, 3, 20);
  ASSERT_EQ(p.size(), 10u);
  EXPECT_EQ(p[0].x, 540.0f);
  EXPECT_EQ(p[0].y, 330.0f);
  EXPECT_EQ(p[0].scale_x, 0.5f * 2);  // ch x sx
  EXPECT_EQ(p[0].layer, 1u);
  EXPECT_EQ(p[0].colour, 0x7F204060u);
  // P straight above the centre: dx = 0 counts as left (1), no lean.
  EXPECT_EQ(p[9].sprite, 0x00160100u + 8 * 1);
  for (int field = 0; field < 3; ++field) {
    SCOPED_TRACE(field);
    EXPECT_TRUE(popup(field == 0 ? kZ : 2, field == 1 ? kZ : 3, field == 2 ? kZ : 20).empty());
  }
}

}  // namespace
}  // namespace velra::test
