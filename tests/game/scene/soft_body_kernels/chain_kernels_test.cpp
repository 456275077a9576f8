// Chain kernels. Bend limit: a joint bent past the limit swings its child
// onto the limit cone at its old distance, and every run with a chain then
// goes through its length routine, whether or not a bend pass ran. Spline:
// listed entries land on the spline between the two frames, chains too short
// for the attachment entries and indices outside a chain are skipped, locked
// lanes keep their bits.
#include <cmath>
#include <vector>

#include "scene/soft_body/link_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

class ChainBendLimitTest : public SoftBodyLinkTest {
 protected:
  static constexpr uint32_t kJob = 0x83E08000, kRuns = 0x83E08100;
  static constexpr float kQuarterPi = static_cast<float>(kPi / 4);

  void SetUp() override {
    SoftBodyLinkTest::SetUp();
    place_scalar_sine_cosine(base);  // the axis rotation's sine and cosine
    place_linear_arc_cosine(base);
    put_u32(kJob, 3);
    put_u32(kJob + 48, kRuns);
    put_f32(kJob + 56, 1.0f);
    put_f32(kJob + 64, kQuarterPi);
  }
  static uint32_t run(int r) { return kRuns + 32 * r; }
  void set_run(int r, uint32_t mode, int32_t start, int32_t other, uint32_t link = kLink) {
    put_u32(run(r) + 8, mode);
    put_u32(run(r) + 12, static_cast<uint32_t>(start));
    put_u32(run(r) + 16, static_cast<uint32_t>(other));  // end (mode 2)
    put_u32(run(r) + 20, static_cast<uint32_t>(other));  // step (mode 1)
    put_u32(run(r) + 28, link);
  }
  void run_kernel() {
    ctx.r3 = kJob;
    sub_824A8BB8(ctx, base);
  }
  std::vector<Vec3> positions(int n) const {
    std::vector<Vec3> out;
    for (int i = 0; i < n; ++i) out.push_back(position(i));
    return out;
  }
  // What the chain's length routine alone makes of the current positions.
  std::vector<Vec3> lengths_only(uint32_t mode, int32_t start, int32_t other, int n) {
    const std::vector<Vec3> before = positions(n);
    ctx.r3 = kLink;
    ctx.r4 = guest::sign_extend(start);
    ctx.r5 = guest::sign_extend(other);
    ctx.f1 = 1.0;
    if (mode == 1) {
      sub_82498C88(ctx, base);
    } else {
      sub_82498EE0(ctx, base);
    }
    const std::vector<Vec3> after = positions(n);
    for (int i = 0; i < n; ++i) set_position(i, before[i]);
    return after;
  }
  void expect_positions(const std::vector<Vec3>& want, const char* name) {
    for (size_t i = 0; i < want.size(); ++i)
      for (int l = 0; l < 3; ++l)
        EXPECT_NEAR(position(int(i))[l], want[i][l], 1e-5f)
            << name << " entry " << i << " lane " << l;
  }
};

const float kHalfRoot = static_cast<float>(std::sqrt(0.5));

// Runs whose bend passes do not run or change nothing end exactly as their
// length routine alone leaves the chain; the last link (length 3 against a
// rest length of 1) is always pulled back.
TEST_F(ChainBendLimitTest, EveryRunGoesThroughItsLengthRoutine) {
  struct Case {
    const char* name;
    uint32_t mode;
    int32_t start, other, joints;
    std::vector<Vec3> chain;
  };
  const std::vector<Vec3> bent = {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}};
  const std::vector<Vec3> straight = {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}};
  const Case cases[] = {
      {"open run, no bend passes", 1, 1, 1, 0, bent},
      {"open run, start minus step outside", 1, 0, 1, 4, bent},
      {"open run backwards, start minus step outside", 1, 2, -1, 4, bent},
      {"open run within the limit", 1, 1, 1, 4, straight},
      {"two-ended run, no bend passes", 2, 0, 2, 0, bent},
      {"two-ended run, neighbours of both ends outside", 2, 0, 2, 4, bent},
      {"two-ended run within the limit", 2, 1, 1, 4, straight},
  };
  for (const Case& c : cases) {
    chain(4, c.chain);
    set_run(0, c.mode, c.start, c.other);
    put_u32(kJob + 52, 1);
    put_u32(kJob + 60, static_cast<uint32_t>(c.joints));
    const std::vector<Vec3> want = lengths_only(c.mode, c.start, c.other, 3);
    run_kernel();
    expect_positions(want, c.name);
  }
}

