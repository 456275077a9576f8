// Court clamp, weighted path length, approach curve and facing, and the
// per-frame movement of a volleyball player over small court fixtures.
#include <cmath>
#include <limits>

#include "game_test.h"
#include "minigames/volleyball/volleyball_action_queue.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kPoint = 0x40001000, kOther = 0x40001010;
constexpr uint32_t kAxisEpsilon = 0x822414CC, kLogFloor = 0x823EBBA4;
constexpr uint32_t kCurveSpeed = 0x821CE4B8, kBendFactor = 0x821CE4A4;
constexpr uint32_t kStraightPath = 0x820BD90C, kAngleScale = 0x823EB94C;
constexpr uint32_t kRunScale = 0x82064494;
constexpr uint32_t kGirlLists = 0x82ADEFAC, kGirlList = 0x40002000;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class CourtBoundsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kUnitFloat, 1.0f);
    // Near half (side 0): x in [-6, 6) to -5.5 / 5.5, z in [1, 9]; the far
    // half (side 1): z in [-9, -1]. Each replacement differs from its bound.
    put_f32(0x82200274, -6.0f);
    put_f64(0x823EBA60, -5.5);
    put_f32(0x821CB16C, 6.0f);
    put_f64(0x823EBA58, 5.5);
    put_f32(0x8220081C, 1.0f);
    put_f32(0x820B8E8C, 9.0f);
    put_f32(0x8228BBA8, -9.0f);
    put_f32(0x8228B9D8, -1.0f);
  }
  VolleyVec3 clamped(VolleyVec3 p, uint32_t side) {
    guest::at<VolleyVec3>(base, kPoint) = p;
    ctx.r3 = kPoint;
    ctx.r4 = side;
    sub_82690DD8(ctx, base);
    return guest::at<VolleyVec3>(base, kPoint);
  }
  float length(float ax, float az, float bx, float bz) {
    guest::at<VolleyVec3>(base, kPoint) = {ax, 77.0f, az};
    guest::at<VolleyVec3>(base, kOther) = {bx, -77.0f, bz};
    ctx.r3 = kPoint;
    ctx.r4 = kOther;
    sub_826912B8(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  void move(uint32_t p) {
    ctx.r3 = p;
    sub_82690970(ctx, base);
  }
  VolleyVec3& marker(uint32_t p) {
    return guest::at<VolleyVec3>(base, kPositionSnapshots + 12 * p);
  }
  uint32_t move_word(uint32_t p) { return u32(kMovePlans + 80 * p + 24); }
};

TEST_F(CourtBoundsTest, ClampKeepsAPointInItsHalf) {
  struct Case {
    float x, z;
    uint32_t side;
    float cx, cz;
  };
  const Case cases[] = {
      {0.0f, 5.0f, 0, 0.0f, 5.0f},    // inside: unchanged
      {-6.0f, 1.0f, 0, -6.0f, 1.0f},  // on the low bounds: kept
      {-6.5f, 0.5f, 0, -5.5f, 1.0f},  // below: the double for x, the bound for z
      {6.0f, 9.0f, 0, 5.5f, 9.0f},    // on the high bounds: both replaced
      {7.0f, 10.0f, 0, 5.5f, 9.0f},   //
      {0.0f, 5.0f, 1, 0.0f, -1.0f},   // the far half
      {0.0f, -9.5f, 7, 0.0f, -9.0f},  // any nonzero side is the far half
      {kNaN, 5.0f, 0, -5.5f, 5.0f},   // an x that is not a number takes the low x
  };
  for (const Case& c : cases) {
    const VolleyVec3 r = clamped({c.x, 3.25f, c.z}, c.side);
    EXPECT_EQ(r.x.get(), c.cx) << c.x << " " << c.z << " " << c.side;
    EXPECT_EQ(r.y.get(), 3.25f);
    EXPECT_EQ(r.z.get(), c.cz) << c.x << " " << c.z << " " << c.side;
  }
  EXPECT_TRUE(std::isnan(clamped({0.0f, 0.0f, kNaN}, 0).z.get()));
}

TEST_F(CourtBoundsTest, LengthWeightsTheOffsetDirection) {
  // Offsets along one axis are their length; (3, 4): s = 25, a = 0.36,
  // b = 0.64, base = 0.8 * 0.64 + 0.6 * 0.36 = 0.728, ratio 1.44 / 0.24 = 6.
  put_f32(kAxisEpsilon, 0.5f);
  put_f32(kLogFloor, 7.0f);
  EXPECT_EQ(length(5.0f, 1.0f, 2.0f, 1.0f), 3.0f);
  EXPECT_EQ(length(1.0f, 2.0f, 1.4f, 6.0f), 4.0f);  // |dx| within the epsilon
  EXPECT_EQ(length(1.0f, 2.0f, 1.5f, 6.0f), 4.0f);  // |dx| exactly the epsilon
  EXPECT_EQ(length(1.0f, 2.0f, 4.0f, 2.5f), 3.0f);  // |dz| exactly the epsilon
  EXPECT_EQ(length(1.0f, 2.0f, 1.0f, 2.0f), 0.0f);
  EXPECT_NEAR(length(3.0f, 4.0f, 0.0f, 0.0f), 0.728f * 5.0f, 1e-5f);
  EXPECT_NEAR(length(0.0f, 0.0f, 3.0f, 4.0f), 0.728f * 5.0f, 1e-5f);
  put_f32(kLogFloor, 6.0f);  // a ratio at the floor adds ln(6) * a * b
  const float with_log = (std::log(6.0f) * 0.36f * 0.64f + 0.728f) * 5.0f;
  EXPECT_NEAR(length(3.0f, 4.0f, 0.0f, 0.0f), with_log, 1e-5f);

  // (1, 1): a = b = 0.5, base sqrt(0.5); the floor exactly at its ratio
  // adds the log term, one step above it does not.
  const float root = std::sqrt(0.5f);
  const float ratio = (root + 0.5f) / (root - 0.5f);
  put_f32(kLogFloor, ratio);
  EXPECT_NEAR(length(1.0f, 1.0f, 0.0f, 0.0f), (std::log(ratio) * 0.25f + root) * std::sqrt(2.0f),
              1e-5f);
  put_f32(kLogFloor, std::nextafter(ratio, 100.0f));
  EXPECT_NEAR(length(1.0f, 1.0f, 0.0f, 0.0f), root * std::sqrt(2.0f), 1e-6f);

  // An x offset past a tiny epsilon whose square is 0: a * b is 0, so no
  // log term divides by sqrt(a) - a = 0.
  put_f32(kAxisEpsilon, 1e-30f);
  EXPECT_NEAR(length(1e-25f, 3.0f, 0.0f, 0.0f), 3.0f, 1e-6f);
}

TEST_F(CourtBoundsTest, ApproachCurveBendsBetweenItsPoints) {
  // Length |dz| = 4 (the x offset lies within the epsilon); at time 1 and
  // speed 2, u = 0.5, w = 0.5; the middle term weights P1 in x, P0 in z.
  put_f32(kAxisEpsilon, 10.0f);
  put_f32(kCurveSpeed, 2.0f);
  put_f32(kBendFactor, 3.0f);
  VolleyMoveTarget& ar = move_target(base, 2);
  ar.from = {0.0f, 0.0f, 2.0f};
  ar.contact = {4.0f, 0.0f, 6.0f};
  ar.plan_68 = 1.0f;
  guest::at<VolleyVec3>(base, kPoint) = {9.0f, 9.0f, 9.0f};
  // Time 0 is taken as given: the curve starts at P0.
  ctx.r3 = 2;
  ctx.r4 = kPoint;
  ctx.f1 = 0.0;
  sub_82690E58(ctx, base);
  EXPECT_EQ(guest::at<VolleyVec3>(base, kPoint).x.get(), 0.0f);
  EXPECT_EQ(guest::at<VolleyVec3>(base, kPoint).z.get(), 2.0f);
  for (const double t : {1.0, -0.25}) {  // a negative time takes the record's
    ctx.r3 = 2;
    ctx.r4 = kPoint;
    ctx.f1 = t;
    sub_82690E58(ctx, base);
    const VolleyVec3& out = guest::at<VolleyVec3>(base, kPoint);
    EXPECT_EQ(out.x.get(), 4.0f) << t;  // 3 * 0.25 * 4 + 0.25 * 4
    EXPECT_EQ(out.y.get(), 9.0f) << t;
    EXPECT_EQ(out.z.get(), 3.5f) << t;  // 0.25 * 2 + 3 * 0.25 * 2 + 0.25 * 6
  }
}

TEST_F(CourtBoundsTest, FacingAlongTheApproach) {
  put_f32(kAxisEpsilon, 10.0f);
  put_f32(kCurveSpeed, 2.0f);
  put_f32(kBendFactor, 3.0f);
  put_f32(kAngleScale, 1000.0f);
  put_f32(kStraightPath, 0.5f);
  VolleyMoveTarget& ar = move_target(base, 1);
  auto facing = [&](uint32_t side) {
    kSideWord(base) = side;
    ctx.r3 = 1;
    ctx.f1 = 123.0;  // not read
    sub_82690F48(ctx, base);
    return guest::r32(ctx.r3);
  };
  // u = 0.25 at time 0.5: atan2(-(3 * 0.25 * -4), 3 * 0.75 * 4) = atan2(3, 9).
  ar.from = {0.0f, 0.0f, 0.0f};
  ar.contact = {4.0f, 0.0f, -4.0f};
  ar.plan_68 = 0.5f;
  EXPECT_EQ(facing(0), 321u);
  // An x offset of exactly the threshold still follows the curve:
  // atan2(3, 3 * 0.75 * 0.5) = 1.2120 rad.
  ar.contact = {0.5f, 0.0f, -4.0f};
  EXPECT_EQ(facing(0), 1212u);
  // An x offset below the threshold faces the net of the player's side.
  ar.contact = {0.4f, 0.0f, -4.0f};
  EXPECT_EQ(facing(1), 0xFFFFC000u);
  EXPECT_EQ(facing(0), 0x00004000u);
}

TEST_F(CourtBoundsTest, GlideCoversAShareOfTheRemainingDistance) {
  kSideWord(base) = 1;  // player 1 on side word 1: the near half
  CharacterState& cs = character(base, 1);
  VolleyMoveTarget& ar = move_target(base, 1);
  player_record(base, 1).aim_given = 1;
  player_record(base, 1).delay12 = 4;
  cs.action_state = 2;
  cs.position = {1.0f, 0.0f, 3.0f};
  marker(1) = {-1.0f, 0.0f, 4.0f};
  ar.from = {0.0f, 0.0f, 0.0f};
  ar.contact = {4.0f, 0.0f, 4.0f};
  move(1);
  EXPECT_EQ(u32(move_target_address(1) + 48), 0x3F800000u);  // step 1.0
  EXPECT_EQ(u32(move_target_address(1) + 56), 0x3F800000u);
  move(1);  // (4 - 1) / 4 of the rest
  EXPECT_EQ(ar.from.x.get(), 1.75f);
  EXPECT_EQ(cs.position.x.get(), 2.75f);
  EXPECT_EQ(cs.position.z.get(), 4.75f);
  EXPECT_EQ(marker(1).x.get(), 0.75f);
  EXPECT_EQ(marker(1).z.get(), 5.75f);

  // Divisor 1 reaches the end point; the far x bound then moves the
  // player, her start point and her marker back by the same amount.
  player_record(base, 1).delay12 = 1;
  ar.contact = {8.0f, 0.0f, 4.0f};
  move(1);
  EXPECT_EQ(cs.position.x.get(), 5.5f);  // 9 clamped
  EXPECT_EQ(ar.from.x.get(), 4.5f);      // 8 - 3.5
  EXPECT_EQ(marker(1).x.get(), 3.5f);    // 7 - 3.5
  // Without the glide flag nothing glides.
  player_record(base, 1).aim_given = 0;
  move(1);
  EXPECT_EQ(ar.from.x.get(), 4.5f);
}

TEST_F(CourtBoundsTest, RunMovesByTheFrameVelocityThenResetsIt) {
  kFrameStep(base) = 0.5f;
  put_f32(kRunScale, 1.5f);
  put_f32(kNeutralFloat, 0.125f);
  CharacterState& cs = character(base, 0);
  VolleyMoveTarget& ar = move_target(base, 0);
  struct Case {
    uint16_t action;
    float x;
  };
  // Classes 1 (10 to 17) and 2 (18 to 25) run; class 3 does not.
  for (const Case c : {Case{12, 3.5f}, Case{20, 3.5f}, Case{30, 2.0f}}) {
    cs.action_state = 0;
    cs.action = c.action;
    cs.position = {2.0f, 0.0f, 4.0f};
    ar.move = {2.0f, 9.0f, -4.0f};
    ar.second = {0.0f, 0.0f, 0.0f};
    move(0);
    EXPECT_EQ(cs.position.x.get(), c.x) << c.action;
    EXPECT_EQ(cs.position.y.get(), 0.0f) << c.action;
    EXPECT_EQ(ar.second.y.get(), 9.0f);
    EXPECT_EQ(ar.move.x.get(), 0.125f);
    EXPECT_EQ(ar.move.y.get(), 0.125f);
    EXPECT_EQ(move_word(0), 255u);
  }
  EXPECT_EQ(cs.position.z.get(), 4.0f);
  cs.action = 12;
  ar.move = {0.0f, 0.0f, -4.0f};
  move(0);
  EXPECT_EQ(cs.position.z.get(), 1.0f);  // 4 - 3 reaches the low z bound exactly
}

TEST_F(CourtBoundsTest, ReplayViewSkipsOnlyTheClamp) {
  kReplayMode(base) = 1;
  CharacterState& cs = character(base, 0);
  cs.action_state = 7;
  cs.position = {20.0f, 0.0f, -20.0f};
  move_target(base, 0).move = {1.0f, 2.0f, 3.0f};
  move(0);
  EXPECT_EQ(cs.position.x.get(), 20.0f);
  EXPECT_EQ(cs.position.z.get(), -20.0f);
  EXPECT_EQ(move_target(base, 0).second.z.get(), 3.0f);
  EXPECT_EQ(move_target(base, 0).move.z.get(), 0.0f);
  EXPECT_EQ(move_word(0), 255u);
  kReplayMode(base) = 0;
  move(0);
  EXPECT_EQ(cs.position.x.get(), 5.5f);
  EXPECT_EQ(cs.position.z.get(), 1.0f);
}

TEST_F(CourtBoundsTest, StandClampForTheFirstSevenMotions) {
  // Stand area on the player's own side z in [2, 3], on the other [-5, -4]
  // (each inside its court half); x below 0.5 to 0.75, at or above 1 to 0.875.
  put_f32(0x823EBA50, 2.0f);
  put_f32(0x823EBA54, 3.0f);
  put_f32(0x823EBA48, -5.0f);
  put_f32(0x823EBA4C, -4.0f);
  put_f32(0x821CB124, 0.5f);
  put_f64(0x823EBA40, 0.75);
  put_f32(kBendFactor, 1.0f);
  put_f64(0x823EBA28, 0.875);
  put_u32(kGirlLists, kGirlList);  // character code 0, girl 0
  for (uint32_t e = 0; e < 11; ++e) put_u16(kGirlList + 2 * e, static_cast<uint16_t>(100 + e));
  CharacterState& cs = character(base, 2);
  cs.action_state = 1;
  struct Case {
    uint16_t action;
    uint32_t side;
    float x, z, cx, cz;
  };
  const Case cases[] = {
      {106, 0, 0.25f, 8.0f, 0.75f, 3.0f},    // entry 6, own side
      {100, 1, 0.25f, -8.5f, 0.75f, -5.0f},  // entry 0, the other side
      {100, 0, 1.0f, 2.5f, 0.875f, 2.5f},    // x at the high limit
      {100, 0, 0.5f, 2.5f, 0.5f, 2.5f},      // x at the low limit: kept
      {107, 0, 0.25f, 8.0f, 0.25f, 8.0f},    // entry 7: no stand clamp
  };
  for (const Case& c : cases) {
    kSideWord(base) = c.side;
    cs.action = c.action;
    cs.position = {c.x, 0.0f, c.z};
    move(2);
    EXPECT_EQ(cs.position.x.get(), c.cx) << c.action << " " << c.side;
    EXPECT_EQ(cs.position.z.get(), c.cz) << c.action << " " << c.side;
  }
}

TEST_F(CourtBoundsTest, ApproachStateFollowsTheCurveForMarkedMotions) {
  put_f32(kAxisEpsilon, 10.0f);
  put_f32(kCurveSpeed, 2.0f);
  put_f32(kBendFactor, 3.0f);
  kFrameStep(base) = 0.5f;
  CharacterState& cs = character(base, 0);
  VolleyMoveTarget& ar = move_target(base, 0);
  cs.action_state = 4;
  ar.from = {0.0f, 0.0f, 2.0f};
  ar.contact = {4.0f, 0.0f, 6.0f};
  ar.plan_68 = 1.0f;
  cs.position = {0.0f, 1.0f, 2.0f};
  cs.action = 540;  // not an approach motion: nothing moves, no time passes
  move(0);
  EXPECT_EQ(cs.position.x.get(), 0.0f);
  EXPECT_EQ(ar.plan_68.get(), 1.0f);
  cs.action = 538;
  move(0);
  EXPECT_EQ(cs.position.x.get(), 4.0f);
  EXPECT_EQ(cs.position.z.get(), 3.5f);
  EXPECT_EQ(ar.plan_68.get(), 1.5f);
}

}  // namespace
}  // namespace velra::test
