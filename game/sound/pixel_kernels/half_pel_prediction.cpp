// The half-pel prediction kernels of the motion-compensation kernel table:
// one engine over the block size (8 x 8 chroma, 16 x 16 luma) and the two
// half-sample flags. Each kernel reads a reference area of any alignment
// the way aligned 16-byte loads see it and writes the prediction as packed
// 8 x 8 blocks of 64 bytes, two rows per 16-byte store, sixteen samples of a
// row at a time on a host vector register.
#include <cstring>

#include "sound/pixel_kernels/byte_lanes.h"
#include "sound/pixel_kernels/prediction_records.h"
#include "velra_pch.h"

namespace {

namespace lanes = velra::game::pixel_kernels::lanes;
using velra::game::pixel_kernels::PredictionArgs;

// Lane i holds the byte at address + i. With one load only the bytes up to
// the end of address's aligned block are read and the other lanes are zero;
// with two the next aligned block fills them (aligned blocks never straddle
// the high region's shift).
__m128i fetch_blocks(const uint8_t* base, uint32_t address, bool two_loads) {
  alignas(16) uint8_t blocks[32] = {};
  const uint32_t aligned = address & ~15u;
  std::memcpy(blocks, guest::host_ptr(base, aligned), 16);
  if (two_loads) std::memcpy(blocks + 16, guest::host_ptr(base, aligned + 16), 16);
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + (address & 15)));
}

// A row fetch. Where only the lanes that the kernel uses reach the output, the
// lanes past them may hold the bytes that follow instead of zeros, and one
// host load reads the row when it lies in one page.
__m128i fetch_row(const uint8_t* base, uint32_t address, bool two_loads, bool zeroed_tail) {
  if (!zeroed_tail && lanes::within_page(address, 16)) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(guest::host_ptr(base, address)));
  }
  return fetch_blocks(base, address, two_loads);
}

// The row-pair controls the kernels' layout needs: the left eight samples of
// both rows, the right eight.
__m128i left_pair_control() {
  return _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
}
__m128i right_pair_control() {
  return _mm_setr_epi8(8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31);
}

// Result byte i is byte (control[i] AND 31) of the 32 bytes p then q.
struct RowPairPermute {
  enum class Kind { kLeft, kRight, kOther } kind;
  alignas(16) uint8_t control[16];

  RowPairPermute(const uint8_t* base, uint32_t address) {
    const __m128i c = lanes::load_bytes(base, address);
    _mm_store_si128(reinterpret_cast<__m128i*>(control), c);
    const auto same = [&](__m128i k) { return _mm_movemask_epi8(_mm_cmpeq_epi8(c, k)) == 0xFFFF; };
    kind = same(left_pair_control())    ? Kind::kLeft
           : same(right_pair_control()) ? Kind::kRight
                                        : Kind::kOther;
  }
  __m128i operator()(__m128i p, __m128i q) const {
    if (kind == Kind::kLeft) return _mm_unpacklo_epi64(p, q);
    if (kind == Kind::kRight) return _mm_unpackhi_epi64(p, q);
    alignas(16) uint8_t pq[32], r[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(pq), p);
    _mm_store_si128(reinterpret_cast<__m128i*>(pq + 16), q);
    for (int i = 0; i < 16; ++i) r[i] = pq[control[i] & 31];
    return _mm_load_si128(reinterpret_cast<const __m128i*>(r));
  }
};

// Writes the vector from address to the end of its aligned 16-byte block.
void store_left(uint8_t* base, uint32_t address, __m128i v) {
  lanes::store_first(base, address, v, 16 - (address & 15));
}

