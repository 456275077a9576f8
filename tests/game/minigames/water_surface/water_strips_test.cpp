// The serpentine strip writer and the outer rings: the strip of a block of
// rows, and a ring's record, vertices and strip, which must cover every cell
// of the band with two triangles and none of the hole.
#include <cmath>
#include <map>
#include <set>

#include "water_resources_fixture.h"

namespace velra::test {
namespace {

using WaterStripsTest = WaterResourcesFixture;

TEST_F(WaterStripsTest, StripWriterWalksRowPairsBackAndForth) {
  struct Case {
    int32_t first, second, last, columns, rows;
    std::vector<uint16_t> indices;
  };
  const Case cases[] = {
      {0, 3, 6, 3, 3, {0, 0, 3, 1, 4, 2, 5, 5, 5, 8, 4, 7, 3, 6}},
      // Two rows: the first and second row.
      {10, 20, 99, 3, 2, {10, 10, 20, 11, 21, 12, 22}},
      // Rows 0, 5, then 5 + columns, then the last row where it is given.
      {0, 5, 100, 2, 4, {0, 0, 5, 1, 6, 6, 6, 8, 5, 7, 7, 7, 100, 8, 101}},
      {0, 5, 9, 4, 1, {}},
  };
  constexpr uint32_t kWord = 0x83E10000, kIndices = 0x83E11000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    for (uint32_t i = 0; i < 32; ++i) put_u16(kIndices + 2 * i, 0xBEEF);
    put_u32(kWord, kIndices);
    ctx.r3 = static_cast<uint32_t>(c.first);
    ctx.r4 = static_cast<uint32_t>(c.second);
    ctx.r5 = static_cast<uint32_t>(c.last);
    ctx.r6 = kWord;
    ctx.r7 = static_cast<uint32_t>(c.columns);
    ctx.r8 = static_cast<uint32_t>(c.rows);
    sub_8265CD88(ctx, base);
    std::vector<uint16_t> written;
    for (size_t i = 0; i < c.indices.size(); ++i) written.push_back(u16(kIndices + 2 * i));
    EXPECT_EQ(written, c.indices);
    EXPECT_EQ(u32(kWord), kIndices + 2 * c.indices.size());
    EXPECT_EQ(u16(kIndices + 2 * c.indices.size()), 0xBEEFu);
  }
}

// Builds ring `k` with band `band` from a size input of 3 (cell 1.5, rows
// 1.125 apart) at the scratch start: index buffer first, then vertices.
class WaterRingTest : public WaterStripsTest {
 protected:
  static constexpr uint32_t kIndexData = kScratch;

