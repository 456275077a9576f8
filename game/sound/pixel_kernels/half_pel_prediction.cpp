// The half-pel prediction kernels of the motion-compensation kernel table:
// one engine over the block size (8 x 8 chroma, 16 x 16 luma) and the two
// half-sample flags. Each kernel reads a reference area of any alignment
// through aligned 16-byte loads only and writes the prediction as packed
// 8 x 8 blocks of 64 bytes, two rows per 16-byte store.
#include <array>
#include <cstring>

#include "sound/pixel_kernels/prediction_records.h"
#include "velra_pch.h"

namespace {

using velra::game::pixel_kernels::PredictionArgs;
using Lanes = std::array<uint8_t, 16>;

// The aligned 16-byte block at address (a multiple of 16, so it never
// straddles the high region's shift).
void load_block(const uint8_t* base, uint32_t address, uint8_t* out) {
  std::memcpy(out, guest::host_ptr(base, address), 16);
}

// Lane i holds the byte at address + i. With one load only the bytes up to
// the end of address's aligned block are read and the other lanes are zero;
// with two the next aligned block fills them.
Lanes fetch_row(const uint8_t* base, uint32_t address, bool two_loads) {
  uint8_t blocks[32] = {};
  const uint32_t aligned = address & ~15u;
  load_block(base, aligned, blocks);
  if (two_loads) load_block(base, aligned + 16, blocks + 16);
  Lanes row;
  std::memcpy(row.data(), blocks + (address & 15), 16);
  return row;
}

uint8_t avg(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a + b + 1) >> 1); }

Lanes avg_lanes(const Lanes& a, const Lanes& b) {
  Lanes r;
  for (int i = 0; i < 16; ++i) r[i] = avg(a[i], b[i]);
  return r;
}

// Result byte i is byte (control[i] AND 31) of the 32 bytes p then q.
Lanes permute(const Lanes& p, const Lanes& q, const Lanes& control) {
  Lanes r;
  for (int i = 0; i < 16; ++i) {
    const uint8_t pick = control[i] & 31;
    r[i] = pick < 16 ? p[pick] : q[pick - 16];
  }
  return r;
}

// Writes the vector from address to the end of its aligned 16-byte block.
void store_left(uint8_t* base, uint32_t address, const Lanes& v) {
  std::memcpy(guest::host_ptr(base, address), v.data(), 16 - (address & 15));
}

Lanes load_control(const uint8_t* base, uint32_t address) {
  Lanes c;
  std::memcpy(c.data(), guest::host_ptr(base, address), 16);
  return c;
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

  // H_k: each reference row with its horizontal half applied; E_k: the
  // bytes' XOR, kept for the diagonal rounding correction.
  std::array<Lanes, kRows> h;
  std::array<Lanes, kRows> e{};
  for (int k = 0; k < kRows; ++k) {
    const uint32_t row = src + static_cast<uint32_t>(k) * pitch;
    const Lanes a = fetch_row(base, row, two_loads);
    if constexpr (kHalfX) {
      Lanes b;
      if constexpr (kLuma) {
        b = fetch_row(base, row + 1, ((w + 1) & 15) != 0);
      } else {
        for (int i = 0; i < 16; ++i) b[i] = a[(i + 1) & 15];  // rotated left by one byte
      }
      h[k] = avg_lanes(a, b);
      for (int i = 0; i < 16; ++i) e[k][i] = a[i] ^ b[i];
    } else {
      h[k] = a;
    }
  }

  std::array<Lanes, kSize> p;
  for (int y = 0; y < kSize; ++y) {
    if constexpr (!kHalfY) {
      p[y] = h[y];
    } else if constexpr (!kHalfX) {
      p[y] = avg_lanes(h[y], h[y + 1]);
    } else {
      // An average of the two row averages rounds up twice; the correction
      // bit takes one back exactly where (A + B + C + D + 2) >> 2 needs it.
      for (int i = 0; i < 16; ++i) {
        const uint8_t t = (e[y][i] | e[y + 1][i]) & (h[y][i] ^ h[y + 1][i]) & 1;
        const uint8_t v = avg(h[y][i], h[y + 1][i]);
        p[y][i] = static_cast<uint8_t>(v > t ? v - t : 0);
      }
    }
  }

  const Lanes left = load_control(base, velra::game::pixel_kernels::kRowPairLeftControl);
  for (int j = 0; j < kSize / 2; ++j) {
    // Rows 8-15 of the luma area go to the bottom quarters (+128).
    const uint32_t at = dest + (j < 4 ? 16u * j : 128u + 16u * (j - 4));
    store_left(base, at, permute(p[2 * j], p[2 * j + 1], left));
  }
  if constexpr (kLuma) {
    const Lanes right = load_control(base, velra::game::pixel_kernels::kRowPairRightControl);
    for (int j = 0; j < 8; ++j) {
      const uint32_t at = dest + 64 + (j < 4 ? 16u * j : 128u + 16u * (j - 4));
      store_left(base, at, permute(p[2 * j], p[2 * j + 1], right));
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
