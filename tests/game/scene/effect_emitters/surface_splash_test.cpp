// The surface splash trigger and its per-frame driver over fixture anchors:
// which moves splash and with which effect number and velocity, the probes'
// arguments, the cooldown after a splash, the gated slots' re-seeding and the
// pause.
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "game_test.h"
#include "scene/effect_emitters/surface_splash.h"
#include "scene/scene_stages/location_scene_objects.h"

namespace velra::test {
namespace {

namespace fx = velra::game::effects;
using guest::r32;
using Vec = std::array<float, 4>;

// Stands for the class table of the ground object; the driver finds its two probes at offsets 44
// and 64.
constexpr uint32_t kGroundClass = 0x83E00000;
constexpr uint32_t kHeightProbe = 0x82A79680;
constexpr uint32_t kCodeProbe = 0x82A79684;
constexpr float kReach = 40.0f;
// The driver adds this to the probed height, so an anchor may be slightly above the surface and
// still splash.
constexpr float kMargin = 0.25f;
constexpr float kScalar = 1.5f;
// The lowest value a lane of the splash velocity may have before y is made upward.
constexpr float kFloor = -2.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

guest::v128 vec(const Vec& v) {
  guest::v128 out{};
  for (int l = 0; l < 4; ++l) guest::v128_set_element(out, l, v[l]);
  return out;
}
Vec lanes(const guest::v128& v) {
  return {guest::v128_element(v, 0), guest::v128_element(v, 1), guest::v128_element(v, 2),
          guest::v128_element(v, 3)};
}

// One call of either ground probe, told apart by the height flag. The probes receive x and z but
// no y in the recorded registers.
struct Probe {
  bool height;
  uint32_t object, r6;
  double x, z, reach;
};
struct Spawn {
  uint32_t number;
  double scalar;
  Vec position, velocity;
};

// Runs the real trigger and driver against faked ground probes and a faked effect spawn. The fakes
// append to probes and spawns, which tests clear when they need to count from zero.
class SurfaceSplashTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t a = 0; a < 5; ++a) {
      // The anchors use joints 1, 3, 5, 7 and 9. place() repeats this formula, so the two must
      // change together.
      put_u32(fx::kAnchorJointIndex + 4 * a, 2 * a + 1);
      put_u32(fx::kAnchorEnabled + 4 * a, 1);
      put_f32(fx::kAnchorMinStep + 4 * a, 0.5f);
      put_u32(fx::kAnchorCooldownReload + 4 * a, 5);
    }
    put_f32(0x82064494, kReach);
    put_f32(0x8228A5C0, kMargin);
    put_f32(0x821CE4A4, kScalar);
    put_f32(0x8228B9B0, kFloor);
    put_f32(0x823E9434, 0.0f);
    // All four slots start present and not held; each test switches off the ones it does not want.
    for (uint32_t g = 0; g < 4; ++g) set_slot(g, 1, 0);
    put_u32(velra::game::scene::kSceneControlObject, kGroundClass);
    put_u32(kGroundClass + 44, kHeightProbe);
    put_u32(kGroundClass + 64, kCodeProbe);
    fake(kHeightProbe, [this](PPCContext& c, uint8_t*) {
      // The call is recorded first because f1 carries x on entry and the height on return.
      probes.push_back({true, r32(c.r3), r32(c.r6), c.f1, c.f2, c.f3});
      // Read through the captured fixture at call time, so a test can change the surface between
      // frames.
      c.f1 = surface_height;
    });
    fake(kCodeProbe, [this](PPCContext& c, uint8_t*) {
      probes.push_back({false, r32(c.r3), r32(c.r6), c.f1, c.f2, c.f3});
      c.r3 = surface_code;
    });
    fake(0x82672E40, [this](PPCContext& c, uint8_t*) {
      // r3 holds the effect number on entry and the result on return, so it has to be saved before
      // it is overwritten.
      spawns.push_back({r32(c.r3), c.f1, lanes(c.v[1]), lanes(c.v[2])});
      c.r3 = 0;
    });
  }

  void set_slot(uint32_t g, uint8_t present, uint8_t held) {
    const uint32_t state = fx::kSplashCharacterStates + fx::kSplashCharacterStateSize * g;
    put_u8(state + fx::kCharacterPresent, present);
    put_u8(state + fx::kCharacterHeld, held);
  }
  // The joint record that holds anchor a of slot g (joint index 2a + 1).
  void place(uint32_t g, uint32_t a, const Vec& p) {
    // Each slot has 32 joint records of 64 bytes. Anchor 2 of slot 1 is joint 32 + 5 = 37, at byte
    // 2368.
    const uint32_t at = fx::kAnchorJointPositions + 64 * (32 * g + 2 * a + 1);
    for (uint32_t l = 0; l < 4; ++l) put_f32(at + 4 * l, p[l]);
  }
  Vec read(uint32_t address) const {
    return {f32(address), f32(address + 4), f32(address + 8), f32(address + 12)};
  }
  void put_vec(uint32_t address, const Vec& v) {
    for (uint32_t l = 0; l < 4; ++l) put_f32(address + 4 * l, v[l]);
  }
  Vec last_position(uint32_t g, uint32_t a) const {
    return read(fx::effect_anchor(g, a) + fx::kAnchorLastPosition);
  }
  Vec last_step(uint32_t g, uint32_t a) const {
    return read(fx::effect_anchor(g, a) + fx::kAnchorLastStep);
  }
  uint32_t cooldown(uint32_t g, uint32_t a) const { return u32(fx::anchor_cooldown(g, a)); }

  // Calls the trigger without the driver, so no probe, margin or cooldown is involved and height
  // is the exact limit. Returns 1 for a splash and 0 otherwise.
  uint32_t trigger(uint32_t entry, const Vec& position, float height, float min_step,
                   uint32_t code) {
    ctx.r3 = entry;
    ctx.v[1] = vec(position);
    ctx.f1 = height;
    ctx.f2 = min_step;
    ctx.r6 = code;
    sub_82675548(ctx, base);
    return r32(ctx.r3);
  }
  void frame() { sub_826752D0(ctx, base); }
  // Compares x exactly, so tests give each frame or anchor an x of its own. An anchor that is
  // probed counts 2, once for the height and once for the code.
  size_t probes_at(float x) const {
    size_t n = 0;
    for (const Probe& p : probes) n += p.x == x;
    return n;
  }

  double surface_height = 0.0;
  // Code 1 is one of the two codes that splash, so by default only movement and height decide.
  uint32_t surface_code = 1;
  std::vector<Probe> probes;
  std::vector<Spawn> spawns;
};

