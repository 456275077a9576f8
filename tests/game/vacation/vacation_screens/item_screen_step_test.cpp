// The item screen's per-frame state step: the waits, fades and hand-overs
// of the states, browsing with an empty cell, the mode-4 choice, leaving
// with a full list, the command pop-up, the confirmations, the girl menu,
// the item reaction and its skip.
#include "item_state_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSlot = 3;
constexpr uint16_t kId = 40;
constexpr uint32_t kVoice = 1500;  // a reaction sound

class ItemStepTest : public ItemScreenTest {
 protected:
  void SetUp() override {
    ItemScreenTest::SetUp();
    sound.put_events({1008, 1200, 1204, 1248, 1252, 1256, 1264, 1268, 1272, 1276, 1280, kVoice});
    set_lists({{5, kSlot}});
    point_at(0, 1);
    give(kSlot, kId, 0, 2);
    put_u8(0x82BF6DD8, 0);  // fade pairs of the slides: in, out
    put_u8(0x82BF6DD9, 255);
    put_u8(0x82BF6DDC, 255);
    put_u8(0x82BF6DDD, 0);
  }
  void in_state(uint32_t state, uint32_t frames = 0) {
    screen().state = state;
    screen().state_frames = frames;
  }
  // Reaction row `row`'s cell of the current girl: sound and flags.
  void put_reaction(uint32_t row, uint32_t voice, uint16_t flags) {
    const uint32_t cell = 0x82AAA3E0 + 112 * row + 4 + 12 * kGirl;
    put_u32(cell + 4, voice);
    put_u16(cell + 8, flags);
  }
};

// The states that wait a number of frames or for a condition that the
// fixture meets, and where each one goes; the screen reports its end only
// in state 31, with the display request reset.
TEST_F(ItemStepTest, TimedStatesMoveOnAtTheirFrame) {
  screen().wait_frames = 8;
  put_u32(0x833BC7B0, 4);  // text channel 0 idle
  struct Case {
    uint32_t state, frames, next;
  };
  const Case cases[] = {
      {1, 7, 1},  {1, 8, 2},   {2, 14, 2},   {2, 15, 19},  {3, 14, 3},   {3, 15, 31},
      {7, 0, 4},  {11, 7, 11}, {11, 21, 11}, {11, 22, 12}, {13, 21, 13}, {13, 22, 4},
      {8, 4, 8},  {8, 5, 3},   {10, 0, 4},   {14, 6, 14},  {14, 7, 15},  {16, 6, 16},
      {16, 7, 4}, {24, 0, 31}, {27, 0, 4},   {28, 14, 28}, {30, 14, 30}, {30, 15, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " frame " << c.frames);
    in_state(c.state, c.frames);
    put_u16(0x839715EC, 0xFFFF);
    put_u32(0x83971630, 9);
    const int32_t result = step();
    EXPECT_EQ(screen().state.get(), c.next);
    EXPECT_EQ(result, c.next == 31 ? 1 : 0);
    const bool direct = c.state == 24;  // 24 writes 31 without the state change
    EXPECT_EQ(screen().state_frames.get(), c.next == c.state || direct ? c.frames + 1 : 1);
    if (c.next == 31) {
      EXPECT_EQ(u32(0x83971630), 1u);
      EXPECT_EQ(u16(0x839715EC), 0xFFFF);
    }
  }
  // The closing wait holds while text channel 0 still shows its line.
  put_u32(0x833BC7B0, 1);
  put_u8(0x833BC72C, 2);
  in_state(24);
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(screen().state.get(), 24u);
  EXPECT_EQ(screen().state_frames.get(), 1u);
}

// The opening and closing fades and the list change write their fade bytes.
TEST_F(ItemStepTest, FadesFollowTheFrameCount) {
  in_state(2, 0);
  step();
  EXPECT_EQ(screen().screen_alpha, 0);
  in_state(3, 0);
  step();
  EXPECT_EQ(screen().screen_alpha, 255);
  in_state(14, 0);
  step();
  EXPECT_EQ(screen().cell_alpha, 255);
  EXPECT_EQ(screen().indicator_alpha, 255);
  in_state(16, 0);
  step();
  EXPECT_EQ(screen().cell_alpha, 0);
  EXPECT_EQ(screen().indicator_alpha, 0);
}

