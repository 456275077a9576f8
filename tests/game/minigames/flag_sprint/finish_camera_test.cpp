// The flag sprint's camera: the keyframe matrices, the finish moves picked by
// the featured runner, the row the phase timer samples, the mirrored side, the
// still camera before the finish, and the leader test.
#include <array>
#include <cmath>

#include "camera_moves_fixture.h"
#include "game_test.h"
#include "minigames/flag_sprint/sprint_records.h"

namespace velra::test {
namespace {

using namespace velra::game::flag_sprint;
using Matrix = std::array<std::array<double, 4>, 4>;

// Drives the camera update, the leader test and the two keyframe matrix builders through guest
// memory. In the finish phase the result code, or failing that the leader, picks the featured
// runner; that runner's pose picks the move, the phase timer the row, and the player's side
// whether the view is mirrored. The runner's heading and the course height then complete the
// matrix left in the state. Since a keyframe's X names its move and row, the tests mostly read the
// translation in elements 12 to 14 to tell which keyframe was used.
class SprintCameraTest : public GameTest {
 protected:
  static constexpr uint32_t kScratch = 0x83E00000;

  void SetUp() override {
    GameTest::SetUp();
    CameraMoves::place(base);
    // runner_at goes straight to kRunnerTable, so the state's pointer has to hold the same address
    // for both to mean the same records.
    state().runner_table = kRunnerTable;
    state().camera_enabled = 1;
    state().active = 1;
    state().phase = kPhaseFinish;
    state().phase_timer = 3.0f;  // row 2
  }

  FlagSprintState& state() { return sprint_state(base); }
  RunnerRecord& runner_at(uint32_t i) { return runner(base, kRunnerTable, i); }
  float camera(int i) { return state().camera_matrix[i].get(); }
  void run_camera() {
    ctx.r3 = kFlagSprintState;
    sub_826ACB20(ctx, base);
  }
  uint32_t leader() {
    ctx.r3 = kFlagSprintState;
    sub_826ACA88(ctx, base);
    return guest::r32(ctx.r3);
  }

  Matrix read(uint32_t address) {
    Matrix m;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m[i][j] = guest::load_f32(base, address + 16 * i + 4 * j);
    return m;
  }
  // Each builder call overwrites kScratch. The matrix is copied out before returning, so several
  // results can be combined in one product, whatever order the arguments are evaluated in.
  Matrix built(PPCFunc* builder, float angle) {
    ctx.r3 = kScratch;
    ctx.f1 = angle;
    builder(ctx, base);
    return read(kScratch);
  }
  static Matrix product(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) m[i][j] += a[i][k] * b[k][j];
    return m;
  }
};

TEST_F(SprintCameraTest, SprintCameraKeyframeMatricesTurnXThenYThenZAndMoveLast) {
  // Angles 0.2, 0.3, 0.4 with d = 2 and d' = -0.5; position (1, 2, 3) scaled by 2.
  put_f32(CameraMoves::kAngleFactor, 2.0f);
  // The two factors differ in size as well as sign, so using the wrong one for an angle cannot
  // pass.
  put_f32(CameraMoves::kMirrorAngleFactor, -0.5f);
  const uint32_t row = 0x83E00400, out = 0x83E00800;
  // Position sits at +0 to +8 and the angles at +16 to +24. The 99s fill the fourth element of
  // each group and would upset the result if they were read.
  const float fields[8] = {1.0f, 2.0f, 3.0f, 99.0f, 0.2f, 0.3f, 0.4f, 99.0f};
  for (int k = 0; k < 8; ++k) put_f32(row + 4 * k, fields[k]);
  // Mirroring negates X and scales the Y and Z angles by the mirror factor; the X angle keeps the
  // normal factor in both routines, which is why it is no column here.
  struct Case {
    PPCFunc* routine;
    float ay, az, x;
  } cases[] = {{sub_826AB800, 0.3f * 2.0f, 0.4f * 2.0f, 2.0f},
               {sub_826ABE00, 0.3f * -0.5f, 0.4f * -0.5f, -2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine == sub_826AB800 ? "normal" : "mirrored");
    Matrix expected = product(built(sub_82417988, 0.2f * 2.0f), built(sub_82417A58, c.ay));
    expected = product(expected, built(sub_82417B28, c.az));
    // Multiplying by the translation last leaves the position unturned: row 3 is (2, 4, 6, 1), or
    // (-2, 4, 6, 1) when mirrored.
    expected =
        product(expected, Matrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {c.x, 4, 6, 1}}});
    ctx.r3 = out;
    ctx.r4 = row;
    c.routine(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), out);
    const Matrix m = read(out);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(m[i][j], expected[i][j], 1e-5) << i << "," << j;
  }
}

