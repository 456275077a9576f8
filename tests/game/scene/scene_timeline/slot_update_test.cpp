// The slot update, applying a pending request, the mode dispatcher and the
// default camera.
#include <map>

#include "track_slot_test.h"

namespace velra::test {
namespace {

// The camera behaviours of the modes that have one (mode 2 is the
// dispatcher's own).
const std::map<int32_t, uint32_t> kBehaviours = {
    {1, 0x8241EDA0},  {3, 0x82424558},  {4, 0x8242F530},  {5, 0x824300C0},  {7, 0x82430208},
    {8, 0x82430628},  {9, 0x8242CBD0},  {10, 0x8242E268}, {11, 0x82429CA8}, {12, 0x8242E3F8},
    {13, 0x82427430}, {14, 0x82431348}, {15, 0x82427E28}, {16, 0x8242C718}, {17, 0x8242AD90},
    {32, 0x82424820}, {39, 0x8241EEE8}, {42, 0x82426F70}};

// Checks how a slot update turns a pending request into a mode, runs that mode's camera behaviour
// and publishes the camera. Some tests call a single stage, through apply, dispatch or the default
// camera routine, and others run the whole update. The stages depend on their order: the timeline
// may post a request, the request is applied, then the dispatcher runs the behaviour and clears
// the entry flags. Behaviours are replaced by recorders that note the state at the moment of the
// call, since the entry flag is gone once the dispatcher returns.
class SlotUpdateTest : public TrackSlotTest {
 protected:
  struct Call {
    uint32_t routine;
    uint32_t slot;
    int32_t entered;  // the mode-entered flag the behaviour saw
    int32_t mode;
  };

  // Every camera behaviour records its calls.
  void record_behaviours() {
    for (const auto& [mode, routine] : kBehaviours) {
      // The init capture copies the address into the lambda, as C++17 does not let a lambda
      // capture a structured binding directly. The flag and mode are read inside the call, before
      // the dispatcher clears the entry flags.
      fake(routine, [this, routine = routine](PPCContext& c, uint8_t* b) {
        const auto& s = guest::at<st::SceneTrackSlot>(b, guest::r32(c.r3));
        calls.push_back({routine, guest::r32(c.r3), s.restartRequest, s.mode});
      });
    }
  }
  void dispatch(int i) {
    ctx.r3 = slot_at(i);
    sub_8241EB78(ctx, base);
  }
  void apply(int i) {
    ctx.r3 = slot_at(i);
    sub_8241B640(ctx, base);
  }
  // Fills the script table so that entry n points to 0x83E28000 + 0x100 * n; script 2 gives
  // 0x83E28200.
  void place_scripts(int32_t count) {
    put_u32(0x82E15A08, static_cast<uint32_t>(count));
    put_u32(0x82E15A0C, kScripts);
    // One entry more than the count is written, so an index equal to the count would find a
    // plausible pointer if the bounds check let it through.
    for (int32_t n = 0; n < count + 1; ++n) put_u32(kScripts + 4 * n, 0x83E28000 + 0x100 * n);
  }

