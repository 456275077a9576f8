// The save service driven end to end, as its end-to-end tests drive it:
// requests run frame by frame through the save contexts, the content
// contexts, the file job's worker thread and the platform's content and file
// services into packages under a temporary user data root.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/system_services/system_services.h"
#include "crc32.h"
#include "game_test.h"
#include "orun/kernel/kernel_state.h"
#include "orun/vfs.h"
#include "save_world.h"

namespace velra::test {
namespace save_fixture {

namespace fs = std::filesystem;
using namespace velra::game::services;

class SaveRoundTripTest : public GameTest {
 protected:
  using File = std::vector<uint8_t>;

  static constexpr uint32_t kServiceState = 0x832BD5D4, kBusyHold = 0x832BD5CC,
                            kRequestKind = 0x832BD5C8;
  static constexpr uint32_t kKind0Buffer = save_world::kKind0Buffer;
  static constexpr uint32_t kKind1Buffer = save_world::kKind1Buffer;
  static constexpr uint32_t kFileSize = 51200, kSlotBytes = 80 + kSaveDataSize;
  static constexpr uint32_t kKind1Size = 6144;
  // File offsets of the check words: behind the slot header and the record,
  // and behind the options' sound settings block.
  static constexpr uint32_t kTagAt = kSlotBytes, kCrcAt = kSlotBytes + 8;
  static constexpr uint32_t kOptionsTagAt = 5408;

  static File read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void write_file(const fs::path& path, const File& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
  }
  // Gives a file changed by a test the check word the game would have
  // stamped: the tag at `tag_at`, then the CRC-32 of every byte before it.
  static void restamp(File& file, uint32_t tag_at) {
    const char tag[] = "VSAVECRC";
    std::copy(tag, tag + 8, file.begin() + tag_at);
    const uint32_t crc = guest::crc32(file.data(), tag_at + 8);
    for (int i = 0; i < 4; ++i) file[tag_at + 8 + i] = uint8_t(crc >> (24 - 8 * i));
  }

  void SetUp() override {
    GameTest::SetUp();
    root_ =
        fs::temp_directory_path() / ("save_roundtrip_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "game");
    orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
    place_image_data();
  }
  void TearDown() override {
    orun::vfs::WaitForBackground();
    orun::vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    fs::remove_all(root_, ec);
    GameTest::TearDown();
  }

  // File names, root names, path formats, display names and the questions.
  void place_image_data() { save_world::place_save_data(base); }

  fs::path package(const std::string& name) { return root_ / "user" / "content" / "data" / name; }
  fs::path info(const std::string& name) {
    return root_ / "user" / "content" / "info" / (name + ".info");
  }
  fs::path main_file() { return package("SAVE_A") / "data"; }
  fs::path spare_file() { return package("SAVE_B") / "data"; }
  fs::path options_file() { return package("OPTS_A") / "opts"; }

  uint32_t slot0() { return user_slot_address(0); }
  SaveDataRecord& record0() { return user_slot(base, 0).data; }
  std::vector<uint8_t> slot_bytes() { return bytes(slot0(), kSlotBytes); }

  bool queue_empty() {
    for (uint32_t i = 0; i < 8; ++i) {
      if (u32(kSaveQueue + 4 * i) != 0) return false;
    }
    return true;
  }
  bool notice_up() {
    for (uint32_t kind = 0; kind < 2; ++kind) {
      if (guest::at<SaveContext>(base, save_context_address(0, kind)).warning != 0) return true;
    }
    return false;
  }
  // Runs the service once a frame until every request is done and player
  // 0's notices are answered; the frames it took, or -1 when it did not
  // settle. Only the clock bounds the run: how many frames the file-job
  // thread needs depends on the host's scheduler.
  int settle(const std::function<void()>& each_frame = {}) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int frame = 1; std::chrono::steady_clock::now() < deadline; ++frame) {
      sub_82415E88(ctx, base);
      if (each_frame) each_frame();
      if (u32(kServiceState) == 0 && queue_empty() && u32(kBusyHold) == 0 &&
          guest::at<FileJob>(base, kFileJob).thread == 0u && !notice_up()) {
        // What the last requests left on the durable devices' background
        // thread is on the disk before the test looks at it.
        orun::vfs::WaitForBackground();
        return frame;
      }
      if (u32(kServiceState) == 3 || u32(kServiceState) == 6 || u32(kServiceState) == 15) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return -1;
  }
  // Player 0 becomes the current player, as the front-end does after the
  // sign-in, and the loads that queues run to the end.
  void start_player() {
    ctx.r3 = 0;
    sub_82415C48(ctx, base);
    ASSERT_GT(settle(), 0) << "state " << u32(kServiceState);
  }
  // Player 0 starts again on a device without any package.
  void start_on_an_empty_device() {
    forget_player();
    fs::remove_all(root_ / "user");
    start_player();
  }
  // The game closes the player's storage and forgets the slot, as a restart
  // of the title does; the files stay on the device.
  void forget_player() {
    for (uint32_t kind = 0; kind < 2; ++kind) {
      ctx.r3 = 0, ctx.r4 = kind;
      sub_824150B0(ctx, base);
    }
    std::vector<uint8_t> zero(sizeof(UserSaveSlot), 0);
    put_bytes(slot0(), zero.data(), zero.size());
    std::vector<uint8_t> zero_state(kGameStateSize, 0);
    put_bytes(kGameStateBlock, zero_state.data(), zero_state.size());
    put_u32(kCurrentPlayer, 0);
  }
  // Game progress in the save data: a pattern over the blocks the game
  // fills, leaving the fields the load checks valid.
  void play(uint8_t seed) {
    auto& data = record0();
    for (uint32_t i = 0; i < sizeof(data.block8116); ++i) data.block8116[i] = uint8_t(seed + i * 7);
    for (uint32_t i = 0; i < kGameStateSize; ++i) data.game_state[i] = uint8_t(seed ^ (i * 13));
    for (uint32_t i = 0; i < kSecondBlockSize; ++i) data.second_block[i] = uint8_t(seed + i);
    data.options[0] = 33;
  }
  // Two saves on an empty device, of progress 0x14 and then 0x21: the main
  // file of the first, the slot and the main file of the second.
  struct TwoSaves {
    std::vector<uint8_t> older, saved, good;
  };
  TwoSaves save_twice() {
    start_on_an_empty_device();
    play(0x14);
    save();
    TwoSaves out;
    out.older = read_file(main_file());
    play(0x21);
    save();
    out.saved = slot_bytes();
    out.good = read_file(main_file());
    return out;
  }
  // Queues a save of player 0 as the game does and runs it; whether the
  // spare file existed at some frame on the way.
  bool save() {
    ctx.r3 = 0;
    sub_82417150(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(ctx.r3), 0);
    bool spare_seen = false;
    EXPECT_GT(settle([&] { spare_seen |= fs::exists(spare_file()); }), 0)
        << "state " << u32(kServiceState);
    return spare_seen;
  }

  orun::KernelState kernel{memory};
  fs::path root_;
};

}  // namespace save_fixture

using save_fixture::SaveRoundTripTest;

}  // namespace velra::test
