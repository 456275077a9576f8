// Conditional blocks and the waiting commands: where a chain of if, else-if
// and else leaves the command pointer, the condition table, and how each wait
// completes, waits or holds.
#include <cmath>
#include <functional>
#include <vector>

#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/wave_records.h"
#include "../../core/main_loop/main_loop_test.h"
#include "handler_fixture.h"

namespace velra::test {
namespace {

// Runs the handlers of conditional and waiting commands on one thread and checks three things: the
// command pointer at +52, the stop byte at +1 and the wait clock at +32. script() lays out a chain
// and returns the address of each command, so a test can name the landing place by its index. Most
// handlers are called once and return at once. The asset loading wait gives up control between
// frames, so it runs as a task under the scheduler.
constexpr uint16_t kIf = 8, kElseIf = 9, kElse = 10, kEndIf = 11, kPlain = 40;

class ScriptConditionTest : public HandlerFixture {
 protected:
  struct Cmd {
    uint16_t opcode;
    std::vector<uint16_t> operands;
  };
  // Lays out a script at kScript and points the thread at it; gives the
  // address of each command and of the end word after the last.
  std::vector<uint32_t> script(const std::vector<Cmd>& cmds) {
    std::vector<uint32_t> at;
    uint32_t next = kScript;
    for (const Cmd& c : cmds) {
      at.push_back(next);
      // The length, counting the command word itself, sits above bit 10 and the opcode below it.
      // An if with three operands is 4 << 10 | 8, or 0x1008.
      put_u16(next, static_cast<uint16_t>(((1 + c.operands.size()) << 10) | c.opcode));
      next += 2;
      for (uint16_t w : c.operands) {
        put_u16(next, w);
        next += 2;
      }
    }
    // The end word has length 1 and opcode 0. Its address is returned too, so the result has one
    // entry more than cmds.
    put_u16(next, 0x0400);
    at.push_back(next);
    put_u32(kThread + 52, kScript);
    return at;
  }
};

TEST_F(ScriptConditionTest, ChainsLeaveThePointerOnTheChosenBlock) {
  // Condition numbers 1 and 0 serve as constant true and false.
  constexpr uint16_t kTrue = 1, kFalse = 0;
  struct Case {
    const char* name;
    std::vector<Cmd> cmds;
    size_t lands_on;
  };
  // Commands: 0 is the if; the case names the index the pointer ends on.
  const Case cases[] = {
      {"true enters its block",
       {{kIf, {kTrue, 0, 0}}, {kPlain, {}}, {kElse, {}}, {kPlain, {}}, {kEndIf, {}}},
       1},
      {"false steps past the else",
       {{kIf, {kFalse, 0, 0}}, {kPlain, {}}, {kElse, {}}, {kPlain, {}}, {kEndIf, {}}},
       3},
      {"false then true else-if",
       {{kIf, {kFalse, 0, 0}}, {kPlain, {}}, {kElseIf, {kTrue, 0, 0}}, {kPlain, {}}, {kEndIf, {}}},
       3},
      {"every condition false",
       {{kIf, {kFalse, 0, 0}},
        {kPlain, {}},
        {kElseIf, {kFalse, 0, 0}},
        {kPlain, {}},
        {kEndIf, {}},
        {kPlain, {}}},
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto at = script(c.cmds);
    // A stale wait clock is planted so that the zero below proves the handler cleared it.
    put_f32(kThread + 32, kStaleWait);
    run(sub_824B9BA0);
    EXPECT_EQ(u32(kThread + 52), at[c.lands_on]);
    EXPECT_EQ(f32(kThread + 32), 0.0f);
    EXPECT_EQ(u8(kThread + 1), 0);
  }
}

TEST_F(ScriptConditionTest, ConditionTable) {
  struct Case {
    const char* name;
    uint16_t condition, a, b;
    std::function<void()> setup;
    bool holds;
  };
  // Conditions with 0x4000 set hold when all the mask bits are set in the flags at +10: 0x8003 & 3
  // is 3 and passes, 0x0001 & 3 is 1 and fails. An empty mask therefore holds with no flags. For
  // number 20, operands 0x0102 and 0x0107 match character 2 with code 7, so the high bytes play no
  // part.
  const Case cases[] = {
      {"mask 0 with no flags", 0x4000, 0, 0, [] {}, true},
      {"mask 3 with flag 1 only", 0x4003, 0, 0, [this] { put_u16(kThread + 10, 0x0001); }, false},
      {"mask 3 with flags 1 and 2", 0x4003, 0, 0, [this] { put_u16(kThread + 10, 0x8003); }, true},
      {"number 0", 0x0000, 0, 0, [] {}, false},
      {"number 1 in another class", 0x1001, 0, 0, [] {}, true},
      {"number 2 at depth 0", 0x0002, 0, 0, [] {}, true},
      {"number 2 inside a call", 0x0002, 0, 0, [this] { put_u8(kThread + 136, 1); }, false},
      {"number 3", 0x0003, 0, 0, [] {}, false},
      {"number 20 matching code", 20, 0x0102, 0x0107, [this] { put_u8(character(2) + 1, 7); },
       true},
      {"number 20 other code", 20, 0x0102, 0x0108, [this] { put_u8(character(2) + 1, 7); }, false},
      {"number 22 through the code table", 22, 1, 9,
       [this] {
         // The character's code 5 is an index into the table, and the entry found there, 9, is
         // compared with the last operand.
         put_u8(character(1) + 1, 5);
         put_u8(0x82C2911C + 5, 9);
       },
       true},
      {"number 23 current location", 23, 12, 0,
       [this] {
         // The byte set to 1 selects the second location entry, at 0x833B851C + 1.
         put_u8(0x833B745F, 1);
         put_u8(0x833B851D, 12);
       },
       true},
      {"number 23 the other entry's location", 23, 12, 0,
       [this] {
         put_u8(0x833B745F, 1);
         put_u8(0x833B851C, 12);
       },
       false},
      {"number 24", 24, 0, 0, [] {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u16(kThread + 10, 0);
    put_u8(kThread + 136, 0);
    // Without this reset, the 12 left in the second entry by one location case would make the next
    // one hold.
    put_bytes(0x833B851C, {0xFF, 0xFF});
    c.setup();
    const auto at =
        script({{kIf, {c.condition, c.a, c.b}}, {kPlain, {}}, {kEndIf, {}}, {kPlain, {}}});
    run(sub_824B9BA0);
    // When the condition fails, the pointer lands after the end-if at index 2.
    EXPECT_EQ(u32(kThread + 52), c.holds ? at[1] : at[3]);
  }
}

TEST_F(ScriptConditionTest, ElseInNormalFlowSkipsPastTheFirstEndIf) {
  for (PPCFunc* entry : {sub_824B9D80, sub_824B9D78}) {
    // An else reached in normal flow follows a block that has run, so its own block is skipped.
    // The plain command carries an operand, so the skip has to go by command lengths.
    const auto at = script({{kElse, {}}, {kPlain, {1}}, {kEndIf, {}}, {kPlain, {}}});
    put_f32(kThread + 32, kStaleWait);
    run(entry);
    EXPECT_EQ(u32(kThread + 52), at[3]);
    EXPECT_EQ(f32(kThread + 32), 0.0f);
  }
}

TEST_F(ScriptConditionTest, HaltAndScriptTimeCommands) {
  command(kPlain, {});
  run(sub_824B9DD0);
  EXPECT_EQ(u8(kThread + 1), 3);
  // The halt leaves the pointer on its own command, unlike the two script time commands below.
  EXPECT_EQ(u32(kThread + 52), kScript);

  put_u8(kThread + 1, 0);
  // 0xFFE2 is -30 as a signed halfword, and the script time at +28 takes it as a float.
  command(kPlain, {0xFFE2});
  run(sub_824B9E08);
  EXPECT_EQ(f32(kThread + 28), -30.0f);
  expect_completed(2);

  command(kPlain, {});
  put_f32(kThread + 32, kStaleWait);
  run(sub_824B9DE0);
  EXPECT_EQ(f32(kThread + 28), 0.0f);
  expect_completed(1);
}

TEST_F(ScriptConditionTest, ClockWaitsCompleteOnceTheClockHasReachedTheOperand) {
  // The three handlers share one comparison and differ in the clock they read.
  struct Clock {
    PPCFunc* handler;
    uint32_t field;
  } clocks[] = {{sub_824B9E48, 32}, {sub_824B9EA0, 28}, {sub_824B9EF8, 24}};
  // A wait lasts only while the operand is greater than the clock. Equal values complete, and so
  // does a NaN clock, because every ordered comparison with NaN is false; testing for "not yet
  // reached" the other way round would wait forever.
  struct Case {
    float clock;
    int16_t operand;
    bool waits;
  } cases[] = {{29.5f, 30, true},
               {30.0f, 30, false},
               {0.0f, 0, false},
               {-1.0f, 0, true},
               {std::nanf(""), 30, false}};
  for (const Clock& k : clocks) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << k.field << " " << c.clock << " " << c.operand);
      command(kPlain, {static_cast<uint16_t>(c.operand)});
      put_u8(kThread + 1, 0);
      put_f32(kThread + k.field, c.clock);
      run(k.handler);
      if (c.waits) {
        EXPECT_EQ(u8(kThread + 1), 1);
        EXPECT_EQ(u32(kThread + 52), kScript);
      } else {
        EXPECT_EQ(u8(kThread + 1), 0);
        EXPECT_EQ(u32(kThread + 52), kScript + 4);
        // Completion clears the wait clock at +32 whichever clock was compared.
        EXPECT_EQ(f32(kThread + 32), 0.0f);
      }
    }
  }
}

TEST_F(ScriptConditionTest, StreamPositionWaitComparesSigned) {
  // Position -1 must wait for 5; compared as unsigned it would be 0xFFFFFFFF and complete at once.
  // The operand is sign-extended too, so -1 meets -1.
  struct Case {
    int32_t position;
    int16_t operand;
    bool waits;
  } cases[] = {{-1, 5, true}, {5, 5, false}, {-1, -1, false}, {4, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    command(kPlain, {static_cast<uint16_t>(c.operand)});
    put_u8(kThread + 1, 0);
    put_u32(kThread + 148, static_cast<uint32_t>(c.position));
    run(sub_824B9F50);
    EXPECT_EQ(u8(kThread + 1), c.waits ? 1 : 0);
    EXPECT_EQ(u32(kThread + 52), c.waits ? kScript : kScript + 4);
  }
}

TEST_F(ScriptConditionTest, StreamedSoundWaits) {
  namespace audio = game::audio;
  constexpr uint32_t kDevice = 0x83E03000;
  constexpr uint32_t kPlayer = 0x83E04000;
  // The handlers find the sound through a chain of pointers: the global leads to the device, the
  // device to the wave player, and the player to its channel 0.
  put_u32(0x8398A3F4, kDevice);
  put_u32(kDevice + offsetof(audio::AudioDevice, wave_player), kPlayer);
  const uint32_t channel = audio::wave_channel(kPlayer, 0);
  auto playing = [&](bool on) {
    put_u32(channel + offsetof(audio::WaveChannel, active), on ? 1 : 0);
    put_u32(channel + offsetof(audio::WaveChannel, fade_state), audio::kFadeSteady);
    put_u32(channel + offsetof(audio::WaveChannel, request_id), 0x1234);
  };
  struct Case {
    PPCFunc* handler;
    bool sound;
    uint8_t stop;
    bool advances;
  } cases[] = {
      {sub_824B9F98, false, 2, false},  // no sound yet: hold, no time passes
      {sub_824B9F98, true, 0, true},
      {sub_824BA010, true, 1, false},  // still playing
      {sub_824BA010, false, 1, true},  // ended: completes, next command next frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sound << " " << int{c.stop});
    playing(c.sound);
    command(kPlain, {});
    put_u8(kThread + 1, 0);
    run(c.handler);
    // The stop byte and the pointer are independent: a sound that has ended moves the pointer on
    // and still stops the thread for this frame.
    EXPECT_EQ(u8(kThread + 1), c.stop);
    EXPECT_EQ(u32(kThread + 52), c.advances ? kScript + 2 : kScript);
  }
}

// The asset loading wait runs on a task of the scheduler: the script's task
// waits frame by frame while the streaming manager is busy and completes the
// command in the frame after the manager became idle.
class AssetLoadingWaitTest : public MainLoopTest {
 protected:
  static constexpr uint32_t kThread = fe::kLiveScriptThread;
  static constexpr uint32_t kScript = 0x83E01000;
  static constexpr uint32_t kTask = 11;
  static constexpr uint32_t kEntry = 0x82500000;
  static constexpr uint32_t kWorkPending = 0x839472D8;  // the streaming manager's busy byte
};

TEST_F(AssetLoadingWaitTest, AssetLoadingWaitAsksTheManagerThenCompletes) {
  // In the first case passes 0 and 1 find the manager busy and pass 2 finds it idle, which makes 3
  // frames. A busy byte of 2 does not wait, so its idle frame 5 is not reached.
  struct Case {
    uint8_t busy;
    int idle_after;                               // frames after which the manager is idle
    int frames;                                   // frames until the command completes
  } cases[] = {{1, 2, 3}, {1, 0, 1}, {2, 5, 1}};  // only a busy byte of 1 waits
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.busy} << " " << c.idle_after);
    // The loop below stops on "completed", so a mark left from the previous case would end it
    // before its first pass.
    clear_trace();
    put_f32(fe::kZeroConstant, 0.0f);
    put_f32(kThread + 32, 7.5f);
    put_u16(kScript, (1 << 10) | kPlain);
    put_u16(kScript + 2, 0x0400);
    put_u32(kThread + 52, kScript);
    put_u8(kWorkPending, c.busy);
    RunOnGuestThread([&](PPCContext& t, uint8_t* b) {
      fake(kEntry, [&](PPCContext& e, uint8_t* eb) {
        e.r3 = kThread;
        sub_824BA090(e, eb);
        mark("completed");
        // The task body does not return after the command; it hands control back to the
        // scheduler's fiber with a wait of 1 each time.
        for (;;) {
          game::task(eb, kTask).wait = 1;
          e.r3 = game::kSchedulerFiber(eb);
          sub_82783210(e, eb);
        }
      });
      make_scheduler_fiber(t, b);
      create_task(t, b, kTask, kEntry);
      // The limit of ten passes turns a command that never completes into a wrong frame count
      // instead of an endless loop.
      for (int frame = 0; frame < 10 && position("completed") < 0; ++frame) {
        // The byte is cleared before the scheduler runs, so the task sees the idle manager within
        // this same pass.
        if (frame == c.idle_after) guest::store_u8(b, kWorkPending, 0);
        sub_8258CC00(t, b);
        mark("frame");
      }
      t.r3 = kTask;
      sub_8258CE60(t, b);
    });
    EXPECT_EQ(count("frame"), c.frames);
    EXPECT_EQ(u32(kThread + 52), kScript + 2);
    EXPECT_EQ(f32(kThread + 32), 0.0f);
  }
}

}  // namespace
}  // namespace velra::test