  // Lets the live camera of slot i show the published guide camera after the
  // post steps: the recurrence step does only its frame transform, through a
  // frame that keeps every lane of an eye and a target whose w is x + 12.
  void keep_published_camera(int i) {
    put_u32(0x834A390C, 1);
    const uint32_t frame = slot_at(i) + 448;
    // Every fifth word of the 16 is on the diagonal, which makes an identity matrix.
    for (uint32_t k = 0; k < 16; ++k) put_f32(frame + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
    put_f32(frame + 12, 1.0f);   // row 0's w
    // Replaces the diagonal 1 of row 3. A point taken with w 1 then gets w = x + 12 and keeps x, y
    // and z: an eye of (0, 4, 8) comes out with w 12, a target of (16, 20, 24) with w 28. Test
    // cameras must follow this pattern to pass through unchanged.
    put_f32(frame + 60, 12.0f);  // row 3's w
  }

  std::vector<Call> calls;
};

TEST_F(SlotUpdateTest, ApplyingRequests) {
  struct Case {
    const char* what;
    int32_t old_mode, saved, requested, kind;
    uint32_t flags;
    int32_t script;
    int32_t mode, entered, reentered, changed, current, argument, script_number;
    uint32_t script_pointer;
  };
  constexpr int32_t kArg = 77;
  // When the mode stays the same, the kind decides: 1 and 4 raise entered and changed, 2 raises
  // re-entered, 0 and 3 raise nothing. A different mode raises entered and changed and drops
  // current_slot to 0, even with kind 0. The argument needs flag bit 0 and kind 1, 2 or 3. In mode
  // 3, bit 1 selects a script: -4 becomes 0, while 4 is refused because the table holds 4.
  const Case cases[] = {
      {"mode 44 returns to the saved mode", 2, 5, 44, 0, 0, 0, 5, 1, 0, 1, 0, -9, -1, 0},
      {"mode 44 onto the saved mode", 5, 5, 44, 0, 0, 0, 5, 0, 0, 0, 1, -9, -1, 0},
      {"same mode, kind 0: pending only", 7, 1, 7, 0, 1, 0, 7, 0, 0, 0, 1, -9, -1, 0},
      {"same mode, kind 2: re-entered", 7, 1, 7, 2, 0, 0, 7, 0, 1, 0, 1, -9, -1, 0},
      {"same mode, kind 1, argument", 7, 1, 7, 1, 1, 0, 7, 1, 0, 1, 1, kArg, -1, 0},
      {"kind 4, flags 3 take no argument", 7, 1, 7, 4, 3, 0, 7, 1, 0, 1, 1, -9, -1, 0},
      {"other kinds raise nothing", 7, 1, 7, 3, 1, 0, 7, 0, 0, 0, 1, kArg, -1, 0},
      {"new mode raises the change flags", 1, 1, 9, 0, 0, 0, 9, 1, 0, 1, 0, -9, -1, 0},
      {"script -4 selects script 0", 1, 1, 3, 1, 3, -4, 3, 1, 0, 1, 0, kArg, 0, 0x83E28000},
      {"script 2", 1, 1, 3, 1, 2, 2, 3, 1, 0, 1, 0, -9, 2, 0x83E28200},
      {"script mode, kind 0: no selection", 1, 1, 3, 0, 3, 2, 3, 1, 0, 1, 0, -9, -1, 0},
      {"script beyond the table refused", 1, 1, 3, 1, 3, 4, 3, 1, 0, 1, 0, kArg, -1, 0},
      {"script mode takes argument by bit 0", 3, 1, 3, 2, 5, 0, 3, 0, 1, 0, 1, kArg, -1, 0},
  };
  place_scripts(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh slot for each case keeps flags and script selection from carrying over; -1 and a
    // null pointer then mean that no script was selected.
    init_slot(0);
    slot(0).mode = c.old_mode;
    slot(0).defaultShotKind = c.saved;
    slot(0).restartRequest = 0;
    slot(0).mode_reentered = 0;
    slot(0).moveTrigger = 0;
    slot(0).current_slot = 1;
    // -9 differs from kArg, so a refused argument shows as -9.
    slot(0).mode_argument = -9;
    slot(0).objectCommandPointer = 0;
    // Request block layout as used here: kind at +4, flags at +8, mode argument at +16 and script
    // number at +20.
    put_u32(kBlock + 4, static_cast<uint32_t>(c.kind));
    put_u32(kBlock + 8, c.flags);
    put_u32(kBlock + 16, kArg);
    put_u32(kBlock + 20, static_cast<uint32_t>(c.script));
    ASSERT_EQ(post(0, c.requested, kBlock), 1u);
    apply(0);
    EXPECT_EQ(slot(0).shotParamsSet, 0);
    EXPECT_EQ(slot(0).mode, c.mode);
    // Written on every applied request, also when the mode does not change.
    EXPECT_EQ(slot(0).previous_mode, c.old_mode);
    EXPECT_EQ(slot(0).defaultShotKind, c.saved) << "requests never write the saved mode";
    EXPECT_EQ(slot(0).restartRequest, c.entered);
    EXPECT_EQ(slot(0).mode_reentered, c.reentered);
    EXPECT_EQ(slot(0).moveTrigger, c.changed);
    EXPECT_EQ(slot(0).current_slot, c.current);
    EXPECT_EQ(slot(0).mode_argument, c.argument);
    EXPECT_EQ(slot(0).script_number, c.script_number);
    EXPECT_EQ(slot(0).objectCommandPointer, c.script_pointer);
  }
  EXPECT_TRUE(logged("scene", "script 4 requested, the table holds 4"));
}

TEST_F(SlotUpdateTest, NothingPendingNothingApplied) {
  init_slot(0);
  // A kind without shotParamsSet is no request, so the 9 must be ignored and the whole slot stay
  // as it was.
  slot(0).shotKind = 9;
  const auto before = slot_bytes(0);
  apply(0);
  EXPECT_EQ(slot_bytes(0), before);
}

TEST_F(SlotUpdateTest, DispatcherRunsTheModesBehaviourThenClearsTheEntryFlags) {
  record_behaviours();
  init_slot(5);
  // The range runs from below zero to past the highest mode in the table, so the modes without a
  // behaviour are covered as well.
  for (int32_t mode = -1; mode <= 46; ++mode) {
    SCOPED_TRACE(mode);
    calls.clear();
    slot(5).mode = mode;
    slot(5).restartRequest = 0;  // mode 2 does nothing then
    slot(5).mode_reentered = 1;
    dispatch(5);
    const auto found = kBehaviours.find(mode);
    if (found == kBehaviours.end()) {
      EXPECT_TRUE(calls.empty());
    } else {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].routine, found->second);
      EXPECT_EQ(calls[0].slot, slot_at(5));
    }
    EXPECT_EQ(slot(5).restartRequest, 0);
    // Checked outside the branch because the flag, raised before each dispatch, must be cleared
    // even when the mode has no behaviour.
    EXPECT_EQ(slot(5).mode_reentered, 0);
  }
}

// Words set when mode 1 or mode 2 starts, with their values in each mode.
struct RestartWord {
  uint32_t offset;
  int32_t mode1, mode2;
};
// The two modes differ in +3644 and +3632 alone. The value 9 used as a mark below appears in
// neither column, so an untouched word is told apart from a written one.
constexpr RestartWord kRestart[] = {{3644, 1, 0}, {3648, 0, 0}, {3632, 1, 0}, {3636, 0, 0},
                                    {3576, 1, 1}, {3572, 1, 1}, {3460, 0, 0}, {3464, 0, 0},
                                    {3468, 0, 0}, {3476, 0, 0}, {3100, 1, 1}};

TEST_F(SlotUpdateTest, OrbitRestartOnlyWhenEntered) {
  init_slot(0);
  slot(0).mode = 2;
  for (const RestartWord& w : kRestart) put_u32(slot_at(0) + w.offset, 9);
  put_u32(slot_at(0) + 3472, 9);
  slot(0).restartRequest = 0;
  // The snapshot follows the marks and the cleared entry flag, so any store by the dispatcher
  // shows as a difference.
  const auto before = slot_bytes(0);
  dispatch(0);
  EXPECT_EQ(slot_bytes(0), before) << "not entered: mode 2 does nothing";

  slot(0).restartRequest = 1;
  dispatch(0);
  for (const RestartWord& w : kRestart) {
    EXPECT_EQ(static_cast<int32_t>(u32(slot_at(0) + w.offset)), w.mode2) << w.offset;
  }
  // +3472 is not one of the dispatcher's words; the camera defaults reset
  // that runs first clears it.
  EXPECT_EQ(u32(slot_at(0) + 3472), 0u);
}

TEST_F(SlotUpdateTest, DefaultCameraSetsTheGoalPoseEveryUpdate) {
  init_slot(0);
  slot(0).default_distance = 11.0f;
  for (bool entered : {false, true}) {
    SCOPED_TRACE(entered);
    for (const RestartWord& w : kRestart) put_u32(slot_at(0) + w.offset, 9);
    // Covers the 56 bytes of the pose and the 8 behind it, so both a missing store and one that
    // runs too far show up.
    guest::fill_guest(base, slot_at(0) + 64, 0xAB, 64);
    slot(0).restartRequest = entered ? 1 : 0;
    ctx.r3 = slot_at(0);
    sub_8241EDA0(ctx, base);
    // The distance of 11 is expected twice, as the third word of the first and of the third
    // vector. The field of view follows the three vectors, at +48 of the block.
    const float goal[14] = {kZero, kHeight, 11.0f,   kZero, kZero, kHeight,      kZero,
                            kZero, kZero,   kHeight, 11.0f, kZero, kFieldOfView, kZero};
    for (uint32_t k = 0; k < 14; ++k) EXPECT_EQ(f32(slot_at(0) + 64 + 4 * k), goal[k]) << k;
    // First word after the pose: 64 + 14 * 4 = 120.
    EXPECT_EQ(u32(slot_at(0) + 120), 0xABABABABu);
    for (const RestartWord& w : kRestart) {
      // The pose is set in both rounds, but the restart words change just when the mode was
      // entered; otherwise the 9 stays.
      EXPECT_EQ(static_cast<int32_t>(u32(slot_at(0) + w.offset)), entered ? w.mode1 : 9)
          << w.offset;
    }
  }
}

TEST_F(SlotUpdateTest, InactiveSlotUpdateWritesNothing) {
  init_slot(3);
  // Posted while the slot is still active, since an inactive slot refuses requests. The slot then
  // has both a request and an event list waiting, and the update must touch neither.
  ASSERT_EQ(post(3, 4, 0), 1u);
  slot(3).active = 0;
  slot(3).next_event = kEvents;
  const auto before = slot_bytes(3);
  update(3);
  EXPECT_EQ(slot_bytes(3), before);
}

TEST_F(SlotUpdateTest, UpdateAppliesTheRequestAndRunsTheNewMode) {
  record_behaviours();
  init_slot(2);
  player().currentSlot = 2;
  slot(2).mode = 4;
  slot(2).restartRequest = 0;
  ASSERT_EQ(post(2, 5, 0), 1u);
  // Each word holds its own offset, giving an eye of (0, 4, 8, 12) and a target of (16, 20, 24,
  // 28). Both fit the w = x + 12 rule of keep_published_camera.
  for (uint32_t k = 0; k < 64; k += 4) put_f32(slot_at(2) + k, static_cast<float>(k));
  keep_published_camera(2);
  update(2);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].routine, 0x824300C0u) << "the new mode's behaviour runs";
  EXPECT_EQ(calls[0].entered, 1) << "it sees the mode entered";
  EXPECT_EQ(slot(2).restartRequest, 0);
  EXPECT_EQ(slot(2).moveTrigger, 1) << "the change lasts until the next update";
  // Applying the mode change drops this to 0; an update that is not paused brings it back to 1
  // before it ends.
  EXPECT_EQ(slot(2).current_slot, 1);
  EXPECT_EQ(bytes(slot_at(2) + 192, 64), bytes(slot_at(2), 64)) << "source is published";

  calls.clear();
  // The guide camera's copy of the previous update matches it, so the guide
  // camera bookkeeping sees no jump that would raise the change word again.
  guest::copy_guest(base, slot_at(2) + 2736, slot_at(2), 64);
  update(2);
  ASSERT_EQ(calls.size(), 1u);
  // The behaviour runs again without a new request, but no longer sees the mode as entered.
  EXPECT_EQ(calls[0].entered, 0);
  EXPECT_EQ(slot(2).moveTrigger, 0);
  EXPECT_EQ(slot(2).current_slot, 1);
}

