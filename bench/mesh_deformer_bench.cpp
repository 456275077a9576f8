// The two mesh deformers of the location scenes through their translated
// entry points on guest memory, against plain host loops on host arrays that
// do the same work:
// - deformer/cloth_step: one step of a 16 x 16 cloth grid whose top row is
//   pinned (springs, integration, gravity, pins and the stretch limiter),
//   started each pass from the same slightly disturbed sheet;
// - deformer/wobble_fill: the impact wobble's fill of one 32 x 32 vertex
//   mesh part (stride 32): every base position displaced by the wobble into
//   the current buffer copy. Ours includes the two buffer locks and unlocks
//   with their page protection and the platform call log (cleared each pass).
// Before timing, each "ours" checks its output against the host loop's.
//
// The pairs are deformer/cloth_step/{ours,host} and
// deformer/wobble_fill/{ours,host}.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "guest_world.h"
#include "orun/kernel/kernel_state.h"
#include "platform/d3d/d3d.h"

namespace velra::bench {
namespace {

using V4 = std::array<float, 4>;

// ---- cloth step ----

constexpr uint32_t kRows = 16, kColumns = 16, kNodeCount = kRows * kColumns;
// The node array takes 256 * 112 = 28672 bytes, so it fits the 0x10000 gap before kSaved. The
// wobble's addresses start higher in the same buffer.
constexpr uint32_t kGrid = kBufferA, kDesc = kBufferA + 0x100, kInitial = kBufferA + 0x1000;
constexpr uint32_t kNodes = kBufferA + 0x10000, kSaved = kBufferA + 0x20000;
// The host loop uses these constants directly and put_cloth copies them into guest memory, so one
// edit changes both sides. kSkip is twice kStretch because it limits nodes two columns or rows
// apart.
constexpr float kStep = 0.25f, kStretch = 1.1f, kSkip = 2.2f, kShare = 0.5f;
constexpr float kGravity = -0.02f, kStiffness = 0.5f;
constexpr float kClothTolerance = 1e-3f;

V4 start_position(uint32_t i) {
  const float r = static_cast<float>(i / kColumns), c = static_cast<float>(i % kColumns);
  const float wave = 0.15f * static_cast<float>((i * 7) % 5);  // a disturbed sheet
  return {c + 0.1f * wave, -r * 1.05f, wave, 1.0f};
}
bool pinned(uint32_t i) { return i < kColumns; }

void put_cloth(uint8_t* base) {
  guest::store_f32(base, 0x82063DE0, kStep);
  guest::store_f32(base, 0x821CD6DC, kStretch);
  guest::store_f32(base, 0x823E9434, 0.0f);
  guest::store_f32(base, 0x820BD90C, kShare);
  guest::store_f32(base, 0x82C09C48, kSkip);
  guest::store_u32(base, kGrid + 48, kDesc);
  guest::store_u32(base, kGrid + 52, kNodes);
  guest::store_f32(base, kDesc + 0, 1.0f);
  guest::store_f32(base, kDesc + 4, 1.0f);
  guest::store_f32(base, kDesc + 8, kGravity);
  guest::store_f32(base, kDesc + 16, kStiffness);
  guest::store_u32(base, kDesc + 20, kRows);
  guest::store_u32(base, kDesc + 24, kColumns);
  guest::store_u32(base, kDesc + 28, kNodeCount);
  guest::store_u32(base, kDesc + 40, kInitial);
  guest::store_f32(base, kDesc + 1672, 1.0f);
  for (uint32_t i = 0; i < kNodeCount; ++i) {
    const V4 p = start_position(i);
    const uint32_t node = kNodes + 112 * i;
    // The same point goes to +0, +16 and +80, just as start_cloth gives a host node equal
    // position, initial and anchor values.
    for (uint32_t l = 0; l < 4; ++l) {
      guest::store_f32(base, node + 4 * l, p[l]);
      guest::store_f32(base, node + 16 + 4 * l, p[l]);
      guest::store_f32(base, node + 80 + 4 * l, p[l]);
    }
    guest::store_u32(base, node + 96, pinned(i) ? 1 : 0);
  }
  // Keeps an untouched copy of the nodes, which step_ours puts back before each step. It has to be
  // taken after the loop above has filled them all.
  guest::copy_guest(base, kSaved, kNodes, 112 * kNodeCount);
}

void step_ours(GuestWorld& world) {
  // Without this restore each pass would continue from the last one and the sheet would settle,
  // changing the work measured. The copy is part of the timed pass, and ClothStep_Host makes its
  // own in the same place.
  guest::copy_guest(world.base, kNodes, kSaved, 112 * kNodeCount);
  world.ctx.r3 = kGrid;
  sub_825A7E78(world.ctx, world.base);
}

struct HostNode {
  V4 position, initial, velocity, anchor;
  bool pinned;
};

float length3(const V4& d) { return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]); }
V4 direction(const V4& d, float length) {
  // Two nodes at the same point have no direction. The zero vector makes a spring between them
  // push neither one, and avoids a division by zero.
  if (length == 0) return {0, 0, 0, 0};
  return {d[0] / length, d[1] / length, d[2] / length, d[3] / length};
}
V4 minus(const V4& a, const V4& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]}; }

