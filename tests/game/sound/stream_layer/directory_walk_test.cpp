// Directory walks over a folder tree of the host, mounted as a guest device:
// the record's set-up, the path bounds, what is reported and counted, the
// depth and the early end.
#include <filesystem>
#include <fstream>
#include <random>

#include "orun/vfs.h"
#include "sound/stream_layer/module_records.h"
#include "sound/streaming/library_test.h"

namespace velra::test {
namespace {

using namespace game::stream_layer;
namespace fs = std::filesystem;

// Runs walks over a temporary host folder, mounted as guest device "t:", and compares the paths
// given to a fake guest callback with those expected. SetUp makes the walk record and then
// registers the callback; flags() changes what is reported, and walk() starts from a path with a
// depth limit and a counter. The callback's answer steers the walk: 0 goes on, while the -5 used
// here ends it and becomes the result. kMemory and kRecord are the same address, so the creation
// and clearing tests work on the record that SetUp made.
constexpr uint32_t kMemory = 0x83100000;
constexpr uint32_t kRecord = 0x83100000;
constexpr uint32_t kPath = 0x83100200;
constexpr uint32_t kCounter = 0x83100400;
constexpr uint32_t kCallback = 0x82A70800;
// Errors come back sign-extended, so the tests compare all 64 bits of r3.
constexpr uint64_t kMinusOne = 0xFFFFFFFFFFFFFFFFull;

class DirectoryWalkTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // The random number and the test's name keep runs in parallel from sharing a folder.
    root_ = fs::temp_directory_path() /
            ("directory_walk_" + std::to_string(std::random_device{}()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_);
    orun::vfs::FileSystem::Global().Reset({});
    orun::vfs::FileSystem::Global().Mount("t", root_, false);
    text(kFormatWalkName, "\\%s");
    text(kTextWalkTooLong, "path too long");
    // The value registered with the callback returns in r3 of each report, and the path's address
    // is in r4. The path is copied out at once because the walk builds its paths in one field of
    // the record.
    fake(kCallback, [this](PPCContext& c, uint8_t* b) {
      EXPECT_EQ(guest::r32(c.r3), 0xCAFEu);
      reported.push_back(guest::read_cstring(b, guest::r32(c.r4)));
      // The path is added before the test, so answer_at counts from 1 and its default of 0 matches
      // no report. Clearing the list restarts the count.
      c.r3 = guest::sign_extend(reported.size() == answer_at ? answer : 0);
    });
    // The new record's address goes to the word after kCounter, which keeps it apart from the
    // count.
    ctx.r3 = kRecord, ctx.r4 = sizeof(DirectoryWalk), ctx.r5 = kCounter + 4;
    sub_829B96C8(ctx, base);
    ctx.r3 = kRecord, ctx.r4 = kCallback, ctx.r5 = 0xCAFE;
    sub_829B97E0(ctx, base);
  }
  // The device is unmounted before its folder is deleted, and the error code keeps a failed delete
  // from throwing.
  void TearDown() override {
    orun::vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    fs::remove_all(root_, ec);
    LibraryTest::TearDown();
  }
  void file(const fs::path& relative) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << "x";
  }
  void folder(const fs::path& relative) { fs::create_directories(root_ / relative); }
  void flags(uint32_t value) {
    ctx.r3 = kRecord, ctx.r4 = value;
    sub_829B9798(ctx, base);
  }
  int64_t walk(std::string_view path, int32_t depth) {
    put_string(kPath, path);
    // The odd start value shows that the walk sets the counter itself, even when it ends early.
    put_u32(kCounter, 0x77);
    ctx.r3 = kRecord, ctx.r4 = kPath, ctx.r5 = static_cast<uint32_t>(depth), ctx.r6 = kCounter;
    sub_829B99D0(ctx, base);
    return static_cast<int64_t>(ctx.r3);
  }
  const DirectoryWalk& record() const { return guest::at<DirectoryWalk>(base, kRecord); }

  fs::path root_;
  std::vector<std::string> reported;
  size_t answer_at = 0;  // the report that answers `answer`
  int32_t answer = 0;
};

