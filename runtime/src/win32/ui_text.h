// UTF-8 <-> UTF-16 for the Win32 UI code: always through CP_UTF8, never the
// ANSI code page.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace orun::ui::win32 {

inline std::wstring Widen(std::string_view text) {
  // The conversion call treats a length of 0 as an error, so empty text is answered beforehand.
  if (text.empty()) return {};
  // The first call only measures, the second fills. With an explicit length no terminator is
  // counted: the two bytes of "é" give n = 1.
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  }
  return wide;
}

inline std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  // A failed measurement gives n = 0 and so an empty string.
  std::string narrow(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n,
                        nullptr, nullptr);
  }
  return narrow;
}

}  // namespace orun::ui::win32
