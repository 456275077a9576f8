// Vertex normal rebuild on a two-record mesh: the face normals of a strip
// summed, normalised and written as floats and as a packed word, the negated
// copy, seed normals, a continued strip, and the meshes that are skipped.
#include <cmath>

#include "render/model_slots/cpu_mesh_test.h"

namespace {

using velra::test::V4;

constexpr uint32_t kRebuild = 0x83560000, kRefs = 0x83560100, kSeeds = 0x83560200;
constexpr uint32_t kStrip = 0x83560300, kDest = 0x83560400, kNegated = 0x83560500;
constexpr uint32_t kStride = 48;  // position +0, normal +16, negated normal +32
constexpr uint32_t kArea1 = 0x83358C60 + 0x18000, kCursor1 = 0x833A0C64;

class VertexNormalsTest : public velra::test::CpuMeshTest {
 protected:
  void SetUp() override {
    CpuMeshTest::SetUp();
    // Packing: x in bits 0-9, y in 10-19, z in 20-29, scaled by 511.
    put_f32(0x822A7880, 511.0f);
    put_u32(0x822A7884, (0x3FFu << 8) | 10);
    put_u32(0x822A7888, (0xFFFFFu << 8) | 20);
    put_f32(0x822A788C, 511.0f);
    put_u16(kRebuild, 5);
    put_u32(kRebuild + 4, kRefs);
    put_u32(kRebuild + 12, kStrip);
    put_u32(kRebuild + 16, kDest);
    const V4 positions[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 1, 0}, {5, 5, 5, 0}};
    for (uint32_t i = 0; i < 5; ++i) {
      put_u32(kRefs + 4 * i, kStride * i);
      put_v4(kRecord0 + kStride * i, positions[i]);
    }
    words(kStrip, {2, 0, 0, 1, 2, 3, 0});
  }
  void words(uint32_t at, std::initializer_list<uint32_t> list) {
    for (uint32_t w : list) put_u32(at, w), at += 4;
  }
  void rebuild(uint32_t record = kRebuild) {
    ctx.r3 = 0xF800 | kMesh;  // only the low 11 bits name the mesh
    ctx.r4 = record;
    ctx.r5 = kSlot;
    ctx.r6 = 1;
    ctx.r7 = 1;
    sub_82479820(ctx, base);
  }
  static V4 unit(double x, double y, double z) {
    const double l = std::sqrt(x * x + y * y + z * z);
    return {float(x / l), float(y / l), float(z / l), 0};
  }
  static int32_t field(uint32_t word, int shift) {
    return static_cast<int32_t>((word >> shift) << 22) >> 22;
  }
};

TEST_F(VertexNormalsTest, StripNormalsAreSummedNormalisedAndWrittenFloatAndPacked) {
  // Every vertex to its float normal; vertex 3 also packed into record 1
  // (offset 6 written at 4); vertex 4 has no triangle and no destination.
  words(kDest, {1, 16, 1, kStride + 16, 1, 2 * kStride + 16, 2, 3 * kStride + 16, 0x01000006, 0});
  rebuild();
  // Triangle (0, 1, 2) faces +z, triangle (1, 2, 3) faces (-1, -1, 1).
  const double s = 1 / std::sqrt(3.0);
  expect_near(xyz(kRecord0 + 16), {0, 0, 1, 0});
  expect_near(xyz(kRecord0 + kStride + 16), unit(-s, -s, 1 + s));
  expect_near(xyz(kRecord0 + 2 * kStride + 16), unit(-s, -s, 1 + s));
  expect_near(xyz(kRecord0 + 3 * kStride + 16), unit(-1, -1, 1));
  const uint32_t packed = u32(kRecord1 + 4);
  EXPECT_EQ(field(packed, 0), -295);  // 511 / sqrt(3) rounded
  EXPECT_EQ(field(packed, 10), -295);
  EXPECT_EQ(field(packed, 20), 295);
  EXPECT_EQ(u32(kRecord1), 0u);
  EXPECT_EQ(released(), 2);
  EXPECT_EQ(u32(kCursor1), kArea1 + 0x18000);
}

