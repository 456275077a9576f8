// The archive directory loader over fake file handles: the handle routines it
// calls answer through the unbuilt-routine observer as one file of test bytes,
// read in whole sectors from a handle's base sector and position. A read
// lands at once, or stays in state 2 until the test finishes it.
#include <algorithm>
#include <string>
#include <vector>

#include "library_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/streaming/archive_directories.h"

namespace velra::test {
namespace {

using namespace game::streaming;
using guest::r32;

constexpr uint32_t kRecord = 0x83400000;
constexpr uint32_t kSecondRecord = 0x83600000;
constexpr uint32_t kPath = 0x83100000;
constexpr uint32_t kName = 0x83100200;
constexpr uint32_t kResults = 0x83100400;  // open mode, first sector, sectors, bytes
constexpr uint32_t kScratch = 0x83100500;
constexpr uint32_t kOpenMode = 0x5EED0003;
constexpr uint32_t kHandles = game::stream_layer::kFileHandles;
constexpr uint32_t kHandleSize = 52;

// Little-endian words of a directory file.
void put_le32(std::vector<uint8_t>& file, uint32_t at, uint32_t value) {
  if (file.size() < at + 4) file.resize(at + 4);
  for (uint32_t i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A directory file: "DIR" and a fourth byte, the count, entry 0's offset and
// the sizes of entries 0 to sizes.size() - 1.
std::vector<uint8_t> directory(uint32_t count, const std::vector<uint32_t>& sizes,
                               uint32_t data_offset = 0x800) {
  std::vector<uint8_t> file = {'D', 'I', 'R', '7'};
  put_le32(file, 4, count);
  put_le32(file, 8, data_offset);
  for (uint32_t k = 0; k < sizes.size(); ++k) put_le32(file, 12 + 8 * k, sizes[k]);
  if (file.size() < 12) file.resize(12);
  return file;
}

struct Lookup {
  int32_t result;
  uint32_t mode, sector, sectors, bytes;
  std::string name;
};

class ArchiveDirectoryTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    sub_829B0430(ctx, base);  // the global lock
    put_u32(kLoaderArchive, 0xFFFFFFFFu);
    put_u32(kLoaderState, LoaderState::kIdle);
    put_string(kDirectoryMagic, "DIR8");
    for (const auto& [address, name] : std::vector<std::pair<uint32_t, const char*>>{
             {kTextNoArchive, "no archive"},
             {kTextBadEntry, "bad entry"},
             {kTextLoadRunning, "load running"},
             {kTextNoChunk, "no chunk"},
             {kTextChunkSize, "chunk size"},
             {kTextOpenFailed, "open failed"},
             {kTextChunkAlignment, "chunk alignment"},
             {kTextOtherArchive, "other archive"},
             {kTextNoHandle, "no handle"},
             {kTextBadMagic, "bad magic"},
             {kTextCount, "count"},
             {kTextEntrySectors, "entry sectors"},
         }) {
      text(address, name);
    }
    put_string(kPath, "DISC:data\\sound.arc");
    game::set_unbuilt_observer(
        [this](uint32_t address, PPCContext& c, uint8_t* b) { handle_call(address, c, b); });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    LibraryTest::TearDown();
  }

  // ---- The fake file handles ----

  uint32_t allocate() {
    for (uint32_t i = 0; i < 16; ++i) {
      const uint32_t h = kHandles + kHandleSize * i;
      if (u8(h) != 0) continue;
      put_u8(h, 1);
      put_u8(h + kFileHandleState, 1);
      return h;
    }
    return 0;
  }
  int32_t file_sectors() const {
    return static_cast<int32_t>((file.size() + kSectorBytes - 1) / kSectorBytes);
  }

  void handle_call(uint32_t address, PPCContext& c, uint8_t* b) {
    const uint32_t r3 = r32(c.r3), r4 = r32(c.r4), r5 = r32(c.r5), r6 = r32(c.r6);
    switch (address) {
      case 0x829A62B8: c.r3 = r3 >= 256 || r4 == 0 ? guest::sign_extend(-3) : 0; break;
      case 0x829A6230: traces.push_back({r3, r4}); break;
      case 0x829A6350: c.r3 = allocate(); break;
      case 0x829A7328: {
        opened.push_back(guest::read_cstring(b, r3, 400));
        const uint32_t h = open_fails ? 0 : allocate();
        if (h != 0) {
          put_u32(h + 44, r5);
          put_u32(h + 48, r4);
          put_u32(h + 12, r6 == kWholeFile ? static_cast<uint32_t>(file_sectors()) : r6);
          put_u32(h + 16, 0);
        }
        c.r3 = h;
        break;
      }
      case 0x829A73E0: {  // the entry's place, through the loader's own lookup
        PPCContext lookup = c;
        lookup.r3 = r4, lookup.r4 = r5, lookup.r5 = 0;
        lookup.r6 = kScratch, lookup.r7 = kScratch + 4, lookup.r8 = kScratch + 8;
        lookup.r9 = kScratch + 12;
        sub_829A6CE8(lookup, b);
        if (r32(lookup.r3) != 0) {
          c.r3 = guest::sign_extend(-3);
          break;
        }
        put_u32(r3 + 44, u32(kScratch + 4));
        put_u32(r3 + 48, u32(kScratch));
        put_u32(r3 + 12, u32(kScratch + 8));
        put_u32(r3 + 16, 0);
        c.r3 = 0;
        break;
      }
      case 0x829A6550: {
        reads.push_back({r3, r4, r5});
        const auto count = static_cast<int32_t>(r4);
        if (r3 == 0 || count < 0 || count >= 0x100000 || r5 == 0) {
          c.r3 = guest::sign_extend(-3);
          break;
        }
        const auto position = static_cast<int32_t>(u32(r3 + 16));
        const int32_t n = std::min(count, static_cast<int32_t>(u32(r3 + 12)) - position);
        const uint64_t from = (uint64_t{u32(r3 + 44)} + position) * kSectorBytes;
        for (uint64_t i = 0; i < uint64_t{kSectorBytes} * n; ++i) {
          put_u8(r5 + static_cast<uint32_t>(i), from + i < file.size() ? file[from + i] : 0);
        }
        put_u32(r3 + 16, static_cast<uint32_t>(position + n));
        put_u8(r3 + kFileHandleState, n == 0 || reads_land_at_once ? 3 : 2);
        c.r3 = guest::sign_extend(n);
        break;
      }
      case 0x829A6990:
        closed.push_back(r3);
        if (r3 != 0) guest::fill_guest(b, r3, 0, kHandleSize);
        break;
      default: break;
    }
  }
  // Lets the read that runs on the loader's handle land.
  void land_read() { put_u8(u32(kLoaderHandle) + kFileHandleState, 3); }

  // ---- The loader's entry points ----

  // The game's load start of the given form (kWideForm: byte sizes).
  int32_t start(uint32_t id, uint8_t form, uint32_t record = kRecord) {
    ctx.r3 = id;
    ctx.r4 = kPath;
    ctx.r5 = kOpenMode;
    ctx.r6 = record;
    if (form == kWideForm) {
      sub_829A7AF0(ctx, base);
    } else {
      sub_829A7A70(ctx, base);
    }
    return static_cast<int32_t>(r32(ctx.r3));
  }
  // The inner load start with every argument.
  int32_t start_with(uint32_t id, uint32_t outer_id, uint32_t outer_index, uint32_t path,
                     uint32_t record, uint32_t chunk, uint32_t chunk_bytes, uint8_t form,
                     uint32_t capacity) {
    guest::Frame frame(ctx, base, 0x80);
    ctx.r3 = id, ctx.r4 = outer_id, ctx.r5 = outer_index, ctx.r6 = path;
    ctx.r7 = kOpenMode, ctx.r8 = 0, ctx.r9 = kWholeFile, ctx.r10 = record;
    guest::set_stack_arg(base, frame.sp(), 8, chunk);
    guest::set_stack_arg(base, frame.sp(), 9, chunk_bytes);
    guest::set_stack_arg(base, frame.sp(), 10, uint32_t{form});
    guest::set_stack_arg(base, frame.sp(), 11, capacity);
    sub_829A7650(ctx, base);
    return static_cast<int32_t>(r32(ctx.r3));
  }
  int32_t poll(uint32_t id) {
    ctx.r3 = id;
    sub_829A7900(ctx, base);
    return static_cast<int32_t>(r32(ctx.r3));
  }
  // Polls until the load leaves state 2; the polls it took.
  int polls_until_done(uint32_t id, int32_t& state) {
    for (int polls = 1; polls <= 1000; ++polls) {
      state = poll(id);
      if (state != LoaderState::kLoading) return polls;
    }
    return -1;
  }
  Lookup lookup(uint32_t id, int32_t index) {
    put_string(kName, "untouched");
    ctx.r3 = id;
    ctx.r4 = static_cast<uint32_t>(index);
    ctx.r5 = kName;
    ctx.r6 = kResults, ctx.r7 = kResults + 4, ctx.r8 = kResults + 8, ctx.r9 = kResults + 12;
    sub_829A6CE8(ctx, base);
    return {static_cast<int32_t>(r32(ctx.r3)),
            u32(kResults),
            u32(kResults + 4),
            u32(kResults + 8),
            u32(kResults + 12),
            string_at(kName)};
  }
  bool reported(std::string_view t) const {
    return std::find(hook_texts.begin(), hook_texts.end(), t) != hook_texts.end();
  }

  struct Read {
    uint32_t handle, count, destination;
  };
  struct Trace {
    uint32_t operation, phase;
  };
  std::vector<uint8_t> file;
  bool reads_land_at_once = true;
  bool open_fails = false;
  std::vector<std::string> opened;
  std::vector<Read> reads;
  std::vector<uint32_t> closed;
  std::vector<Trace> traces;
};

TEST_F(ArchiveDirectoryTest, CountsUpTo65535LoadAndLargerOrTopBitCountsFail) {
  struct Case {
    uint32_t count;
    int32_t state;
    int polls;  // chunk reads: 12 + 8 x count bytes
  };
  for (const Case& c :
       {Case{0, LoaderState::kLoaded, 1}, Case{65535, LoaderState::kLoaded, 256},
        Case{65536, LoaderState::kFailed, 1}, Case{0x80000001u, LoaderState::kFailed, 1}}) {
    SCOPED_TRACE(c.count);
    file = directory(c.count, {});
    file.resize(std::max<size_t>(file.size(), 8 + size_t{8} * std::min(c.count, 65535u)));
    hook_texts.clear();
    reads.clear();
    ASSERT_EQ(start(200, kWideForm), 0);
    int32_t state = 0;
    EXPECT_EQ(polls_until_done(200, state), c.polls);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(reads.size(), static_cast<size_t>(c.polls));
    EXPECT_EQ(u32(kLoaderHandle), 0u);  // ended either way
    EXPECT_EQ(reported("count"), c.state == LoaderState::kFailed);
    if (c.state == LoaderState::kLoaded) {
      EXPECT_EQ(u32(kRecord + ArchiveDirectory::kCount), c.count);
      EXPECT_EQ(u16(kRecord + ArchiveDirectory::kCount16), c.count);
      EXPECT_EQ(u32(kRecord + ArchiveDirectory::kRecordSize), 288 + 4 * c.count);
    } else {
      EXPECT_EQ(u32(kRecord + ArchiveDirectory::kCount), 0u);
    }
  }
}

TEST_F(ArchiveDirectoryTest, Entry255OfA256EntryDirectoryIsWordOneOfTheSecondChunk) {
  std::vector<uint32_t> sizes;
  for (uint32_t k = 0; k < 256; ++k) sizes.push_back(0x10000 * (k + 1) + 3 * k);
  file = directory(256, sizes);
  ASSERT_EQ(start(17, kWideForm), 0);
  // The second chunk lands within the first poll's read start; the load still
  // runs until the next poll has stored it.
  EXPECT_EQ(poll(17), LoaderState::kLoading);
  EXPECT_EQ(u32(kLoaderStored), 255u);
  EXPECT_EQ(u32(kRecord + ArchiveDirectory::kWideSizes + 4 * 254), sizes[254]);
  EXPECT_EQ(u32(kRecord + ArchiveDirectory::kWideSizes + 4 * 255), 0u);
  EXPECT_EQ(poll(17), LoaderState::kLoaded);
  for (uint32_t k = 0; k < 256; ++k) {
    ASSERT_EQ(u32(kRecord + ArchiveDirectory::kWideSizes + 4 * k), sizes[k]) << k;
  }
  ASSERT_EQ(reads.size(), 2u);
  for (const Read& r : reads) {
    EXPECT_EQ(r.count, 1u);
    EXPECT_EQ(r.destination, kDirectoryChunk);
  }
  EXPECT_EQ(poll(17), LoaderState::kLoaded);  // the load has ended: its state stays
}

TEST_F(ArchiveDirectoryTest, NarrowEntriesRoundUpToSectorsUpTo0xFFFF) {
  struct Case {
    uint32_t bytes;
    int32_t state;
    uint16_t sectors;
  };
  for (const Case& c : {Case{0, LoaderState::kLoaded, 0}, Case{1, LoaderState::kLoaded, 1},
                        Case{2048, LoaderState::kLoaded, 1}, Case{2049, LoaderState::kLoaded, 2},
                        Case{0xFFFF * 2048u, LoaderState::kLoaded, 0xFFFF},
                        Case{0xFFFF * 2048u + 1, LoaderState::kFailed, 0},
                        Case{0x80000000u, LoaderState::kFailed, 0}}) {
    SCOPED_TRACE(c.bytes);
    hook_texts.clear();
    guest::fill_guest(base, kRecord, 0, 512);
    file = directory(2, {2048, c.bytes});
    ASSERT_EQ(start(3, 0), 0);
    EXPECT_EQ(poll(3), c.state);
    EXPECT_EQ(reported("entry sectors"), c.state == LoaderState::kFailed);
    EXPECT_EQ(u16(kRecord + ArchiveDirectory::kNarrowSizes), 1u);
    EXPECT_EQ(u16(kRecord + ArchiveDirectory::kNarrowSizes + 2), c.sectors);
  }
}

TEST_F(ArchiveDirectoryTest, LookupsPlaceEntriesFromTheDataAreaInBothForms) {
  // Entry 0 starts 3,000 bytes in: the byte-size form rounds that up to 2
  // sectors, the sector-count form down to 1.
  file = directory(3, {5000, 2048, 1}, 3000);
  struct Case {
    uint8_t form;
    int32_t index;
    uint32_t sector, sectors, bytes;
  };
  for (const Case& c :
       {Case{kWideForm, 0, 2, 3, 5000}, Case{kWideForm, 1, 5, 1, 2048}, Case{kWideForm, 2, 6, 1, 1},
        Case{0, 0, 1, 3, 6144}, Case{0, 1, 4, 1, 2048}, Case{0, 2, 5, 1, 2048}}) {
    SCOPED_TRACE(testing::Message() << int{c.form} << " " << c.index);
    ASSERT_EQ(start(42, c.form), 0);
    ASSERT_EQ(poll(42), LoaderState::kLoaded);
    const Lookup found = lookup(42, c.index);
    EXPECT_EQ(found.result, 0);
    EXPECT_EQ(found.mode, kOpenMode);
    EXPECT_EQ(found.sector, c.sector);
    EXPECT_EQ(found.sectors, c.sectors);
    EXPECT_EQ(found.bytes, c.bytes);
    EXPECT_EQ(found.name, "DISC:data\\sound.arc");
  }
}

TEST_F(ArchiveDirectoryTest, LookupsOutsideTheDirectoryAnswerMinus3WithEmptyResults) {
  file = directory(3, {5000, 2048, 1});
  ASSERT_EQ(start(42, kWideForm), 0);
  ASSERT_EQ(poll(42), LoaderState::kLoaded);
  struct Case {
    uint32_t id;
    int32_t index;
    const char* text;
  };
  for (const Case& c : {Case{42, 3, "bad entry"}, Case{42, -1, "bad entry"},
                        Case{43, 0, "no archive"}, Case{256, 0, "no archive"}}) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.index);
    hook_texts.clear();
    const Lookup found = lookup(c.id, c.index);
    EXPECT_EQ(found.result, -3);
    EXPECT_EQ(found.name, "");
    EXPECT_EQ(found.mode, 0u);
    EXPECT_EQ(found.sector, 0xFFFFFFFFu);
    EXPECT_EQ(found.sectors, 0xFFFFFFFFu);
    EXPECT_EQ(found.bytes, 0xFFFFFFFFu);
    EXPECT_TRUE(reported(c.text));
  }
  // The locked lookup keeps the byte size to itself.
  ctx.r3 = 42, ctx.r4 = 1, ctx.r5 = 0, ctx.r6 = kResults, ctx.r7 = kResults + 4;
  ctx.r8 = kResults + 8;
  put_u32(kResults + 12, 0xC0FFEE11);
  sub_829A75F0(ctx, base);
  EXPECT_EQ(r32(ctx.r3), 0u);
  EXPECT_EQ(u32(kResults + 4), 4u);  // 1 + 3 sectors of entry 0
  EXPECT_EQ(u32(kResults + 12), 0xC0FFEE11u);
}

