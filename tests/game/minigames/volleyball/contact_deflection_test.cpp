// The random contact deflection: the chance from the contact argument and
// its draw, the parameter record by the contact player's reach, the side
// bound of the reversed velocity, the carry-over and the speed limit.
#include <cmath>

#include "ball_flight_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRandom = 0x83C10DC8;  // the shared generator's state words
constexpr uint32_t kRandomNext = kRandom + 2496, kRandomLeft = kRandom + 2500;
constexpr uint32_t kRandomScale = 0x823EC090;
constexpr uint32_t kPN = 0x823EB800, kPX = 0x823EB870;
constexpr uint32_t kSF = 0x82200B40, kSM = 0x8228BBA8;
constexpr uint32_t kR1 = 0x82AEEBF4, kR0 = 0x82AEEABC;

class ContactDeflectionTest : public BallFlightFixture {
 protected:
  void SetUp() override {
    BallFlightFixture::SetUp();
    put_f32(kRandomScale, std::ldexp(1.0f, -32));
    put_f32(kR0, 10.0f);
    put_f32(kR0 + 4, 2.0f);
    put_f32(kR0 + 8, 0.5f);
    put_f32(kR1, 20.0f);
    put_f32(kR1 + 4, 3.0f);
    put_f32(kR1 + 8, 0.25f);
    put_f32(kSF, 1.0f);
    put_f32(kSM, 1000.0f);
    b().gravity = 2.0f;
    b().contact_player = 1;
    snapshot().velocity = {2.0f, 77.0f, -4.0f};
    snapshot().speed = 100.0f;
  }
  VolleyBallState& snapshot() { return guest::at<VolleyBallState>(base, kBallSnapshot); }
  VolleyPlayerRecord& record(uint32_t p) {
    return guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 92 * p);
  }
  // The next draw comes from `word`; answers the float it gives.
  float next_draw(uint32_t word) {
    put_u32(kRandom, word);
    put_u32(kRandomNext, kRandom);
    put_u32(kRandomLeft, 600);
    sub_8250BDE8(ctx, base);
    put_u32(kRandomNext, kRandom);
    put_u32(kRandomLeft, 600);
    return static_cast<float>(ctx.f1);
  }
  VolleyVec3 incoming{3.0f, 9.0f, -4.0f};
  uint32_t draws() const { return (u32(kRandomNext) - kRandom) / 4; }
  // One deflection of a ball with the velocity `incoming`, from a certain
  // draw; true when the flight was set up again.
  bool deflect(float argument) {
    b().velocity = incoming;
    put_u32(kRandomNext, kRandom);
    put_u32(kRandomLeft, 600);
    kLaunchFlag(base) = 0;
    ctx.r3 = kBallState;
    ctx.r4 = kBallSnapshot;
    ctx.f1 = argument;
    sub_826838B8(ctx, base);
    return kLaunchFlag(base).get() == 1;
  }
  void expect_velocity(float x, float y, float z, const std::string& what) {
    EXPECT_EQ(b().flight_velocity.x.get(), x) << what;
    EXPECT_EQ(b().flight_velocity.y.get(), y) << what;
    EXPECT_EQ(b().flight_velocity.z.get(), z) << what;
  }
};

TEST_F(ContactDeflectionTest, ADrawAboveTheChanceDeflects) {
  const float r = next_draw(0x12345678);
  ASSERT_GT(r, 0.0f);
  ASSERT_LT(r, 1.0f);
  const double above = static_cast<double>(r) + 1e-12, below = static_cast<double>(r) - 1e-12;
  struct Case {
    float argument;
    double pn, px;
    bool deflected;
    uint32_t draws;
  };
  const Case cases[] = {
      {r, 0, 0, false, 1},                       // a draw equal to the chance holds
      {std::nextafter(r, 0.0f), 0, 0, true, 1},  //
      {1.0f, 0, 0, false, 0},                    // from K1 up: no draw
      {kNaN, 0, 0, false, 0},                    //
      {-0.5f, above, 0, false, 1},               // negative: PN at full width
      {-0.5f, below, 0, true, 1},                //
      {-0.5f, 1.5, below, true, 1},              // PN from K1 up: PX
      {-0.5f, 1.5, 1.0, false, 1},               //
  };
  for (const Case& c : cases) {
    put_f64(kPN, c.pn);
    put_f64(kPX, c.px);
    put_u32(kRandom, 0x12345678);
    EXPECT_EQ(deflect(c.argument), c.deflected) << c.argument << " " << c.pn;
    EXPECT_EQ(draws(), c.draws) << c.argument << " " << c.pn;
  }
}

