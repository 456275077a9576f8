// DynamicChainTest: slot 0 of the slot table with dynamic chains on matrix
// index 1 (first set: a translation to (0, 10, 0), second set its inverse),
// their links, pass states, rest points and pass distances in the fixture's
// own data area, the ground far below (mode 1, a horizontal floor), the model
// part draw recording what it queues, and the layer's image floats placed
// (K0 = 0, K1 = 1, correction 0.5, clearance 0, clearance drop 0.25).
#pragma once

#include <array>
#include <cmath>

#include "render/model_slots/model_part_draw_test.h"
#include "render/models/chain_step.h"

namespace velra::test {

using V4 = std::array<float, 4>;

class DynamicChainTest : public ModelPartDrawTest {
 protected:
  static constexpr uint32_t kSlot = 0x83AB85A0;
  static constexpr uint32_t kChains = kSlot + 0xA010;
  static constexpr uint32_t kFirstSet = 0x83E00000, kSecondSet = 0x83E01000;
  static constexpr uint32_t kLinks = 0x83E10000;   // + 0x400 per chain
  static constexpr uint32_t kStates = 0x83E20000;  // + 0x8000 per chain
  static constexpr uint32_t kRest = 0x83E60000;    // + 0x200 per chain
  static constexpr uint32_t kDistances = 0x83E70000;
  static constexpr uint32_t kGroundTable = 0x83E80000;
  static constexpr uint32_t kGroundMethod = kCodeBase + 0x40;
  static constexpr uint32_t kClearance = 0x82B7CCB4, kClearanceDrop = 0x8228A57C;
  static constexpr uint32_t kBank0 = 0x83358C60;
  static constexpr uint32_t kCursor0 = 0x833A0C60;
  static constexpr uint32_t kMode = 0x8335865C;
  static constexpr uint32_t kStatesPerPoint = 8;  // room for m + 1 <= 8

  void SetUp() override {
    ModelPartDrawTest::SetUp();
    queued.clear();
    ground_calls = 0;
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x821CE114, 0.0f);
    put_f32(0x823EB9AC, static_cast<float>(2 * 3.14159265358979323846 / 65536));
    put_f32(0x823EB94C, static_cast<float>(65536 / (2 * 3.14159265358979323846)));
    put_f32(kClearance, 0.0f);
    put_f32(kClearanceDrop, 0.25f);
    guest::fill_guest(base, kSlot, 0, slots::kSlotSize);
    put_u32(kSlot + 0xD7F0, kFirstSet);
    put_u32(kSlot + 0xD7F4, kSecondSet);
    put_u32(kSlot + 0xD7F8, kModel);
    put_f32(kSlot + 0xD828, 1.0f);
    put_f32(kSlot + 0xD848, 1.0f);
    put_u8(kSlot + 0xD834, 1);
    translation(kFirstSet + 64, {0, 10, 0});
    translation(kSecondSet + 64, {0, -10, 0});
    // The ground object's query: a height far below and the upright normal.
    put_u32(0x82E2DB50, kGroundTable);
    put_u32(kGroundTable + 52, kGroundMethod);
    fake(kGroundMethod, [this](PPCContext& c, uint8_t*) {
      ++ground_calls;
      c.f1 = ground_height;
    });
  }

  static uint32_t chain(uint32_t c) { return kChains + 208 * c; }
  static uint32_t link(uint32_t c, uint32_t i) { return kLinks + 0x400 * c + 32 * i; }
  static uint32_t state(uint32_t c, uint32_t i, uint32_t j) {
    return kStates + 0x8000 * c + 64 * (kStatesPerPoint * i + j);
  }
  static uint32_t anchor(uint32_t i, uint32_t w = 0) { return kBank0 + 0x18000 * w + 16 * i; }
  static uint32_t offset(uint32_t i, uint32_t w = 0) { return anchor(i, w) + 480; }

  void translation(uint32_t m, V4 t) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(m + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    put_v4(m + 48, {t[0], t[1], t[2], 1});
  }
  void put_v4(uint32_t a, V4 v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  V4 v4(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }

  // Chain c: n points and m passes (levels) on matrix index 1, hanging
  // straight down: rest point i at (0, -i, 0), rest link (0, -1, 0), links of
  // length 1 and neighbour distance 1 in every pass. No gravity, no follow,
  // links kept whole (keep factor 1).
  slots::DynamicChain& put_chain(uint32_t c, uint8_t n, uint8_t m, uint8_t topology = 1) {
    auto& e = guest::at<slots::DynamicChain>(base, chain(c));
    e.topology = topology;
    e.matrix_index = 1;
    e.point_count = n;
    e.pass_count = m;
    e.keep_factor = 1.0f;
    e.links = link(c, 0);
    e.pass_distances = kDistances;
    e.rest_points = kRest + 0x200 * c;
    e.owner = kSlot;
    e.mesh_part = 2;
    for (uint32_t i = 0; i < 30; ++i) {
      put_v4(link(c, i), {0, -1, 0, 0});
      put_u32(link(c, i) + 20, state(c, i, 0));
      put_f32(link(c, i) + 24, 1.0f);
      put_v4(kRest + 0x200 * c + 16 * i, {0, -static_cast<float>(i), 0, 1});
    }
    for (uint32_t j = 0; j < 8; ++j) put_f32(kDistances + 4 * j, 1.0f);
    put_u8(kSlot + 4, static_cast<uint8_t>(std::max<uint32_t>(u8(kSlot + 4), c + 1)));
    return e;
  }

  float ground_height = -1000.0f;
  int ground_calls = 0;
};

}  // namespace velra::test
