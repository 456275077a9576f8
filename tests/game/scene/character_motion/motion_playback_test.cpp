// Motion start and per-frame playback of a motion player: the cursors bound
// to a motion's channels, sampling between whole frames, the root translation
// it gathers and the events it fires.
#include <bit>
#include <cmath>
#include <limits>

#include "motion_player_test.h"
#include "render/model_instances/blend_slots.h"

namespace velra::test {
namespace {

namespace mi = game::model_instances;

// Drives a layer-0 player through motion start and evaluation and checks the state they share.
// Starting turns a motion's chunks into 60 channel cursors and one event cursor; evaluation
// samples those cursors into pose blocks, adds the first three channels to the root translation
// and runs due events. Most tests skip the start and bind raw arrays instead, whose value is
// channel * 100 + frame, so a result shows which channel and frame it came from.
class MotionPlaybackTest : public MotionPlayerTest {
 protected:
  static constexpr uint32_t kEvents = 0x83E02000;

  void SetUp() override {
    MotionPlayerTest::SetUp();
    set_up_player();
    player().motion = 0x2003;
    player().motionIndex = 3;
    guest::at<guest::be<uint32_t>>(base, 0x83426FCC) = player_address();
  }
  void start() {
    ctx.r3 = kSlot;
    ctx.r4 = 0;
    sub_82511048(ctx, base);
  }
  // Just the slot is passed, with no layer; SetUp has already stored the layer-0 player's address
  // in a global word.
  void evaluate() {
    ctx.r3 = kSlot;
    sub_82511570(ctx, base);
  }
  cm::MotionEventCursor& events() {
    return guest::at<cm::MotionEventCursor>(base, cm::motion_event_cursor(kSlot));
  }
  // The first word of a pose block is the frame it holds. No test samples frame -5, so no block
  // can pass for an already sampled one; starting a motion writes the same marker.
  void stale_blocks() {
    for (uint32_t i = 0; i < 3; ++i) put_u32(block(i), static_cast<uint32_t>(-5));
  }
};

TEST_F(MotionPlaybackTest, StartBindsKeyedCursorsThroughTheChannelMapAndArmsEvents) {
  const uint32_t words[4] = {0x83E03000, 0, 0x83E03100, 0x83E03200};
  // Kind 0 carries the channel words, with the frame count in the low half. The kind 5 chunk must
  // be stepped over by its word count to reach the event stream in kind 2.
  const uint32_t h = header(true, 0, 4, 40);
  put_motion(3, {{h, words[0], words[1], words[2], words[3]},
                 {header(true, 5, 1, 0), 0x12345678},
                 {header(false, 2, 1, 0), kEvents}});
  for (uint32_t i = 0; i < 60; ++i) {
    // The plain and the mirrored map differ by one, so each mirror setting gives a channel another
    // word: channel 3 takes words[3] plainly and words[0] mirrored. Channel 1 plainly meets the
    // zero word and falls back to the default stream.
    put_u32(0x82BE40C0 + 4 * i, i % 4);
    put_u32(0x82BE41B0 + 4 * i, (i + 1) % 4);
  }
  for (uint32_t mirror = 0; mirror < 2; ++mirror) {
    SCOPED_TRACE(mirror);
    player().mirror = static_cast<uint8_t>(mirror);
    // Leftover values that the start has to overwrite, here and in the pose blocks.
    for (uint32_t i = 0; i < 60; ++i) channel(i).spanLength = 77;
    for (uint32_t i = 0; i < 3; ++i) put_u32(block(i) + 8, 0x100);
    start();
    EXPECT_EQ(player().chunkHeader.get(), h);
    EXPECT_EQ(player().frameCount.get(), 40);
    for (uint32_t i = 0; i < 60; ++i) {
      const uint32_t w = words[mirror ? (i + 1) % 4 : i % 4];
      EXPECT_EQ(channel(i).next.get(), w != 0 ? w : kDefaultStream) << i;
      EXPECT_EQ(channel(i).spanStart.get(), 0);
      // An end of 1 makes the first span due at frame 1, since a cursor decodes once the frame
      // reaches its span's end.
      EXPECT_EQ(channel(i).spanEnd.get(), 1u);
      EXPECT_EQ(channel(i).spanLength.get(), 0);
    }
    EXPECT_EQ(events().next.get(), kEvents);
    EXPECT_EQ(events().frame.get(), 1);
    EXPECT_EQ(events().dueAt.get(), 1);
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(static_cast<int32_t>(u32(block(i))), -5);
      EXPECT_EQ(u32(block(i) + 8), 0u);
    }
  }
}

TEST_F(MotionPlaybackTest, StartWithoutChannelChunkBindsTheDefaultStreamAndNoEvents) {
  // Motion 3 has an event chunk only; motion 4 does not exist.
  put_motion(3, {{header(false, 2, 1, 0), kEvents}});
  for (uint16_t index : {3, 4}) {
    player().motionIndex = index;
    // A leftover stream address that must be cleared: without a channel chunk even motion 3's own
    // event chunk is not bound.
    events().next = 0x83E0FFF0;
    start();
    EXPECT_EQ(player().chunkHeader.get(), 0u);
    EXPECT_EQ(player().frameCount.get(), 0);
    for (uint32_t i = 0; i < 60; ++i) EXPECT_EQ(channel(i).next.get(), kDefaultStream);
    EXPECT_EQ(events().next.get(), 0u);
  }
}

TEST_F(MotionPlaybackTest, EvaluationSamplesOneFrameOrBlendsTwo) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float time;
    int32_t frame;  // whole frame sampled
    float frac;     // 0: a single sample
  };
  // A fraction of up to 0.0625 is dropped, so 3.0625 is a single sample while 3.125 blends frames
  // 3 and 4. Times below 1 and NaN sample frame 1 with no fraction.
  const Case cases[] = {
      {3.0f, 3, 0.0f}, {3.5f, 3, 0.5f}, {3.0625f, 3, 0.0f}, {3.125f, 3, 0.125f},
      {0.5f, 1, 0.0f}, {nan, 1, 0.0f},  {-7.0f, 1, 0.0f},   {1.25f, 1, 0.25f},
  };
  // Raw cursors can be sampled in any order, which these cases need: keyed cursors do not rewind.
  use_raw_arrays(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    stale_blocks();
    for (uint32_t k = 0; k < 3; ++k) {
      player().rootAccum[k] = 0.0f;
      player().rootReference[k] = 0.0f;
    }
    player().time = c.time;
    player().frame = 77;
    evaluate();
    const cm::MotionPlayer& p = player();
    // The time is stored as given, not clamped. Bits are compared because NaN is unequal to
    // itself.
    EXPECT_EQ(std::bit_cast<uint32_t>(p.previousTime.get()), std::bit_cast<uint32_t>(c.time));
    EXPECT_EQ(p.previousFrame.get(), 77);
    EXPECT_EQ(p.fraction.get(), c.frac);
    const uint32_t out = p.outputPose.get();
    EXPECT_EQ(static_cast<int32_t>(u32(p.framePose.get())), c.frame);
    // A single sample goes straight into the output block; a blend needs two more blocks for its
    // source frames, and its output is marked with frame 0.
    if (c.frac == 0.0f) {
      EXPECT_EQ(p.framePose.get(), out);
      EXPECT_EQ(p.nextFramePose.get(), out);
    } else {
      EXPECT_EQ(static_cast<int32_t>(u32(p.nextFramePose.get())), c.frame + 1);
      EXPECT_NE(out, p.framePose.get());
      EXPECT_NE(out, p.nextFramePose.get());
      EXPECT_EQ(u32(out), 0u);
    }
    for (uint32_t i = 0; i < 60; ++i) {
      // Values rise by 1 per frame, so blending adds exactly the fraction: channel 2 at 3.5 gives
      // 203.5. With accumulator and reference zeroed, the root gets the same number.
      const float v = value(i, c.frame) + c.frac;
      EXPECT_FLOAT_EQ(pose_float(out, i), v) << i;
      if (i < 3) {
        EXPECT_FLOAT_EQ(p.rootAccum[i].get(), v);
        EXPECT_FLOAT_EQ(p.rootReference[i].get(), v);
      }
    }
  }
}

