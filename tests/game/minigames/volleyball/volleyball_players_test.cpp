// The volleyball player reset: action 0 at the image rate for each player,
// then the facing by team and side word.
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr float kRate = 1.75f;

class VolleyballPlayersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kUnitFloat, kRate);
    // Action 0 puts the players in state 3 and carries no ball action.
    auto& entry = guest::at<VolleyActionTable>(base, kActionTable);
    entry.action_class = 3;
    entry.ball_action = 255;
  }
  std::vector<uint32_t> facings() {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < kPlayerCount; ++i) out.push_back(character(base, i).facing.get());
    return out;
  }
};

constexpr uint32_t kL = 0xFFFFC000, kR = 0x4000;

TEST_F(VolleyballPlayersTest, StartsActionZeroAndFacesByTeamSide) {
  struct Case {
    uint32_t side;
    std::vector<uint32_t> facing;
  };
  for (const Case& c : {Case{0, {kL, kR, kL, kR}}, Case{1, {kR, kL, kR, kL}},
                        Case{2, {kR, kR, kR, kR}}, Case{0x80000001, {kR, kR, kR, kR}}}) {
    for (uint32_t i = 0; i < kPlayerCount; ++i) {
      CharacterState& cs = character(base, i);
      cs.facing = 0x1234;
      cs.action = 0x77;
      cs.action_state = 0;
      cs.action_48 = 0.0f;
    }
    ctx.r4 = 77;
    kSideWord(base) = c.side;
    sub_8267A838(ctx, base);
    EXPECT_EQ(facings(), c.facing) << c.side;
    for (uint32_t i = 0; i < kPlayerCount; ++i) {
      const CharacterState& cs = character(base, i);
      EXPECT_EQ(cs.action.get(), 0) << i;
      EXPECT_EQ(cs.action_state, 3) << i;
      EXPECT_EQ(cs.action_48.get(), kRate) << i;
      // The start's facing snapshot is taken before the reset's facing.
      EXPECT_EQ(cs.start_facing.get(), 0x1234u) << i;
    }
  }
}

}  // namespace
}  // namespace velra::test
