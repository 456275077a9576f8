// The launcher's command line as the game's flag parser takes it: every option
// the launcher writes, for any settings, names a flag of the game executable
// (the title's, the app's or the runtime's) and its value is accepted; an
// option that names no flag still gets its error.
#include <gtest/gtest.h>

#include <spdlog/spdlog.h>

#include <functional>
#include <string>
#include <vector>

#if defined(_WIN32)
#include "entry.h"
#endif
#include "core/game_launch.h"
#include "guest_test.h"
#include "launcher_game_args.h"
#include "orun/cvar.h"

namespace {

#if defined(_WIN32)
const std::filesystem::path kLauncherFolder = L"C:\\Games\\VELRA Launcher";
#else
const std::filesystem::path kLauncherFolder = "/games/VELRA Launcher";
#endif

class LauncherCommandLineTest : public velra::test::GuestTest {
 protected:
  void TearDown() override {
    Reset();
    GuestTest::TearDown();
  }

  // Puts back the defaults of the flags parsed so far (their source is then
  // "set by name") and clears the key-bind options.
  void Reset() {
    for (const std::string& name : set_) {
      if (auto info = orun::cvar::FindFlag(name)) {
        orun::cvar::SetFlagByName(name, info->default_value);
      }
    }
    set_.clear();
    const char* program[] = {"velra"};
    orun::cvar::Init(1, program);
  }

  // Runs the flag parser over the arguments, the program path first, as the
  // game's entry does. Returns the positional arguments.
  std::vector<std::string> Parse(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
      argv.push_back(arg.c_str());
      if (arg.rfind("--", 0) == 0) set_.push_back(arg.substr(2, arg.find('=') - 2));
    }
    return orun::cvar::Init(static_cast<int>(argv.size()), argv.data());
  }

  // Flag messages at warning level or above.
  std::vector<std::string> FlagProblems() const {
    std::vector<std::string> lines;
    for (const auto& line : log_lines()) {
      if (line.category == "cvar" && line.level >= static_cast<int>(spdlog::level::warn)) {
        lines.push_back(line.text);
      }
    }
    return lines;
  }

 private:
  std::vector<std::string> set_;
};

TEST_F(LauncherCommandLineTest, EveryOptionIsAFlagAndEveryValueIsTaken) {
  struct Case {
    const char* name;
    std::function<void(launcher::LauncherSettings&)> change;
  };
  const Case cases[] = {
      {"defaults", [](launcher::LauncherSettings&) {}},
      {"30 FPS, emulated renderer, MSAA off, keyboard off",
       [](launcher::LauncherSettings& s) {
         s.frame_rate_mode = 30;
         s.renderer = 0;
         s.msaa_off = true;
         s.keyboard = false;
         s.vsync = false;
         s.shadows = false;
       }},
      // Every optional option: the 60 FPS rows, the diagnostic sampler and a
      // controller remap.
      {"60 FPS, diagnostics, Vulkan, remapped pad, game-default filtering",
       [](launcher::LauncherSettings& s) {
         s.diagnostics = true;
         s.renderer = 2;
         s.anisotropic_override = -1;
         s.post_process_aa = 2;
         s.resolution_scale = 3;
         s.money_multiplier = 100;
         std::swap(s.padBindings[0], s.padBindings[1]);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    launcher::LauncherSettings settings;
    c.change(settings);
    const std::vector<std::string> args = velra::test::LauncherGameArgs(settings, kLauncherFolder);
#if defined(_WIN32)
    // The split is what the game's entry makes of the line.
    EXPECT_EQ(args, velra::CommandLineToUtf8Args(
                        launcher::BuildGameCommandLine(settings, kLauncherFolder).c_str()));
#endif
    ASSERT_GT(args.size(), 1u);
    EXPECT_TRUE(Parse(args).empty());
    EXPECT_EQ(FlagProblems(), std::vector<std::string>{});
    for (size_t i = 1; i < args.size(); ++i) {
      const std::string& arg = args[i];
      ASSERT_EQ(arg.rfind("--", 0), 0u) << arg;
      const std::string name = arg.substr(2, arg.find('=') - 2);
      if (name.rfind("keybind_", 0) == 0) continue;  // the input system's, not flags
      const auto info = orun::cvar::FindFlag(name);
      ASSERT_TRUE(info) << arg;
      EXPECT_EQ(info->source, orun::cvar::FlagSource::kCommandLine) << arg;
    }
  }
}

TEST_F(LauncherCommandLineTest, AnOptionThatNamesNoFlagKeepsItsError) {
  std::vector<std::string> args =
      velra::test::LauncherGameArgs(launcher::LauncherSettings{}, kLauncherFolder);
  args.insert(args.begin() + 3, "--velra_no_such_flag=1");
  args.push_back("--no_such_switch");
  Parse(args);
  EXPECT_EQ(FlagProblems(),
            (std::vector<std::string>{"Unknown flag 'velra_no_such_flag' (command line); ignored",
                                      "Unknown flag 'no_such_switch' (command line); ignored"}));
}

}  // namespace
