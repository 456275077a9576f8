// A guest world for the photo slideshow's tests: the arena base placed, a
// seeded shared generator, and a trace of the routines not yet translated
// that the slideshow calls (with r3 to r6); a test answers them through
// `answer`.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "game_test.h"
#include "platform/kernel/kernel_exports.h"
#include "ppc/unbuilt_routine.h"
#include "vacation/vacation_menus/photo_slideshow.h"
#include "velra_pch.h"

namespace velra::test {

namespace show = game::slideshow;

class SlideshowTest : public GameTest {
 protected:
  static constexpr uint32_t kArena = 0xA0000000;
  static constexpr uint32_t kEngineRandom = 0x83DC6870;

  struct Call {
    uint32_t address, r3, r4, r5, r6;
  };

  void SetUp() override {
    GameTest::SetUp();
    put_u32(show::kArenaBase, kArena);
    put_f32(0x823EC090, std::ldexp(1.0f, -32));  // the generator's scale
    ctx.r3 = 0x83DC7238;                         // the generator's lock
    RtlInitializeCriticalSection(ctx, base);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back(
          {address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r6)});
      if (answer) answer(address, c, b);
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  void seed(uint32_t value) {
    ctx.r3 = kEngineRandom;
    ctx.r4 = value;
    sub_824707C0(ctx, base);
  }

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
