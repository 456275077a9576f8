// Camera track update of a scripted slot: ground offset, carried idle
// points, roll and field-of-view tracks and the automatic field of view.
#include <cmath>
#include <limits>
#include <vector>

#include "camera_track_test.h"
#include "scene/scene_timeline/motion_track.h"

namespace velra::test {
namespace {

namespace st = velra::game::scene_timeline;

class CameraTrackSlotUpdateTest : public CameraTrackTest {
 protected:
  static constexpr uint32_t kEyeTrack = kSlot + 1024;
  static constexpr uint32_t kRollTrack = kSlot + 1216;
  static constexpr uint32_t kViewTrack = kSlot + 1356;
  static constexpr uint32_t kSceneQuery = 0x82E2DB50;
  static constexpr uint32_t kSceneTable = 0x83E06000;
  static constexpr uint32_t kQuery = kCodeBase + 0x2F40;
  static constexpr uint32_t kValues = 0x83E07000;  // constant values of the motion tracks

  struct Query {
    uint32_t r3, r6;
    double f1, f2, f3;
  };
  std::vector<Query> queries;

  void SetUp() override {
    CameraTrackTest::SetUp();
    put_f32(0x823EB96C, 2.0f);   // camera units to track units
    put_f32(0x823EB8DC, 0.5f);   // and back; the approach's step limit
    put_f32(0x82064494, 0.25f);  // third argument of the ground query
    put_u32(kSceneQuery, kSceneTable);
    put_u32(kSceneTable + 44, kQuery);
    fake(kQuery, [this](PPCContext& c, uint8_t*) {
      queries.push_back(
          {static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r6), c.f1, c.f2, c.f3});
      c.f1 = 5.0;
    });
    put_point(kSlot + 0x00, {7, 8, 9, 6});  // eye
    put_point(kSlot + 0x10, {1, 1, 1, 6});  // target
    put_f32(kSlot + 0x30, 2.0f);            // field of view
    put_f32(kSlot + 0x34, 0.75f);           // roll
    put_f32(kSlot + 0xAE4, 0.5f);           // roll one update earlier
    put_f32(kSlot + 0xB24, -0.25f);         // its difference
  }

  st::SceneTrackSlot& slot() { return guest::at<st::SceneTrackSlot>(base, kSlot); }
  st::MotionTrack& motion(uint32_t a) { return st::motion_track(base, a); }

  // The camera track at `track` evaluates the constant point p this update.
  void evaluate_point(uint32_t track, const Point& p) {
    put_point(kData + (track - kSlot), p);
    auto& t = st::camera_track(base, track);
    t.mode = 1;
    t.start_ref = kData + (track - kSlot);
    t.gate_timer = 1.0f;
  }
  // The motion track at `track` produces the value v this update.
  void produce_value(uint32_t track, float v) {
    put_f32(kValues + (track - kSlot), v);
    motion(track).mode = 1;
    motion(track).start_ref = kValues + (track - kSlot);
    motion(track).gate_timer = 1.0f;
  }

