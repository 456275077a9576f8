// Conversation lines: the ordinary talk with and without acceptance, the
// greeting's arguments, the gift talk by reaction, the fixed talks, the
// formatted lines and their names, and lines without a text.
#include "conversation_fixture.h"
#include "ui/front_end/script_thread.h"

namespace velra::test {
namespace {

// The record picks double as the reaction line table: reaction kind k gives
// record P[k]. At time slot 5 (time of day 1) below her greeting threshold
// the visited girl greets with kind 4, without a draw.
constexpr uint32_t kGreeting = 200 + 4;
constexpr uint32_t kStoredReactionKind = 0x82AB0C1C;
constexpr uint32_t kMotionScripts = 0x82AB0DB0;
constexpr uint32_t kCurrent = 1, kVisitedGirl = 5;

class ConvLinesTest : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    set_current(kCurrent);
    set_visited(kVisitedGirl);
    set_slot(5);
    set_thresholds(kVisitedGirl, 0, 0, 40, 30);
    state().relation_before = 39;
    put_names();
    put_message(pick(18), 0x83720000, u"%s+%s");
    put_message(pick(19), 0x83720100, u"<%s>");
    // A previous talk on the stack, shown up to its third line.
    stack().depth = 4;
    stack().entry = 3;
  }
  uint32_t compose(void (*composer)(PPCContext&, uint8_t*)) {
    composer(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The first seed whose generator satisfies `f`.
  template <class F>
  static uint32_t seed_where(F f) {
    for (uint32_t s = 1;; ++s)
      if (std::mt19937 g(s); f(g)) return s;
  }
  // The first seed whose first two words have the bits b1 and b2.
  static uint32_t seed_with_bits(uint32_t b1, uint32_t b2) {
    return seed_where([&](std::mt19937& g) {
      const uint32_t x = g() & 1, y = g() & 1;
      return x == b1 && y == b2;
    });
  }
};

TEST_F(ConvLinesTest, AnAcceptingTalkHasSixLinesEndingInTheFormattedNames) {
  struct Case {
    uint8_t relation;
    uint32_t partner, seed;
    uint32_t words;  // P[14] or P[15]
    std::u16string named;
  };
  const Case cases[] = {
      {90, 3, seed_with_bits(1, 0), 15, u"G3+G5"},
      {89, 254, seed_with_bits(0, 1), 14, u"<G5>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relation);
    set_relation(kCurrent, kVisitedGirl, c.relation);
    set_partner(static_cast<uint8_t>(c.partner));
    state().accepted = 1;
    reseed(c.seed);
    const uint32_t reply = bit(), answer_bit = bit();
    EXPECT_EQ(compose(sub_826BE0A8), 6u);
    const std::vector<Line> expected = {said(kGreeting, kVisitedGirl),
                                        said(pick(9 + reply), kCurrent),
                                        said(136, kVisitedGirl),
                                        said(pick(c.words), kVisitedGirl),
                                        said(pick(16 + answer_bit), kCurrent),
                                        formatted(kCurrent)};
    EXPECT_EQ(stacked(), expected);
    EXPECT_EQ(stack().entry, 0);
    EXPECT_EQ(wide(kBuffer), c.named);
    // The voiceless line went through the kept entry.
    EXPECT_EQ(u32(kVoiceless), kBuffer);
    EXPECT_EQ(static_cast<int32_t>(u32(kVoiceless + 4)), -1);
    EXPECT_EQ(u8(kVoiceless + 8), kCurrent);
  }
}

TEST_F(ConvLinesTest, ATalkWithoutAcceptanceEndsWithWarmOrCoolWordsByTheReplyThreshold) {
  struct Case {
    uint8_t before;
    uint32_t words;  // P[20] warm, P[21] cool
  };
  for (const Case c : {Case{30, 20}, Case{29, 21}}) {
    SCOPED_TRACE(int{c.before});
    state().relation_before = c.before;
    reseed(seed_with_bits(1, 1));
    const uint32_t reply = bit(), last = bit();
    EXPECT_EQ(compose(sub_826BE0A8), 5u);
    const std::vector<Line> expected = {
        said(kGreeting, kVisitedGirl), said(pick(9 + reply), kCurrent), said(136, kVisitedGirl),
        said(pick(c.words), kVisitedGirl), said(pick(22 + last), kCurrent)};
    EXPECT_EQ(stacked(), expected);
  }
}

TEST_F(ConvLinesTest, TheGreetingGetsTheSignedTimeRemainderTheFondFlagAndTheGirl) {
  // The greeting's kind (its record is P[kind]) by the time of day, whether
  // the relation reaches the greeting threshold and the visited girl; a
  // draw it takes comes before the reply's bit.
  enum Rule { kFixed, kOddOneEvenTwo, kThirdPlusOne, kOddSixEvenFive };
  struct Case {
    int8_t slot;
    uint8_t before;
    uint32_t girl;
    Rule rule;
    uint32_t kind;  // kFixed
  };
  const Case cases[] = {
      {4, 39, kVisitedGirl, kFixed, 0},
      {4, 40, kVisitedGirl, kOddOneEvenTwo, 0},
      {4, 40, 2, kThirdPlusOne, 0},
      {6, 39, kVisitedGirl, kFixed, 4},
      {13, 41, kVisitedGirl, kOddSixEvenFive, 0},
      {-1, 39, kVisitedGirl, kFixed, 5},  // remainder -1, not 3
      {-6, 40, kVisitedGirl, kFixed, 5},  // remainder -2: no draw though fond
  };
  set_thresholds(2, 0, 0, 40, 30);
  for (const Case& c : cases) {
    for (const uint32_t seed : {seed_with_bits(0, 1), seed_with_bits(1, 0)}) {
      SCOPED_TRACE(testing::Message()
                   << int{c.slot} << " " << int{c.before} << " " << c.girl << " " << seed);
      set_visited(c.girl);
      set_slot(c.slot);
      state().relation_before = c.before;
      reseed(seed);
      uint32_t kind = c.kind;
      if (c.rule == kOddOneEvenTwo) kind = bit() ? 1 : 2;
      if (c.rule == kOddSixEvenFive) kind = bit() ? 6 : 5;
      if (c.rule == kThirdPlusOne) kind = below(reference(), 3) + 1;
      const uint32_t reply = bit();
      compose(sub_826BE0A8);
      const auto lines = stacked();
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[0], said(pick(kind), c.girl));
      EXPECT_EQ(lines[1], said(pick(9 + reply), kCurrent));
    }
  }
}

TEST_F(ConvLinesTest, TheGiftTalkFollowsTheReactionAndEndsWithAFarewell) {
  // Rows after the offer: a record of the visited girl, or the reaction
  // (P[26] on an odd word, P[27] on an even one, her girl number being the
  // picker's flag) and the current girl's answer (P[31] odd, P[30] even).
  // The closing record of kind 5 is P[38], of kind 0 P[37], of kind 9 the
  // stored reaction kind's (29 here). Kind 8 starts the visited girl's motion
  // script after its first line and ends there.
  constexpr uint32_t kReactionRow = 1000, kAnswerRow = 1001, kScript = 0x2A7;
  struct Case {
    uint32_t kind;
    std::vector<uint32_t> middle;
    uint32_t count;
  };
  const Case cases[] = {
      {7, {122, kReactionRow, kAnswerRow}, 6},
      {6, {kReactionRow, kAnswerRow}, 5},
      {5, {pick(38)}, 4},
      {0, {122, pick(37)}, 5},
      {9, {122, pick(29)}, 5},
      {8, {122}, 3},
  };
  // A reaction word whose parity rule and a draw of 0-2 (the flagless rule)
  // give different records.
  const uint32_t seed = seed_where([](std::mt19937& g) {
    g();
    const uint32_t w = g();
    return ((w & 1) != 0 ? 26u : 27u) != 26 + below(w, 3);
  });
  put_u32(kMotionScripts + 8 * kVisitedGirl, kScript);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    state().talk_kind = c.kind;
    put_u32(kStoredReactionKind, 29);
    put_u16(game::front_end::kScriptQueueCount, 0);
    reseed(seed);
    const uint32_t offer = bit();
    EXPECT_EQ(compose(sub_826BE690), c.count);
    std::vector<Line> expected = {said(kGreeting, kVisitedGirl), said(pick(24 + offer), kCurrent)};
    for (uint32_t r : c.middle) {
      if (r == kReactionRow)
        expected.push_back(said(pick((reference() & 1) != 0 ? 26 : 27), kVisitedGirl));
      else if (r == kAnswerRow)
        expected.push_back(said(pick(bit() != 0 ? 31 : 30), kCurrent));
      else
        expected.push_back(said(r, kVisitedGirl));
    }
    if (c.kind != 8) expected.push_back(said(pick(39 + bit()), kVisitedGirl));
    EXPECT_EQ(stacked(), expected);
    EXPECT_EQ(u16(game::front_end::kScriptQueueCount), c.kind == 8 ? 1u : 0u);
    if (c.kind == 8) {
      EXPECT_EQ(u16(game::front_end::kScriptQueue), kScript);
    }
  }
}

TEST_F(ConvLinesTest, FixedTalksGreetAcceptOrRefuseAndOtherKindsOnlyDropTheOldTalk) {
  put_u32(0x82E5DD88 + 4 * kLanguage, 0x83720200);
  put_wide(0x83720200, u"[%s]");
  struct Case {
    uint32_t kind;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {0, {said(76, kCurrent), said(76, kVisitedGirl), said(77, kVisitedGirl)}},
      {1, {said(78, kVisitedGirl), formatted(kCurrent)}},
      {2, {said(79, kVisitedGirl)}},
      {3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    stack().depth = 4;
    stack().entry = 3;
    ctx.r3 = c.kind;
    sub_826BDC70(ctx, base);
    EXPECT_EQ(stacked(), c.lines);
    EXPECT_EQ(stack().entry, 0);
  }
  EXPECT_EQ(wide(kBuffer), u"[G5]");
  // In language 0 the format and the names come from the first columns (and
  // the line records have no text there).
  put_u8(kSave + 4, 0);
  put_u32(0x82E5DD88, 0x83720300);
  put_wide(0x83720300, u"(%s)");
  ctx.r3 = 1;
  sub_826BDC70(ctx, base);
  EXPECT_EQ(stacked(), std::vector<Line>{formatted(kCurrent)});
  EXPECT_EQ(wide(kBuffer), u"(F5)");
}

TEST_F(ConvLinesTest, LinesWithoutTextAreLeftOutButStillCounted) {
  put_u32(0x82C0ACD8 + 360 * 136 + 36 * kVisitedGirl + 4 * kLanguage, 0);
  reseed(3);
  const uint32_t reply = bit(), last = bit();
  EXPECT_EQ(compose(sub_826BE0A8), 5u);
  const std::vector<Line> expected = {said(kGreeting, kVisitedGirl),
                                      said(pick(9 + reply), kCurrent), said(pick(20), kVisitedGirl),
                                      said(pick(22 + last), kCurrent)};
  EXPECT_EQ(stacked(), expected);
}

TEST_F(ConvLinesTest, AVisitedGirlAboveNineHasNoLinesAndIsNamedAsGirlZero) {
  // Girl 10 reads the name of girl 0; she has no line texts of her own (the
  // nine columns of a record end at girl 8), while girl 9 has a name entry.
  for (auto [girl, name] : {std::pair{10u, u"<G0>"}, std::pair{9u, u"<G9>"}}) {
    SCOPED_TRACE(girl);
    set_visited(girl);
    state().accepted = 1;
    reseed(11);
    const uint32_t reply = bit(), answer_bit = bit();
    EXPECT_EQ(compose(sub_826BE0A8), 6u);
    const std::vector<Line> expected = {said(pick(9 + reply), kCurrent),
                                        said(pick(16 + answer_bit), kCurrent), formatted(kCurrent)};
    EXPECT_EQ(stacked(), expected);
    EXPECT_EQ(wide(kBuffer), name);
  }
}

}  // namespace
}  // namespace velra::test
