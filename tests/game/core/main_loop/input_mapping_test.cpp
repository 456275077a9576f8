// Pad mapping into the participant records and the menus' direction tests.
#include <bit>
#include <cmath>

#include "game_test.h"
#include "velra_pch.h"

namespace velra::test {
namespace {

constexpr uint32_t kButtonMap = 0x82B853D8;
constexpr uint32_t kPads = 0x83DC84B0;
constexpr uint32_t kCast = 0x834A3508;

class InputMappingTest : public GameTest {};

TEST_F(InputMappingTest, PadsMapThroughTheButtonTableWithTheFirstTwoWordsSwapped) {
  // Two entries share source bit 0x10: both contribute.
  put_u32(kButtonMap + 0, 0x10);
  put_u32(kButtonMap + 4, 0x100);
  put_u32(kButtonMap + 8, 0x30);
  put_u32(kButtonMap + 12, 0x2);
  put_u32(kButtonMap + 8 * 23, 0x80000000);
  put_u32(kButtonMap + 8 * 23 + 4, 0x40);
  put_u32(kPads + 4, 0x10);                  // pad 0 word +4 -> record word +0
  put_u32(kPads + 0, 0x20);                  // pad 0 word +0 -> record word +4
  put_u32(kPads + 68 * 2 + 16, 0x80000000);  // pad 2 word +16
  put_u32(kPads + 68 * 3 + 8, 0x1);          // matches nothing
  put_f32(kPads + 68 * 1 + 64, -0.5f);
  put_u32(kCast + 44 * 4 + 20, 0xABCD);  // record 4's analogue words stay
  put_u32(kCast + 44 * 4 + 8, 0x800);    // last frame's union bits go

  sub_8258CEF0(ctx, base);

  EXPECT_EQ(u32(kCast + 0), 0x102u);
  EXPECT_EQ(u32(kCast + 4), 0x2u);
  EXPECT_EQ(u32(kCast + 44 * 2 + 16), 0x40u);
  EXPECT_EQ(u32(kCast + 44 * 3 + 8), 0u);
  EXPECT_EQ(f32(kCast + 44 * 1 + 40), -0.5f);
  const uint32_t any = kCast + 44 * 4;
  EXPECT_EQ(u32(any + 0), 0x102u);
  EXPECT_EQ(u32(any + 4), 0x2u);
  EXPECT_EQ(u32(any + 8), 0u);
  EXPECT_EQ(u32(any + 16), 0x40u);
  EXPECT_EQ(u32(any + 20), 0xABCDu);
}

TEST_F(InputMappingTest, DirectionTestsFollowTheRecordsButtonLayout) {
  struct Case {
    uint32_t layout_word;  // word +0 of the participant record
    uint32_t directions;   // word +8
    int expected[4];       // up, down, left, right
  };
  const Case cases[] = {
      {0, 0x5, {1, 0, 1, 0}},
      {0, 0x50000, {0, 0, 0, 0}},
      {0x00010000, 0x000A0000, {0, 1, 0, 1}},
      {0x00080000, 0x0000000F, {0, 0, 0, 0}},
  };
  PPCFunc* const tests[4] = {sub_8258EC50, sub_8258ECA0, sub_8258ECF0, sub_8258ED40};
  constexpr uint32_t kMenuInput = 0x83100000;
  for (const Case& c : cases) {
    // Slot 1 with cast word set uses record index 2; slot 4 is the fixed record.
    put_u32(0x83426238 + 4, 1);
    put_u32(0x83426248 + 4, 2);
    for (uint32_t record : {kCast + 44 * 2, 0x8342050Cu}) {
      put_u32(record + 0, c.layout_word);
      put_u32(record + 8, c.directions);
      put_u8(kMenuInput, record == 0x8342050Cu ? 4 : 1);
      for (int d = 0; d < 4; ++d) {
        ctx.r3 = kMenuInput;
        tests[d](ctx, base);
        EXPECT_EQ(ctx.r3, static_cast<uint64_t>(c.expected[d]))
            << std::hex << c.layout_word << " " << c.directions << " direction " << d;
      }
      put_u32(record + 0, 0);
      put_u32(record + 8, 0);
    }
  }
}

TEST_F(InputMappingTest, InputKindOfAUser) {
  constexpr uint32_t kPadRecords = 0x83DC78F8;
  const struct {
    uint8_t present, kind;
    int64_t expected;
  } cases[] = {{0, 1, 0}, {1, 1, 1}, {1, 2, -1}, {1, 3, 4}, {1, 4, -1}, {1, 0, -1}};
  for (const auto& c : cases) {
    put_u8(kPadRecords + 600 * 2 + 88, c.present);
    put_u8(kPadRecords + 600 * 2 + 69, c.kind);
    ctx.r3 = 2;
    sub_8258D618(ctx, base);
    EXPECT_EQ(static_cast<int64_t>(ctx.r3), c.expected) << int(c.kind);
    put_u32(0x83DC8604, 2);
    ctx.r3 = 5;
    sub_8258D618(ctx, base);
    EXPECT_EQ(static_cast<int64_t>(ctx.r3), c.expected) << "user 5 reads the active user";
    put_u32(0x83DC8604, 0);
  }
}

TEST_F(InputMappingTest, ProjectionScaleFromTheFieldOfViewKeepsBothCopies) {
  put_f32(0x820BD90C, 0.5f);    // K1
  put_f32(0x821CE4C8, 100.0f);  // K2
  struct Case {
    uint32_t fov_bits;
    uint32_t scale;
  };
  const float tangent = static_cast<float>(std::tan(static_cast<double>(0.5f)));
  const Case cases[] = {
      {std::bit_cast<uint32_t>(1.0f),
       static_cast<uint32_t>(static_cast<int64_t>((100.0f / tangent) * 0.5f))},
      {0x7FC00000u, 0u},  // NaN: the most negative 64-bit value, whose low word is 0
  };
  for (const Case& k : cases) {
    put_u32(0x839BC2C0, k.fov_bits);
    sub_8258DCC0(ctx, base);
    EXPECT_EQ(ctx.r3, k.scale);
    EXPECT_EQ(u32(0x834A369C), k.scale);
    EXPECT_EQ(u32(0x834A3908), k.fov_bits);
  }
}

}  // namespace
}  // namespace velra::test