TEST_F(ArchiveDirectoryTest, APollForAnotherIdAnswersMinus3AndTheLoadGoesOn) {
  reads_land_at_once = false;
  std::vector<uint32_t> sizes(256, 4096);
  file = directory(256, sizes);
  ASSERT_EQ(start(9, kWideForm), 0);
  EXPECT_EQ(poll(9), LoaderState::kLoading);
  EXPECT_EQ(poll(10), -3);
  EXPECT_TRUE(reported("other archive"));
  EXPECT_EQ(static_cast<int32_t>(u32(kLoaderState)), LoaderState::kLoading);
  land_read();
  EXPECT_EQ(poll(9), LoaderState::kLoading);  // the second chunk is on its way
  EXPECT_EQ(poll(10), -3);
  land_read();
  EXPECT_EQ(poll(9), LoaderState::kLoaded);
  EXPECT_EQ(u32(kRecord + ArchiveDirectory::kWideSizes + 4 * 255), 4096u);
}

TEST_F(ArchiveDirectoryTest, ACountTheRecordCannotHoldFailsBeforeAnyEntryIsStored) {
  struct Case {
    uint8_t form;
    uint32_t count, capacity;
    int32_t state;
  };
  for (const Case& c :
       {Case{kWideForm, 100, 688, LoaderState::kLoaded},
        Case{kWideForm, 100, 687, LoaderState::kFailed}, Case{0, 101, 484, LoaderState::kLoaded},
        Case{0, 101, 483, LoaderState::kFailed}}) {
    SCOPED_TRACE(testing::Message() << int{c.form} << " " << c.capacity);
    hook_texts.clear();
    file = directory(c.count, std::vector<uint32_t>(c.count, 0x7FFF));
    guest::fill_guest(base, kRecord + c.capacity, 0xA5, 512);
    ASSERT_EQ(start_with(5, 0, 0, kPath, kRecord, kDirectoryChunk, 2048, c.form, c.capacity), 0);
    EXPECT_EQ(poll(5), c.state);
    EXPECT_EQ(reported("count"), c.state == LoaderState::kFailed);
    EXPECT_EQ(u32(kRecord + ArchiveDirectory::kRecordSize), directory_record_size(c.form, c.count));
    EXPECT_EQ(bytes(kRecord + c.capacity, 512), std::vector<uint8_t>(512, 0xA5));
  }
  // A record too small for its header is refused before it is cleared.
  put_u32(kSecondRecord, 0xC0FFEE11);
  EXPECT_EQ(start_with(5, 0, 0, kPath, kSecondRecord, kDirectoryChunk, 2048, kWideForm, 283), -3);
  EXPECT_EQ(u32(kSecondRecord), 0xC0FFEE11u);
  EXPECT_EQ(static_cast<int32_t>(u32(kLoaderState)), LoaderState::kFailed);
}

