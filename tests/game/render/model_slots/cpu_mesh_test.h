// CpuMeshTest: a slot whose model data word 1 names a model with mesh 1 of
// two work records (record 0 takes float normals, record 1 packed ones), the
// record builder and release answered by the test, and helpers for the
// working vertex data.
#pragma once

#include "ppc/unbuilt_routine.h"
#include "render/model_slots/model_slot_math_test.h"

namespace velra::test {

class CpuMeshTest : public ModelSlotMathTest {
 protected:
  static constexpr uint32_t kSlot = 0x83510000, kData = 0x83530000;
  static constexpr uint32_t kRecord0 = 0x83550000, kRecord1 = 0x83552000;
  static constexpr uint32_t kMesh = 1;

  void SetUp() override {
    ModelSlotMathTest::SetUp();
    put_u32(kSlot + 55288 + 4, kData);
    set_record_count(2);
    previous_ =
        velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
          if (address == 0x824B5608) {
            ++builds_;
            EXPECT_EQ(c.r4, kData);
            EXPECT_EQ(c.r5, kMesh);
            EXPECT_EQ(c.r6, kSlot + 55296);
            const uint32_t out = static_cast<uint32_t>(c.r3);
            put_u32(out + 4, kRecord0);
            put_u32(out + 32, normal0_);
            put_u32(out + 36, 0);
            put_u32(out + 40 + 4, kRecord1);
            put_u32(out + 40 + 32, 1);
            put_u32(out + 40 + 36, 1);
            c.r3 = 2;
          } else if (address == 0x824B5A40) {
            released_ = static_cast<int>(c.r4);
          }
        });
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer(previous_);
    ModelSlotMathTest::TearDown();
  }
  // Model data: mesh 1 with two groups holding `records` work records.
  void set_record_count(uint32_t records) {
    const uint32_t d = kData + 0x100, h = d + 0x40, meshes = h + 0x40, mesh = meshes + 0x10;
    put_u32(kData, kData + 8);
    put_u32(kData + 8, d);
    put_u32(d + 36, 0x40);
    put_u32(h + 32, 2);
    put_u32(h + 44, meshes);
    put_u32(meshes + 4, mesh);
    put_u32(mesh + 40, mesh + 0x40);
    put_u32(mesh + 0x40 + 20, 2);
    put_u32(mesh + 0x40 + 32, mesh + 0x80);
    put_u32(mesh + 0x80, mesh + 0xC0);
    put_u32(mesh + 0x84, mesh + 0xD0);
    put_u32(mesh + 0xC0 + 4, 1);
    put_u32(mesh + 0xD0 + 4, records - 1);
  }
  V4 xyz(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), 0}; }

  velra::game::UnbuiltObserver previous_;
  uint32_t normal0_ = 1;
  int builds_ = 0, released_ = -1;
};

}  // namespace velra::test
