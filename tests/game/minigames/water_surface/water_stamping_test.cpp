// The source stamping and the lattice locator on one surface (surface 2,
// step buffer 1) with chosen sources: which crest points are stamped, the
// presence weights, and the locator's triangles and weights.
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kK = 2;
constexpr uint32_t kSurface = 0x834F7ED0 + 160 * kK;
constexpr uint32_t kBuffer0 = 0x834FA810 + 0x100010 * kK;
constexpr uint32_t kBuffer1 = kBuffer0 + 0x80008;
constexpr uint32_t kListA = 0x834F0E88, kListB = 0x834F55A8, kListC = 0x834F8150;

// World to grid: x / 2 columns, z / 4 rows; odd rows half a cell over.
constexpr float kSx = 0.5f, kSz = 0.25f, kHalf = 0.5f;

uint32_t vertex(uint32_t buffer, uint32_t row, uint32_t column) {
  return buffer + 8 * (256 * row + column);
}

class WaterStampingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x834F7EA8, 1);
    put_u32(kSurface + 0, kK);
    put_u32(kSurface + 8, kBuffer0);
    put_u32(kSurface + 12, kBuffer1);
    put_u32(kSurface + 28, 256);
    put_f32(kSurface + 96, 0.0f);
    put_f32(kSurface + 100, 0.0f);
    put_f32(kSurface + 104, 128.0f);
    put_f32(kSurface + 108, 256.0f);
    put_f32(0x821CE4A4, kSx);
    put_f32(0x823EB944, kSz);
    put_f32(0x820BD90C, kHalf);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f64(0x823EB800, 0.0);
    put_f64(0x823EB870, 1.0);
    put_f32(0x821CE4BC, 0.25f);           // presence step
    put_f32(0x823EB93C, 1.0f / 1024.0f);  // eps
    put_f32(0x821CE4B8, 0.3f);            // rise end
    put_f32(0x821E286C, 0.6f);            // fall start
    put_f32(0x823EBD8C, 3.0f);            // slope
    put_f32(0x833B84CC, 2.0f);            // frame-step factor
    // Every source slot finished until a test makes one live.
    for (uint32_t a = kListA; a < kListA + 120 * 124; a += 124) put_u32(a + 4, 3);
    for (uint32_t a = kListB; a < kListB + 80 * 124; a += 124) put_u32(a + 4, 3);
    for (uint32_t a = kListC; a < kListC + 80 * 124; a += 124) put_u32(a + 4, 3);
    fill_seconds(kBuffer0, 0.0625f);
    fill_seconds(kBuffer1, 0.0625f);
  }
  void fill_seconds(uint32_t buffer, float value) {
    for (uint32_t j = 0; j < 65537; ++j) put_f32(buffer + 8 * j + 4, value);
  }
  // A live source: slot 5, strength 2, envelope 0.5, presence 0.5 on every
  // surface, 5 crest points over a crest of 16 along +x from (x, z),
  // stepping 8 toward +z (two rows) from point to point.
  void put_source(uint32_t at, float x, float z, int32_t crest_count = 5) {
    put_u32(at + 0, 5);
    put_u32(at + 4, 1);
    put_f32(at + 8, 2.0f);
    put_f32(at + 12, 0.5f);
    for (uint32_t s = 0; s < 4; ++s) put_f32(at + 28 + 4 * s, 0.5f);
    put_u32(at + 48, static_cast<uint32_t>(crest_count));
    put_f32(at + 52, 16.0f);
    put_f32(at + 56, 0.0f);
    put_f32(at + 60, 0.0f);
    put_f32(at + 64, 8.0f);
    put_f32(at + 76, 16.0f);
    put_f32(at + 108, x);
    put_f32(at + 112, z);
  }
  void stamp() {
    ctx.r3 = kK;
    sub_826557B8(ctx, base);
  }
  // The step buffer's second values that differ from the fill, by (row, column).
  std::map<std::pair<uint32_t, uint32_t>, float> changed() const {
    std::map<std::pair<uint32_t, uint32_t>, float> out;
    for (uint32_t r = 0; r < 256; ++r) {
      for (uint32_t c = 0; c < 256; ++c) {
        const float v = f32(vertex(kBuffer1, r, c) + 4);
        if (v != 0.0625f) out[{r, c}] = v;
      }
    }
    return out;
  }
};