TEST_F(MotionPlaybackTest, RootTranslationAccumulatesAndReBasingMovesOnlyTheReference) {
  use_raw_arrays(10);
  stale_blocks();
  player().time = 3.0f;
  evaluate();
  // For channel 0 the first evaluation leaves 3 in both accumulator and reference. Re-basing makes
  // the reference 7, so frame 5 adds -2 and the accumulator ends at 1, where it would otherwise
  // reach 5. The request is used up by one evaluation.
  player().rebaseFrame = 7.0f;
  player().time = 5.0f;
  evaluate();
  EXPECT_EQ(player().rebaseFrame.get(), 0.0f);
  for (uint32_t k = 0; k < 3; ++k) {
    // value(3) + (value(5) - value(7)): the re-based reference takes the
    // place of frame 3's.
    EXPECT_EQ(player().rootAccum[k].get(), value(k, 3) + (value(k, 5) - value(k, 7))) << k;
    EXPECT_EQ(player().rootReference[k].get(), value(k, 5)) << k;
  }
}

TEST_F(MotionPlaybackTest, EvaluationRunsTheEventsDueUpToTheCurrentFrame) {
  put_u32(mi::kUpdateCounter, 1);
  put_u8(cm::character_state(kSlot) + mi::kBlendSlotByte, 0);
  auto request = [&](uint32_t ch) {
    return guest::at<mi::ShapeChannel>(base, mi::shape_channel(0, ch)).request.value.get();
  };
  // Channel 0 request, wait for frame 3, a wait already due, channel 1
  // request, end.
  put_bytes(kEvents, {0x20, 9, 12, 0x01, 3, 0x01, 2, 0x21, 4, 5, 0x00});
  use_raw_arrays(10);
  events() = {};
  events().next = kEvents;
  events().frame = 1;
  events().dueAt = 1;
  // The time stays at 1 throughout; the player's frame alone makes events due.
  player().time = 1.0f;
  player().frame = 1;
  evaluate();
  EXPECT_EQ(request(0), 9);
  EXPECT_EQ(request(1), 0);
  EXPECT_EQ(events().next.get(), kEvents + 5);
  EXPECT_EQ(events().dueAt.get(), 3);
  player().frame = 2;
  evaluate();
  EXPECT_EQ(request(1), 0);
  player().frame = 3;
  evaluate();
  // One evaluation passes the wait for frame 2, the request and the end, which sets the due frame
  // to 3 + 1.
  EXPECT_EQ(request(1), 4);
  EXPECT_EQ(events().next.get(), 0u);
  EXPECT_EQ(events().dueAt.get(), 4);
  // The ended stream stays silent.
  events().dueAt = 0;
  player().frame = 9;
  evaluate();
  // A cursor at 0 is left alone entirely: its frame is not even moved to 9, although the due frame
  // of 0 has passed.
  EXPECT_EQ(events().frame.get(), 3);
}

