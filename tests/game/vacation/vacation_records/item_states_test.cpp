// The girls' item states (seen and owned bits), the hand-over and removal
// of items, the class of an item for a girl, the catalogue texts and the
// received-items messages.
#include "records_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kCount = 0x834A3AC6;
// The girls' records are 312 bytes apart from here. The tests use the 64-bit collection word at
// +296 and the collection byte at +288, which is 0x83988178 for girl 0.
constexpr uint32_t kProfile0 = 0x83988058;

class VacItemStatesTest : public VacRecordsTest {
 protected:
  // Each item has one 32-bit word with two bits per character: seen at bit 2g and owned at bit 2g
  // + 1, so girl 3 uses bits 6 and 7.
  uint32_t word(uint32_t item) const { return u32(kStateWords + 4 * item); }
  int32_t state(uint32_t item, uint32_t g) { return call(sub_826CBE10, item, g); }
};

// The answer is 0 when the girl's owned bit is set, even without seen, 1 when she has only seen
// the item, 2 when only other characters have bits, and 3 when nobody has.
TEST_F(VacItemStatesTest, StateOfAnItemForAGirl) {
  set_current(3);
  put_u32(kStateWords + 4 * 10, 1u << 6);      // girl 3 seen
  put_u32(kStateWords + 4 * 11, 3u << 4);      // girl 2 seen and owned
  put_u32(kStateWords + 4 * 12, 2u << 4);      // girl 2 owned only
  put_u32(kStateWords + 4 * 13, 3u << 18);     // character 9's bits
  // All ones would give 0 for girl 0 if this word were read; the expected 3 shows that the id is
  // refused first.
  put_u32(kStateWords + 4 * 794, 0xFFFFFFFF);  // past the table
  struct Case {
    uint32_t item, girl;
    int32_t state;
  };
  const Case cases[] = {
      {10, 3, 1},  {10, 0, 2},      {10, 255, 1},  // 255: the current girl, 3
      {14, 0, 3},  {14, 8, 3},      {11, 2, 0},   {12, 2, 0},
      {11, 1, 2},  {13, 9, 0},      {13, 16, 2},  // characters up to 15 have bits, 16 none
      {794, 0, 3}, {0x1000A, 3, 1},               // the item id's low 16 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.item << " " << c.girl);
    EXPECT_EQ(state(c.item, c.girl), c.state);
  }
}

TEST_F(VacItemStatesTest, ClearingOwnedKeepsSeenAndRefusesIdsPastTheTable) {
  set_current(4);
  set_state(21, 2, 3);
  EXPECT_EQ(call(sub_826CC018, 21, 2), 1);
  EXPECT_EQ(state(21, 2), 1) << "owned cleared, seen kept";
  EXPECT_EQ(word(21), 1u << 4);
  // Girl 255 stands for current girl 4, whose bits are 8 and 9. Clearing bit 9 must leave her seen
  // bit 8 and girl 2's seen bit 4.
  set_state(21, 4, 3);
  EXPECT_EQ(call(sub_826CC018, 21, 255), 1);
  EXPECT_EQ(word(21), 1u << 4 | 1u << 8);
  put_u32(kStateWords + 4 * 794, 0xFFFFFFFF);
  EXPECT_EQ(call(sub_826CC018, 794, 0), 0);
  EXPECT_EQ(word(794), 0xFFFFFFFFu);
}

