// Per-frame advance of a keyframe set and the world matrix of one record.
#include <cmath>

#include "keyframe_set_test.h"

namespace velra::test {
namespace {

class KeyframeSetAdvanceTest : public KeyframeSetTest {
 protected:
  void advance() {
    ctx.r3 = kSet;
    sub_825A4550(ctx, base);
  }
};

TEST_F(KeyframeSetAdvanceTest, NotStartedOrWithoutItemsNothingHappens) {
  struct Case {
    const char* what;
    uint32_t n, started;
  } cases[] = {{"not started", 4, 0}, {"no items", 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    make_set(c.n, 1, {2}, c.started);
    set_record(0, 0, 1.0f, 0, 0, 0, 3);
    set_record(0, 1, 2.0f, 0, 0, 0, 1);
    const auto before = bytes(kRecords, 40);
    advance();
    EXPECT_EQ(bytes(kRecords, 40), before);
    EXPECT_TRUE(calls.empty());
  }
}

TEST_F(KeyframeSetAdvanceTest, RecordsMoveOnAndEachReachesTheBatchOfItsItem) {
  // n = 4 from batch 1: items are batches 1, 3, 5, 7.
  struct Case {
    const char* what;
    uint32_t pause, step;
    uint32_t subframes[3];  // after the call
    float phases[3];
  } cases[] = {
      {"running",
       0,
       1,
       {0, 1, 2},
       {guest::fma(0.25f, 0.5f, 1.0f), guest::fma(0.25f, 0.5f, 2.0f),
        guest::fma(0.25f, 0.5f, 0.0f)}},
      {"paused keeps phases and subframes", 1, 1, {3, 0, 1}, {1.0f, 2.0f, 0.0f}},
      {"step 0 keeps subframes",
       0,
       0,
       {3, 0, 1},
       {guest::fma(0.25f, 0.5f, 1.0f), guest::fma(0.25f, 0.5f, 2.0f),
        guest::fma(0.25f, 0.5f, 0.0f)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    make_set(4, 1, {2, 0, 1});
    put_u32(kSet + 16, c.step);
    put_u32(0x82E2DD3C, c.pause);
    // Rate blend 0 of [0.25, 0.25]; the first record is on item 3 of 4.
    set_record(0, 0, 1.0f, 0, 0, 0, 3);
    set_record(0, 1, 2.0f, 0, 0, 0, 0);
    set_record(2, 0, 0.0f, 0, 0, 0, 1);
    advance();

    const uint32_t written[3] = {record(0, 0), record(0, 1), record(2, 0)};
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(u32(written[r] + 16), c.subframes[r]) << "record " << r;
      EXPECT_EQ(f32(written[r]), c.phases[r]) << "record " << r;
    }
    // Begin on every item, one add per record on its item's batch, end on every item.
    ASSERT_EQ(calls.size(), 4u + 3u + 4u);
    for (uint32_t k = 0; k < 4; ++k) {
      EXPECT_EQ(calls[k].slot, 44u);
      EXPECT_EQ(calls[k].batch, batch(1 + 2 * k));
      EXPECT_EQ(calls[7 + k].slot, 12u);
      EXPECT_EQ(calls[7 + k].batch, batch(1 + 2 * k));
    }
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(calls[4 + r].slot, 52u);
      EXPECT_EQ(calls[4 + r].batch, batch(1 + 2 * c.subframes[r])) << "record " << r;
      EXPECT_EQ(calls[4 + r].f1, 1.0);
    }
  }
}

TEST_F(KeyframeSetAdvanceTest, PhaseWrapsOnceAtOrAboveTheThreshold) {
  struct Case {
    const char* what;
    float phase, expected;
  } cases[] = {
      {"just below", std::nextafter(kTurn, 0.0f), std::nextafter(kTurn, 0.0f)},
      {"exactly at the threshold", kTurn, 0.0f},
      {"far above loses one turn", 3 * kTurn, 3 * kTurn - kTurn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    make_set(1, 0, {1});
    path(0, 0, 0, 0, 1, 1, 0, 0, 0.0f, 0.0f);  // no rate: the phase itself is tested
    set_record(0, 0, c.phase, 0, 0, 0, 0);
    advance();
    EXPECT_EQ(f32(record(0, 0)), c.expected);
  }
}

TEST_F(KeyframeSetAdvanceTest, EmptySetStillRunsTheFrameOfEveryBatch) {
  make_set(3, 2, {});
  advance();
  EXPECT_EQ(slots_called(), (std::vector<uint32_t>{44, 44, 44, 12, 12, 12}));
  EXPECT_EQ(calls[2].batch, batch(6));
}

TEST_F(KeyframeSetAdvanceTest, WorldMatrixFacesFromThePointTowardsTheNextPhaseDepth) {
  // Radius blend 0.5 of [1, 3] = 2, height blend 0.25 of [4, 8] = 5, rate
  // blend 0.5 of [0.5, 1.5] = 1; centre (10, 20, 30).
  make_set(1, 0, {1});
  path(0, 10.0f, 20.0f, 30.0f, 1.0f, 3.0f, 4.0f, 8.0f, 0.5f, 1.5f);
  const float phase = 0.5f;
  set_record(0, 0, phase, 0.5f, 0.25f, 0.5f, 0);
  const auto before = bytes(record(0, 0), 20);
  const uint32_t out = 0x83E0C000;
  ctx.r3 = out;
  ctx.r4 = kTracks;
  ctx.r5 = 0;
  sub_825A3DA0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), out);
  EXPECT_EQ(bytes(record(0, 0), 20), before);

  // Rows of RotY(a): (c, 0, -s, 0), (0, 1, 0, 0), (s, 0, c, 0); a point
  // (0, y, z) goes to (z s, y, z c).
  const double s = std::sin(phase), c = std::cos(phase);
  const double px = 2 * s, py = 5, pz = 2 * c;
  const double next = phase + 1.0;  // the depth of the second point
  const double qx = next * s, qz = next * c;
  const double h = std::atan2(pz - qz, qx - px);
  const double expected[16] = {std::cos(h), 0, -std::sin(h), 0, 0,       1,       0,       0,
                               std::sin(h), 0, std::cos(h),  0, px + 10, py + 20, pz + 30, 1};
  for (uint32_t i = 0; i < 16; ++i) EXPECT_NEAR(f32(out + 4 * i), expected[i], 2e-6) << i;
}

}  // namespace
}  // namespace velra::test
