// The net contact response: the bounded bounce of a ball that meets the
// net, the random scatter of one rising through the low band, the weighted
// net-tape outcome of one coming down through the tape band, and what the
// touch publishes.
#include <cmath>

#include "net_fixture.h"
#include "random_draws.h"

namespace velra::test {
namespace {

constexpr uint32_t kA = 0x8228A5C0;
constexpr uint32_t kB = 0x8228BBA8;
constexpr uint32_t kCZ = 0x821CE80C;
constexpr uint32_t kCY = 0x821CD814;
constexpr uint32_t kVYMax = 0x821CE4B8;
constexpr uint32_t kBound = 0x82684EF0;
constexpr uint32_t kHandlers = 0x82B11EE0;
constexpr uint32_t kHandlerCode = 0x82500000;  // four fake handlers, 16 bytes apart

struct BoundCall {
  VolleyVec3 vector;
  double smallest, largest;
};

class NetContactTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    place_net();
    b().ball_state = 1;
    put_f32(kA, 5.0f);
    put_f32(kB, 1.0f);
    put_f32(kCY, 0.5f);
    put_f32(kCZ, 0.25f);
    put_f32(kVYMax, 100.0f);
    put_f32(kRandomScale, std::ldexp(1.0f, -32));
    put_bytes(kNetContact, std::vector<uint8_t>(0x60, 0xAB).data(), 0x60);
    // The length bound keeps a vector within its range, as the bound routine
    // does; the test vectors scale exactly.
    answer = [this](uint32_t address, PPCContext& c, uint8_t* m) {
      if (address != kBound) return;
      auto& v = guest::at<VolleyVec3>(m, guest::r32(c.r3));
      bounds.push_back({v, c.f1, c.f2});
      const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      const float s = static_cast<float>(c.f2) / len;
      if (len > c.f2) v = {v.x * s, v.y * s, v.z * s};
    };
    for (uint32_t i = 0; i < 4; ++i) {
      put_u32(kHandlers + 4 * i, kHandlerCode + 16 * i);
      fake(kHandlerCode + 16 * i, [this, i](PPCContext& c, uint8_t*) {
        handlers.push_back({i, guest::r32(c.r3)});
        c.r3 = handler_answer;
        if (during_handler) during_handler();
      });
    }
  }
  // The ball crosses the net plane at (x, y) a quarter of the way from
  // (x − 1, y − 1, −1) to (x + 3, y + 3, 3), with the velocity v.
  void cross_at(float x, float y, VolleyVec3 v) {
    b().previous = {x - 1.0f, y - 1.0f, -1.0f};
    b().pos = {x + 3.0f, y + 3.0f, 3.0f};
    b().velocity = v;
  }
  uint64_t respond() {
    ctx.r3 = 99;
    sub_82685570(ctx, base);
    return ctx.r3;
  }
  void expect_flight(float vx, float vy, float vz) {
    EXPECT_EQ(kLaunchFlag(base).get(), 1u);
    EXPECT_EQ(b().flight_velocity.x.get(), vx);
    EXPECT_EQ(b().flight_velocity.y.get(), vy);
    EXPECT_EQ(b().flight_velocity.z.get(), vz);
  }
  // The ball on the crossing point, and the touch published.
  void expect_touch(float x, float y, VolleyVec3 before) {
    EXPECT_EQ(b().pos.x.get(), x);
    EXPECT_EQ(b().pos.y.get(), y);
    EXPECT_EQ(b().pos.z.get(), 0.0f);
    EXPECT_EQ(f32(kNetContactTime), 0.0f);
    EXPECT_EQ(f32(kNetContactVelocity), before.x.get());
    EXPECT_EQ(f32(kNetContactVelocity + 4), before.y.get());
    EXPECT_EQ(f32(kNetContactVelocity + 8), before.z.get());
    EXPECT_EQ(f32(kNetContactPoint), x);
    EXPECT_EQ(f32(kNetContactPoint + 4), y);
    EXPECT_EQ(f32(kNetContactPoint + 8), 0.0f);
    EXPECT_EQ(f32(kNetContactPoint + 12), 0.0f);
  }
  std::vector<BoundCall> bounds;
  std::vector<std::pair<uint32_t, uint32_t>> handlers;  // index, r3 on entry
  uint64_t handler_answer = 1;
  std::function<void()> during_handler;
};

