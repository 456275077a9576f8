// The skip decision: the per-type switches and unknown types, the recovery
// state that holds P pictures after a skipped reference until an I picture
// is completed and then B pictures for one more, the seek target, the
// lateness test with its allowance, its cap at normal speed and the skip
// callback, and the second field following its first.
#include "picture_store_fixture.h"
#include "sound/video_decoder/video_stream_rig.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

class PictureSkipTest : public VideoPictureStoreTest {
 protected:
  static constexpr uint32_t kRegion = 0x83E05000;
  static constexpr uint32_t kRate = 30000;

  void SetUp() override {
    VideoPictureStoreTest::SetUp();
    for (uint32_t k : {2, 3, 4}) set_option(k, 1);
    put_u32(instance + VDI::kSeekTarget, 0xFFFFFFFF);
    put_u32(instance + VDI::kCurrentRecord + TimeRecord::kRate, kRate);
    put_u32(instance + VDI::kMaxLateSkips, 100);
    put_u32(instance + VDI::kLateAllowance + 4, 1);
    put_u32(store + PS::kDecodeState, kDecodeAll);
    put_u32(kRegion, 0x40500000);
    put_u32(kRegion + 4, 300);
    put_u32(instance + VDI::kSpeed, 1000);  // normal speed
    clock(0, 1);
  }
  // The instance's last clock sample, which the lateness test reads.
  void clock(int32_t t, int32_t r) {
    put_u32(instance + VDI::kSampleTime, static_cast<uint32_t>(t));
    put_u32(instance + VDI::kSampleRate, static_cast<uint32_t>(r));
  }
  // The I-picture deadlines: the interval base and its two offsets.
  void deadlines(int32_t start, int32_t first, int32_t second) {
    put_u32(instance + InstanceTiming::kIntervalBase, static_cast<uint32_t>(start));
    put_u32(instance + InstanceTiming::kIntervalFirst, static_cast<uint32_t>(first));
    put_u32(instance + InstanceTiming::kIntervalSecond, static_cast<uint32_t>(second));
  }
  uint32_t decide(int32_t type) {
    header(HeaderResults::kCodingType, static_cast<uint32_t>(type));
    return run(sub_829CA518, instance, kRegion);
  }
  // What the completion of a decoded picture does to the state.
  void complete() { put_u32(store + PS::kDecodeState, run(sub_829C7E90, store)); }
};

TEST_F(PictureSkipTest, TypeSwitchesAndUnknownTypes) {
  struct Case {
    int32_t type;
    uint32_t off_option;  // 0 = every switch on
    uint32_t skip, state;
  };
  const Case cases[] = {
      {1, 0, 0, 5}, {2, 0, 0, 5}, {3, 0, 0, 5}, {1, 2, 1, 2},
      {2, 3, 1, 2}, {3, 4, 1, 5},  // a skipped B picture leaves the state
      {2, 4, 0, 5}, {0, 0, 1, 5}, {4, 0, 1, 5}, {-1, 0, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << ", option " << c.off_option);
    for (uint32_t k : {2, 3, 4}) set_option(k, k == c.off_option ? 0 : 1);
    put_u32(store + PS::kDecodeState, kDecodeAll);
    EXPECT_EQ(decide(c.type), c.skip);
    EXPECT_EQ(state(), c.state);
  }
}

