// The lobby's point projection: the camera matrix of the slot named by
// 0x839BC4BC (identity while it is inactive), division by w in front of the
// camera, a fixed scale and side offsets behind it.
#include <bit>

#include "lobby_pad_fixture.h"

namespace velra::test {
namespace {

class LobbyPointProjectionTest : public LobbyPadFixture {
 protected:
  void SetUp() override {
    LobbyPadFixture::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x821E2F24, 0.5f);    // scale behind the camera
    put_f32(0x821CE4A4, 10.0f);   // offset of a coordinate above zero
    put_f32(0x821CB124, -10.0f);  // ... not above zero
  }
  // Rows (1,0,0,0), (0,1,0,0), (0,0,0,1), (5,6,0,0): x + 5, y + 6, w = z.
  void set_camera(uint32_t index) {
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 5, 6, 0, 0};
    for (uint32_t i = 0; i < 16; ++i) put_f32(camera_slot(index) + 640 + 4 * i, m[i]);
    set_camera_slot(0x839BC4BC, index);
  }
  struct Result {
    float sx, sy;
    uint8_t flag;
  };
  Result project(float x, float y, float z) {
    constexpr uint32_t kFlag = 0x83100000;
    put_u8(kFlag, 0xAA);
    guest::v128 v{};
    guest::v128_set_element(v, 0, x);
    guest::v128_set_element(v, 1, y);
    guest::v128_set_element(v, 2, z);
    guest::v128_set_element(v, 3, 99.0f);  // not used
    ctx.v[1] = v;
    ctx.r3 = kFlag;
    sub_8257BA88(ctx, base);
    return {std::bit_cast<float>(static_cast<uint32_t>(ctx.r3 >> 32)),
            std::bit_cast<float>(static_cast<uint32_t>(ctx.r3)), u8(kFlag)};
  }
};

TEST_F(LobbyPointProjectionTest, IdentityWithoutAnActiveCamera) {
  const Result r = project(2.0f, 3.0f, 4.0f);
  EXPECT_EQ(r.sx, 2.0f);
  EXPECT_EQ(r.sy, 3.0f);
  EXPECT_EQ(r.flag, 1);
  set_camera(3);
  put_u32(camera_slot(3) + 3620, 0);  // the slot is not active
  EXPECT_EQ(project(2.0f, 3.0f, 4.0f).sx, 2.0f);
}

TEST_F(LobbyPointProjectionTest, CameraMatrixInFrontAndBehind) {
  set_camera(5);
  struct Case {
    const char* what;
    float x, y, z;
    float sx, sy;
    uint8_t flag;
  } cases[] = {
      {"in front: divided by w", 2, 3, 4, 7.0f / 4, 9.0f / 4, 1},
      {"behind: half scale, side offsets", 2, -9, -4, 3.5f + 10, -1.5f - 10, 0},
      {"w exactly zero counts as behind", 1, 0, 0, 3.0f + 10, 3.0f + 10, 0},
      {"x exactly zero behind takes the negative offset", -5, 1, -1, -10.0f, 3.5f + 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = project(c.x, c.y, c.z);
    EXPECT_EQ(r.sx, c.sx);
    EXPECT_EQ(r.sy, c.sy);
    EXPECT_EQ(r.flag, c.flag);
  }
}

}  // namespace
}  // namespace velra::test
