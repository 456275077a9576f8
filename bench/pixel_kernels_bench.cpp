// The video decoder's pixel kernels over a picture's worth of work, each
// against a plain per-sample host loop on the same data:
// - the full inverse transform of 6,000 coefficient blocks (1,000 calls of six
//   blocks, the basis tables laid by the decoder's own table step) against a
//   separable float inverse DCT, each sample within 1 of it;
// - the eight half-pel prediction kernels at every macroblock of a 720 x 480
//   picture in all four half-sample cases, exactly equal;
// - the intra, predicted and averaged block output kernels writing every
//   macroblock of a 720 x 480 picture, exactly equal.
// Each pair checks its output against the host reference before timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "../tests/game/sound/pixel_kernels/row_pair_controls.h"
#include "bench_random.h"
#include "guest_world.h"
#include "sound/pixel_kernels/block_output_records.h"
#include "sound/pixel_kernels/prediction_records.h"
#include "sound/video_decoder/decoder_tables.h"

namespace velra::bench {
namespace {

namespace pk = velra::game::pixel_kernels;
namespace vd = velra::game::video_decoder;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "pixel kernels: %s\n", what);
  std::exit(1);
}

// ---- Inverse transform ----

constexpr uint32_t kBlocks = 6000;
constexpr uint32_t kMacroblocks = kBlocks / 6;
constexpr uint32_t kCoefArea = kBufferA;                     // 6,000 coefficient blocks
constexpr uint32_t kSampleArea = kBufferB;                   // 6,000 sample blocks
constexpr uint32_t kTransformState = kBufferB + 0x00E00000;  // decoding-state block
constexpr uint32_t kDestTables = kTransformState + 0x100;    // six words per macroblock

// Element of coefficient (u, v) in the decoder's parity-split order.
uint32_t coef_index(int u, int v) { return 32 * (u % 2) + 16 * (v % 2) + 4 * (v / 2) + u / 2; }

// Coefficient blocks as dequantisation leaves them: a DC of an intra or a
// residual block, a few low-frequency terms, rarer high ones. Raster order,
// F[64 b + 8 v + u].
std::vector<float> make_coefficients() {
  Random r{0x1B873593};
  std::vector<float> f(64 * kBlocks, 0.0f);
  for (uint32_t b = 0; b < kBlocks; ++b) {
    float* block = &f[64 * b];
    block[0] = static_cast<float>(b % 3 == 0 ? 8 * r.in(0, 255) : r.in(-400, 400));
    for (int k = 1; k < 64; ++k) {
      const int u = k % 8, v = k / 8;
      const uint32_t odds = 2 + 3 * static_cast<uint32_t>(u + v);  // fewer at high frequencies
      if (r.next() % odds == 0) block[k] = static_cast<float>(r.in(-300, 300) / (1 + (u + v) / 3));
    }
  }
  return f;
}

// The basis sources of the image and the transform's permute controls, the
// tables laid where the decoder lays them (its fallback block), and the
// decoding-state words the full transform reads.
void put_transform(GuestWorld& world) {
  uint8_t* base = world.base;
  const double pi = std::numbers::pi;
  for (uint32_t j = 0; j < 4; ++j) {
    for (uint32_t l = 0; l < 4; ++l) {
      const double c = j == 0 ? 1.0 / std::sqrt(2.0) : 1.0;
      guest::store_f32(base, vd::kEvenKernelSource + 16 * j + 4 * l,
                       static_cast<float>(c / 2 * std::cos((4 * l + 1) * 2 * j * pi / 16)));
      guest::store_f32(base, vd::kOddKernelSource + 16 * j + 4 * l,
                       static_cast<float>(0.5 * std::cos((4 * l + 1) * (2 * j + 1) * pi / 16)));
    }
  }
  const uint8_t narrow[16] = {2, 3, 18, 19, 6, 7, 22, 23, 10, 11, 26, 27, 14, 15, 30, 31};
  const uint8_t high[16] = {0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23};
  const uint8_t low[16] = {8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31};
  guest::copy_to_guest(base, vd::kTransformNarrow, narrow, 16);
  guest::copy_to_guest(base, vd::kTransformMergeHigh, high, 16);
  guest::copy_to_guest(base, vd::kTransformMergeLow, low, 16);
  world.ctx.r3 = 0;
  sub_829DE120(world.ctx, base);
  using D = vd::DecodingStateBlock;
  guest::store_u32(base, kTransformState + D::kEvenBasis,
                   guest::load_u32(base, vd::kFirstKernelTableWord));
  guest::store_u32(base, kTransformState + D::kOddBasis,
                   guest::load_u32(base, vd::kSecondKernelTableWord));
  guest::store_u32(base, kTransformState + D::kIdctMask, 0xFC000000u);
  for (uint32_t m = 0; m < kMacroblocks; ++m) {
    for (uint32_t b = 0; b < 6; ++b) {
      guest::store_u32(base, kDestTables + 24 * m + 4 * b, kSampleArea + 128 * (6 * m + b));
    }
  }
}

