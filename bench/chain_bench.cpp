// The procedural chain through its translated entry points on guest memory,
// against a plain host float Verlet chain on host arrays doing the same
// work: chain/step_deform is one step of a 16-node chain pinned at node 0
// (2 substeps of drift, integration, 4 relaxation passes with the middle-out
// sweep, the pin and the damping), started each pass from the same bent
// chain, followed by the deformation of the 512 bound vertices (stride 32) of
// its model part into a write buffer. Ours includes the buffer locks and
// unlocks with their page protection and the platform call log (cleared
// each pass). Before timing, ours checks its nodes and vertices against the
// host loop's.
//
// The pair is chain/step_deform/{ours,host}.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "guest_world.h"
#include "orun/kernel/kernel_state.h"
#include "platform/d3d/d3d.h"

namespace velra::bench {
namespace {

using V4 = std::array<float, 4>;

// These values go both into guest memory through put_chain and into HostChain, so the two chains
// stay comparable only while each side takes them from here.
constexpr uint32_t kNodeCount = 16, kSubsteps = 2, kRelaxations = 4;
constexpr uint32_t kVertices = 512, kStride = 32, kSlot = 3;
constexpr float kRest = 1.0f, kDrift = -0.01f, kDamping = 0.98f, kStiffness = 0.5f;
constexpr float kStepFloat = 1.0f, kSpread = 1.8f;
// With an exponent and a step of 1 the damping factor is pow(0.98, 1 / 1) = 0.98 per substep.
constexpr double kExponent = 1.0;
// Absolute limit per component, for node positions and deformed vertices alike.
constexpr float kTolerance = 1e-3f;

// The ranges must not overlap: the rest table takes 16 * 16 = 0x100 bytes, and the nodes take 112
// * 16 = 0x700 bytes, which ends well below kSaved.
constexpr uint32_t kSim = kBufferA, kParams = kBufferA + 0x100, kRestTable = kBufferA + 0x200;
constexpr uint32_t kNodes = kBufferA + 0x1000, kSaved = kBufferA + 0x2000;
constexpr uint32_t kBinding = kBufferB, kBlock = kBufferA + 0x10000;

V4 rest_position(uint32_t i) { return {static_cast<float>(i), 0, 0, 1}; }
// The chain a pass starts from: bent and moving.
V4 start_position(uint32_t i) {
  const float f = static_cast<float>(i);
  // Links start both too short and too long: the first is about 0.91 long, while the last rises by
  // 0.05 * (225 - 196) = 1.45, so relaxation has to push and pull.
  return {f * 0.9f, 0.05f * f * f, 0.1f * static_cast<float>(i % 3), 1};
}
V4 start_velocity(uint32_t i) { return {0, 0.02f * static_cast<float>(i % 4), 0, 0}; }
V4 vertex_position(uint32_t j) {
  const float t = static_cast<float>(j);
  // x runs from -0.4 to about 15.57, past the last node at 15, so the binding's out-of-range case
  // is exercised too.
  return {t / 32.0f - 0.4f, 0.2f * static_cast<float>(j % 5) - 0.4f,
          0.1f * static_cast<float>(j % 3), 0};
}
// Node frames: a small turn about z growing along the chain.
std::array<V4, 4> node_matrix(uint32_t i) {
  const float a = 0.05f * static_cast<float>(i);
  const float c = std::cos(a), s = std::sin(a);
  // Each row is the image of one axis, and deform() multiplies offsets as row vectors to match.
  return {V4{c, s, 0, 0}, V4{-s, c, 0, 0}, V4{0, 0, 1, 0}, V4{0, 0, 0, 1}};
}

void store4(uint8_t* base, uint32_t at, const V4& v) {
  for (uint32_t l = 0; l < 4; ++l) guest::store_f32(base, at + 4 * l, v[l]);
}

struct ChainWorld {
  uint32_t data = 0;  // rest buffer, then the two write buffers

