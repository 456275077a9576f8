// The face propagation stage: the order in which points are settled (the
// smallest key first, equal keys in filing order, across re-filed
// triangles), the distance limits, the walk of the collision nodes with their
// bits and kernels, and the seeds that are never moved.
#include <array>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

using Point = std::array<float, 4>;

// Builds a small mesh by hand in guest memory, runs the routine at sub_82495FE8 over it and reads
// the outcome back from the same records: ranks, touched words and hit masks from the points,
// steps and masks from the triangles. A test calls build() first, because it wipes the whole area,
// then adds planes, groups or limits, then calls run() with the first collision node. The shape
// tests and kernels are replaced by recorders, so `calls` tells which point a kernel would have
// moved, and `answer` lets a test choose what a replaced routine returns.
constexpr uint32_t kUnit = 0x83E00000;
constexpr uint32_t kParams = 0x83E00100;
constexpr uint32_t kMesh = 0x83E00200;
constexpr uint32_t kNodes = 0x83E01000;      // 48 bytes each
constexpr uint32_t kFaces = 0x83E02000;      // 16 bytes each
constexpr uint32_t kTriangles = 0x83E03000;  // 48 bytes each
constexpr uint32_t kPoints = 0x83E04000;     // 128 bytes each
// Node i owns the 128 bytes at kFaceRefs + 128 * i, so a point may lie on at most 32 faces. The
// area ends at kLimits, which leaves room for 64 nodes; a larger mesh would write into the limits.
constexpr uint32_t kFaceRefs = 0x83E06000;   // 32 slots a node
constexpr uint32_t kLimits = 0x83E08000;     // 8 constraints a node
constexpr uint32_t kAttach = 0x83E0A000;     // 128 bytes each
constexpr uint32_t kShapes = 0x83E0B000;     // 320 bytes each

constexpr uint32_t kLengthFactor = 0x82200B94;
// Seeds rank above every settled point. Settled points count down from kFirstRank, one per step,
// so a later point has a lower rank and the lowest rank in a triangle marks the point that may
// move.
constexpr int32_t kSeedRank = 0x7FFF0000;
constexpr int32_t kFirstRank = 0x7EFFFFFF;

constexpr uint32_t kCylinderKernel = 0x8249B750;
constexpr uint32_t kPlaneKernel = 0x824A42E8;

// The low 32 bits of the first four argument registers, taken at entry, before `answer` can change
// them.
struct Call {
  uint32_t address, r3, r4, r5, r6;
};

class SoftBodyFacePropagationTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);  // K0
    put_f32(0x823E9434, 0.0f);  // K1
    put_f32(0x8228B9B0, -1.0f);
    put_f32(kLengthFactor, 1.0f);
    // The observer captures this fixture, so TearDown has to clear it before the members it writes
    // to are gone.
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      calls.push_back({address, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                       static_cast<uint32_t>(c.r5), static_cast<uint32_t>(c.r6)});
      if (answer != nullptr) answer(address, c);
    });
    // The sphere, ellipsoid and plane tests and kernels are recorded and
    // answered in place of running them.
    for (const uint32_t address :
         {0x824A17A8u, 0x824A1D60u, 0x824A2608u, 0x824A3478u, kPlaneKernel}) {
      fake(address, [this, address](PPCContext& c, uint8_t*) {
        calls.push_back({address, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                         static_cast<uint32_t>(c.r5), static_cast<uint32_t>(c.r6)});
        // The two shape tests miss unless told otherwise. `answer` runs after this line, so a test
        // can still turn the miss into a hit by setting r3.
        if (address == 0x824A17A8u || address == 0x824A1D60u) c.r3 = 0;
        if (answer != nullptr) answer(address, c);
      });
    }
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  static uint32_t node(int i) { return kNodes + 48 * i; }
  static uint32_t point(int i) { return kPoints + 128 * i; }
  static uint32_t tri(int i) { return kTriangles + 48 * i; }
  static uint32_t attach(int i) { return kAttach + 128 * i; }
  static uint32_t shape(int i) { return kShapes + 320 * i; }

  // A mesh of `count` points (the seeds marked) and the faces given, as the
  // binding leaves it: faces and triangles paired, keys summed, each node's
  // face references in face order.
  void build(int count, const std::vector<std::array<int, 3>>& faces,
             const std::vector<uint32_t>& keys = {}, const std::vector<int>& seeds = {0, 1}) {
    // Clears everything from the unit to the end of the eighth shape, so limits, collision nodes
    // and shapes from an earlier case vanish. Anything placed there before build() is lost, and a
    // ninth shape would not be cleared.
    guest::fill_guest(base, kUnit, 0, kShapes + 320 * 8 - kUnit);
    put_f32(kParams + 72, 1.0f);  // lengthScale
    point_count = count;
    face_count = static_cast<int>(faces.size());
    put_u32(kUnit + 32, kParams);
    put_u32(kUnit + 36, kMesh);
    put_u32(kUnit + 40, kPoints);
    put_u32(kUnit + 64, kTriangles);
    put_u32(kMesh + 32, kNodes);
    put_u32(kMesh + 36, static_cast<uint32_t>(count));
    put_u32(kMesh + 40, kFaces);
    put_u32(kMesh + 44, static_cast<uint32_t>(faces.size()));
    // Next free face slot of each node; after the face loop it is also the number of faces on the
    // node.
    std::vector<int> refs(count, 0);
    for (int i = 0; i < count; ++i) {
      put_u32(node(i) + 20, kLimits + 128 * i);
      put_u32(node(i) + 36, kFaceRefs + 128 * i);
      // Points without a given key get 0, so with no keys at all every triangle ties and filing
      // order alone decides.
      put_u32(node(i) + 40, i < static_cast<int>(keys.size()) ? keys[i] : 0);
      put_u32(node(i) + 44, point(i));
      put_u32(point(i) + 96, node(i));
      // Points lie on the x axis by default, at y = 0, so a plane at level 100 hits them all and
      // one at -100 misses them all.
      put_position(i, {static_cast<float>(i), 0, 0, 1});
      put_u32(point(i) + 104, 0x12345);  // stale rank
      // The touched word and the hit mask start out non-zero, like the rank, so a stage that
      // failed to reset them would show up in the expectations.
      put_u32(point(i) + 108, 1);
      put_u32(point(i) + 112, 0xFFFF);
    }
    for (const int s : seeds) put_u32(point(s) + 100, 4);
    for (int f = 0; f < face_count; ++f) {
      const uint32_t face = kFaces + 16 * f;
      uint32_t key = 0;
      put_u32(face, tri(f));
      // Face and triangle point at each other: the nodes list faces, while the step, mask and key
      // live in the triangle.
      put_u32(tri(f) + 16, face);
      for (int c = 0; c < 3; ++c) {
        const int n = faces[f][c];
        put_u32(face + 4 + 4 * c, node(n));
        put_u32(tri(f) + 36 + 4 * c, point(n));
        put_u32(kFaceRefs + 128 * n + 4 * refs[n]++, face);
        // The triangle's key is the 32-bit sum of its corners' keys. With keys 0, 0 and 30 the
        // triangle gets 30, so a test sets a triangle's key through its third point as long as the
        // seeds have key 0.
        key += u32(node(n) + 40);
      }
      put_u32(tri(f), key);
    }
    for (int i = 0; i < count; ++i) put_u32(node(i) + 32, static_cast<uint32_t>(refs[i]));
  }

  void put_position(int i, const Point& p) {
    for (uint32_t l = 0; l < 4; ++l) put_f32(point(i) + 4 * l, p[l]);
  }
  Point position(int i) const {
    return {f32(point(i)), f32(point(i) + 4), f32(point(i) + 8), f32(point(i) + 12)};
  }

  // Appends a constraint to the node's own array and raises its count. There are 8 slots of 16
  // bytes a node, and a ninth would land in the next node's array.
  void add_limit(int from, int to, float max_distance, uint32_t kind = 1) {
    const uint32_t n = u32(node(from) + 16);
    const uint32_t c = kLimits + 128 * from + 16 * n;
    put_u32(c, node(to));
    put_f32(c + 4, max_distance);
    put_u32(c + 8, kind);
    put_u32(c + 12, point(to));
    put_u32(node(from) + 16, n + 1);
  }

  // A plane node: kind 3 with the plane y = level; points below it hit.
  void put_plane(int i, float level, uint32_t hit_bit, uint32_t next = 0) {
    // Only the y lanes of the normal and of the plane's origin are written; the others rely on the
    // zeros left by build(). A `next` of 0 ends the list.
    put_u32(attach(i), 3);
    put_u32(attach(i) + 8, next);
    put_u32(attach(i) + 28, hit_bit);
    put_u32(attach(i) + 80, shape(i));
    put_f32(shape(i) + 16 + 4, 1.0f);
    put_f32(shape(i) + 48 + 4, level);
  }
  void put_group(int i, uint32_t skip) {
    // Turns a node already set up by put_plane into a group: a hit goes on to its `next`, a miss
    // goes to `skip`, and a skip of 0 ends the walk.
    put_u32(attach(i) + 20, 1);
    put_u32(attach(i) + 24, skip);
  }

  void run(uint32_t list) {
    put_u32(kUnit + 56, list);
    ctx.r3 = kUnit;
    // The routine must hand back the stack pointer it was given.
    const uint64_t sp = ctx.r1;
    sub_82495FE8(ctx, base);
    EXPECT_EQ(ctx.r1, sp);
  }

  int32_t rank(int i) const { return static_cast<int32_t>(u32(point(i) + 104)); }
  // Signed, because -1 marks a triangle that no step has collected.
  int32_t step(int t) const { return static_cast<int32_t>(u32(tri(t) + 32)); }
  uint32_t mask(int t) const { return u32(tri(t) + 24); }
  // Keeps call order and works for the shape tests as well as the kernels, since both are recorded
  // by address.
  std::vector<Call> kernel_calls(uint32_t address) const {
    std::vector<Call> out;
    for (const Call& c : calls) {
      if (c.address == address) out.push_back(c);
    }
    return out;
  }

  int point_count = 0, face_count = 0;
  std::vector<Call> calls;
  std::function<void(uint32_t, PPCContext&)> answer;
};

