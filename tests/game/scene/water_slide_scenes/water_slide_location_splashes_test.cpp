// The water slide's splash emitter and its line of splashes: which spawners
// and ripples each slide state runs (pause, gate byte, speed threshold, the
// two heights of state 7), what the spawners are handed, and the steps,
// positions and velocities of the line.
#include <cmath>
#include <string>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

namespace engine = game::engine;
using engine::Vec4;

constexpr uint32_t kState = 0x8395794C, kSubState = 0x83957950, kGate = 0x83957D44;
// kOnce is a byte that each unpaused run clears; a paused run leaves it as it was.
constexpr uint32_t kOnce = 0x83957D4C, kPause = 0x82E2DD3C;
constexpr uint32_t kFirstY = 0x833B74FC, kSecondY = 0x833B750C;

// Fakes the spawners, the line, the ripple and the final advance, so the emitter's choices appear
// as a list of names in call order.
class WaterSlideEmitterTest : public GameTest {
 protected:
  // The trace covers all fakes, while the three vectors below are filled by the four spawners
  // only, one entry per call.
  std::vector<std::string> trace;
  std::vector<Vec4> directions;
  std::vector<uint64_t> first_words;
  std::vector<float> units;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82064468, 0.5f);
    put_f32(0x820BD90C, 0.25f);
    put_f32(0x821CE5A0, 5.0f);   // speed threshold
    put_f32(0x821CE398, 2.0f);   // height threshold
    put_f32(0x823EC618, 0.75f);  // ripple strength
    engine::store_vec4(base, 0x83957D80, {1.0f, 2.0f, 3.0f, 1.0f});
    engine::store_vec4(base, 0x833B53C0, {7.0f, 8.0f, 9.0f, 0.0f});
    // The placement: up (0, 1, 0), heading (0, 0, 1), no turn and no lift,
    // so the rider frame's position (1, 2, 3) moves the constant last row
    // (9, 18, 27, 1) to a translation by (10, 20, 30).
    place_scalar_sine_cosine(base);
    // The up vector, the heading and the constant row complete the placement described above;
    // changing one of them changes the direction expected for the wide ring.
    engine::store_vec4(base, 0x83957DC0, {0.0f, 1.0f, 0.0f, 0.0f});
    engine::store_vec4(base, 0x83957DD0, {0.0f, 0.0f, 1.0f, 0.0f});
    engine::store_vec4(base, 0x8219AAC0, {9.0f, 18.0f, 27.0f, 1.0f});
    const std::pair<uint32_t, const char*> spawners[] = {{0x825F6BA8, "aimed ring"},
                                                         {0x825F75A0, "sprays"},
                                                         {0x825F7138, "wide ring"},
                                                         {0x825F7960, "fan"}};
    for (const auto& [address, name] : spawners) {
      fake(address, [this, name = std::string(name)](PPCContext& c, uint8_t*) {
        EXPECT_EQ(engine::vreg(c, 1), (Vec4{1.0f, 2.0f, 3.0f, 1.0f})) << name;
        trace.push_back(name);
        directions.push_back(engine::vreg(c, 2));
        // The full 64-bit register is kept, because it carries two floats of the matrix at once.
        first_words.push_back(c.r3);
        units.push_back(static_cast<float>(c.f1));
      });
    }
    // The line is only noted by name here; its splashes are tested with the real function in the
    // last fixture.
    fake(0x825F7F08, [this](PPCContext&, uint8_t*) { trace.push_back("line"); });
    fake(0x8262AEB0, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), 0x83C73630u);
      EXPECT_FLOAT_EQ(static_cast<float>(c.f1), 0.75f);
      EXPECT_EQ(engine::vreg(c, 1), (Vec4{7.0f, 8.0f, 9.0f, 0.0f}));
      trace.push_back("ripple");
    });
    fake(0x82672C20, [this](PPCContext&, uint8_t*) { trace.push_back("advance"); });
  }
  // Clears the trace and the directions but not first_words and units, so index 0 of those two
  // always means the first spawner call of the test.
  std::vector<std::string> run() {
    trace.clear();
    directions.clear();
    sub_825F83D0(ctx, base);
    return trace;
  }
};

using Calls = std::vector<std::string>;

