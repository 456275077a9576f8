// The swing rig's per-frame placement: the clock terms of carriers, members
// and fixed groups, the draw calls of a frame, the carrier motion handed to
// each carrier, the member's world matrix and the pivot each swing is phased
// by, and the carrier motion matrix itself.
#include <array>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

namespace engine = game::engine;

constexpr uint32_t kSwingScene = 0x83E00000;
constexpr uint32_t kSwingProps = 0x83E10000;
constexpr uint32_t kSwingPropTable = 0x83E00100;
constexpr uint32_t kSwingPropMatrix = 0x82500300;
constexpr uint32_t kSwingMemberLists = 0x83E20000;
constexpr uint32_t kSwingCarrierBlocks = 0x83E21000;  // one per carrier, 80 bytes apart
constexpr uint32_t kCarriers = 0x83C8BA30;
constexpr uint32_t kGroups = 0x83C8C130;

class SwingRigTest : public GameTest {
 protected:
  std::vector<float> motion_times;           // f1 of each carrier motion
  std::vector<float> angles;                 // f1 of each rotation
  std::vector<uint32_t> carrier_draws;       // elements of the element draw
  std::vector<uint32_t> set_matrix;          // elements given a matrix
  std::vector<engine::Mat4> carrier_motion;  // the matrices handed to them
  std::vector<uint32_t> member_draws;        // elements of the matrix draw
  std::vector<engine::Mat4> member_world;    // their matrices
  int model_draws = 0;
  float motion_x = 0.0f;  // the carrier motion's translation x

  void matrix(uint32_t at, const engine::Mat4& m) { engine::store_mat4(base, at, m); }

  void SetUp() override {
    GameTest::SetUp();
    const engine::Mat4 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    put_f32(0x83986238, 0.0f);   // T
    put_f32(0x821E277C, 0.5f);   // S1
    put_f32(0x822A77C4, 0.25f);  // S2
    put_f32(0x821CE4A4, 1.0f);   // W
    put_f32(0x82B782EC, 1.0f);   // K1
    put_f32(0x82B782F0, 0.0f);   // K2
    put_f32(0x82B782F4, 1.0f);   // K3
    put_f32(0x82063DE0, 1.0f);   // D
    put_f32(0x82064494, 2.0f);   // X2
    put_u32(kSwingScene + 4, kSwingProps);
    put_u32(kSwingPropTable + 32, kSwingPropMatrix);
    for (uint32_t k = 0; k < 140; ++k) put_u32(kSwingProps + 40 * k, kSwingPropTable);
    for (uint32_t i = 0; i < 11; ++i) {
      const uint32_t r = kCarriers + 144 * i;
      matrix(r, identity);
      put_u32(r + 96, 118 + i);
      put_u32(r + 116, kSwingCarrierBlocks + 80 * i);
      matrix(kSwingCarrierBlocks + 80 * i, identity);
      put_u32(r + 120, kSwingMemberLists + 64 * i);
      put_u32(r + 124, 0);
    }
    for (uint32_t k = 0; k < 2; ++k) matrix(kGroups + 80 * k, identity);
    for (uint32_t j = 0; j < 4; ++j) put_u32(0x82B782DC + 4 * j, 1 + j);

    fake(0x8261E7A8, [this](PPCContext& c, uint8_t*) {
      motion_times.push_back(static_cast<float>(c.f1));
      matrix(guest::r32(c.r3),
             engine::Mat4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {motion_x, 0, 0, 1}}});
    });
    fake(0x82417988, [this](PPCContext& c, uint8_t*) {
      angles.push_back(static_cast<float>(c.f1));
      matrix(guest::r32(c.r3),
             engine::Mat4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
    });
    fake(kSwingPropMatrix, [this](PPCContext& c, uint8_t* b) {
      set_matrix.push_back((guest::r32(c.r3) - kSwingProps) / 40);
      carrier_motion.push_back(engine::matrix_argument(c, b, 1));
    });
    fake(0x825B4458, [this](PPCContext& c, uint8_t*) {
      const uint32_t e = guest::r32(c.r3);
      EXPECT_EQ(u16(e + 8), 2u);
      EXPECT_EQ(c.f1, 1.0);
      carrier_draws.push_back((e - kSwingProps) / 40);
    });
    fake(0x825B4B50, [this](PPCContext& c, uint8_t*) {
      const uint32_t e = guest::r32(c.r3), list = guest::r32(c.r4);
      EXPECT_EQ(u16(e + 8), 1u);
      EXPECT_EQ(u32(list), 0u);
      EXPECT_EQ(u32(list + 4), 0u);
      member_draws.push_back((e - kSwingProps) / 40);
      member_world.push_back(engine::load_mat4(base, guest::r32(c.r5)));
    });
    fake(0x825B3F78, [this](PPCContext&, uint8_t*) { ++model_draws; });
  }

  void members(uint32_t carrier, std::vector<uint32_t> elements) {
    put_u32(kCarriers + 144 * carrier + 124, static_cast<uint32_t>(elements.size()));
    for (uint32_t j = 0; j < elements.size(); ++j)
      put_u32(kSwingMemberLists + 64 * carrier + 4 * j, elements[j]);
  }
  void run() {
    ctx.r3 = kSwingScene;
    sub_8261E8D8(ctx, base);
  }
  float sine(float x) {
    PPCContext c{};
    c.f1 = x;
    sub_829ECE48(c, base);
    return static_cast<float>(c.f1);
  }
};