// The result tells whether the id is inside the table, not whether a bit was written: character 16
// still answers 1, while id 794 answers 0.
TEST_F(VacItemStatesTest, MarkingSeenSetsTheLowerBitOfTheGirlOnly) {
  set_current(5);
  put_u32(kStateWords + 4 * 793, 1u << 1);  // girl 0 owns it
  struct Case {
    uint32_t item, girl;
    int32_t result;
    uint32_t word;
  };
  const Case cases[] = {
      {793, 8, 1, 1u << 16 | 1u << 1},  {793, 255, 1, 1u << 10 | 1u << 1},  // current girl 5
      {793, 15, 1, 1u << 30 | 1u << 1}, {793, 16, 1, 1u << 1},  // 16: 32 or more, no bit
      {793, 254, 1, 1u << 1},           {0x10319, 8, 1, 1u << 16 | 1u << 1},  // low 16 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.item << " " << c.girl);
    // The word is rewritten for each case, since seen bits from earlier cases would otherwise add
    // up. Girl 0's owned bit must survive each call.
    put_u32(kStateWords + 4 * 793, 1u << 1);
    EXPECT_EQ(call(sub_826CBEB8, c.item, c.girl), c.result);
    EXPECT_EQ(word(793), c.word);
  }
  put_u32(kStateWords + 4 * 794, 0);
  EXPECT_EQ(call(sub_826CBEB8, 794, 0), 0);
  EXPECT_EQ(word(794), 0u);
  set_current(255);
  put_u32(kStateWords + 4 * 793, 0);
  EXPECT_EQ(call(sub_826CBEB8, 793, 255), 1) << "no current girl: no bit, still 1";
  EXPECT_EQ(word(793), 0u);
}

// The count is both returned and stored in the byte at kCount. Presetting 0xEE shows that a count
// of 0 is stored too.
TEST_F(VacItemStatesTest, CountingTheCurrentGirlsListSkipsEntries48To50) {
  set_current(3);
  for (uint32_t k = 48; k < 51; ++k) set_entry(3, k, 401, 0);
  set_entry(2, 0, 401, 0);  // another girl's list
  put_u8(kCount, 0xEE);
  EXPECT_EQ(call(sub_826CC1C8), 0);
  EXPECT_EQ(u8(kCount), 0);
  set_entry(3, 0, 401, 0);
  set_entry(3, 47, 401, 0);
  EXPECT_EQ(call(sub_826CC1C8), 2);
  EXPECT_EQ(u8(kCount), 2);
  // Entries 48 to 50 are still occupied, so counting the whole row would give 51 instead of 48.
  for (uint32_t k = 0; k < 48; ++k) set_entry(3, k, 401, 0);
  EXPECT_EQ(call(sub_826CC1C8), 48);
  EXPECT_EQ(u8(kCount), 48);
  // With no current girl, rows 254 and 255 would lie far past the nine lists.
  for (uint8_t code : {254, 255}) {
    set_current(code);
    put_u8(kCount, 0xEE);
    EXPECT_EQ(call(sub_826CC1C8), 0);
    EXPECT_EQ(u8(kCount), 0);
  }
}

TEST_F(VacItemStatesTest, MarkingOwnedRunsTheCompletionCheckEvenForIdsPastTheTable) {
  set_item(500, 4, 0xFFFF, 0);
  set_current(6);
  EXPECT_EQ(call(sub_826CBF30, 500, 255), 1);
  // Girl 6's owned bit is 2 x 6 + 1 = 13. Her seen bit 12 is not set along with it.
  EXPECT_EQ(word(500), 2u << 12);
  put_u32(kStateWords + 4 * 794, 0);
  EXPECT_EQ(call(sub_826CBF30, 794, 2), 0);
  EXPECT_EQ(word(794), 0u);
  // Both marks ran the outfit check of their girl (the current girl 6, then
  // girl 2): with no outfit of theirs missing, it marks the collection.
  for (uint32_t g = 0; g < 9; ++g)
    EXPECT_EQ(girl(g).collection, g == 6 || g == 2 ? game::records::kAllOutfitsOwned : 0) << g;
}

