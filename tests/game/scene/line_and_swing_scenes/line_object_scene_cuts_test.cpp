// The line-object scene's cut tests: the gate (a cut plays, or the mode byte
// plays the scene as one), the cut numbers, the truncated frame window of
// cut 56, and the hook condition that also takes the game state's flag byte.
#include <cmath>
#include <limits>

#include "line_object_scene_calls.h"

namespace velra::test {
namespace {

class LineObjectCutTest : public LineObjectCallsFixture {
 protected:
  // Loads r3 with 0xAAAA before the call, so a routine that leaves r3 untouched matches neither 0
  // nor 1 instead of passing on the answer of the previous case.
  uint32_t run(void (*fn)(PPCContext&, uint8_t*)) {
    ctx.r3 = 0xAAAA;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(LineObjectCutTest, CutFiftySixHoldsForTruncatedFramesFourThirtyToFiveHundred) {
  struct Case {
    uint8_t mode, game_mode;
    uint16_t number;
    float frame;
    uint32_t expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The frame is cut to an integer before the range test: 429.9 becomes 429 and fails, 500.9
  // becomes 500 and still passes. NaN and 3e9, which does not fit a signed 32-bit integer, must
  // both give 0. A mode of 2 does not open the gate, while a game mode of 2 does.
  const Case cases[] = {
      {1, 0, 56, 429.9f, 0},  {1, 0, 56, 430.0f, 1}, {1, 0, 56, 500.9f, 1}, {1, 0, 56, 501.0f, 0},
      {1, 0, 56, -440.0f, 0}, {1, 0, 56, nan, 0},    {1, 0, 56, 3e9f, 0},   {0, 2, 56, 450.0f, 1},
      {0, 0, 56, 450.0f, 0},  {2, 0, 56, 450.0f, 0}, {1, 0, 57, 450.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << int(c.mode) << " " << int(c.game_mode) << " " << c.number << " " << c.frame);
    cut(c.mode, c.number, c.game_mode, c.frame);
    EXPECT_EQ(run(sub_82622440), c.expected);
  }
}

TEST_F(LineObjectCutTest, CutNumbersDecideOnceTheGateHolds) {
  struct Case {
    uint8_t mode, game_mode;
    uint16_t number;
    uint32_t cuts_114_188, cut_98;
  };
  const Case cases[] = {
      {1, 0, 188, 1, 0}, {1, 0, 114, 1, 0}, {0, 2, 114, 1, 0}, {1, 0, 98, 0, 1},
      {0, 2, 98, 0, 1},  {0, 0, 98, 0, 0},  {0, 1, 188, 0, 0}, {1, 0, 99, 0, 0},
  };
  // Both routines read the same stored cut, so each row also checks that a number accepted by one
  // is refused by the other.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.mode) << " " << int(c.game_mode) << " " << c.number);
    cut(c.mode, c.number, c.game_mode);
    EXPECT_EQ(run(sub_82624AA8), c.cuts_114_188);
    EXPECT_EQ(run(sub_82624C28), c.cut_98);
  }
}

TEST_F(LineObjectCutTest, HookConditionTakesAPlayingCutTheModeByteOrTheFlagByte) {
  struct Case {
    uint8_t mode, game_mode, flag;
    uint32_t expected;
  };
  // The number stays at 12, so the answer rests on the three bytes alone. Flag 5 shows that a
  // nonzero value other than 1 counts, and the last row that the flag suffices when the game mode
  // is 3.
  const Case cases[] = {{1, 7, 0, 1}, {1, 0, 0, 1}, {0, 2, 0, 1}, {0, 0, 5, 1},
                        {2, 1, 0, 0}, {0, 0, 0, 0}, {0, 3, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << int(c.mode) << " " << int(c.game_mode) << " " << int(c.flag));
    cut(c.mode, 12, c.game_mode);
    put_u8(0x833B8DE8, c.flag);
    EXPECT_EQ(run(sub_826209F8), c.expected);
  }
}

}  // namespace
}  // namespace velra::test
