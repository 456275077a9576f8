// The macroblock dispatchers over the real half-pel, output and copy kernels:
// vector splitting and kernel choice, the reference block kept inside its
// planes, the three predicted dispatchers with residual by coded block, the
// column choice of the selection tables, and the walks of skipped runs.
// Results are compared with whole planes built from per-sample formulas.
#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "game_test.h"
#include "row_pair_controls.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/pixel_kernels/block_output_records.h"
#include "sound/pixel_kernels/prediction_records.h"

namespace velra::test {
namespace {

namespace pk = velra::game::pixel_kernels;
using I = velra::game::movie_player::VideoDecoderInstance;
using velra::game::movie_player::MotionCode;

constexpr uint32_t kState = 0x40100000;
constexpr uint32_t kOffsets = 0x40180000;  // MacroblockOffsets for direct calls
constexpr uint32_t kLumaBytes = 0x10000;
constexpr uint32_t kChromaBytes = 0x8000;
constexpr uint8_t kBackground = 0xEE;
constexpr int16_t kSample = 40;  // every residual sample

// Plane addresses of one picture: luma, then Cb and Cr.
struct Planes {
  uint32_t luma, cb, cr;
};
constexpr Planes kFwd{0x40200000, 0x40210000, 0x40218000};
constexpr Planes kBwd{0x40240000, 0x40250000, 0x40258000};
constexpr Planes kCur{0x40280000, 0x40290000, 0x40298000};

// Where a block is taken from, relative to the macroblock's own position: the
// whole-sample shift and the half-sample averages applied.
struct Shift {
  int dx, dy, fx, fy;
};

uint32_t round128(uint32_t v) { return (v + 127) / 128 * 128; }

class MacroblockDispatchersTest : public GameTest {
 protected:
  int mb_width = 0, mb_height = 0;
  uint32_t ref_chroma_pitch = 0, ref_luma_pitch = 0, cur_chroma_pitch = 0, cur_luma_pitch = 0;

  void SetUp() override {
    GameTest::SetUp();
    put_row_pair_controls(base);
    sub_829DDEE0(ctx, base);  // the decoder set-up's half-pel kernel table
    put_u32(kState + I::kReconstruction + pk::ReconstructionBuffers::kSamples,
            kState + I::kSampleBuffer);
    put_u32(kState + I::kReconstruction + pk::ReconstructionBuffers::kPredictionA,
            kState + I::kPredictionA);
    put_u32(kState + I::kReconstruction + pk::ReconstructionBuffers::kPredictionB,
            kState + I::kPredictionB);
    fill_table(pk::kIntraOutputKernelTable, 0x82A76B18);
    fill_table(pk::kPredictedOutputKernelTable, 0x82A76E78);
    fill_table(pk::kAveragedOutputKernelTable, 0x82A772C0);
    fill_table(pk::kSkipCopyKernelTable, 0x82A764F0);
    for (uint32_t i = 0; i < 384; ++i) put_u16(kState + I::kSampleBuffer + 2 * i, kSample);
    fill_reference(kFwd, 1);
    fill_reference(kBwd, 2);
    fill_background(kCur);
  }

  void fill_table(uint32_t table, uint32_t kernel) {
    for (uint32_t k = 0; k < pk::kKernelChoices; ++k) {
      put_u32(table + pk::KernelChoice::kSize * k + pk::KernelChoice::kKernel, kernel);
      put_u32(table + pk::KernelChoice::kSize * k + pk::KernelChoice::kLineFlags, 0);
    }
  }

  void fill_reference(const Planes& p, uint32_t seed) {
    std::mt19937 rng(seed);
    for (auto [at, size] :
         {std::pair{p.luma, kLumaBytes}, {p.cb, kChromaBytes}, {p.cr, kChromaBytes}}) {
      std::vector<uint8_t> data(size);
      for (auto& b : data) b = static_cast<uint8_t>(rng());
      put_bytes(at, data.data(), size);
    }
  }
  void fill_background(const Planes& p) {
    guest::fill_guest(base, p.luma, kBackground, kLumaBytes);
    guest::fill_guest(base, p.cb, kBackground, kChromaBytes);
    guest::fill_guest(base, p.cr, kBackground, kChromaBytes);
  }

