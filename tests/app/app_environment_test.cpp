// SetupEnvironment: the roots and their defaults, the config file, the log
// level, and the start-up lines in their order.
#include <gtest/gtest.h>

#include <spdlog/spdlog.h>

#include <filesystem>

#include "orun/filesystem.h"
#include "orun/logging.h"
#include "test_app.h"

namespace {

using orun::filesystem::PathToUtf8;
using velra::test::AppTest;

// Pins down what SetupEnvironment leaves behind: the resolved root folders, the configuration
// file's path, the level of the core logger and the start-up lines. The tests put their input in
// place first, as flags or as a velra.toml in the temporary folder, then make the app, run
// SetupEnvironment and read the results from the app and from the captured log. CoreDebugLines
// narrows that log to one category and level, so that a test can compare a whole sequence of lines
// and not just look for one.
class EnvironmentTest : public AppTest {
 protected:
  // Keeps the order of capture and drops other categories and levels. The callers compare the
  // result as a whole, so one more core debug line written during SetupEnvironment makes them
  // fail.
  std::vector<std::string> CoreDebugLines() {
    std::vector<std::string> lines;
    for (const auto& line : log_lines()) {
      if (line.category == "core" && line.level == static_cast<int>(spdlog::level::debug)) {
        lines.push_back(line.text);
      }
    }
    return lines;
  }
};

TEST_F(EnvironmentTest, RootDefaultsWithoutFlags) {
  // The start-up lines compared below are debug lines, so the level has to be lowered before
  // SetupEnvironment writes them.
  flags.Set("log_level", "debug");
  auto app = MakeApp();
  ASSERT_TRUE(app->SetupEnvironment());
  const auto& paths = app->path_config();
  const auto user = orun::filesystem::GetUserFolder() / "velra";
  // These three roots have no default. An empty root gets no start-up line either, which is why
  // only the user and cache folders are listed further down.
  EXPECT_TRUE(paths.game_data_root.empty());
  EXPECT_TRUE(paths.update_data_root.empty());
  EXPECT_TRUE(paths.metadata_root.empty());
  EXPECT_EQ(paths.user_data_root, user);
  EXPECT_EQ(paths.cache_root, user / "cache");
  EXPECT_EQ(app->config_path(), temp.path() / "velra.toml");
  EXPECT_EQ(CoreDebugLines(),
            (std::vector<std::string>{"velra starting", "  User data:      " + PathToUtf8(user),
                                      "  Cache root:     " + PathToUtf8(user / "cache")}));
  // The paths hook runs before the logging hook, and a hook of a later stage must not run yet,
  // since the whole list is compared.
  EXPECT_EQ(app->events, (std::vector<std::string>{"OnConfigurePaths", "OnLoggingReady"}));
  ASSERT_NE(app->log_capture_sink(), nullptr);
}

TEST_F(EnvironmentTest, GivenRootsAndConfigFileAreLoggedInOrder) {
  // The bytes spell the single setting log_level="debug". No log_level flag is set in this test,
  // so the debug lines expected at the end also show that the file was applied before they were
  // written.
  velra::test::WriteFile(
      temp.path() / "velra.toml",
      {'l', 'o', 'g', '_', 'l', 'e', 'v', 'e', 'l', '=', '"', 'd', 'e', 'b', 'u', 'g', '"', '\n'});
  const auto root = temp.path() / "g";
  flags.Set("game_data_root", PathToUtf8(root));
  flags.Set("user_data_root", PathToUtf8(temp.path() / "u"));
  flags.Set("update_data_root", PathToUtf8(temp.path() / "up"));
  flags.Set("metadata_root", PathToUtf8(temp.path() / "m"));
  auto app = MakeApp();
  ASSERT_TRUE(app->SetupEnvironment());
  // The cache root was not given, so it is derived from the given user root as u/cache. The line
  // about the configuration file comes before the heading line.
  EXPECT_EQ(CoreDebugLines(), (std::vector<std::string>{
                                  "Loaded config: velra.toml",
                                  "velra starting",
                                  "  Game directory: " + PathToUtf8(root),
                                  "  User data:      " + PathToUtf8(temp.path() / "u"),
                                  "  Update data:    " + PathToUtf8(temp.path() / "up"),
                                  "  Cache root:     " + PathToUtf8(temp.path() / "u" / "cache"),
                                  "  Metadata root:  " + PathToUtf8(temp.path() / "m"),
                              }));
}

// A configuration file that is a link to nothing is neither taken for a
// missing file nor reported as loaded: the flags and the logging each say that
// it is not a file, as they do for a folder of that name.
TEST_F(EnvironmentTest, ConfigFileThatLinksToNothingIsReported) {
#if defined(_WIN32)
  GTEST_SKIP() << "creating a symbolic link needs a privilege on Windows";
#else
  // The "Loaded config" line is a debug line. Without this level it would be absent in either
  // case, and the check that it was not logged would prove nothing.
  flags.Set("log_level", "debug");
  // The link carries the name the app looks for, while its target is never created.
  std::filesystem::create_symlink(temp.path() / "gone.toml", temp.path() / "velra.toml");
  auto app = MakeApp();
  ASSERT_TRUE(app->SetupEnvironment());
  EXPECT_TRUE(logged("cvar",
                     "velra.toml' is not a file (a link to something that does not "
                     "exist); no flag was changed"));
  EXPECT_TRUE(logged("logging",
                     "velra.toml' is not a file (a link to something that does not "
                     "exist); no log level was changed"));
  EXPECT_FALSE(logged("core", "Loaded config"));
  EXPECT_FALSE(logged("core", "Cannot check the configuration file"));
#endif
}

TEST_F(EnvironmentTest, CacheDefaultFollowsTheUserRoot) {
  struct Case {
    const char* user;
    const char* cache;
    std::filesystem::path want_user, want_cache;
  };
  const auto user_default = orun::filesystem::GetUserFolder() / "velra";
  // The first row gives only the cache root, which must not be moved by the user default. The
  // second gives only /u/given, from which the cache becomes /u/given/cache.
  const Case cases[] = {
      {"", "/c/given", user_default, "/c/given"},
      {"/u/given", "", "/u/given", std::filesystem::path("/u/given") / "cache"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "|" + c.cache);
    // Both flags are set on each pass, so that a value from the previous row does not carry over.
    flags.Set("user_data_root", c.user);
    flags.Set("cache_root", c.cache);
    auto app = MakeApp();
    ASSERT_TRUE(app->SetupEnvironment());
    // The wanted path goes to UTF-8 and back before the comparison, so a change of form made by
    // that conversion does not count as a difference.
    EXPECT_EQ(app->path_config().user_data_root,
              orun::filesystem::PathFromUtf8(PathToUtf8(c.want_user)));
    EXPECT_EQ(app->path_config().cache_root,
              orun::filesystem::PathFromUtf8(PathToUtf8(c.want_cache)));
  }
}

TEST_F(EnvironmentTest, VerboseRaisesOnlyInfoToTrace) {
  struct Case {
    const char* level;
    spdlog::level::level_enum want;
  };
  // log_verbose is on in both rows. It turns info into trace, but a level chosen as warn stays as
  // it is.
  for (const Case& c : {Case{"info", spdlog::level::trace}, Case{"warn", spdlog::level::warn}}) {
    SCOPED_TRACE(c.level);
    flags.Set("log_level", c.level);
    flags.Set("log_verbose", "true");
    auto app = MakeApp();
    ASSERT_TRUE(app->SetupEnvironment());
    EXPECT_EQ(orun::GetCategoryLogger("core")->level(), c.want);
  }
}

}  // namespace