// The three triangles share seeds 0 and 1 and differ in their third point, so all are ready at the
// start and only the keys order them. With keys 30, 10, 20 triangle 1 runs at step 0, triangle 2
// at step 1 and triangle 0 at step 2. A signed compare would take 0x80000000 first instead of
// last.
TEST_F(SoftBodyFacePropagationTest, SmallestKeyFirstAndEqualKeysInFilingOrder) {
  struct Case {
    const char* what;
    std::vector<uint32_t> keys;  // sort keys of the third points 2, 3, 4
    std::vector<int32_t> steps;  // step of triangles 0, 1, 2
  };
  const Case cases[] = {
      {"distinct keys", {30, 10, 20}, {2, 0, 1}},
      {"equal keys", {5, 5, 5}, {0, 1, 2}},
      {"two equal, one smaller", {7, 3, 7}, {1, 0, 2}},
      {"keys above 2^31 compare unsigned", {0x80000000u, 1, 0x7FFFFFFFu}, {2, 0, 1}},
  };
  for (const Case& c : cases) {
    build(5, {{0, 1, 2}, {0, 1, 3}, {0, 1, 4}}, {0, 0, c.keys[0], c.keys[1], c.keys[2]});
    // A node is needed even when nothing should be hit: with an empty list the stage resets the
    // points and settles none.
    put_plane(0, -100.0f, 0);  // misses everything
    // The triangle record after the last is not filed or linked.
    const std::vector<uint8_t> past = bytes(tri(3), 48);
    run(attach(0));
    EXPECT_EQ(bytes(tri(3), 48), past) << c.what;
    for (int t = 0; t < 3; ++t) {
      EXPECT_EQ(step(t), c.steps[t]) << c.what << ", triangle " << t;
      EXPECT_EQ(rank(2 + t), kFirstRank - c.steps[t]) << c.what << ", triangle " << t;
    }
    EXPECT_EQ(rank(0), kSeedRank) << c.what;
    EXPECT_EQ(rank(1), kSeedRank) << c.what;
  }
}

