// The volleyball player reset: action 0 at the image rate for each player,
// then the facing by team and side word.
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kActionStart = 0x8268DAE8;
constexpr float kRate = 1.75f;

struct Start {
  uint32_t record, action;
  double rate;
  bool operator==(const Start&) const = default;
};

class VolleyballPlayersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kUnitFloat, kRate);
    velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      if (address != kActionStart) return;
      starts.push_back({guest::r32(c.r3), guest::r32(c.r4), c.f1});
      if (during_start) during_start(b);
    });
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  std::vector<uint32_t> facings() {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < kPlayerCount; ++i) out.push_back(character(base, i).facing.get());
    return out;
  }
  std::vector<Start> starts;
  std::function<void(uint8_t*)> during_start;
};

constexpr uint32_t kL = 0xFFFFC000, kR = 0x4000;

TEST_F(VolleyballPlayersTest, StartsActionZeroAndFacesByTeamSide) {
  struct Case {
    uint32_t side;
    std::vector<uint32_t> facing;
  };
  for (const Case& c : {Case{0, {kL, kR, kL, kR}}, Case{1, {kR, kL, kR, kL}},
                        Case{2, {kR, kR, kR, kR}}, Case{0x80000001, {kR, kR, kR, kR}}}) {
    starts.clear();
    for (uint32_t i = 0; i < kPlayerCount; ++i) character(base, i).facing = 0x1234;
    ctx.r4 = 77;
    kSideWord(base) = c.side;
    sub_8267A838(ctx, base);
    EXPECT_EQ(facings(), c.facing) << c.side;
    const double rate = kRate;
    EXPECT_EQ(starts, (std::vector<Start>{{0x833B8520, 0, rate},
                                          {0x833B85B8, 0, rate},
                                          {0x833B8650, 0, rate},
                                          {0x833B86E8, 0, rate}}));
  }
}

TEST_F(VolleyballPlayersTest, SideWordIsReadAfterEachActionStart) {
  // The third action start turns the sides: players 2 and 3 follow the new word.
  kSideWord(base) = 0;
  during_start = [this](uint8_t* b) {
    if (starts.size() == 3) kSideWord(b) = 1;
  };
  sub_8267A838(ctx, base);
  EXPECT_EQ(facings(), (std::vector<uint32_t>{kL, kR, kR, kL}));
}

}  // namespace
}  // namespace velra::test
