// Fixture of the content-context tests: a user data root with the offline
// console's hard drive, and a context record in guest memory.
#pragma once

#include <filesystem>
#include <random>
#include <string>

#include "core/engine/content_context.h"
#include "game_test.h"
#include "orun/vfs.h"

namespace velra::test {

class ContentContextTest : public GameTest {
 protected:
  static constexpr uint32_t kContext = 0x83100000;
  static constexpr uint32_t kText = 0x83101000;
  void SetUp() override {
    GameTest::SetUp();
    root_ = std::filesystem::temp_directory_path() /
            ("engine_content_" + std::to_string(std::random_device{}()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "game");
    orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
  }
  void TearDown() override {
    // What the last requests left to the durable devices' background thread
    // ends before the folders it works in go.
    orun::vfs::WaitForBackground();
    orun::vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    GameTest::TearDown();
  }
  game::engine::ContentContext& context(uint32_t at = kContext) {
    return game::engine::content_context(base, at);
  }
  uint32_t state(game::engine::ContentField f, uint32_t at = kContext) {
    return game::engine::field(context(at), f);
  }
  uint64_t open(uint32_t user, uint32_t panes = 0, uint32_t at = kContext) {
    ctx.r3 = at, ctx.r4 = user, ctx.r5 = panes;
    sub_8273FCF0(ctx, base);
    return ctx.r3;
  }
  uint64_t close(uint32_t at = kContext) {
    ctx.r3 = at;
    sub_8273FE48(ctx, base);
    return ctx.r3;
  }
  // One pump, once the disk's work of the requests started so far (on the
  // durable devices' background thread) has ended.
  void pump(uint32_t at = kContext) {
    orun::vfs::WaitForBackground();
    ctx.r3 = at;
    sub_8273FED8(ctx, base);
  }

  std::filesystem::path root_;
};

}  // namespace velra::test
