// The three block decoders of the macroblock layer: two intra decoders that
// differ only in their DC step (a 7-bit size lookup with a mask table and
// eight times the differential, or a 10-bit lookup with shifts and the
// differential itself) and the non-intra decoder, whose first code follows
// the first-coefficient rule. All three share the AC engine (the 9-bit
// multi-code dispatch, the escape and the six long-code classes) and the
// dequantising pass. They read the bit reader at the start of the decoder
// instance and the per-block job the block drivers fill.
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "guest.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/pixel_kernels/bit_reader.h"
#include "sound/pixel_kernels/block_decoder_records.h"
#include "sound/pixel_kernels/byte_lanes.h"
#include "sound/pixel_kernels/coefficient_codes.h"
#include "velra_pch.h"

namespace velra::game::pixel_kernels {
namespace {

using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::store_f32;
using guest::store_u32;
using movie_player::VideoDecoderInstance;

constexpr uint32_t kLastScanIndex = 63;
constexpr uint32_t kEscapeRun = 64;  // run byte of the escape prefix in the short-code table

// Byte-permute controls of the dequantising pass in the image: the sign
// spread (each word's upper halfword over both halves), the magnitude gather
// (the lower halfwords of two groups of four words) and the merge that keeps
// word 0 of the input group (the DC of an intra block).
constexpr uint32_t kSignSpread = 0x8204DB90;
constexpr uint32_t kMagnitudeGather = 0x8204DBA0;
constexpr uint32_t kKeepFirstWord = 0x8204DBB0;

// ---- the block in progress -----------------------------------------------------

struct BlockDecode {
  BlockDecode(uint8_t* b, uint32_t s, uint32_t j)
      : base(b),
        state(s),
        job(j),
        coef(load_u32(b, j + CoefBlockJob::kCoef)),
        scan(load_u32(b, s + VideoDecoderInstance::kScanTable)),
        bits(b, s) {}

  // Advances the scan index and writes the coefficient word at its block
  // position; a coefficient past scan index 63 ends the block unwritten.
  bool apply(uint32_t advance, uint32_t word) {
    index += static_cast<int32_t>(advance);
    if (index > static_cast<int32_t>(kLastScanIndex)) return false;
    last_pos = static_cast<int8_t>(load_u8(base, scan + index));
    store_u32(base, coef + 4 * (static_cast<uint32_t>(last_pos) & 63), word);
    return true;
  }

  void keep_code(uint32_t run, int32_t level, uint32_t sign, uint32_t length) {
    store_u32(base, job + CoefBlockJob::kRun, run);
    store_u32(base, job + CoefBlockJob::kLevel, static_cast<uint32_t>(level));
    store_u32(base, job + CoefBlockJob::kSign, sign);
    store_u32(base, job + CoefBlockJob::kCodeLength, length);
  }

