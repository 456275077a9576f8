// The hanging grid sheet of the location scenes through its translated entry
// points on guest memory, against plain host loops on host arrays that do
// the same work:
// - sheet/step: one frame of a 16 x 8 sheet (16 nodes per strand, 8 strands)
//   with 4 sub-steps, started each pass from the same disturbed sheet: the
//   interior nodes, the two corners, the bar between them and a tilt (one
//   arc cosine) per moved node;
// - sheet/vertex_write: the vertex write of a 2 x 1024 vertex part (stride
//   32) bound to such a sheet with tilted nodes: one X rotation per vertex,
//   node position plus rotated offset. Ours includes the buffer locks and
//   unlocks with their page protection and the platform call log (cleared
//   each pass).
// Before timing, each "ours" checks its output against the host loop's: the
// step its positions and velocities (the guest's arc cosine is a polynomial
// of its image constants, which the bench fills with a straight line, so the
// tilts are not compared), the vertex write every written position.
//
// The pairs are sheet/step/{ours,host} and sheet/vertex_write/{ours,host}.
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

constexpr uint32_t kW = 16, kH = 8, kNodeCount = kW * kH, kSubSteps = 4;
constexpr uint32_t kSheet = kBufferA, kParams = kBufferA + 0x100;
// Nodes are 96 bytes each, so the live array takes 128 * 96 = 0x3000 bytes and ends at +0x4000,
// and the saved copy ends at +0xB000. A larger sheet must still fit below kSaved, and its copy
// below kIndices at +0x10000.
constexpr uint32_t kNodes = kBufferA + 0x1000, kSaved = kBufferA + 0x8000;
constexpr float kS0 = 1.0f, kS1 = 1.5f;
constexpr float kZCoupling = 0.1f, kZStiffness = 0.05f, kZDamping = 0.9f;
constexpr float kYCoupling = 0.1f, kYStiffness = 0.05f, kYDamping = 0.9f;
constexpr float kCoupleScale = 0.25f, kLimitScale = 0.5f, kCornerDamp = 0.9f, kWeight = 0.5f;
constexpr float kReference = -1.0f;
constexpr float kStepTolerance = 1e-4f;

// Rest place of node i on strand j, plus a disturbance. Row i == 0 gets none, since no step moves
// that row. For j = 0, i = 1 the wave is 0.05 * (7 % 5) = 0.1, which gives (0, -0.95, 0.1, 0).
V4 start_position(uint32_t j, uint32_t i) {
  const float wave = i == 0 ? 0.0f : 0.05f * static_cast<float>((j * 3 + i * 7) % 5);
  return {kS1 * static_cast<float>(j), -kS0 * static_cast<float>(i) + 0.5f * wave, wave, 0.0f};
}

void put_constants(uint8_t* base) {
  guest::store_f32(base, 0x823E9434, 0.0f);
  guest::store_f32(base, 0x82063DE0, 1.0f);
  guest::store_f32(base, 0x821CE4A4, kCoupleScale);
  guest::store_f32(base, 0x820BD90C, kLimitScale);
  guest::store_f32(base, 0x823EC13C, kCornerDamp);
  guest::store_f32(base, 0x823EBB18, kCornerDamp);
  guest::store_f32(base, 0x82064494, kWeight);
  guest::store_f32(base, 0x8228BBA8, kWeight);
  guest::store_f32(base, 0x8228B9B0, kReference);
  // A straight-line arc cosine pi/2 (1 - x) for |x| < 2.
  for (uint32_t i = 0; i < 48; i += 4) guest::store_f32(base, 0x82050300 + i, 0.0f);
  // This address is the last of the twelve words the loop above sets to zero, so the store has to
  // come after it.
  guest::store_f32(base, 0x8205032C, std::numbers::pi_v<float> / 2);
  guest::store_f32(base, 0x82050330, std::numbers::pi_v<float>);
  for (uint32_t i = 0; i < 16; i += 4) guest::store_f32(base, 0x822A7660 + i, 2.0f);
  put_sine_cosine_constants(base);  // for the rotation builder
}

