// Lines of the event conversation: the pair dialogue's alternating speakers,
// skipped lines, the closing line and the full stack, and the reaction kinds
// that each pick draws or takes from the conversation's state.
#include <string>

#include "ui/text_messages/dialogue.h"
#include "vacation/vacation_menus/conversation_state.h"
#include "vacation_fixture.h"

namespace velra::test {
namespace {

// One record is 360 bytes: nine speaker rows of 36 bytes with a text word per language, then nine
// voice words from offset 324.
constexpr uint32_t kLineTable = 0x82C0ACD8;
// The nine list words end where the counts begin, 0x82AAE1D0 + 4 * 9 = 0x82AAE1F4, so setting pair
// lines for a girl above 8 writes her list word over the counts.
constexpr uint32_t kCounts = 0x82AAE1F4, kLists = 0x82AAE1D0;
constexpr uint32_t kPartnerByte = 0x82E54050;
constexpr uint32_t kSave = 0x83A00000;
constexpr uint32_t kReactions = 0x82194950, kStoredKind = 0x82AB0C1C;
constexpr uint32_t kClosingBuffer = 0x839716A8;
constexpr uint32_t kStrings = 0x83B00000;

// The helpers place line records, lists and names in guest memory; a test then calls the function
// through the registers of ctx and reads the outcome from r3 or the dialogue stack.
class ConvPicksTest : public VacationTest {
 protected:
  void SetUp() override {
    VacationTest::SetUp();
    put_u32(0x82E95C64, kSave);
    // Each kind gets its own record, 500 to 623 in steps of three, so a returned record identifies
    // its kind and cannot equal the fallback 130.
    for (uint32_t k = 0; k < 42; ++k) put_u32(kReactions + 4 * k, 500 + 3 * k);
  }
  game::ui_text::DialogueStack& ds() { return game::ui_text::dialogue_stack(base); }
  game::vacation::ConversationState& conv() { return game::vacation::conversation(base); }

  uint32_t wide(std::u16string_view text) {
    const uint32_t at = next_string_;
    for (size_t i = 0; i < text.size(); ++i) put_u16(at + 2 * i, text[i]);
    put_u16(at + 2 * text.size(), 0);
    // Steps past the terminator and one spare unit: a two-character string at 0 ends at 4 and the
    // next starts at 8. Strings must stay below kStrings + 0x7000, where other test data begins.
    next_string_ += 2 * (text.size() + 1) + 2;
    return at;
  }
  std::u16string read_wide(uint32_t at) const {
    std::u16string out;
    for (uint16_t c; (c = u16(at)) != 0; at += 2) out.push_back(c);
    return out;
  }
  void set_line(uint32_t line, uint32_t speaker, uint32_t language, uint32_t text) {
    put_u32(kLineTable + 360 * line + 36 * speaker + 4 * language, text);
  }
  void set_voice(uint32_t line, uint32_t speaker, uint32_t voice) {
    put_u32(kLineTable + 360 * line + 324 + 4 * speaker, voice);
  }
  void set_pair_lines(uint32_t girl, const std::vector<uint16_t>& lines) {
    // Each girl's list has 0x100 bytes, room for 128 line numbers before the next girl's list.
    const uint32_t list = kStrings + 0x8000 + 0x100 * girl;
    put_u16(kCounts + 2 * girl, static_cast<uint16_t>(lines.size()));
    put_u32(kLists + 4 * girl, list);
    for (size_t d = 0; d < lines.size(); ++d) put_u16(list + 2 * d, lines[d]);
  }
  void set_closing(uint32_t language, std::u16string_view format, uint32_t partner,
                   std::u16string_view name) {
    put_u32(0x82E5DD88 + 4 * language, wide(format));
    // Language 0 has its own name column; the other languages share the second one, though each
    // has its own format.
    put_u32((language == 0 ? 0x82C0ABA8 : 0x82C0ABD0) + 4 * partner, wide(name));
  }
  uint32_t pick(uint32_t c, uint32_t h, uint32_t k) {
    ctx.r3 = c;
    ctx.r4 = h;
    ctx.r5 = k;
    sub_826BEB58(ctx, base);
    return guest::r32(ctx.r3);
  }
  static uint32_t line_of(uint32_t kind) { return 500 + 3 * kind; }
  // The first seed whose first word satisfies `fits`.
  static uint32_t find_seed(const std::function<bool(uint32_t)>& fits) {
    // There is no upper limit, so a condition that no first word can meet would loop forever.
    for (uint32_t s = 1;; ++s)
      if (fits(std::mt19937(s)())) return s;
  }
  // The generator's 624 state words take 2496 bytes, so this is the word behind them. Comparing it
  // before and after a call shows whether a draw was taken.
  uint32_t engine_next() const { return u32(kEngine + 2496); }

