// Fixture of the soft-body reset and vertex exchange tests: a bound unit with
// its parameters, settings, mesh, points and pin set in fixture memory, and
// a vertex access that fills as many records as the test asks (each with
// its own data block) and records every open and close.
#pragma once

#include <array>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "scene/soft_body/soft_body.h"

namespace velra::test {

namespace sb = velra::game::soft_body;
using velra::game::engine::Mat4;

class SoftBodyExchangeTest : public GameTest {
 protected:
  static constexpr uint32_t kUnit = 0x83E00000;
  static constexpr uint32_t kParams = 0x83E00100;
  static constexpr uint32_t kMesh = 0x83E00200;
  static constexpr uint32_t kSettings = 0x83E00400;
  static constexpr uint32_t kNodes = 0x83E01000;   // 48 bytes each
  static constexpr uint32_t kPoints = 0x83E02000;  // 128 bytes each
  static constexpr uint32_t kPinSet = 0x83E03000;
  static constexpr uint32_t kPins = 0x83E03100;   // 32 bytes each
  static constexpr uint32_t kCodes = 0x83E03400;  // one code per pin
  static constexpr uint32_t kFans = 0x83E03800;
  static constexpr uint32_t kPalette = 0x83E05000;       // 64 bytes a bone
  static constexpr uint32_t kVertexData = 0x83E10000;    // 0x1000 bytes a record
  static constexpr uint32_t kRecordBuffer = 0x83E40000;  // `buffer` word of record r: + r

  struct Open {
    uint32_t records, model, selector, second, mode;
  };
  struct Close {
    uint32_t records;
    int32_t count;
  };

  void SetUp() override {
    GameTest::SetUp();
    put_string(sb::kUnitSignature, "SOFTBODY_UNIT");
    put_f32(sb::kZero, 0.0f);
    put_f32(sb::kOne, 1.0f);
    put_string(kUnit, "SOFTBODY_UNIT");
    put_u32(kUnit + 28, 1);
    put_u32(kUnit + 32, kParams);
    put_u32(kUnit + 36, kMesh);
    put_u32(kUnit + 40, kPoints);
    put_u32(kUnit + 76, kSettings);
    put_u32(kMesh + 32, kNodes);
    fake(0x824B5608, [this](PPCContext& c, uint8_t*) {
      opens.push_back({guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r6),
                       guest::r32(c.r7)});
      // Records beyond the count hold stale data, as an earlier access
      // would leave them: a routine must not use them.
      for (int32_t r = 0; r < 8; ++r) {
        const uint32_t rec = guest::r32(c.r3) + 40 * static_cast<uint32_t>(r);
        put_u32(rec, kRecordBuffer + static_cast<uint32_t>(r));
        put_u32(rec + 4, data(static_cast<uint32_t>(r)));
        put_u32(rec + 32, r < static_cast<int32_t>(normals.size()) ? normals[r][0] : 0);
        put_u32(rec + 36, r < static_cast<int32_t>(normals.size()) ? normals[r][1] : 0);
      }
      c.r3 = guest::sign_extend(filled);
    });
    fake(0x824B5A40, [this](PPCContext& c, uint8_t*) {
      closes.push_back({guest::r32(c.r3), static_cast<int32_t>(guest::r32(c.r4))});
    });
  }

  static uint32_t data(uint32_t record) { return kVertexData + 0x1000 * record; }
  static uint32_t node(uint32_t i) { return kNodes + 48 * i; }
  static uint32_t point(uint32_t i) { return kPoints + 128 * i; }
  static uint32_t pin(uint32_t i) { return kPins + 32 * i; }
  static uint32_t code(uint32_t record, uint32_t offset) { return (record << 24) | offset; }

  void put_vec(uint32_t a, const std::array<float, 4>& v) {
    for (uint32_t l = 0; l < 4; ++l) put_f32(a + 4 * l, v[l]);
  }
  std::array<float, 4> vec(uint32_t a) const {
    return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)};
  }
  std::array<float, 3> triple(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8)}; }
  void put_matrix(uint32_t a, const Mat4& m) { velra::game::engine::store_mat4(base, a, m); }

  // n nodes, each with its point (node i <-> point i) and rest position.
  void put_mesh(const std::vector<std::array<float, 4>>& rest) {
    put_u32(kMesh + 36, static_cast<uint32_t>(rest.size()));
    for (uint32_t i = 0; i < rest.size(); ++i) {
      put_vec(node(i), rest[i]);
      put_u32(node(i) + 44, point(i));
      put_u32(point(i) + 96, node(i));
    }
  }

  // The pin set with `count` pins, exchanging with mesh selector 7.
  void put_pin_set(int32_t count) {
    put_u32(kUnit + 44, kPinSet);
    put_u32(kPinSet + 16, 2);
    put_u32(kPinSet + 20, 48);
    put_u32(kPinSet + 24, kPins);
    put_u32(kPinSet + 28, static_cast<uint32_t>(count));
    put_u32(kPinSet + 32, 1);
    put_u32(kPinSet + 36, 7);
    put_u32(kPinSet + 40, kCodes);
  }

  static Mat4 translation(float x, float y, float z) {
    return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
  }

  // Records the vertex access fills per open, and whether record r carries a
  // normal ([r][0]) and packs it ([r][1]).
  int32_t filled = 3;
  std::vector<std::array<uint32_t, 2>> normals;
  std::vector<Open> opens;
  std::vector<Close> closes;
};

}  // namespace velra::test
