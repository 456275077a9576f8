// The water set-up: the header words it keeps and clears, the ticks per
// update, the surfaces with their buffers, the three wave-source lists with
// their emitters and producers, and the water-ready byte.
#include <cmath>
#include <limits>

#include "game_test.h"
#include "minigames/water_surface/water_fixture.h"

namespace velra::test {
namespace {

using namespace water_fixture;
using namespace velra::game::water;

constexpr uint32_t kCourseRow = 2;        // rows 0 and 1 hold other courses
constexpr uint32_t kGroups = 0x82E60000;  // group descriptors (40 bytes each)
constexpr uint32_t kLine = 0x82E61000;    // course line record
constexpr uint32_t kPoints = 0x82E61100;
constexpr uint32_t kFreeRandom = 0x83E40000;  // a generator seeded by the test

uint32_t slot_a(uint32_t s) { return kCourseSources + 124 * s; }
uint32_t slot_b(uint32_t j) { return kBowSources + 124 * j; }
uint32_t slot_c(uint32_t k, uint32_t j) { return kWakeSources + 2480 * k + 124 * j; }
uint32_t emitter(uint32_t g) { return kEmitters + 12 * g; }

class WaterSetupTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kImageZero, kZero);
    put_f32(kImageOne, 1.0f);
    put_f32(0x823EB940, 0.375f);
    // Course rows 0, 1 and 3 point nowhere useful; row 2 is the test's.
    for (uint32_t r = 0; r < 4; ++r) {
      put_u32(kCourseTable + 20 * r, 0x82E6F000);
      put_u32(kCourseTable + 20 * r + 4, 7);
    }
    water_header(base).course = static_cast<int32_t>(kCourseRow);
    put_u32(row() + 8, kLine);
  }
  uint32_t row() const { return kCourseTable + 20 * kCourseRow; }
  // Course row 2 with groups of the given source counts.
  void course_groups(std::vector<uint32_t> counts, uint32_t group_count) {
    put_u32(row(), kGroups);
    put_u32(row() + 4, group_count);
    for (size_t g = 0; g < counts.size(); ++g) put_u32(kGroups + 40 * g, counts[g]);
  }
  // A source in its starting state with slot word `slot` and parameters `params`.
  void expect_resting(uint32_t source, int32_t slot, uint32_t params) {
    EXPECT_EQ(static_cast<int32_t>(u32(source)), slot);
    EXPECT_EQ(u32(source + 4), 3u) << "finished";
    EXPECT_EQ(f32(source + 12), kZero);
    EXPECT_EQ(f32(source + 16), kZero);
    EXPECT_EQ(u32(source + 44), params);
    EXPECT_EQ(u32(source + 8), 0u) << "the rest cleared";
    EXPECT_EQ(u32(source + 120), 0u);
  }
  void expect_unused(uint32_t source) {
    EXPECT_EQ(u32(source), 0xFFFFFFFFu);
    EXPECT_EQ(bytes(source + 4, 120), std::vector<uint8_t>(120, 0));
  }
  WaterCalls calls;
};

