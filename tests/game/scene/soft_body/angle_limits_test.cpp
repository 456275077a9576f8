// Angle limits: a segment bent exactly to its limit stays, one bent further
// is turned back onto the limit (its far end, or the rest of the chain with
// the carry weight), the first segment is measured against its rest direction
// under the rule's bone, and links of the free kinds are left alone.
#include <cmath>

#include "core/engine/shader_state.h"
#include "scene/soft_body/link_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using velra::game::engine::Mat4;

class SoftBodyAngleLimitTest : public SoftBodyLinkTest {
 protected:
  static constexpr uint32_t kUnit = 0x83E06000, kLinkSet = 0x83E06100;
  static constexpr uint32_t kRefs = 0x83E06200, kRule = 0x83E06300;
  static constexpr uint32_t kPalette = 0x83E07000;
  static constexpr float kHalfPi = static_cast<float>(kPi / 2);

  void SetUp() override {
    SoftBodyLinkTest::SetUp();
    place_scalar_sine_cosine(base);  // the axis rotation's sine and cosine
    place_linear_arc_cosine(base);
    put_string(velra::game::soft_body::kUnitSignature, "SOFT BODY UNIT");
    put_string(kUnit, "SOFT BODY UNIT");
    put_u32(kUnit + 28, 1);
    put_u32(kUnit + 52, kLinkSet);
    put_u32(kLinkSet + 24, kLink);
    put_u32(kLinkSet + 28, 1);
    put_u32(kRefs, kRule);
    put_u32(kRule, 1);
    put_u32(kRule + 20, 1000);  // no ramp
    put_u32(kRule + 44, ~0u);   // no bone
  }

  // A link of `kind` through the positions, rest positions along +x, and a
  // rule over `pairs` pairs from entry 0 with the given limit and weight.
  void limited_chain(uint32_t kind, const std::vector<Vec3>& positions, float limit, int32_t pairs,
                     float weight = 0.0f) {
    chain(kind, positions);
    for (size_t i = 0; i < positions.size(); ++i) put_f32(node(int(i)), float(i));
    put_u32(kLink + 16, kRefs);
    put_u32(kLink + 20, 1);
    put_f32(kRule + 16, limit);
    put_u32(kRule + 32, static_cast<uint32_t>(pairs));
    put_u32(kRule + 40, 1);
    put_f32(kRule + 48, weight);
  }

  void run(uint32_t palette = 0) {
    Mat4 identity{};
    for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
    ctx.r3 = kUnit;
    ctx.r4 = palette;
    velra::game::engine::pass_matrix(ctx, base, identity, 2);
    sub_82494380(ctx, base);
  }

  void expect_position(int i, const Vec3& want) {
    const Vec3 got = position(i);
    for (int l = 0; l < 3; ++l)
      EXPECT_NEAR(got[l], want[l], 1e-5f) << "entry " << i << " lane " << l;
  }
};

const float kDiagonal = static_cast<float>(std::sqrt(0.5));

// The first segment (0, 1) bends a right angle from its rest direction +x.
// Its far end carries w = 7: a turned segment is written whole (w = entry 0's
// w plus the turned direction's 0), one left alone keeps it.
TEST_F(SoftBodyAngleLimitTest, SegmentAtItsLimitStaysAndBeyondItTurnsBack) {
  struct Case {
    uint32_t kind;
    float limit;
    Vec3 want;
    float w;
  };
  const Case cases[] = {
      {1, kHalfPi, {0, 1, 0}, 7},                      // exactly at the limit
      {1, kHalfPi / 2, {kDiagonal, kDiagonal, 0}, 0},  // turned onto 45 degrees
      {2, kHalfPi / 2, {kDiagonal, kDiagonal, 0}, 0},  // both ends fixed: also limited
      {4, kHalfPi / 2, {0, 1, 0}, 7},                  // open chains have no limits
      {3, kHalfPi / 2, {0, 1, 0}, 7},                  // nor closed loops
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " limit " << c.limit);
    limited_chain(c.kind, {{0, 0, 0}, {0, 1, 0}}, c.limit, 1);
    put_f32(point(1) + 12, 7.0f);
    run();
    expect_position(0, {0, 0, 0});
    expect_position(1, c.want);
    EXPECT_EQ(f32(point(1) + 12), c.w);
  }
}

