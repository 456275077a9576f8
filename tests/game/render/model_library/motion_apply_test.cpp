// Applying a motion: a model object whose data holder, channel store and
// animator set are test objects. A missing channel list answers 0; every
// listed channel is bound to its keyed curve, or, with a positive transition
// time, to a transition from its present value to the stream's value at the
// motion time; rejected channels and unresolved streams are skipped.
#include <array>
#include <tuple>

#include "curve_records_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kObject = 0x83370000;
constexpr uint32_t kHolder = 0x83370100, kStore = 0x83370200, kSet = 0x83370300;
constexpr uint32_t kHolderTable = 0x83371000, kStoreTable = 0x83371100, kSetTable = 0x83371200;
constexpr uint32_t kList = 0x83372000, kStreamWords = 0x83373000;
constexpr uint32_t kWindowLength = 0x8228B9B0;
constexpr uint32_t kCode = 0x82A78600;  // fake code, one word per part slot

// Part slots the motion code calls, each answered by a test function.
enum Fake { kChannelList, kKeyStream, kHasChannel, kValue, kBindKeyed, kBindTransition };
constexpr uint32_t kFakeTable[] = {kHolderTable, kHolderTable, kStoreTable,
                                   kStoreTable,  kSetTable,    kSetTable};
constexpr uint32_t kFakeSlot[] = {5, 7, 15, 7, 3, 5};

struct Call {
  Fake what;
  uint64_t r4, r5, r6, r9;
  double f1, f2, f3, f4, f5;
};

class MotionApplyTest : public CurveRecordsTest {
 protected:
  void SetUp() override {
    CurveRecordsTest::SetUp();
    put_curve_classes();
    put_f32(game::kCurveValueScale, 1.0f);
    put_f32(kWindowLength, -1.0f);
    put_u32(kObject, game::kModelObjectClassTable);
    put_u32(kObject + 4, kHolder);
    put_u32(kObject + 8, kSet);
    put_u32(kObject + 12, kStore);
    put_u32(kHolder, kHolderTable);
    put_u32(kStore, kStoreTable);
    put_u32(kSet, kSetTable);
    for (int n = 0; n < 6; ++n) {
      const uint32_t code = kCode + 4 * static_cast<uint32_t>(n);
      put_u32(kFakeTable[n] + 4 * kFakeSlot[n], code);
      fake(code, std::function<void(PPCContext&, uint8_t*)>([this, n](PPCContext& c, uint8_t*) {
             calls.push_back(
                 {static_cast<Fake>(n), c.r4, c.r5, c.r6, c.r9, c.f1, c.f2, c.f3, c.f4, c.f5});
             answer(static_cast<Fake>(n), c);
           }));
    }
    // A line from 0 to 8 over 4 units, then a terminal key: the value at
    // time t (origin 1) is 2 (t - 1).
    const uint16_t words[] = {4 << 2 | 1, 0, 0, 8};
    for (int n = 0; n < 4; ++n) put_u16(kStreamWords + 2 * n, words[n]);
  }

  void answer(Fake what, PPCContext& c) {
    switch (what) {
      case kChannelList: c.r3 = list; break;
      case kKeyStream: c.r3 = guest::r32(c.r4) == 99 ? 0 : kStreamWords; break;
      case kHasChannel: c.r3 = guest::r32(c.r5) == 7 ? 0 : 1; break;
      case kValue: c.f1 = 10.0 + static_cast<double>(guest::r32(c.r5)); break;
      default: c.r3 = bind_result; break;
    }
  }

  // A channel list with entries of block, channel and key-stream index.
  void put_list(std::initializer_list<std::array<uint32_t, 3>> entries) {
    put_u32(kList, static_cast<uint32_t>(entries.size()));
    uint32_t at = kList + 16;
    for (const auto& e : entries) {
      for (uint32_t word : e) {
        put_u32(at, word);
        at += 4;
      }
    }
    list = kList;
  }

