// Layer start, the phase of action motions carried from one action to the
// next, and the end-of-frame update of a layer: clock, run-out, repeat, hold
// and the hand-over of the pending turn.
#include "motion_player_test.h"

namespace velra::test {
namespace {

// Runs the layer start, the phase carry-over and the end-of-frame update one at a time on a
// character with two prepared layers. Starts come first in the clock and idle tests because they
// put the player fields into a known state.
class LayerClockStartTest : public MotionPlayerTest {
 protected:
  static constexpr uint32_t kBody = 0x8342CA30 + 412 * kSlot;

  void SetUp() override {
    MotionPlayerTest::SetUp();
    set_up_player(0);
    set_up_player(1);
    // This constant is added to the clock on top of the scaled step; the clock test counts on it.
    put_f32(0x823EBBA4, 0.25f);
    put_f32(0x833B84CC, 1.0f);
  }
  uint32_t state(uint32_t offset) { return cm::character_state(kSlot) + offset; }
  cm::MotionController& controller() { return cm::motion_controller(base, kSlot); }
  // The source chooses the motion number: 0 reads it from state +52 and 1 from +54. It does not
  // have to equal the layer.
  void start_layer(uint32_t layer, uint32_t source) {
    ctx.r3 = kSlot;
    ctx.r4 = layer;
    ctx.r5 = source;
    sub_8250FC50(ctx, base);
  }
  void end_of_frame(uint32_t layer = 0) {
    ctx.r3 = kSlot;
    ctx.r4 = layer;
    sub_8250FE28(ctx, base);
  }
  // Table entries are 4 bytes each and begin at action 10, so a smaller action has no entry. Byte
  // 0 is the cycle length and byte 3 the offset, both signed.
  void put_phase(uint16_t action, int8_t length, int8_t offset) {
    put_u8(0x82BE4058 + 4 * (action - 10), static_cast<uint8_t>(length));
    put_u8(0x82BE4058 + 4 * (action - 10) + 3, static_cast<uint8_t>(offset));
  }
};

TEST_F(LayerClockStartTest, StartResetsThePlayerAndAsksForTheScript) {
  // Filling the player with 0x5A first makes a field that the start forgets to write stand out.
  std::vector<uint8_t> junk(144, 0x5A);
  put_bytes(player_address(), junk.data(), junk.size());
  // The start moves this into previousMirror before it takes the new value from state +58, where 3
  // counts as 1.
  player().mirror = 1;
  player().poseBlocks = block(0, 1);  // kept by the start
  put_u16(state(52), 0x2005);
  put_u16(state(54), 0x0007);
  put_u8(state(58), 3);
  for (uint32_t o : {59, 60, 69, 70}) put_u8(state(o), 1);
  put_u8(0x833B851B, 2);
  put_u8(kBody + 410, 1);
  start_layer(0, 0);
  // A reference into guest memory, so the checks after the second start read fresh values through
  // it.
  const cm::MotionPlayer& p = player();
  EXPECT_EQ(u32(0x83426FCC), player_address());
  EXPECT_EQ(p.motion.get(), 0x2005);
  EXPECT_EQ(p.mirror, 1);
  EXPECT_EQ(p.previousMirror, 1);
  EXPECT_EQ(p.finished, 0);
  EXPECT_EQ(p.started, 1);
  EXPECT_EQ(p.flags.get(), 0u);
  EXPECT_EQ(p.timeBase.get(), 1.0f);
  EXPECT_EQ(p.rate.get(), 1.0f);
  EXPECT_EQ(p.timeBaseFrame.get(), 1);
  EXPECT_EQ(p.frame.get(), 0);
  EXPECT_EQ(p.waitFrame.get(), 0);
  EXPECT_EQ(p.rebaseFrame.get(), 0.0f);
  EXPECT_EQ(p.lowestStartFrame.get(), 0);
  EXPECT_EQ(p.pendingTurn.get(), 0);
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(p.rootAccum[k].get(), 0.0f);
    EXPECT_EQ(p.rootReference[k].get(), 0.0f);
  }
  // The start sets these two to 1, unlike the flags below: the layer holds its pose and waits for
  // its script.
  EXPECT_EQ(p.holdLastPose, 1);
  EXPECT_EQ(p.scriptStart, 1);
  for (uint8_t flag :
       {p.scriptRunning, p.playing, p.startRequest, p.frameSync, p.state, p.stopRequest,
        p.executorFlags[0], p.executorFlags[2], p.blockFlags[0], p.blockFlags[3]}) {
    EXPECT_EQ(flag, 0);
  }
  EXPECT_EQ(p.poseBlocks.get(), block(0, 1));
  for (uint32_t o : {59, 60, 69, 70}) EXPECT_EQ(u8(state(o)), 0) << o;
  EXPECT_EQ(u8(kBody + 410), 0);
  // A second start without the mirror request.
  put_u8(state(58), 0);
  start_layer(0, 0);
  EXPECT_EQ(p.mirror, 0);
  // The earlier mirror value was still 1, so the two fields now differ.
  EXPECT_EQ(p.previousMirror, 1);
}

TEST_F(LayerClockStartTest, RootReferenceRestartsUnlessAHintContinuesTheLastMotion) {
  struct Case {
    uint32_t layer, source;
    float hint;
    bool same_motion;
    bool cleared;
  };
  // From source 0 the reference survives when the layer has a hint and the motion equals the last
  // one; either alone is not enough. From source 1 it survives without both, and the state flags
  // stay set as well.
  const Case cases[] = {
      {0, 0, 0.0f, true, true},  {0, 0, 2.5f, true, false}, {0, 0, 2.5f, false, true},
      {1, 0, 2.5f, true, false}, {1, 0, 0.0f, true, true},  {1, 1, 0.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    put_u16(state(52), 0x30);
    put_u16(state(54), 0x40);
    controller().lastMotion[0] = c.same_motion ? 0x30 : 0x31;
    controller().lastMotion[1] = c.same_motion ? 0x40 : 0x41;
    put_f32(state(116 + 4 * c.layer), c.hint);
    // The other layer's hint is zeroed, so the layer's own hint must be what decides.
    put_f32(state(116 + 4 * (1 - c.layer)), 0.0f);
    for (uint32_t o : {59, 60, 69, 70}) put_u8(state(o), 1);
    for (uint32_t k = 0; k < 3; ++k) player(c.layer).rootReference[k] = 4.0f;
    start_layer(c.layer, c.source);
    EXPECT_EQ(player(c.layer).motion.get(), c.source == 0 ? 0x30 : 0x40);
    for (uint32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(player(c.layer).rootReference[k].get(), c.cleared ? 0.0f : 4.0f);
    }
    for (uint32_t o : {59, 60, 69, 70}) EXPECT_EQ(u8(state(o)), c.source == 0 ? 0 : 1) << o;
  }
}

TEST_F(LayerClockStartTest, ActionPhaseCarriesOverBetweenActionMotions) {
  put_phase(12, 16, 4);
  put_phase(13, 50, 0);
  put_phase(20, 20, 3);
  put_phase(21, 16, 0);
  struct Case {
    uint32_t active, event;
    uint16_t action, previous;
    int32_t frame;
    int16_t expected;  // 99: left alone
  };
  // Frame 46 + 1 = 47 is not below 50 - 3, so the motion starts at 0, while 45 + 1 = 46 still
  // carries over. The frame is left alone without an active event, with an event other than 0, for
  // action 9 below the table, or after action 26.
  const Case cases[] = {
      {1, 0, 13, 12, 40, 41},  // prev + 1, below the cycle length 50 minus 3
      {1, 0, 13, 12, 46, 0},  {1, 0, 13, 12, 45, 46},
      {1, 0, 20, 12, 40, 13},  // (40 + 4) / 16 = 2.75: 0.75 * 20 = 15, minus 3, plus 1
      {1, 0, 21, 12, 40, 0},   // 0.75 * 16 = 12, plus 1 = 13: not below 16 minus 3
      {0, 0, 13, 12, 40, 99}, {1, 1, 13, 12, 40, 99},
      {1, 0, 9, 12, 40, 99},  {1, 0, 13, 26, 40, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    put_u32(0x834204BC, c.active);
    put_u32(0x833B7454, c.event);
    put_u16(state(64), c.action);
    controller().lastAction = c.previous;
    player().previousFrame = c.frame;
    // The marker 99 separates a frame that was left alone from one set to 0.
    player().lowestStartFrame = 99;
    ctx.r3 = cm::motion_controller_address(kSlot);
    ctx.r4 = cm::character_state(kSlot);
    ctx.r5 = player_address();
    sub_8250FFF0(ctx, base);
    EXPECT_EQ(player().lowestStartFrame.get(), c.expected);
  }
}

TEST_F(LayerClockStartTest, ClockAdvancesWhilePlayingAndStopsAMotionPastItsLastFrame) {
  start_layer(0, 0);
  cm::MotionPlayer& p = player();
  // The start has asked for a script; taking that back leaves playing as the reason the clock
  // runs.
  p.scriptStart = 0;
  p.rate = 1.5f;
  put_f32(state(48), 2.0f);
  put_f32(state(44), 0.5f);
  p.timeBase = 3.0f;
  p.frameCount = 5;
  p.playing = 1;
  end_of_frame();
  // 1.5 * 2 * 0.5 * step 1 + 0.25
  EXPECT_EQ(p.timeBase.get(), 4.75f);
  EXPECT_EQ(p.time.get(), 4.75f);
  EXPECT_EQ(p.timeBaseFrame.get(), 4);
  EXPECT_EQ(p.frame.get(), 4);
  EXPECT_EQ(p.playing, 1);
  end_of_frame();
  // The clock adds 1.75 again and reaches 6.5. Frame 6 is past the count of 5, so the motion stops
  // and the layer finishes.
  EXPECT_EQ(p.frame.get(), 6);
  EXPECT_EQ(p.playing, 0);
  EXPECT_EQ(p.finished, 1);
  EXPECT_EQ(u8(state(61)), 1);
  // A finished layer waits: its clock stands still.
  p.playing = 1;
  end_of_frame();
  EXPECT_EQ(p.timeBase.get(), 6.5f);
  // Nothing runs: the clock does not move.
  start_layer(0, 0);
  p.scriptStart = 0;
  // Holding the last pose keeps an idle layer from finishing.
  p.holdLastPose = 1;
  p.timeBase = 2.0f;
  end_of_frame();
  EXPECT_EQ(p.timeBase.get(), 2.0f);
  EXPECT_EQ(p.finished, 0);
  // A stop request ends script and motion before the clock.
  p.scriptRunning = 1;
  p.playing = 1;
  p.stopRequest = 1;
  end_of_frame();
  EXPECT_EQ(p.timeBase.get(), 2.0f);
  // The three flags are unsigned bytes, so a sum of 0 means that each of them is 0.
  EXPECT_EQ(p.scriptRunning + p.playing + p.stopRequest, 0);
}

TEST_F(LayerClockStartTest, IdleLayerRepeatsHoldsOrFinishesAndHandsOverItsTurnOnce) {
  struct Case {
    uint8_t state, hold;
    uint32_t flags;
    uint8_t mirror;
    bool finished;
    int32_t body_turn;  // 7 = not handed over
    int16_t turn_left;
  };
  // An idle layer finishes only with state 0 and no hold. The turn then goes to the body, negated
  // when mirrored, unless flags is 1, which finishes the layer but keeps the turn at 300.
  const Case cases[] = {
      {0, 0, 0, 0, true, 300, 0},  {0, 0, 0, 1, true, -300, 0}, {0, 0, 1, 0, true, 7, 300},
      {1, 0, 0, 0, false, 7, 300}, {0, 1, 0, 0, false, 7, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    start_layer(0, 0);
    cm::MotionPlayer& p = player();
    p.scriptStart = 0;
    p.state = c.state;
    p.holdLastPose = c.hold;
    p.flags = c.flags;
    p.mirror = c.mirror;
    p.pendingTurn = 300;
    p.rootAccum[1] = 5.0f;
    // A body turn of 7 is the marker for no hand-over.
    put_u32(kBody + 368, 7);
    put_u8(state(60), 0);
    put_u8(state(61), 0);
    controller().startByte73 = 1;
    controller().rootStepDelay = 0;
    controller().firstStart = 0;
    // Finishing copies this 4 into fadeKindIndex; a layer that repeats or holds leaves the index
    // at 0.
    controller().startByte79 = 4;
    controller().fadeKindIndex = 0;
    end_of_frame();
    EXPECT_EQ(u8(state(61)), 1);
    EXPECT_EQ(p.finished, c.finished ? 1 : 0);
    EXPECT_EQ(static_cast<int32_t>(u32(kBody + 368)), c.body_turn);
    EXPECT_EQ(p.pendingTurn.get(), c.turn_left);
    const bool handed = c.finished && c.flags == 0;
    EXPECT_EQ(u8(state(60)), handed ? 1 : 0);
    EXPECT_EQ(controller().firstStart, handed ? 1 : 0);
    EXPECT_EQ(controller().fadeKindIndex, c.finished ? 4 : 0);
    // A repeating layer asks for its script again and drops the root movement gathered so far, so
    // the next round starts from zero.
    if (c.state != 0) {
      EXPECT_EQ(p.state, cm::kStateRepeat);
      EXPECT_EQ(p.scriptStart, 1);
      EXPECT_EQ(controller().startByte73, 0);
      EXPECT_EQ(controller().rootStepDelay, 1);
      EXPECT_EQ(p.rootAccum[1].get(), 0.0f);
    }
    // Only once: the finished layer is skipped on the next frames.
    p.pendingTurn = 55;
    // A second hand-over would replace the body turn with 55 or -55.
    end_of_frame();
    if (c.finished) {
      EXPECT_EQ(static_cast<int32_t>(u32(kBody + 368)), c.body_turn);
    }
  }
}

}  // namespace
}  // namespace velra::test
