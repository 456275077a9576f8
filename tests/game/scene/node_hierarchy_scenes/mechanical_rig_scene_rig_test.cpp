// Class C's rig: its links to the sub-objects, its part draw for a view with
// the three-frame part's choice, and its draw when the sub-objects are bound.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "scene/location_scenes/rig_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kRig = 0x82E316A0;
constexpr uint32_t kSubObjects = 0x82E31DE0;
constexpr uint32_t kSubObjectTable = 0x83E00000;
constexpr uint32_t kCodeBound = 0x82500100;  // slot 1 of the first sub-object
// Each link is a pair of words: the sub-object's index at the given offset and its address 4 bytes
// on.
constexpr uint32_t kLinks[20] = {0x000, 0x050, 0x058, 0x090, 0x0B0, 0x0E0, 0x1B0,
                                 0x1E0, 0x290, 0x300, 0x320, 0x390, 0x440, 0x470,
                                 0x4A0, 0x4F0, 0x5A0, 0x5A8, 0x5B0, 0x630};

class ClassCRigTest : public RigTest {
 protected:
  struct Draw {
    uint32_t object, view;
    Mat4 matrix;
  };
  void fake_draws() {
    fake(0x82619280, [this](PPCContext& c, uint8_t* b) {
      // The matrix is passed by value from r4 on, so the view is read from the caller's stack at
      // +100.
      draws.push_back({guest::r32(c.r3), guest::load_u32(b, guest::r32(c.r1) + 100),
                       engine::matrix_argument(c, b, 1)});
    });
    fake(0x8261A1A8, [this](PPCContext& c, uint8_t*) {
      // The top bit marks a draw made through this function: view 3 is kept as 0x80000003.
      draws.push_back({guest::r32(c.r3), guest::r32(c.r4) | 0x80000000u, {}});
    });
  }
  // Every address word names itself by its offset, every matrix by its own.
  void put_rig() {
    // For example the word at 0x1B4 becomes 0x83E101B4, so a recorded object tells which link it
    // was read from.
    for (const uint32_t o : {0x004u, 0x1B4u, 0x1E4u, 0x294u, 0x304u, 0x324u, 0x394u, 0x444u, 0x474u,
                             0x4F4u, 0x5A4u, 0x5ACu, 0x5B4u, 0x634u})
      put_u32(kRig + o, 0x83E10000 + o);
    for (const uint32_t m : {0x210u, 0x250u, 0x2C0u, 0x350u, 0x3C0u, 0x400u, 0x4B0u, 0x520u, 0x560u,
                             0x5F0u, 0x6C0u, 0x700u}) {
      Mat4 matrix = sample_parent();
      matrix.m[3][0] = static_cast<float>(m);
      put_matrix(kRig + m, matrix);
    }
  }
  std::vector<Draw> draws;
};

TEST_F(ClassCRigTest, LinksNameSubObjectsByIndexOnEveryLoad) {
  for (uint32_t i = 0; i < 20; ++i) {
    put_u32(kRig + kLinks[i], i == 19 ? 0xFFFFFFFFu : i);
    // Filled so that a link the load leaves unwritten fails the check.
    put_u32(kRig + kLinks[i] + 4, 0xDEADBEEF);
  }
  // The second pass shows that a load keeps the index words and can be repeated; turning an index
  // into an address in place would break it.
  for (int load = 0; load < 2; ++load) {
    sub_825D5350(ctx, base);
    for (uint32_t i = 0; i < 19; ++i)
      EXPECT_EQ(u32(kRig + kLinks[i] + 4), kSubObjects + 40 * i) << i;
    // Index 0xFFFFFFFF times 40 wraps to -40, giving 0x82E31DB8.
    EXPECT_EQ(u32(kRig + 0x630 + 4), kSubObjects - 40) << "32-bit arithmetic";
  }
  // A changed index is picked up by the next load: 17 x 40 = 0x2A8, so the address becomes
  // 0x82E32088.
  put_u32(kRig + 0x050, 17);
  sub_825D5350(ctx, base);
  EXPECT_EQ(u32(kRig + 0x054), kSubObjects + 40 * 17);
}