void put_coefficients(uint8_t* base, const std::vector<float>& f) {
  for (uint32_t b = 0; b < kBlocks; ++b) {
    for (int k = 0; k < 64; ++k) {
      guest::store_f32(base, kCoefArea + 256 * b + 4 * coef_index(k % 8, k / 8), f[64 * b + k]);
    }
  }
}

// One macroblock after another, as the transform step hands them over.
void guest_transform(GuestWorld& world) {
  using D = vd::DecodingStateBlock;
  for (uint32_t m = 0; m < kMacroblocks; ++m) {
    guest::store_u32(world.base, kTransformState + D::kCoefBlocks, kCoefArea + 1536 * m);
    guest::store_u32(world.base, kTransformState + D::kIdctDestTable, kDestTables + 24 * m);
    world.ctx.r3 = kTransformState;
    sub_82A755A0(world.ctx, world.base);
  }
}

// The separable inverse DCT: rows, then columns, then round half to even and
// saturate to 16 bits.
struct HostIdct {
  float basis[8][8];  // [x][u] = C(u) / 2 cos((2x + 1) u pi / 16)
  HostIdct() {
    for (int x = 0; x < 8; ++x) {
      for (int u = 0; u < 8; ++u) {
        const double c = u == 0 ? 1.0 / std::sqrt(2.0) : 1.0;
        basis[x][u] = static_cast<float>(c / 2 * std::cos((2 * x + 1) * u * std::numbers::pi / 16));
      }
    }
  }
  void transform(const float* f, int16_t* out) const {
    float rows[8][8];
    for (int v = 0; v < 8; ++v) {
      for (int x = 0; x < 8; ++x) {
        float s = 0.0f;
        for (int u = 0; u < 8; ++u) s += basis[x][u] * f[8 * v + u];
        rows[v][x] = s;
      }
    }
    for (int x = 0; x < 8; ++x) {
      for (int y = 0; y < 8; ++y) {
        float s = 0.0f;
        for (int v = 0; v < 8; ++v) s += basis[y][v] * rows[v][x];
        const float r = std::clamp(std::nearbyint(s), -32768.0f, 32767.0f);
        out[8 * y + x] = static_cast<int16_t>(r);
      }
    }
  }
  void run(const std::vector<float>& f, std::vector<int16_t>& out) const {
    for (uint32_t b = 0; b < kBlocks; ++b) transform(&f[64 * b], &out[64 * b]);
  }
};

void Idct_Ours(benchmark::State& state) {
  GuestWorld world;
  const auto coefficients = make_coefficients();
  put_transform(world);
  put_coefficients(world.base, coefficients);
  guest_transform(world);
  std::vector<int16_t> expected(64 * kBlocks);
  HostIdct().run(coefficients, expected);
  for (uint32_t i = 0; i < 64 * kBlocks; ++i) {
    const int ours = static_cast<int16_t>(guest::load_u16(world.base, kSampleArea + 2 * i));
    if (std::abs(ours - expected[i]) > 1)
      fail("an inverse-transform sample differs by more than 1");
  }
  for (auto _ : state) {
    guest_transform(world);
    benchmark::ClobberMemory();
  }
}

