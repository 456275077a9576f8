// Push-out of a camera point from an upright elliptic cylinder.
#include <cmath>

#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

// Runs a routine that tells whether a point lies inside an elliptic cylinder and, on a hit, gives
// the point on the wall to move it to. Each case goes through run, which rebuilds the obstacle
// record and the output area in guest memory before the call, then returns the hit from r3 and the
// four output lanes as a Result. The point itself travels in a vector register, so guest memory
// holds just the obstacle and the output.
class EllipticPushOutTest : public GameTest {
 protected:
  static constexpr uint32_t kObstacle = 0x83E10000, kOut = 0x83E10040;
  static constexpr float kUntouched = -99.0f;

  struct Obstacle {
    float cx, cy, cz, rx, rz, turn, top;
  };
  struct Result {
    uint64_t inside;
    float x, y, z, w;
  };

  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    place_linear_arc_cosine(base);  // exact at the cosines 1, 0 and -1
    put_f32(0x823E9434, 0.0f);
  }
  Result run(const Obstacle& o, float px, float py, float pz, bool with_output = true) {
    const float obstacle[8] = {o.cx, o.cy, o.cz, 1.0f, o.rx, o.rz, o.turn, o.top};
    for (uint32_t i = 0; i < 8; ++i) put_f32(kObstacle + 4 * i, obstacle[i]);
    // Refilled before each call, so that a point left by an earlier case cannot pass for a new
    // one. No case expects a coordinate of -99.
    for (uint32_t i = 0; i < 4; ++i) put_f32(kOut + 4 * i, kUntouched);
    // The point's fourth lane is 5 and the obstacle record holds 1 there, so the expected w of 1
    // shows that the point's own w does not come through.
    const float p[4] = {px, py, pz, 5.0f};
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, p[i]);
    ctx.r3 = kObstacle;
    ctx.r4 = with_output ? kOut : 0;
    sub_8242C0A0(ctx, base);
    return {ctx.r3, f32(kOut), f32(kOut + 4), f32(kOut + 8), f32(kOut + 12)};
  }
};

TEST_F(EllipticPushOutTest, InsidePointsGoOntoTheWallInTheirDirection) {
  // Half of pi is a quarter turn. It lays the x radius of 3 along world z, so the point at z = 3
  // goes to 1 + 3 = 4.
  const float half_turn = static_cast<float>(kPi / 2);
  const Obstacle circle{1, 0, 1, 2, 2, 0, 10};
  const Obstacle ellipse{1, 0, 1, 3, 1, 0, 10};
  const Obstacle turned{1, 0, 1, 3, 1, half_turn, 10};
  const struct {
    const char* what;
    Obstacle o;
    float px, pz;
    float x, z;
  } cases[] = {
      {"circle +x", circle, 2.0f, 1.0f, 3.0f, 1.0f},
      {"circle +z", circle, 1.0f, 2.5f, 1.0f, 3.0f},
      {"circle -x", circle, -0.5f, 1.0f, -1.0f, 1.0f},
      {"circle -z", circle, 1.0f, 0.5f, 1.0f, -1.0f},
      {"ellipse along its x radius", ellipse, 2.0f, 1.0f, 4.0f, 1.0f},
      {"ellipse along its z radius", ellipse, 1.0f, 1.5f, 1.0f, 2.0f},
      {"ellipse turned a quarter: its x radius along world z", turned, 1.0f, 3.0f, 1.0f, 4.0f},
      {"turned, short radius along world -x", turned, 0.5f, 1.0f, 0.0f, 1.0f},
  };
  for (const auto& c : cases) {
    const Result r = run(c.o, c.px, 0.5f, c.pz);
    EXPECT_EQ(r.inside, 1u) << c.what;
    EXPECT_NEAR(r.x, c.x, 2e-6) << c.what;
    EXPECT_EQ(r.y, 0.0f) << c.what << ": the flat height plus the centre's";
    EXPECT_NEAR(r.z, c.z, 2e-6) << c.what;
    EXPECT_EQ(r.w, 1.0f) << c.what;
  }
}

TEST_F(EllipticPushOutTest, OnlyStrictlyInsideAndNotAboveTheTopIsMoved) {
  const Obstacle circle{1, 0, 1, 2, 2, 0, 4};
  const Obstacle ellipse{1, 0, 1, 3, 1, 0, 4};
  // From this centre the point (2.5, 0, 1) is 1.5 away in x and 1.5 in height, about 2.12 in all
  // and outside the radius of 2; with a flat centre it is 1.5 away and inside.
  const Obstacle raised{1, 1.5f, 1, 2, 2, 0, 4};
  const struct {
    const char* what;
    Obstacle o;
    float px, py, pz;
    uint64_t inside;
  } cases[] = {
      {"exactly at the top", circle, 2.0f, 4.0f, 1.0f, 1},
      {"above the top", circle, 2.0f, 4.5f, 1.0f, 0},
      {"on the circle", circle, 3.0f, 0.0f, 1.0f, 0},
      {"outside both radii", circle, 4.0f, 0.0f, 1.0f, 0},
      {"within the long radius, on the wall in its direction", ellipse, 1.0f, 0.0f, 2.0f, 0},
      {"within the long radius, outside in its direction", ellipse, 1.0f, 0.0f, 2.5f, 0},
      {"inside near the short wall", ellipse, 1.0f, 0.0f, 1.9f, 1},
      {"the centre's height counts in the distance", raised, 2.5f, 0.0f, 1.0f, 0},
      {"the same offset with a flat centre", circle, 2.5f, 0.0f, 1.0f, 1},
  };
  for (const auto& c : cases) {
    const Result r = run(c.o, c.px, c.py, c.pz);
    EXPECT_EQ(r.inside, c.inside) << c.what;
    if (c.inside == 0) {
      EXPECT_EQ(r.x, kUntouched) << c.what << ": nothing is written";
    }
  }
}

TEST_F(EllipticPushOutTest, WithoutAnOutputAHitIsReportedAndNothingWritten) {
  const Obstacle circle{1, 0, 1, 2, 2, 0, 4};
  const Result r = run(circle, 2.0f, 0.0f, 1.0f, false);
  EXPECT_EQ(r.inside, 1u);
  EXPECT_EQ(r.x, kUntouched);
  EXPECT_EQ(r.w, kUntouched);
  EXPECT_EQ(run(circle, 3.5f, 0.0f, 1.0f, false).inside, 0u);
}

}  // namespace
}  // namespace velra::test
