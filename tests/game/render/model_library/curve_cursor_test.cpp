// The curve cursor: construction over a stream or none, advancing at a
// segment's end and over several or zero-length segments, the restart on an
// earlier time, the replacement of a time before the origin, the done byte,
// the polynomial's value, and the windowed key curve's set-up.
#include <limits>

#include "curve_keys_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kDone = 0x83102000;

class CurveCursorTest : public CurveKeysTest {
 protected:
  // Key 0: line from 0 to 4 over 4 units; key 1: line from 4 to 1 over 2
  // units; key 2: terminal at 1.
  static constexpr uint32_t kKey0 = kStream;
  static constexpr uint32_t kKey1 = kStream + 4;
  static constexpr uint32_t kKey2 = kStream + 8;

  void put_two_lines() {
    put_words(kKey0, {key_word0(0, 4, 1), 0, key_word0(0, 2, 1), 8, 0x0000, 2});
  }
  void construct(uint32_t first) {
    ctx.r3 = kCursor;
    ctx.r4 = first;
    sub_8275D298(ctx, base);
  }
  // The value at t, with the done byte.
  float evaluate(double t) {
    put_u8(kDone, 0xEE);
    ctx.r3 = kCursor;
    ctx.r5 = kDone;
    ctx.f1 = t;
    sub_8275D840(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  uint8_t done() const { return u8(kDone); }
  uint32_t current() const { return u32(kCursor + 8); }
  float start() const { return f32(kCursor + 0x0C); }
  float end() const { return f32(kCursor + 0x10); }
};

TEST_F(CurveCursorTest, ConstructionLoadsTheFirstSegment) {
  put_two_lines();
  ctx.r3 = kCursor;
  ctx.r4 = kKey0;
  sub_8275D298(ctx, base);
  EXPECT_EQ(ctx.r3, kCursor);
  EXPECT_EQ(u32(kCursor), game::kCurveCursorClassTable);
  EXPECT_EQ(u32(kCursor + 4), kKey0);
  EXPECT_EQ(current(), kKey0);
  EXPECT_EQ(start(), 0.0f);
  EXPECT_EQ(end(), 4.0f);
  expect_coefficients(kCursor, 0.0f, 1.0f, kZero, kZero);
}

TEST_F(CurveCursorTest, SegmentStartsAtTheTimeOrigin) {
  put_f32(game::kCurveTimeOrigin, 1.5f);
  put_two_lines();
  construct(kKey0);
  EXPECT_EQ(start(), 1.5f);
  EXPECT_EQ(end(), 5.5f);
  EXPECT_EQ(evaluate(2.5), 1.0f);
}

TEST_F(CurveCursorTest, WithoutAStreamTheValueIsTheZeroCoefficient) {
  put_f32(game::kCurveZeroCoefficient, 0.75f);
  put_f32(game::kCurveTimeOrigin, 1.0f);
  construct(0);
  EXPECT_EQ(u32(kCursor + 4), 0u);
  EXPECT_EQ(current(), 0u);
  EXPECT_EQ(start(), 1.0f);
  EXPECT_EQ(end(), 1.0f);
  expect_coefficients(kCursor, 0.75f, 0.75f, 0.75f, 0.75f);
  // 0.75 + 0.75 (x + x^2 + x^3) at x = 1.
  EXPECT_EQ(evaluate(2.0), 3.0f);
  EXPECT_EQ(done(), 1);
  EXPECT_EQ(current(), 0u);
}

TEST_F(CurveCursorTest, PlaysTheStreamForwardAndAdvancesAtASegmentsEnd) {
  put_two_lines();
  construct(kKey0);
  struct Step {
    double t;
    float value;
    uint32_t key;
    float start, end;
    uint8_t done;
  };
  for (const Step& s :
       {Step{0, 0, kKey0, 0, 4, 0}, Step{2, 2, kKey0, 0, 4, 0}, Step{3.5, 3.5, kKey0, 0, 4, 0},
        Step{4, 4, kKey1, 4, 6, 0}, Step{5, 2.5, kKey1, 4, 6, 0}, Step{6, 1, kKey2, 6, 6, 1},
        Step{100, 1, kKey2, 6, 6, 1}}) {
    EXPECT_EQ(evaluate(s.t), s.value) << "t " << s.t;
    EXPECT_EQ(current(), s.key) << "t " << s.t;
    EXPECT_EQ(start(), s.start) << "t " << s.t;
    EXPECT_EQ(end(), s.end) << "t " << s.t;
    EXPECT_EQ(done(), s.done) << "t " << s.t;
  }
}

TEST_F(CurveCursorTest, AdvancesOverSeveralSegmentsInOneStep) {
  put_two_lines();
  construct(kKey0);
  EXPECT_EQ(evaluate(5.0), 2.5f);
  EXPECT_EQ(current(), kKey1);
  EXPECT_EQ(evaluate(0.5), 0.5f);
  EXPECT_EQ(evaluate(50.0), 1.0f);
  EXPECT_EQ(current(), kKey2);
}

TEST_F(CurveCursorTest, EarlierTimeRestartsFromTheFirstKey) {
  // Three lines: 0 -> 4 over 4, 4 -> 1 over 2, 1 -> 3 over 2, then terminal.
  put_words(kStream, {key_word0(0, 4, 1), 0, key_word0(0, 2, 1), 8, key_word0(0, 2, 1), 2, 0, 6});
  construct(kStream);
  EXPECT_EQ(evaluate(7.0), 2.0f);
  EXPECT_EQ(current(), kStream + 8);
  // 5 lies in the second segment, already passed and far from the first key.
  EXPECT_EQ(evaluate(5.0), 2.5f);
  EXPECT_EQ(current(), kStream + 4);
  EXPECT_EQ(start(), 4.0f);
  EXPECT_EQ(evaluate(1.0), 1.0f);
  EXPECT_EQ(current(), kStream);
  // From the terminal key back into the stream.
  EXPECT_EQ(evaluate(9.0), 3.0f);
  EXPECT_EQ(done(), 1);
  EXPECT_EQ(evaluate(6.5), 1.5f);
  EXPECT_EQ(done(), 0);
}

TEST_F(CurveCursorTest, ZeroLengthSegmentsArePassedOver) {
  // A line 0 -> 4 over 4, a zero-length line, a zero-length cubic, a line
  // 2 -> 6 over 2, terminal at 6.
  uint32_t p = put_words(kStream, {key_word0(0, 4, 1), 0});
  const uint32_t zero_line = p;
  p = put_words(p, {key_word0(0, 0, 1), 100});
  p = put_words(p, {key_word0(0, 0, 3), 200, 0x7FFF, 0x8000});
  const uint32_t last_line = p;
  p = put_words(p, {key_word0(0, 2, 1), 4});
  put_words(p, {0, 12});
  construct(kStream);
  EXPECT_EQ(evaluate(4.0), 2.0f);
  EXPECT_EQ(current(), last_line);
  EXPECT_EQ(start(), 4.0f);
  EXPECT_EQ(end(), 6.0f);
  expect_coefficients(kCursor, 2.0f, 2.0f, kZero, kZero);
  EXPECT_EQ(evaluate(5.0), 4.0f);
  EXPECT_NE(current(), zero_line);
}

TEST_F(CurveCursorTest, ZeroLengthFirstKeyIsLeftAtTheFirstEvaluation) {
  // Its own coefficients are not finite; the origin is already its end.
  const uint32_t next = put_words(kStream, {key_word0(0, 0, 1), 0});
  put_words(next, {key_word0(0, 2, 1), 4, 0, 8});
  construct(kStream);
  EXPECT_TRUE(std::isinf(coefficient(kCursor, 1)));
  EXPECT_EQ(end(), 0.0f);
  EXPECT_EQ(evaluate(0.0), 2.0f);
  EXPECT_EQ(current(), next);
  EXPECT_EQ(evaluate(1.0), 3.0f);
  EXPECT_EQ(done(), 0);
}

TEST_F(CurveCursorTest, NotANumberReplacementTimeNeitherRewindsNorAdvances) {
  put_two_lines();
  construct(kKey0);
  EXPECT_EQ(evaluate(5.0), 2.5f);
  put_f64(game::kCurveReplacementTime, std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(std::isnan(evaluate(-1.0)));
  EXPECT_EQ(current(), kKey1);
  EXPECT_EQ(start(), 4.0f);
  EXPECT_EQ(done(), 0);
}

TEST_F(CurveCursorTest, FirstKeyTerminalHoldsItsValue) {
  put_words(kStream, {0x0000, 10});
  construct(kStream);
  for (double t : {0.0, 0.5, 3.0, 1000.0}) {
    EXPECT_EQ(evaluate(t), 5.0f) << "t " << t;
    EXPECT_EQ(done(), 1) << "t " << t;
    EXPECT_EQ(current(), kStream);
  }
}

TEST_F(CurveCursorTest, TimeBeforeTheOriginIsReplaced) {
  put_f32(game::kCurveTimeOrigin, 1.0f);
  put_f64(game::kCurveReplacementTime, 3.0);
  put_two_lines();
  construct(kKey0);
  // Played at the replacement time 3: x = 2 after the origin.
  EXPECT_EQ(evaluate(0.5), 2.0f);
  EXPECT_EQ(evaluate(-100.0), 2.0f);
  EXPECT_EQ(evaluate(std::numeric_limits<double>::quiet_NaN()), 2.0f);
  EXPECT_EQ(done(), 0);
}

TEST_F(CurveCursorTest, DoneOnlyWhenTheTimeWasUsedAsGiven) {
  put_words(kStream, {0x0000, 10});
  construct(kStream);
  EXPECT_EQ(evaluate(-1.0), 5.0f);
  EXPECT_EQ(done(), 0);
  // A replacement time equal to the requested one counts as given.
  put_f64(game::kCurveReplacementTime, -1.0);
  EXPECT_EQ(evaluate(-1.0), 5.0f);
  EXPECT_EQ(done(), 1);
}

TEST_F(CurveCursorTest, ValueIsTheSegmentsCubic) {
  // Form 3 from 5 to 1 over 8 units with tangents -4096 and 4095.875.
  const uint32_t next = put_words(kStream, {key_word0(0, 8, 3), 10, 0x8000, 0x7FFF});
  put_words(next, {0, 2});
  construct(kStream);
  const float c0 = coefficient(kCursor, 0), c1 = coefficient(kCursor, 1),
              c2 = coefficient(kCursor, 2), c3 = coefficient(kCursor, 3);
  EXPECT_EQ(evaluate(0.0), 5.0f);
  EXPECT_EQ(evaluate(2.0), c0 + (c2 * 4 + (c3 * 2 * 4 + c1 * 2)));
  EXPECT_EQ(current(), kStream);
  // The cubic reaches the next key's value 1 at x = 8, where the terminal
  // key takes over with the same value.
  EXPECT_EQ(c0 + (c2 * 64 + (c3 * 8 * 64 + c1 * 8)), 1.0f);
  EXPECT_EQ(evaluate(8.0), 1.0f);
  EXPECT_EQ(current(), kStream + 8);
}

TEST_F(CurveCursorTest, ValueFusesTheCubicAndTheSquareTerms) {
  // A long segment whose coefficients are then replaced, evaluated at x = 3:
  // the cubic term x c3 x^2 is fused with x c1, and c2 x^2 with that sum, so
  // a c1 that cancels the rounded product leaves the product's rounding error.
  const uint32_t next = put_words(kStream, {key_word0(0, 255, 1), 0});
  put_words(next, {0, 0});
  construct(kStream);
  const float x = 3, x2 = 9;
  struct Case {
    float c2, c3;
  };
  for (const Case& c : {Case{0, 0.1f}, Case{0.1f, 0}}) {
    const float product = c.c3 != 0 ? (x * c.c3) * x2 : c.c2 * x2;
    const float c1 = -product / x;
    put_f32(kCursor + 0x14, 0.0f);
    put_f32(kCursor + 0x18, c1);
    put_f32(kCursor + 0x1C, c.c2);
    put_f32(kCursor + 0x20, c.c3);
    const float fused = c.c3 != 0 ? guest::fma(x * c.c3, x2, x * c1) : guest::fma(c.c2, x2, x * c1);
    ASSERT_NE(fused, product + x * c1);  // the case tells the two apart
    EXPECT_EQ(evaluate(3.0), fused) << "c2 " << c.c2 << " c3 " << c.c3;
  }
}

TEST_F(CurveCursorTest, WindowedKeyCurveSetsUpItsCursorAndWindow) {
  constexpr uint32_t kCurve = 0x83103000;
  put_two_lines();
  struct Case {
    float start, length, end;
    uint8_t unbounded;
  };
  for (const Case& c :
       {Case{1.5f, 2.25f, 3.75f, 0}, Case{2.0f, 0.0f, 2.0f, 0}, Case{2.0f, -1.0f, 1.0f, 1}}) {
    put_u32(kCurve, 0x823E98A4);
    put_u32(kCurve + 4, 0x11111111);
    put_u8(kCurve + 0x30, 0xEE);
    ctx.r3 = kCurve;
    ctx.r4 = kKey0;
    ctx.f1 = c.start;
    ctx.f2 = c.length;
    sub_8275DDD0(ctx, base);
    EXPECT_EQ(u32(kCurve), 0x823E98A4u);
    EXPECT_EQ(u32(kCurve + 4), 0x11111111u);
    EXPECT_EQ(u32(kCurve + 8), kKey0);
    EXPECT_EQ(u32(kCurve + 0x0C), kKey0);
    EXPECT_EQ(f32(kCurve + 0x10), 0.0f);
    EXPECT_EQ(f32(kCurve + 0x14), 4.0f);
    expect_coefficients(kCurve + 4, 0.0f, 1.0f, kZero, kZero);
    EXPECT_EQ(f32(kCurve + 0x28), c.start);
    EXPECT_EQ(f32(kCurve + 0x2C), c.end);
    EXPECT_EQ(u8(kCurve + 0x30), c.unbounded) << "length " << c.length;
  }
}

TEST_F(CurveCursorTest, WindowedKeyCurveWithoutAStream) {
  constexpr uint32_t kCurve = 0x83103000;
  put_u32(kCurve + 0x0C, 0x12345678);
  ctx.r3 = kCurve;
  ctx.r4 = 0;
  ctx.f1 = 0.0;
  ctx.f2 = 1.0;
  sub_8275DDD0(ctx, base);
  EXPECT_EQ(u32(kCurve + 8), 0u);
  EXPECT_EQ(u32(kCurve + 0x0C), 0u);
  expect_coefficients(kCurve + 4, kZero, kZero, kZero, kZero);
}

}  // namespace
}  // namespace velra::test
