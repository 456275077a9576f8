// Curve sequences: evaluation by child count, the switch to the second child
// at the first child's end, release of the children and the destructors.
#include "curve_records_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kSequence = 0x83320000;
constexpr uint32_t kEnd = 0x83330000;

class CurveSequenceTest : public CurveRecordsTest {
 protected:
  // Lays out a sequence by hand: class table at 0, two child words at 4 and 8, count at 12. It
  // takes at most two children, since a third would land on the count word and be overwritten by
  // it.
  void make_sequence(uint32_t address, std::initializer_list<uint32_t> children) {
    put_u32(address, game::kTransitionCurveClassTable);
    put_u32(address + 4, 0);
    put_u32(address + 8, 0);
    uint32_t n = 0;
    for (uint32_t child : children) put_u32(address + 4 + 4 * n++, child);
    put_u32(address + 12, n);
  }

  // The end byte is seeded with 0x55, neither 0 nor 1, so a routine that forgets to write it is
  // noticed. Callers pass the opposite of the expected answer where that is the sharper check.
  float evaluate_at(float t, uint8_t end_before = 0x55) {
    put_u8(kEnd, end_before);
    ctx.r3 = kSequence;
    ctx.r5 = kEnd;
    ctx.f1 = t;
    sub_8275E2B0(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  uint8_t end_byte() const { return guest::load_u8(base, kEnd); }
};

TEST_F(CurveSequenceTest, AnEmptySequenceHasEndedAtOnce) {
  make_sequence(kSequence, {});
  EXPECT_EQ(evaluate_at(3.0f, 0), kZero);
  EXPECT_EQ(end_byte(), 1);
}

TEST_F(CurveSequenceTest, AOneChildSequenceIsItsChild) {
  for (bool ends : {false, true}) {
    make_sequence(kSequence, {curve(0, 2.0f, ends)});
    EXPECT_EQ(evaluate_at(1.25f), 3.25f);
    EXPECT_EQ(end_byte(), ends ? 1 : 0);
  }
}

TEST_F(CurveSequenceTest, TwoChildrenPlayOneAfterTheOther) {
  // The first child reports its own end on every evaluation, so the 0 expected below shows that
  // the sequence hides it while the second child is still to come.
  const uint32_t a = curve(0, 10.0f, true), b = curve(1, 100.0f);
  put_f32(a + 12, 2.0f);  // length
  put_f32(a + 16, 3.0f);  // end: start offset 1 plus length
  make_sequence(kSequence, {a, b});

  // Before the first child's end: its value, never an end.
  EXPECT_EQ(evaluate_at(2.5f, 1), 12.5f);
  EXPECT_EQ(end_byte(), 0);
  EXPECT_EQ(u32(b + 20), 0u);

  // At the end exactly the second child takes over at t less the length.
  EXPECT_EQ(evaluate_at(3.0f), 101.0f);
  EXPECT_EQ(end_byte(), 0);
  put_u32(b + 8, 1);
  EXPECT_EQ(evaluate_at(7.5f), 105.5f);
  EXPECT_EQ(end_byte(), 1);
}

// Every ordered comparison with a NaN is false, so only a time proven to be before the end stays
// with the first child. The result is NaN whichever child answers, hence the evaluation counts.
TEST_F(CurveSequenceTest, ANotANumberTimeGoesToTheSecondChild) {
  const uint32_t a = curve(0, 10.0f), b = curve(1, 100.0f);
  put_f32(a + 16, 3.0f);
  make_sequence(kSequence, {a, b});
  EXPECT_TRUE(std::isnan(evaluate_at(std::nanf(""))));
  EXPECT_EQ(u32(b + 20), 1u);
  EXPECT_EQ(u32(a + 20), 0u);
}

TEST_F(CurveSequenceTest, ReleaseFreesTheChildrenThenTheBlock) {
  ctx.r3 = game::kCurveHeap;
  ctx.r4 = 16;
  sub_82751120(ctx, base);
  const uint32_t sequence = guest::r32(ctx.r3);
  const uint32_t child = curve(0, 1.0f);
  make_sequence(sequence, {child});
  ctx.r3 = sequence;
  sub_8275FEA0(ctx, base);
  EXPECT_EQ(released, std::vector<uint32_t>{child});
  EXPECT_EQ(u32(sequence + 4), 0u);
  EXPECT_EQ(u32(sequence + 8), 0u);
  EXPECT_FALSE(in_use(sequence));
  // Unlike the destructors below, the release leaves the class table word as it was.
  EXPECT_EQ(u32(sequence), game::kTransitionCurveClassTable);
}

TEST_F(CurveSequenceTest, DestructorsReleaseTheChildrenAndKeepTheBlock) {
  for (PPCFunc* destructor : {sub_8275E190, sub_8275FF20}) {
    // `released` accumulates across calls, so it is emptied before each destructor.
    released.clear();
    const uint32_t a = curve(0, 1.0f), b = curve(1, 1.0f);
    make_sequence(kSequence, {a, b});
    ctx.r3 = kSequence;
    destructor(ctx, base);
    EXPECT_EQ(ctx.r3, kSequence);
    EXPECT_EQ(released, (std::vector<uint32_t>{a, b}));
    EXPECT_EQ(u32(kSequence + 4), 0u);
    EXPECT_EQ(u32(kSequence + 8), 0u);
    EXPECT_EQ(u32(kSequence), game::kCurveBaseClassTable);
  }
}

TEST_F(CurveSequenceTest, AReleaseThroughARecordEndsTheWholeTransition) {
  ctx.r3 = game::kCurveHeap;
  ctx.r4 = 16;
  sub_82751120(ctx, base);
  const uint32_t sequence = guest::r32(ctx.r3);
  const uint32_t a = curve(0, 1.0f), b = curve(1, 1.0f);
  make_sequence(sequence, {a, b});
  // The transition's release routine in its own class table.
  constexpr uint32_t kTransitionSlot0 = 0x82A78300;
  put_u32(game::kTransitionCurveClassTable, kTransitionSlot0);
  // Binds the real release routine to a made-up code address, so that the call through slot 0 of
  // the class table reaches it.
  fake(kTransitionSlot0, sub_8275FEA0);
  const uint32_t record = new_record(0, sequence);
  install(record, 0);
  // Clearing the channel destroys the record, whose reset releases the sequence through slot 0,
  // which in turn releases a and b.
  install(0, 0);
  EXPECT_EQ(released, (std::vector<uint32_t>{a, b}));
  EXPECT_FALSE(in_use(sequence));
  EXPECT_FALSE(in_use(record));
}

// The object carries class table words at 0 and 4, and both must fall back to the base table. The
// key address at 8 is left alone.
TEST_F(CurveSequenceTest, TheWindowedKeyCurveFallsBackToTheInterface) {
  constexpr uint32_t kCurve = 0x83340000;
  put_u32(kCurve, 0x823E9B74);
  put_u32(kCurve + 4, game::kCurveCursorClassTable);
  put_u32(kCurve + 8, 0x82E01230);
  ctx.r3 = kCurve;
  sub_8275FDE8(ctx, base);
  EXPECT_EQ(u32(kCurve), game::kCurveBaseClassTable);
  EXPECT_EQ(u32(kCurve + 4), game::kCurveBaseClassTable);
  EXPECT_EQ(u32(kCurve + 8), 0x82E01230u);
}

}  // namespace
}  // namespace velra::test
