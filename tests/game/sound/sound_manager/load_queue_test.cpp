// The load-request queue and the loaded-resource table: queue order and
// refusal, completion with overlaps, cancel, the buffer queries, and the
// bounds of the archive open and of the load into new memory.
#include "asset_streaming_fixture.h"
#include "platform/crt/crt.h"

namespace velra::test {
namespace {

constexpr uint32_t kB = 0x40100000, kOther = 0x40200000;

class LoadQueueTest : public AssetStreamingTest {};

TEST_F(LoadQueueTest, RequestsAreServedByPriorityThenInQueueOrder) {
  EXPECT_EQ(call(sub_82669FF8, 11, kB, 5, 0x77), 0u);
  EXPECT_EQ(call(sub_82669FF8, 12, kB + 0x1000, static_cast<uint64_t>(-30)), 0u);
  EXPECT_EQ(call(sub_82669FF8, 13, kB + 0x2000, 5), 0u);
  EXPECT_EQ(call(sub_82669FF8, 11, kB, 1), 0u);            // the same pair: kept once
  EXPECT_EQ(call(sub_82669FF8, 11, kB + 0x3000, -2), 0u);  // the same id elsewhere: a second
  EXPECT_EQ(call(sub_82669FF8, 0xFFFF, kB, 9), 0u);        // no id: nothing
  const std::vector<std::pair<int, uint16_t>> expected{{5, 11}, {5, 13}, {-2, 11}, {-30, 12}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(request(i).priority, expected[i].first) << i;
    EXPECT_EQ(request(i).resource_id, expected[i].second) << i;
    EXPECT_EQ(request(i).state, sm::kRequestQueued) << i;
  }
  EXPECT_EQ(request(0).parameter, 0x77u);
  EXPECT_EQ(request(4).state, sm::kRequestFree);
}

TEST_F(LoadQueueTest, TheHundredTwentyNinthRequestIsRefusedAndChangesNothing) {
  for (uint32_t i = 0; i < 128; ++i) ASSERT_EQ(call(sub_82669FF8, i, kB + 0x800 * i, 0), 0u) << i;
  put_loaded(0, 500, kOther, 0x800);
  EXPECT_EQ(call(sub_82669FF8, 500, kOther, 100), 0xFFFFFFFFu);
  EXPECT_EQ(request(0).resource_id, 0u);
  EXPECT_EQ(request(127).resource_id, 127u);
  EXPECT_EQ(loaded(0).buffer, kOther);  // not forgotten
}

TEST_F(LoadQueueTest, QueueingIntoALoadedBufferForgetsTheOldCopy) {
  put_loaded(0, 7, kB, 0x800);
  EXPECT_EQ(call(sub_8266A208, kB), 7u);
  call(sub_82669FF8, 8, kB, 0);
  EXPECT_EQ(call(sub_8266A208, kB), 0xFFFFFFFFu);
  EXPECT_EQ(loaded(0).buffer, sm::kNoBuffer);
}

TEST_F(LoadQueueTest, CompletingFreesOverlappingRecordsAndKeepsTouchingOnes) {
  put_loaded(0, 1, kB - 0x1000, 0x1000);  // ends exactly at B
  put_loaded(1, 2, kB + 0x2000, 0x800);   // inside the new range
  put_loaded(2, 3, kB + 0x4000, 0x800);   // starts where it ends
  put_loaded(3, 4, kB - 0x800, 0x801);    // one byte into it
  call(sub_8266A410, 9, kB, 0x4000);
  EXPECT_EQ(loaded(0).buffer, kB - 0x1000);
  EXPECT_EQ(loaded(1).resource_id, 9u);  // the first free record takes it
  EXPECT_EQ(loaded(1).buffer, kB);
  EXPECT_EQ(loaded(1).byte_size, 0x4000u);
  EXPECT_EQ(loaded(2).buffer, kB + 0x4000);
  EXPECT_EQ(loaded(3).buffer, sm::kNoBuffer);
  EXPECT_EQ(loaded(3).byte_size, 0u);
  for (uint32_t i = 0; i + 1 < sm::kLoadedResourceCount; ++i)  // sorted again
    ASSERT_LE(loaded(i).buffer, loaded(i + 1).buffer) << i;
  call(sub_8266A410, 10, sm::kNoBuffer, 0x800);
  EXPECT_EQ(loaded(4).buffer, sm::kNoBuffer);
}

TEST_F(LoadQueueTest, CancellingABufferFreesItsReadAndQueuedRequestsAndStopsTheRead) {
  put_request(0, 0, 0, 21, kB);  // reading in slot 0
  put_request(1, 0, sm::kRequestQueued, 22, kB);
  put_request(2, 0, sm::kRequestQueued, 23, kB);
  put_request(3, -1, sm::kRequestQueued, 24, kOther);
  const uint32_t reading = open_handle(4, game::streaming::kHandleReading);
  sm::read_slot(base).file_handle = reading;
  call(sub_8266A128, kB);
  // The read is stopped.
  EXPECT_EQ(traced(game::streaming::kTraceStop), std::vector<uint32_t>{reading});
  EXPECT_EQ(sm::read_slot(base).file_handle, 0u);
  EXPECT_EQ(request(0).resource_id, 24u);
  for (uint32_t i = 1; i < 4; ++i) {
    EXPECT_EQ(request(i).state, sm::kRequestFree) << i;
    EXPECT_EQ(request(i).priority, -128) << i;
    EXPECT_EQ(request(i).buffer, sm::kNoBuffer) << i;
  }
}

TEST_F(LoadQueueTest, BufferQueriesNeedAnIdOrASize) {
  put_loaded(0, 5, kB, 0);
  put_loaded(1, 0xFFFF, kOther, 0x800);
  put_loaded(2, 6, kOther, 0x1000);
  put_loaded(3, 7, sm::kNoBuffer, 0x800);
  EXPECT_EQ(call(sub_8266A208, kB), 0xFFFFFFFFu);  // size 0: not loaded
  EXPECT_EQ(call(sub_8266A208, kOther), 0xFFFFu);  // the first loaded record
  EXPECT_EQ(call(sub_8266A208, sm::kNoBuffer), 0xFFFFFFFFu);
  EXPECT_EQ(call(sub_8266A1B8, kOther), 0x1000u);  // the first record with an id
  EXPECT_EQ(call(sub_8266A1B8, sm::kNoBuffer), 0u);
  call(sub_8266A3B8, kOther);  // the first record goes; the table is sorted again
  EXPECT_EQ(loaded(1).resource_id, 6u);
  EXPECT_EQ(loaded(1).buffer, kOther);
  EXPECT_EQ(loaded(2).resource_id, 0xFFFFu);
  EXPECT_EQ(loaded(2).buffer, sm::kNoBuffer);
}

TEST_F(LoadQueueTest, TheIdOfABufferIsItsLoadedIdElseItsFirstRequestsElseNone) {
  put_loaded(0, 7, kB, 0x800);
  put_loaded(1, 9, kOther, 0);       // recorded, not loaded
  put_request(0, 5, 0, 11, kOther);  // being read
  put_request(1, 0, sm::kRequestQueued, 12, kOther);
  put_request(2, 0, sm::kRequestQueued, 13, kB);
  EXPECT_EQ(call(sub_8266A258, kB), 7u);       // loaded wins over its request
  EXPECT_EQ(call(sub_8266A258, kOther), 11u);  // the first request, whatever its state
  EXPECT_EQ(call(sub_8266A258, kB + 0x1000), 0xFFFFFFFFu);
  free_request(0);
  EXPECT_EQ(call(sub_8266A258, kOther), 12u);
}

TEST_F(LoadQueueTest, AReadStartsIntoTheSlotAndAnEntryThatNeverOpensEndsTheTitle) {
  put_u32(sm::kResourceFileTable + 4 * 9, 0x03000102);  // archive 3, entry 0x102
  namespace fs = game::streaming;
  put_entry_sectors(3, 3);
  int opens = 0;
  disc.source = [&](const std::string&) -> std::optional<std::vector<uint8_t>> {
    if (++opens == 1) return std::nullopt;  // the first open fails
    return std::vector<uint8_t>{};
  };
  constexpr uint32_t kSizeWord = 0x40300000;
  EXPECT_EQ(call(sub_8266A590, 9, kB, kSizeWord, 0x55), 0u);
  EXPECT_EQ(file_calls(fs::kTraceOpenEntry), 2u);
  const sm::ResourceReadSlot& slot = sm::read_slot(base);
  EXPECT_EQ(slot.file_handle, fs::file_handle_address(0));
  // Entry 0x102 of archive 3: after 0x102 entries of 3 sectors.
  EXPECT_EQ(fs::file_handle_at(base, slot.file_handle).base_sector.get(), 0x102 * 3);
  EXPECT_EQ(slot.byte_size, 3u * 2048);
  EXPECT_EQ(slot.parameter, 0x55u);
  EXPECT_EQ(u32(kSizeWord), 3u * 2048);
  EXPECT_EQ(traced(fs::kTraceRead), std::vector<uint32_t>{fs::file_handle_address(0)});

  // An entry the directory does not hold: 64 opens, then the damaged-disc
  // screen ends the title (here it unwinds into the test).
  struct TitleEnded {};
  const auto previous = crt::set_end_title_handler([](int) { throw TitleEnded{}; });
  put_entry_sectors(0);
  clear_trace();
  bool ended = false;
  try {
    call(sub_8266A590, 9, kB, kSizeWord, 0);
  } catch (const TitleEnded&) {
    ended = true;
  }
  crt::set_end_title_handler(previous);
  EXPECT_TRUE(ended);
  EXPECT_EQ(file_calls(fs::kTraceOpenEntry), 64u);
  EXPECT_EQ(file_calls(fs::kTraceRead), 0u);
  EXPECT_EQ(slot.file_handle, 0u);
}

TEST_F(LoadQueueTest, LoadIntoNewMemoryGivesZeroWhenNothingCanBeHad) {
  constexpr uint32_t kSizeWord = 0x40300000;
  put_u32(kSizeWord, 0x1234);
  put_u32(sm::kResourceFileTable + 4 * 9, 0x03000102);  // archive 3, entry 0x102
  // The largest entry a directory can hold, 0x7FFFFFFF bytes (0x100000
  // sectors): more physical memory than there is.
  put_entry_bytes(0x7FFFFFFF);
  EXPECT_EQ(call(sub_8266A8F0, 9, kSizeWord), 0u);
  // The handle was closed.
  EXPECT_EQ(traced(game::streaming::kTraceClose),
            std::vector<uint32_t>{game::streaming::file_handle_address(0)});
  EXPECT_EQ(game::streaming::file_handle_at(base, game::streaming::file_handle_address(0)).in_use,
            0);
  EXPECT_EQ(u32(kSizeWord), 0u);

  put_entry_sectors(2);
  sm::load_queue(base).read_limit = 1;
  const uint32_t buffer = call(sub_8266A8F0, 9, kSizeWord);
  EXPECT_NE(buffer, 0u);
  EXPECT_EQ(call(sub_8266A0B0, 9, buffer), 1u);
  EXPECT_EQ(u32(kSizeWord), 2u * 2048);

  // The memory was had but the load gave up (no reads run): no buffer that
  // never loaded is handed out, and no request is left for it.
  sm::load_queue(base).read_limit = 0;
  put_u32(sm::kResourceFileTable + 4 * 10, 0x03000102);
  EXPECT_EQ(call(sub_8266A8F0, 10, kSizeWord), 0u);
  EXPECT_EQ(u32(kSizeWord), 0u);
  EXPECT_EQ(request(0).state, sm::kRequestFree);
}

}  // namespace
}  // namespace velra::test