TEST_F(SurfaceSplashTest, TriggerSplashesOnlyPastTheStepBelowTheHeightOnCodesOneAndThree) {
  const uint32_t entry = fx::effect_anchor(1, 2);
  // All three conditions must hold: a step longer than min_step, y below the height, and code 1 or
  // 3. The comparisons are strict, so a value exactly at a limit does not splash.
  const struct {
    Vec from, to;
    float height, min_step;
    uint32_t code, number;  // 0 = no splash
  } rows[] = {
      {{1, -5, 1, 1}, {1, -5, 1, 1}, 0, 0, 1, 0},        // standing still
      {{0, 2, 0, 1}, {1, 2, 0, 1}, 1, 0.5f, 1, 0},       // above the height
      {{0, 1, 0, 1}, {1, 1, 0, 1}, 1, 0.5f, 1, 0},       // at the height
      {{0, -1, 0, 1}, {1, -1, 0, 1}, 0, 0.5f, 1, 85},    // below, code 1
      {{0, -1, 0, 1}, {1, -1, 0, 1}, 0, 0.5f, 3, 86},    // code 3
      {{0, -1, 0, 1}, {1, -1, 0, 1}, 0, 0.5f, 2, 0},     // other codes never splash
      {{0, -1, 0, 1}, {1, -1, 0, 1}, 0, 0.5f, 0, 0},     //
      {{0, -1, 0, 1}, {0.5f, -1, 0, 1}, 0, 0.5f, 1, 0},  // a step of exactly the limit
      {{0, 3, 0, 1}, {3, -1, 0, 1}, 0, 4.9f, 1, 85},     // the step's length counts y: 5
      {{0, 3, 0, 1}, {3, -1, 0, 1}, 0, 5.0f, 1, 0},      //
      {{0, 0, 0, 0}, {0, 0, 0, 9}, 1, 0.5f, 1, 0},       // w is no movement
      {{0, -1, 0, 1}, {1, kNaN, 0, 1}, 0, 0.5f, 1, 0},   // NaN fails both comparisons
      {{0, -1, 0, 1}, {1, -1, 0, 1}, kNaN, 0.5f, 1, 0},  //
  };
  for (const auto& row : rows) {
    spawns.clear();
    put_vec(entry + fx::kAnchorLastPosition, row.from);
    // Sevens and a cleared tracked flag are starting values that no row produces, so the checks
    // below prove that the trigger wrote them.
    put_vec(entry + fx::kAnchorLastStep, {7, 7, 7, 7});
    put_u32(entry + fx::kAnchorTracked, 0);
    const uint32_t result = trigger(entry, row.to, row.height, row.min_step, row.code);
    EXPECT_EQ(result, row.number != 0 ? 1u : 0u) << row.to[0] << " code " << row.code;
    ASSERT_EQ(spawns.size(), row.number != 0 ? 1u : 0u);
    if (row.number != 0) {
      EXPECT_EQ(spawns[0].number, row.number);
    }
    // The history is kept whether or not it splashes.
    const Vec position = read(entry + fx::kAnchorLastPosition);
    const Vec step = read(entry + fx::kAnchorLastStep);
    for (int l = 0; l < 4; ++l) {
      // NaN is unequal to itself and needs its own check; the step of that lane is not compared.
      if (std::isnan(row.to[l])) {
        EXPECT_TRUE(std::isnan(position[l]));
        continue;
      }
      EXPECT_EQ(position[l], row.to[l]);
      // The stored step keeps all four lanes. The row that moves only w records a step of 9 there,
      // although w does not count as movement.
      EXPECT_EQ(step[l], row.to[l] - row.from[l]);
    }
    EXPECT_EQ(u32(entry + fx::kAnchorTracked), 1u);
  }
}