// Builds the guest counterpart of HostSheet. Both take their nodes from start_position and their
// parameters from the same constants, so a change to one side alone makes the comparison fail.
void put_sheet(uint8_t* base) {
  put_constants(base);
  guest::store_u32(base, kSheet + 40, 1);
  guest::store_u32(base, kSheet + 52, kParams);
  guest::store_u32(base, kSheet + 56, kNodes);
  guest::store_u32(base, kSheet + 72, kW);
  guest::store_u32(base, kSheet + 76, kH);
  const float params[8] = {kS0,       kS1,        kZCoupling,  kZStiffness,
                           kZDamping, kYCoupling, kYStiffness, kYDamping};
  for (uint32_t k = 0; k < 8; ++k) guest::store_f32(base, kParams + 4 * k, params[k]);
  guest::store_u32(base, kParams + 44, kSubSteps);
  // The rest threshold; sub_step has the same 1e-12 written out as a literal, and the two must
  // agree.
  guest::store_f32(base, kParams + 48, 1e-12f);
  for (uint32_t j = 0; j < kH; ++j) {
    for (uint32_t i = 0; i < kW; ++i) {
      const uint32_t node = kNodes + 96 * (j * kW + i);
      // Clearing the whole node makes velocity (+16) and tilt (+84) start at zero, as the empty
      // braces do for a HostNode.
      guest::fill_guest(base, node, 0, 96);
      const V4 p = start_position(j, i);
      for (uint32_t l = 0; l < 4; ++l) guest::store_f32(base, node + 4 * l, p[l]);
    }
  }
  guest::copy_guest(base, kSaved, kNodes, 96 * kNodeCount);
}

// Puts back the saved nodes and the active word before the call, so that each pass does the same
// work instead of following a sheet that settles. The copy is part of the timed pass, as the
// assignment from start is on the host side.
void step_ours(GuestWorld& world) {
  guest::copy_guest(world.base, kNodes, kSaved, 96 * kNodeCount);
  guest::store_u32(world.base, kSheet + 40, 1);
  world.ctx.r3 = kSheet;
  sub_825B6750(world.ctx, world.base);
}

// ---- the host sheet ----

struct HostNode {
  // p0 and v0 are the position and velocity at the start of the sub-step, which neighbours read so
  // that the result doesn't depend on the order of the strands. The array a sums the displacement
  // over a frame.
  V4 p, v, p0, v0, a;
  float t;
};

struct HostSheet {
  std::vector<HostNode> nodes;
  bool active = true;

  HostSheet() {
    for (uint32_t j = 0; j < kH; ++j) {
      for (uint32_t i = 0; i < kW; ++i) nodes.push_back({start_position(j, i), {}, {}, {}, {}, 0});
    }
  }
  HostNode& at(uint32_t j, uint32_t i) { return nodes[j * kW + i]; }

