// The shape-blend list builder through its translated entry point, blending
// four shapes of 2,000 vectors into a double-buffered vertex buffer through
// a scatter list, against a plain host loop forming the same weighted sum of
// float3 arrays in host byte order with the same scatter places:
//
//   shape_blend_list/{ours,host}   for every vector, the weighted sum of the
//                                  four shapes' vectors written at its place.
//
// The places are a permutation of the buffer's vectors, so each is written
// once per run.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "guest_world.h"

namespace velra::bench {
namespace {

constexpr uint32_t kVectors = 2000, kShapes = 4;
constexpr std::array<float, kShapes> kWeights = {0.5f, 0.25f, -0.125f, 0.375f};

constexpr uint32_t kModel = kBufferA;
constexpr uint32_t kHeader = kModel + 0x100;
constexpr uint32_t kDirectory = kHeader + 0x800;
constexpr uint32_t kMesh = kModel + 0x1000, kList = kModel + 0x1100, kPart = kModel + 0x1200;
constexpr uint32_t kBindings = kModel + 0x1300, kObjects = kModel + 0x2000;
constexpr uint32_t kSet = kModel + 0x3000, kIndices = kModel + 0x4000, kWeightsAt = kModel + 0x4100;
constexpr uint32_t kScatter = kBufferA + 0x100000, kShapeData = kBufferA + 0x200000;
constexpr uint32_t kVertices = kBufferB, kOtherVertices = kBufferB + 0x100000;
constexpr uint32_t kParity = 0x83C0A828, kBufferTracker = 0x83C9B828;
constexpr uint32_t kFirstSection = 3;

float shape_value(uint32_t shape, uint32_t v, uint32_t lane) {
  return 0.5f * static_cast<float>(shape + 1) + 0.001f * static_cast<float>(v) +
         0.25f * static_cast<float>(lane);
}
uint32_t place(uint32_t v) { return (v * 7) % kVectors; }

// A model of one part with one double-buffered mesh of one binding (its two
// sets on two buffer objects), a shape set of four shapes and its scatter
// list, and the list of four index/weight pairs.
void put_blend(GuestWorld& world) {
  uint8_t* base = world.base;
  auto put = [base](uint32_t a, uint32_t v) { guest::store_u32(base, a, v); };
  put(kModel, kModel + 0x10);
  put(kModel + 0x10, kHeader);
  put(kHeader + 0x14, 0x400);  // buffer-index block
  put(kHeader + 0x400 + 0x20, kFirstSection);
  put(kHeader + 0x24, kDirectory - kHeader);
  put(kDirectory + 0x20, 1);
  put(kDirectory + 0x2C, kModel + 0x80);
  put(kModel + 0x80, kPart);
  put(kPart + 0x28, kList);
  put(kList + 0x14, 1);
  put(kList + 0x20, kModel + 0x90);
  put(kModel + 0x90, kMesh);
  put(kMesh, kBindings);
  put(kMesh + 4, 1);
  put(kMesh + 0x20, 1);
  put(kBindings, 0);
  for (uint32_t q = 0; q < 2; ++q) {
    const uint32_t object = kObjects + 0x40 * q;
    put(kHeader + 0x24 + 16 * (kFirstSection + q), object - 12 - kHeader);
    put(object + 0x18, q == 0 ? kVertices : kOtherVertices);
    put(object + 0x1C, 12 * kVectors);
  }
  put(kParity, 0);

  put(kSet + 12, 0);
  put(kSet + 16, 0);
  put(kSet + 20, kShapes);
  put(kSet + 24, kScatter);
  for (uint32_t i = 0; i < kShapes; ++i) {
    const uint32_t shape = kShapeData + 0x10000 * i;
    put(kSet + 28 + 4 * i, shape);
    for (uint32_t v = 0; v < kVectors; ++v)
      for (uint32_t l = 0; l < 3; ++l)
        guest::store_f32(base, shape + 12 * v + 4 * l, shape_value(i, v, l));
  }
  for (uint32_t v = 0; v < kVectors; ++v)
    put(kScatter + 4 * v, (v == 0 ? 0u : 0x80000000u) | 12 * place(v));
  put(kScatter + 4 * kVectors, 0xFFFFFFFFu);
  for (uint32_t k = 0; k < kShapes; ++k) {
    put(kIndices + 4 * k, kShapes - 1 - k);
    guest::store_f32(base, kWeightsAt + 4 * k, kWeights[k]);
  }
  world.ctx.r3 = kBufferTracker;
  sub_8262D0F8(world.ctx, base);
}

void run_ours(GuestWorld& world) {
  world.ctx.r3 = kModel;
  world.ctx.r4 = kSet;
  world.ctx.r5 = kShapes;
  world.ctx.r6 = kIndices;
  world.ctx.r7 = kWeightsAt;
  sub_824B4A00(world.ctx, world.base);
}

// ---- The host reference ----

using V3 = std::array<float, 3>;

struct HostBlend {
  std::array<std::vector<V3>, kShapes> shapes;
  std::vector<uint32_t> places;
  std::vector<V3> out;
  HostBlend() : places(kVectors), out(kVectors) {
    for (uint32_t i = 0; i < kShapes; ++i) {
      shapes[i].resize(kVectors);
      for (uint32_t v = 0; v < kVectors; ++v)
        for (uint32_t l = 0; l < 3; ++l) shapes[i][v][l] = shape_value(i, v, l);
    }
    for (uint32_t v = 0; v < kVectors; ++v) places[v] = place(v);
  }
  void run() {
    for (uint32_t v = 0; v < kVectors; ++v) {
      V3 acc = {0.0f, 0.0f, 0.0f};
      for (uint32_t k = 0; k < kShapes; ++k) {
        const V3& s = shapes[kShapes - 1 - k][v];
        for (uint32_t l = 0; l < 3; ++l) acc[l] = kWeights[k] * s[l] + acc[l];
      }
      out[places[v]] = acc;
    }
  }
};

// Both sides give the same vertices, to the bit.
bool same_result(GuestWorld& world) {
  run_ours(world);
  HostBlend host;
  host.run();
  for (uint32_t p = 0; p < kVectors; ++p)
    for (uint32_t l = 0; l < 3; ++l)
      if (guest::load_f32(world.base, kVertices + 12 * p + 4 * l) != host.out[p][l]) return false;
  return true;
}

void ShapeBlendList_Ours(benchmark::State& state) {
  GuestWorld world;
  put_blend(world);
  if (!same_result(world)) state.SkipWithError("the blend differs from the host reference");
  for (auto _ : state) {
    run_ours(world);
    benchmark::ClobberMemory();
  }
}

void ShapeBlendList_Host(benchmark::State& state) {
  HostBlend host;
  for (auto _ : state) {
    host.run();
    benchmark::DoNotOptimize(host.out.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace
}  // namespace velra::bench

BENCHMARK(velra::bench::ShapeBlendList_Ours)->Name("shape_blend_list/ours");
BENCHMARK(velra::bench::ShapeBlendList_Host)->Name("shape_blend_list/host");
