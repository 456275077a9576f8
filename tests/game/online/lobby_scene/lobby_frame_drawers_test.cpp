// Lobby frame drawers: the colour of a piece, the placed piece's anchor, the
// stretched frames' pieces in order and the tiled frames' repeated edges.
#include "lobby_frames_fixture.h"

namespace velra::test {
namespace {

using game::online::FramePiecePlacement;
using game::online::LobbyFrameLayout;

constexpr uint32_t kLayout = 0x83100000, kPlacement = 0x83100100;

class LobbyFramePiecesTest : public LobbyFramesTest {
 protected:
  void SetUp() override {
    LobbyFramesTest::SetUp();
    auto& l = layout();
    l.mid_scale_x = 3, l.corner_scale_x = 5, l.mid_scale_y = 7, l.corner_scale_y = 11;
    const float cols[5] = {100, 200, 300, 400, 500}, rows[3] = {10, 20, 30};
    for (int i = 0; i < 5; ++i) l.col[i] = cols[i];
    for (int i = 0; i < 3; ++i) l.row[i] = rows[i];
    colour(0xFF102030, 1, 1);
    l.layer = 9;
  }
  LobbyFrameLayout& layout() { return guest::at<LobbyFrameLayout>(base, kLayout); }
  void colour(uint32_t argb, float alpha, float factor) {
    for (int i = 0; i < 4; ++i) layout().colour[i] = static_cast<uint8_t>(argb >> (24 - 8 * i));
    layout().alpha_factor = alpha;
    layout().colour_factor = factor;
  }
  void place(float x, float y, float sx, float sy, uint32_t sprite, uint8_t anchor) {
    auto& p = guest::at<FramePiecePlacement>(base, kPlacement);
    p.x = x, p.y = y, p.scale_x = sx, p.scale_y = sy, p.sprite = sprite, p.anchor = anchor;
  }
  std::vector<FramePiece> draw(void (*drawer)(PPCContext&, uint8_t*)) {
    ctx.r3 = kLayout;
    drawer(ctx, base);
    return pieces();
  }
  std::vector<FramePiece> draw_placed() {
    ctx.r3 = kLayout;
    ctx.r4 = kPlacement;
    sub_82582C68(ctx, base);
    return pieces();
  }
};

TEST_F(LobbyFramePiecesTest, ColourBytesScaleTruncateAndHoldAt255) {
  struct Case {
    uint32_t argb;
    float alpha, factor;
    uint32_t want;
  } cases[] = {
      // 200 x 2.0 holds at 255, 200 x 0.5 and 201 x 0.5 both give 100.
      {0xC8C8C80A, 0.5f, 2.0f, 0x64FFFF14},
      {0x40C8C90A, 2.0f, 0.5f, 0x80646405},
      // A negative product is not limited: its low byte is stored.
      {0xFF640001, 1.0f, -1.5f, 0xFF6A00FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    colour(c.argb, c.alpha, c.factor);
    place(1, 2, 1, 1, 0x00160001, 0);
    const auto p = draw_placed();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].colour, c.want);
  }
}

TEST_F(LobbyFramePiecesTest, PlacedPieceJoinsItsAnchorToTheLayoutBits) {
  // Anchor 0x80 | 0x05: right edge at x, then both coordinates from the
  // fixed centre. 0x80 alone would give (7, 20), 0x05 alone (650, 380).
  layout().anchor_bits = 0x05;
  place(10, 20, 3, 2, 0x00160107, 0x80);
  guest::store_u32(base, kPlacement + 20, 0xDEADBEEF);  // reserved word and bytes +25..+27
  guest::store_u8(base, kPlacement + 25, 0x77);
  guest::store_u8(base, kPlacement + 27, 0x77);
  const auto p = draw_placed();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].sprite, 0x00160107u);
  EXPECT_EQ(p[0].x, kFixedCentreX + 10 - 3);
  EXPECT_EQ(p[0].y, kFixedCentreY + 20);
  EXPECT_EQ(p[0].scale_x, 3.0f);
  EXPECT_EQ(p[0].scale_y, 2.0f);
  EXPECT_EQ(p[0].layer, 9u);
  EXPECT_EQ(p[0].colour, 0xFF102030u);
}

