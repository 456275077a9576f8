// StreamLayerTest: GameTest with the library services the stream layer's
// file back end calls standing ready: the messages posted through the
// library's message hook are captured, and the image text the directory
// walker formats its paths with is in place. A test may answer the calls of
// routines that are still least forms through more_least_forms.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "orun/host_sync.h"
#include "game_test.h"
#include "orun/vfs.h"
#include "ppc/unbuilt_routine.h"
#include "sound/stream_layer/module_records.h"

namespace velra::test {

class StreamLayerTest : public GameTest {
 protected:
  static constexpr uint32_t kHookWord = 0x82AA2A34;
  static constexpr uint32_t kHook = 0x82500100;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kHookWord, kHook);
    fake(kHook, [this](PPCContext& c, uint8_t*) { record_message(static_cast<uint32_t>(c.r4)); });
    // The walker makes each entry's path from the image's format text.
    put_string(game::stream_layer::kFormatWalkName, "\\%s");
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      if (more_least_forms) more_least_forms(address, c, b);
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    if (!root_.empty()) {
      orun::vfs::FileSystem::Global().Reset({});
      std::error_code ec;
      std::filesystem::remove_all(root_, ec);
    }
    GameTest::TearDown();
  }

  // Mounts a fresh host folder as the game's "cache:" device (writable) and
  // "game:" (read-only); returns the folder of "cache:".
  std::filesystem::path mount_roots() {
    root_ = std::filesystem::temp_directory_path() /
            ("stream_layer_" + std::to_string(std::random_device{}()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "game");
    std::filesystem::create_directories(root_ / "user");
    std::filesystem::create_directories(root_ / "cache");
    orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
    orun::vfs::FileSystem::Global().Mount("cache", root_ / "cache", false);
    return root_ / "cache";
  }

  bool posted(uint32_t text) const {
    std::lock_guard lock(mutex_);
    return std::find(messages_.begin(), messages_.end(), text) != messages_.end();
  }
  size_t message_count() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
  }

  // A critical section made in 32 bytes at memory, as the wrappers make it.
  uint32_t make_section(uint32_t memory) {
    ctx.r3 = memory, ctx.r4 = 32;
    sub_829B5ED8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }

  // Answers the calls of further least forms a test stands in for.
  std::function<void(uint32_t address, PPCContext&, uint8_t*)> more_least_forms;

 private:
  void record_message(uint32_t text) {
    std::lock_guard lock(mutex_);
    messages_.push_back(text);
  }

  mutable orun::HostMutex mutex_;
  std::vector<uint32_t> messages_;
  std::filesystem::path root_;
};

}  // namespace velra::test
