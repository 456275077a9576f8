// The water queries: the height of a surface at a point (rectangle, lattice
// cell, triangle and weights, the spare vertex of a miss) and the pushes of
// the free waves and of the other racers' wakes.
#include <cmath>
#include <limits>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "minigames/water_surface/water_records.h"
#include "minigames/water_surface/wave_records.h"
#include "water_places.h"

namespace velra::test {
namespace {

using namespace velra::game::water;
namespace engine = velra::game::engine;

constexpr uint32_t kSample = 0x83E00000;
constexpr uint32_t kSpare = 0x80000;
constexpr float kRest = 0.625f;

// Lattice scales Sx = 2, Sz = 0.5, half-cell offset 0.25, fraction clamps
// 0.0625 and 0.9375; surface 1 covers x in [-10, 10], z in [-5, 5] from
// buffer 0, whose vertex (r, c) has the height (256 r + c) / 1024.
class WaterHeightTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kImageZero, 0.0f);
    put_f32(kImageOne, 1.0f);
    put_f32(0x821CE4A4, 2.0f);
    put_f32(0x823EB944, 0.5f);
    put_f32(0x820BD90C, 0.25f);
    put_f64(0x823EB800, 0.0625);
    put_f64(0x823EB870, 0.9375);
    auto& s = water_surface(base, 1);
    s.buffer[0] = buffer();
    s.row_stride = 256;
    s.rest_level = kRest;
    s.low_x = -10.0f;
    s.high_x = 10.0f;
    s.low_z = -5.0f;
    s.high_z = 5.0f;
    for (uint32_t v = 0; v < 65536; ++v) put_f32(buffer() + 8 * v, static_cast<float>(v) / 1024);
  }
  static uint32_t buffer() { return height_buffer_address(1, 0); }
  static uint32_t vertex(uint32_t r, uint32_t c) { return buffer() + (256 * r + c) * 8; }
  float height(float x, float z, uint32_t surface = 1, uint32_t buffer_index = 0) {
    ctx.r3 = 99;
    ctx.r5 = kSample;
    ctx.r6 = surface;
    ctx.r7 = buffer_index;
    ctx.f1 = x;
    ctx.f2 = z;
    sub_82659828(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  void expect_miss(uint32_t spare_vertex, const char* what) {
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u32(kSample + 4 * i), spare_vertex) << what;
    EXPECT_EQ(f32(kSample + 12), 0.0f) << what;
    EXPECT_EQ(f32(kSample + 16), 0.0f) << what;
    EXPECT_EQ(ctx.f1, kRest) << what;
    EXPECT_EQ(ctx.r3, 99u) << what << ": r3 is left";
  }
};

