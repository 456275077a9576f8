// The three wave kernels that advance one water surface by one simulation
// step: the strip reset (the buffer columns and rows that the surface's
// scrolling uncovered go back to still water), the lattice step (the whole
// 256 x 256 triangular lattice of the step's buffer from the other buffer)
// and the small-value guard (values in a thin band around rest move out to
// the band's edge, one vertex in 128 per call). The worker step and the
// water task's extra sub-steps run them in the order strip reset, lattice
// step, guard, strip reset, and count the step themselves; the kernels never
// change the header or the surface record.
//
// A surface whose buffer addresses are still 0 (a record that no set-up has
// initialised) has no buffers to work on: the kernels leave it alone rather
// than write the low guest pages.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "fused_inline.h"
#include "minigames/water_surface/water_kernels.h"
#include "velra_pch.h"

using namespace velra::game::water;

namespace {

constexpr uint32_t kK0 = 0x821CD4D0;      // weight of the vertex's own second value
constexpr uint32_t kK2 = 0x8228B9D8;      // weight of the vertex in the neighbour sum
constexpr uint32_t kK3 = 0x821CD4D4;      // coupling of the neighbour term
constexpr uint32_t kK1Base = 0x821CD4D8;  // restoring factor per frame step
constexpr uint32_t kGuardBand = 0x823EB93C;
constexpr uint32_t kGuardLowEdge = 0x823EB938;  // lower edge of the negative band

WaterSurface& surface_at(uint8_t* base, const PPCContext& ctx) {
  return guest::at<WaterSurface>(base, guest::r32(ctx.r3));
}

uint32_t vertex_address(uint32_t buffer, uint32_t row, uint32_t column) {
  return buffer + 8 * (row * kLatticeSize + column);
}

void put_still(uint8_t* base, uint32_t vertex, float rest, float zero) {
  guest::store_f32(base, vertex, rest);
  guest::store_f32(base, vertex + 4, zero);
}

// The buffer lines (columns or rows) that a move from `before` to `now`
// uncovered: |now - before| of them, at most 256, counted from `start` up for
// a move toward +, from start - 1 down otherwise, modulo 256.
template <typename Reset>
void reset_uncovered(int32_t now, int32_t before, int32_t start, Reset reset) {
  if (now == before) return;
  const int64_t moved = std::min<int64_t>(std::llabs(int64_t{now} - before), kLatticeSize);
  for (int64_t k = 0; k < moved; ++k) {
    const int64_t line = now > before ? start + k : start - 1 - k;
    reset(static_cast<uint32_t>(line) & kLatticeMask);
  }
}

// ---- Lattice step ----

struct LatticeWeights {
  float rest, k0, k1, k2, k3;
};

// One vertex of the step from its old {a, b} and the sum of its six
// neighbours' second values: {a + b, (L - a) K1 + ((sum - b K2) K3 + b K0)},
// every multiply-add fused.
inline void step_vertex(float a, float b, float sum, const LatticeWeights& w, float& height,
                        float& second) {
  const float t1 = -guest::fma_inline(b, w.k2, -sum);
  const float t2 = guest::fma_inline(t1, w.k3, b * w.k0);
  second = guest::fma_inline(w.rest - a, w.k1, t2);
  height = a + b;
}

// A buffer row seen through a host pointer (the buffer lies in one piece of
// host memory) or through guest addresses (it crosses the image's high line).
struct HostRow {
  uint8_t* p;
  float load(uint32_t offset) const {
    uint32_t bits;
    std::memcpy(&bits, p + offset, 4);
    return std::bit_cast<float>(__builtin_bswap32(bits));
  }
  void store(uint32_t offset, float value) const {
    const uint32_t bits = __builtin_bswap32(std::bit_cast<uint32_t>(value));
    std::memcpy(p + offset, &bits, 4);
  }
};
struct GuestRow {
  uint8_t* base;
  uint32_t address;
  float load(uint32_t offset) const { return guest::load_f32(base, address + offset); }
  void store(uint32_t offset, float value) const {
    guest::store_f32(base, address + offset, value);
  }
};

// Row r of the destination from rows r - 1, r and r + 1 of the source; P is
// the row's parity (odd rows lie half a cell toward +x). The neighbours of
// column c are N1 = up[c + P], N2 = up[c + P - 1], N3 = mid[c - 1],
// N4 = mid[c + 1], N5 = down[c + P - 1], N6 = down[c + P], columns modulo
// 256; the second values slide along the row, so each is read once.
template <uint32_t P, typename Row>
void step_row(const Row& up, const Row& mid, const Row& down, const Row& out,
              const LatticeWeights& w) {
  const auto second = [](const Row& row, uint32_t c) {
    return row.load(8 * (c & kLatticeMask) + 4);
  };
  float u0 = second(up, P - 1), u1 = second(up, P);
  float m0 = second(mid, kLatticeMask), m1 = second(mid, 0), m2 = second(mid, 1);
  float d0 = second(down, P - 1), d1 = second(down, P);
  for (uint32_t c = 0; c < kLatticeSize; ++c) {
    const float sum = ((((u1 + u0) + m0) + m2) + d0) + d1;
    float height, rate;
    step_vertex(mid.load(8 * c), m1, sum, w, height, rate);
    out.store(8 * c, height);
    out.store(8 * c + 4, rate);
    u0 = u1;
    u1 = second(up, c + P + 1);
    m0 = m1;
    m1 = m2;
    m2 = second(mid, c + 2);
    d0 = d1;
    d1 = second(down, c + P + 1);
  }
}

template <typename MakeRow>
void step_lattice(MakeRow make_row, uint32_t source, uint32_t destination,
                  const LatticeWeights& w) {
  for (uint32_t r = 0; r < kLatticeSize; ++r) {
    const auto row_of = [&](uint32_t buffer, uint32_t row) {
      return make_row(buffer + kRowBytes * (row & kLatticeMask));
    };
    const auto up = row_of(source, r - 1), mid = row_of(source, r), down = row_of(source, r + 1);
    const auto out = row_of(destination, r);
    if ((r & 1) == 0) {
      step_row<0>(up, mid, down, out, w);
    } else {
      step_row<1>(up, mid, down, out, w);
    }
  }
}

}  // namespace