TEST_F(SurfaceSplashTest, TriggerVelocityIsTheStepChangeFlooredWithItsYMadeUpward) {
  const uint32_t entry = fx::effect_anchor(3, 4);
  // The velocity is the new step minus the last one. The floor comes before the sign change: a y
  // change of -2 - 4 = -6 is raised to -2 and then becomes 2, where the other order would give 6.
  const struct {
    Vec last_step, to;  // from the origin
    Vec velocity;
  } rows[] = {
      // change (-4, -6, 3, -0.5): floored to (-2, -2, 3, 0), y made upward
      {{1, 4, -1, 0.5f}, {-3, -2, 2, 0}, {-2, 2, 3, 0}},
      // change (1, -1, -3, 2): y -1 is above the floor and becomes 1
      {{0, 0, 0, 0}, {1, -1, -3, 2}, {1, 1, -2, 2}},
      // change (-0.5, 1.5, 0, 0) from a rising step
      {{1.5f, -3, 0, 0}, {1, -1.5f, 0, 0}, {-0.5f, 1.5f, 0, 0}},
  };
  for (const auto& row : rows) {
    spawns.clear();
    // Starting from the origin makes the target position equal to the new step.
    put_vec(entry + fx::kAnchorLastPosition, {0, 0, 0, 0});
    put_vec(entry + fx::kAnchorLastStep, row.last_step);
    // Each target has a negative y, below the height of 0, and a step longer than 0.5, so every
    // row splashes.
    ASSERT_EQ(trigger(entry, row.to, 0, 0.5f, 3), 1u);
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].number, 86u);
    EXPECT_EQ(spawns[0].scalar, kScalar);
    EXPECT_EQ(spawns[0].position, row.to);
    EXPECT_EQ(spawns[0].velocity, row.velocity);
    EXPECT_GE(spawns[0].velocity[1], 0.0f);
  }
}

