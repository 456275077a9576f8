// The transform steps of a macroblock (which blocks go to the DC-only
// transform, which to the one full transform), the DC-only transform and the
// full inverse transform of coefficient blocks into 16-bit sample blocks, the
// latter against a double-precision inverse DCT and the usual accuracy
// figures for random blocks.
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "game_test.h"
#include "sound/pixel_kernels/decoder_image_fixture.h"
#include "sound/video_decoder/decoder_tables.h"

namespace velra::test {
namespace {

using game::video_decoder::DecodingStateBlock;
using game::video_decoder::kTransformMergeHigh;
using game::video_decoder::kTransformMergeLow;
using game::video_decoder::kTransformNarrow;

constexpr uint32_t kState = 0x40500000;         // transform state record
constexpr uint32_t kEven = 0x40500100;          // even basis table
constexpr uint32_t kOdd = 0x40500140;           // odd basis table
constexpr uint32_t kDestTable = 0x40500200;     // table the callers fill
constexpr uint32_t kIdctTable = 0x40500220;     // the copy the transform reads
constexpr uint32_t kCoefs = 0x40501000;         // six coefficient blocks
constexpr uint32_t kSamples = 0x40502000;       // six sample blocks, 256 bytes apart
constexpr uint32_t kOtherSamples = 0x40503000;  // where the callers' table points

// A small generator of fixture coefficients.
struct Xorshift {
  uint32_t x = 0x9E3779B9;
  uint32_t next() {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    return x;
  }
};

// Element of coefficient (u, v) in the transform's parity-split order.
uint32_t coef_index(int u, int v) {
  return coefficient_tables::block_position(static_cast<uint32_t>(u + 8 * v));
}

class BlockTransformsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kState + DecodingStateBlock::kEvenBasis, kEven);
    put_u32(kState + DecodingStateBlock::kOddBasis, kOdd);
    put_u32(kState + DecodingStateBlock::kCoefBlocks, kCoefs);
    put_u32(kState + DecodingStateBlock::kDestTable, kDestTable);
    put_u32(kState + DecodingStateBlock::kIdctDestTable, kIdctTable);
    for (uint32_t b = 0; b < 6; ++b) {
      put_u32(kIdctTable + 4 * b, kSamples + 256 * b);
      put_u32(kDestTable + 4 * b, kOtherSamples + 256 * b);
    }
    decoder_image::put_transform_controls(base);
    decoder_image::put_basis_tables(base, kEven, kOdd);
    guest::fill_guest(base, kSamples, 0xEE, 6 * 256);
    guest::fill_guest(base, kOtherSamples, 0xEE, 6 * 256);
  }

  // Raster coefficients F[v][u] into block b.
  void put_block(uint32_t b, const double (&f)[8][8]) {
    for (int v = 0; v < 8; ++v)
      for (int u = 0; u < 8; ++u)
        put_f32(kCoefs + 256 * b + 4 * coef_index(u, v), static_cast<float>(f[v][u]));
  }

  void run(uint32_t mask) {
    put_u32(kState + DecodingStateBlock::kIdctMask, mask);
    ctx.r3 = kState;
    sub_82A755A0(ctx, base);
  }

  int16_t sample(uint32_t b, int y, int x) const {
    return static_cast<int16_t>(u16(kSamples + 256 * b + 16 * y + 2 * x));
  }
};

// ---- DC-only ----

TEST_F(BlockTransformsTest, DcOnlyTruncatesTakesLowBitsAndRoundsHalvesAway) {
  struct Case {
    float dc;
    int16_t expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c : {Case{12.0f, 2}, Case{4.0f, 1}, Case{3.0f, 0}, Case{-3.0f, 0},
                        Case{-4.0f, -1}, Case{-12.0f, -2}, Case{7.9f, 1}, Case{-7.9f, -1},
                        Case{65540.0f, 1}, Case{nan, 0}, Case{3.0e9f, 0}}) {
    guest::fill_guest(base, kSamples, 0xEE, 256);
    put_f32(kCoefs, c.dc);
    put_f32(kCoefs + 4, 800.0f);  // only the DC is read
    ctx.r3 = kCoefs;
    ctx.r4 = kSamples + 8;
    sub_82A75508(ctx, base);
    for (uint32_t i = 0; i < 64; ++i)
      ASSERT_EQ(static_cast<int16_t>(u16(kSamples + 8 + 2 * i)), c.expected) << c.dc << " " << i;
    EXPECT_EQ(u64(kSamples), 0xEEEEEEEEEEEEEEEEull);
    EXPECT_EQ(u64(kSamples + 136), 0xEEEEEEEEEEEEEEEEull);
  }
}

