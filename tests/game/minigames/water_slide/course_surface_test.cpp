// The slide course's sampling and surface point: the clamped fetch, the
// segment locator, whole indices, the middle cubic and the end quadratics,
// extrapolation beyond the grid, the tangents and the normal's order, and
// the blends of a segment's points with a basis matrix.
#include <bit>
#include <cstdint>
#include <utility>

#include "game_test.h"
#include "minigames/water_slide/course_fixture.h"

namespace velra::test {
namespace {

using game::engine::Vec4;
using namespace slide_course;

constexpr uint32_t kOut = 0x40100000;

class SlideCourseTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_course_constants(base);
  }
  Vec4 vec(uint32_t at) const { return {f32(at), f32(at + 4), f32(at + 8), f32(at + 12)}; }
  Vec4 row(int32_t r, float s) {
    ctx.r3 = kOut;
    ctx.r4 = ws::kSlideCourseGridAddress;
    ctx.r5 = static_cast<uint64_t>(int64_t{r});
    ctx.f1 = s;
    sub_826A8580(ctx, base);
    return vec(kOut);
  }
  Vec4 column(float x, int32_t c) {
    ctx.r3 = kOut;
    ctx.r6 = static_cast<uint64_t>(int64_t{c});
    ctx.f1 = x;
    sub_826AA2C0(ctx, base);
    return vec(kOut);
  }
  Vec4 surface(float x, float s) { return ws::course_point(ctx, base, x, s); }
  // End bases that smooth instead of interpolate: every u gives
  // 1/4, 1/2, 1/4 of the segment's three points.
  void put_smoothing_end_bases() {
    for (uint32_t b : {ws::kSlideFirstSegmentBasis, ws::kSlideLastSegmentBasis})
      put_rows(base, b, {{0.25f, 0.5f, 0.25f, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
  }
};

Vec4 id_point(int32_t r, int32_t k) {
  return {static_cast<float>(r), static_cast<float>(k), static_cast<float>(16 * r + k), 1.0f};
}

TEST_F(SlideCourseTest, FetchClampsRowAndColumnToTheGridEdges) {
  put_course_grid(base, 3, 4, id_point);  // Mr = 2, Mc = 3
  struct Case {
    int32_t row, column, want_row, want_column;
  };
  for (const Case& c : {Case{1, 2, 1, 2}, Case{-1, -1, 0, 0}, Case{3, 4, 2, 3}, Case{-1, 4, 0, 3},
                        Case{3, -1, 2, 0}, Case{-7, 2, 0, 2}}) {
    ctx.r3 = kOut;
    ctx.r5 = static_cast<uint64_t>(int64_t{c.row});
    ctx.r6 = static_cast<uint64_t>(int64_t{c.column});
    sub_826A8518(ctx, base);
    const Vec4 want = id_point(c.want_row, c.want_column);
    EXPECT_EQ(vec(kOut), want) << c.row << "," << c.column;
    EXPECT_EQ(game::engine::vreg(ctx, 0), want) << c.row << "," << c.column;
  }
}

TEST_F(SlideCourseTest, LocatorSplitsTheRangeIntoFirstMiddleAndLastSegments) {
  struct Case {
    float p, u;
    int32_t kind, first, count;
  };
  // N = 5: the first segment up to the unit value, the last from N - 1 = 4.
  for (const Case& c :
       {Case{-0.5f, -0.5f, 0, 0, 3}, Case{0.75f, 0.75f, 0, 0, 3}, Case{1.0f, 1.0f, 0, 0, 3},
        Case{1.25f, 0.25f, 1, 0, 4}, Case{3.75f, 0.75f, 1, 2, 4}, Case{4.0f, 0.0f, 2, 3, 3},
        Case{6.5f, 2.5f, 2, 3, 3}}) {
    ctx.r3 = kOut;
    ctx.r5 = 5;
    ctx.f1 = c.p;
    sub_826A8FF8(ctx, base);
    EXPECT_EQ(f32(kOut), c.u) << c.p;
    EXPECT_EQ(static_cast<int32_t>(u32(kOut + 4)), c.kind) << c.p;
    EXPECT_EQ(static_cast<int32_t>(u32(kOut + 8)), c.first) << c.p;
    EXPECT_EQ(static_cast<int32_t>(u32(kOut + 12)), c.count) << c.p;
  }
}

TEST_F(SlideCourseTest, WholeIndicesReturnTheControlPointItself) {
  put_course_grid(base, 4, 5, id_point);  // Mr = 3, Mc = 4
  put_smoothing_end_bases();
  for (int32_t k : {0, 2, 4}) EXPECT_EQ(row(1, static_cast<float>(k)), id_point(1, k)) << k;
  for (int32_t r : {0, 3}) EXPECT_EQ(column(static_cast<float>(r), 2), id_point(r, 2)) << r;
  EXPECT_EQ(surface(3.0f, 4.0f), id_point(3, 4));
  EXPECT_EQ(surface(0.0f, 0.0f), id_point(0, 0));
  // Between whole indices at the ends the end bases blend their three points.
  EXPECT_EQ(row(1, 0.5f), (Vec4{1, 1, 17, 1}));     // columns 0, 1, 2
  EXPECT_EQ(row(1, 3.5f), (Vec4{1, 3, 19, 1}));     // columns 2, 3, 4
  EXPECT_EQ(column(2.5f, 0), (Vec4{2, 0, 32, 1}));  // rows 1, 2, 3
}

TEST_F(SlideCourseTest, MiddleSegmentsBlendFourPointsWithTheCubicWeights) {
  // One row, columns 0..6, x lane 8 at column 2 and 16 at column 3.
  put_course_grid(base, 1, 7, [](int32_t, int32_t k) {
    return Vec4{k == 2 ? 8.0f : k == 3 ? 16.0f : 0.0f, 0, 0, 0};
  });
  // s = 2.25: points 1..4 at t = 1/4; weights w1 = 0.8671875, w2 = 0.2265625.
  EXPECT_EQ(row(0, 2.25f)[0], 8 * 0.8671875f + 16 * 0.2265625f);
  // s = 1.25: points 0..3; column 2 weighs w2, column 3 w3 = -0.0234375.
  EXPECT_EQ(row(0, 1.25f)[0], 8 * 0.2265625f - 16 * 0.0234375f);
}

TEST_F(SlideCourseTest, ParametersBeyondTheGridExtrapolateTheEndSegments) {
  // A tilted plane: every segment reproduces it, so extrapolation continues
  // it where clamping would stop at the edge.
  put_course_grid(base, 4, 5, [](int32_t r, int32_t k) {
    return Vec4{3.0f * r, static_cast<float>(r + k), 2.0f * k, 0};
  });
  EXPECT_EQ(surface(3.5f, 1.0f), (Vec4{10.5f, 4.5f, 2, 0}));
  EXPECT_EQ(surface(5.0f, 2.0f), (Vec4{15, 7, 4, 0}));
  EXPECT_EQ(surface(-0.75f, 1.0f), (Vec4{-2.25f, 0.25f, 2, 0}));
  EXPECT_EQ(row(2, 5.5f), (Vec4{6, 7.5f, 11, 0}));
  EXPECT_EQ(row(2, -1.0f), (Vec4{6, 1, -2, 0}));
  // The grid argument is not read by the surface point.
  ctx.r3 = kOut;
  ctx.r4 = 0;
  ctx.f1 = 3.5f;
  ctx.f2 = 1.0f;
  sub_826A9FE8(ctx, base);
  EXPECT_EQ(vec(kOut), (Vec4{10.5f, 4.5f, 2, 0}));
  EXPECT_EQ(ctx.r3, kOut);
}

TEST_F(SlideCourseTest, TangentsAreThePartialDerivativesAndTheNormalIsAlongCrossLateral) {
  put_course_grid(base, 4, 5, [](int32_t r, int32_t k) {
    return Vec4{3.0f * r, static_cast<float>(r + k), 2.0f * k, 0};
  });
  // First, middle, last and beyond-the-grid segments of both parameters.
  for (const auto& [x, s] : {std::pair{1.5f, 2.25f}, std::pair{0.5f, 0.25f}, std::pair{2.5f, 3.75f},
                             std::pair{4.0f, -1.0f}}) {
    EXPECT_EQ(ws::course_lateral_tangent(ctx, base, x, s), (Vec4{3, 1, 0, 0})) << x << "," << s;
    EXPECT_EQ(ws::course_along_tangent(ctx, base, x, s), (Vec4{0, 1, 2, 0})) << x << "," << s;
    // (0, 1, 2) x (3, 1, 0); the other order would give (2, -6, 3).
    EXPECT_EQ(ws::course_normal(ctx, base, x, s), (Vec4{-2, 6, -3, 0})) << x << "," << s;
  }
}

TEST_F(SlideCourseTest, TangentsUseTheKindTablesRoutineWithTheLocalParameter) {
  // Height k^2 along the course: each segment's derivative is 2s.
  put_course_grid(base, 3, 5, [](int32_t, int32_t k) {
    return Vec4{0, static_cast<float>(k * k), 0, 0};
  });
  for (float s : {0.5f, 2.5f, 3.75f})
    EXPECT_EQ(ws::course_along_tangent(ctx, base, 1.0f, s)[1], 2 * s) << s;
  // A routine of the table that is not a known blend entry is called with
  // the points by value and u.
  float seen_u = -1;
  Vec4 seen_point{};
  fake(0x82500000, [&](PPCContext& c, uint8_t*) {
    seen_u = static_cast<float>(c.f1);
    seen_point = {std::bit_cast<float>(static_cast<uint32_t>(c.r5 >> 32)),
                  std::bit_cast<float>(static_cast<uint32_t>(c.r5)),
                  std::bit_cast<float>(static_cast<uint32_t>(c.r6 >> 32)),
                  std::bit_cast<float>(static_cast<uint32_t>(c.r6))};
    game::engine::set_vreg(c, 1, {7, 7, 7, 7});
  });
  put_u32(ws::kSlideSegmentKindRoutines + 8, 0x82500000);
  EXPECT_EQ(ws::course_along_tangent(ctx, base, 1.0f, 3.75f), (Vec4{7, 7, 7, 7}));
  EXPECT_EQ(seen_u, 0.75f);
  EXPECT_EQ(seen_point, (Vec4{0, 9, 0, 0}));  // point 1 of columns 2, 3, 4
}

// ---- Blends ----

class SlideBlendTest : public SlideCourseTest {
 protected:
  // Basis rows: constant, u and u^2 weights of four points.
  static constexpr float kBasis[4][4] = {
      {1, 2, 3, 4}, {0.5f, 0, -1, 1}, {0.25f, 1, 0, -1}, {9, 9, 9, 9}};
  static constexpr Vec4 kUnitPoints[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  uint64_t dword(const float* f) {
    return (uint64_t{std::bit_cast<uint32_t>(f[0])} << 32) | std::bit_cast<uint32_t>(f[1]);
  }
};

TEST_F(SlideBlendTest, BlendsWeighPointsByTheBasisRowsAtU) {
  struct Case {
    uint32_t routine;
    Vec4 want;
  };
  // u = 2: weights 1 + u/2 + u^2/4 = 3, 2 + 4 = 6, 3 - 2 = 1, 4 + 2 - 4 = 2,
  // without the square term 2, 2, 1.
  for (const Case& c : {Case{0x826AA650, {3, 6, 1, 0}}, Case{0x826A9E28, {3, 6, 1, 2}},
                        Case{0x826A9F28, {2, 2, 1, 0}}}) {
    guest::Frame frame(ctx, base, 0x100);
    for (int k = 0; k < 8; ++k) ctx.gpr(3 + k) = dword(&kBasis[k / 2][(k % 2) * 2]);
    for (uint32_t i = 0; i < 4; ++i) put_vec(base, frame.sp() + 80 + 16 * i, kUnitPoints[i]);
    ctx.f1 = 2.0;
    guest::call_indirect(ctx, base, c.routine);
    EXPECT_EQ(game::engine::vreg(ctx, 1), c.want) << std::hex << c.routine;
  }
}

TEST_F(SlideBlendTest, EachSegmentKindRoutineBlendsWithItsOwnBasis) {
  put_rows(base, ws::kSlideFourPointBasis, kBasis);
  put_rows(base, ws::kSlideBlendBasisA, {{1, 1, 1, 1}, {0, 0, 0, 0}, {5, 5, 5, 5}, {0, 0, 0, 0}});
  put_rows(base, ws::kSlideBlendBasisB, {{0, 0, 0, 0}, {1, 2, 3, 4}, {5, 5, 5, 5}, {0, 0, 0, 0}});
  struct Case {
    uint32_t routine;
    Vec4 want;
  };
  for (const Case& c :
       {Case{kMiddleKindRoutine, {3, 6, 1, 2}}, Case{kFirstKindRoutine, {1, 1, 1, 0}},
        Case{kLastKindRoutine, {2, 4, 6, 0}}}) {
    for (int i = 0; i < 4; ++i) {
      ctx.gpr(3 + 2 * i) = dword(&kUnitPoints[i][0]);
      ctx.gpr(4 + 2 * i) = dword(&kUnitPoints[i][2]);
    }
    ctx.f1 = 2.0;
    guest::call_indirect(ctx, base, c.routine);
    EXPECT_EQ(game::engine::vreg(ctx, 1), c.want) << std::hex << c.routine;
  }
}

TEST_F(SlideBlendTest, InverseOfThreeRowsAndTheConstantRow) {
  put_vec(base, ws::kSlideMatrixLastRow, {1, 2, 3, 1});
  game::engine::set_vreg(ctx, 1, {2, 0, 0, 0});
  game::engine::set_vreg(ctx, 2, {0, 4, 0, 0});
  game::engine::set_vreg(ctx, 3, {0, 0, 8, 0});
  ctx.r3 = kOut;
  sub_826A32C8(ctx, base);
  EXPECT_EQ(ctx.r3, kOut);
  EXPECT_EQ(vec(kOut), (Vec4{0.5f, 0, 0, 0}));
  EXPECT_EQ(vec(kOut + 16), (Vec4{0, 0.25f, 0, 0}));
  EXPECT_EQ(vec(kOut + 32), (Vec4{0, 0, 0.125f, 0}));
  EXPECT_EQ(vec(kOut + 48), (Vec4{-0.5f, -0.5f, -0.375f, 1}));
}

}  // namespace
}  // namespace velra::test