TEST_F(WaterSlideEmitterTest, EachSlideStateRunsItsSpawnersAndRipples) {
  struct Case {
    uint32_t state, sub_state;
    uint8_t gate;
    Vec4 motion;
    float first_y, second_y;
    Calls calls;
  };
  // Speed is measured without the height component. (4, 3.1) gives about 5.06, just above the
  // threshold 5, and the -9 in both vectors must not count.
  const Vec4 fast{3.0f, -9.0f, 0.0f, 0.0f};  // across 3: below the threshold 5
  const Vec4 faster{4.0f, -9.0f, 3.1f, 0.0f};
  // The gate byte matters for the rings and sprays: state 3 does nothing without it, and state 4/4
  // loses only its wide ring. The fan depends on speed alone. In state 7/3 the ripple needs the
  // first height strictly below 2 and the second strictly above it, so either one at exactly 2
  // stops it.
  const Case cases[] = {
      {3, 0, 1, fast, 0, 0, {"aimed ring", "sprays", "sprays", "advance"}},
      {3, 0, 0, fast, 0, 0, {"advance"}},
      {4, 4, 1, fast, 0, 0, {"wide ring", "ripple", "advance"}},
      {4, 4, 0, fast, 0, 0, {"ripple", "advance"}},
      {4, 0, 0, faster, 0, 0, {"line", "fan", "ripple", "advance"}},
      {4, 0, 1, fast, 0, 0, {"line", "ripple", "advance"}},
      {4, 0, 0, {0, 0, 0, 0}, 0, 0, {"line", "ripple", "advance"}},
      {4, 0, 0, {0, 50.0f, 0, 0}, 0, 0, {"line", "ripple", "advance"}},  // height only
      {1, 0, 1, faster, 0, 0, {"line", "advance"}},
      {7, 3, 0, faster, 1.0f, 3.0f, {"line", "ripple", "advance"}},
      {7, 3, 0, faster, 2.0f, 3.0f, {"line", "advance"}},
      {7, 3, 0, faster, 1.0f, 2.0f, {"line", "advance"}},
      {7, 3, 0, faster, 3.0f, 1.0f, {"line", "advance"}},
      {5, 0, 1, faster, 1.0f, 3.0f, {"advance"}},
  };
  for (const Case& c : cases) {
    put_u32(kState, c.state);
    put_u32(kSubState, c.sub_state);
    put_u8(kGate, c.gate);
    // Set again for each case, so the check below sees it cleared in every state, even where only
    // the advance runs.
    put_u8(kOnce, 1);
    put_f32(kFirstY, c.first_y);
    put_f32(kSecondY, c.second_y);
    engine::store_vec4(base, 0x83957D90, c.motion);
    EXPECT_EQ(run(), c.calls) << c.state << "/" << c.sub_state << " gate " << int{c.gate};
    EXPECT_EQ(u8(kOnce), 0) << c.state;
  }
}

