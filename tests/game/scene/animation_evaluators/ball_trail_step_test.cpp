// The ball trail's per-frame step: the gate on the state codes, the order of
// gate, start and pause, the sampling into the rings, the rebuilt transforms
// and the draw factors.
#include <limits>

#include "ball_trail_test.h"
#include "core/engine/shader_state.h"

namespace velra::test {
namespace {

// While this word is nonzero the step takes no new sample, though the gate and the start still
// run.
constexpr uint32_t kPause = 0x82E2DD3C;
constexpr uint32_t kRotation = 0x83E44000;

class BallTrailStepTest : public BallTrailTest {
 protected:
  // With the angle unit at 0.5 set by the base fixture, the ball's angles read as 1, 2 and 3
  // radians, and the rates, signed words of -1, as -0.5 each. Four samples span three intervals,
  // so two steps per interval ask for six transforms, below the nine the record holds.
  void SetUp() override {
    BallTrailTest::SetUp();
    put_ball(1.0f, 2.0f, 3.0f);
    for (uint32_t i = 0; i < 3; ++i) {
      put_u32(trail::kBallAngles + 4 * i, 2 * (i + 1));  // 2, 4, 6 units
      put_u32(trail::kBallRates + 4 * i, 0xFFFFFFFF);    // -1 unit each
    }
    auto& r = record();
    r.steps_per_interval = 2.0f;
    r.capacity = 9;
    r.sample_count = 4;
  }

