// The scan of a script to the next listed opcode and the running time of a
// script in frames.
#include "script_interpreter_fixture.h"

namespace velra::test {
namespace {

// Every test here works on a scratch thread of its own: open_scratch puts a script on it, list
// writes the opcodes to look for, and each scan moves that thread on from where the last one left
// it. The running time tests pass only a script id.
class ScriptScanTest : public ScriptInterpreterFixture {
 protected:
  static constexpr uint32_t kList = 0x83E0D000;
  static constexpr uint32_t kScratch = 0x83E0C000;

  void list(std::initializer_list<uint16_t> opcodes) {
    uint32_t at = kList;
    for (uint16_t o : opcodes) {
      put_u16(at, o);
      at += 2;
    }
    // The terminator comes straight after the last opcode, so entries left over from a longer list
    // are cut off.
    put_u16(at, 0xFFFF);
  }
  void open_scratch(uint16_t id) {
    ctx.r3 = kScratch;
    ctx.r4 = id;
    sub_824B8C60(ctx, base);
  }
  // Returns the address of the command found, or 0 when the walk ends without one. The position
  // stays in the scratch thread, so calling again looks for the next match.
  uint32_t scan() {
    ctx.r3 = kScratch;
    ctx.r4 = kList;
    sub_824BE9A8(ctx, base);
    return guest::r32(ctx.r3);
  }
  fe::ScriptThread& scratch() { return fe::script_thread(base, kScratch); }
  int32_t running_time(uint16_t id) {
    ctx.r3 = id;
    sub_824BEE88(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
};

TEST_F(ScriptScanTest, RunningTimeFollowsWaitsMarksAndCalls) {
  struct Case {
    const char* name;
    std::vector<ScriptWords> commands;
    int32_t frames;
  };
  // The operands do not simply add up. 3(10) then 4(25) gives 25, not 35, while 15(4), 16(9),
  // 15(1) gives 10: 16 brings the 4 up to 9 and the last 15 adds 1.
  const Case cases[] = {
      {"wait for 30", {op(3, {0, 30}), op(kOpEnd)}, 30},
      {"waits 3(10) then 4(25)", {op(3, {0, 10}), op(4, {0, 25}), op(kOpEnd)}, 25},
      {"waits 5(10) then 6(5)", {op(5, {0, 10}), op(6, {0, 5}), op(kOpEnd)}, 10},
      {"waits 15(4) and 16(9)", {op(15, {4}), op(16, {9}), op(15, {1}), op(kOpEnd)}, 10},
      {"mark 14(100) then 3(20)", {op(14, {100}), op(3, {0, 20}), op(kOpEnd)}, 20},
      {"17(50) after 40", {op(3, {0, 40}), op(17, {50}), op(kOpEnd)}, 50},
      {"13 closes a section", {op(3, {0, 40}), op(13), op(3, {0, 2}), op(kOpEnd)}, 42},
      {"a call's waits count",
       {op(3, {0, 5}), op(kOpCall, {21}), op(3, {0, 2}), op(kOpEnd)},
       5 + 10 + 2},
      {"a goto to itself", {op(3, {0, 5}), op(kOpGoto, {20})}, 10799999},
      {"a goto elsewhere", {op(3, {0, 5}), op(kOpGoto, {21})}, 15},
      {"other commands pass", {op(40, {1}), op(200, {3, 3}), op(3, {0, 1}), op(kOpEnd)}, 1},
  };
  // Serves as call target and goto target. Reached by the goto after a wait of 5 it gives 5 + 10 =
  // 15, its return then ending the script since no call is open.
  script(21, {op(15, {10}), op(kOpReturn)});
  for (const Case& c : cases) {
    script(20, c.commands);
    EXPECT_EQ(running_time(20), c.frames) << c.name;
  }
  EXPECT_TRUE(marks.empty());      // nothing but the scanned commands ran
  EXPECT_EQ(running_time(22), 0);  // no script: its table entry is 0
}

TEST_F(ScriptScanTest, ScriptsThatLoopThroughOthersEndTheWalk) {
  script(1, {op(3, {0, 1}), op(kOpGoto, {2})});
  script(2, {op(kOpGoto, {1})});
  // Script 3 leads into the loop of 1 and 2 but is not part of it, so watching only for a return
  // to the starting script would never end the walk.
  script(3, {op(kOpGoto, {1})});
  EXPECT_EQ(running_time(3), 10799999);
  list({40});
  open_scratch(3);
  EXPECT_EQ(scan(), 0u);
}

TEST_F(ScriptScanTest, ScanStopsAfterTheListedCommandAndRunsOnlyTheScannedOnes) {
  // The four scans stop at the mark in script 0, the wait in script 1, the second mark in script
  // 0, and the end.
  script(0,
         {op(kOpMark, {1}), op(kOpScanned, {5}), op(kOpCall, {1}), op(kOpMark, {2}), op(kOpEnd)});
  script(1, {op(kOpScanned, {6}), op(kOpWait, {0, 9}), op(kOpReturn)});
  list({kOpWait, kOpMark});
  open_scratch(0);
  const uint32_t start = script_address(0);
  EXPECT_EQ(scan(), start);  // found on the first command without moving first
  EXPECT_EQ(scratch().command.get(), start + 4);
  EXPECT_EQ(scan(), script_address(1) + 4);  // followed the call into script 1
  EXPECT_EQ(scratch().call_depth, 1);
  // Three commands of one operand each come before this mark, and each takes two 16-bit words, so
  // it lies at start + 12.
  EXPECT_EQ(scan(), start + 4 + 4 + 4);  // back in script 0 after the return
  EXPECT_EQ(scratch().call_depth, 0);
  EXPECT_EQ(scratch().current_script.get(), 0);
  EXPECT_EQ(scan(), 0u);  // the end
  EXPECT_EQ(scanned, (std::vector<int32_t>{5, 6}));
  EXPECT_TRUE(marks.empty());
}

TEST_F(ScriptScanTest, ScanOfAThreadWithoutAScriptFindsNothing) {
  list({0});
  // Both 0 and 0xFFFFFFFF count as no script, and the scan leaves the pointer as it found it.
  for (uint32_t pointer : {0u, 0xFFFFFFFFu}) {
    scratch().command = pointer;
    EXPECT_EQ(scan(), 0u);
    EXPECT_EQ(scratch().command.get(), pointer);
  }
}

}  // namespace
}  // namespace velra::test
