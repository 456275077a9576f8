// Net-plane contact responses: the choice by the contact argument, the
// velocity of each response from its two draws, the fixed direction of D,
// the re-aim after A and the length clamp.
#include <bit>
#include <vector>

#include "ball_flight_fixture.h"
#include "ppc/unbuilt_routine.h"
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
constexpr uint32_t kCrossing = 0x82685AC0;
constexpr uint32_t kHeightSpeed = 0x82685910;
constexpr uint32_t kNetHit = 0x82685990;
constexpr uint32_t kNetRecheck = 0x82685B60;

struct Call {
  uint32_t address;
  double f1;
  VolleyVec3 velocity;  // the ball velocity when it was made
};

class NetPlaneResponsesTest : public BallFlightFixture {
 protected:
  void SetUp() override {
    BallFlightFixture::SetUp();
    put_f32(kXC, -2.0f);
    put_f32(kXD, -3.0f);
    put_f32(kKN, 1.75f);
    put_f32(kRB, 0.5f);  // A and D: 0.5 + 2·r
    put_f32(kRS, 2.0f);
    put_f32(kQB, 0.25f);  // B, C, E and the re-aim: 0.25 + 4·r
    put_f32(kQS, 4.0f);
    put_f32(kVL, -1.0f);
    put_f32(kVB, 1.5f);
    put_f32(kDZ, 1.5f);
    put_f64(kDL, 6.25);  // (2, 1.5) is 2.5 long
    put_f32(kReaimHeight, 2.25f);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back({address, c.f1, b().velocity});
      if (address == kNetHit) c.r3 = hits_net;
      if (address == kHeightSpeed && !heights.empty()) {
        c.f1 = heights.front();
        heights.erase(heights.begin());
      }
    });
    b().pos = {5.0f, 3.0f, 1.0f};
    b().velocity = {0.8f, 2.0f, 0.4f};
    b().speed = 5.0f;
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    BallFlightFixture::TearDown();
  }
  void respond(float argument) {
    b().contact_argument = argument;
    sub_826831A0(ctx, base);
  }
  std::vector<uint32_t> called() const {
    std::vector<uint32_t> out;
    for (const Call& c : calls) out.push_back(c.address);
    return out;
  }
  void expect_flight(float x, float y, float z) const {
    EXPECT_EQ(ball(base).flight_velocity.x.get(), x);
    EXPECT_EQ(ball(base).flight_velocity.y.get(), y);
    EXPECT_EQ(ball(base).flight_velocity.z.get(), z);
  }
  RandomDraws draws{base};
  std::vector<Call> calls;
  uint64_t hits_net = 0;
  std::vector<float> heights;
};

TEST_F(NetPlaneResponsesTest, TheArgumentPicksTheResponse) {
  // Draws 0.25 then 0.75: A and D factors 1 (first) and 2 (second), the
  // others 1.25 (first) and 3.25 (second).
  struct Case {
    const char* name;
    float argument;
    VolleyVec3 flight;
    std::vector<uint32_t> calls;
    uint32_t draws;
  };
  const Case cases[] = {
      {"A", 0.5f, {0.8f * 2.0f, 2.0f, -0.4f}, {kCrossing, kNetHit}, 2},
      {"B", 2.0f, {0.8f * 1.25f, 1.5f, -(0.4f * 3.25f)}, {kCrossing, kNetRecheck}, 2},
      {"E", -1.0f, {0.8f * 3.25f, 2.0f, 0.4f * 1.25f}, {kCrossing}, 2},
      {"C", -2.0f, {0.8f * 1.25f, 1.5f, 0.4f * 3.25f}, {kCrossing}, 2},
      // (2, 1.5) scaled by 5·1 / 2.5, z turned for team 0 on side 0.
      {"D", -3.0f, {4.0f, -4.0f, -3.0f}, {kCrossing, kNetRecheck}, 2},
      {"K0", 0.0f, {0.8f, 2.0f, 0.4f}, {}, 0},
      {"NaN", kNaN, {0.8f, 2.0f, 0.4f}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    b().velocity = {0.8f, 2.0f, 0.4f};
    b().speed = 5.0f;
    draws.units({0.25f, 0.75f});
    respond(c.argument);
    expect_flight(c.flight.x, c.flight.y, c.flight.z);
    EXPECT_EQ(called(), c.calls);
    EXPECT_EQ(draws.taken(), c.draws);
    EXPECT_EQ(b().origin.x.get(), 5.0f);  // from `pos`, which the crossing left alone
  }
}

TEST_F(NetPlaneResponsesTest, TheBallIsFirstPutOnTheNetPlaneCrossing) {
  // The flight is at (3, 2, 7) at the clock 2; the crossing routine puts `pos`
  // at (7, 8, K0).
  flight(1.0f, 2.0f, 3.0f, 1.0f, 0.0f, 2.0f, 0.0f, 0.0f);
  b().ball_t = 2.0f;
  VolleyVec3 model{};
  uint32_t a = 0, bp = 0, out = 0;
  game::set_unbuilt_observer([&](uint32_t address, PPCContext& c, uint8_t* m) {
    if (address != kCrossing) return;
    a = guest::r32(c.r3);
    bp = guest::r32(c.r4);
    out = guest::r32(c.r5);
    model = guest::at<VolleyVec3>(m, bp);
    guest::at<VolleyVec3>(m, out) = {7.0f, 8.0f, 0.0f};
  });
  draws.units({0.25f, 0.75f});
  respond(-2.0f);  // C
  EXPECT_EQ(a, kBallState);
  EXPECT_EQ(out, kBallState);
  EXPECT_LT(bp, kStackTop);  // P is a stack vector
  EXPECT_GE(bp, kStackTop - kStackSize);
  EXPECT_EQ(model.x.get(), 3.0f);
  EXPECT_EQ(model.y.get(), 2.0f);
  EXPECT_EQ(model.z.get(), 7.0f);
  EXPECT_EQ(b().origin.x.get(), 7.0f);
  EXPECT_EQ(b().origin.y.get(), 8.0f);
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
    draws.units({0.25f, 0.75f});
    respond(c.argument);
    EXPECT_EQ(b().flight_velocity.y.get(), c.flown) << c.argument << " " << c.vy;
  }
  b().velocity = {0.8f, kNaN, 0.4f};
  draws.units({0.25f, 0.75f});
  respond(0.5f);
  EXPECT_TRUE(std::isnan(b().flight_velocity.y.get()));
}

