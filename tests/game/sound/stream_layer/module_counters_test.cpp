// The counted module start-ups and shut-downs: only the first start sets a
// module up and only the stop that brings its count back to 0 tears it down.
#include <map>

#include "function_table.h"
#include "game_rows.h"
#include "ppc/unbuilt_routine.h"
#include "sound/stream_layer/format_records.h"
#include "sound/stream_layer/module_records.h"
#include "sound/streaming/library_test.h"

namespace velra::test {
namespace {

using namespace game::stream_layer;

// Checks the start and stop routines that share a guest count word, with the count, the lock words
// and the cleared memory as the evidence. The tests fill memory with a marker, start and stop in a
// fixed order, and look at which calls wiped it. Set-up belongs to the step of the count from 0 to
// 1 and tear-down to the step from 1 to 0, while other steps move only the count, apart from a few
// words that every start writes. The fixture also collects the addresses of unbuilt routines that
// get called, so that a test can demand there were none.
class ModuleCountersTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    game::set_unbuilt_observer(
        [this](uint32_t address, PPCContext&, uint8_t*) { unbuilt.push_back(address); });
  }
  void TearDown() override {
    // The observer holds this fixture's pointer, so it must be gone before the fixture is.
    game::set_unbuilt_observer({});
    LibraryTest::TearDown();
  }
  // Signed, because an unbalanced stop takes a count to -1.
  int32_t count(uint32_t word) const { return static_cast<int32_t>(u32(word)); }

  std::vector<uint32_t> unbuilt;
};

TEST_F(ModuleCountersTest, EveryRowStandsOnceInTheFunctionTable) {
  std::map<uint32_t, int> in_table;
  for (size_t i = 0; i < velra::kGuestFunctionCount; ++i)
    ++in_table[static_cast<uint32_t>(velra::kGuestFunctionTable[i].guest_address)];
  // Looking up a routine that is not in the table yields 0, so a missing row fails as surely as a
  // doubled one.
  for (const auto& m : game::rows::module_counters)
    EXPECT_EQ(in_table[m.routine], 1) << std::hex << m.routine;
  for (const auto& m : game::rows::library_modules)
    EXPECT_EQ(in_table[m.routine], 1) << std::hex << m.routine;
  // A new row in either list needs this total raised with it.
  EXPECT_EQ(game::rows::module_counters.size() + game::rows::library_modules.size(), 22u);
}

