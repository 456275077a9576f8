// The game-flow state machine, the return to title, pause levels, the cast
// slot tables and the game flow's random front-ends over fixture tables.
#include <random>

#include "core/main_loop/main_loop_test.h"
#include "core/game_flow/game_flow.h"
#include "support/task_frames.h"
#include "load_queue_world.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {
namespace {

using namespace velra::game;
using namespace velra::game::flow;

// Sets the flow's state words in guest memory, calls one of its routines and checks the words,
// marks and task flags left behind. Many routines do not change state themselves: they write the
// next state, and the per-frame update turns that into exit and enter handler calls. Handlers and
// events are faked functions that leave marks in the order they run. Routines that wait for frames
// need a task around them, so those tests run a scheduler on a guest thread or let TaskFrames
// supply the frames.
constexpr uint32_t kHandlers = 0x82A78D00;  // fixture handler code addresses

class GameFlowTest : public MainLoopTest {
 protected:
  // A state table whose handlers mark "<state><e|f|x>".
  void install_state_table() {
    for (uint32_t s = 0; s < 6; ++s) {
      for (uint32_t h = 0; h < 3; ++h) {
        // Table rows are 12 bytes and the fixture's code addresses 0x20 per state: state 2,
        // handler 1 has the address 0x82A78D48 in the table word at offset 28.
        const uint32_t address = kHandlers + 0x20 * s + 0x8 * h;
        put_u32(kStateTable + 12 * s + 4 * h, address);
        // The letters stand for the enter, frame and exit handlers in table order, so state 2's
        // enter handler marks "2e".
        const std::string name = fmt::format("{}{}", s, "efx"[h]);
        fake(address, [this, name, s, h](PPCContext&, uint8_t* b) {
          mark(name);
          // Runs inside the handler call, which lets a test change state words in the middle of a
          // transition. An unset hook is skipped.
          if (on_handler) on_handler(s, h, b);
        });
      }
    }
  }
  void update() { sub_8250A568(ctx, base); }
  // The handler marks only (the neighbours' calls left out).
  std::vector<std::string> handler_marks() {
    std::vector<std::string> out;
    for (auto& m : marks())
      if (m.size() == 2) out.push_back(m);
    return out;
  }
  std::function<void(uint32_t, uint32_t, uint8_t*)> on_handler;
};

TEST_F(GameFlowTest, TransitionsRunExitThenEnterAndTheRestartWordRepeatsAState) {
  install_state_table();
  on_handler = [](uint32_t s, uint32_t h, uint8_t* b) {
    if (s == 2 && h == 0) kNextState(b) = 3;  // an enter handler that moves on at once
  };
  kCurrentState(base) = 1;
  kNextState(base) = 1;
  update();
  EXPECT_EQ(count("1x") + count("1e"), 0) << "no transition while next equals current";

  kNextState(base) = 2;
  // Drops the marks of the first update so that the order below belongs to this one alone.
  trace.clear();
  update();
  // The old state still gets its frame call before it is left. State 3 gets no enter call here,
  // although it becomes current.
  EXPECT_EQ(handler_marks(), (std::vector<std::string>{"1f", "1x", "2e"}));
  EXPECT_EQ(kCurrentState(base), 3) << "the value written by the enter handler becomes current";
  EXPECT_EQ(kStateCopy(base).get(), 3u);

  trace.clear();
  kNextState(base) = 3;
  // Next equals current, so without this word the update would run the frame handler alone. The
  // transition clears the word, and the repeat happens once.
  kRestartRequest(base) = 1;
  update();
  EXPECT_EQ(handler_marks(), (std::vector<std::string>{"3f", "3x", "3e"}));
  EXPECT_EQ(kRestartRequest(base).get(), 0u);
}

TEST_F(GameFlowTest, SpeedStepIsRewrittenOnlyWhenBaseOrModifierChange) {
  install_state_table();
  kBaseSpeed(base) = 2.0f;
  kAppliedBase(base) = 2.0f;
  kSpeedModifier(base) = 0.5f;
  kAppliedModifier(base) = 0.5f;
  // 7 is not the product 2.0 x 0.5 = 1, so an unneeded rewrite would show. After the modifier
  // changes, the step becomes 2.0 x 1.5 = 3.
  kSpeedStep(base) = 7.0f;
  update();
  EXPECT_EQ(kSpeedStep(base).get(), 7.0f);
  kSpeedModifier(base) = 1.5f;
  update();
  EXPECT_EQ(kSpeedStep(base).get(), 3.0f);
  EXPECT_EQ(kAppliedModifier(base).get(), 1.5f);
}

TEST_F(GameFlowTest, MainMenuItemsSelectStateAndEvent) {
  struct Case {
    uint32_t item;
    uint8_t next;
    uint32_t event;
  };
  // Items 5 and 10 lead to state 3 with events 2 and 7, the item less 3. Items past the list, such
  // as 11 and 200, fall back to state 1.
  const Case cases[] = {{0, 4, 0}, {1, 3, 0},  {2, 3, 1},  {3, 5, 0},  {4, 1, 0},
                        {5, 3, 2}, {10, 3, 7}, {11, 1, 0}, {200, 1, 0}};
  for (const Case& c : cases) {
    kMenuResult(base) = 1;
    kMenuItem(base) = c.item;
    // No case expects event 99, so an event of 0 must have been written by the routine.
    kCurrentEvent(base) = 99;
    kOnlineSession(base) = 1;  // keeps the presence tracking out of the way
    sub_8250AD20(ctx, base);
    EXPECT_EQ(kNextState(base), c.next) << c.item;
    EXPECT_EQ(kCurrentEvent(base).get(), c.event) << c.item;
  }
}

TEST_F(GameFlowTest, EventStartAndEndGoThroughTheEventTableAndFollowUp) {
  constexpr uint32_t kEventCode = 0x82A78E00;
  kCurrentEvent(base) = 6;
  for (uint32_t slot = 0; slot < 4; ++slot) {
    const uint32_t address = kEventCode + 0x10 * slot;
    // An event's row is four handler words, 16 bytes, so event 6 starts at offset 96. The start
    // routine calls word 1 and the end routine word 2.
    put_u32(kEventTable + 16 * 6 + 4 * slot, address);
    fake(address, [this, slot](PPCContext&, uint8_t*) { mark(fmt::format("event{}", slot)); });
  }
  put_u32(kPauseEnable.address, 0);
  sub_8250AF58(ctx, base);
  EXPECT_EQ(count("event1"), 1);
  EXPECT_EQ(kEventActive(base).get(), 1u);
  struct Case {
    uint8_t follow_up;
    uint8_t next;
  };
  // Follow-up 2 leads to state 2 and 3 to state 5; 0 and the unlisted 9 both lead to state 1.
  for (const Case c : {Case{2, 2}, Case{3, 5}, Case{0, 1}, Case{9, 1}}) {
    kEventEnd(base) = 1;
    kFollowUp(base) = c.follow_up;
    sub_8250AFF8(ctx, base);
    EXPECT_EQ(kNextState(base), c.next) << int(c.follow_up);
  }
  EXPECT_EQ(count("event2"), 4);
}

TEST_F(GameFlowTest, OnlineReturnCounterNeverGoesBelowZero) {
  // Planted again after each call so that the clearing is seen three times, not just while the
  // counter still has something to count down.
  put_u32(0x83CAF8A4, 5);
  kOnlineReturnCounter(base) = 1;
  for (int i = 0; i < 3; ++i) {
    kOnlineResult(base) = 2;
    sub_8250B378(ctx, base);
    EXPECT_EQ(kOnlineReturnCounter(base).get(), 0);
    EXPECT_EQ(u32(0x83CAF8A4), 0u);
    EXPECT_EQ(kNextState(base), 2);
    put_u32(0x83CAF8A4, 5);
  }
}

TEST_F(GameFlowTest, ReturnToTitleKeepsPermanentSlotsAndDeletesAllOthers) {
  constexpr uint32_t kEntry = 0x82A79100;
  constexpr uint32_t kFlowEntry = 0x82A79200;
  // A task body that waits for ever, so the task stays in use until something deletes it.
  fake(kEntry, std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t* b) {
         for (;;) wait_frames(c, b, 1);
       }));
  bool returned = false;
  // The return to title waits for frames, so it has to be called from within a task. Afterwards
  // the task goes on waiting and remains in its slot.
  fake(kFlowEntry, std::function<void(PPCContext&, uint8_t*)>([&](PPCContext& c, uint8_t* b) {
         kTitleRequest(b) = 1;
         kTitleArmed(b) = 1;
         sub_8250A728(c, b);
         returned = true;
         for (;;) wait_frames(c, b, 1);
       }));
  put_u32(0x839BC490, 0x70000000);  // timeline slot array (track slot 6 inactive)
  put_u8(0x82C3E400, 0xFF);         // the interpreter's fiber start list: empty
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    // Slot 0 is left free for the flow task, which is created once the others have had their first
    // run.
    for (uint32_t id = 1; id < kTaskCount; ++id) create_task(c, b, id, kEntry);
    sub_8258CC00(c, b);  // every task runs once and waits
    // Suspends the three permanent tasks and one ordinary one: the permanent ones must come back
    // resumed, while task 3 must be deleted in spite of its suspension.
    for (uint32_t id : {10u, 14u, 15u, 3u}) task(b, id).flags |= kTaskSuspended;
    create_task(c, b, 0, kFlowEntry);
    // The bound ends the test with a failure instead of a hang if the routine does not come back.
    for (int pass = 0; pass < 12 && !returned; ++pass) sub_8258CC00(c, b);
    for (uint32_t id = 1; id < kTaskCount; ++id) {
      const bool kept = id == 10 || id == 14 || id == 15;
      EXPECT_EQ(task(b, id).flags.get() & (kTaskInUse | kTaskSuspended), kept ? kTaskInUse : 0u)
          << id;
    }
    // What is left are the flow task and the three permanent ones; they are dealt with here while
    // the scheduler fiber still exists.
    for (uint32_t id : {0u, 10u, 14u, 15u}) {
      c.r3 = id;
      sub_8258CE60(c, b);
    }
  });
  EXPECT_TRUE(returned);
  EXPECT_EQ(kNextState(base), 1);
  EXPECT_EQ(kTitleRequest(base), 0);
  EXPECT_EQ(kTitleArmed(base).get(), 0u);
  EXPECT_EQ(u32(kGameFlowFrameCounter.address), 8u) << "the preamble waits 8 counted frames";
}

