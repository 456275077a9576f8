// The camera constraint step of a track slot: its mode gate, the jump test,
// the ground probes, the free orbit steering and the collision-aware limits.
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "game_test.h"
#include "trig_constants.h"
#include "ppc/unbuilt_routine.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::test {
namespace {

namespace st = velra::game::scene_timeline;

constexpr uint32_t kSlot = 0x83E00000;
// The object at 0x82E2DB50 holds this address in its first word, and the table's entry at byte 44
// is kProbe. The code under test finds the ground probe through that pair, so both words must be
// in place before a run.
constexpr uint32_t kQueryTable = 0x83E10000;
constexpr uint32_t kObstacles = 0x83E10100;
constexpr uint32_t kProbe = kCodeBase + 0x2F80;
constexpr uint32_t kIndex = 3;  // slotIndex: entry 3 of the per-slot tables
constexpr uint32_t kFovTable = 0x83983E14 + 4 * kIndex;
constexpr uint32_t kRollTable = 0x83983E34 + 4 * kIndex;
constexpr uint32_t kYawTable = 0x83983E54 + 4 * kIndex;
// Start value of the three per-slot table entries. No expected target in these tests equals 9, so
// an entry that still reads 9 after a run was not written.
constexpr float kMarker = 9.0f;

// A snapshot of the registers at one recorded call. The three area vectors stay empty unless the
// call is the line test at 0x825BF5F0, the one address whose pointer arguments are read through.
struct Call {
  uint32_t address;
  uint32_t r3, r4, r5, r6, r7;
  std::vector<float> r4_area, r5_area, r6_area;
  float v1[4];
};

// Several tests call SetUp again for each row of a case table, so SetUp must restore every
// recorder and input a case can change. Anything a test writes before that call, such as the
// collision flag, has to be written again after it.
class CameraConstraintTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    probes = 0;
    // The floor is this height plus the 0.25 margin, here -99.75, so the default camera around y =
    // 10 stands clear of the floor limits.
    ground = -100.0;
    line_blocked = 0;
    calls.clear();
    place(0.0f);
    put_u32(0x82E2DB50, kQueryTable);
    put_u32(kQueryTable + 44, kProbe);
    // Stands in for the ground query: x and z arrive in f1 and f2, and the height goes back in f1.
    // The coordinates must therefore be saved before f1 is overwritten.
    fake(kProbe, [this](PPCContext& c, uint8_t*) {
      ++probes;
      EXPECT_EQ(static_cast<uint32_t>(c.r3), 0x82E2DB50u);
      EXPECT_EQ(static_cast<uint32_t>(c.r6), 1u);
      EXPECT_EQ(c.f3, 3.5);
      probe_xz = {static_cast<float>(c.f1), static_cast<float>(c.f2)};
      c.f1 = ground;
    });
    const auto record = [this](uint32_t address, PPCContext& c, uint8_t* b) {
      Call call{address,
                static_cast<uint32_t>(c.r3),
                static_cast<uint32_t>(c.r4),
                static_cast<uint32_t>(c.r5),
                static_cast<uint32_t>(c.r6),
                static_cast<uint32_t>(c.r7)};
      // The pointed-to floats are copied during the call, so the test can compare them after the
      // routine has returned and its working memory may hold something else.
      if (address == 0x825BF5F0) {
        for (uint32_t i = 0; i < 4; ++i) {
          call.r4_area.push_back(guest::load_f32(b, call.r4 + 4 * i));
          call.r5_area.push_back(guest::load_f32(b, call.r5 + 4 * i));
          call.r6_area.push_back(guest::load_f32(b, call.r6 + 4 * i));
        }
        // The line test answers in r3, where a non-zero value means that the way is blocked.
        c.r3 = line_blocked;
      }
      for (int i = 0; i < 4; ++i) call.v1[i] = guest::v128_element(c.v[1], i);
      calls.push_back(call);
    };
    game::set_unbuilt_observer(record);
    // The line test is reached through the function table.
    fake(0x825BF5F0, [record](PPCContext& c, uint8_t* b) { record(0x825BF5F0, c, b); });
    auto& s = slot();
    s.slotIndex = kIndex;
    s.constraintMode = 0;
    for (const uint32_t t : {kFovTable, kRollTable, kYawTable}) put_f32(t, kMarker);
    // A consistent camera well above the ground, its field of view in range.
    s.camera.target = {0.0f, 10.0f, 0.0f, 1.0f};
    s.camera.pitch = 0.25f;
    s.camera.yaw = 0.5f;
    s.camera.distance = 5.0f;
    s.camera.fieldOfView = 1.0f;
    // Derives the eye from the target, angles and distance set above, so it has to run before the
    // camera is copied into the guides.
    orbit(0);
    // Current and previous guide start out identical, so the jump test sees no movement until a
    // test shifts one of them.
    s.guideCamera = s.camera;
    s.guideCameraPrevious = s.camera;
  }
  // The observer captures this fixture, so it is cleared before the fixture is destroyed.
  // Otherwise a later call could reach a dead object.
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // Writes the numeric constants the routine reads from memory. A test can call it again with a
  // non-zero rest, such as 0.0625, to tell a value set to rest from one that is merely zero.
  void place(float rest) {
    put_f32(0x823E9434, rest);
    put_f32(0x82063DE0, 1.0f);    // kUnit
    put_f32(0x820BD90C, 0.5f);    // kHalf
    put_f32(0x82064494, 3.5f);    // probe argument
    put_f32(0x821CE85C, 0.25f);   // floor margin
    put_f32(0x821CD7A8, 200.0f);  // ceiling margin
    put_f32(0x822414CC, 0.0f);    // orbit and lift dead zone
    put_f32(0x8228BD50, 2.0f);    // pitch rate
    put_f32(0x821CE5A0, 4.0f);    // yaw rate
    put_f64(0x823EB800, 0.125);   // fallback (also the step floor of the glides)
    put_f32(0x82050334, 2.0f * std::numbers::pi_v<float>);
    put_f32(0x8205033C, 1.0f / (2.0f * std::numbers::pi_v<float>));
    put_f32(0x821CE554, 1.0f);   // floor band
    put_f32(0x821CE4A4, 0.5f);   // near distance
    put_f32(0x821CE10C, 4.0f);   // far distance
    put_f32(0x823EB8BC, 10.0f);  // start distance
    put_f32(0x8228A57C, 0.0f);   // steer dead zone
    put_f32(0x821CB16C, 2.0f);   // steer rate
    put_f32(0x821CE354, 2.0f);   // lift rate
    put_f64(0x823EC228, -0.25);  // nudge dead zone (its magnitude counts)
    put_f64(0x823EC230, 2.0);    // nudge rate
    put_f32(0x82E2058C, 0.1f);   // lowest field of view
    put_f32(0x82E20588, 3.0f);   // highest field of view
  }

  st::SceneTrackSlot& slot() { return guest::at<st::SceneTrackSlot>(base, kSlot); }
  // Nine channels of 24 bytes start at slot offset 3776, so channel 4 is at 3776 + 96 = 3872 and
  // the block ends before 3992. Within a channel, value, target, step limit and gain are floats at
  // 0, 4, 8 and 12, and the hold word is at 20.
  uint32_t channel(int k) const { return kSlot + 3776 + 24 * k; }
  // A non-zero hold keeps the value from gliding towards its target. The word at offset 16 is not
  // written here, so tests that check its reset set it themselves.
  void set_channel(int k, float value, float target, float max_step, float gain, int32_t hold) {
    put_f32(channel(k), value);
    put_f32(channel(k) + 4, target);
    put_f32(channel(k) + 8, max_step);
    put_f32(channel(k) + 12, gain);
    put_u32(channel(k) + 20, static_cast<uint32_t>(hold));
  }
  float value(int k) const { return f32(channel(k)); }
  float target(int k) const { return f32(channel(k) + 4); }
  // Runs the orbit placement on the live camera view at slot offset 192. The direction is
  // sign-extended because the register is wider than the 32-bit argument.
  void orbit(int32_t direction) {
    ctx.r3 = kSlot + 192;
    ctx.r4 = guest::sign_extend(direction);
    sub_8241D278(ctx, base);
  }
  void run() {
    ctx.r3 = kSlot;
    sub_8241D600(ctx, base);
  }
  size_t calls_to(uint32_t address) const {
    size_t n = 0;
    for (const Call& c : calls) n += c.address == address;
    return n;
  }
  // Presence and position live in separate tables, with strides of 152 and 2048 bytes, and both
  // are indexed by the character. The point argument is the byte offset of one body point within
  // the position record.
  void character(uint32_t i, bool present, float x, float y, float z, uint32_t point = 48) {
    put_u8(0x833B8520 + 152 * i + 10, present ? 1 : 0);
    const uint32_t at = 0x833B5310 + 2048 * i + point;
    put_f32(at, x), put_f32(at + 4, y), put_f32(at + 8, z), put_f32(at + 12, 1.0f);
  }
  // This byte chooses the path: with it set the step runs the collision-aware limits, and without
  // it the free orbit steering.
  void collision_mode() { put_u8(0x833B4C68, 1); }

  int probes = 0;
  // Each probe overwrites this pair, so after a run it holds the coordinates of the last one.
  std::array<float, 2> probe_xz{};
  double ground = -100.0;
  uint32_t line_blocked = 0;
  // An upright elliptic obstacle record: around the point (x, z) with the
  // point one unit from its axis, or far away from it. Its centre lies at
  // the rest height, where the test measures the point.
  void obstacle(uint32_t at, float x, float y, float z, bool around) {
    place_scalar_sine_cosine(base);
    place_linear_arc_cosine(base);  // exact at the cosine 0 of the point's direction
    // The radii are 5, so a shift of 1000 along x puts the point far outside the ellipse, while no
    // shift leaves it one unit from the axis and well inside.
    const float dx = around ? 0.0f : 1000.0f;
    put_f32(at + 0, x + dx);
    put_f32(at + 4, guest::load_f32(base, 0x823E9434));
    put_f32(at + 8, z + 1.0f);
    put_f32(at + 12, 1.0f);
    put_f32(at + 16, 5.0f);        // radius x
    put_f32(at + 20, 5.0f);        // radius z
    put_f32(at + 24, 0.0f);        // turn about Y
    // The top is 100 above the point, so height does not exclude the obstacle and the horizontal
    // test decides.
    put_f32(at + 28, y + 100.0f);  // top
  }
  std::vector<Call> calls;
};

