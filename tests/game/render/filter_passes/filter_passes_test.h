// FilterPassTest: a render context with a device whose command buffer takes
// inline vertices, the image constants the passes read, a render-texture
// pool and real texture headers for the level descriptions.
#pragma once

#include <cstring>
#include <vector>

#include "core/engine/render_context.h"
#include "game_test.h"
#include "platform/d3d/d3d.h"
#include "render/filter_passes/filter_passes.h"
#include "render/filter_passes/texture_pool.h"

namespace velra::test {

namespace fp = game::filter_passes;
namespace d3d = platform::d3d;

class FilterPassTest : public GameTest {
 protected:
  static constexpr uint32_t kRenderContext = 0x83DC4EE8;
  static constexpr uint32_t kDevice = 0x83200000;
  static constexpr uint32_t kCommands = 0x83300000;
  static constexpr uint32_t kPoolBlock = 0xA0000000;
  static constexpr uint32_t kHeaders = 0x83280000;  // 64 bytes per test texture
  static constexpr uint32_t kDesc = 0x83290000;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kRenderContext + 72, kDevice);
    auto& device = d3d::device_record(base, kDevice);
    device.command_reset = kCommands;
    device.command_write = kCommands;
    device.command_limit = kCommands + 0x400000;
    put_f32(0x823E9434, 0.0f);   // K0
    put_f32(0x82063DE0, 1.0f);   // K1
    put_f32(0x8228B9B0, -1.0f);  // KA
    put_u32(fp::kTexturePoolBlock, kPoolBlock);
    fp::rewind_texture_pool(base);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
  }

  // A placed 32-bit colour texture of w x h; its header address.
  uint32_t texture(uint32_t index, uint32_t width, uint32_t height) {
    const uint32_t header = kHeaders + 64 * index;
    put_u32(kDesc, width);
    put_u32(kDesc + 4, height);
    put_u32(kDesc + 8, 0x18280186);
    put_u32(kDesc + 12, 0);
    ctx.r3 = kDesc;
    ctx.r4 = header;
    ctx.r5 = 0;
    sub_8253D470(ctx, base);
    return header;
  }

  std::vector<d3d::CallRecord> calls(std::string_view name) { return d3d::CallLog().records(name); }
  size_t count(std::string_view name) { return calls(name).size(); }

  float vertex_constant(uint32_t reg, uint32_t lane) {
    return guest::load_f32(base, kDevice + 1792 + 16 * reg + 4 * lane);
  }
  float pixel_constant(uint32_t reg, uint32_t lane) {
    return guest::load_f32(base, kDevice + 5888 + 16 * reg + 4 * lane);
  }
  game::engine::RenderContext& context() {
    return game::engine::render_context(base, kRenderContext);
  }
  // The vertices of the n-th inline block: its address from the call log.
  uint32_t vertices_of(size_t n) { return u32_arg(calls("BeginVertices")[n], 4); }
  static uint32_t u32_arg(const d3d::CallRecord& r, size_t i) {
    return static_cast<uint32_t>(r.args[i]);
  }
  // Makes every later inline-vertex reservation fail.
  void refuse_vertices() { d3d::device_record(base, kDevice).command_reset = 0; }

  // Fills the clear record with distinct words; returns them.
  std::vector<uint32_t> mark_clear_record() {
    std::vector<uint32_t> words{3, 0x83123450, 0x7, 0x80402010, 0x3F000000, 0x55};
    for (uint32_t i = 0; i < 6; ++i) put_u32(kRenderContext + 1236 + 4 * i, words[i]);
    return words;
  }
  std::vector<uint32_t> clear_record() {
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < 6; ++i) words.push_back(u32(kRenderContext + 1236 + 4 * i));
    return words;
  }
};

}  // namespace velra::test