// A right-angle joint with a limit of a quarter turn: the child swings onto
// the 45-degree cone, then its link is pulled back to the rest length. The
// same holds walking backwards, and for a two-ended run's forward pass.
// Skipped runs (no chain, unknown mode) in front do not stop the list.
TEST_F(ChainBendLimitTest, BentJointSwingsOntoTheLimitThenLengthsRestore) {
  struct Case {
    const char* name;
    uint32_t mode;
    int32_t start, other;
    std::vector<Vec3> chain, want;
  };
  const Case cases[] = {
      {"open run",
       1,
       1,
       1,
       {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}},
       {{0, 0, 0}, {1, 0, 0}, {1 + kHalfRoot, kHalfRoot, 0}}},
      {"open run backwards",
       1,
       1,
       -1,
       {{1, 3, 0}, {1, 0, 0}, {0, 0, 0}},
       {{1 + kHalfRoot, kHalfRoot, 0}, {1, 0, 0}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    chain(4, c.chain);
    set_run(0, c.mode, c.start, c.other, 0);  // no chain
    set_run(1, 7, c.start, c.other);          // unknown mode
    set_run(2, c.mode, c.start, c.other);
    put_u32(kJob + 52, 3);
    put_u32(kJob + 60, 1);
    run_kernel();
    expect_positions(c.want, c.name);
  }
}

// Equal ends walk forwards with step -1 and backwards with step +1. A child
// pointing straight back (zero turning axis) is left by the backward pass;
// here the forward pass meets the same joint reversed but its child is
// pinned, so nothing moves. An open run with the same chain moves the child
// onto the extension of the incoming segment.
TEST_F(ChainBendLimitTest, BackwardPassLeavesAZeroAxisJoint) {
  const std::vector<Vec3> folded = {{2, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  chain(4, folded);
  lock(0, 0xF);
  set_run(0, 2, 1, 1);
  put_u32(kJob + 52, 1);
  put_u32(kJob + 60, 1);
  const std::vector<Vec3> want = lengths_only(2, 1, 1, 3);
  run_kernel();
  expect_positions(want, "two-ended");
  EXPECT_FLOAT_EQ(position(2)[0], 2.0f);

  chain(4, folded);
  set_run(0, 1, 1, 1);
  run_kernel();
  expect_positions({{2, 0, 0}, {1, 0, 0}, {0, 0, 0}}, "open");
}

// A joint whose incoming segment is not longer than K0 is left; a fully
// locked child keeps its position and the run stops nowhere.
TEST_F(ChainBendLimitTest, ShortSegmentsAndLockedChildrenStay) {
  put_f32(kK0, 0.01f);
  chain(4, {{0.95f, 0, 0}, {1, 0, 0}, {1, 1, 0}});  // dd = 0.0025
  set_run(0, 1, 1, 1);
  put_u32(kJob + 52, 1);
  put_u32(kJob + 60, 1);
  run_kernel();
  expect_positions({{0.95f, 0, 0}, {1, 0, 0}, {1, 1, 0}}, "short incoming");

  put_f32(kK0, 0.0f);
  chain(4, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  lock(2, 0xF);
  run_kernel();
  expect_positions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, "locked child");
}

class ChainSplineTest : public GameTest {
 protected:
  static constexpr uint32_t kK0 = 0x823E9434, kBasis = 0x822A7640;
  static constexpr uint32_t kJob = 0x83E20000, kElements = 0x83E20400;
  static constexpr uint32_t kPointList = 0x83E20600, kFrames = 0x83E20800;
  static constexpr uint32_t kLinks = 0x83E21000, kEntries = 0x83E22000;
  static constexpr uint32_t kNodes = 0x83E23000, kPoints = 0x83E24000;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(kK0, 0.0f);
    // A Catmull-Rom basis: the curve runs from C2 at u = 0 to C3 at u = 1.
    const float basis[4] = {-2.5f, 1.5f, -2.0f, -0.5f};
    for (int i = 0; i < 4; ++i) put_f32(kBasis + 4 * i, basis[i]);
    // Frame A the identity; frame B shifted by (0, 0, 4).
    for (uint32_t f = 0; f < 4; ++f)
      for (int r = 0; r < 4; ++r) put_f32(kFrames + 64 * f + 20 * r, 1.0f);
    put_f32(kFrames + 128 + 56, 4.0f);
    put_f32(kFrames + 192 + 56, -4.0f);
    put_u32(kJob, 7);
    put_u32(kJob + 100, 0);  // frame A holds entry 0
    put_f32(kJob + 104, 0.0f);
    put_f32(kJob + 108, -1.0f);
    put_f32(kJob + 112, 0.0f);
    put_u32(kJob + 180, 3);  // frame B holds entry 3
    put_f32(kJob + 184, 1.0f);
    put_f32(kJob + 188, 2.0f);
    put_f32(kJob + 192, 0.0f);
    put_u32(kJob + 208, kElements);
    put_u32(kJob + 216, kPointList);
    put_u32(kJob + 236, kFrames);
  }

  static uint32_t point(int v) { return kPoints + 128 * v; }
  // Chain c of `count` entries over the vertices first, first + 1, ...
  void chain(int c, int count, int first) {
    const uint32_t link = kLinks + 24 * c, entries = kEntries + 0x100 * c;
    put_u32(link + 8, entries);
    put_u32(link + 12, static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
      const uint32_t node = kNodes + 48 * (first + i);
      put_u32(entries + 12 * i, node);
      put_u32(node + 44, point(first + i));
      set(first + i, {float(i), -float(i), 9.0f});
      for (int l = 0; l < 4; ++l) put_u32(point(first + i) + 64 + 4 * l, 0);
    }
  }
  void set(int v, const Vec3& p) {
    for (int l = 0; l < 3; ++l) put_f32(point(v) + 4 * l, p[l]);
    put_f32(point(v) + 12, 1.0f);
  }
  Vec3 at(int v) const { return {f32(point(v)), f32(point(v) + 4), f32(point(v) + 8)}; }
  void elements(const std::vector<uint32_t>& links) {
    put_u32(kJob + 212, static_cast<uint32_t>(links.size()));
    for (size_t i = 0; i < links.size(); ++i) put_u32(kElements + 16 * i + 12, links[i]);
  }
  void spline_points(const std::vector<std::pair<int32_t, float>>& list) {
    put_u32(kJob + 220, static_cast<uint32_t>(list.size()));
    for (size_t k = 0; k < list.size(); ++k) {
      put_u32(kPointList + 16 * k, static_cast<uint32_t>(list[k].first));
      put_f32(kPointList + 16 * k + 4, list[k].second);
    }
  }
  void run() {
    ctx.r3 = kJob;
    sub_824AA118(ctx, base);
  }
  void expect_at(int v, const Vec3& want, const char* what) {
    for (int l = 0; l < 3; ++l) EXPECT_NEAR(at(v)[l], want[l], 1e-5f) << what << " lane " << l;
  }
};

// Attachment entries 0 and 3: la = (x0, y0, 0), lb = (x3, y3, 0) in frame
// B's space; C2 = la, C3 = lb lifted by 4. The chain of 3 entries is too
// short for entry 3 and stays; a chain of 4 moves its listed entries below 4;
// indices -1 and 4 are skipped for it, 4 is moved on the chain of 5.
TEST_F(ChainSplineTest, ListedEntriesLandOnTheSplineAndShortChainsAreSkipped) {
  chain(0, 3, 0);   // vertices 0..2: too short
  chain(1, 5, 10);  // vertices 10..14
  chain(2, 4, 20);  // vertices 20..23
  set(10, {0, 0, 7});
  set(13, {6, 2, 9});
  set(20, {2, 2, 0});
  set(23, {2, 6, 4});
  elements({kLinks, 0, kLinks + 24, kLinks + 48});
  spline_points({{1, 0.0f}, {-1, 0.5f}, {2, 0.5f}, {4, 1.0f}, {5, 0.5f}});
  run();
  for (int v = 0; v < 3; ++v) expect_at(v, {float(v), -float(v), 9.0f}, "short chain");
  struct Want {
    int v;
    Vec3 p;
    const char* what;
  };
  const Want wants[] = {
      {11, {0, 0, 0}, "u = 0 at C2"},
      {12, {3, 1, 2}, "u = 1/2 between"},
      {14, {6, 2, 4}, "u = 1 at C3"},
      {10, {0, 0, 7}, "attachment A not listed"},
      {13, {6, 2, 9}, "attachment B not listed"},
      {21, {2, 2, 0}, "second chain u = 0"},
      {22, {2, 4, 2}, "second chain u = 1/2"},
  };
  for (const Want& w : wants) expect_at(w.v, w.p, w.what);
  EXPECT_NEAR(f32(point(12) + 12), 1.0f, 1e-6f);  // the weights sum to one
}

// A locked lane keeps its bits; an entry listed twice takes the later point;
// an empty element list or point list moves nothing.
TEST_F(ChainSplineTest, LockMaskRepeatedEntryAndEmptyLists) {
  chain(1, 5, 10);
  set(10, {0, 0, 0});
  set(13, {6, 2, 0});
  put_u32(point(12) + 64, ~0u);  // x locked
  elements({kLinks + 24});
  spline_points({{2, 0.5f}, {1, 0.0f}, {1, 1.0f}});
  run();
  expect_at(12, {2.0f, 1, 2}, "x locked");
  expect_at(11, {6, 2, 4}, "later entry wins");

  for (const auto& counts : {std::pair<uint32_t, uint32_t>{0, 3}, {1, 0}}) {
    set(11, {5, 5, 5});
    put_u32(kJob + 212, counts.first);
    put_u32(kJob + 220, counts.second);
    run();
    expect_at(11, {5, 5, 5}, "empty list");
  }
}

}  // namespace
}  // namespace velra::test