TEST_F(GameFlowTest, ReturnToTitleWithoutRequestOnlyClearsItsFlags) {
  // Armed without a request: the flag is cleared, but no neighbouring routine leaves a mark.
  kTitleArmed(base) = 1;
  put_u8(0x8340F247, 3);
  sub_8250A728(ctx, base);
  EXPECT_EQ(kTitleArmed(base).get(), 0u);
  EXPECT_EQ(u8(0x8340F247), 0);
  EXPECT_TRUE(marks().empty());
}

TEST_F(GameFlowTest, PresenceTrackingArmsOnlyForTheCurrentUser) {
  // Users 0 and 1 play slots 0 and 1; both present at first.
  for (uint32_t k = 0; k < 2; ++k) {
    put_u32(kInputSlot + 4 * k, k);
    put_u32(kSlotActive + 4 * k, 1);
    put_u32(kStorageRequests + 1296 * k, 0x1234);
    // This byte in a user's slot is what the test flips to make the user present or absent.
    put_u8(kUserSlots + kUserSlotSize * k + 50189, 1);
  }
  // 255 marks an input that plays no cast slot.
  for (uint32_t k = 2; k < 4; ++k) put_u32(kInputSlot + 4 * k, 255);
  kCurrentUser(base) = 0xFF;
  sub_8250C120(ctx, base);
  // Bit k stands for user k, so users 0 and 1 give 3, and 2 remains once user 0 has left.
  EXPECT_EQ(kPresenceBits(base), 3);
  EXPECT_EQ(kCurrentUser(base), 1) << "the last user found present becomes current";
  put_u8(kUserSlots + 50189, 0);  // user 0 leaves: not current, no return
  sub_8250C120(ctx, base);
  EXPECT_EQ(kPresenceBits(base), 2);
  EXPECT_EQ(kTitleArmed(base).get(), 0u);
  put_u8(kUserSlots + kUserSlotSize + 50189, 0);
  sub_8250C120(ctx, base);
  // User 1 was the current one, so this departure arms the return to title and leaves no current
  // user, written as 0xFF.
  EXPECT_EQ(kTitleArmed(base).get(), 1u);
  EXPECT_EQ(kCurrentUser(base), 0xFF);
}

