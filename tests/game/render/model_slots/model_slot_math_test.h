// ModelSlotMathTest: GameTest with the image floats of the model slot layer
// placed (K0 = 0, K1 = 1, the slab and link share 0.5, the shortest length
// share 0.5, the floor margin 0, angle units of 2 pi / 65536) and helpers for
// vectors.
#pragma once

#include <array>
#include <cmath>

#include "game_test.h"

namespace velra::test {

using V4 = std::array<float, 4>;

class ModelSlotMathTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x820021F0, 0.5f);
    put_f32(0x821CE114, 0.0f);
    put_f32(0x823EB9AC, static_cast<float>(2 * 3.14159265358979323846 / 65536));
    // The per-frame scratch ring the part draws take their nodes from.
    constexpr uint32_t kRing = 0x83DC880C, kRingStorage = 0x83700000;
    put_u32(kRing + 0, kRingStorage);
    put_u32(kRing + 4, 0x1000);
    put_u32(kRing + 8, kRingStorage);
    put_u32(kRing + 20, kRingStorage);
  }
  void put_v4(uint32_t a, V4 v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  V4 v4(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  V4 vreg1() const {
    return {guest::v128_element(ctx.v[1], 0), guest::v128_element(ctx.v[1], 1),
            guest::v128_element(ctx.v[1], 2), guest::v128_element(ctx.v[1], 3)};
  }
  static void expect_near(V4 got, V4 want, float tol = 1e-5f) {
    for (int l = 0; l < 4; ++l) EXPECT_NEAR(got[l], want[l], tol) << "lane " << l;
  }
  // Model data at `data` whose mesh 1 makes `records` mesh work records (one
  // group).
  void put_mesh_records(uint32_t data, uint32_t records) {
    const uint32_t d = data + 0x100, h = d + 0x40, meshes = h + 0x40, mesh = meshes + 0x10;
    put_u32(data, data + 8);
    put_u32(data + 8, d);
    put_u32(d + 36, 0x40);
    put_u32(h + 32, 2);
    put_u32(h + 44, meshes);
    put_u32(meshes + 4, mesh);
    put_u32(mesh + 40, mesh + 0x40);
    put_u32(mesh + 0x40 + 20, 1);
    put_u32(mesh + 0x40 + 32, mesh + 0x80);
    put_u32(mesh + 0x80, mesh + 0xC0);
    put_u32(mesh + 0xC0 + 4, records);
  }
  // Makes the ground object's query method a host function answering a
  // height and a normal; returns the counter of its calls.
  int* fake_ground(float height, V4 normal) {
    put_u32(0x82E2DB50, kGroundTable);
    put_u32(kGroundTable + 52, kGroundMethod);
    ground_calls_ = 0;
    fake(kGroundMethod, [this, height, normal](PPCContext& c, uint8_t*) {
      ++ground_calls_;
      put_v4(static_cast<uint32_t>(c.r5), normal);
      c.f1 = height;
    });
    return &ground_calls_;
  }

  static constexpr uint32_t kGroundTable = 0x83500000;
  static constexpr uint32_t kGroundMethod = kCodeBase + 0x40;
  int ground_calls_ = 0;
};

}  // namespace velra::test