void Idct_Host(benchmark::State& state) {
  const auto coefficients = make_coefficients();
  const HostIdct idct;
  std::vector<int16_t> out(64 * kBlocks);
  // A DC of 8.0 alone gives 1 everywhere.
  std::vector<float> dc(64, 0.0f);
  dc[0] = 8.0f;
  idct.transform(dc.data(), out.data());
  if (std::any_of(out.begin(), out.begin() + 64, [](int16_t s) { return s != 1; })) {
    fail("the host inverse DCT is wrong");
  }
  for (auto _ : state) {
    idct.run(coefficients, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(Idct_Ours)->Name("inverse_dct/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Idct_Host)->Name("inverse_dct/host")->Unit(benchmark::kMicrosecond);

// ---- A 720 x 480 picture ----

constexpr int kWidthMb = 45, kHeightMb = 30;
constexpr int kPictureMbs = kWidthMb * kHeightMb;
// Reference planes with a 16-sample (chroma 8) margin around the picture.
constexpr int kLumaPitch = 768, kLumaRows = 512;
constexpr int kChromaPitch = 384, kChromaRows = 256;
constexpr uint32_t kLumaPlane = kBufferA;
constexpr uint32_t kCbPlane = kBufferA + 0x00080000;
constexpr uint32_t kCrPlane = kBufferA + 0x000A0000;

// A plane of smooth picture content with noise.
std::vector<uint8_t> make_plane(int pitch, int rows, uint32_t seed) {
  Random r{seed};
  std::vector<uint8_t> p(static_cast<size_t>(pitch) * rows);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < pitch; ++x) {
      p[static_cast<size_t>(y) * pitch + x] =
          static_cast<uint8_t>(std::clamp(128 + (x * 3 + y * 5) % 97 - 48 + r.in(-20, 20), 0, 255));
    }
  }
  return p;
}

// ---- Half-pel prediction ----

constexpr uint32_t kPredictionArgs = kBufferB + 0x00E00000;
constexpr uint32_t kPredictionOut = kBufferB;  // 384 bytes per macroblock and case
constexpr uint32_t kPredictionBytes = 384;
constexpr int kCases = 4;  // full, horizontal, vertical, diagonal half

struct PredictionKernels {
  PPCFunc* chroma;
  PPCFunc* luma;
};
constexpr PredictionKernels kPredictionKernels[kCases] = {
    {sub_82A77788, sub_82A77F18},
    {sub_82A77A78, sub_82A785D0},
    {sub_82A778E0, sub_82A78230},
    {sub_82A77C10, sub_82A78C08},
};

// The reference offset of each macroblock: a vector of -16..15 luma samples
// (chroma: half of it) in each direction, so that every alignment occurs.
struct Offset {
  int x, y;
};
std::vector<Offset> make_offsets() {
  Random r{0x68E31DA4};
  std::vector<Offset> o(kPictureMbs);
  for (auto& v : o) v = {r.in(-16, 15), r.in(-16, 15)};
  return o;
}

struct PredictionData {
  std::vector<uint8_t> luma = make_plane(kLumaPitch, kLumaRows, 0x5F356495);
  std::vector<uint8_t> cb = make_plane(kChromaPitch, kChromaRows, 0x2C1B3C6D);
  std::vector<uint8_t> cr = make_plane(kChromaPitch, kChromaRows, 0x297A2D39);
  std::vector<Offset> offsets = make_offsets();

  // Offsets of the reference areas of macroblock m in the planes.
  int luma_at(int m) const {
    const Offset o = offsets[m];
    return (16 + 16 * (m / kWidthMb) + o.y) * kLumaPitch + 16 + 16 * (m % kWidthMb) + o.x;
  }
  int chroma_at(int m) const {
    const Offset o = offsets[m];
    return (8 + 8 * (m / kWidthMb) + o.y / 2) * kChromaPitch + 8 + 8 * (m % kWidthMb) + o.x / 2;
  }
};

void call_prediction(GuestWorld& world, PPCFunc* kernel, uint32_t dest, int32_t pitch,
                     uint32_t src) {
  guest::store_u32(world.base, kPredictionArgs + pk::PredictionArgs::kDest, dest);
  guest::store_u32(world.base, kPredictionArgs + pk::PredictionArgs::kPitch,
                   static_cast<uint32_t>(pitch));
  guest::store_u32(world.base, kPredictionArgs + pk::PredictionArgs::kSrc, src);
  world.ctx.r3 = kPredictionArgs;
  kernel(world.ctx, world.base);
}

// Every macroblock in every case: Cb at +0, Cr at +64, luma at +128 of its
// 384 bytes, as the prediction dispatcher lays them.
void guest_predict(GuestWorld& world, const PredictionData& d) {
  for (int m = 0; m < kPictureMbs; ++m) {
    const uint32_t luma = kLumaPlane + static_cast<uint32_t>(d.luma_at(m));
    const uint32_t chroma = static_cast<uint32_t>(d.chroma_at(m));
    for (int c = 0; c < kCases; ++c) {
      const uint32_t out =
          kPredictionOut + kPredictionBytes * static_cast<uint32_t>(kCases * m + c);
      const PredictionKernels& k = kPredictionKernels[c];
      call_prediction(world, k.chroma, out, kChromaPitch, kCbPlane + chroma);
      call_prediction(world, k.chroma, out + 64, kChromaPitch, kCrPlane + chroma);
      call_prediction(world, k.luma, out + 128, kLumaPitch, luma);
    }
  }
}

// The standard's formulas sample by sample, into 8 x 8 blocks.
void host_predict_block(const uint8_t* s, int pitch, int size, bool hx, bool hy, uint8_t* out) {
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const uint8_t* p = s + y * pitch + x;
      int v;
      if (hx && hy) {
        v = (p[0] + p[1] + p[pitch] + p[pitch + 1] + 2) >> 2;
      } else if (hx) {
        v = (p[0] + p[1] + 1) >> 1;
      } else if (hy) {
        v = (p[0] + p[pitch] + 1) >> 1;
      } else {
        v = p[0];
      }
      out[(y / 8) * 128 + (x / 8) * 64 + (y % 8) * 8 + x % 8] = static_cast<uint8_t>(v);
    }
  }
}

