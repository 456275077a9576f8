// The home position step: the defaults and the mirrored depth, the stance
// beside a partner at the ball, the player near the net kept by the ball or
// the contact player's partner, the back-court depth, and the rally slot
// with its ranges and spacing.
#include <limits>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

class VolleyballHomePositionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x820BD90C, 0.5f);     // K1
    put_f32(0x823E9434, 0.0625f);  // K2
    put_f32(0x82063DE0, 3.0f);     // K3
    put_f32(0x8228B9B0, -2.0f);    // K4
    put_f32(0x821CE398, -0.5f);    // K5
    put_f32(0x82200B94, 2.5f);     // K7
    put_f32(0x821CE4A4, 1.25f);    // K10
    put_f32(0x8228BD68, 7.0f);
    put_f64(0x823EBC10, 1.125);
    put_f64(0x823EBA28, 5.5);
    put_f32(0x821CE5A0, 2.0f);
    put_f64(0x823EB7D8, 2.25);
    put_f32(0x821CE610, 6.0f);
    put_f64(0x823EB958, 6.5);
    put_f32(0x82B490D0, -0.25f);
    put_f32(0x821CD814, 0.25f);
    put_f32(0x821CB16C, 8.0f);
    put_f64(0x823EB878, -1.75);
    put_f64(0x823EB870, 2.75);
    put_f64(0x823EBA80, 3.25);
    put_f32(0x821CE10C, 4.0f);
    put_f64(0x823EBAB8, 4.5);
    kSideWord(base) = 1;  // team 0 unmirrored
  }
  VolleyMovePlan& plan(uint32_t p) { return guest::at<VolleyMovePlan>(base, kMovePlans + 80 * p); }
  VolleyTeamRecord& team(uint32_t t) {
    return guest::at<VolleyTeamRecord>(base, kTeamRecords + 16 * t);
  }
  void place(uint32_t p, float x, float z) {
    character(base, p).position.x = x;
    character(base, p).position.z = z;
  }
  void home(uint32_t p) {
    plan(p).walk_target = {99.0f, 99.0f, 99.0f};
    plan(p).walk_start = 99.0f;
    plan(p).walk_stop = 99.0f;
    ctx.r3 = 0xFFFFFF00u | p;  // only the low 8 bits count
    sub_8267B730(ctx, base);
  }
  // Ball on the other side: the cases by the contact and the depths.
  void other_side() { kBallSide(base) = 1; }
  // Ball on the own side, partner free: the cases by the situation.
  void own_side(uint8_t situation) {
    kBallSide(base) = 0;
    guest::at<VolleySituation>(base, kSituation).code = situation;
  }
  float x() { return plan(0).walk_target.x.get(); }
  float z() { return plan(0).walk_target.z.get(); }
};

TEST_F(VolleyballHomePositionTest, DefaultsAndTheMirroredDepth) {
  own_side(0);  // the rally slot before any touch changes nothing
  place(0, 0.7f, -1.25f);
  character(base, 0).position.y = 9.0f;
  struct Case {
    uint32_t p, side;
    float z;
  };
  for (const Case& c : {Case{0, 1, 1.25f}, Case{0, 0, -2.5f}, Case{0, 2, 1.25f}, Case{2, 0, -2.5f},
                        Case{1, 1, -2.5f}, Case{1, 0, 1.25f}}) {
    place(c.p, 0.7f, -1.25f);
    kBallSide(base) = c.p & 1;
    kSideWord(base) = c.side;
    home(c.p);
    const VolleyMovePlan& r = plan(c.p);
    EXPECT_EQ(r.walk_target.x.get(), 0.7f);
    EXPECT_EQ(r.walk_target.y.get(), 0.0625f);
    EXPECT_EQ(r.walk_target.z.get(), c.z) << c.p << " " << c.side;
    EXPECT_EQ(r.walk_start.get(), 3.0f);
    EXPECT_EQ(r.walk_stop.get(), 0.5f);
  }
}