// ---- Transform steps ----

constexpr uint32_t kFakeDcOnly = 0x82A79340;
constexpr uint32_t kFakeIdct = 0x82A79350;

// The steps of a macroblock with fake transforms that record their calls.
class TransformStepsTest : public BlockTransformsTest {
 protected:
  void SetUp() override {
    BlockTransformsTest::SetUp();
    put_u32(kState + DecodingStateBlock::kDcOnly, kFakeDcOnly);
    put_u32(kState + DecodingStateBlock::kTransform, kFakeIdct);
    put_u32(kState + DecodingStateBlock::kLowest, 0x80000000);
    put_u32(kState + DecodingStateBlock::kHighest, 0x7FFFFFFF);
    put_u32(kState + DecodingStateBlock::kWord36, 256);
    fake(kFakeDcOnly, [this](PPCContext& c, uint8_t*) {
      dc_only.push_back({guest::r32(c.r3), guest::r32(c.r4)});
    });
    fake(kFakeIdct, [this](PPCContext& c, uint8_t*) {
      idct.push_back({guest::r32(c.r3), u32(kState + DecodingStateBlock::kIdctMask),
                      u32(kState + DecodingStateBlock::kIdctDestTable)});
    });
  }
  struct Case {
    uint32_t mask;  // idct_block_mask before the step
    std::array<uint8_t, 6> flags;
    std::vector<uint32_t> dc_blocks;
    uint32_t idct_mask;  // 0: no idct call
  };
  // Runs the step on a case; the flag bytes 6 and 7 are 0 and never read.
  void check(PPCFunc* step, const Case& c, uint32_t mask_without_idct) {
    dc_only.clear();
    idct.clear();
    for (uint32_t k = 0; k < 8; ++k) put_u8(kState + k, k < 6 ? c.flags[k] : 0);
    put_u32(kState + DecodingStateBlock::kIdctMask, c.mask);
    put_u32(kState + DecodingStateBlock::kIdctDestTable, kIdctTable);
    ctx.r3 = kState;
    step(ctx, base);
    std::vector<std::pair<uint32_t, uint32_t>> expected;
    for (uint32_t k : c.dc_blocks) expected.push_back({kCoefs + 256 * k, kOtherSamples + 256 * k});
    EXPECT_EQ(dc_only, expected) << std::hex << c.mask;
    if (c.idct_mask != 0) {
      EXPECT_EQ(idct, (std::vector<IdctCall>{{kState, c.idct_mask, kDestTable}}))
          << std::hex << c.mask;
    } else {
      EXPECT_TRUE(idct.empty()) << std::hex << c.mask;
      EXPECT_EQ(u32(kState + DecodingStateBlock::kIdctMask), mask_without_idct);
      EXPECT_EQ(u32(kState + DecodingStateBlock::kIdctDestTable), kIdctTable);
    }
  }
  struct IdctCall {
    uint32_t r3, mask, dest_table;
    bool operator==(const IdctCall&) const = default;
  };
  std::vector<std::pair<uint32_t, uint32_t>> dc_only;
  std::vector<IdctCall> idct;
};

TEST_F(TransformStepsTest, AllBlocksStepBuildsTheMaskFromTheFlags) {
  for (const Case& c : {Case{0x12345678, {0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5}, 0},
                        Case{0x12345678, {0, 3, 0, 0, 0x80, 0}, {0, 2, 3, 5}, 0x48000000},
                        Case{0, {1, 1, 1, 1, 1, 1}, {}, 0xFC000000}}) {
    check(sub_82A753B0, c, 0x12345678);  // an all-DC-only macroblock leaves the mask
  }
}

TEST_F(TransformStepsTest, CodedStepTakesDcOnlyBlocksOutOfTheCodedMask) {
  for (const Case& c : {Case{0x04000000, {0, 0, 0, 0, 0, 0}, {5}, 0},
                        Case{0x48000000, {0, 0, 9, 9, 7, 9}, {1}, 0x08000000},
                        Case{0xFC000000, {0, 2, 0, 2, 2, 0}, {0, 2, 5}, 0x58000000},
                        Case{0xFC000000, {1, 2, 3, 4, 5, 6}, {}, 0xFC000000}}) {
    check(sub_82A75450, c, 0);
  }
}

