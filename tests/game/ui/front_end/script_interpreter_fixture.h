// A small script world for the interpreter's tests: scripts in test memory
// named by the script address table, and a handler table whose opcodes lead
// to the real call, jump, return and deadline handlers or to a few test
// handlers (a wait, a mark that records its operand, a hold and an end that
// starts the next queued script).
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "game_test.h"
#include "ui/front_end/script_thread.h"

namespace velra::test {

namespace fe = velra::game::front_end;

constexpr uint32_t kScriptArea = 0x83E00000;  // script n at kScriptArea + 0x200 n

// Opcodes of the fixture's handler table.
enum ScriptOp : uint16_t {
  kOpEnd = 0,
  kOpGoto = 1,
  kOpCall = 2,
  kOpWait = 3,  // waits operand 2 frames
  kOpReturn = 7,
  kOpScanned = 9,  // runs while scanned: records operand 1 and completes
  kOpMark = 40,    // records (current script, operand 1) and completes
  kOpHold = 41,    // completes with stop code 2
  kOpCallUntilTime = 30,
  kOpCallForTime = 31,
  kOpCallUntilPosition = 32,
  kOpCallForPosition = 33,
};

// Handler addresses of the fixture's test handlers.
constexpr uint32_t kEndHandler = 0x82A79300;
constexpr uint32_t kWaitHandler = 0x82A79310;
constexpr uint32_t kMarkHandler = 0x82A79320;
constexpr uint32_t kHoldHandler = 0x82A79330;
constexpr uint32_t kScannedHandler = 0x82A79340;

using ScriptWords = std::vector<uint16_t>;

// One command: the command word with its length, then its operands.
inline ScriptWords op(uint16_t opcode, std::initializer_list<int16_t> operands = {}) {
  ScriptWords words{static_cast<uint16_t>(((operands.size() + 1) << 10) | opcode)};
  for (int16_t v : operands) words.push_back(static_cast<uint16_t>(v));
  return words;
}

class ScriptInterpreterFixture : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(fe::kZeroConstant, 0.0f);
    put_f32(fe::kFrameStep, 1.0f);
    // The streaming block is set up and loaded: entering a script's scene
    // does not wait for the asset streaming manager.
    put_u32(0x839472D8 + 348, 1);
    put_u8(0x839472D8 + 344, 255);
    // No scene names a sound bank: group 6's list is empty and the entry of
    // no files has neither file.
    put_u16(0x82B21020, 0xFFFF);
    put_u32(0x82B21538, 0xFFFFFFFF);
    const std::pair<uint16_t, uint32_t> handlers[] = {
        {kOpEnd, kEndHandler},
        {kOpGoto, 0x824B9848},
        {kOpCall, 0x824B98B0},
        {kOpWait, kWaitHandler},
        {kOpReturn, 0x824B9AE0},
        {kOpScanned, kScannedHandler},
        {kOpMark, kMarkHandler},
        {kOpHold, kHoldHandler},
        {kOpCallUntilTime, 0x824B99A0},
        {kOpCallForTime, 0x824B9A00},
        {kOpCallUntilPosition, 0x824B9A48},
        {kOpCallForPosition, 0x824B9A98},
    };
    for (const auto& [opcode, handler] : handlers) {
      put_u32(fe::kCommandHandlerTable + 4 * opcode, handler);
    }
    fake(
        kEndHandler, +[](PPCContext& c, uint8_t* b) { sub_824B9780(c, b); });
    fake(
        kWaitHandler, +[](PPCContext& c, uint8_t* b) {
          const uint32_t thread = guest::r32(c.r3);
          const float frames = static_cast<float>(fe::operand_s16(b, thread, 2));
          if (frames > fe::script_thread(b, thread).wait_time.get()) {
            fe::wait_command(b, thread);
          } else {
            fe::complete_command(b, thread);
          }
        });
    fake(kMarkHandler, [this](PPCContext& c, uint8_t* b) {
      const uint32_t thread = guest::r32(c.r3);
      marks.emplace_back(fe::script_thread(b, thread).current_script.get(),
                         fe::operand_s16(b, thread, 1));
      fe::complete_command(b, thread);
    });
    fake(
        kHoldHandler, +[](PPCContext& c, uint8_t* b) {
          const uint32_t thread = guest::r32(c.r3);
          fe::complete_command(b, thread);
          fe::script_thread(b, thread).stop_code = fe::kStopHold;
        });
    fake(kScannedHandler, [this](PPCContext& c, uint8_t* b) {
      const uint32_t thread = guest::r32(c.r3);
      scanned.push_back(fe::operand_s16(b, thread, 1));
      fe::complete_command(b, thread);
    });
  }

  static uint32_t script_address(uint16_t id) { return kScriptArea + 0x200u * id; }

  // Places script `id` made of the given commands.
  void script(uint16_t id, const std::vector<ScriptWords>& commands) {
    uint32_t at = script_address(id);
    put_u32(fe::kScriptAddressTable + 4u * id, at);
    for (const ScriptWords& command : commands) {
      for (uint16_t word : command) {
        put_u16(at, word);
        at += 2;
      }
    }
  }

  fe::ScriptThread& thread() { return fe::script_thread(base, fe::kLiveScriptThread); }

  // Opens script `id` on the live thread with default parameters.
  void open(uint16_t id) {
    ctx.r3 = id;
    ctx.r4 = 0;
    sub_824B8C00(ctx, base);
  }
  void step() {
    ctx.r3 = fe::kLiveScriptThread;
    sub_824B95F0(ctx, base);
  }

  std::vector<std::pair<uint16_t, int32_t>> marks;  // (script, operand) of each mark run
  std::vector<int32_t> scanned;
};

}  // namespace velra::test