TEST_F(ArchiveDirectoryTest, RefusedStartsLeaveTheLoaderFailedWithNoHandleOpen) {
  file = directory(1, {1});
  struct Case {
    const char* what;
    uint32_t chunk, chunk_bytes;
    int32_t result;
    const char* text;
  };
  for (const Case& c : {Case{"no chunk", 0, 2048, -3, "no chunk"},
                        Case{"empty chunk", 0x83500000, 0, -3, "chunk size"},
                        Case{"less than a sector", 0x83500000, 2047, -3, "chunk size"},
                        Case{"misaligned chunk", 0x83500002, 2048, -3, "chunk alignment"},
                        Case{"a whole sector", 0x83500000, 4095, 0, nullptr}}) {
    SCOPED_TRACE(c.what);
    hook_texts.clear();
    reads.clear();
    EXPECT_EQ(start_with(31, 0, 0, kPath, kRecord, c.chunk, c.chunk_bytes, kWideForm, 400),
              c.result);
    EXPECT_EQ(reads.empty(), c.result != 0);
    if (c.text != nullptr) {
      EXPECT_TRUE(reported(c.text));
      EXPECT_EQ(static_cast<int32_t>(u32(kLoaderState)), LoaderState::kFailed);
      EXPECT_EQ(u32(kLoaderHandle), 0u);
    } else {
      EXPECT_EQ(reads[0].count, 1u);  // 4,095 bytes hold one sector
      EXPECT_EQ(poll(31), LoaderState::kLoaded);
    }
  }
  // No handle, or a path the record's path field cannot hold.
  open_fails = true;
  EXPECT_EQ(start(31, kWideForm), -1);
  EXPECT_TRUE(reported("open failed"));
  open_fails = false;
  opened.clear();
  put_string(kPath, std::string(256, 'p'));
  EXPECT_EQ(start(31, kWideForm), -1);
  EXPECT_TRUE(opened.empty());
  put_string(kPath, std::string(255, 'p'));
  EXPECT_EQ(start(31, kWideForm), 0);
  EXPECT_EQ(string_at(kRecord + ArchiveDirectory::kPath), std::string(255, 'p'));
}

