// Durable devices keep what they are told on the disk, and the fault hook
// fails one host operation at a time.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "orun/vfs.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace orun::vfs;
namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class VfsDurableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("vfs_durable_" + std::to_string(std::random_device{}()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "save");
    fs::create_directories(root_ / "cache");
    files_.Reset({root_ / "game", root_ / "user", root_ / "cache"});
    files_.Mount("sav0", root_ / "save", false, true);
    files_.Mount("cache", root_ / "cache", false);
    SetFaultHook([this](Operation operation, const fs::path& host) {
      seen_.push_back(name_of(operation) + " " + host.lexically_relative(root_).generic_string());
      return operation == fail_ && (fail_path_.empty() || host == fail_path_) ? fail_with_
                                                                              : Error::kNone;
    });
  }
  void TearDown() override {
    SetFaultHook(nullptr);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  static std::string name_of(Operation operation) {
    switch (operation) {
      case Operation::kOpen: return "open";
      case Operation::kRead: return "read";
      case Operation::kWrite: return "write";
      case Operation::kSetSize: return "size";
      case Operation::kDelete: return "delete";
      case Operation::kCreateFolder: return "mkdir";
      case Operation::kSync: return "sync";
      case Operation::kStatus: return "status";
    }
    return "?";
  }
  Resolved resolve(std::string_view path) {
    Resolved resolved;
    EXPECT_EQ(files_.Resolve(path, &resolved), Error::kNone) << path;
    return resolved;
  }
  OpenResult open(std::string_view path, Disposition disposition) {
    OpenRequest request;
    request.write = true;
    request.disposition = disposition;
    return files_.Open(resolve(path), request);
  }

  fs::path root_;
  FileSystem files_;
  std::vector<std::string> seen_;
  Operation fail_ = Operation::kSync;
  fs::path fail_path_;
  Error fail_with_ = Error::kNone;
};

// Each change on a durable device is on the device before the call answers:
// the file's data after a write or a size change, the folder's entry of a
// file made by its open with the first of them (the open itself never waits
// for the device), the folder's entry after a delete. Opening an existing
// file changes no entry.
TEST_F(VfsDurableTest, EveryChangeOnADurableDeviceIsPutOnTheDevice) {
  {
    OpenResult made = open("sav0:\\data", Disposition::kCreateAlways);
    ASSERT_EQ(made.error, Error::kNone);
    uint32_t done = 0;
    ASSERT_EQ(made.file->SetSize(5), Error::kNone);
    ASSERT_EQ(made.file->Write(0, "hello", 5, &done), Error::kNone);
  }
  {
    OpenResult again = open("sav0:\\data", Disposition::kOpenExisting);
    ASSERT_EQ(again.error, Error::kNone);
  }
  ASSERT_EQ(files_.Delete(resolve("sav0:\\data")), Error::kNone);
  EXPECT_EQ(seen_, (std::vector<std::string>{"open save/data", "size save/data", "sync save/data",
                                             "sync save", "write save/data", "sync save/data",
                                             "open save/data", "delete save/data", "sync save"}));
  EXPECT_FALSE(fs::exists(root_ / "save" / "data"));

  // A file made and closed without a change has its entry put on the device
  // by the background work its close queued.
  seen_.clear();
  ASSERT_EQ(open("sav0:\\empty", Disposition::kCreateNew).error, Error::kNone);
  WaitForBackground();
  EXPECT_EQ(seen_, (std::vector<std::string>{"open save/empty", "sync save"}));

  // The same on a device that is not durable asks for no sync.
  seen_.clear();
  {
    OpenResult made = open("cache:\\copy", Disposition::kCreateAlways);
    ASSERT_EQ(made.error, Error::kNone);
    uint32_t done = 0;
    ASSERT_EQ(made.file->Write(0, "copy", 4, &done), Error::kNone);
  }
  ASSERT_EQ(files_.Delete(resolve("cache:\\copy")), Error::kNone);
  EXPECT_EQ(seen_,
            (std::vector<std::string>{"open cache/copy", "write cache/copy", "delete cache/copy"}));
}

