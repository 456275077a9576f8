// Court point helpers: the clamp into the court limits (a value on a lower
// limit stays, one on an upper limit takes the limit's double), the aim
// twins' angle and depth choice by the direction bits and the side, and the
// partner-spot twins' lateral bounds and turn to the real end.
#include <cmath>
#include <limits>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kPoint = 0x40002000;
constexpr uint32_t kNeutralBits = 0x7FA00005u;
constexpr float kAngleUnit = 0.001f;

class VolleyballCourtPointsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kNeutralFloat, 0);
    put_f32(0x8228B9B0, -1.0f);  // mirror
    put_f32(0x821CB124, -4.0f);  // left line
    put_f32(0x821CE4A4, 4.0f);   // right line, also the plain long depth
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  VolleyVec3& out() { return guest::at<VolleyVec3>(base, kPoint); }
  void call(void (*routine)(PPCContext&, uint8_t*), uint32_t p, uint32_t f) {
    out() = {-99.0f, -99.0f, -99.0f};
    ctx.r3 = kPoint;
    ctx.r4 = 0x300 | p;  // only the low byte counts
    ctx.r5 = 0x100 | f;
    routine(ctx, base);
  }
};

TEST_F(VolleyballCourtPointsTest, ClampKeepsTheLowerLimitAndReplacesTheUpper) {
  put_f32(0x823EBAB0, -3.0f);
  put_f64(0x823EBAC0, -3.25);
  put_f32(0x821CE10C, 3.0f);
  put_f64(0x823EBAB8, 2.75);
  put_f32(0x823EBA98, 1.0f);  // near range
  put_f64(0x823EBAA8, 1.5);
  put_f32(0x82B490D0, 8.0f);
  put_f64(0x823EBAA0, 7.5);
  put_f32(0x821CD814, -8.0f);  // far range
  put_f64(0x823EBA90, -7.5);
  put_f32(0x82289314, -1.0f);
  put_f64(0x823EB918, -1.5);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float x, z;
    uint32_t selector;
    float want_x, want_z;
  };
  const Case cases[] = {
      {-3.0f, 1.0f, 0, -3.0f, 1.0f}, {3.0f, 8.0f, 0, 2.75f, 7.5f},  {-3.5f, 0.5f, 0, -3.25f, 1.5f},
      {nan, nan, 0, -3.25f, 1.5f},   {0.0f, -8.0f, 5, 0.0f, -8.0f}, {0.0f, -1.0f, 5, 0.0f, -1.5f},
      {0.0f, -9.0f, 5, 0.0f, -7.5f}, {0.0f, 0.5f, 5, 0.0f, -1.5f},
  };
  for (const Case& c : cases) {
    out() = {c.x, 6.0f, c.z};
    ctx.r3 = kPoint;
    ctx.r4 = c.selector;
    sub_82683C40(ctx, base);
    EXPECT_EQ(out().x.get(), c.want_x) << c.x << " " << c.z << " " << c.selector;
    EXPECT_EQ(out().y.get(), 6.0f);
    EXPECT_EQ(out().z.get(), c.want_z) << c.x << " " << c.z << " " << c.selector;
  }
}

// Player 0 at x = 1, 3 from the net, B = 1: the angles toward the lines are
// trunc(1000 · atan2(-5, 4)) = -896 and trunc(1000 · atan2(3, 4)) = 643, and
// halfway is -253 / 2 = -126 (toward zero). The aim runs the depth plus 3
// along tan(angle · 0.001) from x.
TEST_F(VolleyballCourtPointsTest, AimTwinsPickAngleAndDepthByTheBitsAndTheSide) {
  put_u32(kNeutralFloat, kNeutralBits);
  put_f32(0x8228B9D8, 1.0f);
  put_f32(0x823EB94C, 1000.0f);
  put_f32(0x823EB9AC, kAngleUnit);
  put_f32(0x821CD7D4, 6.0f);  // long depths
  put_f32(0x823EBEA8, 8.0f);
  put_f32(0x821CD578, 3.0f);  // short depths
  put_f32(0x823EBA68, 5.0f);
  put_f32(0x8228BD68, 7.0f);
  character(base, 0).position = {1.0f, 0.0f, -3.0f};
  struct Case {
    bool short_twin;
    uint32_t side_word, f;
    int32_t angle;
    float depth, z;
  };
  const Case cases[] = {
      {false, 0, 0, -126, 4.0f, 4.0f},  {false, 0, 4, -896, 4.0f, 4.0f},
      {false, 0, 8, 643, 4.0f, 4.0f},   {false, 0, 12, -896, 4.0f, 4.0f},
      {false, 0, 5, -896, 6.0f, 6.0f},  {false, 0, 10, 643, 8.0f, 8.0f},
      {false, 0, 3, -126, 6.0f, 6.0f},  {false, 1, 4, 643, 4.0f, -4.0f},
      {false, 1, 9, -896, 6.0f, -6.0f}, {false, 1, 1, -126, 6.0f, -6.0f},
      {true, 0, 0, -126, 3.0f, 3.0f},   {true, 0, 1, -126, 5.0f, 5.0f},
      {true, 1, 6, 643, 7.0f, -7.0f},
  };
  for (const Case& c : cases) {
    kSideWord(base) = c.side_word;
    call(c.short_twin ? sub_82684588 : sub_826843B0, 0, c.f);
    const auto slope =
        static_cast<float>(std::tan(static_cast<double>(static_cast<float>(c.angle) * kAngleUnit)));
    SCOPED_TRACE(testing::Message() << c.short_twin << " " << c.side_word << " " << c.f);
    EXPECT_EQ(out().x.get(), guest::fma(c.depth + 3.0f, slope, 1.0f));
    EXPECT_EQ(u32(kPoint + 4), kNeutralBits);
    EXPECT_EQ(out().z.get(), c.z);
  }
  // On a lateral line the angle toward it is 0: straight ahead.
  kSideWord(base) = 0;
  character(base, 0).position = {-4.0f, 0.0f, 2.0f};
  call(sub_826843B0, 0, 4);
  EXPECT_EQ(out().x.get(), -4.0f);
}

