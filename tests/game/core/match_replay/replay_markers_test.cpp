// Replay start offset and the segment markers cut from the play history,
// at the edges of the history ring and of the record ring.
#include <utility>
#include <vector>

#include "core/main_loop/main_loop_test.h"
#include "core/match_replay/match_replay.h"

namespace velra::test {
namespace {

using namespace velra::game::replay;

constexpr uint32_t kHistory = 0x839507F8;
constexpr uint32_t kNewest = 0x8342D1FB;
constexpr uint32_t kMarkers = 0x83420570;

class ReplayMarkerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x8228B9B0, -1.0f);
    put_f32(0x821E30F4, 1000.0f);
    put_f32(0x821E2854, 2000.0f);
    for (uint32_t i = 0; i < 8; ++i) put_u8(kHistory + 20 * i + 1, 255);
    for (uint32_t m = 0; m < 16; ++m) put_u8(kMarkers + 8 * m + 5, 0xAB);
  }
  // Entry `back` steps behind the newest one.
  void entry(uint32_t back, uint8_t side, uint8_t kind, float duration) {
    const uint32_t e = kHistory + 20 * ((u8(kNewest) - back) & 7);
    put_u8(e, side);
    put_u8(e + 1, kind);
    put_f32(e + 8, duration);
  }
  int32_t markers() {
    sub_82503198(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
  float time(uint32_t m) { return f32(kMarkers + 8 * m); }
};

TEST_F(ReplayMarkerTest, EmptyHistoryGivesTheNewestAndTheClosingMarker) {
  put_u8(kNewest, 3);
  kFrameCount(base) = 300;
  EXPECT_EQ(markers(), 2);
  EXPECT_EQ(time(0), 1000.0f);
  EXPECT_EQ(u8(kMarkers + 5), 255);
  EXPECT_EQ(u8(kMarkers + 4), 0);
  EXPECT_EQ(time(1), 2000.0f);
  EXPECT_EQ(u8(kMarkers + 8 + 4), 255) << "the closing marker keeps its initial side";
  EXPECT_EQ(time(2), -1.0f);
  EXPECT_EQ(u8(kMarkers + 16 + 5), 0xAB) << "the kind byte of an unfilled marker is left";
}

TEST_F(ReplayMarkerTest, FullHistoryWrapsTheRingAndRunsOldestToNewest) {
  put_u8(kNewest, 2);  // entries 2, 1, 0, 7, 6, ... : the walk wraps
  kFrameCount(base) = 300;
  entry(0, 1, 3, 50.0f);  // newest, not a point kind: its duration is not taken
  for (uint32_t i = 1; i < 8; ++i) entry(i, static_cast<uint8_t>(i), i == 2 ? 6 : 4, 10.5f);
  EXPECT_EQ(markers(), 9);
  EXPECT_EQ(u8(kMarkers + 4), 7) << "the oldest entry first";
  EXPECT_EQ(time(0), 270.0f - 6 * 10.0f);
  EXPECT_EQ(time(6), 270.0f) << "entry 1's marker: E";
  EXPECT_EQ(time(7), 1000.0f) << "the newest entry";
  EXPECT_EQ(u8(kMarkers + 8 * 5 + 6), 1) << "entry 2 has a point kind";
  EXPECT_EQ(u8(kMarkers + 8 * 4 + 6), 0);
  EXPECT_EQ(time(8), 2000.0f);
  EXPECT_EQ(time(9), -1.0f);
  EXPECT_EQ(u8(kMarkers + 8 * 9 + 4), 255);
}

TEST_F(ReplayMarkerTest, WalkStopsAfterTheEntryThatDrivesTheTimeBelowTheLowest) {
  put_u8(kNewest, 0);
  kFrameCount(base) = 100;  // E = 70
  entry(0, 0, 5, 30.0f);    // point kind: 40
  entry(1, 1, 4, 30.0f);    // 10
  entry(2, 2, 4, 30.0f);    // -20: taken, then stop
  entry(3, 3, 4, 30.0f);
  EXPECT_EQ(markers(), 4);
  EXPECT_EQ(u8(kMarkers + 4), 2);
  EXPECT_EQ(time(0), 10.0f);
  EXPECT_EQ(time(1), 40.0f);
  EXPECT_EQ(time(2), 1000.0f);
}

TEST_F(ReplayMarkerTest, StartOffsetIsZeroForEveryRingSize) {
  entry(0, 0, 5, 30.0f);
  put_u8(kHistory + 4, 1);
  for (int32_t n : {-5, 0, 1, 299, 300}) {
    kFrameCount(base) = n;
    ctx.r3 = 77;
    sub_82503038(ctx, base);
    EXPECT_EQ(ctx.r3, 0u) << n;
  }
  kFrameCount(base) = 500;
  sub_82503038(ctx, base);
  EXPECT_EQ(ctx.r3, 80u) << "a longer recording starts 420 frames before its end";
}

TEST_F(ReplayMarkerTest, LongRecordingsEndAtTheNewestTimeFrom390Frames) {
  put_u8(kNewest, 0);
  entry(0, 0, 3, 0.0f);  // not a point kind: entry 1's marker holds E
  entry(1, 1, 4, 10.0f);
  for (const auto& [n, e] : {std::pair{389, 359.0f}, std::pair{390, 1000.0f}}) {
    kFrameCount(base) = n;
    EXPECT_EQ(markers(), 3) << n;
    EXPECT_EQ(time(0), e) << n;
  }
}

TEST_F(ReplayMarkerTest, LongRecordingStartWalksToTheFirstFlaggedPoint) {
  // Candidates -90 minus the running sum of durations, set by points and
  // by kinds 3 and 8; the first flagged point ends the walk with the last
  // candidate.
  struct Entry {
    uint8_t kind, flag;
    float duration;
  };
  struct Case {
    std::vector<Entry> entries;  // from the newest on
    uint32_t offset;
  };
  const Case cases[] = {
      {{{3, 0, -200.0f}, {6, 1, 0.0f}}, 110},
      {{{8, 0, -200.0f}, {6, 1, 0.0f}}, 110},
      {{{4, 0, -200.0f}, {6, 1, 0.0f}}, 0},
      {{{3, 0, -200.0f}, {5, 0, -100.0f}, {6, 1, 0.0f}}, 210},
  };
  put_u8(kNewest, 0);
  kFrameCount(base) = 500;
  for (const Case& c : cases) {
    for (uint32_t i = 0; i < c.entries.size(); ++i) {
      entry(i, 0, c.entries[i].kind, c.entries[i].duration);
      put_u8(kHistory + 20 * ((8 - i) & 7) + 4, c.entries[i].flag);
    }
    sub_82503038(ctx, base);
    EXPECT_EQ(ctx.r3, c.offset) << int{c.entries[0].kind} << " " << c.entries.size();
  }
}

}  // namespace
}  // namespace velra::test