// The cursor position is taken from the list widget every step.
TEST_F(ItemStepTest, SelectionFollowsTheListWidget) {
  in_state(7);
  screen().selected = 9;
  screen().cursor.position = 1;
  step();
  EXPECT_EQ(screen().selected.get(), 1);
}

// Selecting an empty cell does nothing, whatever the mode.
TEST_F(ItemStepTest, SelectingAnEmptyCellDoesNothing) {
  for (uint8_t mode = 0; mode <= 5; ++mode) {
    SCOPED_TRACE(int{mode});
    screen().mode = mode;
    point_at(0, 2);  // past the list's two entries
    in_state(4);
    press(kSelect);
    sounds();
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(screen().state.get(), 4u);
    EXPECT_EQ(screen().next_state.get(), 0u);
    EXPECT_EQ(screen().chosen_id.get(), 0xFFFF);
    EXPECT_TRUE(sounds().empty());
  }
}

// In mode 4 only a type-12 item is taken (closing with it); any other ends
// the screen at once with nothing chosen. A worn item is refused in every
// mode.
TEST_F(ItemStepTest, ModeFourTakesOnlyTypeTwelve) {
  screen().mode = 4;
  struct Case {
    uint16_t type;
    uint8_t kind;
    uint32_t state;
    uint32_t sound;
  };
  for (const Case c : {Case{12, 0, 22, 252}, Case{13, 0, 31, 8}, Case{12, 2, 4, 276}}) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " kind " << int{c.kind});
    give(kSlot, kId, c.kind, c.type);
    in_state(4);
    press(kSelect);
    sounds();
    EXPECT_EQ(step(), c.state == 31 ? 1 : 0);
    EXPECT_EQ(screen().state.get(), c.state);
    EXPECT_EQ(screen().chosen_id.get(), 0xFFFF);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{c.sound});
  }
}

// Back in mode 3 with a full list (48 entries) shows the list-full message,
// which leads to the leave question; otherwise the screen leaves.
TEST_F(ItemStepTest, BackWithAFullListAsksFirstInModeThree) {
  put_row(0x82E5E154, u"Full");
  struct Case {
    uint8_t mode;
    uint32_t used;
    uint32_t state, next;
  };
  for (const Case c : {Case{3, 48, 4, 20}, Case{3, 47, 21, 0}, Case{0, 48, 21, 0}}) {
    SCOPED_TRACE(testing::Message() << "mode " << int{c.mode} << " used " << c.used);
    for (uint32_t k = 0; k < 48; ++k)
      if (k < c.used)
        give(k, static_cast<uint16_t>(100 + k), 0, 2);
      else
        set_entry(kGirl, k, 0xFFFF, 0);
    screen().mode = c.mode;
    in_state(4);
    press(kBack);
    sounds();
    step();
    EXPECT_EQ(screen().state.get(), c.state);
    EXPECT_EQ(screen().next_state.get(), c.next);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{8});
    if (c.next == 20) {
      EXPECT_EQ(u8(0x834BC956), 0);
    }
  }
}