TEST_F(SoftBodyFacePropagationTest, FrontMovesAcrossReFiledTriangles) {
  // A strip from the seeds 0 and 1, an all-seed triangle, and an island
  // without seeds.
  build(10, {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {3, 4, 5}, {0, 1, 6}, {7, 8, 9}}, {}, {0, 1, 6});
  // A leftover step on the island triangle, so that the -1 expected below must have been written
  // by this run.
  put_u32(tri(5) + 32, 77);
  put_plane(0, -100.0f, 0);
  run(attach(0));
  // Settling point 2 gives triangle 1 its second settled corner, which makes it ready to settle
  // point 3, and so on. Triangle t therefore runs at step t, and its settled count at +4 ends at
  // 3.
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(step(t), t) << t;
    EXPECT_EQ(rank(2 + t), kFirstRank - t) << t;
    EXPECT_EQ(u32(tri(t) + 4), 3u) << t;
    EXPECT_EQ(u32(tri(t) + 20), 1u) << t;
    EXPECT_EQ(u32(tri(t) + 44), point(2 + t)) << "pointC holds the lowest rank";
  }
  EXPECT_EQ(step(4), -1);  // three seeds: bucket 3 from the start, never run
  EXPECT_EQ(u32(tri(4) + 4), 3u);
  EXPECT_EQ(u32(tri(4) + 20), 0u);
  EXPECT_EQ(step(5), -1);  // no seed: the refresh sets -1, nothing runs
  EXPECT_EQ(u32(tri(5) + 4), 0u);
  // Rank 0 means reset but never settled: the stale value is gone and no step reached these
  // points.
  for (int i = 7; i < 10; ++i) EXPECT_EQ(rank(i), 0) << i;
  EXPECT_EQ(rank(6), kSeedRank);
}

TEST_F(SoftBodyFacePropagationTest, WithoutCollisionNodesOnlyThePointsAreReset) {
  build(3, {{0, 1, 2}}, {}, {0});
  put_u32(tri(0) + 32, 77);
  put_u32(tri(0) + 24, 0x55);
  // Guard words: the point record after the last keeps its rank, touched
  // word and hit mask.
  put_u32(point(3) + 104, 0x12345);
  put_u32(point(3) + 108, 1);
  put_u32(point(3) + 112, 0xFFFF);
  const std::vector<uint8_t> past = bytes(point(3), 128);
  run(0);
  EXPECT_EQ(bytes(point(3), 128), past);
  EXPECT_EQ(rank(0), kSeedRank);
  EXPECT_EQ(rank(1), 0);
  EXPECT_EQ(rank(2), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(u32(point(i) + 108), 0u);
    EXPECT_EQ(u32(point(i) + 112), 0u);
  }
  // The triangles keep their old step and mask here, whereas a run with a collision node sets the
  // step of an unreached triangle to -1.
  EXPECT_EQ(step(0), 77);
  EXPECT_EQ(mask(0), 0x55u);
}

