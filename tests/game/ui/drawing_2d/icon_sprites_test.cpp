// Icon and digit sprites: the item built from a compact description, the
// vertical scale setting, the visible switch and the faded fixed sprites.
#include "draw_list_fixture.h"
#include "item_quad_probe.h"

namespace velra::test {
namespace {

constexpr uint32_t kDesc = 0x83E20000, kIconItem = 0x83DC9328;

class IconSpritesTest : public Draw2DListFixture {
 protected:
  // An item quad written, read back as the item submitted: its position is
  // the pivoted corner, its scales are the quad's size over the frame's.
  struct Submitted {
    uint8_t kind;
    uint32_t frame;
    float x, y, sx, sy;
    uint8_t layer;
    uint32_t colour;
  };
  std::vector<Submitted> submitted;
  ItemSubmitProbe probe;
  void drain() {
    probe.drain(base, [this](uint32_t, PPCContext& c) {
      const uint32_t i = guest::r32(c.r3);
      submitted.push_back({static_cast<uint8_t>(c.r5), u32(i + 4), f32(i + 12), f32(i + 16),
                           f32(i + 24), f32(i + 28), u8(i + 20), u32(i + 36)});
    });
  }

  void SetUp() override {
    Draw2DListFixture::SetUp();
    // Unit screen factors, a presentation block that changes nothing, and
    // frames of 4 x 4 texels in banks 5 and 11.
    for (uint32_t i = 0; i < 4; ++i) put_f32(game::drawing_2d::kVirtualFactorX + 4 * i, 1.0f);
    auto& block = game::drawing_2d::layout_frame(base);
    block.colour_factor = 1.0f;
    block.alpha_factor = 1.0f;
    block.scale_x = 1.0f;
    block.scale_y = 1.0f;
    constexpr uint32_t kFrames = 0x83E21000;
    put_u32(game::drawing_2d::kSpriteBanks + 4 * 5, kFrames);
    put_u32(game::drawing_2d::kSpriteBanks + 4 * 11, kFrames);
    for (uint32_t i = 0; i < 16; ++i) {
      put_u16(kFrames + 12 * i + 4, 4);
      put_u16(kFrames + 12 * i + 6, 4);
    }
    // Set 1 starts at group 0 (set 0 at group 1): cell 4 of set 1 is frame
    // reference 4, and reference 13 is what the set number read as the
    // group would pick.
    put_u16(0x82BF6E94, 1);
    put_u16(0x82BF6E94 + 2, 0);
    put_u32(0x82BFC800 + 4 * 4, 0x00050009);
    put_u32(0x82BFC800 + 4 * 13, 0x0005000D);
    put_f32(0x821CD814, 0.5f);  // the vertical correction
    put_u16(kDesc, static_cast<uint16_t>(-30));
    put_u16(kDesc + 2, 40);
    put_u8(kDesc + 4, 4);  // cell
    put_u8(kDesc + 6, 0x80);
    put_u8(kDesc + 7, 6);  // layer
    put_u8(kDesc + 8, 1);  // set
    put_u8(kDesc + 9, 1);  // visible
    put_f32(kDesc + 12, 2.0f);
  }
};

TEST_F(IconSpritesTest, DescribedSpritesAreCentredAndCorrectedVertically) {
  ctx.r3 = kDesc;
  sub_824E55E0(ctx, base);
  drain();
  ASSERT_EQ(submitted.size(), 1u);
  const auto& s = submitted[0];
  EXPECT_EQ(s.kind, 16u);
  EXPECT_EQ(s.frame, 0x00050009u);
  EXPECT_EQ(s.x, -34.0f);  // -30 centred on the 8-unit width
  EXPECT_EQ(s.y, 38.0f);   // 40 centred on the 4-unit height
  EXPECT_EQ(s.sx, 2.0f);
  EXPECT_EQ(s.sy, 1.0f);
  EXPECT_EQ(s.layer, 6);
  EXPECT_EQ(s.colour, 0x80FFFFFFu);
  EXPECT_EQ(u8(kIconItem + 21), 0x50);
  EXPECT_EQ(u8(kIconItem + 23), 0x0C);
  EXPECT_EQ(u32(kIconItem + 32), 0xFFFFFFFFu);

  // With the setting bit both scales stay equal; through the transform the
  // item is on the stack.
  put_u32(0x834A3250, 1);
  ctx.r3 = kDesc;
  sub_824E5718(ctx, base);
  drain();
  ASSERT_EQ(submitted.size(), 2u);
  EXPECT_EQ(submitted[1].sy, 2.0f);
  EXPECT_EQ(submitted[1].frame, 0x00050009u);
  EXPECT_EQ(submitted[1].y, 36.0f);  // 40 centred on the 8-unit height
}

TEST_F(IconSpritesTest, AnInvisibleDescriptionPreparesTheItemButDrawsNothing) {
  put_u8(kDesc + 9, 0);
  ctx.r3 = kDesc;
  sub_824E55E0(ctx, base);
  sub_824E5718(ctx, base);
  drain();
  EXPECT_TRUE(submitted.empty());
  EXPECT_EQ(u32(kIconItem + 4), 0x00020000u);
  EXPECT_EQ(f32(kIconItem + 12), -30.0f);
  EXPECT_EQ(u32(kIconItem + 36), 0x80FFFFFFu);
}

// The frame table holds two groups of nine references; the fixed sprites'
// references and the UI draw list follow it, and the remap table follows the
// two sets' entries. A description that would reach past either table is
// prepared but not drawn.
TEST_F(IconSpritesTest, SetsAndCellsBeyondTheTablesDrawNothing) {
  for (uint32_t i = 0; i < 4; ++i) put_u32(0x82BFC848 + 4 * i, 0x000B0000 + i);
  put_u32(0x82BFC800 + 4 * 17, 0x0005000F);
  put_u16(0x82BF6E98, 0);  // the remap table's first entry, read as a group it would be 0
  struct Case {
    uint8_t set, cell;
    uint32_t frame;  // 0: not drawn
  } cases[] = {
      {0, 8, 0x0005000F},   // group 1's last cell, the table's last reference
      {1, 17, 0x0005000F},  // a cell past nine stays within the table
      {0, 9, 0},            // the first fixed sprite's reference
      {1, 18, 0},          {1, 255, 0}, {2, 4, 0},  // past the two sets
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set * 1000 + c.cell);
    put_u8(kDesc + 4, c.cell);
    put_u8(kDesc + 8, c.set);
    submitted.clear();
    for (auto drawer : {sub_824E55E0, sub_824E5718}) {
      ctx.r3 = kDesc;
      drawer(ctx, base);
    }
    drain();
    if (c.frame == 0) {
      EXPECT_TRUE(submitted.empty());
      EXPECT_EQ(u32(kIconItem + 4), 0x00020000u);
    } else {
      ASSERT_EQ(submitted.size(), 2u);
      EXPECT_EQ(submitted[0].frame, c.frame);
      EXPECT_EQ(submitted[1].frame, c.frame);
    }
  }
}

TEST_F(IconSpritesTest, FixedSpritesTakeTheirFrameAndAFadedAlpha) {
  put_u32(0x82BFC848 + 4 * 2, 0x000B0002);
  put_f32(0x82289470, 255.0f);
  struct Case {
    double fade;
    uint32_t colour;
  } cases[] = {{1.0, 0xFFFFFFFF}, {0.5, 0x7FFFFFFF}, {0.0, 0x00FFFFFF}};
  for (const auto& c : cases) {
    // The quad is written at the next free command; a wholly faded one is
    // left unlinked.
    const uint32_t at = ui_list().next_command;
    ctx.r3 = 2, ctx.r4 = guest::sign_extend(-7), ctx.r5 = 9, ctx.r6 = 3, ctx.f1 = c.fade;
    sub_824E5840(ctx, base);
    const auto& quad = guest::at<game::drawing_2d::Draw2DItemQuadCommand>(base, at);
    EXPECT_EQ(quad.frame.get(), 0x000B0002u);
    EXPECT_EQ(quad.x, -7.0f);  // anchor 0xFF neither moves nor pivots it
    EXPECT_EQ(quad.y, 9.0f);
    EXPECT_EQ(quad.height, 4.0f);
    EXPECT_EQ(quad.colour[0].get(), c.colour);
    EXPECT_EQ(layer_of(at), (c.colour >> 24) != 0 ? 3 : -1) << c.fade;
  }
}

}  // namespace
}  // namespace velra::test