struct HostCloth {
  std::vector<HostNode> nodes;

  // Pulls the ends together when the spring is longer than rest and pushes them apart when
  // shorter, with equal and opposite changes. At length 1.2 and rest 1 the change in speed is 0.25
  // * 0.5 * 0.2 = 0.025. Only velocities change, so later springs still see the starting
  // positions.
  void spring(uint32_t a, uint32_t b, float rest) {
    const V4 d = minus(nodes[b].position, nodes[a].position);
    const float length = length3(d);
    const V4 n = direction(d, length);
    const float k = kStep * kStiffness * (length - rest);
    for (int l = 0; l < 4; ++l) {
      nodes[a].velocity[l] += k * n[l];
      nodes[b].velocity[l] -= k * n[l];
    }
  }
  bool limit(uint32_t a, uint32_t b, float most) {
    const V4 d = minus(nodes[b].position, nodes[a].position);
    const float length = length3(d);
    // Returns whether anything moved, which is what keeps the passes in step going. A NaN length
    // also ends here, as the comparison is then false.
    if (!(length > most)) return false;
    const V4 n = direction(d, length);
    V4 excess;
    // What remains is the part of the distance beyond the limit. At length 1.3 and limit 1.1 it is
    // 0.2 along the link: two free nodes move 0.1 each, while a free node tied to a pinned one
    // takes the whole 0.2.
    for (int l = 0; l < 4; ++l) excess[l] = d[l] - most * n[l];
    for (int l = 0; l < 4; ++l) {
      if (nodes[a].pinned) {
        nodes[b].position[l] -= excess[l];
      } else if (!nodes[b].pinned) {
        nodes[a].position[l] += kShare * excess[l];
        nodes[b].position[l] -= kShare * excess[l];
      } else {
        nodes[a].position[l] += excess[l];
      }
    }
    return true;
  }
  void step() {
    for (uint32_t r = 0; r < kRows; ++r) {
      for (uint32_t c = 0; c < kColumns; ++c) {
        const uint32_t a = r * kColumns + c;
        // Linking only to the left and upper neighbour visits each edge once, 480 springs in all.
        // Adding the right or lower one would count edges twice.
        if (c > 0) spring(a, a - 1, 1.0f);
        if (r > 0) spring(a, a - kColumns, 1.0f);
      }
    }
    for (HostNode& node : nodes) {
      for (int l = 0; l < 4; ++l) node.position[l] += kStep * node.velocity[l];
    }
    for (HostNode& node : nodes) {
      if (!node.pinned) {
        // Gravity is added after the positions have moved, so it first shows in the position of a
        // following step. Moving this above the integration would change the result.
        node.velocity[1] += kGravity;
        continue;
      }
      // Puts a pinned node back where it was anchored and clears its velocity, which undoes the
      // integration above. The limiter runs later and so measures from the true pin positions.
      node.initial = node.anchor;
      node.position = node.initial;
      node.velocity = {0, 0, 0, 0};
    }
    const float diagonal = std::sqrt(2.0f) * kStretch;
    bool corrected = true;
    // Fixing one link can stretch another, so the sweeps repeat until a whole pass corrects
    // nothing, but at most 10 times. Positions change in place and each test sees the earlier
    // corrections, so the order of sweeps and links is part of the result.
    for (int pass = 0; pass < 10 && corrected; ++pass) {
      corrected = false;
      for (uint32_t r = 0; r < kRows; ++r) {
        for (uint32_t c = 0; c < kColumns; ++c) {
          const uint32_t a = r * kColumns + c;
          // The |= operator does not short-circuit, so limit still runs after an earlier
          // correction. Rewriting it with || would skip links.
          if (c > 0) corrected |= limit(a, a - 1, kStretch);
          if (r > 0) corrected |= limit(a, a - kColumns, kStretch);
        }
      }
      for (uint32_t r = 0; r < kRows; ++r) {
        for (uint32_t c = 0; c < kColumns; ++c) {
          const uint32_t a = r * kColumns + c;
          // The up-left and down-left links together cover both diagonals of each grid cell once.
          // Their limit is sqrt(2) * 1.1, about 1.556.
          if (r > 0 && c > 0) corrected |= limit(a, a - kColumns - 1, diagonal);
          if (r + 1 < kRows && c > 0) corrected |= limit(a, a + kColumns - 1, diagonal);
        }
      }
      for (uint32_t r = 0; r < kRows; ++r) {
        for (uint32_t c = 0; c < kColumns; ++c) {
          const uint32_t a = r * kColumns + c;
          if (c >= 2) corrected |= limit(a, a - 2, kSkip);
          if (r >= 2) corrected |= limit(a, a - 2 * kColumns, kSkip);
        }
      }
    }
  }
};

