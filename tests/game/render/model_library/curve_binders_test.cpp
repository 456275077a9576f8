// Curve builders and binders: the key curve factory's two shapes, the ramp
// constructor, the sequence append, the three binders with their parameters
// and step factors, the transition's choice of shape, and every allocation
// failure, which answers 0 and leaves the null curve.
#include <limits>

#include "curve_records_test.h"

namespace velra::test {
namespace {

// The binders write three fields here: the bound curve's address at +0, its parameter at +4 and
// its step factor at +8.
constexpr uint32_t kRecord = 0x83350000;
constexpr uint32_t kKey = 0x83351000;  // a terminal key (all words 0)
constexpr uint32_t kSequence = 0x83352000;
// The double stored here stands in for a NaN duration. Its value of 8.0 differs from the durations
// the tests pass, so a replaced duration can be told from a given one.
constexpr uint32_t kDurationReplacement = 0x823EB800;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each helper loads the guest registers as the routine expects, calls it on the shared ctx, and
// returns r3, which is a curve address from the factory and 1 or 0 from the binders. The tests
// then read the resulting objects straight from guest memory, so field offsets are part of what is
// checked.
class CurveBindersTest : public CurveRecordsTest {
 protected:
  void SetUp() override {
    CurveRecordsTest::SetUp();
    put_curve_classes();
    put_f64(kDurationReplacement, 8.0);
    // Binders replace whatever curve the record holds, so it must hold one before the first bind.
    put_u32(kRecord, game::kDefaultCurve);
  }

