// Full-resolution photos: the file store's request of a PNG for a photo data
// file, its name in the photo folder, the capture arm of the frame resolve,
// and the album's thumbnail size word.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <thread>

#include "core/system_services/photo_files.h"
#include "hires_photos.h"
#include "native60_test.h"
#include "orun/cvar.h"
#include "orun/vfs.h"

namespace velra::test {
namespace {

namespace fs = std::filesystem;
namespace hp = native60::hires_photos;
using namespace game::photo;

constexpr uint32_t kPath = 0x83100100;

std::string flag(const char* name) { return orun::cvar::FindFlag(name)->value; }

class PhotosTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    root_ = fs::temp_directory_path() / ("hires_photos_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "game");
    fs::create_directories(root_ / "cache");
    fs::create_directories(root_ / "photos");
    orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
    ctx.r3 = 0, ctx.r4 = 0x4000, ctx.r5 = 0;
    sub_82783CC8(ctx, base);  // mounts "cache:"
    ASSERT_EQ(ctx.r3, 0u);
    put_u32(kFileHandle, 0xFFFFFFFFu);
    hp::SetFolderForTest(root_ / "photos");
    hp::SetClockForTest(1'700'000'000);
    // The photo of slot 2, tagged.
    put_u32(kStoringSlot, 2);
    put_string(kSlotImages + 2 * kSlotImageStride, "PTC+");
    put_u32(kSlotImageBytes + 8, 512);
    for (const char* name : {"hires_resolve_capture_path", "hires_resolve_capture_request",
                             "hires_resolve_capture_arm"}) {
      set_flag(name, orun::cvar::FindFlag(name)->default_value);
    }
  }
  void TearDown() override {
    orun::vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    fs::remove_all(root_, ec);
    Native60Test::TearDown();
  }
  // Stores the slot's image under `path` through the hook; the store's
  // result. The write is waited for and the file closed.
  uint32_t store(const std::string& path) {
    put_string(kPath, path);
    ctx.r3 = kPath;
    sub_82411360(ctx, base);
    const auto result = static_cast<uint32_t>(ctx.r3);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (u32(kStartError) == kPending && u32(kOverlapped) == kStatusPending &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (u32(kFileHandle) != 0xFFFFFFFFu) {
      ctx.r3 = u32(kFileHandle);
      sub_82781478(ctx, base);
      put_u32(kFileHandle, 0xFFFFFFFFu);
    }
    return result;
  }
  fs::path root_;
};

TEST_F(PhotosTest, AStoredPhotoDataFileRequestsAPng) {
  set_flag("velra_hires_photos", "true");
  struct Case {
    const char* path;
    bool stored;
    bool requested;
  };
  const Case cases[] = {
      {"cache:\\photodata.ptc", true, true},
      {"cache:\\album\\photodata.ptc", false, false},  // no such folder: the store fails
      {"cache:\\xphotodata.ptc", true, true},
      {"cache:\\hotodata.ptc", true, false},  // the 12-character tail
      {"cache:\\photodata.ptc2", true, false},
  };
  int requests = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(store(c.path), c.stored ? 1u : 0u);
    if (c.requested) ++requests;
    EXPECT_EQ(flag("hires_resolve_capture_request"), std::to_string(requests));
  }
  EXPECT_TRUE(fs::exists(root_ / "cache" / "photodata.ptc")) << "the game's own store ran";
  const fs::path path = fs::u8path(flag("hires_resolve_capture_path"));
  EXPECT_EQ(path.parent_path(), root_ / "photos");
  EXPECT_TRUE(std::regex_match(path.filename().string(),
                               std::regex(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.png)")))
      << path;
  EXPECT_EQ(core_lines("VELRA photo: -> ").size(), 2u);
}

TEST_F(PhotosTest, NoRecordOrTheFlagOffRequestsNothing) {
  struct Case {
    const char* name;
    uint32_t index;
    const char* tag;
    bool flag_on;
  };
  const Case cases[] = {
      {"index 9", 9, "PTC+", true},
      {"no tag", 2, "PTC-", true},
      {"flag off", 2, "PTC+", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_flag("velra_hires_photos", c.flag_on ? "true" : "false");
    put_u32(kStoringSlot, c.index);
    put_string(kSlotImages + c.index * kSlotImageStride, c.tag);
    put_u32(kSlotImageBytes + 4 * c.index, 0);
    store("cache:\\photodata.ptc");
    EXPECT_EQ(flag("hires_resolve_capture_request"), "0");
    EXPECT_EQ(flag("hires_resolve_capture_path"), "");
  }
}

TEST_F(PhotosTest, TheNameTakesTheFirstFreeSuffixUpTo99) {
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 5;
  when.tm_min = 6;
  when.tm_sec = 7;
  const fs::path folder = root_ / "photos";
  const std::string stamp = "2026-03-04_05-06-07";
  const auto touch = [&](const std::string& name) { std::ofstream(folder / name).put('x'); };
  EXPECT_EQ(hp::PhotoPath(folder, when), folder / (stamp + ".png"));
  touch(stamp + ".png");
  EXPECT_EQ(hp::PhotoPath(folder, when), folder / (stamp + "_2.png"));
  for (int n = 2; n <= 98; ++n) touch(fmt::format("{}_{}.png", stamp, n));
  EXPECT_EQ(hp::PhotoPath(folder, when), folder / (stamp + "_99.png"));
  touch(stamp + "_99.png");
  EXPECT_EQ(hp::PhotoPath(folder, when), folder / (stamp + "_99.png")) << "taken again";
}

TEST_F(PhotosTest, AFolderThatCannotBeTestedSkipsTheRequestWithOneLine) {
  const fs::path folder = root_ / std::string(300, 'a');
  std::error_code probe;
  (void)fs::exists(folder / "x.png", probe);
  if (!probe) GTEST_SKIP() << "this file system answers a long name as missing";
  set_flag("velra_hires_photos", "true");
  hp::SetFolderForTest(folder);
  store("cache:\\photodata.ptc");
  EXPECT_EQ(flag("hires_resolve_capture_request"), "0");
  EXPECT_EQ(core_lines("VELRA photo: cannot test ").size(), 1u);
}

TEST_F(PhotosTest, EachResolveArmsTheCaptureWhileTheFlagIsOn) {
  put_u32(kCaptureSlot, kSlotCount);  // the resolve refuses at once
  sub_824110C0(ctx, base);
  EXPECT_EQ(flag("hires_resolve_capture_arm"), "0");
  EXPECT_EQ(ctx.r3, 0xFFFFFFFFu) << "the resolve ran";
  set_flag("velra_hires_photos", "true");
  sub_824110C0(ctx, base);
  EXPECT_EQ(flag("hires_resolve_capture_arm"), "1001");
  sub_824110C0(ctx, base);
  EXPECT_EQ(flag("hires_resolve_capture_arm"), "1002");
}

TEST_F(PhotosTest, TheAlbumsThumbnailQueryGetsItsBufferSize) {
  constexpr uint32_t kBuffer = 0x834A3AC8, kSizeWord = 0x82E71D10;
  struct Case {
    uint32_t r5, r6, size;
  };
  for (const Case& c : {Case{kBuffer, kSizeWord, 0x4000}, Case{kBuffer + 4, kSizeWord, 0x20},
                        Case{kBuffer, kSizeWord + 4, 0x20}}) {
    SCOPED_TRACE(fmt::format("{:08X} {:08X}", c.r5, c.r6));
    put_u32(kSizeWord, 0x20);
    ctx.r3 = 0, ctx.r4 = 0, ctx.r5 = c.r5, ctx.r6 = c.r6, ctx.r7 = 0;
    sub_82781150(ctx, base);
    EXPECT_EQ(u32(kSizeWord), c.size);
    EXPECT_NE(ctx.r3, 0u) << "the query ran and found no content";
  }
}

}  // namespace
}  // namespace velra::test