HostCloth start_cloth() {
  HostCloth cloth;
  for (uint32_t i = 0; i < kNodeCount; ++i) {
    const V4 p = start_position(i);
    cloth.nodes.push_back({p, p, {0, 0, 0, 0}, p, pinned(i)});
  }
  return cloth;
}

void ClothStep_Ours(benchmark::State& state) {
  GuestWorld world;
  put_cloth(world.base);
  step_ours(world);
  HostCloth reference = start_cloth();
  reference.step();
  for (uint32_t i = 0; i < kNodeCount; ++i) {
    for (uint32_t l = 0; l < 3; ++l) {
      const float ours = guest::load_f32(world.base, kNodes + 112 * i + 4 * l);
      // Written as a negated <= so that a NaN counts as a difference too. Only x, y and z are
      // compared.
      if (!(std::fabs(ours - reference.nodes[i].position[l]) <= kClothTolerance)) {
        state.SkipWithError("the cloth step differs from the host loop");
        return;
      }
    }
  }
  for (auto _ : state) {
    step_ours(world);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kNodeCount);
}

void ClothStep_Host(benchmark::State& state) {
  const HostCloth start = start_cloth();
  HostCloth cloth = start;
  for (auto _ : state) {
    // Assigning equally long vectors reuses the storage, so the timed loop copies nodes without
    // allocating.
    cloth.nodes = start.nodes;
    cloth.step();
    benchmark::DoNotOptimize(cloth.nodes.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kNodeCount);
}

// ---- wobble fill ----

constexpr uint32_t kSide = 32, kVertices = kSide * kSide, kStride = 32;
constexpr uint32_t kSlot = 3, kWobble = kBufferA + 0x40000, kParams = kWobble + 0x100;
constexpr uint32_t kBlock = kBufferA + 0x50000;
// Index of the base buffer's entry in the block. The two copies follow it at kFirst + 1 and kFirst
// + 2.
constexpr uint32_t kFirst = 2;
constexpr float kWobbleTolerance = 1e-5f;
constexpr V4 kImpact{1.5f, -2.0f, 0.0f, 0.0f}, kOffset{0.3f, 0.6f, -0.2f, 0.0f};
constexpr V4 kLimit{12.0f, 12.0f, 12.0f, 12.0f}, kCentre{0.5f, 0.25f, 0.0f, 0.0f};

// Spreads x and y from -8 to 7.5 in steps of 0.5. Every |x| is below the limit of 12, so all
// vertices take the displaced path. Vertex 33 is (-7.5, -7.5, 0.05).
V4 base_vertex(uint32_t i) {
  return {static_cast<float>(i % kSide) * 0.5f - 8.0f, static_cast<float>(i / kSide) * 0.5f - 8.0f,
          0.01f * static_cast<float>(i % 7), 0.0f};
}

// The model of slot kSlot: one object with one part whose stream (number 0)
// has its base buffer and two copies, each one page-aligned allocation.
uint32_t put_wobble(uint8_t* base) {
  guest::store_f32(base, 0x82063DE0, 1.0f);
  guest::store_f32(base, 0x82064320, 0.5f);
  guest::store_f32(base, 0x820BD90C, 0.5f);
  guest::store_f32(base, 0x823E9434, 0.0f);
  guest::store_f32(base, 0x82050330 + 4, 2 * std::numbers::pi_v<float>);
  guest::store_f32(base, 0x82050330 + 12, 1 / (2 * std::numbers::pi_v<float>));
  double term = 1;
  for (int n = 1; n <= 11; ++n) {
    // Builds the cosine series coefficients, each from the one before: -1/2, 1/24, -1/720 and so
    // on. The running term stays in double and is narrowed only when stored, so rounding does not
    // build up.
    term = -term / ((2 * n - 1) * (2 * n));
    guest::store_f32(base, 0x820502D0 + 4 * n, static_cast<float>(term));
  }
  for (uint32_t l = 0; l < 4; ++l) {
    guest::store_f32(base, 0x83C45030 + 4 * l, kLimit[l]);
    guest::store_f32(base, 0x83C45040 + 4 * l, kCentre[l]);
    guest::store_f32(base, kWobble + 48 + 4 * l, kOffset[l]);
    guest::store_f32(base, kWobble + 80 + 4 * l, kImpact[l]);
  }
  guest::store_u32(base, kWobble + 20, 0);
  guest::store_u32(base, kWobble + 24, 0xFFFFFFFFu);
  guest::store_u32(base, kWobble + 28, kSlot);
  guest::store_u32(base, kWobble + 96, kParams);
  put_single_part_model(base, kSlot, kBlock, kFirst, 0, kVertices, kStride);
  // This is 32768 bytes, a whole number of 4 KB pages, so all three buffers cut from the one
  // allocation start on a page boundary. A vertex count that breaks this would let page protection
  // on one buffer reach its neighbour.
  const uint32_t size = kVertices * kStride;
  const uint32_t data =
      orun::CurrentKernelState()
          .AllocateVirtual(0, 3 * size, orun::kMemCommit | orun::kMemReserve, 0x402)
          .address;
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t offset = 0x1000 + 0x40 * k;
    guest::store_u32(base, kBlock + 20 + 16 * (kFirst + k), offset);
    guest::store_u32(base, kBlock + offset + 12 + 24, data + k * size);
    guest::store_u32(base, kBlock + offset + 12 + 28, size);
  }
  // Only the base buffer is filled here. The copies get their positions from the fill itself, so
  // the later check reads what the routine wrote.
  for (uint32_t i = 0; i < kVertices; ++i) {
    const V4 p = base_vertex(i);
    for (uint32_t l = 0; l < 3; ++l) guest::store_f32(base, data + kStride * i + 4 * l, p[l]);
  }
  return data + size;  // copy 0, the current one
}

