#include "app_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>

#include "orun/cvar.h"

namespace velra::test {

namespace {
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  if (out.size() < at + 4) out.resize(at + 4);
  out[at] = uint8_t(v >> 24);
  out[at + 1] = uint8_t(v >> 16);
  out[at + 2] = uint8_t(v >> 8);
  out[at + 3] = uint8_t(v);
}
void put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  if (out.size() < at + 2) out.resize(at + 2);
  out[at] = uint8_t(v >> 8);
  out[at + 1] = uint8_t(v);
}
}  // namespace

std::vector<uint8_t> BuildXex(const XexSpec& spec) {
  uint32_t image_size = spec.image_size;
  if (image_size == 0) {
    if (spec.blocks.empty()) {
      image_size = static_cast<uint32_t>(spec.image.size());
    } else {
      for (auto [data, zeros] : spec.blocks) image_size += data + zeros;
    }
  }
  const uint32_t header_count = spec.stack_size ? 5 : 4;
  const uint32_t exec_off = 0x18 + 8 * header_count;
  const uint32_t ffi_off = exec_off + 24;
  const uint32_t ffi_size = 8 + 8 * static_cast<uint32_t>(spec.blocks.size());
  const uint32_t sec_off = (ffi_off + ffi_size + 15) & ~15u;
  const uint32_t data_off = (sec_off + 0x184 + 0xFFF) & ~0xFFFu;

  std::vector<uint8_t> out(data_off, 0);
  put32(out, 0, spec.magic);
  put32(out, 4, 1);
  put32(out, 8, data_off);
  put32(out, 0x10, sec_off);
  put32(out, 0x14, header_count);
  uint32_t h = 0x18;
  auto header = [&](uint32_t key, uint32_t value) {
    put32(out, h, key);
    put32(out, h + 4, value);
    h += 8;
  };
  header(0x00010100, spec.entry);
  header(0x00010201, spec.load_address);
  header(0x00040006, exec_off);
  header(0x000003FF, ffi_off);
  if (spec.stack_size) header(0x00020200, spec.stack_size);
  put32(out, exec_off + 4, 0x00010000);
  put32(out, exec_off + 12, spec.title_id);
  put32(out, ffi_off, ffi_size);
  put16(out, ffi_off + 4, spec.encryption);
  put16(out, ffi_off + 6, spec.compression);
  for (size_t i = 0; i < spec.blocks.size(); ++i) {
    put32(out, ffi_off + 8 + 8 * i, spec.blocks[i].first);
    put32(out, ffi_off + 12 + 8 * i, spec.blocks[i].second);
  }
  put32(out, sec_off, 0x184);
  put32(out, sec_off + 4, image_size);
  put32(out, sec_off + 0x110, spec.load_address);
  out.insert(out.end(), spec.image.begin(), spec.image.end());
  return out;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  path_ = std::filesystem::temp_directory_path() /
          ("velra-app-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

FlagScope::~FlagScope() {
  for (const std::string& name : names_) {
    if (auto info = orun::cvar::FindFlag(name)) orun::cvar::SetFlagByName(name, info->default_value);
  }
}

void FlagScope::Set(const std::string& name, const std::string& value) {
  names_.push_back(name);
  EXPECT_TRUE(orun::cvar::SetFlagByName(name, value)) << name << "=" << value;
}

}  // namespace velra::test
