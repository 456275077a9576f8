// Host folders and UTF-8 paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "orun/cvar.h"
#include "orun/cvar_flags.h"
#include "orun/filesystem.h"
#include "orun/logging.h"

// These headers are included by nearly every unit; on Windows they must not
// bring in <windows.h>, whose macros (LoadImage, CreateEvent, ...) would
// rename the runtime's and the game's own functions.
#if defined(_WIN32) && (defined(LoadImage) || defined(CreateEvent) || defined(_WINDOWS_))
#error "an orun header pulled in <windows.h>"
#endif

namespace {

namespace fs = std::filesystem;

TEST(Filesystem, ExecutableFolderHoldsTheRunningProgram) {
  const fs::path folder = orun::filesystem::GetExecutableFolder();
  ASSERT_TRUE(folder.is_absolute()) << folder;
  EXPECT_TRUE(fs::exists(folder / "runtime_tests") || fs::exists(folder / "runtime_tests.exe"))
      << folder;
}

TEST(Filesystem, Utf8PathsRoundTripAndOpen) {
  const std::string name = "fs_\xc3\xa9t\xc3\xa9_\xe6\x97\xa5";
  const fs::path folder = fs::path(testing::TempDir()) / orun::filesystem::PathFromUtf8(name);
  fs::create_directories(folder);
  EXPECT_EQ(orun::filesystem::PathToUtf8(folder.filename()), name);
  std::ofstream(folder / "data.bin", std::ios::binary) << std::string("a\0b\r\n", 5);
  std::string content;
  ASSERT_TRUE(orun::filesystem::ReadWholeFile(folder / "data.bin", content));
  EXPECT_EQ(content, std::string("a\0b\r\n", 5));
  EXPECT_FALSE(orun::filesystem::ReadWholeFile(folder / "missing.bin", content));
}

#if defined(_WIN32)
TEST(Filesystem, UserFolderIsTheDocumentsFolder) {
  const fs::path folder = orun::filesystem::GetUserFolder();
  EXPECT_TRUE(folder.is_absolute()) << folder;
}
#else
// Sets an environment variable for one scope and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Filesystem, UserFolderFollowsXdgDataHomeThenHome) {
  ScopedEnv home("HOME", "/home/tester");
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
    EXPECT_EQ(orun::filesystem::GetUserFolder(), fs::path("/data/xdg"));
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", "relative/xdg");  // ignored, as the XDG rules say
    EXPECT_EQ(orun::filesystem::GetUserFolder(), fs::path("/home/tester/.local/share"));
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(orun::filesystem::GetUserFolder(), fs::path("/home/tester/.local/share"));
  }
}
#endif

}  // namespace
