// Menu list rows: the row fade, the list refresh of a UI layer, the row
// layout with its drawer table, the row backgrounds and the check list of
// list 3.
#include "menu_list_fixture.h"

namespace velra::test {
namespace {

namespace ui = velra::game::ui;

// Calls the guest row routines with arguments put in registers and guest memory, then checks what
// they pass to the row drawers or store for a layer. SetUp points the row kind table at two fake
// drawers, so a row that is laid out and drawn ends as one line in `calls`. The shown list, the
// saved and applied rows and the list descriptor are shared guest state, so a test puts the ones
// it relies on before the call. Fades come back in f1 or are read from the row fade table, and
// refreshes are checked on the UI layer itself.
class MenuListRowsTest : public MenuListFixture {
 protected:
  static constexpr uint32_t kDescriptor = 0x83E30000;
  static constexpr uint32_t kOwner = 0x83E31000;
  static constexpr uint32_t kRowDrawer = 0x82A70000;
  static constexpr uint32_t kPlainDrawer = 0x82A70010;

  void SetUp() override {
    MenuListFixture::SetUp();
    put_f32(0x823EB9DC, 0.5f);   // front-end fade slope
    put_f32(0x83984140, 0.4f);   // front-end fade amount
    put_f32(0x82200B40, 0.5f);   // list not shown
    put_f32(0x82064468, 0.25f);  // row not the saved cursor row
    put_f32(0x823EB984, 0.25f);  // pulse step
    put_f32(kOwner + 16, 1.0f);
    // Row r of layer 1 gets the fade 0.5 + 0.1 * r, so the fade in a logged line tells which row
    // was drawn: 0.9 is row 4.
    for (uint32_t r = 0; r < 10; ++r) put_f32(tm::row_fade_address(1, r), 0.5f + 0.1f * r);
    // Kind entries are 12 bytes apart with the drawer address at offset 8. Kind 0 gets the plain
    // drawer, kinds 1 and 3 the row drawer, so the logged name shows which kind was looked up.
    put_u32(tm::kMenuRowKindTable + 8, kPlainDrawer);
    put_u32(tm::kMenuRowKindTable + 12 * 1 + 8, kRowDrawer);
    put_u32(tm::kMenuRowKindTable + 12 * 3 + 8, kRowDrawer);
    // The item is formatted during the call because the layout fills one item at kMenuRowItem
    // again for the next row; a pointer kept for later would show the last row only.
    auto drawer = [this](const char* name) {
      return [this, name](PPCContext& c, uint8_t*) {
        const auto& item = guest::at<tm::MenuRowItem>(base, guest::r32(c.r3));
        calls.push_back(fmt::format("{} sel {} check {} x {} y {} w {} h {} layer {} fade {} a {}",
                                    name, item.selected, item.check.get(), item.x.get(),
                                    item.y.get(), item.width.get(), item.height.get(), item.layer,
                                    item.fade.get(), item.alpha.get()));
      };
    };
    fake(kRowDrawer, drawer("row"));
    fake(kPlainDrawer, drawer("plain"));
  }
  // With these numbers row r starts at y 50 + 30 * r, before any extra gap the list adds.
  void put_descriptor(uint32_t d, uint32_t id, uint32_t kind) {
    put_u32(d + tm::kListId, id);
    put_u32(d + tm::kDrawKind, kind);
    put_u16(d + tm::kListX, 100);
    put_u16(d + tm::kListY, 50);
    put_u16(d + tm::kListWidth, 400);
    put_u16(d + tm::kRowHeight, 20);
    put_u16(d + tm::kRowSpacing, 30);
  }
  // The saved rows are 16-bit entries indexed by group, which is why the tests write group 1's at
  // offset 2. The alpha goes in and the faded result comes out in the same register, f1.
  float fade(uint16_t shown, int16_t group, int16_t saved, int16_t row, float alpha) {
    put_u16(tm::kShownList, shown);
    put_u16(tm::kSavedRows + 2 * group, static_cast<uint16_t>(saved));
    ctx.r5 = guest::sign_extend(row);
    ctx.r6 = guest::sign_extend(group);
    ctx.f1 = alpha;
    sub_824D15A8(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  void lay_out(uint32_t row, uint32_t check_pass) {
    ctx.r3 = kOwner, ctx.r4 = kDescriptor, ctx.r5 = row, ctx.r7 = check_pass;
    sub_824D1D60(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
  }
};

TEST_F(MenuListRowsTest, RowFadeDimsOtherListsAndOtherRowsAndFollowsTheFrontEndFade) {
  struct Case {
    uint16_t shown;
    int16_t group, saved, row;
    float alpha, expected;
  };
  // The front-end fade amount stays 0.4 in every case, so it is the shown value, here 2 or 6, that
  // brings it in: 1 - 0.4 * 0.5 = 0.8 replaces the 0.6. The factor for a list not shown is then
  // left out, though shown and group differ, while the one for another row still applies: 0.8 *
  // 0.25 = 0.2.
  const Case cases[] = {
      {1, 1, 2, 2, 0.6f, 0.6f},                 // shown list, saved row: full
      {0, 1, 2, 2, 0.6f, 0.6f * 0.5f},          // list not shown
      {0, 1, 3, 2, 0.6f, 0.6f * 0.5f * 0.25f},  // neither
      {1, 1, 3, 2, 0.6f, 0.6f * 0.25f},         // other row
      {2, 0, 2, 2, 0.6f, 1.0f - 0.4f * 0.5f},   // fading: the incoming alpha is replaced
      {6, 1, 0, 2, 0.6f, (1.0f - 0.4f * 0.5f) * 0.25f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fade(c.shown, c.group, c.saved, c.row, c.alpha), c.expected)
        << "shown " << c.shown << " group " << c.group << " saved " << c.saved;
  }
}

// Row 4 of list 1 would start at 50 + 4 * 30 = 170; it moves down 15 to 185 and is 40 high instead
// of 20. Later rows move down 30, so row 5 is at 230 and row 6 at 260. List 2's row 4 stays at 170
// with height 20.
TEST_F(MenuListRowsTest, RowLayoutWidensTheGapAroundRowFourOfListOne) {
  put_u16(tm::kShownList, 1);
  put_u16(tm::kSavedRows + 2, 4);
  put_descriptor(kDescriptor, 1, 3);
  // The layout does not write the selected flag: set once here, it shows as "sel 1" on every
  // logged row. Callers have to set it before each row.
  guest::at<tm::MenuRowItem>(base, tm::kMenuRowItem).selected = 1;
  for (uint32_t row : {0u, 4u, 5u, 6u}) lay_out(row, 0);
  // The check pass keeps the y, height and fade of row 4 but goes to the plain drawer, 130 further
  // right, although the descriptor's kind is 3.
  lay_out(4, 1);
  // Kind 1 shares the row drawer with kind 3, but its row is on layer 2 instead of 4.
  put_descriptor(kDescriptor, 2, 1);
  lay_out(4, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "row sel 1 check 0 x 100 y 50 w 400 h 20 layer 4 fade 0.5 a 0.25",
                       "row sel 1 check 0 x 100 y 185 w 400 h 40 layer 4 fade 0.9 a 1",
                       "row sel 1 check 0 x 100 y 230 w 400 h 20 layer 4 fade 1 a 0.25",
                       "row sel 1 check 0 x 100 y 260 w 400 h 20 layer 4 fade 1.1 a 0.25",
                       "plain sel 1 check 0 x 230 y 185 w 400 h 40 layer 4 fade 0.9 a 1",
                       "row sel 1 check 0 x 100 y 170 w 400 h 20 layer 2 fade 0.9 a 1",
                   }));
}

TEST_F(MenuListRowsTest, ListRefreshSlidesALeavingPageAndAsksTheLayerOtherwise) {
  ui::UiLayer& layer = ui::layer(base, 1);
  layer.fade = 1.0f;
  layer.current_scale = 1.0f;
  layer.other_scale = 1.0f;
  for (uint32_t k = 0; k < 10; ++k) put_f32(ui::highlight_a(1, k) + 8, 0.05f + 0.1f * k);
  put_descriptor(kDescriptor, 2, 1);
  // The applied row equals the row passed in r4, so the refresh leaves the cursor alone and only
  // the fades are under test.
  put_u16(tm::kSavedRows + 2, 3);
  put_u16(tm::kAppliedRows + 2, 3);
  auto refresh = [&](uint16_t shown, uint32_t phase, uint32_t layer_index) {
    put_u16(tm::kShownList, shown);
    put_u32(kDescriptor + tm::kPhase, phase);
    ctx.r3 = kDescriptor, ctx.r4 = 3, ctx.r5 = 1, ctx.r6 = layer_index;
    sub_824D22E0(ctx, base);
    std::vector<float> v;
    for (uint32_t k = 0; k < 10; ++k) v.push_back(f32(tm::row_fade_address(layer_index, k)));
    return v;
  };
  // Asks the layer's own routine for the ten row fades, so the expected values follow the layer's
  // state instead of being fixed numbers.
  auto spring_values = [&](uint32_t layer_index) {
    std::vector<float> v;
    for (uint32_t k = 0; k < 10; ++k) {
      ctx.r3 = layer_index, ctx.r4 = k;
      sub_824C5A38(ctx, base);
      v.push_back(static_cast<float>(ctx.f1));
    }
    return v;
  };
  EXPECT_EQ(refresh(0, 2, 1), std::vector<float>(10, 0.5f));
  EXPECT_EQ(float{layer.presentation_fade}, 0.5f) << "group 1 is not shown";
  EXPECT_EQ(refresh(0, 3, 1), std::vector<float>(10, 0.0f));
  EXPECT_EQ(refresh(0, 4, 1), spring_values(1)) << "a phase past 3";
  EXPECT_EQ(refresh(1, 2, 1), spring_values(1)) << "the group shown";
  EXPECT_EQ(float{layer.presentation_fade}, 1.0f);
  layer.fade = 1.0f;
  ui::layer(base, 0).fade = 1.0f;
  ui::layer(base, 0).current_scale = 1.0f;
  EXPECT_EQ(refresh(0, 2, 0), spring_values(0)) << "layer 0 always asks the layer";
}

// Position 7 and first 2 are values the refresh would not produce for row 3 or 5, so they show
// whether it touched the cursor. On a mismatch the position, row and 16-bit row word take the new
// row and the scroll start returns to 0.
TEST_F(MenuListRowsTest, ListRefreshPutsTheCursorBackWhileTheAppliedRowDiffers) {
  ui::UiLayer& layer = ui::layer(base, 1);
  layer.list.position = 7;
  layer.list.first = 2;
  layer.list.count = 9;
  put_u16(tm::kAppliedRows + 2, 3);
  ctx.r3 = kDescriptor, ctx.r4 = 3, ctx.r5 = 1, ctx.r6 = 1;
  sub_824D22E0(ctx, base);
  EXPECT_EQ(layer.list.position.get(), 7) << "applied row equals the row: left alone";
  EXPECT_EQ(layer.list.highlighted.get(), 0u);

  ctx.r3 = kDescriptor, ctx.r4 = 5, ctx.r5 = 1, ctx.r6 = 1;
  sub_824D22E0(ctx, base);
  EXPECT_EQ(layer.list.position.get(), 5);
  EXPECT_EQ(layer.list.row.get(), 5);
  EXPECT_EQ(layer.list.word16.get(), 5u);
  EXPECT_EQ(layer.list.first.get(), 0);
  EXPECT_EQ(layer.list.highlighted.get(), 1u) << "the layer's highlight restarts";
}

TEST_F(MenuListRowsTest, BackgroundsDrawEveryRowWithThePlainDrawerExceptForListZero) {
  put_u16(tm::kShownList, 1);
  put_descriptor(kDescriptor, 0, 3);  // list 0: nine rows
  ctx.r3 = kOwner, ctx.r4 = kDescriptor, ctx.r5 = 1;
  sub_824D2CF8(ctx, base);
  EXPECT_TRUE(calls.empty());

  // Kind 3 would select the row drawer, yet the log shows the plain one; the check on kDrawKind
  // below makes sure this is not done by changing the caller's descriptor.
  put_descriptor(kDescriptor, 2, 3);
  ctx.r3 = kOwner, ctx.r4 = kDescriptor, ctx.r5 = 1;
  sub_824D2CF8(ctx, base);
  ASSERT_EQ(calls.size(), 5u);  // list 2: five rows
  // r5 names the selected row, so row 1 alone of the two checked here has "sel 1"; its y is 50 +
  // 30 = 80 and x stays 100, without the check pass's shift.
  EXPECT_EQ(calls[1], "plain sel 1 check 256 x 100 y 80 w 400 h 20 layer 4 fade 0.6 a 0.25");
  EXPECT_EQ(calls[2].substr(0, 22), "plain sel 0 check 256 ");
  EXPECT_EQ(u32(kDescriptor + tm::kDrawKind), 3u) << "the descriptor itself is left";

  put_descriptor(kDescriptor, 4, 3);  // a list without rows
  calls.clear();
  ctx.r3 = kOwner, ctx.r4 = kDescriptor, ctx.r5 = 1;
  sub_824D2CF8(ctx, base);
  EXPECT_TRUE(calls.empty());
}

// Checkable rows 0 to 2 give two calls each, the row and then its box at x 230; rows 3 and 4 give
// one each, so 3 * 2 + 2 = 8. The routine gets no descriptor in r4 and reads the one at
// kList3Descriptor.
TEST_F(MenuListRowsTest, CheckListOfListThreeAddsACheckBoxToCheckableRows) {
  put_u16(tm::kShownList, 1);
  // List 2: five rows, the first three checkable; row 3 selected.
  put_descriptor(tm::kList3Descriptor, 2, 3);
  ctx.r3 = kOwner, ctx.r5 = 3;
  sub_824D1EF8(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  ASSERT_EQ(calls.size(), 8u);
  auto head = [&](size_t i) { return calls[i].substr(0, calls[i].find(" y ")); };
  for (size_t row = 0; row < 3; ++row) {
    EXPECT_EQ(head(2 * row), "row sel 0 check 256 x 100") << row;
    EXPECT_EQ(head(2 * row + 1), "plain sel 0 check 256 x 230") << row;
  }
  // After three pairs the index no longer doubles: call 6 is row 3 and call 7 is row 4.
  EXPECT_EQ(head(6), "row sel 1 check 0 x 100");
  EXPECT_EQ(head(7), "row sel 0 check 0 x 100");
}

}  // namespace
}  // namespace velra::test
