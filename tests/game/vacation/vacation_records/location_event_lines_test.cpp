// The event lines of the location screen: which lines and speakers each
// event queues on which screen, the reset of screen-state entry 0 with its
// wait condition, the introduction that pairs the current girl with the
// stand-by girl, and the partner's affection test.
#include "location_screen_fixture.h"

namespace velra::test {
namespace {

// Runs the routines on a guest memory image: each test writes the slot, event, girl and flag
// values they read, puts the arguments in registers and compares what is left in the dialogue
// stack and in entry 0. The slot routine gets only a screen and finds the event itself, while the
// entry routine is handed the event id and, in r5, a record that the introduction writes to. Both
// share one stack and one entry, so the set-up fills these with stale values that tell a reset
// from an untouched run. The partner test reads its answer from r3 instead.
constexpr uint32_t kFlagWord1 = 0x834E6CB0, kFlagWord2 = 0x834D9D04, kFlagByte = 0x8349E1F7;
constexpr uint32_t kChannelsIdle = 0x826E4450;

class VacEventLinesTest : public LocationScreenTest {
 protected:
  void SetUp() override {
    LocationScreenTest::SetUp();
    // The three ranges cover every line id the cases below expect: 88 to 104 for slot and entry
    // events, 200 to 203 for the introductions, 336 to 339 for entry event 13.
    mark_lines(88, 104);
    mark_lines(200, 203);
    mark_lines(336, 339);
    set_slot(9);
    put_u8(0x834BCFE0, 23);
    // Leftovers of an earlier run that the reset must clear or keep.
    put_bytes(0x834BC8E8, std::vector<uint8_t>(60, 0xAA).data(), 60);
    // Depth 2 and entry 1 both differ from what a reset leaves, so a test can see whether the
    // routine emptied the stack and pointed it back at entry 0.
    auto& stack = game::ui_text::dialogue_stack(base);
    stack.depth = 2;
    stack.entry = 1;
  }
  // The screen passed here picks the lines only. The event is looked up with the current screen,
  // byte 0x834BCFE0, which the set-up puts at 23, so the two may differ.
  void slot_lines(uint32_t screen) {
    ctx.r3 = screen;
    sub_826D36D8(ctx, base);
  }
  // The id is sign-extended because -1, no event, is among the tested values. The default record
  // serves events whose tests do not look at it.
  void entry_lines(int32_t id, uint32_t record = 0x83D00000) {
    ctx.r3 = guest::sign_extend(id);
    ctx.r5 = record;
    sub_826D64C0(ctx, base);
  }
};

struct SlotCase {
  int32_t event;
  uint32_t screen, girl, word1, word2;
  uint8_t flag;
  std::vector<uint32_t> lines;
};

TEST_F(VacEventLinesTest, SlotEventsQueueTheirLinesByScreenAndVariant) {
  // Screen and variant act separately. Event 6 opens with 91 or 92 on screen 23 but starts at 93
  // on screen 24. Event 7 opens with 96 or 97 on screen 24, and 96 needs both girl 6 and the flag
  // byte. The speaker is 6 throughout, even with girl 2 or 3 current.
  const SlotCase cases[] = {
      {5, 24, 2, 0, 3, 0, {88, 89, 90}},
      // Event 6 on screen 23: the flag words clear (0 and 3) pick 92 for girl 6.
      {6, 23, 6, 0, 3, 0, {92, 93, 94, 95}},
      {6, 23, 2, 0, 3, 0, {91, 93, 94, 95}},
      {6, 23, 2, 1, 3, 0, {92, 93, 94, 95}},
      {6, 23, 6, 0, 4, 0, {91, 93, 94, 95}},
      {6, 24, 6, 0, 3, 0, {93, 94, 95}},
      {7, 24, 6, 0, 3, 0, {97, 98, 99, 100}},
      {7, 24, 6, 0, 3, 1, {96, 98, 99, 100}},
      {7, 24, 3, 0, 3, 1, {97, 98, 99, 100}},
      {7, 23, 6, 0, 3, 0, {99, 100}},
      {8, 23, 6, 0, 3, 0, {}},
      {-1, 23, 6, 0, 3, 0, {}},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "event " << c.event << " screen " << c.screen << " girl "
                                    << c.girl << " words " << c.word1 << "," << c.word2);
    set_slot_event(c.event);
    set_current(c.girl);
    put_u32(kFlagWord1, c.word1);
    put_u32(kFlagWord2, c.word2);
    put_u8(kFlagByte, c.flag);
    slot_lines(c.screen);
    std::vector<QueuedLine> want;
    for (uint32_t line : c.lines) want.push_back({line, 6});
    EXPECT_EQ(queued(), want);
  }
}

TEST_F(VacEventLinesTest, SlotLinesResetEntryZeroAndWaitForTheChannels) {
  // Only the entry of time slot 9 and the current screen 23 is the event.
  set_events({{7, 8, 23}, {12, 9, 24}, {5, 9, 23}});
  // This overwrites the state word of the 0xAA fill, so the 2 must turn up in the previous state
  // once the reset has stored 3.
  put_u32(0x834BC8E8, 2);  // entry idle before
  slot_lines(24);
  auto& e = entry0();
  EXPECT_EQ(e.state.get(), 3);
  EXPECT_EQ(e.previous.get(), 2);
  EXPECT_EQ(e.queued, 2);
  EXPECT_EQ(e.queue[0].get(), 0);
  EXPECT_EQ(e.queue[1].get(), 1);
  EXPECT_EQ(e.read_index, 0);
  EXPECT_EQ(e.conditions, 1);
  EXPECT_EQ(e.condition[0].get(), kChannelsIdle);
  EXPECT_EQ(e.argument[0].get(), 5u);  // the event
  EXPECT_EQ(e.condition[1].get(), 0u);
  EXPECT_EQ(e.argument[1].get(), 0xAAAAAAAAu);  // arguments beyond the count stay
  EXPECT_EQ(e.frames.get(), 0);
  EXPECT_EQ(e.minimum_frames.get(), 0);
  EXPECT_EQ(e.line_frames.get(), 0);
  // Slot lines leave keep_window at 0, whereas the entry events below set it to 1.
  EXPECT_EQ(e.wait_mode, 1);
  EXPECT_EQ(e.keep_window, 0);
  EXPECT_EQ(e.spare.get(), -1);
  EXPECT_EQ(game::ui_text::dialogue_stack(base).entry, 0);
  const std::vector<QueuedLine> lines{{88, 6}, {89, 6}, {90, 6}};
  EXPECT_EQ(queued(), lines);  // the stack was emptied first
}

// Event 12 has no lines here, yet the entry is still set up and its wait condition gets 12 as
// argument. Only the stack stays empty.
TEST_F(VacEventLinesTest, AnyOtherSlotEventStillResetsTheEntry) {
  set_slot_event(12);
  slot_lines(23);
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(entry0().queued, 2);
  EXPECT_EQ(entry0().argument[0].get(), 12u);
}

struct EntryCase {
  int32_t event;
  uint8_t left, flag;
  std::vector<uint32_t> lines;
};

// For event 13 the screen left decides whether there is an opening line, and the flag byte which
// one: from screen 11 it is 336 or 337, from screen 5 the lines begin at 338. Unlike the slot
// lines, the condition's argument is 0 and not the event.
TEST_F(VacEventLinesTest, EntryEventsQueueTheirLinesByTheScreenLeft) {
  const EntryCase cases[] = {
      {8, 5, 0, {101, 103, 104}},   {8, 11, 1, {102, 103, 104}}, {13, 11, 0, {336, 338, 339}},
      {13, 11, 1, {337, 338, 339}}, {13, 5, 0, {338, 339}},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "event " << c.event << " left " << int{c.left});
    put_u8(0x834BCFE1, c.left);
    put_u8(kFlagByte, c.flag);
    entry_lines(c.event);
    std::vector<QueuedLine> want;
    for (uint32_t line : c.lines) want.push_back({line, 6});
    EXPECT_EQ(queued(), want);
    EXPECT_EQ(entry0().wait_mode, 1);
    EXPECT_EQ(entry0().keep_window, 1);
    EXPECT_EQ(entry0().argument[0].get(), 0u);
    EXPECT_EQ(entry0().queued, 2);
  }
}

