// The motion track evaluator and its commands.
#include <cmath>
#include <vector>

#include "scene/scene_timeline/motion_track.h"
#include "track_script_fixture.h"

namespace velra::test {
namespace {

using game::scene_timeline::MotionTrack;

class MotionTrackEvalTest : public TrackScriptFixture {
 protected:
  // The opcodes these tests give the handlers in the command table.
  enum Op : uint16_t {
    // Values 0 to 8 index the handler table that SetUp writes, so their order must match the order
    // of the addresses there.
    kStop,
    kConstant,
    kLinear,
    kFourPoint,
    kKeySpline,
    kSkip,
    kRamp,
    kWaitValues,
    kWait,
    // The table has 12 entries, so 12 is the first opcode outside it.
    kEnd = 12
  };
  static constexpr uint32_t kTrack = kSlots + 1216;
  // One track takes 140 bytes; this is the one right after kTrack.
  static constexpr uint32_t kTrack1 = kSlots + 1356;

  void SetUp() override {
    TrackScriptFixture::SetUp();
    const uint32_t handlers[] = {0x82424070, 0x824240B0, 0x824240F8, 0x82424188, 0x82424228,
                                 0x82424320, 0x82424340, 0x82424400, 0x824244D0};
    // Entries 9 to 11 have no handler, so streams built here must not use those opcodes.
    for (uint32_t i = 0; i < 12; ++i) put_u32(0x82D79F54 + 4 * i, i < 9 ? handlers[i] : 0);
    // Key-spline weights giving the uniform Catmull-Rom segment with R = 0.5.
    put_f32(0x821CB16C, 3.0f);
    put_f32(0x821CE5A0, 4.0f);
    put_f32(0x821CE4A4, 2.0f);
    put_f32(0x821CE610, 5.0f);
    // The ramp test expects mirroring on number 2 alone. These stored numbers are separate from
    // the one evaluate() passes in r5, which decides the value offset.
    track().track_number = 2;
    guest::at<MotionTrack>(base, kTrack1).track_number = 3;
  }

  MotionTrack& track(uint32_t at = kTrack) { return guest::at<MotionTrack>(base, at); }

  // Runs one update: commands first, then the value, then the step of phase and gate. The result
  // is 1 when the update produced a value and 0 when the track was idle and kept its old one.
  uint32_t evaluate(uint32_t at = kTrack, uint32_t number = 0) {
    ctx.r3 = kSlots;
    ctx.r4 = at;
    ctx.r5 = number;
    sub_82423B48(ctx, base);
    return guest::r32(ctx.r3);
  }

