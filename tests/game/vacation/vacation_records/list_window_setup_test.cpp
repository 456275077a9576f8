// The set-up of window 22: every element of its data block at its start
// values, whatever the block held before.
#include <vector>

#include "records_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kBlock = 0x83973FE8, kBlockEnd = 0x83974678;
constexpr uint32_t kTitle = 0x83973FE8, kPanel = 0x8397403C;
constexpr uint32_t kMarker1 = 0x83974070, kMarker2 = 0x839740F0;
constexpr uint32_t kRows = 0x83974140, kTitleSprite = 0x83974650;

class VacListWindowTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    // Image floats with values of their own, so that each field shows its
    // source.
    const uint32_t floats[] = {0x823E9434, 0x82063DE0, 0x82194838, 0x82E53F9C, 0x82E53FA0,
                               0x821947E4, 0x821947E8, 0x821947EC, 0x821947F0, 0x821947F4,
                               0x821947F8, 0x82E53FA4, 0x82E53FA8, 0x823EBD50, 0x82194804,
                               0x82194808, 0x8219480C};
    float v = 0.0f;
    for (uint32_t a : floats) put_f32(a, v++);
    put_u32(0x82E53FAC, 0x11223344);
  }
  std::vector<uint8_t> block() const {
    std::vector<uint8_t> out;
    for (uint32_t a = kBlock; a < kBlockEnd; ++a) out.push_back(u8(a));
    return out;
  }
  void set_up(uint8_t fill) {
    guest::fill_guest(base, kBlock, fill, kBlockEnd - kBlock);
    EXPECT_EQ(call(sub_826C7130), 1);
  }
};

// A second opening over the first one's records, moved on by the per-frame
// callback meanwhile, gives the same records again.
TEST_F(VacListWindowTest, EveryOpeningStartsFromTheSameLayout) {
  set_up(0xEE);
  const std::vector<uint8_t> first = block();
  EXPECT_EQ(call(sub_826C7130), 1);
  EXPECT_EQ(block(), first) << "nothing accumulates";
  put_f32(kRows + 12, 99.0f);
  put_u32(kTitle + 0x28, 0x82001000);
  put_f32(kMarker2 + 48, 5.0f);
  put_u8(kPanel + 31, 3);
  EXPECT_EQ(call(sub_826C7130), 1);
  EXPECT_EQ(block(), first);
}

TEST_F(VacListWindowTest, ElementsTakeTheirStartValues) {
  set_up(0xEE);
  // Title: box from its four floats, the image's second colour, layer 6; the
  // empty text in layer 144 with bit 0 of its flags set and bit 1 clear.
  EXPECT_EQ(f32(kTitle + 0), 7.0f);
  EXPECT_EQ(f32(kTitle + 12), 10.0f);
  EXPECT_EQ(u32(kTitle + 16), 0xB4A0A0A0u);
  EXPECT_EQ(u32(kTitle + 20), 0x11223344u);
  EXPECT_EQ(u8(kTitle + 28), 6);
  EXPECT_EQ(u32(kTitle + 0x28), 0x822A761Cu);
  EXPECT_EQ(f32(kTitle + 0x2C), 11.0f);
  EXPECT_EQ(u8(kTitle + 0x38), 0x90);
  EXPECT_EQ(u8(kTitle + 0x3A), 0x0D) << "0xEE: bits 2-3 kept, bit 0 set";
  EXPECT_EQ(f32(kTitle + 0x50), 1.0f);
  // The panel box: layer 8, initialised, its three floats.
  EXPECT_EQ(f32(kPanel + 0), 3.0f);
  EXPECT_EQ(f32(kPanel + 12), 6.0f);
  EXPECT_EQ(u32(kPanel + 16), 0xB4505050u);
  EXPECT_EQ(u8(kPanel + 28), 8);
  EXPECT_EQ(u8(kPanel + 29), 1);
  EXPECT_EQ(f32(kPanel + 0x2C), 1.0f);
  // Twelve rows: the list sprite and the row text (style 0x7D, layer 80).
  for (uint32_t k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    const uint32_t row = kRows + 108 * k;
    EXPECT_EQ(u32(row + 4), 0x0019007Du);
    EXPECT_EQ(u8(row + 23), 0xEE | 0x0C) << "flag bits added";
    EXPECT_EQ(u32(row + 0x28 + 4), 0x823E74B8u);
    EXPECT_EQ(u8(row + 0x28 + 0x15), 0x7D);
    EXPECT_EQ(u8(row + 0x28 + 0x14), 80);
    EXPECT_EQ(u8(row + 0x28 + 0x16) & 1, 0);
    EXPECT_EQ(f32(row + 0x28 + 0x1C), 2.0f);
    EXPECT_EQ(f32(row + 0x64), 0.0f);
    EXPECT_EQ(f32(row + 0x68), 1.0f);
  }
  // Title sprite and the two markers (kinds 2 and 3 at their positions).
  EXPECT_EQ(u32(kTitleSprite + 4), 0x0019007Eu);
  EXPECT_EQ(u8(kTitleSprite + 20), 5);
  EXPECT_EQ(u8(kTitleSprite + 23), 0x0C);
  EXPECT_EQ(u32(kMarker1 + 40), 2u);
  EXPECT_EQ(f32(kMarker1 + 48), 14.0f);
  EXPECT_EQ(f32(kMarker1 + 52), 15.0f);
  EXPECT_EQ(u32(kMarker2 + 40), 3u);
  EXPECT_EQ(f32(kMarker2 + 52), 16.0f);
}

TEST_F(VacListWindowTest, PanelBoxOfTheShopWindow) {
  constexpr uint32_t kBox = 0x83E40000;
  guest::fill_guest(base, kBox, 0xEE, 52);
  call(sub_826C82B0, kBox);
  EXPECT_EQ(f32(kBox + 4), 4.0f);
  EXPECT_EQ(u32(kBox + 20), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kBox + 24), 0u);
  const uint8_t bytes[7] = {8, 1, 0, 0xFF, 0xFF, 0, 0};
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(u8(kBox + 28 + i), bytes[i]) << i;
  EXPECT_EQ(f32(kBox + 0x24), 0.0f);
  EXPECT_EQ(f32(kBox + 0x2C), 1.0f);
  EXPECT_EQ(u8(kBox + 48), 0xEE) << "48 bytes only";
}

}  // namespace
}  // namespace velra::test
