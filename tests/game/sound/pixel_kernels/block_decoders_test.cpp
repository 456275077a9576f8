// The intra and non-intra block decoders: DC steps, the run/level codes of
// Table B.14 through the 9-bit dispatch, long codes and escapes, the bound of
// the scan index and the dequantising passes.
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <string_view>
#include <vector>

#include "game_test.h"
#include "sound/pixel_kernels/coefficient_codes.h"
#include "sound/pixel_kernels/coefficient_tables_fixture.h"

namespace velra::test {
namespace block_decoders_test {
namespace {

namespace ct = coefficient_tables;
using game::pixel_kernels::CoefBlockJob;
using game::pixel_kernels::kShortCodeActions;

constexpr uint32_t kState = 0x40100000;  // decoder instance
constexpr uint32_t kJob = kState + 68;
constexpr uint32_t kCoef = kState + 1792;
constexpr uint32_t kIntraWeights = kState + 3328;
constexpr uint32_t kNonIntraWeights = kState + 3584;
constexpr uint32_t kPredictor = kState + 876;
constexpr uint32_t kInputAddress = kState + 5384;
constexpr uint32_t kInputLength = kState + 5388;
constexpr uint32_t kScan = 0x40180000;
constexpr uint32_t kMasks = 0x40180040;
constexpr uint32_t kStream = 0x40200000;
// Run-time tables of the decoder's set-up (built by its own builders).
constexpr uint32_t kShortTable = 0x82E92650;
constexpr uint32_t kLuma7 = 0x82E92C10;
constexpr uint32_t kChroma7 = 0x82E92CD0;
constexpr uint32_t kLuma10 = 0x82E92D50;
constexpr uint32_t kChroma10 = 0x82E91E50;

uint32_t bits_of(float f) { return std::bit_cast<uint32_t>(f); }

class CoefficientTablesTest : public GameTest {};

class BlockDecodersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ct::place_block_decoder_constants(base);
    for (PPCFunc* build : {sub_829DCF90, sub_829DD078, sub_829DD148, sub_829DD288, sub_829DD3B0}) {
      build(ctx, base);
    }
    put_u32(kState + 16, kShortTable);
    for (uint32_t i = 0; i < 6; ++i) put_u32(kState + 20 + 4 * i, ct::kStateTableWords[i]);
    scan = ct::standard_scan();
    put_bytes(kScan, scan.data(), 64);
    put_u32(kState + 44, kScan);
    for (uint32_t n = 0; n < 16; ++n) put_u16(kMasks + 2 * n, u16(ct::kMaskSource + 2 * n));
    put_u32(kState + 48, kMasks);
    put_u32(kJob + CoefBlockJob::kCoef, kCoef);
    put_u32(kJob + CoefBlockJob::kQuantMatrix, kIntraWeights);
    put_u32(kJob + CoefBlockJob::kQuantScale, 1);
    put_u32(kJob + CoefBlockJob::kDcPred, kPredictor);
    put_u32(kJob + CoefBlockJob::kDcSizeTable, kLuma7);
    non_intra(false);
    for (uint32_t i = 0; i < 64; ++i) {
      put_f32(kIntraWeights + 4 * i, 1.0f);
      put_f32(kNonIntraWeights + 4 * i, 1.0f);
    }
    put_u32(kPredictor, 1024);
  }

  void non_intra(bool on) {
    put_u32(kJob + CoefBlockJob::kQuantMatrix, on ? kNonIntraWeights : kIntraWeights);
    put_u32(kJob + CoefBlockJob::kNonIntra, on ? 1 : 0);
  }

  // A stream that begins with `pos` filler bits, which the reader starts behind.
  static ct::StreamWriter stream(uint32_t pos = 0) {
    ct::StreamWriter w;
    for (uint32_t i = 0; i < pos; ++i) w.put(i & 1, 1);
    return w;
  }
  void start(const ct::StreamWriter& w, uint32_t pos = 0) {
    guest::fill_guest(base, kStream, 0, 0x10000);
    w.write(base, kStream);
    put_u32(kState + 0, u32(kStream) << pos);
    put_u32(kState + 4, u32(kStream + 4));
    put_u32(kState + 8, pos);
    put_u32(kState + 12, kStream + 8);
    put_u32(kInputAddress, kStream);
    put_u32(kInputLength, static_cast<uint32_t>((w.size() + 7) / 8));
    start_pos = pos;
  }
  // Bits the reader has moved on since start().
  uint32_t consumed() const {
    return (u32(kState + 12) - kStream - 8) * 8 + u32(kState + 8) - start_pos;
  }

