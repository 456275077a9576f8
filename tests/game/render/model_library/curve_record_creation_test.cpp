// Curve record creation: the three shapes allocate a record, bind their curve
// through their binder and install the record on its channel; every failure
// after the channel check leaves the channel empty.
#include "curve_records_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kSet = 0x83220000, kSetTable = 0x83230000, kSetAnimators = 0x83220100;
constexpr uint32_t kSetExists = 0x82A78200;
constexpr uint32_t kKeyedBinder = 0x82760B80, kRampBinder = 0x82760C30,
                   kTransitionBinder = 0x82760D10;

class CurveRecordCreationTest : public CurveRecordsTest {
 protected:
  void SetUp() override {
    CurveRecordsTest::SetUp();
    put_u32(kSet, kSetTable);
    put_u32(kSetTable + 24, kSetExists);
    put_u32(kSet + 16, kSetAnimators);
    put_u32(kSetAnimators, kAnimator);
    fake(kSetExists, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           asked.push_back(guest::r32(c.r4));
           c.r3 = guest::r32(c.r4) == 0 ? 1 : 0;
         }));
  }

  // Nothing was allocated when the next allocation still gets the heap's
  // first block.
  bool heap_untouched() {
    ctx.r3 = game::kCurveHeap;
    ctx.r4 = game::kCurveRecordSize;
    sub_82751120(ctx, base);
    return guest::r32(ctx.r3) == kHeapArea + 16;
  }

  std::vector<uint32_t> asked;
};

