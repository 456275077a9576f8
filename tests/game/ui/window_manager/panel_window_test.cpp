// The panel window draw: the order of its elements, its row boxes and row
// texts, and the rows that show no text.
#include <algorithm>

#include "drawn_2d_reader.h"
#include "lobby_menu_fixture.h"
#include "ui/drawing_2d/layout_walk_probe.h"

namespace velra::test {
namespace {

constexpr uint32_t kPanel = 0x83E00000;
constexpr uint32_t kQuad = 0x824E48C0, kSprite = 0x824DF090, kText = 0x824DF368,
                   kLayout = 0x824E40C0;

class PanelWindowDrawTest : public LobbyMenuDrawTest {
 protected:
  void SetUp() override {
    LobbyMenuDrawTest::SetUp();
    put_f32(0x82289470, 255.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x821CE354, 4.0f);   // row gap
    put_f32(0x823EC98C, 30.0f);  // title mark inset
    put_f32(0x822895F4, 6.0f);
    put_f32(0x821E277C, 10.0f);
    put_f32(0x823EBD9C, 20.0f);
    put_f32(0x82064468, 0.75f);
    put_u32(0x82BF6D44, 0x11223344);
    const float rects[12] = {0, 0, 640, 480, 600, 400, 300, 40, 100, 50, 400, 300};
    for (int i = 0; i < 12; ++i) put_f32(kPanel + 4 * i, rects[i]);
    put_f32(kPanel + 0x30, 120.0f);
    put_f32(kPanel + 0x34, 80.0f);
    put_f32(kPanel + 0x38, 200.0f);
    put_f32(kPanel + 0x3C, 30.0f);
    watch_layout(base, 10, 0);
  }
  void draw(float fade) {
    ctx.r3 = kPanel;
    ctx.f1 = fade;
    sub_824CB4C0(ctx, base);
    drain_items();
  }
  std::vector<uint32_t> drawn() {
    std::vector<uint32_t> out;
    for (uint32_t a : addresses())
      if (a == kQuad || a == kSprite || a == kText || a == kLayout) out.push_back(a);
    return out;
  }
};

TEST_F(PanelWindowDrawTest, WithoutRowsDrawsBackdropPlateMarkBarAndLayoutElement) {
  put_u32(kPanel + 0x48, static_cast<uint32_t>(-2));
  set_up_drawn_2d_world(base);
  set_up_drawn_box_styles(base);
  put_f32(0x82003290, 1.0f / 255);
  draw(0.5f);
  // Backdrop, plate, title mark, bar, then the layout element. The boxes'
  // colours come out at the fade (0.5: 127 of 255) with their alpha kept:
  // the backdrop 0xB4505050, the plate white and the bar's body the shadow
  // its style draws in place of a colour of 0.
  const auto boxes = drawn_boxes(base);
  ASSERT_EQ(boxes.size(), 3u);
  const struct {
    float x, y, width, height;
    uint32_t colour;
  } want[] = {{0, 0, 640, 480, 0xB4272727},
              {100, 50, 400, 300, 0xFF7F7F7F},
              {600, 400, 300, 40, 0x60000000}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(boxes[i].x, want[i].x);
    EXPECT_EQ(boxes[i].y, want[i].y);
    EXPECT_EQ(boxes[i].width, want[i].width);
    EXPECT_EQ(boxes[i].height, want[i].height);
    EXPECT_EQ(boxes[i].colour, want[i].colour);
    EXPECT_EQ(boxes[i].layer, 3u);
  }
  const auto commands = drawn_2d(base);
  const auto mark = std::find_if(commands.begin(), commands.end(),
                                 [](const Drawn2D& d) { return d.frame == 0x001200EBu; });
  ASSERT_NE(mark, commands.end());
  EXPECT_EQ(static_cast<size_t>(mark - commands.begin()), boxes[0].pieces + boxes[1].pieces);
  EXPECT_EQ(mark->kind, 16u);
  EXPECT_EQ(mark->x, 100.0f + 400.0f - 30.0f);
  EXPECT_EQ(mark->y, 56.0f);
  EXPECT_EQ(mark->colour, 0x7FFFFFFFu);
  EXPECT_EQ(mark->layer, 3u);
  EXPECT_EQ(calls_to(kLayout)[0].regs.r3, 10u);
}

TEST_F(PanelWindowDrawTest, RowsGetBoxesAndTextsUnlessTheirKindHasNone) {
  put_u32(kPanel + 0x48, 2);
  put_u32(kPanel + 0x4C, static_cast<uint32_t>(-1));
  put_u32(kPanel + 0x50, 3);
  put_u32(0x82E55B08 + 4 * (9 * 3 + 2), 0x83E01000);  // id 3, language 2
  put_u32(0x82E95C64, 0x83E02000);
  put_u8(0x83E02000 + 4, 2);
  set_up_drawn_2d_world(base);
  set_up_drawn_box_styles(base);
  put_f32(0x82003290, 1.0f / 255);
  put_u16(0x83E01000, 'R');
  for (uint32_t kind : {0u, 7u, 8u}) {
    SCOPED_TRACE(kind);
    calls.clear();
    set_up_item_quad_probe_list(base);
    put_u32(kPanel + 0x40, kind);
    draw(1.0f);
    // Backdrop, plate, the two row boxes, bar: each row a box at the row's
    // place, one pitch (30 + the gap 4) below the previous.
    const auto boxes = drawn_boxes(base);
    ASSERT_EQ(boxes.size(), 5u);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(boxes[2 + i].x, 120.0f);
      EXPECT_EQ(boxes[2 + i].y, 80.0f + 34.0f * i);
      EXPECT_EQ(boxes[2 + i].width, 200.0f);
      EXPECT_EQ(boxes[2 + i].height, 30.0f);
    }
    const auto texts = drawn_texts(base);
    if (kind != 0) {
      EXPECT_TRUE(texts.empty());
      continue;
    }
    // Row 0 (id -1) shows the empty text: no glyph. Row 1's text ends 10
    // before the row's right end and is centred on the row's height.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"R");
    EXPECT_EQ(texts[0].scale, 0.75f);
    EXPECT_EQ(texts[0].x + 8 * 0.75f, 120.0f + 200.0f - 10.0f);
    EXPECT_EQ(texts[0].y + 16 * 0.75f / 2, 80.0f + 34.0f + 15.0f);
  }
}

}  // namespace
}  // namespace velra::test