// ---- Full transform ----

TEST_F(BlockTransformsTest, DcEightGivesOneEverywhere) {
  double f[8][8] = {};
  f[0][0] = 8.0;
  put_block(0, f);
  run(0x80000000);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(sample(0, y, x), 1) << y << " " << x;
}

// With a basis whose only non-zero row is even row 0 = 0.5, every sample is
// F(0,0) / 4 exactly: the rounding, the saturation and the narrowing show.
TEST_F(BlockTransformsTest, RoundsHalvesToEvenSaturatesAndKeepsLowSixteenBits) {
  guest::fill_guest(base, kEven, 0, 64);
  guest::fill_guest(base, kOdd, 0, 64);
  for (int l = 0; l < 4; ++l) put_f32(kEven + 4 * l, 0.5f);
  struct Case {
    float dc;
    int16_t expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  for (const Case& c :
       {Case{10.0f, 2}, Case{14.0f, 4}, Case{-10.0f, -2}, Case{-14.0f, -4}, Case{160000.0f, -25536},
        Case{inf, -1}, Case{-inf, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
    put_f32(kCoefs, c.dc);
    run(0x80000000);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) ASSERT_EQ(sample(0, y, x), c.expected) << c.dc;
  }
}

TEST_F(BlockTransformsTest, MaskSelectsBlocksAndOutputsFromTheTransformTable) {
  struct Case {
    uint32_t mask;
    uint32_t blocks;  // bit b: block b written
  };
  for (const Case& c : {Case{0, 0}, Case{0x04000000 | 0x03FFFFFF, 1u << 5},
                        Case{0x48000000, (1u << 1) | (1u << 4)}, Case{0xFC000000, 0x3F}}) {
    // The word after the table's six names a seventh block: never written.
    put_u32(kIdctTable + 24, kSamples + 6 * 256);
    guest::fill_guest(base, kSamples, 0xEE, 7 * 256);
    for (uint32_t b = 0; b < 6; ++b) {
      double f[8][8] = {};
      f[0][0] = 8.0 * (b + 2);  // block b gives b + 2
      put_block(b, f);
    }
    run(c.mask);
    for (uint32_t b = 0; b < 6; ++b) {
      const bool written = (c.blocks >> b) & 1;
      for (int i = 0; i < 64; ++i) {
        const uint16_t expected = written ? static_cast<uint16_t>(b + 2) : 0xEEEE;
        ASSERT_EQ(u16(kSamples + 256 * b + 2 * i), expected) << c.mask << " block " << b;
      }
      // Nothing past the 128 bytes of a sample block changes.
      EXPECT_EQ(bytes(kSamples + 256 * b + 128, 128), std::vector<uint8_t>(128, 0xEE));
    }
    EXPECT_EQ(bytes(kOtherSamples, 6 * 256), std::vector<uint8_t>(6 * 256, 0xEE));
    EXPECT_EQ(bytes(kSamples + 6 * 256, 256), std::vector<uint8_t>(256, 0xEE)) << c.mask;
  }
}

// Controls whose ignored bits 7..5 are set, and an output block 8 bytes past
// a 16-byte boundary (each row store then writes only its first 8 bytes), give
// the samples of the image's controls and an aligned block.
TEST_F(BlockTransformsTest, IgnoredControlBitsAndAnUnalignedOutputKeepTheSamples) {
  double f[8][8] = {};
  Xorshift rnd;
  for (auto& row : f)
    for (double& v : row) v = rnd.next() % 3 == 0 ? static_cast<int>(rnd.next() % 601) - 300 : 0;
  put_block(0, f);
  run(0x80000000);
  const std::vector<uint8_t> aligned = bytes(kSamples, 128);

  // The three controls with the given bits 7..5.
  const auto put_controls = [&](uint8_t high_bits) {
    for (const uint32_t control : {kTransformNarrow, kTransformMergeHigh, kTransformMergeLow}) {
      std::vector<uint8_t> c = bytes(control, 16);
      for (uint8_t& b : c) b = static_cast<uint8_t>((b & 0x1F) | high_bits);
      put_bytes(control, c.data(), 16);
    }
  };
  put_controls(0xE0);
  guest::fill_guest(base, kSamples, 0xEE, 256);
  run(0x80000000);
  EXPECT_EQ(bytes(kSamples, 128), aligned);

  put_controls(0);
  put_u32(kIdctTable, kSamples + 8);
  guest::fill_guest(base, kSamples, 0xEE, 256);
  run(0x80000000);
  for (uint32_t r = 0; r < 8; ++r) {
    EXPECT_EQ(bytes(kSamples + 8 + 16 * r, 8),
              std::vector<uint8_t>(aligned.begin() + 16 * r, aligned.begin() + 16 * r + 8))
        << r;
    EXPECT_EQ(bytes(kSamples + 16 * r, 8), std::vector<uint8_t>(8, 0xEE)) << r;
  }
}

// Basis tables 4 bytes past a 16-byte boundary: each row load takes its
// first three floats and reads the fourth lane as 0, so the samples are those
// of aligned tables whose rows end in 0 (and not those of the whole rows).
TEST_F(BlockTransformsTest, UnalignedBasisTablesReadTheirRowsUpToTheBoundary) {
  constexpr uint32_t kShiftedEven = 0x40500404, kShiftedOdd = 0x40500484;
  constexpr uint32_t kCutEven = 0x40500600, kCutOdd = 0x40500680;
  double f[8][8] = {};
  Xorshift rnd;
  for (auto& row : f)
    for (double& v : row) v = static_cast<int>(rnd.next() % 401) - 200;
  put_block(0, f);
  run(0x80000000);
  const std::vector<uint8_t> whole_rows = bytes(kSamples, 128);

  decoder_image::put_basis_tables(base, kCutEven, kCutOdd);
  for (uint32_t j = 0; j < 4; ++j) {
    put_f32(kCutEven + 16 * j + 12, 0.0f);
    put_f32(kCutOdd + 16 * j + 12, 0.0f);
  }
  put_u32(kState + DecodingStateBlock::kEvenBasis, kCutEven);
  put_u32(kState + DecodingStateBlock::kOddBasis, kCutOdd);
  guest::fill_guest(base, kSamples, 0xEE, 256);
  run(0x80000000);
  const std::vector<uint8_t> cut_rows = bytes(kSamples, 128);
  ASSERT_NE(cut_rows, whole_rows);

  decoder_image::put_basis_tables(base, kShiftedEven, kShiftedOdd);
  put_u32(kState + DecodingStateBlock::kEvenBasis, kShiftedEven);
  put_u32(kState + DecodingStateBlock::kOddBasis, kShiftedOdd);
  guest::fill_guest(base, kSamples, 0xEE, 256);
  run(0x80000000);
  EXPECT_EQ(bytes(kSamples, 128), cut_rows);
}

// Bases and coefficients at the edges of single precision (subnormals,
// signed zeros, magnitudes whose products fall below the normal range or
// overflow, infinities, NaN) give the same samples in the four-lane form (the
// image's controls) as in the general one (the same controls with ignored
// bits set); a subnormal input that the flush turns to 0 would otherwise
// come back through a large basis entry.
TEST_F(BlockTransformsTest, EdgeValuesGiveTheSameSamplesInBothForms) {
  const float kValues[] = {0.0f,
                           -0.0f,
                           0x1.8p-127f,
                           -0x1p-140f,
                           0x1.000002p-126f,
                           -0x1p-126f,
                           0x1p-64f,
                           0x1p64f,
                           0x1p127f,
                           -0x1.8p127f,
                           1.0f,
                           -0.5f,
                           0.3f,
                           300.0f,
                           INFINITY,
                           -INFINITY,
                           std::numeric_limits<float>::quiet_NaN()};
  constexpr uint32_t kCount = sizeof(kValues) / sizeof(kValues[0]);
  Xorshift rnd;
  const auto pick = [&](bool finite_only) {
    return kValues[rnd.next() % (finite_only ? kCount - 3 : kCount)];
  };
  const auto put_controls = [&](uint8_t high_bits) {
    for (const uint32_t control : {kTransformNarrow, kTransformMergeHigh, kTransformMergeLow}) {
      std::vector<uint8_t> c = bytes(control, 16);
      for (uint8_t& b : c) b = static_cast<uint8_t>((b & 0x1F) | high_bits);
      put_bytes(control, c.data(), 16);
    }
  };
  // A subnormal 1.5 x 2^-127 in coefficient 0 and a basis whose only
  // non-zero entry is 2^127 (element 0 of even row 0): flushed, every sample
  // is 0; unflushed, the product 1.5 would come back through that entry as a
  // saturated sample.
  guest::fill_guest(base, kEven, 0, 64);
  guest::fill_guest(base, kOdd, 0, 64);
  put_f32(kEven, 0x1p127f);
  guest::fill_guest(base, kCoefs, 0, 256);
  put_f32(kCoefs, 0x1.8p-127f);
  run(0x80000000);
  EXPECT_EQ(bytes(kSamples, 128), std::vector<uint8_t>(128, 0));
  // A product 2^-64 x 2^-64 below the normal range, added to 1.5 x 2^-126,
  // adds nothing: the samples are those of 1.5 x 2^-126 alone, which comes
  // back as 3 through 2^127 (unflushed it would be 3.5, rounded to 4).
  guest::fill_guest(base, kEven, 0, 64);
  put_f32(kEven, 0x1p-64f);
  put_f32(kEven + 16, 1.0f);
  put_f32(kEven + 32, 0x1p127f);
  guest::fill_guest(base, kCoefs, 0, 256);
  put_f32(kCoefs + 4 * 9, 0x1.8p-126f);
  run(0x80000000);
  const std::vector<uint8_t> alone = bytes(kSamples, 128);
  EXPECT_EQ(sample(0, 0, 0), 3);
  put_f32(kCoefs + 4 * 8, 0x1p-64f);
  run(0x80000000);
  EXPECT_EQ(bytes(kSamples, 128), alone);

  // One infinite basis entry and zero coefficient rows: the zero rows' 0 x inf
  // products are NaN and reach samples that the other rows leave finite.
  struct InfiniteEntry {
    uint32_t entry;
    uint32_t coefficient;
  };
  for (const InfiniteEntry& c : {InfiniteEntry{kEven + 16, 1}, InfiniteEntry{kOdd + 4, 0}}) {
    decoder_image::put_basis_tables(base, kEven, kOdd);
    put_f32(c.entry, INFINITY);
    guest::fill_guest(base, kCoefs, 0, 256);
    put_f32(kCoefs + 4 * c.coefficient, 8.0f);
    put_controls(0);
    run(0x80000000);
    const std::vector<uint8_t> four_lanes = bytes(kSamples, 128);
    put_controls(0xE0);
    run(0x80000000);
    EXPECT_EQ(bytes(kSamples, 128), four_lanes) << std::hex << c.entry;
  }

  for (uint32_t round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const bool finite = round % 2 == 0;
    // Every fourth basis may hold infinities and NaN; half the coefficient
    // rows are zero.
    for (uint32_t i = 0; i < 16; ++i) {
      put_f32(kEven + 4 * i, pick(round % 4 != 1));
      put_f32(kOdd + 4 * i, pick(round % 4 != 1));
    }
    for (uint32_t row = 0; row < 16; ++row) {
      const bool zero = rnd.next() % 2;
      for (uint32_t i = 4 * row; i < 4 * row + 4; ++i) {
        put_f32(kCoefs + 4 * i, zero ? 0.0f : rnd.next() % 3 ? pick(finite) : -0.0f);
      }
    }
    put_controls(0);
    guest::fill_guest(base, kSamples, 0xEE, 256);
    run(0x80000000);
    const std::vector<uint8_t> four_lanes = bytes(kSamples, 128);
    put_controls(0xE0);
    guest::fill_guest(base, kSamples, 0xEE, 256);
    run(0x80000000);
    ASSERT_EQ(bytes(kSamples, 128), four_lanes);
  }
  put_controls(0);
}

// ---- Against a double-precision inverse DCT ----

struct Reference {
  double cosines[8][8];  // C(u)/2 * cos((2x+1) u pi / 16), [x][u]
  Reference() {
    for (int x = 0; x < 8; ++x)
      for (int u = 0; u < 8; ++u)
        cosines[x][u] = (u == 0 ? 1.0 / std::sqrt(2.0) : 1.0) / 2 *
                        std::cos((2 * x + 1) * u * std::numbers::pi / 16);
  }
  // f[y][x] from F[v][u], separably.
  void inverse(const double (&f)[8][8], double (&out)[8][8]) const {
    double rows[8][8];
    for (int v = 0; v < 8; ++v)
      for (int x = 0; x < 8; ++x) {
        double s = 0;
        for (int u = 0; u < 8; ++u) s += cosines[x][u] * f[v][u];
        rows[v][x] = s;
      }
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        double s = 0;
        for (int v = 0; v < 8; ++v) s += cosines[y][v] * rows[v][x];
        out[y][x] = s;
      }
  }
  void forward(const double (&p)[8][8], double (&out)[8][8]) const {
    double rows[8][8];
    for (int y = 0; y < 8; ++y)
      for (int u = 0; u < 8; ++u) {
        double s = 0;
        for (int x = 0; x < 8; ++x) s += cosines[x][u] * p[y][x];
        rows[y][u] = s;
      }
    for (int v = 0; v < 8; ++v)
      for (int u = 0; u < 8; ++u) {
        double s = 0;
        for (int y = 0; y < 8; ++y) s += cosines[y][v] * rows[y][u];
        out[v][u] = s;
      }
  }
};

// The accuracy test's generator: uniform integers in -low..high.
struct AccuracyRandom {
  uint32_t state = 1;
  int next(int low, int high) {
    state = state * 1103515245u + 12345u;
    const double x = static_cast<double>(state & 0x7FFFFFFEu) / double{0x7FFFFFFF};
    return static_cast<int>(x * (low + high + 1)) - low;
  }
};

TEST_F(BlockTransformsTest, MatchesTheReferenceRoundedToEvenAwayFromHalves) {
  const Reference ref;
  AccuracyRandom rnd;
  for (int n = 0; n < 300; ++n) {
    double f[8][8] = {};
    const int count = 1 + n % 20;  // sparse to dense blocks
    for (int i = 0; i < count; ++i) f[rnd.next(0, 7)][rnd.next(0, 7)] = rnd.next(1024, 1023);
    put_block(0, f);
    run(0x80000000);
    double expected[8][8];
    ref.inverse(f, expected);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const double e = expected[y][x];
        const int got = sample(0, y, x);
        ASSERT_LE(std::abs(got - e), 1.0) << n << " " << y << " " << x;
        if (std::abs(std::abs(e - std::floor(e)) - 0.5) >= 0.05) {
          ASSERT_EQ(got, static_cast<int>(std::nearbyint(e)))
              << n << " " << y << " " << x << " " << e;
        }
      }
  }
}