  // Skips the rest buffer: t = 0 gives data + 16384 and t = 1 gives data + 32768.
  uint32_t write_buffer(uint32_t t) const { return data + (1 + t) * kVertices * kStride; }
};

// The chain, its parameters and the model of slot kSlot with one part of one
// element (relative slot 1: rest buffer slot 2, write buffers 3 and 4), bound
// once.
ChainWorld put_chain(GuestWorld& world) {
  // Order matters here: parameters, nodes and model must be in place before the binding call, and
  // the matrices are filled in after it. The caller owns the returned allocation and must free it.
  uint8_t* base = world.base;
  ChainWorld out;
  guest::store_f32(base, 0x82063DE0, 1.0f);
  guest::store_f32(base, 0x820BD90C, 0.5f);
  guest::store_f64(base, 0x823EB870, kExponent);
  guest::store_f32(base, 0x823E9434, 0.0f);
  guest::store_f32(base, 0x82200B94, kSpread);
  guest::store_f32(base, 0x833B84CC, kStepFloat);
  guest::store_u32(base, kSim + 48, kParams);
  guest::store_u32(base, kSim + 52, kNodes);
  guest::store_f32(base, kParams + 0, kRest);
  guest::store_f32(base, kParams + 4, kDrift);
  guest::store_f32(base, kParams + 8, kDamping);
  guest::store_f32(base, kParams + 12, kStiffness);
  guest::store_u32(base, kParams + 20, kNodeCount);
  guest::store_u32(base, kParams + 24, kRestTable);
  guest::store_u32(base, kParams + 28, kSubsteps);
  guest::store_u32(base, kParams + 32, kRelaxations);
  for (uint32_t i = 0; i < kNodeCount; ++i) {
    // A node record is 112 bytes: position at 0, the same start position again at 16 (the host's
    // previous), velocity at 32, rest position at 80 and a flag at 96 that is set for node 0
    // alone, the node the host loop pins.
    const uint32_t node = kNodes + 112 * i;
    store4(base, kRestTable + 16 * i, rest_position(i));
    store4(base, node, start_position(i));
    store4(base, node + 16, start_position(i));
    store4(base, node + 32, start_velocity(i));
    store4(base, node + 80, rest_position(i));
    guest::store_u32(base, node + 96, i == 0 ? 1 : 0);
  }
  // Snapshot of the start state; step_deform_ours copies it back so that passes do not build on
  // each other.
  guest::copy_guest(base, kSaved, kNodes, 112 * kNodeCount);

  put_single_part_model(base, kSlot, kBlock, 2, 1, kVertices, kStride);
  const uint32_t size = kVertices * kStride;
  out.data = orun::CurrentKernelState()
                 .AllocateVirtual(0, 3 * size, orun::kMemCommit | orun::kMemReserve, 0x402)
                 .address;
  // Points slots 2, 3 and 4 at consecutive thirds of the allocation, k = 0 being the rest buffer.
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t offset = 0x1000 + 0x40 * k, header = kBlock + offset + 12;
    guest::store_u32(base, kBlock + 16 * (2 + k) + 36, offset);
    guest::store_u32(base, header + 20, 0xFFFF0000u);
    guest::store_u32(base, header + 24, out.data + k * size);
    guest::store_u32(base, header + 28, size);
  }
  for (uint32_t j = 0; j < kVertices; ++j) store4(base, out.data + kStride * j, vertex_position(j));

  world.ctx.r3 = kSim, world.ctx.r4 = 0, world.ctx.r5 = 0, world.ctx.r6 = kBinding;
  world.ctx.r7 = kSlot;
  sub_825B1990(world.ctx, base);
  // The matrix address is loaded only after the call above, since nothing here stores it. Each
  // node takes 64 bytes, 16 per row, with the same values as HostChain::frames.
  const uint32_t matrices = guest::load_u32(base, kSim + 100);
  for (uint32_t i = 0; i < kNodeCount; ++i) {
    const auto m = node_matrix(i);
    for (uint32_t r = 0; r < 4; ++r) store4(base, matrices + 64 * i + 16 * r, m[r]);
  }
  platform::d3d::CallLog().clear();
  return out;
}

// Restores the nodes, steps the chain, then deforms from the stepped nodes. r3 is set again before
// the second call because it is also the return register, so the first call may overwrite it.
void step_deform_ours(GuestWorld& world) {
  guest::copy_guest(world.base, kNodes, kSaved, 112 * kNodeCount);
  world.ctx.r3 = kSim;
  sub_825B1348(world.ctx, world.base);
  world.ctx.r3 = kSim;
  sub_825B2380(world.ctx, world.base);
  platform::d3d::CallLog().clear();
}

V4 sub(const V4& a, const V4& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]}; }
// Ignores w, which sub() does subtract.
float length3(const V4& d) { return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]); }

