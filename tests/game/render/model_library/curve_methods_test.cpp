// Curve methods: the windowed key curve inside and outside its window, bounded
// and unbounded; the ramp at its start, inside, at and before its duration;
// the default slots of the curve interface and the plain sequence's release.
#include "curve_records_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kStreamWords = 0x83340000;
constexpr uint32_t kEnd = 0x83341000;
constexpr uint32_t kRamp = 0x83342000;
constexpr uint32_t kDurationReplacement = 0x823EB800;

class CurveMethodsTest : public CurveRecordsTest {
 protected:
  void SetUp() override {
    CurveRecordsTest::SetUp();
    put_curve_classes();
    put_f32(game::kCurveValueScale, 1.0f);
    put_f32(game::kCurveReplacementTime, 0.0f);
    put_f64(kDurationReplacement, 0.0);
  }

  // A line from 0 to 4 over 4 units, then a terminal key at 4: at cursor time
  // u (the origin is 1) the stream's value is u - 1 up to 5, then 4.
  uint32_t put_line() {
    const uint16_t words[] = {4 << 2 | 1, 0, 0x0000, 4};
    for (int n = 0; n < 4; ++n) put_u16(kStreamWords + 2 * n, words[n]);
    return kStreamWords;
  }
  uint32_t put_terminal(uint16_t value) {
    put_u16(kStreamWords, 0);
    put_u16(kStreamWords + 2, value);
    return kStreamWords;
  }

  uint32_t windowed(uint32_t key, double start, double length) {
    ctx.r3 = key;
    ctx.f1 = start;
    ctx.f2 = length;
    sub_82760A38(ctx, base);
    const uint32_t curve_object = guest::r32(ctx.r3);
    EXPECT_EQ(u32(curve_object), game::kWindowedKeyCurveClassTable);
    return curve_object;
  }

