// A chain for the chain tests: the simulation object, its parameters, node
// array, rest table and node matrices in fixture memory, and the image's
// constants at chosen values (K1 = 1, K2 = 0.5, K3 = 2, K4 = 0, K5 = 1.5,
// K6 = -1, step float 2, so the damping power is the damping itself).
#pragma once

#include <array>
#include <vector>

#include "game_test.h"
#include "scene/animation_evaluators/chains.h"

namespace velra::test {

class ChainSimFixture : public virtual GameTest {
 protected:
  static constexpr uint32_t kSim = 0x83E20000, kParams = 0x83E20100, kNodes = 0x83E20200;
  static constexpr uint32_t kRest = 0x83E20A00, kMatrices = 0x83E20C00;
  using Vec = std::array<float, 4>;

  void SetUp() override {
    GameTest::SetUp();
    namespace ae = game::animation_evaluators;
    put_f32(ae::kChainK1, 1.0f);
    put_f32(ae::kChainK2, 0.5f);
    put_f64(ae::kChainK3, 2.0);
    put_f32(ae::kChainK4, 0.0f);
    put_f32(ae::kChainK5, 1.5f);
    put_f32(ae::kChainK6, -1.0f);
    put_f32(ae::kChainStepFloat, 2.0f);
    put_u32(kSim, game::animation_evaluators::kChainSimTable);
    put_u32(kSim + 48, kParams);
    put_u32(kSim + 52, kNodes);
    put_u32(kSim + 100, kMatrices);
    put_u32(kParams + 24, kRest);
  }

  // Parameters: rest length, drift, damping, stiffness, substeps, relaxations.
  void set_params(float rest, float drift, float damping, float stiffness, uint32_t substeps,
                  uint32_t relaxations) {
    put_f32(kParams, rest);
    put_f32(kParams + 4, drift);
    put_f32(kParams + 8, damping);
    put_f32(kParams + 12, stiffness);
    put_u32(kParams + 28, substeps);
    put_u32(kParams + 32, relaxations);
  }
  // Nodes at `at` (previous position the same, no velocity, not pinned),
  // which are also the rest shape.
  void set_nodes(const std::vector<Vec>& at) {
    put_u32(kParams + 20, static_cast<uint32_t>(at.size()));
    for (uint32_t i = 0; i < at.size(); ++i) {
      guest::fill_guest(base, node(i), 0, 112);
      put_vec(node(i), at[i]);
      put_vec(node(i) + 16, at[i]);
      put_vec(kRest + 16 * i, at[i]);
    }
  }
  static uint32_t node(uint32_t i) { return kNodes + 112 * i; }
  void pin(uint32_t i, Vec anchor) {
    put_u32(node(i) + 96, 1);
    put_vec(node(i) + 80, anchor);
  }
  void put_vec(uint32_t at, const Vec& v) {
    for (uint32_t l = 0; l < 4; ++l) put_f32(at + 4 * l, v[l]);
  }
  Vec vec(uint32_t at) const { return {f32(at), f32(at + 4), f32(at + 8), f32(at + 12)}; }
};

}  // namespace velra::test