TEST_F(VacEventLinesTest, EventElevenPushesTheArrivalTextWithoutVoiceOrSpeaker) {
  entry_lines(11);
  const auto& stack = game::ui_text::dialogue_stack(base);
  // The stale depth was 2, so a depth of 1 shows that the stack was emptied before the push.
  ASSERT_EQ(stack.depth, 1);
  EXPECT_EQ(stack.entries[0].text.get(), 0x823E7850u);
  EXPECT_EQ(stack.entries[0].voice.get(), -1);
  EXPECT_EQ(stack.entries[0].speaker, 254);
  EXPECT_EQ(entry0().wait_mode, 0);
  EXPECT_EQ(entry0().keep_window, 1);
}

TEST_F(VacEventLinesTest, OtherEntryEventsChangeNothing) {
  for (int32_t id : {1, 7, 12, 14, -1}) {
    SCOPED_TRACE(id);
    entry_lines(id);
    // The word at +8 still holds the fill pattern, so the entry was not reset, and the stale stack
    // depth survives too.
    EXPECT_EQ(u32(0x834BC8E8 + 8), 0xAAAAAAAAu);
    EXPECT_EQ(game::ui_text::dialogue_stack(base).depth, 2);
  }
  EXPECT_TRUE(calls.empty());
}

class VacIntroductionTest : public VacEventLinesTest {
 protected:
  static constexpr uint32_t kRecord = 0x83D00000, kIds = 0x82F00000;
  static constexpr uint32_t kFormat = 0x82F00100, kName = 0x82F00200;

  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * i, text[i]);
    put_u16(a + 2 * text.size(), 0);
  }
  std::u16string wide_at(uint32_t a) {
    std::u16string s;
    while (uint16_t c = u16(a + 2 * s.size())) s.push_back(c);
    return s;
  }
  // Girl g's introduction lines, the format of `language` and the names of
  // its table.
  void place_introduction(uint32_t g, std::vector<uint16_t> ids, uint32_t language) {
    // Line counts are 16-bit and the list pointers 32-bit, both indexed by girl. The pointer table
    // ends where the counts begin: 0x82AAE1D0 + 4 * 9 = 0x82AAE1F4.
    put_u16(0x82AAE1F4 + 2 * g, static_cast<uint16_t>(ids.size()));
    put_u32(0x82AAE1D0 + 4 * g, kIds);
    for (size_t i = 0; i < ids.size(); ++i) put_u16(kIds + 2 * i, ids[i]);
    // Language 0 has its own name table and the others use the second. They lie 40 bytes apart,
    // exactly ten pointers, so both hold names 0 to 9.
    const uint32_t names = language == 0 ? 0x82C0ABA8 : 0x82C0ABD0;
    put_u32(0x82E5DD88 + 4 * language, kFormat);
    put_wide(kFormat, u"[%s]");
    for (uint32_t p = 0; p < 10; ++p) {
      put_u32(names + 4 * p, kName + 16 * p);
      // Each name is a single letter, A for 0 up to J for 9, so the formatted text reveals which
      // index was used.
      put_wide(kName + 16 * p, std::u16string(1, static_cast<char16_t>(u'A' + p)));
    }
  }
};

