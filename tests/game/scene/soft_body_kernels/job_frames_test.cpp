// Job frames: the dispatcher picks the kernel of the job's kind (kinds 1 and
// 5 share one, 3 and unknown kinds write nothing) and passes the instance
// matrix through; the kernels build the frame of their kind, carry it through
// bone and instance matrices and store it with its inverse, or store the two
// posed rays of kind 9.
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/engine/shader_state.h"
#include "scene/soft_body/apply_fixture.h"

namespace velra::test {
namespace {

using Vec = std::array<float, 4>;

class JobFramesTest : public SoftBodyApplyTest {
 protected:
  static constexpr uint32_t kJob = kUnit;
  static constexpr uint32_t kBlocks = kJob + 0x400;  // four 256-byte frame blocks
  static constexpr uint32_t kSentinel = 0xA5A5A5A5;
  static constexpr float kW0 = 0.0f, kW1 = 1.0f, kK2 = 0.25f;

  static uint32_t block(uint32_t i) { return kBlocks + 0x100 * i; }

  void SetUp() override {
    SoftBodyApplyTest::SetUp();
    put_f32(0x820BD90C, kK2);  // apart from K1 = 2 K2 = 1 would hide a mix-up
    for (uint32_t a = kJob; a < kBlocks; a += 4) put_u32(a, 0);
    fill_blocks();
    put_u32(kJob + 124, block(0));
    put_u32(kJob + 140, block(1));
    put_u32(kJob + 156, block(2));
  }
  void fill_blocks() {
    for (uint32_t a = kBlocks; a < kBlocks + 0x400; a += 4) put_u32(a, kSentinel);
  }

  Rows matrix(uint32_t a) const {
    Rows m;
    for (uint32_t r = 0; r < 4; ++r) m[r] = vec(a + 16 * r);
    return m;
  }
  std::vector<uint8_t> bytes(uint32_t a, uint32_t n) const {
    return std::vector<uint8_t>(base + a, base + a + n);
  }

  // Runs `fn` (the dispatcher or a kernel) on the job with the instance matrix
  // by value from r5, row 3 in the caller's stack argument slots 8 and 9.
  void run(PPCFunc* fn, const Rows& m, uint32_t palette = 0) {
    guest::Frame frame(ctx, base, 0x100);
    game::engine::Mat4 w;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) w.m[r][c] = m[r][c];
    game::engine::pass_matrix(ctx, base, w, 2);
    ctx.r3 = kJob;
    ctx.r4 = palette;
    fn(ctx, base);
  }
  void dispatch(uint32_t kind, const Rows& m = identity(), uint32_t palette = 0) {
    put_u32(kJob, kind);
    run(sub_824A7568, m, palette);
  }

  static void expect_rows(const Rows& got, const Rows& want, float tol = 1e-5f) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[r][c], want[r][c], tol) << r << "," << c;
  }
  // The pair at `pair`: its second half times its first is the identity.
  void expect_inverse_pair(uint32_t pair) {
    const Rows l = matrix(pair), inv = matrix(pair + 64);
    Rows p{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) p[i][j] += l[i][k] * inv[k][j];
    expect_rows(p, identity(), 1e-4f);
  }
};

// The axis kinds: same fields, one frame; where it lands depends on the kind.
TEST_F(JobFramesTest, AxisKindsWriteTheirPairAndOtherKindsWriteNothing) {
  put_vec(kJob + 48, {1, 2, 3, 9});  // origin (w not used)
  put_vec(kJob + 64, {0, 0, 2, 7});  // axis
  put_u32(kJob + 80, 0xFFFFFFFF);    // bone -1
  const Rows world = translation(10, 20, 30);
  // R x A' = (0, -1, 0), A' x (R x A') = (1, 0, 0); origin plus the world's
  // translation.
  const Rows want = {{{0, -1, 0, kW0}, {1, 0, 0, kW0}, {0, 0, 1, kW0}, {11, 22, 33, kW1}}};

  struct Case {
    uint32_t kind, written;  // block index written, 3 = none
  };
  std::vector<uint8_t> kind1;
  for (const Case c : {Case{1, 1}, Case{5, 1}, Case{2, 0}, Case{6, 2}, Case{0, 3}, Case{3, 3},
                       Case{10, 3}, Case{0xFFFFFFFF, 3}}) {
    SCOPED_TRACE(c.kind);
    fill_blocks();
    dispatch(c.kind, world);
    for (uint32_t b = 0; b < 3; ++b) {
      if (b == c.written) continue;
      for (uint32_t a = block(b); a < block(b) + 0x100; a += 4) ASSERT_EQ(u32(a), kSentinel) << b;
    }
    if (c.written == 3) continue;
    expect_rows(matrix(block(c.written)), want);
    expect_inverse_pair(block(c.written));
    if (c.kind == 1) kind1 = bytes(block(1), 128);
    EXPECT_EQ(bytes(block(c.written), 128), kind1);  // every axis kind: the same pair
  }
}

