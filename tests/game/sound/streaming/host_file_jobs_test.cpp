// The host-file device's worker jobs over files of mounted test roots: opens,
// chunked reads and writes, resize and rename, each with its request block.
#include <filesystem>
#include <fstream>
#include <vector>

#include "sound/stream_layer/stream_layer_fixture.h"
#include "sound/streaming/host_file_jobs.h"

namespace {

namespace fs = std::filesystem;
using namespace velra::game::streaming;

// Each job takes the address of a request block in r3 and leaves its results in that same block,
// so the tests lay out guest memory by hand, run one job on their own thread and read the words
// back. One block address serves opens, transfers and resizes in turn, each with its own layout,
// so a file handle must be copied out before the next request overwrites it.
constexpr uint32_t kPath = 0x83100000;
constexpr uint32_t kPath2 = 0x83100200;
constexpr uint32_t kBlock = 0x83100400;
constexpr uint32_t kBuffer = 0x83200000;
constexpr uint32_t kFailed = 0xFFFFFFFFu;

class HostFileJobTest : public velra::test::StreamLayerTest {
 protected:
  void SetUp() override {
    StreamLayerTest::SetUp();
    cache_ = mount_roots();
  }
  // A file of size bytes whose byte i is (i * 7 + i / 2048) & 0xFF.
  static uint8_t pattern(size_t i) { return static_cast<uint8_t>(i * 7 + i / 2048); }
  void make_file(const fs::path& path, size_t size) {
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < size; ++i) out.put(static_cast<char>(pattern(i)));
  }
  // Returns the handle the job left at +4, or 0 when the open failed. The size (+8), sector count
  // (+16) and status (+24) stay readable in kBlock until the next request is prepared.
  uint32_t open_read(const char* path) {
    put_string(kPath, path);
    guest::fill_guest(base, kBlock, 0, 28);
    put_u32(kBlock, kPath);
    ctx.r3 = kBlock;
    sub_829A89A0(ctx, base);
    return u32(kBlock + 4);
  }
  // Prepares a transfer of count bytes at position of the open file.
  void prepare(uint32_t file, uint64_t position, uint32_t count) {
    guest::fill_guest(base, kBlock, 0, 48);
    put_u32(kBlock, file);
    // The position is stored twice, as low and high halves in the overlapped block and as one
    // 64-bit value at +24. The job advances both, so they must start out equal.
    put_u32(kBlock + 12, static_cast<uint32_t>(position));
    put_u32(kBlock + 16, static_cast<uint32_t>(position >> 32));
    put_u64(kBlock + 24, position);
    put_u32(kBlock + 32, kBuffer);
    put_u32(kBlock + 36, count);
  }
  // Asks the host file system rather than the request block, so it checks what really happened on
  // disk.
  uint64_t file_size(const char* name) const { return fs::file_size(cache_ / name); }

  // Host directory behind the guest's "cache:" root.
  fs::path cache_;
};

TEST_F(HostFileJobTest, OpenForReadingGivesSizeAndWholeSectors) {
  make_file(cache_ / "f.bin", 5000);
  const uint32_t file = open_read("cache:\\f.bin");
  EXPECT_NE(file, 0u);
  EXPECT_EQ(u64(kBlock + 8), 5000u);
  // 5,000 bytes fill two sectors of 2,048 and part of a third, which counts as whole.
  EXPECT_EQ(u32(kBlock + 16), 3u);
  EXPECT_EQ(u32(kBlock + 24), 0u);

  EXPECT_EQ(open_read("cache:\\missing.bin"), 0u);
  EXPECT_EQ(u32(kBlock + 24), kFailed);
}