TEST_F(GameFlowTest, PauseLevelsAreUndoneOnlyAtTheSameLevelOrAbove) {
  // The task list ends at 0xFF.
  put_bytes(kPausableTasks, {3, 4, 0xFF});
  for (uint32_t id : {3u, 4u}) task(base, id).flags = kTaskInUse;
  kCurrentTask(base) = -1;
  sub_8250B8D0(ctx, base);
  set_args(ctx, 2, kPausableTasks);
  sub_8250B6D0(ctx, base);
  EXPECT_EQ(kPauseByte(base), 1);
  EXPECT_EQ(task(base, 3).flags.get(), kTaskInUse | kTaskSuspended);
  // Level 1 is below the pause's level 2, so the call changes nothing; the same call with 2
  // resumes the tasks.
  ctx.r3 = 1;
  sub_8250B810(ctx, base);
  EXPECT_EQ(kPauseByte(base), 1);
  EXPECT_EQ(task(base, 4).flags.get(), kTaskInUse | kTaskSuspended);
  ctx.r3 = 2;
  sub_8250B810(ctx, base);
  EXPECT_EQ(kPauseByte(base), 0);
  EXPECT_EQ(task(base, 3).flags.get(), kTaskInUse);
  // -1 means that no pause level is in force.
  EXPECT_EQ(kGlobalPauseLevel(base), -1);
}

