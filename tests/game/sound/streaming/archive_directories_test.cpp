// The archive directory loader over the library's own file handles: the
// archive's file is one file of test bytes on a test device registered as
// "DISC", read in whole sectors from a handle's base sector and position. A
// read lands within the read start that asks for it, or stays in flight while
// the device answers busy until the test lets it land. What the file layer
// did is read from its trace ring.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "library_test.h"
#include "sound/streaming/archive_directories.h"
#include "sound/streaming/file_handles.h"
#include "test_disc.h"

namespace velra::test {
namespace {

using namespace game::streaming;
using guest::r32;

constexpr uint32_t kRecord = 0x83400000;
constexpr uint32_t kSecondRecord = 0x83600000;
constexpr uint32_t kPath = 0x83100000;
constexpr uint32_t kName = 0x83100200;
constexpr uint32_t kResults = 0x83100400;  // open mode, first sector, sectors, bytes
constexpr uint32_t kOpenMode = 0x5EED0003;
constexpr uint32_t kDiscTable = 0x83100600, kDiscName = 0x83100680;
constexpr uint32_t kDiscCode = kCodeBase + 0x6000;
constexpr uint32_t kStatusBusy = 2, kStatusFailed = 3;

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

// One entry of the file layer's trace ring.
struct Traced {
  uint32_t operation, phase, a, b, c;
};

class ArchiveDirectoryTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    prepare_file_layer(ctx, base);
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
    disc.source = [this](const std::string&) -> std::optional<std::vector<uint8_t>> {
      if (open_fails) return std::nullopt;
      return file;
    };
    disc.install(
        ctx, base,
        [this](uint32_t address, std::function<void(PPCContext&, uint8_t*)> fn) {
          fake(address, std::move(fn));
        },
        "DISC", kDiscTable, kDiscName, kDiscCode);
    clear_trace();
  }

  // ---- The file layer's trace ----

  // Empties the trace ring as the file layer's module start leaves it, and
  // the count of reads started.
  void clear_trace() {
    guest::fill_guest(base, kTraceRing, 0xFF, kTraceEntries * sizeof(TraceEntry));
    put_u32(kTraceNext, 0);
    put_u16(kTraceBegins + 2 * kTraceRead, 0);
  }
  // The entries written since, oldest first (at most 16).
  std::vector<Traced> trace() const {
    std::vector<Traced> out;
    for (uint32_t slot = 0; slot < kTraceEntries; ++slot) {
      const uint32_t at = kTraceRing + sizeof(TraceEntry) * slot;
      if (u8(at) == 0xFF) break;
      out.push_back({u8(at), u8(at + 1), u32(at + 4), u32(at + 8), u32(at + 12)});
    }
    return out;
  }
  // The begin entries of one operation since: its arguments.
  std::vector<Traced> begun(TraceOperation operation) const {
    std::vector<Traced> out;
    for (const Traced& t : trace()) {
      if (t.operation == operation && t.phase == 0) out.push_back(t);
    }
    return out;
  }
  // Reads into memory started since (any number).
  uint32_t reads_started() const { return u16(kTraceBegins + 2 * kTraceRead); }

  // Lets the reads the device holds land: the next I/O tick finishes them.
  void land_read() {
    disc.status = 1;
    sub_829B0900(ctx, base);
  }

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

  std::vector<uint8_t> file;  // the archive's file, as each open finds it
  bool open_fails = false;
  TestDisc disc;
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
    clear_trace();
    ASSERT_EQ(start(200, kWideForm), 0);
    int32_t state = 0;
    EXPECT_EQ(polls_until_done(200, state), c.polls);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(reads_started(), static_cast<uint32_t>(c.polls));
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
  const std::vector<Traced> reads = begun(kTraceRead);
  ASSERT_EQ(reads.size(), 2u);
  for (const Traced& r : reads) {
    EXPECT_EQ(r.b, 1u);  // sectors
    EXPECT_EQ(r.c, kDirectoryChunk);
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
  disc.status = kStatusBusy;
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
    clear_trace();
    EXPECT_EQ(start_with(31, 0, 0, kPath, kRecord, c.chunk, c.chunk_bytes, kWideForm, 400),
              c.result);
    EXPECT_EQ(reads_started() == 0, c.result != 0);
    if (c.text != nullptr) {
      EXPECT_TRUE(reported(c.text));
      EXPECT_EQ(static_cast<int32_t>(u32(kLoaderState)), LoaderState::kFailed);
      EXPECT_EQ(u32(kLoaderHandle), 0u);
    } else {
      ASSERT_EQ(begun(kTraceRead).size(), 1u);
      EXPECT_EQ(begun(kTraceRead)[0].b, 1u);  // 4,095 bytes hold one sector
      EXPECT_EQ(poll(31), LoaderState::kLoaded);
    }
  }
  // No handle, or a path the record's path field cannot hold.
  open_fails = true;
  EXPECT_EQ(start(31, kWideForm), -1);
  EXPECT_TRUE(reported("open failed"));
  open_fails = false;
  disc.clear_opened();
  const std::string longest = "DISC:" + std::string(250, 'p');
  put_string(kPath, longest + "p");
  EXPECT_EQ(start(31, kWideForm), -1);
  EXPECT_TRUE(disc.opened().empty());
  put_string(kPath, longest);
  EXPECT_EQ(start(31, kWideForm), 0);
  EXPECT_EQ(disc.opened(), std::vector<std::string>{std::string(250, 'p')});
  EXPECT_EQ(string_at(kRecord + ArchiveDirectory::kPath), longest);
}

TEST_F(ArchiveDirectoryTest, AStartWhileLoadingIsRefusedAndTheLoadGoesOn) {
  disc.status = kStatusBusy;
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

  // The device fails the chunk's read (the readers give up at the first
  // failed read).
  file = directory(1, {1});
  file[3] = 'X';  // the fourth byte is not checked
  disc.on_read = [this](const std::string&, int32_t, int32_t) { disc.status = kStatusFailed; };
  ASSERT_EQ(start(8, kWideForm), 0);
  const uint32_t handle = u32(kLoaderHandle);
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(u8(handle + kFileHandleState), kHandleFailed);
  EXPECT_EQ(poll(8), LoaderState::kFailed);
  EXPECT_EQ(u32(kLoaderHandle), handle);
  EXPECT_EQ(u8(handle), 1);  // still open
  disc.on_read = {};
  disc.status = 1;
  clear_trace();
  ASSERT_EQ(start(8, kWideForm), 0);
  const std::vector<Traced> closes = begun(kTraceClose);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].a, handle);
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

  clear_trace();
  disc.clear_opened();
  EXPECT_EQ(start_with(21, 20, 1, 0, kSecondRecord, kDirectoryChunk, 2048, kWideForm, 400), 0);
  // An entry open of the outer archive's entry 1 on the outer archive's
  // file, then the first chunk's read: no open by path.
  const std::vector<Traced> traced = trace();
  ASSERT_GE(traced.size(), 3u);
  EXPECT_EQ(traced[0].operation, kTraceOpenEntry);
  EXPECT_EQ(traced[0].phase, 0u);
  EXPECT_EQ(traced[0].a, 20u);
  EXPECT_EQ(traced[0].b, 1u);
  EXPECT_EQ(traced[1].operation, kTraceOpenEntry);
  EXPECT_EQ(traced[1].phase, 1u);
  EXPECT_EQ(traced[2].operation, kTraceRead);
  EXPECT_TRUE(begun(kTraceOpen).empty());
  EXPECT_EQ(disc.opened(), std::vector<std::string>{"data\\sound.arc"});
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
