// Anchored elements: the initialiser, the transform composed from a matrix
// passed by value, and the readiness test of a linked object.
#include <array>
#include <bit>

#include "game_test.h"

namespace velra::test {
namespace {

// Each test writes its inputs into guest memory, calls a guest routine through ctx and checks the
// words it leaves. compose() passes a matrix by value and result() reads the 16 floats back, while
// product() and translation() build the expected matrix on the host. The routines read their
// constants from guest memory, so a test sets the ones it depends on before the call.
constexpr uint32_t kZeroConstant = 0x823E9434;
constexpr uint32_t kUnitConstant = 0x82063DE0;
constexpr uint32_t kElement = 0x83E70000;
constexpr uint32_t kAnchor = 0x83E70100;
constexpr uint32_t kResult = 0x83E70200;

using Mat = std::array<float, 16>;

// Row-major product for row vectors, so a acts before b. Out must start zeroed because the inner
// loop accumulates into it.
Mat product(const Mat& a, const Mat& b) {
  Mat out{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) out[4 * i + j] += a[4 * i + k] * b[4 * k + j];
  return out;
}
Mat translation(float x, float y, float z) {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

class AnchoredElementTest : public GameTest {
 protected:
  // Passes m by value: its doublewords in r6 to r10 and then in argument
  // slots 8 to 10 of the caller's frame.
  void compose(const Mat& m) {
    ctx.r3 = kResult;
    ctx.r4 = kElement;
    // The matrix starts at r6, which leaves r5 as a gap; the junk value shows that the result does
    // not depend on it.
    ctx.r5 = 0xDEAD;
    for (uint32_t n = 0; n < 8; ++n) {
      // The float with the lower index takes the high half, which is the order it has in
      // big-endian memory: the pair (1, 0) becomes 0x3F80000000000000.
      const uint64_t word = (uint64_t{std::bit_cast<uint32_t>(m[2 * n])} << 32) |
                            std::bit_cast<uint32_t>(m[2 * n + 1]);
      // Indexing from r6 relies on r6 to r10 being adjacent in the context. The words n = 5, 6 and
      // 7 go to slots 8, 9 and 10.
      if (n < 5)
        (&ctx.r6)[n] = word;
      else
        guest::set_stack_arg(base, guest::r32(ctx.r1), 3 + n, word);
    }
    sub_82566EC8(ctx, base);
  }
  Mat result() const {
    Mat r;
    for (uint32_t i = 0; i < 16; ++i) r[i] = guest::load_f32(base, kResult + 4 * i);
    return r;
  }
  void vector(uint32_t at, float x, float y, float z, float w) {
    put_f32(at, x);
    put_f32(at + 4, y);
    put_f32(at + 8, z);
    put_f32(at + 12, w);
  }
};

TEST_F(AnchoredElementTest, InitialiserClearsTheAnchorAndTakesTheConstants) {
  // Values other than 0 and 1 prove that the initialiser loads the constants instead of using
  // literals.
  put_f32(kZeroConstant, 0.25f);
  put_f32(kUnitConstant, 1.5f);
  // The marker fills words 0 to 36, so a word that was skipped differs from one that was cleared;
  // word 0 must keep it.
  for (uint32_t k = 0; k < 40; k += 4) put_u32(kElement + k, 0x7777);
  ctx.r3 = kElement;
  sub_82566E00(ctx, base);
  EXPECT_EQ(u32(kElement), 0x7777u);
  EXPECT_EQ(u32(kElement + 4), 0u);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(guest::load_f32(base, kElement + 16 + 4 * k), 0.25f);
  EXPECT_EQ(u32(kElement + 32), 0u);
  EXPECT_EQ(guest::load_f32(base, kElement + 36), 1.5f);
}

TEST_F(AnchoredElementTest, TransformIsScaleAnchorMatrixOffsetAndIgnoresTheWLanes) {
  put_f32(kUnitConstant, 3.0f);
  put_f32(kElement + 36, 2.0f);
  put_u32(kElement + 32, kAnchor);
  vector(kAnchor + 16, 1, 2, 4, 100);
  vector(kElement + 16, 8, 16, 32, 200);
  const Mat m{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  compose(m);
  // X and y take the element's own scale of 2 from +36, z takes the unit constant 3.
  const Mat scale{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1};
  // Exact comparison works because the inputs are small integers, whose sums and products float
  // holds exactly.
  EXPECT_EQ(result(),
            product(product(product(scale, translation(1, 2, 4)), m), translation(8, 16, 32)));

  // The identity gives the summed translations in row 3 and S on the diagonal.
  const Mat identity = translation(0, 0, 0);
  compose(identity);
  const Mat r = result();
  EXPECT_EQ((std::array<float, 4>{r[0], r[5], r[10], r[15]}), (std::array<float, 4>{2, 2, 3, 1}));
  // 1 + 8, 2 + 16 and 4 + 32: the scale comes first, so it does not stretch the anchor's
  // translation.
  EXPECT_EQ((std::array<float, 4>{r[12], r[13], r[14], r[15]}),
            (std::array<float, 4>{9, 18, 36, 1}));
}

TEST_F(AnchoredElementTest, UnitScaleWithoutTranslationsGivesTheMatrix) {
  put_f32(kUnitConstant, 1.0f);
  put_f32(kElement + 36, 1.0f);
  put_u32(kElement + 32, kAnchor);
  vector(kAnchor + 16, 0, 0, 0, 5);
  vector(kElement + 16, 0, 0, 0, 7);
  // All 16 entries differ, so a swapped pair or a dropped half of a doubleword shows.
  const Mat m{1, -2, 3, 0.5f, 5, 6, -7, 8, 9, 10, 11, 12, -13, 14, 15, 16};
  compose(m);
  EXPECT_EQ(result(), m);

  // Without an anchor the element is placed as if the anchor stood at the
  // origin; nothing below the anchor word is read.
  put_u32(kElement + 32, 0);
  // Address 16 is where the x of a null anchor would be read; 99 would then appear in the result.
  put_f32(16, 99.0f);
  compose(m);
  EXPECT_EQ(result(), m);
}

TEST_F(AnchoredElementTest, ReadinessNeedsEveryLinkAndByte464EqualTo1) {
  constexpr uint32_t kObject = 0x83E70400, kP = 0x83E70500, kQ = 0x83E70600;
  struct Case {
    uint32_t at;
    uint32_t value;
    bool byte;
    uint32_t ready;
  };
  // The first row changes nothing and must be ready. The others break one condition each, and the
  // value 2 shows that the byte must equal 1, not merely be non-zero.
  const Case cases[] = {{0, 0, false, 1},
                        {kObject + 4, 0, false, 0},
                        {kObject + 36, 0, false, 0},
                        {kObject + 32, 0, false, 0},
                        {kP + 36, 0, false, 0},
                        {kP + 44, 0, false, 0},
                        {kQ + 464, 2, true, 0},
                        {kQ + 464, 0, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    // All links are restored on each pass, so a case fails through its own change alone.
    put_u32(kObject + 4, 1);
    put_u32(kObject + 36, kP);
    put_u32(kObject + 32, kQ);
    put_u32(kP + 36, 1);
    put_u32(kP + 44, 1);
    put_u8(kQ + 464, 1);
    if (c.at != 0) {
      // A big-endian word write of 2 would leave 0 in the byte at +464, so byte cases need a byte
      // store.
      if (c.byte)
        put_u8(c.at, static_cast<uint8_t>(c.value));
      else
        put_u32(c.at, c.value);
    }
    ctx.r3 = kObject;
    sub_825668D0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.ready);
  }
}

}  // namespace
}  // namespace velra::test