TEST_F(SurfaceSplashTest, DriverProbesEnabledAnchorsOfActiveSlotsAndAddsTheMargin) {
  for (uint32_t g : {0u, 2u, 3u}) set_slot(g, 0, 0);
  set_slot(2, 1, 1);  // held
  // The enabled flag is indexed by anchor alone, so this switches anchor 3 off in all four slots.
  put_u32(fx::kAnchorEnabled + 4 * 3, 0);
  surface_height = 10.0;
  // Every anchor of slot 1 moves by 1 in x to just inside or outside the margin.
  const float y[5] = {10.2f, 10.3f, 9.0f, 9.0f, 10.24f};
  for (uint32_t a = 0; a < 5; ++a) {
    place(1, a, {100.0f + a, y[a], -7.0f - a, 1});
    // The step of 1 in x is longer than the minimum of 0.5, so movement holds none of these
    // anchors back.
    put_vec(fx::effect_anchor(1, a) + fx::kAnchorLastPosition, {99.0f + a, y[a], -7.0f - a, 1});
  }
  place(0, 0, {5, 0, 5, 1});
  frame();
  // Height then code for anchors 0, 1, 2 and 4 of slot 1, nothing else.
  ASSERT_EQ(probes.size(), 8u);
  const uint32_t probed[4] = {0, 1, 2, 4};
  for (size_t i = 0; i < probes.size(); ++i) {
    const Probe& p = probes[i];
    // Two probes belong to each anchor: entry 5 is 5 / 2 = 2, the code probe of anchor 2. Anchor 1
    // is probed for its code as well, although it is above the limit.
    const uint32_t a = probed[i / 2];
    EXPECT_EQ(p.height, i % 2 == 0) << i;
    EXPECT_EQ(p.object, velra::game::scene::kSceneControlObject);
    if (p.height) {
      EXPECT_EQ(p.r6, 1u);
    }
    EXPECT_EQ(p.x, 100.0f + a);
    EXPECT_EQ(p.z, -7.0f - a);
    EXPECT_EQ(p.reach, kReach);
  }
  // Below 10 + 0.25 splashes (anchors 0, 2 and 4), above it does not.
  ASSERT_EQ(spawns.size(), 3u);
  EXPECT_EQ(spawns[0].position[0], 100.0f);
  EXPECT_EQ(spawns[1].position[0], 102.0f);
  EXPECT_EQ(spawns[2].position[0], 104.0f);
  // Only a splash loads the cooldown. Anchor 1 was probed without splashing and anchor 3 was
  // disabled, so both stay at zero.
  const uint32_t expected_cooldown[5] = {5, 0, 5, 0, 5};
  for (uint32_t a = 0; a < 5; ++a) EXPECT_EQ(cooldown(1, a), expected_cooldown[a]) << a;
  // The disabled anchor and the inactive slots are re-seeded where they stand.
  EXPECT_EQ(last_position(1, 3), (Vec{103, 9, -10, 1}));
  EXPECT_EQ(last_step(1, 3), (Vec{0, 0, 0, 0}));
  EXPECT_EQ(last_position(0, 0), (Vec{5, 0, 5, 1}));
  // The anchor that was probed keeps its measured step, while a re-seeded one gets a zero step.
  EXPECT_EQ(last_step(1, 0), (Vec{1, 0, 0, 0}));
}

TEST_F(SurfaceSplashTest, SplashCooldownSkipsActiveFramesOnlyAndReseedsTheAnchor) {
  for (uint32_t g = 1; g < 4; ++g) set_slot(g, 0, 0);
  // Leaves anchor 0 of slot 0 as the only one that can be probed.
  for (uint32_t a = 1; a < 5; ++a) put_u32(fx::kAnchorEnabled + 4 * a, 0);
  surface_height = 0.0;
  // One unit behind the first frame's x of 0, so that frame already has a step of 1 and splashes.
  put_vec(fx::effect_anchor(0, 0) + fx::kAnchorLastPosition, {-1, -3, 0, 1});
  // A splash loads 5, and each active frame then counts one down without probing. The two held
  // frames leave it at 3. The frame that reaches 0 is still skipped, so the next probe comes one
  // frame later.
  const struct {
    uint8_t held;
    bool probed;
    uint32_t cooldown;
  } frames[] = {
      {0, true, 5},  {0, false, 4}, {0, false, 3}, {1, false, 3}, {1, false, 3},
      {0, false, 2}, {0, false, 1}, {0, false, 0}, {0, true, 5},
  };
  float x = 0;
  for (const auto& f : frames) {
    SCOPED_TRACE(x);
    set_slot(0, 1, f.held);
    place(0, 0, {x, -3, 0, 1});
    // Spawns pile up over the frames, so each frame is judged by the difference.
    const size_t spawned = spawns.size();
    frame();
    EXPECT_EQ(probes_at(x), f.probed ? 2u : 0u);
    EXPECT_EQ(spawns.size() - spawned, f.probed ? 1u : 0u);
    EXPECT_EQ(cooldown(0, 0), f.cooldown);
    EXPECT_EQ(last_position(0, 0), (Vec{x, -3, 0, 1}));
    // A re-seeded anchor measures one frame's movement when it is probed again.
    EXPECT_EQ(last_step(0, 0), (Vec{f.probed ? 1.0f : 0.0f, 0, 0, 0}));
    x += 1;
  }
}

