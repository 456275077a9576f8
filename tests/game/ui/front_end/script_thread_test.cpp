// The script thread: opening a script, the completion step and the per-frame
// step with its dispatch loop, timers, hold and triggers.
#include "script_interpreter_fixture.h"

namespace velra::test {
namespace {

class ScriptThreadTest : public ScriptInterpreterFixture {};

TEST_F(ScriptThreadTest, OpeningResetsTheThreadAndMapsActorsByTheSwapFlag) {
  script(7, {op(kOpEnd)});
  struct Case {
    uint8_t swap;
    uint32_t options;
    uint8_t order[4];
    uint16_t option_bits;
  };
  // The two cases differ in both inputs at once: the swap flag exchanges the entries within each
  // pair of the order map, and options 1 adds bit 0x0200 to the option bits.
  for (const Case& c : {Case{0, 1, {0, 1, 2, 3}, 0x02F7}, Case{1, 0, {1, 0, 3, 2}, 0x00F7}}) {
    // The fill makes every field start as neither 0 nor -1, so the checks below prove that the
    // opener wrote them. The flag and the options are set after it because the opener reads them.
    guest::fill_guest(base, fe::kLiveScriptThread, 0xAB, sizeof(fe::ScriptThread));
    fe::ScriptThread& t = thread();
    t.swap_flag = c.swap;
    t.params.options = c.options;
    ctx.r3 = fe::kLiveScriptThread;
    // The upper half is set to show that only the low 16 bits are taken as the script id, giving
    // 7.
    ctx.r4 = 0xFFFF0007;
    sub_824B8C60(ctx, base);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.order_map[i], c.order[i]) << i;
    EXPECT_EQ(t.option_bits.get(), c.option_bits);
    EXPECT_EQ(t.active, 1);
    // The OR is 0 only if all three bytes are 0.
    EXPECT_EQ(t.stop_code | t.side_set | t.idle, 0);
    EXPECT_EQ(t.start_script.get(), 7);
    EXPECT_EQ(t.current_script.get(), 7);
    EXPECT_EQ(t.command.get(), script_address(7));
    EXPECT_EQ(t.frame_count.get(), 0u);
    for (float v : {t.total_time.get(), t.script_time.get(), t.wait_time.get(), t.timer_36.get(),
                    t.timer_40.get()}) {
      EXPECT_EQ(v, 0.0f);
    }
    EXPECT_EQ(t.call_depth, 0);
    EXPECT_EQ(t.frames[0].script_id.get(), 0xFFFF);
    EXPECT_EQ(t.frames[0].return_address.get(), 0xFFFFFFFFu);
    EXPECT_EQ(t.frames[0].time_limit.get(), -1);
    EXPECT_EQ(t.time_limit.get(), -1);
    EXPECT_EQ(t.position_limit.get(), -1);
    EXPECT_EQ(t.stream_position.get(), -1);
    EXPECT_EQ(t.id_154.get(), 0xFFFF);
    EXPECT_EQ(t.swap_flag, c.swap);  // the opener's flag is left as it was
  }
}

TEST_F(ScriptThreadTest, DefaultOrCopiedParametersGoIntoTheLiveThread) {
  script(3, {op(kOpEnd)});
  // Covers the 60-byte parameter block inside the live thread, so bytes the defaults do not reach
  // keep 0x11.
  guest::fill_guest(base, fe::kLiveScriptThread + 332, 0x11, 60);
  open(3);
  const fe::ScriptParams& p = thread().params;
  EXPECT_EQ(p.options.get(), 1u);
  EXPECT_EQ(p.end_sound.get(), 1u);
  for (const fe::ScriptCharacterParams& c : p.characters) {
    EXPECT_EQ(c.code_override, 0xFF);
    EXPECT_EQ(c.kind.get(), 0xFFFF);
    EXPECT_EQ(c.items[3].get(), 0xFFFF);
  }
  EXPECT_EQ(p.location_override, 0xFF);
  EXPECT_EQ(p.variant, 4);
  EXPECT_EQ(p.unused[0], 0x11);  // the last two bytes are not written

  constexpr uint32_t kParams = 0x83E0F000;
  // Each byte holds its own index, so a byte copied to the wrong place or left out shows in the
  // comparison.
  for (uint32_t i = 0; i < 60; ++i) put_u8(kParams + i, static_cast<uint8_t>(i));
  // Must follow the loop, which leaves 0x00010203 in the options word. With options 0 the opener
  // gives 0x00F7 instead of 0x02F7.
  put_u32(kParams, 0);
  ctx.r3 = 3;
  ctx.r4 = kParams;
  sub_824B8C00(ctx, base);
  EXPECT_EQ(bytes(fe::kLiveScriptThread + 332, 60), bytes(kParams, 60));
  EXPECT_EQ(thread().option_bits.get(), 0x00F7);
}

TEST_F(ScriptThreadTest, CompletionAdvancesByTwiceTheLengthAndResetsTheWait) {
  constexpr uint32_t kCommand = 0x83E0E000;
  for (const auto& [length, bytes_moved] :
       {std::pair{1u, 2u}, std::pair{3u, 6u}, std::pair{63u, 126u}}) {
    // The length sits in the top six bits and counts 16-bit words: length 3 moves the pointer 6
    // bytes, and the largest, 63, moves it 126. All ten opcode bits are set to show that they do
    // not leak into the length.
    put_u16(kCommand, static_cast<uint16_t>((length << 10) | 0x3FF));
    thread().command = kCommand;
    thread().wait_time = 5.0f;
    fe::complete_command(base, fe::kLiveScriptThread);
    EXPECT_EQ(thread().command.get(), kCommand + bytes_moved) << length;
    EXPECT_EQ(thread().wait_time.get(), 0.0f);
  }
}

TEST_F(ScriptThreadTest, ZeroWaitCompletesAtOnceAndALongerWaitEndsOnItsFrame) {
  // The second wait sees a wait time of 0, 1 and 2 on three successive steps, so mark 8 runs on
  // the third. The count starts when the wait is reached, because completing mark 7 resets it.
  script(0, {op(kOpWait, {0, 0}), op(kOpMark, {7}), op(kOpWait, {0, 2}), op(kOpMark, {8}),
             op(kOpEnd)});
  open(0);
  step();
  ASSERT_EQ(marks.size(), 1u);  // the wait of 0 let the mark run in the same frame
  EXPECT_EQ(thread().stop_code, fe::kStopWait);
  EXPECT_EQ(thread().frame_count.get(), 1u);
  step();
  EXPECT_EQ(marks.size(), 1u);
  step();  // the wait time has reached 2
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[1].second, 8);
  EXPECT_EQ(thread().idle, 1);  // the end found no queued script
  EXPECT_EQ(thread().frame_count.get(), 3u);
  EXPECT_EQ(thread().total_time.get(), 3.0f);
}