void host_predict(const PredictionData& d, std::vector<uint8_t>& out) {
  for (int m = 0; m < kPictureMbs; ++m) {
    for (int c = 0; c < kCases; ++c) {
      uint8_t* o = &out[kPredictionBytes * static_cast<size_t>(kCases * m + c)];
      const bool hx = c & 1, hy = c & 2;
      host_predict_block(&d.cb[d.chroma_at(m)], kChromaPitch, 8, hx, hy, o);
      host_predict_block(&d.cr[d.chroma_at(m)], kChromaPitch, 8, hx, hy, o + 64);
      host_predict_block(&d.luma[d.luma_at(m)], kLumaPitch, 16, hx, hy, o + 128);
    }
  }
}

constexpr size_t kPredictionTotal = size_t{kPredictionBytes} * kCases * kPictureMbs;

void HalfPel_Ours(benchmark::State& state) {
  GuestWorld world;
  const PredictionData d;
  velra::test::put_row_pair_controls(world.base);
  guest::copy_to_guest(world.base, kLumaPlane, d.luma.data(), d.luma.size());
  guest::copy_to_guest(world.base, kCbPlane, d.cb.data(), d.cb.size());
  guest::copy_to_guest(world.base, kCrPlane, d.cr.data(), d.cr.size());
  guest_predict(world, d);
  std::vector<uint8_t> expected(kPredictionTotal), ours(kPredictionTotal);
  host_predict(d, expected);
  guest::copy_from_guest(world.base, kPredictionOut, ours.data(), ours.size());
  if (ours != expected) fail("a half-pel prediction differs from the host loops");
  for (auto _ : state) {
    guest_predict(world, d);
    benchmark::ClobberMemory();
  }
}

