// The ground surface queries of the collision mesh: blended height, normal,
// surface code with the switch test, and their fallbacks.
#include <cmath>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Checks the ground queries on a hand-built mesh: one triangle with two vertex lists, a small cell
// grid and a class table whose probe words lead to fakes. Both probes share one fake that copies
// the fixture's four slots into the caller's arrays and returns the chosen count, so each test
// sets slots and count first and then reads the query's result registers and the normal in guest
// memory. Later tests bypass the probes to cover the switch test and the grid lines on their own.
constexpr uint32_t kMesh = 0x83E00000, kClass = 0x83E00100, kCells = 0x83E00200;
constexpr uint32_t kFirstVertices = 0x83E01000, kSecondVertices = 0x83E01400;
constexpr uint32_t kTriangles = 0x83E01800, kMask = 0x83E01900, kNormal = 0x83E01A00;
constexpr uint32_t kFallback = 0x82A79600, kCandidates = 0x82A79608, kWinner = 0x82A79610;
constexpr uint32_t kOverrideTest = 0x82A79618, kOverride = 0x82A79620;
constexpr int32_t kIndexBase = 100;

// One slot of the candidate records.
struct Slot {
  uint32_t triangle;
  float y, d;
  // Also picks the vertex list: below kIndexBase the first, from kIndexBase on the second. -1
  // marks an empty slot.
  int32_t index;
};

class SurfaceQueriesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    // Leaves the override pair at +112 and +116 null, so queries go to the probes unless a test
    // installs it.
    for (uint32_t a = kMesh; a < kMesh + 128; a += 4) put_u32(a, 0);
    put_u32(kMesh, kClass);
    put_u32(kClass + 28, kFallback);
    put_u32(kClass + 36, kCandidates);
    put_u32(kClass + 40, kWinner);
    put_u32(kMesh + 16, kMask);
    put_u32(kMesh + 20, kFirstVertices);
    put_u32(kMesh + 96, kSecondVertices);
    put_u32(kMesh + 44, static_cast<uint32_t>(kIndexBase));
    // A 2 x 2 grid of 10-unit cells from (0, 0); cell (1, 0) is flagged.
    put_u32(kMesh + 28, kCells);
    put_f32(kMesh + 80, 10.0f);
    put_u32(kMesh + 88, 2), put_u32(kMesh + 92, 2);
    // Cells are stored with z running fastest: cell (x, z) is word x * 2 + z, so (1, 0) is word 2.
    for (uint32_t k = 0; k < 4; ++k) put_u32(kCells + 4 * k, k == 2 ? 0x8000u : 0u);
    // Triangle 0 at kTriangles: corners 0, 1, 2 of either list; the first
    // list's is tilted, the second list's is flat.
    const float first[3][3] = {{0, 0, 0}, {0, 0, 1}, {1, 1, 0}};
    // The cross product of the edges from corner 0 to corners 1 and 2 gives (0, 1, 0) here and
    // (-1, 1, 0) before normalizing for the first list.
    const float second[3][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    for (uint32_t c = 0; c < 3; ++c) {
      for (uint32_t i = 0; i < 3; ++i) {
        put_f32(kFirstVertices + 16 * c + 4 * i, first[c][i]);
        put_f32(kSecondVertices + 16 * c + 4 * i, second[c][i]);
      }
      put_u16(kTriangles + 2 * c, static_cast<uint16_t>(c));
    }
    put_u8(kTriangles + 6, 9);
    // The top bit of this byte is the triangle's flag; 0x05 leaves it clear.
    put_u8(kTriangles + 7, 0x05);
    fake(kFallback, [this](PPCContext& c, uint8_t*) { c.f1 = 42.0; });
    // Slots 0 to 2 are the candidates and slot 3 the inside winner. Heights go to +4 of 16-byte
    // points, while the other arrays are packed words.
    const auto fill = [this](PPCContext& c, uint8_t* b) {
      ++probe_calls;
      EXPECT_EQ(c.r3, kMesh);
      for (uint32_t k = 0; k < 4; ++k) {
        guest::store_u32(b, static_cast<uint32_t>(c.r4) + 4 * k, slots[k].triangle);
        guest::store_f32(b, static_cast<uint32_t>(c.r5) + 16 * k + 4, slots[k].y);
        guest::store_f32(b, static_cast<uint32_t>(c.r6) + 4 * k, slots[k].d);
        guest::store_u32(b, static_cast<uint32_t>(c.r7) + 4 * k,
                         static_cast<uint32_t>(slots[k].index));
      }
      c.r3 = static_cast<uint32_t>(count);
    };
    fake(kCandidates, fill);
    fake(kWinner, fill);
    fake(kOverrideTest, [this](PPCContext& c, uint8_t*) {
      ++override_calls;
      c.r3 = override_answer;
    });
    fake(kOverride, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3, 0x77u);
      c.f1 = -8.0;
    });
  }
  double height_and_normal(double r, uint32_t no_override = 0) {
    // A pattern no query writes, so that untouched words of the normal can be told from written
    // ones.
    for (uint32_t i = 0; i < 16; i += 4) put_u32(kNormal + i, 0xFFFFFFFF);
    ctx.r3 = kMesh, ctx.f1 = 1.0, ctx.f2 = 1.0, ctx.f3 = r;
    ctx.r6 = kNormal, ctx.r7 = no_override;
    sub_825BF080(ctx, base);
    return ctx.f1;
  }
  uint32_t surface(double x, double z) {
    ctx.r3 = kMesh, ctx.f1 = x, ctx.f2 = z, ctx.f3 = 1.0;
    sub_825BF2C8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  std::vector<Slot> slots = std::vector<Slot>(4, Slot{0, 0, 0, -1});
  int32_t count = 0;
  int probe_calls = 0, override_calls = 0;
  uint32_t override_answer = 0;
};

