// Craft records for the physics tests: vectors and matrices of a craft
// record, the body and the published state, the image's clamp doubles, and a
// record of the float and vector arguments of the routines not yet translated
// that the craft code calls (the trace of RacerFixture keeps r3 to r5).
#pragma once

#include <map>

#include "core/engine/shader_state.h"
#include "racer_fixture.h"

namespace velra::test {

namespace engine = velra::game::engine;
using engine::Mat4;
using engine::Vec4;

class CraftFixture : public RacerFixture {
 protected:
  // What an unbuilt routine was called with, beyond r3 to r5.
  struct Call {
    uint32_t address, r3, r4, r5, r6, r7;
    double f1, f2, f3, f4, f5;
    Vec4 v1, v2, v3;
  };

  void SetUp() override {
    RacerFixture::SetUp();
    put_f64(0x823EB800, 0.125);  // below the range
    put_f64(0x823EB870, 0.875);  // at or above it
    put_f64(0x823EB878, -0.75);  // the negative side
    put_f32(0x82063DE0, 1.0f);
    answer = [this](uint32_t address, PPCContext& c, uint8_t* b) {
      seen.push_back({address, guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5),
                      guest::r32(c.r6), guest::r32(c.r7), c.f1, c.f2, c.f3, c.f4, c.f5,
                      engine::vreg(c, 1), engine::vreg(c, 2), engine::vreg(c, 3)});
      auto found = answers.find(address);
      if (found != answers.end()) found->second(c, b);
    };
  }

  static uint32_t craft_at(uint32_t i) { return kCraftPhysics + 2528 * i; }
  static uint32_t state_at(uint32_t i) { return craft_at(i) + 1792; }
  static uint32_t body_at(uint32_t i) { return craft_at(i) + 2144; }

  void vec(uint32_t a, const Vec4& v) { engine::store_vec4(base, a, v); }
  Vec4 vec(uint32_t a) const { return engine::load_vec4(base, a); }
  void mat(uint32_t a, const Mat4& m) { engine::store_mat4(base, a, m); }
  Mat4 mat(uint32_t a) const { return engine::load_mat4(base, a); }

  std::vector<Call> seen_of(uint32_t address) const {
    std::vector<Call> found;
    for (const Call& c : seen)
      if (c.address == address) found.push_back(c);
    return found;
  }

  static void expect_vec(const Vec4& v, const Vec4& e, float tolerance = 1e-5f) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], e[i], tolerance) << "lane " << i;
  }

  static constexpr Mat4 kIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

  std::vector<Call> seen;
  std::map<uint32_t, std::function<void(PPCContext&, uint8_t*)>> answers;
};

}  // namespace velra::test