TEST_F(CurveRecordCreationTest, ARampIsBoundAndInstalled) {
  binder_curve = curve(0, 3.0f);
  ctx.r3 = kAnimator;
  ctx.r4 = 2;
  ctx.f1 = 1.5;
  ctx.f2 = 2.5;
  ctx.f3 = 4.0;
  sub_82761170(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  ASSERT_EQ(binder_calls.size(), 1u);
  const auto& call = binder_calls[0];
  EXPECT_EQ(call.address, kRampBinder);
  EXPECT_EQ(call.f[0], 1.5);
  EXPECT_EQ(call.f[1], 2.5);
  EXPECT_EQ(call.f[2], 4.0);
  const uint32_t record = entry(2);
  EXPECT_EQ(record, call.record);
  EXPECT_EQ(first(), record);
  EXPECT_EQ(u32(record), binder_curve);
  EXPECT_EQ(u32(record + 12), 2u);
  EXPECT_EQ(f32(record + 4), 0.5f);
  EXPECT_EQ(f32(record + 8), 2.0f);
  EXPECT_TRUE(in_use(record));
}

// Each entry of the animator set with its first key register and the
// register the binder receives it in; the floats keep their registers.
struct EntryCase {
  const char* name;
  PPCFunc* entry;
  uint32_t binder;
  int entry_key_register;  // 0: no key
  int binder_key_register;
};

class CurveRecordEntryTest : public CurveRecordCreationTest,
                             public ::testing::WithParamInterface<EntryCase> {};

TEST_P(CurveRecordEntryTest, ArgumentsReachTheBinderOfTheShape) {
  const EntryCase& c = GetParam();
  binder_curve = curve(0, 3.0f);
  ctx.r3 = kSet;
  ctx.r4 = 0;
  ctx.r5 = 1;
  if (c.entry_key_register != 0) ctx.gpr(c.entry_key_register) = 0x82E01230;
  ctx.f1 = 1.0;
  ctx.f2 = 2.0;
  ctx.f3 = 3.0;
  ctx.f4 = 4.0;
  ctx.f5 = 5.0;
  c.entry(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(asked, std::vector<uint32_t>{0});
  ASSERT_EQ(binder_calls.size(), 1u);
  const auto& call = binder_calls[0];
  EXPECT_EQ(call.address, c.binder);
  if (c.binder_key_register == 4) {
    EXPECT_EQ(call.r4, 0x82E01230u);
  }
  if (c.binder_key_register == 7) {
    EXPECT_EQ(call.r7, 0x82E01230u);
  }
  const int floats = c.binder == kRampBinder ? 3 : c.binder == kKeyedBinder ? 2 : 5;
  for (int n = 0; n < floats; ++n) EXPECT_EQ(call.f[n], n + 1.0) << "f" << n + 1;
  EXPECT_EQ(entry(1), call.record);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CurveRecordEntryTest,
                         ::testing::Values(EntryCase{"keyed", sub_82761BD8, kKeyedBinder, 6, 4},
                                           EntryCase{"ramp", sub_82761C68, kRampBinder, 0, 0},
                                           EntryCase{"transition", sub_82761D00, kTransitionBinder,
                                                     9, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurveRecordCreationTest, AnUnknownBlockChangesNothing) {
  const uint32_t kept = new_record(1);
  install(kept, 1);
  binder_curve = curve(0, 3.0f);
  for (PPCFunc* entry_routine : {sub_82761BD8, sub_82761C68, sub_82761D00}) {
    ctx.r3 = kSet;
    ctx.r4 = 5;
    ctx.r5 = 1;
    entry_routine(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
  }
  EXPECT_EQ(asked, (std::vector<uint32_t>{5, 5, 5}));
  EXPECT_TRUE(binder_calls.empty());
  EXPECT_EQ(entry(1), kept);
}

TEST_F(CurveRecordCreationTest, ReplacingARunningCurveReleasesTheOldOne) {
  const uint32_t old_curve = curve(1, 1.0f);
  const uint32_t old_record = new_record(3, old_curve);
  install(old_record, 3);
  binder_curve = curve(0, 3.0f);
  ctx.r3 = kAnimator;
  ctx.r4 = 3;
  ctx.r5 = 0x82E01230;
  sub_82761000(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(released, std::vector<uint32_t>{old_curve});
  EXPECT_FALSE(in_use(old_record));
  EXPECT_EQ(u32(entry(3)), binder_curve);
  EXPECT_EQ(first(), entry(3));
  EXPECT_EQ(next(entry(3)), 0u);
}

TEST_F(CurveRecordCreationTest, AChannelAtTheCountFailsWithoutAllocating) {
  binder_curve = curve(0, 3.0f);
  for (PPCFunc* creation : {sub_82761000, sub_82761170, sub_827612E8}) {
    ctx.r3 = kAnimator;
    ctx.r4 = kChannels;
    creation(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
  }
  EXPECT_TRUE(heap_untouched());
  EXPECT_TRUE(binder_calls.empty());
}

TEST_F(CurveRecordCreationTest, ARefusedBinderClearsTheChannelsEarlierAnimation) {
  const uint32_t old_record = new_record(2, curve(1, 1.0f));
  install(old_record, 2);
  binder_curve = 0;  // the ramp binder refuses
  ctx.r3 = kAnimator;
  ctx.r4 = 2;
  ctx.f3 = -1.0;
  sub_82761170(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  ASSERT_EQ(binder_calls.size(), 1u);
  EXPECT_FALSE(in_use(binder_calls[0].record));
  EXPECT_EQ(u32(binder_calls[0].record), game::kDefaultCurve);
  EXPECT_FALSE(in_use(old_record));
  EXPECT_EQ(entry(2), 0u);
  EXPECT_EQ(first(), 0u);
}

TEST_F(CurveRecordCreationTest, AnExhaustedHeapClearsTheChannel) {
  const uint32_t old_record = new_record(0, curve(1, 1.0f));
  install(old_record, 0);
  // Take the rest of the heap.
  ctx.r3 = game::kCurveHeap;
  ctx.r4 = kHeapSize - 64;
  sub_82751120(ctx, base);
  ASSERT_NE(ctx.r3, 0u);
  binder_curve = curve(0, 3.0f);
  ctx.r3 = kAnimator;
  ctx.r4 = 0;
  sub_82761170(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_TRUE(binder_calls.empty());
  EXPECT_EQ(entry(0), 0u);
  EXPECT_FALSE(in_use(old_record));
}

}  // namespace
}  // namespace velra::test
