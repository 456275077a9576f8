// The strength scale of the effect list: one outside effect mode 1, else the
// override or the matching one-entry table.
#include <cmath>
#include <limits>

#include "game_test.h"

namespace velra::test {
namespace {

class EffectStrengthScaleTest : public GameTest {};

TEST_F(EffectStrengthScaleTest, ModeOverrideAndIdentifierChooseTheScale) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  put_f32(0x82063DE0, 1.0f);
  put_u16(0x82B82B6C, 0x0102);
  put_f32(0x82B82B70, 3.0f);
  const struct {
    uint8_t mode;
    float override_scale;
    uint16_t identifier;
    float expected;
  } rows[] = {
      {0, 5.0f, 0x0102, 1.0f}, {2, 5.0f, 0x0102, 1.0f}, {1, 5.0f, 0x0102, 5.0f},
      {1, 1.0f, 0x0102, 3.0f}, {1, 1.0f, 0x0103, 1.0f},
  };
  for (const auto& row : rows) {
    put_u8(0x833B4C68, row.mode);
    put_f32(0x82B82B74, row.override_scale);
    put_u16(0x833B4C6E, row.identifier);
    sub_825CA480(ctx, base);
    EXPECT_EQ(static_cast<float>(ctx.f1), row.expected) << int(row.mode) << " " << row.identifier;
  }
  put_u8(0x833B4C68, 1);
  put_f32(0x82B82B74, nan);
  sub_825CA480(ctx, base);
  EXPECT_TRUE(std::isnan(ctx.f1)) << "an unordered override is returned";
}

}  // namespace
}  // namespace velra::test
