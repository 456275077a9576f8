// Content packages on the offline console's hard drive.
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <mutex>
#include <random>

#include "game_test.h"
#include "orun/host_sync.h"
#include "orun/vfs.h"
#include "platform/files/content.h"
#include "platform/kernel/kernel.h"
#include "platform/misc/console.h"

namespace {

using namespace velra::platform::kernel;
using velra::platform::files::ContentEnumerator;
using velra::platform::files::ListContent;
namespace fs = std::filesystem;

constexpr uint32_t kContent = 0x83100000;  // 308-byte descriptor
constexpr uint32_t kRoot = 0x83100200;
constexpr uint32_t kOverlapped = 0x83100300;
constexpr uint32_t kWords = 0x83100400;
constexpr uint32_t kImage = 0x83101000;
constexpr uint32_t kPath = 0x83102000;
constexpr uint32_t kList = 0x83110000;

class ContentRoutinesTest : public velra::test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    root_ = fs::temp_directory_path() /
            ("platform_content_" + std::to_string(std::random_device{}()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "game");
    orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
  }
  void TearDown() override {
    orun::vfs::WaitForBackground();
    orun::vfs::SetFaultHook(nullptr);
    orun::vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    fs::remove_all(root_, ec);
    GameTest::TearDown();
  }
  void describe(std::string_view file_name, std::u16string_view display = u"Save") {
    for (uint32_t i = 0; i < 308; i += 4) put_u32(kContent + i, 0);
    put_u32(kContent, velra::platform::console::kHardDriveDeviceId);
    put_u32(kContent + 4, 1);
    for (size_t i = 0; i < display.size(); ++i) put_u16(kContent + 8 + 2 * uint32_t(i), display[i]);
    put_string(kContent + 264, file_name);
  }
  void clear_overlapped() {
    for (uint32_t i = 0; i < 28; i += 4) put_u32(kOverlapped + i, 0);
  }
  uint64_t create(uint32_t flags, std::string_view root = "save") {
    put_string(kRoot, root);
    clear_overlapped();
    ctx.r3 = 0, ctx.r4 = kRoot, ctx.r5 = kContent, ctx.r6 = flags, ctx.r7 = kWords, ctx.r8 = 0,
    ctx.r9 = kOverlapped;
    sub_827811F8(ctx, base);
    const uint64_t answer = ctx.r3;
    orun::vfs::WaitForBackground();
    return answer;
  }
  uint64_t close_root(std::string_view root = "save") {
    put_string(kRoot, root);
    ctx.r3 = kRoot, ctx.r4 = 0;
    sub_82781140(ctx, base);
    return ctx.r3;
  }

  fs::path root_;
};

TEST_F(ContentRoutinesTest, DeviceSelectorAndDeviceQueries) {
  clear_overlapped();
  const uint32_t event = Kernel().CreateEventHandle(true, false);
  put_u32(kOverlapped + 12, event);
  ctx.r3 = 0, ctx.r4 = 1, ctx.r5 = 0, ctx.r6 = 0x100000, ctx.r7 = kWords, ctx.r8 = kOverlapped;
  sub_82780F58(ctx, base);
  EXPECT_EQ(ctx.r3, kErrorIoPending) << "accepted";
  EXPECT_EQ(u32(kWords), 1u) << "the hard drive";
  EXPECT_EQ(u32(kOverlapped), 0u) << "already complete";
  EXPECT_EQ(u32(kOverlapped + 24), 0u);
  EXPECT_EQ(Kernel().WaitForSingleObject(event, 0), orun::kStatusSuccess);

  ctx.r3 = 1, ctx.r4 = 0;
  sub_82781168(ctx, base);
  EXPECT_EQ(ctx.r3, 0u) << "usable";
  ctx.r3 = 2, ctx.r4 = 0;
  sub_82781168(ctx, base);
  EXPECT_EQ(ctx.r3, kErrorDeviceNotConnected);
  clear_overlapped();
  ctx.r3 = 2, ctx.r4 = kOverlapped;
  sub_82781168(ctx, base);
  EXPECT_EQ(ctx.r3, kErrorIoPending);
  EXPECT_EQ(u32(kOverlapped + 24), 0x80070000u | kErrorDeviceNotConnected);

  constexpr uint32_t kData = kWords + 0x100;
  ctx.r3 = 1, ctx.r4 = kData;
  sub_82781170(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(kData), 1u);
  EXPECT_GT(u64(kData + 8), 0u);
  EXPECT_LE(u64(kData + 16), u64(kData + 8));
  EXPECT_EQ(u16(kData + 24), 'H');
  ctx.r3 = 0x100000, ctx.r4 = 0;
  sub_82781178(ctx, base);
  EXPECT_EQ(ctx.r3, 0x100000u);
  ctx.r3 = 0x100001, ctx.r4 = 2;
  sub_82781178(ctx, base);
  EXPECT_EQ(ctx.r3, 0x100000u + 3 * 0x4000u);
}