  uint8_t* base;
  uint32_t state, job, coef, scan;
  StateBitReader bits;
  int32_t index = 0;  // scan index of the last coefficient
  int32_t last_ref = 0, last_pos = 0;
};

// A coded coefficient: its run and its signed level.
struct Coefficient {
  uint32_t run;
  int32_t level;
};

// Escape 0000 01: a 6-bit run, then an 8-bit level, or 0x00 / 0x80 and a
// second byte for the 16-bit forms.
Coefficient read_escape(BlockDecode& d, uint32_t look) {
  const uint32_t run = (look >> 20) & 63;
  const uint32_t first = (look >> 12) & 0xFF;
  int32_t level = static_cast<int8_t>(first);
  uint32_t length = 20;
  if ((first & 0x7F) == 0) {
    level = level * 2 | static_cast<int32_t>((look >> 4) & 0xFF);
    length = 28;
  }
  d.keep_code(run, level < 0 ? -level : level, level < 0 ? 1 : 0, length);
  d.bits.skip(length);
  return {run, level};
}

// A long code: run and level from its class's run/level table.
Coefficient read_long_code(BlockDecode& d, uint32_t look) {
  const LongCodeClass& c = long_code_class(look);
  const uint32_t table = load_u32(d.base, d.state + c.table_word);
  const uint32_t entry = table + 2 * ((look >> c.entry_shift) & c.entry_mask);
  const int32_t level = static_cast<int8_t>(load_u8(d.base, entry));
  const uint32_t run = load_u8(d.base, entry + 1);
  const uint32_t sign = (look >> c.sign_bit) & 1;
  d.keep_code(run, level, sign, c.length);
  d.bits.skip(c.length);
  return {run, sign ? -level : level};
}

// An escape or long code, by the zeros the look-ahead begins with.
Coefficient read_rare_code(BlockDecode& d, uint32_t look) {
  return std::countl_zero(look) == kEscapeLeadingZeros ? read_escape(d, look)
                                                       : read_long_code(d, look);
}

// Whether the n bytes from address lie on one run of host memory (not across
// the start of the high region, not past the top of guest memory).
bool linear(uint32_t address, uint32_t n) {
  const uint64_t end = uint64_t{address} + n;
  return end <= (uint64_t{1} << 32) &&
         (address >= guest::kHighRegionStart || end <= guest::kHighRegionStart);
}

// The codes after the first coefficient, up to the end of block. The reader,
// the scan index and the last position live in locals here (the rare codes
// get the reader back for their reads), and the scan table and the block are
// reached through host pointers where they lie on one run of host memory:
// the same loads and stores in the same order.
void decode_ac(BlockDecode& d, uint32_t non_intra) {
  uint8_t* const base = d.base;
  const uint32_t scan = d.scan, coef = d.coef;
  const uint8_t* const scan_host = linear(scan, 64) ? guest::host_ptr(base, scan) : nullptr;
  guest::be<uint32_t>* const words =
      linear(coef, 256) ? reinterpret_cast<guest::be<uint32_t>*>(guest::host_ptr(base, coef))
                        : nullptr;
  StateBitReader bits = d.bits;
  int32_t index = d.index, last_pos = d.last_pos;
  const auto apply = [&](uint32_t advance, uint32_t word) {
    index += static_cast<int32_t>(advance);
    if (index > static_cast<int32_t>(kLastScanIndex)) return false;
    last_pos = static_cast<int8_t>(scan_host ? scan_host[index] : load_u8(base, scan + index));
    const uint32_t at = static_cast<uint32_t>(last_pos) & 63;
    if (words) {
      words[at] = word;
    } else {
      store_u32(base, coef + 4 * at, word);
    }
    return true;
  };
  for (;;) {
    const uint32_t look = bits.peek(32);
    const uint32_t v = look >> (32 - kDispatchBits);
    if (v >= kFirstShortValue) {
      const ShortCodeAction& a = kShortCodeActions[v];
      bits.skip(a.length);
      bool more = true;
      for (uint32_t i = 0; more && i < a.count; ++i)
        more = apply(a.advance[i], a.word[i] | non_intra);
      if (more && !a.end) continue;
      break;
    }
    d.bits = bits;
    const Coefficient c = read_rare_code(d, look);
    bits = d.bits;
    if (!apply(c.run + 1, coef_word(c.level, non_intra))) break;
  }
  d.bits = bits;
  d.index = index;
  d.last_pos = last_pos;
}

// ---- dequantising pass ---------------------------------------------------------

using VectorBytes = std::array<uint8_t, 16>;

VectorBytes load_vector(const uint8_t* base, uint32_t address) {
  VectorBytes v;
  guest::copy_from_guest(base, address, v.data(), v.size());
  return v;
}
uint32_t word_of(const VectorBytes& v, uint32_t i) {
  return uint32_t{v[4 * i]} << 24 | uint32_t{v[4 * i + 1]} << 16 | uint32_t{v[4 * i + 2]} << 8 |
         v[4 * i + 3];
}
void set_word(VectorBytes& v, uint32_t i, uint32_t w) {
  for (uint32_t k = 0; k < 4; ++k) v[4 * i + k] = static_cast<uint8_t>(w >> (24 - 8 * k));
}
// Byte i of the result is byte (k[i] & 31) of the 32 bytes a, b.
VectorBytes permute(const VectorBytes& a, const VectorBytes& b, const VectorBytes& k) {
  VectorBytes r;
  for (uint32_t i = 0; i < 16; ++i) r[i] = (k[i] & 16) ? b[k[i] & 15] : a[k[i] & 15];
  return r;
}

// Float to signed word as the vector unit converts: toward zero, saturating,
// NaN gives 0.
int32_t vector_to_s32(float f) {
  if (std::isnan(f)) return 0;
  if (f >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (f < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(f);
}
int32_t subtract_saturating(int32_t a, int32_t b) {
  const int64_t r = int64_t{a} - b;
  if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (r < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

// One coefficient: magnitude factor x weight x scale in single precision,
// truncated, made odd toward zero, given the sign of the coefficient word.
uint32_t dequantise_word(int16_t magnitude, float weight, float scale, uint32_t sign) {
  using guest::flush_denormal;
  float f = flush_denormal(static_cast<float>(magnitude) * flush_denormal(weight));
  f = flush_denormal(f * scale);
  int32_t t = subtract_saturating(vector_to_s32(f), 1) | 1;
  if (t < 0) t = 0;
  const int32_t r = subtract_saturating(static_cast<int32_t>(static_cast<uint32_t>(t) ^ sign),
                                        static_cast<int32_t>(sign));
  return std::bit_cast<uint32_t>(static_cast<float>(r));
}

// Turns the 64 words of the block into float coefficients, two groups of
// four words at a time; with keep_dc the first word (the DC float) passes
// unchanged.
void dequantise_general(uint8_t* base, uint32_t coef, uint32_t matrix, float scale, bool keep_dc) {
  const VectorBytes gather = load_vector(base, kMagnitudeGather);
  const VectorBytes spread = load_vector(base, kSignSpread);
  for (uint32_t pair = 0; pair < 8; ++pair) {
    const VectorBytes group[2] = {load_vector(base, coef + 32 * pair),
                                  load_vector(base, coef + 32 * pair + 16)};
    const VectorBytes magnitudes = permute(group[0], group[1], gather);
    for (uint32_t g = 0; g < 2; ++g) {
      const uint32_t at = 32 * pair + 16 * g;
      const VectorBytes signs = permute(group[g], group[g], spread);
      VectorBytes out;
      for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t h = 4 * g + i;
        const auto magnitude = static_cast<int16_t>(magnitudes[2 * h] << 8 | magnitudes[2 * h + 1]);
        set_word(out, i,
                 dequantise_word(magnitude, guest::load_f32(base, matrix + at + 4 * i), scale,
                                 word_of(signs, i)));
      }
      if (keep_dc && at == 0) out = permute(group[0], out, load_vector(base, kKeepFirstWord));
      guest::copy_to_guest(base, coef + at, out.data(), out.size());
    }
  }
}

// The same pass four words at a time, for the controls the image holds
// (which make the permutes a plain split of each word into its sign half and
// its magnitude half, and the merge a keep of word 0). Each lane does
// dequantise_word's operations in the same order, with the same flushing and
// saturation; the groups are stored in the same order.
namespace fast {

namespace lanes = velra::game::pixel_kernels::lanes;

// Whether the three permute controls are the ones the image holds.
bool standard_controls(const uint8_t* base) {
  return lanes::bytes_equal(base, kSignSpread,
                            _mm_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13)) &&
         lanes::bytes_equal(
             base, kMagnitudeGather,
             _mm_setr_epi8(2, 3, 6, 7, 10, 11, 14, 15, 18, 19, 22, 23, 26, 27, 30, 31)) &&
         lanes::bytes_equal(
             base, kKeepFirstWord,
             _mm_setr_epi8(0, 1, 2, 3, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31));
}

// Four coefficient words (host order) to their float words (host order).
[[gnu::always_inline]] inline __m128i dequantise_words(__m128i words, __m128 weight, __m128 scale) {
  const __m128 magnitude = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(words, 16), 16));
  // The second product is not flushed: a value below the normal range
  // truncates to 0 as its flushed zero does.
  const __m128 f = _mm_mul_ps(lanes::flush(_mm_mul_ps(magnitude, weight)), scale);
  // Toward zero, 2^31 and up saturating to 0x7FFFFFFF. NaN and values below
  // -2^31 give 0x80000000; the scalar form's 0 for NaN and its saturated
  // lowest word both end as 0 below, as this does.
  const __m128i x = _mm_xor_si128(_mm_cvttps_epi32(f),
                                  _mm_castps_si128(_mm_cmpge_ps(f, _mm_set1_ps(2147483648.0f))));
  // (x - 1) | 1 with x - 1 saturating, then negatives to 0: only x > 0 keeps
  // a value, and for it the subtraction cannot saturate.
  const __m128i odd = _mm_or_si128(_mm_sub_epi32(x, _mm_set1_epi32(1)), _mm_set1_epi32(1));
  const __m128i t = _mm_and_si128(odd, _mm_cmpgt_epi32(x, _mm_setzero_si128()));
  const __m128i high = _mm_and_si128(words, _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u)));
  const __m128i sign = _mm_or_si128(high, _mm_srli_epi32(words, 16));
  // t is 0 or more, so t ^ sign has the sign of `sign` and the subtraction
  // that the scalar form saturates cannot leave the word range.
  const __m128i r = _mm_sub_epi32(_mm_xor_si128(t, sign), sign);
  return _mm_castps_si128(_mm_cvtepi32_ps(r));
}

void dequantise(uint8_t* base, uint32_t coef, uint32_t matrix, float scale, bool keep_dc) {
  const __m128 scales = _mm_set1_ps(scale);
  for (uint32_t at = 0; at < 256; at += 16) {
    const __m128i raw = lanes::load_bytes(base, coef + at);
    // Four zero words (most groups of a block) give four +0.0 words, which
    // are zero words again, whatever the weights; the store stays.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(raw, _mm_setzero_si128())) == 0xFFFF) {
      lanes::store_first(base, coef + at, raw, 16);
      continue;
    }
    const __m128i words = lanes::swap_words(raw);
    const __m128 weight =
        lanes::flush(_mm_castsi128_ps(lanes::swap_words(lanes::load_bytes(base, matrix + at))));
    __m128i out = dequantise_words(words, weight, scales);
    if (keep_dc && at == 0) {
      const __m128i first = _mm_setr_epi32(-1, 0, 0, 0);
      out = _mm_or_si128(_mm_and_si128(first, words), _mm_andnot_si128(first, out));
    }
    lanes::store_first(base, coef + at, lanes::swap_words(out), 16);
  }
}

}  // namespace fast