TEST_F(SoftBodyFacePropagationTest, DistanceLimitsPullTheSettlingPointOnly) {
  struct Case {
    const char* what;
    Point start;
    uint32_t locked_lane;  // 4 = none
    uint32_t kind;
    Point expected;
  };
  // Limit 1 x lengthScale 2 x factor 1 = 2 from the seed at the origin.
  const Case cases[] = {
      {"pulled in along the line", {0, 5, 0, 1}, 4, 1, {0, 2, 0, 1}},
      {"diagonal", {3, 4, 0, 1}, 4, 1, {1.2f, 1.6f, 0, 1}},
      {"exactly at the limit stays", {0, 2, 0, 1}, 4, 1, {0, 2, 0, 1}},
      {"a locked lane keeps its value", {3, 4, 0, 1}, 1, 1, {1.2f, 4, 0, 1}},
      {"a constraint of another kind is no limit", {0, 5, 0, 1}, 4, 2, {0, 5, 0, 1}},
  };
  // The diagonal start lies 5 from the seed and the limit is 2, so the offset is scaled by 2 / 5:
  // (3, 4) becomes (1.2, 1.6). With y locked, x still becomes 1.2, so the pull is worked out from
  // the full offset and the lock only holds back the write to its lane.
  for (const Case& c : cases) {
    build(4, {{0, 1, 2}});
    // Has to follow build(), which sets the scale back to 1.
    put_f32(kParams + 72, 2.0f);
    put_position(0, {0, 0, 0, 1});
    put_position(1, {-1, 0, 0, 1});
    put_position(2, c.start);
    put_position(3, {0, 9, 0, 1});
    for (uint32_t l = 0; l < 4; ++l) put_u32(point(2) + 64 + 4 * l, 0);
    if (c.locked_lane < 4) put_u32(point(2) + 64 + 4 * c.locked_lane, 0xFFFFFFFF);
    add_limit(2, 0, 1.0f, c.kind);
    add_limit(2, 3, 1.0f);  // node 3 is on no collected triangle: ignored
    // At scale 2 this limit is 0.2, far shorter than the distance to point 2, so seed 0 would
    // visibly move if it were applied.
    add_limit(0, 2, 0.1f);  // the seeds' own limits never run
    put_plane(0, -100.0f, 0);
    run(attach(0));
    const Point p = position(2);
    for (int l = 0; l < 4; ++l) EXPECT_FLOAT_EQ(p[l], c.expected[l]) << c.what << ", lane " << l;
    EXPECT_EQ(position(0), (Point{0, 0, 0, 1})) << c.what;
    EXPECT_EQ(position(1), (Point{-1, 0, 0, 1})) << c.what;
  }
}

TEST_F(SoftBodyFacePropagationTest, SeedsAreNeverThePointTheKernelsMove) {
  // The last triangle lists seed 5 as its third corner and has two seeds from the start. The point
  // to move is 4, the middle corner, so choosing by corner order instead of by rank would hand a
  // seed to the kernel.
  build(6, {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {0, 4, 5}}, {0, 0, 0, 0, 0, 0}, {0, 1, 5});
  put_plane(0, 100.0f, 0);  // hits everything
  run(attach(0));
  const std::vector<Call> moved = kernel_calls(kPlaneKernel);
  // Without this the loop below would pass on an empty list.
  ASSERT_FALSE(moved.empty());
  for (const Call& c : moved) {
    EXPECT_NE(c.r4, point(0));
    EXPECT_NE(c.r4, point(1));
    EXPECT_NE(c.r4, point(5));
  }
  EXPECT_EQ(rank(5), kSeedRank);
}

TEST_F(SoftBodyFacePropagationTest, HitBitsCountTheLowSixBitsOnly) {
  struct Case {
    uint32_t hitBit, mask;
  };
  // The bit is 1 shifted left by hitBit & 63, of which the low 32 bits are kept. 33 and 63 shift
  // out of the word and give 0, while 64 wraps to bit 0 and 69 to bit 5, which is 0x20.
  const Case cases[] = {{0, 1},  {5, 0x20}, {31, 0x80000000u}, {33, 0},
                        {63, 0}, {64, 1},   {69, 0x20}};
  for (const Case& c : cases) {
    calls.clear();
    build(3, {{0, 1, 2}});
    put_plane(0, 100.0f, c.hitBit);
    run(attach(0));
    EXPECT_EQ(mask(0), c.mask) << c.hitBit;
    // The mask reaches all three corners, seeds included, while the touched word is set on the
    // settling point alone.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(u32(point(i) + 112), c.mask) << c.hitBit;
    EXPECT_EQ(u32(point(2) + 108), 1u) << "touched, whatever the bit";
    EXPECT_EQ(u32(point(0) + 108), 0u);
    const std::vector<Call> moved = kernel_calls(kPlaneKernel);
    // Holds for hit bits 33 and 63 too: the kernel runs because of the hit, not because of a
    // non-zero mask.
    ASSERT_EQ(moved.size(), 1u) << c.hitBit;
    EXPECT_EQ(moved[0].r3, attach(0));
    EXPECT_EQ(moved[0].r4, point(2));
    EXPECT_EQ(moved[0].r5, point(0));
    EXPECT_EQ(moved[0].r6, point(1));
  }
}

