// The small menu widgets: the yes/no pop-up and the confirm sound, the
// dialogue line wait and the grid cursor.
#include "menu_widget_fixture.h"

namespace velra::test {
namespace {

using namespace game::screens;

// Checks the yes/no pop-up, the dialogue line wait and the grid cursor by writing their state to
// fixed guest addresses, setting the pad of user 0 and calling the guest routine once per table
// row. Results come back in r3 as signed numbers, while side effects are read from guest memory or
// from the sound probe of the shared fixture. State outlives a call, so each loop writes its
// inputs again before the next row.
constexpr uint32_t kAnswer = 0x833B9390;
constexpr uint32_t kPopupOpen = 0x833B93A0;

class YesNoPopupTest : public MenuWidgetFixture {
 protected:
  void SetUp() override {
    MenuWidgetFixture::SetUp();
    put_u32(kPopupOpen, 1);
  }
  // Returns -1 while the pop-up is unanswered, 0 for no and 1 for yes. The flag in r4 governs the
  // confirm and back sounds but not the cursor sound.
  int32_t step(bool sounds) {
    ctx.r3 = 0;
    ctx.r4 = sounds ? 1 : 0;
    sub_8259CA88(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

// Confirm returns the stored answer byte, while back returns 0 whatever that byte holds. With both
// down (0x0210) and the answer at 1, both sounds play but the result is 1, so confirm decides.
TEST_F(YesNoPopupTest, AnswersFollowConfirmOverBackAndCloseThePopup) {
  struct Case {
    const char* what;
    uint8_t answer;
    uint32_t down;
    bool sound_flag;
    int32_t result;
    std::vector<uint32_t> sounds;
  };
  const Case cases[] = {
      {"nothing pressed", 1, 0, true, -1, {}},
      {"back answers no", 1, 0x0020, true, 0, {sound(8)}},
      {"confirm on yes", 1, 0x0100, true, 1, {sound(16)}},
      {"confirm on no", 0, 0x0010, true, 0, {sound(16)}},
      {"confirm beats back", 1, 0x0210, true, 1, {sound(8), sound(16)}},
      {"no sounds without the flag", 1, 0x0030, false, 1, {}},
  };
  for (const Case& c : cases) {
    put_u32(kPopupOpen, 1);
    put_u8(kAnswer, c.answer);
    // Several rows expect the same sound again, and a sound that still counts as playing is not
    // restarted, so the earlier ones are dropped first.
    probe.forget();
    pad(c.down);
    EXPECT_EQ(step(c.sound_flag), c.result) << c.what;
    EXPECT_EQ(probe.cues(), c.sounds) << c.what;
    // The pop-up closes (its open flag clears) exactly when answered.
    EXPECT_EQ(u32(kPopupOpen), c.result == -1 ? 1u : 0u) << c.what;
  }
}

// With two answers, one move to the right takes 1 to 0 and the next takes 0 back to 1. The pad is
// left unchanged between the steps, so both see a press at frame 0. The cursor sound plays
// although the sound flag is clear.
TEST_F(YesNoPopupTest, SelectorChangeStoresTheAnswerWithTheCursorSound) {
  pad(0x0008, 0x0008, 0x08);  // right went down on user 0: the selector wraps over two answers
  put_u8(kAnswer, 1);
  EXPECT_EQ(step(false), -1);
  EXPECT_EQ(u8(kAnswer), 0);
  EXPECT_EQ(probe.cues(), std::vector<uint32_t>{sound(12)});
  EXPECT_EQ(step(false), -1);
  EXPECT_EQ(u8(kAnswer), 1);
}

TEST_F(YesNoPopupTest, ConfirmSoundDoesNotRestartWhilePlaying) {
  sub_8259C870(ctx, base);
  sub_8259C870(ctx, base);
  EXPECT_EQ(probe.cues(), std::vector<uint32_t>{sound(16)});
}

constexpr uint32_t kDialogueState = 0x833BBB78;
constexpr uint32_t kDialogueCounter = 0x833BC384;
// Voice records are 12 bytes apart with the voice at +4, and -1 stands for a line without one. The
// tests set the current entry byte to 2 so that the routine reads this record.
constexpr uint32_t kDialogueVoice = 0x833BC3C8 + 12 * 2 + 4;  // entry 2
constexpr uint32_t kEntry = 0x83E30200;                       // screen-state entry

class DialogueLineWaitTest : public MenuWidgetFixture {
 protected:
  int32_t wait() {
    ctx.r4 = kEntry;
    sub_8259C928(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

// In state 7 a voiced line ends once its counter reaches 30, whatever the limit says: 30 ends it
// even with a limit of 500. A line without a voice uses the wait mode: 1 waits for a press, 0 ends
// when the counter reaches the limit, so 59 of 60 runs on and 60 ends. Result 1 means keep waiting
// and 0 means the line is over.
TEST_F(DialogueLineWaitTest, LinesEndByPressVoiceOrFrameLimit) {
  struct Case {
    const char* what;
    uint32_t state;
    int32_t voice;
    int32_t counter;
    uint8_t wait_mode;
    uint16_t limit;
    uint32_t down;
    int32_t result;
  };
  const Case cases[] = {
      {"voiced line runs", 7, 12, 29, 0, 500, 0, 1},
      {"voiced line ends at 30", 7, 12, 30, 0, 500, 0, 0},
      {"voiced line ends on a press", 7, 12, 0, 0, 500, 0x0040, 0},
      {"press-only line never times out", 7, -1, 10000, 1, 0, 0, 1},
      {"press-only line ends on confirm", 7, -1, 0, 1, 0, 0x0100, 0},
      {"limit 0 ends at once", 7, -1, 0, 0, 0, 0, 0},
      {"below the limit", 7, -1, 59, 0, 60, 0, 1},
      {"at the limit", 7, -1, 60, 0, 60, 0, 0},
      {"back does not advance", 7, -1, 0, 1, 0, 0x0020, 1},
      {"opening never ends", 4, 12, 40, 0, 0, 0x0010, 1},
      {"other states run", 3, -1, 40, 0, 0, 0x0010, 1},
      {"unknown states run", 9, -1, 40, 0, 0, 0x0010, 1},
  };
  put_u8(0x833BC3A7, 2);
  for (const Case& c : cases) {
    put_u32(kDialogueState, c.state);
    put_u32(kDialogueVoice, static_cast<uint32_t>(c.voice));
    put_u32(kDialogueCounter, static_cast<uint32_t>(c.counter));
    put_u8(kEntry + 50, c.wait_mode);
    put_u16(kEntry + 54, c.limit);
    pad(c.down);
    EXPECT_EQ(wait(), c.result) << c.what;
  }
}

// In state 5 the wait returns 1 in every row, even when the line is shown, so the continued byte
// is what reveals it. A silent line has no timeout here: at counter 100 it still waits for a
// press.
TEST_F(DialogueLineWaitTest, OpeningLineIsShownOnAPressOrOnceItsVoiceRan) {
  // The dialogue window step marks the block as continued (+2094).
  constexpr uint32_t kContinued = 0x833BBB78 + 2094;
  struct Case {
    const char* what;
    int32_t voice;
    int32_t counter;
    uint32_t down;
    uint8_t continued;
  };
  const Case cases[] = {
      {"silent line waits", -1, 100, 0, 0},
      {"a press shows it", -1, 0, 0x0010, 1},
      {"voiced line before 30 frames", 3, 29, 0, 0},
      {"voiced line at 30 frames", 3, 30, 0, 1},
  };
  for (const Case& c : cases) {
    put_u32(kDialogueState, 5);
    put_u8(0x833BC3A7, 2);  // the current entry (the show moves it on)
    put_u8(kContinued, 0);
    put_u32(kDialogueVoice, static_cast<uint32_t>(c.voice));
    put_u32(kDialogueCounter, static_cast<uint32_t>(c.counter));
    pad(c.down);
    EXPECT_EQ(wait(), 1) << c.what;
    EXPECT_EQ(u8(kContinued), c.continued) << c.what;
  }
}

constexpr uint32_t kGrid = 0x83E30300;

class GridCursorStepTest : public MenuWidgetFixture {
 protected:
  // Fills the grid header that the cursor step reads. Bit 0 of directions allows vertical moves
  // and bit 1 horizontal ones, so 3 allows both. The two fives are the repeat interval and delay,
  // which these rows do not exercise because each is a fresh press.
  void grid(uint16_t columns, uint16_t rows, uint32_t count, bool wrap_h, bool wrap_v,
            uint8_t directions = 3) {
    put_u16(kGrid, columns);
    put_u16(kGrid + 2, rows);
    put_u32(kGrid + 4, count);
    put_u8(kGrid + 8, wrap_h);
    put_u8(kGrid + 9, wrap_v);
    put_u8(kGrid + 10, 5);
    put_u8(kGrid + 11, 5);
    put_u8(kGrid + 12, directions);
  }
  int32_t step(int32_t cursor) {
    ctx.r4 = guest::sign_extend(cursor);
    ctx.r5 = kGrid;
    sub_8259D3C0(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

// Cells are numbered row by row, so with 3 columns cell 4 is row 1, column 1, and cells from count
// upwards are empty. A wrapping move steps over empty cells: with 7 items, down from 4 meets 7,
// which is empty, and goes round to 1. Right from 6 passes 7 and 8 and comes back to 6.
TEST_F(GridCursorStepTest, MovesWrapAndSkipEmptyCells) {
  constexpr uint32_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8;
  struct Case {
    const char* what;
    uint16_t columns, rows;
    uint32_t count;
    bool wrap_h, wrap_v;
    uint8_t directions;
    int32_t cursor;
    uint32_t buttons;
    int32_t expected;
  };
  // Zero columns or rows leave the cursor where it is, even with both wraps on. In the last row
  // only cells 0 to 4 hold items; down meets the empty row 2 without a vertical wrap, and the
  // cursor stays on 4 although right is pressed too.
  const Case cases[] = {
      {"right on the last item stays", 3, 3, 7, false, false, 3, 6, kRight, 6},
      {"right wraps past the empty cells", 3, 3, 7, true, false, 3, 6, kRight, 6},
      {"right wraps along a full row", 3, 3, 7, true, false, 3, 5, kRight, 3},
      {"down wraps through the empty cell", 3, 3, 7, false, true, 3, 4, kDown, 1},
      {"down without wrap stays", 3, 3, 7, false, false, 3, 4, kDown, 4},
      {"up wraps to the last row", 3, 3, 9, false, true, 3, 1, kUp, 7},
      {"up and left in one pass", 3, 3, 9, false, false, 3, 4, kUp | kLeft, 0},
      {"vertical only ignores left", 3, 3, 9, false, false, 1, 4, kLeft, 4},
      {"horizontal only ignores down", 3, 3, 9, false, false, 2, 4, kDown, 4},
      {"no columns", 0, 3, 9, true, true, 3, 4, kDown, 4},
      {"no rows", 3, 0, 9, true, true, 3, 4, kDown, 4},
      {"an empty last row ends the search", 3, 3, 5, true, false, 3, 4, kRight | kDown, 4},
  };
  for (const Case& c : cases) {
    grid(c.columns, c.rows, c.count, c.wrap_h, c.wrap_v, c.directions);
    // The d-pad bits go into the held set as well as the pressed word, at frame 0, so each row
    // counts as a new press and not as a repeat of the previous row's.
    press(c.buttons);
    EXPECT_EQ(step(c.cursor), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace velra::test
