// Seam kernel of kind 4: the loop is laid out again along itself so that
// vertex `shift` sits on the highest crossing of the plane x = 0.
#include "job_fixture.h"

namespace velra::test {
namespace {

class SoftBodySeamTest : public SoftBodyJobTest {
 protected:
  static constexpr uint32_t kOffPlaneX = 0x823EBBA4;
  using V = std::array<float, 4>;

  // A square loop about the origin in an identity frame: edges 0-1 and 2-3
  // cross x = 0, at y = 1 and y = -1.
  void make_loop(int32_t shift) {
    put_f32(kOffPlaneX, 0.25f);
    make_unit(4);
    put_pair(identity(), identity());
    const V corners[] = {{1, 1, 0, 1}, {-1, 1, 0, 1}, {-1, -1, 0, 1}, {1, -1, 0, 1}};
    for (int32_t i = 0; i < 4; ++i) put_vec(point(i), corners[i]);
    put_group({0, 1, 2, 3});
    put_u32(job(0), 4);
    put_u32(job(0) + 112, kArrays);
    put_u32(job(0) + 116, 4);
    put_u32(job(0) + 120, static_cast<uint32_t>(shift));
    put_u32(job(0) + 136, kPair);
    put_u32(job(0) + 140, kScratch);
    put_u32(kArrays - 4, 0x5E47);  // the word before the group
  }
  void run() {
    ctx.r3 = job(0);
    sub_824A9450(ctx, base);
  }
};

TEST_F(SoftBodySeamTest, VertexShiftLandsOnTheHighestCrossing) {
  // The midpoints of edges 0-1, 1-2, 2-3, 3-0 in turn from vertex `shift`.
  const V mids[] = {{0, 1, 0, 1}, {-1, 0, 0, 1}, {0, -1, 0, 1}, {1, 0, 0, 1}};
  // A shift that takes k + shift below 0 still names a loop vertex.
  for (int32_t shift : {0, 1, 3, 5, -1, -5}) {
    SCOPED_TRACE(shift);
    make_loop(shift);
    put_vec(kScratch + 16 * 4, {7, 7, 7, 7});  // the table entry after the loop's four
    run();
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t d = ((k + shift) % 4 + 4) % 4;
      EXPECT_EQ(vec(point(d)), mids[k]) << "k " << k;
    }
    EXPECT_EQ(u32(kArrays - 4), 0x5E47u);
    EXPECT_EQ(vec(kScratch + 16 * 4), (V{7, 7, 7, 7}));
  }
}

TEST_F(SoftBodySeamTest, OnEqualHeightsTheFirstCrossingInLoopOrderWins) {
  // Edges 0-1 and 1-2 both cross x = 0 at y = 1 (at z = 0 and z = 0.5);
  // edges 2-3 and 3-0 cross lower, at y = 0.
  make_loop(0);
  const V corners[] = {{1, 1, 0, 1}, {-1, 1, 0, 1}, {1, 1, 1, 1}, {-1, -1, 0, 1}};
  for (int32_t i = 0; i < 4; ++i) put_vec(point(i), corners[i]);
  run();
  // Vertex 0 on the crossing of edge 0-1, the others on the following edges.
  EXPECT_EQ(vec(point(0)), (V{0, 1, 0, 1}));
  EXPECT_EQ(vec(point(1)), (V{0, 1, 0.5f, 1}));
  EXPECT_EQ(vec(point(2)), (V{0, 0, 0.5f, 1}));
  EXPECT_EQ(vec(point(3)), (V{0, 0, 0, 1}));
}

TEST_F(SoftBodySeamTest, LockedVertexStaysAndAPlaneVertexTakesTheStandIn) {
  make_loop(0);
  put_mask(2, kAll);
  put_vec(point(3), {0, -1, 0, 1});  // on the plane: its table x becomes 0.25
  run();
  EXPECT_EQ(vec(point(2)), (V{-1, -1, 0, 1}));
  EXPECT_EQ(f32(kScratch + 48), 0.25f);
  EXPECT_EQ(vec(point(0)), (V{0, 1, 0, 1}));
}

TEST_F(SoftBodySeamTest, ALoopOnOneSideStaysButFillsItsTable) {
  make_loop(0);
  for (int32_t i = 0; i < 4; ++i) put_vec(point(i), {2.0f + i, 1, 0, 1});
  run();
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(vec(point(i)), (V{2.0f + i, 1, 0, 1}));
    EXPECT_EQ(vec(kScratch + 16 * i), (V{2.0f + i, 1, 0, 1}));
  }
}

}  // namespace
}  // namespace velra::test