TEST_F(NetContactTest, CrossingsThatDoNotTouchTheNetChangeNothing) {
  struct Case {
    float x, y, z0;
    uint64_t cls;
  };
  // No crossing, above the net, below the low band, beside a post.
  for (const Case& c : {Case{0.0f, 7.0f, 1.0f, 0}, Case{0.0f, 12.0f, -1.0f, 4},
                        Case{0.0f, 0.5f, -1.0f, 5}, Case{6.0f, 9.0f, -1.0f, 4}}) {
    cross_at(c.x, c.y, {1.0f, -1.0f, 2.0f});
    b().previous.z = c.z0;
    const std::vector<uint8_t> before = bytes(kBallState, sizeof(VolleyBallState));
    EXPECT_EQ(respond(), c.cls) << c.y;
    EXPECT_EQ(bytes(kBallState, sizeof(VolleyBallState)), before) << c.y;
    EXPECT_EQ(bytes(kNetContact, 0x60), std::vector<uint8_t>(0x60, 0xAB));
    EXPECT_TRUE(events().empty());
  }
}

TEST_F(NetContactTest, AMeetingBallIsDampedBoundedAndThenCapped) {
  struct Case {
    VolleyVec3 v;
    float cap;
    VolleyVec3 flight;
  };
  const Case cases[] = {
      // (0.5·A, 6·CY, −2·CZ) = (2.5, 3, −0.5) is within the length A = 5.
      {{0.5f, 6.0f, -2.0f}, 100.0f, {2.5f, 3.0f, -0.5f}},
      {{0.5f, 6.0f, -2.0f}, 1.0f, {2.5f, 1.0f, -0.5f}},
      // (0, 6, 8) is bounded to (0, 3, 4) first, then capped at 2.
      {{0.0f, 12.0f, 32.0f}, 100.0f, {0.0f, 3.0f, 4.0f}},
      {{0.0f, 12.0f, 32.0f}, 2.0f, {0.0f, 2.0f, 4.0f}},
  };
  for (const Case& c : cases) {
    bounds.clear();
    calls.clear();
    kLaunchFlag(base) = 0;
    put_f32(kVYMax, c.cap);
    cross_at(1.0f, 7.0f, c.v);
    EXPECT_EQ(respond(), 1u);
    // The bound's arguments are seen while the bound routine is a least
    // form; the flights below hold with the routine itself too.
    ASSERT_LE(bounds.size(), 1u);
    for (const BoundCall& bound : bounds) {
      EXPECT_EQ(bound.smallest, 0.0);
      EXPECT_EQ(bound.largest, 5.0);
      EXPECT_EQ(bound.vector.x.get(), c.v.x * 5.0f);
      EXPECT_EQ(bound.vector.y.get(), c.v.y * 0.5f);
      EXPECT_EQ(bound.vector.z.get(), c.v.z * 0.25f);
    }
    expect_flight(c.flight.x, c.flight.y, c.flight.z);
    expect_touch(1.0f, 7.0f, c.v);
    EXPECT_EQ(events(), std::vector<uint32_t>{9});
  }
}

TEST_F(NetContactTest, ALowBandBallIsScatteredByTwoDrawsXFirst) {
  put_f32(kA, 0.5f);
  set_draws(base, {0x40000000u, 0xC0000000u});  // 0.25, then 0.75
  cross_at(0.0f, 4.0f, {2.0f, 3.0f, -4.0f});
  EXPECT_EQ(respond(), 3u);
  EXPECT_EQ(draws_made(base), 2u);
  // x: 2·(0.25·0.5 + 1); y: rising, 3·CZ; z: −4·(0.75·0.5 + 1).
  expect_flight(2.25f, 0.75f, -5.5f);
  expect_touch(0.0f, 4.0f, {2.0f, 3.0f, -4.0f});
  EXPECT_EQ(events(), std::vector<uint32_t>{10});
  EXPECT_TRUE(bounds.empty());
}

