// Floor kernels of kinds 1 and 8: the group's mean height in the plane frame
// plus the offset below the floor moves the whole group up by that amount;
// kind 1 through the lock masks, kind 8 whole.
#include "job_fixture.h"

namespace velra::test {
namespace {

struct FloorCase {
  uint32_t kind, array, count, offset, pair;
  bool masked;
};
constexpr FloorCase kFloorCases[] = {{1, 96, 100, 104, 140, true}, {8, 112, 116, 120, 156, false}};

class SoftBodyFloorTest : public SoftBodyJobTest {
 protected:
  // The plane at world z = 5; points 0 and 1 at local z = -1 and -3, w = 7.
  void make_job(const FloorCase& c, const std::vector<int32_t>& group, float offset) {
    make_unit(3);
    put_pair(translation(0, 0, 5), translation(0, 0, -5));
    put_vec(point(0), {1, 2, 4, 7});
    put_vec(point(1), {-1, 0, 2, 7});
    put_vec(point(2), {9, 9, 9, 9});  // in no group
    put_group(group);
    put_u32(job(0), c.kind);
    put_u32(job(0) + c.array, kArrays);
    put_u32(job(0) + c.count, static_cast<uint32_t>(group.size()));
    put_f32(job(0) + c.offset, offset);
    put_u32(job(0) + c.pair, kPair);
  }
  void run(const FloorCase& c) {
    ctx.r3 = job(0);
    if (c.kind == 1) {
      sub_824A77D8(ctx, base);
    } else {
      sub_824AA610(ctx, base);
    }
  }
};

TEST_F(SoftBodyFloorTest, GroupMovesAsOneAndOnlyKindOneHonoursTheLockMask) {
  for (const FloorCase& c : kFloorCases) {
    SCOPED_TRACE(c.kind);
    // Mean local z -2, offset 0.5: h = -1.5, every vertex up by 1.5.
    make_job(c, {0, 1}, 0.5f);
    put_mask(0, kAll);
    run(c);
    if (c.masked) {
      EXPECT_EQ(vec(point(0)), (std::array<float, 4>{1, 2, 4, 7}));
    } else {
      EXPECT_EQ(vec(point(0)), (std::array<float, 4>{1, 2, 5.5f, 1}));
    }
    EXPECT_EQ(vec(point(1)), (std::array<float, 4>{-1, 0, 3.5f, 1}));
    EXPECT_EQ(vec(point(2)), (std::array<float, 4>{9, 9, 9, 9}));
  }
}

TEST_F(SoftBodyFloorTest, AVertexListedTwiceCountsTwiceAndMovesTwice) {
  for (const FloorCase& c : kFloorCases) {
    SCOPED_TRACE(c.kind);
    // Local z -1, -3, -3, -3: mean -2.5, offset 0.5, h = -2.
    make_job(c, {0, 1, 1, 1}, 0.5f);
    run(c);
    EXPECT_EQ(vec(point(0)), (std::array<float, 4>{1, 2, 6, 1}));
    EXPECT_EQ(vec(point(1)), (std::array<float, 4>{-1, 0, 8, 1}));
  }
}

TEST_F(SoftBodyFloorTest, AtOrAboveTheFloorOrNotANumberNothingMoves) {
  for (const FloorCase& c : kFloorCases) {
    for (float offset : {2.0f, 3.0f, std::nanf("")}) {
      SCOPED_TRACE(offset);
      make_job(c, {0, 1}, offset);
      run(c);
      EXPECT_EQ(vec(point(0)), (std::array<float, 4>{1, 2, 4, 7}));
      EXPECT_EQ(vec(point(1)), (std::array<float, 4>{-1, 0, 2, 7}));
    }
    // An empty group reads no frame.
    make_job(c, {0, 1}, -10.0f);
    put_u32(job(0) + c.count, 0);
    put_u32(job(0) + c.pair, 0);
    run(c);
    EXPECT_EQ(vec(point(0)), (std::array<float, 4>{1, 2, 4, 7}));
  }
}

}  // namespace
}  // namespace velra::test