  void put_descriptor(uint32_t at, const Planes& p, uint32_t chroma_pitch, uint32_t luma_pitch) {
    put_u32(at + 0, p.cb);
    put_u32(at + 4, p.cr);
    put_u32(at + 8, p.luma);
    put_u16(at + 12, static_cast<uint16_t>(chroma_pitch));
    put_u16(at + 14, static_cast<uint16_t>(luma_pitch));
  }

  // A picture of mb_w x mb_h macroblocks; cur_pic may have other pitches.
  void layout(int mb_w, int mb_h, uint32_t cur_pitch_factor = 1) {
    mb_width = mb_w;
    mb_height = mb_h;
    ref_chroma_pitch = round128(8 * mb_w);
    ref_luma_pitch = round128(16 * mb_w);
    cur_chroma_pitch = ref_chroma_pitch * cur_pitch_factor;
    cur_luma_pitch = ref_luma_pitch * cur_pitch_factor;
    put_u32(kState + I::kMbWidth, mb_w);
    put_u32(kState + I::kMbHeight, mb_h);
    put_descriptor(kState + I::kPictureRequest, kFwd, ref_chroma_pitch, ref_luma_pitch);
    put_descriptor(kState + I::kBwdRef, kBwd, ref_chroma_pitch, ref_luma_pitch);
    put_descriptor(kState + I::kPlaneChromaA, kCur, cur_chroma_pitch, cur_luma_pitch);
    const uint32_t pitches[6] = {cur_chroma_pitch, cur_chroma_pitch, cur_luma_pitch,
                                 cur_luma_pitch,   cur_luma_pitch,   cur_luma_pitch};
    for (uint32_t b = 0; b < 6; ++b) put_u32(kState + I::kBlockOutput + 8 + 8 * b, pitches[b]);
  }

  void set_position(int row, int col) {
    put_u32(kState + I::kSliceRow, static_cast<uint32_t>(row));
    put_u32(kState + I::kSliceStart, static_cast<uint32_t>(col));
    put_u32(kState + I::kFillEnd, static_cast<uint32_t>(row * mb_width + col));
  }
  void set_vector(uint32_t motion, int h, int v) {
    put_u32(kState + motion + MotionCode::kVectorH, static_cast<uint32_t>(h));
    put_u32(kState + motion + MotionCode::kVectorV, static_cast<uint32_t>(v));
  }

  // The standard's prediction of one sample from a plane.
  uint8_t predicted(uint32_t plane, uint32_t pitch, int x, int y, int fx, int fy) const {
    auto s = [&](int a, int b) { return int{u8(plane + static_cast<uint32_t>(b) * pitch + a)}; };
    const int sum = s(x, y) + s(x + fx, y) + s(x, y + fy) + s(x + fx, y + fy);
    return static_cast<uint8_t>((sum + 2) >> 2);
  }

  // The six 64-byte prediction blocks (Cb, Cr, Y0..Y3) of the macroblock at
  // (row, col) from a reference.
  std::array<uint8_t, 384> prediction(const Planes& ref, int row, int col, Shift luma,
                                      Shift chroma) const {
    std::array<uint8_t, 384> out{};
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const int cx = 8 * col + chroma.dx + x, cy = 8 * row + chroma.dy + y;
        out[8 * y + x] = predicted(ref.cb, ref_chroma_pitch, cx, cy, chroma.fx, chroma.fy);
        out[64 + 8 * y + x] = predicted(ref.cr, ref_chroma_pitch, cx, cy, chroma.fx, chroma.fy);
        for (int q = 0; q < 4; ++q) {
          const int lx = 16 * col + luma.dx + 8 * (q & 1) + x;
          const int ly = 16 * row + luma.dy + 8 * (q >> 1) + y;
          out[128 + 64 * q + 8 * y + x] =
              predicted(ref.luma, ref_luma_pitch, lx, ly, luma.fx, luma.fy);
        }
      }
    }
    return out;
  }

