// The volleyball match camera (slot mode 4): the court box, the player index
// and its shot bank, framing or a match shot, the near-net and pan shots, the
// restart and the end step that keeps the distance divisor.
#include <numbers>

#include "online/network/session_roles.h"
#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "scene/scene_camera/volleyball_cameras.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::test {
namespace {

namespace st = game::scene_timeline;
namespace vc = game::scene_camera;

// Drives the match camera update on a hand-built slot, timeline player and shot table in guest
// memory. A test chooses the player, the shot number and the ball, runs the update once or more,
// and reads the goal view, the distance divisors and the rig that keeps values between updates.
// The fixture gives the ball, its target and the shot entries different numbers, so a result shows
// which source was used. Because the rig carries state from one run to the next, tests that loop
// over cases put back the fields their expected values depend on.
constexpr uint32_t kSlot = 0x83E40000, kPlayer = 0x83E42000, kMatrix = 0x839BC250;
// The table holds 16 words, one entry number per shot slot, and the entries start directly after
// it.
constexpr uint32_t kShotTable = 0x82D72F30, kShots = 0x82D72F70;
constexpr uint32_t kOnline = 0x83985094, kCastSlots = 0x83426228;
// The goal view lies inside the slot: its eye is at +0 and its look-at at +16, which is how the
// tests address them.
constexpr uint32_t kGoal = kSlot + 64;

// Values of the image constants.
constexpr float kP = 2.0f, kC1 = 4.0f, kC2 = 8.0f, kS = 0.5f;
// kH and kF are the low and high edges of the screen band, so with the identity matrix a ball x
// between -0.5 and 0.5 is inside it.
constexpr float kA0 = 0.75f, kG = 1.0f, kF = 0.5f, kH = -0.5f, kZ0 = 3.0f, kL72 = 1.0f;
constexpr float kDecay = 0.25f, kPull = 0.25f;
constexpr double kPanUp = 0.125, kPanDown = -0.125, kNearNetFallback = 2.0;

class BallFollowCameraTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);  // K
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x821CD504, kP);
    put_f32(0x821CE5A0, kC1);
    put_f32(0x821CE354, kC2);
    put_f32(0x821CD7A8, kS);
    put_f32(0x82200274, -10.0f), put_f32(0x821CB16C, 10.0f);  // court x
    put_f32(0x823EC1C0, -20.0f), put_f32(0x821E31B4, 20.0f);  // court z
    // The values written back lie one unit inside the limits, so x = 10 comes out as 9 and z = 25
    // as 19. The gap lets a test tell a limited coordinate from one passed through.
    put_f64(0x823EBA60, -9.0), put_f64(0x823EBA58, 9.0);
    put_f64(0x823EC1D0, -19.0), put_f64(0x823EC1C8, 19.0);
    put_f32(0x823EB8FC, kA0);
    put_f32(0x821CD7D4, kG);
    put_f32(0x820BD90C, kF);
    put_f32(0x821CE398, kH);
    put_f32(0x821CE10C, kZ0);
    put_f32(0x82200B4C, kL72);
    put_f32(0x8228B9B0, -1.0f);
    put_f32(0x82064494, kDecay);
    put_f32(0x823EBA68, 1.0f), put_f32(0x823EC1BC, 1.0f);  // floors of the divisor factor
    put_f32(0x823EC1B8, kPull);
    put_f64(0x823EB7F8, kPanUp), put_f64(0x823EB7D8, kPanDown);
    put_f64(0x823EBB78, kNearNetFallback);
    // The angle wrap of the orbit evaluation and of the shot placement.
    constexpr float kTurn = static_cast<float>(2 * std::numbers::pi);
    put_f32(0x82050334, kTurn), put_f32(0x8205033C, 1.0f / kTurn);
    put_f32(0x821E0854, kTurn);
    put_f32(0x82064320, kTurn / 2), put_f32(0x823EB8E8, -kTurn / 2);
    put_f32(0x823EB8DC, 1.0f);
    // An identity scene matrix: the ball's screen x is its x.
    for (uint32_t i = 0; i < 4; ++i) put_f32(kMatrix + 20 * i, 1.0f);

    put_u32(st::kTimelinePlayerAddress.address, kPlayer);
    offline_player(0);
    // Shot slot k uses entry k: usable, placing its look-at on the ball and
    // its eye on the ball's target, its look-at divisors scaled by k + 1.
    for (uint32_t k = 0; k < 16; ++k) {
      // Slot and entry number are the same here, so the entry an update used also names its slot.
      put_u32(kShotTable + 4 * k, k);
      const uint32_t e = shot(k);
      put_u32(e + 0, 1);
      // Every entry gets its own scale, which is what used_slot() decodes after an update.
      put_f32(e + 16, static_cast<float>(k + 1));
      put_f32(e + 20, 1.0f), put_f32(e + 24, 1.0f);
      put_u32(e + 28, 1), put_u32(e + 32, 1);  // ball, its height kept
      put_u32(e + 80, 2), put_u32(e + 84, 1);  // target, its height kept
      // Bounds this wide leave the ball and target positions of the shot tests unchanged.
      for (const uint32_t bounds : {e + 64u, e + 112u}) {
        put_f32(bounds, -100.0f), put_f32(bounds + 4, 100.0f);
        put_f32(bounds + 8, -100.0f), put_f32(bounds + 12, 100.0f);
      }
    }
    // The six coordinates all differ, so for example a look-at x of 1 means the ball and 4 means
    // its target.
    ball({1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f});
    rig().eye_placement[0] = 7.0f, rig().eye_placement[1] = 8.0f;
    rig().eye_z_factor = 1.0f, rig().look_z_factor = 1.0f;
    rig().divisor_factor = 2.0f;
  }
  void TearDown() override {
    // The observer is set through a free function and not held by the fixture, so it is cleared
    // here to keep it from reaching the next test.
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  static uint32_t shot(uint32_t k) { return kShots + 160 * k; }
  st::SceneTrackSlot& slot() { return guest::at<st::SceneTrackSlot>(base, kSlot); }
  st::CameraView& goal() { return slot().secondCamera; }
  vc::BallCameraRig& rig() { return guest::at<vc::BallCameraRig>(base, vc::kBallCameraRig); }
  void ball(std::array<float, 3> pos, std::array<float, 3> target) {
    for (uint32_t i = 0; i < 3; ++i) {
      put_f32(vc::kBallPosition + 4 * i, pos[i]);
      put_f32(vc::kBallTarget + 4 * i, target[i]);
    }
  }
  // The two side bytes that name player 0 or 1 (-1: neither) offline.
  void offline_player(int32_t a) {
    // Offline, the player is the one whose side record starts with 1; with -1 both bytes are 0, no
    // player is found and the update frames.
    put_u32(kOnline, 0);
    put_u8(vc::kSideRecords, a == 0 ? 1 : 0);
    put_u8(vc::kSideRecords + 16, a == 1 ? 1 : 0);
  }
  void request(int32_t n) { guest::at<st::SceneTimelinePlayer>(base, kPlayer).word_988 = n; }
  void run() {
    ctx.r3 = kSlot;
    sub_8242F530(ctx, base);
  }
  // The shot slot whose entry the update used, from its look-at divisor
  // scale; -1 when the update framed.
  int32_t used_slot() const {
    // Shot 3 has scale 4, which gives 4 * 4 = 16 and decodes as 16 / 4 - 1 = 3. Framing leaves 4 *
    // 0.5 = 2, below the smallest shot value of 4, so the two cannot be confused.
    const float x = f32(kSlot + 272);
    if (x == kC1 * kS) return -1;
    return static_cast<int32_t>(x / kC1) - 1;
  }
  float z_of(uint32_t a) const { return f32(a + 8); }
};