TEST_F(PictureSkipTest, SkippedPHoldsPUntilAnICompletesThenBForOneMore) {
  // The probe refuses the first P picture: a copy of its reference (two
  // macroblocks, the first and the last forward with zero motion) before a
  // sequence end. The look-ahead's start-code search and classes answer by
  // their rules.
  put_u32(instance + VDI::kSizeWordA, 1);
  put_u32(instance + VDI::kSizeWordB, 2);
  put_bytes(0x40500000, {0x00, 0x00, 0x01, 0x01, 0xAA, 0x79, 0xC0, 0x00, 0x00, 0x00, 0x01, 0xB7});
  put_u16(0x8204D530 + 2, 0x0101);  // the increment code for 1: '1', one bit
  actions[0x829D8968] = [](PPCContext& c, uint8_t* b) {
    c.r3 =
        video_stream_rig::search_forward(b, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5));
  };
  actions[0x829D87C0] = [](PPCContext& c, uint8_t* b) {
    c.r3 = video_stream_rig::class_at(b, guest::r32(c.r3));
  };
  EXPECT_EQ(decide(kPictureP), 1u);
  EXPECT_EQ(u32(instance + VDI::kRefusedP), 1u);
  EXPECT_EQ(state(), static_cast<uint32_t>(kSkipP));
  put_u8(0x40500003, 0x02);  // no longer a copy: the next probes answer 0

  EXPECT_EQ(decide(kPictureP), 1u);  // waits for an I picture
  EXPECT_EQ(u32(instance + VDI::kRefusedP), 1u);
  EXPECT_EQ(decide(kPictureI), 0u);
  EXPECT_EQ(state(), static_cast<uint32_t>(kSkipP));
  complete();
  EXPECT_EQ(state(), static_cast<uint32_t>(kSkipB));
  EXPECT_EQ(decide(kPictureB), 1u);
  EXPECT_EQ(decide(kPictureP), 0u);
  complete();
  EXPECT_EQ(state(), static_cast<uint32_t>(kDecodeAll));
  EXPECT_EQ(decide(kPictureB), 0u);
}

TEST_F(PictureSkipTest, NewGroupsSetTheRecoveryState) {
  constexpr uint32_t kCore = 0x40580000;
  struct Case {
    uint32_t closed, broken, first_output, option73, state;
  };
  const Case cases[] = {
      {1, 1, 0, 1, 5}, {0, 1, 1, 0, 2}, {0, 1, 0, 0, 2}, {0, 0, 1, 0, 3},
      {0, 0, 0, 1, 2}, {0, 0, 1, 1, 3}, {0, 0, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.closed << c.broken << c.first_output << c.option73);
    // The decoder instance's group flags (the instance check passes).
    put_u32(kCore + VideoDecoderInstance::kState, 2);
    put_u32(store + PS::kCore, kCore);
    put_u32(kCore + VideoDecoderInstance::kClosedGop, c.closed);
    put_u32(kCore + VideoDecoderInstance::kBrokenLink, c.broken);
    put_u32(store + PS::kNewGroup, 1);
    put_u32(instance + VDI::kFirstOutput, c.first_output);
    set_option(73, static_cast<int32_t>(c.option73));
    put_u32(store + PS::kDecodeState, kSkipB);
    put_u32(instance + VDI::kSeekTarget, 0xFFFFFFFF);
    EXPECT_EQ(decide(kPictureB), 1u);  // decided in state 3, before the update
    EXPECT_EQ(state(), c.state);
  }
}

TEST_F(PictureSkipTest, SeekTargetSkipsEarlierPictures) {
  put_u32(instance + VDI::kSeekTarget, 10);
  put_u32(instance + VDI::kSeekTarget + 4, 1);
  for (auto [ticks, skip] : {std::pair<uint32_t, uint32_t>{299000, 1}, {300000, 0}}) {
    put_u32(instance + VDI::kCurrentRecord + TimeRecord::kTicks, ticks);
    put_u32(store + PS::kDecodeState, kDecodeAll);
    EXPECT_EQ(decide(kPictureB), skip) << ticks;
  }
  put_u32(instance + VDI::kCurrentRecord + TimeRecord::kTicks, 299000);
  put_u32(instance + VDI::kFirstOutput, 1);  // once a picture was output the target is done
  EXPECT_EQ(run(sub_829C7EA8, instance), 0u);
}

