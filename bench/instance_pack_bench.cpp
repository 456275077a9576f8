// The instance pack of the animation evaluators through its translated entry
// point, against a plain host loop doing the same work on the same data:
//
//   instance_pack/{ours,host}   256 instance matrices of a double-buffered
//                               instance list packed into its next vertex
//                               stream (each matrix transposed, its float
//                               +48 the unit minus the instance's float,
//                               the stream's protection switched around the
//                               writes), against a host copy-and-transpose
//                               of the same matrices into a host array.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "guest_world.h"
#include "orun/kernel/kernel_state.h"

namespace velra::bench {
namespace {

constexpr uint32_t kInstances = 256;
constexpr uint32_t kList = kBufferA;
constexpr uint32_t kListMethods = kBufferA + 0x100;
constexpr uint32_t kHeaders = kBufferA + 0x200;  // two 32-byte stream headers
constexpr uint32_t kMatrices = kBufferA + 0x1000;
constexpr uint32_t kFloats = kMatrices + 64 * kInstances;
constexpr uint32_t kStreamBytes = 64 * kInstances;

using Matrices = std::vector<std::array<float, 16>>;

// Matrix k holds k + i / 16 in element i; float k is k / 512.
Matrices instance_matrices() {
  Matrices m(kInstances);
  for (uint32_t k = 0; k < kInstances; ++k)
    for (uint32_t i = 0; i < 16; ++i) m[k][i] = static_cast<float>(k) + static_cast<float>(i) / 16;
  return m;
}
float instance_float(uint32_t k) { return static_cast<float>(k) / 512; }

// The list as its set-up leaves it, with both streams in a virtual
// allocation and slot 0 holding every instance.
uint32_t lay_out_list(GuestWorld& world) {
  uint8_t* base = world.base;
  const uint32_t streams =
      orun::CurrentKernelState()
          .AllocateVirtual(0, 2 * kStreamBytes, orun::kMemCommit | orun::kMemReserve, 0x402)
          .address;
  if (streams == 0) return 0;
  guest::store_f32(base, 0x82063DE0, 1.0f);
  guest::store_u32(base, kListMethods + 40, 0x825AD898);  // the list's count getter
  guest::store_u32(base, kList, kListMethods);
  guest::store_u32(base, kList + 4, kInstances);
  guest::store_u32(base, kList + 8, kMatrices);
  guest::store_u32(base, kList + 12, kFloats);
  guest::store_u32(base, kList + 16, 2);  // stream kind
  for (uint32_t s = 0; s < 2; ++s) {
    guest::store_u32(base, kHeaders + 32 * s + 28, kStreamBytes);
    guest::store_u32(base, kList + 28 + 4 * s, kHeaders + 32 * s);
    guest::store_u32(base, kList + 36 + 4 * s, streams + kStreamBytes * s);
  }
  guest::store_u32(base, kList + 132, kInstances);
  guest::store_u32(base, kList + 136, kInstances);
  const Matrices m = instance_matrices();
  for (uint32_t k = 0; k < kInstances; ++k) {
    for (uint32_t i = 0; i < 16; ++i) guest::store_f32(base, kMatrices + 64 * k + 4 * i, m[k][i]);
    guest::store_f32(base, kFloats + 4 * k, instance_float(k));
  }
  return streams;
}

void pack(GuestWorld& world) {
  world.ctx.r3 = kList;
  sub_825ABAE0(world.ctx, world.base);
}

void host_pack(const Matrices& in, const std::vector<float>& floats, Matrices& out) {
  for (uint32_t k = 0; k < kInstances; ++k) {
    for (uint32_t r = 0; r < 4; ++r)
      for (uint32_t c = 0; c < 4; ++c) out[k][4 * c + r] = in[k][4 * r + c];
    out[k][12] = 1.0f - floats[k];
  }
}

void InstancePack_Ours(benchmark::State& state) {
  GuestWorld world;
  const uint32_t streams = lay_out_list(world);
  if (streams == 0) {
    state.SkipWithError("no stream memory");
    return;
  }
  // Both sides first give the same records.
  pack(world);
  const Matrices in = instance_matrices();
  std::vector<float> floats(kInstances);
  for (uint32_t k = 0; k < kInstances; ++k) floats[k] = instance_float(k);
  Matrices expected(kInstances);
  host_pack(in, floats, expected);
  for (uint32_t k = 0; k < kInstances; ++k) {
    for (uint32_t i = 0; i < 16; ++i) {
      if (guest::load_f32(world.base, streams + 64 * k + 4 * i) != expected[k][i]) {
        state.SkipWithError("the packed records differ from the host reference");
        return;
      }
    }
  }
  for (auto _ : state) {
    pack(world);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kInstances);
  orun::CurrentKernelState().FreeVirtual(streams);
}

void InstancePack_Host(benchmark::State& state) {
  const Matrices in = instance_matrices();
  std::vector<float> floats(kInstances);
  for (uint32_t k = 0; k < kInstances; ++k) floats[k] = instance_float(k);
  Matrices out(kInstances);
  benchmark::DoNotOptimize(in.data());  // the matrices are read afresh every pass
  for (auto _ : state) {
    host_pack(in, floats, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kInstances);
}

}  // namespace
}  // namespace velra::bench

BENCHMARK(velra::bench::InstancePack_Ours)->Name("instance_pack/ours");
BENCHMARK(velra::bench::InstancePack_Host)->Name("instance_pack/host");
