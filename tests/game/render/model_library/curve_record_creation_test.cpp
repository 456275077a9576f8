// Curve record creation: the three shapes allocate a record, bind their curve
// through their binder and install the record on its channel; every failure
// after the channel check leaves the channel empty.
#include "curve_records_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kSet = 0x83220000, kSetTable = 0x83230000, kSetAnimators = 0x83220100;
constexpr uint32_t kSetExists = 0x82A78200;

class CurveRecordCreationTest : public CurveRecordsTest {
 protected:
  void SetUp() override {
    CurveRecordsTest::SetUp();
    put_curve_classes();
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
  ctx.r3 = kAnimator;
  ctx.r4 = 2;
  ctx.f1 = 1.5;
  ctx.f2 = 2.5;
  ctx.f3 = 4.0;
  sub_82761170(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  const uint32_t record = entry(2);
  ASSERT_NE(record, 0u);
  EXPECT_EQ(first(), record);
  const uint32_t ramp = u32(record);
  EXPECT_EQ(u32(ramp), game::kRampCurveClassTable);
  EXPECT_EQ(f32(ramp + 4), 1.5f);
  EXPECT_EQ(f32(ramp + 8), 2.5f);
  EXPECT_EQ(f32(ramp + 24), 4.0f);
  EXPECT_EQ(u32(record + 12), 2u);
  EXPECT_EQ(f32(record + 4), kOrigin);
  EXPECT_EQ(f32(record + 8), kOrigin);
  EXPECT_TRUE(in_use(record));
}

// Each entry of the animator set with its first key register; the binder of
// the shape builds its curve from the arguments, which shows that the key
// and the floats arrived where the binder reads them.
struct EntryCase {
  const char* name;
  PPCFunc* entry;
  int entry_key_register;  // 0: no key
  uint32_t curve_class;
};

constexpr uint32_t kEntryKey = 0x82E01230;  // a terminal key (all words 0)

class CurveRecordEntryTest : public CurveRecordCreationTest,
                             public ::testing::WithParamInterface<EntryCase> {
 protected:
  void expect_ramp(uint32_t ramp) const {
    EXPECT_EQ(u32(ramp), game::kRampCurveClassTable);
    EXPECT_EQ(f32(ramp + 4), 1.0f);   // from = f1
    EXPECT_EQ(f32(ramp + 8), 2.0f);   // to = f2
    EXPECT_EQ(f32(ramp + 24), 3.0f);  // duration = f3
  }
  void expect_windowed(uint32_t curve, float start, float end) const {
    EXPECT_EQ(u32(curve), game::kWindowedKeyCurveClassTable);
    EXPECT_EQ(u32(curve + 8), kEntryKey);
    EXPECT_EQ(f32(curve + 0x28), start);
    EXPECT_EQ(f32(curve + 0x2C), end);
  }
};

TEST_P(CurveRecordEntryTest, ArgumentsReachTheBinderOfTheShape) {
  const EntryCase& c = GetParam();
  ctx.r3 = kSet;
  ctx.r4 = 0;
  ctx.r5 = 1;
  if (c.entry_key_register != 0) ctx.gpr(c.entry_key_register) = kEntryKey;
  ctx.f1 = 1.0;
  ctx.f2 = 2.0;
  ctx.f3 = 3.0;
  ctx.f4 = 4.0;
  ctx.f5 = 5.0;
  c.entry(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(asked, std::vector<uint32_t>{0});
  const uint32_t record = entry(1);
  ASSERT_NE(record, 0u);
  const uint32_t curve_object = u32(record);
  ASSERT_EQ(u32(curve_object), c.curve_class);
  if (c.curve_class == game::kWindowedKeyCurveClassTable) {
    expect_windowed(curve_object, 1.0f, 3.0f);  // window start f1, length f2
  } else if (c.curve_class == game::kRampCurveClassTable) {
    expect_ramp(curve_object);
  } else {
    EXPECT_EQ(u32(curve_object + 12), 2u);
    expect_ramp(u32(curve_object + 4));
    expect_windowed(u32(curve_object + 8), 4.0f, 9.0f);  // f4, f4 + f5
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CurveRecordEntryTest,
    ::testing::Values(EntryCase{"keyed", sub_82761BD8, 6, game::kWindowedKeyCurveClassTable},
                      EntryCase{"ramp", sub_82761C68, 0, game::kRampCurveClassTable},
                      EntryCase{"transition", sub_82761D00, 9, game::kTransitionCurveClassTable}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurveRecordCreationTest, AnUnknownBlockChangesNothing) {
  const uint32_t kept = new_record(1);
  install(kept, 1);
  for (PPCFunc* entry_routine : {sub_82761BD8, sub_82761C68, sub_82761D00}) {
    ctx.r3 = kSet;
    ctx.r4 = 5;
    ctx.r5 = 1;
    entry_routine(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
  }
  EXPECT_EQ(asked, (std::vector<uint32_t>{5, 5, 5}));
  EXPECT_EQ(entry(1), kept);
}

TEST_F(CurveRecordCreationTest, ReplacingARunningCurveReleasesTheOldOne) {
  const uint32_t old_curve = curve(1, 1.0f);
  const uint32_t old_record = new_record(3, old_curve);
  install(old_record, 3);
  ctx.r3 = kAnimator;
  ctx.r4 = 3;
  ctx.r5 = 0x82E01230;
  sub_82761000(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(released, std::vector<uint32_t>{old_curve});
  EXPECT_FALSE(in_use(old_record));
  EXPECT_EQ(u32(u32(entry(3))), game::kWindowedKeyCurveClassTable);
  EXPECT_EQ(first(), entry(3));
  EXPECT_EQ(next(entry(3)), 0u);
}

TEST_F(CurveRecordCreationTest, AChannelAtTheCountFailsWithoutAllocating) {
  for (PPCFunc* creation : {sub_82761000, sub_82761170, sub_827612E8}) {
    ctx.r3 = kAnimator;
    ctx.r4 = kChannels;
    creation(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
  }
  EXPECT_TRUE(heap_untouched());
}

TEST_F(CurveRecordCreationTest, ARefusedBinderClearsTheChannelsEarlierAnimation) {
  const uint32_t old_record = new_record(2, curve(1, 1.0f));
  install(old_record, 2);
  ctx.r3 = kAnimator;
  ctx.r4 = 2;
  ctx.f3 = -1.0;  // the ramp binder refuses a negative duration
  sub_82761170(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  // The refused record took the heap block after the old one.
  const uint32_t refused = old_record + 48;
  EXPECT_FALSE(in_use(refused));
  EXPECT_EQ(u32(refused), game::kDefaultCurve);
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
  ctx.r3 = kAnimator;
  ctx.r4 = 0;
  sub_82761170(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(entry(0), 0u);
  EXPECT_FALSE(in_use(old_record));
}

}  // namespace
}  // namespace velra::test
