// The picture and name-plate panels of the vacation selection screens: the
// backdrop family, the cross-faded picture between its backdrop halves and
// the two name halves.
#include "menu_panels_fixture.h"
#include "ui/menu_screens/menu_panel_records.h"

namespace velra::test {
namespace {

using game::menu_screens::MenuPanelRecord;
constexpr uint32_t kPanel = 0x83E03000;

class PicturePanelsTest : public MenuPanelsFixture {
 protected:
  void SetUp() override {
    MenuPanelsFixture::SetUp();
    set_up_menu_text_world(base);  // sheet 0 holds the box pieces
    set_up_drawn_box_styles(base);
    put_f32(0x82064494, 0.25f);   // fade step
    put_f32(0x82289470, 200.0f);  // alpha scale
    put_f32(0x821944FC, 100.0f);  // picture x
    put_f32(0x823EC038, 50.0f);   // panel y
    put_f32(0x823EC18C, 400.0f);  // backdrop width
    put_f32(0x823EC190, 300.0f);  // backdrop height
    put_f32(0x823EC03C, 700.0f);  // name-plate x
    put_f32(0x823EC034, 900.0f);  // second name half x
    put_u32(0x82BF6D28, 0x11223344);
    put_u32(0x82BF6D44, 0x55667788);
    panel().opacity = 1.0f;
    // As the screens start it: both levels at zero, no entries.
    panel().fade_in = 0.0f;
    panel().fade_out = 0.0f;
    panel().current = 9;
    panel().previous = 9;
  }
  MenuPanelRecord& panel() { return guest::at<MenuPanelRecord>(base, kPanel); }
  // The picture quads (sheet 0x1E or 0x35) written since the last call.
  std::vector<Quad> pictures() {
    std::vector<Quad> out;
    for (const Quad& q : take_quads())
      if (q.frame >= 0x10000) out.push_back(q);
    return out;
  }
  void select(int32_t entry) {
    ctx.r3 = kPanel;
    ctx.r4 = guest::sign_extend(entry);
    sub_824EAC08(ctx, base);
  }
};

TEST_F(PicturePanelsTest, BackdropMembersDifferInXAndColours) {
  const struct {
    void (*routine)(PPCContext&, uint8_t*);
    float x;
    uint32_t first, second;
  } cases[] = {
      {sub_824EAE78, 100, 0x11223344, 0},
      {sub_824EAF58, 100, 0, 0x55667788},
      {sub_824ECD78, 700, 0x11223344, 0x55667788},
  };
  panel().opacity = 0.5f;
  for (const auto& c : cases) {
    set_up_item_quad_probe_list(base);
    ctx.r3 = kPanel;
    c.routine(ctx, base);
    const uint32_t box = kPanel + 40;
    EXPECT_EQ(f32(box), c.x);
    EXPECT_EQ(f32(box + 4), 50.0f);
    EXPECT_EQ(f32(box + 8), 400.0f);
    EXPECT_EQ(f32(box + 12), 300.0f);
    EXPECT_EQ(u32(box + 16), c.first);
    EXPECT_EQ(u32(box + 20), c.second);
    EXPECT_EQ(u32(box + 24), 0u);
    const uint8_t bytes[7] = {2, 1, 0, 100, 255, 0, 0};  // +28..+34, alpha 0.5 x 200
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(u8(box + 28 + i), bytes[i]) << i;
    const auto boxes = drawn_boxes(base);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].x, c.x);
    EXPECT_EQ(boxes[0].layer, 2u);
  }
}

TEST_F(PicturePanelsTest, PicturePanelDrawsThePictureBetweenItsBackdrops) {
  for (const uint32_t plain : {0u, 1u}) {
    set_up_item_quad_probe_list(base);
    put_u32(0x83DC89F0, plain);
    ctx.r3 = kPanel;
    ctx.r4 = 4;
    sub_824EB038(ctx, base);
    // Box pieces, the picture, box pieces.
    std::vector<char> order;
    for (const Drawn2D& d : drawn_2d(base)) {
      const char kind = d.frame >= 0x10000 ? 'P' : 'B';
      if (order.empty() || order.back() != kind) order.push_back(kind);
    }
    EXPECT_EQ(order, (std::vector<char>{'B', 'P', 'B'})) << plain;
    EXPECT_EQ(panel().current, 4);
    // The last backdrop: the lower half, or white on both colours.
    EXPECT_EQ(u32(kPanel + 56), plain ? 0xFFFFFFFFu : 0u);
    EXPECT_EQ(u32(kPanel + 60), plain ? 0xFFFFFFFFu : 0x55667788u);
  }
}

