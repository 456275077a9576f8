// The block decoders' variable-length decode: intra decoder A and the
// non-intra decoder over 6,000 blocks (3,000 of each) of short, long and
// escape codes, which a host-side Table B.14 encoder writes from chosen
// coefficients, against a host decoder that tries the codes of Table B.14 one
// after another and dequantises what it finds. Both give the same
// coefficient blocks, bit for bit; checked before timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../tests/game/sound/pixel_kernels/coefficient_tables_fixture.h"
#include "bench_random.h"
#include "guest_world.h"
#include "sound/pixel_kernels/block_decoder_records.h"

namespace velra::bench {
namespace {

namespace ct = velra::test::coefficient_tables;
using velra::game::pixel_kernels::CoefBlockJob;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "block decode: %s\n", what);
  std::exit(1);
}

constexpr uint32_t kIntraBlocks = 3000;
constexpr uint32_t kBlocks = 2 * kIntraBlocks;  // intra first, then non-intra

// The decoder instance and what it points to, as the block drivers lay them.
constexpr uint32_t kState = kBufferB + 0x00E00000;
constexpr uint32_t kJob = kState + 68;
constexpr uint32_t kIntraWeights = kState + 3328;
constexpr uint32_t kNonIntraWeights = kState + 3584;
constexpr uint32_t kPredictor = kState + 876;
constexpr uint32_t kInputAddress = kState + 5384;
constexpr uint32_t kInputLength = kState + 5388;
constexpr uint32_t kScan = kState + 0x2000;
constexpr uint32_t kMasks = kState + 0x2040;
constexpr uint32_t kStream = kBufferB;
constexpr uint32_t kCoefArea = kBufferA;  // 256 bytes per block
// Run-time tables of the decoder's set-up, built by its own builders.
constexpr uint32_t kShortTable = 0x82E92650;
constexpr uint32_t kLumaSizes = 0x82E92C10;

// dct_dc_size_luminance of ISO/IEC 11172-2: sizes 0 to 8.
constexpr const char* kLumaDcSizeCodes[9] = {"100",  "00",    "01",     "101",    "110",
                                             "1110", "11110", "111110", "1111110"};

struct Coefficient {
  uint32_t run;
  int32_t level;
};
struct Block {
  int32_t dc_diff = 0;  // intra
  uint32_t scale = 1;
  std::vector<Coefficient> coefficients;
};

// Blocks of mostly short codes, with long codes and escapes of both level
// forms among them, and a scan index that stays within the block.
std::vector<Block> make_blocks() {
  std::vector<const ct::CoefficientCode*> short_codes, long_codes;
  for (const ct::CoefficientCode& c : ct::kCodes) {
    (ct::code_length(c.bits) <= 8 ? short_codes : long_codes).push_back(&c);
  }
  Random r{0x7F4A7C15};
  std::vector<Block> blocks(kBlocks);
  int32_t dc = 128;
  for (uint32_t b = 0; b < kBlocks; ++b) {
    Block& block = blocks[b];
    const bool intra = b < kIntraBlocks;
    if (intra) {
      const int32_t next = std::clamp(dc + r.in(-60, 60), 0, 255);
      block.dc_diff = next - dc;
      dc = next;
    }
    block.scale = static_cast<uint32_t>(r.in(1, 31));
    uint32_t k = intra ? 0 : ~0u;  // scan index of the last coefficient
    const int count = r.in(intra ? 0 : 1, 14);
    for (int i = 0; i < count; ++i) {
      Coefficient c{};
      const uint32_t kind = r.next() % 10;
      if (kind < 7) {
        const ct::CoefficientCode* code = short_codes[r.next() % short_codes.size()];
        c = {code->run, code->level};
      } else if (kind < 9) {
        const ct::CoefficientCode* code = long_codes[r.next() % long_codes.size()];
        c = {code->run, code->level};
      } else {
        // No code has a level above 40: an escape, 8- or 16-bit level form.
        c = {static_cast<uint32_t>(r.in(0, 20)), r.in(41, 255)};
      }
      if (r.next() & 1) c.level = -c.level;
      if (k + c.run + 1 > 63) break;
      k += c.run + 1;
      block.coefficients.push_back(c);
    }
  }
  return blocks;
}

std::vector<uint8_t> encode(const std::vector<Block>& blocks) {
  ct::StreamWriter w;
  for (uint32_t b = 0; b < kBlocks; ++b) {
    const Block& block = blocks[b];
    if (b < kIntraBlocks) {
      const int32_t diff = block.dc_diff;
      uint32_t size = 0;
      while ((std::abs(diff) >> size) != 0) ++size;
      w.put(kLumaDcSizeCodes[size]);
      if (size) w.put(static_cast<uint32_t>(diff > 0 ? diff : diff + (1 << size) - 1), size);
      for (const Coefficient& c : block.coefficients) w.put_coefficient(c.run, c.level);
    } else {
      for (size_t i = 0; i < block.coefficients.size(); ++i) {
        const Coefficient& c = block.coefficients[i];
        if (i == 0) {
          w.put_first_coefficient(c.run, c.level);
        } else {
          w.put_coefficient(c.run, c.level);
        }
      }
    }
    w.put_end_of_block();
  }
  return w.bytes(16);
}

