// A small tug of war for the tests: both players' records, a motion table
// with variant lists chosen by the test, request tables whose entries name
// their table and class, draws of the shared generator chosen by the test,
// and a trace of the routines not yet translated.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "game_test.h"
#include "minigames/pushing_contests/tug_of_war.h"
#include "minigames/volleyball/random_draws.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

using namespace velra::game::tug_of_war;

class TugOfWarFixture : public GameTest {
 protected:
  static constexpr uint32_t kEngineRandom = 0x83DC6870;
  static constexpr uint32_t kLists = 0x83E00000;  // variant lists the test writes

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer(
        [this](uint32_t address, PPCContext&, uint8_t*) { unbuilt.push_back(address); });
    put_f32(kRandomScale, std::ldexp(1.0f, -32));
    put_f32(kRestRate, 1.0f);
    put_f32(kEffortRate, 3.0f);
    put_f32(kZero, 0.0f);
    for (uint32_t p = 0; p < 2; ++p) {
      character(base, p).request = kNoMotion;
      character(base, p).code = static_cast<uint8_t>(0x40 + p);
      player(base, p).character = character_address(p);
      player(base, p).motion_class = 1;
    }
    girls(9, 9);  // no voices unless a test names girls
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  // Girl indices of player 0 and player 1.
  void girls(uint8_t g0, uint8_t g1) {
    put_u8(kCharacterGirls + 0x40, g0);
    put_u8(kCharacterGirls + 0x41, g1);
  }

  // The next draws of the shared generator give these 32-bit words in order.
  void words(const std::vector<uint32_t>& values) {
    for (uint32_t i = 0; i < values.size(); ++i) {
      put_u32(kEngineRandom + 4 * i, untempered_word(values[i]));
    }
    put_u32(kEngineRandom + 2496, kEngineRandom);
    put_u32(kEngineRandom + 2500, 600);
  }
  // A word that the bounded front-ends turn into k out of n.
  static uint32_t pick(uint32_t k, uint32_t n) {
    return static_cast<uint32_t>(((2 * uint64_t{k} + 1) << 31) / n);
  }
  uint32_t draws_taken() const { return (u32(kEngineRandom + 2496) - kEngineRandom) / 4; }

  // Motion row m: kind, class, next motion and a variant list (written at
  // kLists + 64 * list_slot) holding `variants`.
  void motion(uint16_t m, uint8_t kind, uint8_t cls, uint16_t next,
              const std::vector<uint16_t>& variants = {}, uint32_t list_slot = 0) {
    TugOfWarMotionTable& row = motion_row(base, m);
    row.kind = kind;
    row.motion_class = cls;
    row.next = next;
    const uint32_t list = kLists + 64 * list_slot;
    for (uint32_t i = 0; i < variants.size(); ++i) put_u16(list + 2 * i, variants[i]);
    put_u16(list + 2 * static_cast<uint32_t>(variants.size()), kNoMotion);
    row.variants = list;
  }

  // Request table entries: 0x1000 * n + class, n the table's number in `tables`.
  void request_tables(const std::vector<uint32_t>& tables) {
    for (uint32_t n = 0; n < tables.size(); ++n) {
      for (uint32_t cls = 0; cls < 3; ++cls) {
        put_u16(tables[n] + 2 * cls, static_cast<uint16_t>(0x1000 * (n + 1) + cls));
      }
    }
  }

  // Pad word of cast slot p: slot p is bound to cast record p + 1.
  void pad(uint32_t p, uint32_t buttons) {
    put_u32(0x83426238 + 4 * p, 1);
    put_u32(0x83426248 + 4 * p, p + 1);
    put_u32(0x834A3508 + 44 * (p + 1) + 8, buttons);
  }

  void call(PPCFunc* routine, uint32_t r3) {
    ctx.r3 = r3;
    routine(ctx, base);
  }
  void call(PPCFunc* routine, uint32_t r3, uint32_t r4) {
    ctx.r4 = r4;
    call(routine, r3);
  }

  int unbuilt_calls(uint32_t address) const {
    int n = 0;
    for (uint32_t a : unbuilt) n += a == address;
    return n;
  }

  std::vector<uint32_t> unbuilt;
};

}  // namespace velra::test
