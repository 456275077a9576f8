// A pushing contest for the state tests: the contest record and its player
// blocks in place, the image constants the states read given values of their
// own, the state table of the image, rows of the move table, draws of the
// shared generator chosen by the test, and a trace of the routines not yet
// translated that the states call (with r3 to r6); a test answers them
// through `answer`.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "game_test.h"
#include "minigames/pushing_contests/push_contest_moves.h"
#include "minigames/volleyball/random_draws.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

namespace contest = game::push_contest;

class ContestStateFixture : public GameTest {
 protected:
  static constexpr uint32_t kR = contest::kPushContestState;
  static constexpr float kZero = 0.125f;  // the image's zero value, distinct here
  static constexpr float kOne = 1.5f;     // the image's unit value

  struct Call {
    uint32_t address, r3, r4, r5, r6;
  };

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back(
          {address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r6)});
      if (answer) answer(address, c, b);
    });
    put_f32(contest::kConstZero, kZero);
    put_f32(contest::kConstOne, kOne);
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // The image's state table: {enter, update, exit} of the seven states.
  void put_state_table() {
    const uint32_t rows[7][3] = {
        {0x8269A208, 0x8269A338, 0x8269A398}, {0x8269A520, 0x8269A738, 0x8269AE4C},
        {0x8269AA00, 0x8269AC80, 0x8269ADF8}, {0x8269AE50, 0x8269AEC8, 0x8269AE4C},
        {0x8269B110, 0x8269B268, 0x8269B588}, {0x8269B5B8, 0x8269B7A0, 0x8269AE4C},
        {0x8269B988, 0x8269B9A8, 0x8269AE4C}};
    for (uint32_t s = 0; s < 7; ++s)
      for (uint32_t k = 0; k < 3; ++k) put_u32(contest::kStateTable + 12 * s + 4 * k, rows[s][k]);
  }

  contest::PushContestState& r() { return contest::contest_state(base); }
  contest::PushContestPlayer& p(uint32_t i) { return r().players[i]; }
  static uint32_t character(uint32_t i) { return contest::kCharacterStates + 152 * i; }

  // Move table row m: its motion, action state, random group and the request
  // byte its start sends; the other words stay as the test leaves them.
  void put_move(int32_t m, uint32_t motion, int32_t state, int32_t group, int32_t request = 0) {
    auto& e = guest::at<contest::PushContestMove>(base, contest::move_address(m));
    e.motion = motion;
    e.state = state;
    e.group = group;
    e.request = request;
  }

  // The next draws of the engine's shared generator give the words `values`;
  // draw_of(k, n) is the word that makes a draw in [0, n) give k.
  void set_draws(const std::vector<uint32_t>& values) {
    put_f32(kRandomScale, std::ldexp(1.0f, -32));
    set_engine_draws(base, values);
  }
  uint32_t draws_made() const { return engine_draws_made(base); }
  static uint32_t draw_of(uint32_t k, uint32_t count) { return engine_draw_of(k, count); }

  std::vector<Call> calls_to(uint32_t address) const {
    std::vector<Call> found;
    for (const Call& c : calls)
      if (c.address == address) found.push_back(c);
    return found;
  }

  std::vector<Call> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
