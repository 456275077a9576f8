// The block output kernels: saturation of prediction plus residual, the
// rounded average, intra clamping, the coded-block and line-flag words, and
// that each block changes only its eight 8-byte rows. The six destinations
// alternate between 0 and 8 modulo 16 (pitch 64), and block 5 steps upwards
// (pitch -64), so every comparison over the whole picture area checks both
// row alignments and a negative pitch.
#include <array>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kBuffers = 0x40500000;  // ReconstructionBuffers
constexpr uint32_t kSamples = 0x40501000;
constexpr uint32_t kPredA = 0x40502000;
constexpr uint32_t kPredB = 0x40502400;
constexpr uint32_t kTable = 0x40503000;  // BlockOutputTable
constexpr uint32_t kPicture = 0x40600000;
constexpr uint32_t kPictureSize = 6 * 1024;
constexpr uint8_t kBackground = 0xEE;

using Block = std::array<uint8_t, 64>;
using Macroblock = std::array<Block, 6>;

uint32_t row_address(uint32_t b, uint32_t y) {
  const uint32_t start = kPicture + b * 1024 + 256 + (b % 2 ? 8 : 0);
  return b == 5 ? start + (7 - y) * 64 : start + y * 64;
}

class BlockOutputKernelsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    reset();
  }
  // The records and a picture area of background bytes, afresh for each case.
  void reset() {
    put_u32(kBuffers + 0, 0xDEADBEEF);
    put_u32(kBuffers + 4, kSamples);
    put_u32(kBuffers + 8, kPredA);
    put_u32(kBuffers + 12, kPredB);
    put_u32(kTable, 0xFFFFFFFF);
    for (uint32_t b = 0; b < 6; ++b) {
      put_u32(kTable + 4 + 8 * b, row_address(b, 0));
      put_u32(kTable + 8 + 8 * b, b == 5 ? 0xFFFFFFC0u : 64u);
    }
    guest::fill_guest(base, kPicture, kBackground, kPictureSize);
  }
  // Every sample of every block, every prediction byte of A and of B.
  void put_samples(const std::array<int16_t, 64>& block) {
    for (uint32_t b = 0; b < 6; ++b)
      for (uint32_t i = 0; i < 64; ++i) put_u16(kSamples + 128 * b + 2 * i, block[i]);
  }
  void put_prediction(uint32_t buffer, const Block& block) {
    for (uint32_t b = 0; b < 6; ++b) put_bytes(buffer + 64 * b, block.data(), 64);
  }
  void call(PPCFunc* fn, uint32_t r3, uint32_t coded, uint32_t flags) {
    ctx.r3 = r3;
    ctx.r4 = kTable;
    ctx.r5 = coded;
    ctx.r6 = flags;
    fn(ctx, base);
  }
  // The picture area with each block's rows holding its pixels, lines
  // holding a zero-flagged block's rows cleared first, the rest untouched.
  static std::vector<uint8_t> expected(const Macroblock& pixels, uint32_t zeroed = 0) {
    std::vector<uint8_t> image(kPictureSize, kBackground);
    for (uint32_t b = 0; b < 6; ++b) {
      if (zeroed & (0x80000000u >> b)) {
        for (uint32_t y = 0; y < 8; ++y) {
          const uint32_t line = (row_address(b, y) & ~127u) - kPicture;
          std::fill_n(image.begin() + line, 128, 0);
        }
      }
      for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
          image[row_address(b, y) - kPicture + x] = pixels[b][8 * y + x];
    }
    return image;
  }
  std::vector<uint8_t> picture() const { return bytes(kPicture, kPictureSize); }
};

Macroblock all_blocks(const Block& block) {
  Macroblock m;
  m.fill(block);
  return m;
}

struct SumCase {
  uint8_t prediction;
  int16_t sample;
  uint8_t pixel;
};
// Saturation at both ends without wrap-around, and in-range sums exact.
constexpr SumCase kSums[] = {{200, 100, 255}, {10, -50, 0},  {255, 32767, 255}, {0, -32768, 0},
                             {100, -30, 70},  {3, 4, 7},     {128, 127, 255},   {129, 127, 255},
                             {255, -255, 0},  {1, 255, 255}, {90, -32767, 0},   {0, 0, 0}};

// Prediction plus residual through all four prediction members: the averaging
// ones get the same prediction in A and B, whose average is that prediction.
// The plain members ignore r6, the zeroing ones its bits below bit 26.
TEST_F(BlockOutputKernelsTest, PredictionPlusResidualSaturatesToBytes) {
  std::array<int16_t, 64> samples{};
  Block prediction{}, want{};
  for (uint32_t i = 0; i < 64; ++i) {
    const SumCase& c = kSums[i % std::size(kSums)];
    samples[i] = c.sample;
    prediction[i] = c.prediction;
    want[i] = c.pixel;
  }
  struct Member {
    PPCFunc* fn;
    uint32_t flags;
  };
  for (const Member& m : {Member{sub_82A76E78, 0xFFFFFFFF}, Member{sub_82A77058, 0x03FFFFFF},
                          Member{sub_82A772C0, 0xFFFFFFFF}, Member{sub_82A774E0, 0x03FFFFFF}}) {
    reset();
    put_samples(samples);
    put_prediction(kPredA, prediction);
    put_prediction(kPredB, prediction);
    call(m.fn, kBuffers, 0xFC000000, m.flags);
    EXPECT_EQ(picture(), expected(all_blocks(want))) << reinterpret_cast<void*>(m.fn);
  }
}

