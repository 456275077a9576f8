// The ball's motion by `ball_state` in the second half of the ball frame:
// the spin of free flights and their bounce, the held ball, the decaying spin
// after a bounce, the three path states with their rotated point and spin
// step, and the frame tail's net crossing class, ball side and history stamp.
#include <cmath>

#include "ball_frame_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kBH = 0x82200B40, kBV = 0x823EC314, kBS = 0x823EC724;

class BallStateUpdateTest : public BallFrameFixture {
 protected:
  void run(uint8_t state) {
    b().ball_state = state;
    ball_frame();
  }
  // A path state at `position` on path 1, turned by `angle`.
  void on_path(float position, int32_t angle = 0) {
    b().path = path_address(1);
    b().path_angle = angle;
    b().path_position = position;
  }
  void expect_point(const VolleyVec3& v, float x, float y, float z, const std::string& what) {
    EXPECT_EQ(v.x.get(), x) << what;
    EXPECT_EQ(v.y.get(), y) << what;
    EXPECT_EQ(v.z.get(), z) << what;
  }
  uint8_t side() { return kBallSide(base); }
};

TEST_F(BallStateUpdateTest, FreeFlightsSpinByTheirStateAndBounceOnTheGround) {
  put_f32(kBH, 0.5f);
  put_f32(kBV, -0.5f);
  put_f32(kBS, 0.125f);
  struct Case {
    uint8_t state;
    bool down;
    int32_t grow;
    uint8_t after;
  };
  const Case cases[] = {
      {1, false, 0x400, 1}, {2, false, 0x400, 2}, {3, false, 0x100, 3},
      {1, true, 0x400, 5},  {3, true, 0x100, 5},
  };
  for (const Case& c : cases) {
    flight(1.0f, 5.0f, 2.0f, 2.0f, 0.0f, 3.0f, 2.0f, 0.0f);
    b().ball_t = 0.5f;
    b().velocity = {1.0f, -1.0f, 0.0f};
    b().spin[0] = 0x7FFFFF00;
    b().spin[1] = 2;
    b().spin[2] = 77;
    for (auto& rate : b().spin_rate) rate = 7;
    ground = c.down ? 10.0f : -100.0f;
    run(c.state);
    const std::string what = fmt::format("state {} down {}", c.state, c.down);
    EXPECT_EQ(b().ball_state, c.after) << what;
    const std::vector<std::string> bounce = {"event 11"}, none;
    EXPECT_EQ(calls(), c.down ? bounce : none) << what;
    // The bounce takes the spin of the flight it ends: 1024 after a launch,
    // 512 after any other shot.
    const int32_t bounce_spin = c.state == 3 ? 512 : 1024;
    EXPECT_EQ(b().spin_rate[0].get(), c.down ? bounce_spin : 7) << what;
    EXPECT_EQ(b().spin_rate[2].get(), 7) << what;
    EXPECT_EQ(b().spin[0].get(), static_cast<int32_t>(0x7FFFFF00u + c.grow)) << what;
    EXPECT_EQ(b().spin[1].get(), 2 + c.grow) << what;
    EXPECT_EQ(b().spin[2].get(), 77) << what;
    if (!c.down) expect_point(b().pos, 2.0f, 4.75f, 3.5f, what);  // on the flight at τ = 0.5
  }
}

TEST_F(BallStateUpdateTest, AHeldBallFollowsItsHolder) {
  character(base, 0).position = {50.0f, 50.0f, 50.0f};
  character(base, 2).position = {1.0f, 2.0f, 3.0f};
  b().contact_player = 2;
  b().origin = {0.5f, -0.25f, 4.0f};
  run(4);
  expect_point(b().pos, 1.5f, 1.75f, 7.0f, "held");
}