// The count of a camera the current girl holds is kept in the marked girl's
// pair: item 625's in the first byte, item 627's in the second, the layout
// the new-game defaults write.
TEST_F(VacItemStatesTest, Type10ItemsKeepTheCurrentGirlsCount) {
  set_item(627, 10, 0xFFFF, 0);
  set_item(625, 10, 0xFFFF, 0);
  // The counts come from the list of current girl 5 but are written to the pair of girl 2, the one
  // passed in.
  set_current(5);
  set_entry(5, 3, 627, 0);
  game::items::entry(base, 5, 3).count = 7;
  set_entry(5, 4, 625, 0);
  game::items::entry(base, 5, 4).count = 9;
  auto& counts = game::records::game_state(base).type10_counts;
  call(sub_826CBF30, 627, 2);
  EXPECT_EQ(counts[2][0], 0) << "item 627 leaves the first byte alone";
  EXPECT_EQ(counts[2][1], 7);
  call(sub_826CBF30, 625, 2);
  EXPECT_EQ(counts[2][0], 9);
  EXPECT_EQ(counts[2][1], 7);
  // Girl 254 has no pair of counts: +10788 + 2 x 254 is inside the
  // received-items lists.
  const uint32_t stray = 0x83986D98 + 10788 + 2 * 254;
  // Preset to all ones, so that writing the count 7 into either byte would show.
  put_u16(stray, 0xFFFF);
  call(sub_826CBF30, 627, 254);
  EXPECT_EQ(u16(stray), 0xFFFF);
}

// The bit number is the id minus 628: 630 sets bit 2, while 700 would need bit 72 of a 64-bit
// word. The answer is -1 even when the bit is set, because the item never enters the list and gets
// no seen mark.
TEST_F(VacItemStatesTest, GivingAType17ItemSetsItsCollectionBitOnly) {
  set_item(630, 17, 0xFFFF, 0);
  set_item(627, 17, 0xFFFF, 0);
  set_item(700, 17, 0xFFFF, 0);
  EXPECT_EQ(call(sub_826CB768, 630, 3), -1);
  EXPECT_EQ(u64(kProfile0 + 312 * 3 + 296), 1ull << 2);
  EXPECT_EQ(call(sub_826CB768, 627, 3), -1) << "below 628: no bit";
  EXPECT_EQ(call(sub_826CB768, 700, 3), -1) << "bit 72: no bit";
  EXPECT_EQ(u64(kProfile0 + 312 * 3 + 296), 1ull << 2);
  EXPECT_EQ(u16(game::items::entry_address(3, 0)), 0xFFFF);
  EXPECT_EQ(word(630), 0u);
}

// The result is the index of the entry filled: girl 2 already has entry 0, so the two gifts land
// in 1 and 2. The list and seen bit belong to the girl passed in, but the collection bit and the
// recount belong to current girl 5.
TEST_F(VacItemStatesTest, GivingAnItemListsItMarksItSeenAndSetsTheCurrentGirlsCollectionBit) {
  set_item(692, 6, 0xFFFF, 0);
  set_item(400, 6, 0xFFFF, 0);
  set_current(5);
  for (uint32_t k = 0; k < 3; ++k) set_entry(5, k, 401, 0);
  set_entry(2, 0, 401, 0);
  put_u8(kCount, 0xEE);
  EXPECT_EQ(call(sub_826CB768, 692, 2), 1);
  EXPECT_EQ(u16(game::items::entry_address(2, 1)), 692);
  EXPECT_EQ(word(692), 1u << 4) << "seen by girl 2";
  EXPECT_EQ(girl(5).collection, 0x02);
  EXPECT_EQ(girl(2).collection, 0x00);
  EXPECT_EQ(u8(kCount), 3) << "the current girl's list recounted";
  EXPECT_EQ(call(sub_826CB768, 400, 2), 2);
  EXPECT_EQ(word(400), 1u << 4);
  EXPECT_EQ(girl(5).collection, 0x02) << "only 691 to 694";

  // With entries 0 to 47 taken the gift is refused before any mark, so girl 7's seen bit for item
  // 692 stays clear.
  for (uint32_t k = 0; k < 48; ++k) set_entry(7, k, 401, 0);
  put_u8(kCount, 0xEE);
  EXPECT_EQ(call(sub_826CB768, 692, 7), -1) << "a full list";
  EXPECT_EQ(call(sub_826CB768, 692, 254), -1) << "no girl, no list";
  EXPECT_EQ(u8(kCount), 0xEE) << "no recount";
  EXPECT_EQ(word(692), 1u << 4) << "nothing marked for a full list";

  // With no current girl the collection byte of "girl 254" would lie far
  // past the nine records: nothing is set there.
  const uint32_t stray = 0x83988178 + 312 * 254;
  set_current(254);
  // The 0 here is a success, the index of girl 3's first entry; a refusal is -1.
  EXPECT_EQ(call(sub_826CB768, 692, 3), 0);
  EXPECT_EQ(u8(stray), 0);
  EXPECT_EQ(girl(3).collection, 0);
}