TEST_F(SprintCameraTest, SprintCameraFinishRowFollowsThePhaseTimer) {
  state().result_code = kResultRunner0Won;
  runner_at(0).result_pose = 5;  // move 1
  // The row is the timer's whole part less one, held within 0 to 119: 57.5 gives 57 - 1 = 56, and
  // 500 gives 119. A timer of -3 also ends on row 119, not on row 0.
  struct Case {
    float timer;
    uint32_t row;
  } cases[] = {{1.0f, 0},
               {1.99f, 0},
               {2.0f, 1},
               {57.5f, 56},
               {120.0f, 119},
               {120.9f, 119},
               {121.0f, 119},
               {500.0f, 119},
               {-3.0f, 119},
               // A timer below one would point before the table: row 0.
               {0.0f, 0},
               {0.5f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    state().phase_timer = c.timer;
    run_camera();
    // For timer 57.5 this is 2 x (1000 + 56 + 1) = 2114. The keyframe's Y is 0, so element 13 is
    // the height of course 0 alone.
    EXPECT_EQ(camera(12), CameraMoves::kScale * CameraMoves::row_x(1, c.row));
    EXPECT_EQ(camera(13), 10.0f);
    EXPECT_EQ(camera(15), 1.0f);
  }
}

TEST_F(SprintCameraTest, SprintCameraFeaturedRunnerPicksTheMoveAndTheSide) {
  runner_at(0).result_pose = 6;  // move 2
  runner_at(1).result_pose = 9;  // move 5
  // Poses 4 to 10 map to moves 0 to 6. A fault features runner 1, and a win features its winner
  // even where the run vectors put the other runner ahead. The view is mirrored when the side is 0
  // or 1 and differs from the featured runner; side 2 is not mirrored for either winner.
  struct Case {
    uint32_t result, side;
    float run0, run1;  // X of the run vectors, for the leader test
    uint32_t pose0, move;
    bool mirrored;
  } cases[] = {
      {kResultRunner0Won, 0, 9, 1, 6, 2, false},
      {kResultRunner0Won, 1, 1, 9, 6, 2, true},
      {kResultRunner1Won, 0, 9, 1, 6, 5, true},
      {kResultRunner1Won, 1, 1, 9, 6, 5, false},
      {kResultFault, 0, 9, 1, 6, 5, true},
      {kResultRunner1Won, 2, 1, 9, 6, 5, false},
      {kResultRunner0Won, 2, 1, 9, 6, 2, false},
      // Other codes film the leader; a tie keeps runner 0.
      {kResultOpen, 0, 4, 5, 6, 5, true},
      {7, 1, 5, 4, 6, 2, true},
      {kResultOpen, 1, 4, 4, 6, 2, true},
      // Poses outside 4 to 10 play move 0.
      {kResultRunner0Won, 0, 0, 0, 4, 0, false},
      {kResultRunner0Won, 0, 0, 0, 10, 6, false},
      {kResultRunner0Won, 0, 0, 0, 3, 0, false},
      {kResultRunner0Won, 0, 0, 0, 11, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "result " << c.result << " side " << c.side << " runs "
                                    << c.run0 << "/" << c.run1 << " pose0 " << c.pose0);
    state().result_code = c.result;
    state().player_side = c.side;
    runner_at(0).run_vector[0] = c.run0;
    runner_at(1).run_vector[0] = c.run1;
    runner_at(0).result_pose = c.pose0;
    run_camera();
    // The timer from the set-up selects row 2, so move 5 gives 2 x (5000 + 2 + 1) = 10006, negated
    // when mirrored.
    const float x = CameraMoves::kScale * CameraMoves::row_x(c.move, 2);
    EXPECT_EQ(camera(12), c.mirrored ? -x : x);
  }
}

TEST_F(SprintCameraTest, SprintCameraTurnsToTheFeaturedRunnersHeading) {
  put_f32(CameraMoves::kHeadingOffset, 0.25f);
  state().course = 1;
  state().result_code = kResultRunner1Won;
  state().player_side = 1;
  // The two headings differ so that the turn shows whose was used: runner 1 gives 0.5 + 0.25 =
  // 0.75, runner 0 would give 0.35.
  runner_at(0).heading = 0.1f;
  runner_at(1).heading = 0.5f;
  runner_at(1).result_pose = 9;
  run_camera();
  const double x = CameraMoves::kScale * CameraMoves::row_x(5, 2);
  // X is 10006 before the turn, which magnifies small sine and cosine errors, hence the wide
  // tolerance. Only the size of Z is checked, not its direction.
  EXPECT_NEAR(camera(12), x * std::cos(0.75), 0.05);
  EXPECT_NEAR(std::fabs(camera(14)), x * std::sin(0.75), 0.05);
  EXPECT_EQ(camera(13), 20.0f);
}

TEST_F(SprintCameraTest, SprintCameraBeforeTheFinishHoldsTheFirstKeyframe) {
  state().course = 2;
  // The result, side, timer, pose and heading would all change a finish shot. Before the finish
  // none may count: X stays 2 x 1 = 2, unmirrored and unturned, and only the course height of 30
  // is applied.
  state().result_code = kResultRunner1Won;
  state().player_side = 0;
  state().phase_timer = 50.0f;
  runner_at(1).result_pose = 9;
  runner_at(1).heading = 0.5f;
  put_f32(CameraMoves::kHeadingOffset, 0.25f);
  for (uint32_t phase : {kPhaseStartLine, kPhaseReady, kPhaseRace}) {
    SCOPED_TRACE(phase);
    state().phase = phase;
    run_camera();
    EXPECT_EQ(camera(12), CameraMoves::kScale * CameraMoves::row_x(0, 0));
    EXPECT_EQ(camera(13), 30.0f);
    EXPECT_EQ(camera(14), 0.0f);
    EXPECT_EQ(camera(0), 1.0f);
  }
}

TEST_F(SprintCameraTest, SprintCameraOffOrInactiveKeepsTheMatrix) {
  // Either switch being 0 is enough to stop the update, so each is cleared with the other still
  // set.
  for (auto [enabled, active] : {std::pair{0u, 1u}, std::pair{1u, 0u}}) {
    SCOPED_TRACE(testing::Message() << "enabled " << enabled << " active " << active);
    // Sixteen different values reveal a partial write or a swap of elements.
    for (int i = 0; i < 16; ++i) state().camera_matrix[i] = 7.0f + i;
    state().camera_enabled = enabled;
    state().active = active;
    run_camera();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(camera(i), 7.0f + i);
  }
}

TEST_F(SprintCameraTest, SprintLeaderIsRunnerOneOnlyWhenItRanFarther) {
  // The length covers x, y and z, and runner 1 must be strictly ahead: (3, 4, 0) and (0, 0, 5)
  // both measure 5, so runner 0 leads, while (3, 4, 0.5) measures about 5.02 and beats (3, 4, 0).
  struct Case {
    std::array<float, 4> v0, v1;
    uint32_t leader;
  } cases[] = {
      {{3, 4, 0, 0}, {0, 0, 5, 0}, 0},  // equal lengths from different vectors: a tie
      {{0, 0, 0, 0}, {0, 0, 0, 0}, 0},  // both at the start
      {{0, 0, 0, 0}, {0, 0.01f, 0, 0}, 1},
      {{5, 0, 0, 0}, {-6, 0, 0, 0}, 1},  // a length, not a signed component
      {{0, 0, 6, 0}, {5, 0, 0, 0}, 0},
      {{3, 4, 0, 0}, {3, 4, 0.5f, 0}, 1},  // z counts
      {{1, 0, 0, 50}, {2, 0, 0, 0}, 1},    // w does not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v0[0] << "," << c.v0[1] << "," << c.v0[2] << " vs "
                                    << c.v1[0] << "," << c.v1[1] << "," << c.v1[2]);
    for (int k = 0; k < 4; ++k) {
      runner_at(0).run_vector[k] = c.v0[k];
      runner_at(1).run_vector[k] = c.v1[k];
    }
    EXPECT_EQ(leader(), c.leader);
  }
}

}  // namespace
}  // namespace velra::test