  // The curve sampler's fraction for a position, as the evaluator asks it.
  float sampled(int32_t index, int32_t count, int32_t ease) {
    // The sampler runs on a copy of the context, so asking for a fraction leaves the registers of
    // the test's own calls alone.
    PPCContext c = ctx;
    c.r3 = guest::sign_extend(index);
    c.r4 = guest::sign_extend(count);
    c.r5 = guest::sign_extend(ease);
    c.r6 = 0;
    c.r7 = 1;
    sub_82417810(c, base);
    return static_cast<float>(c.f1);
  }
};

// Three updates traced with K0 = 0: the first runs the constant and the wait, setting the gate to
// 2 and counting it to 1; the second runs no command and counts to 0; the third finds the gate no
// longer above K0 and reads on.
TEST_F(MotionTrackEvalTest, CommandsRunUntilAWaitHoldsThemAndResumeAfterIt) {
  const uint32_t first = command(kConstant, {bits(5.0f)});
  command(kWait, {2});  // frames(2) = truncate(0.5 + 2) = 2 steps
  const uint32_t second = command(kConstant, {bits(7.0f)});
  const uint32_t end = command(kEnd);
  track().command = first;

  EXPECT_EQ(evaluate(), 1u);
  EXPECT_EQ(track().value, 5.0f);
  EXPECT_EQ(track().start_ref, first + 4) << "the constant is read in place";
  EXPECT_EQ(track().command, second);
  EXPECT_EQ(track().gate, 1.0f) << "the wait counted down once in the call that set it";
  EXPECT_EQ(track().mode, 0) << "a constant's empty segment ends at once";

  // The first constant's segment has already ended, so this update has nothing to evaluate and
  // returns 0.
  EXPECT_EQ(evaluate(), 0u);
  EXPECT_EQ(track().command, second) << "no command runs while the gate is above K0";
  EXPECT_EQ(track().gate, 0.0f);

  EXPECT_EQ(evaluate(), 1u);
  EXPECT_EQ(track().value, 7.0f);
  EXPECT_EQ(track().command, end) << "an opcode of 12 ends the stream";
}

TEST_F(MotionTrackEvalTest, EndOfStreamOpcodesRunNothingButTheTrackStillSteps) {
  // 12 lies just past the table, and 0xFFFF would be -1 if read as signed, so both ends of the
  // range check are tried. The argument 9.0 would show up as the value if the command were run as
  // a constant.
  for (const uint16_t opcode : {uint16_t{12}, uint16_t{0xFFFF}}) {
    put_u32(kData, 0x40400000);  // 3.0
    start_stream(kStreams);
    const uint32_t stream = command(opcode, {bits(9.0f)});
    MotionTrack& t = track();
    t.command = stream;
    t.mode = 1;
    t.start_ref = kData;
    t.count = 3;
    t.phase = 0.0f;
    t.substep = 0.0f;
    t.gate = 0.0f;
    EXPECT_EQ(evaluate(), 1u) << opcode;
    EXPECT_EQ(t.value, 3.0f) << opcode;
    EXPECT_EQ(t.command, stream) << opcode;
    EXPECT_EQ(t.phase, 1.0f) << opcode;
  }
}

// A skip that leaves the stream where it was or sends it back ends the
// commands of this update, which still produces its value; forward commands
// run on, 512 in one update at most.
TEST_F(MotionTrackEvalTest, SkipsThatDoNotMoveForwardWaitForTheNextUpdate) {
  // Offsets are in bytes, lengths in words. In the third case the skip at 0 goes to 8, the one at
  // 8 to 12, and the one at 12 back to 8, where the update stops; the next update makes the same
  // short loop. With 600 single steps the first update stops after 512 at byte 2048, and the
  // second reaches the end at 2400.
  struct Case {
    const char* name;
    std::vector<int16_t> lengths;      // of skips from the stream's start, then the end
    uint32_t first_stop, second_stop;  // stream offsets after each update
  } cases[] = {
      {"zero length", {0}, 0, 0},
      {"a loop of two", {1, -1}, 0, 0},
      {"back into the stream", {2, 0, 1, -1}, 8, 8},
      {"forward to the end", {1, 3, 0, 0, 1}, 20, 20},
      {"more than 512", std::vector<int16_t>(600, 1), 4 * 512, 4 * 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t at = kStreams;
    for (const int16_t length : c.lengths) {
      put_u16(at, kSkip);
      put_u16(at + 2, static_cast<uint16_t>(length));
      at += 4;
    }
    put_u16(at, kEnd);
    put_f32(kData, 4.0f);
    MotionTrack& t = track();
    t.command = kStreams;
    t.mode = 1;
    t.start_ref = kData;
    // A count of 10 keeps the constant segment alive through both updates, so each still has a
    // value to produce.
    t.count = 10;
    t.phase = 0.0f;
    EXPECT_EQ(evaluate(), 1u);
    EXPECT_EQ(t.command, kStreams + c.first_stop);
    EXPECT_EQ(evaluate(), 1u);
    EXPECT_EQ(t.command, kStreams + c.second_stop);
    EXPECT_EQ(t.value, 4.0f);
  }
}

TEST_F(MotionTrackEvalTest, FlaggedWaitEndsAfterOneStepPerTimerPeriod) {
  for (const uint32_t selector : {0u, 1u}) {
    for (uint32_t i = 0; i < 5; ++i) put_f32(0x82D79F84 + 12 + 4 * i, 100.0f + i);
    start_stream(kStreams);
    const uint32_t wait = command(
        kWaitValues, {2, selector, bits(1.0f), bits(2.0f), bits(3.0f), bits(4.0f), bits(5.0f)});
    command(kEnd);
    MotionTrack& t = track();
    t.command = wait;
    t.gate = 0.0f;
    evaluate();
    EXPECT_EQ(t.waiting, 1);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(t.wait_values[i], selector == 0 ? 1.0f + i : 100.0f + i) << selector << " " << i;
    // A divider of two calls at first, of one call once re-armed with K1.
    t.gate = 1.5f;
    t.gate_timer = 2.0f;
    // The first call only takes the timer from 2 to 1. The second uses it up, so the gate drops to
    // 0.5 and the timer is set to 1; the third therefore steps at once to -0.5, and only then does
    // waiting clear.
    const float gates[] = {1.5f, 0.5f, -0.5f};
    const int32_t waiting[] = {1, 1, 0};
    for (int call = 0; call < 3; ++call) {
      evaluate();
      EXPECT_EQ(t.gate, gates[call]) << call;
      EXPECT_EQ(t.waiting, waiting[call]) << call;
    }
  }
}

// A length of 4 gives five values, for phases 0 to 4, because the segment ends only once the phase
// has passed its length. The sixth update finds the track idle.
TEST_F(MotionTrackEvalTest, LinearSegmentStartsExactlyAtItsStartAndEndsAtItsEnd) {
  const uint32_t stream = command(kLinear, {4, 0, bits(2.0f), bits(10.0f)});
  command(kEnd);
  track().command = stream;
  for (int32_t k = 0; k <= 4; ++k) {
    ASSERT_EQ(evaluate(), 1u) << k;
    const float t = sampled(k, 4, 0);
    // 8 is the span 10 - 2. The comparison is exact, so the expected value must use the same
    // single rounding of a fused multiply-add.
    EXPECT_EQ(track().value, guest::fma(8.0f, t, 2.0f)) << k;
  }
  EXPECT_EQ(track().count, 4);
  EXPECT_EQ(track().mode, 0) << "the segment ended when the phase passed its length";
  EXPECT_EQ(evaluate(), 0u);
  EXPECT_EQ(track().value, 10.0f) << "an idle track keeps its last value";
}

// The table holds entries 0 to count; any other phase reads the nearest of
// them, never the guard words on either side.
TEST_F(MotionTrackEvalTest, TableModeIndexStaysWithinTheTable) {
  for (uint32_t i = 0; i < 4; ++i) put_f32(kData + 4 * i, 10.0f * (i + 1));
  put_f32(kData + 16, 999.0f);
  put_f32(kData - 4, -999.0f);
  // The count is the last index, not the number of entries: with 3, phase 2.7 truncates to entry 2
  // and 9.0 is held at entry 3. 3e9 does not fit an int32 and must still end at the top, while NaN
  // and a count of -1 both give entry 0.
  struct Case {
    float phase;
    int32_t count;
    float value;
  } cases[] = {
      {2.7f, 3, 30}, {9.0f, 3, 40}, {3e9f, 3, 40}, {-2.0f, 3, 10}, {NAN, 3, 10}, {1.0f, -1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    MotionTrack& t = track();
    t.mode = 8;
    t.table = kData;
    t.count = c.count;
    t.phase = c.phase;
    t.substep = 0.0f;
    EXPECT_EQ(evaluate(), 1u);
    EXPECT_EQ(t.value, c.value);
  }
}

TEST_F(MotionTrackEvalTest, ValueOffsetOnlyForTheSecondTrackOfClassesZeroTwoAndThree) {
  struct Case {
    uint32_t number;
    uint8_t character_class;
    uint8_t scale_mode;
    int32_t mode;
    float expected;
  };
  // The base value is 1. Class 0 adds 100, classes 2 and 3 add 200, and this happens only for
  // number 1 with scale mode 1.
  const Case cases[] = {
      {0, 0, 1, 1, 1.0f},  {1, 0, 1, 1, 101.0f}, {1, 2, 1, 1, 201.0f}, {1, 3, 1, 1, 201.0f},
      {1, 1, 1, 1, 1.0f},  {1, 4, 1, 1, 1.0f},   {1, 0, 0, 1, 1.0f},   {1, 0, 2, 1, 1.0f},
      {1, 0, 1, 8, 30.0f},  // the table lookup takes no offset
  };
  // This byte is the index into the class table, which is why the loop writes the class at
  // 0x82C2911C + 7.
  put_u8(0x833B8521, 7);
  put_f32(0x8228BD1C, 100.0f);
  put_f32(0x8228BD24, 200.0f);
  put_f32(kData, 1.0f);
  for (uint32_t i = 0; i < 4; ++i) put_f32(kData + 16 + 4 * i, 10.0f * (i + 1));
  for (const Case& c : cases) {
    put_u8(0x82C2911C + 7, c.character_class);
    put_u8(0x833B4C68, c.scale_mode);
    MotionTrack& t = track(kTrack1);
    t.mode = c.mode;
    t.start_ref = kData;
    t.table = kData + 16;
    t.phase = 2.7f;  // the table index is truncated: entry 2
    t.count = 10;
    // The same track is used with both numbers, so the offset has to follow the argument and not
    // the track's address.
    EXPECT_EQ(evaluate(kTrack1, c.number), 1u);
    EXPECT_EQ(t.value, c.expected)
        << c.number << " " << int{c.character_class} << " " << int{c.scale_mode} << " " << c.mode;
  }
}

TEST_F(MotionTrackEvalTest, KeySplineIsTheUniformCatmullRomSegment) {
  const float p[4] = {1.0f, 2.0f, 4.0f, 8.0f};  // before, start, end, after
  MotionTrack& t = track();
  for (int32_t k = 0; k <= 4; ++k) {
    // The cells are not in key order: before, start, end and after sit in cells 1, 0, 3 and 2, at
    // byte offsets 4, 0, 12 and 8. The references below must follow that order.
    t.cell1 = p[0], t.cell0 = p[1], t.cell3 = p[2], t.cell2 = p[3];
    t.prev_ref = kTrack + 4, t.start_ref = kTrack, t.end_ref = kTrack + 12, t.next_ref = kTrack + 8;
    t.mode = 3;
    t.ease = 2;  // not used: the key spline samples with ease 0
    t.count = 4;
    t.phase = static_cast<float>(k);
    t.substep = 0.0f;
    ASSERT_EQ(evaluate(), 1u);
    const double s = sampled(k, 4, 0), s2 = s * s, s3 = s2 * s;
    // At s = 0 the weights leave 0.5 * 2 * p[1] = 2, the start key; at s = 1 they leave 0.5 * 2 *
    // p[2] = 4, the end key. The outer keys only shape the curve between.
    const double expected = 0.5 * ((-s + 2 * s2 - s3) * p[0] + (2 - 5 * s2 + 3 * s3) * p[1] +
                                   (s + 4 * s2 - 3 * s3) * p[2] + (s3 - s2) * p[3]);
    EXPECT_NEAR(t.value, expected, 1e-5) << k;
  }
  t.phase = 0.0f;
  t.mode = 3;
  evaluate();
  EXPECT_EQ(t.value, p[1]) << "t = 0 gives the start key";
}

// The first and last keys serve only as neighbours. With n = 5 the keys are 10 to 50, the segments
// run 20 to 30 and 30 to 40, and the track then holds 40.
TEST_F(MotionTrackEvalTest, KeySplineOfNKeysPlaysNMinusThreeSegmentsThenHolds) {
  for (const int32_t n : {4, 5, 6, 7}) {
    start_stream(kStreams);
    // A duration of 2 * (n - 3) shared among n - 3 segments gives 2 frames each, whatever n is.
    std::vector<uint32_t> args = {static_cast<uint32_t>(2 * (n - 3)), static_cast<uint32_t>(n), 0};
    for (int32_t i = 0; i < n; ++i) args.push_back(bits(10.0f * (i + 1)));
    const uint32_t at = cursor();
    put_u16(at, kKeySpline);
    put_u16(at + 2, static_cast<uint16_t>(1 + args.size()));
    for (size_t i = 0; i < args.size(); ++i)
      put_u32(at + 4 + 4 * static_cast<uint32_t>(i), args[i]);
    put_u16(at + 4 * static_cast<uint32_t>(1 + args.size()), kEnd);
    MotionTrack& t = track();
    // The previous round leaves a finished spline holding in mode 3, so the mode is cleared before
    // the next stream starts.
    t.mode = 0;
    t.command = at;
    std::vector<float> starts;
    int32_t last_index = 0;
    for (int call = 0; call < 4 * n; ++call) {
      ASSERT_EQ(evaluate(), 1u) << n << " " << call;
      // A new segment is noticed by a change of its start key, which works because neighbouring
      // keys differ.
      if (starts.empty() || starts.back() != t.cell0) starts.push_back(t.cell0);
      // Taken after the last call but one, so the check below sees exactly one more step of the
      // index, made while the spline is already holding.
      if (call == 4 * n - 2) last_index = t.key_index;
    }
    EXPECT_EQ(t.count, 2) << "frames(duration / (n - 3))";
    ASSERT_EQ(starts.size(), static_cast<size_t>(n - 3)) << n;
    for (int32_t s = 0; s < n - 3; ++s) EXPECT_EQ(starts[s], 10.0f * (s + 2)) << n << " " << s;
    EXPECT_EQ(t.mode, 3) << "a finished key spline holds";
    EXPECT_EQ(t.value, 10.0f * (n - 1)) << "the final segment's end key";
    EXPECT_EQ(t.key_index, last_index + 1) << "the key index moves on once per call";
  }
}

// Three keys make the divisor n - 3 zero. The trap is logged, execution goes on with a quotient of
// 0, and the rest of the command is still set up.
TEST_F(MotionTrackEvalTest, KeySplineOfThreeKeysTrapsAndTakesAZeroQuotient) {
  const uint32_t at = command(kKeySpline, {9, 3, 1, bits(1.0f), bits(2.0f), bits(3.0f)});
  track().command = at;
  // With 0.75, rounding to nearest would give 1, so a count of 0 shows truncation.
  put_f32(kR, 0.75f);
  ctx.r3 = kSlots;
  ctx.r4 = kTrack;
  sub_82424228(ctx, base);
  EXPECT_TRUE(logged("cpu", "tw/td trap hit"));
  const MotionTrack& t = track();
  EXPECT_EQ(t.count, 0) << "frames(0) = truncate(R)";
  EXPECT_EQ(t.mode, 3);
  EXPECT_EQ(t.key_index, 1);
  EXPECT_EQ(t.key_count, 3);
  EXPECT_EQ(t.ease, 1);
  EXPECT_EQ(t.keys, at + 16);
  EXPECT_EQ(t.cell1, 1.0f);
  EXPECT_EQ(t.cell0, 2.0f);
  EXPECT_EQ(t.cell3, 3.0f);
  EXPECT_EQ(t.prev_ref, kTrack + 4);
  EXPECT_EQ(t.start_ref, kTrack);
  EXPECT_EQ(t.end_ref, kTrack + 12);
  EXPECT_EQ(t.next_ref, kTrack + 8);
  EXPECT_EQ(t.command, at + 28);
}

// The start is read through live_refs[0] when the command runs and stored in cell0, at offset 0 of
// the track, so start_ref is the track's own address. The end value stays in the stream at +12.
TEST_F(MotionTrackEvalTest, RampStartsFromTheDrivenValueMirroredOnlyOnTrackTwo) {
  struct Case {
    uint8_t mirror;
    uint32_t track;
    float start;
  };
  const Case cases[] = {{1, kTrack, -3.0f}, {1, kTrack1, 3.0f}, {0, kTrack, 3.0f}};
  put_f32(kData, 3.0f);
  for (const Case& c : cases) {
    start_stream(kStreams);
    const uint32_t at = command(kRamp, {4, 2, bits(6.0f)});
    put_u8(kSlots + 1954, c.mirror);
    MotionTrack& t = track(c.track);
    t.live_refs[0] = kData;
    t.command = at;
    ctx.r3 = kSlots;
    ctx.r4 = c.track;
    sub_82424340(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
    EXPECT_EQ(t.cell0, c.start) << int{c.mirror} << " " << c.track;
    EXPECT_EQ(t.start_ref, c.track);
    EXPECT_EQ(t.end_ref, at + 12);
    EXPECT_EQ(t.mode, 2);
    EXPECT_EQ(t.phase, 1.0f) << "a ramp starts at K1";
    EXPECT_EQ(t.count, 5) << "frames(duration + 1)";
    EXPECT_EQ(t.ease, 2);
    EXPECT_EQ(t.command, at + 16);
  }
}

// Each handler leaves the command pointer at the next command, so the three run in stream order
// without setting it again.
TEST_F(MotionTrackEvalTest, CurveCommandsReferToTheirValuesInTheStream) {
  put_f32(kDurationScale, 2.0f);
  const uint32_t four = command(kFourPoint, {6, 1, bits(1.0f), bits(2.0f), bits(3.0f), bits(4.0f)});
  const uint32_t skip = command(kSkip, {0xDEAD});
  const uint32_t stop = command(kStop);
  command(kEnd);
  track().command = four;
  ctx.r3 = kSlots;
  ctx.r4 = kTrack;
  sub_82424188(ctx, base);
  MotionTrack& t = track();
  EXPECT_EQ(t.mode, 4);
  EXPECT_EQ(t.count, 3) << "frames(6) = truncate(0.5 + 6 / 2)";
  EXPECT_EQ(t.ease, 1);
  // The stream order is start, previous, next, end, so the two middle values are the neighbours
  // and the segment ends on the fourth.
  EXPECT_EQ(t.start_ref, four + 12);
  EXPECT_EQ(t.prev_ref, four + 16);
  EXPECT_EQ(t.next_ref, four + 20);
  EXPECT_EQ(t.end_ref, four + 24);
  EXPECT_EQ(t.command, skip);
  sub_82424320(ctx, base);
  EXPECT_EQ(t.command, stop);
  // A non-zero phase is set first so that the stop's reset to 0 can be seen.
  t.phase = 2.0f;
  sub_82424070(ctx, base);
  EXPECT_EQ(t.mode, 0);
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.phase, 0.0f);
  EXPECT_EQ(t.command, stop + 4);
}

}  // namespace
}  // namespace velra::test
