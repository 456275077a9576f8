// File, volume and content services over mounted test roots.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game_test.h"
#include "orun/filesystem.h"
#include "orun/memory.h"
#include "orun/vfs.h"
#include "platform/files/content.h"
#include "platform/kernel/kernel.h"

namespace {

using namespace velra::platform::kernel;
namespace fs = std::filesystem;

// Exercises opening, transfer, seeking, deletion and the cache drive against a temporary host
// tree, with arguments in registers and data in guest memory. The helpers wrap the register
// set-up, and the tests then look at three places: the result in r3, the thread's last error, and
// the words written to guest memory or the file on the host. The game device is there from the
// start, while the cache device appears once sub_82783CC8 has mounted it, so tests that write
// files make that call first. Handles are closed before the host file is read back.
constexpr uint32_t kPath = 0x83100000;
constexpr uint32_t kBuffer = 0x83110000;
constexpr uint32_t kOverlapped = 0x83120000;
constexpr uint32_t kWords = 0x83120100;
constexpr uint32_t kInvalid = 0xFFFFFFFFu;

class FileRoutinesTest : public velra::test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    root_ = fs::temp_directory_path() /
            ("platform_files_" + std::to_string(std::random_device{}()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "game" / "data");
    std::ofstream(root_ / "game" / "data" / "table.bin", std::ios::binary) << "0123456789";
    orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
  }
  void TearDown() override {
    orun::vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    fs::remove_all(root_, ec);
    GameTest::TearDown();
  }
  // Returns the handle or kInvalid. Access 0x80000000 reads and 0x40000000 writes; the disposition
  // is 1 create new, 2 create always, 3 open existing, 4 open always, 5 truncate existing. The
  // path is written to kPath, so a call replaces whatever string a test had put there.
  uint32_t open(std::string_view path, uint32_t access, uint32_t disposition, uint32_t flags = 0) {
    put_string(kPath, path);
    ctx.r3 = kPath, ctx.r4 = access, ctx.r5 = 0, ctx.r6 = 0, ctx.r7 = disposition, ctx.r8 = flags,
    ctx.r9 = 0;
    sub_82780CE0(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // Reads and writes share one register layout. An overlapped address of 0 means a plain transfer
  // at the file pointer, and a count_word of 0 passes no place for the byte count. The result is 1
  // for success and 0 for failure.
  uint64_t transfer(bool write, uint32_t handle, uint32_t count, uint32_t overlapped,
                    uint32_t count_word = 0) {
    ctx.r3 = handle, ctx.r4 = kBuffer, ctx.r5 = count, ctx.r6 = count_word, ctx.r7 = overlapped;
    if (write)
      sub_82780FA8(ctx, base);
    else
      sub_82781238(ctx, base);
    return ctx.r3;
  }
  // Expects success, so closing a handle twice through this helper fails the test.
  void close(uint32_t handle) {
    ctx.r3 = handle;
    sub_82781478(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
  }
  // Clears the seven words of the block: status at +0, byte count at +4, file offset at +8 and
  // event handle at +16 are the ones used here. An event has to be stored after this call, since
  // the clearing wipes it.
  void clear_overlapped(uint32_t offset = 0) {
    for (uint32_t i = 0; i < 28; i += 4) put_u32(kOverlapped + i, 0);
    put_u32(kOverlapped + 8, offset);
  }

  fs::path root_;
};

TEST_F(FileRoutinesTest, GuestPathsNeverLeaveTheirRoot) {
  struct Case {
    const char* path;
    uint32_t error;
  };
  // The first two climb out of the root; the second goes down one directory and up two. The next
  // two name no device. An unknown drive is a missing path rather than a bad name, and aux is a
  // reserved device name on Windows. The last two tell a missing file in an existing directory
  // from a missing directory.
  const Case cases[] = {
      {"game:\\..\\outside.txt", kErrorInvalidName},
      {"game:\\data\\..\\..\\outside.txt", kErrorInvalidName},
      {"/etc/passwd", kErrorInvalidName},
      {"\\data\\table.bin", kErrorInvalidName},
      {"C:\\Windows\\win.ini", kErrorPathNotFound},
      {"game:\\data\\aux", kErrorInvalidName},
      {"game:\\data\\missing.bin", kErrorFileNotFound},
      {"game:\\nowhere\\missing.bin", kErrorPathNotFound},
  };
  // The file really exists beside the game root, so a path that got out would open it and fail the
  // test instead of merely finding nothing.
  std::ofstream(root_ / "outside.txt") << "x";
  for (const Case& c : cases) {
    EXPECT_EQ(open(c.path, 0x80000000u, 3), kInvalid) << c.path;
    EXPECT_EQ(last_error(), c.error) << c.path;
  }
  EXPECT_TRUE(logged("kernel", "refused"));
}

TEST_F(FileRoutinesTest, GameDataIsReadOnly) {
  // Creating, replacing, open-always and truncating are all refused on the existing file.
  // Open-existing (3) is left out.
  for (uint32_t disposition : {1u, 2u, 4u, 5u}) {
    EXPECT_EQ(open("game:\\data\\table.bin", 0x40000000u, disposition), kInvalid);
    EXPECT_EQ(last_error(), kErrorAccessDenied);
  }
  EXPECT_EQ(open("game:\\new.bin", 0x40000000u, 2), kInvalid);
  EXPECT_FALSE(fs::exists(root_ / "game" / "new.bin"));
  put_string(kPath, "game:\\data\\table.bin");
  ctx.r3 = kPath;
  sub_82784780(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(last_error(), kErrorAccessDenied);
  // 0x80 is the normal attribute value, which would take the read-only mark off the file.
  ctx.r3 = kPath, ctx.r4 = 0x80;
  sub_82784590(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);

  // Device and directory are given in upper case although the host directory is lower case, so the
  // lookup has to ignore case. The write through this read handle must then fail by itself, after
  // an open that succeeded.
  const uint32_t handle = open("GAME:\\DATA\\table.bin", 0x80000000u, 3);
  ASSERT_NE(handle, kInvalid);
  EXPECT_EQ(transfer(true, handle, 4, 0), 0u);
  EXPECT_EQ(last_error(), kErrorAccessDenied);
  EXPECT_TRUE(fs::exists(root_ / "game" / "data" / "table.bin"));
  close(handle);
}

TEST_F(FileRoutinesTest, ReadsWithAndWithoutOverlappedBlocks) {
  // The flags are overlapped (0x40000000) and unbuffered (0x20000000). Even so, the reads below
  // use offset 4 and odd lengths, so no sector alignment is demanded.
  const uint32_t handle = open("game:\\data\\table.bin", 0x80000000u, 3, 0x60000000u);
  ASSERT_NE(handle, kInvalid);
  // The low half of the size comes back in r3 and the high half goes to the word in r4.
  ctx.r3 = handle, ctx.r4 = kWords;
  sub_82780EC8(ctx, base);
  EXPECT_EQ(ctx.r3, 10u);
  EXPECT_EQ(u32(kWords), 0u);

  // Overlapped: the offset comes from the block, which is complete on return.
  set_last_error(997);
  clear_overlapped(4);
  // The event is stored after the clearing. The later wait allows no time, so it passes only if
  // the transfer has signalled the event before returning.
  put_u32(kOverlapped + 16, Kernel().CreateEventHandle(true, false));
  // 512 bytes are asked for at offset 4 of a ten-byte file, so 10 - 4 = 6 arrive. The count must
  // appear both in the block and in the separate count word.
  EXPECT_EQ(transfer(false, handle, 512, kOverlapped, kWords), 1u);
  EXPECT_EQ(last_error(), 997u) << "a transfer that completes leaves the last error alone";
  EXPECT_EQ(u32(kOverlapped), 0u);
  EXPECT_EQ(u32(kOverlapped + 4), 6u);
  EXPECT_EQ(u32(kWords), 6u);
  EXPECT_EQ(bytes(kBuffer, 6), (std::vector<uint8_t>{'4', '5', '6', '7', '8', '9'}));
  EXPECT_EQ(Kernel().WaitForSingleObject(u32(kOverlapped + 16), 0), orun::kStatusSuccess);
  // The result query reads status and count from the block; 0 in r6 tells it not to wait.
  ctx.r3 = handle, ctx.r4 = kOverlapped, ctx.r5 = kWords + 4, ctx.r6 = 0;
  sub_827813A0(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(kWords + 4), 6u);

  // At the end: failure 38 in the block and the result.
  clear_overlapped(10);
  EXPECT_EQ(transfer(false, handle, 16, kOverlapped), 0u);
  EXPECT_EQ(last_error(), kErrorHandleEof);
  ctx.r3 = handle, ctx.r4 = kOverlapped, ctx.r5 = kWords, ctx.r6 = 0;
  sub_827813A0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(last_error(), kErrorHandleEof);

  // A block still marked pending has no transfer behind it.
  put_u32(kOverlapped, 259);
  // 259 is the pending status. With r6 at 0 the query answers at once that the transfer is
  // incomplete; it must not wait for something that will never finish.
  ctx.r3 = handle, ctx.r4 = kOverlapped, ctx.r5 = kWords, ctx.r6 = 0;
  sub_827813A0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(last_error(), kErrorIoIncomplete);

  // An overlapped handle needs a block.
  EXPECT_EQ(transfer(false, handle, 4, 0), 0u);
  EXPECT_EQ(last_error(), kErrorInvalidParameter);
  close(handle);

  // A plain handle reads at its file pointer and moves it.
  const uint32_t plain = open("game:\\data\\table.bin", 0x80000000u, 3);
  // From position 8 two bytes are left, so a request for 4 delivers 2 and the next one delivers 0.
  // Unlike the overlapped read at the end, that last one is a success.
  ctx.r3 = plain, ctx.r4 = 8, ctx.r5 = 0, ctx.r6 = 0;
  sub_82784080(ctx, base);
  EXPECT_EQ(ctx.r3, 8u);
  EXPECT_EQ(transfer(false, plain, 4, 0, kWords), 1u);
  EXPECT_EQ(u32(kWords), 2u);
  EXPECT_EQ(transfer(false, plain, 4, 0, kWords), 1u);
  EXPECT_EQ(u32(kWords), 0u) << "a plain read at the end succeeds with 0 bytes";
  // Origin 1 counts from the current position: 10 - 20 = -10, which lies before the start of the
  // file and is refused.
  ctx.r3 = plain, ctx.r4 = static_cast<uint64_t>(-20), ctx.r5 = 0, ctx.r6 = 1;
  sub_82784080(ctx, base);
  EXPECT_EQ(ctx.r3, kInvalid);
  EXPECT_EQ(last_error(), kErrorNegativeSeek);
  close(plain);
}

// A buffer that runs past 0xFFFFFFFF moves the bytes below the top: the count
// word and the file pointer say so, the guard after the image stays as it was,
// and the cut is reported. A buffer that ends exactly at the top moves whole.
TEST_F(FileRoutinesTest, TransfersStopAtTheTopOfGuestMemory) {
  // kTop plus kRoom is exactly 2^32, so 64 KiB are left below the top. kCount is 17 MiB, or
  // 0x1100000, the length the log line must name.
  constexpr uint32_t kTop = 0xFFFF0000, kRoom = 0x10000, kCount = 17u << 20;
  // The guard follows the guest image in host memory. A known pattern at its start shows whether a
  // transfer ran on past address 0xFFFFFFFF.
  uint8_t* const guard = base + orun::Memory::kReservedBytes - orun::Memory::kGuardBytes;
  std::memset(guard, 0xC3, 16);
  const auto guard_intact = [&] {
    return std::vector<uint8_t>(guard, guard + 16) == std::vector<uint8_t>(16, 0xC3);
  };
  // Twice the room below the top, so that a read not cut would fill past it.
  std::string content(2 * kRoom, '\0');
  // i * 7 alone repeats every 256 bytes; the slowly growing i / 251 shifts the pattern, so data
  // taken from a wrong offset does not match by chance.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 251);
  std::ofstream(root_ / "game" / "data" / "long.bin", std::ios::binary) << content;
  const auto expected = [&](size_t from, size_t size) {
    return std::vector<uint8_t>(content.begin() + from, content.begin() + from + size);
  };
  // A seek by 0 from the current position moves nothing and returns the file pointer.
  const auto position = [&](uint32_t handle) {
    ctx.r3 = handle, ctx.r4 = 0, ctx.r5 = 0, ctx.r6 = 1;
    sub_82784080(ctx, base);
    return guest::r32(ctx.r3);
  };
  // Like transfer, but with a free choice of buffer. The count word is filled with a marker first,
  // so a count that was never written cannot pass for a right one.
  const auto move = [&](bool write, uint32_t handle, uint32_t buffer, uint32_t count) {
    put_u32(kWords, 0xDEADBEEF);
    ctx.r3 = handle, ctx.r4 = buffer, ctx.r5 = count, ctx.r6 = kWords, ctx.r7 = 0;
    if (write)
      sub_82780FA8(ctx, base);
    else
      sub_82781238(ctx, base);
    return ctx.r3;
  };

  const uint32_t reader = open("game:\\data\\long.bin", 0x80000000u, 3);
  ASSERT_NE(reader, kInvalid);
  EXPECT_EQ(move(false, reader, kTop + 0xFF00, 0x100), 1u);  // ends exactly at the top
  EXPECT_EQ(u32(kWords), 0x100u);
  EXPECT_EQ(bytes(kTop + 0xFF00, 0x100), expected(0, 0x100));
  EXPECT_TRUE(log_texts("cpu").empty());

  // The pointer stands at 0x100 and 0x1FF00 bytes of the file remain, more than the 0x10000 that
  // fit. The top of memory therefore makes the cut, not the end of the file, and the pointer ends
  // at 0x10100.
  EXPECT_EQ(move(false, reader, kTop, kCount), 1u);
  EXPECT_EQ(u32(kWords), kRoom);
  EXPECT_EQ(position(reader), 0x100 + kRoom);
  EXPECT_EQ(bytes(kTop, kRoom), expected(0x100, kRoom));
  EXPECT_TRUE(guard_intact());
  EXPECT_TRUE(logged("cpu", "Guest range FFFF0000 of 0x1100000 bytes"));
  close(reader);

  ctx.r3 = 0, ctx.r4 = 0x10000, ctx.r5 = 0xFF000;
  sub_82783CC8(ctx, base);
  ASSERT_EQ(ctx.r3, 0u);
  const uint32_t writer = open("cache:\\top.bin", 0x40000000u, 2);
  ASSERT_NE(writer, kInvalid);
  // The write takes its bytes from where the cut read left them, so the host file must hold the 64
  // KiB that began at offset 0x100 of long.bin.
  EXPECT_EQ(move(true, writer, kTop, kCount), 1u);
  EXPECT_EQ(u32(kWords), kRoom);
  EXPECT_EQ(position(writer), kRoom);
  EXPECT_TRUE(guard_intact());
  close(writer);
  std::string written;
  ASSERT_TRUE(orun::filesystem::ReadWholeFile(root_ / "cache" / "top.bin", written));
  EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), expected(0x100, kRoom));
}

TEST_F(FileRoutinesTest, BackgroundJobWriteSequence) {
  // Open for writing on the cache drive, size the file, write overlapped: the
  // job's "last error is still 997" test holds, and the poll sees success.
  ctx.r3 = 0, ctx.r4 = 0x10000, ctx.r5 = 0xFF000;
  sub_82783CC8(ctx, base);
  ASSERT_EQ(ctx.r3, 0u);
  const uint32_t handle = open("cache:\\save.bin", 0x40000000u, 2, 0x60000000u);
  ASSERT_NE(handle, kInvalid);
  // 997 is the I/O pending code. The seeks, the resizing and the write that follow must all leave
  // it as it is, even when they succeed.
  set_last_error(997);
  // The new file is empty. Moving the pointer to 1024 and then setting the end there gives it its
  // full size before any data is written.
  ctx.r3 = handle, ctx.r4 = 1024, ctx.r5 = 0, ctx.r6 = 0;
  sub_82784080(ctx, base);
  ASSERT_EQ(ctx.r3, 1024u);
  ctx.r3 = handle;
  sub_827841C8(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  ctx.r3 = handle, ctx.r4 = 0, ctx.r5 = 0, ctx.r6 = 0;
  sub_82784080(ctx, base);
  for (uint32_t i = 0; i < 1024; ++i) put_u8(kBuffer + i, static_cast<uint8_t>(i));
  clear_overlapped();
  EXPECT_EQ(transfer(true, handle, 1024, kOverlapped), 1u);
  EXPECT_EQ(last_error(), 997u);
  EXPECT_NE(u32(kOverlapped), 259u);
  ctx.r3 = handle, ctx.r4 = kOverlapped, ctx.r5 = kWords, ctx.r6 = 0;
  sub_827813A0(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(kWords), 1024u);

  // File information and times.
  constexpr uint32_t kInfo = kWords + 0x40, kTime = kWords + 0x100;
  // In the record the attributes come first, creation time is at +4, last write time at +20, and
  // the high and low halves of the size at +32 and +36.
  ctx.r3 = handle, ctx.r4 = kInfo;
  sub_82784360(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(kInfo), 0x80u);
  EXPECT_EQ(u32(kInfo + 32), 0u);
  EXPECT_EQ(u32(kInfo + 36), 1024u);
  EXPECT_EQ(u64(kInfo + 4), u64(kInfo + 20));
  put_u64(kTime, 131000000000000000ull);
  ctx.r3 = handle, ctx.r4 = kTime, ctx.r5 = kTime, ctx.r6 = kTime;
  sub_827844B8(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  ctx.r3 = handle, ctx.r4 = kInfo;
  sub_82784360(ctx, base);
  const uint64_t creation = u64(kInfo + 4);
  // The larger value comes first because an unsigned difference would wrap. File times count 100
  // ns, so 20,000,000 units let the stored time be two seconds off.
  EXPECT_LE(creation > 131000000000000000ull ? creation - 131000000000000000ull
                                             : 131000000000000000ull - creation,
            20'000'000u);
  close(handle);
  std::string content;
  ASSERT_TRUE(orun::filesystem::ReadWholeFile(root_ / "cache" / "save.bin", content));
  ASSERT_EQ(content.size(), 1024u);
  // Bytes repeat every 256, so position 1000 holds 1000 - 3 * 256 = 232.
  EXPECT_EQ(static_cast<uint8_t>(content[1000]), static_cast<uint8_t>(1000));

  // Delete, then open-existing fails.
  put_string(kPath, "cache:\\save.bin");
  ctx.r3 = kPath, ctx.r4 = 0x80;
  sub_82784590(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  ctx.r3 = kPath;
  sub_82784780(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(open("cache:\\save.bin", 0x80000000u, 3), kInvalid);
  EXPECT_EQ(last_error(), kErrorFileNotFound);
  // Open-always returns a valid handle both times. The last error alone tells the cases apart: 0
  // for a file just made, already exists for one that was there.
  const uint32_t created = open("cache:\\save.bin", 0x40000000u, 4);
  EXPECT_NE(created, kInvalid);
  EXPECT_EQ(last_error(), 0u);
  close(created);
  const uint32_t reopened = open("cache:\\save.bin", 0x40000000u, 4);
  EXPECT_EQ(last_error(), kErrorAlreadyExists) << "open-always of an existing file";
  close(reopened);
}

TEST_F(FileRoutinesTest, UtilityDriveMountFormatAndSpace) {
  put_string(kPath, "cache:\\");
  ctx.r3 = kPath, ctx.r4 = kWords, ctx.r5 = kWords + 8, ctx.r6 = kWords + 16;
  sub_82784670(ctx, base);
  EXPECT_EQ(ctx.r3, 0u) << "no cache drive before the mount";
  ctx.r3 = 0, ctx.r4 = 0x10000, ctx.r5 = 0xFF000;
  sub_82783CC8(ctx, base);
  ASSERT_EQ(ctx.r3, 0u);
  std::ofstream(root_ / "cache" / "old.bin") << "old";
  // With 1 in r3 the mount also formats. old.bin was placed after the first mount, so its absence
  // is the work of this call; game data must survive it.
  ctx.r3 = 1, ctx.r4 = 0x10000, ctx.r5 = 0xFF000;
  sub_82783CC8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_FALSE(fs::exists(root_ / "cache" / "old.bin")) << "formatting empties the drive";
  EXPECT_TRUE(fs::exists(root_ / "game" / "data" / "table.bin"));
  // kPath still names the cache drive. Free space goes to the first 64-bit word and total size to
  // the second, hence the comparison between them.
  ctx.r3 = kPath, ctx.r4 = kWords, ctx.r5 = kWords + 8, ctx.r6 = kWords + 16;
  sub_82784670(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_GT(u64(kWords + 8), 0u);
  EXPECT_LE(u64(kWords), u64(kWords + 8));
  sub_82783D00(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);

  put_string(kPath, "game:\\");
  // Results that are not wanted may be passed as 0.
  ctx.r3 = kPath, ctx.r4 = kWords, ctx.r5 = 0, ctx.r6 = 0;
  sub_82784670(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u64(kWords), 0u) << "nothing can be written to the game's data";

  orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", {}});
  // The mount reports 0 for success and an error code otherwise, the reverse of the 1 and 0 used
  // by the file routines.
  ctx.r3 = 0, ctx.r4 = 0x10000, ctx.r5 = 0xFF000;
  sub_82783CC8(ctx, base);
  EXPECT_NE(ctx.r3, 0u) << "no cache root";
}

}  // namespace
