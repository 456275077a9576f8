// Menu value columns: the value texts and arrows of settings list 2 and the
// row texts of list 16.
#include "menu_list_fixture.h"

namespace velra::test {
namespace {

class MenuValueColumnsTest : public MenuListFixture {
 protected:
  static constexpr uint32_t kIndexes = 0x83E32000;

  void SetUp() override {
    MenuListFixture::SetUp();
    for (uint32_t d : {tm::kList2Descriptor, tm::kList3Descriptor}) {
      put_u16(d + tm::kListX, 100);
      put_u16(d + tm::kListY, 50);
      put_u16(d + tm::kListWidth, 400);
      put_u16(d + tm::kRowSpacing, 30);
    }
    for (uint32_t r = 0; r < 10; ++r) put_f32(tm::row_fade_address(1, r), 0.5f + 0.1f * r);
    const uint16_t centres[] = {60, 70, 80, 90}, widths[] = {20, 30, 40, 50};
    for (uint32_t i = 0; i < 4; ++i) {
      put_u16(tm::kColumnCentres + 2 * i, centres[i]);
      put_u16(tm::kValueWidths + 2 * i, widths[i]);
    }
    const uint32_t lists[] = {1, 40, 0};
    for (uint32_t k = 0; k < 3; ++k) {
      put_u32(0x82B84FC8 + 8 * k, lists[k]);
      put_u16(kIndexes + 2 * k, static_cast<uint16_t>(5 + k));
    }
    put_f32(0x821CE4A4, 4.0f);  // arrow raise
    put_f32(0x821CD678, 2.0f);  // arrow scale
    // The arrow frames 329 and 330 of bank 0 are 1 x 1: their quads show the
    // arrows' scale.
    put_u32(0x82C04090, 0x83E70000 - 12 * 329);
    for (uint32_t i = 0; i < 2; ++i) put_u32(0x83E70000 + 12 * i + 4, 0x00010001);
    put_u16(tm::kShownList, 1);
    put_u16(tm::kSavedRows + 2, 1);
    // List 2 has five rows; rows 3 and 4 have no value.
  }
  void draw_list2(int16_t selected, uint32_t indexes) {
    ctx.r5 = guest::sign_extend(selected), ctx.r8 = indexes, ctx.f1 = 0.5;
    sub_824D2800(ctx, base);
    drain_items();
  }
  static std::string value(uint32_t text, uint32_t row, int32_t centre) {
    const float v = 0.5f + 0.1f * row;
    return fmt::format("text {:08X} {} {} FFFFFFFF 80 3 0 90 {} {}", text,
                       100.0f + static_cast<float>(centre - 200) * v, 50.0f + 30.0f * row,
                       static_cast<float>(centre - 50) * v, v);
  }
};

TEST_F(MenuValueColumnsTest, ListTwoDrawsTheValuesOfCheckableRowsAndArrowsBesideTheSelected) {
  draw_list2(1, kIndexes);
  const float v = 0.6f;
  EXPECT_EQ(calls,
            (std::vector<std::string>{
                value(text_of(1, 5), 0, 60), value(0, 1, 70),  // its text list is past the tables
                fmt::format("sprite 329 {} 84 {} 7FFFFFFF",
                            100.0f + static_cast<float>(70 - 200 - 15 - 12) * v, v * 2.0f),
                fmt::format("sprite 330 {} 84 {} 7FFFFFFF",
                            100.0f + static_cast<float>(70 - 200 + 15 + 18) * v, v * 2.0f),
                value(text_of(0, 7), 2, 80),  // the third drawn row takes entry 2
            }));
  calls.clear();
  draw_list2(3, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{
                       value(text_of(1, 0), 0, 60),
                       value(0, 1, 70),
                       value(text_of(0, 0), 2, 80),
                   }))
      << "no arrows beside a row without a value; no index array gives index 0";
}

TEST_F(MenuValueColumnsTest, ListSixteenFadesWithTheListThreePhaseAndEnlargesTheSelectedRow) {
  put_f32(0x821CE7D4, 10.0f);
  put_f32(0x82200B2C, 77.0f);
  put_f32(0x821CE348, 1.5f);
  put_f32(0x823EB984, 0.25f);
  put_u32(tm::kList3Descriptor + tm::kPhase, 2);
  put_u32(0x00000018, 3);  // low memory holds no game record and is not read
  ctx.r3 = 0xFFFFFFFF, ctx.f1 = 1.0, ctx.f2 = 2.0f * 0.25f * 0.8f;
  sub_824C48C8(ctx, base);
  const uint32_t colour = guest::r32(ctx.r3);
  ctx.r5 = 1, ctx.f1 = 0.8;
  sub_824D2DB8(ctx, base);
  std::vector<std::string> expected;
  for (uint32_t i = 0; i < 5; ++i) {  // list 16 has five rows
    expected.push_back(fmt::format("text {:08X} 110 {} {:08X} 80 3 0 B0 77 {}", text_of(16, i),
                                   50 + 30 * i, colour, i == 1 ? 1.5f : 1.0f));
  }
  EXPECT_EQ(calls, expected);
}

}  // namespace
}  // namespace velra::test