  uint32_t update() {
    ctx.r3 = kSlot;
    sub_82421680(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(CameraTrackSlotUpdateTest, GroundOffsetRaisesOnlyEvaluatedPoints) {
  slot().groundFollow = 1;
  slot().groundHeight = 1.0f;
  slot().mode_argument = 2;
  put_f32(0x833B8520 + 152 * 2 + 0x0C, 3.0f);
  put_f32(0x833B8520 + 152 * 2 + 0x14, -4.0f);
  evaluate_point(kTrack, {1, 2, 3, 9});
  EXPECT_EQ(update(), 1u);
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].r3, kSceneQuery);
  EXPECT_EQ(queries[0].r6, 0u);
  EXPECT_EQ(queries[0].f1, 3.0);
  EXPECT_EQ(queries[0].f2, -4.0);
  EXPECT_EQ(queries[0].f3, 0.25);
  EXPECT_EQ(point(kSlot + 0x10), (Point{1, 6, 3, 1})) << "evaluated: y + (5 - 1)";
  EXPECT_EQ(point(kSlot + 0x00), (Point{7, 8, 9, 6})) << "idle eye: no offset";
  // The pointers the tracks were given, and the point before the update.
  EXPECT_EQ(static_cast<uint32_t>(track().live_refs[0]), kSlot + 0x10);
  EXPECT_EQ(static_cast<uint32_t>(track().live_refs[1]), kSlot + 0xAC0);
  EXPECT_EQ(static_cast<uint32_t>(track().live_refs[2]), kSlot + 0xB00);
  const auto& eye = st::camera_track(base, kEyeTrack);
  EXPECT_EQ(static_cast<uint32_t>(eye.live_refs[0]), kSlot);
  EXPECT_EQ(static_cast<uint32_t>(eye.live_refs[1]), kSlot + 0xAB0);
  EXPECT_EQ(static_cast<uint32_t>(eye.live_refs[2]), kSlot + 0xAF0);
  EXPECT_EQ(point(kEyeTrack + 64), (Point{7, 8, 9, 6}));

  // The next update evaluates nothing (the segment ended): nothing is added.
  update();
  EXPECT_EQ(point(kSlot + 0x10), (Point{1, 6, 3, 1}));

  slot().groundFollow = 0;
  queries.clear();
  evaluate_point(kEyeTrack, {4, 5, 6, 0});
  update();
  EXPECT_TRUE(queries.empty());
  EXPECT_EQ(point(kSlot + 0x00), (Point{4, 5, 6, 1}));
}

TEST_F(CameraTrackSlotUpdateTest, IdlePointRidesWithTheRebuiltFollowFrame) {
  slot().groundFollow = 1;  // no offset on this path
  for (uint32_t i = 0; i < 4; ++i) {
    const float unit = 1.0f;
    put_point(kSlot + 0x730 + 16 * i,
              {i == 0 ? unit : 0, i == 1 ? unit : 0, i == 2 ? unit : 0, i == 3 ? unit : 0});
    put_point(kSlot + 0x5F0 + 16 * i,
              {i == 0 ? 2.0f : 0, i == 1 ? 2.0f : 0, i == 2 ? 2.0f : 0, i == 3 ? unit : 0});
  }
  put_point(kSlot + 0x730 + 48, {1, 2, 3, 1});     // the frame at the update's start
  put_point(kSlot + 0x5F0 + 48, {10, 20, 30, 1});  // the rebuilt frame: scale 2, then move
  put_point(kSlot + 0x10, {5, 5, 5, 7});
  evaluate_point(kEyeTrack, {1, 2, 3, 0});
  slot().frameRebuilt = 0;
  update();
  EXPECT_EQ(point(kSlot + 0x10), (Point{5, 5, 5, 7})) << "no rebuild: idle stays";
  slot().frameRebuilt = 1;
  evaluate_point(kEyeTrack, {1, 2, 3, 0});
  update();
  EXPECT_EQ(point(kSlot + 0x10), (Point{18, 26, 34, 7})) << "(p - (1, 2, 3)) 2 + (10, 20, 30)";
  EXPECT_EQ(point(kSlot + 0x00), (Point{1, 7, 3, 1})) << "the evaluated eye is not carried";
}

TEST_F(CameraTrackSlotUpdateTest, RollTrackValueIsNegatedOnlyForSideByteOne) {
  struct Case {
    uint8_t side;
    float roll;
  };
  for (const Case& c : {Case{0, 1.5f}, Case{1, -1.5f}, Case{2, 1.5f}}) {
    put_f32(kSlot + 0x34, 0.75f);
    slot().sideByte = c.side;
    produce_value(kRollTrack, 3.0f);
    update();
    EXPECT_EQ(f32(kSlot + 0x34), c.roll) << int{c.side};
    EXPECT_EQ(f32(kRollTrack + 16), c.roll * 2) << "the driven value holds the track's value";
  }
  EXPECT_EQ(static_cast<uint32_t>(motion(kRollTrack).live_refs[0]), kRollTrack + 16);
  EXPECT_EQ(static_cast<uint32_t>(motion(kRollTrack).live_refs[1]), kRollTrack + 20);
  EXPECT_EQ(static_cast<uint32_t>(motion(kRollTrack).live_refs[2]), kRollTrack + 24);
  EXPECT_EQ(f32(kRollTrack + 20), 1.0f) << "previous roll in track units";
  EXPECT_EQ(f32(kRollTrack + 24), -0.5f);
  EXPECT_EQ(static_cast<uint32_t>(motion(kViewTrack).live_refs[0]), kViewTrack + 16);
}

TEST_F(CameraTrackSlotUpdateTest, IdleRollStaysButTheFieldOfViewIsAlwaysRewritten) {
  put_f32(0x823EB96C, 3.0f);
  put_f32(kSlot + 0x34, 0.75f);
  put_f32(kSlot + 0x30, 2.0f);
  update();
  EXPECT_EQ(f32(kSlot + 0x34), 0.75f);
  EXPECT_EQ(f32(kSlot + 0x30), 3.0f) << "(3 x 2) x 0.5 through the idle track";
  produce_value(kViewTrack, 5.0f);
  update();
  EXPECT_EQ(f32(kSlot + 0x30), 2.5f);
}

TEST_F(CameraTrackSlotUpdateTest, AutomaticFieldOfViewFollowsTheDistance) {
  put_f32(0x821CE610, 2.0f);   // near distance: the variable floor
  put_f32(0x821CE4A4, 1.0f);   // close distance: the fixed floor
  put_f32(0x82E71D60, 10.5f);  // variable floor
  put_f32(0x823EC220, 11.5f);  // fixed floor
  put_f32(0x821CE354, 4.0f);   // fast divisor
  put_f32(0x821CE4C8, 16.0f);  // slow divisor
  st::MotionTrack& v = motion(kViewTrack);
  v.waiting = 1;
  const float values[5] = {4, 8, 10, 11, 12};  // thresholds; near, middle, far targets
  for (int i = 0; i < 5; ++i) v.wait_values[i] = values[i];
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float distance, current, result;
  };
  const Case cases[] = {
      {16, 11, 11.0625f},       // far target, slow
      {8, 11, 11.0625f},        // on the far threshold: still far
      {4, 10, 10.0625f},        // on the near threshold: middle
      {2, 9, 9.0625f},          // near target, not yet close
      {1, 10, 10.125f},         // variable floor 10.5, fast below it
      {1, 10.75f, 10.734375f},  // above the floor: slow, downward
      {0.5f, 11, 11.125f},      // fixed floor 11.5, fast below it
      {0, 12, 11.96875f},       // eye on the target: near, floors, slow above them
      {nan, 10, 10.125f},       // not a number: far target, slow
  };
  for (const Case& c : cases) {
    put_point(kSlot + 0x00, {0, 0, 0, 1});
    put_point(kSlot + 0x10,
              {std::isnan(c.distance) ? nan : 0, 0, std::isnan(c.distance) ? 0 : c.distance, 1});
    put_f32(kSlot + 0x30, c.current / 2);
    update();
    EXPECT_EQ(f32(kViewTrack + 16), c.result) << c.distance << " " << c.current;
    EXPECT_EQ(f32(kSlot + 0x30), c.result / 2) << c.distance << " " << c.current;
  }
}

}  // namespace
}  // namespace velra::test