TEST_F(GameFlowTest, HoldSkipsTheCurrentTaskAndMarksFreeSlots) {
  constexpr uint32_t kHold = 0x83500000;
  constexpr uint32_t kList = 0x83500100;
  put_bytes(kList, {1, 2, 5, 0xFF});
  task(base, 1).flags = kTaskInUse;
  task(base, 2).flags = kTaskInUse;
  kCurrentTask(base) = 2;
  // A leftover value in the byte after the 24 slot marks shows that the hold clears it as well.
  put_u8(kHold + 24, 9);
  set_args(ctx, kHold, kList);
  sub_8250B4E8(ctx, base);
  // Slots 1 and 5 are marked. Slot 5 is free, so its mark is set without any change to its flags,
  // and slot 2 is passed over as the current task.
  EXPECT_EQ(bytes(kHold, 25), (std::vector<uint8_t>{0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(task(base, 1).flags.get(), kTaskInUse | kTaskSuspended);
  EXPECT_EQ(task(base, 2).flags.get(), kTaskInUse) << "the current task is never suspended";
  EXPECT_EQ(task(base, 5).flags.get(), 0u);
  // The slot comes into use and is suspended after the hold was taken; its mark is enough for the
  // release to resume it.
  task(base, 5).flags = kTaskInUse | kTaskSuspended;
  // A mark past the 24 slots resumes nothing: the word after the last
  // record keeps its flags.
  put_u8(kHold + 24, 1);
  task(base, 24).flags = kTaskInUse | kTaskSuspended;
  ctx.r3 = kHold;
  sub_8250B5C8(ctx, base);
  EXPECT_EQ(task(base, 1).flags.get(), kTaskInUse);
  EXPECT_EQ(task(base, 5).flags.get(), kTaskInUse);
  EXPECT_EQ(task(base, 24).flags.get(), kTaskInUse | kTaskSuspended);
}

TEST_F(GameFlowTest, StopwatchResumesOnceAndLeavesPausedTimeOut) {
  // 50 frames had run when the pause began, so resuming at frame 400 moves the start to 400 - 50 =
  // 350. The second call finds the watch running and leaves the start alone.
  auto& w = kStopwatch(base);
  w.running = 0;
  w.start = 100;
  w.pause_stamp = 150;
  kPresentedFrames(base) = 400;
  sub_8250B8D0(ctx, base);
  EXPECT_EQ(w.start.get(), 350u);
  kPresentedFrames(base) = 500;
  sub_8250B8D0(ctx, base);
  EXPECT_EQ(w.start.get(), 350u);
  EXPECT_EQ(w.running, 1);
}

TEST_F(GameFlowTest, CastSlotBindingAndReset) {
  sub_82509F40(ctx, base);
  for (uint32_t s = 0; s < 4; ++s) {
    EXPECT_EQ(u32(kSlotActive + 4 * s), 0u);
    EXPECT_EQ(u8(kCharacterStates + kCharacterStateSize * s), 1);
  }
  EXPECT_EQ(u8(kPairRecords), 0);
  EXPECT_EQ(u8(kPairRecords + 16), 0);

  // Binds record 2 to slot 1. The links are kept in both directions, slot to record and record to
  // slot, and likewise for the input.
  set_args(ctx, 1, 2, 255);
  sub_8250A020(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(ctx.r3), 0);
  EXPECT_EQ(u32(kSlotRecord + 4), 2u);
  EXPECT_EQ(u32(kRecordSlot + 8), 1u);
  EXPECT_EQ(u32(kSlotInput + 4), 2u);
  EXPECT_EQ(u32(kInputSlot + 8), 1u);

  set_args(ctx, 2, 5, 255);
  sub_8250A020(ctx, base);
  EXPECT_EQ(u32(kSlotInput + 8), 255u) << "record 5 is no local input";

  // Slot 1 already has record 2, which the result -2 reports.
  set_args(ctx, 1, 3, 255);
  sub_8250A020(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(ctx.r3), -2);
  EXPECT_EQ(u32(kRecordSlot + 8), 1u) << "the old record keeps pointing at the slot";

  // Record 9 is refused with -1, and the 0x80 bytes from the input table on must be exactly as the
  // earlier bindings left them.
  const auto before = bytes(kSlotInput, 0x80);
  set_args(ctx, 0, 9, 255);
  sub_8250A020(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(ctx.r3), -1);
  EXPECT_EQ(bytes(kSlotInput, 0x80), before);
}

TEST_F(GameFlowTest, RandomFrontEndsFollowTheStandardSequence) {
  constexpr uint32_t kSeed = 5489;
  put_f32(0x823EC090, 1.0f / 4294967296.0f);
  std::vector<uint32_t> ints;
  std::vector<double> floats;
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    set_args(c, kFlowRandom, kSeed);
    sub_824707C0(c, b);
    // 624 is the number of words the generator produces per block, so the last call reaches the
    // end of the first block.
    for (int i = 0; i < 624; ++i) {
      sub_8250BD40(c, b);
      ints.push_back(static_cast<uint32_t>(c.r3));
    }
    for (int i = 0; i < 50; ++i) {
      sub_8250BDE8(c, b);
      floats.push_back(c.f1);
    }
  });
  std::mt19937 reference(kSeed);
  std::vector<uint32_t> expected;
  // One more than was drawn, because the 624th call is compared with word 625: word 624 is not
  // returned by the integer calls. The mask drops the top bit, so the first value 3499211612
  // becomes 1351727964.
  for (int i = 0; i < 625; ++i) expected.push_back(static_cast<uint32_t>(reference()) & 0x7FFFFFFF);
  ASSERT_EQ(ints.size(), 624u);
  EXPECT_EQ(ints.front(), 3499211612u & 0x7FFFFFFF);
  EXPECT_TRUE(std::equal(ints.begin(), ints.begin() + 623, expected.begin()));
  EXPECT_EQ(ints[623], expected[624])
      << "the call that empties the block returns the new block's first word";
  for (double f : floats) {
    EXPECT_GE(f, 0.0);
    EXPECT_LE(f, 1.0);
  }
}

// With the online player present the boot shows no message and sets no audio
// options: it waits the one frame, sets the start words and opens the title.
TEST_F(GameFlowTest, BootWithAnOnlinePlayerSetsTheStartWordsAndSelectsTheTitle) {
  constexpr uint32_t kSession = 0x83E40000;
  put_u32(0x82E27BD8, kSession);
  put_u64(kSession + 7320, 0x0009000000000001ull);
  put_u32(0x83DC8690, 0);
  put_u32(0x83DC5D30, 0xAABBCCDD);
  put_u32(0x82B85498, 0x55);
  // Supplies the frames the boot waits for and counts them; the empty callback does nothing in
  // between.
  TaskFrames task(
      ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); }, [] {});
  sub_8250AA48(ctx, base);
  EXPECT_EQ(task.frames, 1);
  // The word started at 0, so the boot itself must have set it.
  EXPECT_EQ(u32(0x83DC8690), 1u);
  EXPECT_EQ(u32(0x83DC5D30), 0x020100DDu) << "three bytes set, the fourth kept";
  EXPECT_EQ(u8(0x83DC4F28), 1);
  EXPECT_EQ(u32(0x82B85498), 0x55u) << "no audio options without a local player";
  EXPECT_EQ(kNextState(base), 1);
}