// The wobble's displacement in plain host floats.
struct HostWobble {
  float weight;  // W.x W.y, which depends only on the impact point

  // Needs only the impact point, so the cosines are computed once, outside the timed host loop.
  // The arguments are about 0.021 and -0.047, each factor is about 0.061, and the weight comes to
  // about 0.0037.
  HostWobble() {
    float w[2];
    for (int l = 0; l < 2; ++l) {
      const float x = (kImpact[l] - kCentre[l]) * 0.5f * 0.5f / kLimit[l];
      w[l] = (1.0f - std::cos(0.5f * std::cos(x))) * 0.5f;
    }
    weight = w[0] * w[1];
  }
  void displace(const float* in, float* out) const {
    // A vertex at or beyond the x limit, or with a NaN there, is copied unchanged. The y
    // coordinate is not tested.
    if (!(std::fabs(in[0]) < kLimit[0])) {
      for (int l = 0; l < 3; ++l) out[l] = in[l];
      return;
    }
    const float dx = in[0] - kImpact[0], dy = in[1] - kImpact[1];
    // The effect is strongest at the impact point and fades with distance in x and y, while z
    // plays no part. One unit away in x alone halves it, as 1 / (1 + 1) = 0.5.
    const float factor = 1.0f / (dx * dx + 1.0f) * (1.0f / (dy * dy + 1.0f)) * weight;
    for (int l = 0; l < 3; ++l) out[l] = in[l] + kOffset[l] * factor;
  }
};