TEST_F(NetContactTest, ATapeBallAnswersByItsHandlerAndPublishesTheVelocityBeforeIt) {
  b().contact_code = 3;
  put_u32(0x82AEE5A4, 0);
  put_u32(0x82AEE5A4 + 4, 1);
  put_u32(0x82AEE5A4 + 8, 0xFFFFFFFFu);
  during_handler = [this] { b().velocity = {7.0f, 7.0f, 7.0f}; };
  for (uint64_t answer_r3 : {uint64_t{0}, uint64_t{5}}) {
    calls.clear();
    handlers.clear();
    handler_answer = answer_r3;
    set_draws(base, {12345});
    cross_at(-2.0f, 9.0f, {1.0f, -1.0f, 2.0f});
    EXPECT_EQ(respond(), answer_r3 == 0 ? 1u : 2u);
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_EQ(handlers[0], std::make_pair(1u, 1u));  // index 1, r3 = 1 on entry
    expect_touch(-2.0f, 9.0f, {1.0f, -1.0f, 2.0f});
    EXPECT_EQ(events(), std::vector<uint32_t>{10});
  }
}

TEST_F(NetContactTest, TheTapeWeightsFollowTheContactActionTheJumpAndTheReach) {
  // Attacker 2 is girl 3, whose reach distance is 2.5.
  auto& attack = guest::at<VolleyAttackRecord>(base, kAttackRecord);
  attack.attacker = 2;
  character(base, 2).code = 9;
  put_u8(0x82BE4B58 + 9, 3);
  put_f32(0x82AE3238 + 16 * 3 + 4, 2.5f);
  struct Case {
    uint8_t action;
    int32_t selector;
    int8_t jump;
    float launch_z;
    uint32_t list;
  };
  const Case cases[] = {
      {4, 1, 2, 0.0f, 0x82AEE5A4},       {5, 0, 4, 0.0f, 0x82AEE194},
      {5, 2, 3, 0.0f, 0x82AED964},       {5, 1, 2, -3.0f, 0x82B11D50 + 40},  // |z| beyond the reach
      {5, 1, 2, 2.5f, 0x82B11CE0 + 40},                                      // within it
      {5, 1, 4, 1.0f, 0x82B11CE0 + 80},   // jump kind 4 has its own list here
      {5, 1, -1, 1.0f, 0x82B11CE0 - 20},  // the jump kind is signed
  };
  const uint32_t lists[] = {0x82AEE5A4,      0x82AEE194,      0x82AED964,     0x82B11D50 + 40,
                            0x82B11CE0 + 40, 0x82B11CE0 + 80, 0x82B11CE0 - 20};
  for (const Case& c : cases) {
    // Every candidate list picks handler 0 but the expected one, handler 3.
    for (uint32_t l : lists) {
      put_u32(l, 1);
      put_u32(l + 4, 0xFFFFFFFFu);
    }
    for (uint32_t i = 0; i < 3; ++i) put_u32(c.list + 4 * i, 0);
    put_u32(c.list + 12, 1);
    put_u32(c.list + 16, 0xFFFFFFFFu);
    handlers.clear();
    set_draws(base, {777});
    b().contact_code = c.action;
    attack.list_selector = c.selector;
    attack.jump_kind = c.jump;
    b().origin.z = c.launch_z;
    ctx.r3 = 0;
    sub_82685C68(ctx, base);
    EXPECT_EQ(ctx.r3, 2u);
    ASSERT_EQ(handlers.size(), 1u) << std::hex << c.list;
    EXPECT_EQ(handlers[0].first, 3u) << std::hex << c.list;
    EXPECT_EQ(draws_made(base), 1u);
  }
}

}  // namespace
}  // namespace velra::test