// The same chain in plain host floats.
struct HostChain {
  std::vector<V4> position, previous, velocity;
  std::vector<uint32_t> node_of;
  std::vector<V4> offset;
  std::vector<std::array<V4, 4>> frames;
  // Flat floats, eight per vertex as in the 32-byte guest stride; only the first three of each are
  // used.
  std::vector<float> source, destination;

  HostChain() {
    for (uint32_t i = 0; i < kNodeCount; ++i) {
      position.push_back(start_position(i));
      previous.push_back(start_position(i));
      velocity.push_back(start_velocity(i));
      frames.push_back(node_matrix(i));
    }
    source.assign(kVertices * kStride / 4, 0.0f);
    destination.assign(kVertices * kStride / 4, 0.0f);
    for (uint32_t j = 0; j < kVertices; ++j) {
      const V4 v = vertex_position(j);
      for (uint32_t l = 0; l < 3; ++l) source[j * kStride / 4 + l] = v[l];
      // Adding half a link before truncating picks the nearest node along x: 1.6 becomes 2.1 and
      // binds to node 2.
      int k = static_cast<int>((v[0] + kRest * 0.5f) / kRest);
      // An index outside the chain goes to the last node, even one below zero. The final vertex
      // gives 15.57 + 0.5 = 16.07, so 16 becomes 15.
      if (k < 0 || k > static_cast<int>(kNodeCount) - 1) k = kNodeCount - 1;
      node_of.push_back(static_cast<uint32_t>(k));
      // The offset's w comes out as -1, but deform() reads only x, y and z.
      offset.push_back(sub({v[0], v[1], v[2], 0}, rest_position(static_cast<uint32_t>(k))));
    }
  }
  // Moves only the outer node, straight away from the inner one, until they are limit apart: at
  // length 1.5 and limit 1.8 it moves 0.3. Pairs already far enough apart are left alone, and a
  // zero length returns before the division.
  void spread(uint32_t outer, uint32_t inner, float limit) {
    const V4 d = sub(position[outer], position[inner]);
    const float len = length3(d);
    if (!(len < limit) || len == 0) return;
    for (int l = 0; l < 4; ++l) position[outer][l] += d[l] / len * (limit - len);
  }
  // Splits the correction evenly. At length 1.2 the share is -0.2 * 0.5 / 1.2, so each end moves
  // 0.1 inwards and the link is back at 1.0.
  void relax(uint32_t from, uint32_t to) {
    const V4 d = sub(position[to], position[from]);
    const float len = length3(d);
    if (len == 0) return;
    const float share = (kRest - len) * kStiffness / len;
    for (int l = 0; l < 4; ++l) {
      position[from][l] -= d[l] * share;
      position[to][l] += d[l] * share;
    }
  }
  void step() {
    const uint32_t n = kNodeCount;
    const V4 anchor = rest_position(0);
    for (uint32_t s = 0; s < kSubsteps; ++s) {
      for (uint32_t i = 0; i < n; ++i) {
        position[i][1] += kDrift * kStepFloat;
        for (int l = 0; l < 4; ++l) position[i][l] += velocity[i][l];
      }
      const float m = static_cast<float>(n) * 0.5f;
      for (uint32_t it = 0; it < kRelaxations; ++it) {
        // With 16 nodes m is 8 and j runs from 0 to 6, so a falls from 8 to 2 and b rises from 8
        // to 14. The sweep spreads nodes 7 and 9 first and ends with nodes 1 and 15.
        for (uint32_t j = 0; static_cast<float>(j) < m - 1; ++j) {
          const auto a = static_cast<uint32_t>(m - static_cast<float>(j));
          const auto b = static_cast<uint32_t>(static_cast<float>(j) + m);
          if (a >= 1 && a + 1 < n) spread(a - 1, a + 1, kRest * kSpread);
          if (b >= 1 && b + 1 < n) spread(b + 1, b - 1, kRest * kSpread);
        }
        position[0] = anchor;  // the pinned node's pair is skipped
        for (uint32_t i = 1; i + 1 < n; ++i) relax(i, i + 1);
        // The return sweep ends with the pair (1, 0), which also shifts node 0; that is why the
        // anchor is written again afterwards.
        for (uint32_t j = n - 1; j >= 1; --j) relax(j, j - 1);
        position[0] = anchor;
        velocity[0] = {0, 0, 0, 0};
      }
      const float f = std::pow(kDamping, static_cast<float>(kExponent / kStepFloat));
      for (uint32_t i = 0; i < n; ++i) {
        // Velocity comes from the whole move of the substep, corrections included, so previous may
        // only be updated after it is read.
        for (int l = 0; l < 4; ++l) velocity[i][l] = (position[i][l] - previous[i][l]) * f;
        previous[i] = position[i];
      }
    }
  }
  void deform() {
    for (uint32_t j = 0; j < kVertices; ++j) {
      const uint32_t k = node_of[j];
      const auto& m = frames[k];
      const V4& off = offset[j];
      const V4 d = sub(position[k], rest_position(k));
      for (uint32_t l = 0; l < 3; ++l) {
        // Under an identity frame turned equals off, the two cancel below, and the vertex simply
        // follows its node's displacement d.
        const float turned = off[0] * m[0][l] + off[1] * m[1][l] + off[2] * m[2][l] + m[3][l];
        destination[j * kStride / 4 + l] = source[j * kStride / 4 + l] + turned + d[l] - off[l];
      }
    }
  }
};

