// Curve records and target animators: construction and reset, installing one
// record per channel with new records at the head of the list, removal by
// channel, and the evaluation pass that writes the channel values.
#include "curve_records_test.h"

namespace velra::test {
namespace {

// new_record runs the constructor and, given no curve, leaves the curve word as the constructor
// wrote it. The first payload of the fresh heap is at kHeapArea + 16, so the 9.0 sits in the
// parameter field before construction, and a constructor that skipped that field would leave it
// visible.
TEST_F(CurveRecordsTest, ConstructionLeavesTheDefaultCurveAtTheTimeOrigin) {
  put_f32(kHeapArea + 16 + 4, 9.0f);  // stale parameter in the block
  const uint32_t record = new_record(3);
  EXPECT_EQ(ctx.r3, record);
  EXPECT_EQ(u32(record), game::kDefaultCurve);
  EXPECT_EQ(f32(record + 4), kOrigin);
  EXPECT_EQ(f32(record + 8), kOrigin);
  EXPECT_EQ(u32(record + 12), 3u);
  EXPECT_EQ(prev(record), 0u);
  EXPECT_EQ(next(record), 0u);
  // Both resets release the default curve, which stays in place.
  EXPECT_EQ(default_releases, 2);
}

TEST_F(CurveRecordsTest, ResetReleasesTheCurveAndRestoresTheOrigin) {
  // The curve word is overwritten directly, without releasing the default curve, so whatever lands
  // in `released` comes from the reset below.
  const uint32_t record = new_record(0, curve(0, 5.0f));
  put_f32(record + 4, 7.0f);
  put_f32(record + 8, 3.0f);
  ctx.r3 = record;
  sub_827609C8(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  // curve(0, ...) derives its address from the index alone, so this second call rewrites the same
  // fields and yields the same address.
  EXPECT_EQ(released, std::vector<uint32_t>{curve(0, 5.0f)});
  EXPECT_EQ(u32(record), game::kDefaultCurve);
  EXPECT_EQ(f32(record + 4), kOrigin);
  EXPECT_EQ(f32(record + 8), kOrigin);
}

TEST_F(CurveRecordsTest, InstallPutsNewRecordsAtTheHead) {
  const uint32_t a = new_record(0), b = new_record(2);
  EXPECT_EQ(install(a, 0), 1u);
  EXPECT_EQ(install(b, 2), 1u);
  EXPECT_EQ(first(), b);
  EXPECT_EQ(next(b), a);
  EXPECT_EQ(prev(a), b);
  EXPECT_EQ(prev(b), 0u);
  EXPECT_EQ(entry(0), a);
  EXPECT_EQ(entry(2), b);
}

TEST_F(CurveRecordsTest, InstallOnADrivenChannelDestroysTheOldRecordFirst) {
  const uint32_t old_curve = curve(0, 1.0f);
  // All three records are allocated before any is freed, so b cannot reuse a's block and in_use(a)
  // still speaks about a.
  const uint32_t a = new_record(1, old_curve), other = new_record(3), b = new_record(1);
  install(other, 3);
  install(a, 1);
  EXPECT_EQ(install(b, 1), 1u);
  EXPECT_EQ(released, std::vector<uint32_t>{old_curve});
  EXPECT_FALSE(in_use(a));
  // The freed block is read on purpose: the default curve in it shows that the record was reset
  // before its block was returned.
  EXPECT_EQ(u32(a), game::kDefaultCurve);
  EXPECT_EQ(first(), b);
  EXPECT_EQ(next(b), other);
  EXPECT_EQ(prev(other), b);
  EXPECT_EQ(entry(1), b);
}

// Install takes ownership even when it fails: channels run from 0 to 3 here, and a record offered
// for channel 4 has its curve released and its block freed, so the caller must not use it again.
TEST_F(CurveRecordsTest, InstallBeyondTheChannelCountDestroysTheOfferedRecord) {
  const uint32_t kept = new_record(1), offered = new_record(kChannels, curve(0, 1.0f));
  install(kept, 1);
  EXPECT_EQ(install(offered, kChannels), 0u);
  EXPECT_FALSE(in_use(offered));
  EXPECT_EQ(released, std::vector<uint32_t>{curve(0, 1.0f)});
  EXPECT_EQ(first(), kept);
  EXPECT_EQ(entry(1), kept);
  // A null record beyond the count changes nothing either.
  EXPECT_EQ(install(0, 0xFFFFFFFFu), 0u);
  EXPECT_EQ(entry(1), kept);
}

TEST_F(CurveRecordsTest, InstallOfNoRecordClearsTheChannel) {
  const uint32_t a = new_record(2);
  install(a, 2);
  // The 0 only says that no record was installed. The channel has still been emptied, so this
  // result does not mean that nothing changed.
  EXPECT_EQ(install(0, 2), 0u);
  EXPECT_EQ(entry(2), 0u);
  EXPECT_EQ(first(), 0u);
  EXPECT_FALSE(in_use(a));
}

TEST_F(CurveRecordsTest, RemovalUnlinksFirstAndMiddleRecords) {
  const uint32_t a = new_record(0), b = new_record(1), c = new_record(2);
  install(a, 0);
  install(b, 1);
  install(c, 2);  // list: c, b, a

  ctx.r3 = kAnimator;
  ctx.r4 = 1;  // the middle record
  sub_82761610(ctx, base);
  EXPECT_EQ(entry(1), 0u);
  EXPECT_EQ(next(c), a);
  EXPECT_EQ(prev(a), c);
  // Removal also clears the links of the removed record itself, so code walking the list must
  // fetch the next record before it removes the current one.
  EXPECT_EQ(prev(b), 0u);
  EXPECT_EQ(next(b), 0u);
  EXPECT_FALSE(in_use(b));

  ctx.r3 = kAnimator;
  ctx.r4 = 2;  // the first record
  sub_82761610(ctx, base);
  EXPECT_EQ(first(), a);
  EXPECT_EQ(prev(a), 0u);
  EXPECT_EQ(entry(2), 0u);
}

TEST_F(CurveRecordsTest, RemovalOfAnEmptyOrOutOfRangeChannelDoesNothing) {
  const uint32_t a = new_record(0);
  install(a, 0);
  // The three cases are an empty channel, the first index past the table, and a value that is
  // negative as a signed number. A signed comparison with the count would let the last one
  // through.
  for (uint32_t channel : {1u, kChannels, 0x80000000u}) {
    ctx.r3 = kAnimator;
    ctx.r4 = channel;
    sub_82761610(ctx, base);
    EXPECT_EQ(first(), a) << channel;
    EXPECT_EQ(entry(0), a) << channel;
    EXPECT_TRUE(in_use(a)) << channel;
  }
}

// The scripted value is base plus parameter, so channel 0 gets 10 + 0.5 = 10.5 and channel 3 gets
// 20 + 0.25 = 20.25. Channel 1 has no record, and its -1 must survive because the pass writes
// driven channels only.
TEST_F(CurveRecordsTest, EvaluationWritesEveryChannelAndMarksTheBlock) {
  const uint32_t a = new_record(0, curve(0, 10.0f)), b = new_record(3, curve(1, 20.0f));
  put_f32(a + 4, 0.5f);
  put_f32(b + 4, 0.25f);
  install(a, 0);
  install(b, 3);
  put_f32(kValues + 4, -1.0f);
  evaluate();
  EXPECT_EQ(f32(kValues), 10.5f);
  EXPECT_EQ(f32(kValues + 12), 20.25f);
  EXPECT_EQ(f32(kValues + 4), -1.0f);
  EXPECT_EQ(changed(), 1);
  // The pass moves no parameter.
  EXPECT_EQ(f32(a + 4), 0.5f);
}

TEST_F(CurveRecordsTest, FinishedRecordsAreRemovedAfterTheirLastWrite) {
  const uint32_t done_curve = curve(0, 4.0f, true);
  const uint32_t running = new_record(1, curve(1, 8.0f));
  const uint32_t finished = new_record(2, done_curve);
  install(running, 1);
  install(finished, 2);  // head of the list, evaluated first
  evaluate();
  EXPECT_EQ(f32(kValues + 8), 4.0f + kOrigin);
  EXPECT_EQ(f32(kValues + 4), 8.0f + kOrigin);  // the pass went on past the removed head
  EXPECT_EQ(entry(2), 0u);
  EXPECT_FALSE(in_use(finished));
  EXPECT_EQ(released, std::vector<uint32_t>{done_curve});
  EXPECT_EQ(first(), running);

  // With the record gone nothing drives channel 2, so the marker value outlives a second pass.
  put_f32(kValues + 8, -3.0f);
  evaluate();
  EXPECT_EQ(f32(kValues + 8), -3.0f);
}

TEST_F(CurveRecordsTest, FinishedRecordsStayWhenTheAnimatorKeepsThem) {
  // The fixture sets this byte to 1, which makes the pass remove ended records. With 0 they stay
  // installed and are evaluated again on each pass.
  put_u8(kAnimator + 4, 0);
  const uint32_t done_curve = curve(0, 4.0f, true);
  const uint32_t finished = new_record(2, done_curve);
  install(finished, 2);
  for (int pass = 0; pass < 2; ++pass) {
    // Clearing the value before each pass proves that the pass wrote it again, rather than leaving
    // the earlier result in place.
    put_f32(kValues + 8, 0.0f);
    evaluate();
    EXPECT_EQ(f32(kValues + 8), 4.0f + kOrigin) << pass;
  }
  EXPECT_EQ(entry(2), finished);
  EXPECT_EQ(u32(done_curve + 20), 2u);
  EXPECT_TRUE(released.empty());
}

TEST_F(CurveRecordsTest, AnEndReportedByOneRecordIsNotInheritedByTheNext) {
  // A curve whose evaluation answers 6 and leaves the end byte alone.
  constexpr uint32_t kSilentTable = kScriptedTable + 0x100, kSilentSlot3 = kSlotCode + 28;
  // The silent table copies the seven scripted slots and then replaces slot 3, at byte 12. Its
  // code address, kSlotCode + 28, is the first one after those seven slots.
  for (uint32_t slot = 0; slot < 7; ++slot)
    put_u32(kSilentTable + 4 * slot, u32(kScriptedTable + 4 * slot));
  put_u32(kSilentTable + 12, kSilentSlot3);
  fake(kSilentSlot3,
       std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t*) { c.f1 = 6.0; }));
  const uint32_t silent = curve(1, 0.0f);
  put_u32(silent, kSilentTable);

  const uint32_t quiet = new_record(1, silent);
  const uint32_t ended = new_record(0, curve(0, 1.0f, true));
  install(quiet, 1);
  // The ended record must come first in the list. If the end byte were not cleared for each
  // record, its 1 would still be there after the silent curve and quiet would be removed too.
  install(ended, 0);  // evaluated first, reports its end and is removed
  evaluate();
  EXPECT_EQ(entry(0), 0u);
  EXPECT_EQ(f32(kValues + 4), 6.0f);
  EXPECT_EQ(entry(1), quiet);
}

// A pass without records must not write the flag at all: 0 stays 0, and the arbitrary 7 shows that
// it is neither cleared nor set to 1.
TEST_F(CurveRecordsTest, AnEmptyPassLeavesTheChangedFlag) {
  evaluate();
  EXPECT_EQ(changed(), 0);
  put_u8(kBlock + game::kBlockChanged, 7);
  evaluate();
  EXPECT_EQ(changed(), 7);
}

}  // namespace
}  // namespace velra::test
