// Fixture of the minigame frame tests: player slots bound to input records
// by the test, unbuilt routines answered and recorded, and the UI windows
// that the routines open and close mapped to none.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/photo_mode/minigame_session.h"

namespace velra::test {

class MinigameTest : public GameTest {
 protected:
  static constexpr uint32_t kWindowMap = 0x833B9358;

  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t slot = 0; slot < 16; ++slot) put_u8(kWindowMap + slot, 0xFF);
    for (uint32_t slot = 0; slot < 4; ++slot) {
      put_u32(game::minigame::kSlotOwnerTable + 4 * slot, 255);
      put_u32(game::minigame::kSlotInputIndex + 4 * slot, 255);
    }
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      calls.push_back({address, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4)});
      if (answer) answer(address, c, b);
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // Binds slot to input record `record`.
  void bind(uint32_t slot, uint32_t record) {
    put_u32(game::minigame::kSlotInputActive + 4 * slot, 1);
    put_u32(game::minigame::kSlotInputIndex + 4 * slot, record);
  }
  uint32_t record(uint32_t index) const { return game::minigame::cast_record_address(index); }
  void press(uint32_t index, uint32_t held, uint32_t pressed) {
    put_u32(record(index), held);
    put_u32(record(index) + 8, pressed);
  }
  game::minigame::MinigameSession& session() { return game::minigame::kSession(base); }

  struct Call {
    uint32_t address, r3, r4;
  };
  std::vector<uint32_t> called(uint32_t address) const {
    std::vector<uint32_t> r3s;
    for (const Call& c : calls)
      if (c.address == address) r3s.push_back(c.r3);
    return r3s;
  }
  std::vector<Call> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

}  // namespace velra::test
