// The gimbal-flip fix: which rotations it snaps and how, and the sampler hook
// that applies it at its one call site.
#include <bit>
#include <cmath>

#include "gimbal_fix.h"
#include "scene/animation_sampling/motion_sampling_fixture.h"
#include "native60_test.h"

namespace velra::test {
namespace {

namespace gf = native60::gimbal_fix;
constexpr uint32_t kQ = 0x83E50000;

float below(float v) { return std::nextafter(v, 0.0f); }

using GimbalFixTest = Native60Test;

TEST_F(GimbalFixTest, SnapsTheEdgeByTheSmallestStepTowardZero) {
  // q0 = 0.70710677 and q1 = 1.5e-4 sum to exactly 0.5 (the square of q0
  // rounds to one step below), and no 16 steps of q1 leave 0.5: q0 moves.
  const float q0_small = 0.70710677f, q1_small = 1.5e-4f;
  ASSERT_EQ(q1_small * q1_small + q0_small * q0_small, 0.5f);
  struct Case {
    const char* name;
    float in[4];
    float out[4];
  };
  const Case cases[] = {
      {"q1 steps", {0.5f, 0.5f, 0.25f, -0.75f}, {0.5f, below(0.5f), 0.25f, -0.75f}},
      {"q2 and q3 follow", {0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, below(0.5f), 0.5f, below(0.5f)}},
      {"negative moves up", {-0.5f, -0.5f, 0.0f, 1.0f}, {-0.5f, below(-0.5f), 0.0f, 1.0f}},
      {"q1 too small: q0 steps",
       {q0_small, q1_small, q0_small, 0.125f},
       {below(q0_small), q1_small, below(q0_small), 0.125f}},
      {"sum 0.4999999", {0.5f, 0.4999999f, 0.5f, 0.4999999f}, {0.5f, 0.4999999f, 0.5f, 0.4999999f}},
      {"sum 0.5000001", {0.5f, 0.5000001f, 0.5f, 0.5f}, {0.5f, 0.5000001f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 4; ++i) put_f32(kQ + 4 * i, c.in[i]);
    gf::Apply(base, kQ);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(std::bit_cast<uint32_t>(f32(kQ + 4 * i)), std::bit_cast<uint32_t>(c.out[i])) << i;
    }
  }
}

TEST_F(GimbalFixTest, ZeroIsNeverMovedAndTheFirstThreeSnapsAndEvery10000thAreLogged) {
  float zero = 0.0f;
  EXPECT_FALSE(gf::SnapBelowHalf(std::sqrt(0.5f), zero));
  for (int i = 0; i < 10'000; ++i) {
    put_f32(kQ, 0.5f);
    put_f32(kQ + 4, 0.5f);
    gf::Apply(base, kQ);
  }
  EXPECT_EQ(core_lines("VELRA gimbal flip fix: snapped rotation (count ").size(), 4u);
  EXPECT_EQ(core_lines("(count 3)").size(), 1u);
  EXPECT_EQ(core_lines("(count 10000)").size(), 1u);
}

// The sampler without a key track gives the rotation of three equal half
// angles (here 0, with the off-axis value below), which lands on the edge.
class GimbalSamplerTest : public Native60Fixture<MotionSamplingFixture> {
 protected:
  void SetUp() override {
    Native60Fixture<MotionSamplingFixture>::SetUp();
    put_f64(0x823EB800, 0.0);
    put_u32(0x823E9434, 0x3E9185CA);
    remove_chunk();
  }
  void sample(uint32_t lr) {
    ctx.r3 = kQ;
    ctx.r4 = 0x10;
    ctx.r5 = 0;
    ctx.r6 = 1;
    ctx.f1 = 2.0;
    ctx.lr = lr;
    sub_825A4E78(ctx, base);
  }
};

TEST_F(GimbalSamplerTest, OnlyTheEdgeCallSiteIsSnapped) {
  // The body alone, for the reference.
  ctx.r3 = kQ;
  ctx.r4 = 0x10, ctx.r5 = 0, ctx.r6 = 1, ctx.f1 = 2.0;
  __imp__sub_825A4E78(ctx, base);
  const float q0 = f32(kQ), q1 = f32(kQ + 4), q2 = f32(kQ + 8), q3 = f32(kQ + 12);
  ASSERT_EQ(q1 * q1 + q0 * q0, 0.5f) << "the fixture's rotation lies on the edge";
  ASSERT_EQ(q2, q0);
  struct Case {
    const char* name;
    uint32_t lr;
    bool flag;
    bool snapped;
  };
  for (const Case& c :
       {Case{"edge call", 0x825A5A9C, true, true}, Case{"other call", 0x825A5AA0, true, false},
        Case{"flag off", 0x825A5A9C, false, false}}) {
    SCOPED_TRACE(c.name);
    set_flag("velra_fix_gimbal_flip", c.flag ? "true" : "false");
    sample(c.lr);
    EXPECT_EQ(f32(kQ), q0);
    EXPECT_EQ(f32(kQ + 4), c.snapped ? below(q1) : q1);
    EXPECT_EQ(f32(kQ + 8), q2);
    EXPECT_EQ(f32(kQ + 12), q3);
  }
}

TEST_F(GimbalSamplerTest, TheSpikeTraceLogsTheSampledRotationInRelaxScenes) {
  // The edge term 1 - 2 (q1^2 + q0^2) is exactly 0 as sampled and one float
  // step of q1 above it once snapped; the line shows the rotation written.
  set_flag("velra_spike_trace", "833B0000:1");
  sample(0x825A5AA0);
  EXPECT_TRUE(core_lines("VELRA sampler:").empty()) << "not a relax scene";
  put_u8(0x834BCFE0, 7);
  sample(0x825A5AA0);
  sample(0x825A5A9C);
  const auto lines = core_lines("VELRA sampler: frame=0 lr=825A5A");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("lr=825A5AA0 r4=00000010 r6=1 t=2.000000 q=3F2633FF 3E8F7360 3F2633FF"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("f29=0.000e+00"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("q=3F2633FF 3E8F735F 3F2633FF"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("f29=5.960e-08"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace velra::test