TEST_F(BlockTransformsTest, MeetsTheAccuracyFiguresOnRandomBlocks) {
  const Reference ref;
  struct Range {
    int low, high;
  };
  auto clip = [](double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; };
  for (const Range& r : {Range{256, 255}, Range{5, 5}, Range{300, 300}}) {
    for (const int sign : {1, -1}) {
      AccuracyRandom rnd;
      double error[8][8] = {}, square[8][8] = {};
      int peak = 0;
      constexpr int kBlocks = 10000;
      for (int n = 0; n < kBlocks; ++n) {
        double p[8][8], f[8][8];
        for (auto& row : p)
          for (double& v : row) v = sign * rnd.next(r.low, r.high);
        ref.forward(p, f);
        for (auto& row : f)
          for (double& v : row) v = clip(std::nearbyint(v), -2048, 2047);
        put_block(0, f);
        run(0x80000000);
        double expected[8][8];
        ref.inverse(f, expected);
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) {
            const double want = clip(std::round(expected[y][x]), -256, 255);
            const double got = clip(sample(0, y, x), -256, 255);
            const double d = got - want;
            error[y][x] += d;
            square[y][x] += d * d;
            peak = std::max(peak, static_cast<int>(std::abs(d)));
          }
      }
      double total_error = 0, total_square = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          EXPECT_LE(square[y][x] / kBlocks, 0.06) << r.low << " " << sign << " " << y << x;
          EXPECT_LE(std::abs(error[y][x]) / kBlocks, 0.015) << r.low << " " << sign;
          total_error += error[y][x];
          total_square += square[y][x];
        }
      EXPECT_LE(peak, 1) << r.low << " " << sign;
      EXPECT_LE(total_square / (64.0 * kBlocks), 0.02) << r.low << " " << sign;
      EXPECT_LE(std::abs(total_error) / (64.0 * kBlocks), 0.0015) << r.low << " " << sign;
    }
  }
}

}  // namespace
}  // namespace velra::test