// Strip reset: r3 = the surface record. The columns that the surface's move
// from last frame's lattice column (+88) to this frame's (+64) uncovered,
// counted from last frame's buffer column (+80), and likewise the rows (+68,
// +92, +84), become still water {rest level, zero} in all 256 rows or
// columns of the step's buffer. Runs while paused too.
PPC_FUNC_IMPL(__imp__sub_82657020) {
  const WaterSurface& s = surface_at(base, ctx);
  const uint32_t buffer = step_buffer(base, s);
  if (buffer == 0) return;
  const float rest = s.rest_level;
  const float zero = guest::load_f32(base, kImageZero);
  reset_uncovered(s.lattice_column, s.previous[2], s.previous[0], [&](uint32_t column) {
    for (uint32_t r = 0; r < kLatticeSize; ++r) {
      put_still(base, vertex_address(buffer, r, column), rest, zero);
    }
  });
  reset_uncovered(s.lattice_row, s.previous[3], s.previous[1], [&](uint32_t row) {
    for (uint32_t c = 0; c < kLatticeSize; ++c) {
      put_still(base, vertex_address(buffer, row, c), rest, zero);
    }
  });
}

// Lattice step: r3 = the surface record. Every vertex of the step's buffer
// from the vertex and its six neighbours in the other buffer (the previous
// state). Nothing while paused. The spare vertex is neither read nor written.
PPC_FUNC_IMPL(__imp__sub_826572A0) {
  if (kWaterPause(base) != 0) return;
  const WaterSurface& s = surface_at(base, ctx);
  const uint32_t destination = step_buffer(base, s);
  const uint32_t source = previous_buffer(base, s);
  if (destination == 0 || source == 0) return;
  const float k1 = kFrameStepFactor(base) * guest::load_f32(base, kK1Base);
  const LatticeWeights w{s.rest_level, guest::load_f32(base, kK0), k1, guest::load_f32(base, kK2),
                         guest::load_f32(base, kK3)};
  constexpr uint32_t kLatticeBytes = 8 * kVertexCount;
  if (guest::crosses_high_region(source, kLatticeBytes) ||
      guest::crosses_high_region(destination, kLatticeBytes)) {
    step_lattice([&](uint32_t row) { return GuestRow{base, row}; }, source, destination, w);
  } else {
    step_lattice([&](uint32_t row) { return HostRow{guest::host_ptr(base, row)}; }, source,
                 destination, w);
  }
}

// Small-value guard: r3 = the surface record. Visits the vertices
// (+144 mod 128) + 128 m of the step's buffer below the vertex count (+60,
// at most the lattice's 65,536): a second value strictly between zero and e
// becomes e, then one strictly between e- and zero becomes e-; a height
// strictly between L and L + e becomes L + e, then one strictly between
// L - e and L becomes L - e (L the rest level). Bounds and NaN stay.
// Nothing while paused.
PPC_FUNC_IMPL(__imp__sub_82657B60) {
  if (kWaterPause(base) != 0) return;
  const WaterSurface& s = surface_at(base, ctx);
  const uint32_t buffer = step_buffer(base, s);
  if (buffer == 0) return;
  const float zero = guest::load_f32(base, kImageZero);
  const float e = guest::load_f32(base, kGuardBand);
  const float e_low = guest::load_f32(base, kGuardLowEdge);
  const float rest = s.rest_level;
  const float low = rest - e;
  const float high = rest + e;
  const int64_t count = std::min<int64_t>(s.vertices[1].get(), kVertexCount);
  for (int64_t j = s.step_count & 127; j < count; j += 128) {
    const uint32_t vertex = buffer + 8 * static_cast<uint32_t>(j);
    float second = guest::load_f32(base, vertex + 4);
    if (zero < second && second < e) {
      second = e;
      guest::store_f32(base, vertex + 4, second);
    }
    if (e_low < second && second < zero) guest::store_f32(base, vertex + 4, e_low);
    float height = guest::load_f32(base, vertex);
    if (rest < height && height < high) {
      height = high;
      guest::store_f32(base, vertex, height);
    }
    if (low < height && height < rest) guest::store_f32(base, vertex, low);
  }
}
