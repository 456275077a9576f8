// The subtitle window: choosing the line, opening slot 5 and drawing the text.
#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/window_manager/ui_text.h"

namespace velra::test {
namespace {

namespace ut = velra::game::ui_text;
namespace ui = velra::game::ui;

// Drives the subtitle routines through guest registers and reads the outcome from guest memory:
// the block at kBlock, the window's state word and its callback argument. SetUp binds slot 5 to a
// window and fills the start of the dialogue table with words that name their own row and language
// column, so a shown text tells which cell was picked. A line is asked for by record or by voice
// id, and a request that is refused must leave the marker values in block and window as they were.
class SubtitleWindowTest : public GameTest {
 protected:
  // Byte 0 holds the line, word 4 the record, word 8 a count that the open callback zeroes, and
  // word 12 the address of the text.
  static constexpr uint32_t kBlock = 0x833B937C;
  static constexpr uint32_t kSave = 0x83E00000;
  static constexpr uint32_t kWindow = 9;  // the window bound to slot 5
  static constexpr uint32_t kText = 0x83E00100;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(ut::kSaveDataPointer, kSave);
    put_u8(kSave + 4, 3);  // the player's language
    // 0xFF means no separate subtitle language, so the language at +4 decides; another value here
    // takes its place.
    put_u8(kSave + 6, 0xFF);
    // Nonzero switches subtitles on; with 0 a request to show a line does nothing.
    put_u8(kSave + 7, 1);
    put_u8(ui::kSlotMap + 5, kWindow);
    put_u32(ui::window_address(kWindow), 5);
    // Eighty rows are eight records of ten rows. Row 32, column 3 holds 0x12003, for example.
    for (uint32_t row = 0; row < 80; ++row)
      for (uint32_t l = 0; l < 9; ++l)
        put_u32(ut::kDialogueTable + 36 * row + 4 * l, 0x10000 + 0x100 * row + l);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      switch (address) {
        case 0x824C4258: calls.push_back(fmt::format("open {} {} {}", c.r3, c.r4, c.r5)); break;
        default: break;
      }
    });
  }
  void TearDown() override {
    // The observer captured this fixture's pointer, so it has to go before the fixture does.
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  void show(uint32_t record, uint32_t line) {
    ctx.r3 = record, ctx.r4 = line;
    sub_824C7028(ctx, base);
  }
  void show_voice(uint32_t voice, uint32_t line) {
    ctx.r3 = voice, ctx.r4 = line;
    sub_824C70B0(ctx, base);
  }
  void draw(uint32_t text, double fade) {
    ctx.r3 = text, ctx.f1 = fade;
    sub_824C71D0(ctx, base);
  }
  std::vector<std::string> calls;
};

TEST_F(SubtitleWindowTest, ShowLineFillsTheBlockAndOpensSlotFive) {
  show(3, 2);
  const auto& window = guest::at<ui::UiWindow>(base, ui::window_address(kWindow));
  EXPECT_EQ(window.state.get(), ui::kWindowOpening);
  EXPECT_EQ(window.frames.get(), 8u);
  EXPECT_EQ(u8(kBlock), 2u);
  EXPECT_EQ(u32(kBlock + 4), 3u);
  EXPECT_EQ(u32(kBlock + 12), 0x10000u + 0x100 * 32 + 3);  // in the player's language
  // The argument word is what the window's callbacks receive, so this ties the block to the
  // window.
  EXPECT_EQ(u32(ui::callbacks_address(kWindow) + 12), kBlock);
  put_u8(kSave + 6, 1);
  // The window is still opening from the first call, yet the block takes the new line: a request
  // by record does not wait for the window to be free.
  show(1, 0);
  EXPECT_EQ(u32(kBlock + 12), 0x10000u + 0x100 * 10 + 1);  // the subtitle language
}

TEST_F(SubtitleWindowTest, SubtitlesOffOrNoSaveDataLeaveEverythingAlone) {
  put_u32(kBlock + 4, 77);
  put_u8(kSave + 7, 0);
  show(3, 2);
  put_u32(ut::kSaveDataPointer, 0);
  show(3, 2);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(u32(kBlock + 4), 77u);
  EXPECT_EQ(u32(ui::callbacks_address(kWindow) + 12), 0u);
}

// The table has 341 records of 9 lines: the last line of the last record is
// shown, one past either end leaves block and window alone.
TEST_F(SubtitleWindowTest, LinesOutsideTheDialogueTableShowNothing) {
  const uint32_t last_text = ut::kDialogueTable + 4 * (9 * (10 * 340 + 8) + 3);
  put_u32(last_text, 0x83E00200);
  struct Case {
    uint32_t record, line;
    bool shown;
  } cases[] = {{340, 8, true}, {341, 0, false}, {0, 9, false}, {0xFFFFFFFF, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.record, c.line));
    // The shown case leaves the window opening, so state and markers are set again for each case.
    put_u32(ui::window_address(kWindow), 5);
    put_u32(kBlock + 4, 77);
    put_u32(kBlock + 12, 0);
    show(c.record, c.line);
    EXPECT_EQ(u32(kBlock + 4), c.shown ? c.record : 77u);
    EXPECT_EQ(u32(kBlock + 12), c.shown ? 0x83E00200u : 0u);
    EXPECT_EQ(u32(ui::window_address(kWindow)), c.shown ? ui::kWindowOpening : 5u);
  }
}