// The title press on screen 2 binds pad k to cast slot 0, then selects user k
// unless that user's content is open and it is already the current one.
TEST_F(GameFlowTest, TitlePressBindsThePadAndSelectsItsUserUnlessAlreadyCurrentWithContent) {
  constexpr uint32_t kSaveDataPointer = 0x82E95C64, kCurrent = 0x83983C64;
  struct Case {
    uint8_t content_open;
    uint32_t current;
    bool selects;
  };
  // The content byte counts as open when it is not 0, which the value 7 checks. Selection is
  // skipped when open content and current user 2 come together.
  static constexpr Case kCases[] = {{1, 2, false}, {0, 2, true}, {1, 3, true}, {7, 2, false}};
  for (const Case& c : kCases) {
    // Undoes the binding made by the previous case, so that the press finds slot 0 free and no
    // record bound.
    for (uint32_t r = 0; r < 4; ++r) put_u32(kRecordSlot + 4 * r, 255);
    put_u32(kSlotActive, 0);
    put_u8(0x833B8DF8 + 4, 2);
    // Both bytes start with values other than the 15 and 0 expected afterwards, so the checks
    // cannot pass on leftovers.
    put_u8(0x833B8DF8 + 6, 0);
    put_u8(0x833B8DF8 + 7, 9);
    // Pad 2 alone has the bit 0x10; the other pads hold a different button, which must not count
    // as the press.
    for (uint32_t k = 0; k < 4; ++k) put_u32(kCastRecords + 44 * k + 8, k == 2 ? 0x10 : 0x01);
    put_u8(kUserSlots + kUserSlotSize * 2 + 50189, c.content_open);
    put_u32(kCurrent, c.current);
    // A pattern that is no valid pointer here, so an unchanged word shows that no user was
    // selected.
    put_u32(kSaveDataPointer, 0xDEADBEEF);
    sub_8250BB60(ctx, base);
    SCOPED_TRACE(::testing::Message()
                 << "open " << int(c.content_open) << " current " << c.current);
    EXPECT_EQ(u32(kSlotActive), 1u);
    EXPECT_EQ(u32(kRecordSlot + 8), 0u);
    EXPECT_EQ(u32(kRecordSlot + 4), 255u);
    EXPECT_EQ(u32(kSlotRecord), 2u);
    EXPECT_EQ(u32(kSlotInput), 2u);
    EXPECT_EQ(u32(kInputSlot + 8), 0u);
    EXPECT_EQ(u8(0x833B8DF8 + 6), 15);
    EXPECT_EQ(u8(0x833B8DF8 + 7), 0);
    // The selection stores the address 80 bytes into user 2's slot.
    EXPECT_EQ(u32(kSaveDataPointer), c.selects ? kUserSlots + kUserSlotSize * 2 + 80 : 0xDEADBEEFu);
    EXPECT_EQ(u32(kCurrent), 2u);
  }
}