// Presence 0.5 + 0.25 = 0.75; amplitude ((0.5 x 2) x 0.75) x 2 = 1.5; with
// n points the profile at t = j / n is 3t below 0.3, 1 from there, 3(1 - t)
// from 0.6. The points lie on even-row vertices, so each adds its whole
// amplitude to that vertex.
TEST_F(WaterStampingTest, StampsTheCrestPointsOnTheClippedPart) {
  struct Case {
    const char* name;
    float x;
    std::map<std::pair<uint32_t, uint32_t>, float> expected;
  };
  const Case cases[] = {
      // Wholly inside: first 0, last m - 1 = 4, four points at t = 0, 1/4,
      // 1/2, 3/4 from the crest start (grid column 10, row 10).
      {"inside",
       20.0f,
       {{{12, 10}, 0.0625f + 1.125f}, {{14, 10}, 0.0625f + 1.5f}, {{16, 10}, 0.0625f + 1.125f}}},
      // Starts 6 before the lower x bound: the clipped start lies on the
      // bound (inside), first = 6 / 4 + 1 = 2, two points at t = 0, 1/2.
      {"clipped start", -6.0f, {{{12, 0}, 0.0625f + 1.5f}}},
      // Ends 8 beyond the upper x bound: last = (16 - 8) / 4 = 2, two points
      // at t = 0, 1/2 from the start at grid column 60.
      {"clipped end", 120.0f, {{{12, 60}, 0.0625f + 1.5f}}},
  };
  for (const Case& c : cases) {
    fill_seconds(kBuffer1, 0.0625f);
    put_source(kListB + 124 * 7, c.x, 40.0f);
    stamp();
    EXPECT_EQ(changed(), c.expected) << c.name;
    EXPECT_EQ(f32(kListB + 124 * 7 + 28 + 4 * kK), 0.75f) << c.name;
  }
  EXPECT_EQ(f32(vertex(kBuffer0, 12, 10) + 4), 0.0625f) << "the other buffer";
}

// The presence moves one step up while touched, down otherwise, below 0 it
// takes the lower clamp and from one on the upper; in every list, finished
// and unused slots aside, and only the stamped surface's word.
TEST_F(WaterStampingTest, PresenceMovesByOneStepWithinTheClamps) {
  put_f64(0x823EB800, 0.125);
  put_f64(0x823EB870, 0.875);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    uint32_t at;
    bool touched;
    float presence, expected;
  };
  const Case cases[] = {
      {kListA + 124 * 119, true, 0.5f, 0.75f},             // last of list A
      {kListB, true, 0.75f, 0.875f},                       // 1.0 reaches the upper clamp
      {kListC + 2480 * 3 + 124 * 19, false, 0.5f, 0.25f},  // last of wake group 3
      {kListA, false, 0.125f, 0.125f},                     // -0.125 takes the lower clamp
      {kListC, false, 0.25f, 0.0f},                        // 0 itself stays
      {kListB + 124 * 79, true, nan, 0.125f},              // not a number restarts low
  };
  for (const Case& c : cases) {
    put_source(c.at, c.touched ? 20.0f : 300.0f, 40.0f);
    put_f32(c.at + 28 + 4 * kK, c.presence);
  }
  // A finished source and an unused slot keep their presence.
  put_source(kListA + 124 * 3, 20.0f, 40.0f);
  put_u32(kListA + 124 * 3 + 4, 3);
  put_source(kListA + 124 * 4, 20.0f, 40.0f);
  put_u32(kListA + 124 * 4, static_cast<uint32_t>(-1));
  stamp();
  for (const Case& c : cases) {
    EXPECT_EQ(f32(c.at + 28 + 4 * kK), c.expected) << std::hex << c.at;
    EXPECT_EQ(f32(c.at + 28 + 4 * 1), 0.5f) << "other surface's word";
  }
  EXPECT_EQ(f32(kListA + 124 * 3 + 28 + 4 * kK), 0.5f);
  EXPECT_EQ(f32(kListA + 124 * 4 + 28 + 4 * kK), 0.5f);
}

