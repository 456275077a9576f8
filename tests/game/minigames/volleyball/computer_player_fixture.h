// A guest world for the computer player's decisions: script table words that
// tell the started scripts apart, one AI parameter set, draws of the shared
// random generator chosen by the test, and a trace of the routines not built
// yet that the decisions call (shown as "ADDRESS(r3)" or, for the routines
// that take a second argument, "ADDRESS(r3,r4)"), which a test may answer.
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ball_flight_fixture.h"
#include "game_test.h"
#include "minigames/volleyball/computer_player.h"
#include "minigames/volleyball/volleyball_records.h"
#include "ppc/unbuilt_routine.h"
#include "random_draws.h"

namespace velra::test {

using namespace velra::game::volleyball;
using namespace velra::game::volleyball::computer;

class ComputerPlayerTest : public GameTest {
 protected:
  static constexpr uint32_t kScripts = 0x82C20000;  // script n at kScripts + 0x100 n
  static constexpr uint32_t kParamsIndex = 3;
  static constexpr uint32_t kParams = kAiParamSets + 148 * kParamsIndex;
  static constexpr uint32_t kRandom = 0x83C10DC8;
  static constexpr uint32_t kRandomNext = kRandom + 2496, kRandomLeft = kRandom + 2500;

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      const bool two = address == 0x82678FF0 || address == 0x8267F268;
      calls.push_back(
          two ? fmt::format("{:08X}({},{})", address, guest::r32(c.r3), guest::r32(c.r4))
              : fmt::format("{:08X}({})", address, guest::r32(c.r3)));
      const auto it = answers.find(address);
      if (it != answers.end()) c.r3 = it->second;
      if (answer) answer(address, c, b);
    });
    for (uint32_t n = 0; n < 32; ++n) {
      put_u32(kAiScriptTable + 4 * n, script(n));
      put_u32(script(n), 0x100 + n);  // a script that has not ended
    }
    put_f32(kNeutralFloat, 0.0f);
    put_f32(kUnitFloat, 1.0f);
    for (uint32_t p = 0; p < 4; ++p) {
      plan(p).params = kParamsIndex;
      character(base, p).control = 1;
      put_u8(kPlayerPresent + p, 1);
    }
    kCurrentAiParams(base) = kParams;
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  static uint32_t script(uint32_t n) { return kScripts + 0x100 * n; }
  // The script player p was last given, or -1 when its position is no
  // script start.
  int started(uint32_t p) {
    const uint32_t at = ai_script(base, p).position;
    if (at < kScripts || (at - kScripts) % 0x100 != 0 || (at - kScripts) / 0x100 >= 32) return -1;
    return static_cast<int>((at - kScripts) / 0x100);
  }
  void end_script(uint32_t p) {
    put_u32(0x40001000, 0);
    ai_script(base, p).position = 0x40001000;
  }

  VolleyMovePlan& plan(uint32_t p) { return move_plan(base, p); }
  VolleyPlayerRecord& record(uint32_t p) { return player_record(base, p); }
  VolleyTeamRecord& team(uint32_t t) { return team_record(base, t); }
  CharacterState& cs(uint32_t p) { return character(base, p); }
  void percentages(uint32_t n, uint8_t value) { put_u8(kParams + n, value); }

  // The next draws of the 31-bit random integer give `values` in order.
  void draws_give(const std::vector<uint32_t>& values) { set_draws(base, values); }
  uint32_t draws() const { return draws_made(base); }

  // An undamped flight with heights 0.5 + 4τ − τ² from (1, ·, 2) with the
  // horizontal velocity (2, −1): back at 0.5 at τ = 4, at (9, ·, −2).
  void falling_flight() {
    put_f32(kKA, -0.5f);
    put_f32(kKB, 4.0f);
    put_f32(kKC, 2.0f);
    put_f32(kKG, 0.5f);
    put_f32(kKN, -1.0f);
    VolleyBallState& b = ball(base);
    b.origin = {1.0f, 0.5f, 2.0f};
    b.flight_velocity = {2.0f, 4.0f, -1.0f};
    b.gravity = 2.0f;
    b.damping = 0.0f;
  }

  uint32_t run(void (*fn)(PPCContext&, uint8_t*), uint64_t r3, uint64_t r4 = 0) {
    calls.clear();
    ctx.r3 = r3;
    ctx.r4 = r4;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
  bool called(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  // The traced calls to the given addresses, in order.
  std::vector<std::string> calls_to(std::initializer_list<uint32_t> addresses) const {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      for (const uint32_t a : addresses) {
        if (c.rfind(fmt::format("{:08X}", a), 0) == 0) out.push_back(c);
      }
    }
    return out;
  }

  std::vector<std::string> calls;
  std::map<uint32_t, uint64_t> answers;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
