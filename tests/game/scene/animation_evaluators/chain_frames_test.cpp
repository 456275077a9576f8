// Node frames of the chain: the segment angles, inner nodes framed by their
// segments, and the end nodes repeating their neighbours for n = 2 and 3.
#include <numbers>

#include "chain_test.h"
#include "core/engine/shader_state.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

class ChainSimFramesTest : public ChainSimFixture {
 protected:
  void SetUp() override {
    ChainSimFixture::SetUp();
    place_scalar_sine_cosine(base);
    place_linear_arc_cosine(base);  // exact at the cosines 1, 0 and -1 used here
  }
  void frames() {
    ctx.r3 = kSim;
    sub_825B27D0(ctx, base);
  }
  // Fills node matrix i with 16 distinct numbers from `first`.
  void mark_matrix(uint32_t i, float first) {
    for (uint32_t e = 0; e < 16; ++e) put_f32(kMatrices + 64 * i + 4 * e, first + e);
  }
  std::vector<uint8_t> matrix_bytes(uint32_t i) const { return bytes(kMatrices + 64 * i, 64); }
  void expect_rows(uint32_t i, const Vec& r0, const Vec& r1, const Vec& r2) {
    const Vec rows[4] = {r0, r1, r2, {0, 0, 0, 1}};
    for (uint32_t r = 0; r < 4; ++r) {
      for (uint32_t c = 0; c < 4; ++c) {
        EXPECT_NEAR(f32(kMatrices + 64 * i + 16 * r + 4 * c), rows[r][c], 1e-5)
            << "node " << i << " row " << r << " column " << c;
      }
    }
  }
};

TEST_F(ChainSimFramesTest, SegmentAnglesTurnAboutZThenY) {
  struct Case {
    Vec end;
    float about_y, about_z;
  } cases[] = {
      {{1, 0, 0, 1}, 0, 0},          // along the axis
      {{0, 1, 0, 1}, 0, kHalfPi},    // up: the projection's angle
      {{0, -1, 0, 1}, 0, -kHalfPi},  // down: times K6
      {{0, 0, 1, 1}, -kHalfPi, 0},   // no projection; z above K4: times K6
  };
  for (const Case& c : cases) {
    game::engine::set_vreg(ctx, 1, {1, 0, 0, 0});
    game::engine::set_vreg(ctx, 2, {0, 0, 0, 1});
    game::engine::set_vreg(ctx, 3, c.end);
    sub_825B1088(ctx, base);
    const Vec got = game::engine::vreg(ctx, 1);
    EXPECT_EQ(got[0], 0.0f);
    EXPECT_NEAR(got[1], c.about_y, 1e-5) << c.end[1] << " " << c.end[2];
    EXPECT_NEAR(got[2], c.about_z, 1e-5) << c.end[1] << " " << c.end[2];
    EXPECT_EQ(got[3], 0.0f);
  }
}

// Three nodes: node 1 is framed by its two (equal) segments, nodes 0 and 2
// repeat it.
TEST_F(ChainSimFramesTest, ThreeNodesFrameTheMiddleAndCopyItToBothEnds) {
  struct Case {
    float dy, dz;
    Vec r0, r1, r2;
  } cases[] = {
      {1, 0, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}},   // Z(pi/2)
      {-1, 0, {0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}},  // Z(-pi/2)
      {0, 1, {0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}},   // Y(-pi/2)
  };
  for (const Case& c : cases) {
    set_nodes({{0, 0, 0, 1}, {0, c.dy, c.dz, 1}, {0, 2 * c.dy, 2 * c.dz, 1}});
    for (uint32_t i = 0; i < 3; ++i) mark_matrix(i, 100.0f * (i + 1));
    frames();
    for (uint32_t i = 0; i < 3; ++i) expect_rows(i, c.r0, c.r1, c.r2);
  }
}

TEST_F(ChainSimFramesTest, TwoNodesBothTakeNodeOnesMatrixAndOneNodeNothing) {
  set_nodes({{0, 0, 0, 1}, {0, 1, 0, 1}});
  mark_matrix(0, 100);
  mark_matrix(1, 200);
  const std::vector<uint8_t> first = matrix_bytes(1);
  frames();
  EXPECT_EQ(matrix_bytes(0), first);
  EXPECT_EQ(matrix_bytes(1), first);

  set_nodes({{0, 0, 0, 1}});
  mark_matrix(0, 300);
  const std::vector<uint8_t> single = matrix_bytes(0);
  frames();
  EXPECT_EQ(matrix_bytes(0), single);
}

}  // namespace
}  // namespace velra::test