TEST_F(VolleyballCourtPointsTest, PartnerSpotBoundsTheLateralPositionAndTurnsToTheEnd) {
  put_f32(0x82200B94, 1.5f);
  put_f32(0x823EBA70, -1.5f);
  put_f32(0x820BD90C, 0.5f);   // K
  put_f32(0x821CE398, -0.5f);  // L
  put_f32(0x823EBA6C, 2.25f);
  put_f64(0x823EBA40, -3.5);
  put_f64(0x823EBA28, 3.5);
  struct Case {
    uint32_t side_word;
    float partner_x;
    uint32_t f;
    float x, z;
  };
  const Case cases[] = {
      {1, 0.5f, 4, 1.5f, 0.5f}, {1, 0.5f, 8, -1.5f, 0.5f},  {1, 0.5f, 12, 1.5f, 0.5f},
      {1, 0.5f, 0, 0.5f, 0.5f}, {1, 5.0f, 0, 3.5f, 0.5f},   {1, -4.0f, 0, -4.0f, 0.5f},
      {1, 4.0f, 0, 3.5f, 0.5f}, {0, 0.5f, 4, -1.5f, -0.5f}, {0, -5.0f, 0, -3.5f, -0.5f},
  };
  for (const Case& c : cases) {
    kSideWord(base) = c.side_word;
    character(base, 2).position = {c.partner_x, 0.0f, 0.0f};
    call(sub_82684760, 0, c.f);
    SCOPED_TRACE(testing::Message() << c.side_word << " " << c.partner_x << " " << c.f);
    EXPECT_EQ(out().x.get(), c.x);
    EXPECT_EQ(out().y.get(), 2.25f);
    EXPECT_EQ(out().z.get(), c.z);
  }
}

// The second twin takes the partner's point from the player-point routine
// (the partner's position, as it gives for a free player) and pushes a
// partner near the middle out to K or L by the sign of x.
TEST_F(VolleyballCourtPointsTest, SecondPartnerSpotPushesOutFromTheMiddle) {
  put_f32(0x820BD90C, 0.5f);
  put_f32(0x821CE398, -0.5f);
  put_f32(0x823EBA6C, 2.25f);
  character(base, 1).position = {3.0f, 0.0f, -9.0f};  // not the player's own point
  struct Case {
    uint32_t side_word;
    float partner_x;
    uint32_t f;
    float x;
  };
  const Case cases[] = {
      {0, 0.2f, 0, 0.5f},  {0, -0.2f, 0, -0.5f}, {0, 0.0f, 0, 0.5f},  {0, 0.7f, 0, 0.7f},
      {0, -0.2f, 4, 0.5f}, {0, 0.2f, 8, -0.5f},  {0, 0.2f, 12, 0.5f}, {1, 0.2f, 0, 0.5f},
  };
  for (const Case& c : cases) {
    kSideWord(base) = c.side_word;
    character(base, 3).position = {c.partner_x, 0.0f, 9.0f};
    const uint64_t sp = ctx.r1;
    call(sub_82684870, 1, c.f);
    EXPECT_EQ(ctx.r1, sp);
    SCOPED_TRACE(testing::Message() << c.side_word << " " << c.partner_x << " " << c.f);
    EXPECT_EQ(out().x.get(), c.x);
    EXPECT_EQ(out().z.get(), c.side_word == 0 ? 0.5f : -0.5f);  // player 1's end
  }
}

}  // namespace
}  // namespace velra::test
