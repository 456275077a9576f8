// The card table overlay's labels: the text fit, the two status labels, the
// seat amounts with their counters and the hand names. The text element a
// routine drew is read back from its frame below the stack pointer; the
// glyphs the 2D layer drew show the fitted scale.
#include "card_overlay_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kCounters = 0x83358514, kFrontSeat = 0x83358544;
constexpr uint32_t kLayoutWord = 0x834A3250;

struct Element {
  uint16_t kind, flags;
  std::u16string text;
  float x, y;
  uint32_t colour;
  uint8_t b20, b21, b22, b23;
  float scale_x, scale_y;
};

class OverlayLabelsTest : public CardOverlayTest {
 protected:
  // The element a label routine built, 0x40 below the stack pointer.
  Element element() const {
    const uint32_t e = guest::r32(ctx.r1) - 0x40;
    return {u16(e),     u16(e + 2), wide(u32(e + 4)), f32(e + 8), f32(e + 12), u32(e + 16),
            u8(e + 20), u8(e + 21), u8(e + 22),       u8(e + 23), f32(e + 28), f32(e + 32)};
  }
  float fit(uint32_t text, float width) {
    ctx.r4 = text;
    ctx.f2 = width;
    sub_8246F6F0(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  void put_counter(uint32_t seat, int32_t target, int32_t current, int32_t step) {
    put_u32(kCounters + 12 * seat, static_cast<uint32_t>(target));
    put_u32(kCounters + 12 * seat + 4, static_cast<uint32_t>(current));
    put_u32(kCounters + 12 * seat + 8, static_cast<uint32_t>(step));
  }
  void amount(uint32_t seat, uint32_t value) {
    ctx.r3 = seat;
    ctx.r4 = value;
    sub_82462658(ctx, base);
  }
};

// "abcd" is 4 x 8 x 0.75 = 24 wide at the base scale: it keeps the base scale
// up to a width of 24 and shrinks by width / 24 below it.
TEST_F(OverlayLabelsTest, TextFitShrinksOnlyWiderTexts) {
  const uint32_t text = kWords + 0x8000;
  put_wide(text, u"abcd");
  struct Case {
    float width, scale;
  } cases[] = {{30.0f, 0.75f}, {24.0f, 0.75f}, {12.0f, 0.375f}, {18.0f, 0.5625f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(fit(text, c.width), c.scale) << c.width;
}

TEST_F(OverlayLabelsTest, StatusLabelsDrawTheirMessageFittedAtTheSeatsLabelPlace) {
  set_message(1132, u"Call");
  set_message(1133, u"Raise");
  struct Case {
    void (*routine)(PPCContext&, uint8_t*);
    uint32_t seat, layout;
    std::u16string text;
    float x, y;
  } cases[] = {
      {sub_82462398, 0, 0, u"Call", 197.0f, 295.0f},
      {sub_82462398, 3, 0, u"Call", 317.0f, 355.0f},
      {sub_824624F8, 1, 0, u"Raise", 237.0f, 315.0f},
      {sub_824624F8, 2, 1, u"Raise", 599.0f, 47.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seat << " " << c.layout);
    put_u32(kLayoutWord, c.layout | 0x10);
    ctx.r3 = 0x12345678;
    ctx.r4 = c.seat;
    c.routine(ctx, base);
    const Element e = element();
    EXPECT_EQ(e.kind, 36);
    EXPECT_EQ(e.flags, 265);
    EXPECT_EQ(e.text, c.text);
    EXPECT_EQ(e.x, c.x);
    EXPECT_EQ(e.y, c.y);
    EXPECT_EQ(e.colour, 0xFFFFFF80u);
    EXPECT_EQ(e.b20, 0x90);
    EXPECT_EQ(e.b21, 0);
    EXPECT_EQ(e.b22, 1);
    EXPECT_EQ(e.b23, 0xF0);
    EXPECT_EQ(e.scale_x, kBaseScale);
    EXPECT_EQ(e.scale_y, kBaseScale);
  }
  EXPECT_EQ(drawn_strings(base),
            (std::vector<std::u16string>{u"Call", u"Call", u"Raise", u"Raise"}));
}

// A label twice as wide as the label width is drawn at half the base scale.
TEST_F(OverlayLabelsTest, AStatusLabelTwiceTooWideIsDrawnAtHalfScale) {
  set_message(1133, u"Raise");
  put_f32(0x82194E70, 15.0f);  // "Raise" is 5 x 8 x 0.75 = 30 wide
  ctx.r4 = 1;
  sub_824624F8(ctx, base);
  EXPECT_EQ(element().scale_x, kBaseScale / 2);
  const auto drawn = drawn_texts(base);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, u"Raise");
  EXPECT_FLOAT_EQ(drawn[0].scale, kBaseScale / 2);
}

// Target, current value and step of the counter before and after an
// amount; the counter never falls and reaches a raise in five steps,
// truncated toward zero.
TEST_F(OverlayLabelsTest, AmountRaisesTheCounterTargetOnly) {
  struct Case {
    const char* name;
    int32_t target, current, step;
    uint32_t amount;
    int32_t new_target, new_step;
  } cases[] = {
      {"raise of 7", 0, 0, 0, 7, 7, 1},
      {"raise of 3", 0, 0, 0, 3, 3, 0},
      {"equal amount", 40, 10, 6, 40, 40, 6},
      {"smaller amount", 40, 10, 6, 25, 40, 6},
      {"below the current value", 5, 23, 4, 10, 10, -2},
      {"capped", 0, 0, 0, 123456789, 99999999, 19999999},
      {"at the cap", 0, 0, 0, 100000000, 99999999, 19999999},
      {"just below the cap", 0, 1, 0, 99999999, 99999999, 19999999},
      {"unsigned target", -5, 0, 9, 1000, -5, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_counter(1, c.target, c.current, c.step);
    amount(1, c.amount);
    EXPECT_EQ(static_cast<int32_t>(u32(kCounters + 12)), c.new_target);
    EXPECT_EQ(static_cast<int32_t>(u32(kCounters + 16)), c.current);
    EXPECT_EQ(static_cast<int32_t>(u32(kCounters + 20)), c.new_step);
  }
}

TEST_F(OverlayLabelsTest, AmountDrawsTheCurrentValueBelowTheLabelPlace) {
  put_counter(3, 500, 120, 76);
  amount(3, 880);
  EXPECT_EQ(wide(0x83DCA300 + 3 * 128), u"120");
  const Element e = element();
  EXPECT_EQ(e.text, u"120");
  EXPECT_EQ(e.x, 317.0f);
  EXPECT_EQ(e.y, 367.0f);
  EXPECT_EQ(e.colour, 0xFFFFFF80u);
  EXPECT_EQ(e.b20, 0x90);
  EXPECT_EQ(e.b23, 0xF0);
  EXPECT_EQ(e.scale_x, kBaseScale);
  put_u32(kLayoutWord, 1);
  amount(0, 0);
  EXPECT_EQ(element().x, 597.0f);
  EXPECT_EQ(element().y, 57.0f);
  EXPECT_EQ(drawn_strings(base), (std::vector<std::u16string>{u"120", u"0"}));
}

// The counters end at seat 3: the word behind them is not a counter.
// Each seat's amount text holds 64 units: a longer format is cut there and
// the next seat's text stays.
TEST_F(OverlayLabelsTest, AnAmountTextStaysInsideItsSeatsBuffer) {
  put_wide(0x822A7874, std::u16string(100, u'#') + u"%d");
  put_wide(0x83DCA300 + 2 * 128, u"next");
  put_counter(1, 0, 7, 0);
  amount(1, 0);
  EXPECT_EQ(wide(0x83DCA300 + 128), std::u16string(63, u'#'));
  EXPECT_EQ(wide(0x83DCA300 + 2 * 128), u"next");
}

TEST_F(OverlayLabelsTest, SeatsPastTheFourCountersChangeNothing) {
  put_u32(kFrontSeat, 2);
  put_u32(0x83DCA500, 0xABCD1234);
  amount(4, 700);
  ctx.r4 = 4;
  sub_82462398(ctx, base);
  ctx.r5 = 3;
  sub_82462848(ctx, base);
  EXPECT_EQ(u32(kFrontSeat), 2u);
  EXPECT_EQ(u32(kFrontSeat + 4), 0u);
  EXPECT_EQ(u32(0x83DCA500), 0xABCD1234u);
  EXPECT_TRUE(drawn_strings(base).empty());
}

TEST_F(OverlayLabelsTest, HandNameStandsUnderTheMiddleCardOfItsLayout) {
  put_u32(0x82D6320C + 4 * 3, 1210);
  set_message(1210, u"Two pairs");
  put_f32(0x821CE540, 36.0f);  // 9 x 8 x 0.75 = 54 wide: scale 0.75 x 36 / 54
  struct Case {
    uint32_t seat, layout;
    float x, y;
  } cases[] = {{1, 0, 401.0f, 512.0f}, {3, 1, 703.0f, 104.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seat);
    put_u32(kLayoutWord, c.layout);
    ctx.r4 = c.seat;
    ctx.r5 = 3;
    sub_82462848(ctx, base);
    const Element e = element();
    EXPECT_EQ(e.text, u"Two pairs");
    EXPECT_EQ(e.x, c.x);
    EXPECT_EQ(e.y, c.y);
    EXPECT_EQ(e.colour, 0xFFFFFFFFu);
    EXPECT_EQ(e.b20, 0x50);
    EXPECT_EQ(e.b21, 0);
    EXPECT_EQ(e.b22, 1);
    EXPECT_EQ(e.b23, 0xB0);
    EXPECT_FLOAT_EQ(e.scale_x, 0.5f);
    EXPECT_EQ(e.scale_y, e.scale_x);
  }
  // Hand 0 has no name: the empty text, nothing drawn for it.
  ctx.r4 = 0;
  ctx.r5 = 0;
  sub_82462848(ctx, base);
  EXPECT_EQ(u32(guest::r32(ctx.r1) - 0x40 + 4), 0x822A761Cu);
  EXPECT_EQ(drawn_strings(base), (std::vector<std::u16string>{u"Two pairs", u"Two pairs"}));
}

}  // namespace
}  // namespace velra::test