TEST_F(WaterSlideEmitterTest, PausedOnlyAdvancesTheEmitters) {
  put_u32(kPause, 1);
  put_u32(kState, 4);
  put_u32(kSubState, 0);
  put_u8(kGate, 1);
  put_u8(kOnce, 1);
  // State 4/0 at speed 40 would run line, fan and ripple; the pause must suppress all three and
  // still advance the emitters.
  engine::store_vec4(base, 0x83957D90, {40.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_EQ(run(), Calls{"advance"});
  EXPECT_EQ(u8(kOnce), 1);
}

TEST_F(WaterSlideEmitterTest, SpawnersGetThePlacementAndTheirDirections) {
  const Vec4 motion{4.0f, -6.0f, 8.0f, 2.0f};
  engine::store_vec4(base, 0x83957D90, motion);
  put_u8(kGate, 1);
  put_u32(kState, 3);
  run();
  ASSERT_EQ(directions.size(), 3u);
  EXPECT_EQ(directions[0], motion);
  // The scale is 0.5 here and 0.25 in the next line, applied to all four components, w included.
  EXPECT_EQ(directions[1], (Vec4{2.0f, -3.0f, 4.0f, 1.0f}));  // V ks
  EXPECT_EQ(directions[2], (Vec4{1.0f, -1.5f, 2.0f, 0.5f}));  // V times the second scale
  // 0x3F800000 is 1.0 as a float and the low half is 0.0, so the register holds the row's first
  // two values, 1 and 0.
  EXPECT_EQ(first_words[0], 0x3F80000000000000ull);           // M's first row in r3 ...
  EXPECT_EQ(units[0], 1.0f);

  put_u32(kState, 4);
  put_u32(kSubState, 4);
  run();
  ASSERT_EQ(directions.size(), 1u);
  // The translation (10, 20, 30) is added to (0, 0, 1), giving z = 31.
  EXPECT_EQ(directions[0], (Vec4{10.0f, 20.0f, 31.0f, 1.0f}));  // (0, 0, 1) through M

  put_u32(kSubState, 0);
  run();
  ASSERT_EQ(directions.size(), 1u);
  // Only the height changes: |-6| * 0.5 = 3. The fan runs because the speed across, about 8.9,
  // exceeds 5.
  EXPECT_EQ(directions[0], (Vec4{4.0f, 3.0f, 8.0f, 2.0f}));  // |Vy| ks
}

// Runs the real line function and records each splash it spawns, with simple constants that make
// the positions easy to work out by hand.
class WaterSlideLineSplashTest : public GameTest {
 protected:
  struct Spawn {
    uint32_t id;
    float parameter;
    Vec4 start, velocity;
  };
  std::vector<Spawn> spawns;

  void SetUp() override {
    GameTest::SetUp();
    const std::pair<uint32_t, float> constants[] = {
        {0x82063DE0, 1.0f}, {0x823E9434, 0.0f}, {0x823EB99C, 0.25f},
        {0x823EC318, 0.5f}, {0x8228BBA8, 2.0f}, {0x82200B40, 3.0f},
        {0x821CE85C, 0.5f}, {0x8228A5C0, 4.0f}, {0x822895F4, 3.0f}};
    for (const auto& [address, value] : constants) put_f32(address, value);
    // A and B are 8 apart along x at height 10, and C is the sideways direction z, so each axis
    // shows a separate part of the calculation.
    engine::store_vec4(base, 0x83C71FF0, {0.0f, 10.0f, 0.0f, 0.0f});  // A
    engine::store_vec4(base, 0x83C6D780, {8.0f, 10.0f, 0.0f, 0.0f});  // B
    engine::store_vec4(base, 0x83C72C40, {0.0f, 0.0f, 1.0f, 0.0f});   // C
    fake(0x82672E40, [this](PPCContext& c, uint8_t*) {
      spawns.push_back(
          {guest::r32(c.r3), static_cast<float>(c.f1), engine::vreg(c, 1), engine::vreg(c, 2)});
    });
  }
};

TEST_F(WaterSlideLineSplashTest, StepsAreTheLeastCountOfAtLeastOneReachingTheLimit) {
  // Whole limits are reached exactly, so 3.0 takes 3 steps and 3.01 takes 4. Zero and negative
  // limits still give one step.
  const std::pair<float, size_t> limits[] = {{-2.0f, 1}, {0.0f, 1}, {1.0f, 1},
                                             {2.5f, 3},  {3.0f, 3}, {3.01f, 4}};
  for (const auto& [limit, steps] : limits) {
    put_f32(0x822895F4, limit);
    spawns.clear();
    sub_825F7F08(ctx, base);
    // Each step spawns two splashes, so step i starts at index 2 * i. Its x is 2 * i, a quarter of
    // the distance from A to B per step, whatever the limit.
    ASSERT_EQ(spawns.size(), 2 * steps) << limit;
    for (size_t i = 0; i < steps; ++i) {
      EXPECT_FLOAT_EQ(spawns[2 * i].start[0], 2.0f * static_cast<float>(i)) << limit;
    }
  }
}

TEST_F(WaterSlideLineSplashTest, EachStepLowersThePointAndMovesTwoSplashesAlongTheDirection) {
  sub_825F7F08(ctx, base);
  // The limit of 3 from SetUp gives three steps; positions are checked for the first two.
  ASSERT_EQ(spawns.size(), 6u);
  for (const Spawn& s : spawns) {
    EXPECT_EQ(s.id, 78u);
    EXPECT_EQ(s.parameter, 1.0f);
  }
  // The first step at j = 0: no sine, w = 2, r = 0.5.
  EXPECT_EQ(spawns[0].start, (Vec4{0.0f, 8.0f, 8.0f, 0.0f}));  // k w along C
  // r = 0.5 times 4 gives the speed 2 along C. The height 8 above is 10 - w.
  EXPECT_EQ(spawns[0].velocity, (Vec4{0.0f, 0.0f, 2.0f, 0.0f}));
  EXPECT_EQ(spawns[1].start, (Vec4{0.0f, 8.0f, 0.25f, 0.0f}));  // q r along C
  EXPECT_EQ(spawns[1].velocity, (Vec4{0.0f, 0.0f, 0.25f, 0.0f}));
  // The second step at j = 1.
  const float s = static_cast<float>(std::sin(0.5));
  // sin(0.5) is about 0.479, so w is about 1.04 and r about 1.94. The point sits at height 8.96,
  // and the speeds are about 7.75 and 0.97.
  const float w = (1.0f - s) * 2.0f, r = s * 3.0f + 0.5f;
  EXPECT_FLOAT_EQ(spawns[2].start[1], 10.0f - w);
  EXPECT_FLOAT_EQ(spawns[2].start[2], 4.0f * w);
  EXPECT_FLOAT_EQ(spawns[2].velocity[2], r * 4.0f);
  EXPECT_FLOAT_EQ(spawns[3].start[2], 0.5f * r);
  EXPECT_FLOAT_EQ(spawns[3].velocity[2], r * 0.5f);
}

}  // namespace
}  // namespace velra::test