TEST_F(ArchiveDirectoryTest, AStartWhileLoadingIsRefusedAndTheLoadGoesOn) {
  reads_land_at_once = false;
  file = directory(1, {1});
  ASSERT_EQ(start(8, kWideForm), 0);
  const uint32_t handle = u32(kLoaderHandle);
  EXPECT_EQ(start(9, kWideForm, kSecondRecord), -1);
  EXPECT_TRUE(reported("load running"));
  EXPECT_EQ(u32(kLoaderHandle), handle);
  EXPECT_EQ(u32(kLoaderArchive), 8u);
  EXPECT_EQ(u32(kArchiveTable + 4 * 9), 0u);
  land_read();
  EXPECT_EQ(poll(8), LoaderState::kLoaded);
}

TEST_F(ArchiveDirectoryTest, AFailedReadKeepsItsHandleUntilTheNextStart) {
  file = directory(1, {1});
  file[1] = 'X';  // a second magic byte that differs
  ASSERT_EQ(start(8, kWideForm), 0);
  EXPECT_EQ(poll(8), LoaderState::kFailed);
  EXPECT_TRUE(reported("bad magic"));
  EXPECT_EQ(u32(kLoaderHandle), 0u);

  file = directory(1, {1});
  file[3] = 'X';  // the fourth byte is not checked
  ASSERT_EQ(start(8, kWideForm), 0);
  const uint32_t handle = u32(kLoaderHandle);
  put_u8(handle + kFileHandleState, LoaderState::kFailed);
  EXPECT_EQ(poll(8), LoaderState::kFailed);
  EXPECT_EQ(u32(kLoaderHandle), handle);
  closed.clear();
  ASSERT_EQ(start(8, kWideForm), 0);
  EXPECT_EQ(closed, std::vector<uint32_t>{handle});
  EXPECT_EQ(poll(8), LoaderState::kLoaded);
}

