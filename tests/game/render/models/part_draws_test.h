// PartDrawsTest: the model part draw's fixture (a model of four meshes and
// the scratch ring) with a matrix stack, the image constants of the part
// routines, and every queued draw read back as its mesh, its world matrix
// and its opacity.
#pragma once

#include <cmath>
#include <vector>

#include "render/model_slots/model_part_draw.h"
#include "render/model_slots/model_part_draw_test.h"

namespace velra::test {

class PartDrawsTest : public ModelPartDrawTest {
 protected:
  static constexpr uint32_t kCurrent = 0x834C1230;
  static constexpr uint32_t kStackHeader = 0x83986368;
  static constexpr uint32_t kStackEntries = 0x83E00000;
  static constexpr uint32_t kStackCapacity = 8;
  static constexpr uint32_t kScratch = 0x83E01000;  // matrices the tests build
  static constexpr uint32_t kZero = 0x823E9434;
  static constexpr float kPi = 3.14159265358979323846f;

  void SetUp() override {
    ModelPartDrawTest::SetUp();
    put_f32(kZero, 0.0f);
    put_f32(0x820021E4, 1.0f);                  // w of a translation
    put_f32(0x823EB9AC, 2 * kPi / 65536.0f);    // turn units to radians
    put_f32(0x823EB94C, 65536.0f / (2 * kPi));  // radians to turn units
    put_u32(kStackHeader, kStackEntries);
    put_u32(kStackHeader + 4, kStackCapacity);
    put_u32(kStackHeader + 8, kStackCapacity);
  }

  struct Drawn {
    uint32_t mesh;  // mesh index, from the command's mesh record
    std::vector<float> matrix;
    float opacity;  // 1 when the draw carries no fade
  };

  std::vector<Drawn> drawn_list() const {
    std::vector<Drawn> out;
    for (uint32_t node : queued) {
      const auto& command = guest::at<slots::DrawCommand>(base, node);
      const uint32_t next = command.next;
      const float opacity =
          next != 0 && u32(next) == slots::kFadeCommandTable ? f32(next + 8) : 1.0f;
      out.push_back({(uint32_t{command.mesh} - kMesh) / 0x100, matrix(command.matrix), opacity});
    }
    return out;
  }

  // The draws with opacity, in the order their commands were taken from the
  // scratch ring since it was last reset (blocks chained from its storage).
  std::vector<Drawn> ring_draws() const {
    std::vector<Drawn> out;
    for (uint32_t block = kRingStorage; block != 0 && block < u32(kRing + 8); block = u32(block)) {
      const uint32_t node = block + 16;
      if (u32(node) == slots::kDrawCommandTable) {
        const auto& command = guest::at<slots::DrawCommand>(base, node);
        out.push_back({(uint32_t{command.mesh} - kMesh) / 0x100, matrix(command.matrix), 1.0f});
      } else if (u32(node) == slots::kFadeCommandTable && !out.empty()) {
        out.back().opacity = f32(node + 8);
      }
      if (u32(block) == 0) break;
    }
    return out;
  }

  static std::vector<float> identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
  static std::vector<float> translation(float x, float y, float z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
  }
  // a x b for row-vector matrices.
  static std::vector<float> product(const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<float> out(16);
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        double s = 0;
        for (int k = 0; k < 4; ++k) s += double{a[4 * r + k]} * b[4 * k + c];
        out[4 * r + c] = static_cast<float>(s);
      }
    }
    return out;
  }
  // The platform's rotation about axis 0 (x), 1 (y) or 2 (z) by an angle in
  // turn units.
  std::vector<float> rotation(int axis, int32_t units) {
    PPCFunc* const routines[3] = {sub_8278E218, sub_8278E4A0, sub_8278E728};
    ctx.r3 = kScratch;
    ctx.f1 = static_cast<float>(units) * (2 * kPi / 65536.0f);
    routines[axis](ctx, base);
    return matrix(kScratch);
  }
  void put_matrix(uint32_t a, const std::vector<float>& m) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(a + 4 * i, m[i]);
  }
  static void expect_matrix_near(const std::vector<float>& actual,
                                 const std::vector<float>& expected, float tolerance = 1e-4f) {
    ASSERT_EQ(actual.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
  }
};

}  // namespace velra::test
