// Native60Fixture<Base>, Native60Test = Native60Fixture<GameTest>: the game
// tests' world (fresh guest memory, the game's function
// table with the port's hooks in it) plus the hooks' host side: every test
// starts with the keys released, the host clock, the process command line,
// every hook's process-wide state at its start and the flags it set back at
// their defaults.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "game_test.h"
#include "orun/cvar.h"
#include "seam.h"

namespace velra::test {

template <typename Base>
class Native60Fixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    native60::seam::ResetForTest();
  }
  void TearDown() override {
    for (const std::string& name : flags_) {
      if (auto info = orun::cvar::FindFlag(name)) {
        orun::cvar::SetFlagByName(name, info->default_value);
      }
    }
    native60::seam::ResetForTest();
    Base::TearDown();
  }

  void set_flag(const std::string& name, const std::string& value) {
    flags_.push_back(name);
    ASSERT_TRUE(orun::cvar::SetFlagByName(name, value)) << name << "=" << value;
  }

  // Stops the hooks' clock at t milliseconds (fractions kept to the nanosecond).
  static void set_clock_ms(double ms) {
    native60::seam::SetClockForTest(static_cast<int64_t>(ms * 1e6 + 0.5));
  }
  static void advance_clock_ms(double ms) {
    native60::seam::AdvanceClockForTest(static_cast<int64_t>(ms * 1e6 + 0.5));
  }

  // The "core" lines that contain a text.
  std::vector<std::string> core_lines(std::string_view needle) const {
    std::vector<std::string> found;
    for (const std::string& text : this->log_texts("core")) {
      if (text.find(needle) != std::string::npos) found.push_back(text);
    }
    return found;
  }

 private:
  std::vector<std::string> flags_;
};

using Native60Test = Native60Fixture<GameTest>;

// A folder of the system's temporary folder for the running test, named by
// `stem`, the test and a random number: test binaries that run at once (the
// Linux and the Windows build, two checkouts) never share one.
inline std::filesystem::path TestTempFolder(const std::string& stem) {
  return std::filesystem::path(::testing::TempDir()) /
         (stem + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
          std::to_string(std::random_device{}()));
}

}  // namespace velra::test
