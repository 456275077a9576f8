// A small pushing contest for the contest tests: the contest record at its
// guest address, the image's zero and unit constants, two character records,
// a move table the test fills, draws of the shared generator chosen by the
// test, and a trace of the routines not yet translated that the contest
// calls (a test answers them through `answer`).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game_test.h"
#include "minigames/pushing_contests/push_contest_moves.h"
#include "minigames/volleyball/random_draws.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

namespace pc = velra::game::push_contest;

struct PushContestCall {
  uint32_t address;
  uint32_t r3, r4, r5, r6;
  double f1;
};

class PushContestFixture : public GameTest {
 protected:
  static constexpr uint32_t kR = 0x83CAF200;

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back(
          {address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r6), c.f1});
      if (answer) answer(address, c, b);
    });
    put_f32(pc::kConstZero, 0.0f);
    put_f32(pc::kConstOne, 1.0f);
    put_f32(kRandomScale, std::ldexp(1.0f, -32));
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  // The contest record's words and floats.
  int32_t word(uint32_t offset) const { return static_cast<int32_t>(u32(kR + offset)); }
  void set_word(uint32_t offset, int32_t v) { put_u32(kR + offset, static_cast<uint32_t>(v)); }
  float real(uint32_t offset) const { return f32(kR + offset); }
  void set_real(uint32_t offset, float v) { put_f32(kR + offset, v); }
  // Player block i's words and floats.
  static uint32_t player(uint32_t i) { return kR + 128 + 208 * i; }
  int32_t pword(uint32_t i, uint32_t offset) const {
    return static_cast<int32_t>(u32(player(i) + offset));
  }
  void set_pword(uint32_t i, uint32_t offset, int32_t v) {
    put_u32(player(i) + offset, static_cast<uint32_t>(v));
  }
  static uint32_t character(uint32_t i) { return pc::character_address(i); }

  // One row of the move table.
  struct MoveRow {
    uint32_t motion = 0;
    int32_t state = 0, follow_on = pc::kNoMove;
    uint32_t hit_follow_up = 0xFFFF;
    int32_t group = pc::kNoMove, request = 0, cancel_frame = 0;
  };
  void put_move(int32_t m, const MoveRow& row) {
    auto& e = guest::at<pc::PushContestMove>(base, pc::move_address(m));
    e.motion = row.motion;
    e.state = row.state;
    e.follow_on = row.follow_on;
    e.hit_follow_up = row.hit_follow_up;
    e.group = row.group;
    e.request = row.request;
    e.cancel_frame = row.cancel_frame;
  }
  // Every scanned move in no group, so that a test's groups hold only its rows.
  void clear_groups() {
    for (int32_t m = 0; m < static_cast<int32_t>(pc::kScannedMoves); ++m)
      guest::at<pc::PushContestMove>(base, pc::move_address(m)).group = pc::kNoMove;
  }
  void set_elapsed(uint32_t i, int32_t frames) {
    put_u32(pc::kMotionClock + pc::kMotionClockSize * i, static_cast<uint32_t>(frames));
  }

  // The next draws of the engine's shared generator give the words `values`;
  // draw_of(k, n) is the word that makes a draw in [0, n) give k.
  void set_draws(const std::vector<uint32_t>& values) { set_engine_draws(base, values); }
  uint32_t draws_made() const { return engine_draws_made(base); }
  static uint32_t draw_of(uint32_t k, uint32_t count) { return engine_draw_of(k, count); }

  std::vector<PushContestCall> calls_to(uint32_t address) const {
    std::vector<PushContestCall> out;
    for (const PushContestCall& c : calls)
      if (c.address == address) out.push_back(c);
    return out;
  }

  std::vector<PushContestCall> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