void dequantise(uint8_t* base, uint32_t job, bool keep_dc) {
  const uint32_t coef = load_u32(base, job + CoefBlockJob::kCoef);
  const uint32_t matrix = load_u32(base, job + CoefBlockJob::kQuantMatrix);
  const float scale = guest::flush_denormal(
      static_cast<float>(static_cast<int32_t>(load_u32(base, job + CoefBlockJob::kQuantScale))));
  if (fast::standard_controls(base)) {
    fast::dequantise(base, coef, matrix, scale, keep_dc);
  } else {
    dequantise_general(base, coef, matrix, scale, keep_dc);
  }
}

// ---- first steps of the three decoders -----------------------------------------

// The differential of a DC size: the size bits v, negative when their first
// bit is 0.
int32_t dc_differential(uint32_t v, uint32_t size) {
  return (v >> (size - 1)) & 1 ? static_cast<int32_t>(v)
                               : static_cast<int32_t>(v) - (1 << size) + 1;
}

// The DC step of an intra decoder: the size code's entry {size << 4 |
// length} from the DC size table by the top index_bits of the look-ahead,
// the differential from the size bits behind the code, the predictor moved by
// multiplier x the differential (modulo 2^32) and the DC, as a float, in
// word 0.
template <uint32_t kIndexBits, uint32_t kMultiplier, class SizeBits>
bool intra_dc(BlockDecode& d, SizeBits size_bits) {
  const uint32_t look = d.bits.peek(32);
  const uint32_t table = load_u32(d.base, d.job + CoefBlockJob::kDcSizeTable);
  const uint32_t e = load_u8(d.base, table + (look >> (32 - kIndexBits)));
  const uint32_t size = e >> 4, length = e & 15;
  const int32_t diff = size != 0 ? dc_differential(size_bits(look, length, size), size) : 0;
  d.bits.skip(length + size);
  const uint32_t predictor = load_u32(d.base, d.job + CoefBlockJob::kDcPred);
  const uint32_t dc = load_u32(d.base, predictor) + kMultiplier * static_cast<uint32_t>(diff);
  store_u32(d.base, predictor, dc);
  store_f32(d.base, d.coef, static_cast<float>(static_cast<double>(static_cast<int32_t>(dc))));
  return true;
}

