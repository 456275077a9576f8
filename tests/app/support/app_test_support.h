// Shared pieces of the app tests: XEX files, temporary folders, flag values.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "xex_builder.h"

namespace velra::test {

using orun::test::BuildXex;
using orun::test::XexLayout;

// The translated function of the test table (support/test_function_table.cpp)
// and how often it ran.
constexpr uint32_t kTestEntry = 0x82410000;
extern std::atomic<int> g_entry_runs;
// How often the test entry repeats one "cpu" report before it returns.
extern std::atomic<int> g_entry_reports;
// An entry that runs until g_release_blocking_entry is set.
constexpr uint32_t kBlockingEntry = 0x82410004;
extern std::atomic<bool> g_release_blocking_entry;

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// A fresh folder below the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Sets flags by name for one test and puts back their defaults afterwards.
class FlagScope {
 public:
  ~FlagScope();
  void Set(const std::string& name, const std::string& value);

 private:
  std::vector<std::string> names_;
};

}  // namespace velra::test