void StepDeform_Ours(benchmark::State& state) {
  GuestWorld world;
  const ChainWorld chain = put_chain(world);
  step_deform_ours(world);
  HostChain reference;
  reference.step();
  reference.deform();
  bool same = true;
  for (uint32_t i = 0; i < kNodeCount; ++i) {
    for (uint32_t l = 0; l < 3; ++l) {
      const float ours = guest::load_f32(world.base, kNodes + 112 * i + 4 * l);
      // A NaN fails this comparison, so it counts as a difference.
      same = same && std::fabs(ours - reference.position[i][l]) <= kTolerance;
    }
  }
  for (uint32_t j = 0; j < kVertices; ++j) {
    for (uint32_t l = 0; l < 3; ++l) {
      const float ours = guest::load_f32(world.base, chain.write_buffer(0) + kStride * j + 4 * l);
      same = same && std::fabs(ours - reference.destination[j * kStride / 4 + l]) <= kTolerance;
    }
  }
  if (!same) {
    state.SkipWithError("the chain step and deform differ from the host loop");
    // The buffers are released by hand on both ways out of the function.
    orun::CurrentKernelState().FreeVirtual(chain.data);
    return;
  }
  for (auto _ : state) {
    step_deform_ours(world);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
  orun::CurrentKernelState().FreeVirtual(chain.data);
}

void StepDeform_Host(benchmark::State& state) {
  const HostChain start;
  HostChain chain = start;
  for (auto _ : state) {
    // Only these three change in step(); the bindings, frames and source stay fixed, and deform()
    // overwrites its output from source.
    chain.position = start.position;
    chain.previous = start.previous;
    chain.velocity = start.velocity;
    chain.step();
    chain.deform();
    benchmark::DoNotOptimize(chain.destination.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}

BENCHMARK(StepDeform_Ours)->Name("chain/step_deform/ours");
BENCHMARK(StepDeform_Host)->Name("chain/step_deform/host");

}  // namespace
}  // namespace velra::bench
