// Net-tape outcomes: the angle between two directions, the receiver choice
// of the far team, the two velocity handlers and the two handlers that aim
// the ball at a receiver.
#include <algorithm>
#include <cmath>

#include "net_fixture.h"
#include "random_draws.h"

namespace velra::test {
namespace {

constexpr uint32_t kAng = 0x823EB94C;
constexpr uint32_t kFA = 0x82064494;
constexpr uint32_t kFB = 0x821CD7CC;
constexpr uint32_t kA = 0x8228A5C0;
constexpr uint32_t kCZ = 0x821CE80C;
constexpr uint32_t kTY = 0x823EBA6C;
constexpr uint32_t kD = 0x82200800;
constexpr uint32_t kZN1 = 0x821CE398;
constexpr uint32_t kZN2 = 0x82200274;
constexpr uint32_t kZP1 = 0x820BD90C;  // also the flight model's gravity factor
constexpr uint32_t kZP2 = 0x821CB16C;  // also the added time TADD
constexpr uint32_t kTMax = 0x823EC294;
constexpr uint32_t kWalkScale = 0x823EBD8C;

class NetTapeOutcomesTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    put_f32(kAng, 10000.0f);
    b().damping = 0.0f;
    b().gravity = 0.0f;  // vertical speed of a flight in time T: dy / T
  }
  uint32_t angle(float ax, float az, float bx, float bz) {
    ctx.f1 = ax;
    ctx.f2 = az;
    ctx.f3 = bx;
    ctx.f4 = bz;
    sub_82686148(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The ball at (2, 1, z) moving along +x; player `ahead` straight in its
  // way at distance 4, the other player of the team 8 to its side.
  void line_up(float z, uint32_t ahead) {
    b().pos = {2.0f, 1.0f, z};
    b().velocity = {1.0f, -3.0f, 0.0f};
    character(base, ahead).position = {6.0f, 0.0f, z};
    character(base, ahead ^ 2).position = {2.0f, 0.0f, z + 8.0f};
  }
  uint32_t receiver(uint32_t team) {
    ctx.r3 = team;
    sub_826861B0(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(NetTapeOutcomesTest, TheAngleIsTheArcCosineInAngleUnits) {
  struct Case {
    float ax, az, bx, bz;
    uint32_t angle;
  };
  const Case cases[] = {
      {3.0f, 4.0f, 4.0f, -3.0f, 15707},       // a quarter turn: trunc(1.5707964 · 10000)
      {3.0f, 4.0f, -6.0f, -8.0f, 31415},      // opposite
      {1.0f, 0.0f, 0.5f, 0.0f, 0},            // the same direction
      {0.0f, 0.0f, 1.0f, 2.0f, 0x80000000u},  // a zero vector
      {1.0f, 0.0f, 0.0f, 0.0f, 0x80000000u},
  };
  for (const Case& c : cases) EXPECT_EQ(angle(c.ax, c.az, c.bx, c.bz), c.angle) << c.bx;
  put_f32(kAng, 1e10f);
  EXPECT_EQ(angle(3.0f, 4.0f, -6.0f, -8.0f), 0x7FFFFFFFu);
}

TEST_F(NetTapeOutcomesTest, TheReceiverMoreInTheBallsWayIsChosen) {
  for (uint32_t team : {0u, 1u}) {
    for (uint32_t ahead : {team, team | 2}) {
      set_draws(base, {1});
      line_up(-3.0f, ahead);
      EXPECT_EQ(receiver(team), ahead) << team << " " << ahead;
      EXPECT_EQ(draws_made(base), 0u);
    }
  }
  // Angles compare folded: at 20000 units a radian, a player 135° off the
  // path (47123, folded 18413) counts as nearer than one 90° off (31415).
  put_f32(kAng, 20000.0f);
  b().pos = {0.0f, 0.0f, 0.0f};
  b().velocity = {1.0f, 0.0f, 0.0f};
  character(base, 1).position = {-1.0f, 0.0f, 1.0f};
  character(base, 3).position = {0.0f, 0.0f, 2.0f};
  EXPECT_EQ(receiver(1), 1u);
}

TEST_F(NetTapeOutcomesTest, ReceiversWithin910UnitsAreChosenByTheLowBitOfOneDraw) {
  // One player straight ahead (0), the other a quarter turn off: the scale
  // makes the quarter turn exactly 910 or 909 units.
  struct Case {
    float scale;
    uint32_t draw, ahead, chosen, draws;
  };
  const Case cases[] = {
      {579.323974609375f, 7, 0, 0, 0},   // 910 apart: the angles decide
      {578.6873779296875f, 7, 0, 2, 1},  // 909: odd draw, the partner t OR 2
      {578.6873779296875f, 7, 2, 2, 1},  // either way round
      {578.6873779296875f, 8, 2, 0, 1},  // even draw: t
  };
  for (const Case& c : cases) {
    put_f32(kAng, c.scale);
    set_draws(base, {c.draw});
    line_up(5.0f, c.ahead);
    EXPECT_EQ(receiver(0), c.chosen) << c.scale << " " << c.draw << " " << c.ahead;
    EXPECT_EQ(draws_made(base), c.draws);
  }
}

TEST_F(NetTapeOutcomesTest, TheVelocityHandlersScaleAndMarkTheContact) {
  put_f32(kFA, 0.5f);
  put_f32(kFB, 0.25f);
  put_f32(kA, 0.75f);
  put_f32(kCZ, 1.5f);
  struct Case {
    void (*handler)(PPCContext&, uint8_t*);
    VolleyVec3 flight;
    uint64_t result;
  };
  const Case cases[] = {
      {sub_82685D90, {1.0f, -2.0f, 2.0f}, 0},  // x, y by FA; z by FB
      {sub_82685DF8, {1.5f, -6.0f, 6.0f}, 1},  // x, z by A; y by CZ
  };
  for (const Case& c : cases) {
    b().velocity = {2.0f, -4.0f, 8.0f};
    b().contact_code = 5;
    kLaunchFlag(base) = 0;
    ctx.r3 = 3;
    c.handler(ctx, base);
    EXPECT_EQ(ctx.r3, c.result);
    EXPECT_EQ(b().contact_code, 9);
    EXPECT_EQ(kLaunchFlag(base).get(), 1u);
    EXPECT_EQ(b().flight_velocity.x.get(), c.flight.x);
    EXPECT_EQ(b().flight_velocity.y.get(), c.flight.y);
    EXPECT_EQ(b().flight_velocity.z.get(), c.flight.z);
  }
}

TEST_F(NetTapeOutcomesTest, TheReceiverSpotIsClampedInItsHalfAndReachedInItsTime) {
  put_f32(kTY, 5.0f);
  put_f32(kD, 2.0f);
  put_f32(kZN1, -3.0f);
  put_f32(kZN2, -9.0f);
  put_f32(kZP1, 3.0f);
  put_f32(kZP2, 9.0f);
  // The receiver still needs 4 frames for its action. Her approach runs
  // up (3 frames) and walks the ground measure from where her action leads
  // (her position here) to the target, which is |zq − z| straight along z;
  // measured from the other player of her team it would not be.
  guest::at<VolleyActionTiming>(base, kActionTiming + 24 * 541).contact_frames = 3;
  put_f32(kWalkScale, 1.0f);
  struct Case {
    float zq, z, tmax;
    uint8_t contact_player;
    uint32_t q;
  };
  // q's z ± D, clamped to [ZN2, ZN1] below K0 and to [ZP1, ZP2] from K0 on;
  // the time 4 + (3 + |zq − z|) + TADD = 16 + |zq − z| unless TMAX is smaller.
  const Case cases[] = {
      {-6.0f, -4.0f, 20.0f, 0, 3},  {-2.0f, -3.0f, 20.0f, 2, 1},  //
      {-12.0f, -9.0f, 20.0f, 0, 3}, {6.0f, 4.0f, 20.0f, 1, 2},    //
      {0.0f, 3.0f, 20.0f, 3, 0},    {12.0f, 9.0f, 20.0f, 0, 1},   //
      {4.0f, 3.0f, 8.0f, 0, 3},
  };
  for (const Case& c : cases) {
    put_f32(kTMax, c.tmax);
    line_up(c.zq, c.q);
    for (uint32_t p = 0; p < 4; ++p) character(base, p).action_state = 0;
    place_busy(base, c.q, 4.0f);
    b().contact_player = c.contact_player;
    b().tape_receiver = 0xEE;
    kLaunchFlag(base) = 0;
    sub_82685E60(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(b().tape_receiver, c.q) << c.zq;
    EXPECT_EQ(b().contact_code, 9);
    EXPECT_EQ(b().target.x.get(), 6.0f);
    EXPECT_EQ(b().target.y.get(), 5.0f);
    EXPECT_EQ(b().target.z.get(), c.z) << c.zq;
    // Rising from 1 to 5 in the flight time.
    EXPECT_EQ(kLaunchFlag(base).get(), 1u);
    const float time = 16.0f + std::fabs(c.zq - c.z);
    EXPECT_EQ(b().flight_velocity.y.get(), 4.0f / std::min(time, c.tmax)) << c.zq;
  }
}

TEST_F(NetTapeOutcomesTest, TheFloorSpotIsKeptOffTheNetByOneLimitOfTheSide) {
  put_f32(kZN1, -3.0f);
  put_f32(kZP1, 3.0f);
  put_f32(kTMax, 8.0f);
  struct Case {
    uint32_t side;
    float floor_z, z;
  };
  // Receiver 1 (team 1): side word 0 puts it on the side where ZP1 is a
  // lower bound; side word 1, or any value but 0 XOR the team, makes ZN1
  // an upper bound.
  const Case cases[] = {
      {0, 1.0f, 3.0f},   {0, 5.0f, 5.0f},   {0, -5.0f, 3.0f},  //
      {1, -1.0f, -3.0f}, {1, -5.0f, -5.0f}, {1, 5.0f, -3.0f}, {2, -1.0f, -3.0f},
  };
  for (const Case& c : cases) {
    calls.clear();
    kSideWord(base) = c.side;
    // Receiver 1 stands in the ball's way at the ball's z: her floor spot,
    // one unit toward the ball, is at that z.
    line_up(c.floor_z, 1);
    b().contact_player = 2;
    sub_82685FB8(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(b().target.z.get(), c.z) << c.side << " " << c.floor_z;
    EXPECT_EQ(b().contact_code, 9);
    EXPECT_EQ(b().flight_velocity.y.get(), -0.125f);  // from 1 down to 0 in TMAX
  }
}

}  // namespace
}  // namespace velra::test
