// The ground objects' four-slot contact query over fixture triangle sets.
#include <cmath>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Runs the guest routine sub_825BB530 over small triangle sets laid out in guest memory and checks
// the hits it writes to four parallel slot arrays. SetUp links the object to its class word, whose
// outside check is faked, and marks the identifier slots. A test then fills the flat set, the grid
// set or both, calls query, and reads the slots back through ids and point. Guest memory and the
// fakes persist between the queries of one test, so a later query sees what the earlier steps
// changed.
constexpr uint32_t kObject = 0x83E30000, kClass = 0x83E30400, kOutsideCode = 0x82A795F0;
constexpr uint32_t kGridVertices = 0x83E31000, kGridTriangles = 0x83E31400;
constexpr uint32_t kCellList = 0x83E31800;
constexpr uint32_t kFlatVertices = 0x83E32000, kFlatTriangles = 0x83E32400;
// Triangles, distances and identifiers take four words (16 bytes) per array and a point takes 16
// bytes, so the arrays fit these gaps without overlap.
constexpr uint32_t kTriangles = 0x83E33000, kDistances = 0x83E33010;
constexpr uint32_t kIdentifiers = 0x83E33020, kPoints = 0x83E33040;
constexpr float kDmax = 1000.0f;

struct Vertex {
  float x, y, z;
};

class ContactQueryTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823EBE44, kDmax);
    put_u32(0x83DC8A9C, 0);
    put_u32(kObject, kClass);
    put_u32(kClass + 24, kOutsideCode);
    // The check is reached through word +24 of the class. The fake reads the member when it is
    // called, so a test can flip outside between queries without registering it again.
    fake(kOutsideCode, [this](PPCContext& c, uint8_t*) {
      outside_args = {c.f1, c.f2};
      c.r3 = outside;
    });
    // 77 is neither -1 nor an identifier used below, so a slot that still holds it was not
    // touched.
    for (uint32_t k = 0; k < 4; ++k) put_u32(kIdentifiers + 4 * k, 77);
  }
  // A vertex takes 16 bytes and a triangle 8: three 16-bit corner indices, with the last two bytes
  // left unwritten. Triangle 1 thus starts at triangles + 8.
  static void put_set(uint8_t* b, uint32_t vertices, uint32_t triangles,
                      const std::vector<Vertex>& v, const std::vector<std::array<uint16_t, 3>>& t) {
    for (uint32_t i = 0; i < v.size(); ++i) {
      guest::store_f32(b, vertices + 16 * i, v[i].x);
      guest::store_f32(b, vertices + 16 * i + 4, v[i].y);
      guest::store_f32(b, vertices + 16 * i + 8, v[i].z);
      // A quiet NaN would spread through arithmetic into heights and distances and fail the
      // comparisons.
      guest::store_u32(b, vertices + 16 * i + 12, 0x7FC00000u);  // never read
    }
    for (uint32_t i = 0; i < t.size(); ++i) {
      for (uint32_t c = 0; c < 3; ++c) guest::store_u16(b, triangles + 8 * i + 2 * c, t[i][c]);
    }
  }
  // Stores both arrays, the switch word +104, the triangle count and the identifier base. With
  // id_base 100, triangle 0 is reported as 100.
  void flat_set(const std::vector<Vertex>& v, const std::vector<std::array<uint16_t, 3>>& t,
                int32_t id_base = 100) {
    put_set(base, kFlatVertices, kFlatTriangles, v, t);
    put_u32(kObject + 96, kFlatVertices);
    put_u32(kObject + 100, kFlatTriangles);
    put_u32(kObject + 104, 1);
    put_u32(kObject + 108, static_cast<uint32_t>(t.size()));
    put_u32(kObject + 44, static_cast<uint32_t>(id_base));
  }
  // A grid set whose cell (as the fake cell routines answer) lists `cell`.
  void grid_set(const std::vector<Vertex>& v, const std::vector<std::array<uint16_t, 3>>& t,
                const std::vector<uint16_t>& cell) {
    put_set(base, kGridVertices, kGridTriangles, v, t);
    put_u32(kObject + 20, kGridVertices);
    put_u32(kObject + 24, kGridTriangles);
    for (uint32_t i = 0; i < cell.size(); ++i) put_u16(kCellList + 2 * i, cell[i]);
    const uint32_t count = static_cast<uint32_t>(cell.size());
    // The count is captured by value because this runs after grid_set has returned.
    fake(0x825BAEE8, [this, count](PPCContext& c, uint8_t* b) {
      EXPECT_EQ(c.r3, kObject);
      cell_point = {guest::load_f32(b, static_cast<uint32_t>(c.r4)),
                    guest::load_f32(b, static_cast<uint32_t>(c.r4) + 4),
                    guest::load_f32(b, static_cast<uint32_t>(c.r4) + 8),
                    guest::load_f32(b, static_cast<uint32_t>(c.r4) + 12)};
      c.r3 = count;
    });
    fake(
        0x825BAE30, +[](PPCContext& c, uint8_t*) { c.r3 = kCellList; });
  }
  // The radius goes in unsquared while distances come back squared: r = 1.5 admits a distance of
  // 2, since 1.5 * 1.5 = 2.25. r3 carries the object in and the hit count out, so it has to be
  // loaded for each call.
  uint32_t query(double x, double z, double r) {
    ctx.r3 = kObject;
    ctx.r4 = kTriangles, ctx.r5 = kPoints, ctx.r6 = kDistances, ctx.r7 = kIdentifiers;
    ctx.f1 = x, ctx.f2 = z, ctx.f3 = r;
    sub_825BB530(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  std::array<int32_t, 4> ids() const {
    std::array<int32_t, 4> out{};
    for (uint32_t k = 0; k < 4; ++k) out[k] = static_cast<int32_t>(u32(kIdentifiers + 4 * k));
    return out;
  }
  std::array<float, 3> point(uint32_t k) const {
    return {f32(kPoints + 16 * k), f32(kPoints + 16 * k + 4), f32(kPoints + 16 * k + 8)};
  }

  uint32_t outside = 0;
  std::array<double, 2> outside_args{};
  std::array<float, 4> cell_point{};
};

// The sloped triangle y = x over (0, 0), (4, 0), (0, 4) in the XZ plane.
const std::vector<Vertex> kSlope = {{0, 0, 0}, {4, 4, 0}, {0, 0, 4}};

TEST_F(ContactQueryTest, AnOutsidePointAnswersZeroAndLeavesTheSlots) {
  flat_set(kSlope, {{0, 1, 2}});
  outside = 1;
  EXPECT_EQ(query(1.0, 1.0, 1.0), 0u);
  // The slots still hold 77, so an outside point returns before the identifiers are reset. The
  // query without a flat set below does reset them to -1.
  EXPECT_EQ(ids(), (std::array<int32_t, 4>{77, 77, 77, 77}));
  EXPECT_EQ(outside_args, (std::array<double, 2>{1.0, 1.0}));

  outside = 0;
  EXPECT_EQ(query(1.0, 1.0, 1.0), 1u) << "inside the area it searches";
  put_u32(kObject + 104, 0);
  EXPECT_EQ(query(1.0, 1.0, 1.0), 0u) << "no flat set without word +104";
  EXPECT_EQ(ids(), (std::array<int32_t, 4>{-1, -1, -1, -1}));
}

TEST_F(ContactQueryTest, APointOverATriangleGetsThePlaneHeight) {
  flat_set(kSlope, {{0, 1, 2}}, 100);
  EXPECT_EQ(query(1.0, 1.0, 0.5), 1u);
  // A first hit fills slots 0 and 3 alike, and 100 is the base plus triangle index 0.
  EXPECT_EQ(ids(), (std::array<int32_t, 4>{100, -1, -1, 100}));
  EXPECT_EQ(point(0), (std::array<float, 3>{1, 1, 1}));
  EXPECT_EQ(point(3), (std::array<float, 3>{1, 1, 1}));
  EXPECT_EQ(f32(kDistances), 0.0f);
  EXPECT_EQ(u32(kTriangles + 12), kFlatTriangles);
  EXPECT_EQ(u32(0x83DC8A9C) & 1, 1u) << "the zero vector is set up on first use";
}

// P beside the slope triangle: the nearest point of the edge it lies beyond,
// or a corner, with the height taken along that edge.
TEST_F(ContactQueryTest, NearHitsMeasureToEdgesAndCorners) {
  flat_set(kSlope, {{0, 1, 2}}, 0);
  // For (3, 3) the nearest point of edge B-C, where x + z = 4, is (2, 2): the squared distance is
  // 1 + 1 = 2 and the height 2, halfway between 4 and 0. The last two rows bracket the limit: 0.99
  // squared is 0.9801, below the distance 1, while a radius of exactly 1.0 still counts.
  const struct {
    const char* what;
    double x, z, r;
    uint32_t n;
    float d2;
    std::array<float, 3> q;
  } rows[] = {
      {"beyond edge A-B", 1, -1, 1.5, 1, 1, {1, 1, 0}},
      {"beyond B", 5, -1, 1.5, 1, 2, {4, 4, 0}},
      {"behind A", -1, -1, 1.5, 1, 2, {0, 0, 0}},
      {"beyond edge A-C", -2, 3, 2.5, 1, 4, {0, 0, 3}},
      {"beyond edge B-C", 3, 3, 2.0, 1, 2, {2, 2, 2}},
      {"beyond the radius", 1, -1, 0.99, 0, 0, {}},
      {"exactly at the radius", 1, -1, 1.0, 1, 1, {1, 1, 0}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(query(row.x, row.z, row.r), row.n) << row.what;
    if (row.n == 0) {
      EXPECT_EQ(ids(), (std::array<int32_t, 4>{-1, -1, -1, -1})) << row.what;
      continue;
    }
    EXPECT_EQ(ids(), (std::array<int32_t, 4>{0, -1, -1, 0})) << row.what;
    EXPECT_FLOAT_EQ(f32(kDistances), row.d2) << row.what;
    EXPECT_FLOAT_EQ(f32(kDistances + 12), row.d2) << row.what;
    for (uint32_t l = 0; l < 3; ++l) EXPECT_FLOAT_EQ(point(0)[l], row.q[l]) << row.what;
  }
}

TEST_F(ContactQueryTest, ATriangleWithoutXzAreaIsANearHitAtItsFirstCorner) {
  // In XZ the corners share the line z = 0. Such a hit reports kDmax as its squared distance
  // instead of a measured one: 10 squared is 100, below 1000, while 40 squared is 1600.
  flat_set({{2, 3, 0}, {4, 0, 0}, {6, 0, 0}}, {{0, 1, 2}}, 0);
  EXPECT_EQ(query(0.0, 0.0, 10.0), 0u) << "dmax is beyond a radius of 10";
  EXPECT_EQ(query(0.0, 0.0, 40.0), 1u);
  EXPECT_EQ(f32(kDistances), kDmax);
  EXPECT_EQ(point(0), (std::array<float, 3>{2, 3, 0}));
}

// Grid identifiers are positions in the cell's list, flat ones count from the
// base at +44; the grid cell comes first, and the flat pass places an equal
// hit as a lower one, so the same triangle met again lands in slot 2.
TEST_F(ContactQueryTest, GridThenFlatWithTheirIdentifiersAndPasses) {
  const std::vector<Vertex> far_off = {{20, 9, 20}, {24, 9, 20}, {20, 9, 24}};
  std::vector<Vertex> both = kSlope;
  both.insert(both.end(), far_off.begin(), far_off.end());
  // The cell lists triangle 1, the slope, before triangle 0, the far one. The slope is therefore
  // reported as identifier 0, its position in the list, while the stored address is that of
  // triangle 1, kGridTriangles + 8.
  grid_set(both, {{3, 4, 5}, {0, 1, 2}}, {1, 0});
  flat_set(kSlope, {{0, 1, 2}}, 50);
  EXPECT_EQ(query(1.0, -1.0, 1.5), 2u) << "the far triangle is passed over";
  EXPECT_EQ(cell_point, (std::array<float, 4>{1, 0, -1, 0}));
  EXPECT_EQ(ids(), (std::array<int32_t, 4>{0, -1, 50, 0}));
  EXPECT_EQ(u32(kTriangles), kGridTriangles + 8);
  EXPECT_EQ(u32(kTriangles + 8), kFlatTriangles);

  // With the grid cell's routines answering no cell, only the flat set counts.
  fake(
      0x825BAE30, +[](PPCContext& c, uint8_t*) { c.r3 = 0; });
  // The identifiers are reset by the query, so the flat hit is now the first one and takes slots 0
  // and 3 instead of slot 2.
  EXPECT_EQ(query(1.0, -1.0, 1.5), 1u);
  EXPECT_EQ(ids(), (std::array<int32_t, 4>{50, -1, -1, 50}));
}

}  // namespace
}  // namespace velra::test
