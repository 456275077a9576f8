// The race's presentation set-up: the local racer's view record, the text
// element template with the popup lives, and the place table.
#include <bit>
#include <cmath>
#include <vector>

#include "course_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kView = 0x83E0C000;
constexpr uint32_t kTemplate = 0x834D8ADC;
constexpr uint32_t kPlaces = 0x834D8C50;

// Puts down a one-group course whose first gate lies at (10, 2, 20), plus the constants the set-up
// routines read. The values differ from one another, so a field filled from the wrong source shows
// up in a comparison.
class PopupSetupTest : public CourseFixture {
 protected:
  void SetUp() override {
    CourseFixture::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x834F7ECC, 0.25f);  // water level
    place_course({{{10, 2, 20}, {30, 2, 20}}});
    // The plane faces +x and passes through the first gate: 1 * 10 - 10 = 0. Its normal gives the
    // expected heading, atan2(1, 0), a quarter turn.
    put_vec(gate(0, 0) + 32, {1, 0, 0, -10});
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x821CD814, 0.625f);
  }
  // Reads whole records as raw words, so integers and float bit patterns can be compared in one
  // vector.
  std::vector<uint32_t> words(uint32_t a, uint32_t n) const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(u32(a + 4 * i));
    return out;
  }
};

TEST_F(PopupSetupTest, ViewRecordFollowsTheLocalRacerAndTheCourseStart) {
  struct Case {
    int32_t local;
    uint32_t options;
    bool states;  // the racer's states are copied
    float scale;
  };
  // The scale is one for the option words 3 and 1 and 0.625 for 2. Local racer 4 lies outside the
  // four slots, so its states must read as zero while its number is still stored.
  const Case cases[] = {{2, 3, true, 1.0f}, {2, 2, true, 0.625f}, {4, 1, false, 1.0f}};
  // Each racer gets its own phase and mode; 12 and 22 can come only from racer 2.
  for (uint32_t k = 0; k < 4; ++k) {
    progress(base, k).phase = static_cast<int32_t>(10 + k);
    race_slot(base, k).mode = 20 + k;
  }
  for (const Case& c : cases) {
    // One word more than the record's 28 is filled, as a guard at offset 112.
    for (uint32_t i = 0; i < 29; ++i) put_u32(kView + 4 * i, 0xCDCDCDCD);
    put_u32(kLocalRacer.address, static_cast<uint32_t>(c.local));
    put_u32(0x834A3250, c.options);
    ctx.r3 = kView;
    sub_8263F060(ctx, base);
    const uint32_t phase = c.states ? 12 : 0, mode = c.states ? 22 : 0;
    const float heading = static_cast<float>(std::atan2(1.0, 0.0));
    std::vector<uint32_t> want(28, 0);
    want[0] = static_cast<uint32_t>(c.local);
    want[9] = want[10] = phase;
    want[11] = want[12] = mode;
    want[20] = std::bit_cast<uint32_t>(10.0f);
    // The start height 2 is raised by the water level 0.25.
    want[21] = std::bit_cast<uint32_t>(2.25f);
    want[22] = std::bit_cast<uint32_t>(20.0f);
    want[23] = std::bit_cast<uint32_t>(1.0f);
    want[24] = std::bit_cast<uint32_t>(heading);
    want[25] = std::bit_cast<uint32_t>(c.scale);
    EXPECT_EQ(words(kView, 28), want) << c.local << " " << c.options;
    EXPECT_EQ(u32(kView + 112), 0xCDCDCDCDu) << "nothing past the record";
  }
}

TEST_F(PopupSetupTest, TextTemplateAndPopupLivesAreReset) {
  put_f32(0x823E9434, 0.5f);  // the template's zero, told apart from cleared bytes
  put_f32(0x8228BBA8, 1.25f);
  // The fill pattern proves that the template's zero words are written too, not just left alone.
  for (uint32_t a = kTemplate; a < kTemplate + 40; a += 4) put_u32(a, 0xEEEEEEEE);
  for (uint32_t j = 0; j < 10; ++j) {
    put_u32(0x834D8B18 + 20 * j + 12, 5);  // a popup's value stays
    put_u32(0x834D8B18 + 20 * j + 16, 7);
  }
  sub_8263FDE0(ctx, base);
  const uint32_t half = std::bit_cast<uint32_t>(0.5f), scale = std::bit_cast<uint32_t>(1.25f);
  EXPECT_EQ(words(kTemplate, 10), (std::vector<uint32_t>{0x00240109, 0, half, half, 0xFFFFFFFF,
                                                         0x500021B0, half, scale, scale, 0}));
  for (uint32_t j = 0; j < 10; ++j) {
    EXPECT_EQ(u32(0x834D8B18 + 20 * j + 16), 0u) << j;
    EXPECT_EQ(u32(0x834D8B18 + 20 * j + 12), 5u) << j;
  }
}

TEST_F(PopupSetupTest, PlaceTableNamesTheActiveRacerOfEachPlace) {
  // The step is the single sum: 2^24 + 1 rounds to 2^24.
  put_f32(0x821E2778, 16777216.0f);
  put_f32(0x82E71304, 1.0f);
  put_f32(0x823E9434, 0.5f);
  struct Racer {
    uint32_t active;
    int32_t place;
  };
  // Racer 1 is not active; racers 0 and 2 share place 2 (the later wins);
  // racer 3's place lies outside the table.
  const Racer racers[4] = {{1, 2}, {0, 0}, {1, 2}, {1, 4}};
  for (uint32_t k = 0; k < 4; ++k) {
    put_u32(kRacerPresent + 4 * k, racers[k].active);
    display(base, k).rank = racers[k].place;
  }
  // Four rows of 20 bytes take 80 bytes; the fifth, where place 4 would land, keeps the pattern.
  for (uint32_t a = kPlaces; a < kPlaces + 100; a += 4) put_u32(a, 0x77777777);
  sub_8263F658(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  const uint32_t half = std::bit_cast<uint32_t>(0.5f);
  // Row 3 tells the rounding apart: 3 * 2^24 is 50331648, while an unrounded step would give
  // 50331651, stored as 50331652.
  const auto row = [](float p) { return std::bit_cast<uint32_t>(p * 16777216.0f); };
  EXPECT_EQ(words(kPlaces, 20), (std::vector<uint32_t>{0xFFFFFFFF, row(0), half, 0, 0,  //
                                                       0xFFFFFFFF, row(1), half, 0, 0,  //
                                                       2,          row(2), half, 1, 0,  //
                                                       0xFFFFFFFF, row(3), half, 0, 0}));
  EXPECT_EQ(u32(kPlaces + 80), 0x77777777u) << "a place outside 0..3 writes nothing";
}

}  // namespace
}  // namespace velra::test
