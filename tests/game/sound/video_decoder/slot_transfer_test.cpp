// Byte transfer through the byte-stream slots over real ring readers: the
// region pairs of both sides, commits with their totals and refusal, the
// video slot's mark, the delivered-bytes query, the reader counters and the
// extension of a wrapping counter.
#include "stream_slot_fixture.h"

namespace velra::test {
namespace {

namespace bo = game::streaming;

class SlotTransferTest : public StreamSlotTest {
 protected:
  static constexpr uint32_t kOut = 0x40220000;
  // Slot 1: a 64-byte ring with 2048 bytes past its end; slot 2: a 64-byte
  // ring without.
  void SetUp() override {
    StreamSlotTest::SetUp();
    setup_record({0, 2048 + 64, 64});
    ASSERT_EQ(set_up_slots(), 0u);
  }
  uint32_t write(uint32_t n, uint32_t count) { return call(sub_829D3248, {kPlayer, n, count}); }
  uint32_t read(uint32_t n, uint32_t count) { return call(sub_829D3250, {kPlayer, n, count}); }
  // Region 1 and region 2 of a side of slot n, as the seven-word output has them.
  std::vector<uint32_t> regions(PPCFunc* fn, uint32_t n) {
    guest::fill_guest(base, kOut, 0xEE, 28);
    EXPECT_EQ(call(fn, {kPlayer, n, kOut}), 0u);
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < 7; ++i) out.push_back(u32(kOut + 4 * i));
    return out;
  }
  uint32_t area(uint32_t n) const { return u32(slot(n) + Slot::kStart); }
};

TEST_F(SlotTransferTest, WrappedDataComesInTwoRegionsAndTheTotalsCountTheCommits) {
  const uint32_t a = area(2);
  EXPECT_EQ(regions(sub_829D2F38, 2), (std::vector<uint32_t>{a, 64, 0, 0, 0, 0, 0}));
  EXPECT_EQ(write(2, 48), 0u);
  EXPECT_EQ(u32(kPlayer + MP::kPending), 1u);
  put_u32(kPlayer + MP::kPending, 0);
  EXPECT_EQ(read(2, 40), 0u);
  EXPECT_EQ(u32(kPlayer + MP::kPending), 1u);
  EXPECT_EQ(write(2, 40), 0u);  // 16 bytes to the end, then 24 from the start
  EXPECT_EQ(regions(sub_829D2F40, 2), (std::vector<uint32_t>{a + 40, 24, a, 24, 0, 0, 0}));
  EXPECT_EQ(regions(sub_829D2F38, 2), (std::vector<uint32_t>{a + 24, 16, 0, 0, 0, 0, 0}));
  EXPECT_EQ(call(sub_829D3050, {kPlayer, 2}), 48u);
  EXPECT_EQ(s32(slot(2) + Slot::kWritten), 88);
  EXPECT_EQ(call(sub_829D26E8, {kPlayer, 2}), 40u);
  EXPECT_EQ(call(sub_829D26D8, {kPlayer, 2}), 64u);

  // Nothing to commit changes nothing.
  put_u32(kPlayer + MP::kPending, 0);
  EXPECT_EQ(write(2, 0), 0u);
  EXPECT_EQ(u32(kPlayer + MP::kPending), 0u);
  EXPECT_TRUE(no_codes());
  // More than the data held: 0xFF00040B, and the total counts the bytes asked.
  EXPECT_EQ(read(2, 60), 0xFF00040Bu);
  EXPECT_EQ(first_code(kPlayer), 0xFF00040Bu);
  EXPECT_EQ(call(sub_829D3050, {kPlayer, 2}), 0u);
  EXPECT_EQ(s32(slot(2) + Slot::kAmount), 100);
  EXPECT_EQ(u32(kPlayer + MP::kPending), 1u);
  // A total that stopped counting stays as it is.
  put_u32(slot(2) + Slot::kWritten, 0xFFFFFFFF);
  EXPECT_EQ(write(2, 8), 0u);
  EXPECT_EQ(s32(slot(2) + Slot::kWritten), -1);
  call(sub_829D27A8, {kPlayer, 2, 5});
  EXPECT_EQ(s32(slot(2) + Slot::kAmount), 105);

  // A slot without storage has no regions and commits nothing.
  EXPECT_EQ(regions(sub_829D2F40, 0), (std::vector<uint32_t>(7, 0)));
  EXPECT_EQ(read(0, 8), 0u);
}

// The source node lends the free space of the slot its output port names
// (here slot 2) and commits the bytes written into it.
TEST_F(SlotTransferTest, TheSourceWritesThroughItsOutputSlot) {
  namespace mp = game::movie_player;
  put_u32(mp::component_address(kPlayer, 0) + mp::PlayerNode::kSourceChannel, 2);
  const uint32_t a = area(2);
  guest::fill_guest(base, kOut, 0xEE, 28);
  EXPECT_EQ(call(sub_829D0948, {kPlayer, kOut}), 0u);
  std::vector<uint32_t> lent;
  for (uint32_t i = 0; i < 7; ++i) lent.push_back(u32(kOut + 4 * i));
  EXPECT_EQ(lent, (std::vector<uint32_t>{a, 64, 0, 0, 0, 0, 0}));
  EXPECT_EQ(call(sub_829D0958, {kPlayer, 48, 0}), 0u);
  EXPECT_EQ(regions(sub_829D2F40, 2), (std::vector<uint32_t>{a, 48, 0, 0, 0, 0, 0}));
  EXPECT_EQ(regions(sub_829D2F38, 2), (std::vector<uint32_t>{a + 48, 16, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(no_codes());
}

// Reading past the mark drops it, in the video slot only.
TEST_F(SlotTransferTest, AMarkOutsideTheDataIsDroppedFromTheVideoSlot) {
  struct Row {
    uint32_t slot, mark_offset;
    bool kept;
  };
  for (const Row& row : {Row{1, 4, false}, Row{1, 20, true}, Row{2, 4, true}}) {
    SCOPED_TRACE(testing::Message() << row.slot << " " << row.mark_offset);
    setup_record({0, 2048 + 64, 64});
    ASSERT_EQ(set_up_slots(), 0u);
    write(row.slot, 32);
    call(sub_829D2698, {kPlayer, row.slot, area(row.slot) + row.mark_offset, 7});
    read(row.slot, 8);  // the data is now offsets 8 to 31
    call(sub_829D2650, {kPlayer, row.slot, kOut, kOut + 4});
    EXPECT_EQ(u32(kOut), row.kept ? area(row.slot) + row.mark_offset : 0u);
    EXPECT_EQ(u32(kOut + 4), row.kept ? 7u : 0u);
  }
}

TEST_F(SlotTransferTest, DeliveredBytes) {
  write(2, 6);  // the reader holds 6 bytes
  struct Row {
    int32_t written, read;
    uint32_t result;
  };
  for (const Row& row : {Row{5, 0, 5}, Row{5, 9, 5}, Row{-1, 0, 0x7FFFFFFF}, Row{0, 0, 0},
                         Row{0, 10, 16}, Row{0, 0x7FFFFFFC, 0x7FFFFFFF}}) {
    SCOPED_TRACE(testing::Message() << row.written << " " << row.read);
    put_u32(slot(2) + Slot::kWritten, static_cast<uint32_t>(row.written));
    put_u32(slot(2) + Slot::kAmount, static_cast<uint32_t>(row.read));
    EXPECT_EQ(call(sub_829D26F8, {kPlayer, 2}), row.result);
  }
}

TEST_F(SlotTransferTest, ReaderCountersByKind) {
  sub_829D2A28(ctx, base);
  write(2, 48);
  read(2, 40);
  const uint32_t source = call(sub_829B4080, {0x40610000, 64});
  constexpr uint32_t kRegion = 0x40230000;
  ctx.r3 = source;
  ctx.r4 = 1;
  ctx.r5 = 10;
  ctx.r6 = kRegion;
  guest::call_indirect(ctx, base, u32(game::stream_layer::kMemorySourceTable + 24));
  constexpr uint32_t kOther = 0x40240000, kOtherTable = 0x40240100, kOtherTag = 0x82A78F40;
  put_u32(kOther, kOtherTable);
  put_u32(kOtherTable + 16, kOtherTag);
  fake(
      kOtherTag, +[](PPCContext& c, uint8_t*) { c.r3 = 0x1234; });
  struct Row {
    uint32_t reader, first, second;
  };
  for (const Row& row :
       {Row{u32(slot(2) + Slot::kBuffer), 48, 40}, Row{source, 64, 10}, Row{kOther, 0, 0}}) {
    put_u32(kOut, 0xEE);
    put_u32(kOut + 4, 0xEE);
    call(sub_829D2D68, {row.reader, kOut, kOut + 4});
    EXPECT_EQ(u32(kOut), row.first) << row.reader;
    EXPECT_EQ(u32(kOut + 4), row.second) << row.reader;
  }
}

TEST(SlotCounterExtensionTest, TheHighWordCarriesWhenTheCounterWraps) {
  struct Row {
    uint64_t previous;
    uint32_t value;
    uint64_t result;
  };
  PPCContext ctx{};
  for (const Row& row :
       {Row{0x1FFFFFFF0ull, 0x10, 0x200000010ull}, Row{0x1FFFFFFF0ull, 0xFFFFFFF8, 0x1FFFFFFF8ull},
        Row{0x1FFFFFFF0ull, 0xFFFFFFF0, 0x1FFFFFFF0ull}}) {
    ctx.r3 = row.previous;
    ctx.r4 = row.value;
    sub_829D29F8(ctx, nullptr);
    EXPECT_EQ(ctx.r3, row.result) << row.value;
  }
}

}  // namespace
}  // namespace velra::test
