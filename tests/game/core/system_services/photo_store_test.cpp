// The store of a photo end to end: the scheduler and the album sequencer
// driven frame by frame over the storage operation, the content contexts and
// the platform's content and file services into packages under a temporary
// user data root, with one host file operation failed at a time.
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <thread>
#include <atomic>

#include "core/system_services/photo_files.h"
#include "core/system_services/system_services.h"
#include "game_test.h"
#include "orun/kernel/kernel_state.h"
#include "orun/vfs.h"
#include "save_world.h"
#include "platform/files/files.h"

namespace velra::test {
namespace {

using namespace velra::game::photo;
using namespace velra::game::services;
namespace fs = std::filesystem;
namespace vfs = orun::vfs;

using namespace save_world::photo;
// A store and the countdown after a failed one end well within this.
constexpr int kFramesPerStore = 400;

std::vector<uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PhotoStoreTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    root_ = fs::temp_directory_path() / ("photo_store_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "game");
    vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
    place_image_data();
    auto& op = guest::at<StorageOperation>(base, kStorageOperation);
    op.state = kStorageIdle;
    op.context.user = 254;
    put_u32(kFileHandle, 0xFFFFFFFFu);
    put_u32(kSaveDataPointer, user_slot_address(0) + offsetof(UserSaveSlot, data));
    user_slot(base, 0).data.device_id = 1;  // the hard drive
    put_u32(kAlbumActive, 1);
    sub_824122C8(ctx, base);
    for (int frame = 0; frame < 40 && op.state != kStorageIdle; ++frame) sub_82412600(ctx, base);
    ASSERT_EQ(op.state.get(), kStorageIdle);
    ASSERT_NE(op.context.status.get(), 0u);
  }
  void TearDown() override {
    vfs::WaitForBackground();
    vfs::SetFaultHook(nullptr);
    vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    fs::remove_all(root_, ec);
    GameTest::TearDown();
  }
  // Names, formats and texts of the album, the failed-save notice.
  void place_image_data() {
    save_world::photo::place_photo_data(base);
    fake(kThumbData, &save_world::photo::thumbnail_png);
  }
  // A photo waiting in slot, its bytes made from the slot number.
  std::vector<uint8_t> take_photo(uint32_t slot, uint32_t bytes = kImageBytes) {
    return save_world::photo::put_photo(base, slot, bytes);
  }
  // Fails `operation` on the files named `name` (any folder) with a full
  // device, the first `times` times it is asked for.
  // (-1: every time).
  void fail(vfs::Operation operation, std::string name, int times) {
    faults_left_ = times;
    vfs::SetFaultHook([this, operation, name](vfs::Operation asked, const fs::path& host) {
      if (asked != operation || host.filename() != name || faults_left_ == 0) {
        return vfs::Error::kNone;
      }
      if (faults_left_ > 0) --faults_left_;
      return vfs::Error::kDiskFull;
    });
  }
  // One frame: the photo mode's scheduler step, then the sequencer. The word
  // that the package names end in counts the frames, so that two packages
  // made in one second are two. The disk's work a frame started (on the
  // durable devices' background thread) has ended before the next frame, so
  // that the frames a store takes do not hang on the host's disk.
  void frame() {
    put_u32(kNameWord, u32(kNameWord) + 1);
    sub_824131C0(ctx, base);
    sub_82412600(ctx, base);
    vfs::WaitForBackground();
  }
  // Runs frames until the scheduler has started a store and ended it; false
  // when no store ended within the bound. `at_frame` sees every frame.
  bool run_store(const std::function<void()>& at_frame = {}) {
    bool started = false;
    for (int n = 0; n < kFramesPerStore; ++n) {
      frame();
      if (at_frame) at_frame();
      if (u32(kInProgress) != 0) {
        started = true;
      } else if (started) {
        return true;
      }
    }
    return false;
  }
  std::set<std::string> entries(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
      names.insert(entry.path().filename().string());
    return names;
  }
  std::set<std::string> packages() { return entries(root_ / "user" / "content" / "data"); }
  std::set<std::string> info_files() { return entries(root_ / "user" / "content" / "info"); }
  // Every package holds one of the images whole and a 512-byte info record,
  // with its info file and thumbnail beside it; the images found.
  std::set<std::vector<uint8_t>> stored_images() {
    std::set<std::vector<uint8_t>> images;
    std::set<std::string> expected_info;
    for (const std::string& name : packages()) {
      const fs::path folder = root_ / "user" / "content" / "data" / name;
      EXPECT_EQ(entries(folder), (std::set<std::string>{"img", "inf"})) << name;
      EXPECT_EQ(read_file(folder / "inf").size(), kInfoRecordSize) << name;
      images.insert(read_file(folder / "img"));
      expected_info.insert(name + ".info");
      expected_info.insert(name + ".png");
    }
    EXPECT_EQ(info_files(), expected_info);
    return images;
  }
  // The storage operation's notice box: marked, then whether a box was
  // answered there since (the platform writes the pressed button).
  MessageBoxOp& notice_box() { return guest::at<StorageOperation>(base, kStorageOperation).box_b; }
  void arm_notice() { notice_box().pressed = 0xFFFFFFFFu; }
  bool notice_shown() { return notice_box().pressed == 0u && notice_box().busy == 0u; }