// The byte count is raised to whole sectors and moved in chunks of at most
// 0x20000 bytes; the overlapped block ends at the last chunk (its byte count
// is that chunk's).
TEST_F(HostFileJobTest, ReadsMoveWholeSectorsInChunks) {
  // Large enough that even the longest case, ending at 2048 + 0x20800 = 0x21000, never meets the
  // end of the file.
  make_file(cache_ / "big.bin", 0x30000);
  struct Case {
    uint32_t count;
    uint32_t moved;       // bytes the job moves
    uint32_t last_chunk;  // bytes of its last chunk
  };
  const Case cases[] = {
      {2049, 4096, 4096},
      {0x20000, 0x20000, 0x20000},
      {0x20001, 0x20800, 2048},
      {0, 0, 0},
  };
  const uint32_t file = open_read("cache:\\big.bin");
  ASSERT_NE(file, 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // The longest case moves 0x20800 bytes, which leaves 0x800 guard bytes behind it for the
    // overrun check.
    guest::fill_guest(base, kBuffer, 0xEE, 0x21000);
    prepare(file, 2048, c.count);
    // A nonzero seed, so the 0 expected below must come from the job, even when the count is 0 and
    // no chunk moves.
    put_u32(kBlock + 40, 0x5555);
    ctx.r3 = kBlock;
    sub_829A8AF8(ctx, base);
    EXPECT_EQ(u32(kBlock + 40), 0u);
    EXPECT_EQ(u64(kBlock + 24), 2048u + c.moved);
    EXPECT_EQ(u32(kBlock + 12), 2048u + c.moved);
    EXPECT_EQ(u32(kBlock + 32), kBuffer + c.moved);
    // With a count of 0 no chunk runs, so there is no last chunk to compare.
    if (c.moved != 0) {
      EXPECT_EQ(u32(kBlock + 8), c.last_chunk);
    }
    // pattern(2048) is 1 while pattern(0) is 0, so a read that ignored the starting position would
    // show here.
    EXPECT_EQ(u8(kBuffer), c.moved != 0 ? pattern(2048) : 0xEE);
    if (c.moved != 0) {
      EXPECT_EQ(u8(kBuffer + c.moved - 1), pattern(2048 + c.moved - 1));
    }
    EXPECT_EQ(u8(kBuffer + c.moved), 0xEE) << "nothing past the last chunk";
  }
}

TEST_F(HostFileJobTest, TheLastSectorsTailReadsAsZeros) {
  make_file(cache_ / "f.bin", 5000);
  const uint32_t file = open_read("cache:\\f.bin");
  guest::fill_guest(base, kBuffer, 0xEE, 4096);
  prepare(file, 4096, 2048);
  ctx.r3 = kBlock;
  sub_829A8AF8(ctx, base);
  EXPECT_EQ(u32(kBlock + 40), 0u);
  // 5000 - 4096 = 904 bytes are left in the file, so index 903 holds the last real one.
  EXPECT_EQ(u8(kBuffer + 903), pattern(4999));
  EXPECT_EQ(bytes(kBuffer + 904, 2048 - 904), std::vector<uint8_t>(2048 - 904, 0));
  EXPECT_EQ(u8(kBuffer + 2048), 0xEE);
}

TEST_F(HostFileJobTest, AnAbortBeforeTheNextChunkEndsWithStatusZero) {
  make_file(cache_ / "f.bin", 8192);
  const uint32_t file = open_read("cache:\\f.bin");
  guest::fill_guest(base, kBuffer, 0xEE, 4096);
  prepare(file, 0, 4096);
  // Set after prepare, which clears the whole block including this abort flag.
  put_u32(kBlock + 44, 1);
  put_u32(kBlock + 40, 0x5555);
  ctx.r3 = kBlock;
  sub_829A8AF8(ctx, base);
  EXPECT_EQ(u32(kBlock + 40), 0u);
  EXPECT_EQ(u64(kBlock + 24), 0u);
  EXPECT_EQ(u8(kBuffer), 0xEE);

  // prepare has cleared the abort flag again, so only the count can cause this refusal.
  prepare(file, 0, 0x80000000u);  // a negative count is refused
  ctx.r3 = kBlock;
  sub_829A8AF8(ctx, base);
  EXPECT_EQ(u32(kBlock + 40), kFailed);
  EXPECT_EQ(u8(kBuffer), 0xEE);
}

