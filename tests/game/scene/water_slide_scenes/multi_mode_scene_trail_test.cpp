// The multi-mode scene's trail and path copies: which points become
// instances, the expiry timer, the path walk, the compact headings, the
// instance matrix and the clamps on the table game's counts.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Guest addresses of the tables the tested routine reads. Trail records lie 2028 bytes apart and
// path records 1680. kSeatOf holds one word per participant, and the sets at kSets are 24 bytes
// each, one per seat.
constexpr uint32_t kTrails = 0x832D4820;
constexpr uint32_t kPaths = 0x83A765C0;
constexpr uint32_t kPathCount = 0x83A8D540;
constexpr uint32_t kSeatOf = 0x834BE19C;
constexpr uint32_t kSets = 0x82E40878;

// One captured call that adds an instance: the set pointer from r3, the translation row, two
// diagonal terms and f1. The heading is not in that call; it is the angle of the rotation built
// last before it.
struct TrailInstance {
  uint32_t set;
  float x, y, z;
  float heading;
  float m00, m11, f1;
};

class MultiModeTrailTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // With every count at zero, trails and paths that a test does not fill add no instances.
    put_bytes(kTrails, std::vector<uint8_t>(160 * 2028).data(), 160 * 2028);
    put_bytes(kPaths, std::vector<uint8_t>(56 * 1680).data(), 56 * 1680);
    put_u32(kPathCount, 0);
    put_f32(0x82063DE0, 3.0f);  // Cy
    put_f32(0x820BD90C, 2.0f);  // Cxz
    put_f32(0x823EB8F8, 0.5f);  // angle units to radians
    // Nine participants share four seats, so participant 6 has seat 6 % 4 = 2.
    for (uint32_t p = 0; p < 9; ++p) put_u32(kSeatOf + 4 * p, p % 4);
    fake(0x825DF280, [this](PPCContext& c, uint8_t*) { prepared.push_back(uint32_t(c.r3)); });
    fake(0x825ACE88, [this](PPCContext& c, uint8_t*) { stepped.push_back(uint32_t(c.r3)); });
    // Stands in for the rotation builder. It keeps the angle and writes an identity (i % 5 == 0 is
    // the diagonal), so the instance's diagonal shows the scale alone.
    fake(0x82417A58, [this](PPCContext& c, uint8_t*) {
      last_heading = static_cast<float>(c.f1);
      for (int i = 0; i < 16; ++i) put_f32(uint32_t(c.r3) + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    });
    // Gives a path point its own index as x, which lets xs() read back the order of the walk.
    fake(0x82446508, [this](PPCContext& c, uint8_t*) {
      put_f32(uint32_t(c.r3), static_cast<float>(c.r5));  // x = point index
      put_f32(uint32_t(c.r3) + 4, 7.0f);
      put_f32(uint32_t(c.r3) + 8, 8.0f);
      put_f32(uint32_t(c.r3) + 12, 99.0f);
    });
    fake(0x825DF300, [this](PPCContext& c, uint8_t*) {
      const uint32_t m = uint32_t(c.r4);
      added.push_back({uint32_t(c.r3), f32(m + 48), f32(m + 52), f32(m + 56), last_heading, f32(m),
                       f32(m + 20), static_cast<float>(c.f1)});
    });
  }
  static uint32_t trail(int k) { return kTrails + 2028u * k; }
  static uint32_t path(int i) { return kPaths + 1680u * i; }
  // The 100 points of 20 bytes end at +2000, below the count at +2004, so larger counts are stored
  // without writing more points.
  void put_trail(int k, uint16_t n, uint8_t participant) {
    put_u16(trail(k) + 2004, n);
    for (uint16_t i = 0; i < n && i < 100; ++i) {
      put_f32(trail(k) + 20 * i, static_cast<float>(i));
      put_u8(trail(k) + 20 * i + 16, participant);
    }
  }
  void put_path(int i, int32_t n, uint32_t participant) {
    put_u32(path(i) + 1652, static_cast<uint32_t>(n));
    put_u32(path(i) + 1648, participant);
  }
  std::vector<float> xs() const {
    std::vector<float> out;
    for (const auto& a : added) out.push_back(a.x);
    return out;
  }
  // Clears only the instances; prepared and stepped go on growing, so a test that compares them
  // must run once.
  void run() {
    added.clear();
    sub_825FC490(ctx, base);
  }
  std::vector<uint32_t> prepared, stepped;
  std::vector<TrailInstance> added;
  float last_heading = 0;
};

TEST_F(MultiModeTrailTest, TrailsUseEveryThirdPointAndTheLastTwo) {
  struct Case {
    uint16_t n;
    std::vector<float> points;
  };
  // With n = 7, points 0 and 3 come from the step of three and 5 from the last two. Point 6 meets
  // both rules and still appears once.
  const Case cases[] = {{1, {0}}, {2, {0, 1}}, {5, {0, 3, 4}}, {7, {0, 3, 5, 6}}};
  for (const Case& c : cases) {
    put_trail(4, c.n, 1);
    run();
    EXPECT_EQ(xs(), c.points) << c.n;
  }
}

