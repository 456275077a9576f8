// The physics substep: the order of its five passes over the four craft
// records, the force pass (drive factor, wave test, force and torque sums,
// the override orientation, the turn of the orientation) and the contact,
// advance and limit passes (surface damping and cap, accumulators, the bit
// number test, the drift seen by the contact routine, the speed limit).
#include <cmath>
#include <limits>

#include "craft_fixture.h"
#include "minigames/watercraft_events/hull_water.h"
#include "water_places.h"

namespace velra::test {
namespace {

// The hull water step is seen through the water handler it runs (the box
// slot, faked in row 0 of the handler table), which hands back the hull block
// the test placed before the substep.
constexpr uint32_t kHull = 0x82653438;
// The contact pass runs for real: every craft body is linked with one partner
// body whose class selects a test contact handler, and that handler reports
// its call as kContact with the pass's own arguments (r3 = body, r4 =
// accumulator, r5 = step parameters).
constexpr uint32_t kContact = 0x82651CA8;
constexpr uint32_t kContactHandler = 0x82500040;
constexpr uint32_t kPartner = 0x83E70000;  // body of registry index 4, class 1
constexpr uint32_t kRegistry = 0x83E70100;
constexpr uint32_t kAdvance = 0x82652098;
constexpr uint32_t kParams = 0x82A00000;  // the wave sources' parameter record

// Each record drives the racer of the mirrored index, so that record and
// racer numbers differ.
uint32_t racer_of(uint32_t slot) { return 3 - slot; }

class PhysicsSubstepTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.0f);  // Z
    put_f32(0x823EC120, 0.5f);  // dt
    put_f32(0x823EC498, 0.5f);  // turn factor
    put_f32(0x823E9438, 1.0f);  // axis length threshold
    put_f32(0x823EC484, 4.0f);  // speed threshold
    put_f32(0x821E277C, 6.0f);  // speed offset, speed and cap threshold
    put_f64(0x823EC488, 7.5);   // cap value
    put_f32(0x8228BBA8, 0.5f);  // surface damping
    put_f32(0x8228A5C0, 0.25f);
    put_f32(0x821CE4BC, 3.0f);  // wave scale
    // The water step keeps the handler's vectors as they are: unit scales,
    // limits out of reach.
    put_f32(kBuoyancyScaleA, 1.0f);
    put_f32(kBuoyancyScaleB, 1.0f);
    put_f32(kMomentScale, 1.0f);
    put_f32(kTorqueLimit, 1e6f);
    put_f32(0x821CE340, 1e6f);
    put_u32(kBodyHandlerTable, kHull);
    fake(kHull, [this](PPCContext& c, uint8_t* b) {
      const uint32_t out = guest::r32(c.r4);
      const auto placed = hull_blocks.find(out);
      if (placed != hull_blocks.end()) put_bytes(out, placed->second.data(), placed->second.size());
      answer(kHull, c, b);
    });
    fake(kContactHandler, [this](PPCContext& c, uint8_t* b) {
      PPCContext view = c;
      view.r4 = c.r5;
      view.r5 = c.r6;
      answer(kContact, view, b);
    });
    put_u32(0x82B4857C, kRegistry);
    put_u32(0x82B48580, 5);  // capacity
    put_u32(0x82B48584, 5);  // count
    put_u32(kPartner, 1);
    put_u32(kPartner + 244, 4);
    put_u32(kRegistry + 12 * 4, kPartner);
    put_u32(kRegistry + 12 * 4 + 4, 0xF);
    for (uint32_t row = 0; row < 3; ++row) put_u32(0x821CD594 + 24 * row + 4, kContactHandler);
    for (uint32_t slot = 0; slot < 4; ++slot) {
      const uint32_t r = craft_at(slot);
      put_u32(body_at(slot) + 244, slot);
      put_u32(kRegistry + 12 * slot, body_at(slot));
      put_u32(kRegistry + 12 * slot + 4, 1u << 4);
      put_u32(r + 0, racer_of(slot));
      put_u32(r + 8, 1);      // the pose step leaves no thrust and no torque
      put_u32(r + 1240, -1);  // and no rider animation
      put_u32(r + 1792, 1);   // active
      vec(r + 2144 + 64, {0, 0, 0, 1});
      racer(base, racer_of(slot)).state = 2;
    }
  }
  void substep(uint32_t index = 2) {
    seen.clear();
    for (uint32_t slot = 0; slot < 4; ++slot)
      hull_blocks[craft_at(slot) + 2400] = bytes(craft_at(slot) + 2400, 128);
    ctx.r3 = index;
    sub_82634EB0(ctx, base);
  }
  // The calls to `address` for body `slot`.
  std::vector<Call> seen_for(uint32_t address, uint32_t slot) const {
    std::vector<Call> found;
    for (const Call& c : seen_of(address))
      if (c.r3 == body_at(slot)) found.push_back(c);
    return found;
  }
  std::map<uint32_t, std::vector<uint8_t>> hull_blocks;  // hull block by address
};

