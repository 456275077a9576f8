// The racer direction queries: the flat side axis turned or scaled by the
// craft's pitch and roll (kinds 0 and 1), the contact direction with the
// impact direction a quarter turn on and its gates (kinds 2 and 3), straight
// up (kind 4), the drift direction (kind 5), and kinds or racers out of range.
#include <cmath>
#include <limits>

#include "craft_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRacer = 2;
constexpr uint32_t kCodeWord = 0x83E50000;
constexpr uint32_t kUntouched = 0x55555555;

class RacerDirectionQueriesTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 2.0f);   // the code-2 scale
    put_f32(0x823EC114, 0.5f);   // pitch high
    put_f32(0x823EBFAC, -0.5f);  // pitch low
    put_f32(0x823EBE00, 0.25f);  // impact angle gate
    put_f32(0x8228B9B0, 3.0f);   // up and the code-6 scale
    // Another racer's craft holds other values throughout.
    for (const uint32_t i : {1u, kRacer}) {
      const float o = i == kRacer ? 0.0f : 50.0f;
      CraftPhysics& c = craft(base, craft_at(i));
      vec(craft_at(i) + 1120, {0.1f + o, 0.2f, 0.3f, 0.4f});
      c.impact_direction = i == kRacer ? 5 : 0;
      vec(craft_at(i) + 1488, {-1, -1, -1, -1});  // rows 1 and 3 of the body matrix
      vec(craft_at(i) + 1504, {7 + o, 8, 9, 10});
      vec(craft_at(i) + 1520, {-2, -2, -2, -2});
      vec(state_at(i) + 160, {3 + o, 7, 4, 0.5f});  // flat: (3, 0, 4) / 5
    }
  }
  JetRig& rig() { return craft_state(base, craft_at(kRacer)); }
  CraftPhysics& record() { return craft(base, craft_at(kRacer)); }

  // v1 and the code word of query `kind` about `racer`.
  std::pair<Vec4, uint32_t> query(uint32_t kind, uint32_t racer = kRacer) {
    put_u32(kCodeWord, kUntouched);
    engine::set_vreg(ctx, 1, {9, 9, 9, 9});
    ctx.r3 = kind;
    ctx.r4 = racer;
    ctx.r5 = kCodeWord;
    sub_82638098(ctx, base);
    return {engine::vreg(ctx, 1), u32(kCodeWord)};
  }
};

TEST_F(RacerDirectionQueriesTest, SideKindsTurnTheFlatAxisByPitchOrScaleItByRoll) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float pitch, roll;
    int32_t code;
    Vec4 direction;
  } cases[] = {
      {0.75f, -1.0f, 0, {-0.8f, 0, 0.6f, 0.1f}},  // pitch first, whatever the roll
      {0.5f, 1.0f, 2, {1.2f, 0, 1.6f, 0.2f}},     // at the bound: not above
      {-0.75f, -1.0f, 4, {0.8f, 0, -0.6f, 0.1f}}, {-0.5f, -1.0f, 6, {1.8f, 0, 2.4f, 0.3f}},
      {-0.5f, 0.0f, 2, {1.2f, 0, 1.6f, 0.2f}},  // roll 0 is not below the rest value
      {nan, -1.0f, 6, {1.8f, 0, 2.4f, 0.3f}},   // an unordered pitch falls through
      {nan, 1.0f, 2, {1.2f, 0, 1.6f, 0.2f}},
  };
  for (const Case& k : cases) {
    for (const uint32_t kind : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << k.pitch << " " << k.roll << " kind " << kind);
      rig().angles.x = k.pitch;
      rig().angles.z = k.roll;
      const auto [v, code] = query(kind);
      EXPECT_EQ(code, static_cast<uint32_t>(k.code));
      expect_vec(v, k.direction);
    }
  }
}

TEST_F(RacerDirectionQueriesTest, AnUprightSideAxisGivesNoHorizontalDirection) {
  vec(state_at(kRacer) + 160, {0, 5, 0, 0});
  for (const float pitch : {0.75f, -0.75f, 0.0f}) {
    SCOPED_TRACE(pitch);
    rig().angles.x = pitch;
    const auto [v, code] = query(0);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_EQ(v[2], 0.0f);
  }
}

TEST_F(RacerDirectionQueriesTest, ContactKindsGiveTheImpactDirectionAQuarterTurnOnUnlessGated) {
  struct Case {
    uint32_t kind;
    int32_t step, state;
    float angle;
    int32_t code;
  } cases[] = {
      {2, 5, 0, 0.0f, 1},  {2, -7, 0, 0.0f, -3},                      // a signed remainder
      {2, 3, 0, 0.0f, 7},  {2, -1, 0, 0.0f, 3},  {3, 5, 0, 0.1f, 0},  // small angle
      {3, 5, 0, -0.3f, 1}, {3, 5, 0, 0.25f, 1},                       // at the gate: not smaller
      {2, 5, 4, 0.0f, 1},  {2, 5, 5, 0.0f, 0},   {3, 5, 8, 1.0f, 0},
      {3, 5, 9, 1.0f, 1},  {2, 5, 6, 0.0f, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.kind << " " << k.step << " " << k.state << " " << k.angle);
    record().impact_direction = k.step;
    record().state_copy = k.state;
    rig().impact_angle = k.angle;
    const auto [v, code] = query(k.kind);
    EXPECT_EQ(code, static_cast<uint32_t>(k.code));
    EXPECT_EQ(v, (Vec4{0.1f, 0.2f, 0.3f, 0.4f}));
  }
}

TEST_F(RacerDirectionQueriesTest, UpAndDriftKindsAnswerCodeZero) {
  record().impact_direction = 3;
  auto [up, up_code] = query(4);
  EXPECT_EQ(up_code, 0u);
  EXPECT_EQ(up, (Vec4{0, 3, 0, 0}));
  auto [drift, drift_code] = query(5);
  EXPECT_EQ(drift_code, 0u);
  EXPECT_EQ(drift, (Vec4{7, 8, 9, 10}));
}

TEST_F(RacerDirectionQueriesTest, UnknownKindsAndRacersLeaveTheCodeWordAndAnswerZero) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {6, kRacer}, {7, kRacer}, {0xFFFFFFFFu, kRacer}, {2, 4}, {0, 0xFFFFFFFFu}};
  for (const auto& [kind, racer] : cases) {
    SCOPED_TRACE(testing::Message() << kind << " " << racer);
    const auto [v, code] = query(kind, racer);
    EXPECT_EQ(code, kUntouched);
    EXPECT_EQ(v, (Vec4{0, 0, 0, 0}));
  }
}

}  // namespace
}  // namespace velra::test
