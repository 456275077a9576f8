// StreamLayerTest: GameTest with the library services the stream layer's
// file back end calls standing ready: the messages posted through the
// library's message hook are captured, and the critical-section wrappers and
// the directory walker work. Where those services are still least forms, the
// fixture answers their calls itself (critical sections over the kernel's,
// a walk over the folders below a start path of a mounted test root), so the
// tests see the same effects whether the services are built or not.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "game_test.h"
#include "orun/vfs.h"
#include "platform/kernel/kernel_exports.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {

class StreamLayerTest : public GameTest {
 protected:
  static constexpr uint32_t kHookWord = 0x82AA2A34;
  static constexpr uint32_t kHook = 0x82500100;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kHookWord, kHook);
    fake(kHook, [this](PPCContext& c, uint8_t*) { record_message(static_cast<uint32_t>(c.r4)); });
    game::set_unbuilt_observer(
        [this](uint32_t address, PPCContext& c, uint8_t* b) { serve(address, c, b); });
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

  void serve(uint32_t address, PPCContext& c, uint8_t* b) {
    switch (address) {
      case 0x829A8918: record_message(static_cast<uint32_t>(c.r3)); break;
      case 0x829B5ED8: {  // make: the aligned 28 bytes initialised
        const auto memory = static_cast<uint32_t>(c.r3);
        if (memory == 0 || static_cast<uint32_t>(c.r4) < 32) break;
        const uint32_t section = (memory + 3) & ~3u;
        guest::fill_guest(b, section, 0, 28);
        c.r3 = section;
        RtlInitializeCriticalSection(c, b);
        // The answer must differ from the argument to stand; callers read
        // the low word only.
        c.r3 = section | (uint64_t{1} << 32);
        break;
      }
      case 0x829B6048:
      case 0x829B60E0:
        if (static_cast<uint32_t>(c.r3) == 0) {
          c.r3 = static_cast<uint64_t>(-1);
          break;
        }
        if (address == 0x829B6048) {
          RtlEnterCriticalSection(c, b);
        } else {
          RtlLeaveCriticalSection(c, b);
        }
        c.r3 = 0;
        break;
      case 0x829B5FB8:
        if (static_cast<uint32_t>(c.r3) != 0)
          guest::fill_guest(b, static_cast<uint32_t>(c.r3), 0, 28);
        break;
      case 0x829B96C8: {  // make a walk record
        const auto memory = static_cast<uint32_t>(c.r3);
        const uint32_t record = (memory + 3) & ~3u;
        guest::fill_guest(b, record, 0, 280);
        guest::store_u32(b, record, 3);
        guest::store_u32(b, static_cast<uint32_t>(c.r5), record);
        c.r3 = 0;
        break;
      }
      case 0x829B9798:
        guest::store_u32(b, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4));
        break;
      case 0x829B97E0:
        guest::store_u32(b, static_cast<uint32_t>(c.r3) + 4, static_cast<uint32_t>(c.r4));
        guest::store_u32(b, static_cast<uint32_t>(c.r3) + 8, static_cast<uint32_t>(c.r5));
        c.r3 = 0;
        break;
      case 0x829B9768: guest::fill_guest(b, static_cast<uint32_t>(c.r3), 0, 280); break;
      case 0x829B99D0: walk(c, b); break;
      default:
        if (more_least_forms) more_least_forms(address, c, b);
        break;
    }
  }

  // The folders below the start path r4 (depth r5), in name order, each
  // reported to the walk record's callback with its full guest path.
  void walk(PPCContext& c, uint8_t* b) {
    const auto record = static_cast<uint32_t>(c.r3);
    std::string start = guest::read_cstring(b, static_cast<uint32_t>(c.r4), 260);
    if (!start.empty() && start.back() == '\\') start.pop_back();
    const auto depth = static_cast<int32_t>(c.r5);
    std::vector<std::string> folders;
    orun::vfs::Resolved resolved;
    if (orun::vfs::FileSystem::Global().Resolve(start, &resolved) == orun::vfs::Error::kNone) {
      std::error_code ec;
      for (auto it = std::filesystem::recursive_directory_iterator(resolved.host, ec);
           it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (depth >= 0 && it.depth() > depth) continue;
        if (!it->is_directory()) continue;
        std::string relative = std::filesystem::relative(it->path(), resolved.host).string();
        std::replace(relative.begin(), relative.end(), '/', '\\');
        folders.push_back(start + "\\" + relative);
      }
    }
    std::sort(folders.begin(), folders.end());
    const uint32_t callback = guest::load_u32(b, record + 4);
    const uint32_t user = guest::load_u32(b, record + 8);
    for (const std::string& folder : folders) {
      guest::copy_to_guest(b, record + 12, folder.c_str(), folder.size() + 1);
      c.r3 = user;
      c.r4 = record + 12;
      guest::call_indirect(c, b, callback);
      if (static_cast<int32_t>(c.r3) < 0) return;
    }
    c.r3 = 0;
  }

  mutable std::mutex mutex_;
  std::vector<uint32_t> messages_;
  std::filesystem::path root_;
};

}  // namespace velra::test