TEST_F(PhysicsSubstepTest, PassesRunInRecordOrderEachOverAllRecordsAndSkipInactiveOnes) {
  put_u32(craft_at(2) + 1792, 0);
  vec(body_at(2) + 48, {30, 0, 40, 1});  // above the speed limit
  const std::vector<uint8_t> before = bytes(craft_at(2), 2528);
  float block_step = 0.0f;
  answers[kContact] = [&](PPCContext& cx, uint8_t*) {
    if (guest::r32(cx.r3) == body_at(1)) block_step = f32(guest::r32(cx.r5) + 4);
  };
  substep();
  std::vector<std::pair<uint32_t, uint32_t>> order;
  for (const Call& c : seen)
    if (c.address == kHull || c.address == kContact) order.push_back({c.address, c.r3});
  const uint32_t b0 = body_at(0), b1 = body_at(1), b3 = body_at(3);
  const std::vector<std::pair<uint32_t, uint32_t>> expected{
      {kHull, b0}, {kHull, b1}, {kHull, b3}, {kContact, b0}, {kContact, b1}, {kContact, b3}};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(bytes(craft_at(2), 2528), before);
  // The hull and contact passes get their blocks and the step.
  const Call hull = seen_for(kHull, 1)[0];
  EXPECT_EQ(hull.r4, craft_at(1) + 2400);
  const Call contact = seen_for(kContact, 1)[0];
  EXPECT_EQ(contact.r4, craft_at(1) + 592);
  EXPECT_FLOAT_EQ(block_step, 0.5f);
}

