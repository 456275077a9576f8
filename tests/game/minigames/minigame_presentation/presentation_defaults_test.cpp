// The reset of the 2D presentation parameters: every default written, the
// floats copied bit for bit from their image constants.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

class PresentationDefaultsTest : public GameTest {};

TEST_F(PresentationDefaultsTest, EveryParameterTakesItsDefault) {
  put_u32(0x823E9434, 0x80000001);  // a negative denormal: copied as it stands
  put_u32(0x823E7244, 0x44200000);
  put_u32(0x8228AD70, 0x43F00000);
  put_u32(0x82063DE0, 0x3F800000);
  for (uint32_t a = 0x8340F2A0; a < 0x8340F350; a += 4) put_u32(a, 0xDEADBEEF);
  put_u32(0x833BB6AC, 0xDEADBEEF);
  put_u32(0x833BE0C8, 0xDEADBEEF);
  put_u32(0x833BE0CC, 0xDEADBEEF);
  put_u32(0x833DE52C, 0xDEADBEEF);
  for (int call = 0; call < 2; ++call) {
    sub_82460E68(ctx, base);
    const uint32_t layout[] = {0x80000001, 0x80000001, 0x44200000, 0x43F00000,
                               0x3F800000, 0x3F800000, 0x3F800000, 0x3F800000,
                               0,          0x44200000, 0x43F00000, 0};
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(u32(0x8340F320 + 4 * i), layout[i]) << i;
    EXPECT_EQ(u32(0x8340F2A4), 0u);
    EXPECT_EQ(u32(0x8340F2A0), 0xDEADBEEFu);
    EXPECT_EQ(u32(0x8340F2A8), 0xDEADBEEFu);
    EXPECT_EQ(bytes(0x833BB6AC, 4), (std::vector<uint8_t>{0xDE, 0xAD, 0, 0}));
    EXPECT_EQ(u32(0x833BE0C8), 0u);
    EXPECT_EQ(bytes(0x833BE0CC, 4), (std::vector<uint8_t>{0, 0xAD, 0xBE, 0xEF}));
    EXPECT_EQ(u32(0x833DE52C), 0x80000001u);
  }
}

}  // namespace
}  // namespace velra::test
