// Contact geometry: the ground point toward the ball, the ball put at the
// contact point of the touching player's motion (mirrored or turned), and the
// rally log ring.
#include "minigames/volleyball/ball_flight_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kMinusOne = 0x8228B9B0, kAngleScale = 0x823EB9AC;
constexpr uint32_t kReference = 0x833B53C0;
constexpr uint16_t kMotion = 7;

class BallContactGeometryTest : public BallFlightFixture {
 protected:
  void SetUp() override {
    BallFlightFixture::SetUp();
    put_f32(kMinusOne, -1.0f);
    put_f32(kAngleScale, 3.14159265f / 32768.0f);
    // Motion 7 has a contact point: (1, 2, 3) in the motion table, (4, 5, 6)
    // in the contact table.
    guest::at<VolleyActionTiming>(base, kActionTiming + 24 * kMotion).contact_mark = 1;
    guest::at<VolleyActionTable>(base, kActionTable + 32 * kMotion).contact = {1.0f, 2.0f, 3.0f};
    guest::at<VolleyActionTiming>(base, kActionTiming + 24 * kMotion).contact = {4.0f, 5.0f, 6.0f};
  }
  VolleyContactHistory& log(uint32_t i) {
    return guest::at<VolleyContactHistory>(base, kContactHistory + 20 * i);
  }
  void contact_by(uint32_t p, uint16_t motion) {
    b().contact_player = static_cast<uint8_t>(p);
    character(base, p).action = motion;
    b().pos = {-50.0f, -50.0f, -50.0f};
  }
};

TEST_F(BallContactGeometryTest, TheGroundPointLiesOneUnitTowardTheBall) {
  struct Case {
    float bx, bz;
    float x, z;
  };
  const Case cases[] = {
      {2.2f, 3.6f, 1.6f, 2.8f},  // L = 2: half of (1.2, 1.6)
      {1.0f, 2.0f, 1.0f, 2.0f},  // right above her: c1 / c1, her own point
  };
  const uint32_t out = 0x40030000;
  character(base, 3).position = {1.0f, 9.0f, 2.0f};
  for (const Case& c : cases) {
    b().pos = {c.bx, 7.0f, c.bz};
    put_f32(out + 4, 99.0f);
    ctx.r3 = out;
    ctx.r4 = 3;
    sub_826862B8(ctx, base);
    EXPECT_FLOAT_EQ(guest::load_f32(base, out), c.x) << c.bx;
    EXPECT_EQ(guest::load_f32(base, out + 4), 0.0f);
    EXPECT_FLOAT_EQ(guest::load_f32(base, out + 8), c.z) << c.bx;
  }
}

TEST_F(BallContactGeometryTest, TheMirroredPointFollowsTheCourtSideAndTheMirrorFlag) {
  struct Case {
    uint32_t player, side;
    uint8_t mirror;
    float x, z;
  };
  // Reference point (10, 20, 30), offset (1, 2, 3): the side factor turns x
  // and z, the mirror flag x alone; only the side word's low byte counts.
  const Case cases[] = {
      {2, 1, 0, 11.0f, 33.0f}, {2, 1, 1, 9.0f, 33.0f},     {1, 1, 0, 9.0f, 27.0f},
      {1, 1, 1, 11.0f, 27.0f}, {2, 0x100, 0, 9.0f, 27.0f}, {2, 0, 0, 9.0f, 27.0f},
  };
  for (const Case& c : cases) {
    guest::at<VolleyVec3>(base, kReference + 2048 * c.player) = {10.0f, 20.0f, 30.0f};
    kSideWord(base) = c.side;
    contact_by(c.player, kMotion);
    character(base, c.player).hand_side = c.mirror;
    sub_82686648(ctx, base);
    const std::string what = fmt::format("player {} side {} mirror {}", c.player, c.side, c.mirror);
    EXPECT_EQ(b().pos.x.get(), c.x) << what;
    EXPECT_EQ(b().pos.y.get(), 22.0f) << what;
    EXPECT_EQ(b().pos.z.get(), c.z) << what;
  }
}

