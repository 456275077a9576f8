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

// The textbook adjugate: the 2x2 determinants of the lower and upper two rows,
// the cofactors from them, divided by the determinant.
Mat4 host_inverse(const Mat4& m) {
  const float(*a)[4] = m.m;
  const float s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
  const float s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
  const float s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
  const float s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
  const float s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
  const float s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
  const float c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
  const float c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
  const float c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
  const float c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
  const float c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
  const float c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
  const float r = 1.0f / (s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
  Mat4 o;
  o.m[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * r;
  o.m[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * r;
  o.m[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * r;
  o.m[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * r;
  o.m[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * r;
  o.m[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * r;
  o.m[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * r;
  o.m[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * r;
  o.m[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * r;
  o.m[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * r;
  o.m[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * r;
  o.m[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * r;
  o.m[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * r;
  o.m[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * r;
  o.m[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * r;
  o.m[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * r;
  return o;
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
