// Reset of a soft-body unit, its pin update and its normal rebuild: points at
// rest under the anchor, pins marked with their flags and masks, collision
// nodes placed twice before the anchors, pinned points carried by their bones
// (and raised to the ground), normals from the triangle fans, callbacks 2 then
// 1.
#include <bit>
#include <iterator>

#include "scene/soft_body/soft_body_exchange_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kCallback = 0x82A79300;
constexpr uint32_t kGroundMethod = 0x82A79310;
constexpr uint32_t kGroundTable = 0x83E08000;
constexpr uint32_t kDefaultGround = 0x82E2DB50;
constexpr uint32_t kGroundLift = 0x8228A5F0;
constexpr uint32_t kAttach = 0x83E06000;   // 0x100 bytes a node
constexpr uint32_t kAnchors = 0x83E07000;  // 0x100 bytes a node

class SoftBodyResetTest : public SoftBodyExchangeTest {
 protected:
  struct Report {
    uint32_t phase, unit, arg;
  };

  void SetUp() override {
    SoftBodyExchangeTest::SetUp();
    put_u32(kSettings + 200, 0x55);
    put_u32(kSettings + 204, kCallback);
    fake(kCallback, [this](PPCContext& c, uint8_t*) {
      reports.push_back({guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)});
    });
    put_matrix(kPalette, translation(50, 50, 50));
    put_matrix(kPalette + 64, translation(1, 2, 3));
  }

  // Calls `routine` with r3 = unit, r4 = palette and the instance matrix by
  // value from r5.
  void call(void (*routine)(PPCContext&, uint8_t*), uint32_t unit, uint32_t palette,
            const Mat4& instance) {
    velra::game::engine::pass_matrix(ctx, base, instance, 2);
    ctx.r3 = unit;
    ctx.r4 = palette;
    routine(ctx, base);
  }

  // The ground's default object answers every height query with `height`.
  void put_ground(float height) {
    put_u32(kDefaultGround, kGroundTable);
    put_u32(kGroundTable + 44, kGroundMethod);
    put_f32(kGroundLift, 0.5f);
    fake(kGroundMethod, [this, height](PPCContext& c, uint8_t*) {
      queries.push_back({static_cast<float>(c.f1), static_cast<float>(c.f2)});
      c.f1 = height;
    });
  }

  std::vector<Report> reports;
  std::vector<std::array<float, 2>> queries;
};