TEST_F(VertexNormalsTest, SeedsAddToTheSumsAndTheNegatedCopyTakesWhatTheFirstPassLeft) {
  put_u32(kRebuild + 8, kSeeds);
  put_u16(kSeeds, 4);  // a vertex with only a seed
  put_v4(kSeeds + 4, {0, 3, 0, 9});
  put_u16(kSeeds + 20, 0);  // adds to the strip's sum
  put_v4(kSeeds + 24, {1, 0, 0, 9});
  put_u16(kSeeds + 40, 0xFFFF);
  words(kDest, {1, 16, 0, 0, 0, 1, 4 * kStride + 16});
  put_u32(kRebuild + 20, kNegated);
  words(kNegated, {1, 32, 0, 1, 2 * kStride + 32, 0, 0});
  rebuild();
  expect_near(xyz(kRecord0 + 16), unit(1, 0, 1));
  expect_near(xyz(kRecord0 + 4 * kStride + 16), {0, 1, 0, 0});
  // Vertex 0 negated after its normalisation, vertex 2 its raw sum negated.
  expect_near(xyz(kRecord0 + 32), unit(-1, 0, -1));
  const double s = 1 / std::sqrt(3.0);
  expect_near(xyz(kRecord0 + 2 * kStride + 32), {float(s), float(s), float(-1 - s), 0});
}

// A seed names a vertex by index; one at or above the vertex count has no
// sum and is skipped, so the words past the mesh's sums stay as they are.
TEST_F(VertexNormalsTest, ASeedPastTheLastVertexIsSkipped) {
  constexpr uint32_t kSums = kArea1 + 0xC000;
  put_u32(kRebuild + 8, kSeeds);
  put_u16(kSeeds, 5);  // one past vertex 4
  put_v4(kSeeds + 4, {9, 9, 9, 9});
  put_u16(kSeeds + 20, 4);  // the last vertex still takes its seed
  put_v4(kSeeds + 24, {0, 3, 0, 9});
  put_u16(kSeeds + 40, 0xFFFE);
  put_v4(kSeeds + 44, {9, 9, 9, 9});
  put_u16(kSeeds + 60, 0xFFFF);
  put_v4(kSums + 16 * 5, {1, 2, 3, 4});
  put_v4(kSums + 16 * 0xFFFE, {1, 2, 3, 4});
  words(kDest, {0, 0, 0, 0, 1, 4 * kStride + 16});
  rebuild();
  expect_near(xyz(kRecord0 + 4 * kStride + 16), {0, 1, 0, 0});
  EXPECT_EQ(v4(kSums + 16 * 5), (V4{1, 2, 3, 4}));
  EXPECT_EQ(v4(kSums + 16 * 0xFFFE), (V4{1, 2, 3, 4}));
}

// A strip index names a vertex; one at or above the vertex count has no sum:
// a triangle with such a corner adds to no sum, so the words past the mesh's
// sums and past the scratch half stay as they are, and the triangles of
// real vertices are summed as before.
TEST_F(VertexNormalsTest, StripIndicesPastTheLastVertexAddToNoSum) {
  constexpr uint32_t kSums = kArea1 + 0xC000;
  // Triangle (0, 1, 2); then (1, 2, 5) and (2, 5, 3072), whose corners 5 and
  // 3072 are no vertices (3072 would lie at the start of the next area).
  words(kStrip, {3, 0, 0, 1, 2, 5, 3072, 0});
  put_v4(kSums + 16 * 5, {1, 2, 3, 4});
  put_v4(kSums + 0xC000, {1, 2, 3, 4});
  words(kDest, {1, 16, 1, kStride + 16, 1, 2 * kStride + 16, 0, 0});
  rebuild();
  EXPECT_EQ(v4(kSums + 16 * 5), (V4{1, 2, 3, 4}));
  EXPECT_EQ(v4(kSums + 0xC000), (V4{1, 2, 3, 4}));
  for (uint32_t i = 0; i < 3; ++i) expect_near(xyz(kRecord0 + kStride * i + 16), {0, 0, 1, 0});
}