TEST_F(BallStateUpdateTest, AfterABounceEachRateKeepsItsLowHalfAndSlowsByEight) {
  struct Case {
    int32_t in[3];
    int32_t out[3];
  };
  const Case cases[] = {
      {{-1, 0x10000, 5}, {0xFFF7, 0, 0}},
      {{0x12345, 8, static_cast<int32_t>(0x80000009u)}, {0x233D, 0, 1}},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < 3; ++k) {
      b().spin_rate[k] = c.in[k];
      b().spin[k] = 100 * (k + 1);
    }
    run(5);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(b().spin_rate[k].get(), c.out[k]) << c.in[k];
      EXPECT_EQ(b().spin[k].get(), 100 * (k + 1) + c.out[k]) << c.in[k];
    }
    EXPECT_EQ(b().ball_state, 5);
  }
}

TEST_F(BallStateUpdateTest, PathPointsGoThroughTheImageMatrixAndTheCurrentMatrixIsKept) {
  using game::services::kBaseMatrix;
  using game::services::kCurrentMatrix;
  put_path(1, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  put_matrix(kBaseMatrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1});
  const std::vector<float> current(16, 5.0f);
  for (const uint8_t state : {6, 7, 8}) {
    put_matrix(kCurrentMatrix, current);
    b().path_length = 3.0f;
    b().origin = {0.5f, 0.25f, 0.125f};
    b().pos = {-1.0f, -1.0f, -1.0f};
    b().path_point = {-2.0f, -2.0f, -2.0f};
    on_path(1.0f);
    run(state);
    const std::string what = fmt::format("state {}", state);
    if (state == 6) {
      expect_point(b().pos, 14.5f, 25.25f, 36.125f, what);
      expect_point(b().path_point, -2.0f, -2.0f, -2.0f, what);
      EXPECT_EQ(b().relative_path, 0) << what;
    } else {
      expect_point(b().pos, -1.0f, -1.0f, -1.0f, what);
      expect_point(b().path_point, 14.0f, 25.0f, 36.0f, what);
      EXPECT_EQ(b().relative_path, 1) << what;
    }
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(f32(kCurrentMatrix + 4 * i), 5.0f) << what;
    EXPECT_EQ(u32(game::services::kMatrixStackHeader + 8), 4u) << what;
  }
}

TEST_F(BallStateUpdateTest, ThePathAngleTurnsThePointAboutTheVertical) {
  put_path(1, {{1, 2, 3}});
  struct Case {
    int32_t angle;
    float x, z;
  };
  for (const Case& c : {Case{0x4000, 3.0f, -1.0f}, Case{0xC000, -3.0f, 1.0f}}) {
    b().path_length = 1.0f;
    on_path(0.0f, c.angle);
    run(7);
    EXPECT_NEAR(b().path_point.x.get(), c.x, 1e-5) << c.angle;
    EXPECT_NEAR(b().path_point.y.get(), 2.0f, 1e-5) << c.angle;
    EXPECT_NEAR(b().path_point.z.get(), c.z, 1e-5) << c.angle;
  }
}

