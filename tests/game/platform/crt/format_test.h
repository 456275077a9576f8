// Fixture of the printf family tests: a format, an argument list, texts and an
// output buffer in the scratch area, and the narrow and wide calls that format
// one text from them.
#pragma once

#include <bit>
#include <initializer_list>
#include <string>

#include "crt_test.h"

namespace velra::test {

class CrtFormatTest : public CrtTest {
 protected:
  static constexpr uint32_t kOut = kScratch + 0x1000;
  static constexpr uint32_t kFormat = kScratch;
  static constexpr uint32_t kList = kScratch + 0x800;
  static constexpr uint32_t kTexts = kScratch + 0x400;

  // Writes the values as an argument list (8 bytes each).
  template <typename Values>
  void put_list(const Values& values) {
    uint32_t at = kList;
    for (uint64_t v : values) put_u64(at, v), at += 8;
  }
  void put_list(std::initializer_list<uint64_t> values) { put_list<>(values); }

  // vsprintf(kOut, format, list).
  template <typename Values>
  std::string vsprintf(const char* format, const Values& values) {
    put_string(kFormat, format);
    put_list(values);
    ctx.r3 = kOut, ctx.r4 = kFormat, ctx.r5 = kList;
    sub_82784838(ctx, base);
    return narrow(kOut);
  }
  std::string vsprintf(const char* format, std::initializer_list<uint64_t> values) {
    return vsprintf<>(format, values);
  }

  // _vsnwprintf(kOut, unbounded, the format widened unit by unit, list).
  template <typename Values>
  std::u16string vsnwprintf(const char* format, const Values& values) {
    put_wide(kFormat, std::u16string(format, format + std::char_traits<char>::length(format)));
    put_list(values);
    ctx.r3 = kOut, ctx.r4 = 0x7FFFFFFF, ctx.r5 = kFormat, ctx.r6 = kList;
    sub_829EE5A0(ctx, base);
    return wide(kOut);
  }

  static uint64_t bits(double d) { return std::bit_cast<uint64_t>(d); }
  int64_t result() const { return static_cast<int64_t>(ctx.r3); }
};

}  // namespace velra::test
