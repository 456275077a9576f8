// The 154-element scene's effect cues: which frames fire which emissions,
// the scattered bursts and their random draws, the timed cue, and the
// ground-anchored cues.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;
using engine::Vec4;

constexpr uint32_t kClock = 0x833B4C84;
// Each point is a four-float vector, so the stride is 16 bytes: point(45) is 0x833B74B8 + 720 =
// 0x833B7788.
constexpr uint32_t point(uint32_t k) { return 0x833B74B8 + 16 * k; }
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The routines under test run unchanged; only the three functions they call out to are replaced,
// by a recorder of emissions, a fixed random draw and a rotation builder. A test writes the
// constants and points into guest memory, calls fire() with a clock value, then reads emissions
// and bounds.
class JointedRigCuesTest : public GameTest {
 protected:
  // The argument registers of one emission call: r3 is the effect number, f1 the scalar, and
  // vector registers 1 and 2 the position and the aim.
  struct Emission {
    uint32_t effect;
    float f1;
    Vec4 at, aim;
  };
  void SetUp() override {
    GameTest::SetUp();
    fake(0x82672E40, [this](PPCContext& c, uint8_t*) {
      emissions.push_back(
          {guest::r32(c.r3), static_cast<float>(c.f1), engine::vreg(c, 1), engine::vreg(c, 2)});
    });
    // Half of each bound; the bounds drawn are recorded.
    fake(0x8273F890, [this](PPCContext& c, uint8_t* b) {
      const float bound = guest::load_f32(b, guest::r32(c.r3));
      bounds.push_back(bound);
      c.f1 = 0.5 * bound;
    });
    // The matrix turns a row vector about y. A direction (0, 0, 3) picks out three times the third
    // row, (3 sin a, 0, 3 cos a), which is the form the aim checks below rely on.
    fake(
        0x82417A58, +[](PPCContext& c, uint8_t* b) {
          const float a = static_cast<float>(c.f1);
          engine::store_mat4(b, guest::r32(c.r3),
                             engine::Mat4{{{std::cos(a), 0, -std::sin(a), 0},
                                           {0, 1, 0, 0},
                                           {std::sin(a), 0, std::cos(a), 0},
                                           {0, 0, 0, 1}}});
        });
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x82194838, 2.0f);  // scale bound: s = 1
    put_f32(0x823EC318, 3.0f);  // angle bound: a = 1.5
    put_f32(0x82064494, 0.25f);
    put_f32(0x821CE85C, 7.0f);
    put_f32(0x82200B94, 4.0f);
    put_f32(0x8228A5C0, 9.0f);
    put_f32(0x820BD90C, 0.5f);
    // The x lane carries the point's index, so a sum or difference in a result tells which points
    // were read. The 99 in the last lane must not reach an emission: the positions are expected
    // with 0 there.
    for (uint32_t k : {10u, 11u, 18u, 19u, 22u, 23u, 44u, 45u, 82u, 83u, 86u, 87u})
      engine::store_vec4(base, point(k), {float(k), 0.0f, 1.0f, 99.0f});
    engine::store_vec4(base, point(45), {44.0f, 0.0f, -2.0f, 99.0f});  // p44 - p45 = (0, 0, 3)
  }
  // Both recordings are cleared first, so after the call they describe this frame alone. The
  // returned list holds only the effect numbers, in call order; a test that needs positions or
  // aims reads emissions afterwards.
  std::vector<uint32_t> fire(void (*routine)(PPCContext&, uint8_t*), float frame) {
    emissions.clear();
    bounds.clear();
    put_f32(kClock, frame);
    ctx.r3 = 0x12345678;  // not read
    routine(ctx, base);
    std::vector<uint32_t> effects;
    for (const Emission& e : emissions) effects.push_back(e.effect);
    return effects;
  }
  std::vector<Emission> emissions;
  std::vector<float> bounds;
};

TEST_F(JointedRigCuesTest, FramesFireTheirCuesInOrder) {
  using V = std::vector<uint32_t>;
  // The burst and the range emission share effect 66, so five equal numbers don't show which came
  // first. The burst tests settle that by position: the range emission is last at frame 190, but
  // first at 286 and 212.
  const V burst{66, 66, 66, 66}, burst_then_one{66, 66, 66, 66, 66}, one{66}, pair{85, 85};
  struct Case {
    void (*routine)(PPCContext&, uint8_t*);
    float frame;
    V effects;
  };
  // The clock is a float, yet 190.9 still counts as frame 190 and 191 no longer gets the burst.
  // The range emission holds from 190 to 200 and is gone at 201. Negative and NaN clocks must fire
  // nothing.
  const Case cases[] = {
      {sub_82615650, 190.9f, burst_then_one},  // the burst, then the range emission
      {sub_82615650, 191, one},
      {sub_82615650, 200, one},
      {sub_82615650, 201, {}},
      {sub_82615650, 368, pair},
      {sub_82615650, 418, pair},
      {sub_82615650, -0.5f, {}},
      {sub_82615650, kNaN, {}},
      {sub_82615AE8, 470, burst},
      {sub_82615AE8, 471, {}},
      {sub_82615DB0, 106, burst},
      {sub_82615DB0, 285, one},
      {sub_82615DB0, 286, burst_then_one},
      {sub_82615DB0, 302, burst_then_one},
      {sub_82615DB0, 306, {}},
      {sub_82615DB0, 330, one},
      {sub_82615DB0, 114, burst},
      {sub_82615DB0, 212, burst_then_one},
      {sub_82615DB0, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("frame {}", c.frame));
    V expected = c.effects;
    EXPECT_EQ(fire(c.routine, c.frame), expected);
  }
}