  uint32_t next_string_ = kStrings;
};

TEST_F(ConvPicksTest, PairDialogueAlternatesSpeakersAndEndsWithTheNamedClosingLine) {
  constexpr uint32_t c = 3, p = 6, language = 2;
  set_current(c);
  put_u8(kPartnerByte, p);
  put_u8(kSave + 4, language);
  ds().depth = 4;  // emptied first
  ds().entry = 2;
  set_pair_lines(c, {17, 200, 41, 90});
  const uint32_t t17 = wide(u"a"), t41 = wide(u"b"), t90 = wide(u"c");
  set_line(17, c, language, t17);
  set_voice(17, c, 0x1234);
  // Line 200 has a text for p only in another language and for c: skipped,
  // voice and all.
  set_line(200, p, 0, wide(u"x"));
  set_line(200, c, language, wide(u"y"));
  set_voice(200, p, 77);
  set_line(41, c, language, t41);
  set_voice(41, c, 0xFFFFFFFF);
  set_line(90, p, language, t90);
  set_voice(90, p, 0x55);
  set_closing(language, u"<%s>", p, u"Nami");
  // A decoy: reading the language 0 columns instead would give "[wrong]".
  set_closing(0, u"[%s]", p, u"wrong");
  sub_826BDE88(ctx, base);

  struct Expected {
    uint32_t text;
    int32_t voice;
    uint8_t speaker;
  };
  const Expected expected[] = {
      {t17, 0x1234, c}, {t41, -1, c}, {t90, 0x55, p}, {kClosingBuffer, -1, c}};
  ASSERT_EQ(ds().depth, 4);
  EXPECT_EQ(ds().entry, 0);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ds().entries[i].text.get(), expected[i].text);
    EXPECT_EQ(ds().entries[i].voice.get(), expected[i].voice);
    EXPECT_EQ(ds().entries[i].speaker, expected[i].speaker);
  }
  EXPECT_EQ(read_wide(kClosingBuffer), u"<Nami>");
  // The unvoiced entries go through the shared record: the last is the closing line.
  EXPECT_EQ(u32(0x83DC8FD0), kClosingBuffer);
  EXPECT_EQ(u8(0x83DC8FD0 + 8), c);
}

TEST_F(ConvPicksTest, PairDialogueLineCountsAndMissingCurrentGirl) {
  constexpr uint32_t p = 1;
  put_u8(kPartnerByte, p);
  set_closing(0, u"%s", p, u"Rin");
  struct Case {
    uint32_t current;
    uint32_t lines;
    int depth;
    bool closing;
  };
  // 0 lines: the closing line alone; 9 fit with it; 10 fill the stack and
  // the closing line is dropped. No current girl: no pair lines are read.
  const Case cases[] = {{4, 0, 1, true}, {4, 9, 10, true}, {4, 10, 10, false}, {255, 3, 1, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.current << " " << k.lines);
    set_current(k.current);
    std::vector<uint16_t> ids;
    for (uint32_t d = 0; d < k.lines; ++d) {
      ids.push_back(static_cast<uint16_t>(100 + d));
      // Only the addresses of these texts are compared, so no characters are written there.
      set_line(100 + d, (d & 1) == 0 ? 4 : p, 0, kStrings + 0x7000 + 2 * d);
    }
    set_pair_lines(4, ids);
    // Girl 255's count and list words lie past the tables; place lines there.
    put_u16(kCounts + 2 * 255, 2);
    put_u32(kLists + 4 * 255, kStrings + 0x8000 + 0x100 * 4);
    sub_826BDE88(ctx, base);
    ASSERT_EQ(ds().depth, k.depth);
    const uint32_t last = ds().entries[k.depth - 1].text;
    EXPECT_EQ(last == kClosingBuffer, k.closing);
    if (k.lines == 10) {
      // The tenth line's text, at offset 18, is still on top: a full stack keeps its entries.
      EXPECT_EQ(last, kStrings + 0x7000 + 2 * 9);
    }
  }
}