TEST_F(SoftBodyFacePropagationTest, GroupNodesSendAMissToTheirSkip) {
  struct Case {
    const char* what;
    float group_level;  // above the points: the group hits
    bool skip_to_end;
    uint32_t mask;
    size_t kernels;
  };
  const Case cases[] = {
      {"group hit walks into the group", 100.0f, false, 0xE, 2},
      {"group miss jumps to the skip", -100.0f, false, 0x8, 1},
      {"group miss with skip 0 ends the walk", -100.0f, true, 0, 0},
  };
  for (const Case& c : cases) {
    calls.clear();
    build(3, {{0, 1, 2}});
    // The nodes carry bits 1, 2 and 3. Walking all three gives 2 + 4 + 8 = 0xE but only two kernel
    // calls, since a group that is hit adds its bit and moves nothing. Skipping to node 2 leaves
    // just 0x8.
    put_plane(0, c.group_level, 1, attach(1));
    put_group(0, c.skip_to_end ? 0 : attach(2));
    put_plane(1, 100.0f, 2, attach(2));
    put_plane(2, 100.0f, 3);
    run(attach(0));
    EXPECT_EQ(mask(0), c.mask) << c.what;
    EXPECT_EQ(kernel_calls(kPlaneKernel).size(), c.kernels) << c.what;
  }
}

TEST_F(SoftBodyFacePropagationTest, EachKindRunsItsTestAndKernel) {
  struct Case {
    // A `test` of 0 stands for a kind with no recorded test routine: the cylinder check really
    // runs against the frame placed below. `shapeInR3` tells whether the kernel receives the shape
    // or the collision node.
    uint32_t kind, shapeField, test, kernel;
    bool shapeInR3;
  };
  const Case cases[] = {
      {1, 96, 0, kCylinderKernel, true},      {8, 112, 0, kCylinderKernel, true},
      {9, 112, 0, kCylinderKernel, true},     {2, 64, 0x824A17A8, 0x824A2608, false},
      {4, 80, 0x824A1D60, 0x824A3478, false},
  };
  // The cylinder kernel is recorded in place of running it.
  fake(kCylinderKernel, [this](PPCContext& cc, uint8_t*) {
    calls.push_back({kCylinderKernel, guest::r32(cc.r3), guest::r32(cc.r4), guest::r32(cc.r5),
                     guest::r32(cc.r6)});
  });
  for (const Case& c : cases) {
    calls.clear();
    build(3, {{0, 1, 2}});
    put_position(0, {0, 0, 0, 1});
    put_position(1, {0.5f, 0, 0, 1});
    put_position(2, {0, 0, 0.5f, 1});
    const uint32_t frame = shape(0);
    // A step of 20 bytes goes down the diagonal of the 4 x 4 matrix at +64, one row of 16 bytes
    // plus one lane.
    for (uint32_t r = 0; r < 4; ++r) put_f32(frame + 64 + 20 * r, 1.0f);  // identity
    put_u32(attach(0), c.kind);
    put_u32(attach(0) + 28, 4);
    put_u32(attach(0) + c.shapeField, frame);
    // Holds a reference to the loop's case, so it is set anew for each case and cleared after the
    // loop. For the cylinder kinds `test` is 0 and matches no call.
    answer = [&c](uint32_t address, PPCContext& cc) {
      if (address == c.test) cc.r3 = 1;
    };
    run(attach(0));
    EXPECT_EQ(mask(0), 0x10u) << c.kind;
    if (c.test != 0) {
      const std::vector<Call> tests = kernel_calls(c.test);
      ASSERT_EQ(tests.size(), 1u) << c.kind;
      EXPECT_EQ(tests[0].r3, attach(0));
      EXPECT_EQ(tests[0].r4, tri(0));
    }
    const std::vector<Call> moved = kernel_calls(c.kernel);
    ASSERT_EQ(moved.size(), 1u) << c.kind;
    EXPECT_EQ(moved[0].r3, c.shapeInR3 ? frame : attach(0)) << c.kind;
    EXPECT_EQ(moved[0].r4, point(2));
    // The cylinder far away misses.
    if (c.shapeInR3) {
      calls.clear();
      // The first lane of the matrix's last row, so the frame moves 50 along x. The mesh is not
      // rebuilt, so the mask of 0 also shows that a new run drops the earlier hit.
      put_f32(frame + 64 + 48, 50.0f);
      run(attach(0));
      EXPECT_EQ(mask(0), 0u) << c.kind;
      EXPECT_TRUE(kernel_calls(c.kernel).empty()) << c.kind;
    }
  }
  answer = nullptr;
  // A kind no stage handles misses without a call.
  calls.clear();
  build(3, {{0, 1, 2}});
  put_u32(attach(0), 5);
  put_u32(attach(0) + 28, 4);
  run(attach(0));
  EXPECT_EQ(mask(0), 0u);
  EXPECT_TRUE(calls.empty());
}

