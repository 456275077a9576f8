// A vacation menu panel for one frame: the selected entry's highlight, the
// entries placed from the layout row of the selection and sized by whether
// they are selected, the title drawn in the panel's frame, and the panel's box
// placed and faded.
#include <cmath>
#include <limits>
#include <optional>

#include "game_test.h"

namespace velra::test {
namespace {

// Each table is indexed by group number with four bytes per entry, so the pointers for group 0x19
// sit at offset 0x64. The code under test goes from table to array to element, and SetUp has to
// fill both steps.
constexpr uint32_t kDrawables = 0x82C08998, kLayouts = 0x82C08DC8;
constexpr uint32_t kElementArray = 0x83E10000, kLayoutArray = 0x83E11000;
constexpr uint32_t kElements = 0x83E20000;   // 0x40 bytes per index of group 0x19
constexpr uint32_t kResources = 0x83E30000;  // 0x100 bytes per layout resource
constexpr uint32_t kPanel = 0x83E40000;
constexpr uint32_t kTitleCallback = 0x82A79640;
constexpr uint32_t kBlinkWord = 0x834A3250;
constexpr uint32_t kPresentation = 0x8340F320;

// The three factors differ and are exact in binary, and so are their products (1.25 * 0.5 = 0.625,
// 0.75 * 0.5 = 0.375), so the tests can compare floats with EXPECT_EQ.
constexpr float kSelected = 1.25f, kOther = 0.75f, kBlink = 0.5f;

// A copy of the presentation frame taken while the title's callback runs. It cannot be read after
// the draw, because by then the frame is back at its defaults.
struct TitleDraw {
  uint32_t title;
  float x, y, fade;
  uint32_t layer;
};

// Builds group 0x19 in guest memory: an element array, three layout resources, the title callbacks
// and the float constants the drawing reads. A test then changes elements or panel fields, calls
// draw, and reads the results back from the same elements, the panel, or the titles list filled by
// the faked callback.
class VacMenuPanelTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kDrawables + 4 * 0x19, kElementArray);
    put_u32(kLayouts + 4 * 0x19, kLayoutArray);
    // 0xB0 elements cover the highest index used here, 0xA2, and end well below kResources.
    for (uint32_t i = 0; i < 0xB0; ++i) put_u32(kElementArray + 4 * i, element(i));
    for (uint32_t r = 0; r < 3; ++r) {
      put_u32(kLayoutArray + 4 * r, kResources + 0x100 * r);
      // Pair p of resource r: x = 1000 r + p + 1, y = -(1000 r + p + 1).
      for (uint32_t p = 0; p < 16; ++p) {
        // The largest value is 1000 * 2 + 15 + 1 = 2016, which fits a signed 16-bit coordinate.
        // Every pair is unique, so a wrong resource, row or entry shows up as a different number.
        const auto v = static_cast<int16_t>(1000 * r + p + 1);
        put_u16(kResources + 0x100 * r + 8 + 4 * p, static_cast<uint16_t>(v));
        put_u16(kResources + 0x100 * r + 10 + 4 * p, static_cast<uint16_t>(-v));
      }
    }
    // Every title is a callback element that records the frame it is drawn in.
    for (uint32_t title : {0x6Fu, 0x65u, 0x5Bu, 0x7Du, 0x83u, 0x84u}) {
      put_u16(element(title) + 2, 0x401);
      put_u32(element(title) + 4, kTitleCallback);
      // The group is in the high half and the index in the low half, so title 0x6F becomes
      // 0x19006F. The tests expect to see this word in r3 when the callback runs.
      put_u32(element(title) + 8, 0x190000 | title);
    }
    fake(kTitleCallback, [this](PPCContext& c, uint8_t*) {
      titles.push_back({guest::r32(c.r3), f32(kPresentation), f32(kPresentation + 4),
                        f32(kPresentation + 20), u8(kPresentation + 33)});
    });
    put_f32(0x82063DE0, kSelected);
    put_f32(0x82064468, kOther);
    put_f32(0x821CD814, kBlink);
    put_f32(0x82289470, 300.0f);
    // Passing the value through float arithmetic could set its quiet bit and give 0x7FE00001, so
    // the test can tell a plain word copy from a converted one.
    put_u32(0x8219488C, 0x7FA00001);  // a signalling NaN: copied bit for bit
    put_f32(0x82E53F9C, 10.0f);
    put_f32(0x82E53FA0, 20.0f);
    // With bit 0 set the vertical factor is left unscaled, which lets most tests expect equal
    // horizontal and vertical factors.
    put_u32(kBlinkWord, 1);
    put_f32(kPanel + 36, 3.0f);
    put_f32(kPanel + 40, 4.5f);
    put_f32(kPanel + 44, 0.5f);
    // The lower three bytes of both colour words are distinct, so a draw that touches more than
    // the top opacity byte is noticed.
    put_u32(kPanel + 16, 0x11223344);
    put_u32(kPanel + 20, 0x55667788);
  }
  static uint32_t element(uint32_t index) { return kElements + 0x40 * index; }
  void draw(uint32_t kind, int32_t selected) {
    ctx.r3 = kPanel;
    ctx.r4 = kind;
    // The selection is widened with its sign, so -1 reaches the function as a negative 64-bit
    // register value.
    ctx.r5 = guest::sign_extend(selected);
    sub_826C8348(ctx, base);
  }
  // Where entry e of a layout resource is when row s of n entries is used.
  static float layout_x(uint32_t resource, uint32_t s, uint32_t n, uint32_t e) {
    // Rows are stored one after another with n pairs each. Resource 2, row 3 of 4 entries, entry 0
    // is pair 12 and gives 2000 + 12 + 1 = 2013.
    return static_cast<float>(1000 * resource + s * n + e + 1);
  }
  std::vector<TitleDraw> titles;
};

