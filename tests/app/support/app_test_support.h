// Shared pieces of the app tests: XEX files, temporary folders, flag values.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velra::test {

// The translated function of the test table (support/test_function_table.cpp)
// and how often it ran.
constexpr uint32_t kTestEntry = 0x82410000;
extern std::atomic<int> g_entry_runs;

struct XexSpec {
  std::vector<uint8_t> image = std::vector<uint8_t>(0x1000, 0x11);
  uint32_t load_address = 0x82000000;
  uint32_t entry = kTestEntry;
  uint32_t title_id = 0x4D5307E6;
  uint32_t image_size = 0;  // 0: the image's length, or the blocks' total
  uint16_t encryption = 0;
  uint16_t compression = 0;
  std::vector<std::pair<uint32_t, uint32_t>> blocks;  // basic compression
  uint32_t stack_size = 0;                            // 0: no header
  uint32_t magic = 0x58455832;
};
// A whole XEX2 file.
std::vector<uint8_t> BuildXex(const XexSpec& spec);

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