// ---- Entry.

TEST_F(CameraConstraintTest, AModeOutsideZeroToThreeOnlyResetsTheChannelsAndTheTables) {
  // The two values lie just outside either end of the accepted range 0 to 3.
  for (const int32_t mode : {4, -1}) {
    SCOPED_TRACE(mode);
    slot().constraintMode = mode;
    for (int k = 0; k < 9; ++k) set_channel(k, 1.0f, 2.0f, 3.0f, 4.0f, 1);
    for (const uint32_t t : {kFovTable, kRollTable, kYawTable}) put_f32(t, kMarker);
    // Taken after the channels are filled and before the run, so the byte comparison below shows
    // changes made by the routine and not by the setup.
    auto expected = bytes(kSlot, st::kSlotSize);
    run();
    for (int k = 0; k < 9; ++k) {
      EXPECT_EQ(value(k), 0.0f);
      EXPECT_EQ(target(k), 0.0f);
      EXPECT_EQ(u32(channel(k) + 20), 0u);
      EXPECT_EQ(f32(channel(k) + 8), 3.0f) << "step limit and gain are kept";
    }
    EXPECT_EQ(slot().constraintMode, -1);
    for (const uint32_t t : {kFovTable, kRollTable, kYawTable}) EXPECT_EQ(f32(t), 0.0f);
    EXPECT_EQ(probes, 0);
    auto after = bytes(kSlot, st::kSlotSize);
    for (uint32_t o = 0; o < st::kSlotSize; ++o) {
      if (o >= 3776 && o < 3776 + 24 * 9) continue;
      // These eight bytes include the mode word, which the run turns from 4 into -1, so they are
      // left out of the comparison.
      if (o >= 4128 && o < 4136) continue;
      ASSERT_EQ(after[o], expected[o]) << "slot byte " << o;
    }
  }
}