// The header keeps what the race wrote (+12, +20, +28, +36) and clears the
// rest; the emitter count and the ticks are the set-up's own. The generator
// is seeded with 12345, the render buffers are built and the water is
// then ready.
TEST_F(WaterSetupTest, KeepsTheRacesHeaderWordsAndEndsReady) {
  course_groups({2, 3, 4}, 3);
  const uint32_t words[10] = {1, 1, 7, kCourseRow, 9, 2, 5, 4, 11, 0x7FA00001};
  for (uint32_t i = 0; i < 10; ++i) put_u32(kWaterHeader + 4 * i, words[i]);
  put_f32(0x833B84CC, 0.0f);        // frame-step factor at or below zero: 3 ticks
  put_u32(0x833B89C0, 0x5EED0042);  // the settings word the GPU buffers copy
  sub_82658F08(ctx, base);

  const uint32_t expected[10] = {0, 0, 0, kCourseRow, 3, 2, 0, 4, 3, 0x7FA00001};
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(u32(kWaterHeader + 4 * i), expected[i]) << 4 * i;
  EXPECT_EQ(u8(0x8342D1FA), 1);
  EXPECT_EQ(calls.take(), std::vector<std::string>{});
  // The GPU buffers were built: the grid's record and the settings word.
  EXPECT_EQ(u32(0x838FA850 + 192), 0x5EED0042u);
  EXPECT_EQ(u32(0x838FA850 + 168), 0x833B8DC0u);
  EXPECT_EQ(u32(0x838FA850 + 172), 929296u);
  EXPECT_EQ(u32(0x838FA850 + 176), 231840u);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(u32(water::surface_address(k)), k);
    EXPECT_EQ(u32(water::surface_address(k) + 44), 0x7FA00001u) << "the rest level's bits";
  }
  EXPECT_EQ(u32(slot_a(8)), 8u);
  EXPECT_EQ(u32(slot_a(9)), 0xFFFFFFFFu);
  EXPECT_EQ(u32(slot_b(79) + 4), 3u);
  EXPECT_EQ(u32(slot_c(3, 19) + 4), 3u);

  ctx.r3 = kFreeRandom;
  ctx.r4 = 12345;
  sub_824707C0(ctx, base);
  EXPECT_EQ(bytes(kWaterRandom, 2500 - 4), bytes(kFreeRandom, 2500 - 4));
  EXPECT_EQ(u32(kWaterRandom + 2496), kWaterRandom) << "the next word is the first";
  EXPECT_EQ(u32(kWaterRandom + 2500), 624u);
}

// Ticks per update = k * 0x821CB16C + 0x820BD90C fused, truncated toward
// zero, while the frame-step factor k is above the image's zero; else 3.
TEST_F(WaterSetupTest, TicksPerUpdateFollowTheFrameStepFactor) {
  put_f32(0x821CB16C, 3.5f);
  put_f32(0x820BD90C, 0.25f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float factor;
    int32_t ticks;
  } cases[] = {
      {2.0f, 7},                          // 7.25
      {0.75f, 2},                         // 2.875, above the zero constant 0.5
      {kZero, 3},                         // at the zero constant
      {0.25f, 3},                         // between 0 and the zero constant
      {-2.0f, 3},                         // the formula would give -6
      {nan, 3},   {1.0e30f, 2147483647},  // saturates
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    put_f32(0x833B84CC, c.factor);
    sub_82658F08(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(u32(kWaterHeader + 32)), c.ticks);
  }
}

