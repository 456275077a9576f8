// Guest fixture of the team tactic tests: the tactic constants, the ball's
// flight target on team 1's end, and answers for the time estimates and the
// player-point routine that the tactic routines ask (by player, as the
// estimates would give them).
#pragma once

#include <map>
#include <vector>

#include "action_time_state.h"
#include "game_test.h"
#include "minigames/volleyball/team_tactic.h"
#include "minigames/volleyball/volleyball_records.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

using namespace velra::game::volleyball;

class TeamTacticFixture : public GameTest {
 protected:
  static constexpr float kStep = 1.25f;

  void SetUp() override {
    GameTest::SetUp();
    lead_points_at_positions(base);
    put_u32(kNeutralFloat, 0);
    put_f32(kUnitFloat, 1.0f);
    kFrameStep(base) = kStep;
    kSideWord(base) = 0;         // team 1 plays where z is above 0
    ball(base).target.z = 3.0f;  // on team 1's end
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back(address);
      const uint32_t r3 = guest::r32(c.r3);
      if (address == 0x8267C200) c.f1 = busy.count(r3) ? busy[r3] : -1000.0;
      if (address == 0x8267C110) {
        walk_asked = guest::at<VolleyVec3>(b, guest::r32(c.r4));
        c.f1 = walk;
      }
      if (answer) answer(address, c, b);
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  VolleyTeamTactic& tactic() { return team_tactic(base); }
  void plan_action(uint32_t i, uint16_t id) { put_u16(kPlanActions + 4 * i + 2, id); }
  void contact(uint16_t id, uint16_t mark) {
    guest::at<VolleyActionTiming>(base, kActionTiming + 24 * id).contact_mark = mark;
  }
  void place_busy(uint32_t p, float frames) { velra::test::place_busy(base, p, frames); }
  bool called(uint32_t address) const {
    for (uint32_t a : calls) {
      if (a == address) return true;
    }
    return false;
  }

  std::map<uint32_t, double> busy;  // answer of the action-time estimate by player
  double walk = 0.0;                // answer of the walk-time estimate
  VolleyVec3 walk_asked{};
  std::vector<uint32_t> calls;
  game::UnbuiltObserver answer;  // further answers of a test
};

}  // namespace velra::test
