// Tests of the paged item grids: page turns of the list step by button and by
// row, the wrapping page-turn step, the cursor fix-up and the row slide.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kGrid = 0x83E00000;
constexpr uint32_t kLayout = 0x83E00100;
constexpr uint32_t kRows = 0x83E00200;  // twelve halfwords of the row slide
constexpr uint32_t kUser = 0x82E2D948;  // menu input user 0
constexpr uint32_t kPad = 0x8342050C;   // pad record of cast slot 4

class PagedGridTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u8(kUser, 4);
    put_u32(kGrid + 16, kLayout);
    layout(3, 3);
  }
  void layout(uint8_t columns, uint8_t rows) {
    put_u8(kLayout + 21, columns);
    put_u8(kLayout + 22, rows);
    put_u8(kLayout + 23, static_cast<uint8_t>(columns * rows));
  }
  void buttons(uint32_t pressed) { put_u32(kPad + 8, pressed); }
  uint32_t run(PPCFunc* f, uint32_t count) {
    ctx.r3 = kGrid;
    ctx.r5 = 0x105;  // interval 5 (low byte)
    ctx.r6 = 0x20A;  // delay 10
    ctx.r7 = count;
    f(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(PagedGridTest, ButtonTurnsKeepTheCellOrFallBackUpThenLeft) {
  struct Case {
    int8_t page;
    uint8_t pages;
    uint16_t cursor;
    uint32_t pressed;
    uint32_t count;
    uint32_t result;
    bool turned;
  };
  const Case cases[] = {
      {0, 2, 8, 0x40, 14, 11, true},    // 17 and 14 are past the count, 11 holds an item
      {0, 2, 4, 0x40, 14, 13, true},    // the same cell on the next page
      {0, 2, 2, 0x40, 10, 9, true},     // 11 past the count, no row above: left to 9
      {1, 2, 13, 0x80, 14, 4, true},    // back one page
      {0, 2, 4, 0x44, 14, 13, true},    // a turn ignores the d-pad
      {0, 2, 5, 0x80, 14, 5, false},    // no page before the first
      {0, 2, 5, 0x84, 14, 4, false},    // no turn: the grid cursor moves left
      {1, 2, 10, 0x40, 14, 10, false},  // no page after the last
      {1, 2, 10, 0x48, 14, 11, false},  // no turn: the grid cursor moves right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor * 100 + c.count);
    put_u8(kGrid + 24, 9);
    put_u8(kGrid + 25, c.pages);
    put_u8(kGrid + 27, static_cast<uint8_t>(c.page));
    put_u16(kGrid + 20, c.cursor);
    buttons(c.pressed);
    EXPECT_EQ(run(sub_8259D5D8, c.count), c.result);
    EXPECT_EQ(u8(kGrid + 24), c.turned ? 1u : 0u);
    if (c.turned) {
      EXPECT_EQ(static_cast<int8_t>(u8(kGrid + 28)), c.page + ((c.pressed & 0x40) != 0 ? 1 : -1));
      EXPECT_EQ(u8(kGrid + 12), 3u);
    }
  }
  // The header fill of the last step.
  EXPECT_EQ(u16(kGrid), 3u);
  EXPECT_EQ(u16(kGrid + 2), 5u);
  EXPECT_EQ(u32(kGrid + 4), 14u);
  EXPECT_EQ(bytes(kGrid + 8, 4), (std::vector<uint8_t>{0, 0, 5, 10}));
}

TEST_F(PagedGridTest, DownAtTheLastRowTurnsAndFindsTheNearestCellToTheLeft) {
  put_u8(kGrid + 25, 2);
  put_u16(kGrid + 20, 8);  // last row, last column of page 0
  buttons(0x0002);
  EXPECT_EQ(run(sub_8259D5D8, 10), 9u);  // 11 is empty: left to 10, then 9 exists
  EXPECT_EQ(u8(kGrid + 24), 1u);
  EXPECT_EQ(u8(kGrid + 28), 1u);
  EXPECT_EQ(u8(kGrid + 31), 1u);
  EXPECT_EQ(u8(kGrid + 12), 1u);  // only up and down for the in-page step

  put_u16(kGrid + 20, 6);  // 9 exists below: the grid cursor moves onto it
  EXPECT_EQ(run(sub_8259D5D8, 10), 9u);
  put_u16(kGrid + 20, 7);  // 10 is past the count: left to 9
  EXPECT_EQ(run(sub_8259D5D8, 10), 9u);

  put_u16(kGrid + 20, 6);
  put_u32(kGrid + 24, 0x01020304);
  EXPECT_EQ(run(sub_8259D5D8, 0), 6u);  // no items: nothing changes
  EXPECT_EQ(u32(kGrid + 24), 0x01020304u);
}

TEST_F(PagedGridTest, PageTurnStepWrapsAndMovesTheCursorAcrossTheRow) {
  put_u8(kGrid + 26, 1);
  put_u32(kGrid + 4, 99);
  buttons(0x8000);
  EXPECT_EQ(run(sub_8259DBE8, 14), 0u);  // one page: nothing, not even the header
  EXPECT_EQ(u32(kGrid + 4), 99u);

  struct Case {
    uint16_t cursor;
    uint32_t pressed;
    uint32_t turned;
    uint16_t cursor_after;
    int8_t direction;
  };
  const Case cases[] = {
      {4, 0x4000, 1, 4, -1}, {4, 0x8000, 1, 4, 1},   {3, 0x0004, 1, 5, -1},
      {5, 0x0008, 1, 3, 1},  {13, 0x0008, 1, 12, 1}, {4, 0x0004, 0, 4, 0},
  };
  put_u8(kGrid + 26, 3);
  put_u8(kGrid + 29, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor * 0x10000 + c.pressed);
    put_u8(kGrid + 32, 0);
    put_u8(kGrid + 30, 0);
    put_u16(kGrid + 20, c.cursor);
    buttons(c.pressed);
    EXPECT_EQ(run(sub_8259DBE8, 14), c.turned);
    EXPECT_EQ(u16(kGrid + 20), c.cursor_after);
    EXPECT_EQ(static_cast<int8_t>(u8(kGrid + 32)), c.direction);
    if (c.turned) {
      // Page 2 of 3 wraps forward to 0, back to 1.
      EXPECT_EQ(u8(kGrid + 30), c.direction > 0 ? 0u : 1u);
    }
  }
}

TEST_F(PagedGridTest, CursorFixUpPutsTheCursorOnTheCurrentPageOntoAnItem) {
  struct Case {
    int8_t page;
    uint16_t cursor;
    uint32_t count;
    uint16_t result;
  };
  const Case cases[] = {
      {1, 4, 14, 13},  // same cell on page 1
      {1, 8, 14, 11},  // 17 empty; left 16, 15 empty; up 14 empty, then 11
      {1, 7, 11, 10},  // 16 empty; left 15 empty; up 13 empty, then 10
      {0, 13, 14, 4},  // back on page 0
      {1, 6, 10, 9},   // 15 empty, no column to the left; up 12 empty, 9
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page * 100 + c.cursor);
    put_u8(kGrid + 27, static_cast<uint8_t>(c.page));
    put_u16(kGrid + 20, c.cursor);
    ctx.r3 = kGrid;
    ctx.r4 = c.count;
    sub_8259DA08(ctx, base);
    EXPECT_EQ(u16(kGrid + 20), c.result);
  }
}

