// The photo storage check over the platform's content services on a
// temporary user data root, the photo device selector and the album store
// scheduler.
#include <filesystem>
#include <fstream>
#include <random>

#include "core/system_services/system_services.h"
#include "game_test.h"
#include "orun/kernel/kernel_state.h"
#include "orun/vfs.h"

namespace velra::test {
namespace {

using namespace velra::game::services;
namespace fs = std::filesystem;

// The check's state word is 0 when idle. A run on a usable device goes through 1, 2 and 3, state 4
// waits for the device selector, and 5 is the last state before idle on every path tested here.
constexpr uint32_t kCheckState = 0x83296CA0, kPackageCount = 0x83296D38;
constexpr uint32_t kDeviceType = 0x83296DAC, kFreeBytes = 0x82E96480;
constexpr uint32_t kStoringSlot = 0x83296D30, kInProgress = 0x83296D34;
// kRequests is the first of four words, one per photo slot, so slot 3's request lies at kRequests
// + 12.
constexpr uint32_t kRequests = 0x83296D88, kCountdown = 0x83296DA0, kAlbumState = 0x83296DB0;
constexpr uint32_t kPhotoMark = 0x822A3530;

// Puts the content services on a temporary user data root and steps the guest state machines by
// hand, one call per frame. Tests set up the save record, the storage operation and the state
// words directly in guest memory, then compare those same places after each step.
class PhotoStorageTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The random suffix keeps test runs that overlap from sharing a folder.
    root_ = fs::temp_directory_path() / ("photo_storage_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "game");
    orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
    put_string(kPhotoMark, "PHOTO");
    // The guest code reaches the save record through this pointer, so it has to lead to the same
    // record that save() returns.
    put_u32(kSaveDataPointer, user_slot_address(0) + offsetof(UserSaveSlot, data));
  }
  void TearDown() override {
    orun::vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    fs::remove_all(root_, ec);
    GameTest::TearDown();
  }
  // A package on the hard drive as the platform keeps it.
  void add_package(const std::string& name, uint32_t type) {
    fs::create_directories(root_ / "user" / "content" / "data" / name);
    fs::create_directories(root_ / "user" / "content" / "info");
    std::ofstream info(root_ / "user" / "content" / "info" / (name + ".info"), std::ios::binary);
    // The content type is a big-endian 32-bit value; type 1 is stored as 00 00 00 01. Only the
    // last byte is filled, so types above 255 do not fit.
    const char header[4] = {0, 0, 0, static_cast<char>(type)};
    info.write(header, 4);
  }
  SaveDataRecord& save() { return user_slot(base, 0).data; }
  StorageOperation& op() { return guest::at<StorageOperation>(base, kStorageOperation); }
  // Steps the check until it is idle again; the states it went through.
  std::vector<uint32_t> run_check() {
    // The list begins with the current state and grows only on a change, so a state that lasts
    // several frames appears once. After 40 frames the loop gives up, and a stuck check then shows
    // as a list that does not end in 0.
    std::vector<uint32_t> states{u32(kCheckState)};
    for (int frame = 0; frame < 40 && u32(kCheckState) != 0; ++frame) {
      sub_82412EA0(ctx, base);
      if (states.back() != u32(kCheckState)) states.push_back(u32(kCheckState));
    }
    return states;
  }
  orun::KernelState kernel{memory};
  fs::path root_;
};

TEST_F(PhotoStorageTest, CheckCountsThePhotoPackagesOnTheSaveDevice) {
  add_package("PHOTO_0001", 1);
  add_package("PHOTO_0002", 1);
  add_package("SAVEDATA", 1);
  add_package("PHOTO_OTHER", 2);  // another content type is not listed
  save().device_id = 1;
  // A stale count, which the start of the check has to clear before the listing adds to it.
  put_u32(kPackageCount, 9);
  sub_82412DB0(ctx, base);
  EXPECT_EQ(u32(kCheckState), 1u);
  EXPECT_EQ(u32(kPackageCount), 0u);
  EXPECT_NE(op().context.status.get(), 0u);
  EXPECT_EQ(op().context.device_id.get(), 1u);

  EXPECT_EQ(run_check(), (std::vector<uint32_t>{1, 2, 3, 5, 0}));
  EXPECT_EQ(u32(kPackageCount), 2u);
  EXPECT_EQ(u32(kDeviceType), 1u);
  EXPECT_GT(u64(kFreeBytes), 0u) << "read from the device data";
  EXPECT_EQ(op().context.status.get(), 0u) << "the check gives the operation back";
  EXPECT_EQ(save().device_id.get(), 1u);
}

TEST_F(PhotoStorageTest, WithoutAUsableDeviceTheCheckEndsWithNoPackagesAndNoListing) {
  add_package("PHOTO_0001", 1);
  // Device 0 means none was chosen, and 7 is an id the platform does not offer. Both have to end
  // the same way, with the stale count and free bytes cleared.
  for (const uint32_t device : {0u, 7u}) {
    save().device_id = device;
    put_u32(kPackageCount, 3);
    put_u64(kFreeBytes, 5);
    sub_82412DB0(ctx, base);
    EXPECT_EQ(u32(kCheckState), 5u) << device;
    EXPECT_EQ(u32(kPackageCount), 0u);
    EXPECT_EQ(u64(kFreeBytes), 0u);
    EXPECT_EQ(save().device_id.get(), 0u) << "an unusable device is forgotten";
    EXPECT_EQ(op().context.status.get(), 0u) << "nothing is opened or listed";
    EXPECT_EQ(run_check(), (std::vector<uint32_t>{5, 0}));
  }
  // Without save data there is no device id to read. The last run ended in state 0, so the 5 below
  // comes from this call.
  put_u32(kSaveDataPointer, 0);
  sub_82412DB0(ctx, base);
  EXPECT_EQ(u32(kCheckState), 5u);
}

TEST_F(PhotoStorageTest, FreeBytesAreZeroWithoutADevice) {
  // The query uses the device id of the operation's context, not the one in the save record.
  op().context.device_id = 0;
  sub_82413080(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  op().context.device_id = 3;
  sub_82413080(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  op().context.device_id = 1;
  sub_82413080(ctx, base);
  EXPECT_GT(ctx.r3, 0u);
}

TEST_F(PhotoStorageTest, DeviceSelectorNotesTheChosenDeviceAndRestartsTheCheck) {
  add_package("PHOTO_0001", 1);
  sub_824130D8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u) << "only for an active slot";
  EXPECT_EQ(u32(kCheckState), 0u);

  user_slot(base, 0).slot_active = 1;
  sub_824130D8(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(kCheckState), 4u);
  // One step takes the selector's answer, notes device 1 in the save record and goes back to state
  // 1, from where the check runs as usual.
  sub_82412EA0(ctx, base);
  EXPECT_EQ(save().device_id.get(), 1u);
  EXPECT_EQ(u32(kCheckState), 1u);
  run_check();
  EXPECT_EQ(u32(kPackageCount), 1u);

  // A selection that failed ends the check and leaves the save alone.
  save().device_id = 0;
  put_u32(kCheckState, 4);
  // The selector's result as a cancelled one: 1223 is the Win32 code for a cancelled operation,
  // and the word 24 bytes on holds the same code as an HRESULT, 0x4C7 being 1223.
  put_u32(0x83296CB8, 1223);
  put_u32(0x83296CB8 + 24, 0x800704C7u);
  sub_82412EA0(ctx, base);
  EXPECT_EQ(u32(kCheckState), 5u);
  EXPECT_EQ(save().device_id.get(), 0u);
}

TEST_F(PhotoStorageTest, SchedulerRotatesOverTheRequestedSlotsAfterTheCountdown) {
  // Any store needs an open context and an idle operation. The last part of this test shows that a
  // status of 0 counts as closed.
  op().context.status = 0x00110004u;
  op().state = kStorageIdle;
  put_u32(kRequests + 4 * 1, 1);
  put_u32(kRequests + 4 * 3, 1);
  // The search starts behind the last stored slot: after 2 comes 3, which is requested, so slot 1
  // has to wait although its number is lower.
  put_u32(kStoringSlot, 2);
  put_u32(kCountdown, 2);
  // A countdown of 2 takes two calls to reach 0 and neither starts a store; the third call does.
  for (const uint32_t left : {1u, 0u}) {
    sub_824131C0(ctx, base);
    EXPECT_EQ(u32(kCountdown), left);
    EXPECT_EQ(u32(kInProgress), 0u);
  }
  sub_824131C0(ctx, base);
  EXPECT_EQ(u32(kInProgress), 1u);
  EXPECT_EQ(u32(kStoringSlot), 3u) << "the first requested slot from the last one";
  EXPECT_EQ(u32(kAlbumState), 1u);

  // The store ends only once the photo is stored and the operation is idle.
  put_u32(kAlbumState, 4);
  // The photo is stored but the operation is not idle yet, so the store has to stay in progress.
  op().state = 3;
  sub_824131C0(ctx, base);
  EXPECT_EQ(u32(kInProgress), 1u);
  op().state = kStorageIdle;
  // A nonzero value makes the reset at the end of the store visible. With the countdown back at 0,
  // the very next call can start slot 1.
  put_u32(kCountdown, 5);
  sub_824131C0(ctx, base);
  EXPECT_EQ(u32(kInProgress), 0u);
  EXPECT_EQ(u32(kAlbumState), 0u);
  EXPECT_EQ(u32(kCountdown), 0u);
  // Only the finished slot's request is cleared; slot 1 keeps its own for the next turn.
  EXPECT_EQ(u32(kRequests + 12), 0u);
  EXPECT_EQ(u32(kRequests + 4), 1u);

  // From slot 3 the search goes on to 0, which has no request, and then to 1.
  sub_824131C0(ctx, base);
  EXPECT_EQ(u32(kStoringSlot), 1u) << "wraps round past slot 3";

  // Nothing starts while the operation is busy or closed.
  put_u32(kInProgress, 0);
  put_u32(kAlbumState, 0);
  op().context.status = 0;
  sub_824131C0(ctx, base);
  EXPECT_EQ(u32(kInProgress), 0u);
}

TEST_F(PhotoStorageTest, AllSlotsRequestedOnlyWhenEveryRequestWordIsSet) {
  for (uint32_t slot = 0; slot < 4; ++slot) {
    // The query runs before this slot's word is set, so it sees none, one, two and then three
    // requests and has to answer 0 each time. The value 0x10 shows that a request word need not be
    // exactly 1.
    sub_82413318(ctx, base);
    EXPECT_EQ(ctx.r3, 0u) << slot;
    put_u32(kRequests + 4 * slot, 0x10);
  }
  sub_82413318(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
}

}  // namespace
}  // namespace velra::test
