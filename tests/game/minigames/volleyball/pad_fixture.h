// A small world for the pad control tests: the input history of a player
// set to one held and pressed state, a direction table that keeps codes from
// one end of the court and mirrors them from the other, the AI script table,
// and a trace of the routines not yet translated that the pad code calls.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

using namespace velra::game::volleyball;

class PadFixture : public GameTest {
 protected:
  static constexpr uint32_t kScripts = 0x82C60000;  // script n at kScripts + 16 n
  static constexpr uint32_t kDirectionTable = 0x82B1A3A4;
  static constexpr uint32_t kDefaultPad = 0x839848D8;  // the pad record of a player without slot

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back(
          kTwoArguments.count(address) != 0
              ? fmt::format("{:08X}({},{})", address, guest::r32(c.r3), guest::r32(c.r4))
              : fmt::format("{:08X}({})", address, guest::r32(c.r3)));
      if (answer) answer(address, c, b);
    });
    put_f32(kNeutralFloat, 0.0f);
    put_f32(kUnitFloat, 1.0f);
    for (uint32_t n = 0; n < 32; ++n) {
      put_u32(kAiScriptTable + 4 * n, kScripts + 16 * n);
      put_u32(kScripts + 16 * n, 1);  // every script runs: its first word is not 0
    }
    // Court angle 0: selector 1 takes quadrant 0 (codes kept), selector 0
    // quadrant 2 (1 and 2 swap, 4 and 8 swap).
    const uint32_t table[7] = {1, 4, 2, 8, 1, 4, 2};
    for (uint32_t i = 0; i < 7; ++i) put_u32(kDirectionTable + 4 * i, table[i]);
    for (uint32_t p = 0; p < 4; ++p) input(p, 0, 0);
    for (uint32_t p = 0; p < 4; ++p) pending(p).kind = -1;
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  // Player p's latest frame holds `held`; `press` is its press code when the
  // state began this frame (`frames` = 1), older states press nothing.
  void input(uint32_t p, uint32_t held, uint32_t press, uint32_t frames = 1) {
    auto& s = guest::at<VolleyPlayerSlots>(base, kPlayerSlots + 200 * p);
    clear_history(s);
    s.newest = 1;
    s.entries[1].duration = frames;
    s.entries[1].held = held;
    s.entries[1].press = press;
  }
  uint32_t script_of(uint32_t p) {
    return guest::at<VolleyAiScript>(base, kAiScripts + 56 * p).position.get();
  }
  static uint32_t script(uint32_t n) { return kScripts + 16 * n; }
  VolleyPendingAction& pending(uint32_t p) {
    return guest::at<VolleyPendingAction>(base, kPendingActions + 24 * p);
  }
  VolleyTeamRecord& team(uint32_t t) {
    return guest::at<VolleyTeamRecord>(base, kTeamRecords + 16 * t);
  }
  VolleyPlayerRecord& rec(uint32_t p) {
    return guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 92 * p);
  }
  VolleyActionRequest& request(uint32_t p) {
    return guest::at<VolleyActionRequest>(base, kActionRequests + 16 * p);
  }
  void run(PPCFunc* routine, uint32_t p) {
    calls.clear();
    ctx.r3 = p;
    routine(ctx, base);
  }
  // Answers the routine at `address` with r3 = value.
  void answer_with(std::function<uint32_t(uint32_t address, uint32_t r3)> f) {
    answer = [f](uint32_t address, PPCContext& c, uint8_t*) {
      c.r3 = f(address, guest::r32(c.r3));
    };
  }

  // Routines traced with their r4 too.
  const std::set<uint32_t> kTwoArguments = {0x8267A980, 0x8267A8B8, 0x82678FF0, 0x82678EB0,
                                            0x82683CF8};
  std::vector<std::string> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