TEST_F(JobFramesTest, AxisFrameFollowsBoneThenWorldAndFallsBackOnTheReferenceAxis) {
  // Bone 1: a turn of 90 degrees about z and a shift; world: a shift.
  put_matrix(kPalette + 64, {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 0, 0, 1}}});
  put_vec(kJob + 48, {0, 0, 1, 0});
  put_vec(kJob + 64, {4, 0, 0, 0});  // along the reference axis
  put_u32(kJob + 80, 1);
  run(sub_824A53D0, translation(0, 0, 2), kPalette);
  // Fallback: y0 = A' x (0, 1, 0) = (0, 0, 1), x0 = y0 x A' = (0, 1, 0); then
  // through the bone's turn (x -> y, y -> -x) and both shifts.
  expect_rows(matrix(block(1)),
              {{{-1, 0, 0, kW0}, {0, 0, 1, kW0}, {0, 1, 0, kW0}, {5, 0, 3, kW1}}});
  expect_inverse_pair(block(1));

  // Scaling the axis and the w lanes change nothing.
  const auto first = bytes(block(1), 128);
  put_vec(kJob + 64, {0.5f, 0, 0, 3});
  put_vec(kJob + 48, {0, 0, 1, -8});
  run(sub_824A53D0, translation(0, 0, 2), kPalette);
  EXPECT_EQ(bytes(block(1), 128), first);
}

TEST_F(JobFramesTest, ReferenceFramesOfKindsFourAndSeven) {
  // Kind 4: V = y + 3 A gives y itself; x = y x z.
  put_u32(kJob + 136, block(3));
  put_vec(kJob + 48, {1, 0, 0, 0});
  put_vec(kJob + 64, {0, 0, 2, 0});
  put_vec(kJob + 80, {0, 1, 6, 0});
  put_u32(kJob + 96, 0xFFFFFFFF);
  dispatch(4);
  expect_rows(matrix(block(3)), {{{1, 0, 0, kW0}, {0, 1, 0, kW0}, {0, 0, 1, kW0}, {1, 0, 0, kW1}}});
  expect_inverse_pair(block(3));

  // Kind 7: two frames; the first with its second axis not perpendicular to
  // its axis keeps it as y, and its inverse is the true one.
  put_u32(kJob + 236, block(0));
  put_vec(kJob + 48 + 16, {0, 0, 1, 0});
  put_vec(kJob + 48 + 32, {0, 1, 1, 0});
  put_u32(kJob + 48 + 48, 0xFFFFFFFF);
  put_vec(kJob + 128, {0, 0, 0, 0});
  put_vec(kJob + 128 + 16, {0, 0, 3, 0});
  put_vec(kJob + 128 + 32, {0, 2, 0, 0});
  put_u32(kJob + 128 + 48, 0);  // bone 0: a shift
  put_matrix(kPalette, translation(0, 0, 4));
  dispatch(7, identity(), kPalette);
  const float h = std::sqrt(0.5f);
  expect_rows(matrix(block(0)), {{{1, 0, 0, kW0}, {0, h, h, kW0}, {0, 0, 1, kW0}, {1, 0, 0, kW1}}});
  expect_inverse_pair(block(0));
  expect_rows(matrix(block(0) + 64),
              {{{1, 0, 0, 0}, {0, 1 / h, -1, 0}, {0, 0, 1, 0}, {-1, 0, 0, 1}}});
  expect_rows(matrix(block(0) + 128),
              {{{1, 0, 0, kW0}, {0, 1, 0, kW0}, {0, 0, 1, kW0}, {0, 0, 4, kW1}}});
  expect_inverse_pair(block(0) + 128);

  // Two equal specs give two equal pairs.
  for (uint32_t o = 0; o < 52; o += 4) put_u32(kJob + 128 + o, u32(kJob + 48 + o));
  dispatch(7, identity(), kPalette);
  EXPECT_EQ(bytes(block(0), 128), bytes(block(0) + 128, 128));
}

