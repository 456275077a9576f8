// Fixture of the player action tests: the standard rate and the neutral
// value at distinct values, an action table whose entries start no ball
// action, helpers for the motion entries, and a trace of the routines of
// other topics that the actions reach (answered through the unbuilt-routine
// observer).
#pragma once

#include <fmt/format.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

using namespace velra::game::volleyball;

constexpr float kActionZero = -0.25f;  // neutral value: not 0, so a missing write shows
constexpr float kActionUnit = 1.5f;    // the standard rate
constexpr float kQueuedRate = 0.625f;  // a player's queued rate

constexpr uint32_t kContactCheck = 0x8268DF20;
constexpr uint32_t kBlockWindow = 0x8268E0F8;
constexpr uint32_t kReceiveRoll = 0x8268E858;
constexpr uint32_t kHitStrength = 0x8268E6F8;
constexpr uint32_t kContestRoll = 0x8268F930;
constexpr uint32_t kFixedBonus = 0x8268FE80;

class PlayerActionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      trace.push_back(fmt::format("{:08X}({},{:X})", address, guest::r32(c.r3), guest::r32(c.r4)));
      const auto answer = answers.find(address);
      if (answer != answers.end()) c.r3 = answer->second;
    });
    put_f32(kNeutralFloat, kActionZero);
    put_f32(kUnitFloat, kActionUnit);
    for (uint32_t id = 0; id < kActionCount; ++id) entry(id).ball_action = 255;
    ball(base).pending_code = 0xFF;
    ball(base).contact_player = 0xEE;
    for (uint32_t p = 0; p < kPlayerCount; ++p) {
      player_record(base, p).committed = kQueuedRate;
      character(base, p).queued = kNoAction;
      character(base, p).action = 0x3C0 + p;  // no entry of any table below
    }
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  VolleyActionTable& entry(uint32_t id) {
    return guest::at<VolleyActionTable>(base, kActionTable + 32u * id);
  }
  VolleyActionTiming& timing(uint32_t id) {
    return guest::at<VolleyActionTiming>(base, kActionTiming + 24u * id);
  }
  // Gives motion id the action class (the action state it puts the player in).
  void put_class(uint32_t id, uint8_t action_class) { entry(id).action_class = action_class; }
  // Player p plays motion m in action state `state`, its start not yet seen.
  CharacterState& playing(uint32_t p, uint16_t m, uint8_t state) {
    CharacterState& cs = character(base, p);
    cs.action = m;
    cs.action_state = state;
    cs.motion_started = 0;
    cs.action_48 = 9.0f;
    return cs;
  }
  // True when a motion start ran on player p since `playing`.
  bool started(uint32_t p) { return character(base, p).motion_started == 1; }

  bool called(uint32_t address) const {
    const std::string name = fmt::format("{:08X}", address);
    for (const std::string& line : trace) {
      if (line.rfind(name, 0) == 0) return true;
    }
    return false;
  }
  std::vector<std::string> calls_of(uint32_t address) const {
    const std::string name = fmt::format("{:08X}", address);
    std::vector<std::string> out;
    for (const std::string& line : trace) {
      if (line.rfind(name, 0) == 0) out.push_back(line);
    }
    return out;
  }

  std::vector<std::string> trace;
  std::map<uint32_t, uint64_t> answers;
};

}  // namespace velra::test
