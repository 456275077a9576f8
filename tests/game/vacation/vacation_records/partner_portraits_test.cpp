// The number text of layout sheet 25 (capped at eight digits) and the
// portraits of the current girl and her partner with their springs, scales
// and layers.
#include "drawn_2d_reader.h"
#include "records_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSheet = 0x83E34000;
constexpr uint32_t kNumber = 0x83E35000;
constexpr uint32_t kText = 0x83DC902C;

class VacNumberTextTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    put_wide(0x82399420, u"%d");
    put_u32(0x82C089FC, kSheet);
    put_u32(kSheet + 172, kNumber);
  }
};

// Values from 100,000,000 up show as 99,999,999 (a signed compare: negative
// values pass); the element shows its own buffer and is kept from the
// layout drawer's own submission.
TEST_F(VacNumberTextTest, ValuesAboveEightDigitsShowTheLargestOne) {
  struct Case {
    int32_t value;
    std::u16string_view text;
  } cases[] = {{123456789, u"99999999"},
               {99999999, u"99999999"},
               {100000000, u"99999999"},
               {99999998, u"99999998"},
               {-123456789, u"-123456789"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    put_u8(kNumber + 22, 0xA7);
    put_u8(kNumber + 23, 0x81);
    put_u32(kNumber + 4, 0);
    call(sub_826C59F8, static_cast<uint32_t>(c.value));
    EXPECT_EQ(wide(kText), c.text);
    EXPECT_EQ(u32(kNumber + 4), kText);
    EXPECT_EQ(u8(kNumber + 23), 0xD1);
    EXPECT_EQ(u8(kNumber + 22), 0x07);
  }
}

TEST_F(VacNumberTextTest, WithoutTheSheetOnlyTheBufferIsWritten) {
  put_u32(0x82C089FC, 0);
  put_u32(172, 0x12345678);
  call(sub_826C59F8, 42);
  EXPECT_EQ(wide(kText), u"42");
  EXPECT_EQ(u32(172), 0x12345678u);
}

class VacPortraitTest : public VacRecordsTest {
 protected:
  static constexpr uint32_t kFirstPlace = 0x83E35000, kSecondPlace = 0x83E35100;
  static constexpr uint32_t kSprings = 0x83C0ED30;

  void SetUp() override {
    VacRecordsTest::SetUp();
    set_up_drawn_2d_world(base);
    put_u32(0x834A3250, 1);  // square scales
    put_u16(0x82BF6E94, 0);
    for (uint32_t i = 0; i < 18; ++i) put_u32(0x82BFC800 + 4 * i, 300 + i);
    put_u32(0x82C089FC, kSheet);
    put_u32(kSheet + 344, 0x12345678);
    put_u32(kSheet + 348, kSecondPlace);
    put_u32(kSheet + 352, kFirstPlace);
    place(kFirstPlace, 100.75f, 50.5f, 3);
    place(kSecondPlace, 200.25f, 60.75f, 7);
    set_current(2);
    girl(2).partner = 4;
    put_f32(0x821CE820, 2.0f);
    put_f32(0x82064468, 0.75f);
    put_f32(0x82C0AB54, 0.5f);   // stiffness
    put_f32(0x82C0AB50, 0.25f);  // damping
    put_f32(0x82064494, 0.5f);   // time step
    put_u8(0x8340F341, 10);
  }
  void place(uint32_t at, float x, float y, uint8_t layer) {
    put_f32(at + 12, x);
    put_f32(at + 16, y);
    put_u8(at + 20, layer);
  }
  void spring(uint32_t n, float speed, float value, float target) {
    put_f32(kSprings + 16 * n, 0.0f);
    put_f32(kSprings + 16 * n + 4, speed);
    put_f32(kSprings + 16 * n + 8, value);
    put_f32(kSprings + 16 * n + 12, target);
  }
};

// Spring 0 {speed 0, value 1, target 2} steps to 1.125 and spring 1
// {speed 1, value 2, target 2} to 2.4375. The partner's portrait takes
// spring 1, the girl's spring 0; selector 0 gives the partner the large
// scale and the top layer, other selectors swap both; 255 leaves the
// springs and uses the plain scales. The base layer counts only while the
// presentation block keeps its own layers.
TEST_F(VacPortraitTest, SelectorChoosesScalesAndLayerOrder) {
  struct Case {
    uint8_t selector, own_layers;
    float partner_scale, girl_scale;
    uint32_t partner_layer, girl_layer;
    float s0, s1;
  } cases[] = {
      {255, 1, 2.0f, 0.75f, 13, 17, 1.0f, 2.0f},
      {255, 0, 2.0f, 0.75f, 3, 7, 1.0f, 2.0f},
      {0, 1, 2.4375f * 2.0f, 1.125f * 0.75f, 15, 18, 1.125f, 2.4375f},
      {7, 1, 2.4375f * 0.75f, 1.125f * 2.0f, 14, 19, 1.125f, 2.4375f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.selector));
    set_up_item_quad_probe_list(base);
    spring(0, 0.0f, 1.0f, 2.0f);
    spring(1, 1.0f, 2.0f, 2.0f);
    put_u8(0x8340F342, c.own_layers);
    call(sub_826C44D8, c.selector, 0x80);
    EXPECT_EQ(f32(kSprings + 8), c.s0);
    EXPECT_EQ(f32(kSprings + 24), c.s1);
    EXPECT_EQ(u32(0x83DC9408), 0x12345678u);
    EXPECT_EQ(u32(0x83DC9404), kSecondPlace);
    const auto drawn = drawn_2d(base);
    ASSERT_EQ(drawn.size(), 2u);
    const Drawn2D& partner = drawn[0];
    const Drawn2D& own = drawn[1];
    EXPECT_EQ(partner.frame, 304u);
    EXPECT_EQ(own.frame, 302u);
    EXPECT_EQ(partner.width, 8 * c.partner_scale);
    EXPECT_EQ(own.width, 8 * c.girl_scale);
    EXPECT_EQ(partner.layer, c.partner_layer);
    EXPECT_EQ(own.layer, c.girl_layer);
    EXPECT_EQ(partner.colour, 0x80FFFFFFu);
    // Placed at the integer part of the place.
    EXPECT_EQ(partner.x + partner.width / 2, 100.0f);
    EXPECT_EQ(partner.y + partner.height / 2, 50.0f);
    EXPECT_EQ(own.x + own.width / 2, 200.0f);
    EXPECT_EQ(own.y + own.height / 2, 60.0f);
  }
}

}  // namespace
}  // namespace velra::test