// A fault the hook answers fails the call with that error and changes
// nothing on the disk; a failed sync fails the write that asked for it.
TEST_F(VfsDurableTest, AFaultFailsItsOperationAndLeavesTheDiskAsItWas) {
  std::ofstream(root_ / "save" / "data") << "before";
  uint32_t done = 0;

  fail_ = Operation::kWrite;
  fail_with_ = Error::kDiskFull;
  OpenResult file = open("sav0:\\data", Disposition::kOpenExisting);
  ASSERT_EQ(file.error, Error::kNone);
  EXPECT_EQ(file.file->Write(0, "AFTER!", 6, &done), Error::kDiskFull);
  EXPECT_EQ(done, 0u);
  file.file.reset();
  EXPECT_EQ(read_text(root_ / "save" / "data"), "before");

  fail_ = Operation::kSync;
  fail_with_ = Error::kIoError;
  file = open("sav0:\\data", Disposition::kOpenExisting);
  EXPECT_EQ(file.file->Write(0, "after!", 6, &done), Error::kIoError);
  file.file.reset();

  fail_ = Operation::kOpen;
  fail_with_ = Error::kAccessDenied;
  EXPECT_EQ(open("sav0:\\new", Disposition::kCreateNew).error, Error::kAccessDenied);
  EXPECT_FALSE(fs::exists(root_ / "save" / "new"));

  fail_ = Operation::kDelete;
  EXPECT_EQ(files_.Delete(resolve("sav0:\\data")), Error::kAccessDenied);
  EXPECT_TRUE(fs::exists(root_ / "save" / "data"));

  // A new file whose folder entry cannot be put on the device fails its
  // first write, which would put the entry there.
  fail_ = Operation::kSync;
  fail_path_ = root_ / "save";
  file = open("sav0:\\other", Disposition::kCreateNew);
  ASSERT_EQ(file.error, Error::kNone);
  EXPECT_EQ(file.file->Write(0, "other", 5, &done), Error::kAccessDenied);
  fail_path_.clear();
  fail_ = Operation::kOpen;
  EXPECT_EQ(file.file->Write(0, "other", 5, &done), Error::kNone) << "asked for again";
  EXPECT_EQ(seen_.back(), "sync save");
}

// The package files kept beside the devices: whole or not at all, and each
// step on the device.
TEST_F(VfsDurableTest, PackageFilesAndFoldersAreWrittenWholeAndKept) {
  const fs::path info = root_ / "content" / "info" / "SAVE_A.info";
  ASSERT_EQ(MakeFolders(info.parent_path(), true), Error::kNone);
  ASSERT_EQ(WriteWholeFile(info, "abcd", 4, true), Error::kNone);
  ASSERT_EQ(WriteWholeFile(info, "xy", 2, true), Error::kNone);
  EXPECT_EQ(read_text(info), "xy");
  ASSERT_EQ(RemoveAll(root_ / "content", true), Error::kNone);
  EXPECT_EQ(RemoveAll(root_ / "content", true), Error::kNone);  // nothing there
  EXPECT_EQ(seen_, (std::vector<std::string>{
                       "mkdir content", "sync .", "mkdir content/info", "sync content",
                       "open content/info/SAVE_A.info", "write content/info/SAVE_A.info",
                       "sync content/info/SAVE_A.info", "sync content/info",
                       "open content/info/SAVE_A.info", "write content/info/SAVE_A.info",
                       "sync content/info/SAVE_A.info", "delete content", "sync ."}));

  fail_ = Operation::kWrite;
  fail_with_ = Error::kDiskFull;
  ASSERT_EQ(MakeFolders(info.parent_path(), true), Error::kNone);
  EXPECT_EQ(WriteWholeFile(info, "abcd", 4, true), Error::kDiskFull);
  EXPECT_FALSE(fs::exists(info));
  fail_ = Operation::kDelete;
  EXPECT_EQ(RemoveAll(info.parent_path(), true), Error::kDiskFull);
  EXPECT_TRUE(fs::is_directory(info.parent_path()));
}

#if !defined(_WIN32)
// A write the system takes into its buffers but refuses to put on a device
// fails: a pipe holds its bytes in memory, and its sync is refused. Only the
// sync tells; a flush alone takes the write.
TEST_F(VfsDurableTest, AWriteWhoseSyncTheSystemRefusesFails) {
  const fs::path pipe = root_ / "save" / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(WriteWholeFile(pipe, "data", 4, true), Error::kIoError);
  char got[8] = {};
  EXPECT_EQ(::read(reader, got, sizeof(got)), 4) << "the bytes were taken";
  EXPECT_EQ(WriteWholeFile(pipe, "data", 4, false), Error::kNone) << "not durable: no sync";
  ::close(reader);
}
#endif

}  // namespace
