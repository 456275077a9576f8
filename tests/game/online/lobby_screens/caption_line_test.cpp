// The caption line of the online screens (legend and message updates, the
// refresh, the message-box formatter, the caption window, the legend copy)
// and the text argument records of the message lines.
#include <string>

#include "screen_framework_fixture.h"
#include "ui/text_messages/message_box.h"

namespace velra::test {
namespace {

namespace on = game::online;
namespace mb = game::message_box;

// The caption tests call guest routines on one caption record and check what reaches that record,
// the message-box globals and the dialogue block. Legends are fake objects whose table leads to a
// host callback that writes their text, so a box text shows which legend was asked. The text
// argument tests use a separate fixture that builds a record, its entries and their codes in guest
// memory, then reads back the formatted string.
constexpr uint32_t kCaption = on::kCaptionBar;
constexpr uint32_t kLegendTable = 0x83E68000;  // slot 0 writes the legend's text
constexpr uint32_t kLegendCode = 0x82A79640;
constexpr uint32_t kFirst = 0x83E68100;
constexpr uint32_t kSecond = 0x83E68200;
constexpr uint32_t kDialogueLine = 0x83DC939C;
constexpr uint32_t kDialogue = 0x833BBB78;
constexpr uint32_t kTexts = 0x83E69000;
// A pattern stored before a call; finding it afterwards shows that the routine did not write the
// word.
constexpr uint32_t kUntouched = 0x5A5A5A5A;

// Writes size + 1 units, the last being the terminator, so an empty text still stores one zero
// unit. The caller must leave room for it.
void put_wide(uint8_t* base, uint32_t at, std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i)
    guest::store_u16(base, at + 2 * static_cast<uint32_t>(i), text[i]);
  guest::store_u16(base, at + 2 * static_cast<uint32_t>(text.size()), 0);
}

class OnlineCaptionTest : public ScreenFrameworkFixture {
 protected:
  void SetUp() override {
    ScreenFrameworkFixture::SetUp();
    put_u32(kLegendTable, kLegendCode);
    // Called with the legend in r3 and the output buffer in r4. The value of r5 is recorded for
    // the tests; an object other than kFirst writes "second".
    fake(kLegendCode, [this](PPCContext& c, uint8_t* b) {
      const uint32_t legend = guest::r32(c.r3);
      legend_r5.push_back(c.r5);
      put_wide(b, guest::r32(c.r4), legend == kFirst ? u"first" : u"second");
    });
    // The first word of an object is its table address, so a call on either legend goes through
    // slot 0 to the fake.
    put_u32(kFirst, kLegendTable);
    put_u32(kSecond, kLegendTable);
    // 0xFFFFFFFF stands for no message, so a test starts without one unless it sets an id.
    caption().text_id = 0xFFFFFFFF;
  }
  on::CaptionBar& caption() { return on::caption_bar(base); }
  // Localized text `id` of language column 0 at its own address.
  uint32_t label(uint32_t id, std::u16string_view text) {
    // Labels lie 0x40 bytes apart, which holds 31 units and a terminator. The counter keeps a
    // later label from overwriting an earlier one.
    const uint32_t at = kTexts + 0x40 * next_++;
    put_wide(base, at, text);
    // The table has one row of 36 bytes per id, so id 7 has its text pointer 252 bytes in.
    put_u32(0x82E55B08 + 36 * id, at);
    return at;
  }
  std::vector<uint64_t> legend_r5;
  uint32_t next_ = 0;
};

TEST_F(OnlineCaptionTest, MessageBoxKindFollowsTheCaptionMessage) {
  struct Case {
    uint32_t id;
    uint32_t kind;
  };
  // No message and id 2778 give kind 2, other ids give 0. The neighbour 2777 shows that 2778 is
  // matched exactly and is not a lower bound.
  for (const Case& c : {Case{0xFFFFFFFF, 2}, Case{0, 0}, Case{2777, 0}, Case{2778, 2}}) {
    SCOPED_TRACE(c.id);
    caption().text_id = c.id;
    // No case expects 0x55, so the check on the kind fails if the box is not issued.
    put_u32(mb::kKind, 0x55);
    put_u32(kDialogueLine, kUntouched);
    ctx.r3 = kCaption;
    ctx.r4 = kSecond;
    sub_8255AF00(ctx, base);
    EXPECT_EQ(guest::load_u32(base, mb::kKind), c.kind);
    EXPECT_EQ(caption().list_b.get(), kSecond);
    EXPECT_EQ(caption().changed.get(), 0u);
    EXPECT_EQ(guest::load_u32(base, kDialogueLine), kUntouched) << "the message did not change";
  }
}

TEST_F(OnlineCaptionTest, LegendsWriteTheirTextsIntoTheBox) {
  ctx.r3 = kCaption;
  ctx.r4 = kSecond;
  ctx.r5 = kFirst;
  sub_8255AE90(ctx, base);
  // R5 becomes list_a and fills the first lower text, r4 becomes list_b and fills the second, so
  // the argument order is the reverse of the text order.
  EXPECT_EQ(caption().list_a.get(), kFirst);
  EXPECT_EQ(caption().list_b.get(), kSecond);
  EXPECT_EQ(guest::read_wstring(base, mb::kLowerText2), u"second");
  EXPECT_EQ(guest::read_wstring(base, mb::kLowerText1), u"first");
  EXPECT_EQ(legend_r5, (std::vector<uint64_t>{0, 0}));

  // The same legends again still re-issue the box.
  put_u16(mb::kLowerText1, 0);
  ctx.r3 = kCaption;
  ctx.r4 = kSecond;
  ctx.r5 = kFirst;
  sub_8255AE90(ctx, base);
  EXPECT_EQ(guest::read_wstring(base, mb::kLowerText1), u"first");

  // Kind 1 tells the objects so; a missing object has no text.
  legend_r5.clear();
  const uint32_t main = label(40, u"main");
  ctx.r3 = 1;
  ctx.r4 = 10;
  ctx.r5 = main;
  // The legend for the second lower text is missing: its text comes out empty and the fake is
  // called once, for kFirst.
  ctx.r6 = 0;
  ctx.r7 = kFirst;
  sub_8255B538(ctx, base);
  EXPECT_EQ(legend_r5, std::vector<uint64_t>{1});
  EXPECT_EQ(guest::load_u32(base, mb::kKind), 1u);
  EXPECT_EQ(guest::read_wstring(base, mb::kMainText), u"main");
  EXPECT_EQ(guest::read_wstring(base, mb::kLowerText2), u"");
  EXPECT_EQ(guest::read_wstring(base, mb::kLowerText1), u"first");
  // The parameter is a halfword holding 0xFFFF, which equals -1 only after the signed cast.
  EXPECT_EQ(static_cast<int16_t>(guest::load_u16(base, mb::kParameter)), -1);
  EXPECT_EQ(guest::load_u16(base, mb::kPriority), 10);
}

TEST_F(OnlineCaptionTest, ChangedMessageStartsItsDialogueLineWithoutABox) {
  const uint32_t text = label(7, u"seven");
  put_wide(base, on::kFixedText, u"");
  struct Case {
    uint32_t id;
    uint32_t text;
  };
  // Id 7 takes the address stored in its table row, while 2778 bypasses the table and uses the
  // fixed text's address.
  for (const Case& c : {Case{7, text}, Case{2778, on::kFixedText}}) {
    caption().text_id = c.id;
    // The flag marks the message as changed; the refresh starts the line and then clears it.
    caption().changed = 1;
    put_u32(mb::kKind, 0x55);
    run(sub_8255BAC8, kCaption);
    EXPECT_EQ(guest::load_u32(base, kDialogueLine), c.text);
    EXPECT_EQ(guest::load_u32(base, kDialogueLine + 4), 0xFFFFFFFFu);
    EXPECT_EQ(guest::load_u8(base, kDialogueLine + 8), 254);
    EXPECT_EQ(guest::load_u32(base, mb::kKind), 0x55u) << "no message box";
    EXPECT_EQ(caption().changed.get(), 0u);
  }
}

TEST_F(OnlineCaptionTest, ScreenCaptionFromItsDescription) {
  const uint32_t s = 0x83E62000, prev = 0x83E62200;
  make_object(s);
  make_object(prev);
  label(77, u"x");
  descriptions[s] = 77;
  run(sub_8255B8C0, s);
  EXPECT_EQ(object(s).focused, 1);
  EXPECT_EQ(caption().text_id.get(), 77u);
  EXPECT_NE(guest::load_u32(base, kDialogueLine), 0u);
  // The second run finds text_id already at 77, so it must not start the line again and the marker
  // stays.
  put_u32(kDialogueLine, kUntouched);
  run(sub_8255B8C0, s);
  EXPECT_EQ(guest::load_u32(base, kDialogueLine), kUntouched) << "the same message";

  // The forwarded description asks the node's previous screen.
  const uint32_t buffer = 0x83E6A000;
  object(s).back = prev;
  descriptions[prev] = 91;
  // Earlier runs may have called slot 13 too; clearing the log leaves only the forwarded call to
  // count.
  slot_calls.clear();
  EXPECT_EQ(run(sub_8255B880, buffer, s), buffer);
  ASSERT_EQ(calls_of(13).size(), 1u);
  EXPECT_EQ(calls_of(13)[0].object, prev);
  EXPECT_EQ(guest::load_u32(base, buffer), 91u);
}

TEST_F(OnlineCaptionTest, CaptionWindowGeometryAndClose) {
  put_u32(0x83DC8680, 1280);
  put_u16(0x833BC38C, 30);
  put_f32(0x82BF6D94, 1.5f);
  put_u32(0x833BE2D8, 5);  // 7.5 lines, truncated to 7
  caption() = {};
  // The fields get values that differ from their reset state, so the checks after opening show
  // that the caption is reset as well.
  caption().text_id = 12;
  caption().list_a = kFirst;
  caption().changed = 3;
  run(sub_8255B938, kCaption);
  EXPECT_EQ(guest::load_u8(base, kDialogue + 2053), 2);
  EXPECT_EQ(guest::load_u16(base, kDialogue + 2064), 118);  // (1280 - 1044) / 2
  EXPECT_EQ(guest::load_u16(base, kDialogue + 2066), 555);
  // 1.5 * 5 = 7.5 is cut to 7 lines before the multiplication, giving 20; doubling first would
  // give 21.
  EXPECT_EQ(guest::load_u16(base, kDialogue + 2072), 2 * 7 + 6);
  EXPECT_EQ(guest::load_u16(base, kDialogue + 2078), 148);
  EXPECT_EQ(guest::load_u16(base, kDialogue + 2082), 555);
  EXPECT_EQ(guest::load_u16(base, kDialogue + 2084), 30);
  EXPECT_EQ(caption().text_id.get(), 0xFFFFFFFFu);
  EXPECT_EQ(caption().list_a.get(), 0u);
  EXPECT_EQ(caption().changed.get(), 0u);

  // Close: a dialogue mode (block word +2264) of 3 to 6 keeps the window;
  // otherwise it closes and its callback is told.
  std::vector<std::pair<uint32_t, uint32_t>> told;
  const uint32_t callback = 0x82A79660;
  fake(callback,
       [&](PPCContext& c, uint8_t*) { told.emplace_back(guest::r32(c.r3), guest::r32(c.r4)); });
  // 3 and 6 are the ends of the range that keeps the window, 2 and 7 lie just outside it.
  for (uint32_t mode : {3u, 6u, 2u, 7u}) {
    SCOPED_TRACE(mode);
    put_u32(kDialogue + 2264, mode);  // the dialogue mode word
    put_u32(kDialogue + 2272, 0);
    // The seeds 9 and 0 differ from the 0 and 8 that closing writes, so both outcomes can be told
    // apart.
    put_u16(kDialogue + 2276, 9);
    put_u16(kDialogue + 2278, 0);
    put_u32(kDialogue + 2292, callback);
    put_u32(kDialogue + 2296, 0xC0FFEE);
    caption().text_id = 12;
    caption().list_b = kSecond;
    told.clear();
    run(sub_8255BA20, kCaption);
    // The caption is reset in both cases, even when the dialogue window stays.
    EXPECT_EQ(caption().text_id.get(), 0xFFFFFFFFu);
    EXPECT_EQ(caption().list_b.get(), 0u);
    const bool closes = mode < 3 || mode > 6;
    EXPECT_EQ(guest::load_u32(base, kDialogue + 2264), closes ? 4u : mode);
    EXPECT_EQ(guest::load_u16(base, kDialogue + 2276), closes ? 0 : 9);
    EXPECT_EQ(guest::load_u16(base, kDialogue + 2278), closes ? 8 : 0);
    EXPECT_EQ(guest::load_u32(base, kDialogue + 2272), closes ? 1u : 0u);
    if (closes) {
      // The callback runs once, with the address of the mode word in r3 and the word stored at
      // +2296 in r4.
      EXPECT_EQ(told, (std::vector<std::pair<uint32_t, uint32_t>>{{kDialogue + 2264, 0xC0FFEE}}));
    } else {
      EXPECT_TRUE(told.empty());
    }
  }
}

TEST_F(OnlineCaptionTest, LegendCopyTakesAtMostTwoItems) {
  const uint32_t d = 0x83E6B000, s = 0x83E6B100;
  struct Case {
    uint32_t count;
    uint32_t expected_count;
    uint32_t items;  // items copied
  };
  for (const Case& c : {Case{1, 1, 1}, Case{2, 2, 2}, Case{5, 2, 2}, Case{0, 0, 0}}) {
    SCOPED_TRACE(c.count);
    // A legend holds items at +4 and +8 and its count at +12. This loop also writes over the
    // counts, so they must be set after it.
    for (uint32_t i = 0; i < 4; ++i) {
      put_u32(s + 4 + 4 * i, 0xA0 + i);
      put_u32(d + 4 + 4 * i, 0xD0 + i);
    }
    put_u32(s + 12, c.count);
    put_u32(d + 12, 2);
    put_u32(d + 16, 0xD3);  // the word after the destination legend
    EXPECT_EQ(run(sub_8255C000, d, s), d);
    // A count of 5 is cut to 2. With a count of 0 the destination's old items stay in place and
    // only its count changes.
    EXPECT_EQ(guest::load_u32(base, d + 12), c.expected_count);
    for (uint32_t i = 0; i < 2; ++i)
      EXPECT_EQ(guest::load_u32(base, d + 4 + 4 * i), i < c.items ? 0xA0 + i : 0xD0 + i);
    EXPECT_EQ(guest::load_u32(base, d + 16), 0xD3u);
  }
  // Copying a legend onto itself must keep its count; a copy that zeroed the destination's count
  // before reading the source would lose it. The last case left 0 here, so it is set again.
  put_u32(d + 12, 2);
  put_u32(d + 4, 0xD0);
  EXPECT_EQ(run(sub_8255C000, d, d), d);
  EXPECT_EQ(guest::load_u32(base, d + 12), 2u);
}

// ---- text arguments ----

class TextArgumentsTest : public GameTest {
 protected:
  static constexpr uint32_t kRecord = 0x83E6C000;
  static constexpr uint32_t kEntries = 0x83E6C100;
  static constexpr uint32_t kCodes = 0x83E6C200;
  static constexpr uint32_t kOut = 0x83E6D000;
  void SetUp() override {
    GameTest::SetUp();
    // The leading digit differs in each format, so the output tells which one was chosen. %d
    // receives a code's character value and %s the entry's text.
    put_wide(base, 0x822009A4, u"1:%d %s");
    put_wide(base, 0x8220097C, u"2[%d %s %d %s]");
    put_wide(base, 0x822009B4, u"3[%d %d %s]");
    put_wide(base, 0x822009FC, u"4[%d %s %d %d %s]");
    put_wide(base, 0x82200A28, u"5[%d %s %d %s %d %s]");
    put_wide(base, kTexts, u"a");
    put_wide(base, kTexts + 0x40, u"b");
    // Ids 10 and 11 are the ones format() gives to its first and second entry.
    put_u32(0x82E55B08 + 36 * 10, kTexts);
    put_u32(0x82E55B08 + 36 * 11, kTexts + 0x40);
  }
  // The count is passed apart from the codes so that a test can make them disagree. At most two
  // codes fit: a third entry pointer would land at +12, on the count.
  std::u16string format(uint32_t count, std::initializer_list<std::u16string_view> codes) {
    uint32_t i = 0;
    for (std::u16string_view code : codes) {
      const uint32_t entry = kEntries + 8 * i;
      put_wide(base, kCodes + 0x20 * i, code);
      put_u32(entry, kCodes + 0x20 * i);
      put_u32(entry + 4, 10 + i);
      put_u32(kRecord + 4 + 4 * i, entry);
      ++i;
    }
    put_u32(kRecord + 12, count);
    // The old text "zz" makes an empty result meaningful: the routine must have terminated the
    // buffer itself.
    put_wide(base, kOut, u"zz");
    ctx.r3 = kRecord;
    ctx.r4 = kOut;
    ctx.r5 = 1;
    sub_82563490(ctx, base);
    return guest::read_wstring(base, kOut);
  }
};

TEST_F(TextArgumentsTest, FormatterByCountAndCodeLengths) {
  struct Case {
    uint32_t count;
    std::initializer_list<std::u16string_view> codes;
    std::u16string expected;
  };
  // Count and code lengths choose the format together: "A" and "BC" give 65 with text a, then 66
  // and 67 with text b. Only the last code may have two characters; other lengths or counts give
  // an empty text.
  const Case cases[] = {
      {1, {u"A"}, u"1:65 a"},
      {1, {u"AB"}, u"3[65 66 a]"},
      {1, {u""}, u""},
      {1, {u"ABC"}, u""},
      {2, {u"A", u"B"}, u"2[65 a 66 b]"},
      {2, {u"A", u"BC"}, u"4[65 a 66 67 b]"},
      {2, {u"AB", u"C"}, u""},
      {2, {u"A", u"BCD"}, u""},
      {2, {u"A", u""}, u""},
      {0, {u"A"}, u""},
      {4, {u"A", u"B"}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.codes.size());
    EXPECT_EQ(format(c.count, c.codes), c.expected);
  }
}

TEST_F(TextArgumentsTest, ACountOf3HasNoThirdEntryAndGivesAnEmptyText) {
  // With a count of 3 the word after entry 2 is the count itself, so there is
  // no third entry to read.
  EXPECT_EQ(format(3, {u"A", u"B"}), u"");
  // The same entries format normally here, so the empty text above comes from the count alone.
  EXPECT_EQ(format(2, {u"A", u"B"}), u"2[65 a 66 b]") << "the same entries with count 2";
}

}  // namespace
}  // namespace velra::test