TEST_F(NetPlaneResponsesTest, DirectionOfDTurnsByTheBallMotionAndTheSide) {
  struct Case {
    float vx;
    uint32_t side;
    uint8_t player;
    double square;
    float x, z;
  };
  const Case cases[] = {
      {0.8f, 0, 0, 6.25, 4.0f, -3.0f}, {-0.8f, 0, 0, 6.25, -4.0f, -3.0f},
      {0.0f, 0, 0, 6.25, 4.0f, -3.0f},  // v.x equal to K0 keeps the sign
      {0.8f, 1, 0, 6.25, 4.0f, 3.0f},  {0.8f, 1, 3, 6.25, 4.0f, -3.0f},
      {0.8f, 2, 0, 6.25, 4.0f, 3.0f},  // the whole side word counts
      {0.8f, 0, 0, 0.0, 2.0f, -1.5f},  // no length: unscaled
  };
  for (const Case& c : cases) {
    calls.clear();
    put_f64(kDL, c.square);
    kSideWord(base) = c.side;
    b().contact_player = c.player;
    b().velocity = {c.vx, 2.0f, 0.4f};
    b().speed = 5.0f;
    draws.units({0.25f, 0.75f});
    respond(-3.0f);
    expect_flight(c.x, -4.0f, c.z);
    EXPECT_EQ(draws.taken(), 2u);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].address, kNetRecheck);
    EXPECT_EQ(calls[1].velocity.x.get(), c.x) << "re-checked after the new flight";
  }
}

TEST_F(NetPlaneResponsesTest, AFlightFromAIntoTheNetIsReaimed) {
  // A gives (1.6, 2, -0.4); `pos`.z 1 moves toward the net, -1 away. Draws 3
  // and 4 (0.5, 0.25) scale x by 2.25 and z by 1.25.
  struct Case {
    const char* name;
    uint64_t hits;
    float z;
    std::vector<float> heights;
    VolleyVec3 flight;
    uint32_t draws;
  };
  const Case cases[] = {
      {"clear", 0, 1.0f, {}, {1.6f, 2.0f, -0.4f}, 2},
      {"rises", 1, 1.0f, {3.0f, 2.5f}, {1.6f * 2.25f, 2.5f, -0.4f * 1.25f}, 4},
      {"falls", 1, 1.0f, {-1.0f}, {1.6f, -1.0f, -0.4f}, 2},
      {"away", 1, -1.0f, {}, {1.6f * 2.25f, 2.0f, -0.4f * 1.25f}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    hits_net = c.hits;
    heights = c.heights;
    b().pos.z = c.z;
    b().velocity = {0.8f, 2.0f, 0.4f};
    draws.units({0.25f, 0.75f, 0.5f, 0.25f});
    respond(0.5f);
    expect_flight(c.flight.x, c.flight.y, c.flight.z);
    EXPECT_EQ(draws.taken(), c.draws);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[1].address, kNetHit);
    EXPECT_EQ(calls[1].f1, 1.75);
    for (size_t i = 2; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].address, kHeightSpeed);
      EXPECT_EQ(calls[i].f1, 2.25);
    }
    EXPECT_EQ(calls.size(), 2 + c.heights.size());
  }
}

TEST_F(NetPlaneResponsesTest, TheSecondHeightQuerySeesTheStoredScaledVelocity) {
  hits_net = 1;
  heights = {3.0f, 2.5f};
  draws.units({0.25f, 0.75f, 0.5f, 0.25f});
  respond(0.5f);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[2].velocity.z.get(), -0.4f);
  EXPECT_EQ(calls[3].velocity.x.get(), 1.6f * 2.25f);
  EXPECT_EQ(calls[3].velocity.z.get(), -0.4f * 1.25f);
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
