// File handles and the sector file API over the stream readers' fake "DISC"
// device: opens by path and by archive entry, the 16-record pool, reads into
// memory through a file-reader object of the handle's own and into a
// caller's buffer object, their cut to the sectors left, the argument
// refusals, stops, sizes, closes and the trace ring.
//
// The waits and read starts run the library's own I/O tick.
#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sound/stream_layer/stream_reader_fixture.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/streaming/file_handles.h"

namespace velra::test {
namespace {

namespace fh = velra::game::streaming;

constexpr uint32_t kDestination = 0x83400000;
constexpr uint32_t kDirectory = 0x83300000;  // an archive's directory record
constexpr uint32_t kArchiveId = 7;
constexpr uint32_t kCallerRelease = kCodeBase + 0x5200;

std::string text_name(uint32_t text) { return fmt::format("<{:08X}>", text); }

class FileHandleTest : public StreamReaderTest {
 protected:
  void SetUp() override {
    StreamReaderTest::SetUp();
    sub_829B5250(ctx, base);  // the file-system lock of the file-reader objects
    // The file-reader objects' interface table, as the image holds it.
    const uint32_t slots[] = {0x829A8238, 0x829A82C0, 0x829A83B0, 0x829A84A8,
                              0x829A8520, 0x829A84E8, 0x829A83E8};
    for (uint32_t i = 0; i < 7; ++i) put_u32(fh::kFileReaderTable + 12 + 4 * i, slots[i]);
    put_u32(kBufferTable + 12, kCallerRelease);
    fake(kCallerRelease, [this](PPCContext&, uint8_t*) { ++caller_releases; });
    for (uint32_t text : {fh::kTextArchiveId,         fh::kTextNoRecord,
                          fh::kTextNoReader,          fh::kTextNoFreeHandle,
                          fh::kTextWaitNull,          fh::kTextObjectReadNoObject,
                          fh::kTextObjectReadCount,   fh::kTextObjectReadNull,
                          fh::kTextBufferAttached,    fh::kTextMemoryReadNoDestination,
                          fh::kTextMemoryReadTooLong, fh::kTextMemoryReadCount,
                          fh::kTextMemoryReadNull,    fh::kTextUnaligned,
                          fh::kTextStopNoReader,      fh::kTextStopNull,
                          fh::kTextStateNull,         fh::kTextSizeNull,
                          fh::kTextByteSizeNull,      fh::kTextSetUpNoPath,
                          fh::kTextOpenNoPath}) {
      put_string(text, text_name(text));
    }
    record_calls = false;
  }

  // A loaded directory of sector counts for archive kArchiveId in the file
  // "disc:data\arc.bin": the archive starts at sector 1 of it, its data two
  // sectors further, and its entries are kEntrySectors long.
  static constexpr uint16_t kEntrySectors[] = {1, 2, 5, 4};
  static constexpr uint32_t kEntries = 4, kEntryMode = 0x55;
  void put_directory() {
    using D = fh::ArchiveDirectory;
    put_u32(kDirectory + D::kCount, kEntries);
    put_u16(kDirectory + D::kCount16, kEntries);
    put_string(kDirectory + D::kPath, "disc:data\\arc.bin");
    put_u32(kDirectory + D::kOpenMode, kEntryMode);
    put_u32(kDirectory + D::kFirstSector, 1);
    put_u16(kDirectory + D::kDataStart, 2);
    for (uint32_t k = 0; k < kEntries; ++k)
      put_u16(kDirectory + D::kNarrowSizes + 2 * k, kEntrySectors[k]);
    put_u32(fh::kArchiveTable + 4 * kArchiveId, kDirectory);
  }