TEST_F(VacMenuPanelTest, EntriesTakeTheRowOfTheSelectionAndTheSelectedFactor) {
  struct Case {
    uint32_t kind;
    int32_t selected;
    uint32_t resource, row, entries;
    std::vector<uint32_t> highlight, placed;
    uint32_t title;
  };
  const Case cases[] = {
      {4, 3, 2, 3, 4, {0x85, 0x89, 0x8D, 0x91}, {0x9E, 0x9C, 0x9A, 0x9B}, 0x190083},
      {0, 1, 1, 1, 3, {0x70, 0x74, 0x78}, {0x9E, 0x9F, 0xA0}, 0x19006F},
      {2, 0, 0, 0, 2, {0x5C, 0x60}, {0x9A, 0x9B}, 0x19005B},
      {1, 1, 0, 1, 2, {0x66, 0x6A}, {0x9C, 0x9D}, 0x190065},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    titles.clear();
    // Each highlight starts in the opposite state to the one expected: bit 0x20 is set on the
    // others and clear on the selected one. Bit 0 is set everywhere and must survive.
    for (uint32_t e = 0; e < c.entries; ++e) put_u8(element(c.highlight[e]) + 27, 0x21);
    put_u8(element(c.highlight[c.selected]) + 27, 0x01);
    // Cleared for each case, so that a copy left by the previous kind cannot satisfy the check
    // below.
    put_u32(element(0xA2) + 32, 0);
    draw(c.kind, c.selected);
    for (uint32_t e = 0; e < c.entries; ++e) {
      SCOPED_TRACE(e);
      const bool sel = static_cast<int32_t>(e) == c.selected;
      EXPECT_EQ(u8(element(c.highlight[e]) + 27), sel ? 0x21 : 0x01);
      const uint32_t p = element(c.placed[e]);
      EXPECT_EQ(f32(p + 12), layout_x(c.resource, c.row, c.entries, e));
      EXPECT_EQ(f32(p + 16), -layout_x(c.resource, c.row, c.entries, e));
      EXPECT_EQ(f32(p + 24), sel ? kSelected : kOther);
      EXPECT_EQ(f32(p + 28), sel ? kSelected : kOther);
    }
    // Compared as a word because a NaN never equals itself as a float.
    EXPECT_EQ(u32(element(0xA2) + 32), 0x7FA00001u);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].title, c.title);
    EXPECT_EQ(titles[0].x, 3.0f);
    EXPECT_EQ(titles[0].y, 4.5f);
    EXPECT_EQ(titles[0].fade, 0.5f);
    EXPECT_EQ(titles[0].layer, 8u);
  }
  // The frame is reset to its defaults once the title is drawn.
  EXPECT_EQ(u8(kPresentation + 33), 0);
}

TEST_F(VacMenuPanelTest, TheBlinkPhaseScalesEveryVerticalFactor) {
  // The word is nonzero on purpose: the phase depends on bit 0 and not on the whole word being
  // zero.
  put_u32(kBlinkWord, 0x10);  // bit 0 clear
  draw(0, 2);
  for (uint32_t placed : {0x9Eu, 0x9Fu, 0xA0u}) {
    const float factor = placed == 0xA0 ? kSelected : kOther;
    EXPECT_EQ(f32(element(placed) + 24), factor) << placed;
    EXPECT_EQ(f32(element(placed) + 28), factor * kBlink) << placed;
  }
}