TEST_F(SurfaceSplashTest, GatedSlotIsReseededEveryFrameAndMeasuresOneFrameWhenBack) {
  // Held, absent, and both together: each of these gates the slot in the same way.
  const struct { uint8_t present, held; } gates[] = {{1, 1}, {0, 0}, {0, 1}};
  for (uint32_t g : {0u, 1u, 3u}) set_slot(g, 0, 0);
  for (const auto& gate : gates) {
    // Entries from the previous gate's active frame would otherwise still be counted by probes_at.
    probes.clear();
    // A cooldown that must stay at 2, since gated frames do not count it down.
    put_u32(fx::anchor_cooldown(2, 1), 2);
    // Far above the surface: nothing splashes, only the history moves.
    surface_height = -100.0;
    for (float x = 0; x < 4; x += 1) {
      set_slot(2, gate.present, gate.held);
      place(2, 1, {x * 10, 0, 0, 1});
      frame();
      EXPECT_EQ(probes_at(x * 10), 0u);
      EXPECT_EQ(last_position(2, 1), (Vec{x * 10, 0, 0, 1}));
      EXPECT_EQ(cooldown(2, 1), 2u);
    }
    // Cleared so that the first active frame probes at once and does not spend itself on the
    // cooldown.
    put_u32(fx::anchor_cooldown(2, 1), 0);
    set_slot(2, 1, 0);
    // The last gated frame left the anchor at x 30, so 31 must give a step of 1 and not the
    // distance from where the gating began.
    place(2, 1, {31, 0, 0, 1});
    frame();
    EXPECT_EQ(probes_at(31), 2u);
    EXPECT_EQ(last_step(2, 1), (Vec{1, 0, 0, 0}));
  }
}

TEST_F(SurfaceSplashTest, PausedDriverTouchesNothing) {
  put_u32(fx::kPauseFlag, 1);
  // Slot 1 is active, so a frame that was not paused would lower this to 2.
  put_u32(fx::anchor_cooldown(1, 0), 3);
  put_u32(fx::effect_anchor(0, 0) + fx::kAnchorTracked, 1);
  // Values unlike the placed joints, so that a re-seeded or updated history would be noticed.
  put_vec(fx::effect_anchor(0, 1) + fx::kAnchorLastPosition, {1, 2, 3, 4});
  put_vec(fx::effect_anchor(0, 1) + fx::kAnchorLastStep, {5, 6, 7, 8});
  // Every anchor is below the surface and far from its last position, so without the pause these
  // frames would probe and splash.
  for (uint32_t g = 0; g < 4; ++g)
    for (uint32_t a = 0; a < 5; ++a) place(g, a, {50.0f + a, -9, 0, 1});
  frame();
  frame();
  EXPECT_TRUE(probes.empty());
  EXPECT_TRUE(spawns.empty());
  EXPECT_EQ(cooldown(1, 0), 3u);
  EXPECT_EQ(u32(fx::effect_anchor(0, 0) + fx::kAnchorTracked), 1u);
  EXPECT_EQ(last_position(0, 1), (Vec{1, 2, 3, 4}));
  EXPECT_EQ(last_step(0, 1), (Vec{5, 6, 7, 8}));
  // The same setup without the pause does count down and probe, which shows that the flag alone
  // held the driver back.
  put_u32(fx::kPauseFlag, 0);
  frame();
  EXPECT_EQ(cooldown(1, 0), 2u);
  EXPECT_FALSE(probes.empty());
}

}  // namespace
}  // namespace velra::test