  uint32_t factory(uint32_t key, double start, double length) {
    ctx.r3 = key;
    ctx.f1 = start;
    ctx.f2 = length;
    sub_82760A38(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t bind_keyed(uint32_t key, double start, double length) {
    ctx.r3 = kRecord;
    ctx.r4 = key;
    ctx.f1 = start;
    ctx.f2 = length;
    sub_82760B80(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t bind_ramp(double from, double to, double duration) {
    ctx.r3 = kRecord;
    ctx.f1 = from;
    ctx.f2 = to;
    ctx.f3 = duration;
    sub_82760C30(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The key travels in r7, not r4, because the three floating-point arguments before it also use
  // up the slots of r4 to r6.
  uint32_t bind_transition(double from, double to, double duration, uint32_t key, double start,
                           double length) {
    ctx.r3 = kRecord;
    ctx.f1 = from;
    ctx.f2 = to;
    ctx.f3 = duration;
    ctx.r7 = key;
    ctx.f4 = start;
    ctx.f5 = length;
    sub_82760D10(ctx, base);
    return guest::r32(ctx.r3);
  }

  uint32_t bound() const { return u32(kRecord); }
  // The allocator keeps a 16-byte header in front of the payload, and its first word is the
  // requested size before rounding, such as 36 or 52.
  uint32_t block_size(uint32_t payload) const { return u32(payload - 16); }

  // Fills the heap so that `room` bytes of blocks (headers included) stay
  // free at its end.
  void leave_room(uint32_t room) {
    ctx.r3 = game::kCurveHeap;
    ctx.r4 = kHeapSize - 16 - room;
    // With its own 16-byte header the filler covers kHeapSize - room bytes. It has to be the first
    // allocation of the test, since the check below and the later heap walk both expect it at
    // kHeapArea.
    sub_82751120(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), kHeapArea + 16);
  }
  // Whether every block after the filler is free again.
  bool all_free_after_filler() const {
    uint32_t header = kHeapArea;
    for (bool filler = true;; filler = false) {
      // The word at +4 is nonzero while a block is in use. The filler is exempt because it stays
      // allocated, and the test comes before the last-block test at +8 so that the last block is
      // checked too.
      if (!filler && u32(header + 4) != 0) return false;
      if (u32(header + 8) != 0) return true;
      // Payloads are rounded up to 16 bytes: a size of 36 takes 48, which puts the next header 64
      // bytes on.
      header += 16 + ((u32(header) + 15) & ~15u);
    }
  }
};

TEST_F(CurveBindersTest, TheFactoryBuildsAPlainKeyCurveOnlyForAnUnboundedWindowAtTheOrigin) {
  const uint32_t plain = factory(kKey, kOrigin, -1.0);
  ASSERT_NE(plain, 0u);
  EXPECT_EQ(u32(plain), game::kKeyCurveClassTable);
  EXPECT_EQ(block_size(plain), 36u);
  EXPECT_EQ(u32(plain + 4), kKey);
  EXPECT_EQ(u32(plain + 8), kKey);

  // The end is start + length even when the window is unbounded: 2 - 1 gives 1 with the flag set,
  // while 2 + 3 gives 5. A length of zero still counts as bounded, so it needs the windowed class
  // even at the origin.
  struct Case {
    double start, length;
    float end;
    uint8_t unbounded;
  };
  for (const Case& c :
       {Case{kOrigin, 0.0, kOrigin, 0}, Case{2.0, -1.0, 1.0f, 1}, Case{2.0, 3.0, 5.0f, 0}}) {
    const uint32_t curve_object = factory(kKey, c.start, c.length);
    ASSERT_NE(curve_object, 0u);
    EXPECT_EQ(u32(curve_object), game::kWindowedKeyCurveClassTable);
    EXPECT_EQ(block_size(curve_object), 52u);
    // The windowed curve embeds a whole cursor at +4, so its first and current keys sit at +8 and
    // +12, four bytes further than in the plain curve.
    EXPECT_EQ(u32(curve_object + 4), game::kCurveCursorClassTable);
    EXPECT_EQ(u32(curve_object + 8), kKey);
    EXPECT_EQ(u32(curve_object + 12), kKey);
    EXPECT_EQ(f32(curve_object + 0x28), static_cast<float>(c.start));
    EXPECT_EQ(f32(curve_object + 0x2C), c.end);
    EXPECT_EQ(u8(curve_object + 0x30), c.unbounded);
  }
  // NaN never compares equal to the origin, so the factory falls to the windowed class.
  const uint32_t nan_start = factory(kKey, kNaN, -1.0);
  EXPECT_EQ(u32(nan_start), game::kWindowedKeyCurveClassTable);
  EXPECT_EQ(factory(0, kOrigin, -1.0), 0u);
}

TEST_F(CurveBindersTest, TheRampTakesItsSlopeFromTheBaseClassLength) {
  constexpr uint32_t kMemory = 0x83353000, kLengthCode = 0x82A78400;
  fake(kLengthCode,
       std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t*) { c.f1 = 8.0; }));
  // The constructor gets the length through this slot of the base class table, not from its
  // duration argument. The slope is therefore (5 - 1) / 8 = 0.5, where the duration of 2 would
  // have given 2.
  put_u32(game::kRampCurveBaseClassTable + 20, kLengthCode);
  ctx.r3 = kMemory;
  // The constructor takes the duration first, unlike bind_ramp, which passes it last.
  ctx.f1 = 2.0;  // duration
  ctx.f2 = 1.0;  // from
  ctx.f3 = 5.0;  // to
  sub_8275FE00(ctx, base);
  EXPECT_EQ(ctx.r3, kMemory);
  EXPECT_EQ(u32(kMemory), game::kRampCurveClassTable);
  EXPECT_EQ(f32(kMemory + 4), 1.0f);
  EXPECT_EQ(f32(kMemory + 8), 5.0f);
  EXPECT_EQ(f32(kMemory + 12), 0.5f);
  EXPECT_EQ(f32(kMemory + 24), 2.0f);
}

TEST_F(CurveBindersTest, AppendTakesTwoCurvesAndReleasesAThird) {
  put_u32(kSequence, game::kTransitionCurveClassTable);
  const uint32_t a = curve(0, 1.0f), b = curve(1, 2.0f), c = curve(2, 3.0f);
  auto append = [&](uint32_t curve_object) {
    ctx.r3 = kSequence;
    ctx.r4 = curve_object;
    sub_8275E230(ctx, base);
    return guest::r32(ctx.r3);
  };
  EXPECT_EQ(append(0), 0u);
  EXPECT_EQ(append(a), 1u);
  EXPECT_EQ(append(b), 1u);
  // A full sequence still takes ownership of the curve it refuses: it releases c, so the caller
  // must not use or release it again.
  EXPECT_EQ(append(c), 0u);
  EXPECT_EQ(u32(kSequence + 4), a);
  EXPECT_EQ(u32(kSequence + 8), b);
  EXPECT_EQ(u32(kSequence + 12), 2u);
  EXPECT_EQ(released, std::vector<uint32_t>{c});
}

TEST_F(CurveBindersTest, BindersReleaseTheOldCurveAndSetParameterAndStepFactor) {
  put_f32(game::kCurveZeroCoefficient, -0.0f);  // a zero told apart from 0.0 by its sign
  const uint32_t old_curve = curve(0, 1.0f);
  put_u32(kRecord, old_curve);
  EXPECT_EQ(bind_keyed(kKey, 2.0, 1.0), 1u);
  EXPECT_EQ(released, std::vector<uint32_t>{old_curve});
  EXPECT_EQ(u32(bound()), game::kWindowedKeyCurveClassTable);
  EXPECT_EQ(f32(kRecord + 4), kOrigin);
  // An equality check would accept 0.0 as well as -0.0, so only the sign shows that the value was
  // read from the constant.
  EXPECT_TRUE(std::signbit(f32(kRecord + 8))) << "keyed step factor is the zero coefficient";

  // The address is saved now because the next bind overwrites the record.
  const uint32_t keyed = bound();
  EXPECT_EQ(bind_ramp(1.0, 3.0, 2.0), 1u);
  EXPECT_EQ(released.back(), keyed);
  EXPECT_EQ(u32(bound()), game::kRampCurveClassTable);
  EXPECT_EQ(f32(kRecord + 4), kOrigin);
  EXPECT_EQ(f32(kRecord + 8), kOrigin);
}

TEST_F(CurveBindersTest, TheRampBinderRefusesOnlyANegativeDuration) {
  put_u32(kRecord, curve(0, 1.0f));
  EXPECT_EQ(bind_ramp(1.0, 3.0, -1.0), 0u);
  EXPECT_EQ(bound(), game::kDefaultCurve);
  // Only the old curve was released. A refusal still drops it and leaves the default curve bound.
  EXPECT_EQ(released.size(), 1u);
  // NaN is not below zero, so it passes the check that refuses -1 and is replaced afterwards.
  EXPECT_EQ(bind_ramp(1.0, 3.0, kNaN), 1u);
  EXPECT_EQ(f32(bound() + 24), 8.0f) << "a NaN duration is replaced";
}

// The transition's choice: a key stream and a positive duration give a
// sequence of a ramp and the keyed curve; a duration at or below the zero
// coefficient the keyed curve alone; no stream the ramp alone.
struct TransitionCase {
  const char* name;
  double duration;
  bool with_key;
  uint32_t bound_class;  // 0: refused
  // Whether the step factor at +8 is expected to be kOrigin, as for shapes with a ramp, or the
  // zero coefficient, as for the keyed curve alone.
  bool origin_step;
};

class CurveTransitionTest : public CurveBindersTest,
                            public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(CurveTransitionTest, ChoosesItsShape) {
  const TransitionCase& c = GetParam();
  put_f32(game::kCurveZeroCoefficient, 0.0f);
  // A start at the origin with a negative length makes the factory choose the plain key curve,
  // which is why the cases name that class and not the windowed one.
  const uint32_t result =
      bind_transition(1.0, 5.0, c.duration, c.with_key ? kKey : 0, kOrigin, -1.0);
  if (c.bound_class == 0) {
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(bound(), game::kDefaultCurve);
    return;
  }
  EXPECT_EQ(result, 1u);
  ASSERT_EQ(u32(bound()), c.bound_class);
  EXPECT_EQ(f32(kRecord + 4), kOrigin);
  EXPECT_EQ(f32(kRecord + 8), c.origin_step ? kOrigin : kZero);
  if (c.bound_class == game::kTransitionCurveClassTable) {
    // The sequence has the layout that append fills: ramp first at +4, keyed curve at +8, count at
    // +12.
    const uint32_t ramp = u32(bound() + 4), keyed = u32(bound() + 8);
    EXPECT_EQ(u32(bound() + 12), 2u);
    EXPECT_EQ(u32(ramp), game::kRampCurveClassTable);
    EXPECT_EQ(f32(ramp + 4), 1.0f);
    EXPECT_EQ(f32(ramp + 8), 5.0f);
    EXPECT_EQ(f32(ramp + 24), 2.0f);
    EXPECT_EQ(u32(keyed), game::kKeyCurveClassTable);
    EXPECT_EQ(u32(keyed + 4), kKey);
  }
}

// The NaN case lands with the zero and negative durations because NaN is not greater than zero.
// Unlike in the ramp binder, it is not replaced here when a key stream is given.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CurveTransitionTest,
    ::testing::Values(
        TransitionCase{"RampThenKeyed", 2.0, true, game::kTransitionCurveClassTable, true},
        TransitionCase{"RampAlone", 2.0, false, game::kRampCurveClassTable, true},
        TransitionCase{"ZeroDurationKeyedAlone", 0.0, true, game::kKeyCurveClassTable, false},
        TransitionCase{"ZeroDurationNoStream", 0.0, false, 0, false},
        TransitionCase{"NegativeDurationKeyedAlone", -1.0, true, game::kKeyCurveClassTable, false},
        TransitionCase{"NegativeDurationNoStream", -1.0, false, 0, false},
        TransitionCase{"NaNDurationKeyedAlone", kNaN, true, game::kKeyCurveClassTable, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every allocation that fails: the binder answers 0, the record holds the
// null curve, and nothing it built stays allocated.
struct FailureCase {
  const char* name;
  int binder;       // 0 keyed, 1 ramp, 2 transition
  uint32_t room;    // free bytes left in the heap
  size_t released;  // library curves released on the way
};

class CurveBinderFailureTest : public CurveBindersTest,
                               public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CurveBinderFailureTest, AnswersZeroWithTheNullCurve) {
  const FailureCase& c = GetParam();
  leave_room(c.room);
  const uint32_t old_curve = curve(0, 1.0f);
  put_u32(kRecord, old_curve);
  uint32_t result = 1;
  switch (c.binder) {
    // A start of 2 with length 1 calls for the windowed curve, whose 52-byte payload sets the room
    // this case must fall short of.
    case 0: result = bind_keyed(kKey, 2.0, 1.0); break;
    case 1: result = bind_ramp(1.0, 3.0, 2.0); break;
    default: result = bind_transition(1.0, 3.0, 2.0, kKey, 2.0, 1.0); break;
  }
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(bound(), game::kDefaultCurve);
  ASSERT_EQ(released.size(), 1 + c.released);
  // The old curve goes first, before the outcome of the new allocations matters, so a failure
  // cannot bring it back.
  EXPECT_EQ(released[0], old_curve);
  EXPECT_TRUE(all_free_after_filler());
}

// Each room is too small for the named block. A windowed curve needs 64 + 16 = 80 bytes, more than
// 64. A ramp has a field at +24, so it needs at least 32 + 16 = 48, more than 32. A sequence
// reaches +12 and needs at least 32. In a transition, 48 bytes thus leave at most 16 for the ramp,
// and 96 leave at most 16 for the keyed curve after sequence and ramp.
INSTANTIATE_TEST_SUITE_P(Allocations, CurveBinderFailureTest,
                         ::testing::Values(FailureCase{"Keyed", 0, 64, 0},
                                           FailureCase{"Ramp", 1, 32, 0},
                                           FailureCase{"TransitionSequence", 2, 16, 0},
                                           FailureCase{"TransitionRamp", 2, 48, 0},
                                           FailureCase{"TransitionKeyed", 2, 96, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velra::test
