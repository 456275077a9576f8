// Stream readers: the pool, set-up, sizing on open, the fill step's read
// counts, completion, errors, stops and the bounded waits.
#include <cstring>
#include <string>
#include <vector>

#include "stream_reader_fixture.h"

namespace velra::test {
namespace {

// One step can finish a stage and start the next. The first step opens, sizes and issues a read;
// the second completes that read and issues another. The checks after each step therefore cover
// two stages.
TEST_F(StreamReaderTest, WholeFileReaderIsSizedOnOpenAndReadToTheEnd) {
  free_bytes = 0x10000;
  const uint32_t r = create_reader();
  ASSERT_EQ(r, sl::reader_address(0));
  set_up(r, 0, 0xFFFFF);
  // Until the open, the byte size is only the product of the requested sectors: 0xFFFFF x 2048 =
  // 0x7FFFF800. One sector more would give 0x80000000, which is negative as a signed 32-bit value.
  EXPECT_EQ(reader(r).size_bytes.get(), 0x7FFFF800);

  step(r);  // opens and sizes the file, then starts the first read
  EXPECT_EQ(reader(r).size_sectors.get(), 10);
  EXPECT_EQ(reader(r).size_bytes.get(), 20480);
  EXPECT_EQ(reader(r).open_pending, 0);
  EXPECT_EQ(reader(r).file_open, 1);
  EXPECT_EQ(reader(r).request.get(), kRequest);
  EXPECT_EQ(file.opened, std::vector<std::string>{"sound\\stream.snd"});
  ASSERT_EQ(file.reads.size(), 1u);
  EXPECT_EQ(file.reads[0].count, 10);  // 32 sectors of space, 10 left
  EXPECT_EQ(file.reads[0].destination, kBufferMemory);
  EXPECT_EQ(reader(r).read_in_flight, 1);

  step(r);  // the read completes; the read at the end asks for nothing
  EXPECT_EQ(reader(r).state, sl::kReaderFinished);
  EXPECT_EQ(reader(r).position.get(), 10);
  EXPECT_EQ(reader(r).delivered.get(), 20480u);
  // Calls 1 and 2 split the 0x10000 bytes claimed for the first read: 20480 bytes go on as data
  // and the other 45056 return to the free space. Together they must cover the whole claim, or the
  // buffer would lose space with each short read.
  ASSERT_EQ(buffer_calls.size(), 5u);
  EXPECT_EQ(buffer_calls[1], (BufferCall{32, 1, kBufferMemory, 20480}));
  EXPECT_EQ(buffer_calls[2], (BufferCall{28, 0, kBufferMemory + 20480, 0x10000 - 20480}));
  ASSERT_EQ(file.reads.size(), 2u);
  // A read of zero sectors still reaches the file, so it is recorded here, but it leaves nothing
  // in flight.
  EXPECT_EQ(file.reads[1].count, 0);
  EXPECT_EQ(reader(r).read_in_flight, 0);
  EXPECT_EQ(free_bytes, 0x10000u - 20480);

  step(r);  // finished: no more reads
  EXPECT_EQ(file.reads.size(), 2u);
  EXPECT_TRUE(reports.empty());
}

// The buffer holds 3 sectors and the reader wants 5, so the end takes two reads. The callback must
// stay silent on the first completion and when the second read starts, and run once when that read
// completes.
TEST_F(StreamReaderTest, EndCallbackRunsOnTheCompletionThatReachesTheMarker) {
  free_bytes = 3 * 2048;
  const uint32_t r = create_reader();
  int calls = 0;
  uint8_t state_at_call = 0;
  int32_t position_at_call = 0;
  fake(kEndCallback, [&](PPCContext& c, uint8_t*) {
    ++calls;
    // State and position are captured inside the callback because their order shows only there:
    // the position has already moved to 5 while the state is still reading. The change to finished
    // follows the callback.
    state_at_call = reader(r).state;
    position_at_call = reader(r).position;
    EXPECT_EQ(guest::r32(c.r3), 0x1234u);
  });
  // The third argument is handed back to the callback unchanged in r3. Registration comes before
  // the set-up here and must survive it.
  ctx.r3 = r, ctx.r4 = kEndCallback, ctx.r5 = 0x1234;
  sub_829B2BB8(ctx, base);
  set_up(r, 0, 5);
  step(r);                                // 3 sectors
  step(r);                                // done: the buffer is full
  // Without this the reader would find no room for sectors 3 and 4, because the first read filled
  // all 6144 bytes.
  free_bytes = 3 * 2048, data_bytes = 0;  // the consumer takes them
  step(r);                                // the last 2 sectors
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(file.reads.back().count, 2);
  step(r);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(position_at_call, 5);
  EXPECT_EQ(state_at_call, sl::kReaderReading);
  EXPECT_EQ(reader(r).state, sl::kReaderFinished);
}

// One read of a 10-sector file, started after the open, then completed.
struct ReadCase {
  const char* what;
  // The position counts from the start sector, not from the start of the file. A marker of -1
  // stands for the reader's full size.
  int32_t start, sectors, position, marker, max_sectors;
  uint32_t limit, free_space;
  // The seek is a sector of the file, so it is start plus position: start 2 and position 1 give 3.
  int32_t seek, count;
  // Reaching the last sector or the stop limit finishes the reader (3). Being cut by the marker,
  // the most per read or the space leaves it reading (2), even where the position has arrived at
  // the marker.
  uint8_t state_after;
};

// Each row makes a different bound the smallest one, and the read count must equal it. For space,
// 5000 bytes hold two whole sectors, so the count is 2 although 10 sectors are left.
TEST_F(StreamReaderTest, ReadCountIsCutToSpaceMarkerDataMaximumAndLimit) {
  const ReadCase cases[] = {
      {"data left", 0, 10, 0, -1, 512, sl::kWholeFile, 0x10000, 0, 10, 3},
      {"position", 0, 10, 7, -1, 512, sl::kWholeFile, 0x10000, 7, 3, 3},
      {"start sector", 2, 8, 1, -1, 512, sl::kWholeFile, 0x10000, 3, 7, 3},
      {"marker", 0, 10, 0, 6, 512, sl::kWholeFile, 0x10000, 0, 6, 2},
      {"most per read", 0, 10, 0, -1, 4, sl::kWholeFile, 0x10000, 0, 4, 2},
      {"stop limit", 0, 10, 0, -1, 512, 3, 0x10000, 0, 3, 3},
      {"space", 0, 10, 0, -1, 512, sl::kWholeFile, 5000, 0, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    file = {};
    buffer_calls.clear();
    free_bytes = c.free_space, data_bytes = 0, handed_out = 0;
    const uint32_t r = sl::reader_address(1);
    // The loop reuses one pool record without going through the pool search, so what the previous
    // case left in it has to be wiped by hand.
    reader(r) = {};
    ctx.r3 = r, ctx.r4 = 0, ctx.r5 = 0, ctx.r6 = 0, ctx.r7 = kBuffer;
    sub_829B28C0(ctx, base);
    set_up(r, c.start, c.sectors);
    // Pausing separates the open from the first read. The open puts the position back to 0, so a
    // position set before it would be lost.
    reader(r).pause = 1;
    step(r);  // open only
    ASSERT_TRUE(file.reads.empty());
    ctx.r3 = r, ctx.r4 = guest::sign_extend(c.position);
    sub_829B2B10(ctx, base);
    // The marker has to be sign-extended into the 64-bit register so that -1 still arrives as a
    // negative number.
    ctx.r3 = r, ctx.r4 = guest::sign_extend(c.marker);
    sub_829B2BE8(ctx, base);
    ctx.r3 = r, ctx.r4 = guest::sign_extend(c.max_sectors);
    sub_829B32D8(ctx, base);
    ctx.r3 = r, ctx.r4 = c.limit;
    sub_829B3508(ctx, base);
    // A zero here lifts the pause, which lets the next step start the read with all the bounds in
    // place.
    ctx.r3 = r, ctx.r4 = 0;
    sub_829B3398(ctx, base);
    step(r);
    ASSERT_EQ(file.reads.size(), 1u);
    EXPECT_EQ(file.reads[0].sector, c.seek);
    EXPECT_EQ(file.reads[0].count, c.count);
    file.read_answer = 0;  // the read at the end (if any) starts nothing
    step(r);
    EXPECT_EQ(reader(r).position.get(), c.position + c.count);
    EXPECT_EQ(reader(r).delivered.get(), static_cast<uint32_t>(c.count) * 2048);
    EXPECT_EQ(reader(r).state, c.state_after);
    EXPECT_EQ(data_bytes, static_cast<uint32_t>(c.count) * 2048);
    // No byte may be lost or counted twice. With 5000 bytes of space, 4096 become data and 904 are
    // free again.
    EXPECT_EQ(free_bytes + data_bytes, c.free_space);
  }
}

// A space of 2047 bytes rounds down to zero sectors. The claimed region must go back whole, and
// the reader must neither fail nor finish, since its 10 sectors are still to come.
TEST_F(StreamReaderTest, SpaceBelowOneSectorReadsNothingAndGivesItBack) {
  free_bytes = 2047;
  const uint32_t r = create_reader();
  set_up(r, 0, 10);
  file.read_answer = 0;
  step(r);
  ASSERT_EQ(file.reads.size(), 1u);
  EXPECT_EQ(file.reads[0].count, 0);
  EXPECT_EQ(free_bytes, 2047u);
  EXPECT_EQ(reader(r).read_in_flight, 0);
  // The record forgets the region once it is returned; a stale address here could lead to the same
  // space being given back again.
  EXPECT_EQ(reader(r).region.address.get(), 0u);
  EXPECT_EQ(reader(r).state, sl::kReaderReading);
  // A read that starts nothing is not a failed read, so it does not count towards the error limit.
  EXPECT_EQ(reader(r).errors.get(), 0u);
}

// The hold applies when the buffered data equals the threshold, and one byte less releases it:
// 0x8000 bytes start no read, 0x7FFF do.
TEST_F(StreamReaderTest, BufferHeldAtTheThresholdStartsNoRead) {
  free_bytes = 0x8000, data_bytes = 0x8000;  // capacity 64 KiB
  const uint32_t r = create_reader();
  ctx.r3 = r, ctx.r4 = 0x8000, ctx.r5 = 0x4000;
  sub_829B32A0(ctx, base);
  set_up(r, 0, 10);
  step(r);
  EXPECT_TRUE(file.reads.empty());
  data_bytes = 0x7FFF, free_bytes = 0x8001;
  step(r);
  ASSERT_EQ(file.reads.size(), 1u);
  // The read size is the tighter bound here: 0x8001 free bytes would hold 16 sectors, but 0x4000 /
  // 2048 = 8.
  EXPECT_EQ(file.reads[0].count, 8);  // 16 KiB read size
}

// Consecutive failed reads against the library's error limit.
TEST_F(StreamReaderTest, ErrorLimitFailsTheReaderAfterThatManyRetries) {
  struct Case {
    // Zero allows no retry and a negative limit allows any number of them.
    int32_t limit;
    int failures;
    uint8_t state;
    // The failure that breaks the limit is not counted. With limit 2, the third failure fails the
    // reader and the count stays at 2.
    uint32_t errors;
  };
  const Case cases[] = {{0, 1, 4, 0}, {2, 2, 2, 2}, {2, 3, 4, 2}, {-1, 6, 2, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    file = {};
    free_bytes = 0x10000, data_bytes = 0, handed_out = 0;
    // The limit is one word shared by the library, not a field of the reader, so each case has to
    // write it again.
    put_u32(sl::kReadErrorLimit, static_cast<uint32_t>(c.limit));
    const uint32_t r = sl::reader_address(2);
    reader(r) = {};
    ctx.r3 = r, ctx.r4 = 0, ctx.r5 = 0, ctx.r6 = 0, ctx.r7 = kBuffer;
    sub_829B28C0(ctx, base);
    set_up(r, 0, 10);
    step(r);  // first read in flight
    file.status = 3;
    for (int i = 0; i < c.failures; ++i) step(r);
    EXPECT_EQ(reader(r).state, c.state);
    EXPECT_EQ(reader(r).errors.get(), c.errors);
    EXPECT_EQ(reader(r).position.get(), 0);
    if (c.state == sl::kReaderFailed) {
      // Giving up has to release what the last attempt claimed, since no later completion will do
      // it.
      EXPECT_EQ(free_bytes, 0x10000u);  // every failed read's space is back
      EXPECT_EQ(reader(r).read_in_flight, 0);
    }
  }
}

// The limit applies to failures in a row, so one good read must bring the count back to zero.
// Otherwise scattered errors over a long stream would add up and fail it.
TEST_F(StreamReaderTest, CompletedReadClearsTheErrorCount) {
  put_u32(sl::kReadErrorLimit, 5);
  free_bytes = 0x10000;
  const uint32_t r = create_reader();
  ctx.r3 = r, ctx.r4 = 2 * 2048, ctx.r5 = 2 * 2048;
  sub_829B32A0(ctx, base);
  set_up(r, 0, 10);
  step(r);
  file.status = 3;
  step(r);
  step(r);
  EXPECT_EQ(reader(r).errors.get(), 2u);
  file.status = 1;
  step(r);
  EXPECT_EQ(reader(r).errors.get(), 0u);
  // The two failures moved nothing, so the position is just the one completed read of 4096 bytes,
  // 2 sectors.
  EXPECT_EQ(reader(r).position.get(), 2);
}

// Size classes below 256 are served from the first range and 256 and above from the other, whose
// records here start at 40 or later. Within a range the first free record is taken.
TEST_F(StreamReaderTest, PoolRangesAreSearchedInOrderAndCutToThePool) {
  EXPECT_EQ(create_reader(), sl::reader_address(0));
  EXPECT_EQ(reader(sl::reader_address(0)).first_range, 1);
  EXPECT_EQ(create_reader(), sl::reader_address(1));
  for (const uint32_t size_class : {256u, 0x10000u}) {
    ctx.r3 = kBuffer, ctx.r4 = size_class;
    sub_829B33D8(ctx, base);
    EXPECT_EQ(reader(guest::r32(ctx.r3)).first_range, 0);
    EXPECT_GE(guest::r32(ctx.r3), sl::reader_address(40));
  }
  ctx.r3 = kBuffer, ctx.r4 = 255;
  sub_829B33D8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), sl::reader_address(2));

  // A range the image's words run past the pool: only records 78 and 79.
  put_u32(sl::kFirstRangeStart, 78);
  // The range would cover records 78 to 82, but the pool ends at 79, so two creations succeed and
  // the third answers 0.
  put_u32(sl::kFirstRangeCount, 5);
  // The word past the pool is zero: a search that ran on would take it.
  const uint32_t past = sl::reader_address(sl::kReaderCount);
  EXPECT_EQ(create_reader(), sl::reader_address(78));
  EXPECT_EQ(create_reader(), sl::reader_address(79));
  EXPECT_EQ(create_reader(), 0u);
  EXPECT_EQ(u32(past), 0u);
  // A count with its top bit set gives an empty range just as zero does. Record 10 is free at this
  // point, so a search that treated 0xFFFFFFFF as a huge count would have returned it.
  for (const uint32_t count : {0u, 0xFFFFFFFFu}) {
    put_u32(sl::kFirstRangeStart, 10);
    put_u32(sl::kFirstRangeCount, count);
    EXPECT_EQ(create_reader(), 0u);
  }
}

TEST_F(StreamReaderTest, InitialiseRoundsTheSizeUpToSectorsAndTakesTheBufferCapacity) {
  free_bytes = 3000, data_bytes = 1000;
  struct Case {
    int32_t bytes, sectors;
    uint8_t state_after_reset;
  };
  // Rounding goes upwards for negative sizes too: -1 gives 0 sectors and -2049 gives -1. After the
  // reset only a size of exactly 0 sectors is finished at once; -1 sectors counts as reading.
  const Case cases[] = {{0, 0, 3},    {1, 1, 2},  {2048, 1, 2},
                        {2049, 2, 2}, {-1, 0, 3}, {-2049, -1, 2}};
  const uint32_t r = sl::reader_address(5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    ctx.r3 = r, ctx.r4 = kRequest, ctx.r5 = 7, ctx.r6 = guest::sign_extend(c.bytes);
    ctx.r7 = kBuffer;
    sub_829B28C0(ctx, base);
    EXPECT_EQ(reader(r).size_sectors.get(), c.sectors);
    EXPECT_EQ(reader(r).marker_sector.get(), c.sectors);
    EXPECT_EQ(reader(r).size_bytes.get(), c.bytes);
    EXPECT_EQ(reader(r).capacity.get(), 4000);
    EXPECT_EQ(reader(r).threshold.get(), 4000);
    EXPECT_EQ(reader(r).read_size.get(), 4000);
    EXPECT_EQ(reader(r).state, sl::kReaderReady);
    EXPECT_EQ(reader(r).stop_limit.get(), sl::kWholeFile);
    ctx.r3 = r;
    sub_829B3488(ctx, base);
    EXPECT_EQ(reader(r).state, c.state_after_reset);
  }
  // The position never passes the size; a negative marker is the size.
  ctx.r3 = r, ctx.r4 = 11;
  sub_829B2B10(ctx, base);
  // The last case left the reader with a size of -1 sectors, so position 11 is cut down to -1.
  EXPECT_EQ(guest::r32(ctx.r3), 0xFFFFFFFFu);
  ctx.r3 = sl::reader_address(6), ctx.r4 = 0, ctx.r5 = 0, ctx.r6 = 9 * 2048, ctx.r7 = 0;
  sub_829B28C0(ctx, base);
  ctx.r3 = sl::reader_address(6), ctx.r4 = 10;
  sub_829B2B10(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 9u);
  ctx.r3 = sl::reader_address(6), ctx.r4 = 8;
  sub_829B2B10(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 8u);
}

TEST_F(StreamReaderTest, OperationsOnANullReaderTouchNothing) {
  // A null reader is guest address 0, so a stray write through it would land in these bytes and
  // change the pattern.
  std::vector<uint8_t> pattern(128);
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(0xA0 + i);
  put_bytes(0, pattern.data(), pattern.size());
  PPCFunc* const operations[] = {
      sub_829B28C0, sub_829B2AD0, sub_829B2B10, sub_829B2B68, sub_829B2BB8,
      sub_829B2BE8, sub_829B32A0, sub_829B32D8, sub_829B3320, sub_829B3360,
      sub_829B3398, sub_829B3428, sub_829B36F8, sub_829B3508, sub_829B3488,
      sub_829B3680, sub_829B2830, sub_829B2860, sub_829B3590, sub_829B37B8,
      sub_829B3758, sub_829B3810, sub_829B3868, sub_829B2C40, sub_829B3000};
  for (PPCFunc* operation : operations) {
    // The other arguments are all usable values, so only the null reader can be what makes an
    // operation do nothing.
    ctx.r3 = 0, ctx.r4 = kBuffer, ctx.r5 = 5, ctx.r6 = 6, ctx.r7 = kBuffer;
    operation(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
  }
  EXPECT_EQ(bytes(0, pattern.size()), pattern);
  EXPECT_EQ(server_passes, 0u);
  EXPECT_TRUE(buffer_calls.empty());
}

// A stop cannot end while the file may still write into the claimed region, so it is only noted at
// first. Later steps take the read back, then end the stop and close the file.
TEST_F(StreamReaderTest, StopDuringAReadEndsOnceTheReadIsBack) {
  free_bytes = 0x10000;
  const uint32_t r = create_reader();
  set_up(r, 0, 10);
  // Capping the read at 4 of the 10 sectors leaves data to fetch after the completion. If no
  // further read starts, that is due to the stop and not to the end of the file.
  ctx.r3 = r, ctx.r4 = 4;
  sub_829B32D8(ctx, base);
  step(r);
  file.status = 2;  // busy
  ctx.r3 = r;
  sub_829B37B8(ctx, base);
  EXPECT_EQ(file.cancelled, std::vector<uint32_t>{kFile});
  EXPECT_EQ(reader(r).state, sl::kReaderReading);
  EXPECT_EQ(reader(r).stop_pending, 1);
  EXPECT_EQ(reader(r).close_pending, 1);
  step(r);  // still in flight
  EXPECT_EQ(reader(r).state, sl::kReaderReading);
  file.status = 1;
  step(r);  // completes, starts nothing
  EXPECT_EQ(file.reads.size(), 1u);
  EXPECT_EQ(reader(r).state, sl::kReaderReading);
  step(r);  // the stop ends and the file is closed
  EXPECT_EQ(reader(r).state, sl::kReaderReady);
  EXPECT_EQ(reader(r).stop_pending, 0);
  EXPECT_EQ(file.releases, 1);
  EXPECT_EQ(reader(r).request.get(), 0u);
  EXPECT_EQ(reader(r).file_open, 0);

  // Without a read in flight or a file the stop is immediate and closes nothing.
  const uint32_t idle = create_reader();
  ctx.r3 = idle;
  sub_829B37B8(ctx, base);
  EXPECT_EQ(reader(idle).state, sl::kReaderReady);
  EXPECT_EQ(reader(idle).close_pending, 0);
}

TEST_F(StreamReaderTest, WaitsEndWhenTheStateArrivesAndGiveUpOnAReadThatNeverEnds) {
  free_bytes = 0x10000;
  const uint32_t r = create_reader();
  set_up(r, 0, 10);
  step(r);
  ctx.r3 = r;
  sub_829B3810(ctx, base);  // cancel, wait until ready, stop, wait until closed
  EXPECT_EQ(reader(r).state, sl::kReaderReady);
  EXPECT_EQ(reader(r).file_open, 0);
  // Three reader steps (the read back, the stop, the close); each I/O tick
  // steps every reader twice.
  EXPECT_EQ(server_passes, 2u);

  // A read whose request stays busy: the wait returns after its limit.
  server_passes = 0;
  // A stopped and closed reader can be set up again in the same record without creating a new one.
  set_up(r, 0, 10);
  step(r);
  ASSERT_EQ(reader(r).read_in_flight, 1);
  file.status = 2;
  record_calls = false;
  ctx.r3 = r;
  sub_829B3758(ctx, base);
  EXPECT_EQ(server_passes, sl::kWaitPassLimit);
  // Returning from the wait does not mean the read is over. A caller that goes on to reuse the
  // buffer has to look at this flag first.
  EXPECT_EQ(reader(r).read_in_flight, 1);
}

TEST_F(StreamReaderTest, DestroyWaitsForTheReaderAndClearsTheRecord) {
  free_bytes = 0x10000;
  const uint32_t r = create_reader();
  set_up(r, 0, 10);
  step(r);
  ctx.r3 = r;
  sub_829B3868(ctx, base);
  EXPECT_EQ(file.releases, 1);
  // The whole record must be zero, not just its in-use byte, so that the next owner inherits no
  // pending flags, file or callback.
  EXPECT_EQ(bytes(r, sl::kReaderSize), std::vector<uint8_t>(sl::kReaderSize, 0));
  EXPECT_EQ(create_reader(), r);
}

struct SizingCase {
  const char* what;
  int32_t start, sectors;
  uint32_t mode;
  std::optional<int64_t> length;
  // Used when the file reports a length of -1. It sets the byte size alone: 12345 bytes would need
  // 7 sectors, yet the reader still gets the file's 10.
  int64_t by_name;
  // A range is cut to the 10 sectors of the file. Start 12 moves back to 10 with nothing left, and
  // start 4 with 8 sectors keeps the 6 up to the end.
  int32_t start_after, sectors_after;
  int64_t bytes_after;
};

TEST_F(StreamReaderTest, OpenSizesTheReaderAndCutsItToTheFile) {
  const SizingCase cases[] = {
      {"whole file, exact size", 0, 0xFFFFF, 0, 20000, 0, 0, 10, 20000},
      {"whole file, size from sectors", 0, 0xFFFFF, 1, 999, 0, 0, 10, 20480},
      {"whole file, size by name", 0, 0xFFFFF, 0, -1, 12345, 0, 10, 12345},
      {"start past the end", 12, 3, 0, {}, 0, 10, 0, 0},
      {"end past the end", 4, 8, 0, {}, 0, 4, 6, 6 * 2048},
      {"inside the file", 4, 6, 0, {}, 0, 4, 6, 6 * 2048},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    file = {};
    file.length = c.length;
    file.length_by_name = c.by_name;
    const uint32_t r = sl::reader_address(3);
    reader(r) = {};
    ctx.r3 = r, ctx.r4 = 0, ctx.r5 = 0, ctx.r6 = 0, ctx.r7 = 0;
    sub_829B28C0(ctx, base);
    set_up(r, c.start, c.sectors, c.mode);
    // A position other than zero is planted so that the check below proves the open resets it.
    reader(r).position = 5;
    reader(r).pause = 1;
    step(r);
    EXPECT_EQ(reader(r).start_sector.get(), c.start_after);
    EXPECT_EQ(reader(r).size_sectors.get(), c.sectors_after);
    EXPECT_EQ(reader(r).size_bytes.get(), c.bytes_after);
    EXPECT_EQ(reader(r).position.get(), 0);
    EXPECT_EQ(reader(r).open_pending, 0);
    EXPECT_EQ(file.seek_sector, 0);  // back at the start
  }
}

// An open can fail at once or later, when its request comes back with an error. Both ways report
// the name and leave a failed reader, but the second also has a file and an open-file entry to
// release.
TEST_F(StreamReaderTest, FailedOpenAndFailedRequestAreReportedWithTheName) {
  put_string(sl::kTextOpenFailed, "no open: ");
  put_string(sl::kTextRequestFailed, "bad request: ");
  const uint32_t r = create_reader();
  file.open_fails = true;
  set_up(r, 0, 10);
  step(r);
  EXPECT_EQ(reports, std::vector<std::string>{"no open: disc:sound\\stream.snd"});
  EXPECT_EQ(reader(r).state, sl::kReaderFailed);
  // The pending flag must be cleared on failure as well, or each later step would try the open
  // again and anything waiting on it would run to its limit.
  EXPECT_EQ(reader(r).open_pending, 0);
  EXPECT_EQ(reader(r).file_open, 0);

  file = {};
  file.ready = 0;
  file.status = 3;
  // Setting up again is enough to leave the failed state; the reader need not be destroyed first.
  set_up(r, 0, 10);
  step(r);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1], "bad request: disc:sound\\stream.snd");
  EXPECT_EQ(file.releases, 1);
  EXPECT_EQ(u64(kRequest), 0u);  // the open-file entry is free again
  EXPECT_EQ(reader(r).request.get(), 0u);
  EXPECT_EQ(reader(r).state, sl::kReaderFailed);
  EXPECT_EQ(reader(r).file_open, 0);
}

TEST_F(StreamReaderTest, ServicePassStepsReadersInUseAndIsNotReEntered) {
  const uint32_t used = create_reader();
  set_up(used, 0, 10);
  reader(used).pause = 1;
  const uint32_t unused = sl::reader_address(7);
  reader(unused).open_pending = 1;  // in use byte 0
  // With a name and a pending open, this record would open its file if it were stepped. The in-use
  // byte is the one thing that holds it back.
  reader(unused).name = kName;
  sub_829B3610(ctx, base);
  EXPECT_EQ(reader(used).file_open, 1);
  EXPECT_EQ(reader(unused).file_open, 0);
  // The pass must release the busy word on its way out, or every later pass would return without
  // stepping a reader.
  EXPECT_EQ(u32(sl::kReaderServiceBusy), 0u);

  // While the busy word is taken (a pass running further up) nothing happens.
  set_up(used, 0, 10);
  put_u32(sl::kReaderServiceBusy, 1);
  sub_829B3610(ctx, base);
  EXPECT_EQ(reader(used).open_pending, 1);
}

// The set-up itself opens nothing. The service passes run by the wait do, and here a single pass
// is enough.
TEST_F(StreamReaderTest, SetUpAndWaitReturnsOnceTheOpenIsNoLongerPending) {
  const uint32_t r = create_reader();
  ctx.r3 = r, ctx.r4 = kName, ctx.r5 = 0, ctx.r6 = 0, ctx.r7 = 0xFFFFF;
  sub_829B36F8(ctx, base);
  EXPECT_EQ(server_passes, 1u);
  EXPECT_EQ(reader(r).open_pending, 0);
  EXPECT_EQ(reader(r).size_sectors.get(), 10);

  // An open that never completes: given up after the limit.
  server_passes = 0;
  record_calls = false;
  file.ready = 0;
  file.status = 2;
  ctx.r3 = r, ctx.r4 = kName, ctx.r5 = 0, ctx.r6 = 0, ctx.r7 = 0xFFFFF;
  sub_829B36F8(ctx, base);
  EXPECT_EQ(server_passes, sl::kWaitPassLimit);
  // After giving up, the open is still pending and may complete in a later pass, so the return
  // alone does not show that the file is ready or its size known.
  EXPECT_EQ(reader(r).open_pending, 1);
}

TEST_F(StreamReaderTest, AttachingABufferResetsReadSizeAndThreshold) {
  const uint32_t r = sl::reader_address(4);
  ctx.r3 = r, ctx.r4 = 0, ctx.r5 = 0, ctx.r6 = 0, ctx.r7 = 0;
  sub_829B28C0(ctx, base);
  // These values must not outlast the new buffer. A caller that wants its own threshold and read
  // size has to set them after attaching, not before.
  ctx.r3 = r, ctx.r4 = 100, ctx.r5 = 200;
  sub_829B32A0(ctx, base);
  free_bytes = 0x3000, data_bytes = 0x500;
  ctx.r3 = r, ctx.r4 = kBuffer;
  sub_829B3680(ctx, base);
  EXPECT_EQ(reader(r).buffer.get(), kBuffer);
  // The capacity is the free space plus the data already held, 0x3000 + 0x500, so a partly filled
  // buffer is still measured in full.
  EXPECT_EQ(reader(r).capacity.get(), 0x3500);
  EXPECT_EQ(reader(r).read_size.get(), 0x3500);
  EXPECT_EQ(reader(r).threshold.get(), 0x3500);
}

TEST_F(StreamReaderTest, FileReadyAndBusyFlags) {
  struct Case {
    uint8_t open_pending, file_open;
    uint32_t ready, busy;
  };
  const uint32_t r = sl::reader_address(4);
  // Ready needs an open file with no open pending, while busy needs either of the two. With both
  // flags set, as when a new open is pending over an open file, the reader is busy but not ready.
  for (const Case c : {Case{1, 1, 0, 1}, Case{0, 1, 1, 1}, Case{1, 0, 0, 1}, Case{0, 0, 0, 0}}) {
    reader(r).open_pending = c.open_pending;
    reader(r).file_open = c.file_open;
    ctx.r3 = r;
    sub_829B2830(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.ready);
    ctx.r3 = r;
    sub_829B2860(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.busy);
  }
}

}  // namespace
}  // namespace velra::test