// Decoder A: the size code from the top 7 of the next 16 bits, cut off by
// the mask table; eight times the differential (8-bit DC precision).
struct SevenBitDc {
  static constexpr uint32_t kNonIntra = 0;
  static bool begin(BlockDecode& d) {
    return intra_dc<7, 8>(d, [&d](uint32_t look, uint32_t length, uint32_t size) {
      const uint32_t masks = load_u32(d.base, d.state + VideoDecoderInstance::kMaskTable);
      const auto mask =
          static_cast<uint32_t>(static_cast<int16_t>(load_u16(d.base, masks + 2 * length)));
      return shift_right((look >> 16) & mask, (16 - length - size) & 63);
    });
  }
};

// Decoder B: the size code from the next 10 bits, the size bits by shifts;
// the differential itself (DC sizes up to 11).
struct TenBitDc {
  static constexpr uint32_t kNonIntra = 0;
  static bool begin(BlockDecode& d) {
    return intra_dc<10, 1>(d, [](uint32_t look, uint32_t length, uint32_t size) {
      return (look << length) >> (32 - size);
    });
  }
};

// Decoder C: the block is cleared, the first code is "1s" (run 0, level 1)
// when it begins with 1, else a code of the short-code table, an escape or a
// long code; its position is the reference the result is told by.
struct FirstCoefficient {
  static constexpr uint32_t kNonIntra = 1;
  static bool begin(BlockDecode& d) {
    guest::fill_guest(d.base, d.coef, 0, 256);
    const uint32_t look = d.bits.peek(32);
    Coefficient c;
    if (look >> 31) {
      const uint32_t sign = (look >> 30) & 1;
      d.keep_code(0, 1, sign, 2);
      d.bits.skip(2);
      c = {0, sign ? -1 : 1};
    } else if ((look >> (32 - kDispatchBits)) < 8) {
      c = read_long_code(d, look);
    } else {
      const uint32_t table = load_u32(d.base, d.state + VideoDecoderInstance::kCodeTables);
      const uint32_t e = load_u32(d.base, table + 4 * (look >> 24));
      if ((e & 0xFF) == kEscapeRun) {
        c = read_escape(d, look);
      } else {
        const uint32_t run = e & 0xFF, length = e >> 16;
        const int32_t level = static_cast<int8_t>(e >> 8);
        const uint32_t sign = shift_right(look, (32 - length) & 63) & 1;
        d.keep_code(run, level, sign, length);
        d.bits.skip(length < 32 ? length : 32);
        c = {run, sign ? -level : level};
      }
    }
    d.index = -1;
    if (!d.apply(c.run + 1, coef_word(c.level, kNonIntra))) return false;
    d.last_ref = d.last_pos;
    return true;
  }
};