  // A started trail with three samples and rings that a clear would overwrite.
  void put_started_trail() {
    // A clear fills the rings with the ball position (1, 2, 3), so samples at 9 show whether one
    // happened. The zero angles show whether a sample was taken, since that would write 1 radian
    // into entry 0.
    auto& r = record();
    r.started = 1;
    r.filled = 3;
    for (uint32_t j = 0; j < 4; ++j) r.positions[j] = {{9.0f, 9.0f, 9.0f, 9.0f}};
    for (uint32_t j = 0; j < 4; ++j) r.angles[j] = {{0.0f, 0.0f, 0.0f, 0.0f}};
  }
  // True only when the counter is back at 0, the oldest and newest positions both hold the ball's
  // place and the last factor is 0. The angle check also rules out a sample taken after the clear,
  // which would leave 1.0 there.
  bool looks_cleared() {
    auto& r = record();
    return r.filled == 0 && r.positions[3].e[0] == 1.0f && r.positions[0].e[2] == 3.0f &&
           r.factors[8] == 0.0f && r.angles[0].e[0] == 0.0f;
  }
};

// Each refused row breaks one condition and keeps the others valid. Where a serve code is off, the
// flight code still holds 3, which proves that a valid code of one combination cannot rescue the
// other. The halt and stage rows refuse combinations that were admitted above.
TEST_F(BallTrailStepTest, OnlyTheServeAndFlightCombinationsCarryATrail) {
  struct Case {
    const char* name;
    uint8_t a, b, serve_a, serve_b, flight, halt, stage;
    bool admitted;
  };
  const Case cases[] = {
      {"serve", 1, 2, 2, 3, 0, 0, 0, true},
      {"flight", 4, 5, 0, 0, 3, 0, 0, true},
      {"serve, second code off", 1, 2, 2, 4, 3, 0, 0, false},
      {"serve, first code off", 1, 2, 1, 3, 3, 0, 0, false},
      {"flight, code off", 4, 5, 2, 3, 2, 0, 0, false},
      {"mixed 1, 5", 1, 5, 2, 3, 3, 0, 0, false},
      {"mixed 4, 2", 4, 2, 2, 3, 3, 0, 0, false},
      {"serve while halted", 1, 2, 2, 3, 0, 1, 0, false},
      {"flight in stage 5", 4, 5, 0, 0, 3, 0, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_started_trail();
    put_u8(0x8395054C, c.a);
    put_u8(0x83950549, c.b);
    put_u8(0x8394E7FA, c.serve_a);
    put_u8(0x8394E7FB, c.serve_b);
    put_u8(0x83950594, c.flight);
    put_u8(0x833B4C68, c.halt);
    put_u8(0x833B745D, c.stage);
    call(sub_825B9830);
    auto& r = record();
    if (c.admitted) {
      // An admitted step samples once: filled goes from 3 to 4 and the old entry 0 moves to entry
      // 1. A refused step clears the trail and leaves it unstarted.
      EXPECT_EQ(r.started, 1u);
      EXPECT_EQ(r.filled, 4u);
      EXPECT_EQ(r.positions[1].e[0], 9.0f);  // the old newest sample, moved up
      EXPECT_EQ(r.positions[0].e[0], 1.0f);
      EXPECT_EQ(r.angles[0].e[2], 3.0f);  // 6 units x K
    } else {
      EXPECT_EQ(r.started, 0u);
      EXPECT_TRUE(looks_cleared());
    }
  }
}

// The pause is set for all rows, so whatever still changes must happen before the pause is looked
// at. An unstarted trail is cleared and marked started but gets no sample, a started one keeps its
// three samples, and a refused one is cleared even though the game is paused.
TEST_F(BallTrailStepTest, GateAndStartRunBeforeThePauseHoldsTheTrail) {
  struct Case {
    const char* name;
    bool started, admitted;
    uint32_t started_after, filled_after;
    bool cleared;
  };
  const Case cases[] = {
      {"cleared trail is started", false, true, 1, 0, true},
      {"started trail holds still", true, true, 1, 3, false},
      {"refused trail is cleared", true, false, 0, 0, true},
  };
  put_u32(kPause, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_started_trail();
    record().started = c.started ? 1 : 0;
    if (c.admitted) {
      put_flight();
    } else {
      put_u8(0x8395054C, 0);
    }
    call(sub_825B9830);
    EXPECT_EQ(record().started, c.started_after);
    EXPECT_EQ(record().filled, c.filled_after);
    EXPECT_EQ(looks_cleared(), c.cleared);
    EXPECT_EQ(record().angles[0].e[0], 0.0f);  // no sample taken
  }
}

TEST_F(BallTrailStepTest, SampleShiftsTheRingsAndRebuildsTheCurve) {
  put_serve();
  auto& r = record();
  r.started = 1;
  r.filled = 1;
  // Old entries 0 to 2 become entries 1 to 3; old entry 3 drops out.
  const float old_x[4] = {5.0f, 9.0f, 17.0f, 33.0f};
  // The x values are unevenly spaced and the steps differ per entry, so a shift by the wrong
  // distance or an interval built from the wrong pair gives different numbers.
  for (uint32_t j = 0; j < 4; ++j) {
    r.positions[j] = {{old_x[j], 2.0f * j, 0.0f, 0.0f}};
    r.steps[j] = {{1.0f + j, 0.0f, 0.5f, 0.0f}};
    r.angles[j] = {{0.0f, 0.0f, 0.0f, 0.0f}};
    r.rates[j] = {{0.0f, 0.0f, 0.0f, 0.0f}};
  }
  // This entry moves to index 1, the older end of the first interval, and is the only nonzero
  // rotation the curve uses. The new sample turns about all three axes, but it lands in entry 0,
  // which no interval reads for its angles, so a rotation about X is enough to check the result.
  r.angles[0] = {{0.5f, 0.0f, 0.0f, 0.0f}};
  r.rates[0] = {{0.25f, 0.0f, 0.0f, 0.0f}};
  for (uint32_t i = 0; i < 9; ++i) r.factors[i] = 0.125f;
  put_f32(trail::kBallDisplacement, 4.0f);
  put_f32(trail::kBallDisplacement + 8, -2.0f);

  call(sub_825B9830);

  // The new sample in entry 0, the rest moved up by one.
  EXPECT_EQ(r.filled, 2u);
  EXPECT_EQ(r.positions[0].e[0], 1.0f);
  EXPECT_EQ(r.positions[0].e[3], 0.0f);
  for (uint32_t j = 1; j < 4; ++j) EXPECT_EQ(r.positions[j].e[0], old_x[j - 1]) << j;
  EXPECT_EQ(r.steps[0].e[0], 4.0f);
  EXPECT_EQ(r.steps[1].e[0], 1.0f);
  EXPECT_EQ(r.angles[0].e[0], 1.0f);  // 2 units x K
  EXPECT_EQ(r.angles[0].e[1], 2.0f);
  EXPECT_EQ(r.rates[0].e[0], -0.5f);
  EXPECT_EQ(r.angles[1].e[0], 0.5f);

  // Two steps per interval (s = 1, then 1/2), three intervals, newest first.
  const float fa = 0.5f, h = 2.0f, fb = 1.0f, capacity = 9.0f;
  uint32_t m = 0;
  for (uint32_t j = 0; j < 3; ++j) {
    for (uint32_t step = 0; step < 2; ++step, ++m) {
      SCOPED_TRACE(m);
      // s runs from the newer end of an interval (1) towards the older end (0), which is left to
      // the next interval as its own start.
      const float s = fb - static_cast<float>(step) / 2.0f;
      float p[3];
      for (uint32_t e = 0; e < 3; ++e) {
        // d is what the older sample's own step misses of the way to the newer sample, times h. As
        // h x fa = 1, the curve meets the newer sample at s = 1. For x in interval 0, with samples
        // 1 and 5 and a step of 1, d = 2 x (-4 - 1) = -10, giving 1 at s = 1 and 4.25 at s = 1/2.
        const float d = h * ((r.positions[j].e[e] - r.positions[j + 1].e[e]) - r.steps[j + 1].e[e]);
        p[e] = (r.positions[j + 1].e[e] + s * r.steps[j + 1].e[e]) + s * (s * (fa * d));
      }
      // The divisor is 90 / 4.5 = 20, so the scale falls by 0.05 per transform, from 1 at m = 0 to
      // 0.75 at m = 5. It follows m over the whole trail and does not restart with each interval.
      const float g = fb - static_cast<float>(m) / ((capacity * (fb + capacity)) / (capacity * fa));
      // Interval 0 turns by 0.5 + 0.25 s: 0.75 radians at s = 1 and 0.625 at s = 1/2.
      const float ax = r.angles[j + 1].e[0] + s * r.rates[j + 1].e[0];
      ctx.r3 = kRotation;
      ctx.f1 = ax;
      sub_82417988(ctx, base);
      const auto rx = game::engine::load_mat4(base, kRotation);
      const auto t = game::engine::load_mat4(base, kTrail + trail::kTransforms + 64 * m);
      // The scale applies to the rotation rows only; the position in row 3 stays unscaled.
      for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
          EXPECT_FLOAT_EQ(t.m[row][col], g * rx.m[row][col]) << row << col;
        }
      }
      for (uint32_t e = 0; e < 3; ++e) EXPECT_EQ(t.m[3][e], p[e]) << e;
      EXPECT_EQ(t.m[3][3], 1.0f);
    }
  }
  // The interval j = 0 starts at the newest sample itself.
  EXPECT_EQ(f32(kTrail + trail::kTransforms + 48), 1.0f);
  // v = trunc(min(2, 3) x 2) = 4 factors 1 / (i + 1); the rest keep theirs.
  for (uint32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(r.factors[i], i < 4 ? 1.0f / (i + 1.0f) : 0.125f) << i;
  }
}

// The transforms depend on the sample count and N alone, the factors also on how many intervals
// are filled. For N = 1.5 the steps 0 and 1 lie below N, so three intervals give 6 transforms,
// while the one filled interval gives trunc(1 x 1.5) = 1 factor.
TEST_F(BallTrailStepTest, ConfigurationDecidesTransformsAndFactors) {
  struct Case {
    const char* name;
    uint32_t samples, filled;
    float n;
    uint32_t transforms, factors;
  };
  const Case cases[] = {
      {"one sample: no interval", 1, 1, 2.0f, 0, 0},
      {"N = 0", 4, 3, 0.0f, 0, 0},
      {"N negative", 4, 3, -1.0f, 0, 0},
      {"N = 1.5, one interval filled", 4, 0, 1.5f, 6, 1},
      {"v = C = 9", 4, 3, 3.0f, 9, 9},
  };
  put_flight();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& r = record();
    r.started = 1;
    r.filled = c.filled;
    r.sample_count = c.samples;
    r.steps_per_interval = c.n;
    for (uint32_t i = 0; i < 9; ++i) {
      r.factors[i] = 0.125f;
      // Element 15 is written as 1 in each transform that is built, so a 7 left behind marks one
      // the step did not reach.
      r.transforms[i].m[15] = 7.0f;
    }
    call(sub_825B9830);
    for (uint32_t i = 0; i < 9; ++i) {
      EXPECT_EQ(r.transforms[i].m[15], i < c.transforms ? 1.0f : 7.0f) << i;
      EXPECT_EQ(r.factors[i], i < c.factors ? 1.0f / (i + 1.0f) : 0.125f) << i;
    }
    EXPECT_EQ(trail::visible_count(r), c.factors);
  }
}

