// Start-up initialisers of single globals: the placement positions, the
// options panel byte, the pool lock, the instance groups and the camera
// limit table.
#include <bit>
#include <cmath>
#include <limits>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

#include "hand_initialiser_test.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {
namespace {

// Runs single-global initialisers with chosen inputs and checks the results together with
// neighbouring words, saved registers and the exit list. Inputs are placed at the image addresses
// the routines read, so each expected value can be worked out from the test. The vector-mode
// routine changes real host float state, which is why the fixture saves that state in SetUp and
// restores it in TearDown on x86-64.
class SmallInitialisersTest : public HandInitialiserTest {
 protected:
#if defined(__x86_64__) || defined(_M_X64)
  // The host float mode the vector-mode initialiser changes, given back.
  void SetUp() override {
    HandInitialiserTest::SetUp();
    // The control register belongs to the host thread, so a changed mode would carry over into
    // later tests run in the same process.
    host_csr_ = _mm_getcsr();
  }
  void TearDown() override {
    _mm_setcsr(host_csr_);
    HandInitialiserTest::TearDown();
  }
  unsigned host_csr_ = 0;
#endif
};

// Both bits matter: one turns denormal results into 0, the other treats denormal inputs as 0.
constexpr uint32_t kVectorMode =
    PPCFPSCRRegister::kFlushToZero | PPCFPSCRRegister::kDenormalsAreZero;

TEST_F(SmallInitialisersTest, PlacementPositionsAreScaledInTheVectorMode) {
  put_f32(0x82064494, 2.0f);         // s
  put_f32(0x823E9434, 0.5f);         // W
  put_f32(0x823EDDEC, 1.0f);         // x of positions 0-3
  put_f32(0x823EDDDC, -3.0f);        // x of positions 4-7
  put_u32(0x823EDDF0, 0x00000010u);  // y: a denormal, flushed to 0
  put_f32(0x823EDDF4, 4.0f);
  // Doubling 2^-127 gives 2^-126, a normal number, so flushing results alone would leave it
  // non-zero. Getting 0 proves the input itself was flushed.
  put_f32(0x823EDDE8, 0x1p-127f);  // z of 1 and 5: a denormal input
  put_f32(0x823EDDE4, 6.0f);
  put_f32(0x823EDDE0, 0x1p-126f);  // z of 3 and 7: the least normal
  put_u32(0x83C4E13C, 0xAAAAAAAA);
  put_u32(0x83C4E1C0, 0xBBBBBBBB);
  ctx.r29 = 0x2929, ctx.r30 = 0x3030, ctx.r31 = 0x3131;
  ctx.lr = 0x82786700;
  const uint64_t r1 = ctx.r1;
  // The bits start clear, so finding them set after the call shows that the routine set them and
  // did not restore the old mode.
  ctx.fpscr.csr &= ~kVectorMode;
  sub_82A1B490(ctx, base);
  EXPECT_EQ(ctx.r1, r1);
  EXPECT_EQ(ctx.lr, 0x82786700u);
  EXPECT_EQ(ctx.r29, 0x2929u);
  EXPECT_EQ(ctx.r31, 0x3131u);
  EXPECT_EQ(ctx.fpscr.csr & kVectorMode, kVectorMode) << "left in the vector mode";
  const float z[4] = {4.0f, 0x1p-127f, 6.0f, 0x1p-126f};
  // Position i uses the x of its half and z[i % 4], each scaled by s = 2: x is 1 x 2 = 2 or -3 x 2
  // = -6, and w is 2 x 0.5 = 1. The eight vectors end at 0x83C4E1C0, the upper guard word.
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t v = 0x83C4E140 + 16 * i;
    EXPECT_EQ(f32(v), i < 4 ? 2.0f : -6.0f) << i;
    EXPECT_EQ(u32(v + 4), 0u) << "a denormal input comes out as zero";
    EXPECT_EQ(f32(v + 8), i % 4 == 1 ? 0.0f : z[i % 4] * 2.0f) << i;
    EXPECT_EQ(f32(v + 12), 1.0f) << "w is s x W";
  }
  EXPECT_EQ(u32(0x83C4E13C), 0xAAAAAAAAu);
  EXPECT_EQ(u32(0x83C4E1C0), 0xBBBBBBBBu);
  ctx.fpscr.csr &= ~kVectorMode;
}

TEST_F(SmallInitialisersTest, OptionsPanelKeepsOnlyTheLowTwoBits) {
  // The three starting bytes give 3, 0 and 1: the upper six bits are dropped whatever they were,
  // and the two kept bits are not set by the routine.
  for (uint8_t before : {uint8_t{0xFF}, uint8_t{0xFC}, uint8_t{0x01}}) {
    put_u8(0x82E2A660, before);
    put_u8(0x82E2A661, 0x77);
    sub_82A10C58(ctx, base);
    EXPECT_EQ(u8(0x82E2A660), before & 3);
    EXPECT_EQ(u8(0x82E2A661), 0x77);
  }
}

