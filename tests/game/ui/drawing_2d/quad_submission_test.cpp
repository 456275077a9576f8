// Textured quad commands and kind-0x10A layout element items.
#include <array>

#include "render_2d_fixture.h"

namespace velra::test {
namespace {

namespace d2 = game::drawing_2d;

class QuadSubmissionTest : public Render2DTest {
 protected:
  static constexpr uint32_t kArea = 0x83E60000, kDesc = 0x83E61000, kElement = 0x83E62000;
  static constexpr uint32_t kHeads = 0x83E63000, kTails = 0x83E63100, kPool = 0x83E63200;
  static constexpr uint32_t kEarlier = 0x83E6F000;  // a command appended before

  void SetUp() override {
    Render2DTest::SetUp();
    set_up_list();
    d2::virtual_screen(base).base_scale_x = 2.0f;
    d2::virtual_screen(base).base_scale_y = 3.0f;
    d2::virtual_screen(base).current_scale_x = 0.5f;
    d2::virtual_screen(base).current_scale_y = 0.25f;
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      unbuilt.push_back({address, c});
    });
    const float box[4] = {10, 20, 40, 80};
    for (uint32_t i = 0; i < 4; ++i) put_f32(kDesc + 4 * i, box[i]);
    put_u8(kDesc + 16, 0xFE);  // layer -2, clamped by the append
    put_u8(kDesc + 17, 6);
    put_u32(kDesc + 20, 0x11110000);
    put_u32(kDesc + 24, 0x22220000);
    put_u32(kDesc + 28, 0xFFFFFFFF);
    for (uint32_t i = 0; i < 4; ++i) put_u16(kDesc + 32 + 2 * i, static_cast<uint16_t>(i + 1));
    put_u8(kDesc + 40, 2);
    put_u8(kDesc + 41, 1);
    put_u32(kDesc + 44, 0x80A0C0E0);
    put_u32(kDesc + 48, 1);
  }
  d2::Draw2DList& list() { return d2::draw_list(base, d2::kUiDrawList); }
  // The UI list: four empty layers but layer 0, which holds one command, a
  // pool of three link nodes and a 120-byte command area.
  void set_up_list() {
    auto& l = list();
    l.heads = kHeads;
    l.tails = kTails;
    l.pool = kPool;
    l.area = kArea;
    l.layer_count = 4;
    l.pool_capacity = 3;
    l.area_capacity = 120;
    l.next_node = kPool + 8;
    l.next_command = kArea;
    for (uint32_t i = 0; i < 4; ++i) {
      put_u64(kHeads + 8 * i, 0);
      put_u32(kTails + 4 * i, kHeads + 8 * i);
    }
    put_u32(kHeads, kPool);
    put_u32(kPool, 0);
    put_u32(kPool + 4, kEarlier);
    put_u32(kTails, kPool);
  }
  uint32_t submit_quad(uint32_t in_frame) {
    ctx.r3 = kDesc;
    ctx.r4 = in_frame;
    sub_824E0E60(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(QuadSubmissionTest, CommandFitsUpToTheAreaEnd) {
  struct Case {
    uint32_t next, result;
  } cases[] = {{kArea + 60, 1}, {kArea + 61, 0}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    set_up_list();
    list().next_command = c.next;
    put_u32(kArea + 60, 0);
    put_u32(kArea + 61, 0);
    EXPECT_EQ(submit_quad(0), c.result);
    if (c.result == 0) {
      EXPECT_EQ(u32(kArea + 61), 0u);
      EXPECT_EQ(list().next_command.get(), c.next);
      EXPECT_EQ(list().next_node.get(), kPool + 8);
      EXPECT_EQ(u32(kTails), kPool);
      continue;
    }
    EXPECT_EQ(u32(c.next), 0x0400003Cu);
    // Layer -2 is clamped to layer 0: linked after the command already there.
    const uint32_t node = kPool + 8;
    EXPECT_EQ(u32(kPool), node);
    EXPECT_EQ(u32(node), 0u);
    EXPECT_EQ(u32(node + 4), c.next);
    EXPECT_EQ(u32(kTails), node);
    for (uint32_t i = 1; i < 4; ++i) EXPECT_EQ(u32(kTails + 4 * i), kHeads + 8 * i);
    EXPECT_EQ(list().next_node.get(), node + 8);
    EXPECT_EQ(list().next_command.get(), c.next + 60);
  }
  // A full link-node pool is reported and leaves the list as it was.
  set_up_list();
  list().next_node = kPool + 24;
  EXPECT_EQ(submit_quad(0), 0u);
  EXPECT_EQ(list().next_node.get(), kPool + 24);
  EXPECT_EQ(list().next_command.get(), kArea);
  EXPECT_EQ(u32(kTails), kPool);
  EXPECT_EQ(u32(kPool), 0u);
}

TEST_F(QuadSubmissionTest, AbsoluteAndFramePlacement) {
  constexpr uint32_t kFrame = d2::kUiLayoutFrame;
  put_f32(kFrame + 0, 5);
  put_f32(kFrame + 4, -10);
  put_f32(kFrame + 16, 0.5f);  // colour factor
  put_f32(kFrame + 20, 0.25f);
  put_f32(kFrame + 24, 2);
  put_f32(kFrame + 28, 0);  // zero height scale: still appended
  struct Case {
    uint32_t in_frame;
    float x, y, w, h;
    uint32_t colour;
  } cases[] = {{0, 20, 60, 20, 20, 0x80A0C0E0}, {1, 30, 30, 40, 0, 0x80506070}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in_frame);
    set_up_list();
    EXPECT_EQ(submit_quad(c.in_frame), 1u);
    EXPECT_EQ(f32(kArea + 4), c.x);
    EXPECT_EQ(f32(kArea + 8), c.y);
    EXPECT_EQ(f32(kArea + 12), c.w);
    EXPECT_EQ(f32(kArea + 16), c.h);
    EXPECT_EQ(u32(kArea + 36), c.colour);
    EXPECT_EQ(u32(kArea + 20), 6u);
    EXPECT_EQ(u32(kArea + 24), 0x11110000u);
    EXPECT_EQ(u32(kArea + 28), 0x22220000u);
    EXPECT_EQ(u32(kArea + 32), 0xFFFFFFFFu);
    EXPECT_EQ(u64(kArea + 40), 0x0001000200030004u);
    EXPECT_EQ(u32(kArea + 48), 2u);
    EXPECT_EQ(u32(kArea + 52), 1u);
    EXPECT_EQ(u32(kArea + 56), 1u);
  }
}

TEST_F(QuadSubmissionTest, LayoutElementComposesWithTheFrame) {
  constexpr uint32_t kFrame = d2::kUiLayoutFrame, kWork = 0x83DC947C;
  put_f32(kFrame + 16, 1.0f);
  put_f32(kFrame + 20, 0.5f);
  put_f32(kFrame + 24, 2.0f);
  put_f32(kFrame + 28, 0.5f);
  put_u32(kWork + 20, 0xFF204060);  // the colour word the element leaves in place
  put_f32(kFrame + 36, 100.0f);     // the frame's right edge
  put_u32(kElement + 4, 0x00030007);
  put_f32(kElement + 12, 11);
  put_f32(kElement + 16, 22);
  put_u8(kElement + 20, 3);
  put_u8(kElement + 21, 0x5A);
  put_f32(kElement + 24, 1.5f);
  put_f32(kElement + 28, 4.0f);
  constexpr uint32_t kBank = 0x83E64000;  // frame 7 is 2 x 4 texels
  put_u32(d2::kSpriteBanks + 4 * 3, kBank);
  put_u16(kBank + 12 * 7 + 4, 2);
  put_u16(kBank + 12 * 7 + 6, 4);
  struct Case {
    uint8_t offset, no_offset, layer;
  } cases[] = {{10, 0, 13}, {10, 1, 3}, {0xFE, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layer));
    set_up_list();  // each case's item is linked: room for it
    put_u32(kWork + 20, 0xFF204060);
    put_u8(kFrame + 33, c.offset);
    put_u8(kFrame + 34, c.no_offset);
    // Sixteen layers, so that the summed layer is seen as it is.
    list().layer_count = 16;
    for (uint32_t i = 4; i < 16; ++i) {
      put_u64(kHeads + 8 * i, 0);
      put_u32(kTails + 4 * i, kHeads + 8 * i);
    }
    ctx.r3 = kElement;
    sub_824E1038(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    // The item quad written: the item's frame, placed back from the right
    // edge by the reference bits (89), its scales by the frame's, all in
    // screen units (positions x 2, 3 and sizes x 0.5, 0.25).
    const auto& quad = guest::at<d2::Draw2DItemQuadCommand>(base, kArea);
    EXPECT_EQ(quad.head.kind, 16u);
    EXPECT_EQ(quad.head.size.get(), 44u);
    EXPECT_EQ(quad.frame.get(), 0x00030007u);
    EXPECT_EQ(quad.x, 178.0f);
    EXPECT_EQ(quad.width, 3.0f);   // 2 texels x 1.5 x 2 x 0.5
    EXPECT_EQ(quad.height, 2.0f);  // 4 texels x 4 x 0.5 x 0.25
    EXPECT_EQ(u32(kHeads + 8 * c.layer), kPool + 8);
    EXPECT_EQ(quad.colour[0].get() >> 16, 0x7F20u);  // alpha by the frame's alpha factor
  }
}

}  // namespace
}  // namespace velra::test
