// The multi-mode scene's pick board: what each kind of pick places where, on
// every face, and the origin placement.
#include <cstdio>
#include <vector>

#include "multi_mode_scene_draw_test.h"

namespace velra::test {
namespace {

class MultiModeBoardTest : public MultiModeDrawTest {
 protected:
  void SetUp() override {
    MultiModeDrawTest::SetUp();
    for (uint32_t k = 0; k < 3; ++k) put_f32(0x82E71180 + 4 * k, float(k));
    put_f32(0x83C737F0, 1.0f);
    put_f32(0x83C737F4, 2.0f);
    put_f32(0x83C737F8, 3.0f);
    for (uint32_t d = 0; d < 10; ++d) {
      put_u32(0x82B7CB60 + 4 * d, 140 + d);  // set A
      put_u32(0x82B7CB88 + 4 * d, 150 + d);  // set B
    }
    // Layout vector v of face k, slot m: x = 1000 k + 10 m + v.
    for (uint32_t r = 0; r < 60; ++r) {
      for (uint32_t v = 0; v < 5; ++v) {
        put_f32(0x821DEEF0 + 80 * r + 16 * v, float(1000 * (r / 20) + 10 * (r % 20) + v));
        put_f32(0x821DEEF0 + 80 * r + 16 * v + 4, 0.0f);
        put_f32(0x821DEEF0 + 80 * r + 16 * v + 8, 0.0f);
      }
    }
    const uint32_t kinds[] = {0, 1, 2, 3, 4, 5};  // by pick value 0..5
    for (uint32_t b = 0; b < 6; ++b) put_u32(0x821DEE40 + 4 * b, kinds[b]);
    put_u32(0x821DEE40 + 4 * 12, 4);
    put_u32(0x821DEE40 + 4 * 7, 3);
    fake(0x826019D8, [this](PPCContext& c, uint8_t* b) {
      char text[4];
      std::snprintf(text, sizeof text, "%2d", static_cast<int>(static_cast<int32_t>(c.r5)));
      for (uint32_t i = 0; i < 4; ++i) guest::store_u8(b, uint32_t(c.r3) + i, uint8_t(text[i]));
      ++formats;
    });
  }
  void run() {
    ctx.r3 = kModeScene;
    sub_825FDB70(ctx, base);
  }
  int formats = 0;
};

TEST_F(MultiModeBoardTest, EachKindPlacesItsGlyphsOnEveryFaceAndOtherKindsNothing) {
  const int8_t picks[20] = {0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 7, 2, 1};
  for (uint32_t m = 0; m < 20; ++m) put_u8(0x83A763AE + m, uint8_t(picks[m]));
  run();
  EXPECT_EQ(formats, 60);  // every slot is formatted, shown or not
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].what, "matrix");
  EXPECT_EQ(calls[0].sub_object, sub(165));  // at the origin, not drawn
  EXPECT_EQ(calls[0].m.m[3][0], 1.0f);
  EXPECT_EQ(calls[0].m.m[3][2], 3.0f);

  struct Placed {
    uint32_t sub_object, m, v;
  };
  // Slots 19 down to 0: kind 1 at V4, kind 2 at V1 and V2, kind 3 " 7" only
  // its digit at V1, kind 4 "12" at V2 and V3; kinds 0 and 5 show nothing.
  const Placed face[] = {{139, 19, 4}, {139, 18, 1}, {139, 18, 2},
                         {147, 17, 1}, {151, 16, 2}, {152, 16, 3}};
  ASSERT_EQ(calls.size(), 1u + 3 * 2 * std::size(face));
  size_t n = 1;
  for (uint32_t k = 0; k < 3; ++k) {
    for (const Placed& p : face) {
      SCOPED_TRACE(testing::Message() << "face " << k << " slot " << p.m << " V" << p.v);
      const ModeCall& set = calls[n++];
      const ModeCall& draw = calls[n++];
      EXPECT_EQ(set.what, "matrix");
      EXPECT_EQ(set.sub_object, sub(p.sub_object));
      EXPECT_EQ(set.m.m[0][1], float(k));  // the face's rotation
      EXPECT_EQ(set.m.m[3][0], 1.0f + float(1000 * k + 10 * p.m + p.v));
      EXPECT_EQ(set.m.m[3][1], 2.0f);
      EXPECT_EQ(draw.what, "draw");
      EXPECT_EQ(draw.sub_object, sub(p.sub_object));
      EXPECT_EQ(draw.f1, 1.0f);
    }
  }
  EXPECT_EQ(draw_words.size(), 18u);
  for (uint16_t w : draw_words) EXPECT_EQ(w, 2u);
}

}  // namespace
}  // namespace velra::test
