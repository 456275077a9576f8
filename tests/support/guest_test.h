// GuestTest: a fresh guest world per test.
//
// Every test starts from zeroed guest memory (pages are reset, not re-mapped),
// an indirect-call table for the game's code range filled from the function
// table the fixture is given, and a guest context whose r1 points into a guest
// stack of its own, with no repeated report remembered from an earlier test.
// Helpers place image constants and records, put test functions into the
// indirect-call table and capture log lines. A test that leaves a guest
// thread of its own running fails at its tear-down.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "guest.h"
#include "orun/image_info.h"
#include "orun/memory.h"
#include "title_image.h"

namespace velra::test {

// The title's guest image layout, used by every fixture.
using title::kCodeBase;
using title::kCodeSize;
using title::kImageBase;
using title::kImageSize;
constexpr uint32_t kIndirectTable = kImageBase + kImageSize;

// The fixture's guest stack: 1 MiB below kStackTop.
constexpr uint32_t kStackTop = 0x70100000;
constexpr uint32_t kStackSize = 0x00100000;

// One captured log line.
struct LogLine {
  int level;
  std::string category;
  std::string text;
};

class GuestTest : public ::testing::Test {
 protected:
  GuestTest();
  void SetUp() override;
  void TearDown() override;

  // The function table installed at SetUp (the zero-ended table of the test
  // binary's translated functions), or null for an empty table.
  virtual const orun::GuestFunctionEntry* function_table() const { return nullptr; }

  // Puts a host function into the indirect-call slot of a guest code address.
  void fake(uint32_t guest_address, PPCFunc* fn);
  // The same for a callable with state; up to 32 per test.
  void fake(uint32_t guest_address, std::function<void(PPCContext&, uint8_t*)> fn);

  void put_u8(uint32_t a, uint8_t v) { guest::store_u8(base, a, v); }
  void put_u16(uint32_t a, uint16_t v) { guest::store_u16(base, a, v); }
  void put_u32(uint32_t a, uint32_t v) { guest::store_u32(base, a, v); }
  void put_u64(uint32_t a, uint64_t v) { guest::store_u64(base, a, v); }
  void put_f32(uint32_t a, float v) { guest::store_f32(base, a, v); }
  void put_f64(uint32_t a, double v) { guest::store_f64(base, a, v); }
  void put_bytes(uint32_t a, const void* data, size_t size) {
    guest::copy_to_guest(base, a, data, size);
  }
  void put_bytes(uint32_t a, std::initializer_list<uint8_t> bytes) {
    put_bytes(a, bytes.begin(), bytes.size());
  }
  void put_string(uint32_t a, std::string_view text);  // zero-terminated

  uint8_t u8(uint32_t a) const { return guest::load_u8(base, a); }
  uint16_t u16(uint32_t a) const { return guest::load_u16(base, a); }
  uint32_t u32(uint32_t a) const { return guest::load_u32(base, a); }
  uint64_t u64(uint32_t a) const { return guest::load_u64(base, a); }
  float f32(uint32_t a) const { return guest::load_f32(base, a); }
  double f64(uint32_t a) const { return guest::load_f64(base, a); }
  std::vector<uint8_t> bytes(uint32_t a, size_t size) const;

  // Log lines captured since SetUp, and those of one category.
  std::vector<LogLine> log_lines() const;
  std::vector<std::string> log_texts(std::string_view category) const;
  bool logged(std::string_view category, std::string_view needle) const;

  orun::Memory& memory;
  uint8_t* base;
  PPCContext ctx{};

 private:
  size_t threads_at_start_ = 0;  // guest threads of the global kernel running at SetUp
};

}  // namespace velra::test
