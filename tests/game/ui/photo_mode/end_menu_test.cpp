// The end menu: wrap-around on its one axis, the held-direction repeat, the
// confirm delay and the outcome, and a block without columns or rows.
#include "minigame_test.h"

namespace velra::test {
namespace {

using namespace game::minigame;

constexpr uint32_t kOptions = 0x83E00000;

class EndMenuTest : public MinigameTest {
 protected:
  void SetUp() override {
    MinigameTest::SetUp();
    put_bytes(kOptions, {0, 1, 2});
    setup(3, 1, 1);
    bind(1, 2);  // slot 1 plays on record 2; slot 0 is not bound
  }
  void setup(uint8_t columns, uint8_t rows, int8_t cursor) {
    EndMenuState& m = kEndMenu(base);
    m.columns = columns;
    m.rows = rows;
    m.cursor = cursor;
    m.state = 0;
    m.held = 0;
    m.repeat = 0;
    m.frames = 0;
    m.options = kOptions;
  }
  // One frame with the bound player's held and newly pressed words.
  uint32_t frame(uint32_t held, uint32_t pressed) {
    press(2, held, pressed);
    sub_824FE988(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  int8_t cursor() { return kEndMenu(base).cursor; }
};

TEST_F(EndMenuTest, TheCursorWrapsAlongTheColumns) {
  struct Case {
    int8_t from;
    uint32_t press;
    int8_t to;
  } cases[] = {
      {0, 0x4, 2},     {2, 0x8, 0}, {1, 0x40000, 0},
      {2, 0x80000, 0}, {1, 0x1, 1}, {1, 0x20002, 1},  // up and down: not this menu's axis
      {1, 0xC, 1},                                    // left and right cancel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.from} << " " << std::hex << c.press);
    setup(3, 1, c.from);
    frame(c.press, c.press);
    EXPECT_EQ(cursor(), c.to);
  }
  setup(1, 3, 0);  // a single column moves along the rows
  frame(0x1, 0x1);
  EXPECT_EQ(cursor(), 2);
  press(1, 0x4, 0x4);  // record 1 belongs to no bound slot
  frame(0, 0);
  EXPECT_EQ(cursor(), 2);
}

TEST_F(EndMenuTest, AHeldRightRepeatsOnTheSixteenthFrameThenEverySecond) {
  setup(3, 1, 0);
  std::vector<int> moves;
  int8_t last = cursor();
  for (int f = 1; f <= 22; ++f) {
    frame(0x8, f == 1 ? 0x8 : 0);
    if (cursor() != last) moves.push_back(f);
    last = cursor();
  }
  EXPECT_EQ(moves, (std::vector<int>{1, 16, 18, 20, 22}));
  frame(0, 0);
  frame(0x8, 0x8);
  EXPECT_EQ(kEndMenu(base).repeat.get(), 0u) << "a new hold starts the count again";
}

TEST_F(EndMenuTest, TheOutcomeComesWhenFramesInStateIsTen) {
  struct Case {
    int8_t cursor;
    uint8_t option;
    uint8_t outcome;
  } cases[] = {{1, 1, 2}, {2, 2, 1}, {0, 0, 0}, {0, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.cursor});
    setup(3, 1, c.cursor);
    put_u8(kOptions + static_cast<uint32_t>(c.cursor), c.option);
    kOutcome(base) = 0xEE;
    EXPECT_EQ(frame(0x8, 0x8 | 0x100), 0u) << "the move comes before the confirm";
    EXPECT_EQ(kEndMenu(base).state, 1);
    EXPECT_EQ(kEndMenu(base).frames.get(), 0u);
    const int8_t chosen = cursor();
    EXPECT_EQ(chosen, (c.cursor + 1) % 3);
    put_u8(kOptions + static_cast<uint32_t>(chosen), c.option);
    int steps = 0;
    while (frame(0x4, 0x4) == 0 && steps < 50) {
      ++steps;
      EXPECT_EQ(kOutcome(base), 0xEE);
    }
    EXPECT_EQ(steps, 10) << "frames 0 to 9 wait; the step that sees 10 ends";
    EXPECT_EQ(cursor(), chosen) << "no moves once confirmed";
    EXPECT_EQ(kOutcome(base), c.outcome);
    EXPECT_EQ(kEndMenu(base).state, 3);
    EXPECT_EQ(frame(0, 0), 1u);
  }
}

TEST_F(EndMenuTest, NoColumnsOrRowsCountAsOne) {
  for (auto [columns, rows] : {std::pair{0, 0}, std::pair{0, 3}, std::pair{2, 0}}) {
    SCOPED_TRACE(testing::Message() << columns << "x" << rows);
    setup(static_cast<uint8_t>(columns), static_cast<uint8_t>(rows), 1);
    frame(0xF, 0xF);
    const int c = columns == 0 ? 1 : columns, r = rows == 0 ? 1 : rows;
    EXPECT_GE(cursor(), 0);
    EXPECT_LT(cursor(), c * r);
    frame(0, 0x10);
    EXPECT_EQ(kEndMenu(base).state, 1) << "the menu still confirms";
  }
}

}  // namespace
}  // namespace velra::test