  // Expected planes of a picture: background, or copies of a reference.
  struct Image {
    std::vector<uint8_t> luma, cb, cr;
  };
  static Image background() {
    return {std::vector<uint8_t>(kLumaBytes, kBackground),
            std::vector<uint8_t>(kChromaBytes, kBackground),
            std::vector<uint8_t>(kChromaBytes, kBackground)};
  }
  Image image_of(const Planes& p) const {
    return {bytes(p.luma, kLumaBytes), bytes(p.cb, kChromaBytes), bytes(p.cr, kChromaBytes)};
  }
  // Writes six blocks (Cb, Cr, Y0..Y3 order, 64 bytes each) at a macroblock.
  void put_blocks(Image& img, int row, int col, uint32_t chroma_pitch, uint32_t luma_pitch,
                  const std::array<uint8_t, 384>& blocks) const {
    for (uint32_t y = 0; y < 8; ++y) {
      for (uint32_t x = 0; x < 8; ++x) {
        const uint32_t c = (8 * row + y) * chroma_pitch + 8 * col + x;
        img.cb[c] = blocks[8 * y + x];
        img.cr[c] = blocks[64 + 8 * y + x];
        for (uint32_t q = 0; q < 4; ++q) {
          const uint32_t l =
              (16 * row + 8 * (q >> 1) + y) * luma_pitch + 16 * col + 8 * (q & 1) + x;
          img.luma[l] = blocks[128 + 64 * q + 8 * y + x];
        }
      }
    }
  }
  void expect_picture(const Planes& p, const Image& want) const {
    EXPECT_EQ(bytes(p.luma, kLumaBytes), want.luma);
    EXPECT_EQ(bytes(p.cb, kChromaBytes), want.cb);
    EXPECT_EQ(bytes(p.cr, kChromaBytes), want.cr);
  }
  void expect_position(int row, int col, uint32_t address) const {
    EXPECT_EQ(static_cast<int32_t>(u32(kState + I::kSliceRow)), row);
    EXPECT_EQ(static_cast<int32_t>(u32(kState + I::kSliceStart)), col);
    EXPECT_EQ(u32(kState + I::kFillEnd), address);
  }
};

