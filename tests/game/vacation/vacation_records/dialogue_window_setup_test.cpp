// Placement of the dialogue window for the vacation screens: the mode bytes
// by screen or by the caller's flag, and the window's geometry by its lines.
#include "records_fixture.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/dialogue.h"

namespace velra::test {
namespace {

class VacDialogueWindowTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    put_u32(0x83DC8680, 1280);  // display width
    put_u32(0x833BE2D8, 20);    // line height
    put_f32(0x82BF6D94, 1.0f);  // vertical scale
    ds().width_plain = 900;
  }
  game::ui_text::DialogueStack& ds() { return game::ui_text::dialogue_stack(base); }
  void place(uint32_t lines, int32_t mode, int32_t screen) {
    call(sub_826CF340, lines, guest::sign_extend(mode), guest::sign_extend(screen));
  }
};

TEST_F(VacDialogueWindowTest, ModeBytesByScreenOrByTheCallersFlag) {
  struct Case {
    int8_t current;
    int32_t mode, screen;
    uint8_t flag, style;
  } const cases[] = {
      {1, -1, -2, 1, 1},    {2, -1, -2, 1, 1},
      {5, -1, -2, 1, 1},                        // framed style
      {3, -1, -2, 1, 0},    {9, -1, -2, 1, 0},  // plain style
      {0, -1, -2, 0, 0},    {4, -1, -2, 0, 0},
      {2, -1, 3, 1, 0},      // the screen given, not the current one
      {3, -1, 0x1FE, 1, 0},  // low byte 254: the current screen
      {2, 3, -2, 1, 0},      // the flag's bit 0, style 0 whatever the screen
      {2, 2, -2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.current} << " " << c.mode << " " << c.screen);
    game::screens::manager(base).current = c.current;
    ds().byte2125 = 0xEE;
    ds().style = 0xEE;
    place(2, c.mode, c.screen);
    EXPECT_EQ(ds().byte2125, c.flag);
    EXPECT_EQ(ds().style, c.style);
  }
}

// Centred 1,044 units wide, rising 24 units a line from 648; the text area
// (line height x scale, truncated, + 3) per line.
TEST_F(VacDialogueWindowTest, GeometryByTheNumberOfLines) {
  struct Case {
    uint32_t lines, width;
    float scale;
    int16_t x, y, height;
    int8_t count;
  } const cases[] = {
      {1, 1280, 1.0f, 118, 624, 23, 1},
      {2, 1280, 1.0f, 118, 600, 46, 2},
      {3, 1280, 1.0f, 118, 576, 69, 3},
      {3, 1280, 1.26f, 118, 576, 84, 3},             // 25.2 truncated: 28 a line
      {2, 1000, 1.0f, -22, 600, 46, 2},              // (1000 - 1044) >> 1 unsigned, low 16 bits
      {0x101, 1280, 1.0f, 118, -5520, 23 * 257, 1},  // the full word counts, its low byte is kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " " << c.width << " " << c.scale);
    put_u32(0x83DC8680, c.width);
    put_f32(0x82BF6D94, c.scale);
    place(c.lines, 0, -2);
    EXPECT_EQ(ds().max_lines, c.count);
    EXPECT_EQ(ds().x.get(), c.x);
    EXPECT_EQ(ds().right.get(), static_cast<int16_t>(c.x + 900)) << "text x = x base + window x";
    EXPECT_EQ(ds().width.get(), 900) << "copy of the x base";
    EXPECT_EQ(ds().y.get(), c.y);
    EXPECT_EQ(ds().text_y.get(), c.y);
    EXPECT_EQ(ds().height.get(), c.height);
  }
}

}  // namespace
}  // namespace velra::test
