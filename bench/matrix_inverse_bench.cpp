// The scene code's 4x4 matrix inverse through its translated entry point,
// against a plain host cofactor inverse of the same matrices:
//
//   scene_inverse/{ours,host}   64 well-conditioned matrices (turns, scales
//                               and translations) inverted one after the
//                               other; ours passes each by value in r5..r10
//                               and the caller's area, as the game's callers
//                               do, and gets the inverse and its determinant
//                               back in guest memory.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/engine/shader_state.h"
#include "guest_world.h"
#include "host_inverse.h"

namespace velra::bench {
namespace {

using game::engine::Mat4;

constexpr uint32_t kMatrices = 64;
constexpr uint32_t kResults = kBufferA;
constexpr uint32_t kDeterminant = kBufferB;

std::vector<Mat4> matrices() {
  std::vector<Mat4> out(kMatrices);
  for (uint32_t i = 0; i < kMatrices; ++i) {
    const float a = 0.1f * static_cast<float>(i), s = 1.0f + 0.05f * static_cast<float>(i % 7);
    const float c = std::cos(a), n = std::sin(a);
    out[i] = {{{c * s, n * s, 0.0f, 0.0f},
               {-n, c, 0.25f, 0.0f},
               {0.0f, -0.25f, s, 0.0f},
               {static_cast<float>(i), 2.0f, -3.0f, 1.0f}}};
  }
  return out;
}

void guest_inverse(GuestWorld& world, const Mat4& m, uint32_t result) {
  game::engine::pass_matrix(world.ctx, world.base, m, 2);
  world.ctx.r3 = result;
  world.ctx.r4 = kDeterminant;
  sub_8241E808(world.ctx, world.base);
}

// Both sides invert every matrix to within a few units in the last place.
bool same_inverses(GuestWorld& world, const std::vector<Mat4>& in) {
  for (uint32_t i = 0; i < kMatrices; ++i) {
    guest_inverse(world, in[i], kResults + 64 * i);
    const Mat4 ours = game::engine::load_mat4(world.base, kResults + 64 * i);
    const Mat4 host = host_inverse(in[i]);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        if (!(std::fabs(ours.m[r][c] - host.m[r][c]) <= 1e-4f * (1.0f + std::fabs(host.m[r][c]))))
          return false;
  }
  return true;
}

void SceneInverse_Ours(benchmark::State& state) {
  GuestWorld world;
  const std::vector<Mat4> in = matrices();
  if (!same_inverses(world, in)) state.SkipWithError("the inverse differs from the host reference");
  for (auto _ : state) {
    for (uint32_t i = 0; i < kMatrices; ++i) guest_inverse(world, in[i], kResults + 64 * i);
    benchmark::ClobberMemory();
  }
}

void SceneInverse_Host(benchmark::State& state) {
  const std::vector<Mat4> in = matrices();
  std::vector<Mat4> out(kMatrices);
  for (auto _ : state) {
    for (uint32_t i = 0; i < kMatrices; ++i) out[i] = host_inverse(in[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace
}  // namespace velra::bench

BENCHMARK(velra::bench::SceneInverse_Ours)->Name("scene_inverse/ours");
BENCHMARK(velra::bench::SceneInverse_Host)->Name("scene_inverse/host");