// sub_82A74CD8 on its own: the vector's whole and half parts for luma and for
// the chroma vector halved toward zero, the kernels picked (halfpel_mode bit
// 0; mode 1 takes a diagonal half as vertical), and the reference block moved
// back inside the planes with its extra row or column.
TEST_F(MacroblockDispatchersTest, PredictsFromOneReferenceWithinItsPlanes) {
  struct Case {
    const char* name;
    int mb_w, mb_h, row, col, h, v;
    uint32_t mode;
    Shift luma, chroma;
    uint32_t src2_step;  // luma src2 - src - pitch
  };
  const Case cases[] = {
      // -3: whole -2, half 1; chroma -1: whole -1, half 1. 3: 1, 1; chroma 1: 0, 1.
      {"minus three", 3, 3, 1, 1, -3, 3, 0, {-2, 1, 1, 1}, {-1, 0, 1, 1}, 0},
      // -1: whole -1, half 1, chroma 0; -2: whole -1, half 0, chroma -1: -1, 1.
      {"minus one, minus two", 3, 3, 1, 1, -1, -2, 0, {-1, -1, 1, 0}, {0, -1, 0, 1}, 0},
      // Both halves: entries 3 and 11 (diagonal) in mode 0, 7 and 15
      // (vertical) in mode 1, whose src2 carries the horizontal half.
      {"diagonal, mode 0", 3, 3, 1, 1, 3, 3, 0, {1, 1, 1, 1}, {0, 0, 1, 1}, 0},
      {"diagonal, mode 1", 3, 3, 1, 1, 3, 3, 1, {1, 1, 0, 1}, {0, 0, 0, 1}, 1},
      {"diagonal, mode 3 is 1", 3, 3, 1, 1, 3, 3, 3, {1, 1, 0, 1}, {0, 0, 0, 1}, 1},
      {"diagonal, mode 2 is 0", 3, 3, 1, 1, 3, 3, 2, {1, 1, 1, 1}, {0, 0, 1, 1}, 0},
      {"one half, mode 1", 3, 3, 1, 1, 5, 0, 1, {2, 0, 1, 0}, {1, 0, 0, 0}, 1},
      // Far up and left: the blocks start at row and column 0.
      {"clamped up left", 3, 3, 1, 1, -100, -41, 0, {-16, -16, 0, 1}, {-8, -8, 0, 0}, 0},
      // Far down and right: the last start that keeps the extra column/row in.
      {"clamped down right", 3, 3, 1, 1, 201, 95, 0, {15, 15, 1, 1}, {8, 7, 0, 1}, 0},
      // The vertical kernel of mode 1 reads no extra column: no clamp at 32.
      {"mode 1 at the right edge", 3, 3, 1, 1, 33, 1, 1, {16, 0, 0, 1}, {8, 0, 0, 0}, 1},
      // A one-macroblock picture has no room for a half-sample neighbour.
      {"one macroblock", 1, 1, 0, 0, 1, 1, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layout(c.mb_w, c.mb_h);
    set_position(c.row, c.col);
    set_vector(I::kForwardMotion, c.h, c.v);
    put_u32(kState + I::kHalfpelMode, c.mode);
    const uint32_t chroma_offset = ref_chroma_pitch * 8 * c.row + 8 * c.col;
    const uint32_t luma_offset = ref_luma_pitch * 16 * c.row + 16 * c.col;
    put_u32(kOffsets + pk::MacroblockOffsets::kChroma, chroma_offset);
    put_u32(kOffsets + pk::MacroblockOffsets::kLuma, luma_offset);
    guest::fill_guest(base, kState + I::kPredictionA, kBackground, 384);
    ctx.r3 = kState;
    ctx.r4 = kState + I::kPredictionA;
    ctx.r5 = kOffsets;
    ctx.r6 = kState + I::kPictureRequest;
    ctx.r7 = kState + I::kForwardMotion;
    sub_82A74CD8(ctx, base);

    const auto want = prediction(kFwd, c.row, c.col, c.luma, c.chroma);
    EXPECT_EQ(bytes(kState + I::kPredictionA, 384), std::vector<uint8_t>(want.begin(), want.end()));
    const uint32_t args = kState + I::kPredictionArgs;
    const uint32_t src = kFwd.luma + luma_offset + c.luma.dy * ref_luma_pitch + c.luma.dx;
    EXPECT_EQ(u32(args + pk::PredictionArgs::kDest), kState + I::kPredictionA + 128);
    EXPECT_EQ(u32(args + pk::PredictionArgs::kPitch), ref_luma_pitch);
    EXPECT_EQ(u32(args + pk::PredictionArgs::kSrc), src);
    EXPECT_EQ(u32(args + pk::PredictionArgs::kSrc2), src + ref_luma_pitch + c.src2_step);
  }
}

// Forward, backward and bidirectional macroblocks: prediction from the right
// reference and vector (the backward one by its own pitches, the output by
// cur_pic's), the two averaged, and coded block pattern 0x84000000 adding the
// residual to Cb and Y3 only.
TEST_F(MacroblockDispatchersTest, PredictedMacroblocksAddResidualToCodedBlocks) {
  const Shift fwd_luma{-2, 1, 1, 0}, fwd_chroma{-1, 0, 1, 1};  // vector (-3, 2)
  const Shift bwd_luma{2, -3, 0, 1}, bwd_chroma{1, -1, 0, 0};  // vector (4, -5)
  struct Case {
    const char* name;
    PPCFunc* fn;
    bool forward, backward;
  };
  const Case cases[] = {{"forward", sub_82A75020, true, false},
                        {"backward", sub_82A75148, false, true},
                        {"bidirectional", sub_82A75270, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill_background(kCur);
    layout(3, 3, 2);
    set_position(1, 1);
    set_vector(I::kForwardMotion, -3, 2);
    set_vector(I::kBackwardMotion, 4, -5);
    put_u32(kState + I::kCodedBlockPattern, 0x84000000);
    ctx.r3 = kState;
    c.fn(ctx, base);

    const auto a = prediction(kFwd, 1, 1, fwd_luma, fwd_chroma);
    const auto b = prediction(kBwd, 1, 1, bwd_luma, bwd_chroma);
    std::array<uint8_t, 384> out{};
    for (uint32_t i = 0; i < 384; ++i) {
      int p = c.forward && c.backward ? (a[i] + b[i] + 1) >> 1 : c.forward ? a[i] : b[i];
      if (i < 64 || i >= 320) p = std::min(p + kSample, 255);  // blocks 0 and 5
      out[i] = static_cast<uint8_t>(p);
    }
    Image want = background();
    put_blocks(want, 1, 1, cur_chroma_pitch, cur_luma_pitch, out);
    expect_picture(kCur, want);
  }
}

// Intra output through the selection table entry of the macroblock's column
// (bits 4 to 7 of its luma offset): columns 0, 8, 15 and 16 pick entries 0,
// 8, 15 and 0. Only that entry holds a kernel, the line-zeroing intra one,
// whose line flags (Cb's lines) come from the same entry.
TEST_F(MacroblockDispatchersTest, IntraOutputTakesTheKernelOfItsColumn) {
  std::array<uint8_t, 384> blocks{};
  for (uint32_t i = 0; i < 384; ++i) {
    blocks[i] = static_cast<uint8_t>(i * 5 + 1);
    put_u16(kState + I::kSampleBuffer + 2 * i, blocks[i]);
  }
  const std::pair<int, uint32_t> cases[] = {{0, 0}, {8, 8}, {15, 15}, {16, 0}};
  for (auto [col, entry] : cases) {
    SCOPED_TRACE(col);
    fill_background(kCur);
    layout(17, 2);
    set_position(1, col);
    for (uint32_t k = 0; k < pk::kKernelChoices; ++k) {
      const uint32_t at = pk::kIntraOutputKernelTable + pk::KernelChoice::kSize * k;
      put_u32(at + pk::KernelChoice::kKernel, k == entry ? 0x82A76C90 : 0);
      put_u32(at + pk::KernelChoice::kLineFlags, k == entry ? 0x80000000 : 0);
    }
    ctx.r3 = kState;
    sub_82A74C10(ctx, base);

    Image want = background();
    for (uint32_t y = 0; y < 8; ++y) {
      const uint32_t row = (8 + y) * cur_chroma_pitch + 8 * col;
      std::fill_n(want.cb.begin() + (row & ~127u), 128, 0);
    }
    put_blocks(want, 1, col, cur_chroma_pitch, cur_luma_pitch, blocks);
    expect_picture(kCur, want);
  }
}

// Skipped macroblocks of a P picture: the n - 1 macroblocks before the
// current one are copied from fwd_ref into bwd_ref, stepping back over rows,
// and the position ends where it began. A run reaching before the picture
// copies only its macroblocks inside it.
TEST_F(MacroblockDispatchersTest, SkippedRunCopiesTheMacroblocksBeforeTheCurrentOne) {
  struct Case {
    const char* name;
    int row, col, n;
    int first;  // raster index of the first macroblock copied
  };
  const Case cases[] = {
      {"(r-1, 43), (r-1, 44), (r, 0)", 2, 1, 4, 88},
      {"back over two rows", 2, 1, 48, 44},
      {"before the first row", 0, 2, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill_background(kBwd);
    layout(45, 3);
    set_position(c.row, c.col);
    const int end = c.row * 45 + c.col;
    ctx.r3 = kState;
    ctx.r4 = static_cast<uint32_t>(c.n);
    sub_82A74E30(ctx, base);

    Image want = background();
    const Image source = image_of(kFwd);
    for (int index = c.first; index < end; ++index) {
      const int row = index / 45, col = index % 45;
      for (uint32_t y = 0; y < 16; ++y) {
        const uint32_t l = (16 * row + y) * ref_luma_pitch + 16 * col;
        std::copy_n(source.luma.begin() + l, 16, want.luma.begin() + l);
      }
      for (uint32_t y = 0; y < 8; ++y) {
        const uint32_t ch = (8 * row + y) * ref_chroma_pitch + 8 * col;
        std::copy_n(source.cb.begin() + ch, 8, want.cb.begin() + ch);
        std::copy_n(source.cr.begin() + ch, 8, want.cr.begin() + ch);
      }
    }
    expect_picture(kBwd, want);
    expect_position(c.row, c.col, static_cast<uint32_t>(end));
  }
}

// Skipped macroblocks of a B picture: each repeats the last non-intra
// macroblock's routine (slot +752, here the forward one) with the vectors
// held, without residual; the coded block pattern is left 0.
TEST_F(MacroblockDispatchersTest, SkippedBRunRepeatsThePreviousPrediction) {
  layout(3, 3);
  set_position(2, 0);
  set_vector(I::kForwardMotion, -3, 2);
  put_u32(kState + I::kCodedBlockPattern, 0xFC000000);
  put_u32(kState + I::kRoutineDCopy, 0x82A75020);
  ctx.r3 = kState;
  ctx.r4 = 3;
  sub_82A74F58(ctx, base);

  Image want = background();
  for (int col : {1, 2}) {
    put_blocks(want, 1, col, cur_chroma_pitch, cur_luma_pitch,
               prediction(kFwd, 1, col, {-2, 1, 1, 0}, {-1, 0, 1, 1}));
  }
  expect_picture(kCur, want);
  EXPECT_EQ(u32(kState + I::kCodedBlockPattern), 0u);
  expect_position(2, 0, 6);
}

// Runs shorter than 2 (a concealment count can be 1 or less), and a picture
// without macroblock columns, do nothing: no copy, no prediction, the
// position and the coded block pattern as they were.
TEST_F(MacroblockDispatchersTest, SkippedRunsWithNothingToWalkDoNothing) {
  put_u32(kState + I::kRoutineDCopy, 0x82A75020);
  fill_background(kBwd);
  const std::pair<int, int> cases[] = {{45, 1}, {45, 0}, {45, -3}, {0, 4}};
  for (auto [width, n] : cases) {
    for (PPCFunc* fn : {sub_82A74E30, sub_82A74F58}) {
      SCOPED_TRACE(testing::Message() << "mb_width " << width << ", n " << n);
      layout(width, 3);
      put_u32(kState + I::kSliceRow, 2);
      put_u32(kState + I::kSliceStart, 1);
      put_u32(kState + I::kFillEnd, 91);
      put_u32(kState + I::kCodedBlockPattern, 0x84000000);
      ctx.r3 = kState;
      ctx.r4 = static_cast<uint32_t>(n);
      fn(ctx, base);
      expect_picture(kBwd, background());
      expect_picture(kCur, background());
      expect_position(2, 1, 91);
      EXPECT_EQ(u32(kState + I::kCodedBlockPattern), 0x84000000u);
    }
  }
}

// A macroblock position outside the picture (a damaged slice) is neither
// predicted nor written.
TEST_F(MacroblockDispatchersTest, MacroblockOutsideThePictureWritesNothing) {
  const std::pair<int, int> positions[] = {{3, 0}, {0, 3}, {-1, 1}, {1, -1}};
  for (auto [row, col] : positions) {
    for (PPCFunc* fn : {sub_82A74C10, sub_82A75020, sub_82A75148, sub_82A75270}) {
      SCOPED_TRACE(testing::Message() << "row " << row << ", col " << col);
      layout(3, 3);
      set_position(row, col);
      guest::fill_guest(base, kState + I::kPredictionA, kBackground, 2 * 384);
      ctx.r3 = kState;
      fn(ctx, base);
      expect_picture(kCur, background());
      EXPECT_EQ(bytes(kState + I::kPredictionA, 768), std::vector<uint8_t>(768, kBackground));
    }
  }
}

}  // namespace
}  // namespace velra::test
