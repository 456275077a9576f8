// The slide's ride step over a flat course: zone sub-states, the end of the
// ride, the camera jitter, take-off, landing, the side edges, the wall and
// the speed range.
#include "slide_ride_fixture.h"

namespace velra::test {
namespace {

TEST_F(SlideRideTest, ZoneSubStatesTakeTheBoundsAndThresholdAsTheyAre) {
  struct Case {
    const char* name;
    int32_t sub;
    float s, speed;
    int32_t expected;
  } cases[] = {
      {"zone A start is inside, at the threshold fast", 0, 10.0f, 5.0f, 2},
      {"zone A start, just below the threshold", 0, 10.0f, 4.99f, 1},
      {"zone A end is outside", 0, 12.0f, 8.0f, 0},
      {"fast leaves zone A at its end", 2, 12.0f, 8.0f, 3},
      {"fast still inside zone A", 2, 11.99f, 8.0f, 2},
      {"zone B start, at the threshold fast", 3, 20.0f, 5.0f, 5},
      {"zone B start, slow", 3, 20.0f, 4.99f, 4},
      {"fast leaves zone B at its end", 5, 22.0f, 8.0f, 6},
      {"slow in zone A never changes, not even in zone B", 1, 21.0f, 8.0f, 1},
  };
  for (const Case& c : cases) {
    place(4.0f, c.s, c.speed);
    set_sub_state(c.sub);
    step();
    EXPECT_EQ(sub_state(), c.expected) << c.name;
  }
}

TEST_F(SlideRideTest, RideEndsOnSlidingBackOutOfZoneBOrAtTheLastColumn) {
  struct Case {
    const char* name;
    int32_t sub;
    float s, speed;
    std::vector<int32_t> results;
  } cases[] = {
      {"slow in zone B, below its start", 4, 19.5f, 0.0f, {0}},
      {"slow in zone B, on its start", 4, 20.0f, 0.0f, {}},
      {"reaches M exactly", 6, 38.0f, 8.0f, {1}},
      {"short of M", 6, 37.5f, 8.0f, {}},
  };
  for (const Case& c : cases) {
    place(4.0f, c.s, c.speed);
    set_sub_state(c.sub);
    put_u32(kRecord + 12, 7);
    step();
    EXPECT_EQ(results, c.results) << c.name;
    if (c.results.empty()) {
      EXPECT_EQ(u32(kRecord + 12), 7u) << c.name;
    }
  }
}

TEST_F(SlideRideTest, StepCountsAndHandsSteerToThePose) {
  // The pose leans straight toward its input on this course: the course, the
  // frame's forward vector and its input heading share the zero heading, so
  // the lean is the input (x from the sine, z from the cosine lane).
  put_f32(0x8228A5C0, 1.0f);   // lean easing: straight to the target
  put_f32(0x823EC0E8, 0.25f);  // angle to blend weight
  put_bytes(0x83CAF620, {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
  put_u16(kRider + 52, 11292);
  put_u16(kRider + 54, 0xFFFF);
  put_u32(kRecord + 8, 41);
  put_u32(kState + 0x40, 9);
  put_f32(0x839848D8 + 20, 0.25f);  // the neutral pad's stick
  put_f32(0x839848D8 + 24, -0.75f);
  step();
  EXPECT_EQ(u32(kRecord + 8), 42u);
  EXPECT_EQ(u32(kState + 0x40), 10u);
  // Steer -0.25 and stick y -0.75: back and to the left, weighted by the
  // angle of (0.25, 0.75); the stick's x unnegated would lean right, the two
  // swapped would weigh atan2(0.75, 0.25).
  EXPECT_EQ(started, (std::vector<uint16_t>{11304, 11303}));
  EXPECT_EQ(u16(kRider + 52), 11303u);
  EXPECT_EQ(u16(kRider + 54), 11304u);
  EXPECT_NEAR(f32(kRider + 124), std::atan2(0.25f, 0.75f) * 0.25f, 1e-5);
  // Inside a zone neither reaches the pose: a zero lean, the plain sliding.
  place(4.0f, 10.5f, 8.0f);
  step();
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(u16(kRider + 52), 11292u);
  EXPECT_EQ(u16(kRider + 54), 0xFFFFu);
  EXPECT_EQ(f32(kState + 0x38), 0.0f);
}

TEST_F(SlideRideTest, AFrameIntervalPastFiftyNineStepsAtOnePerSecond) {
  // 0xFFFFFFFF would divide 60 by zero: it is taken as 59, one step a second.
  put_u32(0x82B85498, 0xFFFFFFFF);
  place(4.0f, 5.0f, 8.0f);
  step();
  EXPECT_EQ(s(), 13.0f);
  EXPECT_EQ(load(kFrame + 0x10), (Vec4{0.0f, 0.0f, 8.0f, 0.0f}));
}

TEST_F(SlideRideTest, CameraJitterSkipsRandomValuesBelowThirty) {
  put_f32(0x82E2ED64, 0.75f);
  for (const uint32_t r : {29u, 30u}) {
    put_u32(0x834BD654, 0);
    put_u32(0x834BD63C, 7);
    next_integer_draw(r);
    step();
    // The display copy of this step's velocity: 2 columns in a quarter second.
    const Vec4 display_velocity = load(0x83957E10);
    EXPECT_EQ(display_velocity, (Vec4{0.0f, 0.0f, 8.0f, 0.0f}));
    EXPECT_EQ(load(0x834BD640), r == 29 ? Vec4{} : display_velocity) << r;
    EXPECT_EQ(u32(0x834BD654), 1u);
    EXPECT_EQ(f32(0x834BD658), 0.75f);
    EXPECT_EQ(u32(0x834BD63C), 0u);
  }
}

TEST_F(SlideRideTest, TakeOffNeedsTheStepToStartBeforeThePoint) {
  put_f32(0x823EBC24, 0.75f);  // take-off speed factor
  store(kState + 0x10, {0.0f, 0.0f, 1.0f, 0.0f});
  // A step from 28 ends on the take-off point 30 and leaves the course.
  place(4.0f, 28.0f, 8.0f);
  step();
  EXPECT_EQ(u8(kState + 0x44), 0u);
  EXPECT_EQ(u16(kRider + 52), 11312u);
  EXPECT_EQ(u8(kRider + 56), 1u);
  EXPECT_EQ(u16(kRider + 54), 0xFFFFu);
  EXPECT_EQ(load(kFrame + 0x00), (Vec4{4.0f, 0.0f, 30.0f, 0.0f}));
  // (tangent + velocity direction) x H x speed x factor
  EXPECT_EQ(load(kFrame + 0x10), (Vec4{0.0f, 0.0f, 6.0f, 0.0f}));
  // A step that starts on it stays on the course.
  put_u8(kState + 0x44, 1);
  put_u16(kRider + 52, 11292);  // the plain sliding motion, which the pose keeps
  place(4.0f, 30.0f, 8.0f);
  step();
  EXPECT_EQ(u8(kState + 0x44), 1u);
  EXPECT_EQ(u16(kRider + 52), 11292u);
  EXPECT_EQ(s(), 32.0f);
}

TEST_F(SlideRideTest, LandingBoundsAreInclusive) {
  put_f32(0x82064494, 0.25f);   // height limit and right margin
  put_f32(0x821CD7CC, -0.25f);  // left bound
  struct Case {
    const char* name;
    float x, s;
    bool lands, misses;
  } cases[] = {
      {"on the left bound", -0.25f, 33.0f, true, false},
      {"on the right bound N + margin", 8.25f, 33.0f, true, false},
      {"left of it", -0.5f, 33.0f, false, true},
      {"right of it", 8.5f, 33.0f, false, true},
      {"window not open on its start", 4.0f, 32.0f, false, false},
  };
  for (const Case& c : cases) {
    place(c.x, c.s, 8.0f);
    store(kFrame + 0x10, {});     // no gravity, no velocity: she comes down where she is
    put_u16(kRider + 52, 11322);  // the airborne loop, not yet at its end
    put_u8(kRider + 60, 0);
    put_u8(kState + 0x44, 0);
    put_u8(kState + 0x45, 0);
    put_u8(kState + 0x4C, 0);
    set_sub_state(6);
    step();
    EXPECT_EQ(u8(kState + 0x44), c.lands ? 1u : 0u) << c.name;
    EXPECT_EQ(u8(kState + 0x4C), c.lands ? 1u : 0u) << c.name;
    if (c.lands) {
      EXPECT_EQ(sequences.front(), (SequenceStart{190, 0})) << c.name;
    }
    // Back on the course, the pose follows the landing's riding pose with the
    // plain sliding motion at once (no lean); in the air the loop goes on.
    EXPECT_EQ(u16(kRider + 52), c.lands ? 11292u : 11322u) << c.name;
    // A miss ends the ride, whose drop variant for a missed landing is 2.
    EXPECT_EQ(sub_state(), c.misses ? 2 : 6) << c.name;
    EXPECT_EQ(results, c.misses ? std::vector<int32_t>{0} : std::vector<int32_t>{}) << c.name;
  }
}

TEST_F(SlideRideTest, SlowInZoneAIsPutBackAtTheLeftEdgeOnly) {
  put_f64(0x823EB800, 0.125);  // the left-edge clamp
  struct Case {
    const char* name;
    int32_t sub;
    float s, frame_x;
    bool falls;
    float x;
  } cases[] = {
      {"sub-state 1 over the left edge", 1, 11.0f, -0.5f, false, 0.125f},
      {"sub-state 1 over the right edge", 1, 11.0f, 8.5f, true, 8.5f},
      {"sub-state 0 over the left edge", 0, 5.0f, -0.5f, true, -0.5f},
      {"exactly on the right edge", 0, 5.0f, 8.0f, false, 8.0f},
  };
  for (const Case& c : cases) {
    place(4.0f, c.s, 8.0f);
    store(kFrame + 0x00, {c.frame_x, 0.0f, c.s, 0.0f});
    set_sub_state(c.sub);
    put_u8(kState + 0x44, 1);
    put_u8(kState + 0x45, 0);
    step();
    EXPECT_EQ(x(), c.x) << c.name;
    EXPECT_EQ(u8(kState + 0x45), c.falls ? 1u : 0u) << c.name;
    // A fall ends the ride, whose drop variant for a fall past zone A is 1.
    EXPECT_EQ(sub_state(), c.falls ? 1 : c.sub) << c.name;
    EXPECT_EQ(results, c.falls ? std::vector<int32_t>{0} : std::vector<int32_t>{}) << c.name;
    if (!c.falls) {
      EXPECT_EQ(load(kFrame + 0x00), (Vec4{c.x, 0.0f, c.s + 2.0f, 0.0f})) << c.name;
    }
  }
}

TEST_F(SlideRideTest, WallContactFromTheDeadZoneOn) {
  put_f32(0x821CE7D4, 2.0f);  // spin gains
  put_f32(0x82E53AB4, 4.0f);
  struct Case {
    const char* name;
    float x;
    bool wall;
    float spin;
  } cases[] = {
      {"|o| equal to the dead zone, right", 6.0f, true, 0.0f},
      {"|o| equal to the dead zone, left", 2.0f, true, 0.0f},
      {"past it spins by (o - W0) x gains x dt", 7.0f, true, 0.25f},
      {"inside it", 5.75f, false, 0.0f},
  };
  for (const Case& c : cases) {
    place(c.x, 5.0f, 8.0f);
    put_f32(kFrame + 0x64, 0.0f);
    put_u16(kWallChannel + 28, 130);
    step();
    const std::vector<SequenceStart> expected =
        c.wall ? std::vector<SequenceStart>{{191, 1}} : std::vector<SequenceStart>{};
    EXPECT_EQ(sequences, expected) << c.name;
    EXPECT_EQ(f32(kFrame + 0x64), c.spin) << c.name;
    EXPECT_EQ(load(kFrame + 0x50), (Vec4{0.0f, 0.0f, 1.0f, 0.0f})) << c.name;
  }
  // A playing wall sound is left alone by contact and reset without it.
  put_u16(kWallChannel + 28, 191);
  place(6.0f, 5.0f, 8.0f);
  step();
  EXPECT_TRUE(sequences.empty());
  EXPECT_EQ(u16(kWallChannel + 28), 191u);
  place(4.0f, 5.0f, 8.0f);
  step();
  EXPECT_EQ(u16(kWallChannel + 28), 130u);
  EXPECT_EQ(f32(kWallChannel + 20), 1.0f);
}

TEST_F(SlideRideTest, SpeedStaysInTheGirlsRangeOutsideSlowZoneB) {
  put_f32(0x8219AA40, 50.0f);  // forward-lean drain
  put_f32(0x821CE3C4, -1.0f);  // negative threshold
  put_f32(0x8228BAEC, 50.0f);  // negative amount
  struct Case {
    const char* name;
    int32_t sub;
    float s, lean, expected;
  } cases[] = {
      {"a lean above the maximum", 0, 5.0f, 100.0f, 8.0f},
      {"a lean below the minimum", 0, 5.0f, -100.0f, 2.0f},
      {"slow in zone B follows the slope, unclamped", 4, 21.0f, 100.0f,
       8.0f + 3.0f * std::numbers::pi_v<float> / 4.0f},
  };
  for (const Case& c : cases) {
    place(4.0f, c.s, c.sub == 4 ? 8.0f : 5.0f);
    // A tangent of slope 3/4 pi for sub-state 4 (the pose of each step puts
    // the course's own back).
    store(kState + 0x10, {0.0f, -1.0f, 1.0f, 0.0f});
    set_sub_state(c.sub);
    put_f32(kState + 0x74, c.lean);
    step();
    EXPECT_FLOAT_EQ(speed(), c.expected) << c.name;
  }
}

TEST_F(SlideRideTest, SubStateOneCheckpointsPushOncePassedByThePreviousStep) {
  put_f32(0x821CB16C, 0.5f);  // checkpoint spacing: 10, 10.5, 11, ...
  put_f32(0x821CE4BC, 0.5f);  // push gain
  struct Case {
    const char* name;
    float previous_s, x;
  } cases[] = {
      {"two checkpoints at or below +72", 10.5f, 5.5f},  // 3 -> 4 -> 5.5
      {"one", 10.0f, 4.0f},
      {"none yet", 9.9f, 3.0f},
  };
  for (const Case& c : cases) {
    place(3.0f, 11.0f, 8.0f);
    set_sub_state(1);
    put_f32(kState + 0x48, c.previous_s);
    step();
    EXPECT_EQ(x(), c.x) << c.name;
    EXPECT_EQ(f32(kState + 0x48), 11.0f) << c.name;
  }
}

TEST_F(SlideRideTest, FallingInTheRidingPosePushesAcrossAndSetsTheFallVelocity) {
  put_f32(0x82064468, 0.5f);  // push factor
  put_f32(0x82200B40, 1.0f);  // along-course part
  put_f32(0x821CD6DC, 1.0f);  // fall factor
  put_u16(kRider + 52, 11323);
  store(0x83957E10, {1.0f, 2.0f, 3.0f, 4.0f});  // replaced by this step's display copy
  place(4.0f, 5.0f, 8.0f);
  store(kFrame + 0x00, {-0.5f, 0.0f, 5.0f, 0.0f});  // left of the course: side = -1
  step();
  EXPECT_EQ(u8(kState + 0x45), 1u);
  EXPECT_EQ(results, std::vector<int32_t>{0});
  EXPECT_EQ(sub_state(), 1);  // the drop variant of a fall past zone A
  // |Vo| = 32: V1 = 32 x 0.5 x (t - 0.25 x C) = (-4, 0, 16) with C = n x t =
  // (1, 0, 0); the position moves by V1 x dt, F = |V1| x H x (t - C).
  EXPECT_EQ(load(kFrame + 0x00), (Vec4{-1.5f, 0.0f, 9.0f, 0.0f}));
  const float f = std::sqrt(272.0f) * 0.5f;
  for (const uint32_t at : {kFrame + 0x10, kFrame + 0x70}) {
    const Vec4 v = load(at);
    EXPECT_FLOAT_EQ(v[0], -f);
    EXPECT_FLOAT_EQ(v[2], f);
    EXPECT_EQ(v[1], 0.0f);
  }
  // The display copy's previous velocity is its velocity, the push V1.
  EXPECT_EQ(load(0x83957E70), (Vec4{-4.0f, 0.0f, 16.0f, 0.0f}));
  EXPECT_EQ(load(kFrame + 0x20), Vec4{});
}

}  // namespace
}  // namespace velra::test