TEST_F(PicturePanelsTest, ANewEntryFadesInWhileThePreviousFadesOut) {
  select(3);  // from the start: no previous picture
  auto p = pictures();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].frame, 0x1E0003u);
  EXPECT_EQ(p[0].x, 100.0f);  // anchor 0: top-left at the panel's place
  EXPECT_EQ(p[0].y, 50.0f);
  EXPECT_EQ(p[0].layer, 2);
  EXPECT_EQ(p[0].colour, 0x32FFFFFFu);  // 0.25 x 1 x 200
  EXPECT_EQ(panel().previous, 9);

  for (int i = 0; i < 5; ++i) select(3);
  EXPECT_EQ(panel().fade_in, 1.0f);
  EXPECT_EQ(panel().fade_out, 0.0f);
  p = pictures();
  EXPECT_EQ(p.back().colour, 0xC8FFFFFFu);

  select(5);
  p = pictures();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].frame, 0x1E0005u);
  EXPECT_EQ(p[0].colour, 0x32FFFFFFu);  // in from 0
  EXPECT_EQ(p[1].frame, 0x1E0003u);
  EXPECT_EQ(p[1].colour, 0x96FFFFFFu);  // out from 1: 0.75 x 200

  // A third entry at once: the one that was current fades out from full.
  select(7);
  EXPECT_EQ(panel().previous, 5);
  EXPECT_EQ(panel().fade_out, 0.75f);
  EXPECT_EQ(panel().fade_in, 0.25f);
  p = pictures();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1].frame, 0x1E0005u);

  // Faded out, the previous picture is still submitted (with alpha 0).
  for (int i = 0; i < 4; ++i) {
    select(7);
    p = pictures();
    ASSERT_EQ(p.size(), 2u) << i;
  }
  EXPECT_EQ(p[1].frame, 0x1E0005u);
  EXPECT_EQ(p[1].colour, 0x00FFFFFFu);
}

TEST_F(PicturePanelsTest, AnEntryOutsideTheNineDrawsNoPictureAndRestsItsLevel) {
  for (const int32_t none : {9, -1}) {
    panel().current = 2;
    panel().previous = 9;
    panel().fade_in = 0.5f;
    select(2);
    pictures();
    select(none);
    EXPECT_EQ(panel().fade_in, 0.0f) << none;
    EXPECT_EQ(panel().previous, 2) << none;
    const auto p = pictures();
    ASSERT_EQ(p.size(), 1u) << none;
    EXPECT_EQ(p[0].frame, 0x1E0002u) << none;  // only the one fading out
  }
}

TEST_F(PicturePanelsTest, NamePlateDrawsTheEntrysTwoHalves) {
  panel().opacity = 0.5f;
  ctx.r3 = kPanel;
  ctx.r4 = 4;
  sub_824ECE58(ctx, base);
  const auto p = pictures();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].frame, 0x350008u);
  EXPECT_EQ(p[0].x, 700.0f);
  EXPECT_EQ(p[1].frame, 0x350009u);
  EXPECT_EQ(p[1].x, 900.0f);
  for (const Quad& q : p) {
    EXPECT_EQ(q.y, 50.0f);
    EXPECT_EQ(q.colour, 0x64FFFFFFu);
    EXPECT_EQ(q.width, kFrameSize);
  }
  for (const int32_t none : {9, -1, 17}) {
    ctx.r3 = kPanel;
    ctx.r4 = guest::sign_extend(none);
    sub_824ECE58(ctx, base);
    EXPECT_TRUE(pictures().empty()) << none;
  }
}

}  // namespace
}  // namespace velra::test