TEST_F(PictureSkipTest, LatenessAgainstTheClock) {
  struct Case {
    const char* what;
    int32_t ticks, clock_t, clock_r;
    uint32_t allowance_n, allowance_d, late_skips, speed;
    uint32_t skip;
  };
  // b = ticks + (sum 4,000 - first output 1,000) at 30,000 per second.
  const Case cases[] = {
      {"on time", 27000, 30000, kRate, 0, 1, 0, 1000, 0},
      {"a tick late", 27000, 30001, kRate, 0, 1, 0, 1000, 1},
      {"allowance of 3,000 ticks, on time", 30000, 30000, kRate, 1, 10, 0, 1000, 0},
      {"allowance of 3,000 ticks, late", 30000, 30001, kRate, 1, 10, 0, 1000, 1},
      {"zero allowance denominator", 27000, 30001, kRate, 1, 0, 0, 1000, 1},
      {"cap at normal speed", 27000, 60000, kRate, 0, 1, 5, 1000, 0},
      {"no cap when faster", 27000, 60000, kRate, 0, 1, 5, 1001, 1},
      {"clock not running", 27000, -1, 1, 0, 1, 0, 1000, 0},
  };
  put_u32(instance + VDI::kFirstOutput, 1);
  put_u32(instance + VDI::kFirstOutput + TimeRecord::kTicks, 1000);
  put_u32(instance + VDI::kDurationSum, 4000);
  put_u32(instance + VDI::kMaxLateSkips, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(instance + VDI::kCurrentRecord + TimeRecord::kTicks, static_cast<uint32_t>(c.ticks));
    clock(c.clock_t, c.clock_r);
    put_u32(instance + VDI::kLateAllowance, c.allowance_n);
    put_u32(instance + VDI::kLateAllowance + 4, c.allowance_d);
    put_u32(store + PS::kLateSkips, c.late_skips);
    put_u32(instance + VDI::kSpeed, c.speed);
    EXPECT_EQ(decide(kPictureB), c.skip);
    EXPECT_EQ(u32(store + PS::kLateSkips), c.late_skips + c.skip);
  }
}

TEST_F(PictureSkipTest, ReferencePicturesAreLateOnlyWithTheNextIPicture) {
  put_u32(instance + VDI::kFirstOutput, 1);
  put_u32(instance + VDI::kCurrentRecord + TimeRecord::kTicks, 3000);
  clock(60000, kRate);  // far past the picture
  // The next I picture after 3,000 is expected at 1,000 + 89,000 = 3 s (the
  // second deadline would be later still).
  deadlines(1000, 89000, 150000);
  EXPECT_EQ(decide(kPictureP), 0u);
  EXPECT_EQ(decide(kPictureI), 0u);
  // Only the I picture joins the step statistics: the step from 1,000 to
  // 3,000 pulls the smoothed 89,000 down by an eighth of the gap.
  EXPECT_EQ(u32(instance + InstanceTiming::kIntervalBase), 3000u);
  EXPECT_EQ(u32(instance + InstanceTiming::kIntervalFirst), 89000u - 87000u / 8);
  EXPECT_EQ(u32(store + PS::kLateSkips), 0u);
  // Expected at 1,000 + 29,000 = 1 s instead: both reference types are late.
  deadlines(1000, 29000, 150000);
  EXPECT_EQ(decide(kPictureP), 1u);
  EXPECT_EQ(decide(kPictureI), 1u);
  EXPECT_EQ(u32(store + PS::kLateSkips), 2u);
}

TEST_F(PictureSkipTest, SkipCallbackDecidesInstead) {
  constexpr uint32_t kCallback = 0x82A74000;
  std::vector<uint32_t> seen;
  fake(kCallback, [&seen](PPCContext& c, uint8_t*) {
    seen = {guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r6)};
    c.r3 = 7;
  });
  put_u32(instance + VDI::kSkipCallback, kCallback);
  put_u32(instance + VDI::kFirstOutput, 1);
  put_u32(instance + VDI::kFirstOutput + TimeRecord::kTicks, 200);
  put_u32(instance + VDI::kDurationSum, 50);
  put_u32(instance + VDI::kCurrentRecord + TimeRecord::kTicks, 1000);
  EXPECT_EQ(decide(kPictureB), 7u);
  EXPECT_EQ(seen, (std::vector<uint32_t>{instance, 3, 850, kRate}));
  EXPECT_TRUE(calls_to(0x829C5620).empty());
}

TEST_F(PictureSkipTest, OptionsAndSecondFields) {
  set_option(47, 1);
  set_option(39, 1);
  EXPECT_EQ(decide(kPictureI), 1u);  // skip every picture wins
  set_option(47, 0);
  EXPECT_EQ(decide(0), 0u);  // never skip, even an unknown type
  set_option(39, 0);
  guest::store_u8(base, store + PS::kHeader + HeaderResults::kSecondField, 1);
  for (uint32_t first : {1u, 0u}) {
    put_u32(store + PS::kFirstFieldSkipped, first);
    EXPECT_EQ(decide(0), first);
  }
  EXPECT_EQ(state(), static_cast<uint32_t>(kDecodeAll));
}

}  // namespace
}  // namespace velra::test
