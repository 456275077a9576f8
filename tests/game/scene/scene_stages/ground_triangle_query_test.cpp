// The ground triangle query around a point in the x-z plane, over the grid
// cell that holds the point and the flat set.
#include <cmath>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kObject = 0x83E00000, kClass = 0x83E00100;
constexpr uint32_t kCellWords = 0x83E00200, kListPool = 0x83E00300;
constexpr uint32_t kGridVertices = 0x83E01000, kGridTriangles = 0x83E01400;
constexpr uint32_t kFlatVertices = 0x83E02000, kFlatTriangles = 0x83E02400;
constexpr uint32_t kAddresses = 0x83E03000, kTriangles = 0x83E04000;
constexpr uint32_t kOutsideCode = 0x82A79608;
constexpr float kNoArea = 1e30f;

class GroundTriangleQueryTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);  // c0
    put_f32(0x82063DE0, 1.0f);  // k1
    put_f32(0x823EBE44, kNoArea);
    put_u32(kObject, kClass);
    put_u32(kClass + 24, kOutsideCode);
    fake(kOutsideCode, [this](PPCContext& c, uint8_t*) {
      outside_calls.push_back({c.f1, c.f2});
      EXPECT_EQ(c.r3, kObject);
      c.r3 = outside;
    });
    // A 2 x 2 grid of 10-unit cells from (0, 0); no triangles listed yet.
    put_u32(kObject + 28, kCellWords);
    put_u32(kObject + 32, kListPool);
    put_f32(kObject + 48, 0.0f), put_f32(kObject + 56, 0.0f);
    put_f32(kObject + 80, 10.0f);
    put_u32(kObject + 88, 2), put_u32(kObject + 92, 2);
    for (uint32_t i = 0; i < 4; ++i) put_u32(kCellWords + 4 * i, 0);
    for (uint32_t i = 0; i < 64; ++i) put_u32(kAddresses + 4 * i, 0xAAAAAAAA);
  }
  // One triangle (0, 0)-(4, 0)-(0, 4) at each height in `heights`, as vertex
  // triples of a set.
  void put_set(uint32_t vertices, uint32_t triangles, const std::vector<float>& heights) {
    for (uint32_t k = 0; k < heights.size(); ++k) {
      const float corners[3][2] = {{0, 0}, {4, 0}, {0, 4}};
      for (uint32_t c = 0; c < 3; ++c) {
        const uint32_t v = vertices + 16 * (3 * k + c);
        put_f32(v, corners[c][0]), put_f32(v + 4, heights[k] + static_cast<float>(c));
        put_f32(v + 8, corners[c][1]), put_u32(v + 12, 0xFFFFFFFF);
        put_u16(triangles + 8 * k + 2 * c, static_cast<uint16_t>(3 * k + c));
      }
    }
  }
  void put_grid(const std::vector<float>& heights, const std::vector<uint16_t>& cell_list) {
    put_set(kGridVertices, kGridTriangles, heights);
    put_u32(kObject + 20, kGridVertices);
    put_u32(kObject + 24, kGridTriangles);
    // Cell (0, 0): its list 8 bytes into the pool; bit 15 is not part of the count.
    put_u32(kCellWords, (8u << 16) | 0x8000u | static_cast<uint32_t>(cell_list.size()));
    for (uint32_t i = 0; i < cell_list.size(); ++i) put_u16(kListPool + 8 + 2 * i, cell_list[i]);
  }
  void put_flat(const std::vector<float>& heights) {
    put_set(kFlatVertices, kFlatTriangles, heights);
    put_u32(kObject + 96, kFlatVertices);
    put_u32(kObject + 100, kFlatTriangles);
    put_u32(kObject + 104, 1);
    put_u32(kObject + 108, static_cast<uint32_t>(heights.size()));
  }
  uint64_t query(double x, double z, double r, int32_t capacity = 64) {
    ctx.r3 = kObject;
    ctx.r4 = kAddresses;
    ctx.r5 = kTriangles;
    ctx.r6 = static_cast<uint32_t>(capacity);
    ctx.f1 = x;
    ctx.f2 = z;
    ctx.f3 = r;
    sub_825BCBB0(ctx, base);
    return ctx.r3;
  }
  std::vector<uint32_t> stored(uint64_t n) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(u32(kAddresses + 4 * i));
    return out;
  }
  uint64_t outside = 0;
  std::vector<std::pair<double, double>> outside_calls;
};

// The cell lists triangle 1, 0, 1 (a duplicate), the flat set two more: the
// results come in that order, once per occurrence, up to the capacity.
TEST_F(GroundTriangleQueryTest, StopsAtItsCapacity) {
  put_grid({10, 20}, {1, 0, 1});
  put_flat({30, 40});
  const uint32_t g0 = kGridTriangles, g1 = kGridTriangles + 8;
  const uint32_t f0 = kFlatTriangles, f1 = kFlatTriangles + 8;
  const struct {
    int32_t capacity;
    std::vector<uint32_t> expected;
  } rows[] = {
      {-1, {}},
      {0, {}},
      {2, {g1, g0}},
      {3, {g1, g0, g1}},
      {4, {g1, g0, g1, f0}},
      {5, {g1, g0, g1, f0, f1}},
      {64, {g1, g0, g1, f0, f1}},
  };
  for (const auto& row : rows) {
    for (uint32_t i = 0; i < 8; ++i) put_u32(kAddresses + 4 * i, 0xAAAAAAAA);
    const uint64_t n = query(1.0, 1.0, 0.5, row.capacity);
    EXPECT_EQ(stored(n), row.expected) << "capacity " << row.capacity;
    EXPECT_EQ(u32(kAddresses + 4 * n), 0xAAAAAAAAu) << "entries past the count are untouched";
  }
  // Entry 3 holds the flat set's first triangle: (x, y, z, c0) of A, B, C.
  const float expected[12] = {0, 30, 0, 0, 4, 31, 0, 0, 0, 32, 4, 0};
  for (uint32_t l = 0; l < 12; ++l) EXPECT_EQ(f32(kTriangles + 48 * 3 + 4 * l), expected[l]) << l;
  EXPECT_EQ(outside_calls.back(), std::make_pair(1.0, 1.0));
}

