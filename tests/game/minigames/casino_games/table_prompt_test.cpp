// The blackjack table's prompt line and message panel: which localized
// texts and format each prompt composes, when the player can afford the
// options, and the panel's display element. Text N reads "T<N>"; the formats
// join their values with '/'.
#include <string>

#include "current_girl_money.h"
#include "drawn_2d_reader.h"
#include "table_seats_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kTexts = 0x51000000;
// This is the word of character 1, at 0x83986D9C + 4 x 1, and has to match the number passed to
// make_money_girl in SetUp.
constexpr uint32_t kMoney = 0x83986DA0;
// The tests use three fields of the panel: the shown flag in byte 0, a counter at + 8 and the
// address of its text at + 12.
constexpr uint32_t kPanel = 0x832BDF04;
constexpr uint32_t kStartedLine = 0x83DC939C;  // text of the current dialogue line
constexpr uint32_t kEmpty = 0x822A761C;
// Stored in a word before a call; finding it there afterwards proves that the routine did not
// write that word.
constexpr uint32_t kSentinel = 0x5EE00000;

// Sets up a table that waits for the player's seat 0, at position 2 with hand 1 current, so each
// test changes only what its case needs. A prompt is checked in three places: the panel's text
// address, the started dialogue line and the composed buffer.
class TablePromptTest : public TableSeatsTest {
 protected:
  void SetUp() override {
    TableSeatsTest::SetUp();
    uint32_t i = 0;
    // The order of the ids fixes where each text lies: 1099 at kTexts and 1101 at kTexts + 0x100.
    // Later tests use these two addresses directly, so new ids belong at the end.
    for (int32_t id :
         {1099, 1101, 1102, 1111, 1112, 1113, 1114, 1115, 1116, 1117, 1118, 1119, 1120}) {
      const uint32_t at = kTexts + 0x100 * i++;
      put_wide(at, u"T" + to_u16(id));
      put_u32(0x82E55B08 + 36 * static_cast<uint32_t>(id), at);
    }
    put_wide(kEmpty, u"");
    put_wide(0x822A7674, u"%s/%s");
    put_wide(0x822A768C, u"%s/%s/%s");
    put_wide(0x822A76B0, u"%s/%s/%s/%s");
    put_wide(0x822A76E0, u"%s/%s");
    put_wide(0x822A76F8, u"%s/%s/%s");
    put_wide(0x822A771C, u"%s");
    // This format has no separators, so its values run together: T1099, T1102, 0 and 4 give
    // "T1099T110204".
    put_wide(0x822A7728, u"%s%s%d%d");
    put_wide(0x822A7740, u"%s");
    velra::test::make_money_girl(base, 1);
    // The player's seat 0 at position 2 is the current one.
    seat(0).is_player = 1;
    table().positions[2] = 0;
    table().positions[0] = 1;
    seat(1).character = 4;
    table().position = 2;
    table().hand = 1;
    table().prompt_waiting = 1;
    table().unit_stake = 100;
    put_u32(kStartedLine, kSentinel);
  }
  static std::u16string to_u16(int32_t v) {
    std::u16string out;
    for (char c : std::to_string(v)) out.push_back(static_cast<char16_t>(c));
    return out;
  }
  // Writes 16-bit units and a closing zero, so a text of n characters takes 2n + 2 bytes.
  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(a + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  std::u16string wide(uint32_t a) const { return guest::read_wstring(base, a, 256); }
  void prompt() {
    ctx.r3 = kTable;
    sub_82437498(ctx, base);
  }
  uint32_t panel_text() const { return u32(kPanel + 12); }
  void money(int32_t m) { put_u32(kMoney, static_cast<uint32_t>(m)); }
};

TEST_F(TablePromptTest, DecisionPromptsComposeTheTextsTheOptionsAllow) {
  // Each option code has a buffer of its own. With a unit stake of 100, a bet of 3 units needs 300
  // for text 1114 to appear, and 299 drops it. The insurance and even money prompts appear even
  // with no money.
  const struct {
    int32_t state, option, bet, money;
    uint32_t buffer;
    const char16_t* line;
  } cases[] = {
      {4, 5, 1, 0, 0x83DCB830, u"T1119/T1120"},                // insurance
      {4, 6, 1, 0, 0x83DCB930, u"T1117/T1118"},                // even money
      {5, 1, 3, 300, 0x83DCB730, u"T1111/T1112/T1114/T1113"},  // the bet once more: exactly
      {5, 1, 3, 299, 0x83DCB730, u"T1111/T1112/T1113"},
      {5, 2, 3, 300, 0x83DCB630, u"T1111/T1112/T1114"},
      {5, 2, 3, 299, 0x83DCB630, u"T1111/T1112"},
      {5, 3, 3, 0, 0x83DCB530, u"T1111/T1112"},
      {5, 4, 2, 200, 0x83DCB430, u"T1115/T1116"},
      {5, 4, 2, 199, 0x83DCB430, u""},  // too little money: the empty buffer is started
      {5, 1, 3, -5, 0x83DCB730, u"T1111/T1112/T1113"},  // signed compare
  };
  for (const auto& c : cases) {
    table().state = c.state;
    table().option = c.option;
    table().bet_units = c.bet;
    money(c.money);
    // Old contents show that the buffer was really rewritten, which matters most for the row that
    // expects an empty line.
    put_wide(c.buffer, u"old");
    put_u32(kStartedLine, kSentinel);
    prompt();
    EXPECT_EQ(panel_text(), c.buffer) << c.state << " " << c.option << " " << c.money;
    EXPECT_EQ(u32(kStartedLine), c.buffer) << c.state << " " << c.option;
    EXPECT_EQ(wide(c.buffer), c.line) << c.state << " " << c.option << " " << c.money;
  }
}

TEST_F(TablePromptTest, ATableWithoutMoneyAffordsEveryOption) {
  // With this word set the money is not tested: 10 units would cost 1,000, yet the full line with
  // text 1114 appears at 0.
  put_u32(0x833B7458, 1);
  money(0);
  table().state = 5;
  table().option = 1;
  table().bet_units = 10;
  prompt();
  EXPECT_EQ(wide(0x83DCB730), u"T1111/T1112/T1114/T1113");
}

TEST_F(TablePromptTest, OtherOptionsAndSeatsGetNoDecisionPrompt) {
  // The panel gets the default text in every row. The difference is in the dialogue line: the
  // first two rows must leave it alone, while the others start the default text.
  const struct {
    int32_t state, option, position, hand_result, waiting;
    uint32_t started;
  } cases[] = {
      {4, 3, 2, 0, 1, kSentinel},  // insurance phase, no insurance option: no line at all
      {5, 7, 2, 0, 1, kSentinel},  // an unknown option code ends the line
      {5, 1, 0, 0, 1, kEmpty},     // a computer seat: the default text
      {5, 1, 2, 3, 1, kEmpty},     // the hand is settled
      {5, 1, 2, 0, 0, kEmpty},     // the table does not wait for the player
      {6, 1, 2, 0, 1, kEmpty},     // the dealer's turn
  };
  for (const auto& c : cases) {
    table().state = c.state;
    table().option = c.option;
    table().position = c.position;
    // Hand 1 is the table's current hand, so its result is the one that counts. It is written for
    // every row because the settled value 3 would otherwise carry over.
    seat(0).hands[1].result = c.hand_result;
    table().prompt_waiting = c.waiting;
    money(1000);
    put_u32(kPanel + 12, kSentinel);
    put_u32(kStartedLine, kSentinel);
    prompt();
    EXPECT_EQ(panel_text(), kEmpty) << c.state << " " << c.option << " " << c.position;
    EXPECT_EQ(u32(kStartedLine), c.started) << c.state << " " << c.option << " " << c.position;
  }
}

TEST_F(TablePromptTest, WhileTheWaitRunsThePanelShowsTheEmptyText) {
  // States 2 and 5 would otherwise compose into the two buffers filled below, the bet prompt's and
  // option 1's, so both must still read "old".
  for (int32_t state : {2, 4, 5}) {
    table().state = state;
    table().option = 1;
    table().wait = 1;
    money(1000);
    put_u32(kPanel + 12, kSentinel);
    put_wide(0x83DCB330, u"old");
    put_wide(0x83DCB730, u"old");
    prompt();
    EXPECT_EQ(panel_text(), kEmpty) << state;
    EXPECT_EQ(u32(kStartedLine), kSentinel) << state;
    EXPECT_EQ(wide(0x83DCB330), u"old") << state;
    EXPECT_EQ(wide(0x83DCB730), u"old") << state;
  }
}

TEST_F(TablePromptTest, TheBetPromptOffersOneUnitMoreWhenItIsAffordable) {
  // The money must cover the raised bet: from 3 units that is 4 x 100, so 400 offers the raise and
  // 399 leaves only text 1102. A bet of 0 uses a different buffer from a bet already placed.
  const struct {
    int32_t units, money, position;
    uint32_t buffer;
    const char16_t* line;
  } cases[] = {
      {0, 100, 2, 0x83DCB330, u"T1099/T1101"},
      {0, 99, 2, 0x83DCB330, u"T1101"},          // not even one unit: the first-bet text only
      {3, 400, 2, 0x83DCB3B0, u"T1099T110204"},  // the raised units in the fourth value
      {3, 399, 2, 0x83DCB3B0, u"T1102"},
      {9, 1000, 0, 0x83DCB3B0, u"T1099T1102010"},  // a computer seat's turn does not matter
  };
  for (const auto& c : cases) {
    table().state = 2;
    table().bet_units = c.units;
    table().position = c.position;
    money(c.money);
    prompt();
    EXPECT_EQ(panel_text(), c.buffer) << c.units << " " << c.money;
    EXPECT_EQ(u32(kStartedLine), c.buffer) << c.units;
    EXPECT_EQ(wide(c.buffer), c.line) << c.units << " " << c.money;
    // The raised number exists only in the text; composing the prompt must not change the bet
    // itself.
    EXPECT_EQ(table().bet_units, c.units);
  }
}

TEST_F(TablePromptTest, TenUnitsOrNoPlayerWaitingShowNoBetPrompt) {
  table().state = 2;
  money(100000);
  put_wide(0x83DCB3B0, u"old");
  // The money would pay for an eleventh unit, so the missing prompt comes from the limit of 10
  // units.
  table().bet_units = 10;
  prompt();
  EXPECT_EQ(panel_text(), kEmpty);
  EXPECT_EQ(u32(kStartedLine), kEmpty);
  EXPECT_EQ(wide(0x83DCB3B0), u"old");
  EXPECT_EQ(table().bet_units, 10);

  // No units and enough money would bring up the first-bet prompt, so here only the cleared
  // waiting flag holds it back.
  table().bet_units = 0;
  table().prompt_waiting = 0;
  put_wide(0x83DCB330, u"old");
  prompt();
  EXPECT_EQ(panel_text(), kEmpty);
  EXPECT_EQ(wide(0x83DCB330), u"old");
}

TEST_F(TablePromptTest, ALineLongerThanItsBufferLeavesItEmpty) {
  // The first-bet buffer has room for 63 characters before the next buffer.
  std::u16string long_text(70, u'x');
  // 70 characters and the closing zero take 142 bytes, which fits the 0x100 bytes reserved per
  // text, so text 1102 behind it stays intact.
  put_wide(kTexts + 0x100, long_text);  // text 1101
  put_wide(0x83DCB3B0, u"next");
  table().state = 2;
  table().bet_units = 0;
  // Without money the line consists of text 1101 alone, so its length is exactly 70 characters.
  money(0);
  prompt();
  // An overlong line is dropped whole and not cut to fit, yet the panel still points at the
  // buffer.
  EXPECT_EQ(wide(0x83DCB330), u"");
  EXPECT_EQ(wide(0x83DCB3B0), u"next");
  EXPECT_EQ(panel_text(), 0x83DCB330u);
}

TEST_F(TablePromptTest, ThePanelDrawsItsTextOnlyWhileShown) {
  set_up_drawn_2d_world(base);
  put_f32(0x82064468, 0.75f);
  put_f32(0x823EC8D4, 900.0f);
  // An arbitrary start for the counter: a hidden panel must leave it at 41, and one shown call
  // must make it 42.
  put_u32(kPanel + 8, 41);
  put_u32(kPanel + 12, kTexts);  // "T1099"
  put_u8(kPanel, 0);
  const uint32_t sp = guest::r32(ctx.r1);
  ctx.r3 = kPanel;
  sub_82437390(ctx, base);
  EXPECT_EQ(u32(kPanel + 8), 41u);
  EXPECT_TRUE(drawn_texts(base).empty());

  put_u8(kPanel, 1);
  ctx.r3 = kPanel;
  sub_82437390(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r1), sp);
  EXPECT_EQ(u32(kPanel + 8), 42u);
  // The text record lies in the routine's own stack frame, 160 bytes below the caller's stack
  // pointer and 96 bytes in. It is read after the return, so no other guest call may come in
  // between and overwrite it.
  const uint32_t r = sp - 160 + 96;
  EXPECT_EQ(u32(r + 4), kTexts);
  EXPECT_EQ(f32(r + 8), 119.0f);
  EXPECT_EQ(f32(r + 12), 642.0f);
  EXPECT_EQ(u8(r + 20), 0u);
  EXPECT_EQ(u8(r + 21), 7u);
  EXPECT_EQ(u8(r + 22), 0x01u);
  // The 900 and the two 0.75 values match the constants stored at the start of this test.
  EXPECT_EQ(f32(r + 24), 900.0f);
  EXPECT_EQ(f32(r + 28), 0.75f);
  EXPECT_EQ(f32(r + 32), 0.75f);
  const auto texts = drawn_strings(base);
  // One string in total, because the first call, made with the flag at 0, drew nothing.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], u"T1099");
}

}  // namespace
}  // namespace velra::test