// The start-up loads resource 354 into the asset layout's persistent buffer
// and waits frame by frame until it has landed. With the load queue full
// when it is asked for, the refused load is asked for again each frame of
// the wait, though the buffer still holds another resource, until the queue
// has room: it is then queued and lands, and the start-up goes on.
TEST_F(GameFlowTest, StartUpAsksAgainForResource354WhileTheQueueRefusesIt) {
  constexpr uint32_t kResourceBuffer = 0x833B89AC;
  constexpr uint32_t kAudio = 0x83E70000, kEngine = 0x83E71000;  // the bank engine's lock
  put_u32(game::sound_manager::kAudioSystemWord, kAudio);
  put_u32(kAudio + 112, kEngine);
  // The lock lies 16 bytes into the engine and has to be initialised before the start-up can enter
  // it.
  ctx.r3 = kEngine + 16;
  RtlInitializeCriticalSection(ctx, base);
  set_up_free_load_queue(base);
  // Until the start-up's own frame wait has begun the queue stays full and
  // the buffer holds another resource; then the queue drains, and what is
  // queued after that lands in the next frame.
  std::vector<std::vector<std::string>> queued;  // loads queued at each frame of the wait
  bool other_placed = false;
  {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, std::move(fn)); },
        [&] {
          // Zero means that the start-up's own wait has not counted a frame yet. The queue is
          // filled again in each such frame, so no room appears early.
          if (kGameFlowFrameCounter(base) == 0) {
            fill_load_queue(base);
            // The buffer's address is nonzero once the start-up has set it; from then on the
            // foreign resource is put there once.
            if (!other_placed && u32(kResourceBuffer) != 0) {
              put_loaded_resource(base, 0x0999, u32(kResourceBuffer), 0x100);
              other_placed = true;
            }
            return;
          }
          // The pump works on a copy of the registers, so completing loads does not disturb those
          // of the waiting start-up.
          PPCContext pump = ctx;
          const std::vector<std::string> now = queued_loads_but_filler(base);
          queued.push_back(now);
          // Different sizes mean that filler requests are still queued, so this frame just drains
          // them. The loads are completed in a later frame, when the filler is gone.
          if (now.size() != queued_loads(base).size()) {
            free_load_requests(base);  // the queue drains
          } else {
            complete_queued_loads(pump, base, 0x1000);
          }
        });
    sub_8250A118(ctx, base);
  }
  const uint32_t buffer = u32(kResourceBuffer);
  ASSERT_TRUE(other_placed);
  ASSERT_FALSE(queued.empty()) << "the start-up waited for the refused load";
  EXPECT_EQ(queued[0], std::vector<std::string>{});
  // 162 is hexadecimal for 354. The refused load appears in the second frame of the wait, after
  // the first has drained the queue.
  EXPECT_EQ(queued[1], std::vector<std::string>{fmt::format("queue 162 {:X} 0", buffer)});
  ctx.r3 = buffer;
  sub_8266A208(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 354u) << "resource 354 has landed";
}

}  // namespace
}  // namespace velra::test
