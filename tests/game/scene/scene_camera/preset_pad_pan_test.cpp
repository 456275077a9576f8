// Pad pan of a camera standing on an orbit preset.
#include <array>

#include "game_test.h"

namespace velra::test {
namespace {

class PresetPadPanTest : public GameTest {
 protected:
  static constexpr uint32_t kView = 0x83E00000;
  static constexpr uint32_t kExpected = 0x83E00080;  // the same view orbited directly
  static constexpr uint32_t kPreset = 0x83E00100;
  static constexpr uint32_t kPanOffset = 0x832BD5E0, kPanAux = 0x832BD5F0;
  static constexpr uint32_t kDefaultPad = 0x839848D8;

  using Vec = std::array<float, 4>;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);   // kRest
    put_f32(0x82063DE0, 1.0f);   // kUnit
    put_f32(0x8228BBA8, 0.5f);   // upper axis threshold
    put_f32(0x820B8E8C, -0.5f);  // lower axis threshold
    put_f32(0x82194838, 1.0f);   // right-hand factor
    put_f32(0x82C09C4C, 3.0f);   // left-hand factor
    put_vec(kPreset, {1, 2, 3, 4});
    put_f32(kPreset + 80, 0.5f);         // decay
    put_f32(kPreset + 84, 2.0f);         // speed
    put_vec(kView, {0, 0, 0, 1});        // eye
    put_vec(kView + 16, {0, 0, -4, 1});  // looking down -z: across the view is +x
  }

  void put_vec(uint32_t a, const Vec& v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  Vec vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }

  void pan(float x, float y, uint32_t pad = kDefaultPad) {
    put_f32(pad + 28, x);
    put_f32(pad + 32, y);
    ctx.r3 = kView;
    ctx.r4 = kPreset;
    sub_824297D8(ctx, base);
  }

  // The view after the pan equals the view with the expected target whose
  // angles and distance the orbit evaluation derives from the eye.
  void expect_view_aimed_at(const Vec& target) {
    put_bytes(kExpected, bytes(kView, 64).data(), 64);
    put_vec(kExpected + 16, target);
    ctx.r3 = kExpected;
    ctx.r4 = 1;
    sub_8241D278(ctx, base);
    EXPECT_EQ(bytes(kView, 64), bytes(kExpected, 64));
    EXPECT_EQ(vec(kView), (Vec{0, 0, 0, 1})) << "the eye stays";
  }
};

TEST_F(PresetPadPanTest, DirectionsMoveThePanThenItDecays) {
  struct Case {
    const char* what;
    float x, y;
    Vec pan;  // from (2, 4, 6, 8): (pan + m) D, its y D once more
  };
  const Case cases[] = {
      {"released", 0, 0, {1, 1, 3, 4}},
      {"up", 0, 0.75f, {1, 1.5f, 3, 4}},
      {"down", 0, -0.75f, {1, 0.5f, 3, 4}},
      {"up threshold is strict", 0, 0.5f, {1, 1, 3, 4}},
      {"down threshold is strict", 0, -0.5f, {1, 1, 3, 4}},
      {"right: KR x speed across", 0.75f, 0, {2, 1, 3, 4}},
      {"left: KL x speed across", -0.75f, 0, {-2, 1, 3, 4}},
      {"up and left", -0.75f, 0.75f, {-2, 1.5f, 3, 4}},
      {"x thresholds are strict", 0.5f, 0, {1, 1, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_vec(kView + 16, {0, 0, -4, 1});
    put_vec(kPanOffset, {2, 4, 6, 8});
    put_vec(kPanAux, {8, 4, 2, 1});
    pan(c.x, c.y);
    EXPECT_EQ(vec(kPanOffset), c.pan);
    EXPECT_EQ(vec(kPanAux), (Vec{4, 2, 1, 0.5f}));
    expect_view_aimed_at({c.pan[0] + 1, c.pan[1] + 2, c.pan[2] + 3, c.pan[3] + 4});
  }
}

TEST_F(PresetPadPanTest, RestValueStartsTheMove) {
  put_f32(0x823E9434, 0.25f);
  put_vec(kPanOffset, {2, 4, 6, 8});
  pan(0, 0);
  EXPECT_EQ(vec(kPanOffset), (Vec{1.125f, 1.0625f, 3.125f, 4.125f}));
}

TEST_F(PresetPadPanTest, EyeOnTheTargetPansOnlyUpAndDown) {
  put_vec(kView + 16, {0, 0, 0, 1});
  pan(0.75f, 0.75f);
  EXPECT_EQ(vec(kPanOffset), (Vec{0, 0.5f, 0, 0}));
}

TEST_F(PresetPadPanTest, CastRecordOfSlotZeroIsTheOneRead) {
  put_u32(0x83426248, 2);
  pan(0.75f, 0);  // the default record, while slot 0 has no cast word
  EXPECT_EQ(vec(kPanOffset), (Vec{1, 0, 0, 0}));
  put_u32(0x83426238, 1);
  put_vec(kPanOffset, {0, 0, 0, 0});
  put_f32(kDefaultPad + 28, 0.0f);
  pan(0, 0.75f, 0x834A3508 + 44 * 2);
  EXPECT_EQ(vec(kPanOffset), (Vec{0, 0.5f, 0, 0}));
}

}  // namespace
}  // namespace velra::test
