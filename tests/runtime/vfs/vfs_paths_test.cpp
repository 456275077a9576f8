// The guest file system: path rules, mounts, read-only game data and the
// creation dispositions.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "orun/vfs.h"

namespace {

using namespace orun::vfs;
namespace fs = std::filesystem;

// Each test gets its own host folder with one game file and an empty cache device. The game file's
// mixed-case name lets the tests look it up in another case.
class VfsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number and the test's name keep runs at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() /
            ("vfs_test_" + std::to_string(std::random_device{}()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "game" / "Data");
    fs::create_directories(root_ / "cache");
    // The temporary stream closes at the end of the statement, so the five bytes are in the file
    // before a test opens it.
    std::ofstream(root_ / "game" / "Data" / "Table.bin") << "table";
    // Reset itself sets up the game and d devices, which the tests use without mounting them;
    // cache is mounted separately below, as writable.
    files_.Reset({root_ / "game", root_ / "user", root_ / "cache"});
    files_.Mount("cache", root_ / "cache", false);
  }
  void TearDown() override {
    // With an error code remove_all does not throw, so a failed clean-up does not fail the test.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Callers that only check the error may leave out the result.
  Error resolve(std::string_view path, Resolved* out = nullptr) {
    Resolved local;
    return files_.Resolve(path, out ? out : &local);
  }

  fs::path root_;
  FileSystem files_;
};

TEST_F(VfsTest, PathsThatWouldLeaveTheRootAreRefused) {
  struct Case {
    const char* path;
    Error error;
  };
  // A malformed path gives kInvalidName; a well-formed one whose device is not mounted gives
  // kPathNotFound. Dot components are refused, not folded away. CON, nul.txt and com1 are names
  // Windows reserves, whatever their case or extension. In the "tab" row the second escape is a
  // real tab character.
  const Case cases[] = {
      {"game:\\..\\secret", Error::kInvalidName},
      {"game:\\data\\..\\..\\x", Error::kInvalidName},
      {"game:/./x", Error::kInvalidName},
      {"\\etc\\passwd", Error::kInvalidName},  // no device
      {"/etc/passwd", Error::kInvalidName},
      {"data\\table.bin", Error::kInvalidName},
      {"C:\\Windows\\system.ini", Error::kPathNotFound},  // not a mounted device
      {"game:\\data\\CON", Error::kInvalidName},
      {"game:\\nul.txt", Error::kInvalidName},
      {"game:\\com1", Error::kInvalidName},
      {"game:\\a:b", Error::kInvalidName},
      {"game:\\name.", Error::kInvalidName},
      {"game:\\name \\x", Error::kInvalidName},
      {"game:\\a*b", Error::kInvalidName},
      {"game:\\tab\there", Error::kInvalidName},
      {"save:\\file", Error::kPathNotFound},
      {"ga me:\\x", Error::kInvalidName},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve(c.path), c.error) << c.path;

  Resolved resolved;
  // The device name ignores case and comes back in lower case; doubled and forward slashes count
  // as one separator.
  ASSERT_EQ(resolve("GAME:\\\\data//table.bin", &resolved), Error::kNone);
  EXPECT_EQ(resolved.device, "game");
  EXPECT_TRUE(resolved.read_only);
  // Compares the files themselves rather than the spelling of their paths, so it holds on hosts
  // that ignore case as well.
  EXPECT_TRUE(fs::equivalent(resolved.host, root_ / "game" / "Data" / "Table.bin"))
      << "a component that differs only in case is found";
  ASSERT_EQ(resolve("d:\\Data\\Table.bin", &resolved), Error::kNone);
  ASSERT_EQ(resolve("cache:", &resolved), Error::kNone);
  EXPECT_TRUE(resolved.is_root);
  EXPECT_FALSE(resolved.read_only);
}

TEST_F(VfsTest, GameDataIsReadOnly) {
  Resolved path;
  ASSERT_EQ(resolve("game:\\data\\table.bin", &path), Error::kNone);
  OpenResult read = files_.Open(path, {false, Disposition::kOpenExisting});
  ASSERT_EQ(read.error, Error::kNone);
  char buffer[8] = {};
  uint32_t done = 0;
  // Reading 8 bytes from offset 1 of the 5-byte "table" gives the 4 that are left; a short read is
  // not an error.
  EXPECT_EQ(read.file->Read(1, buffer, 8, &done), Error::kNone);
  EXPECT_EQ(done, 4u);
  EXPECT_EQ(std::string(buffer, done), "able");
  EXPECT_EQ(read.file->Write(0, "x", 1, &done), Error::kAccessDenied);

  // The read-only check wins over the disposition: kCreateNew on this existing file says
  // kAccessDenied, not kFileExists.
  for (Disposition d :
       {Disposition::kCreateNew, Disposition::kCreateAlways, Disposition::kTruncateExisting}) {
    EXPECT_EQ(files_.Open(path, {true, d}).error, Error::kAccessDenied);
  }
  EXPECT_EQ(files_.Open(path, {true, Disposition::kOpenExisting}).error, Error::kAccessDenied);
  EXPECT_EQ(files_.Delete(path), Error::kAccessDenied);
  EXPECT_EQ(files_.SetWriteTime(path, 130000000000000000ull), Error::kAccessDenied);
  Resolved fresh;
  ASSERT_EQ(resolve("game:\\new.bin", &fresh), Error::kNone);
  // Open-always would create the missing file even without write access, so it is refused too, and
  // nothing appears on the host.
  EXPECT_EQ(files_.Open(fresh, {false, Disposition::kOpenAlways}).error, Error::kAccessDenied);
  EXPECT_FALSE(fs::exists(root_ / "game" / "new.bin"));
}

TEST_F(VfsTest, DispositionsOnAWritableDevice) {
  Resolved path;
  // Resolving a file that does not exist succeeds; only opening it tells that it is missing.
  ASSERT_EQ(resolve("cache:\\file.bin", &path), Error::kNone);
  EXPECT_EQ(files_.Open(path, {false, Disposition::kOpenExisting}).error, Error::kFileNotFound);
  EXPECT_EQ(files_.Open(path, {true, Disposition::kTruncateExisting}).error, Error::kFileNotFound);
  OpenResult created = files_.Open(path, {true, Disposition::kCreateNew});
  ASSERT_EQ(created.error, Error::kNone);
  EXPECT_FALSE(created.existed);
  uint32_t done = 0;
  // Four bytes written at offset 4 of an empty file make it 8 bytes long; the size change below
  // then cuts it to 2.
  EXPECT_EQ(created.file->Write(4, "abcd", 4, &done), Error::kNone);
  uint64_t size = 0;
  EXPECT_EQ(created.file->Size(&size), Error::kNone);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(created.file->SetSize(2), Error::kNone);
  EXPECT_EQ(created.file->Size(&size), Error::kNone);
  EXPECT_EQ(size, 2u);
  created.file.reset();

  EXPECT_EQ(files_.Open(path, {true, Disposition::kCreateNew}).error, Error::kFileExists);
  // existed tells the caller that an old file was replaced, although the open succeeds either way.
  OpenResult again = files_.Open(path, {true, Disposition::kCreateAlways});
  ASSERT_EQ(again.error, Error::kNone);
  EXPECT_TRUE(again.existed);
  EXPECT_EQ(again.file->Size(&size), Error::kNone);
  EXPECT_EQ(size, 0u) << "create-always truncates";
  again.file.reset();

  Resolved missing_folder;
  // A missing parent folder also passes Resolve. Open then reports kPathNotFound, unlike the
  // kFileNotFound of a missing file, and does not create the folder.
  ASSERT_EQ(resolve("cache:\\no\\such.bin", &missing_folder), Error::kNone);
  EXPECT_EQ(files_.Open(missing_folder, {true, Disposition::kCreateAlways}).error,
            Error::kPathNotFound);

  Resolved folder;
  ASSERT_EQ(resolve("cache:\\", &folder), Error::kNone);
  EXPECT_EQ(files_.Open(folder, {false, Disposition::kOpenExisting}).error, Error::kAccessDenied);
  // The third field asks for a directory; without it, opening a folder is refused.
  OpenResult directory = files_.Open(folder, {false, Disposition::kOpenExisting, true});
  ASSERT_EQ(directory.error, Error::kNone);
  EXPECT_TRUE(directory.file->directory());

  const uint64_t stamp = 132000000000000000ull;  // 2019
  EXPECT_EQ(files_.SetWriteTime(path, stamp), Error::kNone);
  uint64_t read_back = 0;
  EXPECT_EQ(files_.GetWriteTime(path, &read_back), Error::kNone);
  // The times are unsigned, so the smaller is taken from the larger to avoid wrapping. In 100 ns
  // units the limit is 2 seconds, which allows for hosts that store coarser times.
  EXPECT_LE(read_back > stamp ? read_back - stamp : stamp - read_back, 20'000'000u);
  EXPECT_EQ(files_.Delete(path), Error::kNone);
  EXPECT_EQ(files_.Delete(path), Error::kFileNotFound);

  // Unmounting ignores case as resolving does, and afterwards the path fails like that of any
  // unknown device.
  EXPECT_TRUE(files_.Unmount("CACHE"));
  EXPECT_EQ(resolve("cache:\\file.bin"), Error::kPathNotFound);
  // A colon ends the device name in a path, so a name containing one is refused.
  EXPECT_FALSE(files_.Mount("bad:name", root_, false));
}

}  // namespace