TEST_F(ConvPicksTest, AnswerKindsByCountFlagAndKind) {
  const uint32_t s0 = find_seed([](uint32_t y) { return below(y, 3) == 0; });
  const uint32_t s1 = find_seed([](uint32_t y) { return below(y, 3) == 1; });
  const uint32_t s2 = find_seed([](uint32_t y) { return below(y, 3) == 2; });
  // This word separates the two rules for c 0: by parity it gives kind 2, by thirds it would give
  // 2 + 1 = 3.
  const uint32_t even = find_seed([](uint32_t y) { return (y & 1) == 0 && below(y, 3) == 2; });
  const uint32_t odd = find_seed([](uint32_t y) { return (y & 1) == 1 && below(y, 3) == 0; });
  struct Case {
    uint32_t c, h, k, seed, kind;
    bool draws;
  };
  // With h 0 nothing is drawn. With h 1, c 0 draws by thirds for k 2 and by parity for k 3, c 2
  // and 3 draw 6 on an odd word and 5 on an even one, and c 4 or 0xFFFFFFFF gives 5 without a
  // draw.
  const Case cases[] = {
      {0, 0, 2, odd, 0, false},
      {0, 1, 2, s0, 1, true},
      {0, 1, 2, s1, 2, true},
      {0, 1, 2, s2, 3, true},
      {0, 1, 3, odd, 1, true},
      {0, 1, 3, even, 2, true},
      {1, 0, 2, odd, 4, false},
      {3, 0, 2, odd, 4, false},
      {2, 1, 2, odd, 6, true},
      {3, 1, 0, even, 5, true},
      {4, 0, 2, odd, 5, false},
      {4, 1, 2, s2, 5, false},
      {0xFFFFFFFF, 1, 2, odd, 5, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.c << " " << k.h << " " << k.k);
    seed(k.seed);
    // Read after seeding, because seeding itself resets the generator's position.
    const uint32_t before = engine_next();
    EXPECT_EQ(pick(k.c, k.h, k.k), line_of(k.kind));
    EXPECT_EQ(engine_next() != before, k.draws);
  }
}

TEST_F(ConvPicksTest, AnswerFlagGivesEntry7Or8AfterTheDraw) {
  // A count of 2 replaces the usual kind, yet the draw for c up to 3 with h 1 still happens, so
  // later draws keep their place in the sequence.
  conv().talk_count = 2;
  for (uint32_t c : {0u, 2u, 7u}) {
    for (uint32_t h : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << c << " " << h);
      seed(11);
      const uint32_t before = engine_next();
      EXPECT_EQ(pick(c, h, 2), line_of(h ? 8 : 7));
      EXPECT_EQ(engine_next() != before, h == 1 && c <= 3);
    }
  }
}

TEST_F(ConvPicksTest, StoredReactionAndRandomLine) {
  const uint32_t s1 = find_seed([](uint32_t y) { return below(y, 3) == 1 && (y & 1) == 0; });
  const uint32_t s2 = find_seed([](uint32_t y) { return below(y, 3) == 2 && (y & 1) == 1; });
  struct Case {
    uint32_t t, seed, kind;
  };
  // For t 0 the kind is 26 plus the draw of 0 to 2; for t 1 and 5 an odd word gives 26 and an even
  // one 27. s2 tells the rules apart, 28 against 26.
  for (const Case& k : {Case{0, s1, 27}, Case{0, s2, 28}, Case{1, s1, 27}, Case{5, s2, 26}}) {
    SCOPED_TRACE(testing::Message() << k.t << " " << k.seed);
    seed(k.seed);
    ctx.r3 = k.t;
    sub_826BEC70(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), line_of(k.kind));
    // The kind is stored, not its record; sub_826BED68 later looks the record up from it.
    EXPECT_EQ(u32(kStoredKind), k.kind);
  }
  for (const auto& [s, kind] : {std::pair{s1, 30u}, std::pair{s2, 31u}}) {
    seed(s);
    sub_826BECF8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), line_of(kind));
  }
}

TEST_F(ConvPicksTest, SubStateLines) {
  struct Case {
    uint32_t sub_state, stored, line;
  };
  // States 0 to 4 count down from kind 37 to 33, 8 shares 37 and 5 has 38. States 6, 7 and 9 use
  // the stored kind, and one past 41 gives record 130. Unchecked, 4 * 0x80000000 would wrap to 0
  // and select record 500.
  const Case cases[] = {
      {0, 3, line_of(37)}, {8, 3, line_of(37)}, {1, 3, line_of(36)}, {2, 3, line_of(35)},
      {3, 3, line_of(34)}, {4, 3, line_of(33)}, {5, 3, line_of(38)}, {6, 41, line_of(41)},
      {7, 3, line_of(3)},  {9, 0, line_of(0)},  {6, 42, 130},        {7, 0x80000000, 130},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.sub_state << " " << k.stored);
    conv().talk_kind = k.sub_state;
    put_u32(kStoredKind, k.stored);
    sub_826BED68(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), k.line);
  }
}

}  // namespace
}  // namespace velra::test