TEST_F(SoftBodyResetTest, TheResetPlacesPointsAtRestMarksPinsAndRebuildsNormals) {
  put_u32(kParams + 48, 1);
  put_u32(kSettings + 48, 1);
  put_f32(kSettings + 100, 4.5f);  // template field copied over the parameters
  put_u32(kSettings + 168, 9);
  put_u32(kSettings + 172, 4);
  put_f32(sb::kFrameStep, 0.5f);
  put_mesh({{-4, -16, -26, 9}, {0, 0, 0, 0}, {-6, -16, -24, 0}});
  for (uint32_t i = 0; i < 3; ++i) {
    for (uint32_t w = 16; w < 32; w += 4) put_u32(point(i) + w, 0x3F800000);  // step vector
    for (uint32_t w = 64; w < 96; w += 4) put_u32(point(i) + w, 0x12345678);  // masks
    for (uint32_t w = 108; w < 120; w += 4) put_u32(point(i) + w, 7);
    put_vec(point(i) + 32, {5, 5, 5, 5});
  }
  put_u32(point(2) + 100, 0x40);
  put_u32(point(2) + 104, 5);
  // Node 1's fan is the triangle (node 1, node 0, node 2); node 0 has one too,
  // but its normal is pinned; node 2 has none.
  put_u32(node(0) + 24, 1);
  put_u32(node(0) + 28, kFans);
  put_u32(kFans, node(1));
  put_u32(kFans + 4, node(2));
  put_u32(node(1) + 24, 1);
  put_u32(node(1) + 28, kFans + 8);
  put_u32(kFans + 8, node(0));
  put_u32(kFans + 12, node(2));
  put_pin_set(2);
  put_vec(pin(0), {0, 0, 1, 0});
  put_u32(pin(0) + 16, static_cast<uint32_t>(-1));
  put_u32(pin(0) + 20, node(0));
  put_u32(pin(0) + 24, 3);
  put_vec(pin(1), {5, 6, 7, 3});
  put_u32(pin(1) + 16, static_cast<uint32_t>(-1));
  put_u32(pin(1) + 20, node(1));

  // Two collision nodes; an anchor list of a skipped kind 7 and a kind 1.
  put_u32(kUnit + 56, kAttach);
  put_u32(kAttach, 1);
  put_u32(kAttach + 8, kAttach + 0x100);
  put_u32(kAttach + 0x100, 4);
  put_u32(kUnit + 68, kAnchors);
  put_u32(kAnchors, 7);
  put_u32(kAnchors + 4, kAnchors + 0x100);
  const uint32_t limb = kAnchors + 0x100;
  put_u32(limb, 1);
  for (uint32_t k = 0; k < 3; ++k) {
    put_vec(limb + 48 + 32 * k, {float(k), 1, 2, 3});
    put_u32(limb + 64 + 32 * k, static_cast<uint32_t>(-1));
  }
  struct Placement {
    uint32_t node, palette;
    uint64_t row3a, row3b;
    uint32_t anchor_placed;
  };
  std::vector<Placement> placements;
  fake(0x824A15C8, [&](PPCContext& c, uint8_t* b) {
    const uint32_t sp = guest::r32(c.r1);
    placements.push_back({guest::r32(c.r3), guest::r32(c.r4), guest::load_u64(b, sp + 80),
                          guest::load_u64(b, sp + 88), guest::load_u32(b, limb + 168)});
  });

  const Mat4 instance = translation(10, 20, 30);
  call(sub_82493398, kUnit, kPalette, instance);

  // The anchor is bone 1 times the instance matrix.
  Mat4 anchor = translation(11, 22, 33);
  for (uint32_t k = 0; k < 16; ++k)
    EXPECT_EQ(f32(kSettings + 240 + 4 * k), anchor.m[k / 4][k % 4]) << k;
  EXPECT_EQ(f32(kParams + 100), 4.5f);
  EXPECT_EQ(f32(kSettings + 160), 0.5f);
  EXPECT_EQ(f32(kSettings + 164), 1.0f);
  EXPECT_EQ(vec(kSettings + 176), (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(f32(kSettings + 192), 1.0f);
  EXPECT_EQ(u32(kSettings + 168), 0u);
  EXPECT_EQ(u32(kSettings + 172), 0u);

  EXPECT_EQ(vec(point(0)), (std::array<float, 4>{7, 6, 7, 1}));
  EXPECT_EQ(vec(point(0) + 48), (std::array<float, 4>{7, 6, 7, 1}));
  EXPECT_EQ(vec(point(1)), (std::array<float, 4>{5, 6, 7, 1})) << "the pin's vector unchanged";
  EXPECT_EQ(vec(point(1) + 48), (std::array<float, 4>{11, 22, 33, 1}));
  EXPECT_EQ(vec(point(2)), (std::array<float, 4>{5, 6, 9, 1}));
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(vec(point(i) + 16), (std::array<float, 4>{0, 0, 0, 0})) << i;
    for (uint32_t w = 108; w < 120; w += 4) EXPECT_EQ(u32(point(i) + w), 0u) << i << " " << w;
  }
  // pinFlags 3: a direction pin and a seed, its normal mask full.
  EXPECT_EQ(u32(point(0) + 100), sb::kPointDirectionPin | sb::kPointSeed);
  EXPECT_EQ(u32(point(1) + 100), sb::kPointPositionPin);
  EXPECT_EQ(u32(point(2) + 100), 0x40u);
  EXPECT_EQ(u32(point(2) + 104), 5u);
  for (uint32_t l = 0; l < 4; ++l) {
    EXPECT_EQ(u32(point(0) + 64 + 4 * l), 0u);
    EXPECT_EQ(u32(point(0) + 80 + 4 * l), 0xFFFFFFFFu);
    EXPECT_EQ(u32(point(1) + 64 + 4 * l), 0xFFFFFFFFu);
    EXPECT_EQ(u32(point(1) + 80 + 4 * l), 0u);
    EXPECT_EQ(u32(point(2) + 64 + 4 * l), 0u);
    EXPECT_EQ(u32(point(2) + 80 + 4 * l), 0u);
  }
  // Normals: the pinned one from its pin, the fan's triangle, an empty fan zero.
  EXPECT_EQ(triple(point(0) + 32), (std::array<float, 3>{0, 0, 1}));
  EXPECT_EQ(vec(point(1) + 32), (std::array<float, 4>{0, -1, 0, 0}));
  EXPECT_EQ(vec(point(2) + 32), (std::array<float, 4>{0, 0, 0, 0}));

  ASSERT_EQ(placements.size(), 4u) << "every collision node placed twice";
  const uint32_t expected_nodes[] = {kAttach, kAttach, kAttach + 0x100, kAttach + 0x100};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(placements[i].node, expected_nodes[i]);
    EXPECT_EQ(placements[i].palette, kPalette);
    EXPECT_EQ(placements[i].row3a,
              (uint64_t{std::bit_cast<uint32_t>(10.0f)} << 32) | std::bit_cast<uint32_t>(20.0f))
        << "row 3 of the instance matrix by value";
    EXPECT_EQ(placements[i].row3b,
              (uint64_t{std::bit_cast<uint32_t>(30.0f)} << 32) | std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(placements[i].anchor_placed, 0u) << "before any anchor";
  }
  for (uint32_t k = 0; k < 3; ++k)
    EXPECT_EQ(vec(limb + 160 + 16 * k), (std::array<float, 4>{float(k), 1, 2, 3}))
        << "anchor placed";
  EXPECT_EQ(u32(kAnchors + 160), 0u) << "kind 7 skipped";

  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].phase, 2u);
  EXPECT_EQ(reports[1].phase, 1u);
  for (const auto& r : reports) {
    EXPECT_EQ(r.unit, kUnit);
    EXPECT_EQ(r.arg, 0x55u);
  }
}