// Re-initialising a surface keeps the racer it follows and its own centre,
// clears every other byte it does not set, and fills both buffers, the spare
// vertex included and nothing beyond.
TEST_F(WaterSetupTest, SurfaceInitialisationKeepsRacerAndCentreAndFillsBothBuffers) {
  const uint32_t s = water::surface_address(1);
  guest::fill_guest(base, s, 0xEE, 160);
  put_u32(s + 4, 2);
  for (uint32_t i = 0; i < 4; ++i) put_f32(s + 112 + 4 * i, 10.0f + i);
  put_u32(kWaterHeader + 36, 0x7FA00001);  // rest level: a signalling NaN, copied as it is
  const uint32_t b0 = 0x834FA810 + 0x100010, b1 = 0x8357A818 + 0x100010;
  put_u32(b1 + 0x80008, 0xABCDEF01);  // first word of surface 2's buffer 0
  put_u32(b0 - 4, 0xABCDEF02);        // last word of surface 0's buffer 1
  ctx.r3 = s;
  ctx.r4 = 1;
  sub_82656C58(ctx, base);

  const WaterSurface& w = water_surface(base, 1);
  EXPECT_EQ(w.index.get(), 1);
  EXPECT_EQ(w.racer.get(), 2);
  EXPECT_EQ(w.buffer[0].get(), b0);
  EXPECT_EQ(w.buffer[1].get(), b1);
  EXPECT_EQ(w.zero_16.get(), 0);
  EXPECT_EQ(w.zero_20.get(), 0);
  EXPECT_EQ(u32(s + 24), 0u);
  EXPECT_EQ(w.row_stride.get(), 256);
  EXPECT_EQ(w.row_count.get(), 256);
  EXPECT_EQ(w.column_mask.get(), 255);
  EXPECT_EQ(w.row_mask.get(), 255);
  EXPECT_EQ(u32(s + 44), 0x7FA00001u);
  EXPECT_EQ(f32(s + 48), 0.375f);
  EXPECT_EQ(f32(s + 52), 0.375f);
  EXPECT_EQ(w.vertices[0].get(), 65536);
  EXPECT_EQ(w.vertices[1].get(), 65536);
  EXPECT_EQ(bytes(s + 64, 48), std::vector<uint8_t>(48, 0));
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f32(s + 112 + 4 * i), 10.0f + i);
  EXPECT_EQ(bytes(s + 128, 32), std::vector<uint8_t>(32, 0)) << "centre, step counter, tail";

  for (const uint32_t b : {b0, b1}) {
    for (const uint32_t v : {0u, 255u, 65535u, 65536u}) {
      EXPECT_EQ(u32(b + 8 * v), 0x7FA00001u) << std::hex << b << " " << std::dec << v;
      EXPECT_EQ(f32(b + 8 * v + 4), kZero);
    }
  }
  EXPECT_EQ(u32(b1 + 0x80008), 0xABCDEF01u);
  EXPECT_EQ(u32(b0 - 4), 0xABCDEF02u);
}

