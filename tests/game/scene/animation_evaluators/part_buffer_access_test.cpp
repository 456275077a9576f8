// The part buffer road: the part lookup, the write-buffer selection, and the
// unlock shared with the platform that lowers the lock count and writes the
// pending cache range back when the last lock closes.
#include "part_buffers_test.h"

namespace velra::test {
namespace {

namespace ae = game::animation_evaluators;
using platform::d3d::CallLog;

class PartBufferRoadTest : public PartBufferRoadFixture {
 protected:
  static constexpr uint32_t kHeader = 0x83E38000;
};

TEST_F(PartBufferRoadTest, TheLastCloseWritesThePendingRangeBackAtTheCachedAddress) {
  using Lines = std::vector<std::vector<uint64_t>>;
  struct Case {
    uint32_t common, pending, data;
    uint32_t common_after, pending_after;
    Lines write_backs;
  } cases[] = {
      // The last lock: lines 2 to 5 of the cached address.
      {0x00000101,
       0x00020005,
       0x40001000,
       0x00000001,
       0xFFFF0000,
       {{0xC0001000 + 256, 0xC0001000 + 640}}},
      // Another lock stays open: the range stays pending.
      {0x00000201, 0x00020005, 0x40001000, 0x00000101, 0x00020005, {}},
      // Bit 0x00200000: the base address as it is.
      {0x00200101, 0x00000003, 0x40001000, 0x00200001, 0xFFFF0000, {{0x40001000, 0x40001180}}},
      // From 0xE0000000 the cached address is one page further.
      {0x00000101,
       0x00010002,
       0xE0001000,
       0x00000001,
       0xFFFF0000,
       {{0xC0002000 + 128, 0xC0002000 + 256}}},
      // Nothing pending.
      {0x00000101, 0xFFFF0000, 0x40001000, 0x00000001, 0xFFFF0000, {}},
      // No open lock: the count stays 0 instead of borrowing from bit 12.
      {0x00000001, 0x00020005, 0x40001000, 0x00000001, 0x00020005, {}},
  };
  for (const Case& c : cases) {
    CallLog().clear();
    put_u32(kHeader, c.common);
    put_u32(kHeader + 20, c.pending);
    put_u32(kHeader + 24, c.data | 2);
    platform::d3d::close_resource_lock(ctx, base, kHeader);
    EXPECT_EQ(u32(kHeader), c.common_after) << std::hex << c.common << " " << c.data;
    EXPECT_EQ(u32(kHeader + 20), c.pending_after) << std::hex << c.common << " " << c.data;
    EXPECT_EQ(write_backs(), c.write_backs) << std::hex << c.common << " " << c.data;
  }
}

TEST_F(PartBufferRoadTest, ThePlatformUnlockClosesThroughTheSameCount) {
  put_u32(kHeader, 0x00000101);
  put_u32(kHeader + 20, 0x00000002);
  put_u32(kHeader + 24, 0x40002000);
  ctx.r3 = kHeader, ctx.r4 = 0x40002000, ctx.r5 = 0;
  sub_826F4C28(ctx, base);
  EXPECT_EQ(u32(kHeader), 0x00000001u);
  EXPECT_EQ(u32(kHeader + 20), 0xFFFF0000u);
  EXPECT_EQ(write_backs(), (std::vector<std::vector<uint64_t>>{{0xC0002000, 0xC0002100}}));
  EXPECT_EQ(CallLog().records("Unlock")[0].args, (std::vector<uint64_t>{kHeader, 0x40002000, 0}));
  // The write-back covers whole lines from the one that holds the start.
  CallLog().clear();
  ctx.r3 = 0x40001010, ctx.r4 = 0x40001100;
  sub_82706998(ctx, base);
  EXPECT_EQ(write_backs(), (std::vector<std::vector<uint64_t>>{{0x40001000, 0x40001100}}));
}

TEST_F(PartBufferRoadTest, ThePartLookupFindsElementsOnlyForALoadedSlotAndAPartBelowTheCount) {
  add_element(2);
  add_element(0);
  EXPECT_EQ(ae::slot_model_data(base, kSlot), kData);
  EXPECT_EQ(ae::slot_model_data(base, kSlot + 1), 0u);
  EXPECT_EQ(ae::part_elements(base, kData, 0),
            (std::optional<std::vector<uint32_t>>{{element(0), element(1)}}));
  EXPECT_EQ(ae::part_elements(base, kData, 1), std::nullopt);
  EXPECT_EQ(ae::rest_buffer_header(base, kData, element(1)), header(1, 0));
  for (const uint32_t t : {0u, 1u}) {
    EXPECT_EQ(ae::select_write_buffer(base, kData, element(1), t), header(1, 1 + t));
    EXPECT_EQ(u32(geometry(1) + 8), header(1, 1 + t));
  }
}

// A writing lock opens the pages; the unlock closes them again and closes
// the lock.
TEST_F(PartBufferRoadTest, TheAccessSequenceRestoresTheProtectionAndClosesTheLock) {
  add_element(4);
  const uint32_t record = 0x83E38100;
  struct Case {
    uint32_t flags, while_locked;
  } cases[] = {{ae::kPartBufferRead, 0x402}, {ae::kPartBufferWrite, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(ae::lock_part_buffer(ctx, base, record, header(0, 1), c.flags), data(0, 1));
    EXPECT_EQ(protection(data(0, 1)), c.while_locked);
    EXPECT_EQ((u32(header(0, 1)) >> 8) & 0xF, 1u);
    ae::unlock_part_buffer(ctx, base, record);
    EXPECT_EQ(protection(data(0, 1)), 0x402u);
    EXPECT_EQ((u32(header(0, 1)) >> 8) & 0xF, 0u);
  }
}

}  // namespace
}  // namespace velra::test
