// Calls, jumps, deadline calls and returns between scripts, the pending-script
// queue and the release of the start list's fibers.
#include "core/main_loop/main_loop.h"
#include "script_interpreter_fixture.h"

namespace velra::test {
namespace {

// Runs small scripts on the live thread and checks which script resumes, and with which clocks and
// limits, after calls, jumps, deadline calls and returns. open() has to come before step(), and
// one step() can run many commands, until one stops the thread. The mark commands log the script
// they run in, so the order of marks shows the order of returns. The deadline handlers, the queue
// and the fiber release are called directly instead, on state written by hand.
class ScriptCallsTest : public ScriptInterpreterFixture {};

TEST_F(ScriptCallsTest, FifthNestedCallIsSteppedOverAndReturnsUnwindInOrder) {
  script(0, {op(kOpCall, {1}), op(kOpMark, {0}), op(kOpWait, {0, 100})});
  for (uint16_t k = 1; k <= 4; ++k) {
    script(k, {op(kOpCall, {static_cast<int16_t>(k + 1)}), op(kOpMark, {static_cast<int16_t>(k)}),
               op(kOpReturn)});
  }
  script(5, {op(kOpMark, {5}), op(kOpReturn)});
  open(0);
  step();
  // Scripts 0 to 3 fill the four call frames, so script 4's call of 5 finds depth 4 and is
  // refused. Script 4 then marks and returns, and each caller resumes at its own mark, all within
  // one step.
  const std::vector<std::pair<uint16_t, int32_t>> expected = {
      {4, 4}, {3, 3}, {2, 2}, {1, 1}, {0, 0}};
  EXPECT_EQ(marks, expected);  // script 5 was never entered
  EXPECT_EQ(thread().call_depth, 0);
  for (const fe::ScriptCallFrame& f : thread().frames) {
    EXPECT_EQ(f.script_id.get(), 0xFFFF);
    EXPECT_EQ(f.time_limit.get(), -1);
  }
}

TEST_F(ScriptCallsTest, JumpKeepsTheDepthAndTheReturnAddsTheCalleesScriptTime) {
  script(0, {op(kOpWait, {0, 2}), op(kOpCall, {1}), op(kOpMark, {0}), op(kOpWait, {0, 100})});
  script(1, {op(kOpGoto, {2})});
  script(2, {op(kOpWait, {0, 3}), op(kOpReturn)});
  open(0);
  step();
  step();
  step();  // the call: script time 2 saved, script 2 entered with 0
  EXPECT_EQ(thread().call_depth, 1);
  EXPECT_EQ(thread().current_script.get(), 2);
  // The jump replaced script 1 by script 2 without touching frame 0, so the later return goes
  // straight to script 0.
  EXPECT_EQ(thread().frames[0].script_id.get(), 0);
  EXPECT_EQ(thread().frames[0].script_time.get(), 2.0f);
  step();
  step();
  step();  // script 2 has waited 3 frames and returns
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].first, 0);
  EXPECT_EQ(thread().call_depth, 0);
  EXPECT_EQ(thread().script_time.get(), 2.0f + 3.0f + 1.0f);  // + this frame's step
  EXPECT_EQ(thread().total_time.get(), 6.0f);                 // never reset
}

TEST_F(ScriptCallsTest, DeadlineCallWaitsOnItsReturnAndRestoresTheOuterLimits) {
  script(0, {op(kOpCallForPosition, {1, 100}), op(kOpMark, {0}), op(kOpWait, {0, 100})});
  script(1, {op(kOpCallForTime, {2, 3}), op(kOpMark, {1}), op(kOpReturn)});
  script(2, {op(kOpReturn)});
  open(0);
  step();
  EXPECT_EQ(thread().call_depth, 2);
  // This opcode takes its operand as the limit itself. Only the newest deadline call has a live
  // limit; the outer position limit is set aside until script 2 returns.
  EXPECT_EQ(thread().time_limit.get(), 3);
  EXPECT_EQ(thread().position_limit.get(), -1);
  EXPECT_EQ(thread().frames[1].position_limit.get(), 100);  // the outer limit, saved
  EXPECT_EQ(thread().stop_code, fe::kStopWait);             // the return waits
  step();
  step();
  EXPECT_EQ(thread().current_script.get(), 2);
  step();  // total time 3: the limit fires and the return pops script 1
  EXPECT_EQ(thread().current_script.get(), 1);
  EXPECT_EQ(thread().call_depth, 1);
  EXPECT_EQ(thread().time_limit.get(), -1);
  EXPECT_EQ(thread().position_limit.get(), 100);
  // Script 1 resumes within the step that ended script 2, so its mark is already there, while
  // script 0's has to wait for position 100.
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].first, 1);
  EXPECT_EQ(thread().stop_code, fe::kStopWait);  // script 1's return waits for 100
}

