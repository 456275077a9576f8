// The single-prop draw engine's keyed form: a prop finds its key's row in
// place (the low 16 bits of the row's variant word), a missing key draws with
// variant 1 and word 0, and both fields are 0 again after the draw.
#include <vector>

#include "game_test.h"
#include "scene/location_scenes/sub_object_draw.h"

namespace velra::test {
namespace {

constexpr uint32_t kSoProp = 0x83EA0000;
constexpr uint32_t kSoKeys = 0x83EA1000;

class SubObjectDrawTest : public GameTest {};

TEST_F(SubObjectDrawTest, KeyedDrawTakesItsRowOrOneAndZeroAndResets) {
  static constexpr game::location_scenes::VariantLookupRow kKeys{.table = kSoKeys, .count = 2};
  static constexpr game::location_scenes::SubObjectDrawRow kKeyed{.keyed = &kKeys};
  std::vector<std::pair<uint16_t, uint32_t>> at_draw;
  fake(0x825B4458, [this, &at_draw](PPCContext&, uint8_t*) {
    at_draw.push_back({u16(kSoProp + 8), u32(kSoProp + 12)});
  });
  put_u32(kSoKeys, 4);
  put_u32(kSoKeys + 4, 0x00070003);
  put_u32(kSoKeys + 8, 0x44);
  put_u32(kSoKeys + 12, 6);
  put_u32(kSoKeys + 16, 5);
  put_u32(kSoKeys + 20, 0x66);
  for (uint32_t key : {4u, 6u, 9u}) {
    put_u32(kSoProp + 20, key);
    ctx.r3 = kSoProp;
    game::location_scenes::sub_object_draw(ctx, base, kKeyed);
    EXPECT_EQ(u16(kSoProp + 8), 0u);
    EXPECT_EQ(u32(kSoProp + 12), 0u);
  }
  const std::vector<std::pair<uint16_t, uint32_t>> expected = {{3, 0x44}, {5, 0x66}, {1, 0}};
  EXPECT_EQ(at_draw, expected);
}

}  // namespace
}  // namespace velra::test