// Choosing an item by mode: the command pop-up (mode 0), the girl menu
// (mode 1), the present question (mode 2) and the purchase question with
// half the price (mode 5).
TEST_F(ItemStepTest, SelectingAnItemByMode) {
  put_name(kId, u"Hat");
  put_u32(kItemRecords + 32 * kId + 8, 1001);
  put_row(0x82E5EA9C, u"Give %s?");
  put_row(0x82E5E370, u"Buy %s for %d?");
  put_wide(0x823E7958, u"Cannot give");
  put_u8(kMenuElement + 23, 2);
  struct Case {
    uint8_t mode;
    uint8_t kind;
    uint32_t state, next;
    const char16_t* text;
    uint32_t sound;
  };
  for (uint32_t k = 0; k < 9; ++k) put_u32(0x834BC970 + 40 * k, 2);  // no girl to give to
  for (const Case c : {Case{0, 0, 17, 0, u"-", 252}, Case{1, 0, 4, 0, u"-", 276},
                       Case{2, 7, 4, 18, u"Give Hat?", 252}, Case{2, 0, 4, 4, u"Cannot give", 8},
                       Case{5, 0, 4, 18, u"Buy Hat for 500?", 252}}) {
    SCOPED_TRACE(int{c.mode});
    give(kSlot, kId, c.kind, 7);  // type 7: the command list has an entry
    put_u32(kItemRecords + 32 * kId + 8, 1001);
    screen().mode = c.mode;
    in_state(4);
    put_wide(kBuffer, u"-");
    press(kSelect);
    sounds();
    step();
    EXPECT_EQ(screen().state.get(), c.state);
    EXPECT_EQ(screen().next_state.get(), c.next);
    EXPECT_EQ(wide(kBuffer), c.text);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{c.sound});
  }
  // With a selectable girl mode 1 opens the girl menu.
  put_u32(0x834BC970 + 40 * 6, 0);
  screen().mode = 1;
  in_state(4);
  sounds();
  step();
  EXPECT_EQ(screen().state.get(), 5u);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{252});
}

// The command pop-up carries out the selected command on select and goes
// back on back.
TEST_F(ItemStepTest, CommandPopUpCarriesOutTheSelectedCommand) {
  put_u16(kRecord + 16 + 2, 0x1000);
  put_u16(kRecord + 20 + 2, 0x4001);
  screen().command = 1;
  in_state(17);
  put_u32(0x833B93D0, 5);
  press(kSelect);
  step();
  EXPECT_EQ(screen().state.get(), 25u);
  EXPECT_EQ(u32(0x833B93D0), 0u);
  in_state(17);
  press(kBack);
  sounds();
  step();
  EXPECT_EQ(screen().state.get(), 4u);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{8});
}

// A declined confirmation goes back to browsing for a present or a choice
// and to the command pop-up otherwise; a yes carries the command out.
TEST_F(ItemStepTest, ConfirmationAnswers) {
  struct Case {
    uint16_t code;
    uint32_t buttons;
    uint32_t state;
    bool removed;
  };
  for (const Case c : {Case{0x0800, kBack, 4, false}, Case{0x8000, kBack, 4, false},
                       Case{0x0400, kBack, 17, false}, Case{0x0400, kSelect, 4, true}}) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " buttons " << c.buttons);
    give(kSlot, kId, 0, 2);
    screen().command_code = c.code;
    put_u8(0x833B9390, 1);  // "yes" highlighted
    in_state(18);
    press(c.buttons);
    step();
    EXPECT_EQ(screen().state.get(), c.state);
    EXPECT_EQ(item(kSlot).id.get(), c.removed ? 0xFFFF : kId);
  }
  // Unanswered: the confirmation waits.
  in_state(18);
  press(0);
  step();
  EXPECT_EQ(screen().state.get(), 18u);
}

// The leave question: no goes back to browsing, yes leaves.
TEST_F(ItemStepTest, LeaveQuestion) {
  put_u8(0x833B9390, 1);
  for (const uint32_t buttons : {kBack, kSelect}) {
    in_state(20);
    press(buttons);
    step();
    EXPECT_EQ(screen().state.get(), buttons == kBack ? 4u : 21u);
  }
}

// The girl menu, its confirmation and the full-screen picture answer the
// buttons.
TEST_F(ItemStepTest, ButtonStates) {
  struct Case {
    uint32_t state, buttons, next, sound;
  };
  for (const Case c : {Case{5, kSelect, 6, 200}, Case{5, kBack, 4, 8}, Case{6, kBack, 5, 8},
                       Case{29, kBack, 30, 8}}) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " buttons " << c.buttons);
    in_state(c.state);
    press(c.buttons);
    sounds();
    step();
    EXPECT_EQ(screen().state.get(), c.next);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{c.sound});
  }
}