TEST_F(BallFollowCameraTest, PlayerIndexPicksTheShotBankAndTheFramingCases) {
  struct Case {
    const char* what;
    int32_t player;  // offline player index (-1 neither), or 2: online, first cast slot 1
    int32_t n;
    uint8_t side_byte;       // the player's side, here the team
    uint32_t shot_flags_at;  // shot entry field set to 1 (0: none)
    int32_t used;
  } cases[] = {
      {"player 0 keeps slot 3", 0, 3, 0, 0, 3},
      {"player 1 maps slot 3 to 11", 1, 3, 0, 0, 11},
      {"player 1 maps slot 12 to 4", 1, 12, 0, 0, 4},
      {"16 and above use slot 0", 0, 16, 0, 0, 0},
      {"player 1 with 17 uses slot 8", 1, 17, 0, 0, 8},
      {"a negative number uses slot 0", 0, -1, 0, 0, 0},
      {"online, first cast slot 1", 2, 3, 0, 0, 11},
      {"no player always frames", -1, 3, 0, 0, -1},
      {"an unusable shot frames", 0, 3, 0, 0xFFFF, -1},
      {"ball shot framed for the team's own player", 0, 0, 0, 4, -1},
      {"own-player override, other team", 0, 0, 1, 4, 0},
      {"other-player override", 0, 8, 1, 8, -1},
      {"other-player override, own team", 0, 8, 0, 8, 8},
      {"the overrides hold only for shots 0 and 8", 0, 1, 0, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture is set up again for every case without a tear-down in between, so the observer
    // has to be cleared by hand.
    game::set_unbuilt_observer({});
    SetUp();
    if (c.player == 2) {
      put_u32(kOnline, 1);
      // Cast slot 0 holds 255 and the others 0, which makes slot 1 the first one that counts; the
      // update then picks the same bank as for offline player 1.
      for (uint32_t i = 0; i < 4; ++i) put_u32(kCastSlots + 4 * i, i == 0 ? 255 : 0);
      fake(kRoleProvider, role_provider);
      put_session_role(base, 0);  // in the session, as its host
    } else {
      offline_player(c.player);
    }
    put_u8(vc::kPlayerSide, c.side_byte);
    request(c.n);
    // A number outside 0 to 15 falls back to slot 0 before the bank is chosen, so 17 ends at slot
    // 8 for player 1 and not at 9.
    const int32_t slot_index = c.n >= 0 && c.n < 16 ? c.n : 0;
    // The second bank is half the table away and wraps around: 3 becomes 11, and 12 becomes 20 %
    // 16 = 4.
    const int32_t mapped = c.player >= 1 ? (slot_index + 8) % 16 : slot_index;
    // Clearing the first word of the entry makes the shot unusable, while 4 and 8 are the offsets
    // of its two override words. The change goes to the mapped entry, since that is the one the
    // update reads.
    if (c.shot_flags_at == 0xFFFF) put_u32(shot(mapped), 0);
    if (c.shot_flags_at == 4 || c.shot_flags_at == 8) put_u32(shot(mapped) + c.shot_flags_at, 1);
    run();
    EXPECT_EQ(used_slot(), c.used);
    if (c.used >= 0) {
      EXPECT_EQ(f32(kGoal + 16), 1.0f) << "look-at on the ball";
      EXPECT_EQ(f32(kGoal + 0), 4.0f) << "eye on the ball's target";
    }
  }
}

TEST_F(BallFollowCameraTest, CourtBoxLimitsTheBallAndItsTargetButNotTheirHeight) {
  struct Case {
    const char* what;
    float x, z, want_x, want_z;
  } cases[] = {
      {"inside", 1.0f, 3.0f, 1.0f, 3.0f},
      {"x below the box", -11.0f, 3.0f, -9.0f, 3.0f},
      {"x at the high bound", 10.0f, 3.0f, 9.0f, 3.0f},
      {"z below", 1.0f, -25.0f, 1.0f, -19.0f},
      {"z above", 1.0f, 25.0f, 1.0f, 19.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a player the update frames, and shot 1 then looks at the target, so the limited
    // target can be read from the goal view.
    offline_player(-1);  // framing: look-at on the target of shot 1
    request(1);
    // Ball and target share x and z, so one pair of expected values serves both of them.
    ball({c.x, 2.0f, c.z}, {c.x, 50.0f, c.z});
    run();
    EXPECT_EQ(f32(vc::kBallCameraOutput + 0), c.want_x);
    EXPECT_EQ(f32(vc::kBallCameraOutput + 4), 2.0f);
    EXPECT_EQ(f32(vc::kBallCameraOutput + 8), c.want_z);
    EXPECT_EQ(f32(vc::kBallCameraOutput + 12), 0.0f);
    EXPECT_EQ(f32(kGoal + 16), c.want_x) << "the target is limited too";
    EXPECT_EQ(f32(kGoal + 24), c.want_z);
    EXPECT_EQ(rig().eye[2], c.want_z) << "the eye's z follows the clamped ball";
  }
}

TEST_F(BallFollowCameraTest, RestartStartsAndRunsTheUpdateInTheSameCall) {
  // SetUp left the divisor factor at 2, so the value checked below can come only from the restart
  // having put it back to its start value.
  slot().restartRequest = 1;
  offline_player(-1);
  request(1);
  run();
  EXPECT_EQ(slot().framing_selector, 1) << "apply mode 1 after the end step";
  EXPECT_EQ(slot().moveTriggerBlock, 1) << "snap";
  EXPECT_EQ(slot().moveTriggerEnable, 1);
  EXPECT_EQ(slot().mode_state[0], 0);
  EXPECT_EQ(slot().mode_state[2], 1);
  EXPECT_EQ(slot().defaultShotKind, 4);
  EXPECT_EQ(goal().fieldOfView, kA0);
  EXPECT_EQ(slot().guideCamera.fieldOfView, kA0);
  EXPECT_EQ(u32(vc::kBallCameraOutput + 32), kSlot);
  EXPECT_EQ(u32(vc::kBallCameraOutput + 36), kGoal);
  EXPECT_EQ(rig().near_net, kL72);
  // The factor starts at Z0 and takes one decay step; the framing distance divisor
  // C1 x S is divided by it and saved.
  EXPECT_EQ(rig().divisor_factor, kZ0 - kDecay);
  // With these constants the factor is 3 - 0.25 = 2.75 and the divisor 4 * 0.5 / 2.75, about
  // 0.727.
  EXPECT_EQ(f32(kSlot + 300), kC1 * kS / (kZ0 - kDecay));
  EXPECT_EQ(rig().saved_divisor, f32(kSlot + 300));

  slot().restartRequest = 0;  // as the dispatcher leaves it
  run();
  EXPECT_EQ(slot().moveTriggerBlock, 0) << "no snap without a restart";
  EXPECT_EQ(slot().framing_selector, 1);
}

TEST_F(BallFollowCameraTest, NearNetShotsOnlyPullTheLookAtAndStepTheirValue) {
  for (const int32_t n : {5, 13}) {
    SCOPED_TRACE(n);
    offline_player(-1);
    request(n);
    // Eye and look-at are given values of their own because this branch keeps them, apart from the
    // look-at z, which shrinks from 8 to 8 * 0.75 = 6.
    guest::at<st::Vec4Be>(base, kGoal) = {10.0f, 11.0f, 12.0f, 0.0f};
    guest::at<st::Vec4Be>(base, kGoal + 16) = {1.5f, 2.5f, 8.0f, 0.0f};
    rig().near_net = 0.5f;  // 0.5 + 1 reaches L72
    run();
    EXPECT_EQ(f32(kGoal + 16), 1.5f);
    EXPECT_EQ(f32(kGoal + 20), 2.5f);
    EXPECT_EQ(f32(kGoal + 24), 8.0f * (1.0f - kPull));
    EXPECT_EQ(f32(kGoal + 0), 10.0f);
    EXPECT_EQ(f32(kGoal + 4), 11.0f);
    EXPECT_EQ(f32(kGoal + 8), 12.0f);
    EXPECT_EQ(rig().near_net, 1.5f);
    // One step gives 0.5, which is short of 1, so the fallback 2 is stored instead of the stepped
    // value.
    rig().near_net = -0.5f;  // stepped it stays below L72
    run();
    EXPECT_EQ(rig().near_net, static_cast<float>(kNearNetFallback));
  }
}

TEST_F(BallFollowCameraTest, PanShotsKeepTheBallInsideTheScreenBand) {
  struct Case {
    const char* what;
    int32_t player;  // with base side 0 also the side index
    uint8_t team;
    float u;  // the ball's screen x (its x through the identity matrix)
    bool pans;
    float amount;
  } cases[] = {
      {"side 1 below the band", 1, 0, -2.0f, true, (-2.0f + kF) * kC1},
      {"side 1 above the band", 1, 1, 2.0f, true, (2.0f - kF) * kC1},
      {"side 1 inside, right", 1, 0, 0.25f, true, static_cast<float>(0.25 * kC2 + kPanUp)},
      {"side 1 inside, left", 1, 0, -0.25f, true, static_cast<float>(-0.25 * kC2 + kPanDown)},
      {"side 1 at the high threshold", 1, 0, kF, false, 0.0f},
      {"side 1 at the low threshold", 1, 0, kH, false, 0.0f},
      {"side 0, team 0, below", 0, 0, -2.0f, true, (-2.0f + kF) * kC1},
      {"side 0, team 0, at the low threshold", 0, 0, kH, true, kH * kC2 + kC1},
      {"side 0, team 1, above", 0, 1, 2.0f, true, (2.0f - kF) * kC1},
      {"side 0, team 1, at the high threshold", 0, 1, kF, true, kF * kC2 - kC1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    offline_player(c.player);
    put_u8(vc::kPlayerSide, c.team);
    request(2);
    // Player 1 reads shot 2 from the second bank, so entry 10 has to be made unusable there for
    // the pan branch to be reached.
    put_u32(shot(c.player == 1 ? 10 : 2), 0);  // the shot frames
    ball({c.u, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f});
    // The update lowers this factor by the decay, so it is put back for each case to keep the
    // divisor check at 2 - 0.25 = 1.75.
    rig().divisor_factor = 2.0f;
    run();
    const bool side = c.player != 0;
    // First row: u = -2 on side 1 gives d = (1 + 2) * 0.5 = 1.5, so before the pan look-at z is
    // 7.5 and eye z 1.5. The amount is -1.5 * 4 = -6, negated for side 1, which moves them to 13.5
    // and 7.5.
    const float d = (side ? kG - c.u : c.u + kG) * kF;
    const float look = c.team == 0 ? 6.0f + d : 6.0f - d;
    const float eye = c.team == 0 ? 3.0f - d : 3.0f + d;
    // Look-at and eye take the same shift, so a pan slides the view along z without turning it.
    const float s = c.pans ? (side ? -c.amount : c.amount) : 0.0f;
    EXPECT_EQ(f32(kGoal + 24), look + s);
    EXPECT_EQ(f32(kGoal + 8), eye + s);
    EXPECT_EQ(f32(kGoal + 0), side ? -7.0f : 7.0f) << "the eye's x mirrored by the side";
    EXPECT_EQ(f32(kGoal + 16), 4.0f) << "look-at x on the target";
    EXPECT_EQ(u32(vc::kBallCameraSide + 8), 1u);
    EXPECT_EQ(f32(kSlot + 300), kC1 * kS * kF / (2.0f - kDecay));
  }
}

TEST_F(BallFollowCameraTest, FramingBranchByShotNumber) {
  enum Branch { kNearNet, kPan, kOther };
  struct Case {
    int32_t n;
    Branch branch;
    bool on_ball;  // look-at on the ball, else on its target
  } cases[] = {
      {0, kOther, true},   {8, kOther, true},    {1, kOther, false},    {4, kOther, false},
      {15, kOther, false}, {16, kOther, false},  {17, kOther, false},   {18, kOther, false},
      {-1, kOther, false}, {2, kPan, false},     {3, kPan, false},      {10, kPan, false},
      {11, kPan, false},   {5, kNearNet, false}, {13, kNearNet, false},
  };
  offline_player(-1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    request(c.n);
    // The 7 here and the -3 look-at below are markers that show whether a branch wrote these
    // fields; the near-net branch leaves both as they were.
    put_u32(vc::kBallCameraSide + 8, 7);
    guest::at<st::Vec4Be>(base, kGoal + 16) = {-3.0f, -3.0f, -3.0f, 0.0f};
    run();
    const uint32_t panned = c.branch == kNearNet ? 7u : c.branch == kPan ? 1u : 0u;
    EXPECT_EQ(u32(vc::kBallCameraSide + 8), panned);
    EXPECT_EQ(f32(kGoal + 16), c.branch == kNearNet ? -3.0f : c.on_ball ? 1.0f : 4.0f);
  }
}

TEST_F(BallFollowCameraTest, WhileTheBallStateIsTwoTheSavedDivisorPlusTheBonusStands) {
  offline_player(-1);
  request(1);
  // This first run fills the saved divisor, 4 * 0.5 / 1.75 or about 1.143, which the second run
  // must reuse; with the bonus it gives about 1.643.
  run();
  const float saved = rig().saved_divisor;
  EXPECT_EQ(rig().divisor_bonus, 0.0f);
  EXPECT_EQ(rig().last_team, 0);
  EXPECT_EQ(u32(vc::kBallCameraSide + 8), 0u);
  put_u8(vc::kBallByte7379, 2);
  rig().divisor_bonus = 0.5f;
  // The side changes together with the ball state, so a last_team still at 0 shows that it was not
  // refreshed.
  put_u8(vc::kPlayerSide, 1);
  run();
  EXPECT_EQ(f32(kSlot + 300), 0.5f + saved);
  EXPECT_EQ(rig().saved_divisor, saved) << "not updated";
  EXPECT_EQ(rig().last_team, 0);
  EXPECT_EQ(rig().divisor_bonus, 0.5f);
  EXPECT_EQ(slot().framing_selector, 1);
}

}  // namespace
}  // namespace velra::test