TEST_F(SwingRigTest, AtClockZeroEachSwingTakesItsCarrierAndMemberSteps) {
  members(0, {10, 11});
  members(3, {20, 21, 22});
  run();
  // Carriers: t_i = fma(i, S1, 0).
  ASSERT_EQ(motion_times.size(), 11u);
  for (uint32_t i = 0; i < 11; ++i) EXPECT_EQ(motion_times[i], 0.5f * i) << i;
  // Member j of carrier i swings by sin(fma(j, S1, fma(i, S1, 0))) with K2 = 0;
  // the fixed groups by sin(fma(j, S2, fma(k, S2, 0))).
  std::vector<float> expected;
  for (const uint32_t j : {0u, 1u}) expected.push_back(sine(guest::fma(j, 0.5f, 0.0f)));
  for (const uint32_t j : {0u, 1u, 2u}) expected.push_back(sine(guest::fma(j, 0.5f, 1.5f)));
  for (const uint32_t k : {0u, 1u})
    for (uint32_t j = 0; j < 4; ++j) expected.push_back(sine(guest::fma(j, 0.25f, 0.25f * k)));
  EXPECT_EQ(angles, expected);
}

TEST_F(SwingRigTest, AFrameDrawsEveryCarrierTwoCallsPerMemberAndSixteenForTheGroups) {
  members(2, {30, 31});
  run();
  std::vector<uint32_t> carriers;
  for (uint32_t i = 0; i < 11; ++i) carriers.push_back(118 + i);
  EXPECT_EQ(carrier_draws, carriers) << "a carrier without members is drawn too";
  EXPECT_EQ(set_matrix, carriers);
  EXPECT_EQ(member_draws, (std::vector<uint32_t>{30, 31, 1, 2, 3, 4, 1, 2, 3, 4}));
  EXPECT_EQ(model_draws, 10);
  for (const uint32_t e : {30u, 31u, 1u, 4u}) {
    EXPECT_EQ(u16(kSwingProps + 40 * e + 8), 1u);
    EXPECT_EQ(u32(kSwingProps + 40 * e + 12), 0u);
  }
  EXPECT_EQ(u16(kSwingProps + 40 * 118 + 8), 2u);
}

