// Camera track commands that start a segment or pick the frame: straight
// segment, key spline, the two continuations, character follow and
// reference frame.
#include <bit>
#include <limits>

#include "camera_track_test.h"

namespace velra::test {
namespace {

// Feeds one camera track command at a time to its guest handler and checks the track fields and
// the four 16-byte cells at kTrack. A test writes the arguments from kStream + 4 on, then goes
// through run(), which adds the command header and checks the result and the step to the next
// command. Segment commands fill the cells and aim the start, end and neighbour references at
// them. PointTrackContinuationTest adds a moving live point from which the new segment must carry
// on.
class PointTrackCommandTest : public CameraTrackTest {
 protected:
  static constexpr uint32_t kEarlier = kLive + 0x10;  // the driven point one update earlier
  static constexpr uint32_t kChange = kLive + 0x20;   // its previous-minus-current difference

  void SetUp() override {
    CameraTrackTest::SetUp();
    put_f32(0x823EB8BC, 0.5f);  // lead factor of the continuation
    track().live_refs[0] = kLive;
    track().live_refs[1] = kEarlier;
    track().live_refs[2] = kChange;
    // Nonzero leftovers, so a handler that fails to restart the phase or sub-step is caught on its
    // first run.
    track().phase = 5.0f;
    track().substep = 0.5f;
  }

  void put_words(uint32_t a, std::initializer_list<uint32_t> words) {
    for (uint32_t w : words) {
      put_u32(a, w);
      a += 4;
    }
  }
  static uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

