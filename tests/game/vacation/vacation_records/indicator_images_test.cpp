// Indicator images: the set-up of a single image and of a pair (image ids,
// positions, the values the screens start from), and their drawing (offset
// positions, the alpha byte, the vertical pulse on frames with bit 0 of the
// frame word clear, and what reaches the 2D draw list).
#include <climits>

#include "ui/drawing_2d/draw_list_fixture.h"
#include "vacation/vacation_records/indicator_images.h"

namespace velra::test {
namespace {

using game::vacation::IndicatorImage;
using game::vacation::IndicatorPair;

// Single images and pairs share this address, so each set-up refills the bytes it covers before it
// writes the record.
constexpr uint32_t kRecord = 0x83974070;
// The set-up tests store 1.5 and 0.25 here, so each expected field shows which of the two
// constants it was read from.
constexpr uint32_t kOne = 0x82063DE0, kZero = 0x823E9434;
// Factors the code under test multiplies by: 0.5 x 255 gives the alpha byte, 2.0 x 1.25 the
// stretched height, and 40 x 0.75 the distance of each paired image from the centre.
constexpr uint32_t kLevelToByte = 0x82289470, kPulse = 0x821CD814, kHalfSpread = 0x820BD90C;
constexpr uint32_t kFrameWord = 0x834A3250;
constexpr uint32_t kRotation = 0x8340F2A4;  // one of the presentation words the reset clears

// A draw test builds the list, runs a set-up, changes record fields and only then draws. The
// set-up writes those same fields, so values assigned before it would be lost.
class VacIndicatorTest : public Draw2DListFixture {
 protected:
  void SetUp() override {
    Draw2DListFixture::SetUp();
    put_f32(kLevelToByte, 255.0f);
    put_f32(kPulse, 1.25f);
  }
  // The set-up takes its position in vector register 1, x in element 0 to w in element 3.
  void set_vector(float x, float y, float z, float w) {
    guest::v128 v{};
    guest::v128_set_element(v, 0, x);
    guest::v128_set_element(v, 1, y);
    guest::v128_set_element(v, 2, z);
    guest::v128_set_element(v, 3, w);
    ctx.v[1] = v;
  }
  // All ones rather than zeros, so that a field set to 0 and a field never written can both be
  // told apart.
  void fill(uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) put_u8(kRecord + i, 0xFF);
  }
  // The fields every image element gets at set-up; the record was all 0xFF.
  void expect_element(uint32_t e, uint32_t image, float x, float y) {
    EXPECT_EQ(u32(e), 0x00280101u);
    EXPECT_EQ(u32(e + 4), image);
    EXPECT_EQ(u32(e + 8), 0xFFFFFFFFu) << "+8 is not written";
    EXPECT_EQ(f32(e + 12), x);
    EXPECT_EQ(f32(e + 16), y);
    EXPECT_EQ(u32(e + 20), 0x0650000Cu) << "layer 6, byte 80, +22 cleared, flags 12";
    // The 1.5 is what the caller must have stored at kOne before the set-up ran; with another
    // value there both scale checks fail.
    EXPECT_EQ(f32(e + 24), 1.5f);
    EXPECT_EQ(f32(e + 28), 1.5f);
    EXPECT_EQ(u32(e + 32), 0xFFFFFFFFu);
    EXPECT_EQ(u32(e + 36), 0xFFFFFFFFu);
  }
  // Records as their set-up leaves them, at the fixture's unit constants.
  void set_up_image() {
    fill(80);
    set_vector(0.0f, 0.0f, 0.0f, 0.0f);
    ctx.r3 = kRecord;
    ctx.r4 = 0;
    sub_826C8AE0(ctx, base);
  }
  // A spread of 0 and a zero vector put both images on the same spot, so a test that has to tell
  // them apart must assign its own bases afterwards.
  void set_up_pair() {
    fill(148);
    set_vector(0.0f, 0.0f, 0.0f, 0.0f);
    ctx.r3 = kRecord;
    ctx.r6 = 0;
    ctx.f1 = 0.0;
    sub_826C8CB0(ctx, base);
  }
  // Both accessors refer straight into guest memory: an assignment through them is what the next
  // draw reads.
  IndicatorImage& image() { return guest::at<IndicatorImage>(base, kRecord); }
  IndicatorPair& pair() { return guest::at<IndicatorPair>(base, kRecord); }
};

TEST_F(VacIndicatorTest, SingleImageSetUpClampsTheKind) {
  put_f32(kOne, 1.5f);
  put_f32(kZero, 0.25f);
  struct Case {
    int32_t kind;
    // The image id is 329 plus the clamped kind: 2 gives 331, while 5 becomes 4 and gives 333. The
    // record keeps the clamped kind, not the argument. INT_MIN shows that the lower bound is a
    // signed comparison.
    uint32_t image, stored;
  } cases[] = {{-1, 329, 0}, {INT_MIN, 329, 0}, {2, 331, 2}, {4, 333, 4}, {5, 333, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    fill(80);
    set_vector(100.0f, 50.0f, 7.0f, 9.0f);
    ctx.r3 = kRecord;
    // The registers are wider than 32 bits, so a negative kind has to be passed sign-extended.
    ctx.r4 = guest::sign_extend(c.kind);
    ctx.r5 = 0;
    sub_826C8AE0(ctx, base);
    expect_element(kRecord, c.image, 100.0f, 50.0f);
    const IndicatorImage& a = image();
    EXPECT_EQ(a.kind.get(), c.stored);
    EXPECT_EQ(a.base[0].get(), 100.0f);
    EXPECT_EQ(a.base[1].get(), 50.0f);
    // All four vector elements are kept in the base, though only x and y go into the image
    // element.
    EXPECT_EQ(a.base[2].get(), 7.0f);
    EXPECT_EQ(a.base[3].get(), 9.0f);
    EXPECT_EQ(a.scale.get(), 1.5f);
    EXPECT_EQ(a.offset_x.get(), 0.25f);
    EXPECT_EQ(a.offset_y.get(), 0.25f);
    EXPECT_EQ(a.alpha.get(), 1.5f);
  }
}

TEST_F(VacIndicatorTest, SingleImageDrawPlacesFadesAndPulses) {
  struct Case {
    uint32_t frame_word;
    float level;
    // The product is truncated: 0.5 x 255 = 127.5 becomes 127, and 2.0 x 255 = 510 is 0x1FE, of
    // which 0xFE remains.
    uint8_t alpha;
    float scale_y;
    size_t linked;
  } cases[] = {
      {0x10, 0.5f, 127, 2.5f, 1},   // bit 0 clear: stretched (the word itself is not 0)
      {0x03, 0.5f, 127, 2.0f, 1},   // bit 0 set: as wide as high
      {0x03, 2.0f, 0xFE, 2.0f, 1},  // 510: the low byte, not a clamp to 255
      {0x03, 0.0f, 0, 2.0f, 0},     // alpha 0: the list links nothing invisible
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // A fresh list for each case, so the count at the end covers this draw alone.
    set_up_list(16, 64, 0x1000);
    set_up_image();
    IndicatorImage& a = image();
    // The draw adds the offsets to the base: 100 + 3 = 103 and 50 - 2 = 48.
    a.base[0] = 100.0f;
    a.base[1] = 50.0f;
    a.offset_x = 3.0f;
    a.offset_y = -2.0f;
    a.scale = 2.0f;
    a.alpha = c.level;
    put_u32(kFrameWord, c.frame_word);
    // A nonzero start value, without which the check for the reset would prove nothing.
    put_u32(kRotation, 0x1234);
    ctx.r3 = kRecord;
    sub_826C8BE8(ctx, base);
    EXPECT_EQ(f32(kRecord + 12), 103.0f);
    EXPECT_EQ(f32(kRecord + 16), 48.0f);
    EXPECT_EQ(u8(kRecord + 36), c.alpha);
    // Guest words are big-endian, so the byte at +36 is the top one and the mask covers the three
    // after it, still 0xFF from the set-up.
    EXPECT_EQ(u32(kRecord + 36) & 0xFFFFFF, 0xFFFFFFu) << "only the alpha byte changes";
    EXPECT_EQ(f32(kRecord + 24), 2.0f);
    EXPECT_EQ(f32(kRecord + 28), c.scale_y);
    EXPECT_EQ(u32(kRotation), 0u) << "the presentation is reset";
    EXPECT_EQ(layer_commands(6).size(), c.linked);
  }
  // Marked not to be submitted: still placed, nothing queued.
  set_up_list(16, 64, 0x1000);
  // The last case left alpha at 0, which alone would keep the image out of the list. A visible
  // alpha makes the flag below the only reason that nothing is queued.
  image().alpha = 1.0f;
  // The flags 12 (0x0C) from the set-up with bit 0x10 added.
  put_u8(kRecord + 23, 0x1C);
  ctx.r3 = kRecord;
  sub_826C8BE8(ctx, base);
  EXPECT_EQ(u8(kRecord + 36), 255);
  EXPECT_TRUE(layer_commands(6).empty());
}

TEST_F(VacIndicatorTest, PairSetUpPlacesBothImagesAroundTheCentre) {
  put_f32(kOne, 1.5f);
  put_f32(kZero, 0.25f);
  put_f32(kHalfSpread, 0.75f);
  struct Case {
    int32_t variant;
    // In each case the right image is the left one plus 1. Variant 6 counts as 5 and -1 as 0, for
    // both images.
    uint32_t left, right;
  } cases[] = {
      {0, 329, 330}, {1, 333, 334}, {3, 334, 335},
      {5, 335, 336}, {6, 335, 336},  // above 5: clamped, the right image stays in the sequence
      {-1, 329, 330}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    fill(148);
    // The 7 and 9 must not show up in the record: unlike the single image, a pair fills the last
    // two base elements from kZero.
    set_vector(200.0f, 80.0f, 7.0f, 9.0f);
    ctx.r3 = kRecord;
    ctx.r6 = guest::sign_extend(c.variant);
    // The spread times kHalfSpread is 40 x 0.75 = 30, so the images stand at 200 - 30 = 170 and
    // 200 + 30 = 230.
    ctx.f1 = 40.0;  // d = 30
    sub_826C8CB0(ctx, base);
    expect_element(kRecord, c.left, 170.0f, 80.0f);
    expect_element(kRecord + 40, c.right, 230.0f, 80.0f);
    const IndicatorPair& e = pair();
    EXPECT_EQ(e.shown[0], 1);
    EXPECT_EQ(e.shown[1], 1);
    EXPECT_EQ(e.word84.get(), 0u);
    const float bases[2][4] = {{170.0f, 80.0f, 0.25f, 0.25f}, {230.0f, 80.0f, 0.25f, 0.25f}};
    for (int i = 0; i < 2; ++i)
      for (int k = 0; k < 4; ++k) EXPECT_EQ(e.base[i][k].get(), bases[i][k]) << i << " " << k;
    EXPECT_EQ(e.scale.get(), 1.5f);
    EXPECT_EQ(e.alpha.get(), 1.5f);
    EXPECT_EQ(e.alpha_factor.get(), 1.5f);
    EXPECT_EQ(e.offset_x.get(), 0.25f);
    EXPECT_EQ(e.offset_y.get(), 0.25f);
  }
}

TEST_F(VacIndicatorTest, PairDrawsOnlyTheShownImages) {
  struct Case {
    uint8_t shown0, shown1;
  } cases[] = {{1, 0}, {0, 1}, {1, 1}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.shown0) << int(c.shown1));
    set_up_list(16, 64, 0x1000);
    set_up_pair();
    IndicatorPair& e = pair();
    e.shown[0] = c.shown0;
    e.shown[1] = c.shown1;
    // The two bases differ in y as well, so an image drawn from the other one's base is noticed.
    // The offsets are shared: 170 + 5 = 175 and 80 + 7 = 87, 230 + 5 = 235 and 81 + 7 = 88.
    e.base[0][0] = 170.0f;
    e.base[0][1] = 80.0f;
    e.base[1][0] = 230.0f;
    e.base[1][1] = 81.0f;
    e.offset_x = 5.0f;
    e.offset_y = 7.0f;
    e.scale = 2.0f;
    e.alpha = 0.5f;
    e.alpha_factor = 0.5f;
    // Marks that no expected result equals; they must survive in a hidden image and be overwritten
    // in a shown one.
    for (uint32_t i = 0; i < 2; ++i) {
      put_u32(kRecord + 40 * i + 12, 0xFFFFFFFF);
      put_u8(kRecord + 40 * i + 36, 0xEE);
    }
    put_u32(kFrameWord, 0x10);
    put_u32(kRotation, 0x1234);
    ctx.r3 = kRecord;
    sub_826C8E40(ctx, base);
    const uint8_t shown[2] = {c.shown0, c.shown1};
    const float x[2] = {175.0f, 235.0f}, y[2] = {87.0f, 88.0f};
    for (uint32_t i = 0; i < 2; ++i) {
      const uint32_t el = kRecord + 40 * i;
      if (shown[i] != 0) {
        EXPECT_EQ(f32(el + 12), x[i]);
        EXPECT_EQ(f32(el + 16), y[i]);
        // The two alpha values multiply before the conversion: 0.25 x 255 = 63.75, truncated to
        // 63.
        EXPECT_EQ(u8(el + 36), 63) << "0.5 x 0.5 x 255";
        EXPECT_EQ(f32(el + 24), 2.0f);
        EXPECT_EQ(f32(el + 28), 2.5f);
      } else {
        EXPECT_EQ(u32(el + 12), 0xFFFFFFFFu) << "a hidden image is not touched";
        EXPECT_EQ(u8(el + 36), 0xEE);
      }
    }
    EXPECT_EQ(layer_commands(6).size(), size_t{c.shown0} + c.shown1);
    // One shown image is enough to clear the word; with both hidden it keeps 0x1234.
    EXPECT_EQ(u32(kRotation), c.shown0 + c.shown1 != 0 ? 0u : 0x1234u)
        << "nothing shown: the presentation is left alone";
  }
}

}  // namespace
}  // namespace velra::test