// The mesh has two work records; the local array's third record holds an old
// word from an earlier use of the stack. A position reference naming it reads
// the zero position, a destination naming it writes nothing.
TEST_F(VertexNormalsTest, ReferencesToARecordNotBuiltReadAndWriteNothing) {
  constexpr uint32_t kStale = 0x83570000;
  const uint32_t records = static_cast<uint32_t>(ctx.r1) - 0x3A0 + 0x80;
  put_u32(records + 2 * 40 + 4, kStale);
  put_u32(records + 2 * 40 + 32, 1);  // "has a normal"
  put_u32(records + 2 * 40 + 36, 0);
  put_v4(kStale, {1, 0, 0, 0});
  put_u32(kRefs + 4 * 3, 0x02000000);  // vertex 3 at the stale record's +0
  // Vertex 3 to record 0 and to the stale record and record 127.
  words(kDest, {0, 0, 0, 3, 3 * kStride + 16, 0x02000010, 0x7F000010, 0});
  rebuild();
  // Triangle (1, 2, 3) with vertex 3 at the origin lies in the plane z = 0;
  // the strip's second triangle turns the other way round: -z. (With the
  // stale word's (1, 0, 0) it would have no area and a zero normal.)
  expect_near(xyz(kRecord0 + 3 * kStride + 16), {0, 0, -1, 0});
  EXPECT_EQ(v4(kStale), (V4{1, 0, 0, 0}));
  for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(u32(kStale + 16 + 4 * w), 0u) << w;
}

TEST_F(VertexNormalsTest, AContinuedStripAddsAZeroNormalAndRepeatsTheOlderVertex) {
  // One triangle (0, 1, 2), then a continuation with one index (3): the ring
  // gets vertex 1 again, and the new triangle's normal is zero.
  words(kStrip, {1, 0, 0, 1, 2, 1, 0xFFFFFFFF, 3, 0});
  words(kDest, {0, 0, 0, 1, 3 * kStride + 16, 0});
  put_v4(kRecord0 + 3 * kStride + 16, {7, 7, 7, 7});
  rebuild();
  expect_near(xyz(kRecord0 + 3 * kStride + 16), {0, 0, 0, 0});
}

TEST_F(VertexNormalsTest, NormalsAreNotWrittenIntoARecordWithoutNormalElement) {
  set_normal0(0);
  words(kDest, {1, 16, 0, 0, 0, 0});
  put_f32(kRecord0 + 16, 7);
  rebuild();
  EXPECT_EQ(f32(kRecord0 + 16), 7.0f);
}

TEST_F(VertexNormalsTest, NothingIsTouchedForNoRecordNoVerticesTooManyVerticesOrRecords) {
  struct Case {
    uint32_t record, vertices, work_records;
    bool runs;
  };
  for (const Case c :
       {Case{0, 5, 2, false}, Case{kRebuild, 0, 2, false}, Case{kRebuild, 3073, 2, false},
        Case{kRebuild, 5, 33, false}, Case{kRebuild, 5, 32, true}}) {
    put_u32(kCursor1, 0);
    reset_builds();
    put_u16(kRebuild, static_cast<uint16_t>(c.vertices));
    set_record_count(c.work_records);
    words(kDest, {0, 0, 0, 0, 0});
    rebuild(c.record);
    EXPECT_EQ(builds(), c.runs ? 1 : 0) << c.vertices << " " << c.work_records;
    EXPECT_EQ(u32(kCursor1), c.runs ? kArea1 + 0x18000 : 0u);
  }
}

}  // namespace
