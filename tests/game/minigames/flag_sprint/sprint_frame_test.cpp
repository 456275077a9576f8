// The flag sprint's frame loop: the hold bytes, the phase switch at the start
// of the next frame, the transition item, the message posting, the
// initialisation and the shut-down.
#include "camera_moves_fixture.h"
#include "sprint_fixture.h"
#include "ui/text_messages/display_items.h"

namespace velra::test {
namespace {

using Log = std::vector<std::string>;

// Runs the sprint's frame routine against a phase table of logging test routines, then its
// initialisation and shut-down. A frame first honours the hold bytes, then carries out a phase
// change requested earlier, runs the current phase's update, and afterwards moves the camera and
// syncs the runners. Because a request made inside an update is only acted on in the following
// frame, most phase tests run two frames or set phase and next_phase apart beforehand. The log
// gives the order of calls together with the phase word each routine saw.
TEST_F(SprintFixture, SprintFrameHoldBytesStopEverything) {
  struct Case {
    uint8_t pause, hold;
  } cases[] = {{1, 0}, {0, 1}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pause " << int{c.pause} << " hold " << int{c.hold});
    log.clear();
    put_u8(0x833B8515, c.pause);
    put_u8(0x833B4C68, c.hold);
    state().phase = 1;
    state().next_phase = 2;
    state().previous_phase = 6;
    // A ready message with time left would change the timer and the UI word in a running frame, so
    // both staying put proves the message step is held too.
    state().message_request = kMessageReady;
    state().message_timer = 5.0f;
    runner_at(0).runner_state = 7;
    runner_at(0).previous_state = 3;
    kUiRequest(base) = 99;
    frame();
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(state().phase.get(), 1u);
    EXPECT_EQ(state().previous_phase.get(), 6u);
    EXPECT_EQ(runner_at(0).previous_state.get(), 3u);
    EXPECT_EQ(state().message_timer.get(), 5.0f);
    EXPECT_EQ(kUiRequest(base).get(), 99);
  }
}

TEST_F(SprintFixture, SprintFrameRequestedPhaseRunsExitEnterAndUpdateInTheNextFrame) {
  state().phase = 1;
  state().next_phase = 1;
  runner_at(1).runner_state = 9;
  // Only phase 1 asks for a change. Without the condition the update of phase 2 would be writing
  // the request as well.
  on_update = [this](uint32_t phase) {
    if (phase == 1) state().next_phase = 2;
  };
  // Both runners are synced with their characters at the end of the frame:
  // each reads its character's position back.
  for (uint32_t i = 0; i < 2; ++i) {
    runner_at(i).linked = 1;
    runner_at(i).character_index = i;
    game::flag_sprint::character(base, i).position[0] = 3.5f + i;
  }
  frame();
  // No exit or enter call appears, although the update has already asked for phase 2.
  EXPECT_EQ(log, (Log{"update1 at 1"}));
  EXPECT_EQ(runner_at(0).position[0].get(), 3.5f);
  EXPECT_EQ(runner_at(1).position[0].get(), 4.5f);
  EXPECT_EQ(state().phase.get(), 1u) << "the request waits for the next frame";
  EXPECT_EQ(runner_at(1).previous_state.get(), 9u);

  log.clear();
  frame();
  // Exit and enter both still see the old phase word 1. It changes to 2 after enter and before
  // update, so an enter routine must not take the phase word for its own phase.
  EXPECT_EQ(log, (Log{"exit1 at 1", "enter2 at 1", "update2 at 2"}));
  EXPECT_EQ(state().phase.get(), 2u);
  EXPECT_EQ(state().previous_phase.get(), 1u);
}

TEST_F(SprintFixture, SprintFrameRunsTheCameraAfterTheUpdate) {
  // The finish update advances the timer to 1 before the camera runs, which
  // then samples the first row of move 3 (pose 7) for runner 0.
  CameraMoves::place(base);
  state().phase = kPhaseFinish;
  // Equal phase words mean no switch, so the log holds the update alone.
  state().next_phase = kPhaseFinish;
  state().camera_enabled = 1;
  state().active = 1;
  state().course = 1;
  state().result_code = kResultRunner0Won;
  runner_at(0).result_pose = 7;
  // If the camera ran before this update, it would sample with the timer not yet advanced and the
  // first row would not be reached.
  on_update = [this](uint32_t) { state().phase_timer = state().phase_timer + 1.0f; };
  frame();
  EXPECT_EQ(log, Log{"update5 at 5"});
  EXPECT_EQ(state().camera_matrix[12].get(), CameraMoves::kScale * CameraMoves::row_x(3, 0));
  EXPECT_EQ(state().camera_matrix[13].get(), 20.0f);
}

TEST_F(SprintFixture, SprintFramePhaseWordsPastTheTableCallNothing) {
  // Where entry 7 would lie, a routine that must not be reached.
  fake(kPhaseCode + 0x1000, [this](PPCContext&, uint8_t*) { log.push_back("past the table"); });
  // An entry is three code addresses, 12 bytes, so entry 7 starts 84 bytes in, directly after the
  // seven valid ones.
  for (uint32_t k = 0; k < 3; ++k) put_u32(kPhaseTable + 12 * 7 + 4 * k, kPhaseCode + 0x1000);
  state().phase = 2;
  state().next_phase = 7;
  frame();
  // Phase 2 is left properly, but phase 7 gets neither enter nor update. The phase word still
  // takes the value 7.
  EXPECT_EQ(log, (Log{"exit2 at 2"}));
  EXPECT_EQ(state().phase.get(), 7u);
  log.clear();
  state().next_phase = 1;
  frame();
  // Leaving 7 calls no exit routine, and the sprint recovers through a normal enter and update of
  // phase 1.
  EXPECT_EQ(log, (Log{"enter1 at 7", "update1 at 1"}));
}

TEST_F(SprintFixture, SprintFrameLeavingPhasesOneAndThreeToFiveStartsTheTransitionItem) {
  const uint32_t item = kTransitionItem;
  for (uint32_t phase = 0; phase <= 6; ++phase) {
    for (bool request : {true, false}) {
      SCOPED_TRACE(testing::Message() << "phase " << phase << (request ? " leaving" : " staying"));
      // 0xEE is a marker in the two bytes checked below. It must be planted again for each case,
      // or an item started earlier would pass for a new one.
      put_u8(item, 0xEE);
      put_u8(item + 24, 0xEE);
      state().phase = phase;
      state().next_phase = phase;
      on_update = [this, request](uint32_t p) {
        // Phase 6 asks for 0 so that the requested phase stays inside the table.
        if (request) state().next_phase = p == 6 ? 0 : p + 1;
      };
      // One frame is enough: the item starts in the frame that makes the request, before the exit
      // routine of the old phase has run.
      frame();
      const auto& it = guest::at<game::ui_text::DisplayItem>(base, item);
      const bool started = request && (phase == 1 || phase == 3 || phase == 4 || phase == 5);
      if (started) {
        EXPECT_EQ(it.kind, 1);
        EXPECT_EQ(it.variant, 4);
        EXPECT_EQ(it.length.get(), 14) << "15 frames";
      } else {
        EXPECT_EQ(it.kind, 0xEE);
        EXPECT_EQ(it.variant, 0xEE);
      }
    }
  }
}

// With a step of 1 the first frame finds 1.25 above 0.5, posts and leaves 0.25. The second finds
// 0.25 not above 0.5, sets the word to -1 and no longer counts. Against a fixed limit of 0 the
// message would still be running.
TEST_F(SprintFixture, SprintFrameMessagesArePostedOnceAndTheWordGoesBackToMinusOne) {
  // The timer runs against the image's rest value 0.5: 1.25 posts, 0.25 ends.
  put_f32(kZero, 0.5f);
  struct Case {
    uint32_t request;
    int32_t code;  // -1: the word is left as it is
  } cases[] = {{1, 1}, {2, 2}, {3, 8}, {4, 13}, {5, 4}, {0, -1}, {6, -1}, {0xFFFFFFFF, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "request " << c.request);
    state().message_request = c.request;
    state().message_timer = 1.25f;
    kUiRequest(base) = 77;
    frame();
    EXPECT_EQ(kUiRequest(base).get(), c.code < 0 ? 77 : c.code);
    // The request is used up even when its value is unknown and posts nothing, so it cannot post
    // in a later frame.
    EXPECT_EQ(state().message_request.get(), 0u);
    EXPECT_EQ(state().message_timer.get(), 0.25f);
    // A fresh value shows that the -1 is written by this second frame, also after a request that
    // posted nothing.
    kUiRequest(base) = 55;
    frame();
    EXPECT_EQ(kUiRequest(base).get(), -1) << "the timer has run down";
    EXPECT_EQ(state().message_timer.get(), 0.25f);
  }
}

TEST_F(SprintFixture, SprintInitEntersPhaseZeroOnlyAndTheFirstFrameUpdatesIt) {
  put_f32(kZero, 0.75f);
  put_f32(kStartPressGain, 2.5f);
  put_f32(kMessageTimerStart, 40.0f);
  // The fixture has already set the table address. Clearing it here makes the initialisation prove
  // that it sets the word itself.
  state().runner_table = 0;
  state().course = 2;
  state().active = 1;
  state().phase = 5;
  state().next_phase = 3;
  // Both runners get stale values, and start positions that differ by runner and lane, such as 23
  // for runner 1, lane 3. A mixed-up copy would show.
  for (uint32_t i = 0; i < 2; ++i) {
    RunnerRecord& r = runner_at(i);
    r.character_index = 7;
    r.runner_state = 12;
    r.computer_flag = 1;
    r.cleared_8c[3] = 9;
    for (int k = 0; k < 4; ++k) r.start_position[k] = 10.0f * (i + 1) + k;
  }
  ctx.r3 = kFlagSprintState;
  sub_826AC690(ctx, base);
  // Phase was 5 before the call, so "at 0" shows the reset comes before the enter routine.
  EXPECT_EQ(log, Log{"enter0 at 0"});
  EXPECT_EQ(state().runner_table.get(), kRunnerTable);
  EXPECT_EQ(state().next_phase.get(), 0u);
  EXPECT_EQ(state().phase_timer.get(), 0.75f);
  EXPECT_EQ(state().message_timer.get(), 40.0f);
  // Elements 5 and 4 stand for the identity matrix: one on the diagonal, one beside it.
  EXPECT_EQ(state().camera_matrix[5].get(), 1.0f);
  EXPECT_EQ(state().camera_matrix[4].get(), 0.0f);
  EXPECT_EQ(state().course.get(), 2u) << "the reset keeps the course";
  EXPECT_EQ(state().active.get(), 1u);
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const RunnerRecord& r = runner_at(i);
    EXPECT_EQ(r.character_index.get(), i);
    EXPECT_EQ(r.runner_number.get(), i);
    EXPECT_EQ(r.place_request.get(), 1u);
    EXPECT_EQ(r.runner_state.get(), 0u);
    EXPECT_EQ(r.computer_flag.get(), 0u);
    EXPECT_EQ(r.cleared_8c[3].get(), 0u);
    EXPECT_EQ(r.position[3].get(), 10.0f * (i + 1) + 3);
    EXPECT_EQ(r.gauge.get(), 0.75f);
    EXPECT_EQ(r.press_gain.get(), 2.5f);
  }
  log.clear();
  frame();
  // Phase and next_phase are both 0 after the initialisation, so phase 0 is not entered a second
  // time.
  EXPECT_EQ(log, (Log{"update0 at 0"}));
}

// Adds access to an array of 4144-byte slots, addressed by slot number and byte offset. The
// shut-down is called without an argument register, as it finds the slots through the base address
// each test stores.
class SprintShutDownTest : public SprintFixture {
 protected:
  static constexpr uint32_t kSlots = 0x83D00000, kSlotSize = 4144;
  uint32_t slot_word(uint32_t slot, uint32_t field) {
    return guest::load_u32(base, kSlots + kSlotSize * slot + field);
  }
  void put_slot_word(uint32_t slot, uint32_t field, uint32_t v) {
    put_u32(kSlots + kSlotSize * slot + field, v);
  }
  void shut_down() { sub_826AC4C0(ctx, base); }
};

TEST_F(SprintShutDownTest, SprintShutDownReleasesEverythingOnceAndASecondCallIsHarmless) {
  put_f32(kMessageTimerStart, 40.0f);
  put_u32(0x839BC490, kSlots);
  // Slot 1 is current at first. The shut-down moves this to slot 0, which decides whose word
  // +0x1024 is written.
  put_u32(0x839BC4B8, 1);
  for (uint32_t slot : {0u, 1u}) {
    // A non-zero word at +0xE24 marks a slot as running. The 5s that follow are markers for what
    // gets cleared.
    put_slot_word(slot, 0xE24, 1);
    put_slot_word(slot, 0xE0C, 5);
    put_slot_word(slot, 0xDD0, 5);
    put_slot_word(slot, 0xB40 + 44, 5);
    put_slot_word(slot, 0xB40 + 48, 5);
    put_slot_word(slot, 0x1024, 5);
  }
  state().active = 1;
  state().phase = 4;
  state().course = 1;
  kUiRequest(base) = 13;
  put_u8(0x833B852A, 1);
  put_u8(0x833B85C2, 1);
  put_u32(0x82E2DD20, 1);
  put_u8(0x833B8514, 1);

  shut_down();
  EXPECT_EQ(kUiRequest(base).get(), -1);
  EXPECT_EQ(state().active.get(), 0u);
  EXPECT_EQ(state().phase.get(), 0u);
  EXPECT_EQ(state().message_timer.get(), 40.0f);
  EXPECT_EQ(state().course.get(), 1u);
  EXPECT_EQ(guest::load_u8(base, 0x833B852A), 0);
  EXPECT_EQ(guest::load_u8(base, 0x833B85C2), 0);
  EXPECT_EQ(guest::load_u32(base, 0x82E2DD20), 0u);
  EXPECT_EQ(guest::load_u8(base, 0x833B8514), 0);
  // Slot 0 takes the current slot word and is reset to its parameter block;
  // slot 1 stops; the current slot (0) gets its word +0x1024 cleared to -1.
  EXPECT_EQ(guest::load_u32(base, 0x839BC4B8), 0u);
  EXPECT_EQ(slot_word(0, 0xDD0), 0u);
  EXPECT_EQ(slot_word(0, 0xB70), 1u);
  EXPECT_EQ(slot_word(0, 0xB74), 1u);
  EXPECT_EQ(slot_word(0, 0xB40 + 44), 0u) << "the last word of the 48-byte block";
  EXPECT_EQ(slot_word(0, 0xB40 + 48), 1u) << "just past the block: +0xB70";
  EXPECT_EQ(slot_word(0, 0xE24), 1u) << "slot 0 keeps running";
  EXPECT_EQ(slot_word(0, 0x1024), 0xFFFFFFFFu);
  EXPECT_EQ(slot_word(1, 0xE24), 0u);
  EXPECT_EQ(slot_word(1, 0xE0C), 0u);
  // Slot 1 is stopped but not reset, so this word keeps its marker, unlike the same word in slot
  // 0.
  EXPECT_EQ(slot_word(1, 0xDD0), 5u);
  EXPECT_EQ(slot_word(1, 0x1024), 5u);

  // The first call cleared active, so the second must return before touching anything. Fresh
  // values are planted because the old ones already hold their shut-down state.
  kUiRequest(base) = 13;
  state().phase = 3;
  put_u8(0x833B852A, 1);
  put_slot_word(0, 0xDD0, 5);
  shut_down();
  EXPECT_EQ(kUiRequest(base).get(), 13) << "an inactive sprint is left alone";
  EXPECT_EQ(state().phase.get(), 3u);
  EXPECT_EQ(guest::load_u8(base, 0x833B852A), 1);
  EXPECT_EQ(slot_word(0, 0xDD0), 5u);
}

// Slot 0 is not running here and cannot take over as current, so stopping slot 2 leaves -1. The
// write to +0x1024 is then skipped, as -1 is no index.
TEST_F(SprintShutDownTest, SprintShutDownCurrentSlotOfAStoppedTrackBecomesNone) {
  put_u32(0x839BC490, kSlots);
  put_u32(0x839BC4B8, 2);
  put_slot_word(2, 0xE24, 1);
  put_slot_word(2, 0xE4C, 5);
  put_slot_word(2, 0x1024, 5);
  state().active = 1;
  shut_down();
  EXPECT_EQ(guest::load_u32(base, 0x839BC4B8), 0xFFFFFFFFu);
  EXPECT_EQ(slot_word(2, 0xE24), 0u);
  EXPECT_EQ(slot_word(2, 0xE4C), 0u);
  EXPECT_EQ(slot_word(2, 0x1024), 5u) << "no current slot any more";
  EXPECT_EQ(slot_word(0, 0xB70), 0u) << "slot 0 was not running";
}

}  // namespace
}  // namespace velra::test
