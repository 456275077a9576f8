// Net crossing tests: the plane rule of this frame's movement, the meeting
// point of a segment with the net plane, and the crossing class by height,
// posts and vertical velocity.
#include <cmath>

#include "net_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kA = 0x40001000;
constexpr uint32_t kB = 0x40001010;
constexpr uint32_t kOut = 0x40001020;

class NetCrossingTest : public NetFixture {
 protected:
  uint64_t crossed(float previous_z, float z) {
    b().previous.z = previous_z;
    b().pos.z = z;
    ctx.r3 = 77;
    sub_82685A60(ctx, base);
    return ctx.r3;
  }
  uint64_t segment(uint32_t out) {
    ctx.r3 = kA;
    ctx.r4 = kB;
    ctx.r5 = out;
    sub_82685AC0(ctx, base);
    return ctx.r3;
  }
  uint64_t crossing_class(VolleyVec3 previous, VolleyVec3 now, float vy) {
    b().previous = previous;
    b().pos = now;
    b().velocity.y = vy;
    sub_826853D0(ctx, base);
    return ctx.r3;
  }
};

TEST_F(NetCrossingTest, TheBallCrossesWhenItChangesSidesOrArrivesOnThePlane) {
  struct Case {
    float k0, previous_z, z;
    uint64_t crossed;
  };
  const Case cases[] = {
      {0.0f, -1.0f, 1.0f, 1}, {0.0f, 2.0f, -0.5f, 1},  //
      {0.0f, -1.0f, 0.0f, 1},                          // arrives on the plane
      {0.0f, 0.0f, 1.0f, 0},                           // leaves the plane
      {0.0f, 0.0f, 0.0f, 0},                           // stays on it
      {0.0f, 1.0f, 2.0f, 0},                           //
      {0.0f, kNaN, 0.0f, 1},                           // a NaN is unequal to K0
      {0.0f, -1.0f, kNaN, 0},                          //
      {0.5f, 0.25f, 1.0f, 1},                          // the product is below K0, not below zero
      {0.5f, 2.0f, 0.5f, 1},                           // arrives on the plane z = K0
      {0.5f, 0.5f, 2.0f, 0},                           // leaves it
  };
  for (const Case& c : cases) {
    put_f32(kK0, c.k0);
    EXPECT_EQ(crossed(c.previous_z, c.z), c.crossed) << c.k0 << " " << c.previous_z << " " << c.z;
  }
  put_f32(kK0, 0.0f);
  for (uint8_t phase : {0, 1, 2, 5, 4}) {
    kMatchPhase(base) = phase;
    EXPECT_EQ(crossed(-1.0f, 1.0f), phase == 4 ? 1u : 0u) << int{phase};
  }
}

TEST_F(NetCrossingTest, TheSegmentMeetsThePlaneAtTheFusedInterpolation) {
  // s = -1 / (-1 - 2) = 0.33333334, so 3·s = 1 + 2^-25 exactly and 6·s =
  // 2 + 2^-24: only one rounding keeps the small remainders.
  put_f32(kK0, 0.25f);  // the meeting point's z is K0's word
  guest::at<VolleyVec3>(base, kA) = {-1.0f, -2.0f, -1.0f};
  guest::at<VolleyVec3>(base, kB) = {2.0f, 4.0f, 2.0f};
  EXPECT_EQ(segment(kOut), 1u);
  const auto& p = guest::at<VolleyVec3>(base, kOut);
  EXPECT_EQ(p.x.get(), std::ldexp(1.0f, -25));
  EXPECT_EQ(p.y.get(), std::ldexp(1.0f, -24));
  EXPECT_EQ(p.z.get(), 0.25f);

  // No crossing: B's three words are copied as they are.
  put_f32(kK0, 0.0f);
  const uint32_t words[3] = {0x7F800001u, 0xFFC01234u, 0x40000000u};
  put_f32(kA + 8, 1.0f);
  for (uint32_t i = 0; i < 3; ++i) put_u32(kB + 4 * i, words[i]);
  EXPECT_EQ(segment(kOut), 0u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u32(kOut + 4 * i), words[i]) << i;

  // Without an output only the answer comes back.
  put_f32(kB + 8, -3.0f);
  const std::vector<uint8_t> low = bytes(0, 16);
  EXPECT_EQ(segment(0), 1u);
  EXPECT_EQ(bytes(0, 16), low);
}