  // Runs `handler` on a command at kStream (code 0, `length` words).
  void run(PPCFunc* handler, int16_t length) {
    put_command(kStream, 0, length);
    track().command = kStream;
    run_command(handler);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
    // The step comes from the header's signed length, not from the words the handler read: -2
    // moves the pointer 8 bytes back.
    EXPECT_EQ(static_cast<uint32_t>(track().command), kStream + 4 * length);
  }
};

TEST_F(PointTrackCommandTest, StraightSegmentRunsFromCellZeroToCellThree) {
  put_f32(0x834262A0, 2.0f);
  put_words(kStream + 4, {5, 2});
  put_xyz(kStream + 12, 1, 2, 3);
  put_xyz(kStream + 24, 4, 5, 6);
  // The two points take three words each from +12, so +36 is the first word past them. Read as a
  // w, it would put 99 into cell three, where 1 is expected.
  put_f32(kStream + 36, 99.0f);  // what follows the points is not a w
  for (int16_t length : {10, -2}) {
    run(sub_824228E0, length);
    EXPECT_EQ(static_cast<int32_t>(track().mode), 2);
    EXPECT_EQ(static_cast<int32_t>(track().count), 3) << "truncate(0.5 + 5 / 2)";
    EXPECT_EQ(static_cast<int32_t>(track().ease), 2);
    EXPECT_EQ(static_cast<float>(track().phase), 0.0f);
    EXPECT_EQ(static_cast<float>(track().substep), 0.0f);
    EXPECT_EQ(point(kTrack), (Point{1, 2, 3, 1}));
    EXPECT_EQ(point(kTrack + 48), (Point{4, 5, 6, 1}));
    EXPECT_EQ(static_cast<uint32_t>(track().start_ref), kTrack);
    EXPECT_EQ(static_cast<uint32_t>(track().end_ref), kTrack + 48);
  }
}

TEST_F(PointTrackCommandTest, KeySplineDividesTheDurationOverItsSegments) {
  struct Case {
    int32_t k, n, count;
  };
  // The duration n is divided by k - 3, because a segment needs a neighbour key on both sides. The
  // quotient truncates and is then turned into frames: for k = 5, n = -7 it is -7 / 2 = -3, then
  // truncate(0.5 - 3) = -2.
  for (const Case& c : {Case{4, 9, 9}, Case{5, 7, 3}, Case{5, -7, -2}, Case{7, 9, 2}}) {
    put_words(kStream + 4, {static_cast<uint32_t>(c.n), static_cast<uint32_t>(c.k), 1});
    for (uint32_t i = 0; i < 4; ++i) put_xyz(kStream + 16 + 12 * i, 10.0f * i, 1, 2);
    run(sub_82422AB8, 32);
    EXPECT_EQ(static_cast<int32_t>(track().count), c.count) << c.k << " " << c.n;
    EXPECT_EQ(static_cast<int32_t>(track().mode), 3);
    EXPECT_EQ(static_cast<int32_t>(track().key_index), 1);
    EXPECT_EQ(static_cast<int32_t>(track().key_count), c.k);
    EXPECT_EQ(static_cast<int32_t>(track().ease), 1);
    EXPECT_EQ(static_cast<uint32_t>(track().keys), kStream + 16);
    EXPECT_EQ(static_cast<float>(track().phase), 0.0f);
    // Point 1 starts the segment, point 2 ends it, 0 and 3 are its neighbours.
    EXPECT_EQ(point(kTrack + 16), (Point{0, 1, 2, 1}));
    EXPECT_EQ(point(kTrack + 0), (Point{10, 1, 2, 1}));
    EXPECT_EQ(point(kTrack + 48), (Point{20, 1, 2, 1}));
    EXPECT_EQ(point(kTrack + 32), (Point{30, 1, 2, 1}));
    EXPECT_EQ(static_cast<uint32_t>(track().prev_ref), kTrack + 16);
    EXPECT_EQ(static_cast<uint32_t>(track().start_ref), kTrack);
    EXPECT_EQ(static_cast<uint32_t>(track().end_ref), kTrack + 48);
    EXPECT_EQ(static_cast<uint32_t>(track().next_ref), kTrack + 32);
  }
  EXPECT_FALSE(logged("cpu", "tw/td trap hit"));
}

// Three keys make the divisor k - 3 zero. The handler goes on after the trap: it still stores the
// key count and advances the command.
TEST_F(PointTrackCommandTest, KeySplineOfThreePointsTrapsWithAZeroQuotient) {
  put_words(kStream + 4, {7, 3, 0});
  run(sub_82422AB8, 14);
  EXPECT_TRUE(logged("cpu", "tw/td trap hit (type 0)"));
  EXPECT_EQ(static_cast<int32_t>(track().count), 0) << "frames(0)";
  EXPECT_EQ(static_cast<int32_t>(track().key_count), 3);
}

// With k = 2 the divisor is -1, and 0x80000000 / -1 would be 2147483648, one past the largest
// signed word.
TEST_F(PointTrackCommandTest, KeySplineOverflowingDivideTrapsWithAZeroQuotient) {
  put_words(kStream + 4, {0x80000000u, 2, 0});
  run(sub_82422AB8, 14);
  EXPECT_TRUE(logged("cpu", "tw/td trap hit (type 0)"));
  EXPECT_EQ(static_cast<int32_t>(track().count), 0);
}

TEST_F(PointTrackCommandTest, FollowTakesTheSelectedCharacter) {
  struct Case {
    int32_t own, selector, character;
  };
  // Selector 4 takes the own side, so own 3 gives 1 and own 0 gives 0. Selectors 5 and 6 give the
  // other side here, 3 to 0 and 0 to 1, while 2 and -1 come through unchanged.
  for (const Case& c : {Case{3, 4, 1}, Case{3, 5, 0}, Case{0, 4, 0}, Case{0, 6, 1}, Case{3, 2, 2},
                        Case{1, -1, -1}}) {
    put_u32(kSlot + 0xE0C, static_cast<uint32_t>(c.own));
    put_words(kStream + 4, {3, static_cast<uint32_t>(c.selector), 7, 8, 9, bits(2.5f)});
    run(sub_82422C10, 7);
    EXPECT_EQ(static_cast<int32_t>(track().history_group), c.character)
        << c.own << " " << c.selector;
    EXPECT_EQ(static_cast<int32_t>(track().mode), 7);
    EXPECT_EQ(static_cast<int32_t>(track().count), 3);
    EXPECT_EQ(static_cast<int32_t>(track().history_row), 7);
    EXPECT_EQ(static_cast<int32_t>(track().history_start), 8);
    EXPECT_EQ(static_cast<int32_t>(track().history_length), 9);
    EXPECT_EQ(f32(kTrack + 164), 2.5f);
    EXPECT_EQ(static_cast<float>(track().phase), 0.0f);
    EXPECT_EQ(static_cast<float>(track().substep), 0.0f);
  }
}

TEST_F(PointTrackCommandTest, FramePicksTheFollowFrameAJointOrTheSlotFrame) {
  struct Case {
    int32_t kind, selector, joint;
    uint32_t frame;
  };
  constexpr uint32_t kJoints = 0x833B5310;
  put_u32(kSlot + 0xE0C, 3);
  // Joints 0 to 14 pick a 64-byte matrix in the character's 2048-byte group, and -1 gives the
  // group's first. Joints 15 and 40 lie past these and take the character's entry at kSlot +
  // 0x630: own 3 with selector 5 is character 0, hence no offset in the last case.
  const Case cases[] = {
      {0, 2, 5, kSlot + 0x5F0},  // kind 0 ignores character and joint
      {1, 2, -1, kJoints + 2 * 2048},
      {1, 2, 0, kJoints + 2 * 2048},
      {1, 2, 14, kJoints + 2 * 2048 + 14 * 64},
      {2, 2, 15, kSlot + 0x630 + 2 * 64},
      {1, 4, 3, kJoints + 2048 + 3 * 64},  // own side of character 3
      {1, 5, 40, kSlot + 0x630},
  };
  for (const Case& c : cases) {
    put_words(kStream + 4, {static_cast<uint32_t>(c.kind), static_cast<uint32_t>(c.selector),
                            static_cast<uint32_t>(c.joint)});
    track().frame_ref = 0;
    const auto before = bytes(kTrack, 192);
    run(sub_82423A00, 4);
    EXPECT_EQ(static_cast<uint32_t>(track().frame_ref), c.frame)
        << c.kind << " " << c.selector << " " << c.joint;
    auto after = bytes(kTrack, 192);
    for (uint32_t i = 0; i < 4; ++i) {
      after[80 + i] = before[80 + i];
      after[168 + i] = before[168 + i];
    }
    EXPECT_EQ(after, before) << "only the frame and the command pointer change";
  }
}

// The live point moves from (0, 2, 3) to (1, 2, 3), and the lead factor 0.5 makes that a motion of
// (0.5, 0, 0). The w of 7 must not reach the cells.
class PointTrackContinuationTest : public PointTrackCommandTest {
 protected:
  void SetUp() override {
    PointTrackCommandTest::SetUp();
    put_words(kStream + 4, {4, 2});
    put_xyz(kStream + 12, 10, 4, 0);  // the point after the end
    put_xyz(kStream + 24, 10, 0, 3);  // the end point: the last leg is 5 long
    put_point(kLive, {1, 2, 3, 7});
    put_point(kEarlier, {0, 2, 3, 7});
  }
  void continue_track() { run(sub_82422F98, 9); }
};

TEST_F(PointTrackContinuationTest, LeadsAlongTheLastMotionOutToTheLastLeg) {
  continue_track();
  EXPECT_EQ(static_cast<int32_t>(track().mode), 5);
  // The duration 4 is raised by one while the phase starts at 1, which leaves four frames to run.
  EXPECT_EQ(static_cast<int32_t>(track().count), 5) << "frames(duration + 1)";
  EXPECT_EQ(static_cast<float>(track().phase), 1.0f);
  EXPECT_EQ(static_cast<float>(track().substep), 0.0f);
  EXPECT_EQ(static_cast<int32_t>(track().ease), 2);
  EXPECT_EQ(point(kTrack), (Point{1, 2, 3, 1}));
  // Motion (0.5, 0, 0) of length 0.5 scaled by 5 / 0.5, its w too, plus p.
  EXPECT_EQ(point(kTrack + 16), (Point{6, 2, 3, 10}));
  EXPECT_EQ(point(kTrack + 32), (Point{10, 4, 0, 1}));
  EXPECT_EQ(point(kTrack + 48), (Point{10, 0, 3, 1}));
  EXPECT_EQ(static_cast<uint32_t>(track().start_ref), kTrack);
  EXPECT_EQ(static_cast<uint32_t>(track().prev_ref), kTrack + 16);
  EXPECT_EQ(static_cast<uint32_t>(track().next_ref), kTrack + 32);
  EXPECT_EQ(static_cast<uint32_t>(track().end_ref), kTrack + 48);
}

// The motion is stretched to the last leg only if its length differs from K0; with K0 at 0 this
// keeps a still point from dividing by zero. Here both are 0.5, so the lead is p + (0.5, 0, 0) and
// its w stays 1.
TEST_F(PointTrackContinuationTest, MotionAsLongAsKRestIsNotRescaled) {
  put_f32(0x823E9434, 0.5f);  // the motion's length
  continue_track();
  EXPECT_EQ(point(kTrack + 16), (Point{1.5f, 2, 3, 1}));
  EXPECT_EQ(u32(kTrack + 132), bits(0.5f)) << "the sub-step starts at K0";
}

TEST_F(PointTrackContinuationTest, StillPointStartsAtItself) {
  put_point(kEarlier, {1, 2, 3, 7});
  continue_track();
  EXPECT_EQ(point(kTrack + 16), (Point{1, 2, 3, 1}));
}

// The slot's byte 1954 turns the mirror on and its word 1928 picks the axis, 0 for x and 1 for z.
// Cells two and three come from the command and keep their signs.
TEST_F(PointTrackContinuationTest, MirrorNegatesTheStartAndLeadOnly) {
  put_u8(kSlot + 1954, 1);
  put_u32(kSlot + 1928, 0);
  continue_track();
  EXPECT_EQ(point(kTrack), (Point{-1, 2, 3, 1}));
  EXPECT_EQ(point(kTrack + 16), (Point{-6, 2, 3, 10}));
  EXPECT_EQ(point(kTrack + 32), (Point{10, 4, 0, 1}));
  put_u32(kSlot + 1928, 1);
  continue_track();
  EXPECT_EQ(point(kTrack), (Point{1, 2, -3, 1}));
  EXPECT_EQ(point(kTrack + 48), (Point{10, 0, 3, 1}));
}

// The frame is undone first and the mirror applied last, the reverse of the point transform's
// order. For z this gives (3 - 6) / 2 = -1.5, negated to 1.5; mirroring first would give (-3 - 6)
// / 2 = -4.5.
TEST_F(PointTrackContinuationTest, FrameTakesStartAndLeadIntoIt) {
  for (uint32_t i = 0; i < 3; ++i) {
    put_point(kFrame + 16 * i, {i == 0 ? 2.0f : 0, i == 1 ? 2.0f : 0, i == 2 ? 2.0f : 0, 0});
  }
  put_point(kFrame + 48, {2, 4, 6, 1});  // scale 2, then move by (2, 4, 6)
  track().frame_ref = kFrame;
  put_u8(kSlot + 1954, 1);
  put_u32(kSlot + 1928, 1);
  continue_track();
  // (p - t) / 2 with z times K2; w is the frame's own sum.
  EXPECT_EQ(point(kTrack), (Point{-0.5f, -1, 1.5f, 1}));
  EXPECT_EQ(point(kTrack + 16), (Point{2, -1, 1.5f, 1}));
  EXPECT_EQ(point(kTrack + 32), (Point{10, 4, 0, 1}));
}

// Image coefficients chosen so that one step (duration 0) gives exact
// scalars: u = 1, r1 = 1/2, r2 = 1/2, w = 0, r3 = 1, r4 = K2 / 2, h = 1,
// k = -1. Then A = (g - 2 d - v) / 2 and B = -(v + d) / 2 with d = p - e.
TEST_F(PointTrackCommandTest, MatchedContinuationSolvesTheTangents) {
  put_f32(0x821CB16C, 1.0f);
  put_f32(0x821CE4A4, 0.0f);
  put_words(kStream + 4, {0});
  put_xyz(kStream + 8, 1, 2, 3);     // e
  put_xyz(kStream + 20, 8, 12, 16);  // g
  put_point(kLive, {5, 4, 3, 9});    // p
  put_point(kChange, {1, 2, 4, 9});  // v
  // A leftover that must be cleared, since this command's eight words carry no ease.
  track().ease = 3;
  run(sub_824233E8, 8);
  EXPECT_EQ(static_cast<int32_t>(track().mode), 6);
  EXPECT_EQ(static_cast<int32_t>(track().ease), 0);
  EXPECT_EQ(static_cast<int32_t>(track().count), 1);
  EXPECT_EQ(static_cast<float>(track().phase), 1.0f);
  EXPECT_EQ(point(kTrack), (Point{5, 4, 3, 1}));
  // Cell one holds B and cell two A. In x, d = 5 - 1 = 4, so B = -(1 + 4) / 2 = -2.5 and A = (8 -
  // 8 - 1) / 2 = -0.5.
  EXPECT_EQ(point(kTrack + 16), (Point{-2.5f, -2, -2, 1}));  // d = (4, 2, 0)
  EXPECT_EQ(point(kTrack + 32), (Point{-0.5f, 3, 6, 1}));
  EXPECT_EQ(point(kTrack + 48), (Point{1, 2, 3, 1}));
  EXPECT_EQ(static_cast<uint32_t>(track().start_ref), kTrack);
  EXPECT_EQ(static_cast<uint32_t>(track().prev_ref), kTrack + 16);
  EXPECT_EQ(static_cast<uint32_t>(track().next_ref), kTrack + 32);
  EXPECT_EQ(static_cast<uint32_t>(track().end_ref), kTrack + 48);

  put_u8(kSlot + 1954, 1);
  put_u32(kSlot + 1928, 0);
  run(sub_824233E8, 8);
  EXPECT_EQ(point(kTrack), (Point{-5, 4, 3, 1}));
  EXPECT_EQ(point(kTrack + 16), (Point{2.5f, -2, -2, 1}));
  // The tangents are solved from the unmirrored point, and only then are the start and B negated.
  // Solving with x = -5 would make d -6 and A (8 + 12 - 1) / 2 = 9.5.
  EXPECT_EQ(point(kTrack + 32), (Point{-0.5f, 3, 6, 1})) << "the end tangent stays";
}

}  // namespace
}  // namespace velra::test