TEST_F(VolleyballHomePositionTest, BesideAPartnerAtTheBall) {
  place(0, 0.7f, -1.0f);
  struct Case {
    uint8_t ball_side, partner_state, contact_state, situation;
    float partner_x, x, z;
  };
  const Case cases[] = {
      // Other side, contact in state 1: tests K5 and K1, depth 7.
      {1, 0, 1, 0, -1.0f, 3.0f, 7.0f},
      {1, 0, 1, 0, -0.5f, 0.7f, 7.0f},
      {1, 0, 1, 0, 0.6f, -2.0f, 7.0f},
      {1, 0, 1, 0, 0.5f, 0.7f, 7.0f},
      {1, 0, 1, 0, kNaN, 0.7f, 7.0f},
      {0, 4, 1, 1, -1.0f, 3.0f, 7.0f},  // own side, but the partner is in state 4
      // Own side in situation 1: tests -0.25 and 0.25, depth 8.
      {0, 0, 1, 1, -0.3f, 3.0f, 8.0f},
      {0, 0, 0, 1, 0.3f, -2.0f, 8.0f},
      {0, 0, 0, 1, 0.25f, 0.7f, 8.0f},
  };
  for (const Case& c : cases) {
    kBallSide(base) = c.ball_side;
    character(base, 2).action_state = c.partner_state;
    ball(base).contact_state = c.contact_state;
    guest::at<VolleySituation>(base, kSituation).code = c.situation;
    place(2, c.partner_x, -3.0f);
    home(0);
    EXPECT_EQ(x(), c.x) << c.partner_x;
    EXPECT_EQ(z(), c.z) << c.partner_x;
    EXPECT_EQ(plan(0).walk_start.get(), 2.5f);
    EXPECT_EQ(plan(0).walk_stop.get(), 0.5f);
  }
}

TEST_F(VolleyballHomePositionTest, TheNearerPlayerOrTheBackCourt) {
  other_side();
  struct Case {
    float me_z, partner_z;
    uint8_t partner_state;
    float attack_z;
    float z;  // 1.125 near the net (|me.z| below K1), 2 or more at the back
  };
  const Case cases[] = {
      {0.25f, 2.0f, 0, 0.0f, 1.125f},  {-0.25f, -2.0f, 0, 0.0f, 1.125f},
      {2.0f, 2.0f, 0, 0.0f, 2.0f},     {0.25f, 0.125f, 0, 0.0f, 2.25f},
      {0.25f, 2.0f, 4, 3.0f, 2.25f},   {0.25f, 2.0f, 4, 3.5f, 1.125f},
      {0.25f, 2.0f, 4, -3.5f, 1.125f}, {kNaN, 2.0f, 0, 0.0f, 2.25f},
  };
  for (const Case& c : cases) {
    place(0, 0.7f, c.me_z);
    place(2, 0.0f, c.partner_z);
    character(base, 2).action_state = c.partner_state;
    ball(base).plan_contact.z = c.attack_z;
    ball(base).pos.x = 0.7f;
    home(0);
    EXPECT_EQ(z(), c.z) << c.me_z << " " << c.partner_z << " " << c.attack_z;
    EXPECT_EQ(plan(0).walk_start.get(), 3.0f);
  }
}

TEST_F(VolleyballHomePositionTest, NearTheNetTheXFollowsTheBallOrTheContactPlayersPartner) {
  other_side();
  place(2, 0.0f, 5.0f);
  place(3, 0.5f, 0.0f);
  place(1, 3.0f, 0.0f);
  struct Case {
    float me_z;
    uint8_t contact, other_touches;
    float me_x, ball_x;
    float x, z;
  };
  const Case cases[] = {
      {0.25f, 0, 2, 0.7f, 2.0f, 1.5f, 1.125f},    // the ball's x - K1
      {0.25f, 2, 2, 0.7f, -1.0f, -0.5f, 1.125f},  // at or above the ball's x + K1
      {0.25f, 1, 2, 0.7f, 9.0f, 0.7f, 1.125f},    // player 3's x 0.5 ± K1
      {0.25f, 3, 2, 0.7f, 9.0f, 2.5f, 1.125f},    // player 1's x 3 − K1
      {0.25f, 0, 3, 0.7f, 2.0f, 0.7f, 1.125f},    // three touches across: x kept
      {0.25f, 0, 2, kNaN, 2.0f, 1.5f, 1.125f},    //
      {0.75f, 0, 3, 0.7f, 2.0f, 0.7f, 0.75f},     // within the depth range
      {1.25f, 0, 3, 0.7f, 2.0f, 0.7f, 5.5f},      // at K10
  };
  for (const Case& c : cases) {
    place(0, c.me_x, c.me_z);
    ball(base).contact_player = c.contact;
    ball(base).pos.x = c.ball_x;
    team(1).touches = c.other_touches;
    home(0);
    EXPECT_EQ(x(), c.x) << int{c.contact} << " " << c.me_x;
    EXPECT_EQ(z(), c.z) << c.me_z;
  }
}