TEST_F(SurfaceQueriesTest, HeightBlendsTheCandidatesByDistance) {
  struct Case {
    const char* what;
    int32_t count;
    std::vector<Slot> slots;
    double height;
  };
  const Slot none{0, 0, 0, -1};
  // At radius 2 the expected heights fit a weight of 0.75 for distance 1 and 0.25 for distance 3,
  // against slot 1 at height and distance 0. Slot 0 gives 0.75 * 4 = 3; slot 2 gives 0.25 * 20 = 5
  // or 0.25 * 8 = 2, and the higher blend wins. A winner with slot 0's index answers with its own
  // height, 7. A negative count still uses slot 0, unlike a count of 0, which takes the fallback.
  const Case cases[] = {
      {"inside winner that is slot 0", 3, {{0, 4, 1, 5}, {0, 0, 0, 6}, none, {0, 7, 0, 5}}, 7},
      {"no second candidate", 2, {{0, 4, 1, 5}, none, none, {0, 7, 0, 6}}, 4},
      {"one blend", 2, {{0, 4, 1, 5}, {0, 0, 0, 6}, none, {0, 7, 0, 6}}, 3},  // 0 + 0.75 * 4
      {"higher second blend", 3, {{0, 4, 1, 5}, {0, 0, 0, 6}, {0, 20, 3, 7}, {0, 7, 1, 8}}, 5},
      {"higher first blend", 3, {{0, 4, 1, 5}, {0, 0, 0, 6}, {0, 8, 3, 7}, {0, 7, 1, 8}}, 3},
      {"negative count", -1, {{0, 4, 1, 5}, none, none, {0, 7, 0, 6}}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    count = c.count;
    slots = c.slots;
    // The normal is built from a slot's triangle, so the address must lead to real corners.
    slots[0].triangle = slots[3].triangle = kTriangles;
    EXPECT_FLOAT_EQ(height_and_normal(2.0), c.height);
  }
}

TEST_F(SurfaceQueriesTest, NormalComesFromTheCandidatesOwnVertexList) {
  count = 1;
  slots[0] = {kTriangles, 6, 0, kIndexBase};  // the second list: flat
  EXPECT_EQ(height_and_normal(1.0), 6.0);
  EXPECT_NEAR(f32(kNormal), 0.0f, 1e-6);
  EXPECT_NEAR(f32(kNormal + 4), 1.0f, 1e-6);
  EXPECT_EQ(f32(kNormal + 12), 0.0f);

  // Index 99 against base 100: the last one that still belongs to the first list.
  slots[0].index = kIndexBase - 1;  // the first list: tilted
  EXPECT_EQ(height_and_normal(1.0), 6.0);
  EXPECT_NEAR(f32(kNormal), -std::sqrt(0.5f), 1e-6);
  EXPECT_NEAR(f32(kNormal + 4), std::sqrt(0.5f), 1e-6);

  // No candidate: the mesh's fallback height and the up normal; +12 untouched.
  count = 0;
  EXPECT_EQ(height_and_normal(1.0), 42.0);
  EXPECT_EQ(f32(kNormal), 0.0f);
  EXPECT_EQ(f32(kNormal + 4), 1.0f);
  EXPECT_EQ(f32(kNormal + 8), 0.0f);
  EXPECT_EQ(u32(kNormal + 12), 0xFFFFFFFFu);
}

TEST_F(SurfaceQueriesTest, OverridePairAnswersOnlyWhenAllowed) {
  // These two are code addresses held in the mesh itself, not in its class table. The test's
  // nonzero answer is passed on to the override as r3.
  put_u32(kMesh + 112, kOverrideTest);
  put_u32(kMesh + 116, kOverride);
  override_answer = 0x77;
  EXPECT_EQ(height_and_normal(1.0), -8.0);
  EXPECT_EQ(probe_calls, 0);
  EXPECT_EQ(f32(kNormal + 4), 1.0f);
  EXPECT_EQ(f32(kNormal + 12), 0.0f);

  EXPECT_EQ(height_and_normal(1.0, 1), 42.0);  // flag set: never consulted
  EXPECT_EQ(override_calls, 1);

  override_answer = 0;  // declines: the probes answer
  EXPECT_EQ(height_and_normal(1.0), 42.0);
  // Two in total, over the flagged and the declined query; the overridden one made none.
  EXPECT_EQ(probe_calls, 2);
}

TEST_F(SurfaceQueriesTest, SurfaceCodeFallsBackTo15) {
  // The same switch on all three corners makes the switch test answer 0, whatever the mask says.
  for (uint32_t c = 0; c < 3; ++c) put_u8(kFirstVertices + 16 * c + 12, 4);
  put_u32(kMask, 0);
  count = 0;
  EXPECT_EQ(surface(1.0, 1.0), 15u);  // nothing found
  count = 1;
  // The surface code is read from the winner's slot; slot 0 still holds no triangle.
  slots[3].triangle = kTriangles;
  EXPECT_EQ(surface(1.0, 1.0), 9u);
  EXPECT_EQ(probe_calls, 2);
  EXPECT_EQ(surface(15.0, 1.0), 15u);  // flagged cell
  // Still two: the cell's flag is tested before any probe runs.
  EXPECT_EQ(probe_calls, 2);
  EXPECT_EQ(surface(25.0, 1.0), 9u);  // outside the grid: the flag is not read
  put_u8(kTriangles + 7, 0x85);
  EXPECT_EQ(surface(1.0, 1.0), 15u);  // flagged triangle

  ctx.r3 = kMesh, ctx.f1 = 1.0, ctx.f2 = 1.0;
  sub_825BF460(ctx, base);
  // The byte is now 0x85, so the flag bit is dropped from the answer.
  EXPECT_EQ(ctx.r3, 0x05u);
  ctx.r3 = kMesh;
  sub_825BF3F8(ctx, base);
  EXPECT_EQ(ctx.r3, 9u);
  count = 0;
  ctx.r3 = kMesh;
  sub_825BF460(ctx, base);
  // With nothing found this query answers 0, while the surface code below falls back to 15.
  EXPECT_EQ(ctx.r3, 0u);
  ctx.r3 = kMesh;
  sub_825BF3F8(ctx, base);
  EXPECT_EQ(ctx.r3, 15u);
}

TEST_F(SurfaceQueriesTest, SwitchTestOfTheCorners) {
  struct Case {
    // In corner order: a is corner 0, c corner 1, b corner 2.
    uint8_t a, c, b;
    uint32_t mask, result;
  };
  // Switch n is bit n - 1 of the mask, so 2 is 0x2 and 3 is 0x4. Two different states give 1, as
  // does a pair that is on when the last two corners differ; a pair that is off gives 0.
  const Case cases[] = {
      {3, 3, 3, 0x0, 0},           {3, 3, 3, 0x4, 0},    // one switch: its own code either way
      {2, 2, 3, 0x6, 1},           {2, 2, 3, 0x0, 0},    // two switches both on, both off
      {2, 2, 3, 0x2, 1},           {2, 3, 2, 0x4, 1},    // only one on
      {2, 3, 3, 0x6, 0},                                 // the last two corners share theirs
      {0, 3, 3, 0x4, 1},           {3, 3, 0, 0x4, 1},    // a corner without a switch
      {40, 40, 40, 0xFFFFFFFF, 0}, {3, 40, 40, 0x4, 1},  // 33 and up read as off
      {3, 3, 4, 0x0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.a} << " " << int{c.c} << " " << int{c.b});
    // The switch number is the byte after a vertex's three floats.
    put_u8(kFirstVertices + 12, c.a);
    put_u8(kFirstVertices + 16 + 12, c.c);
    put_u8(kFirstVertices + 32 + 12, c.b);
    put_u32(kMask, c.mask);
    ctx.r3 = kTriangles, ctx.r4 = kMask, ctx.r5 = kFirstVertices;
    sub_825C0250(ctx, base);
    EXPECT_EQ(ctx.r3, c.result);
  }
}

