// Time-stamp queues of the stream slots: their memory, pushes up to the
// capacity, the full test, and the lookup of a ring position that drops the
// older entries, across the ring's end too.
#include "stream_slot_fixture.h"

namespace velra::test {
namespace {

namespace vd = game::video_decoder;
using Q = vd::StreamTimestampQueue;

class TimestampQueueTest : public StreamSlotTest {
 protected:
  static constexpr uint32_t kMemory = 0x40400000;
  static constexpr uint32_t kEntry = 0x40410000;  // the entry pushed
  static constexpr uint32_t kFull = 0x40410020;
  static constexpr uint32_t kResult = 0x40410040;
  static constexpr uint32_t kRing = 0x40500000, kRingSize = 0x1000;
  static constexpr uint32_t queue(uint32_t n) { return slot(n) + Slot::kTimestamps; }

  // Slot 1's ring over kRing; its queue gets the memory.
  void SetUp() override {
    StreamSlotTest::SetUp();
    put_u32(slot(1) + Slot::kStart, kRing);
    put_u32(slot(1) + Slot::kCapacity, kRingSize);
  }
  void give_memory(uint32_t size) { ASSERT_EQ(call(sub_829D4210, {kPlayer, kMemory, size}), 0u); }
  uint32_t push(int64_t time, uint32_t address, uint32_t length, uint32_t n = 1) {
    put_u64(kEntry, static_cast<uint64_t>(time));
    put_u32(kEntry + 8, address);
    put_u32(kEntry + 12, length);
    put_u32(kFull, 0xEE);
    return call(sub_829D4278, {kPlayer, n, kEntry, kFull});
  }
  // The time stamp of a position (-1 when none covers it).
  int64_t lookup(uint32_t position) {
    put_u64(kResult, 0x5EED);
    EXPECT_EQ(call(sub_829D4390, {kPlayer, 1, position, kResult}), 0u);
    return static_cast<int64_t>(u64(kResult));
  }
  int32_t word(uint32_t offset) const { return s32(queue(1) + offset); }
};

TEST_F(TimestampQueueTest, MemoryIsAlignedTo8AndCutIntoWholeEntries) {
  guest::fill_guest(base, kMemory, 0xAA, 128);
  put_u32(queue(1) + Q::kCount, 5);
  ASSERT_EQ(call(sub_829D4210, {kPlayer, kMemory + 4, 100}), 0u);
  EXPECT_EQ(u32(queue(1) + Q::kEntries), kMemory + 8);
  EXPECT_EQ(word(Q::kCapacity), 6);  // 96 bytes after the 4 skipped
  for (uint32_t w : {Q::kCount, Q::kWrite, Q::kRead}) EXPECT_EQ(word(w), 0);
  EXPECT_EQ(bytes(kMemory + 8, 96), std::vector<uint8_t>(96, 0));
  EXPECT_EQ(u32(kMemory + 4), 0xAAAAAAAAu);  // the bytes skipped
  EXPECT_EQ(u32(kMemory + 104), 0xAAAAAAAAu);

  // No memory, or no size, sets nothing up and checks no player.
  put_u32(kPlayer + MP::kState, 0);
  EXPECT_EQ(call(sub_829D4210, {kPlayer, 0, 100}), 0u);
  EXPECT_EQ(call(sub_829D4210, {kPlayer, kMemory, 0}), 0u);
  EXPECT_TRUE(no_codes());
  EXPECT_EQ(call(sub_829D4210, {kPlayer, kMemory, 64}), 0xFF000165u);
  EXPECT_EQ(first_code(0), 0xFF000165u);
  EXPECT_EQ(word(Q::kCapacity), 6);
}

TEST_F(TimestampQueueTest, PushesUpToTheCapacityThenTheEntryIsLost) {
  give_memory(32);  // capacity 2
  EXPECT_EQ(push(100, kRing, 16), 0u);
  EXPECT_EQ(u32(kFull), 0u);
  EXPECT_EQ(call(sub_829D41E0, {kPlayer, 1}), 0u);
  EXPECT_EQ(push(200, kRing + 16, 16), 0u);
  EXPECT_EQ(u32(kFull), 1u);
  EXPECT_EQ(call(sub_829D41E0, {kPlayer, 1}), 1u);
  EXPECT_EQ(push(300, kRing + 32, 16), 0xFF000421u);
  EXPECT_EQ(u32(kFull), 1u);
  EXPECT_EQ(first_code(kPlayer), 0xFF000421u);
  EXPECT_EQ(word(Q::kCount), 2);
  EXPECT_EQ(word(Q::kWrite), 0);  // wrapped
  EXPECT_EQ(u64(kMemory + 16), 200u);

  // An entry without a time stamp is no push, not even into a full queue;
  // a slot without queue memory takes nothing.
  clear_codes();
  EXPECT_EQ(push(-1, kRing, 16), 0u);
  EXPECT_EQ(u32(kFull), 0u);
  EXPECT_EQ(push(400, kRing, 16, 2), 0u);
  EXPECT_EQ(push(400, kRing, 16, 8), 0u);
  EXPECT_EQ(u32(kFull), 0u);
  EXPECT_EQ(call(sub_829D41E0, {kPlayer, 2}), 0u);
  EXPECT_TRUE(no_codes());
}

TEST_F(TimestampQueueTest, ALookupDropsTheOlderEntriesAndKeepsTheOneFound) {
  give_memory(64);  // capacity 4
  push(100, kRing, 16);
  push(200, kRing + 16, 16);
  push(300, kRing + 32, 16);
  EXPECT_EQ(lookup(kRing + 0x800), -1);  // covered by none: nothing dropped
  EXPECT_EQ(word(Q::kCount), 3);
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(lookup(kRing + 40), 300);
    EXPECT_EQ(word(Q::kCount), 1);
    EXPECT_EQ(word(Q::kRead), 2);
  }
  EXPECT_EQ(u32(kResult + 8), kRing + 32);
  EXPECT_EQ(u32(kResult + 12), 16u);
  EXPECT_EQ(lookup(kRing + 48), -1);  // an entry's end is not its own
  // Entries wrap in the queue as they do in the ring: read index 3, then 0.
  push(400, kRing + 48, 16);
  push(500, kRing + 64, 16);
  EXPECT_EQ(lookup(kRing + 64), 500);
  EXPECT_EQ(word(Q::kRead), 0);
  EXPECT_EQ(word(Q::kCount), 1);
}

// An entry that runs past the ring's end covers its tail and as many bytes
// from the ring's start; a position at or past the end is one ring back (two
// rings past is the ring's end itself, which the entry does not cover).
TEST_F(TimestampQueueTest, AnEntryAcrossTheRingsEndCoversItsStart) {
  give_memory(64);
  struct Row {
    uint32_t position;
    int64_t time;
  };
  for (const Row& row :
       {Row{kRing + kRingSize - 16, 700}, Row{kRing + kRingSize - 1, 700}, Row{kRing, 700},
        Row{kRing + 31, 700}, Row{kRing + 32, -1}, Row{kRing + kRingSize + 5, 700},
        Row{kRing + kRingSize - 17, -1}, Row{kRing + 2 * kRingSize, -1}}) {
    SCOPED_TRACE(row.position - kRing);
    call(sub_829D4028, {queue(1)});
    push(700, kRing + kRingSize - 16, 48);
    EXPECT_EQ(lookup(row.position), row.time);
  }
}

}  // namespace
}  // namespace velra::test