TEST_F(PhysicsSubstepTest, StateEightKeepsOnlyTheFixedTorqueAndNoRotationalInput) {
  const uint32_t r = craft_at(1), b = body_at(1);
  struct Case {
    int32_t state;
    Vec4 rotation, torque, axis;
  };
  const Case cases[] = {
      {2, {5, 6, 7, 0}, {11, 22, 43, 4}, {1.5f, 2.5f, 3.5f, 4.5f}},
      {8, {0, 0, 0, 0}, {1, 2, 3, 4}, {0.5f, 0.5f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    racer(base, racer_of(1)).state = c.state;
    vec(r + 336, {1, 2, 3, 4});
    vec(r + 352, {10, 0, 0, 0});
    vec(r + 368, {0, 20, 0, 0});
    vec(r + 96, {0, 0, 40, 0});
    vec(r + 2480, {5, 6, 7, 9});  // the hull's rotational term (its angular drag, summed
                                  // into +2416); its w gives way to Z
    vec(r + 224, {0.25f, 0.5f, 0.75f, 1.0f});
    vec(r + 256, {0.75f, 1.5f, 2.25f, 3.0f});
    vec(b + 80, {0.5f, 0.5f, 0.5f, 0.5f});
    // With unit inertia the advances turn the spin the first advance starts
    // from by dt (T + B) of the first and dt T of the second (no contact
    // torque here): the spin left is axis + (rotation + torque) / 2.
    mat(b + 96, kIdentity);
    mat(b + 160, kIdentity);
    vec(b + 64, {0, 0, 0, 1});
    substep();
    // The step leaves the spin's direction.
    Vec4 spin;
    for (int n = 0; n < 3; ++n) spin[n] = c.axis[n] + 0.5f * (c.rotation[n] + c.torque[n]);
    const float length = std::sqrt(spin[0] * spin[0] + spin[1] * spin[1] + spin[2] * spin[2]);
    expect_vec(vec(b + 80), {spin[0] / length, spin[1] / length, spin[2] / length, 0}, 1e-4f);
  }
}

TEST_F(PhysicsSubstepTest, OverrideTakesTheOrientationAsItStandsAndZeroesTheAxis) {
  const uint32_t r = craft_at(0), b = body_at(0);
  put_u32(r + 1196, 1);
  const uint32_t pattern[4] = {0x3F19999A, 0x7FA00001, 0x80000000, 0x3F4CCCCD};  // a NaN lane
  for (uint32_t l = 0; l < 4; ++l) put_u32(r + 1104 + 4 * l, pattern[l]);
  vec(b + 80, {1, 2, 3, 4});
  vec(r + 224, {1, 1, 1, 1});
  vec(r + 1776, {0, 2, 0, 0});
  substep();
  // The pattern is taken as it stands, its NaN lane included: the advances
  // carry that NaN into every lane of the quaternion.
  for (uint32_t l = 0; l < 4; ++l) EXPECT_TRUE(std::isnan(f32(b + 64 + 4 * l))) << l;
}

TEST_F(PhysicsSubstepTest, OrientationTurnsByTheAngularVelocityAndStaysUnitOrZero) {
  // q = identity, w = (0, 2, 0): q' = q + 0.5 (w (x) q) = (0, 1, 0, 1), normalised.
  vec(craft_at(0) + 1776, {0, 2, 0, 5});  // its w lane gives way to Z
  vec(body_at(1) + 64, {0, 0, 0, 0});
  vec(craft_at(3) + 1776, {1, 0, 0, 0});
  vec(body_at(3) + 64, {0, 0, 0.6f, 0.8f});  // w (x) q = (0.8, -0.6, 0, 0)
  substep();
  const float h = std::sqrt(0.5f);
  expect_vec(vec(body_at(0) + 64), {0, h, 0, h});
  expect_vec(vec(body_at(1) + 64), {0, 0, 0, 0}, 0.0f);
  const float n = std::sqrt(0.4f * 0.4f + 0.3f * 0.3f + 0.6f * 0.6f + 0.8f * 0.8f);
  expect_vec(vec(body_at(3) + 64), {0.4f / n, -0.3f / n, 0.6f / n, 0.8f / n});
}

TEST_F(PhysicsSubstepTest, DriveInputTakesTheLowerFallbackBeforeTheUpperBound) {
  // a = (speed - 6) * 0.25, b = (2 - 1) * 0.5; drive factor = 1 + (b (a 2)) 4 = 1 + 4 a.
  put_f32(0x82E72078, 0.25f);
  put_f32(0x823EC490, 0.5f);
  put_f32(0x820BD90C, 1.0f);
  put_f32(0x823EC494, 4.0f);
  const uint32_t r = craft_at(2);
  put_f32(r + 2508, 2.0f);
  racer(base, racer_of(2)).drive_factor = 2.0f;
  vec(r + 2432, {1, 0, 0, 0});
  vec(r + 2464, {-1, 0, 0, 0});  // the linear drag that keeps the total force +2400 at zero
  vec(r + 288, {0, -10, 0, 3});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float speed;
    double low;
    float drive;
  };
  const Case cases[] = {
      {8.0f, 0.125, 3.0f},   // a = 0.5
      {2.0f, 0.125, 1.5f},   // negative: the lower fallback 0.125
      {nan, 0.125, 1.5f},    // not a number: the same
      {12.0f, 0.125, 4.5f},  // 1.5: the upper bound 0.875
      {2.0f, 1.5, 4.5f},     // the fallback 1.5 is itself bounded to 0.875
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    put_f64(0x823EB800, c.low);
    put_f32(r + 1852, c.speed);
    substep();
    EXPECT_FLOAT_EQ(f32(r + 1236), c.drive);
    // Force: gravity + (drive - 1) times the third hull vector, w = Z.
    expect_vec(vec(r + 48), {c.drive - 1.0f, -10, 0, 0});
  }
}

TEST_F(PhysicsSubstepTest, WaveAlongTheVelocityIsDroppedOnlyForAFastRacer) {
  const uint32_t r = craft_at(0), b = body_at(0);
  put_f32(r + 2508, 2.0f);
  vec(b + 32, {4, 1, 5, 1});
  // At the body's place (4, 5) a free wave and the wake of racer 0 each push
  // by (1, 0, 0); the wake in the asking racer's own group would push by 100.
  place_push_constants(base);
  place_push_source(base, game::water::kCourseSources, kParams, 4, 5, 1, 0);
  place_push_source(base, game::water::kWakeSources, kParams, 4, 5, 1, 0);
  place_push_source(base, game::water::kWakeSources + 2480 * racer_of(0), kParams, 4, 5, 100, 0);
  struct Case {
    float velocity_x, speed, wave;
  };
  const Case cases[] = {
      {1.0f, 7.0f, 0.0f},   // along the velocity, fast: both dropped
      {1.0f, 6.0f, 9.0f},   // at the threshold: kept (3 * 2 + 3)
      {-1.0f, 7.0f, 9.0f},  // against the velocity: kept
      {0.0f, 7.0f, 9.0f},   // across it (dot 0): kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.velocity_x);
    vec(b + 32, {4, 1, 5, 1});
    vec(b + 48, {c.velocity_x, 0, 0, 0});
    rig(base, racer_of(0)).horizontal_speed = c.speed;
    craft_state(base, r).horizontal_speed = 100.0f;  // the record's own copy is not the test
    substep();
    expect_vec(vec(r + 112), {c.wave, 0, 0, 0});
    expect_vec(vec(r + 48), {c.wave, 0, 0, 0});
  }
}

TEST_F(PhysicsSubstepTest, OnlyAPureSurfaceContactDampsTheLiftWhichIsThenCapped) {
  struct Case {
    uint32_t bits;
    float lift, after;
    uint32_t surface;
  };
  const Case cases[] = {
      {0x400, 10.0f, 5.0f, 1}, {0x408, 10.0f, 5.0f, 1}, {0x401, 10.0f, 7.5f, 0},
      {0x1400, 4.0f, 4.0f, 0}, {0x008, 10.0f, 7.5f, 0}, {0x400, 14.0f, 7.5f, 1},
      {0x400, 12.0f, 7.5f, 1},  // damped to 6, the threshold itself: capped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const uint32_t r = craft_at(3);
    put_u32(r + 1192, 0);
    put_u32(r + 1812, 0);
    answers[kContact] = [&](PPCContext& cx, uint8_t*) {
      if (guest::r32(cx.r4) != r + 592) return;
      put_f32(r + 628, c.lift);  // the force sum, the pass's total at +596
      put_u32(r + 852, c.bits);
    };
    substep();
    EXPECT_FLOAT_EQ(f32(r + 596), c.after);
    EXPECT_EQ(u32(r + 1192), c.surface);
    EXPECT_EQ(u32(r + 1812), c.bits);
  }
}

TEST_F(PhysicsSubstepTest, ContactResultsFoldIntoTheUpdateAccumulators) {
  const uint32_t r = craft_at(1), b = body_at(1);
  vec(r + 240, {1, 0, 0, 0});   // drift (1, 0, 2) over dt = 0.5: (0.5, 0, 1)
  vec(r + 1760, {0, 0, 2, 0});  // (+192 is the pose step's: zero here)
  vec(b + 48, {0.25f, 0.5f, 0, 0});
  vec(r + 384, {1, 1, 1, 1});
  put_f32(r + 1136, 3.0f);
  put_u32(r + 1180, 2);
  put_u32(r + 1812, 0x10);
  put_u32(r + 2512, 1);             // hull word: 8 joins +1812
  put_u32(0x834CF670 + 4 * 1, 69);  // low six bits 5
  Vec4 velocity_seen{};
  answers[kContact] = [&](PPCContext& cx, uint8_t*) {
    if (guest::r32(cx.r3) != b) return;
    velocity_seen = vec(b + 48);
    vec(r + 704, {2, 4, 6, 8});  // two points: the pass leaves their mean
    vec(r + 752, {0, 3, 4, 2});  // the pass leaves it unit, w zero
    vec(r + 688, {4, 8, 12, 16});
    put_f32(r + 828, 2.5f);
    put_u32(r + 856, 2);
    put_u32(r + 804, 0x1);
    put_u32(r + 808, 0x2);
    put_u32(r + 812, 0x4);
    put_u32(r + 840, 0x8);
    put_u32(r + 844, 0x20);  // bit 5
    put_u32(r + 848, 0x40);
    put_u32(r + 852, 0x80);
  };
  substep();
  expect_vec(velocity_seen, {0.75f, 0.5f, 1.0f, 0});
  expect_vec(vec(b + 48), {0.25f, 0.5f, 0, 0});  // the drift is taken out again
  expect_vec(vec(r + 384), {2, 3, 4, 5});
  EXPECT_EQ(u32(r + 1180), 3u);
  EXPECT_FLOAT_EQ(f32(r + 1136), 2.5f);
  EXPECT_EQ(u32(r + 1824), 0x1u);
  EXPECT_EQ(u32(r + 1820), 0x2u);
  EXPECT_EQ(u32(r + 1828), 0x4u);
  EXPECT_EQ(u32(r + 1832), 0x8u);
  EXPECT_EQ(u32(r + 1808), 0x20u);
  EXPECT_EQ(u32(r + 1804), 0x40u);
  EXPECT_EQ(u32(r + 1812), 0x98u);
  EXPECT_EQ(u32(r + 1816), 1u);
  // (0, 3, 4) of unit length.
  expect_vec(vec(r + 1120), {0, 0.6f, 0.8f, 0});
  // Position: the drift of the force pass, then a quarter of the correction,
  // and the two advances at the velocity (0.25, 0.5, 0) over dt 0.5 each.
  expect_vec(vec(b + 32), {0.5f + 1 + 0.25f, 2 + 0.5f, 1 + 3, 4});
}

TEST_F(PhysicsSubstepTest, ContactCountZeroAndZeroDirectionKeepTheirAccumulators) {
  const uint32_t r = craft_at(0);
  vec(r + 384, {1, 1, 1, 1});
  put_f32(r + 1136, 2.0f);
  vec(r + 1120, {9, 9, 9, 9});
  answers[kContact] = [&](PPCContext& cx, uint8_t*) {
    if (guest::r32(cx.r4) != r + 592) return;
    vec(r + 704, {1, 2, 3, 4});
    put_f32(r + 828, 2.5f);  // above the minimum
    put_u32(r + 808, 1);     // a direction of length 0
    put_u32(r + 856, 0);
  };
  substep();
  expect_vec(vec(r + 384), {1, 1, 1, 1});
  EXPECT_EQ(u32(r + 1180), 0u);
  EXPECT_FLOAT_EQ(f32(r + 1136), 2.0f);
  expect_vec(vec(r + 1120), {0, 0, 0, 0}, 0.0f);
}

TEST_F(PhysicsSubstepTest, BitNumberUsesItsLowSixBits) {
  struct Case {
    uint32_t number, bits, set;
  };
  const Case cases[] = {{5, 0x20, 1}, {37, 0x20, 0}, {32, 0x1, 0}, {64, 0x1, 1}, {6, 0x20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const uint32_t r = craft_at(2);
    put_u32(r + 1816, 0);
    put_u32(0x834CF670 + 4 * 2, c.number);
    put_u32(0x834CF670 + 4 * racer_of(2), c.bits == 0x20 ? 5 : 0);  // the racer's is not used
    answers[kContact] = [&](PPCContext& cx, uint8_t*) {
      if (guest::r32(cx.r4) == r + 592) put_u32(r + 844, c.bits);
    };
    substep();
    EXPECT_EQ(u32(r + 1816), c.set);
  }
}

TEST_F(PhysicsSubstepTest, SpeedAboveTheThresholdIsLimitedToUnitLengthKeepingW) {
  vec(body_at(0) + 48, {2, 0, 0, 9});  // dot3 = 4, the threshold: untouched
  vec(body_at(1) + 48, {3, 0, 4, 9});
  const uint32_t w_bits = 0x7FC00001;  // a NaN w lane survives either way
  put_u32(body_at(0) + 60, w_bits);
  put_u32(body_at(1) + 60, w_bits);
  substep();
  EXPECT_EQ(f32(body_at(0) + 48), 2.0f);
  EXPECT_EQ(u32(body_at(0) + 60), w_bits);
  const Vec4 v = vec(body_at(1) + 48);
  EXPECT_NEAR(v[0], 0.6f, 1e-6f);
  EXPECT_NEAR(v[2], 0.8f, 1e-6f);
  EXPECT_EQ(u32(body_at(1) + 60), w_bits);
}

}  // namespace
}  // namespace velra::test