// The guide camera jumped when its target moved by more than kUnit or its
// eye by more than kHalf; the collision path then sets the lift channel's
// value to its target at once.
TEST_F(CameraConstraintTest, OnlyAMoveBeyondTheThresholdsCountsAsAJump) {
  collision_mode();
  struct Case {
    float target_dx, eye_dx;
    // Exactly 1.0 for the target or 0.5 for the eye is still no jump, since both comparisons are
    // strict. The last row puts both at their limits to show that the two distances are not added
    // together.
    bool jumped;
  } cases[] = {{1.0f, 0.0f, false},
               {1.25f, 0.0f, true},
               {0.0f, 0.5f, false},
               {0.0f, 0.75f, true},
               {1.0f, 0.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.target_dx << " " << c.eye_dx);
    SetUp();
    collision_mode();
    // The channel is held at 0 with its target at 0.75, so a glide cannot move it. A value of 0.75
    // after the run can come only from the jump, which also clears the hold.
    set_channel(4, 0.0f, 0.75f, 1.0f, 0.0f, 1);
    slot().guideCameraPrevious.target.x = slot().guideCamera.target.x + c.target_dx;
    slot().guideCameraPrevious.eye.x = slot().guideCamera.eye.x - c.eye_dx;
    run();
    EXPECT_EQ(value(4), c.jumped ? 0.75f : 0.0f);
    EXPECT_EQ(u32(channel(4) + 20), c.jumped ? 0u : 1u);
  }
}