// A removal answers 1 and a refusal 0. The removed entry becomes 0xFFFF in place: entry 1 does not
// move down to fill the gap, so indexes of the other entries stay valid.
TEST_F(VacItemStatesTest, TakingAnEntryAway) {
  set_item(401, 4, 0xFFFF, 0);
  set_current(1);
  set_entry(1, 0, 401, 0);
  set_entry(1, 1, 401, 1);  // active: not removed
  put_u8(kCount, 0xEE);
  EXPECT_EQ(call(sub_826CB998, 1, 255), 0);
  EXPECT_EQ(u8(kCount), 0xEE);
  EXPECT_EQ(call(sub_826CB998, 0, 255), 1);
  EXPECT_EQ(u16(game::items::entry_address(1, 0)), 0xFFFF);
  EXPECT_EQ(u8(kCount), 1) << "recounted after the removal";
  // Refilled so that a removal wrongly accepted for girl 254 or entry 51 could not pass unnoticed
  // on an empty entry.
  set_entry(1, 0, 401, 0);
  EXPECT_EQ(call(sub_826CB998, 0, 254), 0);
  EXPECT_EQ(call(sub_826CB998, 51, 1), 0) << "past the list";
  EXPECT_EQ(u16(game::items::entry_address(1, 0)), 401);
}

// Types 2 and 4 give class 0, type 5 class 1, and types 6 and 9 class 2; -1 means the id is
// excluded or the girl's mask bit is clear. Mask 0xFFEF lacks just bit 4. Girl 32 must be refused
// explicitly, as a shift count wrapping at 32 would test bit 0 and give class 0.
TEST_F(VacItemStatesTest, ClassOfAnItemForAGirl) {
  constexpr uint32_t kDef = 0x83700000;
  struct Case {
    uint32_t item;
    int16_t type;
    uint16_t mask;
    uint32_t girl;
    int32_t cls;
  };
  const Case cases[] = {
      {100, 2, 1u << 4, 4, 0}, {100, 4, 1u << 4, 4, 0},  {100, 5, 1u << 4, 4, 1},
      {100, 6, 1u << 4, 4, 2}, {100, 3, 1u << 4, 3, -1}, {100, 5, 0xFFEF, 4, -1},
      {0, 2, 0xFFFF, 4, -1},   {59, 2, 0xFFFF, 4, -1},   {608, 2, 0xFFFF, 4, -1},
      {626, 2, 0xFFFF, 4, -1}, {628, 2, 0xFFFF, 4, -1},  {690, 2, 0xFFFF, 4, -1},
      {691, 2, 0xFFFF, 4, 0},  {695, 9, 0xFFFF, 4, 2},   {696, 2, 0xFFFF, 4, -1},
      {793, 2, 0xFFFF, 4, -1}, {800, 5, 0xFFFF, 4, 1},   {100, 2, 0xFFFF, 32, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.item << " type " << c.type << " girl " << c.girl);
    // Type and mask are read from the record passed in, at +0 and +16, so one id can be tried with
    // several types.
    put_u16(kDef, static_cast<uint16_t>(c.type));
    put_u16(kDef + 16, c.mask);
    EXPECT_EQ(call(sub_826CBC60, c.item, c.girl, kDef), c.cls);
  }
}