  // Signed angle between the segment from the node above and straight down. With dy = -1 and dz =
  // 0 the cosine is 1 and the tilt 0; with dy = -1 and dz = 1 it is 0.707 and the tilt -0.785. The
  // clamp keeps rounding from pushing acos out of its domain, and for two coinciding nodes fmin
  // turns the 0/0 into 1, so the tilt is 0.
  static void tilt(HostNode& n, const HostNode& above) {
    const float dy = n.p[1] - above.p[1], dz = n.p[2] - above.p[2];
    const float c = dy * kReference / (std::sqrt(dy * dy + dz * dz) * std::fabs(kReference));
    const float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, c)));
    n.t = dz > 0 ? -angle : angle;
  }
  static void moved(HostNode& n) {
    for (int l = 0; l < 4; ++l) n.a[l] += n.p[l] - n.p0[l];
  }
  // The squared length of the velocity, with no root taken; sub_step only sums it to see whether
  // anything still moves.
  static float speed(const HostNode& n) {
    return n.v[0] * n.v[0] + n.v[1] * n.v[1] + n.v[2] * n.v[2];
  }

  // Advances every row but the first by one unit of time. The order matters: the snapshot comes
  // first, the interior and corner velocities are computed from it, and the bar is laid between
  // corners that have already moved.
  void sub_step() {
    // The share of its own velocity a node keeps: 1 - 0.1 * 0.25 = 0.975 with these constants.
    const float ay = 1 - kYCoupling * kCoupleScale, az = 1 - kZCoupling * kCoupleScale;
    float motion = 0, rest = 0;
    for (HostNode& n : nodes) {
      n.p0 = n.p;
      n.v0 = n.v;
    }
    for (uint32_t j = 0; j < kH; ++j) {
      // Row 0 is left out and so holds the sheet up; the last row belongs to the corner and bar
      // loops below.
      for (uint32_t i = 1; i + 1 < kW; ++i) {
        HostNode& n = at(j, i);
        const HostNode &a = at(j, i - 1), &b = at(j, i + 1);
        float cy = 0, cz = 0, dy = 0, dz = 0, cvy = 0, cvz = 0, dvy = 0, dvz = 0;
        // An outer strand lacks one neighbour, whose terms stay zero; the sheet does not wrap
        // round.
        if (j > 0) {
          const HostNode& c = at(j - 1, i);
          cy = c.p0[1] - n.p0[1], cz = c.p0[2] - n.p0[2], cvy = c.v0[1], cvz = c.v0[2];
        }
        if (j + 1 < kH) {
          const HostNode& d = at(j + 1, i);
          dy = d.p0[1] - n.p0[1], dz = d.p0[2] - n.p0[2], dvy = d.v0[1], dvz = d.v0[2];
        }
        const float uy = (cvy + dvy + b.v0[1] + a.v0[1]) * kYCoupling + n.v0[1] * ay;
        // Each bracket is zero when the node is kS0 away from its neighbour along the strand, as
        // in a sheet hanging at rest. The z sum needs no such term because the resting sheet lies
        // at z = 0.
        const float sy = (b.p0[1] - n.p0[1] + kS0) + (a.p0[1] - n.p0[1] - kS0) + dy + cy;
        n.v[1] = sy * kYStiffness + uy * kYDamping;
        const float uz = (a.v0[2] + cvz + dvz + b.v0[2]) * kZCoupling + n.v0[2] * az;
        const float sz = (a.p0[2] - n.p0[2]) + dz + cz + (b.p0[2] - n.p0[2]);
        n.v[2] = sz * kZStiffness + uz * kZDamping;
        n.p[1] += n.v[1];
        n.p[2] += n.v[2];
        moved(n);
        // The node above was moved earlier in this same loop, so the tilt is taken between two new
        // positions, unlike the velocities.
        tilt(n, a);
        motion += speed(n);
      }
    }
    const float length = (kW - 1) * kS0, reach = 1 / length;
    for (const uint32_t j : {0u, kH - 1}) {
      // The two bottom corners pull on each other across the bar. The second one runs after the
      // first has moved, so the partner is read through p0 and v0 only.
      const uint32_t partner = j == 0 ? kH - 1 : 0;
      HostNode& n = at(j, kW - 1);
      const HostNode &p = at(partner, kW - 1), &a = at(j, kW - 2);
      const float uy = n.v0[1] * ay + p.v0[1] * kYCoupling;
      const float uz = (p.v0[2] * kWeight + a.v0[2] * kWeight) * kZCoupling + n.v0[2] * az;
      // Lowest height for a strand of length 15 swung out by z, with the circle replaced by a
      // parabola. For z = 3 it is 9 / 15 * 0.5 - 15 = -14.7, where the exact arc gives about
      // -14.697.
      const float limit = n.p[2] * n.p[2] * reach * kLimitScale - length;
      n.v[1] = ((p.p0[1] - n.p0[1]) + (-length - n.p[1])) * kYStiffness + uy * kCornerDamp;
      n.v[2] = ((p.p0[2] - n.p0[2]) * kWeight + (a.p0[2] - n.p0[2]) * kWeight) * kZStiffness +
               uz * kCornerDamp;
      // The clamp acts on the height before this sub-step's velocity is added, so a corner may
      // still end slightly below the limit.
      if (n.p[1] < limit) n.p[1] = limit;
      n.p[2] += n.v[2];
      n.p[1] += n.v[1];
      moved(n);
      tilt(n, a);
      rest += std::fabs(n.p[2]);
      motion += speed(n);
    }
    // The nodes between the corners are not simulated: position and velocity are interpolated,
    // which keeps the bar straight. For j = 1 the weight is 1/7, so x is 10.5 / 7 = 1.5, its
    // starting value.
    const HostNode &q0 = at(0, kW - 1), &q1 = at(kH - 1, kW - 1);
    for (uint32_t j = 1; j + 1 < kH; ++j) {
      HostNode& n = at(j, kW - 1);
      const float t = static_cast<float>(j) / (kH - 1);
      for (int l = 0; l < 4; ++l) {
        n.p[l] = q0.p[l] + t * (q1.p[l] - q0.p[l]);
        n.v[l] = q0.v[l] + t * (q1.v[l] - q0.v[l]);
      }
      moved(n);
      tilt(n, at(j, kW - 2));
    }
    // Both sums must vanish: a sheet at the turning point of a swing has almost no velocity, but
    // its corners are still away from z = 0. A NaN fails the comparison and leaves the sheet
    // active.
    if (1e-12f > motion && 1e-12f > rest) active = false;
  }
  void step() {
    // The displacement is summed per frame, across all sub-steps, so it is cleared here and not in
    // sub_step.
    for (HostNode& n : nodes) n.a[0] = n.a[1] = n.a[2] = 0;
    for (uint32_t s = 0; s < kSubSteps && active; ++s) sub_step();
  }
};

