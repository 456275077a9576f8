// A pool game for the pool stepping tests: the game state's words by offset,
// a seeded shared generator, and a trace of the routines not yet translated
// that the pool code calls (with r3 to r6); a test answers them through
// `answer`.
#pragma once

#include <functional>
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/random_draws.h"
#include "minigames/pool_stepping/pool_records.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

namespace pool = game::pool_stepping;

class PoolFixture : public GameTest {
 protected:
  static constexpr uint32_t kState = pool::kPoolState;
  static constexpr uint32_t kEngineRandom = 0x83DC6870;
  static constexpr uint32_t kRandomScale = 0x823EC090;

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
    put_f32(kRandomScale, std::ldexp(1.0f, -32));
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // The shared generator seeded with `value`.
  void seed(uint32_t value) {
    ctx.r3 = kEngineRandom;
    ctx.r4 = value;
    sub_824707C0(ctx, base);
  }

  std::vector<Call> calls_to(uint32_t address) const {
    std::vector<Call> found;
    for (const Call& c : calls) {
      if (c.address == address) found.push_back(c);
    }
    return found;
  }

  int32_t word(uint32_t offset) const { return static_cast<int32_t>(u32(kState + offset)); }
  void set_word(uint32_t offset, int32_t v) { put_u32(kState + offset, static_cast<uint32_t>(v)); }
  float field(uint32_t offset) const { return f32(kState + offset); }
  void pool_float_set(uint32_t offset, float v) { put_f32(kState + offset, v); }
  uint32_t side(bool rival) const { return pool::side_address(rival); }
  uint32_t position(bool course_b, int32_t i) const {
    return pool::position_address(pool::course_address(course_b), i);
  }
  int32_t float_number(bool course_b, int32_t i) const {
    return static_cast<int32_t>(u32(position(course_b, i) + pool::position_field::kFloatNumber));
  }

  std::vector<Call> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