TEST_F(ScriptThreadTest, HeldFrameFreezesCountAndTimersAndSkipsTheNextTriggers) {
  // The hold completes as it stops the frame, so the next step goes on with the wait instead of
  // holding again.
  script(0, {op(kOpHold), op(kOpWait, {0, 100}), op(kOpEnd)});
  open(0);
  fe::ScriptThread& t = thread();
  // Each field gets a different value, so one that is advanced, cleared or mixed up with another
  // is noticed.
  t.frame_count = 9;
  t.total_time = 5.0f;
  t.script_time = 4.0f;
  t.wait_time = 3.0f;
  t.timer_36 = 2.0f;
  t.timer_40 = 1.0f;
  step();
  EXPECT_EQ(t.stop_code, fe::kStopHold);
  EXPECT_EQ(t.frame_count.get(), 9u);
  EXPECT_EQ(t.total_time.get(), 5.0f);
  EXPECT_EQ(t.script_time.get(), 4.0f);
  EXPECT_EQ(t.wait_time.get(), 0.0f);  // reset by the completing hold, not advanced
  EXPECT_EQ(t.timer_36.get(), 2.0f);
  EXPECT_EQ(t.timer_40.get(), 1.0f);

  t.time_limit = 0;  // already passed: fires, but not after a held frame
  // The stop code left by the hold suppresses the triggers at the start of this step. The step
  // itself then stops on the wait, so the count moves on to 10 and the following step is free to
  // fire the limit.
  step();
  EXPECT_EQ(t.time_limit.get(), 0);
  EXPECT_EQ(t.idle, 0);
  EXPECT_EQ(t.frame_count.get(), 10u);
  step();  // the limit fires; the return at depth 0 ends the script
  EXPECT_EQ(t.time_limit.get(), -1);
  EXPECT_EQ(t.idle, 1);
}

