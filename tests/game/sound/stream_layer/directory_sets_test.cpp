// The library root and the resolution of names against it, the device-prefix
// test, and directory handle sets: sizing, building in caller or heap memory,
// and matching paths against them.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "sound/stream_layer/job_records.h"
#include "sound/stream_layer/module_records.h"
#include "stream_layer_fixture.h"

namespace {

using namespace velra::game::stream_layer;

// Checks, by direct calls on guest memory, how paths are rooted and how sets of open directory
// handles are built and searched. Arguments go into r3 and up, and the results are read from r3,
// the guest buffers and the posted error texts. The root set first decides how relative names
// resolve later. A set is sized by a directory walk, filled with a handle for each directory that
// opens, and linked at the head of the list that path matching follows. Several helpers reuse
// kPath and kOut, so a result must be read before the next call.
constexpr uint32_t kPath = 0x83100000;
constexpr uint32_t kOut = 0x83100400;
constexpr uint32_t kSet = 0x83110000;
constexpr uint32_t kMemory = 0x83120000;

class DirectorySetTest : public velra::test::StreamLayerTest {
 protected:
  // The routines read these strings from guest memory, so they must be in place before the first
  // call. The default root has a drive name of three letters, which sets it apart from the
  // one-letter and five-letter drives in the cases.
  void SetUp() override {
    StreamLayerTest::SetUp();
    put_string(kShortPrefixText, "q:");
    put_string(kDevicePrefixText, "disc:");
    put_string(kDefaultRootText, "abc:\\");
    put_string(kFormatWalkName, "\\%s");  // the walk's separator and entry name
  }
  // A null path reaches the routine as r3 = 0, which selects the default root.
  void set_root(const char* path) {
    if (path != nullptr) put_string(kPath, path);
    ctx.r3 = path == nullptr ? 0 : kPath;
    sub_829B55A8(ctx, base);
  }
  std::string root() const { return guest::read_cstring(base, kRootPath, 300); }
  std::string resolve(const std::string& name) {
    put_string(kPath, name);
    // The output buffer is 260 bytes, 259 characters and the terminator, so this byte just past it
    // must survive.
    put_u8(kOut + 260, 0xEE);
    ctx.r3 = kPath, ctx.r4 = kOut;
    sub_829B5448(ctx, base);
    EXPECT_EQ(u8(kOut + 260), 0xEE) << "the buffer's end";
    return guest::read_cstring(base, kOut, 300);
  }
  // A set over root with depth, as the builder leaves it.
  void put_set(uint32_t set, const std::string& root_path, int32_t depth, uint32_t next = 0) {
    put_string(set + 32, root_path);
    put_u32(set + 292, static_cast<uint32_t>(root_path.size()));
    put_u32(set + 296, static_cast<uint32_t>(depth));
    put_u32(set + 4, next);
  }
  uint32_t match(uint32_t set, const std::string& path) {
    put_string(kPath, path);
    // A value that is neither 0 nor 1 shows whether the routine wrote a result at all.
    put_u32(kOut, 0xAAAA);
    ctx.r3 = set, ctx.r4 = kPath, ctx.r5 = kOut;
    sub_829B4C30(ctx, base);
    return u32(kOut);
  }
  int32_t open_set(const std::string& path, int32_t depth, uint32_t memory, uint32_t size) {
    put_string(kPath, path);
    put_u32(kOut, 0xAAAA);
    ctx.r3 = kPath, ctx.r4 = static_cast<uint32_t>(depth), ctx.r5 = memory, ctx.r6 = size,
    ctx.r7 = kOut;
    sub_829B5038(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
};

// The test answers 0 for a match and 1 otherwise. Both prefixes include the colon and ignore
// letter case, so "q:" alone matches while "q" and "dis:" do not.
TEST_F(DirectorySetTest, DevicePrefixTest) {
  const std::pair<const char*, uint64_t> cases[] = {
      {"disc:\\a", 0}, {"DiSC:\\a", 0}, {"Q:\\x", 0},     {"q:", 0},
      {"dis:\\a", 1},  {"q", 1},        {"cache:\\a", 1},
  };
  for (const auto& [path, expected] : cases) {
    put_string(kPath, path);
    ctx.r3 = kPath;
    sub_829B5540(ctx, base);
    EXPECT_EQ(ctx.r3, expected) << path;
  }
}

// The drive length is the number of characters before the colon: "D:\data\" gives 1 and
// "cache:\sub\" gives 5. Device prefixes become "D:" first, so "DISC:\data" also gives 1. A colon
// in first place leaves no drive name and is refused like a missing one.
TEST_F(DirectorySetTest, SetRoot) {
  struct Case {
    const char* path;
    std::string root;
    uint32_t drive;
    uint32_t text;  // posted when the path is refused
  };
  const std::string long_path = "cache:\\" + std::string(251, 'a');  // 259 with the backslash
  // 7 + 252 characters and the added backslash make 260, which leaves no room for the terminator
  // in the 260-byte field.
  const std::string too_long = "cache:\\" + std::string(252, 'a');
  const Case cases[] = {
      {"DISC:\\data", "D:\\data\\", 1, 0},
      {"cache:\\sub\\", "cache:\\sub\\", 5, 0},
      {"q:\\x", "D:\\x\\", 1, 0},
      {nullptr, "abc:\\", 3, 0},
      {"nocolon", "", 0, kTextRootNoColon},
      {":abc", "", 0, kTextRootNoColon},
      {"x", "", 0, kTextRootShort},
      {"x:", "x:\\", 1, 0},  // two characters are enough
      {long_path.c_str(), long_path + "\\", 5, 0},
      {too_long.c_str(), "", 0, kTextRootShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path == nullptr ? "default" : c.path);
    // A full field of an old root: every byte past the new text is cleared.
    guest::fill_guest(base, kRootPath, 'o', 259);
    put_u8(kRootPath + 259, 0);
    put_u32(kDriveLength, 0);
    set_root(c.path);
    EXPECT_EQ(root(), c.root);
    std::vector<uint8_t> field(260, 0);
    std::copy(c.root.begin(), c.root.end(), field.begin());
    // For a refused path the expected field is all zeros, so the old root must be gone and not
    // kept.
    EXPECT_EQ(bytes(kRootPath, 260), field);
    EXPECT_EQ(u32(kDriveLength), c.drive);
    if (c.text != 0) {
      EXPECT_TRUE(posted(c.text));
    }
  }
}

// A name with a device is kept apart from the "disc:" rewrite, a leading backslash takes only the
// root's drive, and other names are appended to the whole root. The root has 8 characters, so 251
// more reach the limit of 259. A name that does not fit yields an empty string, not a cut one.
TEST_F(DirectorySetTest, ResolveAgainstTheRoot) {
  set_root("disc:\\data");
  ASSERT_EQ(root(), "D:\\data\\");
  const std::pair<std::string, std::string> cases[] = {
      {"", "D:\\data\\"},
      {"DISC:\\a.bin", "D:\\a.bin"},
      {"Q:\\a.bin", "Q:\\a.bin"},  // only the five-character prefix is rewritten
      {"cache:\\a.bin", "cache:\\a.bin"},
      {"\\top.bin", "D:\\top.bin"},
      {"rel\\f.bin", "D:\\data\\rel\\f.bin"},
      {std::string(251, 'n'), "D:\\data\\" + std::string(251, 'n')},  // 259 characters
      {std::string(252, 'n'), ""},                                    // refused
      {"cache:\\" + std::string(253, 'n'), ""},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(resolve(name), expected) << name;
}

// The root must match without regard to case, and depth is the number of folders allowed between
// the root and the file name. With depth 0 "file.bin" matches but "sub\file.bin" does not; depth 1
// admits "sub" but not "sub\deeper".
TEST_F(DirectorySetTest, MatchOneSetByRootAndDepth) {
  put_set(kSet, "d:\\abc\\defgh", 0);  // 12 characters
  EXPECT_EQ(match(kSet, "d:\\abc\\defgh\\file.bin"), 1u);
  EXPECT_EQ(match(kSet, "D:\\ABC\\DEFGH\\file.bin"), 1u);
  EXPECT_EQ(match(kSet, "d:\\abc\\defgh\\sub\\file.bin"), 0u);
  EXPECT_EQ(match(kSet, "d:\\abc\\other\\file.bin"), 0u);
  EXPECT_EQ(match(kSet, "d:\\abc"), 0u);
  put_u32(kSet + 296, 1);
  EXPECT_EQ(match(kSet, "d:\\abc\\defgh\\sub\\file.bin"), 1u);
  EXPECT_EQ(match(kSet, "d:\\abc\\defgh\\sub\\deeper\\file.bin"), 0u);
  // A depth of -1 sets no limit.
  put_u32(kSet + 296, 0xFFFFFFFF);
  EXPECT_EQ(match(kSet, "d:\\abc\\defgh\\sub\\deeper\\file.bin"), 1u);
  put_u32(kSet + 292, 300);  // a length past the root field matches nothing
  EXPECT_EQ(match(kSet, "d:\\abc\\defgh\\x"), 0u);

  // With no set the result word stays as it was, so a caller can't read it as an answer without
  // checking for the error.
  EXPECT_EQ(match(0, "d:\\abc\\defgh\\x"), 0xAAAAu);
  EXPECT_TRUE(posted(kTextMatchArgument));
}

TEST_F(DirectorySetTest, MatchAllSetsInListOrder) {
  put_string(kPath, "d:\\two\\f.bin");
  put_u32(kOut, 0xAAAA);
  ctx.r3 = kPath, ctx.r4 = kOut;
  sub_829B4F70(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(kOut), 0u) << "no set registered";

  // Depth -1 rules out a miss by depth, so the first set fails on its root alone and the search
  // has to follow its link at +4.
  put_set(kSet, "d:\\one", -1, kSet + 0x1000);
  put_set(kSet + 0x1000, "d:\\two", 0);
  put_u32(kSetListHead, kSet);
  ctx.r3 = kPath, ctx.r4 = kOut;
  sub_829B4F70(ctx, base);
  EXPECT_EQ(u32(kOut), 1u) << "the second set matches";

  ctx.r3 = kPath, ctx.r4 = 0;
  sub_829B4F70(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(ctx.r3), -1);
  EXPECT_TRUE(posted(kTextMatchAllArgument));
}

// Offset +16 holds the set's size in bytes, +20 the offset of the next free handle and +300 the
// number of handles. Handles are 4 bytes each from +304, so a size of 312 takes two, at 304 and
// 308.
TEST_F(DirectorySetTest, DirectoryCallbackStopsWhenTheSetIsFull) {
  const auto cache = mount_roots();
  std::filesystem::create_directories(cache / "d1");
  put_string(kPath, "cache:\\d1");
  put_u32(kSet + 16, 312);  // room for two handles
  put_u32(kSet + 20, 304);
  auto callback = [&](const char* path) {
    put_string(kPath, path);
    ctx.r3 = kSet, ctx.r4 = kPath;
    sub_829B4B68(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  };
  EXPECT_EQ(callback("cache:\\d1"), 0);
  EXPECT_NE(u32(kSet + 304), 0xFFFFFFFFu);
  // A directory that can't be opened is posted but still answers 0, so one bad folder does not
  // count as a full set.
  EXPECT_EQ(callback("cache:\\missing"), 0);
  EXPECT_TRUE(posted(kTextDirectoryOpen));
  EXPECT_EQ(u32(kSet + 20), 308u) << "a failed open keeps no slot";
  EXPECT_EQ(u32(kSet + 300), 1u);
  EXPECT_EQ(callback("cache:\\d1"), 0);
  EXPECT_EQ(u32(kSet + 20), 312u);
  // This word lies where a third handle would go.
  put_u32(kSet + 312, 0x5A5A5A5A);
  EXPECT_EQ(callback("cache:\\d1"), -1);
  EXPECT_TRUE(posted(kTextSetFull));
  EXPECT_EQ(u32(kSet + 312), 0x5A5A5A5Au) << "nothing written past the set";
}

// The starting folder itself is not counted, and "deep" lies one level below the limit. The five
// handles take 20 bytes after the 304-byte header, and the reported size is 4 bytes more than that
// sum.
TEST_F(DirectorySetTest, FiveDirectoriesMakeA328ByteSet) {
  const auto cache = mount_roots();
  for (const char* dir : {"t/a", "t/a/x", "t/a/x/deep", "t/b", "t/c", "t/d"}) {
    std::filesystem::create_directories(cache / dir);
  }
  put_string(kPath, "cache:\\t");
  ctx.r3 = kPath, ctx.r4 = 1, ctx.r5 = kOut;  // depth 1: a, a\x, b, c, d
  sub_829B4E60(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(kOut), 328u);

  ctx.r3 = kPath, ctx.r4 = 1, ctx.r5 = 0;
  sub_829B4E60(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(ctx.r3), -1);
  EXPECT_TRUE(posted(kTextSizeResult));

  // Built from the heap: sized by the same walk, every directory held.
  ASSERT_EQ(open_set("cache:\\t\\", 1, 0, 0), 0);
  const uint32_t set = u32(kOut);
  ASSERT_NE(set, 0u);
  EXPECT_EQ(u32(set + 12), 1u);
  EXPECT_EQ(u32(set + 300), 5u);
  EXPECT_EQ(u32(set + 24), kSetBuilt);
  EXPECT_EQ(guest::read_cstring(base, set + 32, 260), "cache:\\t");
  // The trailing backslash of the argument is gone, so the length is that of "cache:\t".
  EXPECT_EQ(u32(set + 292), 8u);
  EXPECT_EQ(u32(kSetListHead), set);
}

// The least set is the 304-byte header and one handle, 308 bytes. The refusal at 307 clears the
// result and leaves the list empty.
TEST_F(DirectorySetTest, CallerMemoryMustHoldMoreThan307Bytes) {
  const auto cache = mount_roots();
  std::filesystem::create_directories(cache / "t" / "a");
  EXPECT_EQ(open_set("cache:\\t", 0, kMemory, 307), -1);
  EXPECT_TRUE(posted(kTextOpenMemory));
  EXPECT_EQ(u32(kOut), 0u);
  EXPECT_EQ(u32(kSetListHead), 0u);

  // Rounding the address up to a multiple of 4 costs 3 bytes, so 311 bytes leave exactly 308. The
  // set keeps the caller's unaligned address at +8 and the reduced size at +16.
  ASSERT_EQ(open_set("cache:\\t", 0, kMemory + 1, 308 + 3), 0);
  const uint32_t set = kMemory + 4;
  EXPECT_EQ(u32(kOut), set);
  EXPECT_EQ(u32(set + 8), kMemory + 1);
  EXPECT_EQ(u32(set + 12), 0u);
  EXPECT_EQ(u32(set + 16), 308u);
  EXPECT_EQ(u32(set + 300), 1u);
  EXPECT_EQ(u32(kSetListHead), set);

  // A second set goes to the head, before the first.
  ASSERT_EQ(open_set("cache:\\t", 0, kMemory + 0x1000, 400), 0);
  EXPECT_EQ(u32(kSetListHead), kMemory + 0x1000);
  // The list is linked both ways: +4 leads to the next set and +0 back to the previous one.
  EXPECT_EQ(u32(kMemory + 0x1000 + 4), set);
  EXPECT_EQ(u32(set + 0), kMemory + 0x1000);

  ctx.r3 = kPath, ctx.r4 = 0, ctx.r5 = 0, ctx.r6 = 400, ctx.r7 = 0;
  sub_829B5038(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(ctx.r3), -1);
  EXPECT_TRUE(posted(kTextOpenResult));
}

}  // namespace
