// The photo album sequencer: its waits on the storage operation, the store
// request's device checks, the load failure paths and a store whose package
// was never created.
#include <filesystem>
#include <random>

#include "core/system_services/photo_files.h"
#include "core/system_services/system_services.h"
#include "game_test.h"
#include "orun/vfs.h"

namespace velra::test {
namespace {

using namespace velra::game::photo;
using namespace velra::game::services;
namespace fs = std::filesystem;

constexpr uint32_t kAlbumActive = 0x83296D9C, kAlbumState = 0x83296DB0, kFileStep = 0x83983C5C;
constexpr uint32_t kContentRoot = 0x822A34E0;
constexpr uint32_t kOpenIdle = 0x00110000;  // open and create states idle, no delete

class PhotoAlbumTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    root_ = fs::temp_directory_path() / ("photo_album_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "game");
    fs::create_directories(root_ / "cache");
    orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
    ctx.r3 = 0, ctx.r4 = 0x4000, ctx.r5 = 0;
    sub_82783CC8(ctx, base);  // mounts "cache:"
    ASSERT_EQ(ctx.r3, 0u);
    put_string(kContentRoot, "cache:\\ph");  // the image suffix follows 12 bytes on
    put_string(kImageSuffix, "_img");
    put_string(kInfoSuffix, "_inf");
    put_string(kThreeDigitFormat, "%03d");
    put_string(kFourDigitFormat, "%04d");
    put_string(0x822A75F4, "%02d");
    put_u32(kFileHandle, 0xFFFFFFFFu);
    put_u32(kAlbumActive, 1);
  }
  void TearDown() override {
    orun::vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    fs::remove_all(root_, ec);
    GameTest::TearDown();
  }
  StorageOperation& op() { return guest::at<StorageOperation>(base, kStorageOperation); }
  void open_idle(uint32_t device) {
    op().context.status = kOpenIdle;
    op().context.device_id = device;
    op().state = kStorageIdle;
  }
  void frame() { sub_82412600(ctx, base); }
  fs::path root_;
};

TEST_F(PhotoAlbumTest, NothingHappensWhileInactiveClosedOrBusy) {
  put_u32(kFileStep, 1);
  put_u32(kAlbumActive, 0);
  frame();
  EXPECT_EQ(u32(kFileStep), 1u);
  put_u32(kAlbumActive, 1);
  frame();  // no storage context open
  EXPECT_EQ(u32(kFileStep), 1u);
}

TEST_F(PhotoAlbumTest, FileStepsOneAndSixOnlyReset) {
  open_idle(1);
  for (const uint32_t step : {1u, 6u, 0u, 12u}) {
    put_u32(kFileStep, step);
    put_u32(kAlbumState, 7);
    frame();
    EXPECT_EQ(u32(kFileStep), (step == 1 || step == 6) ? 0u : step) << step;
    EXPECT_EQ(u32(kAlbumState), 7u);
  }
}

TEST_F(PhotoAlbumTest, StoreRequestWithoutADeviceReopensAndOneThatFailsItsQueryFails) {
  // No device chosen: the context is closed and reopened for the player.
  open_idle(0);
  put_u32(kAlbumState, 1);
  frame();
  EXPECT_EQ(u32(kAlbumState), 1u);
  EXPECT_EQ(u32(kFileStep), 1u);

  // A device the platform does not know fails its query: the store fails at
  // once (it is not asked again every frame); the failed-save notice is put
  // up on the operation's notice box and, once the player has answered it,
  // the store is handed back as failed (12).
  constexpr uint32_t kThumbObject = 0x83100000, kThumbTable = 0x83100010;
  put_u32(kThumbObject, kThumbTable);
  constexpr uint32_t kNoData = 0x82A79000;
  fake(kNoData, static_cast<PPCFunc*>([](PPCContext& c, uint8_t*) { c.r3 = 0; }));
  put_u32(kThumbTable + 12, kNoData);  // the thumbnail holds no data: 0 bytes
  put_u32(0x83296D1C, kThumbObject);
  open_idle(0x12345678);
  put_u32(kFileStep, 0);
  frame();
  EXPECT_EQ(u32(kAlbumState), 11u);
  const uint32_t box = kStorageOperation + offsetof(StorageOperation, box_b);
  EXPECT_EQ(u32(box + offsetof(MessageBoxOp, busy)), 1u);
  const uint32_t answered = u32(box + offsetof(MessageBoxOp, overlapped));
  put_u32(box + offsetof(MessageBoxOp, overlapped), 997);  // the player has not answered yet
  frame();
  EXPECT_EQ(u32(kAlbumState), 11u);
  put_u32(box + offsetof(MessageBoxOp, overlapped), answered);
  frame();
  EXPECT_EQ(u32(kAlbumState), kAlbumStoreFailed);
  EXPECT_EQ(u32(box + offsetof(MessageBoxOp, busy)), 0u) << "the answer was taken";
  EXPECT_EQ(u32(kFileStep), 0u);
}

TEST_F(PhotoAlbumTest, DamagedPackageFailsTheLoadAtOnce) {
  open_idle(1);
  put_u32(kAlbumState, 6);
  put_u32(kFileStep, 2);
  op().context.last_result = 0x80070570;
  frame();
  EXPECT_EQ(u32(kAlbumState), 8u);
  EXPECT_EQ(u32(kFileStep), 0u);
}

// A package whose creation failed (the create state never reached 4) ends
// its store at the first file step: nothing is written where no package is,
// and the store is handed back as failed instead of staying in state 2.
TEST_F(PhotoAlbumTest, StoreWithoutACreatedPackageFailsAtOnce) {
  open_idle(1);
  put_u32(kStoringSlot, 2);
  put_u32(kSlotImageBytes + 8, 512);
  put_u32(kAlbumState, 2);
  put_u32(kFileStep, 7);
  frame();
  EXPECT_EQ(u32(kFileStep), 0u);
  frame();
  EXPECT_EQ(u32(kAlbumState), kAlbumStoreFailed);
  EXPECT_FALSE(fs::exists(root_ / "cache" / "ph_img"));
  EXPECT_FALSE(fs::exists(root_ / "cache" / "ph_inf"));
  EXPECT_TRUE(logged("save", "could not be created"));
}

}  // namespace
}  // namespace velra::test