TEST_F(ContactDeflectionTest, AHighReachTakesTheSecondRecord) {
  put_f64(kPN, -1.0);   // every draw deflects a negative argument
  record(0).reach = 2;  // not the contact player
  record(0).band = 3;
  struct Case {
    uint8_t reach, band;
    bool high;
  };
  const Case cases[] = {
      {2, 3, true},  {3, 4, true},  {2, 4, true},  {3, 3, true},
      {2, 2, false}, {1, 3, false}, {4, 4, false}, {3, 5, false},
  };
  for (const Case& c : cases) {
    record(1).reach = c.reach;
    record(1).band = c.band;
    ASSERT_TRUE(deflect(-0.5f));
    // Reversed (−3, K0, 4) at the record's speed, its vertical speed, and the
    // carry-over of the snapshot's (2, −4).
    const std::string what = fmt::format("reach {} band {}", c.reach, c.band);
    if (c.high) {
      expect_velocity(-12.0f + 0.5f, 3.0f, 16.0f - 1.0f, what);
    } else {
      expect_velocity(-6.0f + 1.0f, 2.0f, 8.0f - 2.0f, what);
    }
  }
}

TEST_F(ContactDeflectionTest, TheTeamsEndBoundsTheReversedZBeforeTheCarryOver) {
  put_f64(kPN, -1.0);
  struct Case {
    uint8_t player;
    uint32_t side_word;
    float vz;  // the ball's z velocity, reversed
    VolleyVec3 flown;
  };
  const Case cases[] = {
      {1, 1, -4.0f, {-9.0f, 2.0f, -2.0f}},  // end 0: a positive z goes to K0
      {1, 0, -4.0f, {-5.0f, 2.0f, 6.0f}},   // end 1 keeps it
      {1, 2, -4.0f, {-5.0f, 2.0f, 6.0f}},   // neither end
      {1, 0, 4.0f, {-9.0f, 2.0f, -2.0f}},   // end 1: a negative z goes to K0
      {1, 1, 4.0f, {-5.0f, 2.0f, -10.0f}},  //
      {0, 0, -4.0f, {-9.0f, 2.0f, -2.0f}},  // team 0 at end 0
  };
  for (const Case& c : cases) {
    b().contact_player = c.player;
    kSideWord(base) = c.side_word;
    incoming = {3.0f, 9.0f, c.vz};
    ASSERT_TRUE(deflect(-0.5f));
    expect_velocity(c.flown.x, c.flown.y, c.flown.z,
                    fmt::format("player {} side {} vz {}", c.player, c.side_word, c.vz));
  }
}

TEST_F(ContactDeflectionTest, TheNewVelocityIsNoFasterThanTheLimit) {
  put_f64(kPN, -1.0);
  // The deflected velocity before the limit is (−5, 2, 6), of length √65.
  const float len = std::sqrt(65.0f);
  struct Case {
    float speed, factor, largest, length;
  };
  const Case cases[] = {
      {100.0f, 1.0f, 1000.0f, len},  // slower than the limit: kept
      {4.0f, 2.0f, 1000.0f, 8.0f},   // snapshot speed · SF
      {100.0f, 1.0f, 6.0f, 6.0f},    // at most SM
  };
  for (const Case& c : cases) {
    snapshot().speed = c.speed;
    put_f32(kSF, c.factor);
    put_f32(kSM, c.largest);
    ASSERT_TRUE(deflect(-0.5f));
    const float k = c.length / len;
    EXPECT_NEAR(b().flight_velocity.x.get(), -5.0f * k, 1e-5) << c.speed << " " << c.largest;
    EXPECT_NEAR(b().flight_velocity.y.get(), 2.0f * k, 1e-5) << c.speed << " " << c.largest;
    EXPECT_NEAR(b().flight_velocity.z.get(), 6.0f * k, 1e-5) << c.speed << " " << c.largest;
  }
  // A limit that is no number scales to no number.
  snapshot().speed = kNaN;
  put_f32(kSM, 1000.0f);
  ASSERT_TRUE(deflect(-0.5f));
  EXPECT_TRUE(std::isnan(b().flight_velocity.x.get()));
}

TEST_F(ContactDeflectionTest, AStillBallIsNotScaledBeforeTheCarryOver) {
  put_f64(kPN, -1.0);
  incoming = {0.0f, 9.0f, 0.0f};  // reversed: (0, K0, 0), of length K0
  ASSERT_TRUE(deflect(-0.5f));
  expect_velocity(1.0f, 2.0f, -2.0f, "still");
}

}  // namespace
}  // namespace velra::test
