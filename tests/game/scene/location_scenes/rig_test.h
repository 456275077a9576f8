// Fixture of the rig tests: calls a part routine with a parent matrix by value
// and records the part and channel calls the routines make.
#pragma once

#include <cmath>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "scene/location_scenes/rig_pose.h"

namespace velra::test {

namespace ls = game::location_scenes;
namespace engine = game::engine;
using engine::Mat4;

class RigTest : public GameTest {
 protected:
  struct PartCall {
    uint32_t routine, buffer, record;
    Mat4 parent;
  };

  void SetUp() override {
    GameTest::SetUp();
    put_f32(ls::kZeroFloat, 0.0f);
    // The curve core's rotation builders, answered with host rotations.
    fake(
        0x82417988, +[](PPCContext& c, uint8_t* b) { put_rotation(c, b, 1, 2); });
    fake(
        0x82417A58, +[](PPCContext& c, uint8_t* b) { put_rotation(c, b, 2, 0); });
    fake(
        0x82417B28, +[](PPCContext& c, uint8_t* b) { put_rotation(c, b, 0, 1); });
  }
  // Rotation in the plane of axes i and j: [i][i] = [j][j] = cos, [i][j] =
  // sin, [j][i] = -sin.
  static void put_rotation(PPCContext& c, uint8_t* b, int i, int j) {
    Mat4 m = ls::rig_identity();
    const float a = static_cast<float>(c.f1);
    m.m[i][i] = m.m[j][j] = std::cos(a);
    m.m[i][j] = std::sin(a);
    m.m[j][i] = -std::sin(a);
    engine::store_mat4(b, guest::r32(c.r3), m);
  }

  // Fakes a part routine: it records its record and parent and returns r3.
  void fake_part(uint32_t routine) {
    fake(routine, [this, routine](PPCContext& c, uint8_t* b) {
      parts.push_back(
          {routine, guest::r32(c.r3), guest::r32(c.r4), engine::matrix_argument(c, b, 2)});
    });
  }

  // Calls `routine` as a part routine on `record` under `parent`; returns r3.
  uint32_t call_part(uint32_t routine, uint32_t record, const Mat4& parent, uint32_t out) {
    guest::Frame frame(ctx, base, 0x100);
    ls::pose_rig_part(ctx, base, routine, out, record, parent);
    return guest::r32(ctx.r3);
  }

  Mat4 rotation(ls::RigAxis axis, float angle) {
    guest::Frame frame(ctx, base, 0x100);
    return ls::rig_rotation(ctx, base, axis, frame.local(0x60), angle);
  }
  Mat4 matrix(uint32_t address) { return engine::load_mat4(base, address); }
  void put_matrix(uint32_t address, const Mat4& m) { engine::store_mat4(base, address, m); }
  void put_vector(uint32_t address, float x, float y, float z, float w) {
    engine::store_vec4(base, address, {x, y, z, w});
  }

  static Mat4 product(std::initializer_list<Mat4> factors) {
    Mat4 m = *factors.begin();
    for (auto it = factors.begin() + 1; it != factors.end(); ++it) m = engine::multiply(m, *it);
    return m;
  }
  // A parent with no zero element, so that every row and column shows.
  static Mat4 sample_parent() {
    return Mat4{{{0.5f, 0.25f, -1, 0}, {1, 2, 0.5f, 0}, {-0.5f, 1, 2, 0}, {3, -4, 5, 1}}};
  }

  static void expect_matrix(const Mat4& actual, const Mat4& expected, const char* what) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_FLOAT_EQ(actual.m[i][j], expected.m[i][j]) << what << " [" << i << "][" << j << "]";
  }

  std::vector<PartCall> parts;
};

}  // namespace velra::test