TEST_F(SubtitleWindowTest, UnboundSlotWritesNoArgumentOutsideTheTable) {
  put_u8(ui::kSlotMap + 5, 0xFF);
  // Where the argument would land if the unbound marker 0xFF were used as a window number.
  const uint32_t beyond = ui::callbacks_address(0xFF) + 12;
  show(3, 2);
  EXPECT_EQ(u32(beyond), 0u);
  EXPECT_EQ(u32(ui::window_address(kWindow)), 5u);  // and nothing opens
}

TEST_F(SubtitleWindowTest, VoiceIdShowsTheFirstRecordUnlessTheWindowIsUp) {
  const uint32_t line = 4, voice = 0xBEEF;
  // Two records carry the same voice id, so the result also shows that the lower one wins. The ids
  // sit in the record's tenth row, at byte 9 * 36 = 324, with one word per line.
  for (uint32_t record : {3u, 7u})
    put_u32(ut::kDialogueTable + 360 * record + 324 + 4 * line, voice);
  // Waiting, opening and open windows keep their line; closing, closed and
  // absent ones take the new one.
  const std::pair<uint32_t, bool> states[] = {{0, false}, {1, false}, {2, false},
                                              {3, true},  {4, true},  {5, true}};
  for (const auto& [state, shown] : states) {
    put_u32(ui::window_address(kWindow), state);
    put_u32(kBlock + 4, 0);
    show_voice(voice, line);
    EXPECT_EQ(u32(kBlock + 4), shown ? 3u : 0u) << state;
    EXPECT_EQ(u32(ui::window_address(kWindow)), shown ? ui::kWindowOpening : state) << state;
  }
  put_u32(ui::window_address(kWindow), 5);
  put_u32(kBlock + 4, 0);
  // Three requests that must find nothing: an unknown voice id, a known id under the wrong line
  // (it is stored in column 4 only), and a known id while slot 5 has no window.
  show_voice(voice + 1, line);
  show_voice(voice, line + 1);
  put_u8(ui::kSlotMap + 5, 0xFF);
  show_voice(voice, line);
  EXPECT_EQ(u32(kBlock + 4), 0u);
  EXPECT_EQ(u32(ui::window_address(kWindow)), 5u);
}

TEST_F(SubtitleWindowTest, OpenCallbackClearsTheFramesShown) {
  put_u32(kBlock + 8, 239);
  ctx.r3 = ui::window_address(kWindow), ctx.r4 = kBlock;
  sub_824C7140(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(kBlock + 8), 0u);
}

TEST_F(SubtitleWindowTest, DrawFadesTheLineAndRestoresTheVirtualScreen) {
  set_up_drawn_2d_world(base);
  put_f32(ut::kRestProgress, 0.0f);
  put_f32(ut::kFullProgress, 1.0f);
  put_f32(ut::kAlphaScale, 255.0f);
  put_f32(0x823EC8B0, 900.0f);
  // One more than 1280, so that the display scale differs from 1 and a missing scale would show
  // up.
  put_u32(ut::kDisplayWidth, 1281);
  put_u32(ut::kVirtualWidth, 640);
  put_u32(ut::kVirtualHeight, 480);
  // Unequal scales and a 640 x 480 screen differ from what the drawing uses, so the checks at the
  // end notice if any of them is not restored.
  put_f32(ut::kScaleX, 0.25f);
  put_f32(ut::kScaleY, 0.75f);
  put_u16(kText, 'A');
  draw(0, 0.5);
  draw(kText + 2, 0.5);  // an empty string
  draw(kText, 0.0);      // fade at the rest progress
  EXPECT_TRUE(drawn_2d(base).empty());

  draw(kText, 0.5);
  // The line is laid out on the 1280 x 720 virtual size: the glyph and its
  // place take the display's 1281 / 1280, centred on x 640, at half alpha.
  const auto texts = drawn_texts(base);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, u"A");
  // Half of 255 is 127.5, which truncates to 0x7F in the first byte; the other three stay at full
  // white.
  EXPECT_EQ(texts[0].colour, 0x7FFFFFFFu);
  EXPECT_FLOAT_EQ(texts[0].scale, 1281.0f / 1280.0f);
  // Dividing by the scale gives the left edge in virtual units, 636; adding half of the glyph's 8
  // units gives the centre.
  EXPECT_FLOAT_EQ(texts[0].x / texts[0].scale + 4.0f, 640.0f);
  // The virtual screen is put back afterwards.
  EXPECT_EQ(u32(0x82BF6D78), 640u);
  EXPECT_EQ(u32(0x82BF6D7C), 480u);
  EXPECT_EQ(f32(ut::kScaleX), 0.25f);
  EXPECT_EQ(f32(ut::kScaleY), 0.75f);
}

}  // namespace
}  // namespace velra::test