TEST_F(PagedGridTest, RowSlideStaggersTheRowsInTheTurnDirection) {
  put_f32(0x820BD90C, 0.5f);
  put_f32(0x82063DE0, 1.0f);
  for (int8_t k : {0, 1, -1}) {
    put_u8(kGrid + 31, static_cast<uint8_t>(k));
    ctx.r3 = kGrid;
    ctx.r4 = 1;
    ctx.r6 = 5;
    ctx.r7 = kRows;
    sub_8259DDE8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 0u);
    std::vector<int16_t> rows;
    for (uint32_t i = 0; i < 12; ++i) rows.push_back(static_cast<int16_t>(u16(kRows + 2 * i)));
    if (k == 0) {
      EXPECT_EQ(rows, std::vector<int16_t>(12, 0));
      continue;
    }
    // The leading row has moved furthest towards 0; rows from the sixth
    // behind it have not started (600 k).
    const size_t lead = k > 0 ? 0 : 11, trail = k > 0 ? 11 : 0;
    EXPECT_LT(std::abs(rows[lead]), 600);
    EXPECT_EQ(rows[trail], 600 * k);
    for (size_t i = 0; i + 1 < 12; ++i) {
      const size_t a = k > 0 ? i : 11 - i, b = k > 0 ? i + 1 : 10 - i;
      EXPECT_LE(std::abs(rows[a]), std::abs(rows[b]));
    }
  }
  ctx.r3 = kGrid;
  ctx.r6 = 22;
  ctx.r7 = kRows;
  sub_8259DDE8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
}

}  // namespace
}  // namespace velra::test