TEST_F(ModuleCountersTest, APoolIsClearedByTheFirstStartAndTheLastStopOnly) {
  struct Case {
    PPCFunc* start;
    PPCFunc* stop;
    uint32_t count, pool, size;
    bool shared_lock;
  } cases[] = {
      {sub_829B16A0, sub_829B16F8, kAudioStreamCount, kAudioStreamPool, 5504, false},
      {sub_829B39E8, sub_829B3A50, kMemorySourceStarts, kMemorySourcePool, 1728, true},
      {sub_829B45C8, sub_829B4630, kRegionListStarts, kRegionListPool, 4608, true},
      {sub_829B27B0, sub_829B2800, kReaderStarts, kReaderPool, 8320, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.pool);
    // One marker byte more on each side of the pool, hence the size plus 2, catches a clear that
    // starts early or runs long.
    guest::fill_guest(base, c.pool - 1, 0xAB, c.size + 2);
    c.start(ctx, base);
    EXPECT_EQ(u8(c.pool), 0);
    EXPECT_EQ(u8(c.pool + c.size - 1), 0);
    EXPECT_EQ(u8(c.pool - 1), 0xAB);
    EXPECT_EQ(u8(c.pool + c.size), 0xAB);
    if (c.shared_lock) {
      EXPECT_EQ(u32(kFileSystemLock), kFileSystemLockMemory);
    }

    put_u8(c.pool, 0x22);  // a live record
    put_u8(c.pool + c.size - 1, 0x11);
    // The count goes 1, 2, 1, so neither call may touch the two live bytes.
    c.start(ctx, base);
    c.stop(ctx, base);
    EXPECT_EQ(u8(c.pool), 0x22);
    EXPECT_EQ(u8(c.pool + c.size - 1), 0x11);
    EXPECT_EQ(count(c.count), 1);

    c.stop(ctx, base);
    EXPECT_EQ(u8(c.pool), 0);
    EXPECT_EQ(u8(c.pool + c.size - 1), 0);
    EXPECT_EQ(u8(c.pool + c.size), 0xAB);
    EXPECT_EQ(count(c.count), 0);
    // Holds for the pools without the shared lock too: they never take it, and the cases before
    // them gave it back.
    EXPECT_EQ(u32(kFileSystemLock), 0u);
    EXPECT_EQ(count(kFileSystemLockCount), 0);

    c.stop(ctx, base);  // unbalanced: only the count moves
    EXPECT_EQ(count(c.count), -1);
    put_u8(c.pool, 0x33);
    // From -1 this start reaches 0, not 1, so it is no first start and 0x33 survives. It also
    // leaves the count at 0, as it was before the case.
    c.start(ctx, base);
    EXPECT_EQ(u8(c.pool), 0x33);
    EXPECT_EQ(count(c.count), 0);
  }
  // The audio streams' first start set the format records up once: their
  // module counts one start.
  EXPECT_EQ(u32(game::stream_layer::kFormatModuleStarts), 1u);
  // The loop left the reader count at 0, so this is a true first start; r3 is zeroed so that the 1
  // must come from the routine.
  ctx.r3 = 0;
  sub_829B27B0(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
}

TEST_F(ModuleCountersTest, TheFileLayerTablesAreSetBackByItsFirstStartAndLastStop) {
  // The first start and the last stop must leave the same state. It is not all zeros: the trace
  // ring and one word go to all ones, and another word to 1.
  auto expect_reset = [&] {
    EXPECT_EQ(bytes(kTraceRing, 256), std::vector<uint8_t>(256, 0xFF));
    EXPECT_EQ(bytes(kFileHandles, 832), std::vector<uint8_t>(832, 0));
    EXPECT_EQ(u8(kFileHandles + 832), 0x55);
    EXPECT_EQ(bytes(kArchiveTable, 1024), std::vector<uint8_t>(1024, 0));
    EXPECT_EQ(bytes(kBeginCounts, 32), std::vector<uint8_t>(32, 0));
    EXPECT_EQ(u32(kFileLayerWord0A0), 0xFFFFFFFFu);
    EXPECT_EQ(u32(kFileLayerWord0A4), 1u);
    for (uint32_t word : {kTraceNext, kFileLayerWord1C4, kFileLayerWord200, kFileLayerWord204})
      EXPECT_EQ(u32(word), 0u) << std::hex << word;
  };
  // Fills 2241 bytes, so that each reset value has to be written; the 0x55 left behind the 832
  // handle bytes shows that the clear stops there.
  guest::fill_guest(base, 0x83DDA0A0, 0x55, 0x83DDA620 + 833 - 0x83DDA0A0);
  sub_829B1500(ctx, base);
  EXPECT_EQ(u32(kFileLayerName), kTextFileLayerName);
  expect_reset();

  put_u8(kTraceRing, 7);  // a traced read and an open handle
  put_u8(kFileHandles, 1);
  // The name is wiped to show that the second start writes it again, although it resets nothing
  // else.
  put_u32(kFileLayerName, 0);
  sub_829B1500(ctx, base);
  sub_829B15E0(ctx, base);
  EXPECT_EQ(u32(kFileLayerName), kTextFileLayerName);  // set by every start
  EXPECT_EQ(u8(kTraceRing), 7);
  EXPECT_TRUE(unbuilt.empty());

  // The last stop closes the open handle first: its reader is destroyed.
  constexpr uint32_t kHandleReader = 0x83DD6AA0 + 104 * 41;
  // Word +4 of a handle leads to its reader, and this is how the last stop finds the reader to
  // destroy. The handle table must therefore be walked before it is cleared.
  put_u32(kFileHandles + 4, kHandleReader);
  put_u8(kHandleReader, 1);
  put_u8(kHandleReader + 1, 1);
  sub_829B15E0(ctx, base);
  EXPECT_EQ(u8(kHandleReader), 0);
  EXPECT_TRUE(unbuilt.empty());
  expect_reset();
}

TEST_F(ModuleCountersTest, TheDirectorySetStartMakesItsLockOnceAndAnswersZero) {
  for (int32_t n = 1; n <= 2; ++n) {
    // A leftover value, so that the answer 0 has to be set by the routine on both starts.
    ctx.r3 = 0x1234;
    sub_829B4CF0(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_EQ(count(kDirectorySetCount), n);
    EXPECT_EQ(u32(kDirectorySetLock), kDirectorySetLockMemory);
  }
  EXPECT_TRUE(hook_texts.empty());  // the new lock was entered and left once
}

TEST_F(ModuleCountersTest, TheJobThreadStartMarksItsNameAndMakesItsLockOnce) {
  sub_829B56B8(ctx, base);
  EXPECT_EQ(u32(kJobThreadName), kTextJobThreadName);
  EXPECT_EQ(u32(kJobThreadLock), kJobThreadLockMemory);
  // Stands in for the lock's address: a second start that made the lock again would overwrite it.
  put_u32(kJobThreadLock, 0x1111);
  sub_829B56B8(ctx, base);
  EXPECT_EQ(u32(kJobThreadLock), 0x1111u);
  EXPECT_EQ(count(kJobThreadCount), 2);
}

TEST_F(ModuleCountersTest, ThePathBlocksLastStopClearsTheRootPathAndNothingBehindIt) {
  put_u32(kPathBlockCount, 2);
  // One byte more than the block, so that the last stop's clear can be seen to end exactly at its
  // size.
  guest::fill_guest(base, kPathBlock, 'p', kPathBlockSize + 1);
  sub_829B5400(ctx, base);
  EXPECT_EQ(u8(kPathBlock), 'p');
  sub_829B5400(ctx, base);
  EXPECT_EQ(bytes(kPathBlock, kPathBlockSize), std::vector<uint8_t>(kPathBlockSize, 0));
  EXPECT_EQ(u8(kPathBlock + kPathBlockSize), 'p');
  EXPECT_EQ(count(kPathBlockCount), 0);
}

}  // namespace
}  // namespace velra::test