// The average rounds halves up and does not wrap; with coded-block word 0 the
// samples (all 0x7FFF here) are not added.
TEST_F(BlockOutputKernelsTest, AverageRoundsHalvesUp) {
  struct Case {
    uint8_t a, b, pixel;
  };
  constexpr Case kCases[] = {{1, 2, 2},       {2, 1, 2},  {0, 255, 128}, {254, 255, 255},
                             {255, 255, 255}, {7, 10, 9}, {0, 0, 0},     {200, 100, 150}};
  Block a{}, b{}, want{};
  for (uint32_t i = 0; i < 64; ++i) {
    const Case& c = kCases[i % std::size(kCases)];
    a[i] = c.a;
    b[i] = c.b;
    want[i] = c.pixel;
  }
  std::array<int16_t, 64> samples;
  samples.fill(0x7FFF);
  for (PPCFunc* fn : {sub_82A772C0, sub_82A774E0}) {
    reset();
    put_samples(samples);
    put_prediction(kPredA, a);
    put_prediction(kPredB, b);
    call(fn, kBuffers, 0, 0);
    EXPECT_EQ(picture(), expected(all_blocks(want))) << reinterpret_cast<void*>(fn);
  }
}

// Intra output clamps each sample whatever r5 holds; r3 is the sample buffer.
TEST_F(BlockOutputKernelsTest, IntraClampsSamples) {
  constexpr int16_t kIn[] = {-1, 0, 255, 256, -32768, 17, 32767, 128};
  constexpr uint8_t kOut[] = {0, 0, 255, 255, 0, 17, 255, 128};
  std::array<int16_t, 64> samples{};
  Block want{};
  for (uint32_t i = 0; i < 64; ++i) {
    samples[i] = kIn[i % 8];
    want[i] = kOut[i % 8];
  }
  for (PPCFunc* fn : {sub_82A76B18, sub_82A76C90}) {
    for (uint32_t coded : {0u, 0xFFFFFFFFu}) {
      reset();
      put_samples(samples);
      call(fn, kSamples, coded, 0);
      EXPECT_EQ(picture(), expected(all_blocks(want))) << coded;
    }
  }
}

// Bit 31 - b of the coded-block word adds block b's residual; lower bits
// change nothing.
TEST_F(BlockOutputKernelsTest, CodedBlockWordPicksResidualBlocks) {
  std::array<int16_t, 64> samples;
  samples.fill(9);
  Block prediction;
  prediction.fill(40);
  struct Case {
    uint32_t coded;
    std::array<bool, 6> residual;
  };
  for (const Case& c : {Case{0x84000000, {true, false, false, false, false, true}},
                        Case{0x87FFFFFF, {true, false, false, false, false, true}},
                        Case{0x03FFFFFF, {}}, Case{0x20000000, {false, false, true}}}) {
    for (PPCFunc* fn : {sub_82A76E78, sub_82A772C0}) {
      reset();
      put_samples(samples);
      put_prediction(kPredA, prediction);
      put_prediction(kPredB, prediction);
      call(fn, kBuffers, c.coded, 0);
      Macroblock want;
      for (uint32_t b = 0; b < 6; ++b) want[b].fill(c.residual[b] ? 49 : 40);
      EXPECT_EQ(picture(), expected(want)) << std::hex << c.coded;
    }
  }
}

// A line flag clears the 128-byte lines of its block's rows before any of the
// rows is written (two rows share each line here); other blocks' surroundings
// stay, and bits below bit 26 ask for nothing.
TEST_F(BlockOutputKernelsTest, LineFlagZeroesTheBlocksLinesButItsRows) {
  std::array<int16_t, 64> samples;
  samples.fill(0x5A);
  Block prediction;
  prediction.fill(0x21);
  struct Member {
    PPCFunc* fn;
    uint32_t r3;
    uint8_t pixel;
  };
  for (const Member& m :
       {Member{sub_82A76C90, kSamples, 0x5A}, Member{sub_82A77058, kBuffers, 0x7B},
        Member{sub_82A774E0, kBuffers, 0x7B}}) {
    for (uint32_t flags : {0x40000000u | 0x03FFFFFFu, 0x84000000u}) {
      reset();
      put_samples(samples);
      put_prediction(kPredA, prediction);
      put_prediction(kPredB, prediction);
      call(m.fn, m.r3, 0xFC000000, flags);
      Block pixels;
      pixels.fill(m.pixel);
      EXPECT_EQ(picture(), expected(all_blocks(pixels), flags & 0xFC000000u)) << std::hex << flags;
    }
  }
}

}  // namespace
}  // namespace velra::test