TEST_F(SurfaceQueriesTest, GridLinePublicationsFollowTheCellCounts) {
  constexpr uint32_t kRenderContext = 0x83DC4EE8, kDevice = 0x83E02000;
  constexpr uint32_t kSetState = 0x82A79628;
  put_u32(kRenderContext + 72, kDevice);
  put_u8(kRenderContext + 76, 0);
  put_u32(kDevice + 56 + 48, kSetState);
  int publications = 0;
  fake(kSetState, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(c.r5, 1u);
    ++publications;
  });
  const struct {
    int32_t nx, nz;
    int expected;
  } cases[] = {{2, 2, 6}, {0, 3, 5}, {-1, 0, 1}, {-5, -1, 0}};
  // Each axis has one line more than its cells, and never fewer than none: 2 by 2 gives 3 + 3 = 6,
  // 0 by 3 gives 1 + 4 = 5, and -5 by -1 gives 0.
  for (const auto& c : cases) {
    publications = 0;
    put_u32(kMesh + 88, static_cast<uint32_t>(c.nx));
    put_u32(kMesh + 92, static_cast<uint32_t>(c.nz));
    ctx.r3 = kMesh;
    sub_825BF4C8(ctx, base);
    EXPECT_EQ(publications, c.expected) << c.nx << " " << c.nz;
  }
}

}  // namespace
}  // namespace velra::test