TEST_F(JointedRigCuesTest, BurstScattersTheScaledDirectionAboutTheVertical) {
  fire(sub_82615650, 190);
  // The indexing below reaches emissions[4], so a wrong count has to stop the test here.
  ASSERT_EQ(emissions.size(), 5u);
  EXPECT_EQ(bounds, (std::vector<float>{2, 3, 2, 3, 2, 3, 2, 3})) << "scale, then angle";
  const float a = 1.5f;
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    const Emission& e = emissions[n];
    EXPECT_FLOAT_EQ(e.f1, 3.0f + 1.0f) << "|p44 - p45| + the unit";
    EXPECT_EQ(e.at, (Vec4{44, 0, 1, 0})) << "the point, its rest lane";
    // With s = 1 the direction keeps its length 3, and the turn by 1.5 radians gives about (2.992,
    // 0, 0.212).
    EXPECT_NEAR(e.aim[0], 3 * std::sin(a), 1e-5);
    EXPECT_NEAR(e.aim[1], 0, 1e-6);
    EXPECT_NEAR(e.aim[2], 3 * std::cos(a), 1e-5);
    EXPECT_FLOAT_EQ(e.aim[3], 1.0f);
  }
  // The extra emission takes no random draw: eight bounds cover the four burst emissions, two
  // each. Its aim is (0, 0, 3) x 0.25, unturned.
  const Emission& spray = emissions[4];
  EXPECT_FLOAT_EQ(spray.f1, 7.0f);
  EXPECT_EQ(spray.aim, (Vec4{0, 0, 0.75f, 0})) << "a quarter of p44 - p45";
}

TEST_F(JointedRigCuesTest, LaterBurstsDrawTheirOwnScaleAndAngle) {
  fire(sub_82615DB0, 286);
  EXPECT_EQ(bounds, (std::vector<float>{0.5f, 3, 0.5f, 3, 0.5f, 3, 0.5f, 3}));
  // The range emission sits at index 0 in this routine, so the burst starts at index 1.
  ASSERT_EQ(emissions.size(), 5u);
  EXPECT_EQ(emissions[0].aim, (Vec4{0, 0, 0, 0})) << "the range emission has the rest aim";
  EXPECT_FLOAT_EQ(emissions[0].f1, 9.0f);
  // p86 - p87 = (-1, 0, 0), s = 9 + 0.25.
  EXPECT_NEAR(emissions[1].aim[0], -9.25f * std::cos(1.5f), 1e-5);
  // The bound 0.5 yields a draw of 0.25, so the length is 9.25 and the aim is about (-0.654, 0,
  // 9.227).
  EXPECT_NEAR(emissions[1].aim[2], 9.25f * std::sin(1.5f), 1e-5);

  // These constants serve only the frame 212 burst, with its own scale bound 2 and angle bound 6;
  // their halves, 1 and 3, enter the sums below.
  put_f32(0x8228BBA8, 2.0f);
  put_f32(0x821CE4A4, 6.0f);
  put_f32(0x82B49034, 0.5f);
  fire(sub_82615DB0, 212);
  ASSERT_EQ(emissions.size(), 5u);
  EXPECT_EQ(emissions[0].at, (Vec4{16, 0, 1, 0})) << "half of p10 + p22";
  // Q = half of p11 + p23 = (17, 0, 1): D = (-1, 0, 0); s = 2 + 1; a = (3 - 1) x 0.5.
  EXPECT_EQ(bounds, (std::vector<float>{2, 6, 2, 6, 2, 6, 2, 6}));
  // The scaled direction is (-3, 0, 0); turned by 1.0 radian and multiplied by 4 it becomes about
  // (-6.48, 0, 10.10).
  EXPECT_NEAR(emissions[1].aim[0], 4 * -3 * std::cos(1.0f), 1e-4);
  EXPECT_NEAR(emissions[1].aim[2], 4 * 3 * std::sin(1.0f), 1e-4);
  EXPECT_FLOAT_EQ(emissions[1].aim[3], 4.0f) << "the turned aim scaled in all four lanes";
}