TEST_F(SwingRigTest, MembersArePlacedThroughPivotOffsetAndCarrierMotionAndPhasedByTheMovedPivot) {
  motion_x = 4.0f;
  put_f32(0x82B782EC, 0.0f);  // K1 = 0: the swing's phase is the pivot term alone
  put_f32(0x82B782F0, 1.0f);  // K2
  members(0, {40});
  const uint32_t block = kSwingCarrierBlocks;
  for (uint32_t k = 0; k < 3; ++k) put_f32(block + 64 + 4 * k, std::array{1.0f, 2.0f, 3.0f}[k]);
  for (uint32_t k = 0; k < 3; ++k)
    put_f32(kCarriers + 64 + 4 * k, std::array{10.0f, 20.0f, 30.0f}[k]);
  put_f32(kGroups + 64, 0.5f);
  run();
  ASSERT_FALSE(carrier_motion.empty());
  EXPECT_EQ(carrier_motion[0].m[3][0], 4.0f) << "M^-1 (A M) with M = I is A";
  ASSERT_EQ(member_world.size(), 9u);
  const engine::Mat4& g = member_world[0];
  EXPECT_EQ(g.m[3][0], 1.0f + 10.0f + 4.0f);
  EXPECT_EQ(g.m[3][1], 22.0f);
  EXPECT_EQ(g.m[3][2], 33.0f);
  // The carrier member by the pivot moved by the carrier (1 + 4); the group
  // members by the pivot as it stands, times X2, and placed by it alone.
  EXPECT_EQ(angles[0], sine(-5.0f));
  EXPECT_EQ(angles[1], sine(-(0.5f * 2.0f)));
  EXPECT_EQ(member_world[1].m[3][0], 0.5f);
}

TEST_F(SwingRigTest, TheCarrierMotionIsExpressedInTheCarriersOwnFrame) {
  motion_x = 4.0f;
  // Carrier 0's frame turns x into y: M^-1 (A M) moves it along +y.
  matrix(kCarriers, engine::Mat4{{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
  run();
  ASSERT_FALSE(carrier_motion.empty());
  const engine::Mat4& q = carrier_motion[0];
  EXPECT_EQ(q.m[3][0], 0.0f);
  EXPECT_EQ(q.m[3][1], 4.0f);
  EXPECT_EQ(q.m[3][2], 0.0f);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(q.m[i][j], i == j ? 1.0f : 0.0f, 1e-6f) << i << j;
}

TEST_F(SwingRigTest, CarrierMotionMatrixReplacesRowOneOfTheIdentity) {
  put_f32(0x823E9434, 0.0f);
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x821CE4A4, 2.0f);   // U
  put_f32(0x820BD90C, 0.5f);   // E
  put_f32(0x82B782F8, 0.25f);  // Ka
  put_f32(0x82B782FC, 0.75f);  // Kb
  put_f32(0x82B78300, 3.0f);   // Y
  put_f32(0x82B78304, 5.0f);   // V
  constexpr uint32_t kOut = 0x83E30000;
  for (uint32_t k = 0; k < 16; ++k) put_f32(kOut + 4 * k, 9.0f);
  ctx.r3 = kOut;
  ctx.f1 = 1.5;
  sub_8261E7A8(ctx, base);
  const float sa = sine(2.0f * (0.25f * 1.5f)), sb = sine(2.0f * (0.75f * 1.5f));
  const float z = guest::fma(0.5f * (sb + 1.0f), 5.0f, 3.0f * (0.5f * (sa + 1.0f)));
  const engine::Mat4 m = engine::load_mat4(base, kOut);
  const float want[4][4] = {{1, 0, 0, 0}, {0, 1, z, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], want[i][j]) << i << j;
}

TEST_F(SwingRigTest, SwayAtTimeZeroIsTheHalfSumOfTheTwoAmplitudesScaled) {
  put_f32(0x823E9434, 0.25f);  // c0
  put_f32(0x82063DE0, 2.0f);   // c1
  put_f32(0x820BD90C, 0.5f);   // F
  put_f32(0x82B78300, 3.0f);   // a
  put_f32(0x82B78304, 5.0f);   // b
  constexpr uint32_t kOut = 0x83E30000;
  ctx.r3 = kOut;
  ctx.f1 = 0.0;
  sub_8261E7A8(ctx, base);
  const engine::Mat4 m = engine::load_mat4(base, kOut);
  const float want[4][4] = {
      {1, 0, 0, 0}, {0.25f, 2, 0.5f * 2 * (3 + 5), 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], want[i][j]) << i << j;
}

// The static builders of the member blocks and the carriers, over the real
// rotation builders.
class SwingRigBuilderTest : public GameTest {
 protected:
  static constexpr uint32_t kBuilt = 0x83E40000;
  static constexpr uint32_t kScratch = 0x83E41000;

  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823EB8DC, 2.0f);  // k
    put_f32(0x82063DE0, 1.0f);  // c1
  }
  engine::Mat4 rotation(PPCFunc* builder, float angle) {
    ctx.r3 = kScratch;
    ctx.f1 = angle;
    builder(ctx, base);
    return engine::load_mat4(base, kScratch);
  }
  void expect_matrix(const engine::Mat4& want) {
    const engine::Mat4 m = engine::load_mat4(base, kBuilt);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(m.m[i][j], want.m[i][j]) << i << j;
  }
};