TEST_F(BallTrailStepTest, TheRecordsNineTransformsAndFactorsBoundTheBuild) {
  struct Case {
    const char* name;
    uint32_t capacity;
    float n;
  };
  // Three intervals of N steps each would be 12 transforms (or never end);
  // a capacity of 12 would ask for 12 factors.
  const Case cases[] = {
      {"N = 4", 9, 4.0f},
      {"N infinite", 9, std::numeric_limits<float>::infinity()},
      {"capacity 12", 12, 4.0f},
  };
  put_flight();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& r = record();
    r.started = 1;
    r.filled = 3;
    r.capacity = c.capacity;
    r.steps_per_interval = c.n;
    for (uint32_t i = 0; i < 9; ++i) r.transforms[i].m[15] = 7.0f;
    // A marker in the first word past the record, to catch a build that runs over its end.
    put_u32(kTrail + sizeof(trail::BallTrail), 0xFEEDF00D);
    call(sub_825B9830);
    // All three rows ask for more than nine, so the build must fill exactly the nine places.
    for (uint32_t i = 0; i < 9; ++i) {
      EXPECT_EQ(r.transforms[i].m[15], 1.0f) << i;
      EXPECT_EQ(r.factors[i], 1.0f / (i + 1.0f)) << i;
    }
    // The rings, counters and the word after the record keep their values.
    EXPECT_EQ(r.positions[0].e[0], 1.0f);
    EXPECT_EQ(r.positions[0].e[1], 2.0f);
    EXPECT_EQ(r.positions[0].e[2], 3.0f);
    EXPECT_EQ(r.filled, 4u);
    EXPECT_EQ(r.started, 1u);
    EXPECT_EQ(u32(kTrail + sizeof(trail::BallTrail)), 0xFEEDF00Du);
  }
}

}  // namespace
}  // namespace velra::test