TEST_F(ScriptThreadTest, EndRequestStartsTheNextQueuedScriptInTheSameFrame) {
  script(0, {op(kOpWait, {0, 100}), op(kOpEnd)});
  script(5, {op(kOpMark, {5}), op(kOpWait, {0, 100})});
  open(0);
  step();
  // Puts script 5 in the queue; a result of 1 in r3 means it was accepted.
  ctx.r3 = 5;
  ctx.r4 = 0;
  sub_824B9518(ctx, base);
  ASSERT_EQ(ctx.r3, 1u);
  // Ends script 0 although its wait of 100 has hardly begun. Without the request the step would
  // only stop on that wait again.
  thread().end_request = 1;
  step();
  ASSERT_EQ(marks.size(), 1u);
  // The first member of a mark is the script it ran in, the second its operand.
  EXPECT_EQ(marks[0].first, 5);
  EXPECT_EQ(u16(fe::kScriptQueueCount), 0);
}

TEST_F(ScriptThreadTest, OpcodesPastTheHandlerTableCompleteWithoutACall) {
  // 0x3FF is the largest opcode ten bits can hold. Both unknown commands are passed by their own
  // length, operands included, which is why the mark behind them is still reached.
  script(0, {op(170, {1, 2}), op(0x3FF), op(kOpMark, {1}), op(kOpEnd)});
  open(0);
  step();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].second, 1);
  EXPECT_EQ(thread().idle, 1);
}

TEST_F(ScriptThreadTest, CommandOfLengthZeroThatStaysPutEndsTheFrameAndRunsAgainNextFrame) {
  // A mark, then a mark whose length field is 0 (its operand is the next
  // word), then an opcode past the table with length 0.
  for (uint16_t stuck : {uint16_t{kOpMark}, uint16_t{0x3FF}}) {
    SCOPED_TRACE(stuck);
    // The recorded marks outlive a pass of the loop and would spoil the counts of the second one.
    marks.clear();
    // The middle command is given as raw words, without op, so its length field stays 0 and
    // completing it moves the pointer by 0 bytes. The dispatch loop has to leave the frame there,
    // or it would run the same command forever.
    script(0, {op(kOpMark, {1}), {stuck, 6}, op(kOpEnd)});
    open(0);
    const uint32_t at = script_address(0) + 4;
    step();
    // The stuck mark runs once itself and so adds a second entry; the opcode past the table has no
    // handler and adds none.
    const size_t first = stuck == kOpMark ? 2u : 1u;
    ASSERT_EQ(marks.size(), first);
    EXPECT_EQ(marks[0].second, 1);
    EXPECT_EQ(thread().command.get(), at);
    EXPECT_EQ(thread().stop_code, fe::kStopWait);
    EXPECT_EQ(thread().frame_count.get(), 1u);
    EXPECT_EQ(thread().idle, 0);
    step();
    EXPECT_EQ(marks.size(), first + (stuck == kOpMark ? 1u : 0u)) << "once per frame";
    EXPECT_EQ(thread().command.get(), at);
    EXPECT_EQ(thread().frame_count.get(), 2u);
  }
}

TEST_F(ScriptThreadTest, EndWordOfLengthZeroStillStartsTheQueuedScriptInTheSameFrame) {
  // The end is a bare opcode word of length 0. Starting the queued script moves the command
  // pointer elsewhere, so the rule for a command that stays put must not end the frame here.
  script(0, {{kOpEnd}});
  script(5, {op(kOpMark, {5}), op(kOpWait, {0, 100})});
  open(0);
  ctx.r3 = 5;
  ctx.r4 = 0;
  sub_824B9518(ctx, base);
  step();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].first, 5);
  // The pointer has passed the mark, 4 bytes long, and rests on the wait that stopped the frame.
  EXPECT_EQ(thread().command.get(), script_address(5) + 4);
}

}  // namespace
}  // namespace velra::test
