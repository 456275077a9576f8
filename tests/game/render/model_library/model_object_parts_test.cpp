// Releasing the parts of a model object.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Releases the parts of a bare, hand-made object whose parts share one class table, with slot 0 a
// fake that records the part it is called on, so the order of the releases can be read back.
constexpr uint32_t kObject = 0x83100000, kParts = 0x83110000, kTable = 0x83120000;

class ModelObjectPartsTest : public GameTest {};

TEST_F(ModelObjectPartsTest, SetPartsAreReleasedInTheirOrderAndCleared) {
  std::vector<uint32_t> released;
  put_u32(kTable, 0x82500000);
  fake(0x82500000, [&](PPCContext& c, uint8_t*) { released.push_back(guest::r32(c.r3)); });
  for (uint32_t offset : {4u, 8u, 16u}) {
    put_u32(kParts + offset, kTable);
    put_u32(kObject + offset, kParts + offset);
  }
  ctx.r3 = kObject;
  sub_8275C888(ctx, base);
  EXPECT_EQ(released, (std::vector<uint32_t>{kParts + 8, kParts + 16, kParts + 4}))
      << "+8, +16, +12, +4; the empty +12 is skipped";
  for (uint32_t offset : {4u, 8u, 12u, 16u}) EXPECT_EQ(u32(kObject + offset), 0u);
}

}  // namespace
}  // namespace velra::test
