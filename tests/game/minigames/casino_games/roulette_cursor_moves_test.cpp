// Cursor navigation over the roulette layout.
#include "game_test.h"
#include "minigames/casino_games/roulette_record.h"

namespace velra::test {
namespace {

using namespace game::casino_games;

constexpr uint32_t kPad = 0x839848D8;  // the default pad record (slot 0 inactive)
constexpr uint32_t kDirection = kBetCursor + 41;
constexpr uint32_t kSnap = kBetCursor + 42;
constexpr uint32_t kLeft = 0x4, kRight = 0x8, kDown = 0x2, kUp = 0x1;

class RouletteCursorMovesTest : public GameTest {
 protected:
  RouletteRecord& record() { return roulette_at(base, kRouletteRecord); }
  uint8_t move(uint8_t from, uint32_t repeat, uint32_t held = 0) {
    record().selected_spot = from;
    put_u32(kPad, held);
    put_u32(kPad + 16, repeat);
    ctx.r3 = kRouletteRecord;
    sub_8244B468(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), record().selected_spot);
    return record().selected_spot;
  }
};

TEST_F(RouletteCursorMovesTest, EachPulseStepsToTheNeighbourOfTheLayout) {
  struct Case {
    uint8_t from;
    uint32_t repeat;
    uint8_t to, direction;
  };
  const Case cases[] = {
      {0, kLeft, 142, 0},    {0, kDown, 143, 2},    {137, kRight, 148, 1}, {137, kUp, 150, 3},
      {90, kDown, 155, 2},   {84, kDown, 144, 2},   {96, kDown, 145, 2},   {36, kDown, 143, 2},
      {78, kDown, 144, 2},   {47, kUp, 153, 3},     {46, kUp, 47, 3},      {23, kUp, 151, 3},
      {17, kUp, 149, 3},     {65, kUp, 153, 3},     {89, kUp, 154, 3},     {113, kUp, 152, 3},
      {119, kUp, 150, 3},    {3, kLeft, 141, 0},    {5, kLeft, 159, 0},    {15, kLeft, 9, 0},
      {15, kRight, 21, 1},   {133, kRight, 146, 1}, {134, kRight, 147, 1}, {9, kDown, 8, 2},
      {143, kUp, 18, 3},     {150, kDown, 131, 2},  {155, kUp, 90, 3},     {141, kRight, 3, 1},
      {154, kRight, 152, 1}, {150, kRight, 149, 1}, {146, kLeft, 133, 0},  {159, kDown, 158, 2},
      {142, kUp, 156, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(move(c.from, c.repeat), c.to) << int(c.from) << " bits " << c.repeat;
    EXPECT_EQ(u8(kDirection), c.direction) << int(c.from) << " bits " << c.repeat;
  }
}

TEST_F(RouletteCursorMovesTest, TheWrapBetweenTheZeroBoxEndsSetsTheSnapByte) {
  EXPECT_EQ(move(139, kUp), 138);
  EXPECT_EQ(u8(kSnap), 1);
  EXPECT_EQ(move(140, kRight), 141);
  EXPECT_EQ(u8(kSnap), 0);
  EXPECT_EQ(move(138, kDown), 139);
  EXPECT_EQ(u8(kSnap), 1);
  EXPECT_EQ(move(140, kUp), 139);  // reaching 139 from elsewhere is no wrap
  EXPECT_EQ(u8(kSnap), 0);
  // Left from 142 reaches 138, then down wraps to 139 in the same frame.
  EXPECT_EQ(move(142, kLeft | kDown), 139);
  EXPECT_EQ(u8(kSnap), 1);
  EXPECT_EQ(move(139, 0), 139);
  EXPECT_EQ(u8(kSnap), 0);
}

TEST_F(RouletteCursorMovesTest, DirectionsApplyInTurnAndTheStickTakesOver) {
  EXPECT_EQ(move(10, kLeft | kUp), 5);  // left to 4, then up to 5
  EXPECT_EQ(u8(kDirection), 3);
  EXPECT_EQ(move(10, kRight | kDown), 15);  // right to 16, then down to 15
  // No pulse: the spot stays and the direction byte keeps its value.
  EXPECT_EQ(move(77, 0, kLeft), 77);
  EXPECT_EQ(u8(kDirection), 2);
  // A held stick bit makes the repeat word count with the stick bits only.
  EXPECT_EQ(move(0, 0x40000, 0x40000), 142);
  EXPECT_EQ(move(0, kLeft, 0x10000), 0);
  EXPECT_EQ(move(20, 0x10000 | 0x20000, 0x20000), 20);  // down to 19, up to 20
  EXPECT_EQ(move(20, 0x10000, 0x10000), 21);
  // A selected spot past the layout stays where it is.
  EXPECT_EQ(move(200, kRight), 200);
}

}  // namespace
}  // namespace velra::test