TEST_F(SoftBodyResetTest, AnUnusableUnitIsNotReset) {
  put_mesh({{1, 2, 3, 0}});
  put_vec(point(0), {9, 9, 9, 9});
  // Each case spoils one test: the address, the signature, the binding.
  struct Case {
    const char* name;
    uint32_t unit, spoil_at, spoil_word;
  } cases[] = {
      {"null", 0, kUnit + 28, 1},
      {"foreign", kUnit, kUnit, 0x584F4654},
      {"unbound", kUnit, kUnit + 28, 0},
  };
  for (const auto& c : cases) {
    put_string(kUnit, "SOFTBODY_UNIT");
    put_u32(kUnit + 28, 1);
    put_u32(c.spoil_at, c.spoil_word);
    call(sub_82493398, c.unit, 0, translation(1, 1, 1));
    EXPECT_EQ(vec(point(0)), (std::array<float, 4>{9, 9, 9, 9})) << c.name;
    EXPECT_TRUE(reports.empty()) << c.name;
  }
}

TEST_F(SoftBodyResetTest, AUnitWithoutSettingsResetsItsPointsAndWritesNoSettingsBlock) {
  put_mesh({{1, 2, 3, 0}});
  put_vec(point(0) + 16, {5, 5, 5, 5});
  put_u32(kUnit + 76, 0);
  // Guest address 0 is where the anchor, the bookkeeping and the template of
  // a settings block at 0 would go; the parameters are where that template
  // would be copied.
  for (uint32_t a = 0; a < 0x140; a += 4) put_u32(a, 0xA5A50000u + a);
  for (uint32_t a = 0; a < 0x100; a += 4) put_u32(kParams + a, 0x5A5A0000u + a);
  const std::vector<uint8_t> low = bytes(0, 0x140), params = bytes(kParams, 0x100);
  call(sub_82493398, kUnit, 0, translation(1, 1, 1));
  EXPECT_EQ(bytes(0, 0x140), low);
  EXPECT_EQ(bytes(kParams, 0x100), params);
  EXPECT_EQ(vec(point(0)), (std::array<float, 4>{2, 3, 4, 1}));
  EXPECT_EQ(vec(point(0) + 16), (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_TRUE(reports.empty()) << "no settings, no callback";
}

// A pin's vector through its bone times the instance matrix (the identity
// without a bone), raised to the ground height plus the lift when asked.
TEST_F(SoftBodyResetTest, PinnedPointsFollowTheirBonesAndStayAboveTheGround) {
  struct Case {
    const char* name;
    int32_t bone;
    uint32_t palette;
    bool clamp;
    std::array<float, 4> vector;
    std::array<float, 3> expected;
  } cases[] = {
      {"no bone: as given", -1, kPalette, false, {4, -3, 2, 8}, {4, -3, 2}},
      {"no palette: as given", 1, 0, false, {4, -3, 2, 8}, {4, -3, 2}},
      {"bone 1 times instance", 1, kPalette, false, {4, -3, 2, 8}, {4 + 1 + 10, -3 + 2, 2 + 3}},
      {"above the ground", -1, kPalette, true, {4, 3, 2, 0}, {4, 3, 2}},
      {"below the ground: y only", -1, kPalette, true, {4, 1, 2, 0}, {4, 2.5f, 2}},
  };
  put_mesh({{0, 0, 0, 0}});
  put_pin_set(1);
  put_u32(pin(0) + 20, node(0));
  put_ground(2.0f);
  for (const auto& c : cases) {
    queries.clear();
    put_u32(kParams + 60, c.clamp ? sb::kParamClampPinned : 0);
    put_u32(pin(0) + 16, static_cast<uint32_t>(c.bone));
    put_vec(pin(0), c.vector);
    call(sub_824970D8, kUnit, c.palette, translation(10, 0, 0));
    EXPECT_EQ(triple(point(0)), c.expected) << c.name;
    if (c.clamp) {
      ASSERT_EQ(queries.size(), 1u) << c.name;
      EXPECT_EQ(queries[0], (std::array<float, 2>{c.vector[0], c.vector[2]})) << c.name;
    } else {
      EXPECT_TRUE(queries.empty()) << c.name;
    }
  }
  ASSERT_EQ(reports.size(), std::size(cases));
  EXPECT_EQ(reports.back().phase, 2u);

  reports.clear();
  put_u32(kUnit + 44, 0);
  call(sub_824970D8, kUnit, kPalette, translation(10, 0, 0));
  EXPECT_TRUE(reports.empty()) << "no pin set: no callback";
}

// Each triangle adds its unit normal; degenerate ones add nothing; the sum is
// made unit length and written through the normal mask.
TEST_F(SoftBodyResetTest, TheNormalIsTheMeanOfTheFansTrianglesThroughItsMask) {
  put_mesh({{0, 0, 0, 0}, {3, 0, 0, 0}, {0, 0, 2, 0}, {0, 4, 0, 0}, {6, 0, 0, 0}});
  for (uint32_t i = 0; i < 5; ++i) put_vec(point(i), velra::game::engine::load_vec4(base, node(i)));
  // (0: 1, 2) gives -y; (0: 3, 1) gives -z; (0: 1, 4) is degenerate.
  const uint32_t pairs[][2] = {{1, 2}, {3, 1}, {1, 4}};
  put_u32(node(0) + 24, 3);
  put_u32(node(0) + 28, kFans);
  for (uint32_t k = 0; k < 3; ++k) {
    put_u32(kFans + 8 * k, node(pairs[k][0]));
    put_u32(kFans + 8 * k + 4, node(pairs[k][1]));
  }
  put_vec(point(0) + 32, {7, 7, 7, 7});
  put_u32(point(0) + 80 + 4, 0xFFFFFFFF);  // y locked
  ctx.r3 = kUnit;
  sub_82497450(ctx, base);
  const auto n = vec(point(0) + 32);
  EXPECT_EQ(n[0], 0.0f);
  EXPECT_EQ(n[1], 7.0f) << "locked lane";
  EXPECT_NEAR(n[2], -0.70710677f, 1e-6f);
  EXPECT_EQ(n[3], 0.0f);
}

}  // namespace
}  // namespace velra::test
