// The script-mode update of a track slot: restart, ticks and hand-off.
#include "scene/scene_timeline/camera_track.h"
#include "scene/scene_timeline/motion_track.h"
#include "scene/scene_timeline/timeline_records.h"
#include "track_script_fixture.h"

namespace velra::test {
namespace {

using game::scene_timeline::CameraTrack;
using game::scene_timeline::MotionTrack;
using game::scene_timeline::SceneTrackSlot;

// Drives the script-mode update on slot 0 and checks what it leaves in guest memory. An update
// first serves a pending restart, then runs the slot's ticks, in which commands move the pointer,
// waits load the gate and the gate counts down. A gate below K0, or a script that exhausts its
// command limit, ends in a request for the saved mode on the slot named by slotIndex. SetUp leaves
// an active slot in mode 3 with its gate at 0 and one tick per update, and the tests change that
// state before calling update().
class ScriptModeUpdateTest : public TrackScriptFixture {
 protected:
  // Opcodes 0 to 2 are indexes into the handler table that SetUp fills, so their order has to
  // match the handlers array there.
  enum Op : uint16_t { kNoop, kWait, kJump, kEnd = 27 };
  static constexpr uint32_t kSlot = kSlots;
  static constexpr uint32_t kGate = kSlot + 1940;
  static constexpr uint32_t kTimer = kSlot + 1944;
  static constexpr uint32_t kPointer = kSlot + 1948;
  static constexpr int32_t kSavedMode = 5;

  void SetUp() override {
    TrackScriptFixture::SetUp();
    const uint32_t handlers[] = {0x82420B10, 0x82420B68, 0x82420408};
    for (uint32_t i = 0; i < 3; ++i) put_u32(0x82D79EB8 + 4 * i, handlers[i]);
    SceneTrackSlot& s = slot_record(0);
    s.slotIndex = 0;
    s.active = 1;
    s.mode = 3;
    s.defaultShotKind = kSavedMode;
    s.restartRequest = 0;
    // The number of ticks that one update runs.
    s.word_3672 = 1;
    put_f32(kGate, 0.0f);
    put_f32(kTimer, 1.0f);
  }