TEST_F(JobFramesTest, TwoPointFrameOfKindEight) {
  struct Case {
    Vec p1, p2, up;
    Rows want;
  };
  const float m = 2 * kK2;
  for (const Case& c : {
           Case{{0, 0, 0, 0},
                {0, 2, 0, 0},
                {0, 0, 1, 0},
                {{{1, 0, 0, kW0}, {0, 1, 0, kW0}, {0, 0, 1, kW0}, {0, m, 0, kW1}}}},
           // Swapped points: x and y negated, z and the origin kept.
           Case{{0, 2, 0, 0},
                {0, 0, 0, 0},
                {0, 0, 1, 0},
                {{{-1, 0, 0, kW0}, {0, -1, 0, kW0}, {0, 0, 1, kW0}, {0, m, 0, kW1}}}},
           // An up vector with a part along the line: its perpendicular part.
           Case{{0, 0, 0, 0},
                {0, 2, 0, 0},
                {0, 5, 3, 0},
                {{{1, 0, 0, kW0}, {0, 1, 0, kW0}, {0, 0, 1, kW0}, {0, m, 0, kW1}}}},
       }) {
    put_vec(kJob + 48, c.p1);
    put_vec(kJob + 64, c.up);
    put_vec(kJob + 80, c.p2);
    put_u32(kJob + 96, 3);  // not read without a palette
    put_u32(kJob + 100, 4);
    dispatch(8);
    expect_rows(matrix(block(2)), c.want);
    expect_inverse_pair(block(2));
  }

  // The second point on its own bone; the world applies once.
  put_matrix(kPalette + 64, translation(0, 4, 0));
  put_vec(kJob + 48, {0, 0, 0, 0});
  put_vec(kJob + 64, {0, 0, 1, 0});
  put_vec(kJob + 80, {0, 0, 0, 0});
  put_u32(kJob + 96, 0xFFFFFFFF);
  put_u32(kJob + 100, 1);
  dispatch(8, translation(1, 0, 0), kPalette);
  expect_rows(matrix(block(2)),
              {{{1, 0, 0, kW0}, {0, 1, 0, kW0}, {0, 0, 1, kW0}, {1, 4 * kK2, 0, kW1}}});
}

TEST_F(JobFramesTest, RayPairOfKindNine) {
  put_vec(kJob + 48, {1, 2, 3, 7});
  put_vec(kJob + 64, {0, 3, 4, 0});
  put_vec(kJob + 80, {4, 5, 6, 8});
  put_vec(kJob + 96, {0, 0, -2, 0});
  put_u32(kJob + 112, 0);
  put_u32(kJob + 116, 1);
  put_matrix(kPalette, identity());
  put_matrix(kPalette + 64, {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {1, 1, 1, 1}}});

  // No palette: points as stored (w too), directions normalised.
  dispatch(9, translation(50, 50, 50));
  expect_rows(matrix(block(2)), {{{1, 2, 3, 7}, {0, 0.6f, 0.8f, 0}, {4, 5, 6, 8}, {0, 0, -1, 0}}});

  // An identity bone stores w = 1; a scaling bone keeps unit directions; a
  // negative index falls back on its own.
  dispatch(9, translation(50, 50, 50), kPalette);
  expect_rows(matrix(block(2)),
              {{{1, 2, 3, 1}, {0, 0.6f, 0.8f, 0}, {9, 11, 13, 1}, {0, 0, -1, 0}}});
  put_u32(kJob + 112, 0xFFFFFFFF);
  dispatch(9, identity(), kPalette);
  expect_rows(matrix(block(2)),
              {{{1, 2, 3, 7}, {0, 0.6f, 0.8f, 0}, {9, 11, 13, 1}, {0, 0, -1, 0}}});
}

}  // namespace
}  // namespace velra::test