  orun::KernelState kernel{memory};
  fs::path root_;
  int faults_left_ = 0;
};

// A file of the package that cannot be opened or written once (the device
// full) fails its store: the photo stays in its slot (its word counts the
// failure), the package is gone, the player gets the failed-save notice, and
// the next pass stores the photo whole. The photo is as long as the info
// record, so that the last transfer's block (512 bytes written whole) would
// pass for the file whose open failed.
TEST_F(PhotoStoreTest, AFailedWriteKeepsThePhotoForTheNextPassAndLeavesNoPackage) {
  struct Case {
    vfs::Operation operation;
    const char* file;
  };
  for (const Case c : {Case{vfs::Operation::kWrite, "img"}, Case{vfs::Operation::kOpen, "img"},
                       Case{vfs::Operation::kWrite, "inf"}, Case{vfs::Operation::kOpen, "inf"}}) {
    SCOPED_TRACE(std::string(c.file) + (c.operation == vfs::Operation::kOpen ? " open" : " write"));
    for (const std::string& name : packages())
      fs::remove_all(root_ / "user" / "content" / "data" / name);
    for (const std::string& name : info_files())
      fs::remove(root_ / "user" / "content" / "info" / name);
    const auto image = take_photo(2, kInfoRecordSize);
    fail(c.operation, c.file, 1);
    arm_notice();
    ASSERT_TRUE(run_store());
    EXPECT_EQ(u32(kSlotFull + 8), 2u) << "kept, with one failed store";
    EXPECT_EQ(u32(kAlbumState), 0u);
    EXPECT_TRUE(packages().empty());
    EXPECT_TRUE(info_files().empty());
    EXPECT_TRUE(notice_shown());
    EXPECT_TRUE(logged("save", "slot 2"));

    arm_notice();
    ASSERT_TRUE(run_store());
    EXPECT_EQ(u32(kSlotFull + 8), 0u);
    EXPECT_EQ(stored_images(), (std::set<std::vector<uint8_t>>{image}));
    EXPECT_FALSE(notice_shown());
  }
}

// A transfer that started but ends failed, or moves fewer bytes than asked,
// is not a whole file: the store fails as above.
TEST_F(PhotoStoreTest, AWriteThatEndsFailedOrShortFailsTheStore) {
  struct Case {
    uint32_t step, status, cut;
  };
  for (const Case c : {Case{8, 0xC000007Fu, 0}, Case{8, 0, 512}, Case{10, 0, 1}}) {
    SCOPED_TRACE(c.step);
    take_photo(0);
    ASSERT_TRUE(run_store([&] {
      if (u32(kFileStep) != c.step) return;
      auto& block = guest::at<velra::platform::files::FileOverlapped>(base, kOverlapped);
      if (c.status != 0) block.status = c.status;
      block.transferred = block.transferred - c.cut;
    }));
    EXPECT_EQ(u32(kSlotFull), 2u);
    EXPECT_TRUE(packages().empty());
    EXPECT_EQ(u32(kOutcome), 0u);
    put_u32(kSlotFull, 0);
  }
}

// A device that refuses every image write: each try removes its package and
// tells the player; the third failed store gives the photo up, so the slots
// empty (the view waits for that when it is left) in a bounded number of
// frames.
TEST_F(PhotoStoreTest, APhotoTheDeviceNeverTakesIsTriedThreeTimesThenGivenUp) {
  take_photo(1);
  fail(vfs::Operation::kWrite, "img", -1);
  int stores = 0;
  while (u32(kSlotFull + 4) != 0 && stores < 10) {
    arm_notice();
    ASSERT_TRUE(run_store());
    ++stores;
    EXPECT_TRUE(packages().empty()) << stores;
    EXPECT_TRUE(notice_shown()) << stores;
  }
  EXPECT_EQ(stores, 3);
  EXPECT_EQ(u32(kSlotFull + 4), 0u);
  EXPECT_TRUE(info_files().empty());
  EXPECT_TRUE(logged("save", "given up"));
  for (int n = 0; n < kFramesPerStore; ++n) frame();
  EXPECT_EQ(u32(kInProgress), 0u) << "nothing is left to store";
}

// No sync waits on the thread that runs the frames: the store's package, its
// info file and thumbnail, and the photo's own two files are put on the
// device from the durable devices' background thread as the frames poll.
TEST_F(PhotoStoreTest, NoSyncOfAStoreRunsOnTheFrameThread) {
  const std::thread::id frame_thread = std::this_thread::get_id();
  std::atomic<int> on_frame{0}, elsewhere{0};
  vfs::SetFaultHook([&](vfs::Operation asked, const fs::path&) {
    if (asked == vfs::Operation::kSync) {
      ++(std::this_thread::get_id() == frame_thread ? on_frame : elsewhere);
    }
    return vfs::Error::kNone;
  });
  const auto image = take_photo(3);
  ASSERT_TRUE(run_store());
  EXPECT_EQ(stored_images(), (std::set<std::vector<uint8_t>>{image}));
  EXPECT_EQ(on_frame, 0);
  // The package folder and its entry, the info file, the thumbnail, the
  // image and the info record: each with its data and its folder entry.
  EXPECT_GE(elsewhere, 8);
}

// A package that cannot be created ends its store as a failed store, and the
// album goes on with the next waiting photo before it tries the first again.
TEST_F(PhotoStoreTest, AFailedCreateEndsItsStoreAndTheAlbumGoesOnWithTheNextPhoto) {
  const auto first = take_photo(0);
  const auto second = take_photo(1);
  faults_left_ = 1;
  vfs::SetFaultHook([this](vfs::Operation asked, const fs::path& host) {
    const bool package =
        asked == vfs::Operation::kCreateFolder && host.parent_path().filename() == "data";
    return package && faults_left_-- > 0 ? vfs::Error::kDiskFull : vfs::Error::kNone;
  });
  arm_notice();
  ASSERT_TRUE(run_store());
  EXPECT_EQ(u32(kSlotFull), 2u);
  EXPECT_EQ(u32(kSlotFull + 4), 1u);
  EXPECT_TRUE(notice_shown());
  EXPECT_TRUE(packages().empty());

  ASSERT_TRUE(run_store());
  EXPECT_EQ(u32(kSlotFull + 4), 0u) << "the next photo went first";
  EXPECT_EQ(u32(kSlotFull), 2u);
  ASSERT_TRUE(run_store());
  EXPECT_EQ(u32(kSlotFull), 0u);
  EXPECT_EQ(stored_images(), (std::set<std::vector<uint8_t>>{first, second}));
}

}  // namespace
}  // namespace velra::test