TEST_F(VacItemStatesTest, CatalogueTextsFollowTheCurrentGirlsState) {
  constexpr uint32_t kPlaceholder = 0x823E7490, kEmpty = 0x822A761C;
  put_u16(0x83974F60 + 4, 3);  // list 1 starts at entry 3
  put_u16(0x83974F6C + 2 * 5, 300);
  put_u16(0x83974F6C + 2 * 6, 301);
  put_u16(0x83974F6C + 2 * 7, 0xFFFF);
  put_u16(0x83974F6C + 2 * 2, 300);          // what position 2 of list 0 would show
  put_u32(kItemRecords + 32 * 300 + 28, 4);  // name text 4
  // Each name text has a row of nine words, so text 4 starts at word 4 x 9 = 36.
  put_u32(0x82E55B08 + 4 * 36, 0x82D00000);
  set_current(2);
  set_state(300, 2, 1);
  set_state(301, 3, 1);  // seen by another girl only
  // The position is added to the list's start: 3 + 2 gives entry 5, item 300, which girl 2 has
  // seen. The next entry holds an unseen item and gives the placeholder; the one after holds
  // 0xFFFF and gives the empty text, as does list 3, past the three groups.
  EXPECT_EQ(static_cast<uint32_t>(call(sub_826CBD58, 1, 2)), 0x82D00000u);
  EXPECT_EQ(static_cast<uint32_t>(call(sub_826CBD58, 1, 3)), kPlaceholder);
  EXPECT_EQ(static_cast<uint32_t>(call(sub_826CBD58, 1, 4)), kEmpty);
  EXPECT_EQ(static_cast<uint32_t>(call(sub_826CBD58, 3, 2)), kEmpty);
}

// Steps through a girl's messages by repeated calls to sub_826CC268, which keeps its place in the
// word at kCursor and writes the text to kBuffer. The cursor and the word after it are the two
// that sub_826CB020 clears.
class VacReceivedItemsTest : public VacRecordsTest {
 protected:
  static constexpr uint32_t kCursor = 0x83974EF8, kBuffer = 0x833BC4B8;
  void SetUp() override {
    VacRecordsTest::SetUp();
    // Formats of language 1 (language 0 holds other texts) and the names.
    put_u8(0x83801000 + 4, 1);
    put_u32(0x82E95C64, 0x83801000);
    // The tables are 36 bytes apart, room for nine text addresses each; word 1 belongs to language
    // 1.
    const std::pair<uint32_t, std::u16string_view> formats[] = {{0x82E5EB50, u"Open %s"},
                                                                {0x82E5EB74, u"Gift %s"},
                                                                {0x82E5EB98, u"Present %s"},
                                                                {0x82E5EBBC, u"Item %s"}};
    uint32_t text = 0x83802000;
    for (auto [table, format] : formats) {
      put_u32(table, 0x83803000);  // language 0: a format that must not show
      put_u32(table + 4, text);
      put_wide(text, format);
      text += 0x100;
    }
    put_wide(0x83803000, u"wrong %s");
    // The type picks the format: 5 gives the gift text, 15 the present text and 3 the plain item
    // text. Items 488 and 489 are named by the opening message.
    set_item(300, 5, 0xFFFF, 0);
    set_item(301, 15, 0xFFFF, 0);
    set_item(302, 3, 0xFFFF, 0);
    set_item(488, 0, 0xFFFF, 0);
    set_item(489, 0, 0xFFFF, 0);
    name(300, 3, u"Hat");
    name(301, 4, u"Kite");
    name(302, 5, u"Lamp");
    name(488, 1, u"Shell");
    name(489, 2, u"Pearl");
    put_u32(kCursor, 0);
    put_u32(kCursor + 4, 0);
    set_current(4);
    set_slot(5);
  }
  void name(uint32_t item, uint32_t text, std::u16string_view s) {
    const uint32_t at = 0x83804000 + 0x40 * text;
    put_u32(kItemRecords + 32 * item + 28, text);
    // Column 1 of the nine-word row is language 1, so text 3 uses word 28.
    put_u32(0x82E55B08 + 4 * (9 * text + 1), at);
    put_wide(at, s);
  }
  // The list ends at the first 0xFFFF, so it must be written after the last id.
  void received(uint32_t g, std::initializer_list<uint16_t> ids) {
    uint32_t k = 0;
    for (uint16_t id : ids) game::records::game_state(base).received_items[g][k++] = id;
    game::records::game_state(base).received_items[g][k] = 0xFFFF;
  }
  // The next message (empty when the call answers 0).
  std::u16string next(bool advance = true) {
    const int32_t r = call(sub_826CC268, 0, advance ? 1 : 0);
    if (r == 0) return {};
    EXPECT_EQ(static_cast<uint32_t>(r), kBuffer);
    return wide(kBuffer);
  }
};