void HalfPel_Host(benchmark::State& state) {
  const PredictionData d;
  std::vector<uint8_t> out(kPredictionTotal);
  host_predict(d, out);
  // Macroblock 0, full position: the first luma sample is the plane's.
  if (out[128] != d.luma[d.luma_at(0)]) fail("the host prediction is wrong");
  for (auto _ : state) {
    host_predict(d, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(HalfPel_Ours)->Name("half_pel_prediction/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(HalfPel_Host)->Name("half_pel_prediction/host")->Unit(benchmark::kMicrosecond);

// ---- Block output ----

// Intra, predicted and averaged output each write a picture of their own.
constexpr int kOutputs = 3;
constexpr uint32_t kOutputPicture[kOutputs] = {kBufferA, kBufferA + 0x00100000,
                                               kBufferA + 0x00200000};
constexpr uint32_t kChromaOffset = kLumaPitch * kLumaRows;  // Cb, then Cr one row on
// 64 sets of macroblock buffers, taken in turn.
constexpr int kBufferSets = 64;
constexpr uint32_t kOutputBuffers = kBufferB;  // ReconstructionBuffers per set
constexpr uint32_t kOutputSamples = kBufferB + 0x1000;
constexpr uint32_t kOutputPredA = kBufferB + 0x20000;
constexpr uint32_t kOutputPredB = kBufferB + 0x30000;
constexpr uint32_t kOutputTables = kBufferB + 0x40000;  // 52 bytes per macroblock and output

struct OutputData {
  std::vector<int16_t> samples = std::vector<int16_t>(kBufferSets * 384);
  std::vector<uint8_t> pred_a = std::vector<uint8_t>(kBufferSets * 384);
  std::vector<uint8_t> pred_b = std::vector<uint8_t>(kBufferSets * 384);
  std::vector<uint32_t> coded = std::vector<uint32_t>(kPictureMbs);
  OutputData() {
    Random r{0x3C6EF372};
    // Residuals mostly small, some far enough out to saturate either way.
    for (auto& s : samples)
      s = static_cast<int16_t>(r.next() % 8 == 0 ? r.in(-400, 400) : r.in(-40, 40));
    for (auto& p : pred_a) p = static_cast<uint8_t>(r.next());
    for (auto& p : pred_b) p = static_cast<uint8_t>(r.next());
    for (auto& c : coded) c = r.next() & 0xFC000000u;
  }
};

// Picture offset of row 0 of block b (Cb, Cr, Y0..Y3) of macroblock m, and
// the block's pitch.
uint32_t block_at(int m, int b) {
  const int mx = m % kWidthMb, my = m / kWidthMb;
  if (b < 2) {
    return kChromaOffset + static_cast<uint32_t>((8 * my + b * kChromaRows) * kLumaPitch + 8 * mx);
  }
  const int q = b - 2;
  return static_cast<uint32_t>((16 * my + 8 * (q / 2)) * kLumaPitch + 16 * mx + 8 * (q % 2));
}

void put_output(GuestWorld& world, const OutputData& d) {
  uint8_t* base = world.base;
  for (int s = 0; s < kBufferSets; ++s) {
    const uint32_t buffers = kOutputBuffers + 16 * s;
    guest::store_u32(base, buffers + pk::ReconstructionBuffers::kSamples, kOutputSamples + 768 * s);
    guest::store_u32(base, buffers + pk::ReconstructionBuffers::kPredictionA,
                     kOutputPredA + 384 * s);
    guest::store_u32(base, buffers + pk::ReconstructionBuffers::kPredictionB,
                     kOutputPredB + 384 * s);
  }
  for (size_t i = 0; i < d.samples.size(); ++i) {
    guest::store_u16(base, kOutputSamples + 2 * static_cast<uint32_t>(i),
                     static_cast<uint16_t>(d.samples[i]));
  }
  guest::copy_to_guest(base, kOutputPredA, d.pred_a.data(), d.pred_a.size());
  guest::copy_to_guest(base, kOutputPredB, d.pred_b.data(), d.pred_b.size());
  for (int m = 0; m < kPictureMbs; ++m) {
    for (int o = 0; o < kOutputs; ++o) {
      const uint32_t table = kOutputTables + 52 * static_cast<uint32_t>(kOutputs * m + o);
      for (int b = 0; b < 6; ++b) {
        const uint32_t entry = table + pk::BlockOutputTable::kBlocks + 8 * b;
        guest::store_u32(base, entry + pk::BlockOutputTable::kAddress,
                         kOutputPicture[o] + block_at(m, b));
        guest::store_u32(base, entry + pk::BlockOutputTable::kPitch, kLumaPitch);
      }
    }
  }
}

void guest_output(GuestWorld& world, const OutputData& d) {
  constexpr PPCFunc* kKernels[kOutputs] = {sub_82A76B18, sub_82A76E78, sub_82A772C0};
  for (int m = 0; m < kPictureMbs; ++m) {
    const int set = m % kBufferSets;
    for (int o = 0; o < kOutputs; ++o) {
      world.ctx.r3 = o == 0 ? kOutputSamples + 768 * set : kOutputBuffers + 16 * set;
      world.ctx.r4 = kOutputTables + 52 * static_cast<uint32_t>(kOutputs * m + o);
      world.ctx.r5 = d.coded[m];
      kKernels[o](world.ctx, world.base);
    }
  }
}

uint8_t clamp_pixel(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Pixel by pixel: the prediction (or the average of two), plus the residual
// of a coded block, clamped.
void host_output(const OutputData& d, std::vector<uint8_t> (&pictures)[kOutputs]) {
  for (int m = 0; m < kPictureMbs; ++m) {
    const int set = m % kBufferSets;
    for (int b = 0; b < 6; ++b) {
      const int16_t* samples = &d.samples[384 * set + 64 * b];
      const uint8_t* a = &d.pred_a[384 * set + 64 * b];
      const uint8_t* p = &d.pred_b[384 * set + 64 * b];
      const bool coded = (d.coded[m] << b) & 0x80000000u;
      const uint32_t at = block_at(m, b);
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          const int i = 8 * y + x;
          const int residual = coded ? samples[i] : 0;
          const size_t to = at + static_cast<size_t>(y) * kLumaPitch + x;
          pictures[0][to] = clamp_pixel(samples[i]);
          pictures[1][to] = clamp_pixel(a[i] + residual);
          pictures[2][to] = clamp_pixel(((a[i] + p[i] + 1) >> 1) + residual);
        }
      }
    }
  }
}

constexpr size_t kOutputPictureSize = kChromaOffset + kLumaPitch * 2 * kChromaRows;

void BlockOutput_Ours(benchmark::State& state) {
  GuestWorld world;
  const OutputData d;
  put_output(world, d);
  guest_output(world, d);
  std::vector<uint8_t> expected[kOutputs];
  for (auto& p : expected) p.assign(kOutputPictureSize, 0);
  host_output(d, expected);
  for (int o = 0; o < kOutputs; ++o) {
    std::vector<uint8_t> ours(kOutputPictureSize);
    guest::copy_from_guest(world.base, kOutputPicture[o], ours.data(), ours.size());
    if (ours != expected[o]) fail("a block output picture differs from the host loops");
  }
  for (auto _ : state) {
    guest_output(world, d);
    benchmark::ClobberMemory();
  }
}

void BlockOutput_Host(benchmark::State& state) {
  const OutputData d;
  std::vector<uint8_t> pictures[kOutputs];
  for (auto& p : pictures) p.assign(kOutputPictureSize, 0);
  host_output(d, pictures);
  // Picture byte 1 is sample 1 of the first macroblock's Y0 (block 2).
  if (pictures[0][1] != clamp_pixel(d.samples[64 * 2 + 1])) fail("the host block output is wrong");
  for (auto _ : state) {
    host_output(d, pictures);
    for (auto& p : pictures) benchmark::DoNotOptimize(p.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BlockOutput_Ours)->Name("block_output/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BlockOutput_Host)->Name("block_output/host")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velra::bench
