// Point-grid set-up: the header with its limits, the arrays from the data
// cursor, the marked points, the row push vectors and the push list.
#include <cmath>
#include <string>

#include "point_grid_test.h"

namespace velra::test {
namespace {

// Descriptors, their lists and the arrays being laid out sit in separate areas, so filling one
// never disturbs another.
constexpr uint32_t kData = 0x83E40000, kDesc = 0x83E50000, kLists = 0x83E51000;
constexpr uint32_t kSkip = 0x823EB900, kDefaultLength = 0x821E2D34, kToTurns = 0x823EB94C;

class GridSetUpTest : public PointGridTest {
 protected:
  void SetUp() override {
    PointGridTest::SetUp();
    // The set-up reads these three values from guest memory. An item starting with 99 is skipped,
    // a length of -1 stands for the default, and the last one turns radians into units of 65536
    // per turn.
    put_f32(kSkip, 99.0f);
    put_f32(kDefaultLength, -1.0f);
    put_f32(kToTurns, static_cast<float>(65536 / (2 * 3.14159265358979323846)));
    // The 0xAB fill makes any zero found later in the arrays proof that the set-up wrote it.
    guest::fill_guest(base, kData, 0xAB, 0x10000);
    guest::fill_guest(base, kDesc, 0, 0x200);
    put_u32(cursor(), kData);
  }
  // Address of the slot's word that holds the next free data address, not that address itself.
  uint32_t cursor() const { return slot_ + 0xD81C; }
  // Writes a 104-byte descriptor whose list pointers are all null, so a test adds only the lists
  // it needs.
  void describe(uint32_t d, uint8_t kind, uint8_t rows, uint8_t cols, uint8_t value8 = 0) {
    guest::fill_guest(base, d, 0, 104);
    put_u8(d + 0, kind);
    put_u8(d + 6, rows);
    put_u8(d + 7, cols);
    put_u8(d + 8, value8);
    put_f32(d + 16, 2.5f);  // default link length
  }
  // The third argument is the address of the cursor word; 0 asks for a refill of the arrays the
  // grid already has.
  void set_up(uint32_t grid, uint32_t d, uint32_t cursor_word) {
    ctx.r3 = grid;
    ctx.r4 = d;
    ctx.r5 = cursor_word;
    sub_82486AA0(ctx, base);
  }
  // Points are 64 bytes each and stored row after row, so the index is row * columns + column.
  uint32_t grid_point(uint32_t grid, uint32_t index) const { return u32(grid + 112) + 64 * index; }
};

TEST_F(GridSetUpTest, LimitsTheGridAndLaysItsArraysOutFromTheCursor) {
  // 40 x 30 is cut to 30 x 24, and the 0xFF in byte 8 asks for a value derived from the rows: 30 /
  // 2 = 15.
  describe(kDesc, 1, 40, 30, 0xFF);
  put_u8(kDesc + 1, 2);
  put_u8(kDesc + 2, 3);
  put_u8(kDesc + 3, 4);
  put_u16(kDesc + 4, 0x1234);
  put_u32(kDesc + 12, 0x184);
  // Distinct values make a word copied to the wrong place show up. The word at 16 is left out
  // because it holds the default link length.
  for (uint32_t i = 1; i < 10; ++i) put_u32(kDesc + 16 + 4 * i, 0x100 + i);
  for (uint32_t i = 0; i < 8; ++i) put_u32(kDesc + 68 + 4 * i, 0);
  put_u32(kDesc + 80, 0x83E60000);  // the extra list
  set_up(grid_, kDesc, cursor());
  EXPECT_EQ(u8(grid_ + 6), 30);
  EXPECT_EQ(u8(grid_ + 7), 24);
  EXPECT_EQ(u8(grid_ + 8), 15);
  EXPECT_EQ(u8(grid_ + 1), 2);
  EXPECT_EQ(u8(grid_ + 2), 3);
  EXPECT_EQ(u8(grid_ + 3), 4);
  EXPECT_EQ(u16(grid_ + 4), 0x1234);
  EXPECT_EQ(u32(grid_ + 12), 0x184u);
  for (uint32_t i = 1; i < 10; ++i) EXPECT_EQ(u32(grid_ + 16 + 4 * i), 0x100 + i);
  EXPECT_EQ(u32(grid_ + 92), 0x83E60000u);
  // Rows, column lengths, then the points row after row, then the push list.
  const uint32_t points = kData + 30 * 32 + 24 * 4;
  EXPECT_EQ(u32(grid_ + 72), kData);
  EXPECT_EQ(u32(grid_ + 76), kData + 960);
  EXPECT_EQ(u32(grid_ + 112), points);
  for (uint32_t i = 0; i < 30; ++i) {
    // Each row record points at its own first point, 24 * 64 = 1536 bytes after the previous
    // row's.
    EXPECT_EQ(u32(kData + 32 * i + 20), points + 64 * 24 * i);
    EXPECT_EQ(f32(kData + 32 * i + 24), 2.5f);
  }
  for (uint32_t k = 0; k < 24; ++k) EXPECT_EQ(f32(kData + 960 + 4 * k), 2.5f);
  for (uint32_t b = 0; b < 30 * 24 * 64; b += 4) ASSERT_EQ(u32(points + b), 0u) << b;
  const uint32_t list = points + 30 * 24 * 64;
  EXPECT_EQ(u32(grid_ + 120), list);
  EXPECT_EQ(u8(list + 28 * 30), 0xFF);
  // The list takes 28 bytes per row, rounded up to a multiple of 16, plus 32 more: 30 * 28 = 840
  // becomes 848.
  EXPECT_EQ(u32(cursor()), list + 848 + 32);

  struct Case {
    uint8_t kind, rows, value8, want;
  };
  // Only kind 1 turns 0xFF into half the rows, rounded down (7 gives 3); kinds 0 and 2 get 0, and
  // any other value, such as 5, is kept.
  for (const Case& c :
       {Case{1, 7, 0xFF, 3}, Case{0, 7, 0xFF, 0}, Case{2, 7, 0xFF, 0}, Case{1, 7, 5, 5}}) {
    describe(kDesc, c.kind, c.rows, 1, c.value8);
    set_up(grid_, kDesc, cursor());
    EXPECT_EQ(u8(grid_ + 8), c.want) << int{c.kind};
  }
}

TEST_F(GridSetUpTest, LinkLengthsComeFromTheListsOrTheDefault) {
  describe(kDesc, 1, 3, 2);
  put_u32(kDesc + 56, kLists);  // column lengths
  put_f32(kLists, 4.0f);
  put_f32(kLists + 4, 5.0f);
  put_u32(kDesc + 60, kLists + 16);  // row lengths, -1 standing for the default
  put_f32(kLists + 16, 6.0f);
  put_f32(kLists + 20, -1.0f);
  put_f32(kLists + 24, 7.0f);
  set_up(grid_, kDesc, cursor());
  const uint32_t rows = u32(grid_ + 72), columns = u32(grid_ + 76);
  EXPECT_EQ(f32(columns), 4.0f);
  EXPECT_EQ(f32(columns + 4), 5.0f);
  EXPECT_EQ(f32(rows + 24), 6.0f);
  EXPECT_EQ(f32(rows + 32 + 24), 2.5f);
  EXPECT_EQ(f32(rows + 64 + 24), 7.0f);

  // Without a cursor the same arrays are refilled and nothing is reserved.
  const uint32_t at = u32(cursor()), points = u32(grid_ + 112), list = u32(grid_ + 120);
  // Dropping the column list and changing the default make the refill visible: column 1 goes from
  // 5 to 8, and row 1, whose list entry is -1, goes from 2.5 to 8.
  put_u32(kDesc + 56, 0);
  put_f32(kDesc + 16, 8.0f);
  set_up(grid_, kDesc, 0);
  EXPECT_EQ(u32(cursor()), at);
  EXPECT_EQ(u32(grid_ + 72), rows);
  EXPECT_EQ(u32(grid_ + 112), points);
  EXPECT_EQ(u32(grid_ + 120), list);
  EXPECT_EQ(f32(columns + 4), 8.0f);
  EXPECT_EQ(f32(rows + 32 + 24), 8.0f);
}

TEST_F(GridSetUpTest, PointListMarksBoneFollowAndFixedPoints) {
  // Grid 0: 4 x 5, the one followed.
  describe(kDesc, 1, 4, 5);
  const uint32_t specs = kLists, items = kLists + 0x200;
  put_u32(kDesc + 96, specs);
  // Writes one 16-byte point entry; all of them share the same item list.
  auto spec = [&](uint32_t i, uint8_t kind, uint8_t row, uint8_t col, int8_t code, uint16_t value,
                  uint8_t n) {
    const uint32_t e = specs + 16 * i;
    put_u8(e, kind);
    put_u8(e + 1, row);
    put_u8(e + 2, col);
    put_u8(e + 3, static_cast<uint8_t>(code));
    put_u16(e + 4, value);
    put_u8(e + 8, n);
    put_u32(e + 12, items);
    return e;
  };
  // Only the low byte of 0x0107 is the bone. The entry covers points 1, 2 and 3 with items 16
  // bytes apart; the skipped item still uses up its point, so point 3 gets the third item.
  spec(0, 0, 0, 1, 1, 0x0107, 3);  // bone 7 from three items, the second one skipped
  put_f32(items, 1.0f);
  put_f32(items + 16, 99.0f);
  put_f32(items + 32, 3.0f);
  // From index 4 in steps of 5 this reaches 9, 14 and 19; the fifth step would be 24, beyond the
  // 20 points, and marks nothing.
  spec(1, 3, 0, 4, 127, 0, 5);   // down the last column and past the end
  spec(2, 3, 3, 0, -128, 0, 2);  // up the first column
  spec(3, 2, 1, 1, 1, 0, 3);     // ignored kind
  put_u8(specs + 64, 0xFF);
  set_up(grid_, kDesc, cursor());
  const uint32_t g0 = grid_;
  auto marker = [&](uint32_t grid, uint32_t index) { return f32(grid_point(grid, index) + 32); };
  EXPECT_EQ(marker(g0, 1), kBoneMarker);
  EXPECT_EQ(u8(grid_point(g0, 1) + 36), 7);
  EXPECT_EQ(u32(grid_point(g0, 1) + 40), items);
  EXPECT_EQ(marker(g0, 2), 0.0f);
  EXPECT_EQ(marker(g0, 3), kBoneMarker);
  EXPECT_EQ(u32(grid_point(g0, 3) + 40), items + 32);
  for (uint32_t index : {4u, 9u, 14u, 19u, 15u, 10u}) EXPECT_EQ(marker(g0, index), kFixedMarker);
  // Point 6 is (1, 1), where the entry of the ignored kind starts.
  EXPECT_EQ(marker(g0, 6), 0.0f);
  // Four rows need 112 bytes, already a multiple of 16, so the end mark falls into the extra 32.
  EXPECT_EQ(u32(cursor()) - u32(grid_ + 120), 112u + 32);  // the push list behind

  // Grid 1: 2 x 2 following grid 0 from its point (1, 1), then from (3, 4)
  // where the second source would lie past grid 0's points.
  const uint32_t g1 = grid_ + 208, d1 = kDesc + 0x100;
  describe(d1, 1, 2, 2);
  put_u32(d1 + 96, specs + 0x100);
  const uint32_t e0 = specs + 0x100;
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t e = e0 + 16 * i;
    put_u8(e, 1);
    put_u8(e + 1, static_cast<uint8_t>(i));
    put_u8(e + 2, 0);
    put_u8(e + 3, 1);
    put_u16(e + 4, 0xFFFF);  // one record back
    // The source position is counted with grid 0's five columns: (1, 1) is index 6, so points 0
    // and 1 follow 6 and 7. (3, 4) is index 19, the last point, so point 2 follows it and point 3
    // stays unmarked.
    put_u8(e + 6, i == 0 ? 1 : 3);
    put_u8(e + 7, i == 0 ? 1 : 4);
    put_u8(e + 8, 2);
  }
  put_u8(e0 + 32, 0xFF);
  set_up(g1, d1, cursor());
  for (uint32_t j = 0; j < 2; ++j) {
    EXPECT_EQ(marker(g1, j), kFollowMarker);
    EXPECT_EQ(u32(grid_point(g1, j) + 40), grid_point(g0, 6 + j));
  }
  EXPECT_EQ(marker(g1, 2), kFollowMarker);
  EXPECT_EQ(u32(grid_point(g1, 2) + 40), grid_point(g0, 19));
  EXPECT_EQ(marker(g1, 3), 0.0f);
}

TEST_F(GridSetUpTest, RowPushVectorsFollowTheAxisAndTheRowAngle) {
  const double turn = 2 * 3.14159265358979323846 / 65536;
  // Narrows the unit size to float before multiplying in double, since the vectors below are
  // compared exactly.
  auto radians = [&](int32_t units) {
    return static_cast<float>(static_cast<double>(units) * static_cast<double>(float(turn)));
  };
  struct Case {
    std::string name;
    uint8_t axis;
    bool angles, sources;
    int32_t angle;  // from the list
    int32_t want_angle;
  };
  const float to_turns = f32(kToTurns);
  // The angle of (1, 1) is an eighth of a turn, about 0x2000 units; the cast drops any fraction.
  const int32_t diagonal =
      static_cast<int32_t>(static_cast<float>(std::atan2(1.0, 1.0)) * to_turns);
  // Axes 1 and 2 add a quarter turn to an angle from the list, so 0x1000 becomes 0x5000, and also
  // to the 0 that -1 gives without sources. An angle taken from a source gets no such turn,
  // whatever the axis.
  const Case cases[] = {
      {"axis 0, nothing: angle 0", 0, false, false, 0, 0},
      {"axis 1, list angle 0 plus a quarter turn", 1, true, false, 0, 0x4000},
      {"axis 2, list angle", 2, true, false, 0x1000, 0x5000},
      {"axis 7 as axis 2", 7, true, false, 0x1000, 0x5000},
      {"axis 0, list -1 without sources: 0", 0, true, false, -1, 0},
      {"axis 1, list -1 without sources: a quarter turn", 1, true, false, -1, 0x4000},
      {"axis 0, from the bone-point source", 0, false, true, 0, diagonal},
      {"axis 1, from the bone-point source", 1, false, true, 0, diagonal},
      {"axis 2, from the bone-point source", 2, false, true, 0, diagonal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rewinding the cursor lays every case over the arrays of the one before.
    put_u32(cursor(), kData);
    describe(kDesc, 1, 2, 1);
    put_u8(kDesc + 1, c.axis);
    put_u8(kDesc + 2, 9);
    put_f32(kDesc + 32, 2.0f);  // R
    put_f32(kDesc + 36, 3.0f);  // H
    put_u32(kLists, static_cast<uint32_t>(c.angle));
    put_u32(kLists + 4, static_cast<uint32_t>(c.angle));
    if (c.angles) put_u32(kDesc + 64, kLists);
    if (c.sources) {
      put_u32(kDesc + 68, kLists + 0x40);
      // Equal components give the same angle for every pair of axes, so one expected value serves
      // all three.
      for (uint32_t i = 0; i < 2; ++i) put_v4(kLists + 0x40 + 16 * i, {1, 1, 1, 0});
    }
    set_up(grid_, kDesc, cursor());
    const float a = radians(c.want_angle), rs = float(2.0f * std::sin(double(a))),
                rc = float(2.0f * std::cos(double(a)));
    // The height, negated, lies on the chosen axis, while the sine and cosine parts fill the other
    // two. For axis 1 at 0x4000 that is about (0, -3, 2).
    const V4 want = c.axis == 0   ? V4{-3, rs, rc, 0}
                    : c.axis == 1 ? V4{rc, -3, rs, 0}
                                  : V4{rc, rs, -3, 0};
    const uint32_t rows = u32(grid_ + 72);
    for (uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(v4(rows + 32 * i), want);
      // The row keeps the final angle, with the quarter turn already added.
      EXPECT_EQ(static_cast<int32_t>(u32(rows + 32 * i + 16)), c.want_angle);
      const uint32_t p = u32(rows + 32 * i + 20);
      EXPECT_EQ(f32(p + 32), c.sources ? kBoneMarker : 0.0f);
      if (c.sources) {
        // Byte 2 of the descriptor is the bone given to points marked by the source list.
        EXPECT_EQ(u8(p + 36), 9);
      }
      if (c.sources) {
        EXPECT_EQ(u32(p + 40), kLists + 0x40 + 16 * i);
      }
    }
  }
}

TEST_F(GridSetUpTest, PushListOfThreeRowsWithoutSourcesMovesTheCursor96Plus32) {
  describe(kDesc, 1, 3, 4);
  put_u8(kDesc + 2, 5);
  put_f32(kDesc + 32, 2.0f);
  put_f32(kDesc + 36, 1.0f);
  put_f32(kDesc + 40, 0.75f);  // decay
  set_up(grid_, kDesc, cursor());
  const uint32_t list = u32(grid_ + 120), rows = u32(grid_ + 72);
  // Three entries take 84 bytes, rounded up to 96.
  EXPECT_EQ(u32(cursor()), list + 96 + 32);
  for (uint32_t i = 0; i < 3; ++i) {
    // Without push sources the list has one entry per row: stride 1 over all 4 columns from the
    // row's first point, carrying that row's push vector word for word and the descriptor's decay.
    const uint32_t e = list + 28 * i;
    SCOPED_TRACE(i);
    EXPECT_EQ(u8(e), 5);
    EXPECT_EQ(u8(e + 1), 1);
    EXPECT_EQ(u8(e + 2), 4);
    EXPECT_EQ(u8(e + 3), 0);
    EXPECT_EQ(u32(e + 4), u32(grid_ + 112) + 64 * 4 * i);
    for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(u32(e + 8 + 4 * w), u32(rows + 32 * i + 4 * w));
    EXPECT_EQ(f32(e + 24), 0.75f);
  }
  EXPECT_EQ(u8(list + 84), 0xFF);
}

}  // namespace
}  // namespace velra::test