TEST_F(SmallInitialisersTest, PoolLockIsReadyAndCountersClear) {
  put_u32(0x83C0C7DC, 5);
  put_u32(0x83C0C7E0, 6);
  const size_t registered = exit_list().size();
  sub_82A0D898(ctx, base);
  EXPECT_EQ(u32(0x83C0C7DC), 0u);
  EXPECT_EQ(u32(0x83C0C7E0), 0u);
  ASSERT_EQ(exit_list().size(), registered + 1);
  EXPECT_EQ(exit_list().back(), 0x82A717C0u);
}

TEST_F(SmallInitialisersTest, InstanceGroupsBindTheirWordAndPair) {
  const uint64_t r31 = ctx.r31 = 0x31313131;
  sub_82A21F68(ctx, base);
  EXPECT_EQ(ctx.r31, r31);
  struct Case {
    uint32_t group, word, pair;
  };
  // The word address advances 4 bytes per group, so group 12 has 0x82B81564 + 48 = 0x82B81594. The
  // pair address follows no such step: group 14's lies below group 0's.
  for (const Case& c : {Case{0, 0x82B81564, 0x83C53C70}, Case{12, 0x82B81594, 0x83C53F90},
                        Case{14, 0x82B8159C, 0x83C52230}}) {
    const uint32_t record = 0x83C526E0 + 288 * c.group;
    EXPECT_EQ(u32(record + 0x10C), c.word) << c.group;
    EXPECT_EQ(u32(record + 0x110), 1u);
    EXPECT_EQ(u32(record + 0x114), 5u);
    EXPECT_EQ(u32(record + 0x11C), c.pair) << c.group;
  }
}

TEST_F(SmallInitialisersTest, CameraLimitPairsSelectBySignAndOrderTheAngles) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Pair 0 first: (D1 >= 0) ? D2 : D3.
  put_f64(0x823ECAE8, 1.5);   // D2
  put_f64(0x823EB800, -2.5);  // D3
  struct Select {
    double d1;
    float expected;
  };
  // -0.0 counts as >= 0 and picks D2, while a NaN fails the comparison and picks D3. -1e-300 would
  // become -0.0 if narrowed to float, so D3 shows that the sign is tested in double precision.
  for (const Select& s :
       {Select{-0.0, 1.5f}, Select{0.0, 1.5f}, Select{nan, -2.5f}, Select{-1e-300, -2.5f}}) {
    put_f64(0x823ECAE0, s.d1);
    sub_82A0A158(ctx, base);
    EXPECT_EQ(f32(0x839F19C0), s.expected) << s.d1;
  }
  struct Order {
    float a, b, first, second;
  };
  const float fnan = std::numeric_limits<float>::quiet_NaN();
  // Ordinary angles come out smallest first. When either one is a NaN the comparison fails and
  // both outputs take the first angle, a: (NaN, 0.5) gives NaN twice and (0.5, NaN) gives 0.5
  // twice.
  for (const Order& o : {Order{0.5f, 0.25f, 0.25f, 0.5f}, Order{0.25f, 0.5f, 0.25f, 0.5f},
                         Order{fnan, 0.5f, fnan, fnan}, Order{0.5f, fnan, 0.5f, 0.5f}}) {
    put_f32(0x839F1B40, o.a);
    put_f32(0x839F1B48, o.b);
    sub_82A0A158(ctx, base);
    // Bits are compared because a NaN never equals itself as a float.
    EXPECT_EQ(u32(0x839F19D8), std::bit_cast<uint32_t>(o.first)) << o.a << " " << o.b;
    EXPECT_EQ(u32(0x839F19DC), std::bit_cast<uint32_t>(o.second)) << o.a << " " << o.b;
  }
}

TEST_F(SmallInitialisersTest, LensAnglesComeFromTheirOwnConstants) {
  // Below the threshold the lens routine answers the fixed float.
  put_f32(0x82064494, 100.0f);
  put_f32(0x823E9434, 0.75f);
  put_f32(0x822A77C4, 1.0f);
  put_f32(0x8206434C, 2.0f);
  put_f32(0x821CE4C8, 3.0f);
  sub_82A0A070(ctx, base);
  sub_82A0A0A8(ctx, base);
  sub_82A0A0E0(ctx, base);
  // The words at 0x839F1B40 and 0x839F1B48 are the angle pair that sub_82A0A158 orders in the test
  // above, so that routine sees these results only if it runs after the lens routines.
  EXPECT_EQ(f32(0x839F1B44), 0.75f);
  EXPECT_EQ(f32(0x839F1B48), 0.75f);
  EXPECT_EQ(f32(0x839F1B40), 0.75f);
}

}  // namespace
}  // namespace velra::test