TEST_F(VacIntroductionTest, AlternatesTheGirlsPairsThemAndNamesThePartner) {
  set_current(6);  // the stand-by girl is girl 0 while girl 6 is current
  place_introduction(6, {200, 201, 202}, 0);
  entry_lines(0, kRecord);
  // Even positions go to the current girl and odd ones to her partner. The name text follows as a
  // fourth entry without a line id.
  const std::vector<QueuedLine> lines{{200, 6}, {201, 0}, {202, 6}, {0xFFFFFFFF, 6}};
  EXPECT_EQ(queued(), lines);
  EXPECT_EQ(girl(6).partner, 0);
  EXPECT_EQ(girl(0).partner, 6);
  const auto& text = game::ui_text::dialogue_stack(base).entries[3];
  EXPECT_EQ(text.text.get(), 0x833BC4B8u);
  EXPECT_EQ(text.voice.get(), -1);
  EXPECT_EQ(wide_at(0x833BC4B8), u"[A]");  // partner 0's name
  EXPECT_EQ(u32(kRecord + 4), 272u);
  EXPECT_EQ(entry0().keep_window, 1);
  EXPECT_EQ(entry0().spare.get(), -1);
}

TEST_F(VacIntroductionTest, OtherLanguagesUseTheSecondNameTableAndTheirFormat) {
  set_current(2);
  place_introduction(2, {203}, 3);
  put_u32(0x82E95C64, 0x83D00100);
  // The language is read through a pointer, from byte +4 of the record it points to.
  put_u8(0x83D00100 + 4, 3);
  entry_lines(0, kRecord);
  EXPECT_EQ(girl(2).partner, 6);
  const auto& stack = game::ui_text::dialogue_stack(base);
  ASSERT_EQ(stack.depth, 2);
  EXPECT_EQ(stack.entries[0].speaker, 2);
  EXPECT_EQ(wide_at(0x833BC4B8), u"[G]");
}

