#include "core/text.h"

#include <gtest/gtest.h>

namespace launcher {
namespace {

std::wstring Units(std::initializer_list<uint32_t> units) {
  std::wstring s;
  for (uint32_t u : units) s.push_back(static_cast<wchar_t>(u));
  return s;
}

// Wide names become their UTF-8 text, not their low bytes; a surrogate
// without its partner has no UTF-8 form.
TEST(Utf8FromWide, EncodesEveryCodePointAndRefusesLoneSurrogates) {
  const struct {
    std::wstring text;
    std::optional<std::string> utf8;
  } cases[] = {
      {Units({'a', 0x12E}), "a\xC4\xAE"},  // low byte '.'
      {Units({'L', 'P', 'T', 0xB9}), "LPT\xC2\xB9"},
      {Units({0x7F, 0x80, 0x7FF, 0x800}), "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80"},
      {Units({0x20AC, 0xFFFF}), "\xE2\x82\xAC\xEF\xBF\xBF"},
      {Units({0xD83D, 0xDE00, 'x'}), "\xF0\x9F\x98\x80x"},
      {Units({0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF"},
      {Units({'a', 0xD800}), std::nullopt},
      {Units({0xD800, 'a'}), std::nullopt},
      {Units({0xDC00, 0xD800}), std::nullopt},
      {Units({}), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8FromWide(c.text), c.utf8) << Narrow(c.text);
  }
}

}  // namespace
}  // namespace launcher