TEST_F(NetCrossingTest, TheClassFollowsTheHeightThePostsAndTheVerticalVelocity) {
  place_net();
  b().ball_state = 1;
  struct Case {
    float x, y, vy;
    uint64_t cls;
  };
  const Case cases[] = {
      {0.0f, 10.0f, 1.0f, 4},  // from HTOP up: above the net
      {0.0f, 9.0f, 1.0f, 1},   // tape band, rising: the net
      {0.0f, 9.0f, 0.0f, 2},   // tape band, not rising: down through the tape
      {0.0f, 8.0f, -1.0f, 2},  // H1 belongs to the tape band
      {0.0f, 9.0f, kNaN, 2},   //
      {0.0f, 7.0f, -1.0f, 1},  // between the bands: the net
      {0.0f, 6.0f, 1.0f, 1},   // H2 is above the low band
      {0.0f, 5.0f, -1.0f, 1},  // low band, falling: the net
      {0.0f, 5.0f, 0.0f, 3},   // low band, not falling: up through it
      {0.0f, 2.0f, kNaN, 3},   // H3 belongs to the low band
      {0.0f, 1.0f, -1.0f, 5},  // below the low band
      {0.0f, kNaN, -1.0f, 4},  //
      // On a post line or beside the posts only H1 counts.
      {4.0f, 9.0f, 0.0f, 4},
      {-4.0f, 7.0f, 0.0f, 5},
      {-5.0f, 8.0f, 0.0f, 4},
      {5.0f, 5.0f, 0.0f, 5},
      {kNaN, 9.0f, 0.0f, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crossing_class({c.x, c.y, -1.0f}, {c.x, c.y, 1.0f}, c.vy), c.cls)
        << c.x << " " << c.y << " " << c.vy;
  }
  // The crossing lies a quarter of the way (|s| = 1/4, in either direction):
  // height 7 between the bands, where 5 (s = -1/4) or 8 (s = 1/2) would be
  // another class; in the second case s = -1/4 would also put x beside a post.
  EXPECT_EQ(crossing_class({0.0f, 6.0f, -1.0f}, {0.0f, 10.0f, 3.0f}, 0.0f), 1u);
  EXPECT_EQ(crossing_class({3.0f, 8.0f, 1.0f}, {-5.0f, 4.0f, -3.0f}, 0.0f), 1u);
}

TEST_F(NetCrossingTest, OnlyAFreeBallInTheRallyHasAClass) {
  place_net();
  for (uint8_t state = 0; state <= 8; ++state) {
    b().ball_state = state;
    const bool free = state == 1 || state == 2 || state == 3 || state == 5;
    EXPECT_EQ(crossing_class({0.0f, 12.0f, -1.0f}, {0.0f, 12.0f, 1.0f}, 0.0f), free ? 4u : 0u)
        << int{state};
  }
  b().ball_state = 2;
  kMatchPhase(base) = 2;
  EXPECT_EQ(crossing_class({0.0f, 12.0f, -1.0f}, {0.0f, 12.0f, 1.0f}, 0.0f), 0u);
  kMatchPhase(base) = 4;
  EXPECT_EQ(crossing_class({0.0f, 12.0f, 0.0f}, {0.0f, 12.0f, 1.0f}, 0.0f), 0u);  // leaves
  EXPECT_EQ(crossing_class({0.0f, 12.0f, 1.0f}, {0.0f, 12.0f, 0.0f}, 0.0f), 4u);  // arrives
}

}  // namespace
}  // namespace velra::test