TEST_F(SwingRigBuilderTest, MemberBlockIsRxRyRzOfTheScaledAnglesAndThePivot) {
  put_f32(0x823E9434, 0.0f);
  const engine::Mat4 want =
      engine::multiply(engine::multiply(rotation(sub_82417988, 0.2f), rotation(sub_82417A58, 0.6f)),
                       rotation(sub_82417B28, 1.0f));
  ctx.r3 = kBuilt;
  ctx.f1 = 1.5;
  ctx.f2 = 2.5;
  ctx.f3 = 3.5;
  ctx.f4 = 0.1;
  ctx.f5 = 0.3;
  ctx.f6 = 0.5;
  sub_8261DF60(ctx, base);
  expect_matrix(want);
  const float pivot[4] = {1.5f, 2.5f, 3.5f, 0.0f};
  for (uint32_t l = 0; l < 4; ++l) EXPECT_EQ(f32(kBuilt + 64 + 4 * l), pivot[l]);

  // Zero angles (with a zero c0) give the identity.
  ctx.r3 = kBuilt;
  ctx.f4 = ctx.f5 = ctx.f6 = 0.0;
  sub_8261DF60(ctx, base);
  expect_matrix(engine::Mat4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
}

TEST_F(SwingRigBuilderTest, CarrierTurnsByItsScaledYawAndKeepsTheYawUnscaled) {
  put_f32(0x823E9434, 0.0f);
  const engine::Mat4 want = rotation(sub_82417A58, 1.0f);
  for (uint32_t a = kBuilt; a < kBuilt + 144; a += 4) put_u32(a, 0xEEEEEEEE);
  ctx.r3 = kBuilt;
  ctx.f1 = 4.0;
  ctx.f2 = 5.0;
  ctx.f3 = 6.0;
  ctx.f4 = 0.7;  // not read
  ctx.f5 = 0.5;
  ctx.f6 = 0.9;  // not read
  ctx.r10 = 121;
  sub_8261E308(ctx, base);
  expect_matrix(want);
  const float position[4] = {4, 5, 6, 0}, angles[4] = {0, 0.5f, 0, 0};
  for (uint32_t l = 0; l < 4; ++l) {
    EXPECT_EQ(f32(kBuilt + 64 + 4 * l), position[l]);
    EXPECT_EQ(f32(kBuilt + 80 + 4 * l), angles[l]);
  }
  EXPECT_EQ(u32(kBuilt + 96), 121u);
  EXPECT_EQ(u32(kBuilt + 100), 0xEEEEEEEEu);
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(f32(kBuilt + 104 + 4 * k), 1.0f);
  for (uint32_t a = kBuilt + 116; a < kBuilt + 144; a += 4) EXPECT_EQ(u32(a), 0xEEEEEEEEu);
}

}  // namespace
}  // namespace velra::test