TEST_F(GroundTriangleQueryTest, OutsideTheAreaOrTheGridAndMissingSets) {
  put_grid({10}, {0});
  put_flat({30});
  outside = 1;
  EXPECT_EQ(query(1, 1, 100), 0u);
  EXPECT_EQ(u32(kAddresses), 0xAAAAAAAAu);
  EXPECT_EQ(u32(0x83DC8A9C) & 1, 0u) << "no test ran";
  outside = 0;
  // Outside the grid only the flat set is met; the cell index truncates
  // toward zero, so the first cell reaches one cell size below the origin.
  EXPECT_EQ(stored(query(-11, 1, 100)), std::vector<uint32_t>{kFlatTriangles});
  EXPECT_EQ(stored(query(1, 25, 100)), std::vector<uint32_t>{kFlatTriangles});
  EXPECT_EQ(stored(query(-9, 1, 100)), (std::vector<uint32_t>{kGridTriangles, kFlatTriangles}));
  // The flat set's further word 0 leaves it out; a grid without triangles too.
  put_u32(kObject + 104, 0);
  EXPECT_EQ(stored(query(1, 1, 100)), std::vector<uint32_t>{kGridTriangles});
  put_u32(kObject + 24, 0);
  EXPECT_EQ(query(1, 1, 100), 0u);
}

// One flat triangle (0, 0)-(4, 0)-(0, 4) with differing heights: d2 of each
// region, probed with a radius just inside and just outside sqrt(d2).
TEST_F(GroundTriangleQueryTest, XzDistanceByRegion) {
  put_u32(0x83DC8A9C, 0x100);
  put_f32(0x83DC8AA4, 7.0f);  // the zero vector's y lane before its first use
  put_flat({50});
  const struct {
    const char* what;
    double x, z, d2;
  } rows[] = {
      {"over the inside", 1, 1, 0}, {"on the edge B-C", 2, 2, 0},        {"behind A", -3, -4, 25},
      {"beside A-B", 2, -3, 9},     {"past A-B beyond B: B", 6, -1, 5},  {"beside B-C", 3, 3, 2},
      {"beside A-C", -2, 1, 4},     {"past A-C beyond C: C", -1, 7, 10},
  };
  for (const auto& row : rows) {
    const double d = std::sqrt(row.d2);
    EXPECT_EQ(query(row.x, row.z, d + 1e-3), 1u) << row.what;
    if (row.d2 > 0) {
      EXPECT_EQ(query(row.x, row.z, d - 1e-3), 0u) << row.what;
    }
  }
  EXPECT_EQ(u32(0x83DC8A9C), 0x101u);
  EXPECT_EQ(f32(0x83DC8AA4), 0.0f);

  // No x-z area (all three on a line): d2 is the no-area distance wherever
  // the point lies.
  put_f32(kFlatVertices + 32 + 8, 0.0f);  // C to (0, 0), on A
  EXPECT_EQ(query(0, 0, 1e14), 0u);
  EXPECT_EQ(query(0, 0, 1e15 + 1e14), 1u);
}

// Cell (ix, iz) is word ix * 2 + iz; the count is the low 15 bits, the list
// the pool plus the high half.
TEST_F(GroundTriangleQueryTest, GridCellOfAPoint) {
  for (uint32_t i = 0; i < 4; ++i) put_u32(kCellWords + 4 * i, ((16 * i) << 16) | 0x8000 | (i + 1));
  constexpr uint32_t kPoint = 0x83E05000;
  const double nan = std::nan("");
  const struct {
    double x, z;
    uint32_t count, list;
  } rows[] = {
      {1, 1, 1, kListPool},
      {1, 15, 2, kListPool + 16},
      {15, 1, 3, kListPool + 32},
      {15, 15, 4, kListPool + 48},
      {-5, 1, 1, kListPool},
      {25, 1, 0, 0},
      {1, -12, 0, 0},
      {nan, 1, 0, 0},
  };
  for (const auto& row : rows) {
    put_f32(kPoint, static_cast<float>(row.x)), put_f32(kPoint + 4, 0.0f);
    put_f32(kPoint + 8, static_cast<float>(row.z)), put_f32(kPoint + 12, 0.0f);
    ctx.r3 = kObject;
    ctx.r4 = kPoint;
    sub_825BAEE8(ctx, base);
    EXPECT_EQ(ctx.r3, row.count) << row.x << " " << row.z;
    ctx.r3 = kObject;
    ctx.r4 = kPoint;
    sub_825BAE30(ctx, base);
    EXPECT_EQ(ctx.r3, row.list) << row.x << " " << row.z;
  }
}

}  // namespace
}  // namespace velra::test
