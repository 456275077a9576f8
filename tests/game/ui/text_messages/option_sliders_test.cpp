// The option sliders window step: each slider row gets its selected flag and
// slider position before it is drawn, its value printed beside it; the info
// panel is left out while the window closes; the pulse and phase counters.
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

constexpr uint32_t kWindow = 0x83E57000;
constexpr uint32_t kRowItem = 0x833BB728;

struct Row {
  uint32_t row;
  uint8_t selected;
  float position;
  bool operator==(const Row&) const = default;
};

class OptionSlidersTest : public GameTest {
 protected:
  std::vector<Row> rows;
  // The info panel, when drawn, sets its message box's parameter to none.
  static constexpr uint32_t kBoxParameter = 0x82C09CD4;
  bool panel_drawn() const { return u32(kBoxParameter) == 0xFFFFFFFF; }

  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);  // the values are drawn as texts
    put_u32(0x83DC8680, 720);     // a display of the step's virtual screen: factors 1
    put_u32(0x83DC8684, 480);
    put_f32(0x82289470, 255.0f);  // fade to alpha: the values are opaque
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x822A77C4, 2.0f);
    put_f32(0x821CB0B8, 0.5f);
    put_f32(0x821CE7D4, 1.0f);
    put_f32(0x821CE4BC, 0.25f);
    put_f32(0x823E9438, 100.0f);
    const char16_t format[] = u"%.1f";
    for (uint32_t i = 0; i < 5; ++i) put_u16(0x823BCEF4 + 2 * i, format[i]);
    put_f32(0x834A322C, 1.5f);
    put_f32(0x834A2C1C, -1.0f);
    put_f32(0x834A3240, 3.0f);
    put_u16(0x834A3938, 1);
    put_u32(0x82C09E90, 4);         // the list kind: one without rows of its own
    put_u16(0x82C09E90 + 12, 200);  // the list's x: the row item's x
    put_u16(0x82C09E90 + 14, 50);   // and its row 0's y
    // Each row is laid out and handed to the drawer of its kind (kind 0 here):
    // the drawer sees the row scratch record as filled for the row.
    constexpr uint32_t kRowDrawer = 0x82500100;
    put_u32(0x82C09ED8 + 8, kRowDrawer);
    fake(kRowDrawer, [this](PPCContext& c, uint8_t* b) {
      EXPECT_EQ(guest::r32(c.r3), kRowItem);
      EXPECT_EQ(guest::load_u32(b, kRowItem + 28), 0u);
      rows.push_back(
          {guest::r32(c.r5), guest::load_u8(b, kRowItem + 1), guest::load_f32(b, kRowItem + 24)});
      guest::store_u32(b, kRowItem + 28, 9);
    });
  }
  void step(uint32_t state) {
    put_u32(kWindow, state);
    put_f32(kWindow + 16, 1.0f);
    put_u32(kBoxParameter, 0);
    ctx.r3 = kWindow;
    sub_824D59A0(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
  }
};

TEST_F(OptionSlidersTest, RowsGetTheirPositionAndValueAndThePanelWaitsForAnOpenWindow) {
  step(game::ui::kWindowOpen);
  EXPECT_EQ(rows, (std::vector<Row>{{0, 0, 50.0f}, {1, 1, 50.0f}, {2, 0, 100.0f}}));
  // Each value is printed right-aligned at six pixels left of the row item's
  // x (the half-scale glyphs land within a pixel of it), all rows alike.
  std::vector<std::u16string> values;
  std::vector<float> right_edges;
  for (const DrawnText& t : drawn_texts(base)) {
    values.push_back(t.text);
    right_edges.push_back(t.x + 8 * t.scale * static_cast<float>(t.text.size()));
  }
  ASSERT_EQ(right_edges.size(), 3u);
  EXPECT_NEAR(right_edges[0], 194.0f, 1.0f);
  EXPECT_EQ(right_edges[1], right_edges[0]);
  EXPECT_EQ(right_edges[2], right_edges[0]);
  EXPECT_EQ(values, (std::vector<std::u16string>{u"1.5", u"-1.0", u"3.0"}));
  EXPECT_TRUE(panel_drawn());
  EXPECT_EQ(u32(0x8398413C), 1u);
  EXPECT_EQ(u32(0x82C09EA8), 1u);

  rows.clear();
  step(game::ui::kWindowClosing);
  EXPECT_EQ(rows.size(), 3u);
  EXPECT_FALSE(panel_drawn());
  for (int i = 0; i < 3; ++i) step(game::ui::kWindowOpen);
  EXPECT_EQ(u32(0x8398413C), 5u);
  EXPECT_EQ(u32(0x82C09EA8), 3u);
}

}  // namespace
}  // namespace velra::test