TEST_F(VacIntroductionTest, WithoutACurrentGirlOnlyTheNameTextIsPushed) {
  set_current(255);
  place_introduction(0, {200, 201}, 0);
  // A count of 5 at index 255 would queue extra lines if it were used, so the single entry
  // expected below proves the lookup is skipped.
  put_u16(0x82AAE1F4 + 2 * 255, 5);  // what lies past the table is not read
  entry_lines(0, kRecord);
  ASSERT_EQ(queued().size(), 1u);
  EXPECT_EQ(game::ui_text::dialogue_stack(base).entries[0].speaker, 255);
  EXPECT_EQ(wide_at(0x833BC4B8), u"[A]");  // no partner (254) reads as 0
  EXPECT_EQ(u32(kRecord + 4), 272u);
}

struct AffectionCase {
  uint32_t partner, place;
  uint8_t relation;
  uint32_t want;
};

TEST_F(VacEventLinesTest, PartnerComesAlongAtEightyToPlacesZeroToThreeAndFive) {
  // Relation 80 is the lowest that passes and 79 fails. Places 4, 6, 13 and -1 refuse even at 100,
  // as does partner 254, which means none.
  const AffectionCase cases[] = {
      {3, 0, 80, 1},  {5, 3, 80, 1},   {3, 5, 80, 1},           {3, 0, 79, 0},    {3, 4, 100, 0},
      {3, 6, 100, 0}, {3, 13, 100, 0}, {3, 0xFFFFFFFF, 100, 0}, {254, 0, 100, 0},
  };
  for (const AffectionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "partner " << c.partner << " place " << c.place
                                    << " relation " << int{c.relation});
    set_current(1);
    set_slot(5);
    set_partner(static_cast<uint8_t>(c.partner));
    girl(1).partner = static_cast<uint8_t>(c.partner);
    // Relations exist only between the nine girls, so none is stored for partner 254.
    if (c.partner < 9) set_relation(1, c.partner, c.relation);
    ctx.r3 = c.place;
    sub_826D1D30(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.want);
  }
}

}  // namespace
}  // namespace velra::test