  uint32_t decode(PPCFunc* fn) {
    ctx.r3 = kState;
    ctx.r4 = kJob;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
  float at(uint32_t position) const { return f32(kCoef + 4 * position); }
  void clear_block() { guest::fill_guest(base, kCoef, 0, 256); }

  std::array<uint8_t, 64> scan{};
  uint32_t start_pos = 0;
};

// Each long code has its own entry in the 168 bytes of the six tables.
TEST_F(CoefficientTablesTest, LongCodesFillEveryTableEntryOnce) {
  std::set<uint32_t> entries;
  for (const ct::CoefficientCode& c : ct::kCodes) {
    if (const uint32_t e = ct::long_code_entry(c)) {
      EXPECT_TRUE(entries.insert(e).second) << c.bits;
      EXPECT_GE(e, ct::kTable16);
      EXPECT_LT(e, ct::kTable10 + 16);
    }
  }
  EXPECT_EQ(entries.size(), 88u);
  ct::place_run_level_tables(base);
  EXPECT_EQ(u16(ct::kTable10), 0x0110u);       // 0000 0010 00: level 1, run 16
  EXPECT_EQ(u16(ct::kTable16 + 30), 0x011Bu);  // 0000 0000 0001 1111: level 1, run 27
}

// The 496 short-dispatch values split as the code lengths dictate.
TEST_F(BlockDecodersTest, ShortDispatchTableHoldsEveryCombinationOfCodes) {
  uint32_t counts[4][2] = {};  // [coefficients][end of block]
  for (uint32_t v = 0; v < 512; ++v) {
    const auto& a = kShortCodeActions[v];
    if (v < 16) {
      EXPECT_EQ(a.length, 0u) << v;
      continue;
    }
    ++counts[a.count][a.end];
  }
  EXPECT_EQ(counts[0][1], 128u);
  EXPECT_EQ(counts[1][0], 140u);
  EXPECT_EQ(counts[1][1], 84u);
  EXPECT_EQ(counts[2][0], 120u);
  EXPECT_EQ(counts[2][1], 16u);
  EXPECT_EQ(counts[3][0], 8u);
  EXPECT_EQ(counts[0][0] + counts[3][1], 0u);
  // 110 0110 10: run 0 +1, run 1 +1, end of block; 111 111 111: three -1.
  const auto& two = kShortCodeActions[0b110011010];
  EXPECT_EQ(two.length, 9u);
  EXPECT_TRUE(two.end);
  ASSERT_EQ(two.count, 2u);
  EXPECT_EQ(two.advance[0], 1u);
  EXPECT_EQ(two.advance[1], 2u);
  EXPECT_EQ(two.word[0], 2u);
  EXPECT_EQ(two.word[1], 2u);
  const auto& three = kShortCodeActions[0b111111111];
  ASSERT_EQ(three.count, 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(three.word[i], 0xFFFF0002u);
}

// Every code of Table B.14 with either sign as the one AC code of an intra
// block, and as the first code of a non-intra block (whose 11 is the
// first-coefficient form, tested on its own).
TEST_F(BlockDecodersTest, EveryCodeDecodesToItsRunAndLevel) {
  for (const ct::CoefficientCode& c : ct::kCodes) {
    const uint32_t length = ct::code_length(c.bits);
    for (uint32_t sign : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << c.bits << " sign " << sign);
      const int32_t level = sign ? -int32_t{c.level} : int32_t{c.level};
      ct::StreamWriter w = stream(7);
      w.put("100");  // DC size 0
      w.put(c.bits);
      w.put(sign, 1);
      w.put_end_of_block();
      start(w, 7);
      clear_block();
      const uint32_t p = scan[c.run + 1];
      EXPECT_EQ(decode(sub_829DF6D8), 0u - p);
      EXPECT_EQ(consumed(), 3 + length + 1 + 2);
      EXPECT_EQ(at(p), static_cast<float>(level < 0 ? level * 2 + 1 : level * 2 - 1));
      EXPECT_EQ(u32(kJob + CoefBlockJob::kLastPos), 0u - p);
      if (length >= 10) {
        EXPECT_EQ(u32(kJob + CoefBlockJob::kRun), c.run);
        EXPECT_EQ(u32(kJob + CoefBlockJob::kLevel), c.level);
        EXPECT_EQ(u32(kJob + CoefBlockJob::kSign), sign);
        EXPECT_EQ(u32(kJob + CoefBlockJob::kCodeLength), length + 1);
      }
      if (std::string_view(c.bits) == "11") continue;
      ct::StreamWriter first = stream(29);
      first.put(c.bits);
      first.put(sign, 1);
      first.put_end_of_block();
      start(first, 29);
      non_intra(true);
      const uint32_t q = scan[c.run];
      EXPECT_EQ(decode(sub_829E7740), q);
      non_intra(false);
      EXPECT_EQ(consumed(), length + 1 + 2);
      EXPECT_EQ(at(q), static_cast<float>(level * 2 + (level < 0 ? -1 : 1)));
      EXPECT_EQ(u32(kJob + CoefBlockJob::kLastRef), q);
    }
  }
}

// 110 0110 10 after the DC: two coefficients and the end in one step.
TEST_F(BlockDecodersTest, ThreeShortCodesInOneDispatch) {
  ct::StreamWriter w = stream();
  w.put("100 110011010 11");
  start(w);
  EXPECT_EQ(decode(sub_829DF6D8), 0u - scan[3]);
  EXPECT_EQ(consumed(), 12u);
  EXPECT_EQ(at(scan[1]), 1.0f);
  EXPECT_EQ(at(scan[2]), 0.0f);
  EXPECT_EQ(at(scan[3]), 1.0f);
}

// 63 codes 110 fill scan steps 1 to 63; word 0 keeps the DC.
TEST_F(BlockDecodersTest, SixtyThreeCodesFillTheBlock) {
  ct::StreamWriter w = stream(3);
  w.put("100");
  for (int i = 0; i < 63; ++i) w.put("110");
  w.put_end_of_block();
  start(w, 3);
  EXPECT_EQ(decode(sub_829DF6D8), 0u - scan[63]);
  EXPECT_EQ(consumed(), 3u + 189 + 2);
  EXPECT_EQ(bits_of(at(0)), 0x44800000u);
  for (uint32_t k = 1; k < 64; ++k) EXPECT_EQ(at(scan[k]), 1.0f) << k;
}

// A coefficient past scan step 63 ends the block: nothing is written outside
// it, and a block read from exhausted data (zeros: 16-bit codes of run 1)
// ends as well.
TEST_F(BlockDecodersTest, CoefficientPastStep63EndsTheBlock) {
  struct Case {
    const char* name;
    PPCFunc* fn;
    bool non_intra;
    uint32_t codes;  // codes 110 after the first step
    bool exhausted;
    uint32_t result;
  };
  const Case cases[] = {
      {"intra", sub_829DF6D8, false, 64, false, 0u - scan[63]},
      {"non-intra", sub_829E7740, true, 64, false, 0u - scan[63]},
      {"exhausted", sub_829E7740, true, 0, true, 0u - scan[62]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    guest::fill_guest(base, kCoef - 256, 0xCC, 768);
    clear_block();
    non_intra(c.non_intra);
    ct::StreamWriter w = stream();
    w.put(c.non_intra ? "10" : "100");
    for (uint32_t i = 0; i < c.codes; ++i) w.put("110");
    if (!c.exhausted) w.put_end_of_block();
    start(w);
    EXPECT_EQ(decode(c.fn), c.result);
    for (uint32_t i = 0; i < 256; ++i) {
      ASSERT_EQ(u8(kCoef - 256 + i), 0xCC) << i;
      ASSERT_EQ(u8(kCoef + 256 + i), 0xCC) << i;
    }
    if (c.exhausted) {
      EXPECT_EQ(at(scan[2]), 37.0f);  // run 1, level 18
    }
  }
}

// Escape run 0 with 0x80 0x00: level -256, factor 512, 28 bits.
TEST_F(BlockDecodersTest, EscapeOfMinus256) {
  ct::StreamWriter w = stream(30);
  w.put("100");
  w.put_escape(0, -256);
  w.put_end_of_block();
  start(w, 30);
  EXPECT_EQ(decode(sub_829DF6D8), 0u - scan[1]);
  EXPECT_EQ(consumed(), 3u + 28 + 2);
  EXPECT_EQ(at(scan[1]), -511.0f);
  EXPECT_EQ(u32(kJob + CoefBlockJob::kRun), 0u);
  EXPECT_EQ(u32(kJob + CoefBlockJob::kLevel), 256u);
  EXPECT_EQ(u32(kJob + CoefBlockJob::kSign), 1u);
  EXPECT_EQ(u32(kJob + CoefBlockJob::kCodeLength), 28u);
}

// DC steps of both intra decoders, at every reader position.
TEST_F(BlockDecodersTest, DcStepsAtEveryBitPosition) {
  struct Case {
    const char* name;
    PPCFunc* fn;
    uint32_t table;
    const char* bits;
    uint32_t predictor;
    uint32_t dc;
  };
  const Case cases[] = {
      {"A luma 101 +5", sub_829DF6D8, kLuma7, "101 101", 1024, 1064},
      {"A chroma size 8", sub_829DF6D8, kChroma7, "1111 1110 1000 0001", 1024, 2056},
      {"A chroma size 8 negative", sub_829DF6D8, kChroma7, "1111 1110 0000 0000", 1024, 0xFFFFFC08},
      {"B luma size 11 -2047", sub_829E3720, kLuma10, "1111 1111 1 000 0000 0000", 1024,
       0xFFFFFC01},
      {"B chroma size 11 +2047", sub_829E3720, kChroma10, "1111 1111 11 111 1111 1111", 1024, 3071},
      {"B luma 100 size 0", sub_829E3720, kLuma10, "100", 1024, 1024},
      {"B wraps", sub_829E3720, kLuma10, "00 1", 0x7FFFFFFF, 0x80000000},
  };
  for (const Case& c : cases) {
    for (uint32_t pos = 0; pos < 32; ++pos) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << pos);
      put_u32(kJob + CoefBlockJob::kDcSizeTable, c.table);
      put_u32(kPredictor, c.predictor);
      ct::StreamWriter w = stream(pos);
      w.put(c.bits);
      w.put_end_of_block();
      start(w, pos);
      EXPECT_EQ(decode(c.fn), 0u);
      EXPECT_EQ(consumed(), w.size() - pos);
      EXPECT_EQ(u32(kPredictor), c.dc);
      EXPECT_EQ(at(0), static_cast<float>(static_cast<int32_t>(c.dc)));
    }
  }
  EXPECT_EQ(bits_of(at(0)), 0xCF000000u);
}

// The intra dequantising pass: levels through weight and scale, made odd
// toward zero; an uncoded word gives +0.0 and word 0 passes bit for bit.
TEST_F(BlockDecodersTest, IntraDequantisation) {
  ct::StreamWriter w = stream();
  w.put("100");
  for (int32_t level : {1, 2, -3, 4}) w.put_coefficient(0, level);
  w.put_end_of_block();
  start(w);
  EXPECT_EQ(decode(sub_829DF6D8), 0u - scan[4]);
  EXPECT_EQ(at(scan[1]), 1.0f);
  EXPECT_EQ(at(scan[2]), 3.0f);
  EXPECT_EQ(at(scan[3]), -5.0f);
  EXPECT_EQ(at(scan[4]), 7.0f);
  EXPECT_EQ(bits_of(at(scan[5])), 0u);
  EXPECT_EQ(bits_of(at(0)), 0x44800000u);

  // -256 with weight 255/16 and scale 31: 252960 is even, so -252959.
  clear_block();
  put_f32(kIntraWeights + 4 * scan[1], 255.0f / 16);
  put_u32(kJob + CoefBlockJob::kQuantScale, 31);
  ct::StreamWriter e = stream();
  e.put("100");
  e.put_escape(0, -256);
  e.put_end_of_block();
  start(e);
  decode(sub_829E3720);
  EXPECT_EQ(at(scan[1]), -252959.0f);
}

// Words and weights at the edges of the pass (all-ones and odd sign halves,
// the largest magnitudes, NaN, infinite, subnormal and huge weights, scales
// that saturate the word) give the same block under the image's controls as
// under a sign-spread control that takes the same bytes from its second
// operand, and the saturated cases give the words the rule says.
TEST_F(BlockDecodersTest, DequantisationEdgesAgreeUnderEquivalentControls) {
  // Word 0 is the DC; words 1..12 pair kWords[i] with kWeights[i], the rest
  // are drawn from both lists.
  constexpr uint32_t kWords[] = {0,          0x00007FFF, 0xFFFF7FFF, 0x00000005, 0x00008000,
                                 0x00000003, 0x80000003, 0x0001FFFF, 0x7FFF0005, 0xFFFF0001,
                                 0x12345678, 0xFFFF0040, 0x00000041};
  const float kWeights[] = {
      1.0f,      1e30f,     1e30f,       std::numeric_limits<float>::quiet_NaN(),
      -INFINITY, 0x1p-140f, -0x1p-127f,  0x1p-126f,
      -0.0f,     0.3f,      255.0f / 16, -2.5f,
      1e-30f};
  std::mt19937 random(7);
  std::vector<uint8_t> block_words(256), weights(256);
  for (uint32_t i = 0; i < 64; ++i) {
    const uint32_t w = i < 13 ? kWords[i] : kWords[1 + random() % 12] ^ (random() & 0xFF);
    const float f = kWeights[i < 13 ? i : 1 + random() % 12];
    for (uint32_t k = 0; k < 4; ++k) {
      block_words[4 * i + k] = static_cast<uint8_t>(w >> (24 - 8 * k));
      weights[4 * i + k] = static_cast<uint8_t>(bits_of(f) >> (24 - 8 * k));
    }
  }
  ct::StreamWriter w = stream();
  w.put("100");
  w.put_end_of_block();
  const auto run = [&](uint32_t scale) {
    put_bytes(kCoef, block_words.data(), 256);
    put_bytes(kIntraWeights, weights.data(), 256);
    put_u32(kJob + CoefBlockJob::kQuantScale, scale);
    start(w);
    decode(sub_829DF6D8);
    return bytes(kCoef, 256);
  };
  const std::vector<uint8_t> spread = bytes(ct::kSignSpread, 16);
  std::vector<uint8_t> second = spread;
  for (uint8_t& b : second) b |= 16;
  for (const uint32_t scale : {1u, 31u, 0xFFFFFFF9u, 0x7FFFFFFFu}) {
    SCOPED_TRACE(scale);
    put_bytes(ct::kSignSpread, spread.data(), 16);
    const std::vector<uint8_t> image = run(scale);
    put_bytes(ct::kSignSpread, second.data(), 16);
    EXPECT_EQ(run(scale), image);
    put_bytes(ct::kSignSpread, spread.data(), 16);
    if (scale == 1) {
      EXPECT_EQ(u32(kCoef + 4), 0x4F000000u);   // 32767 x 1e30 saturates: 2^31 - 1
      EXPECT_EQ(u32(kCoef + 8), 0xCF000000u);   // the same, negated: 1 - 2^31
      EXPECT_EQ(u32(kCoef + 12), 0u);           // NaN weight
      EXPECT_EQ(u32(kCoef + 16), 0x4F000000u);  // -32768 x -inf saturates high
    }
  }
}

// Non-intra: the first-coefficient rule, the result by positions, and the
// reconstruction (2 |level| + 1) x weight x scale made odd toward zero.
TEST_F(BlockDecodersTest, NonIntraFirstCoefficientAndResult) {
  non_intra(true);
  uint32_t k8 = 0, k9 = 0;
  for (uint32_t k = 0; k < 64; ++k) {
    if (scan[k] == 8) k8 = k;
    if (scan[k] == 9) k9 = k;
  }
  // 11 then 10: run 0, level -1 by the first-coefficient form, 4 bits.
  ct::StreamWriter w = stream();
  w.put("11 10 0110");
  start(w);
  EXPECT_EQ(decode(sub_829E7740), 0u);
  EXPECT_EQ(consumed(), 4u);
  EXPECT_EQ(at(0), -3.0f);
  for (uint32_t p = 1; p < 64; ++p) ASSERT_EQ(bits_of(at(p)), 0u) << p;

  // Positions 0 and 8: 2^32 - 8; position 9 alone: 9.
  ct::StreamWriter two = stream();
  two.put_first_coefficient(0, 1);
  two.put_escape(k8 - 1, 1);
  two.put_end_of_block();
  start(two);
  EXPECT_EQ(decode(sub_829E7740), 0xFFFFFFF8u);
  ct::StreamWriter one = stream();
  one.put_escape(k9, 1);
  one.put_end_of_block();
  start(one);
  EXPECT_EQ(decode(sub_829E7740), 9u);
  EXPECT_EQ(u32(kJob + CoefBlockJob::kLastRef), 9u);

  struct Case {
    int32_t level;
    float weight;
    uint32_t scale;
    uint32_t expected;
  };
  for (const Case& c : {Case{1, 1.0f, 8, bits_of(23.0f)}, Case{-1, 0.0625f, 1, 0u}}) {
    put_f32(kNonIntraWeights, c.weight);
    put_u32(kJob + CoefBlockJob::kQuantScale, c.scale);
    ct::StreamWriter s = stream();
    s.put_first_coefficient(0, c.level);
    s.put_end_of_block();
    start(s);
    decode(sub_829E7740);
    EXPECT_EQ(bits_of(at(0)), c.expected) << c.level;
  }
}

// Random blocks of short, long and escape codes, one after the other in one
// stream, through decoders A and C.
TEST_F(BlockDecodersTest, RandomBlocksDecodeInSequence) {
  std::mt19937 random(62);
  for (const bool inter : {false, true}) {
    SCOPED_TRACE(inter ? "non-intra" : "intra");
    non_intra(inter);
    struct Block {
      std::vector<std::pair<uint32_t, int32_t>> coefficients;  // (scan step, level)
    };
    std::vector<Block> blocks(60);
    ct::StreamWriter w = stream(11);
    for (Block& b : blocks) {
      if (!inter) w.put("100");
      int32_t k = inter ? -1 : 0;
      const uint32_t count = random() % 12 + (inter ? 1 : 0);
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t kind = random() % 4;
        const uint32_t run = kind == 3 ? random() % 20 : random() % 4;
        int32_t level = kind == 0   ? 1 + random() % 3
                        : kind == 1 ? 1 + random() % 40
                                    : 1 + random() % 256;
        if (random() % 2) level = -level;
        if (!ct::find_code(run, std::abs(level)) && kind < 2) level = level > 0 ? 1 : -1;
        if (k + static_cast<int32_t>(run) + 1 > 63) break;
        k += run + 1;
        if (i == 0 && inter) {
          w.put_first_coefficient(run, level);
        } else {
          w.put_coefficient(run, level);
        }
        b.coefficients.push_back({static_cast<uint32_t>(k), level});
      }
      w.put_end_of_block();
    }
    start(w, 11);
    for (const Block& b : blocks) {
      clear_block();
      const uint32_t result = decode(inter ? sub_829E7740 : sub_829DF6D8);
      std::array<float, 64> expected{};
      expected[0] = inter ? 0.0f : 1024.0f;
      for (const auto& [k, level] : b.coefficients) {
        const int32_t m = 2 * std::abs(level) + (inter ? 1 : 0);
        const int32_t odd = m % 2 ? m : m - 1;
        expected[scan[k]] = static_cast<float>(level < 0 ? -odd : odd);
      }
      for (uint32_t p = 0; p < 64; ++p) ASSERT_EQ(at(p), expected[p]) << p;
      uint32_t last = b.coefficients.empty() ? 0 : scan[b.coefficients.back().first];
      const bool single = inter && b.coefficients.size() == 1;
      ASSERT_EQ(result, single ? last : 0u - last);
    }
    EXPECT_EQ(consumed(), w.size() - 11);
  }
}

}  // namespace
}  // namespace block_decoders_test
}  // namespace velra::test
