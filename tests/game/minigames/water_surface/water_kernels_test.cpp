// The wave kernels on one surface with small, chosen buffers: the strip
// reset, the lattice step with its neighbour rule and its fused steps, and
// the small-value guard.
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kSurface = 0x834F7ED0;  // surface 0
constexpr uint32_t kBuffer0 = 0x834FA810;
constexpr uint32_t kBuffer1 = kBuffer0 + 0x80008;
// The header's buffer index is 1: the step writes buffer 1 and reads buffer 0.
constexpr uint32_t kDest = kBuffer1;
constexpr uint32_t kSource = kBuffer0;

constexpr uint32_t kZero = 0x823E9434, kK0 = 0x821CD4D0, kK2 = 0x8228B9D8, kK3 = 0x821CD4D4;
constexpr uint32_t kK1Base = 0x821CD4D8, kBand = 0x823EB93C, kBandLow = 0x823EB938;
constexpr uint32_t kPause = 0x833B74B1, kFrameStep = 0x833B84CC;

uint32_t vertex(uint32_t buffer, uint32_t row, uint32_t column) {
  return buffer + 8 * (256 * row + column);
}

class WaterKernelsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x834F7EA8, 1);
    put_u32(kSurface + 8, kBuffer0);
    put_u32(kSurface + 12, kBuffer1);
    put_f32(kSurface + 44, kRest);
    put_u32(kSurface + 56, 65536);
    put_u32(kSurface + 60, 65536);
    put_f32(kFrameStep, 1.0f);
  }
  void weights(float k0, float k1_base, float k2, float k3) {
    put_f32(kK0, k0);
    put_f32(kK1Base, k1_base);
    put_f32(kK2, k2);
    put_f32(kK3, k3);
  }
  void fill(uint32_t buffer, float height, float second) {
    for (uint32_t j = 0; j < 65537; ++j) {
      put_f32(buffer + 8 * j, height);
      put_f32(buffer + 8 * j + 4, second);
    }
  }
  void run(void (*kernel)(PPCContext&, uint8_t*)) {
    ctx.r3 = kSurface;
    kernel(ctx, base);
  }
  // The six neighbours of (r, c) by the lattice rule, in the order N1 to N6.
  static std::vector<std::pair<uint32_t, uint32_t>> neighbours(uint32_t r, uint32_t c) {
    const uint32_t p = r & 1;
    const auto at = [](uint32_t row, uint32_t column) {
      return std::pair{row & 255, column & 255};
    };
    return {at(r - 1, c + p), at(r - 1, c + p - 1), at(r, c - 1),
            at(r, c + 1),     at(r + 1, c + p - 1), at(r + 1, c + p)};
  }
  // Random heights and second values of mixed sizes and signs in the source.
  void randomise_source() {
    std::mt19937 random(77);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> scale(-12, 6);
    for (uint32_t j = 0; j < 65536; ++j) {
      put_f32(kSource + 8 * j, kRest + std::ldexp(unit(random), scale(random)));
      put_f32(kSource + 8 * j + 4, std::ldexp(unit(random), scale(random)));
    }
  }
  float ordered_sum(uint32_t r, uint32_t c) const {
    float sum = 0.0f;
    bool first = true;
    for (const auto& [row, column] : neighbours(r, c)) {
      const float n = f32(vertex(kSource, row, column) + 4);
      sum = first ? n : sum + n;
      first = false;
    }
    return sum;
  }

  static constexpr float kRest = 2.5f;
};

