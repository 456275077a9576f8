// Whether the view mode and scene ask for the special model handling.
#include "game_test.h"

namespace velra::test {
namespace {

class FloorSceneTest : public GameTest {};

// View mode 1 needs one of the scenes 114, 159, 188 and 212, while game mode 4 or 5 is enough by
// itself: scene 100 gives 1 with game mode 5.
TEST_F(FloorSceneTest, ViewModeSceneOrGameModeSelects) {
  struct Case {
    uint8_t view_mode;
    uint16_t scene;
    uint8_t game_mode;
    uint64_t expected;
  };
  const Case cases[] = {
      {1, 114, 0, 1}, {1, 159, 0, 1}, {1, 188, 0, 1}, {1, 212, 0, 1},
      {1, 113, 0, 0}, {0, 114, 0, 0}, {2, 212, 0, 0}, {0, 0, 4, 1},
      {0, 0, 5, 1},   {0, 0, 3, 0},   {0, 0, 6, 0},   {1, 100, 5, 1},
  };
  for (const Case& c : cases) {
    put_u8(0x833B4C68, c.view_mode), put_u16(0x833B4C6E, c.scene), put_u8(0x833B851B, c.game_mode);
    // Neither possible answer, so a method that left r3 alone would fail.
    ctx.r3 = 7;
    sub_82489A48(ctx, base);
    EXPECT_EQ(ctx.r3, c.expected) << int{c.view_mode} << " " << c.scene << " " << int{c.game_mode};
  }
}

}  // namespace
}  // namespace velra::test