// The record needs 280 bytes after its address is rounded up to a multiple of 4. From kMemory + 2
// that costs 2 bytes, so 282 is just enough and 281 leaves 279.
TEST_F(DirectoryWalkTest, ARecordFitsBehindItsAlignmentOrIsRefused) {
  text(kTextWalkCreateSize, "too small");
  constexpr uint32_t kOut = 0x83100800;
  struct Case {
    uint32_t memory, size;
    bool made;
  } cases[] = {{kMemory + 2, 282, true},
               {kMemory + 2, 281, false},
               {kMemory, 279, false},
               {kMemory, 280, true}};
  for (const Case& c : cases) {
    guest::fill_guest(base, kMemory, 0xEE, 0x200);
    put_u32(kOut, 0x1234);
    ctx.r3 = c.memory, ctx.r4 = c.size, ctx.r5 = kOut;
    sub_829B96C8(ctx, base);
    const uint32_t record = (c.memory + 3) & ~3u;
    if (c.made) {
      EXPECT_EQ(ctx.r3, 0u);
      EXPECT_EQ(u32(kOut), record);
      EXPECT_EQ(u32(record), 3u);
      EXPECT_EQ(u8(record + 279), 0);
      // In the cases that succeed, this is also the first byte after the 280-byte record.
      EXPECT_EQ(u8(c.memory + c.size), 0xEE);
    } else {
      EXPECT_EQ(ctx.r3, kMinusOne) << c.size;
      // A refusal clears the result word but leaves the memory itself untouched.
      EXPECT_EQ(u32(kOut), 0u);
      EXPECT_EQ(u8(record), 0xEE);
    }
  }
}