// One block: the variant's first step, the AC codes, the end of block and
// the dequantising pass. Result: lastPos, negated unless it is the
// reference position.
template <class First>
uint32_t decode_block(uint8_t* base, uint32_t state, uint32_t job) {
  BlockDecode d(base, state, job);
  if (First::begin(d)) decode_ac(d, First::kNonIntra);
  if (d.last_pos != d.last_ref) d.last_pos = -d.last_pos;
  d.bits.store(base, state);
  store_u32(base, job + CoefBlockJob::kLastRef, static_cast<uint32_t>(d.last_ref));
  store_u32(base, job + CoefBlockJob::kLastPos, static_cast<uint32_t>(d.last_pos));
  dequantise(base, job, First::kNonIntra == 0);
  return static_cast<uint32_t>(d.last_pos);
}

}  // namespace
}  // namespace velra::game::pixel_kernels

using velra::game::pixel_kernels::decode_block;

// Intra block decoder with the 7-bit DC size lookup (8-bit DC precision);
// r3 = decoder instance, r4 = CoefBlockJob; the block must be zeroed.
// Result: 0 for a DC-only block, else 2^32 minus the last AC position.
PPC_FUNC_IMPL(__imp__sub_829DF6D8) {
  using velra::game::pixel_kernels::SevenBitDc;
  ctx.r3 = decode_block<SevenBitDc>(base, guest::r32(ctx.r3), guest::r32(ctx.r4));
}

// Intra block decoder with the 10-bit DC size lookup (DC sizes up to 11).
PPC_FUNC_IMPL(__imp__sub_829E3720) {
  using velra::game::pixel_kernels::TenBitDc;
  ctx.r3 = decode_block<TenBitDc>(base, guest::r32(ctx.r3), guest::r32(ctx.r4));
}

// Non-intra block decoder; clears its block. Result: the position of the
// only coefficient, else 2^32 minus the position of the last one.
PPC_FUNC_IMPL(__imp__sub_829E7740) {
  using velra::game::pixel_kernels::FirstCoefficient;
  ctx.r3 = decode_block<FirstCoefficient>(base, guest::r32(ctx.r3), guest::r32(ctx.r4));
}
