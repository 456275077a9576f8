// Push entries from a grid's push sources: strides and counts along rows and
// columns, starts that move per repeat and stop at the grid's edge, and the
// vectors of each source kind.
#include <cmath>
#include <string>
#include <vector>

#include "point_grid_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kSources = 0x83E70000, kOut = 0x83E71000;

class GridPushListTest : public PointGridTest {
 protected:
  // One push source. run() spreads it over a 28-byte record: kind, row, column, stride code and
  // repeat in bytes 0 to 4, the angle at 6 and the three floats from 8 on.
  struct Source {
    uint8_t kind, row, col;
    int8_t code;
    uint8_t repeat;
    uint16_t angle = 0;
    float words[3] = {0, 0, 0};
  };
  // Builds a fresh grid, writes the sources with their end mark and returns r3, which counts the
  // entries written plus the end mark.
  uint32_t run(uint32_t rows, uint32_t cols, const std::vector<Source>& sources) {
    make_grid(rows, cols);
    // The 0xCD fill keeps leftovers from an earlier run from passing as an end mark or as zero
    // words.
    guest::fill_guest(base, kOut, 0xCD, 0x400);
    for (uint32_t i = 0; i < sources.size(); ++i) {
      const Source& s = sources[i];
      const uint32_t e = kSources + 28 * i;
      guest::fill_guest(base, e, 0, 28);
      put_u8(e, s.kind);
      put_u8(e + 1, s.row);
      put_u8(e + 2, s.col);
      put_u8(e + 3, static_cast<uint8_t>(s.code));
      put_u8(e + 4, s.repeat);
      // Byte 5 comes back as byte 0 of each entry, and the float at 24 keeps its offset; the tests
      // look for both.
      put_u8(e + 5, 6);
      put_u16(e + 6, s.angle);
      for (uint32_t w = 0; w < 3; ++w) put_f32(e + 8 + 4 * w, s.words[w]);
      put_u32(e + 20, 0x11223344);
      put_f32(e + 24, 0.5f);
    }
    put_u8(kSources + 28 * sources.size(), 0xFF);
    ctx.r3 = grid_;
    ctx.r4 = kOut;
    ctx.r5 = kSources;
    sub_82486740(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // The part of an output entry that describes its walk: the signed step in points, the number of
  // points and the address of the first.
  struct Entry {
    int8_t stride;
    uint8_t count;
    uint32_t first;
    bool operator==(const Entry&) const = default;
  };
  std::vector<Entry> entries(uint32_t n) const {
    std::vector<Entry> out;
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t e = kOut + 28 * i;
      out.push_back({static_cast<int8_t>(u8(e + 1)), u8(e + 2), u32(e + 4)});
    }
    return out;
  }
};

TEST_F(GridPushListTest, StridesCountsAndMovingStarts) {
  struct Case {
    std::string name;
    uint32_t rows, cols;
    Source source;
    std::vector<Entry> want;
  };
  auto at = [](uint32_t cols, uint32_t r, uint32_t c) { return point(r, c, cols); };
  // Codes 127 and -128 become a stride of plus or minus one row of points, here 5; the other codes
  // are the stride itself. From (0, 1) in a 4 x 5 grid the walk visits indices 1, 6, 11 and 16,
  // hence a count of 4. Each repeat moves the start one column on for a column stride and one row
  // on for stride 1, and ends early at the edge: row 2 with five repeats gives only rows 2 and 3.
  const Case cases[] = {
      {"down the columns from (0, 1)",
       4,
       5,
       {0, 0, 1, 127, 3},
       {{5, 4, at(5, 0, 1)}, {5, 4, at(5, 0, 2)}, {5, 4, at(5, 0, 3)}}},
      {"up from the last row", 4, 5, {0, 3, 0, -128, 1}, {{-5, 4, at(5, 3, 0)}}},
      {"along a row from (2, 4), wrapping once",
       6,
       5,
       {0, 2, 4, 1, 2},
       {{1, 2, at(5, 2, 4)}, {1, 2, at(5, 3, 4)}}},
      {"starts stop at the edge",
       4,
       5,
       {0, 2, 0, 1, 5},
       {{1, 5, at(5, 2, 0)}, {1, 5, at(5, 3, 0)}}},
      {"columns stop at the edge",
       4,
       5,
       {0, 0, 3, -128, 5},
       {{-5, 1, at(5, 0, 3)}, {-5, 1, at(5, 0, 4)}}},
      {"a start outside the grid", 4, 5, {0, 4, 0, 1, 3}, {}},
      {"stride 2 keeps its start",
       4,
       5,
       {0, 0, 0, 2, 2},
       {{2, 3, at(5, 0, 0)}, {2, 3, at(5, 0, 0)}}},
      {"stride 0 counts its one point", 4, 5, {0, 1, 1, 0, 1}, {{0, 1, at(5, 1, 1)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.rows, c.cols, {c.source}), c.want.size() + 1);
    EXPECT_EQ(entries(static_cast<uint32_t>(c.want.size())), c.want);
    EXPECT_EQ(u8(kOut + 28 * c.want.size()), 0xFF);
    for (uint32_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(u8(kOut + 28 * i), 6);
      EXPECT_EQ(u8(kOut + 28 * i + 3), 0);
      EXPECT_EQ(f32(kOut + 28 * i + 24), 0.5f);
    }
  }
}

TEST_F(GridPushListTest, VectorsByKind) {
  // The vectors are compared bit for bit, so rounding matters: the products are formed in double
  // and narrowed to float once.
  const float quarter =
      static_cast<float>(double(0x4000) * double(f32(0x823EB9AC)));  // a quarter turn
  const float r = 2, h = 3;
  const float rs = float(r * std::sin(double(quarter))), rc = float(r * std::cos(double(quarter)));
  struct Case {
    std::string name;
    Source source;
    std::vector<uint32_t> words;
  };
  auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  // An explicit source hands over four words unchanged, including the one at offset 20. Kind 2
  // reads its floats as radius, height and axis, with the axis cut to an integer, so 1.9 means
  // axis 1. Axes 1 and 2 add 0x4000 to the angle in 16 bits: 0xC000 + 0x4000 wraps to 0, which
  // makes the sine exactly 0.
  const Case cases[] = {
      {"explicit", {0, 0, 0, 1, 1, 0, {1, 2, 3}}, {bits(1), bits(2), bits(3), 0x11223344}},
      {"axis 0 at angle 0x4000",
       {2, 0, 0, 1, 1, 0x4000, {r, h, 0}},
       {bits(-h), bits(rs), bits(rc), 0}},
      {"axis 1 at angle 0 turns a quarter",
       {2, 0, 0, 1, 1, 0, {r, h, 1.9f}},
       {bits(rc), bits(-h), bits(rs), 0}},
      {"axis 2 at angle 0xC000 wraps to 0",
       {2, 0, 0, 1, 1, 0xC000, {r, h, 2}},
       {bits(r), bits(0), bits(-h), 0}},
      {"axis 3: no vector", {2, 0, 0, 1, 1, 0, {r, h, 3}}, {0, 0, 0, 0}},
      {"other kinds: no vector", {1, 0, 0, 1, 1, 0, {r, h, 0}}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run(2, 2, {c.source}), 2u);
    for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(u32(kOut + 8 + 4 * w), c.words[w]) << w;
  }
  // No source list, or an empty one: just the end mark.
  for (const uint32_t list : {0u, kSources}) {
    put_u8(kSources, 0xFF);
    // Clearing the output first means the end mark found below was written by this call.
    put_u8(kOut, 0);
    ctx.r3 = grid_;
    ctx.r4 = kOut;
    ctx.r5 = list;
    sub_82486740(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(u8(kOut), 0xFF);
  }
}

}  // namespace
}  // namespace velra::test