TEST_F(DirectoryWalkTest, ClearingARecordZerosIts280BytesOnly) {
  guest::fill_guest(base, kRecord, 0xEE, 281);
  ctx.r3 = kRecord;
  sub_829B9768(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(bytes(kRecord, 280), std::vector<uint8_t>(280, 0));
  EXPECT_EQ(u8(kRecord + 280), 0xEE);
}

// The path field holds 260 bytes. A start path of 257 characters leaves room for a backslash, a
// one-letter name and the terminator; with 258 not even the shortest name fits, so the walk is
// refused before it reports anything.
TEST_F(DirectoryWalkTest, A257CharacterPathIsWalkedAnd258Refused) {
  // "t:" and three components of 85 characters: 257 characters.
  const std::string part(84, 'p');
  const std::string path = "t:\\" + part + "\\" + part + "\\" + part;
  ASSERT_EQ(path.size(), 257u);
#if defined(_WIN32)
  // The host folder behind "t:" adds its own length to the guest path, and
  // the Windows file API refuses host paths of 260 characters or more; the
  // guest field's bound is the same on both builds and the native run shows it.
  if ((root_ / part / part / part / "bc").string().size() >= 260) {
    GTEST_SKIP() << "host path too long for the Windows file API";
  }
#endif
  file(fs::path(part) / part / part / "a");
  file(fs::path(part) / part / part / "bc");
  flags(kWalkReportFiles);
  // "a" fills the 260-byte field to its last byte; "bc" would not fit.
  EXPECT_EQ(walk(path, 0), -1);
  EXPECT_EQ(reported, std::vector<std::string>{path + "\\a"});
  EXPECT_EQ(u32(kCounter), 1u);
  EXPECT_EQ(hook_texts, std::vector<std::string>{"path too long"});

  fs::remove(root_ / part / part / part / "bc");
  reported.clear();
  EXPECT_EQ(walk(path, 0), 0);
  EXPECT_EQ(reported, std::vector<std::string>{path + "\\a"});

  reported.clear();
  hook_texts.clear();
  EXPECT_EQ(walk(path + "q", 0), -1);
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(hook_texts, std::vector<std::string>{"path too long"});
}

// The field starts at +12 and ends before +272, which is still inside the 280-byte record. Copying
// these 303 characters first and checking later would overwrite the record's own data there, and
// the marker would show it.
TEST_F(DirectoryWalkTest, APathTooLongForTheRecordIsRefusedBeforeItIsCopied) {
  const std::string path = "t:\\" + std::string(300, 'x');
  put_u8(kRecord + 12 + 260, 0x5A);
  EXPECT_EQ(walk(path, 0), -1);
  EXPECT_EQ(u8(kRecord + 12), 0);
  EXPECT_EQ(u8(kRecord + 12 + 260), 0x5A);
  EXPECT_EQ(u32(kCounter), 0u);
}

// Without this step the backslash put before each name would double it, giving "D:\music\\name".
TEST_F(DirectoryWalkTest, ATrailingBackslashIsDroppedFromTheStartPath) {
  EXPECT_EQ(walk("D:\\music\\", 0), 0);  // no such device: an empty folder
  EXPECT_EQ(record().length, 8);
  EXPECT_EQ(guest::read_cstring(base, kRecord + 12, 8), "D:\\music");
}

// The counter holds the reports answered with 0, so the one that ended the walk is left out, and
// "d" is not reached.
TEST_F(DirectoryWalkTest, AMinusFiveFromTheThirdReportEndsTheWalkAfterTwoCounted) {
  for (const char* name : {"a", "b", "c", "d"}) file(name);
  answer_at = 3;
  answer = -5;
  EXPECT_EQ(walk("t:\\", 0), -5);
  EXPECT_EQ(reported, (std::vector<std::string>{"t:\\a", "t:\\b", "t:\\c"}));
  EXPECT_EQ(u32(kCounter), 2u);
}

// ".git" is neither reported nor entered. No flags are set here, so this also shows that a new
// record reports both files and folders.
TEST_F(DirectoryWalkTest, DotFoldersAreNeverEnteredWhileDotFilesAreReported) {
  file(".hidden");
  file(fs::path(".git") / "inside");
  file(fs::path("music") / "track");
  EXPECT_EQ(walk("t:", -1), 0);
  EXPECT_EQ(reported, (std::vector<std::string>{"t:\\.hidden", "t:\\music", "t:\\music\\track"}));
  EXPECT_EQ(u32(kCounter), 3u);
  // The field is extended for each entry, and its length must be back to that of "t:" after the
  // walk returns from "music".
  EXPECT_EQ(record().length, 2);
}

// Depth counts the folder levels entered below the start. "leaf" lies inside three folders, so
// depth 2 sees "three" but does not open it, and depth 3 reaches the file. A folder's contents
// come before the next entry beside it, which puts "leaf" ahead of "top". With flags 0 nothing is
// reported, and the count stays 0.
TEST_F(DirectoryWalkTest, TheDepthLimitsTheLevelsEnteredAndTheFlagsWhatIsReported) {
  file(fs::path("one") / "two" / "three" / "leaf");
  file("top");
  struct Case {
    uint32_t flags;
    int32_t depth;
    std::vector<std::string> expected;
  } cases[] = {
      {kWalkReportFolders, 0, {"t:\\one"}},
      {kWalkReportFolders, 1, {"t:\\one", "t:\\one\\two"}},
      {kWalkReportFolders, -1, {"t:\\one", "t:\\one\\two", "t:\\one\\two\\three"}},
      {kWalkReportFiles, 2, {"t:\\top"}},
      {kWalkReportFiles, 3, {"t:\\one\\two\\three\\leaf", "t:\\top"}},
      {0, -1, {}},
  };
  for (const Case& c : cases) {
    reported.clear();
    // The flags stay in the record between walks, so each case must set its own.
    flags(c.flags);
    EXPECT_EQ(walk("t:", c.depth), 0);
    EXPECT_EQ(reported, c.expected) << c.flags << " " << c.depth;
    EXPECT_EQ(u32(kCounter), c.expected.size());
  }
}

// A null record and a null path share one message; the other three calls have their own. The last
// call passes enough memory, so the missing result address is the only ground for refusing it.
TEST_F(DirectoryWalkTest, NullRecordsAreReported) {
  text(kTextWalkArgs, "walk args");
  text(kTextWalkFlagsNull, "flags null");
  text(kTextWalkCallbackNull, "callback null");
  text(kTextWalkCreateArgs, "create args");
  ctx.r3 = 0, ctx.r4 = kPath;
  sub_829B99D0(ctx, base);
  EXPECT_EQ(ctx.r3, kMinusOne);
  ctx.r3 = kRecord, ctx.r4 = 0;
  sub_829B99D0(ctx, base);
  EXPECT_EQ(ctx.r3, kMinusOne);
  ctx.r3 = 0, ctx.r4 = 1;
  sub_829B9798(ctx, base);
  EXPECT_EQ(ctx.r3, kMinusOne);
  ctx.r3 = 0;
  sub_829B97E0(ctx, base);
  EXPECT_EQ(ctx.r3, kMinusOne);
  ctx.r3 = kMemory, ctx.r4 = 280, ctx.r5 = 0;
  sub_829B96C8(ctx, base);
  EXPECT_EQ(ctx.r3, kMinusOne);
  EXPECT_EQ(hook_texts, (std::vector<std::string>{"walk args", "walk args", "flags null",
                                                  "callback null", "create args"}));
}

}  // namespace
}  // namespace velra::test
