// For the tests of the slot machine and the slots' sub-states: the hall
// record, the casino block's slot words, the player's pad and a trace of the
// routines not yet translated that the code under test calls (a test answers
// them through `answer`, with the call's context).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game_test.h"
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/slot_machine.h"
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

  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x83426238, 1);
    put_u32(0x83426248, 0);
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

  std::vector<SlotCall> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
