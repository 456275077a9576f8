// Menu row drawers: the selection bar quad, the value marker and the value
// bar with its number, drawn in a layout frame built from the row that is
// restored afterwards with the virtual screen size.
#include "menu_list_fixture.h"

namespace velra::test {
namespace {

class MenuRowDrawersTest : public MenuListFixture {
 protected:
  static constexpr uint32_t kRow = 0x83E30000;
  static constexpr uint32_t kElements = 0x83E50000;
  static uint32_t element(uint32_t k) { return 0x83E50100 + 0x40 * k; }

  void SetUp() override {
    MenuListFixture::SetUp();
    put_u32(0x82BF6D2C, 0xA1);
    put_u32(0x82BF6D48, 0xA2);
    put_u32(0x82BF6D30, 0xB1);
    put_u32(0x82BF6D4C, 0xB2);
    put_u32(tm::kLayoutGroups + 4 * 20, kElements);
    for (uint32_t k = 0; k < 10; ++k) {
      put_u32(kElements + 4 * k, element(k));
      put_f32(element(k) + 12, 100.0f + k);
      put_u8(element(k) + 23, 0x08);  // presented elements
    }
    put_f32(tm::kScreenScaleX, 2.0f);
    put_f32(0x823EBA70, 1.5f);   // row y to screen
    put_f32(0x821CE840, 10.0f);  // marker offset
    put_f32(0x822A77C4, 20.0f);  // bar offset
    put_f32(0x821CB16C, 3.0f);
    put_f32(0x821CB0B8, 4.0f);
    put_f32(0x823EC088, 2.0f);
    put_f32(0x82B497B8, 6.0f);
    put_f32(0x823EC084, 8.0f);
    put_u32(tm::kVirtualWidth, 640);
    put_u32(tm::kVirtualHeight, 480);
    put_f32(tm::kLayoutFrame + 0, 111.0f);
    put_f32(tm::kLayoutFrame + 20, 0.3f);
    put_u8(tm::kLayoutFrame + 33, 9);
    row().x = 10, row().y = 20, row().width = 100, row().height = 30;
    row().fade = 0.5f, row().alpha = 0.75f, row().layer = 4;
  }
  tm::MenuRowItem& row() { return guest::at<tm::MenuRowItem>(base, kRow); }
  void draw(void (*drawer)(PPCContext&, uint8_t*)) {
    frame_before = bytes(tm::kLayoutFrame, tm::kLayoutFrameSize);
    ctx.r3 = kRow;
    drawer(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(bytes(tm::kLayoutFrame, tm::kLayoutFrameSize), frame_before);
    EXPECT_EQ(u32(tm::kVirtualWidth), 640u);
    EXPECT_EQ(u32(tm::kVirtualHeight), 480u);
    EXPECT_EQ(u8(tm::kVertexAdjust), 0u);
  }
  std::string submit(uint32_t k, float width, int adjust, float cut, float ox) {
    return fmt::format("submit {:08X} {} adjust {} {} frame {} -41 0.75 0.5 4 1280x720", element(k),
                       width, adjust, cut, ox);
  }
  std::vector<uint8_t> frame_before;
};

TEST_F(MenuRowDrawersTest, SelectionBarDiffersBetweenSelectedAndOtherRowsOnlyInItsImages) {
  GTEST_SKIP() << "still reads the text, box and item calls as stand-ins; to be rewritten on the "
                  "drawn commands";
  row().selected = 1;
  draw(sub_824D1638);
  row().selected = 0;
  row().alpha = std::numeric_limits<float>::quiet_NaN();
  draw(sub_824D1638);
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "quad 10 20 50 15 000000A1 000000A2 1 3 1 80 191 255 0 0",
                       "quad 10 20 50 15 000000B1 000000B2 2 3 1 80 255 255 0 0",
                   }));
}

TEST_F(MenuRowDrawersTest, ValueMarkerSubmitsItsFourElementsInTheRowsFrame) {
  GTEST_SKIP() << "still reads the text, box and item calls as stand-ins; to be rewritten on the "
                  "drawn commands";
  row().value = 0.5f;
  draw(sub_824D1B80);
  EXPECT_EQ(calls, (std::vector<std::string>{
                       submit(6, 106.0f, 0, 0.0f, 25.0f),
                       submit(7, 3.0f, 0, 0.0f, 25.0f),
                       submit(8, 4.0f, 0, 0.0f, 25.0f),
                       submit(9, 0.5f * (3.0f + 0.5f * 4.0f * 2.0f), 0, 0.0f, 25.0f),
                   }));
  calls.clear();
  row().variant = 1;
  draw(sub_824D1B80);
  EXPECT_TRUE(calls.empty()) << "a variant row draws nothing";
}

TEST_F(MenuRowDrawersTest, ValueBarCutsTheUnfilledPartAndPrintsTheValue) {
  GTEST_SKIP() << "still reads the text, box and item calls as stand-ins; to be rewritten on the "
                  "drawn commands";
  put_u32(element(3) + 4, 0x00020003);
  put_u32(tm::kGlyphSheets + 8, 0x83E52000);
  put_u16(0x83E52000 + 36 + 0, 10);
  put_u16(0x83E52000 + 36 + 4, 110);  // glyph 100 wide
  put_f32(0x823E9438, 1.0f);
  put_f32(0x821CB0B8, 0.5f);
  put_f32(0x821CE7D4, 100.0f);
  put_f32(0x821CE610, 0.5f);
  put_f32(0x82064494, 1.0f);
  put_f32(0x821CE688, 4.0f);
  put_wide(0x822A362C, u"%d");
  row().value = 0.25f;
  draw(sub_824D17B0);
  const float cut = 100.0f * 0.75f * 0.5f;
  EXPECT_EQ(calls, (std::vector<std::string>{
                       submit(0, 100.0f, 0, 0.0f, 30.0f),
                       submit(1, 3.0f, 0, 0.0f, 30.0f),
                       submit(2, 4.0f, 0, 0.0f, 30.0f),
                       submit(3, 50.0f, 1, cut, 30.0f),
                       submit(4, (3.0f + (100.0f - cut)) * 0.5f, 0, cut, 30.0f),
                       "text '25' 12 20 FFFFFFFF 144 4 1 F0 0 0.5",
                   }));
  calls.clear();
  row().value = std::numeric_limits<float>::quiet_NaN();
  draw(sub_824D17B0);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().substr(0, 19), "text '-2147483648' ");
}

}  // namespace
}  // namespace velra::test