TEST_F(MultiModeTrailTest, ExpiringTrailStopsAtMinusTwoOthersKeepTheirTimer) {
  put_trail(0, 1, 0);
  put_u8(trail(0) + 2008, 2);
  put_u16(trail(0) + 2024, 0);
  put_trail(1, 1, 0);
  put_u8(trail(1) + 2008, 1);
  // 0xFFFB is -5, already past the stop at -2. The trail is drawn all the same, since its state
  // byte is 1 and not 2.
  put_u16(trail(1) + 2024, 0xFFFB);
  const size_t expected[] = {2, 1, 1};
  const int16_t timers[] = {-1, -2, -2};
  for (int frame = 0; frame < 3; ++frame) {
    run();
    EXPECT_EQ(added.size(), expected[frame]) << frame;
    EXPECT_EQ(static_cast<int16_t>(u16(trail(0) + 2024)), timers[frame]) << frame;
    EXPECT_EQ(static_cast<int16_t>(u16(trail(1) + 2024)), -5);
  }
}

TEST_F(MultiModeTrailTest, PathsWalkInStepsOfThreeUntilTheLastFive) {
  struct Case {
    int32_t n;
    std::vector<float> points;
  };
  // The lists fit a walk that skips two points while more than five remain. With n = 9, 0 becomes
  // 2 and 3 becomes 5, then 6, 7 and 8 follow singly; with n = 8, five remain at 3, so no second
  // skip.
  const Case cases[] = {
      {0, {}}, {-3, {}}, {3, {0, 1, 2}}, {8, {2, 3, 4, 5, 6, 7}}, {9, {2, 5, 6, 7, 8}}};
  put_u32(kPathCount, 1);
  for (const Case& c : cases) {
    put_path(0, c.n, 2);
    run();
    EXPECT_EQ(xs(), c.points) << c.n;
  }
}

TEST_F(MultiModeTrailTest, InstanceMatrixSeatSetAndHeadings) {
  put_trail(0, 1, 6);  // participant 6 sits at seat 2
  put_f32(trail(0), 4.0f);
  put_f32(trail(0) + 4, 5.0f);
  put_f32(trail(0) + 8, 6.0f);
  put_u32(trail(0) + 12, 100);
  run();
  ASSERT_EQ(added.size(), 1u);
  // Seat 2 picks the third set: 2 * 24 = 48. The heading word 100 times 0.5 gives the 50 below.
  EXPECT_EQ(added[0].set, kSets + 48);
  EXPECT_EQ(added[0].heading, 50.0f);
  EXPECT_EQ(added[0].m00, 2.0f);
  EXPECT_EQ(added[0].m11, 3.0f);
  EXPECT_EQ(added[0].f1, 3.0f);
  EXPECT_EQ(added[0].x, 4.0f);
  EXPECT_EQ(added[0].y, 5.0f);
  EXPECT_EQ(added[0].z, 6.0f);

  // The compact form: points up to the split from the compact array, later
  // ones from the full form at j - m; path headings are taken unscaled.
  put_trail(0, 0, 0);
  put_u32(kPathCount, 1);
  put_path(0, 4, 1);
  put_u8(path(0) + 1641, 1);
  // The split is 2. Point 2 still reads the compact array at +436 + 4 * 2, while point 3 reads
  // full entry 3 - 2 = 1, 80 bytes on, with its heading at +36.
  put_u32(path(0) + 432, 2);
  put_f32(path(0) + 436 + 8, 0.25f);
  put_f32(path(0) + 36 + 80, 0.75f);
  std::vector<float> headings;
  fake(0x825DF300, [&](PPCContext&, uint8_t*) { headings.push_back(last_heading); });
  run();
  ASSERT_EQ(headings.size(), 4u);
  EXPECT_EQ(headings[2], 0.25f);
  EXPECT_EQ(headings[3], 0.75f);
}

TEST_F(MultiModeTrailTest, CountsAreClampedAndUnknownParticipantsSkipped) {
  put_trail(0, 200, 0);  // cut at 100 points: 0, 3, ..., 99 and 98
  put_trail(1, 3, 9);    // no tenth participant
  put_u32(kPathCount, 60);
  for (int i = 0; i < 56; ++i) put_path(i, 1, i == 5 ? 12 : 0);
  run();
  // The cut trail gives 34 multiples of three (0 to 99) plus point 98. The path count of 60 is cut
  // to 56 records, and the one with participant 12 drops out.
  EXPECT_EQ(added.size(), 35u + 55u);
  // All four sets are prepared and stepped once, in order, although the instances here belong to
  // seat 0 alone.
  EXPECT_EQ(prepared, (std::vector<uint32_t>{kSets, kSets + 24, kSets + 48, kSets + 72}));
  EXPECT_EQ(stepped, prepared);
}

}  // namespace
}  // namespace velra::test