TEST_F(ScriptCallsTest, DeadlineHandlersSetTheirLimitEvenWhenTheCallIsRefused) {
  constexpr uint32_t kCommand = 0x83E0E000;
  script(9, {op(kOpEnd)});
  struct Case {
    ScriptOp opcode;
    int16_t value;
    bool time;
    int32_t limit;
  };
  // Total time 5.9, stream position 40.
  const Case cases[] = {{kOpCallUntilTime, 7, true, 12},
                        {kOpCallForTime, -7, true, -7},
                        {kOpCallUntilPosition, 7, false, 47},
                        {kOpCallForPosition, 7, false, 7}};
  for (const Case& c : cases) {
    for (int8_t depth : {int8_t{0}, int8_t{4}}) {
      // The previous case leaves a limit behind and, at depth 0, an entered script, so each field
      // the checks read is set again.
      fe::ScriptThread& t = thread();
      t.call_depth = depth;
      t.current_script = 1;
      t.total_time = 5.9f;
      t.stream_position = 40;
      t.time_limit = -1;
      t.position_limit = -1;
      const ScriptWords words = op(c.opcode, {9, c.value});
      for (size_t i = 0; i < words.size(); ++i) put_u16(kCommand + 2 * i, words[i]);
      t.command = kCommand;
      ctx.r3 = fe::kLiveScriptThread;
      guest::call_indirect(ctx, base, u32(fe::kCommandHandlerTable + 4 * c.opcode));
      EXPECT_EQ(c.time ? t.time_limit.get() : t.position_limit.get(), c.limit) << c.opcode;
      EXPECT_EQ(c.time ? t.position_limit.get() : t.time_limit.get(), -1) << c.opcode;
      if (depth == 4) {
        // A refused call still moves past its three halfwords, 6 bytes; an accepted one stores
        // that same address as the return address in frame 0.
        EXPECT_EQ(t.call_depth, 4);
        EXPECT_EQ(t.current_script.get(), 1);
        EXPECT_EQ(t.command.get(), kCommand + 6);
      } else {
        EXPECT_EQ(t.call_depth, 1);
        EXPECT_EQ(t.current_script.get(), 9);
        EXPECT_EQ(t.frames[0].return_address.get(), kCommand + 6);
      }
    }
  }
}

TEST_F(ScriptCallsTest, QueueTakesTwentyScriptsAndEndingOneMovesTheRestForward) {
  constexpr uint32_t kParams = 0x83E0F000;
  // Sixty different bytes, 0x40 to 0x7B, so a shifted or short copy of the parameters shows up.
  for (uint32_t i = 0; i < 60; ++i) put_u8(kParams + i, static_cast<uint8_t>(0x40 + i));
  for (uint16_t k = 0; k < 20; ++k) {
    script(static_cast<uint16_t>(100 + k), {op(kOpWait, {0, 100})});
    ctx.r3 = 100 + k;
    ctx.r4 = k == 0 ? kParams : 0;
    sub_824B9518(ctx, base);
    EXPECT_EQ(ctx.r3, 1u) << k;
  }
  // The twenty-first script is refused with 0 and the count stays at 20.
  ctx.r3 = 200;
  ctx.r4 = 0;
  sub_824B9518(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u16(fe::kScriptQueueCount), 20);

  ctx.r3 = fe::kLiveScriptThread;
  sub_824B9780(ctx, base);
  EXPECT_EQ(thread().current_script.get(), 100);
  EXPECT_EQ(bytes(fe::kLiveScriptThread + 332, 60), bytes(kParams, 60));
  EXPECT_EQ(u16(fe::kScriptQueueCount), 19);
  // Entries are 64 bytes apart. With script 100 taken, 101 to 119 move into slots 0 to 18, and
  // slot 19 must return to its empty values.
  for (uint32_t k = 0; k < 19; ++k) EXPECT_EQ(u16(fe::kScriptQueue + 64 * k), 101 + k) << k;
  const fe::ScriptQueueEntry& freed =
      guest::at<fe::ScriptQueueEntry>(base, fe::kScriptQueue + 64 * 19);
  EXPECT_EQ(freed.script_id.get(), 0xFFFF);
  EXPECT_EQ(freed.params.variant, 4);
  EXPECT_EQ(freed.params.characters[0].code_override, 0xFF);
}

TEST_F(ScriptCallsTest, EndingWithAnEmptyQueueLeavesTheThreadIdleAndWaiting) {
  // This return runs at depth 0, so there is no caller to resume and no queued script to start.
  script(0, {op(kOpReturn)});
  open(0);
  step();
  EXPECT_EQ(thread().idle, 1);
  EXPECT_EQ(thread().stop_code, fe::kStopWait);
  EXPECT_EQ(thread().active, 1);
}

TEST_F(ScriptCallsTest, ReleaseClearsTheHoldBitOnlyOfListedSlotsInUse) {
  constexpr uint32_t kStartList = 0x82C3E400;
  // Bit 0 means in use and bit 1 is the hold. Slot 5 goes from 0x0F to 0x0D, while slot 6 lacks
  // bit 0 and keeps its hold.
  const std::pair<uint8_t, uint32_t> slots[] = {{5, 0x0F}, {6, 0x0E}, {7, 0x03}};
  for (size_t i = 0; i < std::size(slots); ++i) {
    put_u8(kStartList + 8 * i, slots[i].first);
    velra::game::task(base, slots[i].first).flags = slots[i].second;
  }
  // List entries are 8 bytes with the slot number first; 0xFF in that place ends the list.
  put_u8(kStartList + 8 * std::size(slots), 0xFF);
  velra::game::task(base, 8).flags = 0x03;  // not listed
  sub_824B9598(ctx, base);
  EXPECT_EQ(velra::game::task(base, 5).flags.get(), 0x0Du);
  EXPECT_EQ(velra::game::task(base, 6).flags.get(), 0x0Eu);
  EXPECT_EQ(velra::game::task(base, 7).flags.get(), 0x01u);
  EXPECT_EQ(velra::game::task(base, 8).flags.get(), 0x03u);
}

}  // namespace
}  // namespace velra::test