void fill_ours(GuestWorld& world) {
  world.ctx.r3 = kWobble;
  sub_825AA668(world.ctx, world.base);
  // Each fill adds to the platform call log, so it is emptied here to keep it from growing over
  // the iterations.
  platform::d3d::CallLog().clear();
}

void WobbleFill_Ours(benchmark::State& state) {
  GuestWorld world;
  const uint32_t copy = put_wobble(world.base);
  fill_ours(world);
  const HostWobble wobble;
  for (uint32_t i = 0; i < kVertices; ++i) {
    const V4 p = base_vertex(i);
    float expected[3];
    wobble.displace(p.data(), expected);
    for (uint32_t l = 0; l < 3; ++l) {
      const float ours = guest::load_f32(world.base, copy + kStride * i + 4 * l);
      if (!(std::fabs(ours - expected[l]) <= kWobbleTolerance)) {
        state.SkipWithError("the wobble fill differs from the host loop");
        // put_wobble returned the first copy, one buffer past the start of the allocation, so the
        // base address is found by stepping back. The early return needs its own release, matching
        // the one at the end.
        orun::CurrentKernelState().FreeVirtual(copy - kVertices * kStride);
        return;
      }
    }
  }
  for (auto _ : state) {
    fill_ours(world);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
  orun::CurrentKernelState().FreeVirtual(copy - kVertices * kStride);
}

void WobbleFill_Host(benchmark::State& state) {
  std::vector<float> source(kVertices * kStride / 4), destination(kVertices * kStride / 4);
  for (uint32_t i = 0; i < kVertices; ++i) {
    const V4 p = base_vertex(i);
    for (uint32_t l = 0; l < 3; ++l) source[i * kStride / 4 + l] = p[l];
  }
  const HostWobble wobble;
  // Lets the source pointer escape, so the compiler can't treat the vertex values as known and
  // compute the results ahead of the loop.
  benchmark::DoNotOptimize(source.data());
  for (auto _ : state) {
    for (uint32_t i = 0; i < kVertices; ++i) {
      wobble.displace(&source[i * kStride / 4], &destination[i * kStride / 4]);
    }
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}

BENCHMARK(ClothStep_Ours)->Name("deformer/cloth_step/ours");
BENCHMARK(ClothStep_Host)->Name("deformer/cloth_step/host");
BENCHMARK(WobbleFill_Ours)->Name("deformer/wobble_fill/ours");
BENCHMARK(WobbleFill_Host)->Name("deformer/wobble_fill/host");

}  // namespace
}  // namespace velra::bench