// Later pairs are measured against the segment before them: (0, 1) runs along
// its rest direction, (1, 2) bends a right angle from it.
TEST_F(SoftBodyAngleLimitTest, LaterPairsMeasureAgainstThePreviousSegment) {
  limited_chain(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, kHalfPi / 2, 2);
  run();
  expect_position(1, {1, 0, 0});
  expect_position(2, {1 + kDiagonal, kDiagonal, 0});
}

// With weight 1 the far end and every entry after it shift by the same
// correction; with 0.5 each by half the one before.
TEST_F(SoftBodyAngleLimitTest, CarryWeightPassesTheCorrectionDownTheChain) {
  const float dx = kDiagonal, dy = kDiagonal - 1;
  for (float w : {1.0f, 0.5f}) {
    SCOPED_TRACE(w);
    limited_chain(1, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}, kHalfPi / 2, 1, w);
    run();
    expect_position(1, {w * dx, 1 + w * dy, 0});
    expect_position(2, {w * w * dx, 2 + w * w * dy, 0});
  }
}

// The rest direction is carried by the rule's bone: a bone turning +x onto +y
// makes the bent segment straight, so it stays even with a small limit.
TEST_F(SoftBodyAngleLimitTest, RestDirectionFollowsTheRulesBone) {
  const float rows[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
  for (int i = 0; i < 16; ++i) put_f32(kPalette + 64 + 4 * i, rows[i]);
  limited_chain(1, {{0, 0, 0}, {0, 1, 0}}, 0.1f, 1);
  put_u32(kRule + 44, 1);
  run(kPalette);
  expect_position(1, {0, 1, 0});
  run();  // without a palette the bone is not used
  expect_position(1, {std::cos(0.1f), std::sin(0.1f), 0});
}

// From rampStart on the limit moves by limitStep, bounded by limitCap (a lower
// bound for a negative step). The right angle of the first segment is left
// at the start limit pi/2 and turned onto the ramped one.
TEST_F(SoftBodyAngleLimitTest, RampedLimitStopsAtItsCap) {
  struct Case {
    int32_t ramp_start;
    float cap;
    float angle;  // of the segment afterwards
  };
  const Case cases[] = {
      {0, kHalfPi / 2, kHalfPi / 2},  // pi/2 - pi/4, at the cap
      {0, kHalfPi * 0.75f, kHalfPi * 0.75f},
      {1, 0.0f, kHalfPi},  // no ramp before pair 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ramp_start);
    limited_chain(1, {{0, 0, 0}, {0, 1, 0}}, kHalfPi, 1);
    put_u32(kRule + 20, static_cast<uint32_t>(c.ramp_start));
    put_f32(kRule + 24, -kHalfPi / 2);
    put_f32(kRule + 28, c.cap);
    run();
    expect_position(1, {std::cos(c.angle), std::sin(c.angle), 0});
  }
}

// With a negative stride the first pair starts at the last entry and its
// rest direction runs towards lower entries: (-1, 0, 0) here, so the segment
// up to entry 1 is turned from it towards +y.
TEST_F(SoftBodyAngleLimitTest, NegativeStrideWalksFromTheLastEntry) {
  limited_chain(1, {{5, 5, 5}, {0, 1, 0}, {0, 0, 0}}, kHalfPi / 2, 1);
  put_u32(kRule + 36, 2);
  put_u32(kRule + 40, static_cast<uint32_t>(-1));
  run();
  expect_position(1, {-kDiagonal, kDiagonal, 0});
  expect_position(0, {5, 5, 5});
}

// linkRefCount counts in its low 16 bits only; rules of other kinds are
// passed over.
TEST_F(SoftBodyAngleLimitTest, OnlyLowCountBitsAndKindOneRulesCount) {
  limited_chain(1, {{0, 0, 0}, {0, 1, 0}}, kHalfPi / 2, 1);
  put_u32(kLink + 20, 0x00010000);
  run();
  expect_position(1, {0, 1, 0});
  put_u32(kLink + 20, 1);
  put_u32(kRule, 2);
  run();
  expect_position(1, {0, 1, 0});
}

}  // namespace
}  // namespace velra::test