TEST_F(CameraConstraintTest, TheGroundIsProbedTwiceUnderTheLiveEye) {
  // Read before the run, because the step may move the eye after it has probed.
  const float x = slot().camera.eye.x, z = slot().camera.eye.z;
  run();
  EXPECT_EQ(probes, 2);
  EXPECT_EQ(probe_xz, (std::array<float, 2>{x, z}));
}

// ---- Free orbit path.

TEST_F(CameraConstraintTest, TheViewModeSelectsTheGainRowOfPitchAndYaw) {
  // Expected row for each view mode. The order is not monotonic: modes 3, 4 and 5 use rows 5, 6
  // and 4, while 7 and the all-ones value fall back to row 0.
  const uint32_t rows[] = {1, 2, 3, 5, 6, 4, 7, 0, 0};
  for (uint32_t mode = 0; mode < 9; ++mode) {
    SCOPED_TRACE(mode);
    SetUp();
    const uint32_t view_mode = mode == 8 ? 0xFFFFFFFFu : mode;
    put_u32(0x833B7454, view_mode);
    // Each row is a pitch gain followed by a yaw gain, made distinct so that the angles reveal the
    // row. Mode 3 reads row 5, which gives pitch 0.25 + 0.06 = 0.31 and yaw 0.5 - 0.12 = 0.38.
    for (uint32_t r = 0; r < 8; ++r) {
      put_f32(0x82E55248 + 8 * r, 0.01f * static_cast<float>(r + 1));
      put_f32(0x82E55248 + 8 * r + 4, -0.02f * static_cast<float>(r + 1));
    }
    // A held value of 1 makes each angle change equal to the gain itself. The target of 5 would
    // pull the value away if the hold were ignored.
    set_channel(4, 1.0f, 5.0f, 1.0f, 0.0f, 1);
    set_channel(5, 1.0f, 5.0f, 1.0f, 0.0f, 1);
    run();
    const float row = static_cast<float>(rows[mode] + 1);
    EXPECT_NEAR(slot().camera.pitch, 0.25f + 0.01f * row, 1e-5f);
    EXPECT_NEAR(slot().camera.yaw, 0.5f - 0.02f * row, 1e-5f);
    EXPECT_EQ(value(4), 1.0f) << "held channels keep their value";
  }
}

