// Menu list labels: the play time, the free width of a row's label and the
// label texts of a list.
#include "drawn_2d_reader.h"
#include "menu_list_fixture.h"
#include "orun/kernel/tick_count.h"

namespace velra::test {
namespace {

class MenuListLabelsTest : public MenuListFixture {
 protected:
  static constexpr uint32_t kDescriptor = 0x83E30000;
  static constexpr uint32_t kSave = 0x83E00000;
  static constexpr uint32_t kSaveData = 0x82E95C64;
  static constexpr uint32_t kSlot = 0x8398A588 + 50192 * 2;
  static constexpr uint32_t kHours = 0x83E31000;
  static constexpr uint32_t kMinutes = 0x83E31004;
  static constexpr uint32_t kCachedTime = 0x83DC9020;
  static constexpr uint32_t kCachedTick = 0x83DC9024;

  void SetUp() override {
    MenuListFixture::SetUp();
    put_u32(0x83983C64, 2);
    put_u32(kDescriptor + tm::kListId, 1);
    put_u16(kDescriptor + tm::kListX, 100);
    put_u16(kDescriptor + tm::kListY, 50);
    put_u16(kDescriptor + tm::kListWidth, 400);
    put_u16(kDescriptor + tm::kRowSpacing, 30);
    put_u16(tm::kValueWidths, 20);
    put_u16(tm::kValueWidths + 2, 25);
    put_f32(0x823EBE24, 12.0f);
    put_f32(0x821E2778, 2.0f);
    put_f32(0x821E2790, 3.0f);
    put_f32(0x834A322C, 2.5f);
    put_wide(0x822A362C, u"%d");
    put_wide(0x823BCEE4, u"%d:%02d");
    put_wide(0x823BCEF4, u"%.1f");
    measured_width = 40.0;
  }
  std::string play_time() {
    ctx.r3 = kHours, ctx.r4 = kMinutes;
    sub_824D1138(ctx, base);
    return fmt::format("{}:{:02}", u32(kHours), u32(kMinutes));
  }
  // The width the text layer gives for a text at unit scale.
  float width_of(std::u16string_view text) {
    put_wide(0x83E70100, text);
    put_u32(0x83E70000, 0);
    put_u32(0x83E70004, 0x83E70100);
    put_bytes(0x83E70008, {1, 1, 1, 0});
    ctx.r3 = 0x83E70000, ctx.f1 = 1.0;
    sub_824E2410(ctx, base);
    measured.clear();
    return static_cast<float>(ctx.f1);
  }
  float free_width(uint32_t list_id, int16_t row) {
    put_u32(kDescriptor + tm::kListId, list_id);
    ctx.r3 = kDescriptor, ctx.r4 = guest::sign_extend(row);
    sub_824D1280(ctx, base);
    return static_cast<float>(ctx.f1);
  }
};

TEST_F(MenuListLabelsTest, PlayTimeCountsFromTheSlotStartAndStopsAt999Hours59) {
  put_u32(kCachedTime, 111);
  put_u32(kCachedTick, 222);
  EXPECT_EQ(play_time(), "0:00") << "inactive slot";
  EXPECT_EQ(u32(kCachedTime), 111u);
  EXPECT_EQ(u32(kCachedTick), 222u);

  put_u8(kSlot + 50188, 1);
  // The slot started just now: with no save data the time counts from 0,
  // however long this process has run.
  put_u32(kSlot + 50184, orun::GetTickCountMs());
  EXPECT_EQ(play_time(), "0:00") << "no save data: counted from 0";
  put_u32(kSaveData, kSave);
  struct Case {
    uint32_t played;
    const char* shown;
  };
  // Less than a minute passes between the stamp and the reading.
  const Case cases[] = {{3540000, "0:59"},
                        {7500000, "2:05"},
                        {3600000000u, "999:59"},
                        {4000000000u, "999:59"},
                        {3596400000u, "999:00"}};
  for (const Case& c : cases) {
    put_u32(kSave + 32, c.played);
    put_u32(kSlot + 50184, orun::GetTickCountMs());
    EXPECT_EQ(play_time(), c.shown) << c.played;
  }
  put_u32(0x832BD5D0, 1);  // a save is under way: the cached start values stand
  put_u32(kSave + 32, 0);
  put_u8(kSlot + 50188, 0);
  put_u32(kCachedTime, 180000);
  put_u32(kCachedTick, orun::GetTickCountMs());
  EXPECT_EQ(play_time(), "0:03");
}

TEST_F(MenuListLabelsTest, FreeWidthLeavesRoomForEachRowsValue) {
  struct Case {
    uint32_t list;
    int16_t row;
    float expected;
  };
  const Case cases[] = {
      {0, 3, 370.0f - 12.0f}, {0, 0, 370.0f}, {1, 3, 315.0f}, {1, 4, 334.0f}, {1, 5, 370.0f},
      {2, 1, 310.0f},         {2, 3, 370.0f}, {3, 5, 370.0f}, {4, 0, 370.0f}, {9, 7, 370.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(free_width(c.list, c.row), c.expected) << c.list << " row " << c.row;
  }
  EXPECT_TRUE(measured.empty());
}

TEST_F(MenuListLabelsTest, FreeWidthMeasuresTheValueTextsOfTheirRows) {
  put_u32(kSaveData, kSave);
  put_u8(kSave + 1, 7);
  EXPECT_EQ(free_width(1, 1), (218.0f - width_of(u"7")) - 2.0f);
  EXPECT_EQ(free_width(3, 0), (218.0f - width_of(u"2.5")) - 3.0f);
  EXPECT_EQ(free_width(0, 7), 370.0f - (width_of(u"0:00") + 3.0f)) << "inactive slot: 0:00";
  put_u32(kSaveData, 0);
  EXPECT_EQ(free_width(1, 2), (218.0f - width_of(u"0")) - 2.0f) << "no save data";
  if (!measured.empty()) {  // seen while the text layer's measuring is a least form
    EXPECT_EQ(measured, (std::vector<std::string>{"'0'"}));
  }
}

TEST_F(MenuListLabelsTest, LabelsStandLeftOfTheirValuesWithListOnesGapAroundRowFour) {
  put_u16(tm::kShownList, 1);  // list 1 has seven rows
  put_u16(tm::kSavedRows + 2, 4);
  for (uint32_t r = 0; r < 10; ++r) put_f32(tm::row_fade_address(1, r), 0.5f + 0.1f * r);
  set_up_drawn_2d_world(base);
  for (uint32_t r = 0; r < 7; ++r)
    put_wide(text_of(1, r), std::u16string(1, static_cast<char16_t>(u'A' + r)));
  ctx.r3 = kDescriptor, ctx.r4 = 1, ctx.r6 = 1, ctx.f1 = 1.0;
  sub_824D24E0(ctx, base);
  // Each label is one character, read back from its glyph: it starts at the
  // label's left edge and is centred on the row's line, at the row's fade.
  const auto texts = drawn_texts(base);
  ASSERT_EQ(texts.size(), 7u);
  auto expect_row = [&](uint32_t row, float left, float y) {
    const float v = 0.5f + 0.1f * row;
    const DrawnText& t = texts[row];
    EXPECT_EQ(t.text, std::u16string(1, static_cast<char16_t>(u'A' + row))) << row;
    EXPECT_EQ(t.x, 100.0f + left * v) << row;
    EXPECT_EQ(t.y, y - 8.0f * v) << row;
    EXPECT_EQ(t.scale, v) << row;
    EXPECT_EQ(t.colour, 0xFFFFFFFFu) << row;
  };
  expect_row(0, -185.0f, 50.0f);
  expect_row(3, -185.0f, 140.0f);
  expect_row(4, -167.0f, 175.0f);
  expect_row(5, -185.0f, 230.0f);

  for (uint32_t list : {7u, 4u}) {  // a list without a text table; a list without rows
    set_up_item_quad_probe_list(base);
    ctx.r3 = kDescriptor, ctx.r4 = list, ctx.r6 = 1, ctx.f1 = 1.0;
    sub_824D24E0(ctx, base);
    EXPECT_TRUE(drawn_2d(base).empty()) << list;
  }
}

}  // namespace
}  // namespace velra::test
