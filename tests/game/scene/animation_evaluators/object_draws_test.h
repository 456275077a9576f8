// ObjectDrawFixture: the draw-object fixture with a recording matrix method
// (+32) on its objects, recording methods for the head-only command class,
// a larger scratch ring and helpers to read back what was drawn.
#pragma once

#include <array>
#include <vector>

#include "core/engine/shader_state.h"
#include "draw_objects_test.h"
#include "trig_constants.h"

namespace velra::test {

class ObjectDrawFixture : public DrawObjectFixture {
 protected:
  using Matrix = std::array<float, 16>;
  static constexpr Matrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static constexpr uint32_t kBuilt = 0x83E07000;

  // A call of an object's method +32: the object, the matrix by value and
  // the record number word at parameter area +100.
  struct Transform {
    uint32_t object;
    Matrix matrix;
    uint32_t record_number;
  };

  void SetUp() override {
    DrawObjectFixture::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.0f);  // K0, the builders' fill
    command_methods(game::animation_evaluators::kPlainMethods);
    model_fake(8, [this](PPCContext& c, uint8_t* b) {
      const auto m = game::engine::matrix_argument(c, b, 1);
      Transform t{guest::r32(c.r3), {}, guest::load_u32(b, guest::r32(c.r1) + 100)};
      for (int i = 0; i < 16; ++i) t.matrix[i] = m.m[i / 4][i % 4];
      transforms.push_back(t);
    });
  }

  // What a rotation builder of the curve core writes for `angle`.
  Matrix built(PPCFunc* builder, float angle) {
    ctx.r3 = kBuilt;
    ctx.f1 = angle;
    builder(ctx, base);
    return matrix_at(kBuilt);
  }
  Matrix matrix_at(uint32_t a) {
    Matrix m;
    for (uint32_t i = 0; i < 16; ++i) m[i] = f32(a + 4 * i);
    return m;
  }
  static Matrix product(const Matrix& a, const Matrix& b) {
    game::engine::Mat4 x, y;
    for (int i = 0; i < 16; ++i) x.m[i / 4][i % 4] = a[i], y.m[i / 4][i % 4] = b[i];
    const auto p = game::engine::multiply(x, y);
    Matrix out;
    for (int i = 0; i < 16; ++i) out[i] = p.m[i / 4][i % 4];
    return out;
  }
  // The matrix draw commands taken from the scratch ring, in order.
  std::vector<uint32_t> matrix_commands() {
    std::vector<uint32_t> out;
    const auto& ring = game::kScratchRing(base);
    for (uint32_t a = kRingStorage; a + 96 <= ring.next; a += 4)
      if (u32(a) == game::animation_evaluators::kMatrixDrawMethods && u32(a + 12) == 0)
        out.push_back(a);
    return out;
  }
  // Runs of a command class (method +32), the commands in order.
  std::vector<uint32_t> runs(uint32_t methods) {
    std::vector<uint32_t> out;
    for (const auto& c : command_calls)
      if (c.method == methods && c.slot == 8) out.push_back(c.r3);
    return out;
  }

  std::vector<Transform> transforms;
};

}  // namespace velra::test