TEST_F(CameraConstraintTest, FreeChannelsGlideWithThePitchAndYawRates) {
  for (int k = 0; k < 9; ++k) put_u32(channel(k) + 16, 1);
  slot().steerLatch14 = 1;
  // The gap to the target is divided by the rate, giving 1 / 2 for pitch and 1 / 4 for yaw. The
  // step limit of 10 is too large to take part.
  set_channel(4, 0.0f, 1.0f, 10.0f, 0.0f, 0);
  set_channel(5, 0.0f, 1.0f, 10.0f, 0.0f, 0);
  run();
  EXPECT_EQ(value(4), 0.5f) << "divided by the pitch rate 2";
  EXPECT_EQ(value(5), 0.25f) << "divided by the yaw rate 4";
  for (int k = 0; k < 9; ++k) EXPECT_EQ(u32(channel(k) + 16), 0u);
  EXPECT_EQ(slot().steerLatch14, 0);
}

TEST_F(CameraConstraintTest, ViewModeZeroWithTheGateTurnsYawByTheWrappedAccumulator) {
  put_u32(0x834204BC, 1);
  put_f32(0x82E20590, 2.0f);
  // The accumulator starts at 3 and gains value times gain, 1.5 * 2 = 3, so 6 goes into the wrap.
  // The second run starts from the wrapped result, which shows that the table entry carries over
  // between updates.
  put_f32(kYawTable, 3.0f);
  put_f32(0x82E55248 + 12, 0.5f);  // row 1's yaw gain, not used
  set_channel(5, 1.5f, 1.5f, 1.0f, 0.0f, 1);
  run();
  const float wrapped = st::wrap_turn_vector(base, 6.0f);
  EXPECT_EQ(f32(kYawTable), wrapped);
  EXPECT_NEAR(slot().camera.yaw, 0.5f + wrapped, 1e-5f);
  run();
  EXPECT_EQ(f32(kYawTable),
            st::wrap_turn_vector(base, static_cast<float>(guest::fma(1.5f, 2.0f, wrapped))));
}

TEST_F(CameraConstraintTest, AnEyeBelowTheFloorIsRaisedToExactlyTheFloor) {
  ground = 12.0;  // floor 12.25, above the eye
  slot().camera.pitch = -0.5f;
  // View mode 0 reads row 1, whose pitch gain is cleared here so that channel 4 cannot alter the
  // pitch the expected placement uses.
  put_u32(0x82E55248 + 8, 0);
  run();
  EXPECT_EQ(slot().camera.eye.y, 12.25f);
  // x and z are those of the orbit placement.
  st::CameraView placed{};
  placed.target = {0.0f, 10.0f, 0.0f, 1.0f};
  placed.pitch = -0.5f, placed.yaw = 0.5f, placed.distance = 5.0f;
  // The same orbit inputs are placed in a scratch view, outside the slot, to get the eye without
  // the floor limit. Only y may differ from it, as raising the eye must not slide it sideways.
  guest::at<st::CameraView>(base, 0x83E20000) = placed;
  ctx.r3 = 0x83E20000;
  ctx.r4 = 0;
  sub_8241D278(ctx, base);
  EXPECT_EQ(slot().camera.eye.x, f32(0x83E20000));
  EXPECT_EQ(slot().camera.eye.z, f32(0x83E20008));
}

// ---- Collision-aware path.

TEST_F(CameraConstraintTest, FarFromEverythingNoTargetChangesAndTheGlidesRun) {
  collision_mode();
  // Half of each gap is covered, since the steer rate is 2: 0.5 gives 0.25 and -0.5 gives -0.25.
  // The camera then moves by gain times the new value, so the field of view grows by 0.1 * 0.25 =
  // 0.025.
  set_channel(7, 0.0f, 0.5f, 10.0f, 0.1f, 0);
  set_channel(8, 0.0f, -0.5f, 10.0f, 0.2f, 0);
  set_channel(4, 0.0f, 0.0f, 10.0f, 1.0f, 1);
  const float fov = slot().camera.fieldOfView, roll = slot().camera.roll;
  run();
  EXPECT_EQ(target(7), 0.5f);
  EXPECT_EQ(target(8), -0.5f);
  EXPECT_EQ(value(7), 0.25f);
  EXPECT_EQ(value(8), -0.25f);
  EXPECT_EQ(slot().camera.fieldOfView, fov + 0.1f * 0.25f);
  EXPECT_EQ(slot().camera.roll, roll + 0.2f * -0.25f);
  EXPECT_EQ(f32(kFovTable), kMarker) << "no limit wrote a target";
  EXPECT_EQ(f32(kRollTable), kMarker);
}