TEST_F(HostFileJobTest, WriteOpenResizeAndRename) {
  make_file(cache_ / "old.bin", 10000);
  put_string(kPath, "cache:\\old.bin");
  // Filled with 0xEE instead of zeros, so each zero expected below was written by the job.
  guest::fill_guest(base, kBlock, 0xEE, 28);
  put_u32(kBlock, kPath);
  ctx.r3 = kBlock;
  sub_829A8A70(ctx, base);
  const uint32_t file = u32(kBlock + 4);
  ASSERT_NE(file, 0u);
  EXPECT_EQ(u64(kBlock + 8), 0u) << "an existing file counts as empty";
  EXPECT_EQ(u32(kBlock + 16), 0u);
  EXPECT_EQ(u32(kBlock + 24), 0u);
  EXPECT_EQ(file_size("old.bin"), 10000u) << "not truncated";

  // 2,049 bytes write one 4,096-byte chunk from offset 0.
  for (uint32_t i = 0; i < 4096; ++i) put_u8(kBuffer + i, 0x11);
  prepare(file, 0, 2049);
  ctx.r3 = kBlock;
  sub_829A8C30(ctx, base);
  EXPECT_EQ(u32(kBlock + 40), 0u);
  EXPECT_EQ(u64(kBlock + 24), 4096u);
  {
    // The inner scope closes this host stream before the resize changes the file.
    std::ifstream in(cache_ / "old.bin", std::ios::binary);
    std::vector<char> data(10000);
    in.read(data.data(), 10000);
    EXPECT_EQ(data[4095], 0x11);
    EXPECT_EQ(static_cast<uint8_t>(data[4096]), pattern(4096)) << "the rest stays";
  }

  guest::fill_guest(base, kBlock, 0, 24);
  put_u32(kBlock, file);
  put_u64(kBlock + 8, 5000);
  ctx.r3 = kBlock;
  sub_829A8D50(ctx, base);
  EXPECT_EQ(u32(kBlock + 20), 0u);
  EXPECT_EQ(u32(kBlock + 16), 3u);
  EXPECT_EQ(file_size("old.bin"), 5000u);
  // The handle is replaced but the size stays valid, so the failure comes from the handle alone.
  put_u32(kBlock, 0x12345);  // not a file
  ctx.r3 = kBlock;
  sub_829A8D50(ctx, base);
  EXPECT_EQ(u32(kBlock + 20), kFailed);
  // Closed here so that both renames below act on a file this test no longer holds open.
  ctx.r3 = file;
  sub_82781478(ctx, base);

  // Onto an existing name a rename fails; onto a new one it moves the file.
  make_file(cache_ / "taken.bin", 10);
  put_string(kPath2, "cache:\\taken.bin");
  // Placed 0x100 past kBlock, clear of the 48 bytes a transfer uses. kPath still holds the old.bin
  // path from the write open and serves as the source.
  const uint32_t rename = kBlock + 0x100;
  put_u32(rename, kPath);
  put_u32(rename + 4, kPath2);
  put_u32(rename + 8, 0);
  ctx.r3 = rename;
  sub_829A8DF8(ctx, base);
  EXPECT_EQ(u32(rename + 12), kFailed);
  EXPECT_EQ(file_size("taken.bin"), 10u);
  // Only the text behind the second pointer changes. The block is reused as it stands, so its
  // status has to go from failed to 0.
  put_string(kPath2, "cache:\\new.bin");
  ctx.r3 = rename;
  sub_829A8DF8(ctx, base);
  EXPECT_EQ(u32(rename + 12), 0u);
  EXPECT_EQ(u32(rename + 8), 0u) << "the done flag is the service pass's";
  EXPECT_FALSE(fs::exists(cache_ / "old.bin"));
  EXPECT_EQ(file_size("new.bin"), 5000u);
}

TEST_F(HostFileJobTest, AReadOnlyDeviceRefusesAWriteOpen) {
  put_string(kPath, "game:\\w.bin");
  put_u32(kBlock, kPath);
  // A stale handle value, so the 0 expected below shows that a refused open clears the field.
  put_u32(kBlock + 4, 0x77);
  ctx.r3 = kBlock;
  sub_829A8A70(ctx, base);
  EXPECT_EQ(u32(kBlock + 4), 0u);
  EXPECT_EQ(u32(kBlock + 24), kFailed);
}

}  // namespace