TEST_F(MotionPlaybackTest, ScriptAndStartRequestsTurnIntoRunningScriptAndPlayingMotion) {
  cm::MotionPlayer& p = player();
  p.scriptStart = 1;
  p.scriptPosition = 0x83E0AAAA;
  p.waitFrame = 1;  // nothing of the script is due
  ctx.r3 = kSlot;
  ctx.r4 = 0;
  // Script step first, then motion start, as in the per-frame pass.
  sub_8250FB18(ctx, base);
  EXPECT_EQ(p.scriptStart, 0);
  EXPECT_EQ(p.scriptRunning, 1);
  EXPECT_EQ(p.scriptPosition.get(), 0u);  // no script bank is loaded
  put_motion(3, {{header(false, 0, 0, 12)}});
  p.startRequest = 1;
  p.time = 2.75f;
  ctx.r3 = kSlot;
  ctx.r4 = 0;
  sub_8250FBB0(ctx, base);
  EXPECT_EQ(p.startRequest, 0);
  EXPECT_EQ(p.playing, 1);
  EXPECT_EQ(p.timeBase.get(), 2.75f);
  // The base frame is the time cut to a whole number, and the same call already samples it: frame
  // 2 is in the pose block.
  EXPECT_EQ(p.timeBaseFrame.get(), 2);
  EXPECT_EQ(p.frameCount.get(), 12);
  EXPECT_EQ(static_cast<int32_t>(u32(p.framePose.get())), 2);
}

}  // namespace
}  // namespace velra::test