// Leaving waits for the item window (slot 22) to be closed.
TEST_F(ItemStepTest, LeavingWaitsForTheItemWindow) {
  put_u8(0x833B936E, 3);
  for (const uint32_t window : {4u, 5u}) {
    put_u32(0x833B8E08 + 20 * 3, window);
    in_state(21);
    step();
    EXPECT_EQ(screen().state.get(), window == 5 ? 3u : 21u);
  }
  put_u8(0x833B936E, 255);  // unmapped
  in_state(21);
  step();
  EXPECT_EQ(screen().state.get(), 21u);
}

// The reaction plays the girl's sound; when her cell's flag bit 0 is set
// the item is applied and leaves the list, else it stays.
TEST_F(ItemStepTest, ReactionKeepsTheItemWithoutItsFlag) {
  screen().reaction_row = 30;
  for (const uint16_t flags : {uint16_t{0}, uint16_t{1}}) {
    SCOPED_TRACE(flags);
    put_reaction(30, kVoice, flags);
    give(kSlot, kId, 0, 2);
    in_state(25);
    sounds();
    step();
    EXPECT_EQ(screen().state.get(), 26u);
    EXPECT_EQ(screen().reaction_id.get(), kId);
    EXPECT_EQ(screen().reaction_sound.get(), static_cast<int32_t>(kVoice));
    EXPECT_EQ(item(kSlot).id.get(), flags ? 0xFFFF : kId);
    EXPECT_EQ(u32(0x83986668), 15u);
    const auto played = sound.take_cues();
    EXPECT_EQ(played, (std::vector<uint32_t>{kVoice, 1252}));
  }
  // Without a reaction row the step goes straight on.
  screen().reaction_row = -1;
  in_state(25);
  step();
  EXPECT_EQ(screen().state.get(), 26u);
  EXPECT_EQ(screen().reaction_sound.get(), -1);
}

// While the reaction sound plays, back skips it only for the rows 12, 19
// and 20; once it has stopped the reaction line follows.
TEST_F(ItemStepTest, BackSkipsOnlyTheSkippableReactions) {
  for (const int8_t row : {int8_t{12}, int8_t{19}, int8_t{20}, int8_t{13}, int8_t{11}}) {
    SCOPED_TRACE(int{row});
    sounds();
    sound.play(kVoice);
    screen().reaction_row = row;
    screen().reaction_sound = kVoice;
    in_state(26);
    press(kBack);
    step();
    const bool skipped = row == 12 || row == 19 || row == 20;
    EXPECT_EQ(screen().state.get(), skipped ? 4u : 26u);
    if (skipped) {
      EXPECT_EQ(sounds(), (std::vector<uint32_t>{kVoice - 1000, 8}));
    }
  }
  sounds();  // the sound has stopped
  screen().reaction_row = 13;
  in_state(26);
  press(0);
  step();
  EXPECT_EQ(screen().state.get(), 27u);
}

// A page turn in browsing lands on the rows the list has: in the
// multi-list modes the girl's free slots are rows too (3 + 48 - 30 = 21),
// in mode 5 only the list's three items.
TEST_F(ItemStepTest, PageTurnCountsTheFreeSlotsAsRows) {
  put_u8(kGridElement + 21, 4);  // four columns, three rows a page
  put_u8(kGridElement + 22, 3);
  put_u8(kGridElement + 23, 12);
  set_lists({{5, kSlot, 7}});
  screen().byte156 = 30;
  struct Case {
    uint8_t mode;
    uint16_t landing;
  };
  for (const Case c : {Case{0, 13}, Case{5, 2}}) {
    SCOPED_TRACE(int{c.mode});
    screen().mode = c.mode;
    screen().pages = 2;
    screen().page = 0;
    point_at(0, 1);
    in_state(4);
    press(0x40);
    sounds();
    step();
    EXPECT_EQ(screen().state.get(), 11u);
    EXPECT_EQ(screen().landing.get(), c.landing);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{280});
  }
}

}  // namespace
}  // namespace velra::test