  // Evaluates slot 3 of a curve routine at t; the end byte starts at 0xEE.
  float evaluate(PPCFunc* routine, uint32_t object, double t) {
    put_u8(kEnd, 0xEE);
    ctx.r3 = object;
    ctx.r5 = kEnd;
    ctx.f1 = t;
    routine(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  uint8_t end_byte() const { return u8(kEnd); }

  void build_ramp(double duration, double from, double to) {
    ctx.r3 = kRamp;
    ctx.f1 = duration;
    ctx.f2 = from;
    ctx.f3 = to;
    sub_8275FE00(ctx, base);
  }
};

struct WindowCase {
  double t;
  float value;
  uint8_t ended;
};

TEST_F(CurveMethodsTest, ABoundedWindowHoldsItsEnds) {
  // Window 2..4 of the line: x = (2 + t) - 1.
  const uint32_t curve_object = windowed(put_line(), 2.0, 2.0);
  for (const WindowCase& c : {WindowCase{0.0, 1.0f, 0},    // before: evaluated at W0
                              WindowCase{2.0, 2.0f, 0},    // inside
                              WindowCase{3.0, 3.0f, 1},    // at W1
                              WindowCase{10.0, 3.0f, 1}})  // after: held at W1
  {
    EXPECT_EQ(evaluate(sub_8275D0B0, curve_object, c.t), c.value) << "t = " << c.t;
    EXPECT_EQ(end_byte(), c.ended) << "t = " << c.t;
  }
}

TEST_F(CurveMethodsTest, AnUnboundedWindowReportsTheStreamsEnd) {
  const uint32_t curve_object = windowed(put_line(), 2.0, -1.0);
  EXPECT_EQ(evaluate(sub_8275D0B0, curve_object, 0.0), 1.0f);
  EXPECT_EQ(end_byte(), 0);
  EXPECT_EQ(evaluate(sub_8275D0B0, curve_object, 2.0), 2.0f);
  EXPECT_EQ(end_byte(), 0);
  EXPECT_EQ(evaluate(sub_8275D0B0, curve_object, 10.0), 4.0f);
  EXPECT_EQ(end_byte(), 1);
}

TEST_F(CurveMethodsTest, AnUnboundedWindowHasNotEndedBeforeItsStart) {
  // A stream that has ended at once: its end is hidden while x < W0.
  const uint32_t curve_object = windowed(put_terminal(3), 2.0, -1.0);
  EXPECT_EQ(evaluate(sub_8275D0B0, curve_object, 0.0), 3.0f);
  EXPECT_EQ(end_byte(), 0);
  EXPECT_EQ(evaluate(sub_8275D0B0, curve_object, 1.0), 3.0f);
  EXPECT_EQ(end_byte(), 1);
}

TEST_F(CurveMethodsTest, TheRampRunsFromItsStartToItsDuration) {
  build_ramp(4.0, 2.0, 6.0);
  EXPECT_EQ(u32(kRamp), game::kRampCurveClassTable);
  EXPECT_EQ(f32(kRamp + 12), 1.0f);                       // slope
  for (const WindowCase& c : {WindowCase{1.0, 2.0f, 0},   // x = 0: from
                              WindowCase{3.0, 4.0f, 0},   // inside
                              WindowCase{5.0, 6.0f, 1},   // x = duration: to, ended
                              WindowCase{9.0, 6.0f, 1},   // after
                              WindowCase{0.0, 2.0f, 0}})  // before the origin: replaced
  {
    EXPECT_EQ(evaluate(sub_8275E0E8, kRamp, c.t), c.value) << "t = " << c.t;
    EXPECT_EQ(end_byte(), c.ended) << "t = " << c.t;
  }
}

TEST_F(CurveMethodsTest, TheRampAddsItsHigherOrderTerms) {
  build_ramp(4.0, 2.0, 6.0);
  put_f32(kRamp + 16, 0.5f);   // c2
  put_f32(kRamp + 20, 0.25f);  // c3
  // x = 2: 2 + 1 x + 0.5 x^2 + 0.25 x^3 = 8.
  EXPECT_EQ(evaluate(sub_8275E0E8, kRamp, 3.0), 8.0f);
  EXPECT_EQ(end_byte(), 0);
}

TEST_F(CurveMethodsTest, ANegativeDurationIsReplaced) {
  put_f64(kDurationReplacement, 8.0);
  build_ramp(-1.0, 0.0, 4.0);
  EXPECT_EQ(f32(kRamp + 24), 8.0f);
  EXPECT_EQ(f32(kRamp + 12), 0.5f);
  EXPECT_EQ(f32(kRamp + 16), kZero);
  EXPECT_EQ(f32(kRamp + 20), kZero);
}

TEST_F(CurveMethodsTest, DefaultSlots) {
  put_f32(game::kCurveZeroCoefficient, 0.75f);
  EXPECT_EQ(evaluate(sub_8275D098, 0, 3.0), 0.75f);
  EXPECT_EQ(end_byte(), 1);

  // Slot 2: the curve's own slot 3 with the end byte on the stack.
  const uint32_t scripted = curve(0, 2.0f, true);
  put_u8(kEnd, 0xEE);
  ctx.r3 = scripted;
  ctx.r5 = kEnd;
  ctx.f1 = 1.25;
  sub_8275D190(ctx, base);
  EXPECT_EQ(ctx.f1, 3.25);
  EXPECT_EQ(end_byte(), 0xEE);
  EXPECT_EQ(u32(scripted + 20), 1u);

  // Slot 6: slot 4 plus slot 5.
  constexpr uint32_t kTable = 0x83343000, kOffsetCode = 0x82A78400;
  fake(kOffsetCode,
       std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t*) { c.f1 = 1.5; }));
  put_u32(kTable + 16, kOffsetCode);
  put_u32(kTable + 20, 0x8275D1C0);
  put_u32(kRamp, kTable);
  put_f32(kRamp + 24, 2.25f);
  ctx.r3 = kRamp;
  sub_8275D228(ctx, base);
  EXPECT_EQ(ctx.f1, 3.75);

  ctx.r3 = kRamp;
  sub_8275D288(ctx, base);
  EXPECT_EQ(u32(kRamp), game::kCurveBaseClassTable);
}

TEST_F(CurveMethodsTest, APlainSequenceReleasesItsChildrenAndItself) {
  ctx.r3 = 16;
  sub_829A5078(ctx, base);
  const uint32_t sequence = guest::r32(ctx.r3);
  ASSERT_NE(sequence, 0u);
  const uint32_t a = curve(0, 1.0f), b = curve(1, 2.0f);
  put_u32(sequence, game::kCurveSequenceClassTable);
  put_u32(sequence + 4, a);
  put_u32(sequence + 8, b);
  put_u32(sequence + 12, 2);
  ctx.r3 = sequence;
  sub_8275D1C8(ctx, base);
  EXPECT_EQ(released, (std::vector<uint32_t>{a, b}));
  ctx.r3 = 16;
  sub_829A5078(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), sequence) << "the block went back to the heap";
}

}  // namespace
}  // namespace velra::test
