// The camera track update: commands, value by mode, wait count-down, phase
// advance and the end of a segment.
#include <cmath>
#include <vector>

#include "camera_track_test.h"

namespace velra::test {
namespace {

TEST_F(CameraTrackTest, IdleTrackWritesNothingButStillCountsAndAdvances) {
  put_point(kTrack + 64, {9, 9, 9, 9});
  track().gate = 2.0f;
  track().count = 5;
  EXPECT_EQ(update(), 0u);
  EXPECT_EQ(value(), (Point{9, 9, 9, 9}));
  EXPECT_EQ(static_cast<float>(track().gate), 1.0f) << "the timer ran out: one step off the gate";
  EXPECT_EQ(static_cast<float>(track().gate_timer), 1.0f);
  EXPECT_EQ(static_cast<float>(track().phase), 1.0f);
  EXPECT_EQ(static_cast<float>(track().substep), 0.0f);
}

TEST_F(CameraTrackTest, CommandsRunUntilAWaitAndResumeWhenItEnds) {
  int calls = 0;
  const uint32_t counting = 0x82A70000;
  fake(counting, [&](PPCContext& c, uint8_t* b) {
    ++calls;
    EXPECT_EQ(static_cast<uint32_t>(c.r3), kSlot);
    EXPECT_EQ(static_cast<uint32_t>(c.r4), kTrack);
    guest::store_u32(b, kTrack + 168, 0);  // ends the stream
  });
  put_u32(0x82D79F24 + 4 * 11, counting);
  // wait 2, skip, then opcode 11 (the counting handler).
  put_command(kStream, 1, 2);
  put_u32(kStream + 4, 2);
  put_command(kStream + 8, 0, 1);
  put_command(kStream + 12, 11, 1);
  track().command = kStream;
  update();
  EXPECT_EQ(static_cast<uint32_t>(track().command), kStream + 8) << "the wait holds the skip";
  EXPECT_EQ(static_cast<float>(track().gate), 1.0f) << "counted down once in the same call";
  update();
  EXPECT_EQ(static_cast<uint32_t>(track().command), kStream + 8) << "gate 1 is still above K0";
  EXPECT_EQ(calls, 0);
  update();
  EXPECT_EQ(calls, 1) << "with the gate at K0 the skip and the next command run";

  calls = 0;
  put_command(kStream, 12, 1);
  track().command = kStream;
  put_u32(0x82D79F24 + 4 * 12, counting);
  update();
  EXPECT_EQ(static_cast<uint32_t>(track().command), kStream) << "opcode 12 is no command";
  EXPECT_EQ(calls, 0);
}

// A command that leaves the stream where it was or sends it back ends the
// commands of this update (the rest of the update still runs); the next
// update goes on from where the stream points. Forward commands run on, 512
// in one update at most.
TEST_F(CameraTrackTest, CommandsThatDoNotMoveTheStreamForwardWaitForTheNextUpdate) {
  int calls = 0;
  const uint32_t counted_skip = 0x82A70000;
  fake(counted_skip, [&](PPCContext& c, uint8_t* b) {
    ++calls;
    sub_82423AA0(c, b);
  });
  put_u32(0x82D79F24 + 4 * 11, counted_skip);
  struct Case {
    const char* name;
    std::vector<int16_t> lengths;  // of counted skips from kStream on, then opcode 12
    int first_calls;
    uint32_t first_stop;  // stream offset after the first update
    int second_calls;
    uint32_t second_stop;
  } cases[] = {
      {"zero length", {0}, 1, 0, 1, 0},
      {"back into the stream", {2, 0, 1, -1}, 3, 8, 2, 8},
      {"a loop of two", {1, -1}, 2, 0, 2, 0},
      {"forward to the end", {1, 3, 0, 0, 1}, 3, 20, 0, 20},
      {"more than 512", std::vector<int16_t>(600, 1), 512, 4 * 512, 88, 4 * 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t at = kStream;
    for (const int16_t length : c.lengths) put_command(at, 11, length), at += 4;
    put_command(at, 12, 1);
    track().command = kStream;
    track().mode = 0;
    track().count = 10;
    track().phase = 0.0f;
    calls = 0;
    update();
    EXPECT_EQ(calls, c.first_calls);
    EXPECT_EQ(static_cast<uint32_t>(track().command), kStream + c.first_stop);
    calls = 0;
    update();
    EXPECT_EQ(calls, c.second_calls);
    EXPECT_EQ(static_cast<uint32_t>(track().command), kStream + c.second_stop);
    EXPECT_EQ(static_cast<float>(track().phase), 2.0f) << "both updates went on past the commands";
  }
}

TEST_F(CameraTrackTest, TableModeReadsTheEntryOfTheTruncatedPhaseBeforeAdvancing) {
  for (uint32_t i = 0; i < 4; ++i) put_xyz(kData + 12 * i, 10.0f * i, 10.0f * i + 1, 10.0f * i + 2);
  track().mode = 8;
  track().table = kData;
  track().count = 5;
  track().phase = 2.7f;
  EXPECT_EQ(update(), 1u);
  EXPECT_EQ(value(), (Point{20, 21, 22, 1})) << "index 2, w = K1";
  EXPECT_FLOAT_EQ(track().phase, 3.7f) << "advanced after the value";
}

// The table holds entries 0 to count; any other phase reads the nearest of
// them, never the guard entry just past the table.
TEST_F(CameraTrackTest, TableModeIndexStaysWithinTheTable) {
  for (uint32_t i = 0; i < 4; ++i) put_xyz(kData + 12 * i, 10.0f * i, 10.0f * i + 1, 10.0f * i + 2);
  put_xyz(kData + 12 * 4, 999, 999, 999);
  put_xyz(kData - 12, -999, -999, -999);
  struct Case {
    float phase;
    int32_t count;
    float x;
  } cases[] = {
      {3.5f, 3, 30},  // truncates onto the last entry
      {9.0f, 3, 30},  // a start past the table
      {3e9f, 3, 30},  // saturates, then held to the table
      {-2.0f, 3, 0},  // before the table
      {NAN, 3, 0},    // no number at all
      {1.0f, -1, 0},  // a negative length holds entry 0 only
      {1.0f, 2, 10},  // in range: the phase's entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    track().mode = 8;
    track().table = kData;
    track().count = c.count;
    track().phase = c.phase;
    track().substep = 0.0f;
    EXPECT_EQ(update(), 1u);
    EXPECT_EQ(value(), (Point{c.x, c.x + 1, c.x + 2, 1}));
  }
}

TEST_F(CameraTrackTest, ConstantAndLinearModesScaleTheirReferences) {
  put_f32(0x8228BD0C, 2.0f);
  put_u32(0x82D7A030, 1);
  put_u8(0x833B4C68, 1);
  put_point(kData, {1, 2, 3, 7});
  put_point(kData + 16, {5, -2, 7, 7});
  track().count = 4;

  track().mode = 1;
  track().start_ref = 0;
  EXPECT_EQ(update(), 1u);
  EXPECT_EQ(value(), (Point{0, 0, 0, 1})) << "no start point gives the origin";
  track().mode = 1;
  track().phase = 0.0f;
  track().start_ref = kData;
  update();
  EXPECT_EQ(value(), (Point{2, 4, 6, 1}));

  // Linear with ease 0: fraction 0 at index 0, 1 at index = count.
  track().mode = 2;
  track().end_ref = kData + 16;
  track().phase = 0.0f;
  update();
  EXPECT_EQ(value(), (Point{2, 4, 6, 1}));
  track().phase = 4.0f;
  update();
  EXPECT_EQ(value(), (Point{10, -4, 14, 1}));
}

TEST_F(CameraTrackTest, SegmentEndStopsTheTrackWithTheFinishedMode) {
  for (int32_t mode : {1, 2, 4, 7, 8}) {
    track().mode = mode;
    track().start_ref = kData;
    track().end_ref = kData;
    track().prev_ref = kData;
    track().next_ref = kData;
    track().table = kData;
    track().count = 1;
    track().phase = 1.0f;
    track().substep = 0.0f;
    update();
    EXPECT_EQ(static_cast<int32_t>(track().mode), 0) << mode;
    EXPECT_EQ(static_cast<int32_t>(track().last_mode), mode);
  }
  track().mode = 2;
  track().phase = 0.0f;
  track().count = 1;
  update();
  EXPECT_EQ(static_cast<int32_t>(track().mode), 2) << "phase 1 on a length of 1 has not ended";
}

TEST_F(CameraTrackTest, KeySplineOfNKeysRunsNMinusThreeSegments) {
  const int32_t n = 6;
  for (int32_t i = 0; i < n; ++i) put_xyz(kData + 12 * i, 1.0f * i, 10.0f * i, 100.0f * i);
  track().mode = 3;
  track().keys = kData;
  track().key_count = n;
  track().key_index = 1;
  track().count = 2;
  // The key-spline command's first segment: keys 0 to 3.
  put_point(kTrack + 16, {0, 0, 0, 1});
  put_point(kTrack + 0, {1, 10, 100, 1});
  put_point(kTrack + 48, {2, 20, 200, 1});
  put_point(kTrack + 32, {3, 30, 300, 1});
  track().prev_ref = kTrack + 16;
  track().start_ref = kTrack;
  track().end_ref = kTrack + 48;
  track().next_ref = kTrack + 32;
  int segments = 1, calls = 0;
  int32_t index = track().key_index;
  while (track().mode == 3 && calls < 100) {
    EXPECT_EQ(update(), 1u);
    ++calls;
    if (track().mode == 3 && track().key_index != index) {
      ++segments;
      EXPECT_FLOAT_EQ(track().phase, 1.0f) << "the overshoot carries into the next segment";
    }
    index = track().key_index;
  }
  EXPECT_EQ(segments, n - 3);
  EXPECT_EQ(static_cast<int32_t>(track().last_mode), 3);
  EXPECT_EQ(static_cast<int32_t>(track().key_index), 4);
  // The last segment ran over keys 2 to 5.
  EXPECT_EQ(point(kTrack + 16), (Point{2, 20, 200, 1}));
  EXPECT_EQ(point(kTrack + 0), (Point{3, 30, 300, 1}));
  EXPECT_EQ(point(kTrack + 48), (Point{4, 40, 400, 1}));
  EXPECT_EQ(point(kTrack + 32), (Point{5, 50, 500, 1}));
  EXPECT_EQ(static_cast<uint32_t>(track().start_ref), kTrack);
  EXPECT_EQ(static_cast<uint32_t>(track().end_ref), kTrack + 48);
}

// History of group 0, row 3: P(age) = (10 - age, 20 - 2 age, 30 - 3 age), a
// constant velocity, so the prediction from any window lands on P(0).
class CameraTrackHistoryTest : public CameraTrackTest {
 protected:
  void SetUp() override {
    CameraTrackTest::SetUp();
    for (uint32_t age = 0; age < 12; ++age) {
      const float a = static_cast<float>(age);
      put_history(0, 3, age, {10 - a, 20 - 2 * a, 30 - 3 * a, 1});
      put_history(1, 3, age, {30 - a, 0, 10, 1});
    }
    track().history_row = 3;
    track().count = 100;
  }
  Point predict(int32_t group, int32_t start, int32_t length) {
    track().mode = 7;
    track().history_group = group;
    track().history_start = start;
    track().history_length = length;
    EXPECT_EQ(update(), 1u);
    return value();
  }
};

TEST_F(CameraTrackHistoryTest, PredictsAlongTheWindowVelocity) {
  EXPECT_EQ(predict(0, 2, 2), (Point{10, 20, 30, 1}));
  EXPECT_EQ(predict(0, 0, 3), (Point{10, 20, 30, 1})) << "start 0: P(0) itself";
  EXPECT_EQ(predict(-1, 0, 0), (Point{20, 10, 20, 1}))
      << "a negative group: the mean of groups 0 and 1, never the live record";
  put_f32(0x834262A0, 2.0f);
  EXPECT_EQ(predict(0, 4, 4), (Point{10, 20, 30, 1})) << "window 4..8 at half rate is 2..4";
}

TEST_F(CameraTrackHistoryTest, EmptyWindowAfterTheStartKeepsTheStartPoint) {
  const Point p = predict(0, 3, 0);
  EXPECT_EQ(p, (Point{7, 14, 21, 1})) << "no velocity instead of a division by zero";
}

TEST_F(CameraTrackHistoryTest, NoWindowTakesTheLiveRecord) {
  put_point(0x833B5340 + 64 * (2 * 32 + 3), {4, 5, 6, 0});
  EXPECT_EQ(predict(2, 0, 0), (Point{4, 5, 6, 1}));
}

TEST_F(CameraTrackHistoryTest, ReferenceFrameAndMirror) {
  // Frame: translation by (1, 2, 3); the point is taken back out of it.
  for (uint32_t i = 0; i < 4; ++i)
    put_point(kFrame + 16 * i,
              {i == 0 ? 1.f : 0, i == 1 ? 1.f : 0, i == 2 ? 1.f : 0, i == 3 ? 1.f : 0});
  put_xyz(kFrame + 48, 1, 2, 3);
  put_u8(kSlot + 1954, 1);
  EXPECT_EQ(predict(0, 0, 1), (Point{10, 20, 30, 1})) << "no frame: no mirror either";
  track().frame_ref = kFrame;
  put_u32(kSlot + 1928, 0);
  EXPECT_EQ(predict(0, 0, 1), (Point{-9, 18, 27, 1})) << "axis word 0 mirrors x";
  put_u32(kSlot + 1928, 5);
  EXPECT_EQ(predict(0, 0, 1), (Point{9, 18, -27, 1})) << "any other word mirrors z";
  put_u8(kSlot + 1954, 0);
  EXPECT_EQ(predict(0, 0, 1), (Point{9, 18, 27, 1}));
}

}  // namespace
}  // namespace velra::test
