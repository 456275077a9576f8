// For the tests of the slot machine and the slots' sub-states: the hall
// record, the casino block's slot words, the player's pad and a trace of the
// routines not yet translated that the code under test calls (a test answers
// them through `answer`, with the call's context). The shared MT19937 is
// seeded with kSeed; `reference` gives the same draws on the host.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <vector>

#include "game_test.h"
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/slot_machine.h"
#include "platform/kernel/kernel_exports.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

struct SlotCall {
  uint32_t address;
  uint32_t r3, r4, r5, r6, r7;
};

class SlotHallTest : public GameTest {
 protected:
  static constexpr uint32_t kHall = game::casino_games::kSlotHall;
  static constexpr uint32_t kPad = 0x834A3508;  // cast record 0, bound to pad slot 0
  static constexpr uint32_t kEngine = 0x83DC6870;
  static constexpr uint32_t kStepList = 0x83AB3850;
  static constexpr uint32_t kSeed = 58243;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x83426238, 1);
    put_u32(0x83426248, 0);
    for (uint32_t lock : {0x83DC7238u, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    put_f32(0x823EC090, 0x1p-32f);
    ctx.r3 = kEngine;
    ctx.r4 = kSeed;
    sub_824707C0(ctx, base);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back({address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5),
                       guest::r32(c.r6), guest::r32(c.r7)});
      if (answer) answer(address, c, b);
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }

  game::casino_games::SlotHall& hall() { return game::casino_games::slot_hall(base, kHall); }
  void press(uint32_t buttons) { put_u32(kPad + 8, buttons); }
  void set_credits(int32_t c) {
    put_u32(game::casino_games::kCasinoTableMoney, static_cast<uint32_t>(c));
  }
  int32_t credits() const {
    return static_cast<int32_t>(u32(game::casino_games::kCasinoTableMoney));
  }
  void set_coin_value(int32_t v) {
    put_u32(game::casino_games::kCasinoChipValue, static_cast<uint32_t>(v));
  }
  int8_t phase() const { return static_cast<int8_t>(u8(game::casino_games::kSlotPhase)); }
  void set_phase(int8_t p) { put_u8(game::casino_games::kSlotPhase, static_cast<uint8_t>(p)); }
  int8_t count_step() const { return static_cast<int8_t>(u8(game::casino_games::kSlotCountStep)); }
  void set_count_step(int8_t s) {
    put_u8(game::casino_games::kSlotCountStep, static_cast<uint8_t>(s));
  }

  std::vector<SlotCall> calls_to(uint32_t address) const {
    std::vector<SlotCall> out;
    for (const SlotCall& c : calls)
      if (c.address == address) out.push_back(c);
    return out;
  }
  bool called(uint32_t address) const { return !calls_to(address).empty(); }

  // The step list 0x83AB3850: every slot in use, or every slot free.
  void fill_step_list() {
    for (uint32_t j = 0; j < 8; ++j) {
      put_u8(kStepList + 32 + j, static_cast<uint8_t>(j));
      put_u32(kStepList + 44 + 4 * j, 9);
      put_u8(kStepList + 80 + j, 1);
    }
  }
  bool step_list_empty() const {
    for (uint32_t j = 0; j < 8; ++j) {
      if (u8(kStepList + 32 + j) != 0xFF || u32(kStepList + 44 + 4 * j) != 0 ||
          u8(kStepList + 80 + j) != 0)
        return false;
    }
    return true;
  }

  // The next draws of the shared generator are `values`, in order (then the
  // seeded state goes on).
  void next_draws(std::initializer_list<uint32_t> values) {
    uint32_t i = 0;
    for (uint32_t v : values) put_u32(kEngine + 40 + 4 * i++, untemper(v));
    put_u32(kEngine + 2496, kEngine + 40);
    put_u32(kEngine + 2500, 624 - 10);
  }
  uint32_t next_raw() {
    sub_8273FA10(ctx, base);
    return guest::r32(ctx.r3);
  }
  static uint32_t untemper(uint32_t y) {
    y ^= y >> 18;
    y ^= (y << 15) & 0xEFC60000u;
    uint32_t x = y;
    for (int i = 0; i < 5; ++i) x = y ^ ((x << 7) & 0x9D2C5680u);
    y = x;
    for (int i = 0; i < 3; ++i) x = y ^ (x >> 11);
    return x;
  }

  std::mt19937 reference{kSeed};

  std::vector<SlotCall> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
