// The bet cursor: it jumps to a far spot, glides to a near one along the
// line from the spot through itself in whole angle units, snaps on request
// and moves only up or down under a spot straight above it.
#include <cmath>

#include "game_test.h"
#include "minigames/casino_games/bet_cursor.h"
#include "minigames/casino_games/roulette_record.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

constexpr uint32_t kSelectedSpot = cg::kRouletteRecord + 19299;

class BetCursorTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);   // zero
    put_f64(0x823EB800, 0.0);    // the approach's step floor
    put_f32(0x8228996C, 0.5f);   // on the spot below this
    put_f32(0x820BD90C, 10.0f);  // jump above this; the step limit
    put_f32(0x821CE4A4, 2.0f);   // glide divisor
    put_f32(0x8228B9B0, -1.0f);
    put_f32(0x823EB94C, 1.0f);  // radians to angle units: whole radians
    put_f32(0x823EB9AC, 1.0f);
    cursor().target_spot = 0;
  }
  cg::BetCursor& cursor() { return guest::at<cg::BetCursor>(base, cg::kBetCursor); }
  void spot_at(uint8_t s, float x, float y, float z, float w = 7.0f) {
    const uint32_t e = cg::kSpotPositionTable + 16 * s;
    put_f32(e, x);
    put_f32(e + 4, y);
    put_f32(e + 8, z);
    put_f32(e + 12, w);
  }
  void at(float x, float y, float z, float w = 1.0f) {
    cursor().position[0] = x;
    cursor().position[1] = y;
    cursor().position[2] = z;
    cursor().position[3] = w;
  }
  void frame(uint8_t selected) {
    put_u8(kSelectedSpot, selected);
    sub_824528D0(ctx, base);
  }
  void expect_at(float x, float y, float z, float w) {
    EXPECT_EQ(cursor().position[0].get(), x);
    EXPECT_EQ(cursor().position[1].get(), y);
    EXPECT_EQ(cursor().position[2].get(), z);
    EXPECT_EQ(cursor().position[3].get(), w);
  }
};

TEST_F(BetCursorTest, FarSpotIsReachedAtOnceWithTheJumpFlag) {
  spot_at(5, 30, 1, -2, 7);
  cursor().target[3] = 9.0f;  // the target's w is kept from before
  at(0, 0, 0);
  frame(5);
  EXPECT_EQ(cursor().target_spot.get(), 5);
  EXPECT_EQ(cursor().jump, 1);
  EXPECT_EQ(cursor().moving, 1);
  expect_at(30, 1, -2, 9);
}

TEST_F(BetCursorTest, NearSpotGlidesInWholeAngleUnits) {
  spot_at(3, 4, 2, 0);
  at(0, 0, 0, 1);
  frame(3);
  EXPECT_EQ(cursor().jump, 0);
  EXPECT_EQ(cursor().moving, 1);
  // The spot lies at angle pi seen from the cursor; whole units give 3.
  // The distance 4 shrinks by (4 - 0.5) / 2 to 2.25, the height by 0.75.
  EXPECT_NEAR(cursor().position[0].get(), 4 + std::cos(3.0) * 2.25, 1e-5);
  EXPECT_NEAR(cursor().position[2].get(), -std::sin(3.0) * 2.25, 1e-5);
  EXPECT_EQ(cursor().position[1].get(), 0.75f);
  EXPECT_EQ(cursor().position[3].get(), 1.0f);
  // The next frame glides on from there.
  frame(3);
  EXPECT_EQ(cursor().moving, 1);
  EXPECT_EQ(cursor().position[1].get(), 1.125f);  // 0.75 + (1.25 - 0.5) / 2
}

TEST_F(BetCursorTest, SnapRequestAndACloseSpotPlaceTheCursorAtOnce) {
  spot_at(3, 4, 2, 0, 7);
  cursor().snap = 1;
  at(0, 0, 0);
  frame(3);
  EXPECT_EQ(cursor().moving, 1);
  expect_at(4, 2, 0, 0);
  cursor().snap = 0;
  at(4.3f, 2, 0);
  frame(3);
  EXPECT_EQ(cursor().moving, 0);
  expect_at(4, 2, 0, 0);
}

TEST_F(BetCursorTest, SpotStraightAboveMovesOnlyTheHeight) {
  spot_at(8, 1, 5, 2);
  at(1, 0, 2);
  frame(8);
  EXPECT_EQ(cursor().position[0].get(), 1.0f);
  EXPECT_EQ(cursor().position[2].get(), 2.0f);
  EXPECT_EQ(cursor().position[1].get(), 2.25f);  // (5 - 0.5) / 2
}

}  // namespace
}  // namespace velra::test
