// ModelPartDrawTest: a model with four meshes and render nodes, the scratch
// ring, and a queue builder that records the first node of every list it is
// given (and queues nothing).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "model_slots_test.h"
#include "platform/d3d/d3d.h"
#include "render/model_slots/model_part_draw.h"

namespace velra::test {

class ModelPartDrawTest : public ModelSlotTest {
 protected:
  static constexpr uint32_t kModel = 0x83200000;  // D: word -> word -> header
  static constexpr uint32_t kHeader = 0x83200100;
  static constexpr uint32_t kMeshDirectory = kHeader + 0x100;
  static constexpr uint32_t kNodeDirectory = kHeader + 0x200;
  static constexpr uint32_t kMeshTable = 0x83200400;
  static constexpr uint32_t kNodeTable = 0x83200500;
  static constexpr uint32_t kMesh = 0x83201000;  // mesh i at + 0x100 i
  static constexpr uint32_t kNode = 0x83202000;  // render node i at + 0x100 i
  static constexpr uint32_t kBatchTable = 0x83203000;
  static constexpr uint32_t kBatches = 0x83203100;  // batch i at + 0x100 i
  static constexpr uint32_t kShader = 0x83204000;
  static constexpr uint32_t kDevice = 0x83210000;
  static constexpr uint32_t kRingStorage = 0x83700000;
  static constexpr uint32_t kRing = 0x83DC880C;
  static constexpr uint32_t kOpacityHandler = 0x82600020;

  static constexpr uint32_t kPool = 0x83AB4320;
  static constexpr uint32_t kPoolCount = 0x8398402C;
  static constexpr uint32_t kRequestCount = 0x833B8D90;
  static constexpr uint32_t kRequests = 0x839473E0;
  static constexpr uint32_t kRequestModels = 0x8342632C;
  static constexpr uint32_t kLayerEntries = 0x834561F0;
  static constexpr uint32_t kEffectVector = 0x83459AE0;
  static constexpr uint32_t kK0 = 0x823E9434;
  static constexpr uint32_t kEffectConstant = kDevice + 1792 + 16 * 108;

  static constexpr uint32_t kMeshCount = 4;
  static constexpr uint32_t kLevel = 10, kDepth = 4;  // effect level L and fade depth Dp

  void SetUp() override {
    ModelSlotTest::SetUp();
    put_f32(kUnit, 1.0f);
    put_f32(kK0, 0.125f);
    put_u32(0x83DC4F30, kDevice);
    put_u32(kRing + 0, kRingStorage);
    put_u32(kRing + 4, 0x4000);
    put_u32(kRing + 8, kRingStorage);
    put_u32(kRing + 20, kRingStorage);

    put_u32(kModel, kModel + 0x10);
    put_u32(kModel + 0x10, kHeader);
    put_u32(kHeader + 36, 0x100);
    put_u32(kHeader + 52, 0x200);
    put_u32(kMeshDirectory + 32, kMeshCount);
    put_u32(kMeshDirectory + 44, kMeshTable);
    put_u32(kNodeDirectory + 32, kMeshCount);
    put_u32(kNodeDirectory + 44, kNodeTable);
    for (uint32_t i = 0; i < kMeshCount; ++i) {
      put_u32(kMeshTable + 4 * i, kMesh + 0x100 * i);
      put_u32(kNodeTable + 4 * i, kNode + 0x100 * i);
    }
    put_u32(kShader, kShader + 0x40);  // vertex-buffer references

    put_f32(kEffectVector, kLevel);
    put_f32(kEffectVector + 4, kDepth);
    put_f32(kEffectVector + 8, 7.0f);

    // The queue builder asks the list's first node for its opacity: record
    // the node and answer "not drawn", so the queue stays untouched.
    put_u32(slots::kDrawCommandTable + 4, kOpacityHandler);
    fake(kOpacityHandler, [this](PPCContext& c, uint8_t*) {
      queued.push_back(static_cast<uint32_t>(c.r3));
      c.f1 = 0.0;
    });
  }

  // Mesh m gets `count` batches of one draw each.
  void put_batches(uint32_t m, uint32_t count, uint32_t bool1 = 0) {
    const uint32_t mesh = kMesh + 0x100 * m;
    put_u32(mesh + 20, count);
    put_u32(mesh + 32, kBatchTable);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t batch = kBatches + 0x100 * i;
      put_u32(kBatchTable + 4 * i, batch);
      put_u32(batch + 12, kShader);
      put_u32(batch + 32, 0x80);
      put_u32(batch + 52, bool1);
    }
  }

  // Translation (0, dy, 0) with a scale of 2 on x, so the matrix's bytes
  // are told apart.
  static std::vector<float> world(float dy) {
    return {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, dy, 0, 1};
  }

  // A call as the model code makes it: r5 to r10 and the caller's r1 + 80
  // hold the matrix, the draw word sits at r1 + 100 (+108 with opacity).
  void draw(uint32_t selector, uint32_t word, const std::vector<float>& w,
            bool with_opacity = false, float opacity = 1.0f) {
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    const uint32_t source = sp - 0x200;
    for (uint32_t i = 0; i < 16; ++i) put_f32(source + 4 * i, w[i]);
    for (uint32_t k = 0; k < 6; ++k) ctx.gpr(5 + k) = guest::load_u64(base, source + 8 * k);
    put_u64(sp + 80, guest::load_u64(base, source + 48));
    put_u64(sp + 88, guest::load_u64(base, source + 56));
    put_u32(sp + (with_opacity ? 108 : 100), word);
    ctx.r3 = kModel;
    ctx.r4 = selector;
    ctx.f1 = opacity;
    if (with_opacity) {
      sub_824712C0(ctx, base);
    } else {
      sub_82470AA8(ctx, base);
    }
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), sp);
  }

  std::vector<float> matrix(uint32_t a) const {
    std::vector<float> m(16);
    for (uint32_t i = 0; i < 16; ++i) m[i] = f32(a + 4 * i);
    return m;
  }
  size_t draws() const { return platform::d3d::CallLog().records("DrawIndexedPrimitive").size(); }
  // The first node the scratch ring handed out (each block has a 16-byte header).
  static constexpr uint32_t kFirstNode = kRingStorage + 16;

  std::vector<uint32_t> queued;  // first node of every list given to the builder
};

}  // namespace velra::test
