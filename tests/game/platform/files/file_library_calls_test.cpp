// The file routines called by role: attributes, renames,
// 64-bit file pointer and size; and the process heap.
#include <filesystem>
#include <fstream>
#include <random>

#include "game_test.h"
#include "orun/vfs.h"
#include "platform/files/file_library_calls.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/library_calls.h"

namespace {

namespace fs = std::filesystem;
using namespace velra::platform;

// Drives the file and heap routines through the register context: arguments go in from r3 upward,
// paths and result words lie at the guest addresses below, and the answer comes back in r3. SetUp
// builds a small host directory tree and mounts it, so an effect can be checked both through guest
// calls and on the host. The first test is one chain of steps: the rename leaves y.bin with ten
// bytes, and the pointer, truncation and size checks then count from that length.
constexpr uint32_t kPath = 0x83100000;
constexpr uint32_t kPath2 = 0x83100200;
constexpr uint32_t kRecord = 0x83100400;
constexpr uint32_t kWord = 0x83100800;
constexpr uint32_t kFailed = 0xFFFFFFFFu;

class FileLibraryCallsTest : public velra::test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A random number and the test's name make the directory unique, so runs side by side do not
    // delete each other's files.
    root_ = fs::temp_directory_path() /
            ("file_calls_" + std::to_string(std::random_device{}()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "game" / "data" / "sub");
    fs::create_directories(root_ / "cache");
    std::ofstream(root_ / "game" / "data" / "b.bin", std::ios::binary) << "12345";
    std::ofstream(root_ / "game" / "data" / "A.bin", std::ios::binary) << "1";
    std::ofstream(root_ / "game" / "data" / "c.txt", std::ios::binary) << "1";
    std::ofstream(root_ / "cache" / "x.bin", std::ios::binary) << "0123456789";
    std::ofstream(root_ / "cache" / "y.bin", std::ios::binary) << "y";
    orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
    // A cache root given to Reset does not yet make a cache: device, so it is mounted here. It has
    // to be writable for the rename and the open for writing.
    orun::vfs::FileSystem::Global().Mount("cache", root_ / "cache", false);
  }
  void TearDown() override {
    // The global file system lets go of the roots before they are deleted; the error_code form
    // keeps a failed removal from throwing out of the teardown.
    orun::vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    fs::remove_all(root_, ec);
    GameTest::TearDown();
  }
  fs::path root_;
};

TEST_F(FileLibraryCallsTest, AttributesRenameAndSixtyFourBitPointer) {
  // 0x11 is directory (0x10) plus read-only (0x01). Files on the game device report read-only, a
  // plain cache file reports normal (0x80), and a missing file gives all ones.
  const std::pair<const char*, uint32_t> attributes[] = {{"game:\\data", 0x11},
                                                         {"game:\\data\\b.bin", 0x01},
                                                         {"cache:\\x.bin", 0x80},
                                                         {"cache:\\none", kFailed}};
  for (const auto& [path, expected] : attributes) {
    put_string(kPath, path);
    ctx.r3 = kPath;
    files::GetFileAttributes(ctx, base);
    EXPECT_EQ(ctx.r3, expected) << path;
  }

  put_string(kPath, "cache:\\x.bin");
  put_string(kPath2, "cache:\\y.bin");
  ctx.r3 = kPath, ctx.r4 = kPath2, ctx.r5 = 0;
  files::MoveFileEx(ctx, base);
  EXPECT_EQ(ctx.r3, 0u) << "no replacing without the flag";
  EXPECT_EQ(kernel::last_error(), kernel::kErrorAlreadyExists);
  // Value 1 in r5 allows an existing target to be replaced. The size check proves it: y.bin held
  // one byte and now has the ten of x.bin.
  ctx.r3 = kPath, ctx.r4 = kPath2, ctx.r5 = 1;
  files::MoveFileEx(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(fs::file_size(root_ / "cache" / "y.bin"), 10u);
  put_string(kPath2, "game:\\moved.bin");
  ctx.r3 = kPath, ctx.r4 = kPath2, ctx.r5 = 1;
  files::MoveFileEx(ctx, base);
  EXPECT_EQ(ctx.r3, 0u) << "read-only device";

  put_string(kPath, "cache:\\y.bin");
  ctx.r3 = kPath, ctx.r4 = 0x40000000, ctx.r5 = 0, ctx.r6 = 0, ctx.r7 = 3, ctx.r8 = 0, ctx.r9 = 0;
  sub_82780CE0(ctx, base);
  const auto file = static_cast<uint32_t>(ctx.r3);
  // The distance travels whole in one 64-bit register. 0x100000003 is far past the ten-byte file,
  // which is allowed, and a routine that kept 32 bits would store 3.
  ctx.r3 = file, ctx.r4 = uint64_t{0x100000003}, ctx.r5 = kWord, ctx.r6 = 0;
  files::SetFilePointerEx(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u64(kWord), 0x100000003u) << "the high word is kept";
  // Origin 2 counts from the end: 10 - 4 = 6. The seek past the end has therefore not lengthened
  // the file.
  ctx.r3 = file, ctx.r4 = static_cast<uint64_t>(-4), ctx.r5 = kWord, ctx.r6 = 2;
  files::SetFilePointerEx(ctx, base);
  EXPECT_EQ(u64(kWord), 6u);
  ctx.r3 = file;
  sub_827841C8(ctx, base);
  EXPECT_EQ(ctx.r3, 1u) << "cut at the pointer";
  ctx.r3 = file, ctx.r4 = kWord;
  files::GetFileSizeEx(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u64(kWord), 6u);
  ctx.r3 = file;
  sub_82781478(ctx, base);
}

TEST_F(FileLibraryCallsTest, ProcessHeapBlocks) {
  kernel::GetProcessHeap(ctx, base);
  const auto heap = static_cast<uint32_t>(ctx.r3);
  ASSERT_NE(heap, 0u);
  // Flag 8 asks for zeroed memory, which the comparison with 40 zero bytes checks.
  ctx.r3 = heap, ctx.r4 = 8, ctx.r5 = 40;
  kernel::HeapAlloc(ctx, base);
  const auto block = static_cast<uint32_t>(ctx.r3);
  ASSERT_NE(block, 0u);
  EXPECT_EQ(bytes(block, 40), std::vector<uint8_t>(40, 0));
  // An address inside the block is refused and must leave the block allocated, or the proper
  // release after it would fail.
  ctx.r3 = heap, ctx.r4 = 0, ctx.r5 = block + 4;
  kernel::HeapFree(ctx, base);
  EXPECT_EQ(ctx.r3, 0u) << "not a block of the heap";
  ctx.r3 = heap, ctx.r4 = 0, ctx.r5 = block;
  kernel::HeapFree(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
}

}  // namespace
