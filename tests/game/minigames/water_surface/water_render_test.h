// WaterRenderTest: the screen-pass device and context with the water's GPU
// mesh record, its two ring records and its render resources in place, test
// setters for every render state the water sets, and readers of the world
// the passes publish and of the draws in the Direct3D call log.
#pragma once

#include <utility>
#include <vector>

#include "render/render_passes/screen_pass_test.h"

namespace velra::test {

class WaterRenderTest : public ScreenPassTest {
 protected:
  static constexpr uint32_t kMesh = 0x838FA850;
  static constexpr uint32_t kRing0 = 0x838FA918, kRing1 = 0x838FA99C;
  static constexpr uint32_t kMaskTextureWord = 0x838FA90C;
  static constexpr uint32_t kMaskTexture = 0x83E01000;
  static constexpr uint32_t kFrameTexture0 = 0x83E01100, kFrameTexture1 = 0x83E01200;
  // Render resources: shaders, declaration, surfaces, textures.
  static constexpr uint32_t kSurfaceVS = 0x83E02000, kMaskVS = 0x83E02100, kTintVS = 0x83E02200;
  static constexpr uint32_t kSurfacePS = 0x83E02300, kMaskPS = 0x83E02400, kTintPS = 0x83E02500;
  static constexpr uint32_t kDeclaration = 0x83E02600;
  static constexpr uint32_t kMaskSurface = 0x83E02700, kStencilSurface = 0x83E02800;
  static constexpr uint32_t kSampler4 = 0x83E02900;
  static constexpr uint32_t kTexture1 = 0x83E02A00, kTexture2 = 0x83E02B00, kTexture3 = 0x83E02C00;
  static constexpr uint32_t kDepthWord = 0x83986648;
  static constexpr uint32_t kTransformSlot2 = 0x83DC7260 + 128;

  void SetUp() override {
    ScreenPassTest::SetUp();
    uint32_t setter = kSetters + 0x100;
    for (uint32_t state : {112u, 120u, 124u, 128u, 132u, 140u, 148u, 152u}) {
      put_u32(kDevice + 56 + state, setter);
      fake(setter, [this, state](PPCContext& c, uint8_t*) {
        states.emplace_back(state, guest::r32(c.r4));
      });
      setter += 4;
    }
    // Current frame texture: index 1 of the two.
    put_u32(kContext + 1268, kFrameTexture0);
    put_u32(kContext + 1272, kFrameTexture1);
    put_u32(kContext + 1276, 1);
    const std::pair<uint32_t, uint32_t> words[] = {
        {0x83986618, kSurfaceVS},   {0x8398661C, kMaskVS},           {0x83986620, kTintVS},
        {0x83986628, kSurfacePS},   {0x8398662C, kMaskPS},           {0x83986630, kTintPS},
        {0x83986634, kDeclaration}, {0x83986638, kMaskSurface},      {0x8398663C, kStencilSurface},
        {0x839849A4, kSampler4},    {0x8398664C, kTexture1},         {0x83986650, kTexture2},
        {0x83986654, kTexture3},    {kMaskTextureWord, kMaskTexture}};
    for (const auto& [address, value] : words) put_u32(address, value);
    // The central grid draws buffer 1: offsets (+36, +40), vertex buffer +64.
    put_u32(kMesh + 0, 30);
    put_u32(kMesh + 4, 100);
    put_u32(kMesh + 8, 1);
    put_f32(kMesh + 28, -5.0f);
    put_f32(kMesh + 32, -6.0f);
    put_f32(kMesh + 36, 7.5f);
    put_f32(kMesh + 40, -8.25f);
    put_u32(kMesh + 60, 0x83E03000);
    put_u32(kMesh + 64, 0x83E03100);
    put_u32(kMesh + 164, 0x83E03200);
    put_ring(kRing0, 1, 11.0f, 12.0f, 2.5f, 400, 50, 0x83E03300, 0x83E03400);
    put_ring(kRing1, 2, 21.0f, 22.0f, 3.5f, 600, 70, 0x83E03500, 0x83E03600);
    // Default last-clear record of the image: whole target, flags 63.
    const uint32_t defaults[6] = {0, 0, 63, 0xFF405060, 0x3F800000, 3};
    for (uint32_t i = 0; i < 6; ++i) put_u32(0x82E53958 + 4 * i, defaults[i]);
  }

  void put_ring(uint32_t ring, uint32_t first, float x, float z, float height, uint32_t start,
                uint32_t primitives, uint32_t vertices, uint32_t indices) {
    put_u32(ring, first);
    put_f32(ring + 4, x);
    put_f32(ring + 8, z);
    put_f32(ring + 20, height);
    put_u32(ring + 44, start);
    put_u32(ring + 48, primitives);
    put_u32(ring + 52, vertices);
    put_u32(ring + 120, indices);
  }

  // The fourth row of the published world.
  std::vector<float> world_row3() const {
    std::vector<float> row;
    for (uint32_t i = 0; i < 4; ++i) row.push_back(f32(kTransformSlot2 + 48 + 4 * i));
    return row;
  }
  // Each indexed draw as {vertex buffer bound on stream 0, index buffer,
  // start index, index count}.
  Calls draws() const {
    const auto streams = args("SetStreamSource");
    const auto indices = args("SetIndices");
    const auto draw = args("DrawIndexedPrimitive");
    Calls out;
    for (size_t i = 0; i < draw.size(); ++i) {
      EXPECT_EQ(draw[i][1], 6u) << "triangle strips";
      EXPECT_EQ(draw[i][2], 0u) << "base vertex";
      out.push_back({i < streams.size() ? streams[i][2] : 0, i < indices.size() ? indices[i][1] : 0,
                     draw[i][3], draw[i][4]});
    }
    return out;
  }
  static std::vector<uint64_t> grid_draw() { return {0x83E03100, 0x83E03200, 30, 102}; }
  static std::vector<uint64_t> ring0_draw() { return {0x83E03300, 0x83E03400, 400, 52}; }
  static std::vector<uint64_t> ring1_draw() { return {0x83E03500, 0x83E03600, 600, 72}; }

  // Address U and V fields of a sampler's fetch constant (bits 10-15).
  uint32_t addressing(uint32_t sampler) const {
    return (u32(kDevice + 1024 + 24 * sampler) >> 10) & 0x3F;
  }
  // Tracking on with a full sampler change list.
  void fill_sampler_changes() {
    put_u8(kContext + 76, 1);
    put_u32(kContext + 1184, 84);
  }
};

}  // namespace velra::test
