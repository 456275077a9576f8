// LobbyMenuDrawTest: GameTest that records the calls of the routines the lobby
// menu drawing hands its work to (the 2D layer, the window and option-row
// routines not translated yet), each with its registers and a copy of the 48
// bytes its r3 points at, and that answers some of them.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "game_test.h"
#include "item_quad_probe.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

struct LobbyDrawCall {
  uint32_t address;
  PPCContext regs;
  std::array<uint8_t, 48> element;
  uint32_t u32(uint32_t offset) const {
    return static_cast<uint32_t>(element[offset]) << 24 | element[offset + 1] << 16 |
           element[offset + 2] << 8 | element[offset + 3];
  }
  float f32(uint32_t offset) const {
    const uint32_t bits = u32(offset);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
  }
  uint16_t u16(uint32_t offset) const {
    return static_cast<uint16_t>(element[offset] << 8 | element[offset + 1]);
  }
};

class LobbyMenuDrawTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_item_quad_probe_list(base);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      drain_items();
      record(address, c, b);
    });
  }
  void record(uint32_t address, PPCContext& cc, uint8_t* b) {
    LobbyDrawCall call{address, cc, {}};
    const uint32_t r3 = static_cast<uint32_t>(cc.r3);
    if (r3 >= 0x40000000) std::memcpy(call.element.data(), b + r3, 48);
    calls.push_back(call);
    const auto answer = answers.find(address);
    if (answer != answers.end()) answer->second(cc, b);
  }
  // Logs the item submits of the commands written since the last call.
  void drain_items() {
    probe.drain(base, [this](uint32_t address, PPCContext& c) { record(address, c, base); });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  std::vector<LobbyDrawCall> calls_to(uint32_t address) {
    drain_items();
    std::vector<LobbyDrawCall> out;
    for (const auto& c : calls)
      if (c.address == address) out.push_back(c);
    return out;
  }
  std::vector<uint32_t> addresses() {
    drain_items();
    std::vector<uint32_t> out;
    for (const auto& c : calls) out.push_back(c.address);
    return out;
  }

  std::vector<LobbyDrawCall> calls;
  ItemSubmitProbe probe;
  std::map<uint32_t, std::function<void(PPCContext&, uint8_t*)>> answers;
};

}  // namespace velra::test