TEST_F(BallStateUpdateTest, AnAnchoredPathEndsInAFreeFlightPastItsLastPoint) {
  put_path(1, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  struct Case {
    float position, step;
    VolleyVec3 point;
    float after;
    uint8_t state;
  };
  const Case cases[] = {
      {1.5f, 0.0f, {5.5f, 6.5f, 7.5f}, 1.5f, 6},  // between points 1 and 2
      {2.0f, 0.0f, {7, 8, 9}, 2.0f, 6},           // at the last point, not past it
      {2.75f, 0.0f, {7, 8, 9}, 2.0f, 6},          // held at the last point
      {2.0f, 0.125f, {7, 8, 9}, 2.25f, 1},        // moved past it: free flight
  };
  for (const Case& c : cases) {
    put_f32(kStep, c.step);
    b().path_length = 3.0f;
    b().origin = {0.5f, 0.25f, 0.125f};
    b().previous = {0.0f, 0.0f, 0.0f};
    b().velocity = {0.0f, 0.0f, 0.0f};
    on_path(c.position);
    run(6);
    const std::string what = fmt::format("position {} step {}", c.position, c.step);
    expect_point(b().pos, c.point.x + 0.5f, c.point.y + 0.25f, c.point.z + 0.125f, what);
    EXPECT_EQ(b().path_position.get(), c.after) << what;
    EXPECT_EQ(b().ball_state, c.state) << what;
    if (c.state == 1) {
      // The velocity on the path, measured over the step, starts the flight.
      EXPECT_EQ(b().velocity.x.get(), 7.5f * 8.0f) << what;
      expect_point(b().flight_velocity, 60.0f, 66.0f, 73.0f, what);
      expect_point(b().origin, 7.5f, 8.25f, 9.125f, what);
    }
  }
}

TEST_F(BallStateUpdateTest, AnAnchoredPathWithoutPointsHoldsItsEndPointAndFliesOn) {
  put_path(1, {});
  guest::at<VolleyVec3>(base, path_address(1) - 12) = {-50.0f, -60.0f, -70.0f};  // before it
  put_f32(kStep, 0.125f);
  b().path_length = 0.0f;
  b().origin = {0.5f, 0.25f, 0.125f};
  on_path(0.0f);
  run(6);
  expect_point(b().pos, kEnd + 0.5f, kEnd + 0.25f, kEnd + 0.125f, "empty path");
  EXPECT_EQ(b().path_position.get(), -0.75f);  // held at −1, then one step on
  EXPECT_EQ(b().ball_state, 1);
}

TEST_F(BallStateUpdateTest, ARunningPathHoldsThePointBeforeItsEnd) {
  // Points 1 and 2 differ in x by 1 + 2^-12, so that the fused step and a
  // rounded product differ.
  const float f = 0.5f + std::ldexp(1.0f, -13);
  put_path(1, {{1, 2, 3}, {-0.5f, 5, 6}, {0.5f + std::ldexp(1.0f, -12), 8, 9}});
  put_f32(kStep, 0.125f);
  struct Case {
    float position;
    VolleyVec3 point;
  };
  const float last_x = 0.5f + std::ldexp(1.0f, -12);
  const Case cases[] = {
      {1.0f + f, {0x1.0008p-12f, 5.0f + 3.0f * f, 6.0f + 3.0f * f}},
      {1.0f, {-0.5f, 5, 6}},    // no fraction: no step toward the next point
      {2.5f, {last_x, 8, 9}},   // the next point is the end point
      {3.0f, {last_x, 8, 9}},   // on the end point
      {3.5f, {last_x, 8, 9}},   //
      {5.25f, {last_x, 8, 9}},  // past the end, where the path has no points
  };
  for (const Case& c : cases) {
    b().path_length = 3.0f;
    on_path(c.position);
    run(7);
    const std::string what = fmt::format("position {}", c.position);
    expect_point(b().path_point, c.point.x, c.point.y, c.point.z, what);
    EXPECT_EQ(b().path_position.get(), c.position + 0.25f) << what;  // step·KC on
    EXPECT_EQ(b().ball_state, 7) << what;
  }
}

TEST_F(BallStateUpdateTest, ALoopingPathRunsFromItsLastPointToItsFirstAndWraps) {
  put_path(1, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  put_f32(kStep, 0.125f);
  struct Case {
    float position;
    VolleyVec3 point;
    float after;
  };
  const Case cases[] = {
      {0.5f, {2.5f, 3.5f, 4.5f}, 0.75f},
      {2.5f, {4.0f, 5.0f, 6.0f}, 2.75f},  // from the last point toward point 0
      {2.75f, {2.5f, 3.5f, 4.5f}, 0.0f},  // reaching the length wraps to 0
      {3.0f, {1, 2, 3}, 0.25f},           // on the end point: point 0; wraps by the length
  };
  for (const Case& c : cases) {
    b().path_length = 3.0f;
    on_path(c.position);
    run(8);
    const std::string what = fmt::format("position {}", c.position);
    expect_point(b().path_point, c.point.x, c.point.y, c.point.z, what);
    EXPECT_EQ(b().path_position.get(), c.after) << what;
  }
}

TEST_F(BallStateUpdateTest, ALoopingPathReadsOnlyItsOwnPointsAndWrapsIntoItsLength) {
  put_path(1, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  put_path(2, {});
  // Points that lie past each path's end point.
  for (uint32_t i = 4; i < 12; ++i)
    guest::at<VolleyVec3>(base, path_address(1) + 12 * i) = {-50, -60, -70};
  guest::at<VolleyVec3>(base, path_address(2) + 12) = {-50, -60, -70};
  struct Case {
    uint16_t path;
    float length, position, step;
    VolleyVec3 point;
    float after;
  };
  const Case cases[] = {
      // A step of 4 from 2.5 passes the length more than once: 6.5 less
      // the length once would still lie past the end.
      {1, 3.0f, 2.5f, 2.0f, {4, 5, 6}, 0.5f},
      // A position past the end point reads from point 0 on.
      {1, 3.0f, 7.5f, 0.0f, {2.5f, 3.5f, 4.5f}, 1.5f},
      // A path without points reads only its end point and cannot wrap.
      {2, 0.0f, 0.5f, 0.125f, {kEnd, kEnd, kEnd}, 0.75f},
  };
  for (const Case& c : cases) {
    put_f32(kStep, c.step);
    b().path_length = c.length;
    on_path(c.position);
    b().path = path_address(c.path);
    run(8);
    const std::string what = fmt::format("path {} position {} step {}", c.path, c.position, c.step);
    expect_point(b().path_point, c.point.x, c.point.y, c.point.z, what);
    EXPECT_EQ(b().path_position.get(), c.after) << what;
  }
}

TEST_F(BallStateUpdateTest, PathStatesTurnBySpinRatesThatTheSpinFactorScales) {
  put_path(1, {{1, 2, 3}, {4, 5, 6}});
  for (const uint8_t state : {6, 7, 8}) {
    b().path_length = 2.0f;
    on_path(0.0f);
    b().spin_damping = 1.5f;
    b().spin[0] = 10;
    b().spin[1] = 20;
    b().spin[2] = 0x7FFFFFFF;
    b().spin_rate[0] = 0x100;
    b().spin_rate[1] = -7;
    b().spin_rate[2] = 0x7FFFFFFF;
    run(state);
    const std::string what = fmt::format("state {}", state);
    EXPECT_EQ(b().spin[0].get(), 10 + 0x100) << what;  // by the rates as they were
    EXPECT_EQ(b().spin[1].get(), 13) << what;
    EXPECT_EQ(b().spin[2].get(), -2) << what;
    EXPECT_EQ(b().spin_rate[0].get(), 0x180) << what;
    EXPECT_EQ(b().spin_rate[1].get(), -10) << what;         // −10.5 toward zero
    EXPECT_EQ(b().spin_rate[2].get(), 0x7FFFFFFF) << what;  // saturated
  }
}

TEST_F(BallStateUpdateTest, TheTailKeepsTheLastCrossingClassAndMovesTheSideAfterACrossing) {
  // The ball moves from `from` z to `to` z at x = 5 and height y, outside the
  // net's posts (both at 0 here): a crossing of the plane z = K0 in the rally
  // passes above the net (class 4) from the height KC = 2 up, else below it
  // (5). The net routines answer the same when they are not built.
  struct Case {
    uint8_t phase, state;
    float y, from, to, target_z;
    uint8_t side_before, side_after, class_after;
    uint32_t crossing, crossed;
  };
  const Case cases[] = {
      {3, 1, 3.0f, 1.0f, 1.0f, 1.0f, 1, 1, 3, 0, 0},   // no crossing: class kept
      {3, 1, 3.0f, 1.0f, -1.0f, 1.0f, 1, 0, 4, 4, 1},  // lands on 1, comes from 0
      {3, 1, 3.0f, 1.0f, -1.0f, 1.0f, 0, 0, 4, 4, 1},  // the side byte is not the landing side
      {3, 1, 3.0f, -1.0f, 1.0f, 1.0f, 1, 1, 4, 4, 1},  // comes from the landing side
      {3, 1, 3.0f, 1.0f, -1.0f, 0.0f, 1, 1, 4, 4, 1},  // a landing z of K0 is side 0
      {3, 1, 1.0f, 1.0f, -1.0f, 1.0f, 1, 1, 5, 5, 1},  // below the net: no side change
      {3, 4, 3.0f, 1.0f, -1.0f, 1.0f, 1, 1, 3, 0, 1},  // held across: class 0
      {2, 1, 3.0f, 1.0f, -1.0f, 1.0f, 1, 1, 3, 0, 0},  // not in the rally
  };
  for (const Case& c : cases) {
    answers[kNetContactRoutine] = [&](PPCContext& cc) { cc.r3 = c.crossing; };
    answers[kNetCrossedRoutine] = [&](PPCContext& cc) { cc.r3 = c.crossed; };
    kMatchPhase(base) = c.phase;
    flight(5.0f, c.y, c.to, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f);
    b().ball_t = 0.0f;
    b().contact_player = 2;
    character(base, 2).position = {5.0f, c.y, c.to};
    b().origin = {0.0f, 0.0f, 0.0f};
    if (c.state == 1) b().origin = {5.0f, c.y, c.to};
    b().previous = {5.0f, c.y, c.from};
    b().crossing_class = 3;
    b().target.z = c.target_z;
    kBallSide(base) = c.side_before;
    run(c.state);
    const std::string what = fmt::format("phase {} state {} y {} from {} target {} side {}",
                                         c.phase, c.state, c.y, c.from, c.target_z, c.side_before);
    EXPECT_EQ(b().pos.z.get(), c.to) << what;
    EXPECT_EQ(side(), c.side_after) << what;
    EXPECT_EQ(b().crossing_class, c.class_after) << what;
  }
}

TEST_F(BallStateUpdateTest, TheTailStampsTheContactHistoryOutsideBouncesAndPauses) {
  constexpr uint32_t kRecord5 = 0x839507F8 + 20 * 5;
  struct Case {
    uint8_t state, phase, rally;
    bool stamped;
  };
  const Case cases[] = {
      {0, 3, 0, true},  {9, 3, 1, true},  {0, 4, 0, false},
      {0, 3, 2, false}, {0, 3, 3, false}, {5, 3, 0, false},
  };
  for (const Case& c : cases) {
    kContactHistoryIndex(base) = 5;
    put_f32(kRecord5 + 8, -1.0f);
    put_f32(kRecord5 - 20 + 8, -1.0f);
    kMatchPhase(base) = c.phase;
    b().rally_mode = c.rally;
    b().ball_t = 6.5f;
    b().pos = {1.0f, 2.0f, 3.0f};
    b().spin[0] = 4;
    run(c.state);
    const std::string what = fmt::format("state {} phase {} rally {}", c.state, c.phase, c.rally);
    EXPECT_EQ(f32(kRecord5 + 8), c.stamped ? 6.5f : -1.0f) << what;
    EXPECT_EQ(f32(kRecord5 - 20 + 8), -1.0f) << what;
    if (c.state != 5) {  // nothing moves in states 0 and 9
      expect_point(b().pos, 1.0f, 2.0f, 3.0f, what);
      EXPECT_EQ(b().spin[0].get(), 4) << what;
    }
  }
}

}  // namespace
}  // namespace velra::test
