// Fixture of the match flow tests: the score block, the serve and rally
// records and a trace of the routines of other topics the phase routines
// reach (answered through the unbuilt-routine observer).
#pragma once

#include <fmt/format.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"
#include "online/network/session_roles.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

using namespace velra::game::volleyball;

constexpr uint32_t kRallyReset = 0x82689720;
constexpr uint32_t kReactionChoice = 0x8268A5B8;
constexpr uint32_t kClosingStep = 0x8268AEB0;
constexpr uint32_t kSessionSlotId = 0x825234B0;
constexpr uint32_t kSessionPlace = 0x82522070;
constexpr uint32_t kMessageId = 0x83DC9300 + 16;

class MatchFixture : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      if (address == kClosingStep) {
        trace.push_back(fmt::format("{:08X} {} {}", address, guest::r32(c.r3), guest::r32(c.r4)));
      } else {
        trace.push_back(fmt::format("{:08X}", address));
      }
      const auto answer = answers.find(address);
      if (answer != answers.end()) answer->second(c);
    });
    kTargetScore(base) = 7;
    kScoreCap(base) = 10;
    fake(kRoleProvider, [this](PPCContext& c, uint8_t*) {
      ++session_queries;
      c.r3 = kRoleLocalId;
    });
  }
  // The session's host test answers `place`: 1 host, 0 another member, -1
  // not listed.
  void session_place(int32_t place) {
    put_session_role(base, place == 1 ? 0 : place == 0 ? 1 : -1);
  }
  uint32_t session_queries = 0;  // local-id provider calls of the host tests
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  void set_score(uint8_t s0, uint8_t s1) {
    put_u8(kScores, s0);
    put_u8(kScores + 1, s1);
  }
  bool called(uint32_t address) const {
    const std::string name = fmt::format("{:08X}", address);
    for (const std::string& line : trace) {
      if (line.rfind(name, 0) == 0) return true;
    }
    return false;
  }
  VolleyTeamRecord& team(uint32_t t) {
    return guest::at<VolleyTeamRecord>(base, kTeamRecords + sizeof(VolleyTeamRecord) * t);
  }

  std::vector<std::string> trace;
  std::map<uint32_t, std::function<void(PPCContext&)>> answers;
};

}  // namespace velra::test