// With K0 = K1 = K2 = 0 and K3 = 1 the new second value is the plain sum of
// the six neighbours (in the order N1..N6, rounded after each addition) and
// the new height a + b.
TEST_F(WaterKernelsTest, LatticeStepSumsTheSixNeighboursInOrder) {
  weights(0.0f, 0.0f, 0.0f, 1.0f);
  randomise_source();
  run(sub_826572A0);
  int mismatches = 0;
  for (uint32_t r = 0; r < 256; ++r) {
    for (uint32_t c = 0; c < 256; ++c) {
      const float a = f32(vertex(kSource, r, c)), b = f32(vertex(kSource, r, c) + 4);
      const bool ok =
          f32(vertex(kDest, r, c)) == a + b && f32(vertex(kDest, r, c) + 4) == ordered_sum(r, c);
      if (!ok && ++mismatches < 5) ADD_FAILURE() << "vertex row " << r << " column " << c;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// One marked second value in the source reaches exactly the six vertices
// whose neighbour it is, across the wraps of rows and columns.
TEST_F(WaterKernelsTest, NeighbourRuleWrapsRowsAndColumns) {
  weights(0.0f, 0.0f, 0.0f, 1.0f);
  struct Case {
    uint32_t row, column;
    std::set<std::pair<uint32_t, uint32_t>> receivers;
  };
  const Case cases[] = {
      // Row 0 takes N1 (0, 0) and N2 (0, 1) from row 255; N4 of column 255
      // is column 0.
      {255, 0, {{0, 0}, {0, 1}, {255, 1}, {255, 255}, {254, 1}, {254, 0}}},
      // Column 0 takes N3 from column 255.
      {10, 255, {{10, 0}, {10, 254}, {11, 254}, {11, 255}, {9, 255}, {9, 254}}},
      // An odd row's column 255 takes N1 (13, 255) and N6 (11, 255) from
      // column 0.
      {12, 0, {{13, 255}, {11, 255}, {13, 0}, {11, 0}, {12, 1}, {12, 255}}},
  };
  for (const Case& c : cases) {
    fill(kSource, kRest, 0.0f);
    put_f32(vertex(kSource, c.row, c.column) + 4, 1.0f);
    run(sub_826572A0);
    std::set<std::pair<uint32_t, uint32_t>> seen;
    for (uint32_t r = 0; r < 256; ++r) {
      for (uint32_t col = 0; col < 256; ++col) {
        if (f32(vertex(kDest, r, col) + 4) != 0.0f) seen.insert({r, col});
      }
    }
    EXPECT_EQ(seen, c.receivers) << "mark at row " << c.row << " column " << c.column;
  }
}

// General weights: every step is fused and rounded once, K1 is the frame
// factor times its base rounded to single. The fixture is chosen so that
// unfused arithmetic gives other bits for many vertices.
TEST_F(WaterKernelsTest, LatticeStepIsBitExactWithFusedSteps) {
  const float k0 = 0.99f, k1_base = 0.3f, k2 = 6.0f, k3 = 0.16f, frame = 1.1f;
  weights(k0, k1_base, k2, k3);
  put_f32(kFrameStep, frame);
  randomise_source();
  run(sub_826572A0);
  const float k1 = frame * k1_base;
  int mismatches = 0, unfused_differs = 0;
  for (uint32_t r = 0; r < 256; ++r) {
    for (uint32_t c = 0; c < 256; ++c) {
      const float a = f32(vertex(kSource, r, c)), b = f32(vertex(kSource, r, c) + 4);
      const float sum = ordered_sum(r, c);
      const float t1 = -guest::fma(b, k2, -sum);
      const float t2 = guest::fma(t1, k3, b * k0);
      const float expected = guest::fma(kRest - a, k1, t2);
      const float got = f32(vertex(kDest, r, c) + 4);
      if (std::bit_cast<uint32_t>(got) != std::bit_cast<uint32_t>(expected) && ++mismatches < 5) {
        ADD_FAILURE() << "vertex row " << r << " column " << c;
      }
      const float plain = (kRest - a) * k1 + ((sum - b * k2) * k3 + b * k0);
      if (plain != expected) ++unfused_differs;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(unfused_differs, 1000);
}

// A buffer at rest ({L, 0} with the zero constant 0) stays at rest.
TEST_F(WaterKernelsTest, RestStaysAtRest) {
  weights(0.99f, 0.3f, 6.0f, 0.16f);
  put_f32(kZero, 0.0f);
  fill(kSource, kRest, 0.0f);
  fill(kDest, 9.0f, 9.0f);
  run(sub_826572A0);
  for (uint32_t j = 0; j < 65536; ++j) {
    ASSERT_EQ(f32(kDest + 8 * j), kRest) << j;
    ASSERT_EQ(f32(kDest + 8 * j + 4), 0.0f) << j;
  }
  EXPECT_EQ(f32(kDest + 8 * 65536), 9.0f) << "the spare vertex is not written";
}

// The strip reset sets the uncovered buffer columns and rows of the step's
// buffer to {rest level, zero}, counted from last frame's buffer column and
// row, toward the move.
TEST_F(WaterKernelsTest, StripResetResetsTheUncoveredColumnsAndRows) {
  struct Case {
    const char* name;
    int32_t column, previous_column, previous_buffer_column;
    int32_t row, previous_row, previous_buffer_row;
    std::set<uint32_t> columns, rows;
  };
  std::set<uint32_t> all;
  for (uint32_t k = 0; k < 256; ++k) all.insert(k);
  const Case cases[] = {
      {"no move", 40, 40, 7, -6, -6, 3, {}, {}},
      {"-x by 2 from buffer column 0", 98, 100, 0, 0, 0, 0, {255, 254}, {}},
      {"+x by 2 from buffer column 254", 102, 100, 254, 0, 0, 0, {254, 255}, {}},
      {"+x by 256", 256, 0, 9, 0, 0, 0, all, {}},
      {"-z by 300 (rows)", 0, 0, 0, -300, 0, 5, {}, all},
      {"+z by 3 and -x by 1", 10, 11, 0, 8, 5, 3, {255}, {3, 4, 5}},
  };
  put_f32(kZero, 0.25f);
  for (const Case& c : cases) {
    fill(kBuffer0, 7.0f, 7.0f);
    fill(kBuffer1, 7.0f, 7.0f);
    put_u32(kSurface + 64, c.column);
    put_u32(kSurface + 88, c.previous_column);
    put_u32(kSurface + 80, c.previous_buffer_column);
    put_u32(kSurface + 68, c.row);
    put_u32(kSurface + 92, c.previous_row);
    put_u32(kSurface + 84, c.previous_buffer_row);
    run(sub_82657020);
    EXPECT_EQ(ctx.r3, kSurface);
    int wrong = 0;
    for (uint32_t r = 0; r < 256; ++r) {
      for (uint32_t col = 0; col < 256; ++col) {
        const bool reset = c.columns.count(col) != 0 || c.rows.count(r) != 0;
        const bool ok =
            reset ? f32(vertex(kDest, r, col)) == kRest && f32(vertex(kDest, r, col) + 4) == 0.25f
                  : f32(vertex(kDest, r, col)) == 7.0f;
        if (!ok) ++wrong;
        if (f32(vertex(kSource, r, col)) != 7.0f) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

// The guard visits the vertices (+144 mod 128) + 128 m below +60 and moves
// values strictly inside the bands to their edges.
TEST_F(WaterKernelsTest, GuardMovesValuesInsideTheBandsToTheEdges) {
  const float e = 0.125f, e_low = -0.0625f;
  put_f32(kZero, 0.0f);
  put_f32(kBand, e);
  put_f32(kBandLow, e_low);
  put_u32(kSurface + 144, 130);  // starts at vertex 2
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float height, second, height_after, second_after;
  };
  const Case cases[] = {
      {kRest + 0.0625f, 0.03125f, kRest + e, e},       // both inside the upper bands
      {kRest - 0.0625f, -0.03125f, kRest - e, e_low},  // both inside the lower bands
      {kRest + e, e, kRest + e, e},                    // on the upper edges
      {kRest - e, e_low, kRest - e, e_low},            // on the lower edges
      {kRest, 0.0f, kRest, 0.0f},                      // rest itself
      {kRest + 0.25f, -0.1f, kRest + 0.25f, -0.1f},    // outside the bands
      {nan, nan, nan, nan},                            // not a number
  };
  fill(kDest, kRest + 0.0625f, 0.03125f);
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    put_f32(kDest + 8 * (2 + 128 * i), cases[i].height);
    put_f32(kDest + 8 * (2 + 128 * i) + 4, cases[i].second);
  }
  run(sub_82657B60);
  EXPECT_EQ(ctx.r3, kSurface);
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    const uint32_t v = kDest + 8 * (2 + 128 * i);
    const auto same = [](float a, float b) { return std::isnan(b) ? std::isnan(a) : a == b; };
    EXPECT_TRUE(same(f32(v), cases[i].height_after)) << "case " << i;
    EXPECT_TRUE(same(f32(v + 4), cases[i].second_after)) << "case " << i;
  }
  // 512 vertices visited: 2 to 65,410 in steps of 128, none in between.
  int visited = 0, wrong = 0;
  for (uint32_t j = 0; j < 65537; ++j) {
    const float height = f32(kDest + 8 * j), second = f32(kDest + 8 * j + 4);
    if (j % 128 != 2) {
      if (height != kRest + 0.0625f || second != 0.03125f) ++wrong;
    } else if (j >= 2 + 128 * std::size(cases) && height == kRest + e && second == e) {
      ++visited;
    }
  }
  EXPECT_EQ(visited, 512 - static_cast<int>(std::size(cases)));
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(f32(kDest + 8 * 65410 + 4), e);
  EXPECT_EQ(f32(kSource + 4), 0.0f);

  // A vertex count of 65,410 stops the visit before that vertex.
  put_f32(kDest + 8 * 65410 + 4, 0.03125f);
  put_u32(kSurface + 60, 65410);
  run(sub_82657B60);
  EXPECT_EQ(f32(kDest + 8 * 65410 + 4), 0.03125f);
  EXPECT_EQ(f32(kDest + 8 * 65282 + 4), e);
}

// Paused: the lattice step and the guard leave the step's buffer alone, the
// strip reset still resets the uncovered strip.
TEST_F(WaterKernelsTest, PausedOnlyTheStripResetActs) {
  weights(0.0f, 0.0f, 0.0f, 1.0f);
  put_f32(kBand, 0.125f);
  put_f32(kZero, 0.0f);
  fill(kSource, kRest, 1.0f);
  fill(kDest, kRest + 0.0625f, 0.03125f);
  put_u32(kSurface + 64, 2);  // +x by 2 from buffer column 0: columns 0 and 1
  put_u8(kPause, 1);
  run(sub_82657020);
  run(sub_826572A0);
  run(sub_82657B60);
  for (uint32_t r = 0; r < 256; ++r) {
    for (uint32_t c = 0; c < 256; ++c) {
      const bool reset = c < 2;
      ASSERT_EQ(f32(vertex(kDest, r, c)), reset ? kRest : kRest + 0.0625f) << r << " " << c;
      ASSERT_EQ(f32(vertex(kDest, r, c) + 4), reset ? 0.0f : 0.03125f) << r << " " << c;
    }
  }
}

// A surface that no set-up has given buffers (addresses 0) is left alone.
TEST_F(WaterKernelsTest, SurfaceWithoutBuffersIsLeftAlone) {
  put_u32(kSurface + 8, 0);
  put_u32(kSurface + 12, 0);
  put_u32(kSurface + 64, 4);
  put_f32(kBand, 0.125f);
  put_u32(0x8, 0x11111111);     // column 1 of row 0, in the uncovered strip
  put_u32(0x4000, 0x22222222);  // row 8
  run(sub_82657020);
  run(sub_826572A0);
  run(sub_82657B60);
  EXPECT_EQ(u32(0x8), 0x11111111u);
  EXPECT_EQ(u32(0x4000), 0x22222222u);
}

}  // namespace
}  // namespace velra::test
