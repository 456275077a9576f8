// Net-plane contact responses: the choice by the contact argument, the
// velocity of each response from its two draws, the fixed direction of D,
// the re-aim after A and the length clamp.
#include <bit>
#include <vector>

#include "ball_flight_fixture.h"
#include "random_draws.h"

namespace velra::test {
namespace {

constexpr uint32_t kXB = 0x821CE4A4;  // 2 in the flight fixture
constexpr uint32_t kXE = 0x8228B9B0;  // -1 in the flight fixture
constexpr uint32_t kXC = 0x821CB124;
constexpr uint32_t kXD = 0x82200274;
constexpr uint32_t kKN = 0x823EBEA4;
constexpr uint32_t kRB = 0x8228BBA8, kRS = 0x82064494;
constexpr uint32_t kQB = 0x821CE85C, kQS = 0x8228A5C0;
constexpr uint32_t kVL = 0x820B8E8C, kVB = 0x823EC438;
constexpr uint32_t kDZ = 0x82200B40, kDL = 0x823EC430;
constexpr uint32_t kReaimHeight = 0x82C09C4C;

class NetPlaneResponsesTest : public BallFlightFixture {
 protected:
  void SetUp() override {
    BallFlightFixture::SetUp();
    put_f32(kXC, -2.0f);
    put_f32(kXD, -3.0f);
    put_f32(kKN, 1.75f);  // A's net hit below this height; the re-check lifts below it
    put_f32(kRB, 0.5f);   // A and D: 0.5 + 2·r
    put_f32(kRS, 2.0f);
    put_f32(kQB, 0.25f);  // B, C, E and the re-aim: 0.25 + 4·r
    put_f32(kQS, 4.0f);
    put_f32(kVL, -1.0f);
    put_f32(kVB, 1.5f);
    put_f32(kDZ, 1.5f);
    put_f64(kDL, 6.25);            // (2, 1.5) is 2.5 long
    put_f32(kReaimHeight, 2.25f);  // also the height the re-check lifts to
    b().pos = {5.0f, 3.0f, 1.5f};
    b().velocity = {0.8f, 2.0f, 0.4f};
    b().speed = 5.0f;
    hold();
  }
  // A flight at rest at `pos` at the clock 0: the model position is `pos`, so
  // the net-plane crossing leaves the ball where it is.
  void hold() {
    flight(b().pos.x, b().pos.y, b().pos.z, 0.0f, 0.0f, 0.0f, b().gravity, 0.0f);
    b().ball_t = 0.0f;
  }
  void respond(float argument) {
    b().contact_argument = argument;
    sub_826831A0(ctx, base);
  }
  void expect_flight(float x, float y, float z) const {
    EXPECT_EQ(ball(base).flight_velocity.x.get(), x);
    EXPECT_EQ(ball(base).flight_velocity.y.get(), y);
    EXPECT_EQ(ball(base).flight_velocity.z.get(), z);
  }
  RandomDraws draws{base};
};

TEST_F(NetPlaneResponsesTest, TheArgumentPicksTheResponse) {
  // Draws 0.25 then 0.75: A and D factors 1 (first) and 2 (second), the
  // others 1.25 (first) and 3.25 (second). From z 1.5 A and B pass the net
  // plane high; D meets it at height 1 and its net re-check lifts it to 2.25.
  struct Case {
    const char* name;
    float argument;
    VolleyVec3 flight;
    uint32_t draws;
  };
  const Case cases[] = {
      {"A", 0.5f, {0.8f * 2.0f, 2.0f, -0.4f}, 2},
      {"B", 2.0f, {0.8f * 1.25f, 1.5f, -(0.4f * 3.25f)}, 2},
      {"E", -1.0f, {0.8f * 3.25f, 2.0f, 0.4f * 1.25f}, 2},
      {"C", -2.0f, {0.8f * 1.25f, 1.5f, 0.4f * 3.25f}, 2},
      // (2, 1.5) scaled by 5·1 / 2.5, z turned for team 0 on side 0; the
      // re-check's speed (3 − 2.25) / −0.5.
      {"D", -3.0f, {4.0f, -1.5f, -3.0f}, 2},
      {"K0", 0.0f, {0.8f, 2.0f, 0.4f}, 0},
      {"NaN", kNaN, {0.8f, 2.0f, 0.4f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b().pos = {5.0f, 3.0f, 1.5f};
    b().velocity = {0.8f, 2.0f, 0.4f};
    b().speed = 5.0f;
    hold();
    draws.units({0.25f, 0.75f});
    respond(c.argument);
    expect_flight(c.flight.x, c.flight.y, c.flight.z);
    EXPECT_EQ(draws.taken(), c.draws);
    EXPECT_EQ(b().origin.x.get(), 5.0f);  // from `pos`, which the crossing left alone
    EXPECT_EQ(b().origin.z.get(), 1.5f);
  }
}

TEST_F(NetPlaneResponsesTest, TheBallIsFirstPutOnTheNetPlaneCrossing) {
  // The flight is at (3, 2, 7) at the clock 2 and the ball at z −1: the
  // segment meets z = K0 an eighth of the way, at (4.75, 2.875).
  b().pos = {5.0f, 3.0f, -1.0f};
  flight(1.0f, 2.0f, 3.0f, 1.0f, 0.0f, 2.0f, 0.0f, 0.0f);
  b().ball_t = 2.0f;
  draws.units({0.25f, 0.75f});
  respond(-2.0f);  // C
  EXPECT_EQ(b().origin.x.get(), 4.75f);
  EXPECT_EQ(b().origin.y.get(), 2.875f);
  EXPECT_EQ(b().origin.z.get(), 0.0f);
  // The new velocity comes from the ball velocity, not the flight's.
  expect_flight(0.8f * 1.25f, 1.5f, 0.4f * 3.25f);
}

TEST_F(NetPlaneResponsesTest, EachFactorRoundsOnce) {
  // (1 - 2^-24)·(1 + 2^-23) + 2^-24 is 1 + 2^-23 rounded once, 1 with the
  // product rounded first.
  put_f32(kQS, 1.0f + std::ldexp(1.0f, -23));
  put_f32(kQB, std::ldexp(1.0f, -24));
  b().velocity = {1.0f, 0.5f, 0.0f};
  draws.units({0.25f, 1.0f - std::ldexp(1.0f, -24)});
  respond(-1.0f);  // E: x by the second draw
  EXPECT_EQ(b().flight_velocity.x.get(), 1.0f + std::ldexp(1.0f, -23));
}

TEST_F(NetPlaneResponsesTest, VerticalBoundsOfAAndE) {
  struct Case {
    float argument, vy, flown;
  };
  const Case cases[] = {
      {0.5f, -2.0f, -1.0f},   // A raises to VL
      {0.5f, 5.0f, 4.0f},     // A lowers to QS
      {0.5f, -1.0f, -1.0f},   //
      {-1.0f, -2.0f, -2.0f},  // E has no floor
      {-1.0f, 5.0f, 4.0f},    // E lowers to QS
  };
  for (const Case& c : cases) {
    b().velocity = {0.8f, c.vy, 0.4f};
    hold();
    draws.units({0.25f, 0.75f});
    respond(c.argument);
    EXPECT_EQ(b().flight_velocity.y.get(), c.flown) << c.argument << " " << c.vy;
  }
  b().velocity = {0.8f, kNaN, 0.4f};
  hold();
  draws.units({0.25f, 0.75f});
  respond(0.5f);
  EXPECT_TRUE(std::isnan(b().flight_velocity.y.get()));
}

TEST_F(NetPlaneResponsesTest, DirectionOfDTurnsByTheBallMotionAndTheSide) {
  // From z 1.5 a flight with z −3 meets the net plane at height 1 and the
  // re-check lifts it (vertical speed −1.5); the ball's own velocity moves
  // away from the net, so only a re-check of the new flight lifts.
  struct Case {
    float vx;
    uint32_t side;
    uint8_t player;
    double square;
    float x, y, z;
  };
  const Case cases[] = {
      {0.8f, 0, 0, 6.25, 4.0f, -1.5f, -3.0f},
      {-0.8f, 0, 0, 6.25, -4.0f, -1.5f, -3.0f},
      {0.0f, 0, 0, 6.25, 4.0f, -1.5f, -3.0f},  // v.x equal to K0 keeps the sign
      {0.8f, 1, 0, 6.25, 4.0f, -4.0f, 3.0f},
      {0.8f, 1, 3, 6.25, 4.0f, -1.5f, -3.0f},
      {0.8f, 2, 0, 6.25, 4.0f, -4.0f, 3.0f},  // the whole side word counts
      // No length: unscaled; it meets the plane below K0, so no lift.
      {0.8f, 0, 0, 0.0, 2.0f, -4.0f, -1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x + c.z);
    put_f64(kDL, c.square);
    kSideWord(base) = c.side;
    b().contact_player = c.player;
    b().pos = {5.0f, 3.0f, 1.5f};
    b().velocity = {c.vx, 2.0f, 0.4f};
    b().speed = 5.0f;
    hold();
    draws.units({0.25f, 0.75f});
    respond(-3.0f);
    expect_flight(c.x, c.y, c.z);
    EXPECT_EQ(draws.taken(), 2u);
  }
}

// The flight A gives from (5, y, z) with velocity (0.8, vy, 0.5) is
// (1.6, vy, −0.5); draws 3 and 4 (0.5, 0.25) scale x by 2.25 and z by 1.25.
struct ReaimCase {
  const char* name;
  float y, z, vy, gravity;
  VolleyVec3 flight;
  uint32_t draws;
};
// From z 1.25 at y 2.25 with gravity 1.875, the flight meets the net plane
// after 2.5 at height 1.390625: the speed to pass at 2.25 is 1.25·g = 2.34375
// for z −0.5, then g = 1.875 for the redrawn z −0.625 (time 2).
const ReaimCase kRises{"rises", 2.25f, 1.25f, 2.0f, 1.875f, {1.6f * 2.25f, 1.875f, -0.5f * 1.25f},
                       4};

TEST_F(NetPlaneResponsesTest, AFlightFromAIntoTheNetIsReaimed) {
  const ReaimCase cases[] = {
      {"clear", 3.0f, 1.25f, 2.0f, 0.0f, {1.6f, 2.0f, -0.5f}, 2},  // passes at 8
      kRises,
      // At y 3.5, vy −1 and no gravity it meets the plane at 1; passing at
      // 2.25 needs −0.5: no redraw.
      {"falls", 3.5f, 1.25f, -1.0f, 0.0f, {1.6f, -0.5f, -0.5f}, 2},
      // Moving away from the net it is never re-aimed.
      {"away", 3.5f, -1.25f, -1.0f, 0.0f, {1.6f, -1.0f, -0.5f}, 2},
  };
  for (const ReaimCase& c : cases) {
    SCOPED_TRACE(c.name);
    b().pos = {5.0f, c.y, c.z};
    b().velocity = {0.8f, c.vy, 0.5f};
    b().gravity = c.gravity;
    hold();
    draws.units({0.25f, 0.75f, 0.5f, 0.25f});
    respond(0.5f);
    expect_flight(c.flight.x, c.flight.y, c.flight.z);
    EXPECT_EQ(draws.taken(), c.draws);
  }
}

TEST_F(NetPlaneResponsesTest, TheSecondHeightQuerySeesTheStoredScaledVelocity) {
  // With the velocity before the redraw the second query would again answer
  // 2.34375.
  b().pos = {5.0f, kRises.y, kRises.z};
  b().velocity = {0.8f, kRises.vy, 0.5f};
  b().gravity = kRises.gravity;
  hold();
  draws.units({0.25f, 0.75f, 0.5f, 0.25f});
  respond(0.5f);
  EXPECT_EQ(b().flight_velocity.y.get(), 1.875f);
  EXPECT_EQ(b().velocity.x.get(), 1.6f * 2.25f);
  EXPECT_EQ(b().velocity.z.get(), -0.5f * 1.25f);
}

TEST_F(NetPlaneResponsesTest, TheLengthClampScalesAllFourWords) {
  constexpr uint32_t kVector = 0x40002000;
  const float kMarked = std::bit_cast<float>(0x7FA00001u);  // a signalling NaN
  struct Case {
    float x, y, z, w, lo, hi;
    float sx, sy, sz, sw;  // expected
  };
  const Case cases[] = {
      {0.0f, 3.0f, 4.0f, 2.0f, 1.0f, 2.5f, 0.0f, 1.5f, 2.0f, 1.0f},        // above: to f2
      {0.375f, 0.0f, 0.5f, 2.0f, 1.25f, 2.5f, 0.75f, 0.0f, 1.0f, 4.0f},    // below: to f1
      {1.5f, 0.0f, 2.0f, kMarked, 1.0f, 2.5f, 1.5f, 0.0f, 2.0f, kMarked},  // at f2
      {1.0f, 0.0f, 0.0f, kMarked, 1.0f, 2.5f, 1.0f, 0.0f, 0.0f, kMarked},  // at f1
      {0.0f, 0.0f, 0.0f, kMarked, 1.0f, 2.5f, 0.0f, 0.0f, 0.0f, kMarked},  // K0
      {kNaN, 0.0f, 1.0f, kMarked, 1.0f, 2.5f, kNaN, 0.0f, 1.0f, kMarked},
  };
  for (const Case& c : cases) {
    put_f32(kVector, c.x);
    put_f32(kVector + 4, c.y);
    put_f32(kVector + 8, c.z);
    put_f32(kVector + 12, c.w);
    ctx.r3 = kVector;
    ctx.f1 = c.lo;
    ctx.f2 = c.hi;
    sub_82684EF0(ctx, base);
    EXPECT_EQ(u32(kVector), std::bit_cast<uint32_t>(c.sx)) << c.x;
    EXPECT_EQ(u32(kVector + 4), std::bit_cast<uint32_t>(c.sy)) << c.x;
    EXPECT_EQ(u32(kVector + 8), std::bit_cast<uint32_t>(c.sz)) << c.x;
    EXPECT_EQ(u32(kVector + 12), std::bit_cast<uint32_t>(c.sw)) << c.x;
  }
}

}  // namespace
}  // namespace velra::test