// The intra weights: the default matrix over 16 by block position; the
// non-intra ones 1.0.
std::array<float, 64> intra_weights() {
  std::array<float, 64> w{};
  for (uint32_t n = 0; n < 64; ++n) w[ct::block_position(n)] = ct::kDefaultIntraMatrix[n] / 16.0f;
  return w;
}

// ---- The host decoder ----

// A code of Table B.14 as the host decoder compares it.
struct HostCode {
  uint32_t value, length, run;
  int32_t level;
};

struct HostDecoder {
  std::vector<HostCode> codes;
  HostCode dc_sizes[9];
  std::array<uint8_t, 64> scan = ct::standard_scan();
  std::array<float, 64> intra_weight = intra_weights();

  HostDecoder() {
    for (const ct::CoefficientCode& c : ct::kCodes) {
      codes.push_back({ct::code_value(c.bits), ct::code_length(c.bits), c.run, c.level});
    }
    for (uint32_t s = 0; s < 9; ++s) {
      dc_sizes[s] = {ct::code_value(kLumaDcSizeCodes[s]), ct::code_length(kLumaDcSizeCodes[s]), s,
                     0};
    }
  }

  // Bits most significant first from a zero-padded byte stream.
  struct Reader {
    const uint8_t* bytes;
    size_t pos = 0;  // in bits
    uint32_t peek(uint32_t n) const {
      const uint8_t* p = bytes + pos / 8;
      uint64_t v = 0;
      for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
      return static_cast<uint32_t>((v << (pos % 8)) >> (64 - n));
    }
    uint32_t take(uint32_t n) {
      const uint32_t v = peek(n);
      pos += n;
      return v;
    }
  };

  // One run/level code, trying each code of the table in turn; false at end
  // of block.
  bool next_code(Reader& in, uint32_t& run, int32_t& level) const {
    if (in.peek(2) == 0b10) {
      in.pos += 2;
      return false;
    }
    if (in.peek(6) == 0b000001) {
      in.pos += 6;
      run = in.take(6);
      const int32_t b1 = static_cast<int8_t>(in.take(8));
      level = (b1 & 0x7F) != 0 ? b1 : b1 * 2 + static_cast<int32_t>(in.take(8));
      return true;
    }
    for (const HostCode& c : codes) {
      if (in.peek(c.length) == c.value) {
        in.pos += c.length;
        run = c.run;
        level = in.take(1) ? -c.level : c.level;
        return true;
      }
    }
    fail("the host decoder met a code outside the table");
  }

  // level x weight x scale, truncated, made odd toward zero, signed.
  static float dequantise(float weight, uint32_t factor, bool negative, uint32_t scale) {
    const float f = weight * static_cast<float>(factor) * static_cast<float>(scale);
    const int32_t x = static_cast<int32_t>(f);
    const int32_t y = std::max((x - 1) | 1, 0);
    return static_cast<float>(negative ? -y : y);
  }

  void decode(const uint8_t* stream, const std::vector<uint32_t>& scales, float* out) const {
    Reader in{stream};
    int32_t predictor = 1024;
    for (uint32_t b = 0; b < kBlocks; ++b, out += 64) {
      std::fill(out, out + 64, 0.0f);
      const bool intra = b < kIntraBlocks;
      uint32_t k = 0, run = 0;
      int32_t level = 0;
      bool more = true;
      if (intra) {
        for (const HostCode& s : dc_sizes) {
          if (in.peek(s.length) != s.value) continue;
          in.pos += s.length;
          int32_t diff = 0;
          if (s.run) {
            const int32_t v = static_cast<int32_t>(in.take(s.run));
            diff = v >> (s.run - 1) ? v : v - (1 << s.run) + 1;
          }
          predictor += 8 * diff;
          break;
        }
        out[0] = static_cast<float>(predictor);
        more = next_code(in, run, level);
        k = run + 1;
      } else if (in.peek(1) == 1) {
        in.pos += 1;
        level = in.take(1) ? -1 : 1;
        run = k = 0;
      } else {
        next_code(in, run, level);
        k = run;
      }
      while (more) {
        const uint32_t p = scan[k];
        const uint32_t magnitude = static_cast<uint32_t>(std::abs(level));
        out[p] = dequantise(intra ? intra_weight[p] : 1.0f,
                            intra ? 2 * magnitude : 2 * magnitude + 1, level < 0, scales[b]);
        more = next_code(in, run, level);
        k += run + 1;
      }
    }
  }
};

// ---- The pair ----

struct Data {
  std::vector<Block> blocks = make_blocks();
  std::vector<uint8_t> stream = encode(blocks);
  std::vector<uint32_t> scales;
  Data() {
    for (const Block& b : blocks) scales.push_back(b.scale);
  }
};

