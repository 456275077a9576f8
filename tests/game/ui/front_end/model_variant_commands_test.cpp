// Model variants and marks: the selection bits, the set and clear of the mark
// mask, and the reset.
#include "handler_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kVariant = 0x83AB85A0 + 55328;
constexpr uint32_t kRecordSize = 55392;

class ModelVariantTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    set_order_map({1, 0, 3, 2});
    put_u8(character(1) + 3, 2);  // body record 2
    put_u8(character(1) + 5, 1);  // asset record 5
  }
};

TEST_F(ModelVariantTest, SelectBitsPickTheRecordsAndModeBitSetsOrClearsTheMask) {
  struct Case {
    uint16_t select, mode;
    uint8_t flags_before, flags_after;
    uint32_t body, asset;
  } cases[] = {
      {0x0003, 0x000D, 0x00, 0x03, 5, 5},
      {0x0001, 0x0002, 0x03, 0x02, 2, 9},
      {0x0004, 0x000F, 0x10, 0x14, 9, 9},  // item models only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.select);
    put_u32(kVariant + kRecordSize * 2, 9);
    put_u32(kVariant + kRecordSize * 5, 9);
    put_u8(kThread + 392 + 1, c.flags_before);
    command(110, {0, c.select, c.mode});  // actor 0 is character 1
    run(sub_824BBB10);
    EXPECT_EQ(u32(kVariant + kRecordSize * 2), c.body);
    EXPECT_EQ(u32(kVariant + kRecordSize * 5), c.asset);
    EXPECT_EQ(u8(kThread + 392 + 1), c.flags_after);
    expect_completed(4);
  }
}

TEST_F(ModelVariantTest, ResetClearsEveryCharactersVariantsAndMarks) {
  put_u32(kVariant + kRecordSize * 2, 3);
  put_u32(kVariant + kRecordSize * 5, 3);
  put_u32(0x833B4DF0, 0x03030303);
  ctx.r3 = kThread;
  sub_824BBC10(ctx, base);
  EXPECT_EQ(u32(kVariant + kRecordSize * 2), 0u);
  EXPECT_EQ(u32(kVariant + kRecordSize * 5), 0u);
  EXPECT_EQ(u32(0x833B4DF0), 0u);
}

}  // namespace
}  // namespace velra::test