TEST_F(WaterHeightTest, PicksTheCellTriangleAndWeights) {
  struct Case {
    const char* name;
    float x, z;
    uint32_t a[2], b[2], c[2];  // (row, column)
    uint32_t orientation;
    float w, u;
  };
  const Case cases[] = {
      // gx = -0.25: column 255, fx = 0.75; gz = 0.125, even row 0. F = 1.5.
      {"column in (-1, 0)", -0.125f, 0.25f, {0, 255}, {1, 255}, {0, 0}, 0, 0.875f, 0.71875f},
      // gz = -0.125: row 255 (unmasked -1, odd), fz = 0.875; fx = 0.5, F = 1.
      {"row in (-1, 0)", 0.25f, -0.25f, {0, 0}, {255, 0}, {0, 1}, 1, 0.875f, 0.46875f},
      // fx = 0.875, F = 1.75, fz = 0.5 >= Sx - F.
      {"even, right", 0.4375f, 1.0f, {1, 0}, {0, 1}, {1, 1}, 1, 0.5f, 0.5f},
      // F = fz = 0.5 exactly.
      {"even, left on the edge", 0.125f, 1.0f, {1, 255}, {0, 0}, {1, 0}, 1, 0.5f, 0.375f},
      // Row 1 (gz = 1.25): fz = 0.25 < 1 - F = 0.5.
      {"odd, left", 0.125f, 2.5f, {1, 255}, {2, 0}, {1, 0}, 0, 0.75f, 0.4375f},
      // F - 1 = 0.75 > fz = 0.25.
      {"odd, right", 0.4375f, 2.5f, {1, 0}, {2, 1}, {1, 1}, 0, 0.75f, 0.5625f},
      // fz = 1 - F = 0.5 exactly.
      {"odd, middle on the edge", 0.125f, 3.0f, {2, 0}, {1, 0}, {2, 1}, 1, 0.5f, 0.125f},
      // gx = -1 exactly: the cell below (column 254), its fraction 1 clamped
      // to 0.9375; F = 1.875, fz = 0.125 = Sx - F.
      {"negative integer", -0.5f, 0.25f, {1, 254}, {0, 255}, {1, 255}, 1, 0.125f, 0.46875f},
  };
  for (const Case& c : cases) {
    const float got = height(c.x, c.z);
    const uint32_t a = vertex(c.a[0], c.a[1]), b = vertex(c.b[0], c.b[1]),
                   v = vertex(c.c[0], c.c[1]);
    EXPECT_EQ(u32(kSample), a) << c.name;
    EXPECT_EQ(u32(kSample + 4), b) << c.name;
    EXPECT_EQ(u32(kSample + 8), v) << c.name;
    EXPECT_EQ(ctx.r3, c.orientation) << c.name;
    EXPECT_EQ(f32(kSample + 12), c.w) << c.name;
    EXPECT_EQ(f32(kSample + 16), c.u) << c.name;
    const float ha = f32(a), hb = f32(b), hc = f32(v);
    EXPECT_EQ(got, guest::fma(hc - ha, c.u, guest::fma(ha - hb, c.w, hb))) << c.name;
  }
}

TEST_F(WaterHeightTest, CoordinatesAMultipleOf256CellsApartShareTheCell) {
  height(0.4375f, 1.0f);
  const auto near = bytes(kSample, 20);
  // 256 columns back and 256 rows on: only the rectangle limits the area.
  water_surface(base, 1).low_x = -200.0f;
  water_surface(base, 1).high_z = 600.0f;
  height(0.4375f - 128.0f, 1.0f + 512.0f);
  EXPECT_EQ(bytes(kSample, 20), near);
}

TEST_F(WaterHeightTest, BoundsAreInsideAndJustBeyondIsAMiss) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Point {
    float x, z;
  };
  for (const Point p : {Point{-10, 0}, Point{10, 0}, Point{0, -5}, Point{0, 5}}) {
    height(p.x, p.z);
    EXPECT_NE(ctx.r3, 99u) << p.x << ", " << p.z << " lies on a bound: inside";
  }
  const Point beyond[] = {{std::nextafter(-10.0f, -inf), 0},
                          {std::nextafter(10.0f, inf), 0},
                          {0, std::nextafter(-5.0f, -inf)},
                          {0, std::nextafter(5.0f, inf)}};
  for (const Point p : beyond) {
    put_f32(kSample + 12, 0.5f);
    put_f32(kSample + 16, 0.5f);
    height(p.x, p.z);
    expect_miss(buffer() + kSpare, "just beyond");
  }
}

TEST_F(WaterHeightTest, WithoutABufferTheSpareVertexLiesInTheWaterBlock) {
  // Buffer 1 of surface 1 is not there: the vertex handed out is the spare
  // one of the place the set-up gives that buffer, not 0 + 0x80000.
  height(1.0f, 1.0f, 1, 1);
  expect_miss(height_buffer_address(1, 1) + kSpare, "no buffer");
  // Surface 5 is surface 1 and buffer 2 is buffer 0: the grid answers.
  height(0.4375f, 1.0f, 5, 2);
  EXPECT_EQ(u32(kSample), vertex(1, 0));
}