// One prediction of a kSize x kSize block (8 or 16) with the given half-sample
// offsets.
template <int kSize, bool kHalfX, bool kHalfY>
void predict(uint8_t* base, uint32_t args) {
  constexpr bool kLuma = kSize == 16;
  constexpr int kRows = kSize + (kHalfY ? 1 : 0);
  const uint32_t dest = guest::load_u32(base, args + PredictionArgs::kDest);
  const uint32_t pitch = guest::load_u32(base, args + PredictionArgs::kPitch);
  const uint32_t src = guest::load_u32(base, args + PredictionArgs::kSrc);
  const uint32_t w = src & 15;

  // The fetch form is chosen once: one load when every byte the kernel uses
  // from a row lies in the row's first aligned block. Chroma rows carry their
  // x + 1 neighbour in the same fetch; luma fetches it again one byte on.
  constexpr uint32_t kUsed = kSize + (!kLuma && kHalfX ? 1 : 0);
  const bool two_loads = w + kUsed > 16;
  // Luma rows use all 16 lanes, which both fetch forms fill. Chroma rows use
  // the first eight unless the image's left control picks others.
  const bool zeroed_tail =
      !kLuma && RowPairPermute(base, velra::game::pixel_kernels::kRowPairLeftControl).kind !=
                    RowPairPermute::Kind::kLeft;

  // H_k: each reference row with its horizontal half applied; E_k: the
  // bytes' XOR, kept for the diagonal rounding correction.
  __m128i h[kRows], e[kRows];
  for (int k = 0; k < kRows; ++k) {
    const uint32_t row = src + static_cast<uint32_t>(k) * pitch;
    const __m128i a = fetch_row(base, row, two_loads, zeroed_tail);
    if constexpr (kHalfX) {
      __m128i b;
      if constexpr (kLuma) {
        b = fetch_row(base, row + 1, ((w + 1) & 15) != 0, false);
      } else {
        b = _mm_or_si128(_mm_srli_si128(a, 1), _mm_slli_si128(a, 15));  // rotated left by one
      }
      h[k] = _mm_avg_epu8(a, b);
      e[k] = _mm_xor_si128(a, b);
    } else {
      h[k] = a;
    }
  }

  __m128i p[kSize];
  for (int y = 0; y < kSize; ++y) {
    if constexpr (!kHalfY) {
      p[y] = h[y];
    } else if constexpr (!kHalfX) {
      p[y] = _mm_avg_epu8(h[y], h[y + 1]);
    } else {
      // An average of the two row averages rounds up twice; the correction
      // bit takes one back exactly where (A + B + C + D + 2) >> 2 needs it.
      const __m128i t =
          _mm_and_si128(_mm_and_si128(_mm_or_si128(e[y], e[y + 1]), _mm_xor_si128(h[y], h[y + 1])),
                        _mm_set1_epi8(1));
      p[y] = _mm_subs_epu8(_mm_avg_epu8(h[y], h[y + 1]), t);
    }
  }

  const RowPairPermute left(base, velra::game::pixel_kernels::kRowPairLeftControl);
  for (int j = 0; j < kSize / 2; ++j) {
    // Rows 8-15 of the luma area go to the bottom quarters (+128).
    const uint32_t at = dest + (j < 4 ? 16u * j : 128u + 16u * (j - 4));
    store_left(base, at, left(p[2 * j], p[2 * j + 1]));
  }
  if constexpr (kLuma) {
    const RowPairPermute right(base, velra::game::pixel_kernels::kRowPairRightControl);
    for (int j = 0; j < 8; ++j) {
      const uint32_t at = dest + 64 + (j < 4 ? 16u * j : 128u + 16u * (j - 4));
      store_left(base, at, right(p[2 * j], p[2 * j + 1]));
    }
  }
}

}  // namespace

// Chroma 8 x 8 prediction: full position, horizontal, vertical and diagonal half.
PPC_FUNC_IMPL(__imp__sub_82A77788) { predict<8, false, false>(base, guest::r32(ctx.r3)); }
PPC_FUNC_IMPL(__imp__sub_82A77A78) { predict<8, true, false>(base, guest::r32(ctx.r3)); }
PPC_FUNC_IMPL(__imp__sub_82A778E0) { predict<8, false, true>(base, guest::r32(ctx.r3)); }
PPC_FUNC_IMPL(__imp__sub_82A77C10) { predict<8, true, true>(base, guest::r32(ctx.r3)); }
// Luma 16 x 16 prediction: full position, horizontal, vertical and diagonal half.
PPC_FUNC_IMPL(__imp__sub_82A77F18) { predict<16, false, false>(base, guest::r32(ctx.r3)); }
PPC_FUNC_IMPL(__imp__sub_82A785D0) { predict<16, true, false>(base, guest::r32(ctx.r3)); }
PPC_FUNC_IMPL(__imp__sub_82A78230) { predict<16, false, true>(base, guest::r32(ctx.r3)); }
PPC_FUNC_IMPL(__imp__sub_82A78C08) { predict<16, true, true>(base, guest::r32(ctx.r3)); }