TEST_F(VolleyballHomePositionTest, TheBackCourtDepthAndEnds) {
  other_side();
  struct Case {
    float me_z, partner_x, x, z;
  };
  const Case cases[] = {
      {1.5f, 0.0f, 0.7f, 2.25f}, {3.0f, 0.0f, 0.7f, 3.0f},  {-6.0f, 0.0f, 0.7f, 6.5f},
      {2.0f, -1.0f, 3.0f, 2.0f}, {2.0f, 0.6f, -2.0f, 2.0f},
  };
  for (const Case& c : cases) {
    place(0, 0.7f, c.me_z);
    place(2, c.partner_x, 1.0f);
    home(0);
    EXPECT_EQ(x(), c.x) << c.me_z << " " << c.partner_x;
    EXPECT_EQ(z(), c.z) << c.me_z << " " << c.partner_x;
  }
}

TEST_F(VolleyballHomePositionTest, TheRallySlotByTouchCount) {
  own_side(3);
  place(0, 0.7f, -1.0f);
  place(2, 5.0f, -3.0f);
  struct Case {
    uint8_t touches, contact;
    bool slot;
  };
  const Case cases[] = {
      {0, 0, false}, {1, 0, true}, {1, 1, true},  {1, 2, false},
      {2, 2, true},  {2, 3, true}, {2, 0, false}, {3, 1, true},
  };
  for (const Case& c : cases) {
    team(0).touches = c.touches;
    ball(base).contact_player = c.contact;
    home(0);
    EXPECT_EQ(z(), c.slot ? 3.25f : 1.0f) << int{c.touches} << " " << int{c.contact};
    EXPECT_EQ(x(), 0.7f);
  }
}

TEST_F(VolleyballHomePositionTest, TheRallySlotRangesAndSpacing) {
  own_side(3);
  team(0).touches = 1;
  struct Case {
    float me_x, partner_x, me_z, x, z;
  };
  const Case cases[] = {
      {0.7f, 5.0f, 3.0f, 0.7f, 3.0f},     // no spacing from 2.5 on
      {-2.5f, 5.0f, 4.0f, -1.75f, 4.5f},  // below K4, at 4
      {3.0f, 9.0f, 1.0f, 2.75f, 3.25f},   // at K3, below K7
      {1.0f, 0.0f, 3.0f, 2.25f, 3.0f},    // right of the partner: + K10
      {2.5f, 1.0f, 3.0f, 3.0f, 3.0f},     // + K10 beyond K3
      {3.5f, 3.0f, 3.0f, 3.0f, 3.0f},     // 2.75 + K10 beyond K3
      {-1.0f, 0.0f, 3.0f, -2.0f, 3.0f},   // left: − K10 below K4
      {0.0f, 0.5f, 3.0f, -1.25f, 3.0f},   //
      {0.25f, 0.25f, 3.0f, 0.25f, 3.0f},  // level: no step
      {0.5f, 3.0f, 3.0f, 0.5f, 3.0f},     // exactly K7 apart
      {0.5f, kNaN, 3.0f, 0.5f, 3.0f},     //
  };
  for (const Case& c : cases) {
    place(0, c.me_x, c.me_z);
    place(2, c.partner_x, -3.0f);
    home(0);
    EXPECT_EQ(x(), c.x) << c.me_x << " " << c.partner_x;
    EXPECT_EQ(z(), c.z) << c.me_z;
  }
}

}  // namespace
}  // namespace velra::test