void set_up(GuestWorld& world, const Data& d) {
  uint8_t* base = world.base;
  ct::place_block_decoder_constants(base);
  for (PPCFunc* build : {sub_829DCF90, sub_829DD078, sub_829DD148, sub_829DD288, sub_829DD3B0}) {
    build(world.ctx, base);
  }
  guest::store_u32(base, kState + 16, kShortTable);
  for (uint32_t i = 0; i < 6; ++i)
    guest::store_u32(base, kState + 20 + 4 * i, ct::kStateTableWords[i]);
  const auto scan = ct::standard_scan();
  guest::copy_to_guest(base, kScan, scan.data(), 64);
  guest::store_u32(base, kState + 44, kScan);
  for (uint32_t n = 0; n < 16; ++n)
    guest::store_u16(base, kMasks + 2 * n, static_cast<uint16_t>(0xFFFFu >> n));
  guest::store_u32(base, kState + 48, kMasks);
  const auto intra = intra_weights();
  for (uint32_t i = 0; i < 64; ++i) {
    guest::store_f32(base, kIntraWeights + 4 * i, intra[i]);
    guest::store_f32(base, kNonIntraWeights + 4 * i, 1.0f);
  }
  guest::store_u32(base, kJob + CoefBlockJob::kDcPred, kPredictor);
  guest::store_u32(base, kJob + CoefBlockJob::kDcSizeTable, kLumaSizes);
  guest::copy_to_guest(base, kStream, d.stream.data(), d.stream.size());
  guest::store_u32(base, kInputAddress, kStream);
  guest::store_u32(base, kInputLength, static_cast<uint32_t>(d.stream.size()));
}

// Every block from the start of the stream: the intra blocks into cleared
// coefficient blocks (the drivers clear them), the non-intra ones clear
// their own.
void guest_decode(GuestWorld& world, const Data& d) {
  uint8_t* base = world.base;
  guest::store_u32(base, kState + 0, guest::load_u32(base, kStream));
  guest::store_u32(base, kState + 4, guest::load_u32(base, kStream + 4));
  guest::store_u32(base, kState + 8, 0);
  guest::store_u32(base, kState + 12, kStream + 8);
  guest::store_u32(base, kPredictor, 1024);
  guest::store_u32(base, kJob + CoefBlockJob::kQuantMatrix, kIntraWeights);
  guest::store_u32(base, kJob + CoefBlockJob::kNonIntra, 0);
  for (uint32_t b = 0; b < kBlocks; ++b) {
    if (b == kIntraBlocks) {
      guest::store_u32(base, kJob + CoefBlockJob::kQuantMatrix, kNonIntraWeights);
      guest::store_u32(base, kJob + CoefBlockJob::kNonIntra, 1);
    }
    const uint32_t coef = kCoefArea + 256 * b;
    guest::store_u32(base, kJob + CoefBlockJob::kCoef, coef);
    guest::store_u32(base, kJob + CoefBlockJob::kQuantScale, d.scales[b]);
    world.ctx.r3 = kState;
    world.ctx.r4 = kJob;
    if (b < kIntraBlocks) {
      guest::fill_guest(base, coef, 0, 256);
      sub_829DF6D8(world.ctx, base);
    } else {
      sub_829E7740(world.ctx, base);
    }
  }
}

void BlockDecode_Ours(benchmark::State& state) {
  GuestWorld world;
  const Data d;
  set_up(world, d);
  guest_decode(world, d);
  std::vector<float> expected(64 * kBlocks);
  HostDecoder().decode(d.stream.data(), d.scales, expected.data());
  for (uint32_t i = 0; i < 64 * kBlocks; ++i) {
    if (guest::load_u32(world.base, kCoefArea + 4 * i) != std::bit_cast<uint32_t>(expected[i])) {
      fail("a decoded coefficient differs from the host decoder's");
    }
  }
  for (auto _ : state) {
    guest_decode(world, d);
    benchmark::ClobberMemory();
  }
}

void BlockDecode_Host(benchmark::State& state) {
  const Data d;
  const HostDecoder decoder;
  std::vector<float> out(64 * kBlocks);
  decoder.decode(d.stream.data(), d.scales, out.data());
  // The host decoder finds the chosen coefficients: every level where its
  // scan step puts it, nothing else.
  const auto scan = ct::standard_scan();
  for (uint32_t b = 0; b < kBlocks; ++b) {
    const bool intra = b < kIntraBlocks;
    uint32_t k = intra ? 0 : ~0u, coded = 0;
    for (const Coefficient& c : d.blocks[b].coefficients) {
      k += c.run + 1;
      if ((out[64 * b + scan[k]] < 0) != (c.level < 0)) fail("the host decoder is wrong");
      ++coded;
    }
    uint32_t nonzero = 0;
    for (uint32_t i = intra ? 1 : 0; i < 64; ++i) nonzero += out[64 * b + i] != 0.0f;
    if (nonzero > coded) fail("the host decoder is wrong");
  }
  for (auto _ : state) {
    decoder.decode(d.stream.data(), d.scales, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BlockDecode_Ours)->Name("block_decode/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BlockDecode_Host)->Name("block_decode/host")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velra::bench
