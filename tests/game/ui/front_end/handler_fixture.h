// Fixture of the script command handler tests: the live script thread with
// one command at a script address of the tests, the order map, and the
// checks that a handler completed or waited.
#pragma once

#include <initializer_list>
#include <map>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/front_end/script_thread.h"

namespace velra::test {

namespace fe = velra::game::front_end;

class HandlerFixture : public GameTest {
 protected:
  static constexpr uint32_t kThread = fe::kLiveScriptThread;
  static constexpr uint32_t kScript = 0x83E01000;
  static constexpr float kStaleWait = 7.5f;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(fe::kZeroConstant, 0.0f);
    put_f32(kThread + 32, kStaleWait);
    set_order_map({0, 1, 2, 3});
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back({address, {c.r3, c.r4, c.r5, c.r6, c.r7, c.r8}, c.f1});
      if (auto it = answers.find(address); it != answers.end()) c.r3 = it->second;
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // A call that reached a routine not built yet, with its argument registers.
  struct Call {
    uint32_t address;
    uint64_t r[6];  // r3 to r8
    double f1;
  };
  std::vector<Call> calls;
  std::map<uint32_t, uint64_t> answers;  // r3 answered by a routine not built yet

  std::vector<Call> calls_to(uint32_t address) const {
    std::vector<Call> out;
    for (const Call& c : calls) {
      if (c.address == address) out.push_back(c);
    }
    return out;
  }

  // Places one command (opcode, operands) at kScript followed by an end
  // word, and points the thread at it.
  void command(uint16_t opcode, std::initializer_list<uint16_t> operands) {
    command_at(kScript, opcode, operands);
    put_u32(kThread + 52, kScript);
  }
  // Places a command at an address; returns the address after it.
  uint32_t command_at(uint32_t at, uint16_t opcode, std::initializer_list<uint16_t> operands) {
    const auto length = static_cast<uint16_t>(1 + operands.size());
    put_u16(at, static_cast<uint16_t>((length << 10) | opcode));
    uint32_t next = at + 2;
    for (uint16_t w : operands) {
      put_u16(next, w);
      next += 2;
    }
    put_u16(next, 0x0400);  // an end command after it
    return next;
  }
  void set_order_map(std::initializer_list<uint8_t> map) {
    uint32_t i = 0;
    for (uint8_t c : map) put_u8(fe::kLiveOrderMap + i++, c);
  }
  void run(PPCFunc* handler) {
    ctx.r3 = kThread;
    handler(ctx, base);
  }
  // The handler moved past a command of `words` words and reset the wait.
  void expect_completed(uint32_t words) {
    EXPECT_EQ(u32(kThread + 52), kScript + 2 * words);
    EXPECT_EQ(f32(kThread + 32), 0.0f);
    EXPECT_EQ(u8(kThread + 1), 0) << "the stop code stays 0";
  }
  static uint32_t character(uint32_t c) { return fe::character_state_address(c); }
};

}  // namespace velra::test