TEST_F(ClassCRigTest, PartDrawDrawsTheRigPiecesInOrderWithTheirMatrices) {
  fake_draws();
  put_rig();
  // The product 1 x 1 gives n = 1, which picks the address word at 0x5AC, entry 11 of the expected
  // list.
  put_f32(kRig + 0x5DC, 1.0f);
  put_f32(kRig + 0x5E0, 1.0f);
  ctx.r3 = kRig;
  ctx.r4 = 3;
  sub_825D5048(ctx, base);

  // {address word, matrix}; the part record call has no matrix.
  const uint32_t expected[][2] = {{0x004, 0x700}, {0, 0},         {0x1B4, 0x250}, {0x1E4, 0x210},
                                  {0x294, 0x2C0}, {0x304, 0x400}, {0x324, 0x350}, {0x394, 0x3C0},
                                  {0x444, 0x560}, {0x474, 0x4B0}, {0x4F4, 0x520}, {0x5AC, 0x5F0},
                                  {0x634, 0x6C0}};
  ASSERT_EQ(draws.size(), std::size(expected));
  for (size_t i = 0; i < draws.size(); ++i) {
    SCOPED_TRACE(i);
    if (i == 1) {
      EXPECT_EQ(draws[i].object, kRig + 0x050);
      EXPECT_EQ(draws[i].view, 0x80000003u) << "the part record's draw takes the view in r4";
      continue;
    }
    EXPECT_EQ(draws[i].object, 0x83E10000 + expected[i][0]);
    EXPECT_EQ(draws[i].view, 3u);
    expect_matrix(draws[i].matrix, matrix(kRig + expected[i][1]), "matrix");
  }
}

TEST_F(ClassCRigTest, ThreeFramePartChoosesByTheTruncatedProduct) {
  struct Case {
    float a, b;
    uint32_t word;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The low 32 bits of the truncated product, taken as unsigned, modulo 3 pick the word: 0 is
  // 0x5A4, 1 is 0x5AC and 2 is 0x5B4. In the last case 2^30 leaves 1, while the whole 5 x 2^30
  // would leave 2.
  const Case cases[] = {
      {2.99f, 1, 0x5B4},              // n = 2
      {3, 1, 0x5A4},                  // n = 3: back to the first
      {2, 2, 0x5AC},                  // n = 4
      {-1, 1, 0x5A4},                 // n = 0xFFFFFFFF, a multiple of 3
      {-2, 1, 0x5B4},                 // n = 0xFFFFFFFE
      {-0.5f, 1, 0x5A4},              // truncated toward zero
      {nan, 1, 0x5A4},                // the smallest 64-bit value: low word 0
      {1e30f, 1, 0x5A4},              // the largest: low word 0xFFFFFFFF
      {4294967296.0f, 1.25f, 0x5AC},  // 5 x 2^30: the low word 2^30 counts, not the whole
  };
  fake_draws();
  put_rig();
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} x {}", c.a, c.b));
    draws.clear();
    put_f32(kRig + 0x5DC, c.a);
    put_f32(kRig + 0x5E0, c.b);
    ctx.r4 = 0;
    sub_825D5048(ctx, base);
    ASSERT_EQ(draws.size(), 13u);
    EXPECT_EQ(draws[11].object, 0x83E10000 + c.word);
  }
}

std::vector<std::string> g_rig_calls;
// Results for the bound check and the bind; globals because lambdas without captures read them at
// call time.
uint32_t g_bound = 0, g_bind = 0;

TEST_F(ClassCRigTest, RigDrawsOnlyWhenBoundOrBindable) {
  struct Case {
    uint32_t bound, bind;
    std::vector<std::string> calls;
  };
  // A nonzero answer from the bound check skips the bind; otherwise the bind's result decides
  // whether the rig is drawn.
  const Case cases[] = {
      {1, 0, {"bound 82E31DE0", "draw 82E316A0 view 3"}},
      {0, 5, {"bound 82E31DE0", "bind 82E31DE0", "draw 82E316A0 view 3"}},
      {0, 0, {"bound 82E31DE0", "bind 82E31DE0"}},
  };
  // The bound check is a call through the object's table: its first word leads to the table, and
  // the table's word at +4, slot 1, to the code.
  put_u32(kSubObjects, kSubObjectTable);
  put_u32(kSubObjectTable + 4, kCodeBound);
  fake(
      kCodeBound, +[](PPCContext& c, uint8_t*) {
        g_rig_calls.push_back(fmt::format("bound {:08X}", guest::r32(c.r3)));
        c.r3 = g_bound;
      });
  fake(
      0x82619400, +[](PPCContext& c, uint8_t*) {
        g_rig_calls.push_back(fmt::format("bind {:08X}", guest::r32(c.r3)));
        c.r3 = g_bind;
      });
  fake(
      0x825D5048, +[](PPCContext& c, uint8_t*) {
        g_rig_calls.push_back(
            fmt::format("draw {:08X} view {}", guest::r32(c.r3), guest::r32(c.r4)));
      });
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("bound {} bind {}", c.bound, c.bind));
    g_rig_calls.clear();
    g_bound = c.bound;
    g_bind = c.bind;
    // The view comes in through r3 and must reach the part draw in r4, since r3 there holds the
    // rig's address.
    ctx.r3 = 3;
    sub_825D5560(ctx, base);
    EXPECT_EQ(g_rig_calls, c.calls);
  }
}

}  // namespace
}  // namespace velra::test