void SheetStep_Ours(benchmark::State& state) {
  GuestWorld world;
  put_sheet(world.base);
  step_ours(world);
  HostSheet reference;
  reference.step();
  for (uint32_t k = 0; k < kNodeCount; ++k) {
    for (uint32_t l = 0; l < 3; ++l) {
      const float p = guest::load_f32(world.base, kNodes + 96 * k + 4 * l);
      const float v = guest::load_f32(world.base, kNodes + 96 * k + 16 + 4 * l);
      // Written as a negated <= so that a NaN on either side counts as a difference.
      if (!(std::fabs(p - reference.nodes[k].p[l]) <= kStepTolerance) ||
          !(std::fabs(v - reference.nodes[k].v[l]) <= kStepTolerance)) {
        state.SkipWithError("the sheet step differs from the host loop");
        return;
      }
    }
  }
  for (auto _ : state) {
    step_ours(world);
    benchmark::ClobberMemory();
  }
  // One item is one node in one sub-step, 128 * 4 = 512 per iteration, counted alike on both
  // sides.
  state.SetItemsProcessed(state.iterations() * kNodeCount * kSubSteps);
}

void SheetStep_Host(benchmark::State& state) {
  const HostSheet start;
  HostSheet sheet = start;
  for (auto _ : state) {
    // Also restores the active flag; the node vector already has the right size, so the copy
    // reuses its storage.
    sheet = start;
    sheet.step();
    benchmark::DoNotOptimize(sheet.nodes.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kNodeCount * kSubSteps);
}

// ---- vertex write ----

constexpr uint32_t kElements = 2, kPerElement = 1024, kVertices = kElements * kPerElement;
constexpr uint32_t kStride = 32, kSlot = 3, kPart = 0;
constexpr uint32_t kIndices = kBufferA + 0x10000, kOffsets = kBufferA + 0x20000;
constexpr uint32_t kData = kBufferB;  // ModelData
constexpr float kWriteTolerance = 1e-4f;

// 37 and 128 share no factor, so any 128 consecutive vertices visit each node once, in scattered
// order: vertex 4 uses node 148 % 128 = 20.
uint32_t node_of(uint32_t n) { return (n * 37) % kNodeCount; }
V4 offset_of(uint32_t n) {
  const float f = static_cast<float>(n % 11);
  return {0.1f * f, 0.05f * f - 0.2f, 0.3f - 0.02f * f, 0.0f};
}
float tilt_of(uint32_t k) { return 0.01f * static_cast<float>(k % 13) - 0.06f; }

// The sheet above bound to a model part of two elements, each with its two
// write buffers on one page-aligned allocation. Returns the allocation.
uint32_t put_part(uint8_t* base) {
  // Has to come before the tilts, since it clears the nodes. The saved copy is made inside it and
  // therefore holds no tilts.
  put_sheet(base);
  for (uint32_t k = 0; k < kNodeCount; ++k)
    guest::store_f32(base, kNodes + 96 * k + 84, tilt_of(k));
  guest::store_u32(base, kSheet + 32, kPart);
  guest::store_u32(base, kSheet + 36, kSlot);
  guest::store_u32(base, kSheet + 60, kIndices);
  guest::store_u32(base, kSheet + 64, kOffsets);
  for (uint32_t n = 0; n < kVertices; ++n) {
    guest::store_u32(base, kIndices + 4 * n, node_of(n));
    const V4 o = offset_of(n);
    for (uint32_t l = 0; l < 4; ++l) guest::store_f32(base, kOffsets + 16 * n + 4 * l, o[l]);
  }
  const uint32_t holder = kData - 0x20;
  guest::store_u32(base, 0x839478A0 + 4 * kSlot, holder);
  guest::store_u32(base, holder, holder + 8);
  guest::store_u32(base, holder + 8, kData);
  // The words at +20 and +36 of the model, and the buffer entries filled below, hold offsets from
  // kData; the other links are full guest addresses.
  guest::store_u32(base, kData + 20, 0x100);
  guest::store_u32(base, kData + 0x100 + 32, 1);
  guest::store_u32(base, kData + 36, 0x200);
  guest::store_u32(base, kData + 0x200 + 32, 1);
  guest::store_u32(base, kData + 0x200 + 44, kData + 0x300);
  guest::store_u32(base, kData + 0x300, kData + 0x400);
  guest::store_u32(base, kData + 0x400 + 40, kData + 0x500);
  guest::store_u32(base, kData + 0x500 + 20, kElements);
  guest::store_u32(base, kData + 0x500 + 32, kData + 0x540);
  const uint32_t size = kPerElement * kStride;
  // The caller owns this allocation and must free it. It holds four buffers of 1024 * 32 = 32,768
  // bytes, two per element, with those of one element side by side.
  const uint32_t data =
      orun::CurrentKernelState()
          .AllocateVirtual(0, 2 * kElements * size, orun::kMemCommit | orun::kMemReserve, 0x402)
          .address;
  for (uint32_t e = 0; e < kElements; ++e) {
    const uint32_t element = kData + 0x600 + 0x40 * e, geometry = kData + 0x800 + 0x20 * e;
    guest::store_u32(base, kData + 0x540 + 4 * e, element);
    guest::store_u32(base, element, geometry);
    guest::store_u32(base, element + 20, kPerElement);
    guest::store_u32(base, geometry, 2 * e + 1);
    guest::store_u32(base, geometry + 4, kStride);
    for (uint32_t t = 0; t < 2; ++t) {
      // Element 0 gets buffers 2 and 3, element 1 gets 4 and 5. That is the 1 stored at +32 of the
      // first table plus the element's own 2 * e + 1, plus t.
      const uint32_t n = 2 + 2 * e + t, block = kData + 0x1000 + 0x40 * n;
      guest::store_u32(base, kData + 16 * n + 36, block - kData);
      guest::store_u32(base, block + 12 + 20, 0xFFFF0000u);
      guest::store_u32(base, block + 12 + 24, data + (2 * e + t) * size);
      guest::store_u32(base, block + 12 + 28, size);
    }
  }
  return data;
}

void write_ours(GuestWorld& world) {
  world.ctx.r3 = kSheet;
  sub_825B6FD8(world.ctx, world.base);
  platform::d3d::CallLog().clear();
}

// The inputs of put_part in host arrays, made by the same functions and in the same node order, j
// * kW + i, so that node_index means the same on both sides.
struct HostPart {
  std::vector<V4> nodes, offsets;
  std::vector<float> tilts;
  std::vector<uint32_t> node_index;

  HostPart() {
    for (uint32_t j = 0; j < kH; ++j) {
      for (uint32_t i = 0; i < kW; ++i) nodes.push_back(start_position(j, i));
    }
    for (uint32_t k = 0; k < kNodeCount; ++k) tilts.push_back(tilt_of(k));
    for (uint32_t n = 0; n < kVertices; ++n) {
      node_index.push_back(node_of(n));
      offsets.push_back(offset_of(n));
    }
  }
  void write(float* out) const {
    for (uint32_t n = 0; n < kVertices; ++n) {
      const uint32_t k = node_index[n];
      // Worked out per vertex although vertices share nodes, to match the one rotation per vertex
      // of the guest routine.
      const float c = std::cos(tilts[k]), s = std::sin(tilts[k]);
      const V4& o = offsets[n];
      float* v = out + n * (kStride / 4);
      // Three of the eight floats in a vertex are written; the rest are left alone, which is why
      // the check compares three.
      v[0] = o[0] + nodes[k][0];
      v[1] = o[1] * c - o[2] * s + nodes[k][1];
      v[2] = o[1] * s + o[2] * c + nodes[k][2];
    }
  }
};

void VertexWrite_Ours(benchmark::State& state) {
  GuestWorld world;
  const uint32_t data = put_part(world.base);
  write_ours(world);  // fills buffer 0 of each element
  std::vector<float> expected(kVertices * kStride / 4);
  HostPart().write(expected.data());
  for (uint32_t n = 0; n < kVertices; ++n) {
    const uint32_t e = n / kPerElement, v = n % kPerElement;
    // Finds the vertex in buffer 0 of its element, skipping two buffers per element. Vertex 1500
    // is number 476 of element 1, at data + 65,536 + 15,232.
    const uint32_t at = data + 2 * e * kPerElement * kStride + kStride * v;
    for (uint32_t l = 0; l < 3; ++l) {
      const float ours = guest::load_f32(world.base, at + 4 * l);
      if (!(std::fabs(ours - expected[n * (kStride / 4) + l]) <= kWriteTolerance)) {
        state.SkipWithError("the vertex write differs from the host loop");
        // The early exit has to free the allocation as well, since nothing else in this function
        // does.
        orun::CurrentKernelState().FreeVirtual(data);
        return;
      }
    }
  }
  for (auto _ : state) {
    write_ours(world);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
  orun::CurrentKernelState().FreeVirtual(data);
}

void VertexWrite_Host(benchmark::State& state) {
  const HostPart part;
  std::vector<float> out(kVertices * kStride / 4);
  for (auto _ : state) {
    part.write(out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}

BENCHMARK(SheetStep_Ours)->Name("sheet/step/ours");
BENCHMARK(SheetStep_Host)->Name("sheet/step/host");
BENCHMARK(VertexWrite_Ours)->Name("sheet/vertex_write/ours");
BENCHMARK(VertexWrite_Host)->Name("sheet/vertex_write/host");

}  // namespace
}  // namespace velra::bench