TEST_F(CameraConstraintTest, TheFieldOfViewLimitsForceOrSoftenItsTarget) {
  struct Case {
    // With the range 0.1 to 3.0 and gain 0.1, a field of view of 0.15 leaves room for (0.15 - 0.1)
    // / 0.1 = 0.5, so a target of -1 is cut to -0.5. The glide then covers half of that, while a
    // forced row skips the glide and takes the whole target.
    const char* name;
    float fov, t7, expected_target, expected_value;
  } cases[] = {
      // Below the lowest field of view: forced, a negative target becomes the
      // fallback and the value takes it at once.
      {"below the range", 0.05f, -1.0f, 0.125f, 0.125f},
      {"below the range, positive target", 0.05f, 0.5f, 0.5f, 0.5f},
      // Within gain of the lowest: target at least -(b0 - lo) / gain.
      {"near the low end", 0.15f, -1.0f, -0.5f, -0.25f},
      // Above the highest: forced, a positive target becomes the fallback.
      {"above the range", 3.5f, 1.0f, 0.125f, 0.125f},
      // Within gain of the highest: target at most (hi - b0) / gain.
      {"near the high end", 2.95f, 1.0f, 0.5f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    collision_mode();
    slot().camera.fieldOfView = c.fov;
    set_channel(7, 0.0f, c.t7, 10.0f, 0.1f, 0);
    run();
    EXPECT_NEAR(target(7), c.expected_target, 1e-6f);
    EXPECT_EQ(f32(kFovTable), target(7));
    EXPECT_NEAR(value(7), c.expected_value, 1e-6f);
  }
}

TEST_F(CameraConstraintTest, CharacterBodyPointsNearTheEyeMoveTheFieldOfViewTarget) {
  struct Case {
    const char* name;
    bool present;
    // Starting from 0, an unforced value ends at half its target, so -0.75 gives -0.375. In the
    // forced row the negative target becomes the fallback 0.125 and the value equals it at once.
    float distance, expected_target, expected_value;
  } cases[] = {
      {"at the start distance: ignored", true, 10.0f, -1.0f, -0.5f},
      {"absent character", false, 2.0f, -1.0f, -0.5f},
      {"within the far distance", true, 2.0f, -0.75f, -0.375f},
      {"within the near distance: forced", true, 0.25f, 0.125f, 0.125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    collision_mode();
    set_channel(7, 0.0f, -1.0f, 10.0f, 0.1f, 0);
    const auto& eye = slot().camera.eye;
    // The body point is straight above the eye, so the y offset is the whole distance. A distance
    // of exactly 10 is already out of reach.
    character(0, c.present, eye.x, eye.y + c.distance, eye.z, 112);
    run();
    EXPECT_EQ(target(7), c.expected_target);
    EXPECT_EQ(value(7), c.expected_value);
  }
}

TEST_F(CameraConstraintTest, BelowTheFloorBandTheRollRestsAtKRest) {
  place(0.0625f);
  collision_mode();
  ground = 12.0;  // floor 12.25, band 11.25, above the eye
  slot().camera.target.y = 0.0f;
  slot().camera.pitch = 0.0f;
  // Target height and pitch have changed since SetUp, so the eye must be derived again. With both
  // at 0 it sits near height 0, far under the band at 11.25.
  orbit(0);
  set_channel(8, 0.5f, 1.0f, 10.0f, 2.0f, 0);
  set_channel(7, 0.0f, 1.0f, 10.0f, 0.1f, 0);
  const float roll = slot().camera.roll;
  run();
  EXPECT_EQ(target(8), 0.0625f);
  EXPECT_EQ(f32(kRollTable), 0.0625f);
  EXPECT_EQ(value(8), 0.0625f) << "whatever the glide gave";
  EXPECT_EQ(slot().camera.roll, roll + 2.0f * 0.0625f);
  EXPECT_EQ(target(7), 0.125f) << "forced: a non-negative target becomes the fallback";
  EXPECT_EQ(value(7), 0.125f);
}

TEST_F(CameraConstraintTest, TheLineTestGetsTheGuideEyesAndNoMemoryThroughR7) {
  collision_mode();
  slot().guideCamera.eye = {1.0f, 2.0f, 3.0f, 4.0f};
  slot().guideCameraPrevious.eye = {1.5f, 2.0f, 3.5f, 4.0f};
  slot().guideCameraPrevious.target = slot().guideCamera.target;
  run();
  ASSERT_EQ(calls_to(0x825BF5F0), 1u);
  // Taking the first entry also requires that no other recorded call comes before the line test.
  const Call& c = calls.front();
  EXPECT_EQ(c.r3, 0x82E2DBD0u);
  EXPECT_EQ(c.r7, 0u);
  EXPECT_EQ(c.r4_area, (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
  EXPECT_EQ(c.r5_area, (std::vector<float>{1.5f, 2.0f, 3.5f, 4.0f}));
  // The third area packs the horizontal coordinates of both eyes: x and z of the current one, then
  // x and z of the previous one.
  EXPECT_EQ(c.r6_area, (std::vector<float>{1.0f, 3.0f, 1.5f, 3.5f}));
  EXPECT_EQ(bytes(0, 32), std::vector<uint8_t>(32, 0)) << "nothing is written at address 0";
}

TEST_F(CameraConstraintTest, ABlockedEyeDropsTheLiftTargetToKRestAndReleasesIt) {
  struct Case {
    const char* name;
    // The obstacle count stored in the set. It is kept apart from the number of records written,
    // so one row can place a matching record just beyond the count.
    uint32_t line, obstacles;
    std::vector<bool> contains_eye;  // one obstacle record each, 32 bytes apart
    bool character_near, blocked;
  } cases[] = {
      {"clear", 0, 3, {false, false, false}, false, false},
      {"line test", 1, 0, {}, false, true},
      {"second obstacle", 0, 3, {false, true, false}, false, true},
      {"last obstacle", 0, 3, {false, false, true}, false, true},
      {"past the count", 0, 2, {false, false, true}, false, false},
      {"character circle", 0, 0, {}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    collision_mode();
    line_blocked = c.line;
    // The set is found in two steps: this byte picks entry 2 of a byte table, and that entry names
    // set 5. Each set is a pointer followed by a count, 8 bytes in total.
    put_u8(0x833B745F, 2);
    put_u8(0x833B851C + 2, 5);
    put_u32(0x82E203F8 + 8 * 5, c.obstacles != 0 ? kObstacles : 0);
    // Rows without obstacles pair a null pointer with a count of 7, so a walk that trusted the
    // count alone would start reading at address 0.
    put_u32(0x82E203F8 + 8 * 5 + 4, c.obstacles != 0 ? c.obstacles : 7);
    const auto eye = slot().camera.eye;
    for (size_t k = 0; k < c.contains_eye.size(); ++k) {
      obstacle(kObstacles + 32 * static_cast<uint32_t>(k), eye.x, eye.y, eye.z, c.contains_eye[k]);
    }
    if (c.character_near) character(1, true, eye.x + 0.5f, eye.y, eye.z, 176);
    // The lift channel starts held, with a target away from rest. A block must change both the
    // target and the hold, and a clear view must leave both alone.
    set_channel(4, 0.0f, 0.75f, 10.0f, 1.0f, 1);
    run();
    EXPECT_EQ(target(4), c.blocked ? 0.0f : 0.75f);
    EXPECT_EQ(u32(channel(4) + 20), c.blocked ? 0u : 1u);
    EXPECT_EQ(value(4), 0.0f) << "the glide moves towards kRest, where it is";
    EXPECT_EQ(slot().camera.eye.x, eye.x) << "the push-out works on a copy";
  }
}

TEST_F(CameraConstraintTest, AnEmptyObstacleSetBlocksNothing) {
  collision_mode();
  const auto eye = slot().camera.eye;
  obstacle(kObstacles, eye.x, eye.y, eye.z, true);
  put_u32(0x82E203F8, kObstacles);  // set 0: an obstacle around the eye, count 0
  put_u32(0x82E203F8 + 4, 0);
  set_channel(4, 0.0f, 0.75f, 10.0f, 1.0f, 1);
  run();
  EXPECT_EQ(target(4), 0.75f);

  SetUp();
  collision_mode();
  put_u32(0x82E203F8, 0);  // set 0: null pointer, count 4
  put_u32(0x82E203F8 + 4, 4);
  set_channel(4, 0.0f, 0.75f, 10.0f, 1.0f, 1);
  run();
  EXPECT_EQ(target(4), 0.75f);
}

TEST_F(CameraConstraintTest, NudgeChannelsGlideInlineWithinTheDeadZoneAndStepLimit) {
  struct Case {
    float target, max_step, expected;
  } cases[] = {
      {1.0f, 10.0f, 0.375f},  {-1.0f, 10.0f, -0.375f}, {1.0f, 0.25f, 0.25f},
      {-1.0f, 0.25f, -0.25f}, {0.2f, 10.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    SetUp();
    collision_mode();
    set_channel(2, 0.0f, c.target, c.max_step, 0.0f, 0);
    set_channel(3, 0.0f, c.target, c.max_step, 0.0f, 1);
    run();
    EXPECT_EQ(value(2), c.expected);
    EXPECT_EQ(value(3), 0.0f) << "a held channel keeps its value";
  }
}

TEST_F(CameraConstraintTest, TheTargetIsRebuiltFromTheNudgedAnglesAndTheEyeLifted) {
  collision_mode();
  // Value times gain is 0.1 * 1.0 = 0.1 here and -0.2 * 0.5 = -0.1 in the next channel, so each
  // shifts an angle by 0.1. Both are held on their targets, which keeps the glide out of the
  // result.
  set_channel(2, 0.1f, 0.1f, 1.0f, 1.0f, 1);
  set_channel(3, -0.2f, -0.2f, 1.0f, 0.5f, 1);
  for (int k = 0; k < 9; ++k) put_u32(channel(k) + 16, 1);
  slot().steerLatch14 = 1;
  run();
  EXPECT_NEAR(slot().camera.pitch, 0.25f - 0.1f, 1e-5f);
  EXPECT_NEAR(slot().camera.yaw, 0.5f + 0.1f, 1e-5f);
  EXPECT_NEAR(slot().camera.distance, 5.0f, 1e-5f);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(u32(channel(k) + 16), 0u);
  EXPECT_EQ(slot().steerLatch14, 0);

  SetUp();
  collision_mode();
  set_channel(4, 0.5f, 0.5f, 1.0f, 2.0f, 1);
  ground = 8.0;  // floor 8.25; the eye stands within the lift gain above it
  slot().camera.target.y = 9.0f;
  slot().camera.pitch = 0.0f;
  // With pitch 0 the eye stands level with the target at height 9, which is 0.75 above the floor
  // and less than the lift gain of 2.
  orbit(0);
  const auto eye = slot().camera.eye;
  const auto target = slot().camera.target;
  run();
  // The expected lift uses the channel value left after the run, so it stays right if a limit
  // changes that value on the way.
  EXPECT_EQ(slot().camera.eye.y, eye.y + 2.0f * f32(channel(4))) << "lifted by value times gain";
  EXPECT_NEAR(slot().camera.target.y, target.y, 1e-5f) << "rebuilt from the unlifted eye";
}

}  // namespace
}  // namespace velra::test