// Selection 2 is out of range for a single entry, yet the entry is highlighted, takes the selected
// factor and is placed from pair 0, at x = 1.
TEST_F(VacMenuPanelTest, Kind3AlwaysSelectsItsOnlyEntry) {
  put_u8(element(0x7E) + 27, 0);
  draw(3, 2);
  EXPECT_EQ(u8(element(0x7E) + 27), 0x20);
  EXPECT_EQ(f32(element(0xA1) + 12), layout_x(0, 0, 1, 0)) << "the first row";
  EXPECT_EQ(f32(element(0xA1) + 24), kSelected);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].title, 0x19007Du);
}

// Kind 1 has two entries, so its last row is row 1 and the expected x values are 3 and 4. A
// negative selection ends up there too, and both highlights are cleared because neither index
// matches.
TEST_F(VacMenuPanelTest, ASelectionPastTheEntriesReadsTheLastRow) {
  for (int32_t selected : {2, 5, -1}) {
    SCOPED_TRACE(selected);
    put_u8(element(0x66) + 27, 0x20);
    put_u8(element(0x6A) + 27, 0x20);
    draw(1, selected);
    for (uint32_t e = 0; e < 2; ++e) {
      const uint32_t p = element(e == 0 ? 0x9C : 0x9D);
      EXPECT_EQ(f32(p + 12), layout_x(0, 1, 2, e)) << e;
      EXPECT_EQ(f32(p + 24), kOther) << "no entry is the selected one";
    }
    EXPECT_EQ(u8(element(0x66) + 27), 0);
    EXPECT_EQ(u8(element(0x6A) + 27), 0);
  }
}

TEST_F(VacMenuPanelTest, Kind5AndUnknownKindsOnlyPlaceAndDrawTheBox) {
  for (uint32_t kind : {5u, 6u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(kind);
    titles.clear();
    // 0xABCD is a marker in the x field of a highlight and two placed entries; finding it
    // unchanged shows that these kinds leave the entries alone.
    for (uint32_t i : {0x85u, 0x9Eu, 0x9Cu}) put_u32(element(i) + 12, 0xABCD);
    put_u8(element(0x85) + 27, 0x21);
    put_u32(element(0xA2) + 32, 0);
    draw(kind, 0);
    for (uint32_t i : {0x85u, 0x9Eu, 0x9Cu}) EXPECT_EQ(u32(element(i) + 12), 0xABCDu) << i;
    EXPECT_EQ(u8(element(0x85) + 27), 0x21);
    EXPECT_EQ(u32(element(0xA2) + 32), 0u);
    EXPECT_TRUE(titles.empty());
    // The box is the panel's own position plus the base offset set in SetUp: 10 + 3 = 13 and 20 +
    // 4.5 = 24.5.
    EXPECT_EQ(f32(kPanel), 13.0f);
    EXPECT_EQ(f32(kPanel + 4), 24.5f);
  }
}

// The fade is multiplied by the 300 set in SetUp, turned into a 64-bit integer and cut to its low
// byte. A fade of 1 gives 300 = 0x12C, whose low byte is 0x2C = 44, so full fade is dimmer than
// half fade.
TEST_F(VacMenuPanelTest, OpacityIsTheLowestByteOfTheTruncatedFade) {
  struct Case {
    float fade;
    uint8_t level;
  };
  const Case cases[] = {
      {0.0f, 0},
      {0.5f, 150},
      {1.0f, 44},                                    // 300 keeps its low byte
      {0.999f, 43},                                  // 299.7 truncates
      {1e30f, 0xFF},                                 // saturates to the largest 64-bit value
      {std::numeric_limits<float>::quiet_NaN(), 0},  // the most negative value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fade);
    put_f32(kPanel + 44, c.fade);
    draw(5, 0);
    // The shift binds tighter than the or, so the level replaces the top byte and the rest stays:
    // level 150 gives 0x96223344.
    EXPECT_EQ(u32(kPanel + 16), uint32_t{c.level} << 24 | 0x223344);
    EXPECT_EQ(u32(kPanel + 20), uint32_t{c.level} << 24 | 0x667788);
  }
}

}  // namespace
}  // namespace velra::test