// Pushes: Ka = -0.5, Kb = 0.5 (crest segments one crest vector long around
// the position), Kc = Kd = 1, frame step 1.
class WaterPushTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place_push_constants(base);
  }
  engine::Vec4 free_push(float x, float z) {
    ctx.f1 = x;
    ctx.f2 = z;
    sub_82659038(ctx, base);
    return engine::vreg(ctx, 1);
  }
  engine::Vec4 wake_push(float x, float z, int32_t racer) {
    ctx.f1 = x;
    ctx.f2 = z;
    ctx.r5 = static_cast<uint32_t>(racer);
    sub_826592B8(ctx, base);
    return engine::vreg(ctx, 1);
  }
  static constexpr uint32_t kParams = 0x82A00000;
};

TEST_F(WaterPushTest, PushWithinOneUnitOfTheCrestAlongTheTravelDirection) {
  // The last free wave of the list, at (0, 0): its crest runs from x = -0.5
  // to 0.5. s = 2 * 0.5 * 3 * 0.25 * (4 * 0.5) = 1.5.
  const uint32_t last = kCourseSources + 124 * 119;
  place_push_source(base, last, kParams, 0, 0, 0.5f, -0.25f);
  auto& s = wave_source(base, last);
  s.strength = 2.0f;
  s.envelope = 0.5f;
  kFrameStepFactor(base) = 3.0f;
  put_f32(0x821CD4C8, 0.25f);
  put_f32(0x821CD4CC, 0.5f);
  put_f32(kParams + 4, 4.0f);
  // A bow wave at the same place is not a free wave.
  place_push_source(base, kBowSources, kParams + 40, 0, 0, 100, 0);
  struct Case {
    float x, z;
    bool pushes;
  };
  const Case cases[] = {
      {0.25f, 0.0f, true},                        // on the crest
      {0.0f, 1.0f, true},                         // exactly one unit across it
      {1.5f, 0.0f, true},                         // one unit beyond its end
      {0.0f, std::nextafter(1.0f, 2.0f), false},  // just beyond
      {1.5f, 0.0625f, false},                     // past the end, off the line
  };
  for (const Case& c : cases) {
    const engine::Vec4 v = free_push(c.x, c.z);
    const engine::Vec4 want =
        c.pushes ? engine::Vec4{0.75f, 0, -0.375f, 0} : engine::Vec4{0, 0, 0, 0};
    EXPECT_EQ(v, want) << c.x << ", " << c.z;
  }
}

TEST_F(WaterPushTest, NotReadyFinishedOrUnusedSourcesNeverPush) {
  place_push_source(base, kCourseSources, kParams, 0, 0, 1, 0);
  place_push_source(base, kCourseSources + 124, kParams, 0, 0, 2, 0);
  wave_source(base, kCourseSources).phase = kFinished;
  wave_source(base, kCourseSources + 124).slot = -1;
  EXPECT_EQ(free_push(0, 0), (engine::Vec4{0, 0, 0, 0}));
  wave_source(base, kCourseSources).phase = kFadeOut;
  EXPECT_EQ(free_push(0, 0), (engine::Vec4{1, 0, 0, 0}));
  kWaterReady(base) = 0;
  EXPECT_EQ(free_push(0, 0), (engine::Vec4{0, 0, 0, 0}));
  EXPECT_EQ(wake_push(0, 0, -1), (engine::Vec4{0, 0, 0, 0}));
}

TEST_F(WaterPushTest, WakePushLeavesOutTheAskingRacersGroup) {
  // Group g pushes by 2^g, from its last slot; a free wave is not a wake.
  for (uint32_t g = 0; g < 4; ++g) {
    place_push_source(base, kWakeSources + 2480 * g + 124 * 19, kParams, 0, 0,
                      static_cast<float>(1 << g), 0);
  }
  place_push_source(base, kCourseSources, kParams, 0, 0, 100, 0);
  struct Case {
    int32_t racer;
    float x;
  };
  for (const Case c : {Case{0, 14}, Case{2, 11}, Case{3, 7}, Case{-1, 15}, Case{4, 15}}) {
    EXPECT_EQ(wake_push(0, 0, c.racer), (engine::Vec4{c.x, 0, 0, 0})) << c.racer;
  }
}

}  // namespace
}  // namespace velra::test