TEST_F(ContentRoutinesTest, CreateMountsThePackageAndCloseUnmountsIt) {
  describe("SAVE0001", u"My save");
  EXPECT_EQ(create(3), kErrorIoPending);
  EXPECT_EQ(u32(kOverlapped), kErrorFileNotFound) << "open existing of a missing package";
  EXPECT_EQ(create(2), kErrorIoPending);
  EXPECT_EQ(u32(kOverlapped), 0u);
  EXPECT_EQ(u32(kWords), 1u) << "created";
  EXPECT_EQ(create(2), kErrorIoPending);
  EXPECT_EQ(u32(kOverlapped), kErrorAlreadyExists) << "the root name is in use";

  // Files of the package are reached through the root name.
  put_string(kPath, "save:\\data.bin");
  ctx.r3 = kPath, ctx.r4 = 0x40000000u, ctx.r5 = 0, ctx.r6 = 0, ctx.r7 = 2, ctx.r8 = 0, ctx.r9 = 0;
  sub_82780CE0(ctx, base);
  const auto handle = static_cast<uint32_t>(ctx.r3);
  ASSERT_NE(handle, 0xFFFFFFFFu);
  ctx.r3 = handle;
  sub_82781478(ctx, base);
  EXPECT_TRUE(fs::exists(velra::platform::files::ContentFolder("SAVE0001") / "data.bin"));

  // Thumbnail write and read, with a buffer too small first.
  for (uint32_t i = 0; i < 64; ++i) put_u8(kImage + i, static_cast<uint8_t>(i * 3));
  clear_overlapped();
  ctx.r3 = 0, ctx.r4 = kContent, ctx.r5 = kImage, ctx.r6 = 64, ctx.r7 = kOverlapped;
  sub_82781148(ctx, base);
  EXPECT_EQ(ctx.r3, kErrorIoPending);
  orun::vfs::WaitForBackground();
  EXPECT_EQ(u32(kOverlapped), 0u);
  put_u32(kWords, 16);
  ctx.r3 = 0, ctx.r4 = kContent, ctx.r5 = kImage + 0x100, ctx.r6 = kWords, ctx.r7 = 0;
  sub_82781150(ctx, base);
  EXPECT_EQ(ctx.r3, kErrorInsufficientBuffer);
  EXPECT_EQ(u32(kWords), 64u);
  ctx.r3 = 0, ctx.r4 = kContent, ctx.r5 = kImage + 0x100, ctx.r6 = kWords, ctx.r7 = 0;
  sub_82781150(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(bytes(kImage + 0x100, 64), bytes(kImage, 64));

  // Creator: the local profile.
  clear_overlapped();
  ctx.r3 = 0, ctx.r4 = kContent, ctx.r5 = kWords, ctx.r6 = kWords + 8, ctx.r7 = kOverlapped;
  sub_82781158(ctx, base);
  EXPECT_EQ(ctx.r3, kErrorIoPending);
  EXPECT_EQ(u32(kWords), 1u);
  EXPECT_EQ(u64(kWords + 8), velra::platform::console::kLocalProfileXuid);

  // An open package is not deleted.
  ctx.r3 = 0, ctx.r4 = kContent, ctx.r5 = 0;
  sub_82781138(ctx, base);
  EXPECT_EQ(ctx.r3, kErrorSharingViolation);

  EXPECT_EQ(close_root("SAVE"), 0u);
  EXPECT_EQ(close_root(), 1168u) << "nothing mounted under the name";
  put_string(kPath, "save:\\data.bin");
  ctx.r3 = kPath, ctx.r4 = 0x80000000u, ctx.r5 = 0, ctx.r6 = 0, ctx.r7 = 3, ctx.r8 = 0, ctx.r9 = 0;
  sub_82780CE0(ctx, base);
  EXPECT_EQ(ctx.r3, 0xFFFFFFFFu);
  EXPECT_EQ(last_error(), kErrorPathNotFound);

  // Reopen, enumerate, delete.
  EXPECT_EQ(create(3), kErrorIoPending);
  EXPECT_EQ(u32(kWords), 2u) << "opened";
  EXPECT_EQ(close_root(), 0u);
  describe("SAVE0000", u"Other");
  EXPECT_EQ(create(1), kErrorIoPending);
  EXPECT_EQ(close_root(), 0u);
  ctx.r3 = 0, ctx.r4 = 1, ctx.r5 = 1, ctx.r6 = 0, ctx.r7 = 8, ctx.r8 = kWords, ctx.r9 = kWords + 4;
  sub_82781160(ctx, base);
  ASSERT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(kWords), 8u * 308u);
  auto enumerator = LookupAs<ContentEnumerator>(u32(kWords + 4));
  ASSERT_TRUE(enumerator);
  EXPECT_EQ(enumerator->Fill(base, kList, 8), 2u);
  EXPECT_EQ(guest::read_cstring(base, kList + 264), "SAVE0000");
  EXPECT_EQ(guest::read_cstring(base, kList + 308 + 264), "SAVE0001");
  EXPECT_EQ(u16(kList + 308 + 8), u'M');
  EXPECT_EQ(enumerator->Fill(base, kList, 8), 0u);
  ctx.r3 = u32(kWords + 4);
  sub_82781478(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);

  describe("SAVE0001");
  ctx.r3 = 0, ctx.r4 = kContent, ctx.r5 = 0;
  sub_82781138(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_FALSE(fs::exists(velra::platform::files::ContentFolder("SAVE0001")));
}

// One failed host step of a package's own files is the request's failure,
// never a success that left a cut file: an info file or thumbnail that does
// not reach the disk fails its create or write, a create-always whose old
// folder stays fails, and a delete whose folder stays keeps the package's
// info file and thumbnail with it.
TEST_F(ContentRoutinesTest, APackageFileThatIsNotWrittenOrRemovedFailsItsRequest) {
  using orun::vfs::Operation;
  Operation failing = Operation::kWrite;
  std::string failing_name;  // none while empty
  orun::vfs::SetFaultHook([&](Operation operation, const fs::path& host) {
    return operation == failing && host.filename() == failing_name ? orun::vfs::Error::kDiskFull
                                                                   : orun::vfs::Error::kNone;
  });
  const fs::path info = velra::platform::files::ContentInfoPath("SAVE0001", ".info");
  const fs::path thumbnail = velra::platform::files::ContentInfoPath("SAVE0001", ".png");
  const fs::path folder = velra::platform::files::ContentFolder("SAVE0001");
  describe("SAVE0001", u"My save");

  failing = Operation::kWrite, failing_name = "SAVE0001.info";
  EXPECT_EQ(create(2), kErrorIoPending);
  EXPECT_NE(u32(kOverlapped), 0u) << "an info file that was not written fails the create";
  EXPECT_EQ(close_root(), 1168u) << "nothing was mounted";

  failing_name.clear();
  EXPECT_EQ(create(2), kErrorIoPending);
  ASSERT_EQ(u32(kOverlapped), 0u);
  const auto info_bytes = fs::file_size(info);
  EXPECT_EQ(info_bytes, 4u + 2u * 7u);
  for (uint32_t i = 0; i < 16; ++i) put_u8(kImage + i, static_cast<uint8_t>(0xA0 + i));
  ctx.r3 = 0, ctx.r4 = kContent, ctx.r5 = kImage, ctx.r6 = 16, ctx.r7 = 0;
  sub_82781148(ctx, base);
  ASSERT_EQ(ctx.r3, 0u);
  failing = Operation::kWrite, failing_name = "SAVE0001.png";
  ctx.r3 = 0, ctx.r4 = kContent, ctx.r5 = kImage, ctx.r6 = 8, ctx.r7 = 0;
  sub_82781148(ctx, base);
  EXPECT_EQ(ctx.r3, kErrorWriteFault) << "a thumbnail that was not written";
  EXPECT_EQ(close_root(), 0u);

  // The folder cannot go: a create-always over it fails, and a delete keeps
  // the package whole.
  failing = Operation::kDelete, failing_name = "SAVE0001";
  EXPECT_EQ(create(2), kErrorIoPending);
  EXPECT_NE(u32(kOverlapped), 0u);
  EXPECT_EQ(close_root(), 1168u);
  ctx.r3 = 0, ctx.r4 = kContent, ctx.r5 = 0;
  sub_82781138(ctx, base);
  EXPECT_EQ(ctx.r3, kErrorAccessDenied);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(fs::file_size(info), info_bytes);
  EXPECT_EQ(fs::file_size(thumbnail), 16u);

  failing_name.clear();
  ctx.r3 = 0, ctx.r4 = kContent, ctx.r5 = 0;
  sub_82781138(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_FALSE(fs::exists(folder) || fs::exists(info) || fs::exists(thumbnail));
}

TEST_F(ContentRoutinesTest, NamesThatWouldLeaveTheContentFolderAreRefused) {
  for (std::string_view name : {"..", "a\\b", "../../x", "CON", "a:b"}) {
    describe(name);
    EXPECT_EQ(create(2), kErrorIoPending);
    EXPECT_EQ(u32(kOverlapped), kErrorInvalidName) << name;
  }
  describe("SAVE0001");
  for (std::string_view root : {"game", "cache", "toolongrootname", "a\\b"}) {
    EXPECT_EQ(create(2, root), kErrorIoPending);
    EXPECT_EQ(u32(kOverlapped), kErrorInvalidName) << root;
  }
  EXPECT_FALSE(fs::exists(root_ / "user" / "x"));
}

// A create runs on the durable devices' background thread: its block stays
// pending (997) while the disk works, and the root name is taken meanwhile.
// A package closed before its create ends is not mounted by it, and its root
// name is free again.
TEST_F(ContentRoutinesTest, ACreateIsPendingWhileTheDiskWorksAndACloseMeanwhileWins) {
  orun::HostMutex gate;
  std::unique_lock held(gate);
  orun::vfs::SetFaultHook([&](orun::vfs::Operation operation, const fs::path&) {
    if (operation == orun::vfs::Operation::kCreateFolder) std::lock_guard wait(gate);
    return orun::vfs::Error::kNone;
  });
  describe("SAVE0003");
  put_string(kRoot, "save");
  clear_overlapped();
  ctx.r3 = 0, ctx.r4 = kRoot, ctx.r5 = kContent, ctx.r6 = 2, ctx.r7 = kWords, ctx.r8 = 0,
  ctx.r9 = kOverlapped;
  sub_827811F8(ctx, base);
  EXPECT_EQ(ctx.r3, kErrorIoPending);
  EXPECT_EQ(u32(kOverlapped), kErrorIoPending) << "pending while the folder is made";
  constexpr uint32_t kSecond = kOverlapped + 0x40;
  ctx.r3 = 0, ctx.r4 = kRoot, ctx.r5 = kContent, ctx.r6 = 2, ctx.r7 = 0, ctx.r8 = 0,
  ctx.r9 = kSecond;
  sub_827811F8(ctx, base);
  EXPECT_EQ(ctx.r3, kErrorIoPending);
  EXPECT_EQ(close_root(), 0u);
  held.unlock();
  orun::vfs::WaitForBackground();
  EXPECT_EQ(u32(kOverlapped), 0u);
  EXPECT_EQ(u32(kSecond), kErrorAlreadyExists) << "the root name was taken meanwhile";
  EXPECT_TRUE(fs::is_directory(velra::platform::files::ContentFolder("SAVE0003")));
  EXPECT_FALSE(orun::vfs::FileSystem::Global().FindMount("save")) << "closed before it ended";
  EXPECT_EQ(create(3), kErrorIoPending);
  EXPECT_EQ(u32(kOverlapped), 0u) << "the root name is free";
  EXPECT_TRUE(orun::vfs::FileSystem::Global().FindMount("save"));
  EXPECT_EQ(close_root(), 0u);
}

// A package left open when the file system is reset (a new title run, or an
// earlier test that never closed it) does not keep its root name taken.
TEST_F(ContentRoutinesTest, ResetFreesRootNamesOfPackagesLeftOpen) {
  describe("SAVE0002");
  EXPECT_EQ(create(2), kErrorIoPending);
  EXPECT_EQ(u32(kOverlapped), 0u);
  orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
  EXPECT_EQ(create(2), kErrorIoPending);
  EXPECT_EQ(u32(kOverlapped), 0u) << "the root name is free again after the reset";
  EXPECT_EQ(close_root(), 0u);
}

}  // namespace

namespace {

// An info file is read no further than the largest size its format has (the
// type word and a name of the descriptor's 128 units): a longer one is
// damaged, listed by its folder without a name and logged.
TEST_F(ContentRoutinesTest, AnInfoFileLongerThanTheFormatIsDamaged) {
  struct Case {
    const char* name;
    size_t units;
    bool damaged;
  };
  const Case cases[] = {{"FULL", 128, false}, {"LONGER", 129, true}, {"GROWN", 1 << 19, true}};
  for (const Case& c : cases) {
    fs::create_directories(root_ / "user" / "content" / "data" / c.name);
    std::ofstream(root_ / "user" / "content" / "data" / c.name / "data") << "x";
    fs::create_directories(root_ / "user" / "content" / "info");
    std::string info{0, 0, 0, 1};
    for (size_t i = 0; i < c.units; ++i) info += {0, static_cast<char>('a' + i % 26)};
    std::ofstream(root_ / "user" / "content" / "info" / (std::string(c.name) + ".info"),
                  std::ios::binary)
        << info;
  }
  const auto listed = ListContent(1);
  ASSERT_TRUE(listed.has_value());
  const auto& items = *listed;
  ASSERT_EQ(items.size(), std::size(cases));
  for (const auto& item : items) {
    SCOPED_TRACE(item.file_name);
    const bool damaged = item.file_name != "FULL";
    EXPECT_EQ(item.content_type, 1u);
    EXPECT_EQ(item.display_name.size(), damaged ? 0u : 127u);
    if (!damaged) {
      EXPECT_EQ(item.display_name[126], u'a' + 126 % 26);
    }
    EXPECT_EQ(logged("kernel", "info of package " + item.file_name + " holds more than 260 bytes"),
              damaged);
  }
}

// A package folder that cannot be read lists nothing at all (not "no
// packages", which would make the saves look absent): the enumerator asks
// for the listing again and, when it keeps failing, answers 30 with no
// handle. Each failure is logged.
TEST_F(ContentRoutinesTest, AListingThatFailsIsAskedAgainAndNeverAnEmptyList) {
  const fs::path data = root_ / "user" / "content" / "data";
  fs::create_directories(data / "SAVE0001");
  std::ofstream(data / "SAVE0001" / "data") << "x";
  int failures = 0;
  orun::vfs::SetFaultHook([&](orun::vfs::Operation operation, const fs::path& host) {
    if (operation != orun::vfs::Operation::kRead || host != data || failures == 0) {
      return orun::vfs::Error::kNone;
    }
    if (failures > 0) --failures;
    return orun::vfs::Error::kIoError;
  });
  failures = -1;
  EXPECT_FALSE(ListContent(1).has_value());
  EXPECT_TRUE(logged("kernel", "could not be read"));
  for (const int times : {2, -1}) {
    SCOPED_TRACE(times);
    failures = times;
    put_u32(kWords, 0);
    ctx.r3 = 0, ctx.r4 = 1, ctx.r5 = 1, ctx.r6 = 0, ctx.r7 = 4, ctx.r8 = 0, ctx.r9 = kWords;
    sub_82781160(ctx, base);
    if (times > 0) {
      EXPECT_EQ(ctx.r3, kErrorSuccess) << "the third listing is taken";
      auto enumerator = LookupAs<ContentEnumerator>(u32(kWords));
      ASSERT_TRUE(enumerator);
      EXPECT_EQ(enumerator->items.size(), 1u);
    } else {
      EXPECT_EQ(ctx.r3, kErrorReadFault);
      EXPECT_EQ(u32(kWords), 0u) << "no handle";
    }
  }
}

// A package that cannot be read fails the listing rather than being left
// out of it: an entry whose type cannot be told, and a package folder with a
// damaged info file whose entries cannot be read. A link to nothing is no
// folder and is skipped; the same packages read whole are listed.
TEST_F(ContentRoutinesTest, APackageThatCannotBeReadFailsTheListing) {
  using orun::vfs::Error;
  using orun::vfs::Operation;
  const fs::path data = root_ / "user" / "content" / "data";
  const fs::path info = root_ / "user" / "content" / "info";
  fs::create_directories(info);
  for (const char* name : {"NAMED", "DAMAGED"}) {
    fs::create_directories(data / name);
    std::ofstream(data / name / "data") << "x";
  }
  std::ofstream(info / "NAMED.info", std::ios::binary) << std::string{0, 0, 0, 1, 0, 'S'};
  std::ofstream(info / "DAMAGED.info") << "x";
  // A link to nothing is no folder, and no failure either. Wine makes no
  // links: a plain file stands in for it there.
#ifdef _WIN32
  std::ofstream(data / "LINK") << "x";
#else
  fs::create_symlink(root_ / "nothing", data / "LINK");
#endif
  Operation fail_operation = Operation::kOpen;
  fs::path fail_path;
  orun::vfs::SetFaultHook([&](Operation operation, const fs::path& host) {
    return operation == fail_operation && host == fail_path ? Error::kIoError : Error::kNone;
  });
  const auto listed = ListContent(1);
  ASSERT_TRUE(listed.has_value());
  ASSERT_EQ(listed->size(), 2u);
  EXPECT_EQ((*listed)[0].file_name, "DAMAGED");
  EXPECT_EQ((*listed)[1].file_name, "NAMED");
  EXPECT_EQ((*listed)[1].display_name, u"S");
  EXPECT_TRUE(logged("kernel", "package LINK is not a folder; skipped"));
  struct Case {
    const char* what;
    Operation operation;
    const char* package;
    const char* logged;
  };
  const Case cases[] = {
      {"the type of a package", Operation::kStatus, "NAMED", "the type of NAMED could not be read"},
      {"the entries of a package whose info is damaged", Operation::kRead, "DAMAGED",
       "package DAMAGED, whose info holds 1 bytes, could not be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fail_operation = c.operation;
    fail_path = data / c.package;
    EXPECT_FALSE(ListContent(1).has_value());
    EXPECT_TRUE(logged("kernel", c.logged));
  }
  // The entries of a package whose info reads are not needed.
  fail_operation = Operation::kRead;
  fail_path = data / "NAMED";
  EXPECT_TRUE(ListContent(1).has_value());
}

// The folders of the device are made by the first package made, each on the
// disk with its entry in its parent; asking for the device's space makes
// none of them.
TEST_F(ContentRoutinesTest, TheDeviceFoldersAreMadeOnTheDisk) {
  using orun::vfs::Operation;
  std::vector<std::string> seen;
  orun::vfs::SetFaultHook([&](Operation operation, const fs::path& host) {
    if (operation == Operation::kCreateFolder || operation == Operation::kSync) {
      seen.push_back((operation == Operation::kSync ? "sync " : "mkdir ") +
                     host.lexically_relative(root_).generic_string());
    }
    return orun::vfs::Error::kNone;
  });
  constexpr uint32_t kData = kWords + 0x100;
  ctx.r3 = 1, ctx.r4 = kData;
  sub_82781170(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_GT(u64(kData + 8), 0u) << "the space of the folder above";
  EXPECT_FALSE(fs::exists(root_ / "user"));
  describe("SAVE0001");
  ASSERT_EQ(create(2), kErrorIoPending);
  ASSERT_EQ(u32(kOverlapped), 0u);
  ASSERT_GE(seen.size(), 8u);
  EXPECT_EQ(
      std::vector<std::string>(seen.begin(), seen.begin() + 8),
      (std::vector<std::string>{"mkdir user", "sync .", "mkdir user/content", "sync user",
                                "mkdir user/content/data", "sync user/content",
                                "mkdir user/content/data/SAVE0001", "sync user/content/data"}));
}

// A package's file kept aside: copied whole to content/unreadable as
// <package>-<file>, a copy of the same bytes kept once, other bytes under the
// next free number. A file that is not there has nothing to keep; one that
// cannot be read is not kept, and no copy is left.
TEST_F(ContentRoutinesTest, APackageFileIsKeptAsideUnderAFreeName) {
  using velra::platform::files::KeepPackageFile;
  using velra::platform::files::KeptFile;
  const fs::path package = root_ / "user" / "content" / "data" / "SAVE_A";
  const fs::path kept = root_ / "user" / "content" / "unreadable";
  fs::create_directories(package / "sub");
  auto write = [](const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  };
  auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  struct Case {
    const char* file;   // below the package
    const char* bytes;  // written there first (null: none)
    KeptFile::Result result;
    const char* name;  // of the copy
  };
  const Case cases[] = {
      {"data", "first", KeptFile::kKept, "SAVE_A-data"},
      {"data", "first", KeptFile::kKept, "SAVE_A-data"},
      {"data", "second", KeptFile::kKept, "SAVE_A-data-2"},
      {"sub\\data", "nested", KeptFile::kKept, "SAVE_A-sub-data"},
      {"missing", nullptr, KeptFile::kAbsent, nullptr},
      {"..", nullptr, KeptFile::kFailed, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string relative = c.file;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    if (c.bytes) write(package / relative, c.bytes);
    const KeptFile result = KeepPackageFile("SAVE_A", c.file);
    EXPECT_EQ(result.result, c.result) << result.why;
    if (c.name) {
      EXPECT_EQ(result.path, kept / c.name);
      EXPECT_EQ(read(kept / c.name), c.bytes);
    }
  }
  EXPECT_EQ(read(kept / "SAVE_A-data"), "first") << "the first copy stays";
  EXPECT_FALSE(fs::exists(kept / "SAVE_A-data-3"));

  // A file that cannot be read.
  write(package / "data", "third");
  orun::vfs::SetFaultHook([&](orun::vfs::Operation operation, const fs::path& host) {
    return operation == orun::vfs::Operation::kRead && host == package / "data"
               ? orun::vfs::Error::kIoError
               : orun::vfs::Error::kNone;
  });
  EXPECT_EQ(KeepPackageFile("SAVE_A", "data").result, KeptFile::kFailed);
  EXPECT_FALSE(fs::exists(kept / "SAVE_A-data-3"));

  // A folder of kept copies that cannot be read to its end: a number taken
  // from part of it could name a copy kept already, so nothing is written.
  orun::vfs::SetFaultHook([&](orun::vfs::Operation operation, const fs::path& host) {
    return operation == orun::vfs::Operation::kRead && host == kept ? orun::vfs::Error::kIoError
                                                                    : orun::vfs::Error::kNone;
  });
  const KeptFile unlisted = KeepPackageFile("SAVE_A", "data");
  EXPECT_EQ(unlisted.result, KeptFile::kFailed);
  EXPECT_NE(unlisted.why.find("could not be listed"), std::string::npos) << unlisted.why;
  EXPECT_FALSE(fs::exists(kept / "SAVE_A-data-3"));
  EXPECT_EQ(read(kept / "SAVE_A-data"), "first");
  EXPECT_EQ(read(kept / "SAVE_A-data-2"), "second");
}

}  // namespace