  SceneTrackSlot& slot_record(uint32_t i) { return guest::at<SceneTrackSlot>(base, slot(i)); }
  void update() {
    ctx.r3 = kSlot;
    sub_82424558(ctx, base);
  }
  // A request for the saved mode with a cleared block is pending on slot i.
  bool saved_mode_requested(uint32_t i) {
    const SceneTrackSlot& s = slot_record(i);
    if (s.shotParamsSet != 1 || s.shotKind != kSavedMode) return false;
    for (uint32_t b = 0; b < 48; ++b)
      if (u8(slot(i) + 2880 + b) != 0) return false;
    return true;
  }
  // Writes the opposite of what saved_mode_requested looks for, so that the check can succeed only
  // after the update has set the flag and the kind and cleared the 48 bytes.
  void dirty_request(uint32_t i) {
    SceneTrackSlot& s = slot_record(i);
    s.shotParamsSet = 0;
    s.shotKind = 9;
    for (uint32_t b = 0; b < 48; ++b) put_u8(slot(i) + 2880 + b, 0x5A);
  }
};

TEST_F(ScriptModeUpdateTest, RestartRebuildsTheScriptStateAndStopsEveryTrack) {
  for (const int32_t saved : {32, 7}) {
    // The three constants differ so that a value read back tells which of them the restart stored.
    // The tick count is 0 below, which keeps commands and countdown from changing the result.
    put_f32(kK2, 2.0f);
    put_f32(kK0, 0.125f);
    put_f32(0x823EB8FC, 0.75f);
    SceneTrackSlot& s = slot_record(0);
    s.restartRequest = 1;
    s.defaultShotKind = saved;
    s.word_3672 = 0;
    put_f32(kSlot + 48, 9.0f);
    put_f32(kSlot + 52, 9.0f);
    // The restart shifts these bytes along: 1955 goes to 1956 and 3656 goes to 1955. The order
    // matters, since filling 1955 first would leave 0x22 in both.
    put_u8(kSlot + 1955, 0x11);
    put_u8(kSlot + 3656, 0x22);
    // The words are preset to something other than their expected result: those that must become 1
    // start at 0, those that must become 0 start at 9.
    for (const uint32_t w : {3576u, 3572u, 3652u, 3644u, 3648u, 3468u}) put_u32(kSlot + w, 0);
    for (const uint32_t w : {3632u, 3460u, 3464u, 3476u}) put_u32(kSlot + w, 9);
    for (const uint32_t t : {832u, 1024u}) {
      for (const uint32_t w : {112u, 116u, 144u, 168u}) put_u32(kSlot + t + w, 9);
      put_f32(kSlot + t + 136, 9.0f);
    }
    for (const uint32_t t : {1216u, 1356u}) {
      MotionTrack& m = guest::at<MotionTrack>(base, kSlot + t);
      m.mode = 4, m.word112 = 9, m.command = 9, m.gate = 9.0f, m.count = 9;
    }
    update();
    EXPECT_EQ(u8(kSlot + 1956), 0x11) << "selector B keeps A's previous value";
    EXPECT_EQ(u8(kSlot + 1955), 0x22);
    for (const uint32_t w : {3576u, 3572u, 3652u, 3644u, 3648u, 3468u})
      EXPECT_EQ(u32(kSlot + w), 1u) << w;
    for (const uint32_t w : {3632u, 3460u, 3464u, 3476u}) EXPECT_EQ(u32(kSlot + w), 0u) << w;
    EXPECT_EQ(f32(kGate), 2.0f);
    EXPECT_EQ(f32(kTimer), 1.0f);
    for (const uint32_t t : {832u, 1024u}) {
      for (const uint32_t w : {112u, 116u, 144u, 168u}) EXPECT_EQ(u32(kSlot + t + w), 0u);
      EXPECT_EQ(f32(kSlot + t + 136), 2.0f);
    }
    for (const uint32_t t : {1216u, 1356u}) {
      const MotionTrack& m = guest::at<MotionTrack>(base, kSlot + t);
      EXPECT_EQ(m.mode, 0);
      EXPECT_EQ(m.word112, 0);
      EXPECT_EQ(m.command, 0u);
      EXPECT_EQ(m.gate, 2.0f);
      EXPECT_EQ(m.count, 9) << "the rest of a motion track stays";
    }
    EXPECT_EQ(f32(kSlot + 1920), 0.125f);
    EXPECT_EQ(f32(kSlot + 1924), 0.125f);
    EXPECT_EQ(u8(kSlot + 1959), 255);
    EXPECT_EQ(u8(kSlot + 1960), 10);
    EXPECT_EQ(u8(kSlot + 1961), 0);
    // The floats at +48 and +52 are rewritten for saved kind 32; with kind 7 the preset 9 has to
    // survive.
    EXPECT_EQ(f32(kSlot + 48), saved == 32 ? 0.75f : 9.0f) << saved;
    EXPECT_EQ(f32(kSlot + 52), saved == 32 ? 0.125f : 9.0f) << saved;
    EXPECT_FALSE(slot_record(0).shotParamsSet) << "K2 above K0 is a wait, not an end";
  }
}

TEST_F(ScriptModeUpdateTest, WaitCountsDownOncePerTickAndThenHandsOff) {
  // Eye (+0..+8) takes the evaluated eye (+192..+200) at the hand-off while
  // +3464 is set.
  for (uint32_t i = 0; i < 4; ++i) put_f32(kSlot + 192 + 4 * i, 10.0f + i);
  put_f32(kSlot + 12, 3.0f);
  const uint32_t stream = command(kWait, {2});
  const uint32_t end = command(kEnd);
  put_u32(kPointer, stream);
  put_u32(kSlot + 3464, 1);
  dirty_request(0);
  // The tick that runs the wait also counts it, so the gate reads 2 - 1 = 1 after the first
  // update. At 0 there is still no request; it comes when the third update takes the gate to -1.
  const float gates[] = {1.0f, 0.0f, -1.0f};
  for (int i = 0; i < 3; ++i) {
    update();
    EXPECT_EQ(f32(kGate), gates[i]) << i;
    EXPECT_EQ(u32(kPointer), end);
    EXPECT_EQ(saved_mode_requested(0), i == 2) << i;
  }
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(f32(kSlot + 4 * i), 10.0f + i);
  EXPECT_EQ(f32(kSlot + 12), 3.0f) << "only x, y and z";

  // The same in one update of three ticks.
  put_u32(kPointer, stream);
  put_f32(kGate, 0.0f);
  dirty_request(0);
  slot_record(0).word_3672 = 3;
  update();
  EXPECT_EQ(f32(kGate), -1.0f);
  EXPECT_TRUE(saved_mode_requested(0));
}

TEST_F(ScriptModeUpdateTest, GateAtK0IsEvaluatedAndBelowK0IsHandedOff) {
  struct Case {
    float gate;
    int32_t ticks;
    bool ran;        // the no-op ran
    bool evaluated;  // the timer counted
    bool requested;  // the saved mode
  };
  const Case cases[] = {
      {0.0f, 1, true, true, false},     // commands run at K0 and the slot is evaluated
      {-0.5f, 1, true, false, true},    // below K0: commands, but no evaluation
      {0.0f, 0, false, false, false},   // no tick: nothing runs, gate K0 is no end
      {-0.5f, 0, false, false, true},   // no tick: the hand-off test still runs
      {-0.5f, -2, false, false, true},  // negative: no tick
  };
  // An evaluated tick takes K1 from the timer: 1 - 0.5 = 0.5, which stands apart from the 1.0 of a
  // tick that was not evaluated.
  put_f32(kK1, 0.5f);
  for (const Case& c : cases) {
    start_stream(kStreams);
    const uint32_t noop = command(kNoop);
    command(kEnd);
    put_u32(kPointer, noop);
    put_f32(kGate, c.gate);
    put_f32(kTimer, 1.0f);
    dirty_request(0);
    slot_record(0).word_3672 = c.ticks;
    update();
    EXPECT_EQ(u32(kPointer), c.ran ? noop + 4 : noop) << c.gate << " " << c.ticks;
    EXPECT_EQ(f32(kTimer), c.evaluated ? 0.5f : 1.0f) << c.gate << " " << c.ticks;
    EXPECT_EQ(saved_mode_requested(0), c.requested) << c.gate << " " << c.ticks;
  }
}

TEST_F(ScriptModeUpdateTest, RunawayScriptEndsTheTicksAndRequestsTheSavedMode) {
  put_f32(kStep, 0.0f);  // the gate stays at K0: no end by waiting
  put_f32(kTimer, 5.0f);
  put_u32(kSlot + 3464, 1);
  put_f32(kSlot + 192, 8.0f);
  // A jump by -1 lands on itself, so the pointer never moves on and the tick can end only through
  // the command limit.
  const uint32_t loop = command(kJump, {0xFFFFFFFF});
  put_u32(kPointer, loop);
  slot_record(0).word_3672 = 3;
  dirty_request(0);
  update();
  EXPECT_EQ(u32(kPointer), loop);
  EXPECT_EQ(f32(kTimer), 4.0f) << "one tick ran, and it was evaluated";
  EXPECT_TRUE(saved_mode_requested(0));
  EXPECT_EQ(f32(kSlot), 0.0f) << "a runaway copies no eye";
}

TEST_F(ScriptModeUpdateTest, TheFiveHundredTwelfthCommandCutsTheTickEvenWhenItWaits) {
  // With 510 no-ops before it the wait is the 511th command and the tick ends normally. With 511
  // it is the 512th, which still takes effect but counts as a runaway.
  for (const uint32_t before : {510u, 511u}) {
    start_stream(kStreams);
    for (uint32_t i = 0; i < before; ++i) command(kNoop);
    const uint32_t wait = command(kWait, {5});
    command(kEnd);
    put_u32(kPointer, kStreams);
    put_f32(kGate, 0.0f);
    dirty_request(0);
    slot_record(0).word_3672 = 2;
    update();
    const bool cut = before == 511;
    EXPECT_EQ(u32(kPointer), wait + 8) << before;
    // The wait loads 5. The normal case counts both ticks, 5 - 2 = 3; the cut one finishes its
    // first tick, 5 - 1 = 4, and drops the second.
    EXPECT_EQ(f32(kGate), cut ? 4.0f : 3.0f) << "ticks counted down: " << before;
    EXPECT_EQ(saved_mode_requested(0), cut) << before;
  }
}

TEST_F(ScriptModeUpdateTest, TheRequestGoesToTheActiveSlotOfTheSlotsIndex) {
  struct Case {
    int32_t index;
    int32_t target_active;
    int target;  // the slot that gets the request, -1 for none
  };
  // Slot 0 is the one updated throughout, yet the request follows its slotIndex. Index 2 reaches
  // slot 2 only while that slot is active, and 8 and -1 name no slot, so the request is dropped.
  const Case cases[] = {{0, 1, 0}, {2, 1, 2}, {2, 0, -1}, {8, 1, -1}, {-1, 1, -1}};
  for (const Case& c : cases) {
    for (uint32_t i = 0; i < 3; ++i) dirty_request(i);
    slot_record(0).slotIndex = c.index;
    slot_record(2).active = c.target_active;
    // A gate already below K0 brings on the hand-off with no script to run.
    put_f32(kGate, -1.0f);
    put_u32(kPointer, 0);
    update();
    for (uint32_t i = 0; i < 3; ++i)
      EXPECT_EQ(saved_mode_requested(i), static_cast<int>(i) == c.target) << c.index << " " << i;
  }
}

}  // namespace
}  // namespace velra::test
