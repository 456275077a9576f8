// Guest fixture of the water's render resources: a display size, the GPU
// scratch area's start, the image constants the grid and the rings are sized
// from, and a drawn surface whose heights the grid fill copies.
#pragma once

#include <string_view>
#include <vector>

#include "game_test.h"
#include "minigames/water_surface/water_resources.h"

namespace velra::test {

class WaterResourcesFixture : public GameTest {
 protected:
  static constexpr uint32_t kMesh = game::water::kWaterMesh;
  static constexpr uint32_t kRing0 = game::water::kWaterRings;
  static constexpr uint32_t kRing1 = game::water::kWaterRings + 132;
  static constexpr uint32_t kScratch = 0xA0400000;

  static constexpr uint32_t kSurface0 = 0x834F7ED0;
  static constexpr uint32_t kHeights = 0x834FA810;  // surface 0's height buffer 0
  // Byte offset of grid vertex (i, j) in a grid vertex buffer.
  static constexpr uint32_t grid_vertex(uint32_t i, uint32_t j) { return 16 * (241 * i + j); }

  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    put_u32(game::water::kScratchStartWord, kScratch);
    put_u32(game::water::kSettingsWord, 0x5EED0042);
    put_f32(0x820BD90C, 8.0f);     // grid cell width
    put_f32(0x823EB948, 6.5f);     // grid row spacing
    put_f32(0x823EC79C, 2.0f);     // ring 0's size input
    put_f32(0x821CE354, 5.0f);     // ring 1's input is ring 0's outer size less this
    put_f32(0x823EB960, 0.5f);     // cell size per unit of size input
    put_f32(0x823EBEC4, 0.75f);    // row spacing per cell size
    put_f32(0x821CE80C, 1.5f);     // ring height step
    put_f32(0x823E9434, -0.125f);  // ring vertex height
    game::water::water_header(base).rest_level = 0.25f;
    put_u16(0x82B484E8, 0xFF);  // the water's vertex declaration: its end marker
    // Surface 0 gives the grid's window sizes and is the drawn one, its step
    // buffer 0 the heights; buffer vertex (9, 10) is grid vertex (1, 2).
    const uint32_t s0 = kSurface0;
    put_u32(s0 + 8, kHeights);
    put_u32(s0 + 28, 256);
    put_u32(s0 + 32, 256);
    put_u32(s0 + 36, 255);
    put_u32(s0 + 40, 255);
    put_f32(kHeights + 8 * (256 * 9 + 10), 0.625f);
  }

  static std::vector<platform::d3d::CallRecord> calls(std::string_view name) {
    return platform::d3d::CallLog().records(name);
  }
  // {header, address} of every buffer placed, in order.
  static std::vector<std::pair<uint32_t, uint32_t>> placements() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& r : calls("OffsetResourceAddress"))
      out.emplace_back(static_cast<uint32_t>(r.args[0]), static_cast<uint32_t>(r.args[1]));
    return out;
  }
  // Headers handed to a routine (its first argument), in order.
  static std::vector<uint32_t> resources(std::string_view name) {
    std::vector<uint32_t> out;
    for (const auto& r : calls(name)) out.push_back(static_cast<uint32_t>(r.args[0]));
    return out;
  }
};

}  // namespace velra::test