  uint32_t apply(uint32_t motion, double t) {
    ctx.r3 = kObject;
    ctx.r4 = motion;
    ctx.f1 = t;
    sub_8275CB98(ctx, base);
    return guest::r32(ctx.r3);
  }

  std::vector<Call> calls_of(Fake what) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.what == what) out.push_back(c);
    return out;
  }

  uint32_t list = 0;
  uint64_t bind_result = 1;
  std::vector<Call> calls;
};

TEST_F(MotionApplyTest, AMissingChannelListAnswersZero) {
  EXPECT_EQ(apply(4, 2.0), 0u);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].what, kChannelList);
  EXPECT_EQ(calls[0].r4, 4u);
  put_list({});
  EXPECT_EQ(apply(4, 2.0), 1u);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(MotionApplyTest, WithoutATransitionEachChannelGetsItsKeyedCurve) {
  put_f32(kObject + 20, kZero);  // exactly the zero coefficient: no transition
  // Channel 7 is rejected by the store, stream 99 does not resolve.
  put_list({{1, 2, 3}, {1, 7, 3}, {0, 3, 99}, {2, 0, 5}});
  bind_result = 0;  // a failed binding does not stop the others
  EXPECT_EQ(apply(0, 2.5), 1u);
  const auto keyed = calls_of(kBindKeyed);
  ASSERT_EQ(keyed.size(), 2u);
  EXPECT_EQ(keyed[0].r4, 1u);
  EXPECT_EQ(keyed[0].r5, 2u);
  EXPECT_EQ(keyed[0].r6, kStreamWords);
  EXPECT_EQ(keyed[0].f1, 2.5);
  EXPECT_EQ(keyed[0].f2, -1.0);
  EXPECT_EQ(keyed[1].r4, 2u);
  EXPECT_EQ(keyed[1].r5, 0u);
  EXPECT_TRUE(calls_of(kBindTransition).empty());
  EXPECT_TRUE(calls_of(kValue).empty());
  EXPECT_EQ(calls_of(kKeyStream).size(), 3u);
}

TEST_F(MotionApplyTest, APositiveTransitionTimeBindsARampThenTheKeyedCurve) {
  put_f32(kObject + 20, 0.75f);
  put_list({{1, 2, 3}});
  EXPECT_EQ(apply(0, 2.5), 1u);
  EXPECT_TRUE(calls_of(kBindKeyed).empty());
  const auto transition = calls_of(kBindTransition);
  ASSERT_EQ(transition.size(), 1u);
  const Call& c = transition[0];
  EXPECT_EQ(c.r4, 1u);
  EXPECT_EQ(c.r5, 2u);
  EXPECT_EQ(c.f1, 12.0);  // the channel's present value
  EXPECT_EQ(c.f2, 3.0);   // the stream at 2.5 from its first key
  EXPECT_EQ(c.f3, 0.75);
  EXPECT_EQ(c.r9, kStreamWords);
  EXPECT_EQ(c.f4, 2.5);
  EXPECT_EQ(c.f5, -1.0);
}

TEST_F(MotionApplyTest, ApplyChannelAnswersTheBinding) {
  put_f32(kObject + 20, 0.0f);
  for (const auto& [channel, stream, result, expected] :
       {std::tuple{2u, 3u, 1u, 1u}, {2u, 3u, 0u, 0u}, {7u, 3u, 1u, 0u}, {2u, 99u, 1u, 0u}}) {
    bind_result = result;
    ctx.r3 = kObject;
    ctx.r4 = 1;
    ctx.r5 = channel;
    ctx.r6 = stream;
    ctx.f1 = 2.0;
    ctx.f2 = -1.0;
    sub_8275CC28(ctx, base);
    EXPECT_EQ(ctx.r3, expected) << "channel " << channel << " stream " << stream;
  }
}

}  // namespace
}  // namespace velra::test
