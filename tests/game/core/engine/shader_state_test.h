// Fixture of the shader-state tests: a device record in guest memory, the
// image floats K0..K7 placed by the test, and the Direct3D call log cleared.
#pragma once

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {

using namespace velra::game::engine;
namespace d3d = velra::platform::d3d;

// Prepares guest memory and an empty call log, and gives the tests readers for both sides of a
// state change: the logged calls and device constants on one, the cache record and its shadow on
// the other. A test loads registers, runs a guest function with call() and then compares.
class ShaderStateTest : public GameTest {
 protected:
  static constexpr uint32_t kDevice = 0x83E00000;
  void SetUp() override {
    GameTest::SetUp();
    d3d::CallLog().clear();
    put_u32(kGpuDeviceWord.address, kDevice);
    // The eight values differ, so a result shows which image float it came from.
    put_f32(kK0, 0.0f);
    put_f32(kK1, 1.0f);
    put_f32(kK2, 0.5f);
    put_f32(kK3, -1.0f);
    put_f32(kK4, 0.25f);
    put_f32(kK5, 0.75f);
    put_f32(kK6, 2.0f);
    put_f32(kK7, 3.0f);
    ctx.r1 = kStackTop - 0x1000;
  }
  // Argument lists {device, first, count, values...} of a boolean setter.
  std::vector<std::vector<uint64_t>> booleans(std::string_view name) const {
    std::vector<std::vector<uint64_t>> out;
    for (const auto& r : d3d::CallLog().records(name)) out.push_back(r.args);
    return out;
  }
  size_t calls(std::string_view name) const { return d3d::CallLog().records(name).size(); }
  Vec4 vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  // A register takes 16 bytes, so register 2 is at +1824. The pixel registers follow 256 vertex
  // registers: 1792 + 16 * 256 = 5888.
  Vec4 vertex_constant(uint32_t r) const { return vec(kDevice + 1792 + 16 * r); }
  Vec4 pixel_constant(uint32_t r) const { return vec(kDevice + 5888 + 16 * r); }
  Vec4 shadow(uint32_t r) const { return vec(kShaderStateCache + 1808 + 16 * r); }
  void put_vec(uint32_t a, const Vec4& v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  void put_matrix(uint32_t a, const Mat4& m) { store_mat4(base, a, m); }
  static Mat4 identity() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }
  static Mat4 translation(float x, float y, float z) {
    Mat4 m = identity();
    m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
    return m;
  }
  void call(PPCFunc* fn) { fn(ctx, base); }
  // Refers to guest memory itself, so a write through it is what the next guest call reads.
  ShaderStateCache& cache() { return shader_cache(base, kShaderStateCache); }
};

}  // namespace velra::test