TEST_F(ArchiveDirectoryTest, ANestedArchiveLoadsFromItsOuterEntry) {
  // The outer archive: its directory in sector 0, entry 0 in sector 1, entry
  // 1 (the inner archive) in sectors 2 and 3. The inner directory's data
  // start at its second sector.
  file = directory(2, {2048, 4096});
  file.resize(2 * kSectorBytes);
  const std::vector<uint8_t> inner = directory(2, {100, 5000}, 2048);
  file.insert(file.end(), inner.begin(), inner.end());
  ASSERT_EQ(start(20, kWideForm), 0);
  ASSERT_EQ(poll(20), LoaderState::kLoaded);

  traces.clear();
  opened.clear();
  EXPECT_EQ(start_with(21, 20, 1, 0, kSecondRecord, kDirectoryChunk, 2048, kWideForm, 400), 0);
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_EQ(traces[0].operation, 2u);
  EXPECT_EQ(traces[0].phase, 0u);
  EXPECT_EQ(traces[1].phase, 1u);
  EXPECT_EQ(string_at(kSecondRecord + ArchiveDirectory::kPath), "DISC:data\\sound.arc");
  EXPECT_EQ(u32(kSecondRecord + ArchiveDirectory::kFirstSector), 2u);
  EXPECT_EQ(u32(kSecondRecord + ArchiveDirectory::kOpenMode), kOpenMode);
  ASSERT_EQ(poll(21), LoaderState::kLoaded);
  const Lookup found = lookup(21, 1);
  EXPECT_EQ(found.result, 0);
  EXPECT_EQ(found.sector, 4u);  // inner archive at 2, its data at +1, entry 0 is 1 sector
  EXPECT_EQ(found.sectors, 3u);
  EXPECT_EQ(found.bytes, 5000u);

  // An outer entry that is not there opens no handle.
  EXPECT_EQ(start_with(22, 20, 2, 0, kSecondRecord, kDirectoryChunk, 2048, kWideForm, 400), -1);
  EXPECT_TRUE(reported("open failed"));
}

TEST_F(ArchiveDirectoryTest, ThePathOfAnArchiveIsZeroOutsideTheTable) {
  file = directory(1, {1});
  ASSERT_EQ(start(255, kWideForm), 0);
  ASSERT_EQ(poll(255), LoaderState::kLoaded);
  for (const auto& [id, path] : std::vector<std::pair<uint32_t, uint32_t>>{
           {255, kRecord + ArchiveDirectory::kPath}, {256, 0}, {0xFFFFFFFFu, 0}, {254, 0}}) {
    SCOPED_TRACE(id);
    ctx.r3 = id;
    sub_829A6E88(ctx, base);
    EXPECT_EQ(r32(ctx.r3), path);
  }
}

}  // namespace
}  // namespace velra::test