TEST_F(SlotUpdateTest, PausedPlayerAppliesRequestsButRunsNoBehaviour) {
  record_behaviours();
  init_slot(1);
  player().currentSlot = 1;
  player().holdThisUpdate = 1;
  // Starts at 0 so that a paused update which set it to 1, as a running one does, would be
  // noticed.
  slot(1).current_slot = 0;
  slot(1).timeline = 20.0f;
  slot(1).timeline_delay = 0.0f;
  put_u32(kEvents + 0, 1000);  // not due
  put_u32(kEvents + 4, 1);
  // With an undue event attached, a clock that stands still is due to the pause and not to a
  // missing list.
  slot(1).next_event = kEvents;
  ASSERT_EQ(post(1, 7, 0), 1u);
  for (uint32_t k = 0; k < 64; k += 4) put_f32(slot_at(1) + k, 1.0f + k);
  keep_published_camera(1);
  update(1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(slot(1).mode, 7);
  EXPECT_EQ(slot(1).shotParamsSet, 0);
  EXPECT_EQ(slot(1).restartRequest, 1) << "no dispatcher ran to clear it";
  // Unlike the running update, the paused one leaves this at 0 after the mode change.
  EXPECT_EQ(slot(1).current_slot, 0);
  EXPECT_EQ(slot(1).timeline, 20.0f) << "the clock stands";
  EXPECT_EQ(bytes(slot_at(1) + 192, 64), bytes(slot_at(1), 64)) << "source is still published";
}

TEST_F(SlotUpdateTest, EventRequestTakesEffectInTheSameUpdate) {
  record_behaviours();
  place_scripts(4);
  init_slot(0);
  slot(0).timeline = 10.0f;
  slot(0).timeline_delay = 0.0f;
  put_u32(kEvents + 0, 5);
  put_u32(kEvents + 4, 3);
  put_u32(kEvents + 8, 2);
  slot(0).next_event = kEvents;
  // One call carries the event through all stages: the timeline posts mode 3 with script 2, the
  // request selects entry 2 at 0x83E28200, and the dispatcher runs the behaviour. Applying before
  // the timeline step would delay the change by one update.
  update(0);
  EXPECT_EQ(slot(0).mode, 3);
  EXPECT_EQ(slot(0).script_number, 2);
  EXPECT_EQ(slot(0).objectCommandPointer, 0x83E28200u);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].routine, 0x82424558u);
  EXPECT_EQ(calls[0].entered, 1);
  EXPECT_EQ(slot(0).timeline, 10.0f + kStep);
}

}  // namespace
}  // namespace velra::test
