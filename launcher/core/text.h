// Small text helpers shared by the launcher: byte-wise widening, UTF-8 from
// wide names, decimal formatting and the "%.1f MB" amounts of the update page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// Each byte becomes one UTF-16 unit (the launcher's narrow texts are ASCII).
inline std::wstring Widen(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  for (unsigned char c : s) out.push_back(static_cast<wchar_t>(c));
  return out;
}

// Each unit is reduced to its low byte: the inverse of Widen, for texts that
// Widen made or that hold ASCII only. A name from outside (a file name) is
// converted with Utf8FromWide instead.
inline std::string Narrow(std::wstring_view s) {
  std::string out;
  out.reserve(s.size());
  for (wchar_t c : s) out.push_back(static_cast<char>(static_cast<unsigned char>(c & 0xFF)));
  return out;
}

// The UTF-8 form of wide text (UTF-16 on Windows, code points elsewhere);
// nothing when it holds a surrogate without its partner or a unit that is no
// code point, which no UTF-8 text can stand for.
std::optional<std::string> Utf8FromWide(std::wstring_view s);

inline std::wstring Dec(int64_t v) { return std::to_wstring(v); }
inline std::wstring DecU(uint64_t v) { return std::to_wstring(v); }

// Byte count as mebibytes with one decimal, followed by " MB".
std::wstring FormatMb(uint64_t bytes);

inline bool EndsWith(std::wstring_view s, std::wstring_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
inline bool StartsWith(std::wstring_view s, std::wstring_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// ASCII-only case folding, as Windows compares the launcher's folder names.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);

}  // namespace launcher
