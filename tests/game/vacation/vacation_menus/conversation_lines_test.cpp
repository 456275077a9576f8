// Conversation lines: the ordinary talk with and without acceptance, the
// greeting's arguments, the gift talk by reaction, the fixed talks, the
// formatted lines and their names, and lines without a text.
#include "conversation_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kGreetingPick = 0x826BEB58, kReactionPick = 0x826BEC70;
constexpr uint32_t kAnswerPick = 0x826BECF8, kClosingPick = 0x826BED68;
constexpr uint32_t kFollowUp = 0x826BCAE0;
constexpr uint32_t kGreeting = 150, kReaction = 151, kAnswer = 152, kClosing = 153;
constexpr uint32_t kCurrent = 1, kVisitedGirl = 5;

class ConvLinesTest : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    answer = [](uint32_t address, PPCContext& c, uint8_t*) {
      if (address == kGreetingPick) c.r3 = kGreeting;
      if (address == kReactionPick) c.r3 = kReaction;
      if (address == kAnswerPick) c.r3 = kAnswer;
      if (address == kClosingPick) c.r3 = kClosing;
    };
    set_current(kCurrent);
    set_visited(kVisitedGirl);
    set_slot(5);
    set_thresholds(kVisitedGirl, 0, 0, 40, 30);
    state().relation_before = 40;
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
  // The first seed whose first two words have the bits b1 and b2.
  static uint32_t seed_with_bits(uint32_t b1, uint32_t b2) {
    for (uint32_t s = 1;; ++s) {
      std::mt19937 g(s);
      const uint32_t x = g() & 1, y = g() & 1;
      if (x == b1 && y == b2) return s;
    }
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

TEST_F(ConvLinesTest, TheGreetingGetsTheSignedTimeRemainderAndTheFondFlag) {
  struct Case {
    int8_t slot;
    uint8_t before;
    int32_t time;
    uint32_t fond;
  };
  const Case cases[] = {{6, 40, 2, 1}, {-1, 39, -1, 0}, {-6, 40, -2, 1}, {13, 41, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.slot});
    set_slot(c.slot);
    state().relation_before = c.before;
    calls.clear();
    compose(sub_826BE0A8);
    const auto greet = calls_to(kGreetingPick);
    ASSERT_EQ(greet.size(), 1u);
    EXPECT_EQ(greet[0].r3, c.time);
    EXPECT_EQ(greet[0].r4, static_cast<int32_t>(c.fond));
    EXPECT_EQ(greet[0].r5, static_cast<int32_t>(kVisitedGirl));
  }
}

TEST_F(ConvLinesTest, TheGiftTalkFollowsTheReactionAndEndsWithAFarewell) {
  struct Case {
    uint32_t kind;
    std::vector<uint32_t> middle;  // records after the offer, spoken by the visited girl
                                   // but kAnswer, spoken by the current girl
    uint32_t count;
  };
  const Case cases[] = {
      {7, {122, kReaction, kAnswer}, 6}, {6, {kReaction, kAnswer}, 5}, {5, {kClosing}, 4},
      {0, {122, kClosing}, 5},           {9, {122, kClosing}, 5},      {8, {122}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    state().talk_kind = c.kind;
    calls.clear();
    reseed(seed_with_bits(1, 1));
    const uint32_t offer = bit();
    EXPECT_EQ(compose(sub_826BE690), c.count);
    std::vector<Line> expected = {said(kGreeting, kVisitedGirl), said(pick(24 + offer), kCurrent)};
    for (uint32_t r : c.middle) expected.push_back(said(r, r == kAnswer ? kCurrent : kVisitedGirl));
    if (c.kind != 8) expected.push_back(said(pick(39 + bit()), kVisitedGirl));
    EXPECT_EQ(stacked(), expected);
    EXPECT_EQ(calls_to(kFollowUp).size(), c.kind == 8 ? 1u : 0u);
    if (c.kind == 6 || c.kind == 7) {
      ASSERT_EQ(calls_to(kReactionPick).size(), 1u);
      EXPECT_EQ(calls_to(kReactionPick)[0].r3, static_cast<int32_t>(kVisitedGirl));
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