// Cursor 0 is the opening message, and cursor c from 1 on is received item c - 1. One opening and
// two items therefore leave it at 3.
TEST_F(VacReceivedItemsTest, OpeningMarkThenOneMessagePerItemThenNothing) {
  girl(4).byte273 = 2;
  received(4, {300, 301});
  EXPECT_EQ(next(false), u"Open Pearl") << "without the advance flag the cursor stays";
  EXPECT_EQ(next(), u"Open Pearl");
  EXPECT_EQ(next(), u"Gift Hat");
  EXPECT_EQ(next(), u"Present Kite");
  EXPECT_EQ(next(), u"");
  EXPECT_EQ(u32(kCursor), 3u);
  EXPECT_EQ(next(), u"");
}

TEST_F(VacReceivedItemsTest, MarkOneOpensWithItem488AndNoMarkStartsWithTheItems) {
  girl(4).byte273 = 1;
  received(4, {302});
  EXPECT_EQ(next(), u"Open Shell");
  girl(4).byte273 = 0;
  // Rewinding the cursor starts the sequence again. Without a mark the opening step is passed over
  // in the same call, so the first answer is already the item.
  put_u32(kCursor, 0);
  EXPECT_EQ(next(), u"Item Lamp");
  EXPECT_EQ(next(), u"");
  EXPECT_EQ(u32(kCursor), 2u);
  EXPECT_EQ(next(), u"");
  // The cursor reads 2 after the first empty answer and 3 after the second, so it is not held at
  // the end of the list.
  EXPECT_EQ(u32(kCursor), 3u);
}

// Silence needs both night and screen 1; either one alone still gives messages. The refused call
// does not use up a message, as the opening text still comes next.
TEST_F(VacReceivedItemsTest, NothingAtNightOnScreen1OrWithoutACurrentGirl) {
  girl(4).byte273 = 2;
  received(4, {300});
  put_u8(0x834BCFE0, 1);
  set_slot(7);
  EXPECT_EQ(next(), u"");
  set_slot(6);
  EXPECT_EQ(next(), u"Open Pearl") << "screen 1 by day";
  set_slot(7);
  put_u8(0x834BCFE0, 2);
  EXPECT_EQ(next(), u"Gift Hat") << "night on another screen";
  // Cursor 1 points at a message that is still due, so the empty answer comes from the lack of a
  // current girl, and both words must stay as they are.
  put_u32(kCursor, 1);
  put_u32(kCursor + 4, 0);
  set_current(255);
  EXPECT_EQ(next(), u"");
  EXPECT_EQ(u32(kCursor), 1u);
  EXPECT_EQ(u32(kCursor + 4), 0u);
}

}  // namespace
}  // namespace velra::test