TEST_F(LobbyFramePiecesTest, StretchedFramesSubmitEveryPieceInTableOrder) {
  struct Want {
    uint32_t cell;
    float x, y, sx, sy;
  };
  // Corner scales 5 and 11, middles 3 and 7, times S = 2: 6 and 14.
  const std::vector<Want> five = {
      {0x92, 100, 10, 5, 11}, {0x94, 200, 10, 5, 11}, {0x96, 300, 10, 5, 11},
      {0x9C, 100, 30, 5, 11}, {0x9E, 200, 30, 5, 11}, {0xA0, 300, 30, 5, 11},
      {0x93, 400, 10, 6, 11}, {0x9D, 400, 30, 6, 11}, {0x95, 500, 10, 6, 11},
      {0x9F, 500, 30, 6, 11}, {0x9B, 300, 20, 5, 14}, {0x99, 200, 20, 5, 14},
      {0x97, 100, 20, 5, 14}, {0x98, 400, 20, 6, 14}, {0x9A, 500, 20, 6, 14},
  };
  const std::vector<Want> nine = {
      {0x48, 100, 10, 5, 11}, {0x49, 200, 10, 3, 11}, {0x4A, 300, 10, 5, 11},
      {0x4B, 100, 20, 5, 7},  {0x4C, 200, 20, 3, 7},  {0x4D, 300, 20, 5, 7},
      {0x4E, 100, 30, 5, 11}, {0x4F, 200, 30, 3, 11}, {0x50, 300, 30, 5, 11},
  };
  struct Frame {
    void (*drawer)(PPCContext&, uint8_t*);
    const std::vector<Want>& want;
  };
  for (const Frame& f : {Frame{sub_82582E08, five}, Frame{sub_825837A0, nine}}) {
    SCOPED_TRACE(f.want.size());
    const auto p = draw(f.drawer);
    ASSERT_EQ(p.size(), f.want.size());
    for (size_t i = 0; i < p.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(p[i].sprite, 0x00160000u | f.want[i].cell);
      EXPECT_EQ(p[i].x, f.want[i].x);
      EXPECT_EQ(p[i].y, f.want[i].y);
      EXPECT_EQ(p[i].scale_x, f.want[i].sx);
      EXPECT_EQ(p[i].scale_y, f.want[i].sy);
      EXPECT_EQ(p[i].colour, 0xFF102030u);
      EXPECT_EQ(p[i].layer, 9u);
    }
  }
  // A zero middle scale still gives every piece (the item quads of a zero
  // size are linked as well); a full list takes what fits, silently.
  layout().mid_scale_x = 0;
  EXPECT_EQ(draw(sub_82582E08).size(), 15u);
  limit_list(4);
  EXPECT_EQ(draw(sub_825837A0).size(), 4u);
}

class LobbyTiledFrameTest : public LobbyFramePiecesTest {
 protected:
  struct Style {
    void (*drawer)(PPCContext&, uint8_t*);
    uint32_t first, step_x, step_y;
  };
  static constexpr Style kStyles[2] = {{sub_82583FB8, 0x5A, 0x821E2C4C, 0x82200DFC},
                                       {sub_825848C0, 0x51, 0x821E2D50, 0x821E2D54}};
  void SetUp() override {
    LobbyFramePiecesTest::SetUp();
    for (const Style& s : kStyles) {
      put_f32(s.step_x, 1.5f);  // top tiles 3 x 1.5 = 4.5 apart
      put_f32(s.step_y, 0.5f);  // side tiles 7 x 0.5 = 3.5 apart
    }
  }
};

TEST_F(LobbyTiledFrameTest, TilesRepeatAlongTheEdgesAroundTheCentre) {
  for (const Style& s : kStyles) {
    SCOPED_TRACE(s.first);
    layout().tiles_x = 3;
    layout().tiles_y = 1;
    const auto p = draw(s.drawer);
    ASSERT_EQ(p.size(), 13u);
    struct Want {
      uint32_t cell;  // from the first cell
      float x, y, sx, sy;
    } want[13] = {
        {0, 100, 10, 5, 11},
        {2, 300, 10, 5, 11},
        {6, 100, 30, 5, 11},
        {8, 300, 30, 5, 11},
        {1, 200, 10, 6, 11},
        {7, 200, 30, 6, 11},
        {1, 204.5f, 10, 6, 11},
        {7, 204.5f, 30, 6, 11},
        {1, 209, 10, 6, 11},
        {7, 209, 30, 6, 11},
        {5, 300, 20, 5, 14},
        {3, 100, 20, 5, 14},
        {4, 200, 20, 3 * 3 * kS, 1 * 7 * kS},
    };
    for (size_t i = 0; i < 13; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(p[i].sprite, 0x00160000u + s.first + want[i].cell);
      EXPECT_EQ(p[i].x, want[i].x);
      EXPECT_EQ(p[i].y, want[i].y);
      EXPECT_EQ(p[i].scale_x, want[i].sx);
      EXPECT_EQ(p[i].scale_y, want[i].sy);
    }
    // No tiles: corners and the centre, whose scales follow the counts.
    layout().tiles_x = 0;
    layout().tiles_y = -2;
    const auto q = draw(s.drawer);
    ASSERT_EQ(q.size(), 5u);
    EXPECT_EQ(q[4].sprite, 0x00160000u + s.first + 4);
    EXPECT_EQ(q[4].scale_x, 0.0f);
    EXPECT_EQ(q[4].scale_y, -2 * 7 * kS);
  }
}

TEST_F(LobbyTiledFrameTest, ATileCountPastTheListsRoomEnds) {
  // The saturated count of an infinite size: the list holds 20 pieces, the
  // call returns with the corners and the first eight tile pairs.
  limit_list(20);
  layout().tiles_x = 0x7FFFFFFF;
  layout().tiles_y = 0x7FFFFFFF;
  const auto p = draw(kStyles[0].drawer);
  ASSERT_EQ(p.size(), 20u);
  EXPECT_EQ(p[19].sprite, 0x00160000u + 0x5A + 7);
  EXPECT_EQ(p[19].x, 200 + 7 * 4.5f);
}

}  // namespace
}  // namespace velra::test