// The cue is centred on 100 with a tolerance of 0.5. The values 99.5 and 100.5 are exact in
// binary, so they test the strict comparison itself and not a rounding; a NaN clock fails it too.
TEST_F(JointedRigCuesTest, TimedCueFiresStrictlyWithinItsTolerance) {
  put_f32(0x82194784, 100.0f);
  put_f32(0x822414CC, 0.5f);
  put_f32(0x821CE4A4, 3.0f);
  // Five different values, so that each lane of the position and aim shows which constant it came
  // from; the third aim lane is the 0.25 from SetUp.
  put_f32(0x823EC4A8, 1);
  put_f32(0x823EC4A4, 2);
  put_f32(0x823EC4A0, 3);
  put_f32(0x821CE4D0, 4);
  put_f32(0x821CB190, 5);
  for (const auto& [frame, fires] : std::vector<std::pair<float, bool>>{{100.0f, true},
                                                                        {99.6f, true},
                                                                        {100.4f, true},
                                                                        {100.5f, false},
                                                                        {99.5f, false},
                                                                        {kNaN, false}}) {
    EXPECT_EQ(fire(sub_82615588, frame),
              fires ? std::vector<uint32_t>{83} : std::vector<uint32_t>{})
        << frame;
  }
  // The loop ends on NaN, which leaves emissions empty, so the cue is fired again before its
  // arguments are read.
  fire(sub_82615588, 100.0f);
  EXPECT_EQ(emissions[0].at, (Vec4{1, 2, 3, 0}));
  EXPECT_EQ(emissions[0].aim, (Vec4{4, 5, 0.25f, 0}));
  EXPECT_FLOAT_EQ(emissions[0].f1, 3.0f);
}

TEST_F(JointedRigCuesTest, GroundCuesFireFourOnTheGroundInTheirRanges) {
  // The height query is a virtual call: the object's first word points to a table, and the entry
  // at offset 44 is the function. The object itself is expected back in r3.
  constexpr uint32_t kGround = 0x82E2DB50, kTable = 0x83E00000, kHeight = 0x82500180;
  put_u32(kGround, kTable);
  put_u32(kTable + 44, kHeight);
  std::vector<std::string> queries;
  fake(kHeight, [&](PPCContext& c, uint8_t*) {
    queries.push_back(
        fmt::format("{:08X} {} {} {} {}", guest::r32(c.r3), c.f1, c.f2, c.f3, guest::r32(c.r6)));
    c.f1 = 8.0;
  });
  // The translation is in the last row. Early frames use this matrix plus the offset (1, 2, 3), so
  // the query is made at x = 101, z = 303.
  engine::Mat4 a{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {100, 200, 300, 1}}};
  engine::store_mat4(base, 0x833B55D0, a);
  // Only the translation row of a second matrix is filled. Frame 660 reads it without the offset,
  // hence the query at 50 and 70.
  engine::store_vec4(base, 0x833B5450 + 48, {50, 60, 70, 1});
  put_f32(0x823EC49C, 1);
  put_f32(0x821D3E0C, 2);
  put_f32(0x823EBF10, 3);
  put_f32(0x821CB0B8, 10);
  put_f32(0x823EBC08, 2);
  put_f32(0x821CE2B0, 3);
  engine::store_vec4(base, point(22), {4, 0, 0, 0});
  engine::store_vec4(base, point(23), {1, 0, 0, 0});

  struct Case {
    float frame;
    uint32_t count;
  };
  for (const Case& c :
       {Case{137, 0}, Case{138, 4}, Case{217, 4}, Case{218, 0}, Case{605, 0}, Case{606, 4},
        Case{635, 4}, Case{653, 4}, Case{686, 4}, Case{687, 0}, Case{-1, 0}, Case{kNaN, 0}}) {
    queries.clear();
    EXPECT_EQ(fire(sub_82616AD0, c.frame).size(), c.count) << c.frame;
    // One height query serves all four emissions of a frame, and frames outside the ranges must
    // not query at all.
    EXPECT_EQ(queries.size(), c.count / 4) << c.frame;
  }

  queries.clear();
  fire(sub_82616AD0, 150);
  EXPECT_EQ(queries, (std::vector<std::string>{"82E2DB50 101 303 0.25 1"}));
  for (const Emission& e : emissions) {
    EXPECT_EQ(e.effect, 85u);
    EXPECT_EQ(e.at, (Vec4{101, 8, 303, 1})) << "the ground height replaces y";
    // The points are (4, 0, 0) and (1, 0, 0): distance 3, doubled to 6.
    EXPECT_FLOAT_EQ(e.f1, 6.0f) << "|p22 - p23| x 2";
    EXPECT_EQ(e.aim, (Vec4{3, 10, 0, 0}));
  }

  queries.clear();
  fire(sub_82616AD0, 660);
  EXPECT_EQ(queries, (std::vector<std::string>{"82E2DB50 50 70 0.25 1"}));
  EXPECT_EQ(emissions[0].at, (Vec4{50, 8, 70, 1}));

  // Equal points leave no direction and a length of zero. The result must be a plain 0 with the
  // lift of 10 kept, not a NaN from dividing by that length.
  engine::store_vec4(base, point(23), {4, 0, 0, 0});
  fire(sub_82616AD0, 150);
  ASSERT_EQ(emissions.size(), 4u);
  EXPECT_EQ(emissions[0].f1, 0.0f);
  EXPECT_EQ(emissions[0].aim, (Vec4{0, 10, 0, 0})) << "the lift alone";
}

}  // namespace
}  // namespace velra::test