TEST_F(BallContactGeometryTest, TheTurnedPointRotatesTheOffsetWithTheFacing) {
  guest::at<VolleyVec3>(base, kPositionSnapshots + 12 * 3) = {5.0f, 6.0f, 7.0f};
  struct Case {
    uint32_t facing;
    float x, z;
  };
  // Offset (4, 5, 6); the angle is −facing − a quarter turn.
  const Case cases[] = {
      {0xC000, 9.0f, 13.0f},      // −a full turn: as it is
      {0x4000, 1.0f, 1.0f},       // −a half turn: both axes reversed
      {0x0000, 11.0f, 3.0f},      // −a quarter: x from z, z from −x
      {0xFFFFC000, 9.0f, 13.0f},  // a negative facing: no turn
  };
  for (const Case& c : cases) {
    contact_by(3, kMotion);
    character(base, 3).facing = c.facing;
    sub_82686780(ctx, base);
    EXPECT_NEAR(b().pos.x.get(), c.x, 1e-5) << c.facing;
    EXPECT_EQ(b().pos.y.get(), 11.0f) << c.facing;
    EXPECT_NEAR(b().pos.z.get(), c.z, 1e-5) << c.facing;
  }
}

TEST_F(BallContactGeometryTest, BothPlacementsNeedAMotionWithAContactPoint) {
  guest::at<VolleyActionTable>(base, kActionTable + 32 * 8).contact = {1.0f, 2.0f, 3.0f};
  for (const uint16_t motion : {kNoAction, uint16_t{8}}) {
    for (auto* place : {&sub_82686648, &sub_82686780}) {
      contact_by(1, motion);
      place(ctx, base);
      EXPECT_EQ(b().pos.x.get(), -50.0f) << motion;
      EXPECT_EQ(b().pos.y.get(), -50.0f) << motion;
    }
  }
}

TEST_F(BallContactGeometryTest, TheRallyLogClosesOneEntryAndOpensTheNext) {
  put_u8(0x8394E7FA, 3);
  put_u8(0x8394E7FB, 4);
  put_u8(0x83950594, 9);
  put_u16(kSkillRolls + 12, 500);
  put_u16(kSkillRolls + 14, 60);
  put_u16(kSkillRolls + 16, 70);
  struct Case {
    uint8_t code;
    float argument;
    uint8_t a, b, counted;
  };
  const Case cases[] = {
      {2, 1.0f, 3, 4, 1}, {5, 1.0f, 0, 9, 1},  {7, 0.5f, 0, 9, 1},
      {3, 0.0f, 0, 0, 0}, {4, -1.0f, 0, 0, 0}, {6, kNaN, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> filled(20 * 8, 0xAA);
    put_bytes(kContactHistory, filled.data(), filled.size());
    kContactHistoryIndex(base) = 7;
    b().ball_t = 12.5f;
    b().contact_player = 2;
    b().contact_code = c.code;
    b().contact_argument = c.argument;
    sub_826868D8(ctx, base);
    const std::string what = fmt::format("code {}", c.code);
    EXPECT_EQ(kContactHistoryIndex(base), 0) << what;  // 7 wraps to 0
    EXPECT_EQ(log(7).ball_t.get(), 12.5f) << what;
    EXPECT_EQ(log(7).player, 0xAA) << what;  // only its time is closed
    const VolleyContactHistory& e = log(0);
    EXPECT_EQ(e.player, 2) << what;
    EXPECT_EQ(e.action, c.code) << what;
    EXPECT_EQ(e.byte_2, c.a) << what;
    EXPECT_EQ(e.byte_3, c.b) << what;
    EXPECT_EQ(e.flag, c.counted) << what;
    EXPECT_EQ(e.ball_t.get(), 0.0f) << what;
    EXPECT_EQ(e.roll.motion.get(), 500) << what;
    EXPECT_EQ(e.roll.base_chance.get(), 60) << what;
    EXPECT_EQ(e.roll.roll.get(), 70) << what;
    EXPECT_EQ(log(1).player, 0xAA) << what;
  }
}

TEST_F(BallContactGeometryTest, TheRallyLogSkipsMovementPhaseAndSomeBallStates) {
  struct Case {
    uint8_t phase, mode, kind;
  };
  const Case cases[] = {{4, 0, 1}, {3, 2, 1}, {3, 3, 1}, {3, 0, 5}};
  for (const Case& c : cases) {
    kContactHistoryIndex(base) = 3;
    kMatchPhase(base) = c.phase;
    b().rally_mode = c.mode;
    b().ball_state = c.kind;
    b().ball_t = 4.0f;
    log(3).ball_t = 1.0f;
    sub_826868D8(ctx, base);
    EXPECT_EQ(kContactHistoryIndex(base), 3);
    EXPECT_EQ(log(3).ball_t.get(), 1.0f);
  }
  // Phase 3, rally mode 1, an arc: logged.
  kMatchPhase(base) = 3;
  b().rally_mode = 1;
  b().ball_state = 1;
  sub_826868D8(ctx, base);
  EXPECT_EQ(kContactHistoryIndex(base), 4);
  EXPECT_EQ(log(3).ball_t.get(), 4.0f);
}

}  // namespace
}  // namespace velra::test