// List A: the groups fill consecutive slots from the start, each emitter
// rings over its group's block; the group count is limited to 25; a group
// that no longer fits the 120 slots ends the set-up and is not counted.
TEST_F(WaterSetupTest, CourseListFillsSlotsGroupByGroup) {
  struct Case {
    const char* name;
    std::vector<uint32_t> counts;
    uint32_t group_count;
    int32_t emitters;  // header +16
    uint32_t used;     // slots in use
    uint32_t written;  // emitters written
  } cases[] = {
      {"no groups", {}, 0, 0, 0, 0},
      {"30 50 40", {30, 50, 40}, 3, 3, 120, 3},
      {"40 groups of one", std::vector<uint32_t>(40, 1), 40, 25, 25, 25},
      {"100 30 10: the second does not fit", {100, 30, 10}, 3, 1, 100, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    course_groups(c.counts, c.group_count);
    guest::fill_guest(base, kCourseSources, 0xEE, 120 * 124);
    guest::fill_guest(base, kEmitters, 0xEE, 25 * 12);
    put_u32(kWaterHeader + 16, 99);
    sub_826568B8(ctx, base);

    EXPECT_EQ(static_cast<int32_t>(u32(kWaterHeader + 16)), c.emitters);
    uint32_t first = 0;
    for (uint32_t g = 0; g < c.written; ++g) {
      EXPECT_EQ(u32(emitter(g)), slot_a(first)) << g;
      EXPECT_EQ(u32(emitter(g) + 4), c.counts[g]) << g;
      EXPECT_EQ(u32(emitter(g) + 8), 0xFFFFFFFFu) << g;
      first += c.counts[g];
    }
    if (c.written < 25) {
      EXPECT_EQ(u32(emitter(c.written)), 0xEEEEEEEEu) << "not touched";
    }
    // The first and last slot of each group set up.
    first = 0;
    for (uint32_t g = 0; g < static_cast<uint32_t>(c.emitters); ++g) {
      expect_resting(slot_a(first), static_cast<int32_t>(first), kGroups + 40 * g);
      const uint32_t last = first + c.counts[g] - 1;
      expect_resting(slot_a(last), static_cast<int32_t>(last), kGroups + 40 * g);
      first += c.counts[g];
    }
    for (uint32_t s = c.used; s < 120; ++s) expect_unused(slot_a(s));
  }
}

// List B: the course source point is the centroid of the course line; the
// four producers share list B and its parameter table; source j uses
// parameter record j.
TEST_F(WaterSetupTest, BowWaveSideSharesListB) {
  const float xs[3] = {1.0f, 2.0f, 4.0f}, zs[3] = {2.0f, 4.0f, 9.5f};
  for (uint32_t i = 0; i < 3; ++i) {
    put_f32(kPoints + 8 * i, xs[i]);
    put_f32(kPoints + 8 * i + 4, zs[i]);
  }
  put_u32(kLine, kPoints);
  put_u32(kLine + 4, 3);
  guest::fill_guest(base, kBowProducers, 0xEE, 128);
  guest::fill_guest(base, kBowSources, 0xEE, 80 * 124);
  sub_82656A28(ctx, base);

  // The sums start from the image's zero constant.
  const float q = 1.0f / 3.0f;
  EXPECT_EQ(f32(kLine + 8), (kZero + 7.0f) * q);
  EXPECT_EQ(f32(kLine + 12), (kZero + 15.5f) * q);
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t p = kBowProducers + 32 * k;
    EXPECT_EQ(u32(p), k);
    EXPECT_EQ(bytes(p + 4, 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(u32(p + 12), kBowSources);
    EXPECT_EQ(u32(p + 16), kBowParams);
    EXPECT_EQ(u32(p + 20), 80u);
    EXPECT_EQ(bytes(p + 24, 8), std::vector<uint8_t>(8, 0));
  }
  for (const uint32_t j : {0u, 1u, 79u})
    expect_resting(slot_b(j), static_cast<int32_t>(j), kBowParams + 40 * j);

  // A line without points: the source point is zero, zero. A course without
  // a line record writes nothing at address 0.
  put_u32(kLine + 4, 0);
  sub_82656A28(ctx, base);
  EXPECT_EQ(f32(kLine + 8), kZero);
  EXPECT_EQ(f32(kLine + 12), kZero);
  put_u32(row() + 8, 0);
  put_u32(8, 0x11111111);
  sub_82656A28(ctx, base);
  EXPECT_EQ(u32(8), 0x11111111u);
}

// List C: racer k's producer takes its group of 20 sources, its single
// parameter record (which all 20 share) and the word +8 of its racer record.
TEST_F(WaterSetupTest, WakeSideGivesEachRacerItsGroupAndParameters) {
  for (uint32_t k = 0; k < 4; ++k) put_u32(kRacerStates + 736 * k + 8, 0x100 + k);
  guest::fill_guest(base, kWakeProducers, 0xEE, 112);
  guest::fill_guest(base, kWakeSources, 0xEE, 80 * 124);
  // The parameter records right after the four producers are the producers'
  // to fill when they emit: the set-up leaves them.
  guest::fill_guest(base, kWakeParams, 0xEE, 160);
  sub_82656B38(ctx, base);
  EXPECT_EQ(bytes(kWakeParams, 160), std::vector<uint8_t>(160, 0xEE));
  for (uint32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const uint32_t p = kWakeProducers + 28 * k;
    EXPECT_EQ(u32(p), 0x100 + k);
    EXPECT_EQ(u32(p + 4), k);
    EXPECT_EQ(u32(p + 8), kWakeSources + 2480 * k);
    EXPECT_EQ(u32(p + 12), kWakeParams + 40 * k);
    EXPECT_EQ(u32(p + 16), 20u);
    EXPECT_EQ(bytes(p + 20, 8), std::vector<uint8_t>(8, 0));
    for (const uint32_t j : {0u, 19u})
      expect_resting(slot_c(k, j), static_cast<int32_t>(j), kWakeParams + 40 * k);
  }
}

}  // namespace
}  // namespace velra::test