// A crest of 0 or 1 points stamps nothing; its presence still moves.
TEST_F(WaterStampingTest, CrestOfFewerThanTwoPointsStampsNothing) {
  for (int32_t m : {0, 1}) {
    put_source(kListB, 20.0f, 40.0f, m);
    put_source(kListC + 124, -6.0f, 40.0f, m);
    stamp();
    EXPECT_TRUE(changed().empty()) << "m = " << m;
    EXPECT_EQ(f32(kListB + 28 + 4 * kK), 0.75f);
    EXPECT_EQ(f32(kListC + 124 + 28 + 4 * kK), 0.75f);
  }
}

// Paused: neither the buffer nor the presence changes; a surface index
// outside 0 to 3 stamps nothing.
TEST_F(WaterStampingTest, PausedOrNoSurfaceChangesNothing) {
  put_source(kListB, 20.0f, 40.0f);
  put_u8(0x833B74B1, 1);
  stamp();
  EXPECT_TRUE(changed().empty());
  EXPECT_EQ(f32(kListB + 28 + 4 * kK), 0.5f);
  put_u8(0x833B74B1, 0);
  ctx.r3 = 4;
  sub_826557B8(ctx, base);
  for (uint32_t s = 0; s < 4; ++s) EXPECT_EQ(f32(kListB + 28 + 4 * s), 0.5f);
}

// The locator's triangle, indices and weights; bounds are inclusive.
TEST_F(WaterStampingTest, LocatorFindsTheTriangleAndItsWeights) {
  put_f32(kSurface + 96, -64.0f);
  constexpr uint32_t kIndices = 0x40001000, kWeights = 0x40001100;
  struct Case {
    const char* name;
    float x, z;  // world
    uint32_t result;
    uint32_t index[3];
    float weight[3];
  };
  const auto at = [](uint32_t row, uint32_t column) { return 256 * row + column; };
  const Case cases[] = {
      // Grid (10, 10), even row, fx = fz = 0: the left triangle, all weight on
      // B = (10, 10).
      {"even vertex", 20.0f, 40.0f, 1, {at(11, 9), at(10, 10), at(11, 10)}, {0.0f, 1.0f, 0.0f}},
      // Grid (10, 11), odd row: the left triangle of the row, halfway
      // between (11, 9) and (11, 10).
      {"odd vertex", 20.0f, 44.0f, 1, {at(11, 9), at(12, 10), at(11, 10)}, {0.5f, 0.0f, 0.5f}},
      // Grid (10.5, 10.125): F = 0.25 above fz and fz below 0.5 - F, the
      // middle triangle; w = 0.875, u = 0.5 - 0.125 x 0.5.
      {"middle", 21.0f, 40.5f, 1, {at(10, 10), at(11, 10), at(10, 11)}, {0.4375f, 0.125f, 0.4375f}},
      // Grid x = -0.25: column 255 with fraction 0.75.
      {"just below 0",
       -0.5f,
       40.0f,
       1,
       {at(10, 255), at(11, 255), at(10, 0)},
       {0.25f, 0.0f, 0.75f}},
      // On the upper x bound (grid 64): inside.
      {"on the bound", 128.0f, 40.0f, 1, {at(11, 63), at(10, 64), at(11, 64)}, {0.0f, 1.0f, 0.0f}},
      {"just beyond", std::nextafter(128.0f, 200.0f), 40.0f, 0, {7, 7, 7}, {-1.0f, -1.0f, -1.0f}},
  };
  for (const Case& c : cases) {
    for (uint32_t v = 0; v < 3; ++v) {
      put_u32(kIndices + 4 * v, 7);
      put_f32(kWeights + 4 * v, -1.0f);
    }
    ctx.v[1] = {};
    guest::v128_set_element(ctx.v[1], 0, c.x);
    guest::v128_set_element(ctx.v[1], 2, c.z);
    ctx.r3 = kIndices;
    ctx.r4 = kWeights;
    ctx.r5 = kK;
    sub_82659BD8(ctx, base);
    EXPECT_EQ(ctx.r3, c.result) << c.name;
    for (uint32_t v = 0; v < 3; ++v) {
      EXPECT_EQ(u32(kIndices + 4 * v), c.index[v]) << c.name << " vertex " << v;
      EXPECT_EQ(f32(kWeights + 4 * v), c.weight[v]) << c.name << " vertex " << v;
    }
  }
  ctx.v[1] = {};
  ctx.r5 = 4;
  sub_82659BD8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u) << "no surface 4";
}

}  // namespace
}  // namespace velra::test
