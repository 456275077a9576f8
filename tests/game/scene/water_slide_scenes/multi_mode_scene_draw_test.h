// Fixture of the multi-mode scene's draw tests: a scene whose sub-objects
// log their matrix-setter calls and draws, and fakes of the rotation
// builders.
#pragma once

#include <string>
#include <vector>

#include "core/engine/shader_state.h"
#include "render/render_helpers/render_queue_test.h"

namespace velra::test {

// Builds a scene in guest memory and records what the draw code does with it, so tests can compare
// call sequences instead of pixels. Sub-objects share one class table whose matrix and model
// entries lead to fakes; the matrix setter and the draw routine append to one list, which keeps
// their relative order. The rotation fakes return matrices simple enough to read back. Derived
// fixtures call this SetUp first and then add or replace values.
constexpr uint32_t kModeScene = 0x83E30000;
constexpr uint32_t kModeSubObjects = 0x83E31000;
constexpr uint32_t kModeClass = 0x83E38000;
constexpr uint32_t kModeSetMatrix = 0x82A78400;
constexpr uint32_t kModeModel = 0x82A78410;
constexpr uint32_t kModeHandle = 0x83E39000;
constexpr uint32_t kModeResource = 0x83E39100;

// One logged call. The matrix is left zeroed for a draw, and f1 is 0 for a matrix call.
struct ModeCall {
  std::string what;
  uint32_t sub_object;
  game::engine::Mat4 m;
  float f1;
};

class MultiModeDrawTest : public RenderQueueTest {
 protected:
  void SetUp() override {
    RenderQueueTest::SetUp();
    put_u32(kModeScene + 4, kModeSubObjects);
    // Sub-objects 130 to 169 get a class table; a test that uses another number must set its class
    // word itself.
    for (uint32_t n = 130; n < 170; ++n) put_u32(sub(n), kModeClass);
    put_u32(kModeClass + 32, kModeSetMatrix);
    put_u32(kModeClass + 4, kModeModel);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    fake(kModeSetMatrix, [this](PPCContext& c, uint8_t* b) {
      calls.push_back({"matrix", uint32_t(c.r3), game::engine::matrix_argument(c, b, 1), 0});
    });
    fake(0x825B4458, [this](PPCContext& c, uint8_t* b) {
      calls.push_back({"draw", uint32_t(c.r3), {}, static_cast<float>(c.f1)});
      // The draw sees the placement words already set.
      draw_words.push_back(guest::load_u16(b, uint32_t(c.r3) + 8));
    });
    fake(0x82417A58, [this](PPCContext& c, uint8_t* b) {  // rotation about Y: the angle at (0, 1)
      // i % 5 is zero on the diagonal of a 4 x 4 matrix. The raw angle is then stored at (0, 1),
      // not its sine, so a test can read it back exactly.
      for (int i = 0; i < 16; ++i) guest::store_f32(b, uint32_t(c.r3) + 4 * i, i % 5 ? 0.f : 1.f);
      guest::store_f32(b, uint32_t(c.r3) + 4, float(c.f1));
    });
    fake(0x82440050, [this](PPCContext& c, uint8_t* b) {  // identity, angles noted
      for (int k = 0; k < 4; ++k) angles.push_back(guest::v128_element(c.v[1], k));
      for (int i = 0; i < 16; ++i) guest::store_f32(b, uint32_t(c.r3) + 4 * i, i % 5 ? 0.f : 1.f);
    });
    fake(kModeModel, [this](PPCContext& c, uint8_t*) { c.r3 = kModeHandle; });
    // These routines log just their address, which lets a test check the order in which they are
    // called.
    for (uint32_t a : {0x825FD430u, 0x825FD560u, 0x825FDB70u}) {
      fake(a, [this, a](PPCContext& c, uint8_t*) {
        EXPECT_EQ(uint32_t(c.r3), kModeScene);
        after.push_back(a);
      });
    }
  }
  static uint32_t sub(uint32_t n) { return kModeSubObjects + 40 * n; }
  std::vector<ModeCall> calls;
  std::vector<uint16_t> draw_words;
  std::vector<float> angles;
  std::vector<uint32_t> after;
};

}  // namespace velra::test