  uint32_t open(uint32_t path = kName, uint32_t mode = 0) {
    ctx.r3 = path;
    ctx.r4 = mode;
    sub_829A7940(ctx, base);
    return guest::r32(ctx.r3);
  }
  int32_t call(PPCFunc* fn, uint32_t r3, int64_t r4 = 0, uint32_t r5 = 0) {
    ctx.r3 = r3;
    ctx.r4 = static_cast<uint64_t>(r4);
    ctx.r5 = r5;
    fn(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  int32_t read(uint32_t h, int64_t count, uint32_t destination = kDestination) {
    return call(sub_829A6AF0, h, count, destination);
  }
  int32_t state(uint32_t h) { return call(sub_829A6C88, h); }
  fh::FileHandle& handle(uint32_t h) { return fh::file_handle_at(base, h); }
  bool reported(uint32_t text) const {
    return std::find(reports.begin(), reports.end(), text_name(text)) != reports.end();
  }
  bool file_reader_in_use(uint32_t index) const {
    return u32(fh::kFileReaderPool + 64 * index + 4) != 0;
  }

  int caller_releases = 0;
};

TEST_F(FileHandleTest, OpenByPathSizesTheWholeFileFromTheReadersByteSize) {
  file.sectors = 3;
  file.length = 4097;  // rounds up to 3 sectors
  const uint32_t h = open();
  ASSERT_EQ(h, fh::file_handle_address(0));
  EXPECT_EQ(handle(h).in_use, 1);
  EXPECT_EQ(handle(h).state, fh::kHandleIdle);
  EXPECT_EQ(handle(h).reader.get(), sl::reader_address(40));  // the pool's large class
  EXPECT_EQ(handle(h).size_sectors.get(), 3);
  EXPECT_EQ(handle(h).max_sectors.get(), 512);
  EXPECT_EQ(file.opened, (std::vector<std::string>{"sound\\stream.snd"}));
  EXPECT_EQ(call(sub_829A7548, h), 3);
  EXPECT_EQ(call(sub_829A7588, h), 4097);
}

TEST_F(FileHandleTest, FailedOpensGiveNoHandleAndFreeTheirRecords) {
  EXPECT_EQ(open(0), 0u);
  EXPECT_TRUE(reported(fh::kTextOpenNoPath));

  file.open_fails = true;
  EXPECT_EQ(open(), 0u);
  EXPECT_EQ(handle(fh::file_handle_address(0)).in_use, 0);
  EXPECT_EQ(reader(sl::reader_address(40)).in_use, 0);

  // An entry the directory lacks.
  put_directory();
  ctx.r3 = kArchiveId;
  ctx.r4 = kEntries;
  sub_829A79E8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(handle(fh::file_handle_address(0)).in_use, 0);
  EXPECT_EQ(reader(sl::reader_address(40)).in_use, 0);
}

TEST_F(FileHandleTest, SixteenHandlesOpenAndTheSeventeenthIsZero) {
  for (uint32_t i = 0; i < fh::kFileHandleCount; ++i) ASSERT_EQ(open(), fh::file_handle_address(i));
  EXPECT_EQ(open(), 0u);
  EXPECT_TRUE(reported(fh::kTextNoFreeHandle));
  // No reader was taken for it, and a closed record is the next one given.
  EXPECT_EQ(reader(sl::reader_address(40 + fh::kFileHandleCount)).in_use, 0);
  call(sub_829A74A8, fh::file_handle_address(5));
  EXPECT_EQ(bytes(fh::file_handle_address(5), 52), std::vector<uint8_t>(52, 0));
  EXPECT_EQ(open(), fh::file_handle_address(5));

  sub_829A74E0(ctx, base);  // closes them all
  for (uint32_t i = 0; i < fh::kFileHandleCount; ++i) {
    EXPECT_EQ(handle(fh::file_handle_address(i)).in_use, 0) << i;
  }
  EXPECT_EQ(file.releases, 17);
}

// Reads into memory go from the position, are cut to the sectors left and,
// at the end, finish at once with 0.
TEST_F(FileHandleTest, ReadsAreCutToTheSectorsLeftAndFinishAtOnceAtTheEnd) {
  const uint32_t h = open();  // 10 sectors
  struct Step {
    int64_t asked;
    int32_t answer, position_before;
  };
  for (const Step& s : {Step{6, 6, 0}, Step{10, 4, 6}, Step{3, 0, 10}}) {
    SCOPED_TRACE(s.asked);
    file.reads.clear();
    EXPECT_EQ(read(h, s.asked), s.answer);
    EXPECT_EQ(handle(h).requested.get(), s.answer);
    EXPECT_EQ(handle(h).read_start.get(), s.position_before);
    if (s.answer == 0) {
      EXPECT_EQ(handle(h).state, fh::kHandleFinished);  // without a poll
      EXPECT_TRUE(file.reads.empty());
    } else {
      EXPECT_EQ(state(h), fh::kHandleFinished);
      // The sectors went to the device in one read from the position (the
      // reader may ask for 0 more once it has finished).
      ASSERT_FALSE(file.reads.empty());
      EXPECT_EQ(file.reads[0].sector, s.position_before);
      EXPECT_EQ(file.reads[0].count, s.answer);
      EXPECT_EQ(file.reads[0].destination, kDestination);
      for (size_t i = 1; i < file.reads.size(); ++i) EXPECT_EQ(file.reads[i].count, 0) << i;
    }
    EXPECT_EQ(handle(h).position.get(), s.position_before + s.answer);
    EXPECT_EQ(handle(h).transferred.get(), s.answer);
    // The handle's own file-reader object is released when the read ends.
    EXPECT_EQ(handle(h).buffer.get(), 0u);
    EXPECT_FALSE(file_reader_in_use(0));
  }
}

TEST_F(FileHandleTest, ASecondReadWhileOneRunsAnswersZeroAndLeavesTheFirstAlone) {
  const uint32_t h = open();
  file.status = 2;  // the device keeps the read busy
  ASSERT_EQ(read(h, 4), 4);
  const std::vector<uint8_t> before = bytes(h, 52);
  const size_t reads = file.reads.size();
  EXPECT_EQ(read(h, 2, kDestination + 0x10000), 0);
  EXPECT_EQ(call(sub_829A6A50, h, 2, kBuffer), 0);
  EXPECT_EQ(bytes(h, 52), before);
  EXPECT_EQ(file.reads.size(), reads);
  EXPECT_FALSE(file_reader_in_use(1));

  file.status = 1;
  EXPECT_EQ(state(h), fh::kHandleFinished);
  EXPECT_EQ(handle(h).position.get(), 4);
}

struct Refusal {
  const char* what;
  bool null_handle;
  int64_t count;
  uint32_t destination;
  uint32_t text;
};

TEST_F(FileHandleTest, RefusedReadArgumentsAnswerMinusThreeAndStartNothing) {
  const uint32_t h = open();
  const Refusal cases[] = {
      {"null handle", true, 2, kDestination, fh::kTextMemoryReadNull},
      {"negative count", false, -1, kDestination, fh::kTextMemoryReadCount},
      {"count 0x100000", false, 0x100000, kDestination, fh::kTextMemoryReadTooLong},
      {"no destination", false, 2, 0, fh::kTextMemoryReadNoDestination},
      {"destination + 2", false, 2, kDestination + 2, fh::kTextUnaligned},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    reports.clear();
    EXPECT_EQ(read(c.null_handle ? 0 : h, c.count, c.destination), -3);
    EXPECT_EQ(reports, std::vector<std::string>{text_name(c.text)});
    EXPECT_EQ(handle(h).state, fh::kHandleIdle);
    EXPECT_TRUE(file.reads.empty());
    EXPECT_FALSE(file_reader_in_use(0));
  }
  // The largest count passes and is cut to the file.
  EXPECT_EQ(read(h, 0xFFFFF), 10);

  const Refusal object_cases[] = {
      {"null handle", true, 2, kBuffer, fh::kTextObjectReadNull},
      {"negative count", false, -1, kBuffer, fh::kTextObjectReadCount},
      {"no object", false, 2, 0, fh::kTextObjectReadNoObject},
  };
  for (const Refusal& c : object_cases) {
    SCOPED_TRACE(c.what);
    reports.clear();
    EXPECT_EQ(call(sub_829A6A50, c.null_handle ? 0 : h, c.count, c.destination), -3);
    EXPECT_EQ(reports, std::vector<std::string>{text_name(c.text)});
  }
}

TEST_F(FileHandleTest, AReadIntoACallersObjectLeavesTheObjectWithTheCaller) {
  const uint32_t h = open();
  free_bytes = 3 * 2048;
  EXPECT_EQ(call(sub_829A6A50, h, 3, kBuffer), 3);
  EXPECT_EQ(handle(h).buffer_owner, fh::kOwnedByCaller);
  EXPECT_EQ(reader(handle(h).reader).buffer.get(), kBuffer);
  EXPECT_EQ(state(h), fh::kHandleFinished);
  EXPECT_EQ(data_bytes, 3u * 2048);
  EXPECT_EQ(caller_releases, 0);
  EXPECT_EQ(handle(h).position.get(), 3);

  // A read into memory afterwards makes and releases an object of its own.
  EXPECT_EQ(read(h, 2), 2);
  EXPECT_EQ(handle(h).buffer_owner, fh::kOwnedByHandle);
  EXPECT_TRUE(file_reader_in_use(0));
  EXPECT_EQ(state(h), fh::kHandleFinished);
  EXPECT_FALSE(file_reader_in_use(0));
  EXPECT_EQ(caller_releases, 0);
}

TEST_F(FileHandleTest, AFailedReadMovesThePositionToWhereTheReaderStopped) {
  const uint32_t h = open();
  file.status = 3;  // every read fails; the error limit is 0
  ASSERT_EQ(read(h, 4), 4);
  EXPECT_EQ(state(h), fh::kHandleFailed);
  EXPECT_EQ(handle(h).position.get(), 0);
  EXPECT_EQ(handle(h).buffer.get(), 0u);
  EXPECT_FALSE(file_reader_in_use(0));
  // A stop makes it idle; the next read starts where the last one ended.
  EXPECT_EQ(call(sub_829A6B50, h), 0);
  EXPECT_EQ(handle(h).state, fh::kHandleIdle);
  file.status = 1;
  EXPECT_EQ(read(h, 4), 4);
  EXPECT_EQ(file.reads.back().sector, 0);
}

TEST_F(FileHandleTest, StopsAnswerThePositionAndAStoppedReadDoesNotAdvanceIt) {
  const uint32_t h = open();
  ASSERT_EQ(read(h, 3), 3);
  ASSERT_EQ(state(h), fh::kHandleFinished);
  EXPECT_EQ(call(sub_829A6B50, h), 3);  // finished: idle
  EXPECT_EQ(handle(h).state, fh::kHandleIdle);
  EXPECT_EQ(call(sub_829A6B50, h), 3);  // idle: unchanged

  // A buffer of two sectors takes two of the four asked; the reader then
  // waits for room and the stop ends the read there.
  free_bytes = 2 * 2048;
  ASSERT_EQ(call(sub_829A6A50, h, 4, kBuffer), 4);
  ASSERT_EQ(state(h), fh::kHandleReading);
  EXPECT_EQ(handle(h).transferred.get(), 2);
  EXPECT_EQ(call(sub_829A6B50, h), 3);
  EXPECT_EQ(handle(h).state, fh::kHandleIdle);
  EXPECT_EQ(handle(h).position.get(), 3);
  EXPECT_EQ(handle(h).transferred.get(), 2);
  EXPECT_EQ(caller_releases, 0);
  EXPECT_EQ(read(h, 1), 1);
  EXPECT_EQ(file.reads.back().sector, 3);

  EXPECT_EQ(call(sub_829A6B50, 0), -3);
  EXPECT_TRUE(reported(fh::kTextStopNull));
}

TEST_F(FileHandleTest, NullHandlesAreReportedWithTheirOwnTexts) {
  struct Case {
    const char* what;
    PPCFunc* fn;
    uint32_t text;
  };
  for (const Case& c : {Case{"state", sub_829A6C88, fh::kTextStateNull},
                        Case{"sectors", sub_829A7548, fh::kTextSizeNull},
                        Case{"bytes", sub_829A7588, fh::kTextByteSizeNull}}) {
    SCOPED_TRACE(c.what);
    reports.clear();
    EXPECT_EQ(call(c.fn, 0), -3);
    EXPECT_EQ(reports, std::vector<std::string>{text_name(c.text)});
  }
}

TEST_F(FileHandleTest, AnArchiveEntryOpensOnItsSectorsOfTheArchivesFile) {
  put_directory();
  file.sectors = 20;  // the archive's file holds the entry
  ctx.r3 = kArchiveId;
  ctx.r4 = 2;
  sub_829A79E8(ctx, base);
  const uint32_t h = guest::r32(ctx.r3);
  ASSERT_EQ(h, fh::file_handle_address(0));
  EXPECT_EQ(handle(h).base_sector.get(), 6);  // the archive's 1, its data's 2, entries 0 and 1
  EXPECT_EQ(handle(h).size_sectors.get(), 5);
  EXPECT_EQ(handle(h).open_mode.get(), kEntryMode);
  EXPECT_EQ(reader(handle(h).reader).name.get(), kDirectory + 16);
  EXPECT_EQ(file.opened, (std::vector<std::string>{"data\\arc.bin"}));

  EXPECT_EQ(read(h, 8), 5);  // cut to the entry
  EXPECT_EQ(handle(h).read_start.get(), 6);
  EXPECT_EQ(file.reads.at(0).sector, 6);
  EXPECT_EQ(state(h), fh::kHandleFinished);
  EXPECT_EQ(read(h, 1), 0);
}

// An entry open that gives no handle (r3 = 0 in every case) keeps why: every
// record in use, no reader of the handles' class free with a record free, or
// the entry itself not opening; and nothing once it opens.
TEST_F(FileHandleTest, AnEntryOpenThatGivesNoHandleKeepsWhy) {
  put_directory();
  file.sectors = 20;
  const auto open_entry = [&](uint32_t index) {
    ctx.r3 = kArchiveId;
    ctx.r4 = index;
    sub_829A79E8(ctx, base);
    return guest::r32(ctx.r3);
  };
  std::vector<uint32_t> handles;
  for (uint32_t i = 0; i < fh::kFileHandleCount; ++i) handles.push_back(open());
  EXPECT_EQ(open_entry(2), 0u);
  EXPECT_EQ(fh::last_entry_open_failure(), fh::EntryOpenFailure::kNoFreeHandle);

  call(sub_829A74A8, handles.back());
  std::vector<uint32_t> readers;
  const auto take_reader = [&] {
    return static_cast<uint32_t>(call(sub_829B33D8, 0, fh::kHandleReaderClass));
  };
  for (uint32_t r = take_reader(); r != 0; r = take_reader()) readers.push_back(r);
  ASSERT_FALSE(readers.empty());
  EXPECT_EQ(open_entry(2), 0u);
  EXPECT_EQ(fh::last_entry_open_failure(), fh::EntryOpenFailure::kNoFreeReader);
  EXPECT_EQ(handle(handles.back()).in_use, 0);  // the record stayed free

  call(sub_829B3868, readers.back());
  EXPECT_EQ(open_entry(kEntries), 0u);  // an entry the directory lacks
  EXPECT_EQ(fh::last_entry_open_failure(), fh::EntryOpenFailure::kNotOpened);
  EXPECT_NE(open_entry(2), 0u);
  EXPECT_EQ(fh::last_entry_open_failure(), fh::EntryOpenFailure::kNone);
}

TEST_F(FileHandleTest, TheTraceRingKeepsTheLastSixteenEntriesAndCountsBegins) {
  call(sub_829A74A8, 0);  // a null close: its begin entry only
  EXPECT_EQ(u32(fh::kTraceNext), 1u);
  EXPECT_EQ(bytes(fh::kTraceRing, 16), (std::vector<uint8_t>{3, 0, 0, 1, 0, 0, 0, 0, 0xFF, 0xFF,
                                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

  // The begin count of an operation wraps at 65,536; an end entry carries it.
  put_u16(fh::kTraceBegins + 2 * 9, 0xFFFF);
  for (uint32_t i = 1; i < 17; ++i) {
    ctx.r3 = 9, ctx.r4 = i % 2 == 0 ? 1 : 0, ctx.r5 = i, ctx.r6 = 0, ctx.r7 = 0;
    sub_829A6230(ctx, base);
  }
  EXPECT_EQ(u32(fh::kTraceNext), 1u);  // slot 0 written again by the 17th
  EXPECT_EQ(u32(fh::kTraceRing + 4), 16u);
  EXPECT_EQ(u16(fh::kTraceRing + 16 + 2), 0u);  // the first begin wrapped
  EXPECT_EQ(u16(fh::kTraceRing + 32 + 2), 0u);  // the end after it
  EXPECT_EQ(u16(fh::kTraceBegins + 2 * 9), 7u);

  // An operation past 15 counts in its low four bits, never past the counts.
  put_u16(fh::kTraceBegins + 32, 0x5EED);
  ctx.r3 = 16 + 3, ctx.r4 = 0, ctx.r5 = 0, ctx.r6 = 0, ctx.r7 = 0;
  sub_829A6230(ctx, base);
  EXPECT_EQ(u16(fh::kTraceBegins + 2 * 3), 2u);
  EXPECT_EQ(u16(fh::kTraceBegins + 32), 0x5EED);
}

TEST_F(FileHandleTest, AWaitForAnOpenThatNeverEndsGivesUpAfterItsLimit) {
  const uint32_t h = open();
  // An open the passes never finish: the device never gets the file ready.
  reader(handle(h).reader).open_pending = 1;
  file.ready = 0;
  handle(h).size_sectors = fh::kUnknownSize;
  server_passes = 0;
  EXPECT_EQ(call(sub_829A7548, h), 10);  // the reader's size as it stands
  EXPECT_EQ(server_passes, sl::kWaitPassLimit);
}

TEST_F(FileHandleTest, TheDirectoryLoadersArgumentCheck) {
  struct Case {
    uint32_t id, record;
    int32_t answer;
    uint32_t text;
  };
  for (const Case& c :
       {Case{255, kDirectory, 0, 0}, Case{256, kDirectory, -3, fh::kTextArchiveId},
        Case{0xFFFFFFFF, kDirectory, -3, fh::kTextArchiveId}, Case{0, 0, -3, fh::kTextNoRecord}}) {
    SCOPED_TRACE(c.id);
    reports.clear();
    EXPECT_EQ(call(sub_829A62B8, c.id, c.record), c.answer);
    EXPECT_EQ(reports.empty(), c.text == 0);
    if (c.text != 0) {
      EXPECT_TRUE(reported(c.text));
    }
  }
}

}  // namespace
}  // namespace velra::test