TEST_F(SoftBodyFacePropagationTest, TheLastRunsMaskIsKept) {
  build(3, {{0, 1, 2}});
  put_plane(0, 100.0f, 3);
  run(attach(0));
  // No build() in between, because the second run must find the first one's mask. That mask, bit 3
  // or 0x8, moves to +28, and the new one is 0x40 alone rather than 0x48.
  put_u32(attach(0) + 28, 6);
  run(attach(0));
  EXPECT_EQ(mask(0), 0x40u);
  EXPECT_EQ(u32(tri(0) + 28), 0x8u);
}

TEST_F(SoftBodyFacePropagationTest, ATriangleMissingFromItsPointsFaceListLeavesTheBucket) {
  // Triangle 0 settles point 2, whose node does not list it: it leaves
  // bucket 2 instead of being taken again; triangle 1 still runs after it,
  // and node 3 listing triangle 0 as well re-files nothing.
  build(4, {{0, 1, 2}, {0, 1, 3}});
  put_u32(node(2) + 32, 0);
  // Second slot of node 3; build() put triangle 1 in the first.
  put_u32(kFaceRefs + 128 * 3 + 4, kFaces);
  put_u32(node(3) + 32, 2);
  put_plane(0, 100.0f, 1);
  run(attach(0));
  EXPECT_EQ(rank(2), kFirstRank);
  EXPECT_EQ(step(0), -1) << "never collected";
  EXPECT_EQ(mask(0), 0u);
  EXPECT_EQ(rank(3), kFirstRank - 1);
  // Settling point 2 used up step 0 although it collected no triangle, so triangle 1 gets step 1.
  EXPECT_EQ(step(1), 1);
  EXPECT_EQ(mask(1), 0x2u);
  const std::vector<Call> moved = kernel_calls(kPlaneKernel);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].r4, point(3));
}

TEST_F(SoftBodyFacePropagationTest, MoreThanSixteenTrianglesCloseOnOnePoint) {
  // A fan of 20 triangles around point 21, each with two seeds: all are
  // collected in the one step that settles it.
  constexpr int kFan = 20;
  std::vector<std::array<int, 3>> faces;
  std::vector<int> seeds;
  for (int i = 0; i < kFan; ++i) faces.push_back({i, i + 1, kFan + 1});
  // Runs to kFan inclusive, because the last triangle, {19, 20, 21}, needs point 20 as a seed too.
  for (int i = 0; i <= kFan; ++i) seeds.push_back(i);
  build(kFan + 2, faces, {}, seeds);
  put_plane(0, 100.0f, 2);
  run(attach(0));
  for (int t = 0; t < kFan; ++t) {
    EXPECT_EQ(step(t), 0) << t;
    EXPECT_EQ(mask(t), 0x4u) << t;
    EXPECT_EQ(u32(tri(t) + 20), 1u) << t;
  }
  // The kernel runs once per collected triangle, not once per settled point, so point 21 is handed
  // over 20 times.
  EXPECT_EQ(kernel_calls(kPlaneKernel).size(), static_cast<size_t>(kFan));
  EXPECT_EQ(rank(kFan + 1), kFirstRank);
}

}  // namespace
}  // namespace velra::test