  float build(int32_t band, uint32_t index_bytes) {
    put_u32(kMesh + 180, kScratch);
    put_u32(kRing0 + 4, 0x12345678);
    put_u16(kScratch + index_bytes, 0xBEEF);  // the request's rounding
    ctx.r3 = kRing0;
    ctx.r4 = 0;
    ctx.r7 = static_cast<uint32_t>(band);
    ctx.f1 = 3.0;
    sub_8265C518(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  uint16_t index(uint32_t n) const { return u16(kIndexData + 2 * n); }
};

TEST_F(WaterRingTest, RecordOfBand16AndItsBridge) {
  const float outer = build(16, 7512);
  EXPECT_EQ(outer, 67.5f);
  const int32_t expected[][2] = {{0, 0},   {4, 0},     {8, 0},       {24, 16},
                                 {28, 13}, {32, 45},   {36, 1904},   {40, 3756},
                                 {44, 0},  {48, 3754}, {124, 30464}, {128, 7512}};
  for (const auto& [offset, value] : expected) {
    EXPECT_EQ(static_cast<int32_t>(u32(kRing0 + offset)), value) << "+" << offset;
  }
  EXPECT_EQ(u32(kRing0 + 52), kRing0 + 56);
  EXPECT_EQ(u32(kRing0 + 120), kRing0 + 88);
  EXPECT_EQ(f32(kRing0 + 12), 1.5f);
  EXPECT_EQ(f32(kRing0 + 16), 1.125f);
  EXPECT_EQ(f32(kRing0 + 20), 1.75f) << "one height step above the rest level";

  // Block A, the left band, block C, then the bridge from C's last index to
  // column 28 of A's last row, then the right band from there to C's first
  // row at column 28.
  EXPECT_EQ(index(1455), 720u);
  EXPECT_EQ(index(1456), 720u);
  EXPECT_EQ(index(1876), 952u);
  EXPECT_EQ(index(3331), 1672u);
  for (uint32_t n : {3332u, 3333u, 3334u}) EXPECT_EQ(index(n), 1672u);
  EXPECT_EQ(index(3335), 748u);
  EXPECT_EQ(index(3336), 748u);
  EXPECT_EQ(index(3338), 1717u);
  EXPECT_EQ(index(3755), 980u);
  EXPECT_EQ(u16(kIndexData + 7512), 0xBEEFu) << "3,756 indices, no more";

  const uint32_t vertices = kScratch + 7520;
  EXPECT_EQ(f32(vertices + 748 * 16), 42.0f);
  EXPECT_EQ(f32(vertices + 748 * 16 + 4), -0.125f);
  EXPECT_EQ(f32(vertices + 748 * 16 + 8), 18.0f);
  EXPECT_EQ(u32(vertices + 12), 0u) << "the fourth float is not written";
}

// Every vertex is a distinct lattice point outside the hole, and every strip
// triangle that is not degenerate lies in one cell: each cell of the band
// gets exactly two, the hole none.
TEST_F(WaterRingTest, StripCoversEveryBandCellTwiceAndTheHoleNever) {
  struct Case {
    int32_t band, width, vertices, indices;
  };
  for (const Case& c : {Case{16, 45, 1904, 3756}, Case{20, 53, 2688, 5316}}) {
    SCOPED_TRACE(c.band);
    const float outer = build(c.band, 2 * c.indices);
    EXPECT_EQ(outer, 1.5f * c.width);
    ASSERT_EQ(static_cast<int32_t>(u32(kRing0 + 36)), c.vertices);
    ASSERT_EQ(static_cast<int32_t>(u32(kRing0 + 40)), c.indices);
    const uint32_t data = kScratch + ((2 * c.indices + 15) & ~15);
    const int32_t lo = c.band, hi = c.band + 12;  // hole points: lo < i, j < hi
    std::vector<std::pair<int, int>> lattice;
    std::set<std::pair<int, int>> seen;
    for (int32_t v = 0; v < c.vertices; ++v) {
      const int i = static_cast<int>(std::lround(f32(data + 16 * v) / 1.5f));
      const int j = static_cast<int>(std::lround(f32(data + 16 * v + 8) / 1.125f));
      ASSERT_TRUE(i >= 0 && i < c.width && j >= 0 && j < c.width) << v;
      ASSERT_FALSE(i > lo && i < hi && j > lo && j < hi) << "vertex " << v << " in the hole";
      ASSERT_TRUE(seen.insert({i, j}).second) << "vertex " << v << " repeats a point";
      lattice.emplace_back(i, j);
    }
    std::map<std::pair<int, int>, int> per_cell;
    for (int32_t n = 0; n + 2 < c.indices; ++n) {
      const uint16_t t[3] = {index(n), index(n + 1), index(n + 2)};
      ASSERT_TRUE(t[0] < c.vertices && t[1] < c.vertices && t[2] < c.vertices) << n;
      if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) continue;
      int i0 = c.width, j0 = c.width, i1 = -1, j1 = -1;
      for (uint16_t v : t) {
        i0 = std::min(i0, lattice[v].first), i1 = std::max(i1, lattice[v].first);
        j0 = std::min(j0, lattice[v].second), j1 = std::max(j1, lattice[v].second);
      }
      ASSERT_TRUE(i1 - i0 == 1 && j1 - j0 == 1) << "triangle at " << n << " spans cells";
      ++per_cell[{i0, j0}];
    }
    for (int j = 0; j + 1 < c.width; ++j) {
      for (int i = 0; i + 1 < c.width; ++i) {
        const bool hole = i >= lo && i < hi && j >= lo && j < hi;
        const auto found = per_cell.find({i, j});
        EXPECT_EQ(found == per_cell.end() ? 0 : found->second, hole ? 0 : 2)
            << "cell " << i << ", " << j;
      }
    }
  }
}

}  // namespace
}  // namespace velra::test
