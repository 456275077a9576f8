/*
 * Writes test files, owns temporary folders and undoes flag changes. Both cleanups sit in
 * destructors, so they also run when a failed assertion leaves the test early.
 */
#include "app_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>

#include "orun/cvar.h"

namespace velra::test {

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  // The clock reading tells processes apart, the counter tells apart folders made by one process
  // within a tick.
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  path_ = std::filesystem::temp_directory_path() /
          ("velra-app-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // A failed removal lands in ec instead of throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

FlagScope::~FlagScope() {
  for (const std::string& name : names_) {
    if (auto info = orun::cvar::FindFlag(name))
      orun::cvar::SetFlagByName(name, info->default_value);
  }
}

void FlagScope::Set(const std::string& name, const std::string& value) {
  // Noted before the attempt; a name noted twice is merely reset twice.
  names_.push_back(name);
  EXPECT_TRUE(orun::cvar::SetFlagByName(name, value)) << name << "=" << value;
}

}  // namespace velra::test
