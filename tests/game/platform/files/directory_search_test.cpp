// The directory search over mounted test roots: masks, the entries' find
// data, the end of a search and its close.
#include <filesystem>
#include <fstream>
#include <random>

#include "game_test.h"
#include "orun/vfs.h"
#include "platform/files/directory_search.h"
#include "platform/kernel/kernel.h"

namespace {

using namespace velra::platform::kernel;
namespace files = velra::platform::files;
namespace fs = std::filesystem;

// The pattern string and the find data block sit 0x400 bytes apart in guest memory. Every search
// here writes its result to the same block, so a new call overwrites the entry found before.
constexpr uint32_t kPattern = 0x83100000;
constexpr uint32_t kBlock = 0x83100400;
constexpr uint32_t kNoSearch = 0xFFFFFFFFu;

class DirectorySearchTest : public velra::test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A random number plus the test's name keeps runs that overlap from sharing a folder.
    root_ = fs::temp_directory_path() /
            ("directory_search_" + std::to_string(std::random_device{}()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "game" / "Sound");
    // The mixed case of b.BIN and its 5000 bytes are both checked later: the first by masks in
    // another case, the second by the size fields.
    std::ofstream(root_ / "game" / "Sound" / "b.BIN") << std::string(5000, 'b');
    std::ofstream(root_ / "game" / "Sound" / "a.bin") << "a";
    std::ofstream(root_ / "game" / "Sound" / "c.txt") << "c";
    fs::create_directories(root_ / "game" / "Sound" / "sub");
    fs::create_directories(root_ / "cache" / "Sound" / "sub");
    std::ofstream(root_ / "cache" / "Sound" / "a.bin") << "a";
    orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
    // The mount follows the reset, since a reset drops the mounts made before it.
    orun::vfs::FileSystem::Global().Mount("cache", root_ / "cache", false);
  }
  void TearDown() override {
    orun::vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    // The error code overload keeps a folder that cannot be removed from throwing out of the
    // teardown.
    fs::remove_all(root_, ec);
    GameTest::TearDown();
  }
  // On success the block already holds the first match when this returns, so a search for one
  // plain name needs no further call.
  uint32_t first(std::string_view pattern) {
    put_string(kPattern, pattern);
    ctx.r3 = kPattern, ctx.r4 = kBlock;
    files::find_first_file(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The names a search hands out, the first one included, until its end.
  std::vector<std::string> names(uint32_t search) {
    // Call this straight after first(): the first name is read from what that call left in the
    // block, 44 bytes in.
    std::vector<std::string> found{guest::read_cstring(base, kBlock + 44)};
    for (;;) {
      ctx.r3 = search, ctx.r4 = kBlock;
      files::find_next_file(ctx, base);
      if (ctx.r3 == 0) break;
      found.push_back(guest::read_cstring(base, kBlock + 44));
    }
    // The error is read before the handle is closed, so that it is still the one set by the last
    // find call.
    EXPECT_EQ(last_error(), kErrorNoMoreFiles);
    ctx.r3 = search;
    sub_82781478(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    return found;
  }

  fs::path root_;
};

// The mask *.* also takes sub, which has no dot, and the lower-case sound still reaches the folder
// Sound.
TEST_F(DirectorySearchTest, AMaskListsItsMatchesByNameWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    std::vector<std::string> expected;
  } cases[] = {
      {"game:\\sound\\*", {"a.bin", "b.BIN", "c.txt", "sub"}},
      {"game:\\Sound\\*.*", {"a.bin", "b.BIN", "c.txt", "sub"}},
      {"game:\\Sound\\*.bin", {"a.bin", "b.BIN"}},
      {"game:\\Sound\\?.TXT", {"c.txt"}},
      {"game:\\Sound\\B.bin", {"b.BIN"}},
  };
  for (const auto& c : cases) {
    const uint32_t search = first(c.pattern);
    ASSERT_NE(search, kNoSearch) << c.pattern;
    EXPECT_EQ(names(search), c.expected) << c.pattern;
  }
}

TEST_F(DirectorySearchTest, TheFindDataCarriesAttributesSizeAndName) {
  ASSERT_NE(first("game:\\Sound\\b.bin"), kNoSearch);
  EXPECT_EQ(guest::load_u32(base, kBlock), 0x01u) << "the game device is read-only";
  // The size is split in two words, high at 28 and low at 32, so 5000 bytes give 0 and 5000. The
  // eight bytes at 20 are the last write time.
  EXPECT_EQ(guest::load_u32(base, kBlock + 28), 0u);
  EXPECT_EQ(guest::load_u32(base, kBlock + 32), 5000u);
  EXPECT_NE(guest::load_u64(base, kBlock + 20), 0u);
  ASSERT_NE(first("game:\\Sound\\sub"), kNoSearch);
  // 0x11 is the folder bit 0x10 together with the read-only bit 0x01.
  EXPECT_EQ(guest::load_u32(base, kBlock), 0x11u);
  // On a writable device a plain file is normal (0x80) and a folder only a folder.
  ASSERT_NE(first("cache:\\Sound\\a.bin"), kNoSearch);
  EXPECT_EQ(guest::load_u32(base, kBlock), 0x80u);
  ASSERT_NE(first("cache:\\Sound\\sub"), kNoSearch);
  EXPECT_EQ(guest::load_u32(base, kBlock), 0x10u);
}

TEST_F(DirectorySearchTest, NoMatchOrNoFolderGivesNoSearch) {
  EXPECT_EQ(first("game:\\Sound\\*.wav"), kNoSearch);
  EXPECT_EQ(last_error(), kErrorFileNotFound);
  EXPECT_EQ(first("game:\\missing\\*"), kNoSearch);
  EXPECT_EQ(last_error(), kErrorPathNotFound);
  // This handle came from no search. The answer is 0, as at the end of a search, so only the last
  // error tells the two apart.
  ctx.r3 = 0xF7FFFFF0, ctx.r4 = kBlock;
  files::find_next_file(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(last_error(), kErrorInvalidHandle);
}

}  // namespace
