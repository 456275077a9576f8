// A cloth grid in fixture memory: its description, node array and the image
// constants its step reads, for the simulation and mesh-binding tests.
#pragma once

#include <array>

#include "game_test.h"
#include "scene/animation_sampling/cloth_grid.h"

namespace velra::test {

// Aligned as its virtual base (the register context is 16-byte aligned), so
// that as a base of a test with a second fixture it is placed aligned.
class alignas(16) ClothGridFixture : public virtual GameTest {
 protected:
  static constexpr uint32_t kGrid = 0x83E40000, kDesc = 0x83E40100;
  static constexpr uint32_t kInitial = 0x83E41000, kNodes = 0x83E42000;
  static constexpr float kStep = 0.5f, kStretch = 1.25f, kSkip = 2.5f, kShare = 0.5f;

  // A rows x columns grid with node (r, c) at (c, -r, 0) and spacings 1;
  // rest factor 1, no gravity, stiffness 0 unless a test sets them.
  void make_grid(uint32_t rows, uint32_t columns) {
    put_f32(0x82063DE0, kStep);
    put_f32(0x821CD6DC, kStretch);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x820BD90C, kShare);
    put_f32(0x82C09C48, kSkip);
    put_u32(kGrid, game::animation_sampling::kClothGridTable);
    put_u32(kGrid + 48, kDesc);
    put_u32(kGrid + 52, kNodes);
    put_f32(kDesc + 0, 1.0f);
    put_f32(kDesc + 4, 1.0f);
    put_u32(kDesc + 20, rows);
    put_u32(kDesc + 24, columns);
    put_u32(kDesc + 28, rows * columns);
    put_u32(kDesc + 40, kInitial);
    put_f32(kDesc + 1672, 1.0f);
    for (uint32_t r = 0; r < rows; ++r) {
      for (uint32_t c = 0; c < columns; ++c) {
        const uint32_t i = r * columns + c;
        const std::array<float, 4> p{static_cast<float>(c), -static_cast<float>(r), 0, 1};
        guest::fill_guest(base, node(i), 0, 112);
        set_vector(kInitial + 16 * i, p);
        set_vector(node(i), p);
        set_vector(node(i) + 16, p);
      }
    }
  }
  static uint32_t node(uint32_t i) { return kNodes + 112 * i; }
  void set_vector(uint32_t at, std::array<float, 4> v) {
    for (int k = 0; k < 4; ++k) put_f32(at + 4 * k, v[k]);
  }
  std::array<float, 4> vector(uint32_t at) const {
    return {f32(at), f32(at + 4), f32(at + 8), f32(at + 12)};
  }
  void pin(uint32_t i, std::array<float, 4> anchor) {
    put_u32(node(i) + 96, 1);
    set_vector(node(i) + 80, anchor);
  }
  void step() {
    ctx.r3 = kGrid;
    sub_825A7E78(ctx, base);
  }
};

}  // namespace velra::test
