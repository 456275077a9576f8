// DrawBatchTest: a device, a DrawBatch with a ShadingBlock, texture stages
// and a bound ModelMesh, and the render context's state table whose batch
// render states and mip samplers go through setters that record each call.
#pragma once

#include <utility>
#include <vector>

#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "game_test.h"
#include "platform/d3d/d3d.h"
#include "render/packed_models/draw_batch.h"

namespace velra::test {

class DrawBatchTest : public GameTest {
 protected:
  static constexpr uint32_t kContext = game::engine::kRenderContext;
  static constexpr uint32_t kCache = game::engine::kShaderStateCache;
  static constexpr uint32_t kStateTable = game::engine::kRenderStateTable;
  static constexpr uint32_t kDevice = 0x83500000;
  static constexpr uint32_t kBatch = 0x83600000;
  static constexpr uint32_t kShading = kBatch + 0x100;
  static constexpr uint32_t kStages = kBatch + 0x200;  // stage i at + 64 i
  static constexpr uint32_t kMesh = 0x83610000;
  static constexpr uint32_t kStreamRefs = 0x83610100;
  static constexpr uint32_t kVertexBuffer = 0x83610200;
  static constexpr uint32_t kIndexBuffer = 0x83610300;
  static constexpr uint32_t kTextures = 0x83620000;  // texture i at + 0x40 i
  static constexpr uint32_t kSamplerDefaults = 0x83630000;
  static constexpr uint32_t kSetters = 0x82410400;  // test setters, 4 bytes apart
  static constexpr uint32_t kStride = 24;
  // The render states a batch sets (the restore sets them back to 0x1000 +
  // table index) and the sampler types of the mip limit and bias.
  static constexpr uint32_t kBatchStates[] = {48, 56, 60, 68, 72, 76, 80, 96, 100, 108};
  static constexpr uint32_t kMipBiasType = 8, kMipLimitType = 9;

  struct SamplerCall {
    uint32_t sampler, type, value;
    bool operator==(const SamplerCall&) const = default;
  };

  void SetUp() override {
    GameTest::SetUp();
    put_u32(game::engine::kGpuDeviceWord.address, kDevice);
    for (uint32_t i = 0; i < game::engine::kRenderStateCount; ++i) {
      put_u32(kStateTable + 12 * i, 40 + 4 * i);
      put_u32(kStateTable + 12 * i + 4, state_default(40 + 4 * i));
      put_u32(kStateTable + 12 * i + 8, game::engine::kStatusTracked);
    }
    uint32_t setter = kSetters;
    for (uint32_t state : kBatchStates) {
      put_u32(kDevice + 56 + state, setter);
      fake(setter, [this, state](PPCContext& c, uint8_t*) {
        states.push_back({state, guest::r32(c.r4)});
      });
      setter += 4;
    }
    for (uint32_t type : {kMipBiasType, kMipLimitType}) {
      put_u32(kSamplerDefaults + 4 * type, 0x2000 + type);
      put_u32(kDevice + 440 + 4 * type, setter);
      fake(setter, [this, type](PPCContext& c, uint8_t*) {
        sampler_restores.push_back({guest::r32(c.r4), type, guest::r32(c.r5)});
      });
      setter += 4;
    }
    for (uint32_t s = 0; s < game::engine::kSamplerCount; ++s) {
      put_u32(kContext + 432 + 4 * s, kSamplerDefaults);
    }
    put_u32(kBatch + 12, kMesh);
    put_u32(kBatch + 32, kShading - kBatch);
    put_u32(kMesh + 0, kStreamRefs);
    put_u32(kMesh + 8, kIndexBuffer);
    put_u32(kMesh + 44, 0x83640000);  // vertex declaration
    put_u32(kStreamRefs + 4, kStride);
    put_u32(kStreamRefs + 8, kVertexBuffer);
  }

  static uint32_t state_default(uint32_t state) { return 0x1000 + (state - 40) / 4; }

  // `count` texture stages, stage i with texture kTextures + 0x40 i.
  void put_stages(uint32_t count) {
    put_u32(kBatch + 24, count);
    put_u32(kBatch + 28, kStages - kBatch);
    for (uint32_t i = 0; i < count; ++i) put_u32(stage(i) + 12, kTextures + 0x40 * i);
  }
  static constexpr uint32_t stage(uint32_t i) { return kStages + 64 * i; }

  // Tracking on with `count` sampler changes recorded already.
  void track_with_changes(uint32_t count) {
    auto& context = game::engine::render_context(base, kContext);
    context.tracking = 1;
    for (uint32_t k = 0; k < count; ++k) {
      context.sampler_changes[k][0] = 19;
      context.sampler_changes[k][1] = kMipBiasType;
    }
    context.sampler_change_count = count;
  }

  // Arguments of every logged call of one Direct3D routine.
  static std::vector<std::vector<uint64_t>> d3d_calls(std::string_view name) {
    std::vector<std::vector<uint64_t>> out;
    for (const auto& r : platform::d3d::CallLog().records(name)) out.push_back(r.args);
    return out;
  }
  // Bits 12..21 of fetch word 4 of sampler s (its mip bias).
  uint32_t bias_bits(uint32_t s) const { return (u32(kDevice + 1024 + 24 * s + 16) >> 12) & 0x3FF; }
  uint64_t dirty_mask() const { return u64(kDevice + 16); }
  template <size_t N>
  static std::vector<float> get_floats(const guest::be<float> (&values)[N]) {
    std::vector<float> out;
    for (const auto& v : values) out.push_back(v);
    return out;
  }

  std::vector<std::pair<uint32_t, uint32_t>> states;  // {state, value} in call order
  std::vector<SamplerCall> sampler_restores;
};

}  // namespace velra::test
