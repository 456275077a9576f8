// OffscreenPassTest: the render-pass device and context with an off-screen
// target object in guest memory, the frame's viewport, a record of the
// unbuilt routines the stages reach, the timeline player's slots for the
// camera slot evaluation, and the
// cameras the scene timeline player's builders make, to compare with.
#pragma once

#include <array>
#include <vector>

#include "ppc/unbuilt_routine.h"
#include "render_pass_test.h"

namespace velra::test {

class OffscreenPassTest : public RenderPassTest {
 protected:
  static constexpr uint32_t kFrameColour = 0x83229000;
  static constexpr uint32_t kCurrentSlot = 0x839BC4B8;
  static constexpr uint32_t kPlayer = 0x839BC0F0;
  static constexpr uint32_t kEvaluatedSlot = kPlayer + 972;
  static constexpr uint32_t kTimelineSlots = 0x83E80000;
  static constexpr uint32_t timeline_slot(uint32_t k) { return kTimelineSlots + 4144 * k; }
  const std::vector<uint32_t> before_{10, 20, 640, 360, 0x3E800000, 0x3F400000};

  struct Reached {
    uint32_t address;
    PPCContext ctx;
  };

  void SetUp() override {
    RenderPassTest::SetUp();
    put_viewport(10, 20, 640, 360, 0.25f, 0.75f);
    put_u32(kCurrentSlot, 3);
    // Eight active slots of the timeline player, so that an evaluation of a
    // slot leaves its index as the player's evaluated slot.
    put_u32(kPlayer + 928, kTimelineSlots);
    for (uint32_t k = 0; k < 8; ++k) put_u32(kTimelineSlots + 4144 * k + 3620, 1);
    put_u32(kEvaluatedSlot, 0xFFFFFFFF);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      reached.push_back({address, c});
    });
    platform::d3d::CallLog().clear();
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    RenderPassTest::TearDown();
  }
  // The slot the stages evaluated since the last look (none or one), read
  // from the player's evaluated slot, which the look resets.
  std::vector<uint32_t> evaluated() {
    const uint32_t slot = u32(kEvaluatedSlot);
    put_u32(kEvaluatedSlot, 0xFFFFFFFF);
    if (slot == 0xFFFFFFFF) return {};
    return {slot};
  }
  uint32_t last_target() const {
    return static_cast<uint32_t>(
        platform::d3d::CallLog().records("SetRenderTarget").back().args[2]);
  }
  std::vector<uint64_t> last_viewport_set() const {
    const auto args = platform::d3d::CallLog().records("SetViewport").back().args;
    return {args.begin() + 2, args.end()};
  }
  // Vertex boolean 65 values set, in order.
  std::vector<uint64_t> boolean65() const {
    std::vector<uint64_t> values;
    for (const auto& r : platform::d3d::CallLog().records("SetVertexShaderConstantB"))
      if (r.args[1] == 65) values.push_back(r.args[3]);
    return values;
  }
  std::vector<uint64_t> resolve(size_t i) const {
    return platform::d3d::CallLog().records("Resolve").at(i).args;
  }
  void put_matrix(uint32_t at, const float (&m)[16]) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(at + 4 * i, m[i]);
  }
  std::vector<float> matrix(uint32_t at) const {
    std::vector<float> m;
    for (uint32_t i = 0; i < 16; ++i) m.push_back(f32(at + 4 * i));
    return m;
  }

  // What the scene-timeline camera builders make of the given arguments,
  // built at a scratch address: the look-at camera record (56 bytes; field
  // of view, near and far from the scene player +464, +492, +496, the same
  // words the passes hand on), and view x projection.
  using Lanes = std::array<float, 4>;
  static constexpr uint32_t kReference = 0x83E40000;
  std::vector<uint8_t> look_at_record(const Lanes& eye, const Lanes& target, float roll,
                                      float lens) {
    const PPCContext saved = ctx;
    ctx.r3 = kReference;
    set_lanes(1, eye);
    set_lanes(2, target);
    ctx.f1 = f32(0x839BC0F0 + 464);
    ctx.f2 = roll;
    ctx.f3 = lens;
    ctx.f4 = f32(0x839BC0F0 + 492);
    ctx.f5 = f32(0x839BC0F0 + 496);
    sub_82419F68(ctx, base);
    ctx = saved;
    return bytes(kReference, 56);
  }
  std::vector<float> view_projection(const Lanes& eye, const Lanes& target, float roll, float fov,
                                     float aspect, float near, float far) {
    const PPCContext saved = ctx;
    ctx.r3 = kReference;
    set_lanes(1, eye);
    set_lanes(2, target);
    ctx.f1 = roll;
    sub_824199B0(ctx, base);
    ctx.r3 = kReference + 64;
    const float zero = f32(0x823E9434), one = f32(0x82063DE0);
    set_lanes(1, {zero, zero, zero, zero});
    set_lanes(2, {one, one, one, zero});
    ctx.f1 = fov, ctx.f2 = aspect, ctx.f3 = near, ctx.f4 = far;
    sub_82419DF0(ctx, base);
    ctx = saved;
    std::vector<float> m;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        float sum = f32(kReference + 16 * i) * f32(kReference + 64 + 4 * j);
        for (int k = 1; k < 4; ++k)
          sum = sum + f32(kReference + 16 * i + 4 * k) * f32(kReference + 64 + 16 * k + 4 * j);
        m.push_back(guest::flush_denormal(sum));
      }
    }
    return m;
  }
  // p x M for the matrix at `m`.
  Lanes clip(uint32_t m, const Lanes& p) const {
    Lanes r{};
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) r[j] += p[i] * f32(m + 16 * i + 4 * j);
    return r;
  }
  void set_lanes(int n, const Lanes& v) {
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[n], i, v[i]);
  }

  std::vector<Reached> reached;
};

}  // namespace velra::test
